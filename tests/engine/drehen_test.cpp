/*
 * Tests that turn pictures by 90, 180 or 270 degrees, on the file alone through _datei_drehen or
 * with the catalogue through drehen, _drehen_und_merken and _drehung_zuruecknehmen. Small builders
 * make PNG, TIFF, BMP and JPEG bytes in memory, partly by hand, so that each test controls tags,
 * pages and alpha exactly. The fixture writes such bytes to a folder together with a catalogue row
 * and a thumbnail; a test then turns the file and reads disk, row and log afresh. Refused or
 * failed turns are checked just as closely: file, row, thumbnail and log must be as before.
 */
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/aktionen_intern.h"
#include "engine/drehen_intern.h"
#include "engine/exif.h"
#include "engine/fehler.h"
#include "engine/jpeg_drehen_intern.h"
#include "engine/katalog.h"
#include "engine/thumbs.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"
#include "tests/hilfen/jpeg_bytes.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Refusal text for formats the rotation does not write. Tests put the file name and a colon in
// front of it, as drehen does in its error list.
const QString NICHT_DREHBAR = QStringLiteral("Drehen geht nur bei JPG, PNG, BMP und TIFF");

// A 4 x 2 picture whose pixels all differ, so every turn shows.
QImage muster() {
    QImage b(4, 2, QImage::Format_RGB32);
    // Red grows by 40 per column and green by 100 per row, so pixel (3,1) is (120,100,7) and no
    // two of the eight are equal.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) b.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    return b;
}

// Encodes in memory with Qt's own writer. The check is EXPECT_TRUE because ASSERT macros return
// without a value and so do not compile in a function that returns one.
QByteArray kodiert(const QImage& b, const char* fmt) {
    QBuffer p;
    p.open(QIODevice::WriteOnly);
    QImageWriter w(&p, fmt);
    EXPECT_TRUE(w.write(b));
    return p.data();
}

