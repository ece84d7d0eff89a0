/*
 * Takes a quick look at the first 12 bytes to spot a TIFF in either byte order, then hands the
 * Exif part cut out by _tiff_auszug on in a BildKopf.
 */
#include "engine/bild_kopf_intern.h"
#include "engine/tiff_auszug_intern.h"

#include <cstring>

namespace zv::index {

std::optional<BildKopf> _tiff_kopf(_Bytes& bytes) {
    // Also keeps the compare at offset 8 below inside the data.
    if (bytes.groesse() <= 16) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 12);
    if (!p || !(std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0)) return std::nullopt;
    if (std::memcmp(p + 8, "CR\x02\0", 4) == 0) return std::nullopt;  // a CR2, which the library reads its own way
    std::optional<QByteArray> auszug = _tiff_auszug(bytes, true);
    if (!auszug) return std::nullopt;
    BildKopf k;
    k.exif = std::move(auszug);
    k.tiff_datei = true;
    return k;
}

}  // namespace zv::index
