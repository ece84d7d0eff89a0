/*
 * Exercises the file operations of the platform layer in a real temporary folder. Most of them
 * return 0 or an errno value, which the tests compare directly. Failures a disk does not give on
 * demand come from EingriffSetzen: its callback runs within an operation and returns an errno to
 * make it fail, or nothing to let it go on. The callback can also change the folder at that
 * moment, which is how the tests stage races. Listings afterwards show whether a temporary file
 * was left behind.
 */
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dateien.h"
#include "platform/pfad.h"
#include "tests/hilfen/toter_prozess.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Dateien : public test::Umgebung {
protected:
    QString p(const char* name) { return tmp.filePath(QString::fromUtf8(name)); }
    // Hidden entries are needed because the temporary copies begin with a dot.
    QStringList eintraege(const QString& ordner) {
        return QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// Looks at the entry itself and does not follow a link. The struct starts zeroed, so after a
// failed call the mode and times are 0 and the comparisons fail.
struct stat lstat_von(const QString& pfad) {
    struct stat st {};
    ::lstat(QFile::encodeName(pfad).constData(), &st);
    return st;
}

TEST_F(Dateien, KopieBehaeltInhaltNanosekundenUndRechteAuchAufAnderesGeraet) {
    // Five bytes more than three MiB, so that copying in blocks ends with a short one.
    const QByteArray inhalt(3 * 1048576 + 5, 'k');
    test::datei_schreiben(p("q.jpg"), inhalt);
    ::chmod(QFile::encodeName(p("q.jpg")).constData(), 0640);
    // Access time first, then modification time, as utimensat expects. All values differ, so
    // swapped times or lost nanoseconds are noticed.
    const timespec zeiten[2] = {{1500000000, 123456789}, {1600000000, 987654321}};

    // /dev/shm is normally a file system of its own in memory, so the second copy crosses devices.
    QTemporaryDir shm(QStringLiteral("/dev/shm/zv-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    for (const QString& ziel : {p("z/k.jpg"), shm.filePath(QStringLiteral("k.jpg"))}) {
        // Reading the source moves its access time: set both before each copy.
        ::utimensat(AT_FDCWD, QFile::encodeName(p("q.jpg")).constData(), zeiten, 0);
        ASSERT_EQ(platform::ordner_anlegen(pfad::eltern(ziel)), 0);
        ASSERT_EQ(platform::kopieren(p("q.jpg"), ziel), 0) << ziel.toStdString();
        const struct stat st = lstat_von(ziel);  // before reading, which moves the access time
        EXPECT_EQ(test::datei_lesen(ziel), inhalt);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
        EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
        EXPECT_EQ(eintraege(pfad::eltern(ziel)), QStringList{QStringLiteral("k.jpg")});  // no temporary left
    }
}

// A copy killed half-way leaves its temporary file: the writer's process id
// in its name lets a later run tell it from a copy still being written.
TEST_F(Dateien, TemporaereKopieTraegtDieProzessnummerUndIhreResteGehen) {
    test::datei_schreiben(p("q.jpg"), "inhalt");
    ASSERT_EQ(platform::ordner_anlegen(p("z")), 0);
    QString tmp_name;
    {
        // A clean-up while the copy is written leaves that copy alone.
        platform::EingriffSetzen e([&](platform::Vorgang v, const QString&, const QString& b) -> std::optional<int> {
            if (v != platform::Vorgang::kopie_block) return std::nullopt;
            // The third argument is the temporary file being written; its name is checked after
            // the copy.
            tmp_name = pfad::basisname(b);
            platform::alte_kopien_entfernen(p("z"));
            // If the clean-up removed the file, this error makes the copy fail and the assertion
            // below reports it. On Linux, writing to a deleted file that is still open would
            // otherwise go unnoticed.
            return QFileInfo::exists(b) ? std::nullopt : std::optional<int>(ENOENT);
        });
        ASSERT_EQ(platform::kopieren(p("q.jpg"), p("z/a.jpg")), 0);
    }
    // For a.jpg this is ".a.jpg.zv-kopie-", the process id, a dash and six letters or digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.a\\.jpg\\.zv-kopie-%1-[A-Za-z0-9]{6}$").arg(::getpid()))
                    .match(tmp_name)
                    .hasMatch())
        << tmp_name.toStdString();

    const QString tot = QString::number(test::toter_prozess()), ich = QString::number(::getpid());
    // All three must go. The own process id alone does not protect a file: the running copy above
    // stayed, but .c.jpg belongs to no copy under way.
    const QStringList weg{".b.jpg.zv-kopie-" + tot + "-aB3xY9", ".zv-kopie-" + tot + "-000000",
                          ".c.jpg.zv-kopie-" + ich + "-aB3xY9"};  // an earlier process of the same id
    const QStringList bleibt{
        "a.jpg",
        ".d.jpg.zv-kopie-1-aB3xY9",           // a running process
        "e.jpg.zv-kopie-" + tot + "-aB3xY9",  // not hidden: not ours
        ".f.jpg.zv-kopie-" + tot + "-kurz",
        ".g.jpg.zv-kopie-aB3xY9",              // no process id
        ".h.jpg.zv-kopie-" + tot + "-aB3xY9",  // a folder
    };
    // mid(1, 4) leaves out a.jpg, which is the real copy from above, and the last name, which is
    // made as a folder on the next line.
    for (const QString& n : weg + bleibt.mid(1, 4)) test::datei_schreiben(p("z/") + n, "rest");
    QDir().mkpath(p("z/") + bleibt.last());
    platform::alte_kopien_entfernen(p("z"));
    QStringList erwartet = bleibt;
    erwartet.sort();
    EXPECT_EQ(eintraege(p("z")), erwartet);
}

TEST_F(Dateien, KopieErsetztNieUndLaesstNachFehlerNichtsZurueck) {
    test::datei_schreiben(p("q.jpg"), QByteArray(3 * 1048576, 'q'));
    test::datei_schreiben(p("z/da.jpg"), "alt");
    EXPECT_EQ(platform::kopieren(p("q.jpg"), p("z/da.jpg")), EEXIST);
    EXPECT_EQ(test::datei_lesen(p("z/da.jpg")), QByteArray("alt"));

    {  // the disk fills up after the first block
        // Counts only the block steps. The source of three MiB is large enough to reach a second
        // one.
        int bloecke = 0;
        platform::EingriffSetzen e([&](platform::Vorgang v, const QString&, const QString&) -> std::optional<int> {
            if (v == platform::Vorgang::kopie_block && ++bloecke == 2) return ENOSPC;
            return std::nullopt;
        });
        EXPECT_EQ(platform::kopieren(p("q.jpg"), p("z/neu.jpg")), ENOSPC);
    }
    {  // the target appears while the copy is written: the no-replace rename refuses it
        platform::EingriffSetzen e([&](platform::Vorgang v, const QString&, const QString&) -> std::optional<int> {
            // The target is still free when the copy starts, so a check at the beginning cannot
            // catch this. The condition makes the callback write the file just once.
            if (v == platform::Vorgang::kopie_block && !QFile::exists(p("z/neu.jpg")))
                test::datei_schreiben(p("z/neu.jpg"), "fremd");
            return std::nullopt;
        });
        EXPECT_EQ(platform::kopieren(p("q.jpg"), p("z/neu.jpg")), EEXIST);
    }
    EXPECT_EQ(test::datei_lesen(p("z/neu.jpg")), QByteArray("fremd"));
    // Neither the full disk nor the two refused targets left a temporary file.
    EXPECT_EQ(eintraege(p("z")), (QStringList{"da.jpg", "neu.jpg"}));
    EXPECT_EQ(platform::kopieren(p("fehlt.jpg"), p("z/x.jpg")), ENOENT);
    EXPECT_EQ(platform::ordner_anlegen(p("z/da.jpg/unter")), ENOTDIR);
}

// The steps of a rotation and of a folder removal.
TEST_F(Dateien, NeuSchreibenErsetzenUndOrdnerEntfernen) {
    test::datei_schreiben(p("bild.png"), "alt");
    ::chmod(QFile::encodeName(p("bild.png")).constData(), 0604);
    test::datei_schreiben(p("opfer"), "bleibt");
    test::datei_schreiben(p("bild.png.drehen.tmp"), "ein Foto");  // a name a fixed scheme might use: it stays
    // Lists what is left of the temporary files for bild.png, which begin with a dot and the full
    // name.
    const auto reste = [&] {
        return QDir(tmp.path())
            .entryList({QStringLiteral(".bild.png.*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    QString neu;
    // Writes beside bild.png and leaves the original as it is; the path comes back in neu. Only
    // ersetzen puts it in place, so a failure before that costs nothing.
    ASSERT_EQ(platform::neu_schreiben(p("bild.png"), "neu", neu), 0);
    // It has to be the same folder, since a rename works only within one file system.
    EXPECT_EQ(pfad::eltern(neu), tmp.path());
    EXPECT_TRUE(pfad::basisname(neu).startsWith(QStringLiteral(".bild.png."))) << neu.toStdString();
    EXPECT_EQ(test::datei_lesen(p("opfer")), QByteArray("bleibt"));
    EXPECT_EQ(test::datei_lesen(p("bild.png.drehen.tmp")), QByteArray("ein Foto"));
    // Compares the whole mode: a regular file, not a link, with the 0604 of the original.
    EXPECT_EQ(lstat_von(neu).st_mode, S_IFREG | 0604u);
    EXPECT_EQ(platform::ersetzen(neu, p("bild.png")), 0);
    EXPECT_EQ(test::datei_lesen(p("bild.png")), QByteArray("neu"));
    EXPECT_FALSE(platform::vorhanden(neu));
    EXPECT_EQ(reste(), QStringList());

    QDir().mkpath(p("ordner/unter"));
    EXPECT_EQ(platform::neu_schreiben(p("fehlt.png"), "x", neu), ENOENT);
    // neu still held the path of the first call. It is emptied on failure, so a caller cannot go
    // on with an old name.
    EXPECT_TRUE(neu.isEmpty());
    EXPECT_EQ(platform::ersetzen(p("fehlt.tmp"), p("bild.png")), ENOENT);
    // Only an empty folder is removed, so the inner one has to go first.
    EXPECT_EQ(platform::ordner_entfernen(p("ordner")), ENOTEMPTY);
    EXPECT_EQ(platform::ordner_entfernen(p("ordner/unter")), 0);
    EXPECT_EQ(platform::ordner_entfernen(p("ordner")), 0);
    EXPECT_FALSE(platform::vorhanden(p("ordner")));

    {  // the seam can fail each step without touching the disk
        platform::EingriffSetzen e([&](platform::Vorgang v, const QString&, const QString&) -> std::optional<int> {
            if (v == platform::Vorgang::neu_schreiben) return ENOSPC;
            if (v == platform::Vorgang::ersetzen || v == platform::Vorgang::ordner_entfernen) return EBUSY;
            return std::nullopt;
        });
        EXPECT_EQ(platform::neu_schreiben(p("bild.png"), "y", neu), ENOSPC);
        // Without the injected error this would replace opfer; its content is checked again below.
        EXPECT_EQ(platform::ersetzen(p("bild.png"), p("opfer")), EBUSY);
        QDir().mkpath(p("leer"));
        EXPECT_EQ(platform::ordner_entfernen(p("leer")), EBUSY);
    }
    EXPECT_EQ(reste(), QStringList());
    EXPECT_EQ(test::datei_lesen(p("opfer")), QByteArray("bleibt"));
    EXPECT_TRUE(QFileInfo(p("leer")).isDir());
}

TEST_F(Dateien, PapierkorbLegtDatenHeimAnUndPrueftDenOrt) {
    // The data home does not exist yet: it is created, so Qt finds its trash.
    ASSERT_FALSE(QFileInfo::exists(xdg));
    test::datei_schreiben(p("weg.jpg"), "w");
    // Success is an empty optional here, not 0 as in the other operations.
    EXPECT_EQ(platform::in_papierkorb(p("weg.jpg")), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(p("weg.jpg")));
    // The desktop trash keeps the file under files and a record of where it came from under info.
    // Both are needed to restore it.
    EXPECT_EQ(test::datei_lesen(xdg + QStringLiteral("/Trash/files/weg.jpg")), QByteArray("w"));
    EXPECT_TRUE(QFileInfo::exists(xdg + QStringLiteral("/Trash/info/weg.jpg.trashinfo")));
    EXPECT_TRUE(platform::in_papierkorb(p("fehlt.jpg")).has_value());
}

}  // namespace
