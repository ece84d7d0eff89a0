/*
 * Checks the perceptual hash from its arithmetic up to whole picture files. The first tests feed
 * matrices and grey pictures straight into _phash_aus (32 x 32 values to 16 hex digits) and
 * _auf_32 (any size to 32 x 32). The later ones write files into a temporary folder and look at
 * _graubild, which decodes to upright grey pixels, and at _phash, which takes a path and returns
 * the hash. Expected values come from hand-set coefficients, a plainly summed transform, Qt's own
 * orientation handling or the hash of an equivalent picture. Two tests also bound the memory used
 * while decoding.
 */
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTransform>

#include <libheif/heif.h>

#include <cmath>
#include <numbers>

#include "engine/fehler.h"
#include "engine/phash_intern.h"
#include "tests/hilfen/bilder.h"
#include "tests/hilfen/heic.h"
#include "tests/hilfen/speicher.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;
using index::_Matrix32;

namespace {

class Phash : public test::Umgebung {
protected:
    QString p(const QString& name) { return tmp.filePath(name); }
    QString speichern(const QImage& bild, const QString& name, int qualitaet = 92) {
        const QString pfad = p(name);
        EXPECT_TRUE(bild.save(pfad, nullptr, qualitaet)) << pfad.toStdString();
        return pfad;
    }
};

// A grey matrix whose 8 × 8 low coefficients come out as exactly `d` (up to
// rounding): a sum of cosine patterns, each divided by its own energy
// (32 for frequency 0, 16 otherwise, per axis).
_Matrix32 aus_koeffizienten(const std::array<double, 64>& d) {
    _Matrix32 a{};
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            // Dividing by the energy makes the transform return d itself: the squares of 32 cosine
            // samples add up to 16, or to 32 for the constant one. For (0,0) that means d / 1024,
            // for (0,3) d / 512 and for (3,3) d / 256.
            const double c = d[u * 8 + v] / ((u ? 16.0 : 32.0) * (v ? 16.0 : 32.0));
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    a[y * 32 + x] += c * std::cos(std::numbers::pi * u * (2 * y + 1) / 64) *
                                     std::cos(std::numbers::pi * v * (2 * x + 1) / 64);
        }
    return a;
}

TEST(PhashTransform, BitfolgeUndMedianAufFestenKoeffizienten) {
    struct Fall {
        const char* name;
        double (*koeffizient)(int i);  // i = u * 8 + v
        const char* erwartet;
    };
    // Coefficient i sits at bit 63 - i, and a bit is set when its value is strictly above the
    // median. In the last case the two middle values are 82 and 83 before scaling, so the median
    // is 82.5: positions 0 and 33 to 63 lie above it, position 32 does not, which gives 80000000
    // 7fffffff.
    const Fall faelle[] = {
        {"absteigend: die ersten 32 liegen über dem Median", [](int i) { return 64.0 - i; }, "ffffffff00000000"},
        {"aufsteigend: führende Nullen", [](int i) { return i + 1.0; }, "00000000ffffffff"},
        {"ungerade Stellen groß", [](int i) { return i % 2 ? 100.0 + i : i; }, "5555555555555555"},
        {"nur (0,0) und (7,7) ragen heraus, der Rest hälftig",
         [](int i) { return i == 0 || i == 63 ? 1000.0 : (i < 32 ? -50.0 - i : 50.0 + i); }, "800000007fffffff"},
    };
    for (const Fall& f : faelle) {
        std::array<double, 64> d{};
        // The factor 10 widens the gaps around the median, so that rounding in the cosine sums
        // cannot carry a value across it.
        for (int i = 0; i < 64; ++i) d[i] = f.koeffizient(i) * 10;
        EXPECT_EQ(index::_phash_aus(aus_koeffizienten(d)), QString::fromLatin1(f.erwartet)) << f.name;
    }
}

