#include "engine/bild_kopf_intern.h"

#include <cstring>

namespace zv::index {

namespace {

// The library's XMP test, made before GIF and BMP, reads this much and leaves
// a shorter file at its end: it then takes it for no image at all.
constexpr qint64 KUERZESTE = 80;

}  // namespace

std::optional<BildKopf> _gif_kopf(_Bytes& bytes) {
    if (bytes.groesse() < KUERZESTE) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 10);
    if (!p || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0)) return std::nullopt;
    BildKopf k;
    // Signed 16-bit, as the library reads them; a negative one makes the caller ask Qt.
    k.breite = static_cast<qint16>(p[6] | (p[7] << 8));
    k.hoehe = static_cast<qint16>(p[8] | (p[9] << 8));
    return k;
}

std::optional<BildKopf> _bmp_kopf(_Bytes& bytes, const QByteArray& pfad) {
    if (bytes.groesse() < KUERZESTE) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 26);
    if (!p || p[0] != 'B' || p[1] != 'M') return std::nullopt;
    const auto le32 = [](const unsigned char* q) {
        return static_cast<qint32>(quint32(q[0]) | (quint32(q[1]) << 8) | (quint32(q[2]) << 16) | (quint32(q[3]) << 24));
    };
    BildKopf k;
    k.breite = le32(p + 18);
    k.hoehe = le32(p + 22);
    // The library tries TGA before BMP: by a ".tga" anywhere in the path or by the TGA footer.
    if (pfad.contains(".tga") || pfad.contains(".TGA")) return std::nullopt;
    const unsigned char* fuss = bytes.bei(bytes.groesse() - 26, 26);
    if (!fuss || std::memcmp(fuss + 8, "TRUEVISION-XFILE", 16) == 0) return std::nullopt;
    return k;
}

}  // namespace zv::index
