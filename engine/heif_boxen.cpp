#include "engine/bild_kopf_intern.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

// HEIC by its boxes: the full reader asks libheif, which reads the primary
// picture's coded data while it opens a file, and exiv2, which walks every
// box; here only the meta box and the EXIF item are read. It vouches for an
// HEVC or grid primary picture, thumbnails and auxiliary pictures, and at
// most one EXIF item that belongs to the primary; overlays, XMP items, box
// versions or layouts not listed below go to the full reader.

namespace zv::index {

namespace {

constexpr qint64 GROESSTES_META = 4 << 20;
constexpr qint64 GROESSTES_EXIF = 1 << 20;
// Well below libheif's limits on boxes, items, extents and picture sizes, beyond which it refuses a file.
constexpr size_t GRENZE = 1000;
constexpr quint64 GROESSTE_SEITE = 32768;
constexpr quint64 MEISTE_TEILE = 32;

constexpr quint32 typ(const char* s) {
    return (quint32(quint8(s[0])) << 24) | (quint32(quint8(s[1])) << 16) | (quint32(quint8(s[2])) << 8) | quint8(s[3]);
}

// Big-endian numbers from a run of bytes; reading past its end marks it broken.
struct Leser {
    const unsigned char* p;
    qint64 ende;
    qint64 pos;
    bool kaputt = false;

    quint64 zahl(int breite) {
        if (breite > ende - pos) {
            kaputt = true;
            pos = ende;
            return 0;
        }
        quint64 w = 0;
        for (int i = 0; i < breite; ++i) w = (w << 8) | p[pos++];
        return w;
    }
    void ueberspringen(quint64 n) {
        if (n > quint64(ende - pos)) kaputt = true;
        pos += static_cast<qint64>(std::min(n, quint64(ende - pos)));
    }
    bool fertig() const { return !kaputt && pos == ende; }
};

struct Box {
    quint32 typ;
    qint64 inhalt, ende;  // offsets in the buffer the box was found in
};

// The boxes filling [ab, ende) exactly. Sizes 0 and 1 (to the end, 64 bits)
// are left to the full reader, as is anything left over.
std::optional<std::vector<Box>> kinder(const unsigned char* p, qint64 ab, qint64 ende) {
    std::vector<Box> boxen;
    while (ab < ende) {
        if (boxen.size() >= GRENZE) return std::nullopt;
        Leser l{p, ende, ab};
        const qint64 groesse = static_cast<qint64>(l.zahl(4));
        const quint32 t = static_cast<quint32>(l.zahl(4));
        if (l.kaputt || groesse < 8 || groesse > ende - ab) return std::nullopt;
        boxen.push_back({t, ab + 8, ab + groesse});
        ab += groesse;
    }
    return boxen;
}

struct Ausdehnung {
    quint64 ab, laenge;
};

struct Eintrag {
    quint32 typ = 0;
    bool im_iinf = false, im_iloc = false, in_ipma = false, versteckt = false;
    int methode = 0;
    std::vector<Ausdehnung> teile;
    std::vector<int> eigenschaften;  // indexes into ipco, from 1
};

struct Verweis {
    quint32 typ, von;
    std::vector<quint32> zu;
};

class Meta {
public:
    explicit Meta(const QByteArray& m) : m_(m), p_(reinterpret_cast<const unsigned char*>(m_.constData())) {}

    // Reads the children of the meta box; false where the full reader must decide.
    bool lesen() {
        Leser kopf{p_, m_.size(), 0};
        if (kopf.zahl(4) != 0) return false;  // version and flags
        const auto boxen = kinder(p_, 4, m_.size());
        if (!boxen) return false;
        std::map<quint32, int> gesehen;
        for (const Box& b : *boxen) {
            if (++gesehen[b.typ] > 1) return false;
            bool gut = false;
            switch (b.typ) {
                case typ("hdlr"): gut = hdlr(b); break;
                case typ("pitm"): gut = pitm(b); break;
                case typ("iinf"): gut = iinf(b); break;
                case typ("iloc"): gut = iloc(b); break;
                case typ("iprp"): gut = iprp(b); break;
                case typ("iref"): gut = iref(b); break;
                case typ("idat"): idat_ = b; gut = true; break;
                case typ("dinf"): gut = dinf(b); break;
                default: return false;
            }
            if (!gut) return false;
        }
        for (const char* noetig : {"hdlr", "pitm", "iinf", "iloc", "iprp"})
            if (!gesehen.count(typ(noetig))) return false;
        return true;
    }

