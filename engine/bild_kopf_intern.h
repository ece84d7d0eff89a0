#pragma once
// The quick look at a JPEG or WebP for the capture-date reader: the segments
// or chunks before the picture data are walked by hand, following the
// metadata library's own readers step by step, and only the EXIF block is
// kept, so no XMP, ICC or comment is parsed and the pixel data is never read.
// It vouches only for plainly laid-out files; anything odd (a part running
// past the end, a short or unknown layout, Photoshop blocks, several EXIF
// chunks) is left to the library's full reader, which decides as it always did.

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
};

// Empty when the bytes are not a JPEG or its header is not one this reader
// vouches for. The size is the first frame header's with a height; the EXIF
// block is the first EXIF segment's after its "Exif\0\0".
std::optional<BildKopf> _jpeg_kopf(_Bytes& bytes);

// The same for WebP: the RIFF chunks are walked, the first canvas or frame
// chunk gives the size, the EXIF chunk the block; the pixel data is skipped.
std::optional<BildKopf> _webp_kopf(_Bytes& bytes);

}  // namespace zv::index