TEST(PhashTransform, SchwarzGibtNullenUndZufallGleichtDerDirektenSumme) {
    // The coefficients and their median are all 0; none is strictly greater, so no bit is set.
    // Comparing with >= would give sixteen f.
    EXPECT_EQ(index::_phash_aus(_Matrix32{}), QStringLiteral("0000000000000000"));

    // Random grey matrices against the transform summed term by term, unscaled.
    for (quint32 saat : {1u, 2u, 3u}) {
        QRandomGenerator rng(saat);
        _Matrix32 a{};
        for (double& w : a) w = rng.bounded(256);
        // The usual orthonormal factors would scale row and column 0 differently from the rest,
        // which could move them across the median and change bits.
        std::array<double, 64> b{};
        for (int u = 0; u < 8; ++u)
            for (int v = 0; v < 8; ++v)
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x)
                        b[u * 8 + v] += std::cos(std::numbers::pi * u * (2 * y + 1) / 64) * a[y * 32 + x] *
                                        std::cos(std::numbers::pi * v * (2 * x + 1) / 64);
        // Sorted in a copy, as b has to keep its order for the bit positions.
        std::array<double, 64> s = b;
        std::sort(s.begin(), s.end());
        const double m = (s[31] + s[32]) / 2;
        quint64 bits = 0;
        for (int i = 0; i < 64; ++i)
            if (b[i] > m) bits |= quint64{1} << (63 - i);
        const QString text = index::_phash_aus(a);
        // Padding to 16 digits keeps leading zeros, which a hash with a clear top digit would
        // otherwise lose.
        EXPECT_EQ(text, QStringLiteral("%1").arg(bits, 16, 16, QLatin1Char('0'))) << saat;
        EXPECT_EQ(std::popcount(bits), 32);
    }
}

TEST(PhashLanczos, GleichGrossBleibtGleichGleichmaessigBleibtGleichmaessigFeinesWirdGemittelt) {
    index::_Graubild bild;
    bild.breite = bild.hoehe = 32;
    for (int i = 0; i < 32 * 32; ++i) bild.werte.push_back(static_cast<std::uint8_t>((i * 37) % 256));
    const _Matrix32 a = index::_auf_32(bild);
    for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(a[i], bild.werte[i]) << i;

    // The sizes shrink, grow, and do both at once on different axes. A flat picture stays flat
    // when the weights of each output sample add up to one, also at the borders where the kernel
    // is cut.
    for (auto [w, h] : {std::pair{500, 375}, std::pair{20, 7}, std::pair{4000, 3}}) {
        index::_Graubild flach{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, 77)};
        for (double v : index::_auf_32(flach)) ASSERT_EQ(v, 77) << w << "x" << h;
    }

    // Stripes of 1 pixel, 16 per output sample: a filter without antialiasing
    // would pick single stripes and return black or white. (The clipped
    // kernel at the borders is a little off centre.)
    index::_Graubild streifen{512, 512, {}};
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) streifen.werte.push_back(x % 2 ? 255 : 0);
    for (double v : index::_auf_32(streifen)) ASSERT_NEAR(v, 127.5, 4.0);
}

TEST(PhashDekodieren, JpegTeilerNachKleinererSeite) {
    // The divisor is the largest of 1, 2, 4 and 8 that leaves the smaller side at least 256: 1024
    // / 4 is 256 and gives 4, while 1023 / 4 falls below it and gives 2.
    const struct {
        int w, h, s;
    } faelle[] = {{1024, 768, 2}, {600, 400, 1}, {4000, 3000, 8}, {2048, 1024, 4}, {511, 4000, 1},
                  {512, 512, 2}, {1023, 1023, 2}, {1024, 1024, 4}, {2047, 5000, 4}, {10000, 2048, 8}};
    for (const auto& f : faelle) EXPECT_EQ(index::_jpeg_teiler(f.w, f.h), f.s) << f.w << "x" << f.h;
}

TEST_F(Phash, JpegWirdImDctVerkleinertAndereVoll) {
    // Divided sides are rounded up: 2049 x 1025 with divisor 4 becomes 513 x 257. The PNG keeps
    // its 1024 x 768, where the JPEG of that size is halved.
    const struct {
        int w, h, dw, dh;
        const char* endung;
    } faelle[] = {
        {1024, 768, 512, 384, "jpg"},  {600, 400, 600, 400, "jpg"},   {4000, 3000, 500, 375, "jpg"},
        {2049, 1025, 513, 257, "jpg"}, {1030, 770, 515, 385, "jpeg"}, {1024, 768, 1024, 768, "png"},
    };
    for (const auto& f : faelle) {
        QImage bild(f.w, f.h, QImage::Format_RGB32);
        bild.fill(QColor(90, 140, 200));
        const QString pfad = speichern(bild, QStringLiteral("b%1x%2.%3").arg(f.w).arg(f.h).arg(f.endung));
        const index::_Graubild g = index::_graubild(pfad);
        EXPECT_EQ(g.breite, f.dw) << pfad.toStdString();
        EXPECT_EQ(g.hoehe, f.dh) << pfad.toStdString();
    }
}

