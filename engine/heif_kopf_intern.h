#pragma once
// Stored size and EXIF block of a HEIC/HEIF file through libheif; nothing is
// decoded. The fallback of the full date reader only: a HEIC's date normally
// comes from the engine's own box reader (heif_boxen.cpp), which reads the
// meta box and the EXIF item alone. A file it does not vouch for goes to
// exiv2, which finds the size of such files but not the EXIF item that phones
// and exiftool write; this fills in both. libheif reads the primary picture's
// coded data while it opens a file, so this path reads most of it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace zv::index {

struct HeifKopf {
    qint64 breite = 0, hoehe = 0;  // the primary image as stored, before any turn
    QByteArray tiff;               // EXIF from its TIFF header on; empty when there is none
};

std::optional<HeifKopf> _heif_kopf(const QString& pfad);
std::optional<HeifKopf> _heif_kopf_aus(const QByteArray& inhalt);

}  // namespace zv::index
