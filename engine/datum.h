#pragma once
// When a photo or video was taken: embedded metadata first, then a date in the
// file name, then the file time (an unsure date). No catalogue, any thread.
//
// Capture times are local wall-clock times without a zone. They are held in a
// QDateTime with Qt::UTC as a plain container, so no zone rule (a daylight
// saving gap) can move a time read from a name or a tag.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zv::index {

struct DatumErgebnis {
    QDateTime dt;    // never invalid
    QString quelle;  // "exif", "name" or "datei"
    std::optional<qint64> breite, hoehe;
    std::optional<double> dauer;  // videos only
};

// Never fails: unreadable or damaged files fall through to the name and the file time.
DatumErgebnis klardatum(const QString& pfad, const QString& art, double mtime);

// The first valid date-time the date pattern finds in the name, or nothing.
std::optional<QDateTime> datum_aus_name(const QString& name);

// "YYYY-MM-DDTHH:MM:SS", whole seconds: the form the catalogue stores.
QString datum_text(const QDateTime& dt);

}  // namespace zv::index