    // The primary picture's stored size and the EXIF item's data, where the
    // file holds nothing this reader does not vouch for.
    std::optional<BildKopf> kopf(_Bytes& bytes, std::optional<Ausdehnung>& exif) const {
        if (eintraege_.empty()) return std::nullopt;
        std::vector<quint32> exif_ids;
        for (const auto& [id, e] : eintraege_) {
            if (id == 0 || !e.im_iinf || !e.im_iloc) return std::nullopt;
            for (const Ausdehnung& a : e.teile) {
                const quint64 grenze = e.methode == 1 ? quint64(idat_ ? idat_->ende - idat_->inhalt : 0) : quint64(bytes.groesse());
                if (a.laenge == 0 || a.ab > grenze || a.laenge > grenze - a.ab) return std::nullopt;
            }
            if (e.typ == typ("Exif")) {
                if (e.teile.size() != 1 || e.methode != 0 || e.in_ipma) return std::nullopt;
                exif_ids.push_back(id);
            } else if (!bild(e.typ) || !bild_eigenschaften(e)) {
                return std::nullopt;
            }
        }
        const auto primaer = eintraege_.find(primaer_);
        // libheif takes no hidden picture for the primary one.
        if (primaer == eintraege_.end() || !bild(primaer->second.typ) || primaer->second.versteckt) return std::nullopt;
        // References: the EXIF item describes the primary picture, a grid is made of
        // HEVC tiles, thumbnails and auxiliary pictures belong to another picture.
        int exif_verweise = 0;
        std::map<quint32, int> kacheln;
        for (const Verweis& v : verweise_) {
            const auto von = eintraege_.find(v.von);
            if (von == eintraege_.end() || v.zu.empty()) return std::nullopt;
            for (const quint32 z : v.zu) {
                const auto zu = eintraege_.find(z);
                if (zu == eintraege_.end() || !bild(zu->second.typ) || z == v.von) return std::nullopt;
                if (v.typ == typ("dimg") && zu->second.typ != typ("hvc1")) return std::nullopt;
            }
            if (v.typ == typ("cdsc")) {
                if (von->second.typ != typ("Exif") || v.zu.size() != 1 || v.zu[0] != primaer_) return std::nullopt;
                ++exif_verweise;
            } else if (v.typ == typ("dimg")) {
                if (von->second.typ != typ("grid")) return std::nullopt;
                ++kacheln[v.von];
            } else if (v.typ == typ("thmb") || v.typ == typ("auxl")) {
                if (!bild(von->second.typ) || v.von == primaer_) return std::nullopt;
            } else {
                return std::nullopt;
            }
        }
        if (exif_ids.size() > 1 || exif_verweise != static_cast<int>(exif_ids.size())) return std::nullopt;
        for (const auto& [id, e] : eintraege_)
            if (e.typ == typ("grid") && kacheln[id] != 1) return std::nullopt;

        BildKopf k;
        const auto [breite, hoehe] = groesse(primaer->second);
        k.breite = static_cast<int>(breite);
        k.hoehe = static_cast<int>(hoehe);
        if (!exif_ids.empty()) exif = eintraege_.at(exif_ids[0]).teile[0];
        return k;
    }

private:
    bool hdlr(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        if (l.zahl(4) != 0 || l.zahl(4) != 0 || l.zahl(4) != typ("pict") || l.zahl(4) || l.zahl(4) || l.zahl(4) || l.kaputt)
            return false;
        return name_bis_ende(l.pos, b.ende);
    }

    // A name ended by a NUL as the box ends; libheif gives up on the meta box without one.
    bool name_bis_ende(qint64 ab, qint64 ende) const {
        const auto* null = ab < ende ? static_cast<const unsigned char*>(std::memchr(p_ + ab, 0, static_cast<size_t>(ende - ab))) : nullptr;
        return null && null + 1 == p_ + ende;
    }

    bool pitm(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        const quint64 vf = l.zahl(4);
        if (vf != 0 && vf != 0x01000000) return false;
        primaer_ = static_cast<quint32>(l.zahl(vf ? 4 : 2));
        return l.fertig();
    }

