/*
 * Tests the life of a deletion mark: setting it, taking it back, listing the marked files and
 * deleting them for good or into the trash. Marking changes the status in files and logs a row in
 * actions. Deletion works through the marked rows, compares the file on disk with its row, removes
 * companions before the file and drops the row with its mark. A file that cannot be removed keeps
 * both, so a later call can try again. The tests check disk, rows and log together and use a rule
 * on file operations to make single steps fail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/ausfuehren.h"
#include "engine/marken.h"
#include "engine/plan.h"
#include "tests/engine/sortier_hilfen.h"

using namespace zv;
using platform::Vorgang;

namespace {

class Marken : public test::Sortierung {
protected:
    // Reads the row again, since f still holds the status from when it was created.
    QString status(const index::Datei& f) { return zeile(f.id).status; }
    QString id(const index::Datei& f) const { return QString::number(f.id); }
    // Without ids the marked files are all taken, while an empty set selects none. papierkorb is
    // false here, unlike in the engine call, whose defaults lead to the trash.
    index::Ergebnis loeschen(std::optional<QSet<qint64>> ids = std::nullopt, bool papierkorb = false) {
        return index::endgueltig_loeschen(con, [this](qint64 i, qint64 n) { schritte.append({i, n}); }, papierkorb, ids);
    }
    // Progress reports as (step, total), gathered over several calls until a test clears them.
    QList<std::pair<qint64, qint64>> schritte;
};

// A file made immutable (chattr +i) for the scope; `an` stays false where the
// file system has no such flag.
struct Unveraenderlich {
    QString pfad;
    bool an = false;
    // The flag also fails to set when the process lacks the right to do so; the caller then has to
    // block the file in another way.
    explicit Unveraenderlich(QString p) : pfad(std::move(p)) { an = setzen(true); }
    ~Unveraenderlich() { loesen(); }
    // May run twice: a test can lift the flag early, and the destructor then does nothing. A flag
    // left set would keep even root from deleting the file when the folder is cleaned up.
    void loesen() {
        if (an) setzen(false);
        an = false;
    }
    bool setzen(bool ein) const {
        // Read-only, because an immutable file cannot be opened for writing and the flag is
        // cleared through this same path.
        const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit and keeps the others as read. If reading them failed, ok is false and
        // the short circuit below skips the write.
        flags = ein ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
};

TEST_F(Marken, VormerkenSchreibtEineZeileJeDateiUnterEinemBatch) {
    EXPECT_EQ(index::vormerken(con, {}), 0);
    EXPECT_TRUE(protokoll().isEmpty());
    const index::Datei a = d("q/a.jpg", "A"), b = d("ziel/2023-05/b.jpg", "B", "einsortiert");
    EXPECT_EQ(index::vormerken(con, {a, b}), 2);
    EXPECT_EQ(index::vormerken(con, {a}), 1);  // again: a second row, still marked
    EXPECT_EQ(status(a), QStringLiteral("loeschen"));
    EXPECT_EQ(status(b), QStringLiteral("loeschen"));
    // The fields are batch, operation, old path, new path, file id and whether the entry is
    // closed. Old and new path are equal because marking moves nothing.
    EXPECT_EQ(protokoll(), (QStringList{"1 mark q/a.jpg -> q/a.jpg " + id(a) + " 0",
                                        "1 mark ziel/2023-05/b.jpg -> ziel/2023-05/b.jpg " + id(b) + " 0",
                                        "2 mark q/a.jpg -> q/a.jpg " + id(a) + " 0"}));
    EXPECT_FALSE(con.in_transaktion());
}

// Marking overwrites the former status, so taking it back works the status out from the place of
// the file: einsortiert inside the target root, neu elsewhere. c shows that an unmarked row is
// skipped, since its place in q would make it neu.
TEST_F(Marken, ZurueckholenGibtDenStatusDesOrtesUndLaesstDasProtokoll) {
    const index::Datei a = d("q/a.jpg", "A"), b = d("ZIEL/2023-05/b.jpg", "B"), c = d("q/c.jpg", "C", "einsortiert"),
                       z = d("ziel x/z.jpg", "Z");
    index::vormerken(con, {a, b, z});
    index::zurueckholen(con, {a, b, c, z});
    EXPECT_EQ(status(a), QStringLiteral("neu"));
    EXPECT_EQ(status(b), QStringLiteral("einsortiert"));  // inside the target root, in other letter case
    EXPECT_EQ(status(c), QStringLiteral("einsortiert"));  // not marked: unchanged
    EXPECT_EQ(status(z), QStringLiteral("neu"));          // a neighbour of the root is outside it
    // These are the three rows written by vormerken(); taking a mark back adds none and removes
    // none.
    EXPECT_EQ(protokoll().size(), 3);
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Marken, VorgemerktNachArtUndDatumOhneDatumZuerst) {
    const index::Datei a = d("q/a.jpg", "A", "loeschen", "2023-05-02T00:00:00"),
                       b = d("q/b.jpg", "B", "loeschen", "2023-05-01T00:00:00"), c = d("q/c.jpg", "C", "neu");
    const index::Datei v = d("q/v.mp4", "V", "loeschen");
    con.ausfuehren("UPDATE files SET kind = 'video', taken_at = NULL WHERE id = ?", {v.id});
    con.commit();
    const auto ids = [](const QList<index::Datei>& l) {
        QList<qint64> aus;
        for (const auto& f : l) aus << f.id;
        return aus;
    };
    // A missing date sorts first, so v leads although it was created last; b comes before a by one
    // day.
    EXPECT_EQ(ids(index::vorgemerkt(con)), (QList<qint64>{v.id, b.id, a.id}));
    // A null string as the kind means no filter, the same as leaving it out.
    EXPECT_EQ(ids(index::vorgemerkt(con, QString())), (QList<qint64>{v.id, b.id, a.id}));
    EXPECT_EQ(ids(index::vorgemerkt(con, QStringLiteral("image"))), (QList<qint64>{b.id, a.id}));
    EXPECT_EQ(ids(index::vorgemerkt(con, QStringLiteral("video"))), QList<qint64>{v.id});
}

TEST_F(Marken, EndgueltigLoeschtDateiUndBegleiterUndIhreMarkenzeilen) {
    test::datei_schreiben(p("q/a.CR2"), "ra");
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B"), keep = d("q/k.jpg", "K");
    // This earlier move takes batch 1, so the marks below get batch 2.
    con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path, file_id) VALUES(1, 't', 'move', ?, ?, ?)",
                   {p("x/a.jpg"), a.path, a.id});
    con.commit();
    index::vormerken(con, {a, b, keep});

    // An empty selection differs from no selection: it deletes nothing and reports no progress.
    index::Ergebnis e = loeschen(QSet<qint64>{});
    EXPECT_EQ(e.ok, 0);
    EXPECT_TRUE(schritte.isEmpty());

    e = loeschen(QSet<qint64>{a.id, b.id});
    EXPECT_EQ(e.ok, 2);
    EXPECT_TRUE(e.fehler.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(p("q/a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(p("q/a.CR2")));
    EXPECT_FALSE(QFileInfo::exists(p("q/b.jpg")));
    EXPECT_FALSE(gibt_zeile(a.id));
    // keep is marked too but was not selected, so its file and its mark row stay.
    EXPECT_TRUE(QFileInfo::exists(p("q/k.jpg")));
    // The move row stays, closed: its file can no longer be moved back.
    EXPECT_EQ(protokoll(), (QStringList{"1 move x/a.jpg -> q/a.jpg " + id(a) + " 1",
                                        "2 mark q/k.jpg -> q/k.jpg " + id(keep) + " 0"}));
    // The total is the two selected files, not the three marked ones.
    EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 2}, {2, 2}}));
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Marken, FehlendeDateiBehaeltZeileUndMarke) {
    // Only what this deletion removes counts: a file moved away by another
    // program, or on a drive that is unplugged, stays listed for the next try.
    test::datei_schreiben(p("q/a.CR2"), "ra");
    const index::Datei a = d("q/a.jpg", "A"), b = d("usb/b.jpg", "B");
    index::vormerken(con, {a, b});
    QDir().mkpath(p("anderswo"));
    // The folder q is still there, so a counts as moved away; for b the folder itself is gone,
    // which gives the other message.
    ASSERT_TRUE(QFile::rename(a.path, p("anderswo/a.jpg")));
    QDir(p("usb")).removeRecursively();

    const index::Ergebnis e = loeschen();
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler, (QStringList{"a.jpg: Datei nicht mehr an ihrem Platz: " + a.path,
                                     "b.jpg: Ordner nicht erreichbar: " + p("usb")}));
    EXPECT_EQ(status(a), QStringLiteral("loeschen"));
    EXPECT_EQ(status(b), QStringLiteral("loeschen"));
    EXPECT_TRUE(QFileInfo::exists(p("q/a.CR2")));  // nothing of a missing file is touched
    EXPECT_EQ(test::datei_lesen(p("anderswo/a.jpg")), QByteArray("A"));
    EXPECT_EQ(protokoll(), (QStringList{"1 mark q/a.jpg -> q/a.jpg " + id(a) + " 0",
                                        "1 mark usb/b.jpg -> usb/b.jpg " + id(b) + " 0"}));
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Marken, ZweitesFensterSortiertWaehrendDesLoeschens) {
    // The other window sorts b into the target once a is done: its row follows
    // the file, and this deletion leaves both alone.
    const index::Datei a = d("q/a.jpg", "A", "neu", "2023-01-01T00:00:00"),
                       b = d("q/b.jpg", "B", "neu", "2023-01-02T00:00:00");
    index::vormerken(con, {a, b});
    index::Verbindung anderes = index::connect();
    index::PlanEintrag eintrag;
    eintrag.file = b;
    eintrag.alt = b.path;
    eintrag.neu = p("ziel/2023-01/b.jpg");
    const index::Ergebnis e = index::endgueltig_loeschen(
        con,
        [&](qint64 i, qint64) {
            if (i == 1) {
                // This writes through a second connection in the middle of the deletion. It would
                // run into the SQLite lock if the deletion kept a write transaction open across
                // the callback.
                EXPECT_EQ(index::ausfuehren(anderes, {eintrag}, false, {}).ok, 1);
            }
        },
        false);
    EXPECT_EQ(e.ok, 1);
    // b was on the list when the deletion began, so it still gets its turn; its current state then
    // shows that the mark is gone, and the message gives the path it had before.
    EXPECT_EQ(e.fehler, QStringList{"b.jpg: Nicht mehr zum Löschen vorgemerkt: " + b.path});
    EXPECT_FALSE(gibt_zeile(a.id));
    EXPECT_EQ(zeile(b.id).path, eintrag.neu);
    EXPECT_EQ(status(b), QStringLiteral("einsortiert"));
    EXPECT_EQ(test::datei_lesen(eintrag.neu), QByteArray("B"));
}

TEST_F(Marken, AndereDateiAmPfadWirdNichtGeloescht) {
    test::datei_schreiben(p("q/a.CR2"), "ra");
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
    index::vormerken(con, {a, b});
    test::datei_schreiben(a.path, "etwas ganz anderes");  // other size
    QFile f(b.path);                                       // same size, other time
    // ReadWrite keeps the content, where WriteOnly alone would truncate it. The size stays at 1
    // byte, so just the time differs from the row.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000), QFileDevice::FileModificationTime);
    f.close();

    // Size and modification time both have to fit the row before a file is deleted: a now has 18
    // bytes instead of 1, b has its 1 byte but another time. The companion of a is left alone as
    // well.
    const index::Ergebnis e = loeschen();
    EXPECT_EQ(e.ok, 0);
    EXPECT_EQ(e.fehler.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(a.path));
    EXPECT_TRUE(QFileInfo::exists(b.path));
    EXPECT_TRUE(QFileInfo::exists(p("q/a.CR2")));
    EXPECT_EQ(status(a), QStringLiteral("loeschen"));
}

TEST_F(Marken, BegleiterEinerBehaltenenDateiBleibt) {
    test::datei_schreiben(p("q/IMG_1.CR2"), "r1");
    test::datei_schreiben(p("q/IMG_2.CR2"), "r2");
    // img_1.heic differs in letter case from IMG_1.CR2 and still counts as a file that the
    // companion belongs to.
    const index::Datei jpg = d("q/IMG_1.JPG", "J"), heic = d("q/img_1.heic", "H"), zwei = d("q/IMG_2.JPG", "2"),
                       zwei_heic = d("q/IMG_2.heic", "2H");
    index::vormerken(con, {jpg, zwei, zwei_heic});
    const index::Ergebnis e = loeschen();
    EXPECT_EQ(e.ok, 3);
    EXPECT_TRUE(QFileInfo::exists(p("q/IMG_1.CR2")));  // the kept HEIC claims it
    EXPECT_FALSE(QFileInfo::exists(p("q/IMG_2.CR2")));  // both claimants are gone
    EXPECT_TRUE(QFileInfo::exists(heic.path));
}

TEST_F(Marken, BegleiterDerNichtGehtBehaeltDateiZeileUndMarke) {
    // A companion that cannot be removed (made immutable where the file system
    // allows it, else refused through the seam) keeps the file and its row, so
    // nothing stays on the disk that the program no longer lists.
    const index::Datei jpg = d("q/IMG_4711.JPG", "J"), zwei = d("q/IMG_2.JPG", "2");
    test::datei_schreiben(p("q/IMG_4711.CR2"), "raw");
    Unveraenderlich fest(p("q/IMG_4711.CR2"));
    if (!fest.an)
        regel = [&](Vorgang v, const QString& x, const QString&) -> std::optional<int> {
            // Both operations are refused, because the loop below first deletes outright and then
            // uses the trash.
            if ((v == Vorgang::loeschen || v == Vorgang::papierkorb) && x == p("q/IMG_4711.CR2")) return EPERM;
            return std::nullopt;
        };
    index::vormerken(con, {jpg, zwei});
    for (bool papierkorb : {false, true}) {
        SCOPED_TRACE(papierkorb);
        const index::Ergebnis e = loeschen(std::nullopt, papierkorb);
        EXPECT_EQ(e.ok, papierkorb ? 0 : 1);  // IMG_2 goes in the first round
        ASSERT_EQ(e.fehler.size(), 1);
        // The message names the companion and not the listed file, since the companion is what
        // could not be removed.
        EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("IMG_4711.CR2: "))) << e.fehler[0].toStdString();
        EXPECT_EQ(test::datei_lesen(jpg.path), QByteArray("J"));
        EXPECT_EQ(test::datei_lesen(p("q/IMG_4711.CR2")), QByteArray("raw"));
        EXPECT_EQ(status(jpg), QStringLiteral("loeschen"));
        // The mark row of IMG_2 went with its file in the first round, so this one row is left in
        // both rounds.
        EXPECT_EQ(protokoll(), QStringList{"1 mark q/IMG_4711.JPG -> q/IMG_4711.JPG " + id(jpg) + " 0"});
        EXPECT_FALSE(con.in_transaktion());
    }
    // Once the companion can go, a new try takes the file with it.
    fest.loesen();
    regel = nullptr;
    const index::Ergebnis e = loeschen();
    EXPECT_EQ(e.ok, 1);
    EXPECT_TRUE(e.fehler.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(jpg.path));
    EXPECT_FALSE(QFileInfo::exists(p("q/IMG_4711.CR2")));
    EXPECT_FALSE(gibt_zeile(jpg.id));
}

TEST_F(Marken, ScheiterndeDateiBehaeltZeileUndMarke) {
    test::datei_schreiben(p("q/b.CR2"), "rb");
    const index::Datei a = d("q/a.jpg", "A", "neu", "2023-01-01T00:00:00"),
                       b = d("q/b.jpg", "B", "neu", "2023-01-02T00:00:00"),
                       c = d("q/c.jpg", "C", "neu", "2023-01-03T00:00:00");
    // The row has no file_id, shown as "-" in the log, so it has to be found by the path of the
    // companion.
    con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path) VALUES(1, 't', 'move', ?, ?)",
                   {p("x/b.CR2"), p("q/b.CR2")});
    con.commit();
    index::vormerken(con, {a, b, c});
    regel = [&](Vorgang v, const QString& x, const QString&) -> std::optional<int> {
        // Refuses b.jpg but not b.CR2, so the companion is already gone when the failure comes.
        if ((v == Vorgang::loeschen || v == Vorgang::papierkorb) && x == b.path) return EBUSY;
        return std::nullopt;
    };
    for (bool papierkorb : {false, true}) {
        SCOPED_TRACE(papierkorb);
        // Reports of the first round would otherwise stand in front of those of the second.
        schritte.clear();
        // A file that fails still counts as a step, so the first round reports up to 3 of 3
        // although b stays.
        const index::Ergebnis e = loeschen(std::nullopt, papierkorb);
        // The first round deletes a and c; only b is left for the second.
        if (papierkorb)
            EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 1}}));
        else
            EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 3}, {2, 3}, {3, 3}}));
        EXPECT_EQ(e.ok, papierkorb ? 0 : 2);
        ASSERT_EQ(e.fehler.size(), 1);
        EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("b.jpg: ")));
        EXPECT_TRUE(QFileInfo::exists(b.path));
        EXPECT_FALSE(QFileInfo::exists(p("q/b.CR2")));  // companions go first
        EXPECT_EQ(status(b), QStringLiteral("loeschen"));
        // The companion that went can no longer be moved back.
        EXPECT_EQ(protokoll(),
                  (QStringList{"1 move x/b.CR2 -> q/b.CR2 - 1", "2 mark q/b.jpg -> q/b.jpg " + id(b) + " 0"}));
        EXPECT_FALSE(con.in_transaktion());
    }
}

TEST_F(Marken, KatalogFehlerWirdZurueckgerolltUndNichtsGeloescht) {
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
    index::vormerken(con, {a, b});
    // The trigger belongs to this connection and fires when the mark row of a is deleted.
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so getting
    // the row of the file back takes a rollback by the engine.
    con.skript("CREATE TEMP TRIGGER stopp BEFORE DELETE ON main.actions WHEN OLD.old_path LIKE '%/a.jpg' "
               "BEGIN SELECT RAISE(ABORT, 'kaputt'); END;");
    const index::Ergebnis e = loeschen();
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.fehler, QStringList{"a.jpg: kaputt"});
    // The file is still there, so the mark row has to be deleted before the file is touched: a
    // rollback can restore rows but not a deleted file.
    EXPECT_TRUE(QFileInfo::exists(a.path));
    EXPECT_TRUE(gibt_zeile(a.id));  // its row came back with the rollback
    // One failure does not end the run; b is deleted all the same.
    EXPECT_FALSE(gibt_zeile(b.id));
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Marken, PapierkorbNimmtDateiUndBegleiter) {
    test::datei_schreiben(p("q/a.CR2"), "ra");
    const index::Datei a = d("q/a.jpg", "A");
    index::vormerken(con, {a});
    // Called without callback, selection or mode, so the defaults of the engine apply.
    const index::Ergebnis e = index::endgueltig_loeschen(con);
    EXPECT_EQ(e.ok, 1);
    EXPECT_TRUE(e.fehler.isEmpty()) << e.fehler.join(u'\n').toStdString();
    // The home trash lies under XDG_DATA_HOME, and both files keep their names there.
    EXPECT_EQ(test::datei_lesen(xdg + QStringLiteral("/Trash/files/a.jpg")), QByteArray("A"));
    EXPECT_EQ(test::datei_lesen(xdg + QStringLiteral("/Trash/files/a.CR2")), QByteArray("ra"));
    EXPECT_FALSE(QFileInfo::exists(a.path));
}

}  // namespace
