#pragma once
// An image file decoded small, turned upright and reduced to 8-bit grey: the
// input of the perceptual hash.
//
// A JPEG is decoded by libjpeg-turbo itself, scaled in the DCT and straight to
// its luma; HEIC/HEIF by libheif; everything else by Qt's image readers at full
// size (first frame of an animation). The EXIF orientation is read with exiv2
// and applied here for every format except HEIF, whose own rotation and mirror
// properties libheif applies (its EXIF tag only repeats them).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace zv::index {

struct _Graubild {
    int breite = 0;
    int hoehe = 0;
    std::vector<std::uint8_t> werte;  // row by row from the top
    std::uint8_t wert(int x, int y) const { return werte[static_cast<std::size_t>(y) * breite + x]; }
};

// The DCT scale divisor s for a JPEG of this size: the largest of 8, 4, 2 not
// above min(breite div 256, hoehe div 256), else 1.
int _jpeg_teiler(int breite, int hoehe);

// Grey with the weights 0.299, 0.587, 0.114, rounded.
inline std::uint8_t _grau(int r, int g, int b) {
    return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
}

// The EXIF orientation (1 … 8) in the file's bytes; 1 when there is none or it
// cannot be read.
int _ausrichtung(const QByteArray& daten);

// Turns a grey image by an EXIF orientation value (2 … 8; anything else leaves it).
_Graubild _aufrichten(const _Graubild& bild, int ausrichtung);

// Reads and decodes the file, straight from the disk. Throws DateisystemFehler
// when it cannot be read or is no regular file (a FIFO, a device),
// UngueltigFehler when its content is not a decodable image.
_Graubild _graubild(const QString& pfad);

}  // namespace zv::index
