#pragma once
// An image file decoded small, turned upright and reduced to 8-bit grey: the
// input of the perceptual hash.
//
// Decoded by the shared decoders (a JPEG scaled in the DCT and straight to its
// luma, everything but JPEG and HEIF at full size). The EXIF orientation is
// applied here for every format except HEIF, whose own rotation and mirror
// properties libheif applies (its EXIF tag only repeats them).

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/bild_lesen_intern.h"  // _ausrichtung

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

// Turns a grey image by an EXIF orientation value (2 … 8; anything else leaves it).
_Graubild _aufrichten(_Graubild bild, int ausrichtung);

class _Speicheranteil;

// Reads and decodes the file, straight from the disk. Throws DateisystemFehler
// when it cannot be read or is no regular file (a FIFO, a device),
// UngueltigFehler when its content is not a decodable image. With `anteil`,
// the memory of the decode and of the grey values is taken from it first,
// once the header tells the size; more than all of it is refused
// (UngueltigFehler). The share is to be kept while the values are in use.
_Graubild _graubild(const QString& pfad, _Speicheranteil* anteil = nullptr);

}  // namespace zv::index