// The TIFF bytes of an EXIF directory with DateTimeOriginal.
QByteArray exif_tiff() {
    index::exiv2_einrichten();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2019:07:14 10:11:12");
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// Builds one chunk: big-endian length, type, data, CRC-32. The length counts the data alone, while
// the CRC covers type and data, which is why both are joined in td first.
QByteArray png_chunk(const char* typ, const QByteArray& daten) {
    quint32 c = 0xFFFFFFFFu;
    const QByteArray td = QByteArray(typ) + daten;
    for (char b : td) {
        // The cast to quint8 matters where char is signed: a byte such as 0xFF would otherwise
        // widen to 0xFFFFFFFF and disturb the upper 24 bits of the sum.
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    auto be32 = [](quint32 w) { return test::be16(int(w >> 16)) + test::be16(int(w & 0xFFFF)); };
    return be32(quint32(daten.size())) + td + be32(c);
}

// A PNG with the chunk inserted right after IHDR.
QByteArray png_mit(const QByteArray& png, const QByteArray& chunk) { return png.left(33) + chunk + png.mid(33); }

// Walks the chunks from behind the signature and gives the data of the first eXIf chunk, or
// nullopt if the end comes first. CRCs are not checked.
std::optional<QByteArray> png_exif(const QByteArray& d) {
    for (qsizetype i = 8; i + 12 <= d.size();) {
        const quint32 n = (quint32(quint8(d[i])) << 24) | (quint32(quint8(d[i + 1])) << 16) |
                          (quint32(quint8(d[i + 2])) << 8) | quint8(d[i + 3]);
        if (d.mid(i + 4, 4) == "eXIf") return d.mid(i + 8, n);
        // Length, type and CRC take 12 bytes around the n data bytes. IHDR with n = 13 at offset 8
        // leads to offset 33, the next chunk.
        i += 12 + n;
    }
    return std::nullopt;
}

// A little-endian TIFF of `seiten` pages of 2 x 1 grey pixels, built by hand.
QByteArray tiff_seiten(int seiten) {
    auto u16 = [](int w) { return QByteArray(1, char(w & 0xFF)) + char(w >> 8); };
    auto u32 = [&](quint32 w) { return u16(int(w & 0xFFFF)) + u16(int(w >> 16)); };
    // Entry count (2), eight entries of 12 bytes, and the offset of the next directory (4): 102
    // bytes.
    const int ifd_groesse = 2 + 8 * 12 + 4;
    QByteArray d = QByteArray("II") + u16(42) + u32(8);
    for (int s = 0; s < seiten; ++s) {
        // Each page is its directory followed by its two pixel bytes, 104 bytes in all. Page 0
        // starts at 8 with pixels at 110, page 1 at 112 with pixels at 214. A next offset of 0
        // ends the chain.
        const quint32 an = quint32(8 + s * (ifd_groesse + 2));
        const quint32 pixel = an + ifd_groesse;
        const quint32 naechste = s + 1 < seiten ? an + ifd_groesse + 2 : 0;
        // One entry holding a single value. Writing a SHORT (type 3) as 32 bits is right only
        // because the file is little-endian: the value then lies in the first two bytes of the
        // field, where readers look.
        auto e = [&](int tag, int typ, quint32 wert) { return u16(tag) + u16(typ) + u32(1) + u32(wert); };
        d += u16(8) + e(256, 3, 2) + e(257, 3, 1) + e(258, 3, 8) + e(259, 3, 1) + e(262, 3, 1) + e(273, 4, pixel) +
             e(278, 3, 1) + e(279, 4, 2) + u32(naechste);
        // The grey values tell the pages apart: 50 and 80 on page 0, 150 and 180 on page 1.
        d += QByteArray(1, char(50 + 100 * s)) + char(80 + 100 * s);
    }
    return d;
}

// The layout of a DNG: IFD0 holds a 2 x 1 preview, the picture itself (8 x 4)
// lies in the sub-directory that IFD0's SubIFDs tag points to.
QByteArray tiff_mit_unterbild() {
    auto u16 = [](int w) { return QByteArray(1, char(w & 0xFF)) + char(w >> 8); };
    auto u32 = [&](quint32 w) { return u16(int(w & 0xFFFF)) + u16(int(w >> 16)); };
    auto e = [&](int tag, int typ, quint32 wert) { return u16(tag) + u16(typ) + u32(1) + u32(wert); };
    // Writes one directory. A non-zero unter adds a tenth entry, and the count in front must agree
    // with it; tag 330 goes last because entries must ascend by tag. The next offset is 0 in both
    // directories, so a reader that follows just the page chain finds one page.
    auto ifd = [&](quint32 art, int b, int h, quint32 pixel, quint32 unter) {
        QByteArray d = u16(unter ? 10 : 9) + e(254, 4, art) + e(256, 3, quint32(b)) + e(257, 3, quint32(h)) +
                       e(258, 3, 8) + e(259, 3, 1) + e(262, 3, 1) + e(273, 4, pixel) + e(278, 3, quint32(h)) +
                       e(279, 4, quint32(b * h));
        if (unter) d += e(330, 4, unter);
        return d + u32(0);
    };
    // The offsets follow from the sizes: IFD0 at 8 with ten entries, the sub-directory at 134 with
    // nine, the preview pixels at 248 and the picture's pixels at 250. Adding an entry to either
    // directory means changing the factors here too.
    const quint32 ifd0 = 8, unter = ifd0 + 2 + 10 * 12 + 4, vorschau = unter + 2 + 9 * 12 + 4, bild = vorschau + 2;
    QByteArray d = QByteArray("II") + u16(42) + u32(ifd0) + ifd(1, 2, 1, vorschau, unter) + ifd(0, 8, 4, bild, 0);
    d += QByteArray::fromHex("40c0");
    // 32 bytes for the 8 x 4 picture, with grey rising from 0 to 248.
    for (int i = 0; i < 32; ++i) d += char(8 * i);
    return d;
}

// A 4 x 2 TIFF in CMYK (photometric 5, four 8-bit inks per pixel).
QByteArray tiff_cmyk() {
    auto u16 = [](int w) { return QByteArray(1, char(w & 0xFF)) + char(w >> 8); };
    auto u32 = [&](quint32 w) { return u16(int(w & 0xFFFF)) + u16(int(w >> 16)); };
    auto e = [&](int tag, int typ, quint32 n, quint32 wert) { return u16(tag) + u16(typ) + u32(n) + u32(wert); };
    // Four 16-bit sample depths take 8 bytes and do not fit the 4-byte value field, so tag 258
    // points to them at offset 134, right behind the directory. The pixels follow at 142.
    const quint32 ifd = 8, bits = ifd + 2 + 10 * 12 + 4, pixel = bits + 8;
    QByteArray d = QByteArray("II") + u16(42) + u32(ifd) + u16(10) + e(256, 3, 1, 4) + e(257, 3, 1, 2) +
                   e(258, 3, 4, bits) + e(259, 3, 1, 1) + e(262, 3, 1, 5) + e(273, 4, 1, pixel) + e(277, 3, 1, 4) +
                   e(278, 3, 1, 2) + e(279, 4, 1, 32) + e(284, 3, 1, 1) + u32(0) + u16(8) + u16(8) + u16(8) + u16(8);
    // Eight pixels of four bytes give the 32 bytes that tag 279 states. The first and the last ink
    // change from pixel to pixel.
    for (int i = 0; i < 8; ++i) d += char(30 * i) + QByteArray::fromHex("20a0") + char(40 + i);
    return d;
}

class Drehen : public test::Umgebung {
protected:
    // Optional so that the connection can be opened in SetUp, after the base fixture's own SetUp,
    // and not when the fixture is constructed.
    std::optional<index::Verbindung> con;
    QString ordner;

    void SetUp() override {
        test::Umgebung::SetUp();
        con.emplace(index::connect());
        ordner = tmp.path() + QStringLiteral("/bilder");
        QDir().mkpath(ordner);
    }

    // A file with a catalogue row, a thumbnail, nanosecond times and mode 0640.
    index::Datei anlegen(const QString& name, const QByteArray& inhalt, qint64 breite = 4, qint64 hoehe = 2) {
        const QString pfad = ordner + u'/' + name;
        test::datei_schreiben(pfad, inhalt);
        ::chmod(QFile::encodeName(pfad).constData(), 0640);
        // Access time first, modification time second, as utimensat expects. This comes after the
        // writing, which would set new times, and before datei_info, so that the row holds this
        // mtime.
        const struct timespec zeiten[2] = {{1600000000, 123456789}, {1650000000, 987654321}};
        ::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0);
        const auto info = platform::datei_info(pfad);
        // The two hashes are placeholders: tests see from them whether a turn cleared the fields
        // or left the row alone.
        con->ausfuehren("INSERT INTO files(path, size, mtime, kind, width, height, sha256, phash) "
                        "VALUES(?,?,?,'image',?,?,'abc','def')",
                        {pfad, info->size, info->mtime, breite, hoehe});
        con->commit();
        index::Abfrage a = con->abfrage("SELECT * FROM files WHERE path=?", {pfad});
        a.naechste();
        index::Datei f = index::Datei::aus(a);
        // The content is no picture; tests ask only whether the thumbnail file still exists.
        test::datei_schreiben(index::thumb_pfad(f), "vorschau");
        return f;
    }

    // Reads the row afresh, so tests see what the database holds and not what a Datei in memory
    // claims. The row has to exist.
    index::Datei zeile(qint64 id) {
        index::Abfrage a = con->abfrage("SELECT * FROM files WHERE id=?", {id});
        a.naechste();
        return index::Datei::aus(a);
    }

    qint64 log_zeilen() {
        index::Abfrage a = con->abfrage("SELECT COUNT(*) AS n FROM actions");
        a.naechste();
        return a.ganz("n");
    }

    // What lies in the pictures' folder besides the given names: leftovers.
    QStringList reste(const QStringList& erwartet) {
        // Hidden shows names with a leading dot, and System also lists broken links, so a leftover
        // of either kind is not missed.
        QStringList da = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& n : erwartet) da.removeAll(n);
        return da;
    }

    // Follows links, and gives an all-zero struct if the call fails.
    static struct stat status(const QString& pfad) {
        struct stat st {};
        ::stat(QFile::encodeName(pfad).constData(), &st);
        return st;
    }
};