    bool iinf(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        const quint64 vf = l.zahl(4);
        if (vf != 0 && vf != 0x01000000) return false;
        const quint64 anzahl = l.zahl(vf ? 4 : 2);
        if (l.kaputt) return false;
        const auto boxen = kinder(p_, l.pos, b.ende);
        if (!boxen || boxen->size() != anzahl) return false;
        for (const Box& infe : *boxen) {
            Leser e{p_, infe.ende, infe.inhalt};
            const quint64 version = e.zahl(1), flags = e.zahl(3);
            if (infe.typ != typ("infe") || (version != 2 && version != 3) || flags > 1) return false;
            const auto id = static_cast<quint32>(e.zahl(version == 2 ? 2 : 4));
            const quint64 schutz = e.zahl(2);
            const auto art = static_cast<quint32>(e.zahl(4));
            if (e.kaputt || schutz != 0) return false;
            // The name follows; the types read here carry nothing more.
            if (!name_bis_ende(e.pos, infe.ende)) return false;
            Eintrag& eintrag = eintraege_[id];
            if (eintrag.im_iinf) return false;
            eintrag.im_iinf = true;
            eintrag.versteckt = flags == 1;
            eintrag.typ = art;
        }
        return true;
    }

    bool iloc(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        const quint64 version = l.zahl(1);
        if (l.zahl(3) != 0 || version > 2) return false;
        const quint64 groessen = l.zahl(2);
        const int versatz = int(groessen >> 12), laenge = int((groessen >> 8) & 15), basis = int((groessen >> 4) & 15),
                  index = version ? int(groessen & 15) : 0;
        if (!version && (groessen & 15)) return false;
        for (const int g : {versatz, laenge, basis, index})
            if (g != 0 && g != 4 && g != 8) return false;
        const quint64 anzahl = l.zahl(version < 2 ? 2 : 4);
        std::vector<qint64> groessen_je;
        for (quint64 i = 0; i < anzahl && !l.kaputt; ++i) {
            const qint64 ab = l.pos;
            const auto id = static_cast<quint32>(l.zahl(version < 2 ? 2 : 4));
            const int methode = version ? int(l.zahl(2)) : 0;
            if (methode > 1 || l.zahl(2) != 0) return false;  // data in another file or built from other items
            const quint64 grund = l.zahl(basis);
            const quint64 teile = l.zahl(2);
            Eintrag& e = eintraege_[id];
            if (e.im_iloc || teile == 0 || teile > MEISTE_TEILE || eintraege_.size() > GRENZE) return false;
            e.im_iloc = true;
            e.methode = methode;
            for (quint64 t = 0; t < teile && !l.kaputt; ++t) {
                l.zahl(index);
                const quint64 a = l.zahl(versatz), n = l.zahl(laenge);
                if (a > ~grund) return false;
                e.teile.push_back({grund + a, n});
            }
            groessen_je.push_back(l.pos - ab);
        }
        if (!l.fertig()) return false;
        // exiv2 reads a box with 4-byte offsets and lengths whose items could all be
        // the same size at a fixed step per item, taking one extent of each: then
        // they must be, or it may read an EXIF item from elsewhere.
        const qint64 boxlaenge = b.ende - b.inhalt + 8;
        if (versatz == 4 && laenge == 4 && anzahl > 0 && (boxlaenge - 16) % static_cast<qint64>(anzahl) == 0) {
            if (std::adjacent_find(groessen_je.begin(), groessen_je.end(), std::not_equal_to<>()) != groessen_je.end())
                return false;
            for (const auto& [id, e] : eintraege_)
                if (e.im_iloc && e.teile.size() != 1) return false;
        }
        return true;
    }

    bool iprp(const Box& b) {
        const auto boxen = kinder(p_, b.inhalt, b.ende);
        if (!boxen || boxen->size() != 2 || (*boxen)[0].typ != typ("ipco") || (*boxen)[1].typ != typ("ipma")) return false;
        const auto eigen = kinder(p_, (*boxen)[0].inhalt, (*boxen)[0].ende);
        if (!eigen) return false;
        ipco_ = *eigen;
        for (const Box& e : ipco_)
            if (!eigenschaft_lesbar(e)) return false;
        return ipma((*boxen)[1]);
    }

