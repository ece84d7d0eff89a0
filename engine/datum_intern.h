#pragma once
// The readers behind klardatum; engine side only.

#include "engine/datum.h"

namespace zv::index {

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

}  // namespace zv::index
