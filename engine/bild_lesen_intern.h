#pragma once
// Decoders shared by the perceptual hash and the thumbnails, all reading from
// the open file itself: a file of gigabytes costs what its picture costs.
//
// JPEG goes through libjpeg-turbo itself, scaled in the DCT and with its
// memory capped, since a few hundred broken bytes can claim a picture whose
// coefficients take gigabytes. HEIC/HEIF goes through libheif, which applies
// the file's own rotation and mirroring. Everything else goes through Qt's
// readers (first frame of an animation).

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

enum class _Bildart { jpeg, heif, andere };

// Asked once a decoder has read the header and before it allocates anything
// large: the memory the decode will take at most (below 0 when the header
// does not tell) and the size of the picture it gives. False refuses the
// decode, which then throws UngueltigFehler. May wait; never throws.
using _Speicherfrage = std::function<bool(qint64 bytes, QSize ausgabe)>;

// An image file opened for reading, never waiting: a FIFO, a device or a
// socket at the path would block the reader or never end. Closed on leaving.
class _Bilddatei {
public:
    // Throws DateisystemFehler when it cannot be opened or is no regular file.
    explicit _Bilddatei(const QString& pfad);
    ~_Bilddatei();
    _Bilddatei(const _Bilddatei&) = delete;
    _Bilddatei& operator=(const _Bilddatei&) = delete;

    const QString& pfad() const { return pfad_; }
    int fd() const { return fd_; }

    // By the first bytes. Throws DateisystemFehler when they cannot be read,
    // UngueltigFehler when the file is empty.
    _Bildart art() const;

private:
    QString pfad_;
    int fd_;
};

// Decodes a JPEG: Format_Grayscale8 with `grau` (the luma straight from the
// decoder), else Format_RGB32; CMYK is turned into RGB either way.
// `gespeichert`, when given, receives the stored size before scaling.
// Throws UngueltigFehler (naming the path) when it cannot be decoded, when the
// file ends before the picture, or when it would need more than _JPEG_SPEICHER.
QImage _jpeg_lesen(const _Bilddatei& datei, const _JpegTeiler& teiler, bool grau, QSize* gespeichert = nullptr,
                   const _Speicherfrage& frage = {});

// The primary picture of a HEIC/HEIF file as Format_RGB888, upright by the
// file's own rotation and mirror properties; deeper samples are rounded to 8
// bits. Throws UngueltigFehler when it cannot be decoded.
QImage _heif_lesen(const _Bilddatei& datei, const _Speicherfrage& frage = {});

// Through Qt's readers without their orientation (Qt would apply it for JPEG
// and TIFF only). With `kleinste_seite` above 0, a format that can decode
// reduced does so, keeping both sides at that size or more. `gespeichert`
// receives the stored size. Throws UngueltigFehler when it cannot be decoded.
QImage _qt_lesen(const _Bilddatei& datei, int kleinste_seite, QSize& gespeichert, const _Speicherfrage& frage = {});

// The EXIF orientation (1 … 8) of the file or of the bytes; 1 when there is
// none or it cannot be read.
int _ausrichtung(const _Bilddatei& datei);
int _ausrichtung(const QByteArray& daten);

}  // namespace zv::index
