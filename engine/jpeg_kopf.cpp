#include "engine/bild_kopf_intern.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <vector>

namespace zv::index {

namespace {

unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
quint32 be32(const unsigned char* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }

// The next marker from `pos` on: padding up to a 0xFF, any run of 0xFF, then
// the marker byte. Empty at the end of the file.
std::optional<unsigned> naechste_marke(_Bytes& bytes, qint64& pos) {
    bool ff = false;
    while (pos < bytes.groesse()) {
        const qint64 n = std::min<qint64>(4096, bytes.groesse() - pos);
        const unsigned char* p = bytes.bei(pos, n);
        if (!p) return std::nullopt;
        for (qint64 i = 0; i < n; ++i) {
            if (p[i] == 0xFF) {
                ff = true;
            } else if (ff) {
                pos += i + 1;
                return p[i];
            }
        }
        pos += n;
    }
    return std::nullopt;
}

bool frame_marke(unsigned m) { return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xCF); }

// Markers the library reads a length for; it walks over any other one (0xFF00
// of picture data, restart markers) in its own way.
bool mit_laenge(unsigned m) { return (m >= 0xC0 && m <= 0xCF) || (m >= 0xE0 && m <= 0xEF) || m == 0xDA || m == 0xDB || m == 0xDD || m == 0xFE; }

}  // namespace

// The walk follows the metadata library's JPEG reader step by step: six
// things are looked for (EXIF, XMP, Photoshop data, a comment, an ICC
// profile, the frame size) until the picture data or the end marker starts.
std::optional<BildKopf> _jpeg_kopf(_Bytes& bytes) {
    const unsigned char* soi = bytes.bei(0, 2);
    if (!soi || soi[0] != 0xFF || soi[1] != 0xD8) return std::nullopt;
    static const char EXIF[] = "Exif\0\0";
    static const char XMP[] = "http://ns.adobe.com/xap/1.0/";  // with its NUL: 29 bytes
    static const char PHOTOSHOP[] = "Photoshop 3.0";            // with its NUL: 14 bytes
    static const char ICC[] = "ICC_PROFILE";

    BildKopf k;
    int suche = 6;
    bool exif = false, xmp = false, icc = false, kommentar_leer = true, photoshop_ganz = false;
    std::vector<Exiv2::byte> photoshop;  // the Photoshop blocks so far, joined as the library joins them
    qint64 pos = 2;
    std::optional<unsigned> marke = naechste_marke(bytes, pos);
    if (!marke) return std::nullopt;
    while (*marke != 0xDA && *marke != 0xD9 && suche > 0) {
        if (!mit_laenge(*marke)) return std::nullopt;
        // The library reads 36 bytes here; near the end it would read fewer and go on differently.
        const unsigned char* kopf = bytes.bei(pos, 36);
        if (!kopf) return std::nullopt;
        const qint64 laenge = be16(kopf);
        // Every segment must lie in the file: one cut short makes the library fail or skip in its own way.
        if (laenge < 2 || pos + laenge > bytes.groesse()) return std::nullopt;
        if (!exif && *marke == 0xE1 && std::memcmp(kopf + 2, EXIF, 6) == 0) {
            if (laenge < 8) return std::nullopt;
            const unsigned char* block = bytes.bei(pos + 8, laenge - 8);
            if (!block) return std::nullopt;
            k.exif = QByteArray(reinterpret_cast<const char*>(block), static_cast<qsizetype>(laenge - 8));
            exif = true;
            --suche;
        } else if (!xmp && *marke == 0xE1 && std::memcmp(kopf + 2, XMP, 29) == 0) {
            if (laenge < 31) return std::nullopt;
            xmp = true;
            --suche;
        } else if (!photoshop_ganz && *marke == 0xED && std::memcmp(kopf + 2, PHOTOSHOP, 14) == 0) {
            // Counted once the joined blocks form a whole set of resources, as
            // the library decides it; editors and some cameras write them.
            if (laenge < 16) return std::nullopt;
            const unsigned char* daten = bytes.bei(pos + 16, laenge - 16);
            if (!daten) return std::nullopt;
            photoshop.insert(photoshop.end(), daten, daten + (laenge - 16));
            if (!photoshop.empty() && Exiv2::Photoshop::valid(photoshop.data(), static_cast<long>(photoshop.size()))) {
                photoshop_ganz = true;
                --suche;
            }
        } else if (*marke == 0xFE && kommentar_leer) {
            const unsigned char* text = bytes.bei(pos + 2, laenge - 2);
            if (!text) return std::nullopt;
            qint64 n = laenge - 2;
            while (n > 0 && text[n - 1] == 0) --n;  // trailing NULs do not count
            kommentar_leer = n == 0;
            --suche;
        } else if (*marke == 0xE2 && std::memcmp(kopf + 2, ICC, 11) == 0) {
            if (laenge < 20) return std::nullopt;
            // A single-part profile whose stated size differs from its segment's is read differently.
            if (kopf[14] == 1 && kopf[15] == 1 && be32(kopf + 16) != quint32(laenge - 16)) return std::nullopt;
            if (!icc) {
                icc = true;
                --suche;
            }
        } else if (k.hoehe == 0 && frame_marke(*marke)) {
            if (laenge < 8) return std::nullopt;
            k.hoehe = static_cast<int>(be16(kopf + 3));
            k.breite = static_cast<int>(be16(kopf + 5));
            if (k.hoehe != 0) --suche;
        }
        pos += laenge;
        marke = naechste_marke(bytes, pos);
        if (!marke) return std::nullopt;
    }
    if (!photoshop.empty()) {
        // The library then decodes the IPTC records found there: done alike, so
        // that whatever it would stop on stops this reader too.
        std::vector<Exiv2::byte> iptc;
        const Exiv2::byte* satz = nullptr;
        uint32_t kopf_laenge = 0, iptc_laenge = 0;
        const Exiv2::byte* p = photoshop.data();
        const Exiv2::byte* const ende = p + photoshop.size();
        while (p < ende && Exiv2::Photoshop::locateIptcIrb(p, static_cast<long>(ende - p), &satz, &kopf_laenge, &iptc_laenge) == 0) {
            if (iptc_laenge) iptc.insert(iptc.end(), satz + kopf_laenge, satz + kopf_laenge + iptc_laenge);
            p = satz + kopf_laenge + iptc_laenge + (iptc_laenge & 1);
        }
        if (!iptc.empty()) {
            Exiv2::IptcData werte;
            Exiv2::IptcParser::decode(werte, iptc.data(), static_cast<uint32_t>(iptc.size()));
        }
    }
    return k;
}

}  // namespace zv::index
