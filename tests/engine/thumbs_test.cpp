/*
 * Checks how a thumbnail's key and path follow from a file's record, and how film strips are
 * planned, made and reused. The first tests compare computed text with fixed values and need no
 * program. The Streifen tests then put a shell script in ffmpeg's place; filmstreifen runs it, and
 * its log tells how often it ran and with which arguments, so the script has to be written before
 * the first call. The last test runs the real ffmpeg and fails where there is none.
 */
#include <QFileInfo>
#include <QImage>

#include "engine/konstanten.h"
#include "engine/prozess.h"
#include "engine/thumbs_intern.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Fills the record from its arguments alone and never looks at the disk, so a path such as
// D:\Bilder\a.jpg works on every system.
index::Datei datei(const QString& pfad, qint64 size, double mtime) {
    index::Datei f;
    f.path = pfad;
    f.size = size;
    f.mtime = mtime;
    f.kind = QStringLiteral("image");
    return f;
}

class Thumbs : public test::Umgebung {};

TEST_F(Thumbs, SchluesselUndPfad) {
    // The time is written as the shortest decimal that reads back as the same double, and whole
    // numbers keep a ".0": 0.1 + 0.2 ends in 0.30000000000000004, 1700000000.0 in 1700000000.0.
    const struct {
        double mtime;
        const char* ende;
    } faelle[] = {
        {1700000000.25, "|1700000000.25"},       {1700000000.0, "|1700000000.0"},
        {1700000000.123456789, "|1700000000.1234567"}, {0.1 + 0.2, "|0.30000000000000004"},
        {-1.5, "|-1.5"},                          {0.0, "|0.0"},
    };
    for (const auto& f : faelle)
        EXPECT_TRUE(index::_thumb_schluessel(datei(QStringLiteral("/bilder/a.jpg"), 123456, f.mtime)).endsWith(f.ende))
            << f.ende;
    EXPECT_EQ(index::_thumb_schluessel(datei(QStringLiteral("D:\\Bilder\\a.jpg"), 123456, 1700000000.25)),
              QStringLiteral("D:\\Bilder\\a.jpg|123456|1700000000.25"));

    const index::Datei a = datei(QStringLiteral("D:\\Bilder\\a.jpg"), 123456, 1700000000.0);
    // The name has 40 hex digits, and the first two, 9d, are also the folder. The path is spelled
    // out because a change in how it is formed would leave thumbnails already on disk unfound.
    EXPECT_EQ(index::thumb_pfad(a),
              index::THUMBS + QStringLiteral("/9d/9d4d0e02c5f4af71f3cfe998b5a96d0bfff9e3b2.jpg"));
    EXPECT_FALSE(QFileInfo::exists(index::THUMBS));  // creates nothing
    EXPECT_NE(index::thumb_pfad(a), index::thumb_pfad(datei(a.path, a.size, 1700000000.5)));
    EXPECT_NE(index::thumb_pfad(a), index::thumb_pfad(datei(QStringLiteral("D:\\Bilder\\A.jpg"), a.size, a.mtime)));
}

TEST_F(Thumbs, BildzahlUndFilter) {
    // The frame count is the length in seconds, rounded with halves going to the even number and
    // kept within 1 to 10: 2.5 gives 2, 3.5 gives 4, 0.3 gives 1, 25 gives 10. The rate is count
    // over length, so 2 / 2.5 = 0.80000 spreads the frames over the whole clip.
    const struct {
        double dauer;
        int k;
        const char* filter;
    } faelle[] = {
        {2.5, 2, "fps=0.80000,scale=-2:110,tile=2x1"},   {3.5, 4, "fps=1.14286,scale=-2:110,tile=4x1"},
        {25, 10, "fps=0.40000,scale=-2:110,tile=10x1"},  {0.3, 1, "fps=3.33333,scale=-2:110,tile=1x1"},
        {0.5, 1, "fps=2.00000,scale=-2:110,tile=1x1"},   {10.5, 10, "fps=0.95238,scale=-2:110,tile=10x1"},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(index::_streifen_bilder(f.dauer), f.k) << f.dauer;
        EXPECT_EQ(index::_streifen_filter(f.k, f.dauer), QString::fromLatin1(f.filter));
    }
}

// A stand-in ffmpeg beside the program: logs its arguments one a line and
// writes its last argument unless told not to.
class Streifen : public test::Umgebung {
protected:
    QString protokoll;