// The paths are plain strings with no files created for them. The refused ones include a name that
// is nothing but ".jpg", and a dot that belongs to the folder, not to the file.
TEST(Drehbar, NachEndung) {
    for (const char* p : {"/a/b.jpg", "/a/B.JPG", "/a/b.jpeg", "/a/b.Png", "/a/b.bmp", "/a/b.tif", "/a/b.TIFF"})
        EXPECT_TRUE(index::drehbar(QString::fromUtf8(p))) << p;
    for (const char* p : {"/a/b.gif", "/a/b.webp", "/a/b.heic", "/a/b.heif", "/a/b.mp4", "/a/.jpg", "/a.jpg/b", "/a/b"})
        EXPECT_FALSE(index::drehbar(QString::fromUtf8(p))) << p;
}

// Takes one PNG through a turn and its undo, comparing times, mode, pixels, EXIF chunk, row, list
// entry, thumbnail and log entry. f is a copy and keeps the old values, while drehen updates the
// entry in liste.
TEST_F(Drehen, PngMitExifWirdGedrehtUndRueckgaengig) {
    const QByteArray exif = exif_tiff();
    const QByteArray vorher = png_mit(kodiert(muster(), "png"), png_chunk("eXIf", exif));
    index::Datei f = anlegen(QStringLiteral("IMG_1.png"), vorher);
    const QString vorschau = index::thumb_pfad(f);
    // Taken before the turn, as the reference for the nanosecond times that the new file must
    // carry again.
    const struct stat st_vorher = status(f.path);

    QList<index::Datei> liste{f};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 1);
    EXPECT_TRUE(e.fehler.isEmpty()) << e.fehler.join(u'\n').toStdString();

    // Times first: reading the file moves its access time.
    const struct stat st = status(f.path);
    EXPECT_EQ(st.st_mtim.tv_sec, st_vorher.st_mtim.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, st_vorher.st_mtim.tv_nsec);
    EXPECT_EQ(st.st_atim.tv_sec, st_vorher.st_atim.tv_sec);
    EXPECT_EQ(st.st_atim.tv_nsec, st_vorher.st_atim.tv_nsec);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QByteArray nachher = test::datei_lesen(f.path);
    const QImage bild = QImage::fromData(nachher);
    ASSERT_EQ(bild.size(), QSize(2, 4));
    const QImage alt = muster();
    // Under a clockwise turn pixel (x,y) goes to (1-y,x): the top right corner (3,0) ends at the
    // bottom right, (1,3).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(bild.pixel(1 - y, x), alt.pixel(x, y)) << x << "," << y;  // clockwise
    EXPECT_EQ(png_exif(nachher), exif);

    EXPECT_EQ(reste({QStringLiteral("IMG_1.png")}), QStringList());

    const index::Datei r = zeile(f.id);
    EXPECT_EQ(r.width, 2);
    EXPECT_EQ(r.height, 4);
    EXPECT_EQ(r.size, nachher.size());
    // The content has changed, so both hashes must be empty; an old one would describe bytes that
    // no longer exist.
    EXPECT_FALSE(r.sha256 || r.phash);
    EXPECT_EQ(liste[0].width, 2);
    EXPECT_EQ(liste[0].size, nachher.size());
    EXPECT_FALSE(liste[0].sha256);
    EXPECT_FALSE(QFileInfo::exists(vorschau));

    index::Abfrage a = con->abfrage("SELECT * FROM actions");
    ASSERT_TRUE(a.naechste());
    const qint64 aktion = a.ganz("id");
    EXPECT_EQ(a.ganz("batch_id"), 1);
    EXPECT_EQ(a.text("op"), QStringLiteral("rotate:90"));
    EXPECT_EQ(a.text("old_path"), f.path);
    EXPECT_EQ(a.text("new_path"), f.path);
    EXPECT_EQ(a.ganz("file_id"), f.id);
    EXPECT_EQ(a.ganz("undone"), 0);
    const QString ts = a.text("ts");
    // 19 characters are a date and a time to the second, as in "2019:07:14 10:11:12".
    EXPECT_EQ(ts.size(), 19);
    EXPECT_FALSE(a.naechste());

    // What undo calls for this row: the old pixels, the old size in the row, the row flagged.
    EXPECT_TRUE(index::_drehung_zuruecknehmen(*con, aktion, f.id, QStringLiteral("rotate:90")));
    const QByteArray zurueck = test::datei_lesen(f.path);
    // Compared as pixels and not as bytes, since a PNG is encoded anew on each turn. The
    // conversion is needed because == on QImage also compares the format.
    EXPECT_EQ(QImage::fromData(zurueck).convertToFormat(QImage::Format_RGB32), alt);
    EXPECT_EQ(png_exif(zurueck), exif);
    EXPECT_EQ(zeile(f.id).width, 4);
    // No transaction may stay open, so the undo has to finish its own.
    EXPECT_FALSE(con->in_transaktion());
    index::Abfrage u = con->abfrage("SELECT undone FROM actions WHERE id=?", {aktion});
    ASSERT_TRUE(u.naechste());
    EXPECT_EQ(u.ganz("undone"), 1);
}

