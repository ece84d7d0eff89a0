/*
 * Tests the walk that finds image and video files below a start folder. _dateien() hands out one
 * file per naechste() and ends with an empty value, so the tests either drain it or stop in
 * between to see how a cancel works. The extension decides the kind, and images must reach a
 * minimum size. On its way the walk skips certain folders and entries and removes temporary copies
 * left by dead processes. The trees are built in a temporary folder before the walk starts.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/fortschritt.h"
#include "engine/konstanten.h"
#include "engine/medien_intern.h"
#include "tests/hilfen/toter_prozess.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Medien : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString w;  // the folder walked
    // Shared by the walks of one test. Nothing here resets it, so a walk after a cancel finds it
    // still set.
    index::Abbruch abbruch;

    void SetUp() override { w = tmp.path() + QStringLiteral("/wurzel"); }

    // The default is the smallest size an image may have, so files made without a size pass the
    // limit.
    void datei(const QString& rel, qint64 groesse = index::MIN_BILD_BYTES) {
        test::datei_schreiben(w + u'/' + rel, QByteArray(groesse, 'x'));
    }
    // A null wurzel means w. ohne names a folder to leave out together with what lies below it.
    QStringList laufen(bool rekursiv = true, const QString& ohne = QString(), QString wurzel = QString()) {
        QStringList pfade;
        auto g = index::_dateien(wurzel.isNull() ? w : wurzel, rekursiv, abbruch, ohne);
        while (auto m = g.naechste()) pfade.append(m->pfad);
        return pfade;
    }
    QStringList relativ(const QStringList& pfade) {
        QStringList r;
        // Cuts off w and the slash after it, so w + "/A/a1.jpg" becomes "A/a1.jpg". This relies on
        // paths that begin with w exactly as given. The sort below hides the order of the file
        // system.
        for (const QString& p : pfade) r.append(p.mid(w.size() + 1));
        r.sort();
        return r;
    }
};

// The part after the last dot decides, in any letter case. Leading dots belong to the name, so
// .jpg and ..jpg have no extension while a..jpg has one; "a.jpg." ends in a dot, which leaves the
// extension empty.
TEST(MedienArt, NachEndung) {
    const struct {
        const char* name;
        std::optional<QString> art;
    } faelle[] = {
        {"IMG_0001.JPG", QStringLiteral("image")}, {"a.b.jpeg", QStringLiteral("image")},
        {"x.HEIC", QStringLiteral("image")},       {"clip.MTS", QStringLiteral("video")},
        {"a.3gp", QStringLiteral("video")},        {"IMG_0001.CR2", std::nullopt},
        {"notes.txt", std::nullopt},               {"jpg", std::nullopt},
        {".jpg", std::nullopt},                    {"..jpg", std::nullopt},
        {"a..jpg", QStringLiteral("image")},       {"a.jpg.", std::nullopt},
    };
    for (const auto& f : faelle) EXPECT_EQ(index::_art(QString::fromUtf8(f.name)), f.art) << f.name;
}

TEST_F(Medien, GroesseGrenzeUndWerte) {
    // One byte below the limit drops an image, while the empty video is still listed: the limit is
    // for images.
    datei("klein.jpg", index::MIN_BILD_BYTES - 1);
    datei("genau.jpg", index::MIN_BILD_BYTES);
    datei("leer.mp4", 0);
    datei("roh.cr2");
    datei("text.txt");
    // A nanosecond time survives as tv_sec + tv_nsec * 1e-9.
    const timespec zeiten[2] = {{0, UTIME_OMIT}, {1597235422, 123456789}};
    // UTIME_OMIT in the first entry leaves the access time as it is, so just the modification time
    // is set.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(w + "/genau.jpg").constData(), zeiten, 0), 0);

    std::map<QString, index::MedienDatei> gefunden;
    auto g = index::_dateien(w, true, abbruch);
    while (auto m = g.naechste()) gefunden[m->pfad.mid(w.size() + 1)] = *m;
    ASSERT_EQ(gefunden.size(), 2u);
    const auto& bild = gefunden.at("genau.jpg");
    EXPECT_EQ(bild.art, "image");
    EXPECT_EQ(bild.size, index::MIN_BILD_BYTES);
    // A double near 1.6e9 has steps of about 0.24 microseconds, so the nanoseconds are rounded.
    // The exact comparison holds because both sides use the same formula.
    EXPECT_EQ(bild.mtime, 1597235422 + 123456789 * 1e-9);
    EXPECT_EQ(bild.pfad, w + "/genau.jpg");
    EXPECT_EQ(gefunden.at("leer.mp4").art, "video");
    EXPECT_EQ(gefunden.at("leer.mp4").size, 0);
}

TEST_F(Medien, AusschluesseNurUnterhalbDerWurzel) {
    // Sent is left out, whatever its letter case, when its parent is a WhatsApp media folder.
    // Pictures/Sent, Sent2 and Private are kept, so neither the name Sent nor the WhatsApp parent
    // is enough alone.
    for (const char* rel : {"a.jpg", "$RECYCLE.BIN/x.jpg", ".Thumbnails/x.jpg", "@eaDir/x.jpg", ".hidden/ja.jpg",
                            "$anders/ja.jpg", "WhatsApp Images/Sent/x.jpg", "Old WhatsApp Images/sent/x.jpg",
                            "WhatsApp Video/SENT/x.mp4", "WhatsApp Images/Private/ja.jpg", "WhatsApp Images/ja.jpg",
                            "Pictures/Sent/ja.jpg", "WhatsApp Images/Sent2/ja.jpg"})
        datei(QString::fromUtf8(rel));
    EXPECT_EQ(relativ(laufen()),
              (QStringList{"$anders/ja.jpg", ".hidden/ja.jpg", "Pictures/Sent/ja.jpg", "WhatsApp Images/Private/ja.jpg",
                           "WhatsApp Images/Sent2/ja.jpg", "WhatsApp Images/ja.jpg", "a.jpg"}));
    // Without recursion the permitted subfolders are not entered either.
    EXPECT_EQ(relativ(laufen(false)), QStringList{"a.jpg"});

    // The start folder itself is never tested against the exclusions.
    const QString papierkorb = w + "/$RECYCLE.BIN";
    EXPECT_EQ(laufen(true, QString(), papierkorb), QStringList{papierkorb + "/x.jpg"});
    const QString gesendet = w + "/WhatsApp Images/Sent";
    EXPECT_EQ(laufen(true, QString(), gesendet), QStringList{gesendet + "/x.jpg"});
}

TEST_F(Medien, OhneOrdnerAbbruchUndFehlendeWurzel) {
    for (const char* rel : {"a.jpg", "Ziel/b.jpg", "Ziel/tief/c.jpg", "Neben/d.jpg"}) datei(QString::fromUtf8(rel));
    // Letter case, a trailing slash and "/./" make no difference when the folder to leave out is
    // compared. If it is the start folder itself, nothing is left to list.
    EXPECT_TRUE(laufen(true, w.toUpper() + "/").isEmpty());
    EXPECT_TRUE(laufen(true, w + "/./").isEmpty());
    EXPECT_EQ(relativ(laufen(true, w + "/ZIEL")), (QStringList{"Neben/d.jpg", "a.jpg"}));
    // A missing start folder, or a file in its place, ends the walk with no result.
    EXPECT_TRUE(laufen(true, QString(), w + "/gibt es nicht").isEmpty());
    EXPECT_TRUE(laufen(true, QString(), w + "/a.jpg").isEmpty());
    // A path below the start folder begins with it exactly as given.
    EXPECT_EQ(laufen(true, QString(), w + "/Neben/"), QStringList{w + "/Neben/d.jpg"});

    abbruch.setzen();
    EXPECT_TRUE(laufen().isEmpty());
}

TEST_F(Medien, AbbruchWirktVorDemNaechstenOrdner) {
    for (const char* rel : {"a.jpg", "b.jpg", "c.jpg", "unter/d.jpg"}) datei(QString::fromUtf8(rel));
    auto g = index::_dateien(w, true, abbruch);
    ASSERT_TRUE(g.naechste());
    abbruch.setzen();
    int rest = 0;
    while (auto m = g.naechste()) {
        EXPECT_FALSE(m->pfad.contains("unter")) << m->pfad.toStdString();
        ++rest;
    }
    // The folder being read is finished: of the three files in the root one was taken before the
    // cancel, so two remain, and unter is not entered.
    EXPECT_EQ(rest, 2);
}

TEST_F(Medien, TiefeZuerstLetzterUnterordnerZuerst) {
    for (const char* rel : {"1.jpg", "2.jpg", "A/a1.jpg", "A/a2.jpg", "A/X/ax.jpg", "B/b.jpg", "C/c.jpg", "C/Y/cy.jpg",
                            "D/d.jpg"})
        datei(QString::fromUtf8(rel));
    // The order the file system lists, as readdir gives it.
    const auto liste = [](const QString& ordner) {
        QStringList namen;
        QDirIterator it(ordner, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) namen.append(it.nextFileInfo().fileName());
        return namen;
    };
    // Rebuilds the expected order with a stack: the files of a folder come at once, its subfolders
    // are pushed and the last one is taken next. If the root lists A, B, C, D, its own files are
    // followed by D, C, C/Y, B, A and A/X.
    QStringList erwartet;
    QStringList stapel{w};
    while (!stapel.isEmpty()) {
        const QString o = stapel.takeLast();
        for (const QString& n : liste(o)) {
            const QString p = o + u'/' + n;
            if (QFileInfo(p).isDir())
                stapel.append(p);
            else
                erwartet.append(p);
        }
    }
    EXPECT_EQ(laufen(), erwartet);
    EXPECT_TRUE(laufen().first().endsWith(".jpg") && !laufen().first().mid(w.size() + 1).contains(u'/'));
}

TEST_F(Medien, LinksPipesUndUngueltigeNamen) {
    datei("echt/bild.jpg", 60000);
    datei("ordner/innen.jpg");
    QDir().mkpath(w);
    // Kept as bytes, since a QString could not carry the invalid name used below.
    const QByteArray b = QFile::encodeName(w);
    ASSERT_EQ(symlink(QFile::encodeName(w + "/echt/bild.jpg").constData(), (b + "/link.jpg").constData()), 0);
    ASSERT_EQ(symlink(QFile::encodeName(w + "/ordner").constData(), (b + "/ordnerlink").constData()), 0);
    // Named like an image but pointing to a folder: it is neither listed nor entered.
    ASSERT_EQ(symlink(QFile::encodeName(w + "/ordner").constData(), (b + "/ordner.jpg").constData()), 0);
    ASSERT_EQ(symlink("/gibt/es/nicht.jpg", (b + "/tot.jpg").constData()), 0);
    ASSERT_EQ(mkfifo((b + "/pipe.jpg").constData(), 0600), 0);
    // "\xff" is no UTF-8: path text cannot name this file again.
    const int fd = ::open((b + "/kaputt\xff.jpg").constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // As large as the accepted link.jpg, so the name and not the size is the reason this file is
    // missing from the result.
    ASSERT_EQ(ftruncate(fd, 60000), 0);
    ::close(fd);

    std::map<QString, index::MedienDatei> gefunden;
    auto g = index::_dateien(w, true, abbruch);
    while (auto m = g.naechste()) gefunden[m->pfad.mid(w.size() + 1)] = *m;
    QStringList namen;
    for (const auto& [n, m] : gefunden) namen.append(n);
    EXPECT_EQ(namen, (QStringList{"echt/bild.jpg", "link.jpg", "ordner/innen.jpg"}));
    // Size and time are those of the target, not of the link.
    EXPECT_EQ(gefunden.at("link.jpg").size, 60000);
    EXPECT_EQ(gefunden.at("link.jpg").mtime, gefunden.at("echt/bild.jpg").mtime);
}

// A run killed mid-copy left its temporary copy: the next scan's walk removes
// it; a running writer's copy, a link of that name and other hidden files stay.
TEST_F(Medien, WanderungEntferntTemporaereKopienToterProzesse) {
    const auto rest = [](const QString& name, qint64 pid) {
        return QStringLiteral(".%1.zv-kopie-%2-aB3xY9").arg(name).arg(pid);
    };
    // The parent of the test serves as a process that is still running and is not the test itself.
    const QString tot = rest("a.jpg", test::toter_prozess()), lebt = rest("b.jpg", ::getppid());
    datei("2023-05/" + tot, 10);
    datei("tief/unten/" + tot, 10);
    datei("2023-05/" + lebt, 10);
    datei("2023-05/.versteckt.jpg.zv-kopie", 10);
    datei("2023-05/bild.jpg");
    const QByteArray ziel = QFile::encodeName(w + "/2023-05/bild.jpg");
    ASSERT_EQ(symlink(ziel.constData(), QFile::encodeName(w + "/" + tot).constData()), 0);
    // Removal happens during the walk, so it has to be drained before the checks on disk.
    EXPECT_EQ(relativ(laufen()), QStringList{"2023-05/bild.jpg"});
    EXPECT_FALSE(QFileInfo::exists(w + "/2023-05/" + tot));
    EXPECT_FALSE(QFileInfo::exists(w + "/tief/unten/" + tot));
    // tot without a folder is the link in the root. isSymLink() sees the link itself, where
    // exists() would follow it to bild.jpg.
    for (const QString& bleibt : QStringList{"2023-05/" + lebt, "2023-05/.versteckt.jpg.zv-kopie", tot})
        EXPECT_TRUE(QFileInfo(w + "/" + bleibt).isSymLink() || QFileInfo::exists(w + "/" + bleibt)) << bleibt.toStdString();
}

}  // namespace
