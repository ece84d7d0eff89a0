/*
 * Asks ffprobe for a video's creation time, picture size and length and turns its JSON reply into
 * a VideoInfos. _video_infos checks the path, runs the probe with a time limit and passes the
 * output to _video_infos_aus. There the parser throws Ungueltig on a malformed part, which voids
 * the whole reply, while a missing part just leaves its field absent. Times end up as local
 * wall-clock time, the form _wanduhr builds.
 */
#include "engine/video_intern.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

#include <unistd.h>

#include "engine/konstanten.h"
#include "engine/prozess.h"
#include "engine/zeit_intern.h"
#include "platform/dateiinfo.h"

namespace zv::index {

QStringList _probe_argumente(const QString& pfad) {
    // An absolute path starts with "/": the probe cannot take it for an option
    // ("-…") or a protocol ("http:…").
    const QString datei = QFileInfo(pfad).isAbsolute() ? pfad : QFileInfo(pfad).absoluteFilePath();
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
            QStringLiteral("format=duration:format_tags=creation_time:stream=width,height"),
            QStringLiteral("-of"), QStringLiteral("json"), datei};
}

namespace {

// Thrown inside the parser only and caught in _video_infos_aus, so one bad value drops the fields
// already read as well.
struct Ungueltig {};

// ISO 8601 as the probe writes it ("2020-08-12T12:30:22.000000+00:00"), also
// without seconds, fraction, time or zone.
std::optional<QDateTime> iso_zeit(const QString& text) {
    static const QRegularExpression muster(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})"
        "(?:[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:[.,]([0-9]{1,9}))?)?"
        "(?:([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    const QRegularExpressionMatch m = muster.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime t(0, 0);
    if (m.capturedLength(4) > 0) {
        // The fraction is cut or padded to three digits: "5" becomes 500 ms, "123456" becomes 123
        // ms.
        const int ms = m.capturedLength(7) > 0 ? m.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
        // Missing seconds are an empty capture, which toInt reads as 0.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    }
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    if (m.capturedLength(8) == 0) return _wanduhr(d, t);  // no zone: already local
    const int stunden = m.captured(9).toInt();
    const int minuten = m.captured(10).toInt();
    if (stunden > 23 || minuten > 59) return std::nullopt;
    // The sign covers hours and minutes alike: "-05:30" gives -(18000 + 1800) = -19800 seconds.
    const int versatz = (m.captured(8) == u"-" ? -1 : 1) * (stunden * 3600 + minuten * 60);
    const QDateTime ort = QDateTime(d, t, Qt::OffsetFromUTC, versatz).toLocalTime();
    if (!ort.isValid()) return std::nullopt;
    return _wanduhr(ort.date(), ort.time());
}

// Takes only whole JSON numbers. The bound of 1e15 lies below 2^53, so the double holds the
// integer exactly and the cast cannot overflow.
qint64 ganz(const QJsonValue& v) {
    if (!v.isDouble()) throw Ungueltig{};
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) throw Ungueltig{};
    return static_cast<qint64>(d);
}

VideoInfos lesen(const QByteArray& ausgabe) {
    VideoInfos v;
    QJsonObject wurzel;
    // A blank reply is no error: the root stays empty and every field below comes out absent.
    if (!ausgabe.trimmed().isEmpty()) {
        QJsonParseError fehler{};
        const QJsonDocument doc = QJsonDocument::fromJson(ausgabe, &fehler);
        if (fehler.error != QJsonParseError::NoError || !doc.isObject()) throw Ungueltig{};
        wurzel = doc.object();
    }
    const QJsonValue format_wert = wurzel.value(QStringLiteral("format"));
    if (!format_wert.isUndefined() && !format_wert.isObject()) throw Ungueltig{};
    const QJsonObject format = format_wert.toObject();

    const QJsonValue dauer = format.value(QStringLiteral("duration"));
    // An empty string passes all three branches and counts as no length.
    if (dauer.isString() && !dauer.toString().isEmpty()) {
        // Anything that is not a number, the probe's "N/A" included, voids the whole answer.
        bool ok = false;
        const double d = dauer.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw Ungueltig{};
        v.dauer = d;
    } else if (dauer.isDouble()) {
        v.dauer = dauer.toDouble();
    } else if (!dauer.isUndefined() && !dauer.isNull() && !dauer.isString()) {
        throw Ungueltig{};
    }

    const QJsonValue streams = wurzel.value(QStringLiteral("streams"));
    if (!streams.isUndefined() && !streams.isArray()) throw Ungueltig{};
    for (const QJsonValue& s : streams.toArray()) {
        const QJsonObject stream = s.toObject();
        const QJsonValue breite = stream.value(QStringLiteral("width"));
        // Streams without a picture, such as sound, have no width and are skipped. The first one
        // with a width decides; its height must then be a whole number too, or ganz voids the
        // reply.
        if (breite.isUndefined() || breite.isNull() || (breite.isDouble() && breite.toDouble() == 0)) continue;
        v.breite = ganz(breite);
        v.hoehe = ganz(stream.value(QStringLiteral("height")));
        break;
    }

    const QJsonValue zeit = format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("creation_time"));
    if (zeit.isString() && !zeit.toString().isEmpty()) {
        QString text = zeit.toString();
        // The pattern in iso_zeit knows only numeric zones, so "12:30:22Z" must become
        // "12:30:22+00:00" first.
        text.replace(u'Z', QStringLiteral("+00:00"));
        const std::optional<QDateTime> dt = iso_zeit(text);
        // An unreadable or implausible date leaves only dt absent; size and length stay.
        if (_gueltig(dt)) v.dt = dt;
    }
    return v;
}

}  // namespace

VideoInfos _video_infos_aus(const QByteArray& ausgabe) {
    try {
        return lesen(ausgabe);
    } catch (const Ungueltig&) {
        return {};
    }
}

int _nicht_regulaer(const QString& pfad) {
    const int fd = platform::regulaer_oeffnen(pfad);
    // A failed open comes back as a negated errno value, so the sign is turned round here.
    if (fd < 0) return -fd;
    ::close(fd);
    return 0;
}

VideoInfos _video_infos(const QString& pfad, int zeitlimit_ms) {
    try {
        // Must come before the probe starts, since the probe opens the path itself and could hang
        // on a FIFO.
        if (_nicht_regulaer(pfad) != 0) return {};
        const ProzessErgebnis e = programm_ausfuehren(werkzeug(QStringLiteral("ffprobe")), _probe_argumente(pfad), zeitlimit_ms);
        // Output cut off by the time limit is dropped, not parsed.
        if (!e.gestartet || e.zeit_abgelaufen) return {};
        return _video_infos_aus(e.ausgabe);
    } catch (...) {
        return {};
    }
}

}  // namespace zv::index