// For a JPEG that already has an orientation tag, a turn changes the tag and not the length. Size
// and mtime therefore stay equal, and the undo must give back the very same bytes, which is a
// stricter check than equal pixels.
TEST_F(Drehen, JpegNurOrientierungUndZurueck) {
    const QByteArray vorher = test::jpeg(test::exif_segment(test::tiff_struktur(false, {{274, 1}})));
    index::Datei f = anlegen(QStringLiteral("IMG_2.JPG"), vorher, 4, 3);
    const index::Datei alt = f;
    QList<index::Datei> liste{f};
    const index::Ergebnis e = index::drehen(*con, liste, 270);
    ASSERT_EQ(e.ok, 1) << e.fehler.join(u'\n').toStdString();
    EXPECT_EQ(test::datei_lesen(f.path), index::_jpeg_drehen(vorher, 270));
    const index::Datei r = zeile(f.id);
    EXPECT_EQ(r.size, alt.size);
    EXPECT_EQ(r.mtime, alt.mtime);
    // The row was created as 4 x 3, so a quarter turn must swap it to 3 x 4.
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 4);
    EXPECT_FALSE(r.sha256 || r.phash);
    EXPECT_FALSE(QFileInfo::exists(index::thumb_pfad(alt)));  // same key, still removed

    qint64 aktion = 0;
    {
        index::Abfrage a = con->abfrage("SELECT id FROM actions");
        ASSERT_TRUE(a.naechste());
        aktion = a.ganz("id");
    }
    EXPECT_TRUE(index::_drehung_zuruecknehmen(*con, aktion, f.id, QStringLiteral("rotate:270")));
    EXPECT_EQ(test::datei_lesen(f.path), vorher);
    EXPECT_EQ(zeile(f.id).width, 4);
}

// With the row gone, the undo returns false and leaves the file turned, yet still flags the log
// entry as undone. Id 1 is that entry, the first in this test's log.
TEST_F(Drehen, ZuruecknehmenOhneKatalogzeileDrehtNichts) {
    const QByteArray vorher = test::jpeg(test::exif_segment(test::tiff_struktur(true, {{274, 6}})));
    index::Datei f = anlegen(QStringLiteral("weg.jpg"), vorher);
    QList<index::Datei> liste{f};
    ASSERT_EQ(index::drehen(*con, liste, 90).ok, 1);
    const QByteArray gedreht = test::datei_lesen(f.path);
    con->ausfuehren("DELETE FROM files WHERE id=?", {f.id});
    con->commit();
    EXPECT_FALSE(index::_drehung_zuruecknehmen(*con, 1, f.id, QStringLiteral("rotate:90")));
    EXPECT_EQ(test::datei_lesen(f.path), gedreht);
    index::Abfrage u = con->abfrage("SELECT undone FROM actions WHERE id=1");
    ASSERT_TRUE(u.naechste());
    EXPECT_EQ(u.ganz("undone"), 1);
    // An op that names no rotation throws, even though this log entry is already flagged.
    EXPECT_THROW(index::_drehung_zuruecknehmen(*con, 1, f.id, QStringLiteral("move")), Fehler);
}

// Pictures are handled one by one: a and c are turned, b and the GIF each add one message in list
// order and stay as they were.
TEST_F(Drehen, EinFehlerBetrifftNurSeineDatei) {
    const QByteArray jpeg = test::jpeg(test::exif_segment(test::tiff_struktur(false, {{274, 1}})));
    const index::Datei a = anlegen(QStringLiteral("a.jpg"), jpeg);
    const QByteArray kaputt = jpeg.left(jpeg.size() / 2);  // b cannot be turned
    const index::Datei b = anlegen(QStringLiteral("b.jpg"), kaputt);
    const index::Datei c = anlegen(QStringLiteral("c.jpg"), jpeg);
    const index::Datei gif = anlegen(QStringLiteral("d.gif"), "GIF89a");

    QList<index::Datei> leer;
    EXPECT_EQ(index::drehen(*con, leer, 90).ok, 0);
    QList<index::Datei> nur_gif{gif};
    const index::Ergebnis g = index::drehen(*con, nur_gif, 90);
    EXPECT_EQ(g.ok, 0);
    EXPECT_EQ(g.fehler, QStringList{QStringLiteral("d.gif: ") + NICHT_DREHBAR});
    // A call that turns nothing writes no log and uses up no batch number, so the mixed list below
    // still gets number 1.
    EXPECT_EQ(log_zeilen(), 0);
    EXPECT_EQ(index::_batch_nummer(*con), 1);

    QList<index::Datei> liste{a, b, gif, c};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 2);
    ASSERT_EQ(e.fehler.size(), 2);
    EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("b.jpg: "))) << e.fehler[0].toStdString();
    EXPECT_EQ(e.fehler[1], QStringLiteral("d.gif: ") + NICHT_DREHBAR);
    EXPECT_EQ(test::datei_lesen(b.path), kaputt);
    EXPECT_EQ(zeile(b.id).sha256, QStringLiteral("abc"));
    EXPECT_EQ(liste[1].sha256, QStringLiteral("abc"));
    EXPECT_TRUE(QFileInfo::exists(index::thumb_pfad(b)));
    EXPECT_EQ(test::datei_lesen(gif.path), QByteArray("GIF89a"));
    EXPECT_NE(test::datei_lesen(c.path), jpeg);

    // The aggregates fold the log into one row. A count of 2 with a as lowest and c as highest id
    // means that exactly these two were logged, since b and the GIF have ids in between.
    index::Abfrage r = con->abfrage("SELECT DISTINCT batch_id, ts, COUNT(*) AS n, MIN(file_id) AS lo, MAX(file_id) AS hi FROM actions");
    ASSERT_TRUE(r.naechste());
    EXPECT_EQ(r.ganz("batch_id"), 1);
    EXPECT_EQ(r.ganz("n"), 2);
    EXPECT_EQ(r.ganz("lo"), a.id);
    EXPECT_EQ(r.ganz("hi"), c.id);
}