    // With schreibt false the script still logs its call and exits with 0, so only the absent file
    // tells that nothing was made.
    void falsches_ffmpeg(bool schreibt = true) {
        protokoll = tmp.path() + QStringLiteral("/aufrufe.txt");
        const QString skript = programm + QStringLiteral("/ffmpeg/ffmpeg");
        test::datei_schreiben(skript, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '%1'; done\necho --- >> '%1'\n%2")
                                          .arg(protokoll, schreibt ? QStringLiteral("for a; do z=$a; done; echo bild > \"$z\"\n") : QString())
                                          .toUtf8());
        QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Each run ends its log entry with one "---" line, so counting these counts the runs.
    int aufrufe() const { return int(test::datei_lesen(protokoll).count("---\n")); }

    // ffmpeg is started on regular files only: one lies at a name in the
    // temporary folder (a protocol's name stays as it is).
    index::Datei video(double dauer, const QString& name = QStringLiteral("clip.mp4")) {
        const bool eigen = !name.startsWith(u'/') && !name.contains(u':');
        const QString pfad = eigen ? tmp.path() + u'/' + name : name;
        if (eigen && !QFileInfo::exists(pfad)) test::datei_schreiben(pfad, "x");
        // Size and time are fixed whatever lies on disk, so repeated calls with one name and
        // length stand for the same cache entry.
        index::Datei f = datei(pfad, 1000, 1700000000.0);
        f.kind = QStringLiteral("video");
        f.duration = dauer;
        return f;
    }
};

TEST_F(Streifen, GenaueArgumenteUndWiederverwendung) {
    falsches_ffmpeg();
    const index::Datei f = video(2.5);
    const auto pfad = index::filmstreifen(f);
    ASSERT_TRUE(pfad);
    QString erwartet = index::thumb_pfad(f);
    // Cuts off ".jpg"; the 2 in the new ending is the frame count for 2.5 seconds.
    erwartet.chop(4);
    erwartet += QStringLiteral("_streifen2.jpg");
    EXPECT_EQ(*pfad, erwartet);
    EXPECT_EQ(test::datei_lesen(*pfad), QByteArray("bild\n"));
    EXPECT_FALSE(QFileInfo::exists(erwartet + QStringLiteral(".tmp.jpg")));
    // The empty string at the end is what split leaves after the log's last newline.
    EXPECT_EQ(QString::fromUtf8(test::datei_lesen(protokoll)).split(u'\n'),
              (QStringList{"-v", "error", "-y", "-i", f.path, "-vf", "fps=0.80000,scale=-2:110,tile=2x1", "-frames:v",
                           "1", "-q:v", "4", erwartet + ".tmp.jpg", "---", ""}));

    EXPECT_EQ(index::filmstreifen(f), pfad);  // made once, then taken from the cache
    EXPECT_EQ(aufrufe(), 1);
}

TEST_F(Streifen, NichtsOhneVideoOderErgebnis) {
    falsches_ffmpeg(false);
    index::Datei bild = video(5);
    bild.kind = QStringLiteral("image");
    index::Datei ohne_dauer = video(0);
    ohne_dauer.duration.reset();
    // Wrong kind, no length, zero, a negative length and a protocol name in place of a file are
    // all turned away before a program starts, hence the count of 0 below.
    for (const index::Datei& f : {bild, ohne_dauer, video(0), video(-3), video(4, QStringLiteral("concat:a.mp4|b.mp4"))})
        EXPECT_FALSE(index::filmstreifen(f)) << f.path.toStdString();
    EXPECT_EQ(aufrufe(), 0);

    // ffmpeg writes nothing: absent, and tried again next time.
    EXPECT_FALSE(index::filmstreifen(video(3)));
    EXPECT_FALSE(index::filmstreifen(video(3)));
    EXPECT_EQ(aufrufe(), 2);

    // No ffmpeg at all.
    QFile::remove(programm + QStringLiteral("/ffmpeg/ffmpeg"));
    test::UmgebungsWert weg("PATH");
    setenv("PATH", QFile::encodeName(tmp.path() + QStringLiteral("/leer")).constData(), 1);
    // A missing ffmpeg gives an empty result here, where thumb_erzeugen throws.
    EXPECT_FALSE(index::filmstreifen(video(3)));
}

TEST_F(Streifen, EchterClipGibtZweiBilderMit110Pixeln) {
    const QString clip = tmp.path() + QStringLiteral("/clip.mp4");
    const auto gemacht = index::programm_ausfuehren(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2.5", "-pix_fmt", "yuv420p", clip},
        60000);
    ASSERT_TRUE(gemacht.gestartet && QFileInfo::exists(clip)) << "ffmpeg is needed for this test";
    const auto pfad = index::filmstreifen(video(2.5, clip));
    ASSERT_TRUE(pfad);
    const QImage streifen(*pfad);
    EXPECT_EQ(streifen.height(), 110);
    // Two frames of an even width keeping 4:3.
    EXPECT_EQ(streifen.width() % 4, 0);
    // In whole numbers 110 * 4 / 3 is 146; the tolerance of 2 leaves room for rounding to an even
    // width.
    EXPECT_NEAR(streifen.width() / 2, 110 * 4 / 3, 2);
}

}  // namespace