TEST_F(Phash, GrauNachDenGewichten299_587_114) {
    // Qt's own grey conversion weighs 11:16:5 and would give 87, 127, 39 here.
    const struct {
        // The expected grey is (299 r + 587 g + 114 b) / 1000, rounded and not cut: pure green
        // gives 149.685 and so 150.
        QRgb farbe;
        int grau;
    } faelle[] = {{qRgb(255, 0, 0), 76}, {qRgb(0, 255, 0), 150}, {qRgb(0, 0, 255), 29},
                  {qRgb(10, 20, 30), 18}, {qRgb(255, 255, 255), 255}, {qRgb(200, 100, 50), 124}};
    QImage bild(std::size(faelle), 1, QImage::Format_ARGB32);
    for (int i = 0; i < bild.width(); ++i) bild.setPixel(i, 0, faelle[i].farbe);
    // PNG is lossless, so neighbouring one-pixel cases cannot bleed into each other.
    const index::_Graubild g = index::_graubild(speichern(bild, QStringLiteral("farben.png")));
    for (int i = 0; i < bild.width(); ++i) EXPECT_EQ(g.wert(i, 0), faelle[i].grau) << i;

    // A colour JPEG decodes to its luma, which the encoder formed with the same weights.
    QImage rot(64, 64, QImage::Format_RGB32);
    rot.fill(qRgb(255, 0, 0));
    const index::_Graubild j = index::_graubild(speichern(rot, QStringLiteral("rot.jpg"), 100));
    EXPECT_NEAR(j.wert(32, 32), 76, 2);
}

TEST_F(Phash, AusrichtungWieQtSieFuerTiffAnwendet) {
    // Qt applies the TIFF orientation tag itself when asked: an independent reference.
    const struct {
        int wert;
        QImageIOHandler::Transformations qt;
    } faelle[] = {{2, QImageIOHandler::TransformationMirror},
                  {3, QImageIOHandler::TransformationRotate180},
                  {4, QImageIOHandler::TransformationFlip},
                  {5, QImageIOHandler::TransformationFlipAndRotate90},
                  {6, QImageIOHandler::TransformationRotate90},
                  {7, QImageIOHandler::TransformationMirrorAndRotate90},
                  {8, QImageIOHandler::TransformationRotate270}};
    // The sides differ, so a missing quarter turn already shows in the size, and the uneven steps
    // of 5 and 11 make mirrored or turned pixels differ.
    QImage bild(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const int v = (x * 5 + y * 11) % 256;  // grey pixels: every weighting agrees
            bild.setPixel(x, y, qRgb(v, v, v));
        }
    for (const auto& f : faelle) {
        const QString pfad = p(QStringLiteral("o%1.tif").arg(f.wert));
        QImageWriter schreiber(pfad);
        // Stores the tag and leaves the pixels as they lie, so the turning is left to whoever
        // reads the file.
        schreiber.setTransformation(f.qt);
        ASSERT_TRUE(schreiber.write(bild));
        EXPECT_EQ(index::_ausrichtung(test::datei_lesen(pfad)), f.wert);

        QImageReader leser(pfad);
        // Off by default; without it Qt would return the stored pixels and be no reference.
        leser.setAutoTransform(true);
        const QImage aufrecht = leser.read().convertToFormat(QImage::Format_Grayscale8);
        const index::_Graubild g = index::_graubild(pfad);
        ASSERT_EQ(g.breite, aufrecht.width()) << f.wert;
        ASSERT_EQ(g.hoehe, aufrecht.height()) << f.wert;
        for (int y = 0; y < g.hoehe; ++y)
            for (int x = 0; x < g.breite; ++x)
                ASSERT_EQ(g.wert(x, y), aufrecht.constScanLine(y)[x]) << f.wert << " at " << x << "," << y;
    }
}