// The file is turned before the catalogue is complete, so a database error has to turn it back.
// One trigger stops the update of files, the other the insert into actions, which covers both
// statements.
TEST_F(Drehen, KatalogfehlerDrehtDieDateiZurueck) {
    const char* ausloeser[] = {
        "CREATE TRIGGER halt BEFORE UPDATE OF size ON files BEGIN SELECT RAISE(ABORT, 'Katalog voll'); END",
        "CREATE TRIGGER halt BEFORE INSERT ON actions BEGIN SELECT RAISE(ABORT, 'Katalog voll'); END",
    };
    int n = 0;
    for (const char* sql : ausloeser) {
        SCOPED_TRACE(sql);
        const QByteArray jpeg = test::jpeg(test::exif_segment(test::tiff_struktur(false, {{274, 1}})));
        const QByteArray png = kodiert(muster(), "png");
        const index::Datei j = anlegen(QStringLiteral("k%1.jpg").arg(n), jpeg);
        const index::Datei p = anlegen(QStringLiteral("k%1.png").arg(n), png);
        // Files and rows of the first round stay, so the second round needs other names: k0, then
        // k1.
        ++n;
        con->skript(sql);
        QList<index::Datei> liste{j, p};
        const index::Ergebnis e = index::drehen(*con, liste, 90);
        // Dropped before the checks, and because the second round creates a trigger of the same
        // name.
        con->skript("DROP TRIGGER halt");
        EXPECT_EQ(e.ok, 0);
        ASSERT_EQ(e.fehler.size(), 2);
        EXPECT_TRUE(e.fehler[0].contains(QStringLiteral("Katalog voll"))) << e.fehler[0].toStdString();
        // The JPEG must return byte for byte, whereas the PNG may be encoded differently and is
        // compared by its pixels.
        EXPECT_EQ(test::datei_lesen(j.path), jpeg);
        EXPECT_EQ(QImage::fromData(test::datei_lesen(p.path)).convertToFormat(QImage::Format_RGB32), muster());
        EXPECT_EQ(zeile(j.id).sha256, QStringLiteral("abc"));
        // The list in memory must not run ahead of the database: its entry keeps the old width
        // too.
        EXPECT_EQ(liste[0].width, 4);
        EXPECT_EQ(log_zeilen(), 0);
    }
}

TEST_F(Drehen, InhaltEntscheidetNichtDieEndung) {
    // JPEG content under a PNG name stays lossless; PNG content under a JPEG name is refused.
    const QByteArray jpeg = test::jpeg(test::exif_segment(test::tiff_struktur(true, {{274, 3}})));
    const index::Datei falsch_png = anlegen(QStringLiteral("foto.png"), jpeg);
    const index::Datei falsch_jpg = anlegen(QStringLiteral("bild.jpg"), kodiert(muster(), "png"));
    QList<index::Datei> liste{falsch_png, falsch_jpg};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(test::datei_lesen(falsch_png.path), index::_jpeg_drehen(jpeg, 90));
    EXPECT_EQ(e.fehler, QStringList{QStringLiteral("bild.jpg: kein JPEG")});

    // Content no reader knows gives the reader's error and stays as it is.
    const index::Datei kaputt = anlegen(QStringLiteral("kaputt.png"), QByteArray(300, '\x07'));
    QList<index::Datei> k{kaputt};
    const index::Ergebnis ek = index::drehen(*con, k, 90);
    ASSERT_EQ(ek.fehler.size(), 1);
    // The name passes as PNG, so the message must come from the reader and not be the general
    // refusal by format.
    EXPECT_NE(ek.fehler[0], QStringLiteral("kaputt.png: ") + NICHT_DREHBAR);
    EXPECT_EQ(test::datei_lesen(kaputt.path), QByteArray(300, '\x07'));
}

