#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/fehler.h"
#include "engine/prozess.h"
#include "engine/thumb_erzeugen.h"
#include "engine/thumbs.h"
#include "engine/video_intern.h"
#include "platform/dateiinfo.h"
#include "tests/hilfen/bilder.h"
#include "tests/hilfen/heic.h"
#include "tests/hilfen/speicher.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Marker codes of a JPEG's segments up to the start of scan, and the number
// of colour components in its frame header.
struct JpegAufbau {
    QList<int> marken;
    int komponenten = 0;
};

JpegAufbau aufbau(const QByteArray& d) {
    JpegAufbau a;
    qsizetype i = 2;
    while (i + 4 <= d.size() && quint8(d[i]) == 0xFF) {
        const int code = quint8(d[i + 1]);
        a.marken.append(code);
        if (code == 0xDA) break;
        const int laenge = quint8(d[i + 2]) << 8 | quint8(d[i + 3]);
        if (code >= 0xC0 && code <= 0xC2) a.komponenten = quint8(d[i + 9]);
        i += 2 + laenge;
    }
    return a;
}

// Four solid quarters, so a turn or a mirror shows in which colour lies where.
QImage viertel(int breite, int hoehe) {
    QImage bild(breite, hoehe, QImage::Format_RGB32);
    QPainter p(&bild);
    const int w = breite / 2, h = hoehe / 2;
    p.fillRect(0, 0, w, h, QColor(220, 40, 40));
    p.fillRect(w, 0, breite - w, h, QColor(40, 200, 40));
    p.fillRect(0, h, w, hoehe - h, QColor(40, 40, 220));
    p.fillRect(w, h, breite - w, hoehe - h, QColor(230, 220, 40));
    return bild;
}

// The colours at the middle of the four quarters, left to right, top to bottom.
QList<QRgb> viertelfarben(const QImage& bild) {
    QList<QRgb> f;
    for (int y : {bild.height() / 4, bild.height() * 3 / 4})
        for (int x : {bild.width() / 4, bild.width() * 3 / 4}) f.append(bild.pixel(x, y));
    return f;
}

