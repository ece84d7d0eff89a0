/*
 * Checks what is read from a video: creation time, size and length. The first test feeds JSON
 * straight to the parser, the second runs a shell script in ffprobe's place to look at arguments,
 * time limit and a missing program, and the third has the real ffmpeg make clips and follows them
 * through klardatum, which falls back to the date in the file name. Expected times are local, so
 * the tests that compare them set a fixed time zone first.
 */
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/datum.h"
#include "engine/konstanten_intern.h"
#include "engine/video_intern.h"
#include "tests/hilfen/medien_dateien.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// Two hours ahead of UTC for the duration of a test.
class Zone {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. In TZ
    // notation the sign is reversed: "ABC-2" lies two hours east of UTC, so 12:30:22Z becomes
    // 14:30:22. Without tzset the C library could go on using the old zone.
    explicit Zone(const char* tz) {
        if (const char* a = std::getenv("TZ")) alt_ = QByteArray(a);
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        // A null array means TZ was not set at all, which differs from set but empty, so it is
        // removed again.
        if (alt_.isNull())
            unsetenv("TZ");
        else
            setenv("TZ", alt_.constData(), 1);
        tzset();
    }

private:
    QByteArray alt_;
};

// Turns an absent date into "-", so that the table can hold every expected date as plain text.
QString text(const std::optional<QDateTime>& dt) { return dt ? index::datum_text(*dt) : QStringLiteral("-"); }

TEST(VideoAntwort, FelderWieDieProbeSieSchreibt) {
    Zone zone("ABC-2");
    // Derived from today, so the table's dates of 2020 and 2021 do not fall out of range as years
    // pass. The value is global and stays after the test.
    index::_JAHR_MAX = QDate::currentDate().year() + 1;
    // A time with a zone is converted to local time: 12:30:22-01:30 is 14:00:22 UTC, thus
    // 16:00:22. One without a zone is taken as it stands, and a bare date means midnight. A date
    // that is too early or unreadable is dropped alone, while size and length stay. A missing
    // duration is harmless too, but one that is no number empties the whole answer, even a good
    // date.
    const struct {
        const char* json;
        const char* dt;
        std::optional<qint64> b, h;
        std::optional<double> dauer;
    } faelle[] = {
        // Debian's probe: an audio stream as {} before the video stream.
        {R"({"programs":[],"streams":[{},{"width":1920,"height":1080}],
             "format":{"duration":"12.345000","tags":{"creation_time":"2020-08-12T12:30:22.000000Z"}}})",
         "2020-08-12T14:30:22", 1920, 1080, 12.345},
        {R"({"streams":[{"width":0,"height":0},{"width":640,"height":480}],"format":{"duration":"3"}})", "-", 640, 480, 3},
        {R"({"format":{"tags":{"creation_time":"2020-08-12T12:30:22"}}})", "2020-08-12T12:30:22", {}, {}, {}},
        {R"({"format":{"tags":{"creation_time":"2020-08-12T12:30:22-01:30"}}})", "2020-08-12T16:00:22", {}, {}, {}},
        {R"({"format":{"tags":{"creation_time":"2020-08-12"}}})", "2020-08-12T00:00:00", {}, {}, {}},
        {R"({"streams":[{"width":8,"height":6}],"format":{"duration":"1","tags":{"creation_time":"1970-01-01T00:00:00Z"}}})",
         "-", 8, 6, 1},
        {R"({"streams":[{"width":8,"height":6}],"format":{"tags":{"creation_time":"1904-01-01T00:00:00Z"}}})", "-", 8, 6, {}},
        {R"({"streams":[{"width":8,"height":6}],"format":{"tags":{"creation_time":"gestern"}}})", "-", 8, 6, {}},
        {R"({"format":{"tags":{"creation_time":""}}})", "-", {}, {}, {}},
        // Everything absent: a length that is no number (the probe's "N/A" too), a width
        // without height, no JSON.
        {R"({"streams":[{"width":8,"height":6}],"format":{"duration":"N/A","tags":{"creation_time":"2021-01-01T00:00:00Z"}}})",
         "-", {}, {}, {}},
        {R"({"streams":[{"width":8,"height":6}],"format":{"duration":"kurz","tags":{"creation_time":"2021-01-01T00:00:00Z"}}})",
         "-", {}, {}, {}},
        {R"({"streams":[{"width":8}],"format":{"duration":"1","tags":{"creation_time":"2021-01-01T00:00:00Z"}}})", "-", {}, {},
         {}},
        {R"({"streams":[{"width":8,"height":6}],"format":{"duration":"1")", "-", {}, {}, {}},
        {"[]", "-", {}, {}, {}},
        {"", "-", {}, {}, {}},
        {"\xff\xfe{", "-", {}, {}, {}},
    };
    for (const auto& f : faelle) {
        const index::VideoInfos v = index::_video_infos_aus(QByteArray(f.json));
        EXPECT_EQ(text(v.dt), QString::fromUtf8(f.dt)) << f.json;
        // Compared as optionals, so an absent width must really be absent and a 0 would not pass.
        EXPECT_EQ(v.breite, f.b) << f.json;
        EXPECT_EQ(v.hoehe, f.h) << f.json;
        EXPECT_EQ(v.dauer, f.dauer) << f.json;
    }
}