TEST_F(Drehen, MehrereBilderInEinerDateiWerdenAbgelehnt) {
    // The acTL chunk marks an animated PNG; its data says two frames and endless repetition. No
    // frames follow, so the chunk alone must lead to the refusal.
    const QByteArray apng = png_mit(kodiert(muster(), "png"), png_chunk("acTL", QByteArray::fromHex("0000000200000000")));
    const QByteArray tiff2 = tiff_seiten(2);
    // Qt shows the first page without complaint, so a plain read would not reveal that a second
    // one gets lost.
    ASSERT_EQ(QImage::fromData(tiff2).size(), QSize(2, 1));
    const index::Datei a = anlegen(QStringLiteral("anim.png"), apng);
    const index::Datei t = anlegen(QStringLiteral("seiten.tif"), tiff2);
    // The length 14 is given because the literal contains zero bytes; without it QByteArray would
    // stop at the first one and keep 7 bytes.
    const index::Datei g = anlegen(QStringLiteral("gif.png"), QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
    QList<index::Datei> liste{a, t};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 0);
    ASSERT_EQ(e.fehler.size(), 2);
    EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("anim.png: Mehrseitige")));
    EXPECT_TRUE(e.fehler[1].startsWith(QStringLiteral("seiten.tif: Mehrseitige")));
    EXPECT_EQ(test::datei_lesen(a.path), apng);
    EXPECT_EQ(test::datei_lesen(t.path), tiff2);
    // GIF content under a PNG name is no format the rotation writes.
    QList<index::Datei> gifs{g};
    EXPECT_EQ(index::drehen(*con, gifs, 90).fehler, QStringList{QStringLiteral("gif.png: ") + NICHT_DREHBAR});
    // The same TIFF with one page turns.
    const QByteArray tiff1 = tiff_seiten(1);
    // Replaces the content behind the catalogue's back. That is fine here, as _datei_drehen is
    // given only a path and an angle.
    test::datei_schreiben(t.path, tiff1);
    ASSERT_NO_THROW(index::_datei_drehen(t.path, 90));
    // Turned clockwise, the row 50, 80 becomes a column with 50 on top. Both pictures are
    // converted to the same grey format, because == would otherwise fail on the format alone.
    const QImage soll =
        QImage::fromData(tiff1).transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_Grayscale8);
    const QImage ist = QImage(t.path).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(ist.size(), QSize(1, 2));
    EXPECT_TRUE(ist == soll) << qGray(ist.pixel(0, 0)) << "," << qGray(ist.pixel(0, 1));
}

TEST_F(Drehen, TiffMitBildImUnterverzeichnisWirdAbgelehnt) {
    // Only IFD0 (the preview) would survive the re-encoding; the picture would be lost.
    const QByteArray roh = tiff_mit_unterbild();
    // Qt reports the size of the preview, 2 x 1, and gives no hint of the 8 x 4 picture.
    ASSERT_EQ(QImage::fromData(roh).size(), QSize(2, 1));
    const index::Datei t = anlegen(QStringLiteral("wie_dng.tif"), roh);
    QList<index::Datei> liste{t};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 0);
    ASSERT_EQ(e.fehler.size(), 1);
    EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("wie_dng.tif: Mehrseitige"))) << e.fehler[0].toStdString();
    EXPECT_EQ(test::datei_lesen(t.path), roh);
    EXPECT_EQ(reste({QStringLiteral("wie_dng.tif")}), QStringList());
}

TEST_F(Drehen, CmykTiffWirdAbgelehnt) {
    // Qt reads the inks as RGB and would write an RGB file: the CMYK data would be gone.
    const QByteArray roh = tiff_cmyk();
    // Reading succeeds, so the refusal has to come from the colour model and not from a failed
    // read.
    ASSERT_EQ(QImage::fromData(roh).size(), QSize(4, 2));
    const index::Datei t = anlegen(QStringLiteral("druck.tif"), roh);
    QList<index::Datei> liste{t};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler.size(), 1);
    EXPECT_EQ(test::datei_lesen(t.path), roh);
}

TEST_F(Drehen, TiffMitFreiemAlphaWirdAbgelehnt) {
    // Random colours under random partial transparency. Qt writes an ARGB32
    // picture with an unassociated alpha but reads every alpha premultiplied:
    // a turn and its undo would change the colours of such a file. A
    // premultiplied TIFF turns and back without a change.
    QImage bild(40, 40, QImage::Format_ARGB32);
    // A fixed seed gives the same colours in each run, so a failure can be repeated.
    QRandomGenerator rng(11);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, qRgba(rng.bounded(256), rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    const index::Datei frei = anlegen(QStringLiteral("frei.tif"), kodiert(bild, "tiff"));
    const QByteArray vorher = test::datei_lesen(frei.path);
    QList<index::Datei> liste{frei};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler,
              QStringList{QStringLiteral("frei.tif: TIFF in diesem Farbmodell lässt sich nicht verlustfrei drehen")});
    EXPECT_EQ(test::datei_lesen(frei.path), vorher);

    const QString vor = ordner + QStringLiteral("/vor.tif");
    test::datei_schreiben(vor, kodiert(bild.convertToFormat(QImage::Format_ARGB32_Premultiplied), "tiff"));
    // The reference is read back from the file and not taken from bild, because premultiplying has
    // already rounded the colours. The turns by 90 and 270 add up to a full circle.
    const QImage soll(vor);
    index::_datei_drehen(vor, 90);
    index::_datei_drehen(vor, 270);
    const QImage ist(vor);
    ASSERT_EQ(ist.size(), soll.size());
    for (int y = 0; y < soll.height(); ++y)
        for (int x = 0; x < soll.width(); ++x) ASSERT_EQ(ist.pixelColor(x, y), soll.pixelColor(x, y)) << x << "," << y;
}

TEST_F(Drehen, TiffBehaeltXmpUndIptc) {
    // Captions and ratings that other programs wrote must survive the re-encoding.
    const QString pfad = ordner + QStringLiteral("/beschrieben.tif");
    test::datei_schreiben(pfad, kodiert(muster(), "tiff"));
    {
        auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
        bild->readMetadata();
        bild->xmpData()["Xmp.dc.description"] = "Oma am Strand";
        bild->xmpData()["Xmp.xmp.Rating"] = "5";
        bild->iptcData()["Iptc.Application2.Caption"] = "Oma";
        bild->writeMetadata();
    }
    index::_datei_drehen(pfad, 90);
    EXPECT_EQ(QImage(pfad).size(), QSize(2, 4));
    auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
    bild->readMetadata();
    // The description is a text with language alternatives: set without a language, it reads back
    // with the x-default mark in front.
    EXPECT_EQ(bild->xmpData()["Xmp.dc.description"].toString(), "lang=\"x-default\" Oma am Strand");
    EXPECT_EQ(bild->xmpData()["Xmp.xmp.Rating"].toString(), "5");
    EXPECT_EQ(bild->iptcData()["Iptc.Application2.Caption"].toString(), "Oma");
}