    // Property boxes libheif reads as it opens the file, in the forms it accepts.
    bool eigenschaft_lesbar(const Box& b) const {
        const qint64 n = b.ende - b.inhalt;
        Leser l{p_, b.ende, b.inhalt};
        switch (b.typ) {
            case typ("ispe"): return n == 12 && l.zahl(4) == 0;
            case typ("irot"):
            case typ("imir"): return n == 1;
            case typ("pasp"): return n == 8;
            case typ("clap"):
                for (int i = 0; i < 4; ++i) {
                    l.zahl(4);
                    if (l.zahl(4) == 0) return false;
                }
                return l.fertig();
            case typ("pixi"): {
                if (l.zahl(4) != 0) return false;
                const quint64 kanaele = l.zahl(1);
                l.ueberspringen(kanaele);
                return l.fertig();
            }
            case typ("colr"): {
                const quint64 art = l.zahl(4);
                if (art == typ("nclx")) return n == 11;
                return (art == typ("prof") || art == typ("rICC")) && !l.kaputt;
            }
            case typ("auxC"): {
                if (l.zahl(4) != 0 || l.kaputt) return false;
                const auto* art = reinterpret_cast<const char*>(p_ + l.pos);
                if (!std::memchr(art, 0, static_cast<size_t>(b.ende - l.pos))) return false;
                // libheif reads a depth map's coded data as it opens the file.
                return !std::strstr(art, "depth") && !std::strstr(art, "auxid:2");
            }
            case typ("hvcC"): {
                l.ueberspringen(22);
                const quint64 reihen = l.zahl(1);
                for (quint64 r = 0; r < reihen && !l.kaputt; ++r) {
                    l.zahl(1);
                    const quint64 nal = l.zahl(2);
                    for (quint64 i = 0; i < nal && !l.kaputt; ++i) l.ueberspringen(l.zahl(2));
                }
                return !l.kaputt && l.pos == l.ende;
            }
            default: return false;
        }
    }

    bool ipma(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        const quint64 version = l.zahl(1), flags = l.zahl(3);
        if (version > 1 || flags > 1) return false;
        const quint64 anzahl = l.zahl(4);
        if (anzahl > GRENZE) return false;
        for (quint64 i = 0; i < anzahl && !l.kaputt; ++i) {
            Eintrag& e = eintraege_[static_cast<quint32>(l.zahl(version ? 4 : 2))];
            if (e.in_ipma) return false;
            e.in_ipma = true;
            const quint64 n = l.zahl(1);
            for (quint64 j = 0; j < n && !l.kaputt; ++j) {
                const quint64 w = l.zahl(flags ? 2 : 1);
                const int index = static_cast<int>(w & (flags ? 0x7FFF : 0x7F));
                if (index == 0 || index > static_cast<int>(ipco_.size())) return false;
                e.eigenschaften.push_back(index);
            }
        }
        return l.fertig();
    }

    bool iref(const Box& b) {
        Leser l{p_, b.ende, b.inhalt};
        const quint64 vf = l.zahl(4);
        if (vf != 0 && vf != 0x01000000) return false;
        const int breite = vf ? 4 : 2;
        const auto boxen = kinder(p_, l.pos, b.ende);
        if (!boxen) return false;
        for (const Box& r : *boxen) {
            Leser v{p_, r.ende, r.inhalt};
            Verweis verweis{r.typ, static_cast<quint32>(v.zahl(breite)), {}};
            const quint64 n = v.zahl(2);
            if (n > GRENZE) return false;
            for (quint64 i = 0; i < n && !v.kaputt; ++i) verweis.zu.push_back(static_cast<quint32>(v.zahl(breite)));
            if (!v.fertig()) return false;
            verweise_.push_back(std::move(verweis));
        }
        return true;
    }

    // A data reference box as encoders write it: its entries, each a plain box.
    bool dinf(const Box& b) {
        const auto boxen = kinder(p_, b.inhalt, b.ende);
        if (!boxen || boxen->size() != 1 || (*boxen)[0].typ != typ("dref")) return false;
        const Box& dref = (*boxen)[0];
        Leser l{p_, dref.ende, dref.inhalt};
        if (l.zahl(4) != 0) return false;
        const quint64 n = l.zahl(4);
        const auto eintraege = l.kaputt ? std::nullopt : kinder(p_, l.pos, dref.ende);
        return eintraege && eintraege->size() == n;
    }

    static bool bild(quint32 t) { return t == typ("hvc1") || t == typ("grid"); }

    // A picture item has one size, of at least a pixel and within libheif's limit; an
    // HEVC one also one decoder configuration, a grid none.
    bool bild_eigenschaften(const Eintrag& e) const {
        int hvcc = 0, ispe = 0;
        for (const int i : e.eigenschaften) {
            const quint32 t = ipco_[static_cast<size_t>(i - 1)].typ;
            hvcc += t == typ("hvcC");
            ispe += t == typ("ispe");
        }
        if (ispe != 1 || hvcc != (e.typ == typ("hvc1") ? 1 : 0)) return false;
        const auto [breite, hoehe] = groesse(e);
        return breite > 0 && hoehe > 0 && breite <= GROESSTE_SEITE && hoehe <= GROESSTE_SEITE;
    }

    std::pair<quint64, quint64> groesse(const Eintrag& e) const {
        const Box ispe = eigenschaft(e, typ("ispe"));
        Leser l{p_, ispe.ende, ispe.inhalt + 4};
        const quint64 breite = l.zahl(4);
        return {breite, l.zahl(4)};
    }

