/*
 * Checks how a file's capture date is settled. klardatum takes it from EXIF when the deciding tag
 * holds a usable value, else from a date in the file name, else from the file time it is handed,
 * and reports the source in quelle together with the upright picture size. The tests write small
 * pictures into the temporary folder and compare the dates as text. Two things outlive a test:
 * index::_JAHR_MAX, the highest year taken from a name, which Muster sets, and the TZ variable,
 * which the local-time test puts back.
 */
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/datum_intern.h"
#include "engine/konstanten_intern.h"
#include "engine/zeit_intern.h"
#include "tests/hilfen/medien_dateien.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Gives "-" for a missing date, so the tables can hold a date or its absence in one string column.
QString text(const std::optional<QDateTime>& dt) { return dt ? index::datum_text(*dt) : QStringLiteral("-"); }

TEST(DatumAusName, Muster) {
    // The limit follows the current date, so the last names are built from it: next year's 0101 is
    // accepted, the year after is not.
    index::_JAHR_MAX = QDate::currentDate().year() + 1;
    const QString jahr_max = QString::number(index::_JAHR_MAX);
    // An impossible date is skipped and the search goes on, as 20200230 followed by 20190101
    // shows, while the real but too early 19850101 ends it without a result. An impossible time
    // such as 246000 costs the time alone: the date stays, at midnight.
    const struct {
        QString name;
        QString erwartet;
    } faelle[] = {
        {"IMG_20200812_143022.jpg", "2020-08-12T14:30:22"},
        {"VID_20200812_143022123.mp4", "2020-08-12T14:30:22"},
        {"IMG-20200812-WA0001.jpg", "2020-08-12T00:00:00"},
        {"Screenshot 2020-08-12 at 14.30.22.png", "2020-08-12T14:30:22"},
        {"Screenshot 2020-08-12 AT 14.30.22.png", "2020-08-12T00:00:00"},
        {"2020_08_12-14_30.jpg", "2020-08-12T00:00:00"},
        {"2020-08-12T14:30:22.jpg", "2020-08-12T14:30:22"},
        {"20200812.143022.jpg", "2020-08-12T14:30:22"},
        {"20200230.jpg", "-"},
        {"19891231.jpg", "-"},
        {"123420200812.jpg", "-"},
        {"202008120.jpg", "-"},
        {"IMG 19850101 20200812.jpg", "-"},
        {"x 20200230 und 20190101.jpg", "2019-01-01T00:00:00"},
        {"20201312.jpg", "-"},
        {"20200812_246000.jpg", "2020-08-12T00:00:00"},
        {"\u0662\u0660\u0662\u0660" "0812.jpg", "-"},  // the year must start with ASCII 19 or 20
        {"20\u0662\u0660" "0812.jpg", "2020-08-12T00:00:00"},
        {jahr_max + "0101.jpg", jahr_max + "-01-01T00:00:00"},
        {QString::number(index::_JAHR_MAX + 1) + "0101.jpg", "-"},
        {"", "-"},
    };
    for (const auto& f : faelle) EXPECT_EQ(text(index::datum_aus_name(f.name)), f.erwartet) << f.name.toStdString();
}

