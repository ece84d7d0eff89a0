/*
 * Checks index::_bewegen, which moves or copies one file to a path that must be free. The fixture
 * installs a hook that is asked before platform steps such as renaming, copying, deleting and
 * waiting; a test sets regel to let chosen steps fail, to change files at that moment or to count
 * attempts. Waiting is counted in pausen and not slept. The tests then compare exceptions, attempt
 * counts and what is left at source and target: a refused move must leave the source as it was,
 * and a finished one must keep contents, times and mode.
 */
#include <QDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "engine/bewegen_intern.h"
#include "engine/fehler.h"
#include "platform/dateien.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;
using platform::Vorgang;

namespace {

// Records every pause instead of sleeping, and lets a test fail chosen steps.
class Bewegen : public test::Umgebung {
protected:
    QString p(const char* name) { return tmp.filePath(QString::fromUtf8(name)); }

    int pausen = 0;
    // Answers for a step: an errno makes it fail with that error, 0 counts it as done without
    // running it, and nullopt lets the real step run. Left empty, it touches no step; the waiting
    // is still replaced.
    std::function<std::optional<int>(Vorgang, const QString&, const QString&)> regel;
    // Waiting is taken out before regel is asked, so a rule does not see the pauses. Declared
    // after pausen and regel, this member is built last and destroyed first, while what the lambda
    // uses still exists.
    platform::EingriffSetzen eingriff{[this](Vorgang v, const QString& a, const QString& b) -> std::optional<int> {
        if (v == Vorgang::warten) {
            ++pausen;
            return 0;
        }
        return regel ? regel(v, a, b) : std::nullopt;
    }};
};

TEST_F(Bewegen, EtwasAmZielVerweigertOhneAenderung) {
    test::datei_schreiben(p("q/a.jpg"), "A");
    test::datei_schreiben(p("z/datei.jpg"), "Z");
    QDir().mkpath(p("z/ordner.jpg"));
    QFile::link(p("fehlt"), p("z/link.jpg"));  // a dangling link is something too
    for (const char* ziel : {"z/datei.jpg", "z/ordner.jpg", "z/link.jpg"})
        for (bool kopieren : {false, true}) {
            try {
                index::_bewegen(p("q/a.jpg"), p(ziel), kopieren);
                ADD_FAILURE() << ziel;
            } catch (const ExistiertFehler& f) {
                EXPECT_EQ(f.text(), QStringLiteral("Dort liegt schon etwas: ") + p(ziel));
            }
        }
    EXPECT_EQ(test::datei_lesen(p("q/a.jpg")), QByteArray("A"));
    EXPECT_EQ(test::datei_lesen(p("z/datei.jpg")), QByteArray("Z"));
}

TEST_F(Bewegen, VerschiebenUndKopierenLegenFehlendeOrdnerAn) {
    test::datei_schreiben(p("q/a.jpg"), "A");
    test::datei_schreiben(p("q/b.jpg"), "B");
    index::_bewegen(p("q/a.jpg"), p("z/1/2/3/a.jpg"), false);
    EXPECT_FALSE(QFileInfo::exists(p("q/a.jpg")));
    EXPECT_EQ(test::datei_lesen(p("z/1/2/3/a.jpg")), QByteArray("A"));
    index::_bewegen(p("q/b.jpg"), p("k/b.jpg"), true);
    EXPECT_EQ(test::datei_lesen(p("q/b.jpg")), QByteArray("B"));
    EXPECT_EQ(test::datei_lesen(p("k/b.jpg")), QByteArray("B"));
    EXPECT_EQ(QFileInfo(p("k/b.jpg")).lastModified(), QFileInfo(p("q/b.jpg")).lastModified());
    EXPECT_EQ(pausen, 0);
}

TEST_F(Bewegen, GesperrteDateiWirdAbgewartetOderAufgegeben) {
    // With gesperrt 5, attempts 1 to 5 fail and the sixth goes through: 5 pauses, 6 attempts. With
    // 100 the lock outlasts the 15 attempts, and as there is no pause after the last one, 14 are
    // counted.
    struct Fall {
        int gesperrt;  // failed attempts before the rename works
        int fehler;
        bool bewegt;
        int pausen;
        int versuche;
    };
    const Fall faelle[] = {
        {5, EBUSY, true, 5, 6},       // held for about a second
        {100, EBUSY, false, 14, 15},  // held for longer: 15 attempts, then given up
        {100, EACCES, false, 14, 15},
        {100, EIO, false, 0, 1},      // not a lock: at once
        {100, ENOENT, false, 0, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.fehler);
        test::datei_schreiben(p("q/a.jpg"), "A");
        pausen = 0;
        int versuche = 0;
        regel = [&](Vorgang v, const QString&, const QString&) -> std::optional<int> {
            // The step is tested before versuche++ runs, so other steps do not count; the
            // successful rename is counted too, as the increment happens whatever the comparison
            // gives.
            if (v == Vorgang::umbenennen && versuche++ < f.gesperrt) return f.fehler;
            return std::nullopt;
        };
        if (f.bewegt) {
            index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false);
        } else {
            EXPECT_THROW(index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false), Fehler);
        }
        EXPECT_EQ(QFileInfo::exists(p("z/a.jpg")), f.bewegt);
        EXPECT_EQ(QFileInfo::exists(p("q/a.jpg")), !f.bewegt);
        EXPECT_EQ(pausen, f.pausen);
        EXPECT_EQ(versuche, f.versuche);
        // The target has to be free again, or the next case would end in ExistiertFehler instead
        // of the error under test.
        QFile::remove(p("z/a.jpg"));
    }
}

