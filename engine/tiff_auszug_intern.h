#pragma once
// An EXIF block cut down to the entries the capture-date reader looks at:
// IFD0's DateTime and Orientation and the Exif sub-directory's
// DateTimeOriginal and DateTimeDigitized, each entry with its value bytes as
// they stand. The metadata library then decodes a handful of entries instead
// of every directory and maker note, with the same result for these tags. It
// is built only for a plainly laid-out block; anything odd (entries past the
// end, several or unusual sub-directory pointers, directories that other
// pointers may reach first) gives nothing, and the whole block is decoded.

#include <QByteArray>

#include <optional>

namespace zv::index {

class _Bytes;

// `bytes` holds the block from its TIFF header on. For a TIFF file
// (`tiff_datei`) IFD0's picture size and colour profile are kept too, and
// sub-images, which may hold the primary picture, give nothing.
std::optional<QByteArray> _tiff_auszug(_Bytes& bytes, bool tiff_datei = false);
std::optional<QByteArray> _tiff_auszug(const QByteArray& tiff);

}  // namespace zv::index
