#pragma once
// The quick look at an image for the capture-date reader: the segments,
// chunks or directories around the picture data are walked by hand, following the
// metadata library's own readers step by step, and only the EXIF block is
// kept, so no XMP, ICC or comment is parsed and the pixel data is never read.
// It vouches only for plainly laid-out files; anything odd (a part running
// past the end, a short or unknown layout, several EXIF chunks) is left to
// the library's full reader, which decides as it always did.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zv::index {

// Bytes at offsets of a file (read on demand) or of a buffer.
class _Bytes {
public:
    explicit _Bytes(const QByteArray& inhalt);
    // Empty when the path is no regular file that can be opened.
    static std::optional<_Bytes> datei(const QString& pfad);
    _Bytes(_Bytes&& anderes) noexcept;
    _Bytes(const _Bytes&) = delete;
    _Bytes& operator=(const _Bytes&) = delete;
    _Bytes& operator=(_Bytes&&) = delete;
    ~_Bytes();

    qint64 groesse() const { return groesse_; }
    // `n` bytes from `ab` on, valid until the next call; null unless all lie in the file.
    const unsigned char* bei(qint64 ab, qint64 n);

private:
    _Bytes() = default;
    int fd_ = -1;
    qint64 groesse_ = 0;
    QByteArray speicher_;      // the buffer, or the window read last from the file
    qint64 fenster_ab_ = 0;    // file offset of speicher_
};

// What the quick look of a format found: the stored size (0 where none was
// found) and the EXIF block the library would decode.
struct BildKopf {
    int breite = 0, hoehe = 0;
    std::optional<QByteArray> exif;
    // A TIFF file: `exif` is already cut down, and the size is IFD0's.
    bool tiff_datei = false;
};

// Empty when the bytes are not a JPEG or its header is not one this reader
// vouches for. The size is the first frame header's with a height; the EXIF
// block is the first EXIF segment's after its "Exif\0\0".
std::optional<BildKopf> _jpeg_kopf(_Bytes& bytes);

// The same for WebP: the RIFF chunks are walked, the first canvas or frame
// chunk gives the size, the EXIF chunk the block; the pixel data is skipped.
std::optional<BildKopf> _webp_kopf(_Bytes& bytes);

// PNG: the chunks are walked up to IEND; IHDR gives the size, a single eXIf
// chunk the block. Text chunks the library decodes (EXIF, IPTC or XMP
// profiles, compressed or international text) and colour profiles are left
// to the full reader.
std::optional<BildKopf> _png_kopf(_Bytes& bytes);

// GIF and BMP carry no metadata the library reads: the header's size only.
// `pfad` is the path the library would see: it takes a BMP for a TGA by name.
std::optional<BildKopf> _gif_kopf(_Bytes& bytes);
std::optional<BildKopf> _bmp_kopf(_Bytes& bytes, const QByteArray& pfad);

// A TIFF file: IFD0 and the Exif directory cut down where they lie in the file.
std::optional<BildKopf> _tiff_kopf(_Bytes& bytes);

// HEIC: the boxes up to the end of the file are walked, the meta box read
// whole; the primary picture's size property gives the size, its EXIF item
// the block from the TIFF header on. The picture data is never read.
std::optional<BildKopf> _heif_boxen_kopf(_Bytes& bytes, const QByteArray& pfad);

// The library's XMP test, made before several formats, reads this much and
// leaves a shorter file at its end: it then takes it for no image at all.
constexpr qint64 _KUERZESTES_BILD = 80;

// The library tries TGA before BMP and HEIF: by a ".tga" anywhere in the path or by the TGA footer.
bool _tga_moeglich(_Bytes& bytes, const QByteArray& pfad);

}  // namespace zv::index
