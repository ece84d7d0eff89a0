#include "engine/tiff_auszug_intern.h"

#include "engine/bild_kopf_intern.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <iterator>
#include <vector>

namespace zv::index {

namespace {

constexpr quint16 DATUM = 0x0132, AUSRICHTUNG = 0x0112, EXIF_ZEIGER = 0x8769, AUFNAHME = 0x9003,
                  DIGITALISIERT = 0x9004, BREITE = 0x0100, HOEHE = 0x0101, FARBPROFIL = 0x8773, UNTERBILDER = 0x014a;
// Tags of IFD0 that lead the library into further directories.
constexpr quint16 ZEIGER_IFD0[] = {UNTERBILDER, 0x8825, 0xc634, EXIF_ZEIGER};

quint16 u16(const unsigned char* p, bool klein) { return klein ? quint16(p[0] | (p[1] << 8)) : quint16((p[0] << 8) | p[1]); }
quint32 u32(const unsigned char* p, bool klein) {
    return klein ? quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24)
                 : (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// A directory's bytes (count, entries, next pointer), copied so that reading
// values elsewhere cannot move them; nothing when it is not plainly inside the block.
std::optional<QByteArray> verzeichnis_lesen(_Bytes& b, qint64 ab, bool klein) {
    const unsigned char* p = b.bei(ab, 2);
    if (!p) return std::nullopt;
    const int n = u16(p, klein);
    // The library refuses directories this long; and every entry and the next pointer must be there.
    if (n > 256) return std::nullopt;
    const qint64 laenge = 2 + 12 * qint64(n) + 4;
    p = b.bei(ab, laenge);
    if (!p) return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(laenge));
}

int anzahl(const QByteArray& v, bool klein) { return u16(reinterpret_cast<const unsigned char*>(v.constData()), klein); }
const unsigned char* eintrag(const QByteArray& v, int i) { return reinterpret_cast<const unsigned char*>(v.constData()) + 2 + 12 * i; }

struct Eintrag {
    QByteArray roh;    // the 12 bytes
    QByteArray daten;  // the value bytes stored elsewhere; empty when inline or unreadable
    bool verschoben = false;
};

// One entry as the library reads it: its value lies inline up to 4 bytes,
// else at its offset when that and the whole value lie in the block; else the
// library takes it as empty, which an offset of 0 reproduces. Nothing for a
// value too large to copy: the whole block decides then.
constexpr qint64 GROESSTER_WERT = 1 << 20;
std::optional<Eintrag> nehmen(_Bytes& b, const unsigned char* e, bool klein) {
    Eintrag r;
    r.roh = QByteArray(reinterpret_cast<const char*>(e), 12);
    const quint16 typ = u16(e + 2, klein);
    const quint32 zahl = u32(e + 4, klein);
    if (zahl >= 0x10000000u) return r;  // skipped by the library whatever follows
    qint64 breite = Exiv2::TypeInfo::typeSize(static_cast<Exiv2::TypeId>(typ));
    if (breite == 0) breite = 1;
    const qint64 groesse = breite * zahl;
    if (groesse <= 4) return r;
    if (groesse > GROESSTER_WERT) return std::nullopt;
    const quint32 versatz = u32(e + 8, klein);
    r.verschoben = true;
    if (versatz != 0)
        if (const unsigned char* p = b.bei(versatz, groesse))
            r.daten = QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(groesse));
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
    _Bytes bytes(tiff);
    return _tiff_auszug(bytes);
}

std::optional<QByteArray> _tiff_auszug(_Bytes& bytes, bool tiff_datei) {
    const unsigned char* kopf = bytes.bei(0, 8);
    if (!kopf) return std::nullopt;
    const bool klein = kopf[0] == 'I' && kopf[1] == 'I';
    if (!klein && !(kopf[0] == 'M' && kopf[1] == 'M')) return std::nullopt;
    if (u16(kopf + 2, klein) != 42) return std::nullopt;
    const qint64 ifd0 = u32(kopf + 4, klein);
    const auto v0 = verzeichnis_lesen(bytes, ifd0, klein);
    if (!v0) return std::nullopt;

    std::vector<Eintrag> oben, exif;
    std::optional<qint64> exif_ab;
    for (int i = 0, n = anzahl(*v0, klein); i < n; ++i) {
        const unsigned char* e = eintrag(*v0, i);
        const quint16 tag = u16(e, klein);
        if (tag == DATUM || tag == AUSRICHTUNG || (tiff_datei && (tag == BREITE || tag == HOEHE || tag == FARBPROFIL))) {
            auto w = nehmen(bytes, e, klein);
            if (!w) return std::nullopt;
            oben.push_back(std::move(*w));
        }
        if (tiff_datei && tag == UNTERBILDER) return std::nullopt;
        if (std::find(std::begin(ZEIGER_IFD0), std::end(ZEIGER_IFD0), tag) == std::end(ZEIGER_IFD0)) continue;
        // One plain pointer to the Exif directory, and no other directory read before it;
        // directories of pointers after it are read after it and cannot change it.
        if (tag == EXIF_ZEIGER) {
            if (exif_ab || u16(e + 2, klein) != 4 || u32(e + 4, klein) != 1) return std::nullopt;
            exif_ab = u32(e + 8, klein);
        } else if (!exif_ab) {
            return std::nullopt;
        }
    }
    if (exif_ab) {
        if (*exif_ab == ifd0) return std::nullopt;
        const auto v1 = verzeichnis_lesen(bytes, *exif_ab, klein);
        if (!v1) return std::nullopt;
        for (int i = 0, n = anzahl(*v1, klein); i < n; ++i) {
            const unsigned char* e = eintrag(*v1, i);
            const quint16 tag = u16(e, klein);
            if (tag != AUFNAHME && tag != DIGITALISIERT) continue;
            auto w = nehmen(bytes, e, klein);
            if (!w) return std::nullopt;
            exif.push_back(std::move(*w));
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
