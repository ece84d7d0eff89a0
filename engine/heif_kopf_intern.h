#pragma once
// Stored size and EXIF block of a HEIC/HEIF file, read from its boxes
// through libheif; nothing is decoded. exiv2 finds the size of such files
// but not the EXIF item that phones and exiftool write.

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