TEST_F(Drehen, BmpUndTiffMitPixelnUndExif) {
    struct Fall {
        const char* name;
        const char* fmt;
        int grad;
        QSize groesse;
    };
    const Fall faelle[] = {{"a.bmp", "bmp", 90, {2, 4}}, {"b.tif", "tiff", 180, {4, 2}}, {"c.tiff", "tiff", 270, {2, 4}}};
    const QImage alt = muster();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString pfad = ordner + u'/' + QString::fromLatin1(f.name);
        test::datei_schreiben(pfad, kodiert(alt, f.fmt));
        if (QByteArray(f.fmt) == "tiff") {
            auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
            Exiv2::ExifData exif;
            exif["Exif.Photo.DateTimeOriginal"] = std::string("2019:07:14 10:11:12");
            bild->readMetadata();
            // Added one by one to what was read from the file, because a TIFF describes its own
            // picture structure with tags in the same set.
            for (const auto& e : exif) bild->exifData().add(e);
            bild->writeMetadata();
        }
        index::_datei_drehen(pfad, f.grad);
        const QImage neu = QImage(pfad).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(neu.size(), f.groesse);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // Where pixel (x,y) must land. The corner (3,0) goes to (1,3) at 90, to (0,1) at
                // 180 and to (0,0) at 270 degrees.
                const QPoint ziel = f.grad == 90 ? QPoint(1 - y, x) : f.grad == 180 ? QPoint(3 - x, 1 - y) : QPoint(y, 3 - x);
                EXPECT_EQ(neu.pixel(ziel), alt.pixel(x, y)) << x << "," << y;
            }
        if (QByteArray(f.fmt) == "tiff") {
            auto bild = Exiv2::ImageFactory::open(QFile::encodeName(pfad).toStdString());
            bild->readMetadata();
            EXPECT_EQ(bild->exifData()["Exif.Photo.DateTimeOriginal"].toString(), "2019:07:14 10:11:12");
        }
    }
    // An angle that is no multiple of 90 and a missing file are different errors: callers can tell
    // NichtGefundenFehler apart.
    EXPECT_THROW(index::_datei_drehen(ordner + QStringLiteral("/a.bmp"), 45), Fehler);
    EXPECT_THROW(index::_datei_drehen(ordner + QStringLiteral("/fehlt.png"), 90), NichtGefundenFehler);
}

TEST_F(Drehen, DurchsichtigkeitGehtNieVerloren) {
    // A 32-bit BMP with an alpha mask (BITMAPV4HEADER): Qt reads its alpha but writes BMP without one.
    const int b = 4, h = 2, kopf = 14 + 108, n = b * h * 4;
    QByteArray bmp(kopf + n, '\0');
    // The parameter type decides how many bytes qToLittleEndian writes, two or four, so each field
    // needs the helper of its own width.
    auto u16 = [&](int an, quint16 w) { qToLittleEndian(w, bmp.data() + an); };
    auto u32 = [&](int an, quint32 w) { qToLittleEndian(w, bmp.data() + an); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    u32(2, kopf + n);
    u32(10, kopf);
    u32(14, 108);
    u32(18, b);
    u32(22, h);
    u16(26, 1);
    u16(28, 32);
    u32(30, 3);  // BI_BITFIELDS
    u32(34, n);
    // The masks for red, green, blue and alpha. The last one is what gives the top byte of a pixel
    // its meaning as alpha.
    u32(54, 0x00FF0000);
    u32(58, 0x0000FF00);
    u32(62, 0x000000FF);
    u32(66, 0xFF000000);
    // Alpha runs from 0 to 210 in steps of 30 over one colour, so most pixels would visibly change
    // if it were dropped.
    for (int i = 0; i < b * h; ++i) u32(kopf + 4 * i, (quint32(30 * i) << 24) | 0x336699);
    // Guards the test itself: if Qt saw no alpha here, the refusal below would prove nothing.
    ASSERT_TRUE(QImage::fromData(bmp).hasAlphaChannel());
    const index::Datei f = anlegen(QStringLiteral("alpha.bmp"), bmp);
    QList<index::Datei> liste{f};
    const index::Ergebnis e = index::drehen(*con, liste, 90);
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler.size(), 1);
    EXPECT_EQ(test::datei_lesen(f.path), bmp);

    // Formats that keep alpha still turn, and four turns give the same pixels
    // back (a TIFF with its alpha premultiplied, the kind Qt reads).
    QImage durchsichtig = muster().convertToFormat(QImage::Format_ARGB32);
    durchsichtig.setPixel(1, 0, qRgba(200, 10, 20, 90));
    for (const char* fmt : {"png", "tiff"}) {
        SCOPED_TRACE(fmt);
        const QString pfad = ordner + QStringLiteral("/durchsichtig.") + QString::fromLatin1(fmt);
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address.
        test::datei_schreiben(pfad, kodiert(fmt == std::string_view("tiff")
                                                ? durchsichtig.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                                : durchsichtig,
                                            fmt));
        const QImage vorher(pfad);
        for (int k = 0; k < 4; ++k) ASSERT_NO_THROW(index::_datei_drehen(pfad, 90));
        EXPECT_EQ(QImage(pfad), vorher);
    }
}