TEST_F(Bewegen, ZielDasNachDerPruefungErscheintWirdNieUeberschrieben) {
    test::datei_schreiben(p("q/a.jpg"), "A");
    regel = [&](Vorgang v, const QString&, const QString& b) -> std::optional<int> {
        // The file appears at the last moment, after an earlier check has found the target free;
        // nullopt then lets the real step run into it, so the step itself must refuse to replace
        // it.
        if (v == Vorgang::umbenennen || v == Vorgang::kopieren) test::datei_schreiben(b, "fremd");
        return std::nullopt;
    };
    for (bool kopieren : {false, true}) {
        EXPECT_THROW(index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), kopieren), ExistiertFehler);
        EXPECT_EQ(test::datei_lesen(p("z/a.jpg")), QByteArray("fremd"));
        EXPECT_EQ(test::datei_lesen(p("q/a.jpg")), QByteArray("A"));
        QFile::remove(p("z/a.jpg"));
    }
}

TEST_F(Bewegen, AnderesGeraetKopiertMitZeitenUndRechtenUndLoeschtDieQuelle) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/zv-test-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    struct stat a {}, b {};
    ::stat("/dev/shm", &a);
    ::stat(QFile::encodeName(tmp.path()).constData(), &b);
    // On one device a plain rename would succeed, and the copying path would not run.
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is no other device here";

    test::datei_schreiben(p("q/a.jpg"), QByteArray(1500000, 'a'));
    const QByteArray q = QFile::encodeName(p("q/a.jpg"));
    ::chmod(q.constData(), 0604);
    // Access time first, modification time second. The odd nanoseconds expose a copy that keeps
    // whole seconds only.
    const timespec zeiten[2] = {{1500000000, 1}, {1600000000, 123456789}};
    ::utimensat(AT_FDCWD, q.constData(), zeiten, 0);
    int umbenennungen = 0;
    regel = [&](Vorgang v, const QString&, const QString&) -> std::optional<int> {
        if (v == Vorgang::umbenennen) ++umbenennungen;
        return std::nullopt;
    };

    const QString ziel = shm.filePath(QStringLiteral("2023-05/a.jpg"));
    index::_bewegen(p("q/a.jpg"), ziel, false);
    EXPECT_EQ(umbenennungen, 1);  // EXDEV is not waited out
    EXPECT_FALSE(QFileInfo::exists(p("q/a.jpg")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ziel).constData(), &st), 0);
    EXPECT_EQ(st.st_size, 1500000);
    // 07777 masks out the file type bits. Mode 0604 differs from what a new file gets under the
    // usual umask, so a match means that it was carried over.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
}

