#pragma once
// Decoders shared by the perceptual hash and the thumbnails.
//
// JPEG goes through libjpeg-turbo itself, scaled in the DCT and with its
// memory capped, since a few hundred broken bytes can claim a picture whose
// coefficients take gigabytes. HEIC/HEIF goes through libheif, which applies
// the file's own rotation and mirroring.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace zv::index {

// The most memory libjpeg may take for one picture.
inline constexpr long _JPEG_SPEICHER = 1L << 30;  // 100 megapixels progressive need some 600 MB

// Picks the DCT scale divisor (1, 2, 4 or 8) from the stored width and height.
using _JpegTeiler = std::function<int(int breite, int hoehe)>;

// Whether the bytes start like a JPEG.
bool _ist_jpeg(const QByteArray& daten);

// Decodes a JPEG from memory: Format_Grayscale8 with `grau` (the luma straight
// from the decoder), else Format_RGB32; CMYK is turned into RGB either way.
// `gespeichert`, when given, receives the stored size before scaling.
// Throws UngueltigFehler (naming `pfad`) when it cannot be decoded, when the
// file ends before the picture, or when it would need more than _JPEG_SPEICHER.
QImage _jpeg_lesen(const QString& pfad, const QByteArray& daten, const _JpegTeiler& teiler, bool grau,
                   QSize* gespeichert = nullptr);

// Whether libheif takes the bytes for a HEIC/HEIF file it can read.
bool _ist_heif(const QByteArray& daten);

// The primary picture of a HEIC/HEIF file as Format_RGB888, upright by the
// file's own rotation and mirror properties; deeper samples are rounded to 8
// bits. Throws UngueltigFehler when it cannot be decoded.
QImage _heif_lesen(const QString& pfad, const QByteArray& daten);

// Qt's readers refuse pictures above 256 MB; a 50-megapixel photo with 16 bits
// per channel needs 400. Raised once per process.
void _qt_lesegrenze_anheben();

// The whole file; DateisystemFehler when it cannot be read.
QByteArray _datei_inhalt(const QString& pfad);

}  // namespace zv::index
