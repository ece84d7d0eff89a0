#include "engine/bild_kopf_intern.h"

#include <cctype>
#include <cstring>

namespace zv::index {

namespace {

quint32 le(const unsigned char* p, int n) {
    quint32 w = 0;
    for (int i = n - 1; i >= 0; --i) w = (w << 8) | p[i];
    return w;
}

// The library's search for a header: the first position before the last
// possible one.
qint64 suchen(const QByteArray& daten, const char* muster, qsizetype n) {
    for (qsizetype i = 0; i < daten.size() - n; ++i)
        if (std::memcmp(daten.constData() + i, muster, static_cast<size_t>(n)) == 0) return i;
    return -1;
}

bool ist(const unsigned char* kennung, const char* name) { return std::memcmp(kennung, name, 4) == 0; }

// The library takes the chunk names it knows in any letter case.
bool anders_geschrieben(const unsigned char* kennung) {
    char gross[4];
    for (int i = 0; i < 4; ++i) gross[i] = static_cast<char>(std::toupper(kennung[i]));
    if (std::memcmp(gross, kennung, 4) == 0) return false;
    for (const char* name : {"VP8X", "VP8 ", "VP8L", "ANMF", "ANIM", "ALPH", "ICCP", "EXIF", "XMP "})
        if (std::memcmp(gross, name, 4) == 0) return true;
    return false;
}

}  // namespace

std::optional<BildKopf> _webp_kopf(_Bytes& bytes) {
    const unsigned char* riff = bytes.bei(0, 12);
    if (!riff || !ist(riff, "RIFF") || !ist(riff + 8, "WEBP")) return std::nullopt;
    // The library refuses a RIFF size beyond the file; the chunks are read up to it.
    const qint64 ende = qint64(le(riff + 4, 4)) + 8;
    if (ende > bytes.groesse()) return std::nullopt;

    BildKopf k;
    bool leinwand = false, exif = false;
    qint64 pos = 12;
    while (pos < ende) {
        const unsigned char* roh = bytes.bei(pos, 8);
        if (!roh || pos + 8 > ende) return std::nullopt;
        unsigned char kopf[4];  // kept: the next read may move the window
        std::memcpy(kopf, roh, 4);
        if (anders_geschrieben(kopf)) return std::nullopt;  // rare enough to leave to the library
        const qint64 groesse = le(roh + 4, 4);
        if (groesse > ende - (pos + 8)) return std::nullopt;
        const qint64 inhalt = pos + 8;
        const auto lesen = [&](qint64 n) { return bytes.bei(inhalt, n); };
        if (!leinwand && (ist(kopf, "VP8X") || ist(kopf, "VP8 ") || ist(kopf, "VP8L") || ist(kopf, "ANMF"))) {
            const qint64 mindestens = ist(kopf, "VP8L") ? 5 : ist(kopf, "ANMF") ? 12 : 10;
            if (groesse < mindestens) return std::nullopt;
            const unsigned char* p = lesen(mindestens);
            if (!p) return std::nullopt;
            leinwand = true;
            if (ist(kopf, "VP8X")) {
                k.breite = static_cast<int>(le(p + 4, 3) + 1);
                k.hoehe = static_cast<int>(le(p + 7, 3) + 1);
            } else if (ist(kopf, "VP8 ")) {
                k.breite = static_cast<int>(le(p + 6, 2) & 0x3FFF);
                k.hoehe = static_cast<int>(le(p + 8, 2) & 0x3FFF);
            } else if (ist(kopf, "VP8L")) {
                k.breite = static_cast<int>((p[1] | ((p[2] & 0x3F) << 8)) + 1);
                const unsigned h0 = ((p[2] >> 6) & 0x3) | ((p[3] & 0x3F) << 2);
                const unsigned h1 = ((p[3] >> 6) & 0x3) | ((p[4] & 0xF) << 2);
                k.hoehe = static_cast<int>((h0 | (h1 << 8)) + 1);
            } else {
                k.breite = static_cast<int>(le(p + 6, 3) + 1);
                k.hoehe = static_cast<int>(le(p + 9, 3) + 1);
            }
        } else if (ist(kopf, "ICCP")) {
            // The library refuses a profile whose stated size is not the chunk's.
            const unsigned char* p = groesse >= 8 ? lesen(4) : nullptr;
            if (!p || qint64((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]) != groesse)
                return std::nullopt;
        } else if (ist(kopf, "EXIF")) {
            if (exif) return std::nullopt;  // a second one: the library merges them in its own way
            exif = true;
            const unsigned char* p = lesen(groesse);
            if (!p) return std::nullopt;
            const QByteArray daten(reinterpret_cast<const char*>(p), static_cast<qsizetype>(groesse));
            // Where the library looks for the TIFF header, in its order.
            qint64 ab = suchen(daten, "\xFF\x01\xFF\xE1", 4);
            if (ab < 0) ab = suchen(daten, "II*", 3);
            if (ab < 0) ab = suchen(daten, "MM\0*", 4);
            if (ab >= 0) k.exif = daten.mid(static_cast<qsizetype>(ab));
        }
        pos = inhalt + groesse;
        if (pos % 2) ++pos;
    }
    return k;
}

}  // namespace zv::index
