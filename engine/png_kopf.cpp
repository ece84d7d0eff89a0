#include "engine/bild_kopf_intern.h"

#include <cstring>

namespace zv::index {

namespace {

quint32 be32(const unsigned char* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

constexpr qint64 GROESSTES_EXIF = 1 << 20;

// A tEXt chunk the library only keeps as text (or as the comment): its
// keyword ends within the chunk and names no profile it decodes.
bool schlichter_text(_Bytes& bytes, qint64 ab, qint64 laenge) {
    const qint64 n = std::min<qint64>(laenge, 80);
    const unsigned char* p = bytes.bei(ab, n);
    if (!p || !std::memchr(p, 0, static_cast<size_t>(n))) return false;
    const auto beginnt = [&](const char* s) { return std::strncmp(reinterpret_cast<const char*>(p), s, std::strlen(s)) == 0; };
    return !beginnt("Raw profile type") && !beginnt("XML:com.adobe.xmp");
}

}  // namespace

std::optional<BildKopf> _png_kopf(_Bytes& bytes) {
    const unsigned char* sig = bytes.bei(0, 8);
    if (!sig || std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
    BildKopf k;
    bool ihdr = false;
    qint64 pos = 8;
    for (;;) {
        const unsigned char* roh = bytes.bei(pos, 8);
        if (!roh) return std::nullopt;  // no IEND: the library's end-of-file rules decide
        const qint64 laenge = be32(roh);
        char typ[4];  // kept: the next read may move the window
        std::memcpy(typ, roh + 4, 4);
        const qint64 inhalt = pos + 8;
        // Data and CRC must lie in the file; the library fails or stops on a chunk cut short.
        if (laenge > 0x7FFFFFFF || laenge + 4 > bytes.groesse() - inhalt) return std::nullopt;
        const auto ist = [&](const char* name) { return std::memcmp(typ, name, 4) == 0; };
        if (ist("IEND")) return k;
        if (ist("IHDR")) {
            if (ihdr || laenge < 8) return std::nullopt;
            const unsigned char* p = bytes.bei(inhalt, 8);
            if (!p) return std::nullopt;
            ihdr = true;
            k.breite = static_cast<qint32>(be32(p));
            k.hoehe = static_cast<qint32>(be32(p + 4));
        } else if (ist("eXIf")) {
            if (k.exif || laenge > GROESSTES_EXIF) return std::nullopt;  // several: the library merges them
            const unsigned char* p = bytes.bei(inhalt, laenge);
            if (!p) return std::nullopt;
            k.exif = QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(laenge));
        } else if (ist("tEXt")) {
            if (!schlichter_text(bytes, inhalt, laenge)) return std::nullopt;
        } else if (ist("zTXt") || ist("iTXt") || ist("iCCP")) {
            return std::nullopt;
        }
        pos = inhalt + laenge + 4;  // the picture data is skipped, never read
    }
}

}  // namespace zv::index
