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

// The first valid date-time of _RE_DATUM in the name, or nothing.
std::optional<QDateTime> datum_aus_name(const QString& name);

// Present and in the plausible years 1990 to _JAHR_MAX.
bool _gueltig(const std::optional<QDateTime>& dt);

struct ExifWerte {
    std::optional<QDateTime> dt;
    std::optional<qint64> breite, hoehe;
};

// Header and metadata only, never the pixels. Throws when the file cannot be
// read as an image.
ExifWerte _exif_datum(const QString& pfad);
ExifWerte _exif_datum_aus(const QByteArray& inhalt);

// The same through the metadata library's full reader of every format; the
// two above use it wherever their quick look does not vouch for a file.
ExifWerte _exif_datum_voll(const QString& pfad);
ExifWerte _exif_datum_voll_aus(const QByteArray& inhalt);

// The file time in local time (fractions kept). A time the calendar cannot
// hold gives the start of 1970.
QDateTime _ortszeit(double mtime);

// "YYYY-MM-DDTHH:MM:SS", whole seconds: the form the catalogue stores.
QString datum_text(const QDateTime& dt);

// Naive wall-clock time from local date and time parts.
QDateTime _wanduhr(const QDate& d, const QTime& t);

}  // namespace zv::index
