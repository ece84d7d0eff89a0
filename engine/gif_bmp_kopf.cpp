/*
 * Takes the size of a GIF or BMP from its first bytes without decoding; no value means too short,
 * another signature or, for BMP, a possible TGA.
 */
#include "engine/bild_kopf_intern.h"

#include <cstring>

namespace zv::index {

bool _tga_moeglich(_Bytes& bytes, const QByteArray& pfad) {
    if (pfad.contains(".tga") || pfad.contains(".TGA")) return true;
    const unsigned char* fuss = bytes.bei(bytes.groesse() - 26, 26);
    // An unreadable footer counts as a possible TGA, so doubt makes the BMP reader give no answer.
    return !fuss || std::memcmp(fuss + 8, "TRUEVISION-XFILE", 16) == 0;
}

std::optional<BildKopf> _gif_kopf(_Bytes& bytes) {
    if (bytes.groesse() < _KUERZESTES_BILD) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 10);
    if (!p || (std::memcmp(p, "GIF87a", 6) != 0 && std::memcmp(p, "GIF89a", 6) != 0)) return std::nullopt;
    BildKopf k;
    // Signed 16-bit, as the library reads them; a negative one makes the caller ask Qt.
    k.breite = static_cast<qint16>(p[6] | (p[7] << 8));
    // Little-endian: the bytes E0 01 give 0x01E0 = 480.
    k.hoehe = static_cast<qint16>(p[8] | (p[9] << 8));
    return k;
}

std::optional<BildKopf> _bmp_kopf(_Bytes& bytes, const QByteArray& pfad) {
    if (bytes.groesse() < _KUERZESTES_BILD) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 26);
    if (!p || p[0] != 'B' || p[1] != 'M') return std::nullopt;
    const auto le32 = [](const unsigned char* q) {
        // Widened before shifting, since a high byte from 0x80 up would not fit a signed int; a
        // top-down BMP's negative height stays negative.
        return static_cast<qint32>(quint32(q[0]) | (quint32(q[1]) << 8) | (quint32(q[2]) << 16) | (quint32(q[3]) << 24));
    };
    BildKopf k;
    k.breite = le32(p + 18);
    k.hoehe = le32(p + 22);
    if (_tga_moeglich(bytes, pfad)) return std::nullopt;
    return k;
}

}  // namespace zv::index
