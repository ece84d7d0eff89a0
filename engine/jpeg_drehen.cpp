/*
 * Adds a clockwise turn to a JPEG's EXIF orientation and returns new file bytes. The walk over the
 * segments ahead of the picture data ends in one of three ways: an existing orientation entry is
 * patched in place, an EXIF segment without one is rebuilt through exiv2, and a file with no EXIF
 * segment found gets a minimal one inserted. All three take their value from neuer_wert.
 */
#include "engine/jpeg_drehen_intern.h"

#include <exiv2/exiv2.hpp>

#include "engine/exif.h"
#include "engine/fehler.h"
#include "engine/konstanten_intern.h"

namespace zv::index {
namespace {

// The explicit length keeps the two NULs, which a plain C string would lose.
const QByteArray EXIF_KOPF("Exif\0\0", 6);
constexpr int ORIENTIERUNG = 274;

// Checks no bounds: the caller must know that i and i + 1 lie inside d.
quint32 be16(const QByteArray& d, qsizetype i) {
    return (quint32(quint8(d[i])) << 8) | quint8(d[i + 1]);
}

// The TIFF structure inside the EXIF segment: reads are confined to [anfang, ende).
struct Tiff {
    // Held by reference, so the bytes must outlive the Tiff. Positions count from the start of d,
    // not from the TIFF header.
    const QByteArray& d;
    qsizetype anfang, ende;
    bool le;