TEST_F(Bewegen, AnderesGeraetUnvollstaendigOderQuelleGesperrtLaesstNurDieQuelle) {
    test::datei_schreiben(p("q/a.jpg"), "AAAA");
    // Unvollständig: the copy comes out shorter.
    regel = [&](Vorgang v, const QString&, const QString& b) -> std::optional<int> {
        if (v == Vorgang::umbenennen) return EXDEV;
        if (v == Vorgang::kopieren) {
            test::datei_schreiben(b, "AA");
            // 0 reports the copy as done, so two bytes stay at the target against four at the
            // source, and the move has to notice the difference.
            return 0;
        }
        return std::nullopt;
    };
    sprache::setzen(QStringLiteral("en"));
    try {
        index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false);
        ADD_FAILURE();
    } catch (const DateisystemFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Copy incomplete: ") + p("z/a.jpg"));
    }
    // Back to German, which the other tests compare messages in.
    sprache::setzen(QStringLiteral("de"));
    EXPECT_FALSE(QFileInfo::exists(p("z/a.jpg")));
    EXPECT_EQ(test::datei_lesen(p("q/a.jpg")), QByteArray("AAAA"));

    // The source stays locked: the copy goes again after the 15th attempt.
    int loeschversuche = 0;
    regel = [&](Vorgang v, const QString& a, const QString&) -> std::optional<int> {
        if (v == Vorgang::umbenennen) return EXDEV;
        // Limited to the source's path, so that deleting the copy during the clean-up still works.
        if (v == Vorgang::loeschen && a == p("q/a.jpg")) {
            ++loeschversuche;
            return EBUSY;
        }
        return std::nullopt;
    };
    EXPECT_THROW(index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false), DateisystemFehler);
    EXPECT_EQ(loeschversuche, 15);
    // The counter was not reset since the start of the test, so this also shows that the
    // incomplete copy caused no waiting.
    EXPECT_EQ(pausen, 14);
    EXPECT_FALSE(QFileInfo::exists(p("z/a.jpg")));
    EXPECT_EQ(test::datei_lesen(p("q/a.jpg")), QByteArray("AAAA"));
}

// A write-protected card: its files cannot be deleted, however long one waits.
TEST_F(Bewegen, AnderesGeraetNurLesbareQuelleWirdNichtAbgewartet) {
    test::datei_schreiben(p("q/a.jpg"), "AAAA");
    int loeschversuche = 0;
    regel = [&](Vorgang v, const QString& a, const QString&) -> std::optional<int> {
        if (v == Vorgang::umbenennen) return EXDEV;
        if (v == Vorgang::loeschen && a == p("q/a.jpg")) {
            ++loeschversuche;
            return EROFS;
        }
        return std::nullopt;
    };
    EXPECT_THROW(index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false), DateisystemFehler);
    EXPECT_EQ(loeschversuche, 1);
    EXPECT_EQ(pausen, 0);
    EXPECT_FALSE(QFileInfo::exists(p("z/a.jpg")));
    EXPECT_EQ(test::datei_lesen(p("q/a.jpg")), QByteArray("AAAA"));
}

TEST_F(Bewegen, AnderesGeraetQuelleInzwischenFortBehaeltDieKopie) {
    // The source no longer answers after it was copied: a pulled drive or
    // another program that took it. The move is not done, as this move did not
    // remove the source; the copy stays, as it may be the only one now.
    for (Vorgang wann : {Vorgang::kopie_block, Vorgang::loeschen}) {
        SCOPED_TRACE(static_cast<int>(wann));
        test::datei_schreiben(p("q/a.jpg"), "AAAA");
        regel = [&](Vorgang v, const QString& a, const QString&) -> std::optional<int> {
            if (v == Vorgang::umbenennen) return EXDEV;
            // The file goes just before the real step, which then runs because nullopt is
            // returned. An open file can still be read after its name is removed, so the copy
            // comes out whole in the kopie_block case too.
            if (v == wann && a == p("q/a.jpg")) QFile::remove(a);
            return std::nullopt;
        };
        try {
            index::_bewegen(p("q/a.jpg"), p("z/a.jpg"), false);
            ADD_FAILURE();
        } catch (const DateisystemFehler& f) {
            EXPECT_EQ(f.text(), QStringLiteral("Quelle nicht mehr erreichbar – die Kopie liegt unter ") + p("z/a.jpg"));
        }
        EXPECT_EQ(test::datei_lesen(p("z/a.jpg")), QByteArray("AAAA"));
        EXPECT_EQ(pausen, 0);
        QFile::remove(p("z/a.jpg"));
    }
}

}  // namespace