    Box eigenschaft(const Eintrag& e, quint32 t) const {
        for (const int i : e.eigenschaften)
            if (ipco_[static_cast<size_t>(i - 1)].typ == t) return ipco_[static_cast<size_t>(i - 1)];
        return {};
    }

    const QByteArray m_;
    const unsigned char* p_;
    quint32 primaer_ = 0;
    std::map<quint32, Eintrag> eintraege_;
    std::vector<Verweis> verweise_;
    std::vector<Box> ipco_;
    std::optional<Box> idat_;
};

bool marke_bekannt(const unsigned char* p) {
    for (const char* m : {"heic", "heix", "mif1"})
        if (std::memcmp(p, m, 4) == 0) return true;
    return false;
}

}  // namespace

std::optional<BildKopf> _heif_boxen_kopf(_Bytes& bytes, const QByteArray& pfad) {
    if (bytes.groesse() < _KUERZESTES_BILD) return std::nullopt;
    const unsigned char* p = bytes.bei(0, 8);
    if (!p || std::memcmp(p + 4, "ftyp", 4) != 0) return std::nullopt;
    // A small ftyp box: its first byte is then 0, which no format the library tries earlier starts with.
    const qint64 ftyp = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | p[3];
    if (ftyp < 16 || ftyp > 1024 || ftyp % 4) return std::nullopt;
    p = bytes.bei(0, ftyp);
    if (!p || !marke_bekannt(p + 8)) return std::nullopt;
    bool kompatibel = false;
    for (qint64 i = 16; i < ftyp; i += 4) kompatibel |= std::memcmp(p + i, "mif1", 4) == 0 || std::memcmp(p + i, "heic", 4) == 0;
    if (!kompatibel) return std::nullopt;

    // The top-level boxes must fill the file: the full reader fails on anything left over.
    std::optional<std::pair<qint64, qint64>> meta;
    for (qint64 pos = ftyp; pos < bytes.groesse();) {
        const unsigned char* h = bytes.bei(pos, 8);
        if (!h) return std::nullopt;
        const qint64 groesse = (qint64(h[0]) << 24) | (qint64(h[1]) << 16) | (qint64(h[2]) << 8) | h[3];
        if (groesse < 8 || groesse > bytes.groesse() - pos) return std::nullopt;
        if (std::memcmp(h + 4, "meta", 4) == 0) {
            if (meta || groesse > GROESSTES_META) return std::nullopt;
            meta = {pos + 8, groesse - 8};
        } else if (std::memcmp(h + 4, "mdat", 4) != 0 && std::memcmp(h + 4, "free", 4) != 0 && std::memcmp(h + 4, "skip", 4) != 0) {
            return std::nullopt;
        }
        pos += groesse;
    }
    if (!meta) return std::nullopt;
    const unsigned char* m = bytes.bei(meta->first, meta->second);
    if (!m) return std::nullopt;
    Meta kasten(QByteArray(reinterpret_cast<const char*>(m), static_cast<qsizetype>(meta->second)));
    if (!kasten.lesen()) return std::nullopt;
    std::optional<Ausdehnung> exif;
    std::optional<BildKopf> k = kasten.kopf(bytes, exif);
    if (!k || _tga_moeglich(bytes, pfad)) return std::nullopt;
    if (!exif) return k;

    // The item starts with the big-endian offset of the TIFF header behind these four bytes.
    if (exif->laenge < 4 || exif->laenge > GROESSTES_EXIF) return std::nullopt;
    const auto ab = static_cast<qint64>(exif->ab), n = static_cast<qint64>(exif->laenge);
    const unsigned char* e = bytes.bei(ab, n);
    if (!e) return std::nullopt;
    const qint64 versatz = (qint64(e[0]) << 24) | (qint64(e[1]) << 16) | (qint64(e[2]) << 8) | e[3];
    // Without a TIFF header the full reader falls back to exiv2's own search of the item.
    if (versatz >= n - 4) return std::nullopt;
    // exiv2 reads the item too, from the first "II" or "MM" at an even offset, and
    // fails on a TIFF header there that is none: it must find the same one.
    for (qint64 i = 0; i < n - 8; i += 2)
        if (e[i] == e[i + 1] && (e[i] == 'I' || e[i] == 'M')) {
            if (i != 4 + versatz) return std::nullopt;
            break;
        }
    k->exif = QByteArray(reinterpret_cast<const char*>(e + 4 + versatz), static_cast<qsizetype>(n - 4 - versatz));
    return k;
}

}  // namespace zv::index