    // 64-bit sums keep a 32-bit offset from the file from overflowing before it is compared.
    void pruefen(qint64 pos, qint64 n) const {
        if (pos < anfang || pos + n > ende)
            throw UngueltigFehler(QStringLiteral("EXIF-Daten beschädigt: Verweis außerhalb des EXIF-Segments"));
    }
    quint32 u16(qint64 pos) const {
        pruefen(pos, 2);
        const quint32 a = quint8(d[pos]), b = quint8(d[pos + 1]);
        return le ? (a | (b << 8)) : ((a << 8) | b);
    }
    quint32 u32(qint64 pos) const {
        pruefen(pos, 4);
        quint32 w = 0;
        for (int k = 0; k < 4; ++k) {
            const quint32 b = quint8(d[pos + k]);
            w |= le ? (b << (8 * k)) : (b << (8 * (3 - k)));
        }
        return w;
    }
};

// An unknown old value counts as unmirrored and unturned. Angles add up before reduction: 270 +
// 180 = 450 becomes 90, and mirroring is kept.
int neuer_wert(int alt, int grad) {
    const auto [gespiegelt, grade] = _AUSRICHTUNG_ZURUECK.value(alt, {false, 0});
    const auto schluessel = std::make_pair(gespiegelt, _winkel(grade + grad));
    if (!_AUSRICHTUNG.contains(schluessel))
        throw UngueltigFehler(QStringLiteral("Drehwinkel %1 ist kein Vielfaches von 90").arg(grad));
    return _AUSRICHTUNG.value(schluessel);
}

[[noreturn]] void zu_gross(qsizetype laenge) {
    throw UngueltigFehler(QStringLiteral("EXIF-Block zu groß für ein JPEG-Segment (%1 Bytes)").arg(laenge));
}

// The segment rebuilt by exiv2's EXIF parser and encoder, orientation added.
QByteArray neu_aufgebaut(const QByteArray& d, qsizetype tiff, qsizetype ende, int wert) {
    exiv2_einrichten();
    try {
        Exiv2::ExifData exif;
        const Exiv2::ByteOrder ordnung =
            Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(d.constData() + tiff),
                                      static_cast<uint32_t>(ende - tiff));
        exif["Exif.Image.Orientation"] = static_cast<uint16_t>(wert);
        Exiv2::Blob blob;
        // Keeps the byte order found while decoding; big-endian stands in when none was
        // recognised.
        Exiv2::ExifParser::encode(blob, ordnung == Exiv2::invalidByteOrder ? Exiv2::bigEndian : ordnung, exif);
        QByteArray block(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
        if (!block.startsWith(EXIF_KOPF)) block.prepend(EXIF_KOPF);

        // When the directory does not fit a segment, exiv2 silently drops the
        // thumbnail and large tags: that counts as too large, nothing is dropped.
        Exiv2::ExifData zurueck;
        Exiv2::ExifParser::decode(zurueck, blob.data(), static_cast<uint32_t>(blob.size()));
        for (const Exiv2::Exifdatum& e : exif)
            if ((e.groupName() == "Thumbnail" || e.size() > 4096) && zurueck.findKey(Exiv2::ExifKey(e.key())) == zurueck.end())
                zu_gross(qsizetype(e.size()) + block.size() + 2);
        return block;
    } catch (const Fehler&) {
        // A Fehler, such as one raised by zu_gross, passes unchanged; other standard exceptions
        // become UngueltigFehler below.
        throw;
    } catch (const std::exception& e) {
        throw UngueltigFehler(QString::fromUtf8(e.what()));
    }
}

// The length 0x22 is 34: 2 for itself, 6 for the EXIF signature, 8 for the TIFF header and 18 for
// a directory with one entry. Byte 29 is the low byte of the big-endian orientation value.
QByteArray neues_segment(int wert) {
    static const char roh[36] = {'\xFF', '\xE1', 0, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2A, 0, 0, 0, 8,
                                 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    QByteArray s(roh, sizeof roh);
    s[29] = static_cast<char>(wert);
    return s;
}

}  // namespace

QByteArray _jpeg_drehen(const QByteArray& daten, int grad) {
    if (daten.size() < 2 || quint8(daten[0]) != 0xFF || quint8(daten[1]) != 0xD8)
        throw UngueltigFehler(QStringLiteral("kein JPEG"));

    qsizetype i = 2, einfuegen = 2;
    // A length counts its own two bytes but not the marker, hence the step of 2 + laenge: a
    // segment at 2 with length 16 leads to 20.
    while (i + 4 <= daten.size() && quint8(daten[i]) == 0xFF) {
        const quint8 marker = quint8(daten[i + 1]);
        const qsizetype laenge = be16(daten, i + 2);
        if (marker == 0xDA || marker == 0xD9) break;
        // An APP0 directly behind the start marker stays first; a new EXIF segment goes after it.
        if (marker == 0xE0 && i == 2) einfuegen = i + 2 + laenge;
        if (marker == 0xE1 && daten.mid(i + 4, 6) == EXIF_KOPF) {
            const qsizetype ende = i + 2 + laenge;
            if (laenge < 8 || ende > daten.size())
                throw UngueltigFehler(QStringLiteral("EXIF-Daten beschädigt: Segmentlänge passt nicht zur Datei"));
            const qsizetype tiff = i + 10;
            Tiff t{daten, tiff, ende, false};
            // The byte-order test below reads daten directly, so the eight header bytes must be
            // checked first.
            t.pruefen(tiff, 8);
            t.le = daten[tiff] == 'I' && daten[tiff + 1] == 'I';
            // Directory offsets count from the TIFF header, not from the start of the file.
            const qint64 ifd = tiff + qint64(t.u32(tiff + 4));
            const quint32 anzahl = t.u16(ifd);
            for (quint32 k = 0; k < anzahl; ++k) {
                const qint64 eintrag = ifd + 2 + 12 * qint64(k);
                // An overstated entry count ends here with an exception as soon as an entry leaves
                // the segment.
                t.pruefen(eintrag, 12);
                if (t.u16(eintrag) != ORIENTIERUNG) continue;
                const quint32 wert = neuer_wert(int(t.u16(eintrag + 8)), grad);
                const qint64 feld = eintrag + 8;
                QByteArray aus = daten;
                // The 16-bit value is written in the segment's own byte order: 6 becomes 06 00 in
                // little-endian and 00 06 in big-endian. The file keeps its length.
                aus[feld + (t.le ? 0 : 1)] = static_cast<char>(wert & 0xFF);
                aus[feld + (t.le ? 1 : 0)] = static_cast<char>(wert >> 8);
                return aus;
            }
            // Without an orientation entry the picture counts as upright, value 1.
            const QByteArray block = neu_aufgebaut(daten, tiff, ende, neuer_wert(1, grad));
            // The length field holds at most 65535 and includes itself, which leaves 65533 bytes
            // for the block.
            if (block.size() + 2 > 0xFFFF) zu_gross(block.size() + 2);
            QByteArray aus = daten.left(i);
            aus.append('\xFF').append('\xE1');
            aus.append(static_cast<char>((block.size() + 2) >> 8)).append(static_cast<char>((block.size() + 2) & 0xFF));
            aus.append(block).append(daten.mid(ende));
            return aus;
        }
        i += 2 + laenge;
    }
    const QByteArray segment = neues_segment(neuer_wert(1, grad));
    // An APP0 length running past the end puts the segment last; nothing is dropped.
    const qsizetype an = std::min(einfuegen, daten.size());
    return daten.left(an) + segment + daten.mid(an);
}

}  // namespace zv::index