TEST(DatumOrtszeit, SchneidetSekundenUndHaeltAlleZeitenAus) {
    const char* alt = std::getenv("TZ");
    // Copied, as setenv may overwrite or free the text that getenv's pointer leads to; afterwards
    // alt is tested for null only.
    const QByteArray alt_tz = alt ? QByteArray(alt) : QByteArray();
    // POSIX writes the offset with the sign turned round, hence the minus. 1597235422 is 12:30:22
    // UTC and so 14:30:22 here.
    setenv("TZ", "ABC-2", 1);  // two hours ahead of UTC
    tzset();
    EXPECT_EQ(index::datum_text(index::_ortszeit(1597235422.9996)), "2020-08-12T14:30:22");
    // Rounded down, not towards zero: half a second before 1970 is 23:59:59 UTC, 01:59:59 in this
    // zone. Cutting towards zero would give 02:00:00.
    EXPECT_EQ(index::datum_text(index::_ortszeit(-0.5)), "1970-01-01T01:59:59");
    // Values that no date can hold become second 0, which is 02:00:00 local time.
    for (double kaputt : {1e300, -1e300, std::nan(""), HUGE_VAL})
        EXPECT_EQ(index::datum_text(index::_ortszeit(kaputt)), "1970-01-01T02:00:00") << kaputt;
    if (alt)
        setenv("TZ", alt_tz.constData(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored variable before other tests in the process run.
    tzset();
}

class Datum : public test::Umgebung {
protected:
    QString bild(const QString& name, int b, int h, const std::vector<test::ExifTag>& tags = {},
                 Exiv2::ByteOrder ordnung = Exiv2::littleEndian, const char* format = "JPG") {
        const QString p = tmp.path() + u'/' + name;
        if (std::string(format) == "GIF") {
            // Qt writes no GIF: a one-pixel image with an 80 x 60 screen.
            QByteArray gif("GIF89a");
            // Width and height are stored as two bytes, low byte first, with the high one fixed at
            // zero, so this branch holds sizes up to 255. Tags and byte order are ignored for GIF.
            gif += char(b) + QByteArray(1, 0) + char(h) + QByteArray(1, 0) + QByteArray(3, 0);
            gif += QByteArray::fromHex("2c000000000100010000020144003b") + QByteArray(51200, 0);
            test::datei_schreiben(p, gif);
            return p;
        }
        test::bild_schreiben(p, b, h, format);
        if (!tags.empty()) test::exif_schreiben(p, tags, ordnung);
        return p;
    }
};

// The first tag present decides even when its value is unusable: in case e the dashes in
// DateTimeOriginal rule it out, yet the valid DateTimeDigitized is not tried and the date comes
// from the name. Names with 20180101 make that fallback visible.
TEST_F(Datum, ExifErsterVorhandenerTagEntscheidet) {
    const std::string DTO = "Exif.Photo.DateTimeOriginal", DTD = "Exif.Photo.DateTimeDigitized",
                      DT = "Exif.Image.DateTime";
    const double mtime = 1597235422;  // a time no case expects
    const struct {
        const char* name;
        std::vector<test::ExifTag> tags;
        const char* dt;
        const char* quelle;
    } faelle[] = {
        {"a.jpg", {{DTO, "2020:08:12 14:30:22"}, {DT, "2011:01:01 00:00:00"}}, "2020-08-12T14:30:22", "exif"},
        {"b.jpg", {{DTD, "2019:02:03 04:05:06"}, {DT, "2011:01:01 00:00:00"}}, "2019-02-03T04:05:06", "exif"},
        {"c.jpg", {{DT, "2011:01:01 10:00:00"}}, "2011-01-01T10:00:00", "exif"},
        {"d_20180101.jpg", {{DTO, "0000:00:00 00:00:00"}, {DT, "2011:01:01 00:00:00"}}, "2018-01-01T00:00:00", "name"},
        {"e_20180101.jpg", {{DTO, "2020-08-12 14:30:22"}, {DTD, "2019:02:03 04:05:06"}}, "2018-01-01T00:00:00", "name"},
        {"f.jpg", {{DTO, "  2020:08:12 14:30:22+02:00 extra"}}, "2020-08-12T14:30:22", "exif"},
        {"g_20180101.jpg", {{DTO, "1989:12:31 23:59:59"}}, "2018-01-01T00:00:00", "name"},
        {"h_20180101.jpg", {{DTO, "2020:02:30 10:00:00"}}, "2018-01-01T00:00:00", "name"},
        {"i_20180101.jpg", {{DTO, "2020:08:12 24:00:00"}}, "2018-01-01T00:00:00", "name"},
        {"j_20180101.jpg", {{DTO, "2020:8:12 14:30:22"}}, "2018-01-01T00:00:00", "name"},
        // Not text: the tag decides and gives nothing.
        {"k_20180101.jpg", {{DTO, "50 48 50 48", Exiv2::undefined}, {DT, "2011:01:01 00:00:00"}}, "2018-01-01T00:00:00",
         "name"},
        {"l_20180101.jpg", {}, "2018-01-01T00:00:00", "name"},
    };
    for (const auto& f : faelle) {
        const QString p = bild(QString::fromUtf8(f.name), 40, 30, f.tags);
        const index::DatumErgebnis e = index::klardatum(p, QStringLiteral("image"), mtime);
        EXPECT_EQ(index::datum_text(e.dt), f.dt) << f.name;
        EXPECT_EQ(e.quelle, f.quelle) << f.name;
        EXPECT_EQ(e.breite, 40) << f.name;
        EXPECT_EQ(e.hoehe, 30) << f.name;
        EXPECT_FALSE(e.dauer) << f.name;
    }
}

TEST_F(Datum, GroesseNachAusrichtungUndFormate) {
    const struct {
        const char* name;
        const char* format;
        const char* ori;  // empty: no orientation tag
        Exiv2::ByteOrder ordnung;
        // Expected size after turning: 6 and 8 swap 80 x 60 to 60 x 80, 1 and 3 keep it, and 9
        // lies outside EXIF's range of 1 to 8 and is treated as upright.
        qint64 b, h;
    } faelle[] = {
        {"o1.jpg", "JPG", "1", Exiv2::littleEndian, 80, 60}, {"o3.jpg", "JPG", "3", Exiv2::bigEndian, 80, 60},
        {"o6.jpg", "JPG", "6", Exiv2::littleEndian, 60, 80}, {"o8.jpg", "JPG", "8", Exiv2::bigEndian, 60, 80},
        {"o9.jpg", "JPG", "9", Exiv2::littleEndian, 80, 60}, {"p.png", "PNG", "", Exiv2::littleEndian, 80, 60},
        {"t6.tif", "TIFF", "6", Exiv2::bigEndian, 60, 80},   {"g.gif", "GIF", "", Exiv2::littleEndian, 80, 60},
        {"b.bmp", "BMP", "", Exiv2::littleEndian, 80, 60},
    };
    for (const auto& f : faelle) {
        std::vector<test::ExifTag> tags{{"Exif.Photo.DateTimeOriginal", "2021:03:04 05:06:07"}};
        if (*f.ori) tags.push_back({"Exif.Image.Orientation", f.ori, Exiv2::unsignedShort});
        const bool exif = std::string(f.format) != "GIF" && std::string(f.format) != "BMP";
        const QString p = bild(QString::fromUtf8(f.name), 80, 60, exif ? tags : std::vector<test::ExifTag>{}, f.ordnung,
                               f.format);
        const index::DatumErgebnis e = index::klardatum(p, QStringLiteral("image"), 0);
        EXPECT_EQ(e.breite, f.b) << f.name;
        EXPECT_EQ(e.hoehe, f.h) << f.name;
        if (exif) {
            EXPECT_EQ(index::datum_text(e.dt), "2021-03-04T05:06:07") << f.name;
        }
    }
}

TEST_F(Datum, HeicMitExifElementUndAusrichtung) {
    // The name carries a date of its own, 2010, so that quelle and dt tell which source was used
    // when the EXIF item can no longer be read.
    const QString p = tmp.path() + "/IMG_20100101_000000.heic";
    test::heic_schreiben(p, 96, 64,
                         {{"Exif.Photo.DateTimeOriginal", "2022:07:08 09:10:11"},
                          {"Exif.Image.Orientation", "6", Exiv2::unsignedShort}});
    const index::DatumErgebnis e = index::klardatum(p, QStringLiteral("image"), 0);
    EXPECT_EQ(e.quelle, "exif");
    EXPECT_EQ(index::datum_text(e.dt), "2022-07-08T09:10:11");
    EXPECT_EQ(e.breite, 64);
    EXPECT_EQ(e.hoehe, 96);

    // The same bytes from memory, and a HEIC whose EXIF item is cut off.
    const QByteArray inhalt = test::datei_lesen(p);
    EXPECT_EQ(text(index::_exif_datum_aus(inhalt).dt), "2022-07-08T09:10:11");
    test::datei_schreiben(p, inhalt.left(inhalt.size() - 40));
    index::DatumErgebnis kurz;
    ASSERT_NO_THROW(kurz = index::klardatum(p, QStringLiteral("image"), 0));
    EXPECT_EQ(kurz.quelle, "name");
    EXPECT_EQ(index::datum_text(kurz.dt), "2010-01-01T00:00:00");
}

TEST_F(Datum, KaputteUndFehlendeDateienFallenAufNameUndZeit) {
    const QString jpeg = bild("ok.jpg", 40, 30, {{"Exif.Photo.DateTimeOriginal", "2020:08:12 14:30:22"}});
    const QByteArray echt = test::datei_lesen(jpeg);
    QByteArray gekippt = echt;
    // Damages every seventh byte from 20 up to 400, the same way on each run, and leaves the first
    // 20 bytes of the file as they were.
    for (qsizetype i = 20; i < 400 && i < gekippt.size(); i += 7) gekippt[i] = static_cast<char>(gekippt[i] ^ 0x5a);
    const struct {
        const char* name;
        QByteArray inhalt;
    } faelle[] = {
        {"leer_20190505.jpg", {}},
        {"text_20190505.jpg", "kein Bild"},
        {"halb_20190505.jpg", echt.left(echt.size() / 8)},
        {"kopf_20190505.jpg", echt.left(3)},
        {"gekippt_20190505.jpg", gekippt},
        {"zufall_20190505.heic", QByteArray(4096, '\x93')},
    };
    for (const auto& f : faelle) {
        const QString p = tmp.path() + u'/' + QString::fromUtf8(f.name);
        test::datei_schreiben(p, f.inhalt);
        index::DatumErgebnis e;
        EXPECT_NO_THROW(e = index::klardatum(p, QStringLiteral("image"), 0)) << f.name;
        EXPECT_TRUE(e.dt.isValid()) << f.name;
        // A date still read from EXIF is the photo's own, never a damaged one.
        EXPECT_EQ(index::datum_text(e.dt), e.quelle == u"exif" ? "2020-08-12T14:30:22" : "2019-05-05T00:00:00")
            << f.name;
    }
    // Gone between the walk and the reading: the file time stands, sizes absent.
    const index::DatumErgebnis weg = index::klardatum(tmp.path() + "/weg.jpg", QStringLiteral("image"), 1597235422);
    EXPECT_EQ(weg.quelle, "datei");
    EXPECT_EQ(weg.dt, index::_ortszeit(1597235422));
    EXPECT_FALSE(weg.breite);
    // Reading EXIF alone throws for a missing file, where klardatum above answers with the file
    // time.
    EXPECT_THROW(index::_exif_datum(tmp.path() + "/weg.jpg"), std::exception);
}

}  // namespace
