/*
 * Turns a QJsonValue into ASCII-only JSON text and reads such text back into a value. Writing is
 * one recursion over the value: schreiben appends to a single output string, calls itself for the
 * elements of lists and objects, and sends keys and string values alike through text_schreiben.
 * Reading leaves the grammar to Qt's parser and only checks that one value came out. No state is
 * kept between calls.
 */
#include "engine/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

#include "engine/fehler.h"

namespace zv::index {

namespace {

void text_schreiben(QString& aus, const QString& s) {
    aus += u'"';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
            case u'"': aus += QLatin1String("\\\""); break;
            case u'\\': aus += QLatin1String("\\\\"); break;
            case u'\n': aus += QLatin1String("\\n"); break;
            case u'\r': aus += QLatin1String("\\r"); break;
            case u'\t': aus += QLatin1String("\\t"); break;
            case u'\b': aus += QLatin1String("\\b"); break;
            case u'\f': aus += QLatin1String("\\f"); break;
            default:
                // UTF-16 units are written one by one, so characters above U+FFFF
                // come out as their surrogate pair.
                if (u < 0x20 || u > 0x7e)
                    aus += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
                else
                    aus += c;
        }
    }
    aus += u'"';
}

void schreiben(QString& aus, const QJsonValue& w) {
    switch (w.type()) {
        case QJsonValue::Bool: aus += w.toBool() ? QLatin1String("true") : QLatin1String("false"); break;
        case QJsonValue::Double: {
            const double d = w.toDouble();
            // Whole numbers below 2^53 are written without a fraction or exponent: 3.0 gives 3.
            // The limit also keeps the cast within qint64. Larger ones take the shortest form that
            // reads back as the same double.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15)
                aus += QString::number(static_cast<qint64>(d));
            else
                aus += QString::number(d, 'g', QLocale::FloatingPointShortest);
            break;
        }
        case QJsonValue::String: text_schreiben(aus, w.toString()); break;
        case QJsonValue::Array: {
            aus += u'[';
            bool erstes = true;
            for (const QJsonValue& e : w.toArray()) {
                if (!erstes) aus += QLatin1String(", ");
                erstes = false;
                schreiben(aus, e);
            }
            aus += u']';
            break;
        }
        case QJsonValue::Object: {
            aus += u'{';
            const QJsonObject o = w.toObject();
            bool erstes = true;
            // QJsonObject yields its keys in sorted order, so equal objects give equal text
            // however they were filled.
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (!erstes) aus += QLatin1String(", ");
                erstes = false;
                text_schreiben(aus, it.key());
                aus += QLatin1String(": ");
                schreiben(aus, it.value());
            }
            aus += u'}';
            break;
        }
        // Null and undefined values both end up here.
        default: aus += QLatin1String("null");
    }
}

}  // namespace

QString json_schreiben(const QJsonValue& wert) {
    QString aus;
    schreiben(aus, wert);
    return aus;
}

QJsonValue json_lesen(const QString& text) {
    // Qt's reader takes only a document; wrapping the text in a list admits
    // scalars, and exactly one element must come back.
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &fehler);
    // Empty text becomes [] and "1, 2" becomes [1, 2]. Both parse without error, so only the size
    // test refuses them.
    if (fehler.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        throw UngueltigFehler(QStringLiteral("invalid JSON text: %1").arg(text));
    return doc.array().first();
}

}  // namespace zv::index
