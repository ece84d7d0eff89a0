/*
 * Tests turning a JPEG by changing its EXIF orientation while the image data stays as it is. The
 * tests assemble files from byte segments, pass them with an angle to _jpeg_drehen and compare the
 * returned bytes with the input. Three outcomes are covered: an existing orientation value is
 * overwritten in place, a file without EXIF gains a fixed segment, and EXIF without that entry is
 * rebuilt. Damaged or foreign input must end in a Fehler.
 */
#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include "engine/exif.h"
#include "engine/fehler.h"
#include "engine/jpeg_drehen_intern.h"
#include "tests/hilfen/jpeg_bytes.h"
#include "tests/hilfen/qt_druck.h"

using namespace zv;
using namespace zv::test;

namespace {

// 274 is 0x0112, the tag that appears as 0112 in a segment written out in hex further down.
constexpr int ORIENT = 274;

// Offset of the orientation value in a file built by jpeg(exif_segment(tiff_struktur(...))),
// with the orientation as the first entry: SOI 2, head 4, "Exif" 6, TIFF header 8, count 2, tag..count 8.
constexpr int WERT_AN = 2 + 4 + 6 + 8 + 2 + 8;

// Reads the value in the byte order of the TIFF block: 00 06 is 6 when le is false, 06 00 is 6
// when it is true. Fits only files whose EXIF segment follows SOI directly and starts with the
// orientation entry, since WERT_AN is fixed. The quint8 casts keep bytes from 0x80 up from turning
// negative where char is signed.
int orientierung(const QByteArray& d, bool le) {
    const int a = quint8(d[WERT_AN]), b = quint8(d[WERT_AN + 1]);
    return le ? a | (b << 8) : (a << 8) | b;
}

// The ASSERT leaves only this helper, not the calling test. It makes sure the input really ends in
// the known scan before the output is measured against it.
void bilddaten_gleich(const QByteArray& vorher, const QByteArray& nachher) {
    const QByteArray scan = scan_teil();
    ASSERT_TRUE(vorher.endsWith(scan));
    EXPECT_TRUE(nachher.endsWith(scan));
}

TEST(JpegDrehen, SchreibtNurDieZweiWertBytes) {
    struct Fall {
        bool le;
        int alt, grad, neu;
        const char* wert_bytes;
    };
    // Turning by 90 walks 1, 6, 3, 8 and 2, 7, 4, 5, so 5 turned by 270 goes one step back to 4.
    // Values outside 1 to 8, here 0 and 9, count as 1. Angles are reduced to a full turn: -90 acts
    // as 270 and takes 3 to 6, and 450 acts as 90.
    const Fall faelle[] = {
        {false, 1, 90, 6, "0006"}, {true, 1, 90, 6, "0600"}, {false, 6, 180, 8, "0008"},
        {true, 5, 270, 4, "0400"}, {false, 0, 90, 6, "0006"}, {true, 9, 90, 6, "0600"},
        {false, 3, -90, 6, "0006"}, {false, 1, 450, 6, "0006"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.le << " " << f.alt << " " << f.grad);
        // Further entries behind the orientation and an XMP segment before the EXIF segment.
        const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
        // The XMP segment has the same marker E1 as the EXIF segment, so a search by marker alone
        // would stop at the wrong one.
        const QByteArray prefix = QByteArray("\xFF\xD8", 2) + xmp;
        // The second ORIENT entry with 3 must stay untouched: only the first one is rewritten.
        const QByteArray exif = exif_segment(tiff_struktur(f.le, {{ORIENT, f.alt}, {0x0100, 640}, {ORIENT, 3}}));
        const QByteArray vorher = prefix + exif + scan_teil();
        const QByteArray nachher = index::_jpeg_drehen(vorher, f.grad);
        ASSERT_EQ(nachher.size(), vorher.size());
        // WERT_AN does not fit here, as the XMP segment shifts the EXIF segment; prefix.size()
        // takes the place of the 2 for SOI.
        const qsizetype an = prefix.size() + 4 + 6 + 8 + 2 + 8;
        QList<qsizetype> anders;
        for (qsizetype i = 0; i < vorher.size(); ++i)
            if (vorher[i] != nachher[i]) anders << i;
        EXPECT_EQ(nachher.mid(an, 2).toHex(), QByteArray(f.wert_bytes));
        // Not both bytes need to differ: 0001 to 0006 changes only the second one. So the check is
        // that no other position differs.
        for (qsizetype i : anders) EXPECT_TRUE(i == an || i == an + 1) << i;
        bilddaten_gleich(vorher, nachher);
    }
}

TEST(JpegDrehen, ZyklenUndHinUndZurueck) {
    for (bool le : {false, true}) {
        for (const QList<int>& zyklus : {QList<int>{1, 6, 3, 8}, QList<int>{2, 7, 4, 5}}) {
            QByteArray d = jpeg(exif_segment(tiff_struktur(le, {{ORIENT, zyklus[0]}})));
            const QByteArray anfang = d;
            for (int k = 1; k <= 4; ++k) {
                d = index::_jpeg_drehen(d, 90);
                // After k quarter turns the value is zyklus[k % 4], so the fourth turn is back at
                // the start.
                EXPECT_EQ(orientierung(d, le), zyklus[k % 4]);
            }
            EXPECT_EQ(d, anfang);
            for (int k = 1; k <= 4; ++k) {
                d = index::_jpeg_drehen(d, 270);
                // 270 walks the same cycle backwards: k = 1 gives index 3, k = 4 gives index 0.
                EXPECT_EQ(orientierung(d, le), zyklus[(4 - k) % 4]);
            }
            for (int wert : zyklus) {
                const QByteArray v = jpeg(exif_segment(tiff_struktur(le, {{ORIENT, wert}})));
                EXPECT_EQ(index::_jpeg_drehen(index::_jpeg_drehen(v, 90), 270), v);
            }
        }
    }
}

TEST(JpegDrehen, OhneExifWirdDasFesteSegmentEingefuegt) {
    const QByteArray rechts =
        QByteArray::fromHex("FFE100224578696600004D4D002A00000008000101120003000000010006000000000000");
    const QByteArray app0 = segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    const QByteArray dqt = segment(0xDB, QByteArray(65, '\x01'));
    const QByteArray spaetere_exif = exif_segment(tiff_struktur(false, {{ORIENT, 3}}));
    struct Fall {
        const char* name;
        QByteArray vorher;
        // Expected insertion point. A leading APP0 keeps its place and the new segment follows it;
        // in the other rows the segment goes right behind the two SOI bytes, even if an APP0 comes
        // later.
        qsizetype an;
    };
    const Fall faelle[] = {
        {"JFIF zuerst", jpeg(app0 + dqt), 2 + app0.size()},
        {"ohne APP0", jpeg(dqt), 2},
        {"APP0 nicht zuerst", jpeg(dqt + app0), 2},
        {"nur SOI", QByteArray("\xFF\xD8", 2), 2},
        // The walk ends at a byte that is no FF: the later EXIF segment is not seen.
        {"Fremdbyte", QByteArray("\xFF\xD8", 2) + app0 + QByteArray(1, '\0') + spaetere_exif + scan_teil(), 2 + app0.size()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QByteArray nachher = index::_jpeg_drehen(f.vorher, 90);
        ASSERT_EQ(nachher.size(), f.vorher.size() + 36);
        EXPECT_EQ(nachher.mid(f.an, 36).toHex(), rechts.toHex());
        EXPECT_EQ(nachher.left(f.an), f.vorher.left(f.an));
        EXPECT_EQ(nachher.mid(f.an + 36), f.vorher.mid(f.an));
    }
    // The orientation follows the angle; a real JFIF file from Qt reads back with it.
    QImage bild(16, 8, QImage::Format_RGB32);
    bild.fill(Qt::red);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bild.save(&puffer, "JPG"));
    const QByteArray links = index::_jpeg_drehen(puffer.data(), 270);
    EXPECT_EQ(links.size(), puffer.data().size() + 36);
    QBuffer gedreht;
    gedreht.setData(links);
    QImageReader leser(&gedreht);
    // Without this the reader ignores the orientation and would return the image as 16 x 8.
    leser.setAutoTransform(true);
    EXPECT_EQ(leser.read().size(), QSize(8, 16));
}

// An EXIF segment without orientation, built by exiv2 with DateTimeOriginal.
QByteArray exif_ohne_orientierung(Exiv2::ByteOrder ordnung, int beschreibung = 0) {
    index::exiv2_einrichten();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2019:07:14 10:11:12");
    // The length of the description lets a caller steer the size of the encoded block; 0 leaves
    // the entry out.
    if (beschreibung) exif["Exif.Image.ImageDescription"] = std::string(size_t(beschreibung), 'x');
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, ordnung, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

TEST(JpegDrehen, ExifOhneOrientierungWirdNeuAufgebaut) {
    for (auto ordnung : {Exiv2::bigEndian, Exiv2::littleEndian}) {
        const QByteArray davor = segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
        const QByteArray danach = segment(0xDB, QByteArray(65, '\x02'));
        const QByteArray exif = exif_segment(exif_ohne_orientierung(ordnung));
        const QByteArray vorher = QByteArray("\xFF\xD8", 2) + davor + exif + danach + scan_teil();
        const QByteArray nachher = index::_jpeg_drehen(vorher, 90);

        const qsizetype an = 2 + davor.size();
        EXPECT_EQ(nachher.left(an), vorher.left(an));
        EXPECT_TRUE(nachher.endsWith(danach + scan_teil()));
        ASSERT_EQ(nachher.mid(an, 2).toHex(), QByteArray("ffe1"));
        // The length field is big-endian whatever byte order the TIFF block has, and it counts its
        // own two bytes, so an + 2 + laenge is the first byte behind the segment.
        const int laenge = (quint8(nachher[an + 2]) << 8) | quint8(nachher[an + 3]);
        EXPECT_EQ(an + 2 + laenge + danach.size() + scan_teil().size(), nachher.size());
        ASSERT_EQ(nachher.mid(an + 4, 6), QByteArray("Exif\0\0", 6));

        Exiv2::ExifData gelesen;
        // The TIFF block starts behind marker 2, length 2 and mark 6, hence 10; from laenge only 2
        // + 6 = 8 come off, because the marker is not counted in it.
        const QByteArray tiff = nachher.mid(an + 10, laenge - 8);
        // decode returns the byte order it found, so this also shows that the rebuild kept the
        // order of the input.
        EXPECT_EQ(Exiv2::ExifParser::decode(gelesen, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                            uint32_t(tiff.size())),
                  ordnung);
        EXPECT_EQ(gelesen["Exif.Image.Orientation"].toLong(), 6);
        EXPECT_EQ(gelesen["Exif.Photo.DateTimeOriginal"].toString(), "2019:07:14 10:11:12");
        // Now the entry is there: the next turn only rewrites it.
        const QByteArray zweiter = index::_jpeg_drehen(nachher, 90);
        EXPECT_EQ(zweiter.size(), nachher.size());
    }
}

TEST(JpegDrehen, NeuAufbauUeber65535BytesWirdAbgelehnt) {
    // Grow the description until the segment just fits today; the orientation entry then overflows it.
    const int basis = 1000;
    const qsizetype groesse = exif_ohne_orientierung(Exiv2::bigEndian, basis).size();
    // 65527 is the largest block that fits: the length field holds at most 65535, less 2 for
    // itself and 6 for the mark. The trial run with basis characters shows how many bytes are
    // still missing, further characters make them up, and the two asserts below check that the
    // result landed in range.
    const int n = basis + int(65527 - groesse);
    const QByteArray tiff = exif_ohne_orientierung(Exiv2::bigEndian, n);
    ASSERT_GT(tiff.size(), 65515);  // fits now (at most 65527), the 12-byte entry does not
    ASSERT_LE(tiff.size(), 65527);
    const QByteArray vorher = jpeg(exif_segment(tiff));
    EXPECT_THROW(index::_jpeg_drehen(vorher, 90), Fehler);
}

TEST(JpegDrehen, FalscheEingabenGebenFehler) {
    for (const QByteArray& d : {QByteArray(), QByteArray("\xFF"), QByteArray("\x89PNG\r\n\x1a\n"),
                                QByteArray("\xD8\xFF", 2)}) {
        try {
            index::_jpeg_drehen(d, 90);
            ADD_FAILURE() << d.toHex().toStdString();
        } catch (const Fehler& f) {
            // The text is compared too, so that a Fehler raised for another reason does not pass.
            EXPECT_EQ(f.text(), QStringLiteral("kein JPEG"));
        }
    }
    const QByteArray gut = jpeg(exif_segment(tiff_struktur(false, {{ORIENT, 1}})));
    // 45 must be refused both where a value would be overwritten and where a segment would be
    // inserted.
    EXPECT_THROW(index::_jpeg_drehen(gut, 45), Fehler);
    EXPECT_THROW(index::_jpeg_drehen(jpeg({}), 45), Fehler);
}

TEST(JpegDrehen, BeschaedigtesExifSchreibtNieAusserhalbDesSegments) {
    const QByteArray tiff = tiff_struktur(false, {{0x0100, 1}, {ORIENT, 1}});
    auto mit_tiff = [](const QByteArray& t) { return jpeg(exif_segment(t)); };
    QByteArray weit_weg = tiff;
    weit_weg.replace(4, 4, QByteArray::fromHex("00000030"));  // IFD0 inside the scan data behind the segment
    QByteArray zu_viele = tiff_struktur(false, {{0x0100, 1}, {0x0101, 1}});
    zu_viele.replace(8, 2, QByteArray::fromHex("0009"));  // entries run past the segment
    QByteArray riesig = tiff;
    // Near the top of the 32-bit range, adding to the offset wraps around: FFFFFFF0 plus 30 is 14
    // in 32-bit arithmetic, which a bounds check done in that width would accept.
    riesig.replace(4, 4, QByteArray::fromHex("FFFFFFF0"));
    QByteArray laenge_zu_gross = mit_tiff(tiff);
    // This changes the finished file, not the TIFF block: behind SOI 2 and marker 2, offset 4 is
    // the segment's length field, here set to 28672.
    laenge_zu_gross.replace(4, 2, QByteArray::fromHex("7000"));
    // The segment holds only the TIFF header; an IFD0 with an orientation entry
    // stands right behind the segment, where an unconfined walk would write.
    const QByteArray falle = QByteArray("\xFF\xD8", 2) + exif_segment(QByteArray::fromHex("4D4D002A00000008")) +
                             QByteArray::fromHex("0001 0112 0003 00000001 00010000 00000000") + scan_teil();

    const QByteArray faelle[] = {
        mit_tiff(weit_weg), mit_tiff(zu_viele), mit_tiff(riesig), laenge_zu_gross, falle,
        jpeg(exif_segment(QByteArray("MM\0*", 4))),  // header cut short inside the segment
        // A segment too short for its own "Exif" mark.
        QByteArray("\xFF\xD8", 2) + segment(0xE1, QByteArray("Exif", 4)) + QByteArray("\0\0MM\0*\0\0\0\x08", 10) +
            scan_teil(),
    };
    for (const QByteArray& d : faelle) {
        SCOPED_TRACE(d.toHex().toStdString());
        EXPECT_THROW(index::_jpeg_drehen(d, 90), Fehler);
    }
    // Every prefix of a good file is either turned or refused, never read past its end.
    const QByteArray gut = mit_tiff(tiff);
    // An accepted prefix must not come back shorter: overwriting keeps the size and inserting adds
    // 36 bytes, so the bare SOI at n = 2 becomes 38. A refusal is fine too, but an exception of
    // another type escapes the catch and fails the test.
    for (qsizetype n = 0; n < gut.size(); ++n) {
        try {
            const QByteArray aus = index::_jpeg_drehen(gut.left(n), 90);
            EXPECT_GE(aus.size(), n);
        } catch (const Fehler&) {
        }
    }
}

}  // namespace