class Video : public test::Umgebung {};

TEST_F(Video, ArgumenteZeitlimitUndFehlendeProbe) {
    const QString protokoll = tmp.path() + "/argumente";
    // The script also writes noise to the error output and exits with 1. The answer must still
    // count, so neither may spoil the JSON on standard output.
    test::falsches_ffprobe(programm, "for a in \"$@\"; do echo \"$a\"; done > '" + QFile::encodeName(protokoll) +
                                         "'\necho 'Rauschen' >&2\n"
                                         "echo '{\"streams\":[{\"width\":4,\"height\":2}],\"format\":{\"duration\":\"2.5\"}}'\n"
                                         "exit 1");
    // The leading dash and the space check that the path arrives whole, as a single argument.
    const QString clip = tmp.path() + "/-clip 2020.mp4";
    test::datei_schreiben(clip, "x");
    const index::VideoInfos v = index::_video_infos(clip);
    EXPECT_EQ(v.breite, 4);
    EXPECT_EQ(v.dauer, 2.5);
    EXPECT_EQ(QString::fromUtf8(test::datei_lesen(protokoll)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"-v", "error", "-show_entries", "format=duration:format_tags=creation_time:stream=width,height",
                           "-of", "json", clip}));
    // A relative name cannot pass for an option.
    EXPECT_TRUE(index::_probe_argumente("-i.mp4").last().startsWith(u'/'));

    // The complete answer is written before the script hangs, yet running into the limit of 300 ms
    // must discard it. With exec the sleep takes the shell's place, so ending that one process
    // leaves no child behind.
    test::falsches_ffprobe(programm, "echo '{\"format\":{\"duration\":\"1\"}}'\nexec sleep 30");
    const index::VideoInfos haengt = index::_video_infos(clip, 300);
    EXPECT_FALSE(haengt.dauer);

    // Neither beside the program nor on the search path.
    QFile::remove(programm + "/ffmpeg/ffprobe");
    test::UmgebungsWert pfad("PATH");
    setenv("PATH", QFile::encodeName(tmp.path() + "/leer").constData(), 1);
    // Without a probe the call returns empty fields and does not throw.
    const index::VideoInfos fehlt = index::_video_infos(clip);
    EXPECT_FALSE(fehlt.dauer || fehlt.breite || fehlt.dt);
}

TEST_F(Video, EchteProbeUndKlardatum) {
    Zone zone("ABC-2");
    // The name carries a date of its own, 2019, so the results below show which source won.
    const QString clip = tmp.path() + "/VID_20190101_000000.mp4";
    // Both sources are endless, so "-t 1" ends the clip. The sound is mapped first, which puts a
    // stream without width and height ahead of the picture.
    const int rc = QProcess::execute(
        "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-f", "lavfi", "-i", "sine", "-t", "1",
                   "-map", "1", "-map", "0", "-metadata", "creation_time=2020-08-12T12:30:22.000000Z", "-y", clip});
    ASSERT_EQ(rc, 0);
    index::DatumErgebnis e = index::klardatum(clip, QStringLiteral("video"), 0);
    EXPECT_EQ(e.quelle, "exif");
    EXPECT_EQ(index::datum_text(e.dt), "2020-08-12T14:30:22");
    EXPECT_EQ(e.breite, 64);
    EXPECT_EQ(e.hoehe, 48);
    ASSERT_TRUE(e.dauer);
    // The length may differ slightly from one second, since streams end on whole frames.
    EXPECT_NEAR(*e.dauer, 1.0, 0.1);

    // A creation time before 1990: the name dates it, size and length stay.
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x16:rate=10", "-t", "1",
                                           "-metadata", "creation_time=1980-01-01T00:00:00Z", "-y", clip}),
              0);
    e = index::klardatum(clip, QStringLiteral("video"), 0);
    EXPECT_EQ(e.quelle, "name");
    // Midnight as the name says it: a date from the name is not shifted by the zone.
    EXPECT_EQ(index::datum_text(e.dt), "2019-01-01T00:00:00");
    // The new width, 32 and not 64, shows that the replaced file was probed afresh.
    EXPECT_EQ(e.breite, 32);

    // Not a video at all: everything from the name, nothing else.
    test::datei_schreiben(clip, "kein Film");
    e = index::klardatum(clip, QStringLiteral("video"), 0);
    EXPECT_EQ(e.quelle, "name");
    EXPECT_FALSE(e.breite || e.dauer);
}

}  // namespace