bool aehnlich(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

void gleiche_viertel(const QImage& ist, const QImage& soll, const std::string& fall) {
    const QList<QRgb> a = viertelfarben(ist), b = viertelfarben(soll);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(aehnlich(a[i], b[i])) << fall << " quarter " << i << ": " << std::hex << a[i] << " vs " << b[i];
}

class ThumbErzeugen : public test::Umgebung {
protected:
    QString p(const QString& name) { return tmp.filePath(name); }

    QString speichern(const QImage& bild, const QString& name, const char* format = nullptr) {
        const QString pfad = p(name);
        QImageWriter w(pfad, format);
        EXPECT_TRUE(w.write(bild)) << pfad.toStdString() << ": " << w.errorString().toStdString();
        return pfad;
    }

    // The file's record as the scan would write it.
    index::Datei datei(const QString& pfad, const char* kind = "image") {
        index::Datei f;
        f.path = pfad;
        const auto info = platform::datei_info(pfad);
        if (info) {
            f.size = info->size;
            f.mtime = info->mtime;
        }
        f.kind = QString::fromLatin1(kind);
        return f;
    }

    // Makes the thumbnail and checks what every thumbnail must be: a baseline
    // RGB JPEG at the thumbnail path without comment or EXIF, read back from disk.
    QImage thumb(const QString& pfad, const std::string& fall) {
        const index::Datei f = datei(pfad);
        const QImage bild = index::thumb_erzeugen(f);
        const QString ziel = index::thumb_pfad(f);
        const QByteArray inhalt = test::datei_lesen(ziel);
        const JpegAufbau a = aufbau(inhalt);
        EXPECT_FALSE(bild.isNull()) << fall;
        EXPECT_EQ(a.komponenten, 3) << fall;
        EXPECT_FALSE(a.marken.contains(0xFE)) << fall << ": comment";
        EXPECT_FALSE(a.marken.contains(0xE1)) << fall << ": EXIF/XMP";
        EXPECT_FALSE(a.marken.contains(0xE2)) << fall << ": ICC";
        EXPECT_EQ(bild, QImage(ziel)) << fall;
        // Finished thumbnails only, no temporary file left beside them.
        for (const QString& n : QDir(QFileInfo(ziel).path()).entryList(QDir::Files))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{40}\\.jpg$")).match(n).hasMatch()) << fall << ": " << n.toStdString();
        return bild;
    }

    QStringList thumbs_inhalt() {
        QStringList alle;
        for (const QFileInfo& ordner : QDir(index::THUMBS).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& n : QDir(ordner.filePath()).entryList(QDir::Files)) alle.append(n);
        return alle;
    }
};

TEST_F(ThumbErzeugen, GroesseFarbeUndKeineMetadaten) {
    QImage alpha(300, 200, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    {
        QPainter pinsel(&alpha);
        pinsel.fillRect(0, 0, 150, 200, QColor(200, 30, 30, 255));
    }
    QImage palette = test::szene(3, 400, 300).convertToFormat(QImage::Format_Indexed8);
    QImage mit_text = test::szene(4, 400, 300);
    mit_text.setText(QStringLiteral("Description"), QStringLiteral("Urlaub"));
    mit_text.setText(QStringLiteral("Kommentar"), QStringLiteral("geheim"));

    // A JPEG whose EXIF, comment and ICC profile must all stay behind.
    const QString mit_allem = speichern(mit_text, QStringLiteral("mit_allem.jpg"));
    test::ausrichtung_schreiben(mit_allem, 1);
    ASSERT_TRUE(aufbau(test::datei_lesen(mit_allem)).marken.contains(0xE1));

    const struct {
        const char* name;
        QString pfad;
        QSize groesse;
    } faelle[] = {
        {"4000x3000 JPEG", speichern(test::szene(1, 4000, 3000), QStringLiteral("gross.jpg")), {180, 135}},
        {"3000x4000 JPEG", speichern(test::szene(2, 3000, 4000), QStringLiteral("hoch.jpg")), {135, 180}},
        {"100x50 PNG stays", speichern(test::szene(5, 100, 50), QStringLiteral("klein.png")), {100, 50}},
        {"180x180 BMP stays", speichern(test::szene(6, 180, 180), QStringLiteral("genau.bmp")), {180, 180}},
        {"PNG with alpha", speichern(alpha, QStringLiteral("alpha.png")), {180, 120}},
        {"palette PNG", speichern(palette, QStringLiteral("palette.png")), {180, 135}},
        {"PNG with text", speichern(mit_text, QStringLiteral("text.png")), {180, 135}},
        {"JPEG with EXIF and comment", mit_allem, {180, 135}},
        {"grey JPEG", speichern(test::szene(7, 800, 600).convertToFormat(QImage::Format_Grayscale8),
                                QStringLiteral("grau.jpg")), {180, 135}},
        {"JPEG content named .png", speichern(test::szene(8, 800, 600), QStringLiteral("falsch.png"), "jpeg"), {180, 135}},
        {"TIFF", speichern(test::szene(9, 800, 600), QStringLiteral("bild.tif")), {180, 135}},
        {"panorama", speichern(test::szene(10, 4000, 300), QStringLiteral("pano.jpg")), {180, 14}},
    };
    for (const auto& f : faelle) {
        const QImage bild = thumb(f.pfad, f.name);
        EXPECT_EQ(bild.size(), f.groesse) << f.name;
    }
    // Alpha goes, the colour stays: the opaque half red, not darkened.
    const QImage a = index::thumb_erzeugen(datei(p(QStringLiteral("alpha.png"))));
    EXPECT_TRUE(aehnlich(a.pixel(40, 60), qRgb(200, 30, 30))) << std::hex << a.pixel(40, 60);
    // The picture is the source's: a thumbnail of the 4000x3000 scene looks like the scene.
    const QImage quelle = test::szene(1, 4000, 3000).scaled(180, 135, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage gross = index::thumb_erzeugen(datei(p(QStringLiteral("gross.jpg"))));
    gleiche_viertel(gross, quelle, "scene");
}

TEST_F(ThumbErzeugen, AusrichtungWirdGenauEinmalAngewandt) {
    const QImage gespeichert = viertel(400, 300);
    // Qt turns a JPEG by its tag itself when asked: the independent reference.
    QList<QImage> aufrecht(9);
    for (int wert = 1; wert <= 8; ++wert) {
        const QString pfad = speichern(gespeichert, QStringLiteral("o%1.jpg").arg(wert));
        test::ausrichtung_schreiben(pfad, wert);
        QImageReader leser(pfad);
        leser.setAutoTransform(true);
        aufrecht[wert] = leser.read();
        const QImage bild = thumb(pfad, "JPEG " + std::to_string(wert));
        EXPECT_EQ(bild.size(), wert >= 5 ? QSize(135, 180) : QSize(180, 135)) << wert;
        gleiche_viertel(bild, aufrecht[wert], "JPEG " + std::to_string(wert));
    }
    // Qt leaves the tag of these formats alone; it must count all the same, once.
    for (const char* endung : {"png", "webp", "tif"}) {
        const QString pfad = speichern(gespeichert, QStringLiteral("o6.%1").arg(endung));
        test::ausrichtung_schreiben(pfad, 6);
        const QImage bild = thumb(pfad, endung);
        EXPECT_EQ(bild.size(), QSize(135, 180)) << endung;
        gleiche_viertel(bild, aufrecht[6], endung);
    }
}

TEST_F(ThumbErzeugen, HeicAufrechtUndInFarbe) {
    heif_init(nullptr);
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) GTEST_SKIP() << "no HEVC encoder";
    const QImage oben = viertel(640, 480);
    // Stored turned, with the container's rotation and an EXIF tag 6 that repeats it.
    const QString pfad = p(QStringLiteral("foto.heic"));
    test::heic_schreiben(oben.transformed(QTransform().rotate(-90)), pfad, 8);
    const QImage bild = thumb(pfad, "HEIC");
    EXPECT_EQ(bild.size(), QSize(180, 135));
    gleiche_viertel(bild, oben, "HEIC");
}

TEST_F(ThumbErzeugen, SehrGrosseBilder) {
    QImage gross(7000, 6000, QImage::Format_RGB32);
    {
        QPainter pinsel(&gross);
        QLinearGradient verlauf(0, 0, 7000, 6000);
        verlauf.setColorAt(0, QColor(30, 90, 160));
        verlauf.setColorAt(1, QColor(240, 200, 60));
        pinsel.fillRect(gross.rect(), verlauf);
    }
    for (const char* endung : {"png", "jpg", "webp"}) {
        const QImage bild = thumb(speichern(gross, QStringLiteral("gross.%1").arg(endung)), endung);
        EXPECT_EQ(bild.size(), QSize(180, 154)) << endung;
    }
}

TEST_F(ThumbErzeugen, RiesenmassImKopfGibtKeinThumbnailUndKeineGigabytes) {
    // A progressive JPEG of a few hundred bytes whose frame header claims
    // 22000 x 22000 pixels: libjpeg would hold 1.4 GB of coefficients.
    const QByteArray d = test::riesen_jpeg(22000);
    ASSERT_FALSE(d.isEmpty());
    const QString pfad = p(QStringLiteral("riesig.jpg"));
    test::datei_schreiben(pfad, d);
    const index::Datei f = datei(pfad);
    EXPECT_THROW(index::thumb_erzeugen(f), UngueltigFehler);
    EXPECT_FALSE(QFileInfo::exists(index::thumb_pfad(f)));
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    EXPECT_LT(r.ru_maxrss / 1024, 1024) << "MB at the peak";
}

// A catalogued path that is now a pipe or a link to a device gives no
// thumbnail, at once: no pool thread waits for a writer that never comes.
TEST_F(ThumbErzeugen, RohrUndGeraetGebenSofortKeinThumbnail) {
    const QString rohr = p(QStringLiteral("rohr.jpg")), geraet = p(QStringLiteral("null.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(rohr).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), geraet));
    for (const QString& pfad : {rohr, geraet}) {
        SCOPED_TRACE(pfad.toStdString());
        const index::Datei f = datei(pfad);
        auto ergebnis = std::async(std::launch::async, [f] { return index::thumb_erzeugen(f); });
        if (ergebnis.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting";
            // A writer that comes and goes lets the reader see the end, so the test ends.
            const int w = ::open(QFile::encodeName(rohr).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
        }
        EXPECT_THROW(ergebnis.get(), DateisystemFehler);
        EXPECT_FALSE(QFileInfo::exists(index::thumb_pfad(f)));
    }
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();
}

TEST_F(ThumbErzeugen, SpeicherFolgtDemBildNichtDerDatei) {
    // A picture followed by a gigabyte of nothing (sparse: it costs no disk).
    for (const char* endung : {"jpg", "png"}) {
        SCOPED_TRACE(endung);
        const QString bild = speichern(test::szene(9, 800, 600), QStringLiteral("b.%1").arg(endung));
        const QString gross = p(QStringLiteral("gross.%1").arg(endung));
        ASSERT_TRUE(QFile::copy(bild, gross));
        ASSERT_TRUE(QFile::resize(gross, qint64{1} << 30));
        const QImage soll = index::thumb_erzeugen(datei(bild));
        ASSERT_TRUE(test::speicherspitze_neu());
        const qint64 vorher = test::speicher_mb("VmRSS");
        EXPECT_EQ(thumb(gross, endung), soll);
        EXPECT_LT(test::speicher_mb("VmHWM") - vorher, 200) << "MiB at the peak";
    }
}

TEST_F(ThumbErzeugen, VorhandeneDateiGiltWasImmerSieHaelt) {
    const QString quelle = speichern(test::szene(1, 800, 600), QStringLiteral("foto.jpg"));
    const index::Datei f = datei(quelle);
    const QString ziel = index::thumb_pfad(f);
    test::datei_schreiben(ziel, QByteArray());
    EXPECT_TRUE(index::thumb_erzeugen(f).isNull());
    EXPECT_EQ(QFileInfo(ziel).size(), 0);  // never replaced

    QFile::remove(ziel);
    const QImage gemacht = index::thumb_erzeugen(f);
    ASSERT_FALSE(gemacht.isNull());
    QFile::remove(quelle);
    EXPECT_EQ(index::thumb_erzeugen(f), gemacht);  // from the thumbnail alone

    // A source that cannot be decoded fails and leaves nothing behind, so a
    // later request tries again.
    const QString kaputt = p(QStringLiteral("kaputt.jpg"));
    test::datei_schreiben(kaputt, test::datei_lesen(ziel).left(200));
    const index::Datei k = datei(kaputt);
    EXPECT_THROW(index::thumb_erzeugen(k), UngueltigFehler);
    EXPECT_THROW(index::thumb_erzeugen(datei(p(QStringLiteral("fehlt.jpg")))), DateisystemFehler);
    EXPECT_EQ(thumbs_inhalt(), QStringList{QFileInfo(ziel).fileName()});
}

// A stand-in ffmpeg beside the program: logs its arguments one a line, then
// runs `tun` with $z set to its last argument.
class VideoThumb : public ThumbErzeugen {
protected:
    QString protokoll;

    void falsches_ffmpeg(const QString& tun) {
        protokoll = p(QStringLiteral("aufrufe.txt"));
        const QString skript = programm + QStringLiteral("/ffmpeg/ffmpeg");
        test::datei_schreiben(skript, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\n"
                                                     "echo --- >> '%1'\nfor a; do z=$a; done\n%2\n")
                                          .arg(protokoll, tun)
                                          .toUtf8());
        QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QList<QStringList> aufrufe() const {
        QList<QStringList> alle{{}};
        for (const QString& z : QString::fromUtf8(test::datei_lesen(protokoll)).split(u'\n', Qt::SkipEmptyParts)) {
            if (z == u"---")
                alle.append(QStringList());
            else
                alle.last().append(z);
        }
        alle.removeLast();
        return alle;
    }
    // ffmpeg is started on regular files only: one lies at the path.
    index::Datei video(std::optional<double> dauer, const QString& name = QStringLiteral("clip.mp4")) {
        index::Datei f;
        f.path = p(name);
        if (!QFileInfo::exists(f.path)) test::datei_schreiben(f.path, "x");
        f.size = 1000;
        f.mtime = 1700000000.0;
        f.kind = QStringLiteral("video");
        f.duration = dauer;
        return f;
    }
};

TEST_F(VideoThumb, GenaueArgumenteUndZwischennameImOrdner) {
    const QString bild = speichern(viertel(160, 90), QStringLiteral("bild.jpg"));
    falsches_ffmpeg(QStringLiteral("cp '%1' \"$z\"").arg(bild));
    const struct {
        std::optional<double> dauer;
        const char* start;
    } faelle[] = {{std::nullopt, "0"}, {0.0, "0"}, {1.5, "0"}, {2.0, "0"}, {2.5, "1"}, {60.0, "1"}};
    int n = 0;
    for (const auto& fall : faelle) {
        const index::Datei f = video(fall.dauer, QStringLiteral("clip%1.mp4").arg(n++));
        const QImage ergebnis = index::thumb_erzeugen(f);
        const QString ziel = index::thumb_pfad(f);
        EXPECT_EQ(ergebnis.size(), QSize(160, 90)) << n;
        EXPECT_EQ(test::datei_lesen(ziel), test::datei_lesen(bild)) << n;

        const QStringList args = aufrufe().last();
        ASSERT_EQ(args.size(), 12) << args.join(u' ').toStdString();
        EXPECT_EQ(args.first(11), (QStringList{"-v", "error", "-y", "-ss", fall.start, "-i", f.path, "-frames:v", "1",
                                               "-vf", "scale=180:180:force_original_aspect_ratio=decrease"}))
            << n;
        // Written under another name in the same folder, ending in ".jpg", then renamed.
        const QFileInfo zwischen(args.last());
        EXPECT_EQ(zwischen.path(), QFileInfo(ziel).path()) << n;
        EXPECT_TRUE(args.last().endsWith(u".jpg")) << n;
        EXPECT_NE(args.last(), ziel) << n;
        EXPECT_FALSE(zwischen.exists()) << n;
    }
    EXPECT_EQ(aufrufe().size(), n);
    index::thumb_erzeugen(video(2.5, QStringLiteral("clip4.mp4")));
    EXPECT_EQ(aufrufe().size(), n);  // made once, then read back
}

TEST_F(VideoThumb, OhneErgebnisBleibtNichtsUndWirdWiederVersucht) {
    falsches_ffmpeg(QStringLiteral("exit 1"));
    const index::Datei f = video(5);
    EXPECT_TRUE(index::thumb_erzeugen(f).isNull());
    EXPECT_TRUE(index::thumb_erzeugen(f).isNull());
    EXPECT_EQ(aufrufe().size(), 2);
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();

    // A film strip is only for videos with a duration: no program runs.
    index::Datei bild = f;
    bild.kind = QStringLiteral("image");
    EXPECT_TRUE(index::streifen_erzeugen(bild).isNull());
    EXPECT_TRUE(index::streifen_erzeugen(video(std::nullopt)).isNull());
    EXPECT_EQ(aufrufe().size(), 2);

    // No ffmpeg at all.
    QFile::remove(programm + QStringLiteral("/ffmpeg/ffmpeg"));
    test::UmgebungsWert weg("PATH");
    setenv("PATH", QFile::encodeName(p(QStringLiteral("leer"))).constData(), 1);
    EXPECT_THROW(index::thumb_erzeugen(f), DateisystemFehler);
    EXPECT_TRUE(thumbs_inhalt().isEmpty());
}

// A FIFO that took a video's name: neither the real ffmpeg (thumbnail, film
// strip) nor ffprobe (dates) is started on it, which would wait for a writer
// for its whole limit.
TEST_F(VideoThumb, RohrAlsVideoStartetKeinProgramm) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(p(QStringLiteral("rohr.mp4"))).constData(), 0600), 0);
    const index::Datei f = video(5, QStringLiteral("rohr.mp4"));
    const struct {
        const char* name;
        std::function<void()> aufruf;
    } faelle[] = {
        {"thumbnail", [&] { EXPECT_THROW(index::thumb_erzeugen(f), DateisystemFehler); }},
        {"film strip", [&] { EXPECT_TRUE(index::streifen_erzeugen(f).isNull()); }},
        {"probe", [&] { EXPECT_FALSE(index::_video_infos(f.path).dauer); }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto ergebnis = std::async(std::launch::async, fall.aufruf);
        if (ergebnis.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting";
            // A writer that comes and goes lets the program see the end, so the test ends.
            const int w = ::open(QFile::encodeName(f.path).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
        }
        ergebnis.get();
    }
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();
}

TEST_F(VideoThumb, HaengendesFfmpegWirdBeendetUndHinterlaesstNichts) {
    // Half a picture written, then it hangs.
    const QString bild = speichern(viertel(160, 90), QStringLiteral("bild.jpg"));
    falsches_ffmpeg(QStringLiteral("head -c 300 '%1' > \"$z\"\nexec sleep 30").arg(bild));
    const index::Datei f = video(5);
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_THROW(index::thumb_erzeugen(f, 500), ZeitueberschreitungFehler);
    EXPECT_LT(uhr.elapsed(), 10000);
    EXPECT_FALSE(QFileInfo::exists(index::thumb_pfad(f)));
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();
}

TEST_F(VideoThumb, QuelleWaehrendDerArbeitErsetztHinterlaesstKeinAltesBild) {
    // As a rotation does: the file replaced, its modification time kept, so
    // the thumbnail's key stays the same.
    const QString bild = speichern(viertel(160, 90), QStringLiteral("bild.jpg"));
    const index::Datei f = video(5);
    test::datei_schreiben(f.path, "alt");
    falsches_ffmpeg(QStringLiteral("cp -p \"$7\" \"$7.neu\" && mv \"$7.neu\" \"$7\"\ncp '%1' \"$z\"").arg(bild));
    EXPECT_TRUE(index::thumb_erzeugen(f).isNull());
    EXPECT_TRUE(thumbs_inhalt().isEmpty()) << thumbs_inhalt().join(u' ').toStdString();
    // Made again from what the file holds now.
    falsches_ffmpeg(QStringLiteral("cp '%1' \"$z\"").arg(bild));
    EXPECT_EQ(index::thumb_erzeugen(f).size(), QSize(160, 90));
}

TEST_F(VideoThumb, EchterClipWirdInDenKastenVergroessert) {
    const QString clip = p(QStringLiteral("clip.mp4"));
    const auto gemacht = index::programm_ausfuehren(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=3", "-pix_fmt", "yuv420p", clip},
        60000);
    ASSERT_TRUE(gemacht.gestartet && QFileInfo::exists(clip)) << "ffmpeg is needed for this test";
    index::Datei f = datei(clip, "video");
    f.duration = 3;
    EXPECT_EQ(index::thumb_erzeugen(f).size(), QSize(180, 135));
}

}  // namespace
