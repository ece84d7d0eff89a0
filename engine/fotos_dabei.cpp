#include "engine/fotos_dabei.h"

#include <QDateTime>

#include <cmath>

#include "engine/datensaetze.h"
#include "engine/katalog.h"

namespace zv::index {

namespace {

constexpr double MAX_DAUER = 30.0;
const QString FORM = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

}  // namespace

QMap<qint64, qint64> fotos_dabei(Verbindung& con, const QList<Datei>& videos, int fenster) {
    QMap<qint64, qint64> karte;
    for (const Datei& v : videos) {
        if (v.kind != ART_VIDEO || !v.taken_at || v.taken_at->isEmpty()) continue;
        if (v.date_source == QUELLE_DATEI) continue;
        const double dauer = v.duration.value_or(0.0);
        if (!(dauer <= MAX_DAUER)) continue;  // NaN does not qualify either
        // Stored times are local wall-clock texts: reckon in UTC so that no
        // daylight-saving gap shifts or drops a bound.
        const QString text = v.taken_at->left(19);
        if (text.size() != 19 || text[10] != u'T') continue;
        const QDate tag = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime zeit = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (!tag.isValid() || !zeit.isValid()) continue;
        const QDateTime t(tag, zeit, Qt::UTC);
        const QString von = t.addSecs(-fenster).toString(FORM);
        // A fraction of a second at the upper bound is cut off, not rounded.
        const auto bis_sekunden = static_cast<qint64>(std::floor(dauer + fenster));
        const QString bis = t.addSecs(bis_sekunden).toString(FORM);
        Abfrage q = con.abfrage(
            "SELECT COUNT(*) AS n FROM files WHERE kind = 'image' AND status != 'loeschen' "
            "AND taken_at BETWEEN ? AND ?",
            {von, bis});
        const qint64 n = q.naechste() ? q.ganz("n") : 0;
        if (n > 0) karte.insert(v.id, n);
    }
    return karte;
}

}  // namespace zv::index
