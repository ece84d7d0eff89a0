#pragma once
// The quick look at a JPEG for the capture-date reader: the segments before
// the picture data are walked by hand and only the EXIF block is kept, so no
// XMP, ICC or comment is parsed and nothing past the header is read. It
// vouches only for well-formed headers; anything odd (a segment running past
// the end, a short or unknown layout, Photoshop blocks) is left to the
// metadata library's full reader, which then decides as it always did.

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

struct JpegKopf {
    int breite = 0, hoehe = 0;  // from the first frame header with a height, 0 without one
    std::optional<QByteArray> exif;  // the first EXIF segment after its "Exif\0\0"
};

// Empty when the bytes are not a JPEG or its header is not one this reader vouches for.
std::optional<JpegKopf> _jpeg_kopf(_Bytes& bytes);

}  // namespace zv::index
