#include "engine/tiff_auszug_intern.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

namespace zv::index {

namespace {

constexpr quint16 DATUM = 0x0132, AUSRICHTUNG = 0x0112, EXIF_ZEIGER = 0x8769, AUFNAHME = 0x9003,
                  DIGITALISIERT = 0x9004;
// Tags of IFD0 that lead the library into further directories.
constexpr quint16 ZEIGER_IFD0[] = {0x014a, 0x8825, 0xc634, EXIF_ZEIGER};

class Lesen {
public:
    Lesen(const QByteArray& b, bool klein) : p_(reinterpret_cast<const unsigned char*>(b.constData())), n_(b.size()), klein_(klein) {}
    qint64 groesse() const { return n_; }
    bool da(qint64 ab, qint64 n) const { return ab >= 0 && n >= 0 && ab <= n_ && n <= n_ - ab; }
    quint16 u16(qint64 ab) const {
        return klein_ ? quint16(p_[ab] | (p_[ab + 1] << 8)) : quint16((p_[ab] << 8) | p_[ab + 1]);
    }
    quint32 u32(qint64 ab) const {
        return klein_ ? quint32(p_[ab]) | (quint32(p_[ab + 1]) << 8) | (quint32(p_[ab + 2]) << 16) | (quint32(p_[ab + 3]) << 24)
                      : (quint32(p_[ab]) << 24) | (quint32(p_[ab + 1]) << 16) | (quint32(p_[ab + 2]) << 8) | quint32(p_[ab + 3]);
    }
    const char* bei(qint64 ab) const { return reinterpret_cast<const char*>(p_ + ab); }

private:
    const unsigned char* p_;
    qint64 n_;
    bool klein_;
};

// The entries of a directory, or nothing when it is not plainly inside the block.
std::optional<std::vector<qint64>> eintraege(const Lesen& l, qint64 ab) {
    if (!l.da(ab, 2)) return std::nullopt;
    const int n = l.u16(ab);
    // The library refuses directories this long; and every entry and the next pointer must be there.
    if (n > 256 || !l.da(ab + 2, 12 * qint64(n) + 4)) return std::nullopt;
    std::vector<qint64> e;
    for (int i = 0; i < n; ++i) e.push_back(ab + 2 + 12 * qint64(i));
    return e;
}

struct Eintrag {
    QByteArray roh;    // the 12 bytes
    QByteArray daten;  // the value bytes stored elsewhere; empty when inline or unreadable
    bool verschoben = false;
};

// One entry as the library reads it: its value lies inline up to 4 bytes,
// else at its offset when that and the whole value lie in the block; else the
// library takes it as empty, which an offset of 0 reproduces.
Eintrag nehmen(const Lesen& l, qint64 e) {
    Eintrag r;
    r.roh = QByteArray(l.bei(e), 12);
    const quint16 typ = l.u16(e + 2);
    const quint32 anzahl = l.u32(e + 4);
    if (anzahl >= 0x10000000u) return r;  // skipped by the library whatever follows
    qint64 breite = Exiv2::TypeInfo::typeSize(static_cast<Exiv2::TypeId>(typ));
    if (breite == 0) breite = 1;
    const qint64 groesse = breite * anzahl;
    if (groesse <= 4) return r;
    const quint32 versatz = l.u32(e + 8);
    r.verschoben = true;
    if (versatz != 0 && l.da(versatz, groesse)) r.daten = QByteArray(l.bei(versatz), static_cast<qsizetype>(groesse));
    return r;
}

void schreiben16(QByteArray& b, qint64 ab, quint16 w, bool klein) {
    b[ab] = static_cast<char>(klein ? w & 0xFF : w >> 8);
    b[ab + 1] = static_cast<char>(klein ? w >> 8 : w & 0xFF);
}
void schreiben32(QByteArray& b, qint64 ab, quint32 w, bool klein) {
    for (int i = 0; i < 4; ++i) b[ab + i] = static_cast<char>(w >> (klein ? 8 * i : 8 * (3 - i)));
}

}  // namespace

std::optional<QByteArray> _tiff_auszug(const QByteArray& tiff) {
    if (tiff.size() < 8) return std::nullopt;
    const bool klein = tiff.startsWith("II");
    if (!klein && !tiff.startsWith("MM")) return std::nullopt;
    const Lesen l(tiff, klein);
    if (l.u16(2) != 42) return std::nullopt;
    const qint64 ifd0 = l.u32(4);
    const auto eintraege0 = eintraege(l, ifd0);
    if (!eintraege0) return std::nullopt;

    std::vector<Eintrag> oben, exif;
    std::optional<qint64> exif_ab;
    for (const qint64 e : *eintraege0) {
        const quint16 tag = l.u16(e);
        if (tag == DATUM || tag == AUSRICHTUNG) oben.push_back(nehmen(l, e));
        if (std::find(std::begin(ZEIGER_IFD0), std::end(ZEIGER_IFD0), tag) == std::end(ZEIGER_IFD0)) continue;
        // One plain pointer to the Exif directory, and no other directory read before it;
        // directories of pointers after it are read after it and cannot change it.
        if (tag == EXIF_ZEIGER) {
            if (exif_ab || l.u16(e + 2) != 4 || l.u32(e + 4) != 1) return std::nullopt;
            exif_ab = l.u32(e + 8);
        } else if (!exif_ab) {
            return std::nullopt;
        }
    }
    if (exif_ab) {
        if (*exif_ab == ifd0) return std::nullopt;
        const auto eintraege1 = eintraege(l, *exif_ab);
        if (!eintraege1) return std::nullopt;
        for (const qint64 e : *eintraege1) {
            const quint16 tag = l.u16(e);
            if (tag == AUFNAHME || tag == DIGITALISIERT) exif.push_back(nehmen(l, e));
        }
    }

    // Header, IFD0, the Exif directory, then the moved values.
    const qint64 n0 = static_cast<qint64>(oben.size()) + (exif_ab ? 1 : 0);
    const qint64 ab1 = 8 + 2 + 12 * n0 + 4;
    const qint64 ende1 = exif_ab ? ab1 + 2 + 12 * static_cast<qint64>(exif.size()) + 4 : ab1;
    QByteArray aus(static_cast<qsizetype>(ende1), '\0');
    aus[0] = aus[1] = klein ? 'I' : 'M';
    schreiben16(aus, 2, 42, klein);
    schreiben32(aus, 4, 8, klein);
    const auto verzeichnis = [&](qint64 ab, std::vector<Eintrag>& liste) {
        schreiben16(aus, ab, static_cast<quint16>(liste.size() + (ab == 8 && exif_ab ? 1 : 0)), klein);
        qint64 stelle = ab + 2;
        for (Eintrag& e : liste) {
            aus.replace(stelle, 12, e.roh);
            if (e.verschoben) {
                schreiben32(aus, stelle + 8, e.daten.isEmpty() ? 0u : static_cast<quint32>(aus.size()), klein);
                aus += e.daten;
            }
            stelle += 12;
        }
        return stelle;
    };
    const qint64 zeiger = verzeichnis(8, oben);
    if (exif_ab) {
        schreiben16(aus, zeiger, EXIF_ZEIGER, klein);
        schreiben16(aus, zeiger + 2, 4, klein);
        schreiben32(aus, zeiger + 4, 1, klein);
        schreiben32(aus, zeiger + 8, static_cast<quint32>(ab1), klein);
        verzeichnis(ab1, exif);
    }
    return aus;
}

}  // namespace zv::index
