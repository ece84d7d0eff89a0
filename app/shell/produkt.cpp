#include "app/shell/produkt.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "app/shell/konstanten.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"

namespace zv::app {

const QString VERSION = QStringLiteral(ZV_VERSION);
const QString UPDATE_URL = QStringLiteral("https://" ZV_UPDATE_HOST "/version.json");
const QString SUPPORT = QStringLiteral(ZV_SUPPORT);
bool STORE = false;

QString PRODUKT() { return MARKE + u' ' + sprache::t(QStringLiteral("Vazaderevudar")); }

bool _als_paket() { return platform::gui::im_paket(); }

namespace {

// A decimal integer with blanks around it and an optional sign.
std::optional<qint64> ganzzahl(const QString& stueck) {
    QString s = stueck.trimmed();
    if (s.startsWith(u'+')) s.remove(0, 1);
    const bool minus = s.startsWith(u'-');
    const QStringView ziffern = QStringView(s).mid(minus ? 1 : 0);
    if (ziffern.isEmpty()) return std::nullopt;
    for (QChar c : ziffern)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

Versionstupel version_tupel(const QString& v) {
    Versionstupel tupel;
    for (const QString& stueck : v.split(u'.')) {
        const auto n = ganzzahl(stueck);
        if (!n) return {0};
        tupel.append(*n);
    }
    return tupel;
}

Versionstupel version_tupel(const QJsonValue& v) {
    if (v.isString()) return version_tupel(v.toString());
    if (!v.isDouble()) return {0};
    const QVariant zahl = v.toVariant();
    if (zahl.typeId() != QMetaType::Double) return version_tupel(QString::number(zahl.toLongLong()));
    // A real number as it is usually written (1.1); 1e+16 does not parse. A whole
    // number written "2.0" reaches us from the JSON reader as the whole number 2.
    const QString text = QString::number(zahl.toDouble(), 'g', QLocale::FloatingPointShortest);
    return version_tupel(text);
}

}  // namespace zv::app