TEST_F(Drehen, HalbeDrehungUndLeereMasse) {
    const QByteArray jpeg = test::jpeg({});
    // Two rows for the special cases: a half turn must not swap the sides, and a quarter turn of a
    // row without a size must leave both fields empty.
    index::Datei f = anlegen(QStringLiteral("h.jpg"), jpeg, 4, 2);
    index::Datei ohne = anlegen(QStringLiteral("o.jpg"), jpeg);
    con->ausfuehren("UPDATE files SET width=NULL, height=NULL WHERE id=?", {ohne.id});
    con->commit();
    ohne = zeile(ohne.id);
    // The write lock is taken before the disk changes.
    index::Datei fehlt = f;
    fehlt.path = ordner + QStringLiteral("/fehlt.jpg");
    // The file is missing, so the turn fails, but the open transaction afterwards shows that the
    // lock came first. Ending it is left to the caller, here with a rollback so that the next
    // turns start clean.
    EXPECT_THROW(index::_drehen_und_merken(*con, fehlt, 90), NichtGefundenFehler);
    EXPECT_TRUE(con->in_transaktion());
    con->rollback();
    index::_drehen_und_merken(*con, f, 180);
    index::_drehen_und_merken(*con, ohne, 90);
    con->commit();
    EXPECT_EQ(zeile(f.id).width, 4);
    EXPECT_EQ(zeile(f.id).height, 2);
    EXPECT_FALSE(zeile(ohne.id).width || zeile(ohne.id).height);
    // A JPEG without EXIF gains a segment to hold the orientation. 36 bytes is one with a single
    // tag: marker 2, length 2, Exif header 6, TIFF header 8, count 2, entry 12, next offset 4. The
    // row must follow the new size.
    EXPECT_EQ(test::datei_lesen(f.path).size(), jpeg.size() + 36);
    EXPECT_EQ(zeile(f.id).size, jpeg.size() + 36);
}

TEST_F(Drehen, TemporaereDateiEntstehtNeuNieUeberEtwasVorhandenes) {
    // A photo of the user's and a link may carry any name, also one a
    // temporary file once had: each stays as it is, and nothing is left behind.
    const QByteArray jpeg = test::jpeg({});
    const index::Datei f = anlegen(QStringLiteral("l.jpg"), jpeg);
    // Lies outside the picture folder. Writing through the link below would overwrite it, so its
    // unchanged text shows that the link was not followed.
    const QString opfer = tmp.path() + QStringLiteral("/opfer.txt");
    test::datei_schreiben(opfer, "bleibt");
    const QString eigenes = f.path + QStringLiteral(".drehen.tmp");
    test::datei_schreiben(eigenes, "ein Foto");
    const QString link = ordner + QStringLiteral("/.l.jpg.drehen.tmp");
    ASSERT_TRUE(QFile::link(opfer, link));
    index::_datei_drehen(f.path, 90);
    EXPECT_EQ(test::datei_lesen(opfer), QByteArray("bleibt"));
    EXPECT_EQ(test::datei_lesen(eigenes), QByteArray("ein Foto"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::datei_lesen(f.path), index::_jpeg_drehen(jpeg, 90));
    // The picture must still be a regular file, not the link moved into its place.
    EXPECT_FALSE(QFileInfo(f.path).isSymLink());
    EXPECT_EQ(reste({QStringLiteral("l.jpg"), QStringLiteral("l.jpg.drehen.tmp"), QStringLiteral(".l.jpg.drehen.tmp")}),
              QStringList());
}

// Every disk step of a turn passes the file seam: a step that fails leaves
// the file, its row and the log as they were, and no temporary file behind.
TEST_F(Drehen, FehlschlagenderSchrittLaesstDieDateiWieSieWar) {
    const QByteArray jpeg = test::jpeg(test::exif_segment(test::tiff_struktur(false, {{274, 1}})));
    // The step to break, the system error it reports, and how the message must end: with a path,
    // hence the extension.
    const struct {
        platform::Vorgang schritt;
        int fehler;
        const char* text;
    } faelle[] = {
        {platform::Vorgang::neu_schreiben, ENOSPC, ".jpg"},
        {platform::Vorgang::ersetzen, EBUSY, ".jpg"},
    };
    int n = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(n);
        const index::Datei f = anlegen(QStringLiteral("s%1.jpg").arg(n++), jpeg);
        QList<index::Datei> liste{f};
        index::Ergebnis e;
        {
            // The hook returns an error number to make a step fail, or nullopt to let it run. It
            // lives only in this block, so neither preparing the file nor the checks afterwards
            // are touched.
            const platform::EingriffSetzen eingriff([&](platform::Vorgang v, const QString&, const QString&) {
                return v == fall.schritt ? std::optional<int>(fall.fehler) : std::nullopt;
            });
            e = index::drehen(*con, liste, 90);
        }
        EXPECT_EQ(e.ok, 0);
        ASSERT_EQ(e.fehler.size(), 1);
        // The system's text, then the path: the layout of every file error.
        EXPECT_TRUE(e.fehler[0].startsWith(pfad::basisname(f.path) + QStringLiteral(": ") + platform::fehlertext(fall.fehler) +
                                           QStringLiteral(": ")))
            << e.fehler[0].toStdString();
        EXPECT_TRUE(e.fehler[0].endsWith(QString::fromUtf8(fall.text))) << e.fehler[0].toStdString();
        EXPECT_EQ(test::datei_lesen(f.path), jpeg);
        // Looks for hidden names that begin with the picture's own, such as ".s0.jpg" plus any
        // ending.
        EXPECT_EQ(QDir(ordner).entryList({QStringLiteral(".") + pfad::basisname(f.path) + u'*'},
                                         QDir::AllEntries | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(zeile(f.id).sha256, QStringLiteral("abc"));
        EXPECT_EQ(log_zeilen(), 0);
        EXPECT_FALSE(con->in_transaktion());
    }
}

}  // namespace