TEST_F(Phash, AehnlicheNahUnverwandteFern) {
    const QImage foto = test::szene(11);
    const QString original = speichern(foto, QStringLiteral("foto.jpg"), 92);
    // The smaller, more strongly compressed copy may differ in 4 of the 64 bits, whereas another
    // scene must differ in at least 16. The range between them keeps the test from hanging on
    // single bits.
    const QString klein = speichern(foto.scaled(512, 384, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                    QStringLiteral("foto_klein.jpg"), 60);
    const QString h = index::_phash(original);
    ASSERT_EQ(h.size(), 16);
    EXPECT_EQ(h, h.toLower());
    EXPECT_LE(test::bit_abstand(h, index::_phash(klein)), 4);

    for (quint32 saat : {12u, 13u, 14u}) {
        const QString anderes = speichern(test::szene(saat), QStringLiteral("anderes%1.jpg").arg(saat));
        EXPECT_GE(test::bit_abstand(h, index::_phash(anderes)), 16) << saat;
    }
}

TEST_F(Phash, GedrehtMitPassenderAusrichtungWieAufrecht) {
    const QImage aufrecht = test::szene(21, 800, 600);
    // Stored turned back by a quarter; the tag turns it upright again.
    const struct {
        int wert;
        // Degrees for QTransform, where positive turns clockwise in image coordinates. Tag 6 asks
        // for a clockwise quarter turn on display, so the pixels are stored turned by -90; tag 8
        // is the reverse.
        int drehung;
    } drehungen[] = {{6, -90}, {8, 90}, {3, 180}};
    for (const char* endung : {"jpg", "png", "webp", "tif"}) {
        const QString oben = speichern(aufrecht, QStringLiteral("oben.%1").arg(endung));
        const QString h = index::_phash(oben);
        for (const auto& d : drehungen) {
            const QString pfad = speichern(aufrecht.transformed(QTransform().rotate(d.drehung)),
                                           QStringLiteral("gedreht%1.%2").arg(d.wert).arg(endung));
            test::ausrichtung_schreiben(pfad, d.wert);
            ASSERT_EQ(index::_ausrichtung(test::datei_lesen(pfad)), d.wert) << pfad.toStdString();
            // Two bits of slack, since the lossy formats compress the turned picture differently
            // from the upright one.
            EXPECT_LE(test::bit_abstand(h, index::_phash(pfad)), 2) << pfad.toStdString();
        }
    }
}

TEST_F(Phash, RiesenmassImKopfNimmtKeineGigabytes) {
    // A progressive JPEG of a few hundred bytes whose frame header claims
    // 22000 x 22000 pixels: libjpeg would hold every coefficient of that
    // (about 1.4 GB; at 65500 x 65500 some 12 GB) before the first row.
    const QByteArray d = test::riesen_jpeg(22000);
    ASSERT_FALSE(d.isEmpty());
    const QString pfad = p(QStringLiteral("riesig.jpg"));
    test::datei_schreiben(pfad, d);
    // The order matters: reset the peak, note the current use, decode, then read the peak. Without
    // the reset, the peak of earlier work in the process would be counted here.
    ASSERT_TRUE(test::speicherspitze_neu());
    const qint64 vorher = test::speicher_mb("VmRSS");
    EXPECT_THROW(index::_graubild(pfad), UngueltigFehler);
    EXPECT_LT(test::speicher_mb("VmHWM") - vorher, 1024) << "MiB at the peak";
}

TEST_F(Phash, SpeicherFolgtDemBildNichtDerDatei) {
    // A picture followed by a gigabyte of nothing (sparse: it costs no disk).
    for (const char* endung : {".jpg", ".png"}) {
        SCOPED_TRACE(endung);
        const QString bild = speichern(test::szene(9, 320, 240), QStringLiteral("b") + endung);
        const QString gross = p(QStringLiteral("gross") + endung);
        ASSERT_TRUE(QFile::copy(bild, gross));
        // Growing by resize adds zeros up to one GiB behind the picture, which must not change the
        // hash.
        ASSERT_TRUE(QFile::resize(gross, qint64{1} << 30));
        // Hashed before the peak is reset, so that this run is not part of the measurement.
        const QString soll = index::_phash(bild);
        ASSERT_TRUE(test::speicherspitze_neu());
        const qint64 vorher = test::speicher_mb("VmRSS");
        EXPECT_EQ(index::_phash(gross), soll);
        // The limit leaves room for decoding but lies far below the file's 1024 MiB, so holding
        // the whole file in memory would fail here.
        EXPECT_LT(test::speicher_mb("VmHWM") - vorher, 200) << "MiB at the peak";
    }
}

TEST_F(Phash, KaputteDateienEndenMitFehler) {
    const QString gut = speichern(test::szene(31, 640, 480), QStringLiteral("gut.jpg"));
    const QByteArray jpeg = test::datei_lesen(gut);
    const QString png_pfad = speichern(test::szene(32, 640, 480), QStringLiteral("gut.png"));
    const QByteArray png = test::datei_lesen(png_pfad);
    QByteArray zufall(4096, Qt::Uninitialized);
    QRandomGenerator rng(5);
    for (char& c : zufall) c = static_cast<char>(rng.bounded(256));

    // libjpeg by itself only warns when data ends early and fills up the rest, so the cut JPEGs
    // check that this becomes an error. The case starting with ff d8 ff looks like a JPEG in its
    // first bytes, so the failure has to be noticed during decoding.
    const struct {
        const char* name;
        QByteArray inhalt;
    } faelle[] = {
        {"abgeschnitten.jpg", jpeg.left(jpeg.size() / 2)},
        {"nur_kopf.jpg", jpeg.left(300)},
        {"abgeschnitten.png", png.left(png.size() / 2)},
        {"zufall.jpg", zufall},
        {"zufall_mit_jpeg_anfang.jpg", QByteArray("\xff\xd8\xff", 3) + zufall},
        {"leer.jpg", QByteArray()},
        {"text.png", QByteArray("kein Bild")},
    };
    for (const auto& f : faelle) {
        const QString pfad = p(QString::fromLatin1(f.name));
        test::datei_schreiben(pfad, f.inhalt);
        EXPECT_THROW(index::_phash(pfad), Fehler) << f.name;
    }
    // A path that does not exist is reported as a file system error, which callers can tell apart
    // from a broken picture.
    EXPECT_THROW(index::_phash(p(QStringLiteral("fehlt.jpg"))), DateisystemFehler);
    EXPECT_EQ(index::_phash(gut).size(), 16);  // and the process is still here
}

TEST_F(Phash, HeicWieDasGleicheBildAlsPng) {
    heif_init(nullptr);
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) GTEST_SKIP() << "no HEVC encoder";
    const QImage aufrecht = test::szene(41, 640, 480);
    const QString h = index::_phash(speichern(aufrecht, QStringLiteral("oben.png")));
    // The pixels lie on their side, 480 x 640. One turn gives the 640 x 480 expected below; none
    // or two would leave the sides swapped.
    const QImage gespeichert = aufrecht.transformed(QTransform().rotate(-90));
    for (int bits : {8, 10}) {
        const QString pfad = p(QStringLiteral("foto%1.heic").arg(bits));
        test::heic_schreiben(gespeichert, pfad, bits);
        heif_context* lesen = heif_context_alloc();
        heif_image_handle* griff = nullptr;
        // Reads the file back with libheif itself, to make sure the 10-bit case really has that
        // depth and is not a second 8-bit one.
        ASSERT_EQ(heif_context_read_from_file(lesen, QFile::encodeName(pfad).constData(), nullptr).code, heif_error_Ok);
        heif_context_get_primary_image_handle(lesen, &griff);
        EXPECT_EQ(heif_image_handle_get_luma_bits_per_pixel(griff), bits);
        heif_image_handle_release(griff);
        heif_context_free(lesen);
        const index::_Graubild g = index::_graubild(pfad);
        EXPECT_EQ(g.breite, 640) << bits;  // turned once, not twice
        EXPECT_EQ(g.hoehe, 480) << bits;
        EXPECT_LE(test::bit_abstand(h, index::_phash(pfad)), 4) << bits;
    }
}

}  // namespace
