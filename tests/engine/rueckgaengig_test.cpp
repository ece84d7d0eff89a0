/*
 * Exercises undoing the latest batch of logged actions, with real files in temporary folders and a
 * real catalogue. A test first stages what a run leaves behind: files on disk, their rows in
 * files, and rows in actions that share a batch id. It then calls index::rueckgaengig and compares
 * three things that have to agree afterwards: the returned counts and messages, the files on disk,
 * and the rows. Log rows that could not be undone keep undone=0, and index::letzte_aktion offers
 * them again as the next batch. Some tests run the real sorting, rotating, deleting or renaming
 * code instead of staging its result.
 */
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "engine/aktionen_intern.h"
#include "engine/ausfuehren.h"
#include "engine/datensaetze.h"
#include "engine/drehen.h"
#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/marken.h"
#include "engine/ordner.h"
#include "engine/plan.h"
#include "engine/rueckgaengig_intern.h"
#include "languages/sprache.h"
#include "platform/dateien.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

// The helpers write straight to the catalogue and commit at once, so rueckgaengig starts with no
// transaction open and sees the staged state as a finished earlier run.
class Rueckgaengig : public test::KatalogUmgebung {
protected:
    QString z, q;  // target root, a source folder outside it

    void SetUp() override {
        test::KatalogUmgebung::SetUp();
        z = tmp.path() + QStringLiteral("/ziel");
        q = tmp.path() + QStringLiteral("/quelle");
        QDir().mkpath(z);
        QDir().mkpath(q);
        // The target root decides which status a file gets back: rows inside it return to
        // 'einsortiert', rows outside it to 'neu'. It has to be set before a test undoes anything.
        index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), z);
    }

    // A file on disk with its catalogue row, as the scan leaves it.
    qint64 datei(const QString& pfad, const QByteArray& inhalt = "bild", const char* status = "neu") {
        // The file is written first because its row takes size and mtime from the disk. Undo tells
        // a moved file from a foreign one by such values, so invented numbers would make a genuine
        // file look replaced.
        test::datei_schreiben(pfad, inhalt);
        const auto info = platform::datei_info(pfad);
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, ?, ?, 'image', ?)",
                       {pfad, info->size, info->mtime, QString::fromUtf8(status)});
        const qint64 id = con.letzte_id();
        con.commit();
        return id;
    }
    // A copy as execution makes it: same content and times.
    static void kopieren(const QString& alt, const QString& neu) {
        // A failing ASSERT leaves just this helper, not the test that called it; the test runs on
        // and its later checks fail as well.
        ASSERT_TRUE(QFile::copy(alt, neu));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(alt).constData(), &st), 0);
        // utimensat expects the access time first and the modification time second. Without this
        // step the copy would carry the time of copying and could be taken for another file when
        // it is undone.
        const timespec zeiten[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(neu).constData(), zeiten, 0), 0);
    }
    static void zeit_setzen(const QString& pfad, timespec t) {
        const timespec zeiten[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0), 0);
    }
    // What a sort run leaves: the file moved (or copied) and its row written.
    void bewegt(qint64 batch, const QString& op, const QString& alt, const QString& neu, std::optional<qint64> id,
                const char* ts = "2024-05-01T10:00:00") {
        // QFile::rename and QFile::copy do not create missing folders, so the target's month or
        // topic folder has to exist first.
        QDir().mkpath(pfad::eltern(neu));
        if (op == index::OP_MOVE)
            ASSERT_TRUE(QFile::rename(alt, neu));
        else
            kopieren(alt, neu);
        // Companions such as RAW files are logged with an empty id: they have a row in actions but
        // none in files, so the updates below skip them.
        index::_protokollieren(con, batch, QString::fromUtf8(ts), op, alt, neu, id);
        // After a move the row follows the file to its new path. After a copy it stays with the
        // original, and just the status changes.
        if (id && op == index::OP_MOVE)
            con.ausfuehren("UPDATE files SET path=?, status='einsortiert' WHERE id=?", {neu, *id});
        if (id && op == index::OP_COPY) con.ausfuehren("UPDATE files SET status='einsortiert' WHERE id=?", {*id});
        con.commit();
    }
    // A mark moves nothing, so the same path is logged as old and new. The default time is one
    // second later than that of bewegt, which lets a test tell whether a batch reports the time of
    // its marks or of its moves.
    void markiert(qint64 batch, qint64 id, const QString& pfad, const char* ts = "2024-05-01T10:00:01") {
        con.ausfuehren("UPDATE files SET status='loeschen' WHERE id=?", {id});
        index::_protokollieren(con, batch, QString::fromUtf8(ts), index::OP_MARK, pfad, pfad, id);
        con.commit();
    }
    // Joins path and status so that one comparison checks both, for example "<q>/a.jpg neu". A
    // bare "-" means the row no longer exists.
    QString zeile(qint64 id) {
        index::Abfrage a = con.abfrage("SELECT path, status FROM files WHERE id=?", {id});
        return a.naechste() ? a.text("path") + u' ' + a.text("status") : QStringLiteral("-");
    }
    // Counts over all batches, not just the latest. A result of -1 means the query gave no row and
    // cannot be mistaken for a real count.
    qint64 offen() {
        index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM actions WHERE undone=0");
        return a.naechste() ? a.ganz("n") : -1;
    }
    QString papierkorb(const QString& name) const { return xdg + QStringLiteral("/Trash/files/") + name; }
};

// Batch 7 mixes two marks, three files with rows and one companion, and has to go back as a whole
// before the older batch 6 gets its turn.
TEST_F(Rueckgaengig, SortierlaufMitBegleiterUndZweiMarkenGehtGanzZurueck) {
    const qint64 d1 = datei(q + "/d1.jpg", "d1"), d2 = datei(q + "/d2.jpg", "d2");
    const qint64 a = datei(q + "/a.jpg", "a"), b = datei(q + "/b.jpg", "b"), c = datei(q + "/c.jpg", "c");
    test::datei_schreiben(q + "/a.CR2", "raw");
    const QString m = z + "/2021-01";
    // Marks first with their own time, then each file with its companion.
    markiert(7, d1, q + "/d1.jpg");
    markiert(7, d2, q + "/d2.jpg");
    bewegt(7, index::OP_MOVE, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(7, index::OP_MOVE, q + "/a.CR2", m + "/a.CR2", std::nullopt);
    bewegt(7, index::OP_MOVE, q + "/b.jpg", m + "/b.jpg", b);
    bewegt(7, index::OP_MOVE, q + "/c.jpg", m + "/c.jpg", c);
    // Logged after batch 7 but with a lower number and an earlier time, so picking the row
    // inserted last would wrongly choose this batch.
    index::_protokollieren(con, 6, "2024-04-01T09:00:00", index::OP_MARK, q + "/c.jpg", q + "/c.jpg", c);
    con.commit();

    const auto la = index::letzte_aktion(con);
    ASSERT_TRUE(la);
    EXPECT_EQ(la->batch_id, 7);
    // Batch 7 has six log rows, 2 marks and 4 moves. The companion a.CR2 belongs to a.jpg and is
    // not counted by itself, which leaves 5.
    EXPECT_EQ(la->anzahl, 5);
    EXPECT_EQ(la->op, index::OP_MOVE);  // what happens to the files, not to the marks
    // The moves carry 10:00:00, the marks 10:00:01. The marks were logged first, so neither the
    // first row nor the latest time of the batch would give the right answer by rule.
    EXPECT_EQ(la->ts, QStringLiteral("2024-05-01T10:00:00"));

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 5);
    EXPECT_EQ(e.fehler, QStringList());
    for (const char* n : {"a.jpg", "a.CR2", "b.jpg", "c.jpg"}) EXPECT_TRUE(QFileInfo::exists(q + "/" + n)) << n;
    EXPECT_FALSE(QFileInfo::exists(m));  // the emptied month folder goes
    for (qint64 id : {a, b, c}) EXPECT_TRUE(zeile(id).endsWith(u" neu")) << zeile(id).toStdString();
    EXPECT_EQ(zeile(a), q + "/a.jpg neu");
    EXPECT_EQ(zeile(d1), q + "/d1.jpg neu");
    EXPECT_EQ(zeile(d2), q + "/d2.jpg neu");
    // A transaction left open would keep the catalogue locked for other writers, and its changes
    // would be lost when the connection closes.
    EXPECT_FALSE(con.in_transaktion());

    // The older batch is next; once it is undone nothing is left.
    EXPECT_EQ(index::letzte_aktion(con)->batch_id, 6);
    EXPECT_EQ(index::rueckgaengig(con).ok, 1);
    EXPECT_FALSE(index::letzte_aktion(con));
    // With nothing left to undo the call is no error: it returns zero and an empty list.
    const index::Ergebnis leer = index::rueckgaengig(con);
    EXPECT_EQ(leer.ok, 0);
    EXPECT_TRUE(leer.fehler.isEmpty());
}

// Here index::ausfuehren writes the log itself, so the test also ties the format it writes to the
// one undo reads. Duplicates come first and between the moves, to check that they do not decide
// what the batch is reported as.
TEST_F(Rueckgaengig, EchterSortierlaufMitDoppeltenGehtZurueck) {
    const QString m = z + "/2021-01";
    // Creates the source file and its row, then the plan entry for it. It uses EXPECT because
    // ASSERT needs a function that returns nothing, and this one returns the entry.
    const auto eintrag = [&](const QString& name, bool doppelt, QList<std::pair<QString, QString>> begleiter = {}) {
        index::PlanEintrag e;
        const qint64 id = datei(q + "/" + name, name.toUtf8());
        index::Abfrage a = con.abfrage("SELECT * FROM files WHERE id=?", {id});
        EXPECT_TRUE(a.naechste());
        e.file = index::Datei::aus(a);
        e.alt = q + "/" + name;
        e.neu = m + "/" + name;
        e.doppelt = doppelt;
        e.begleiter = begleiter;
        if (doppelt) test::datei_schreiben(e.neu, name.toUtf8());  // the identical copy in the target
        return e;
    };
    // The companions are written by hand because they get no catalogue row; the plan entries name
    // them by path.
    test::datei_schreiben(q + "/a.CR2", "raw a");
    test::datei_schreiben(q + "/d1.CR2", "raw d1");
    const QList<index::PlanEintrag> plan = {
        eintrag("d1.jpg", true, {{q + "/d1.CR2", m + "/d1.CR2"}}),
        eintrag("a.jpg", false, {{q + "/a.CR2", m + "/a.CR2"}}),
        eintrag("d2.jpg", true),
        eintrag("b.jpg", false),
        eintrag("c.jpg", false),
    };
    ASSERT_EQ(index::ausfuehren(con, plan).ok, 5);
    const auto la = index::letzte_aktion(con);
    ASSERT_TRUE(la);
    // Five entries give five, although seven source files take part: the two RAW files count with
    // their pictures.
    EXPECT_EQ(la->anzahl, 5);
    EXPECT_EQ(la->op, index::OP_MOVE);

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 5);
    EXPECT_EQ(e.fehler, QStringList());
    for (const char* n : {"a.jpg", "a.CR2", "b.jpg", "c.jpg", "d1.jpg", "d1.CR2", "d2.jpg"})
        EXPECT_TRUE(QFileInfo::exists(q + "/" + n)) << n;
    // Both copies lay in the target before the run, so undo must not take them away, and the month
    // folder stays because it is not empty. entryList sorts by name, which makes the fixed order
    // in the comparison valid.
    EXPECT_EQ(QDir(m).entryList(QDir::Files), (QStringList{"d1.jpg", "d2.jpg"}));  // the copies stay
    for (const index::PlanEintrag& p : plan) EXPECT_EQ(zeile(p.file.id), p.alt + " neu");
    EXPECT_FALSE(index::letzte_aktion(con));
}

// One blocked row must not stop the others: a goes back while b keeps its place, its row and its
// open log entry.
TEST_F(Rueckgaengig, BelegterAlterPlatzLaesstGenauDieseZeileOffen) {
    const qint64 a = datei(q + "/a.jpg", "a"), b = datei(q + "/b.jpg", "b");
    const QString m = z + "/2021-02";
    bewegt(1, index::OP_MOVE, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(1, index::OP_MOVE, q + "/b.jpg", m + "/b.jpg", b);
    // Written after the move, so undo finds the old place taken. The newcomer has 10 bytes against
    // the 1 byte of the moved file, so it cannot pass for b itself.
    test::datei_schreiben(q + "/b.jpg", "neue Datei");

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.fehler, QStringList{"b.jpg: Dort liegt schon etwas: " + q + "/b.jpg"});
    EXPECT_EQ(test::datei_lesen(q + "/b.jpg"), "neue Datei");
    EXPECT_EQ(test::datei_lesen(m + "/b.jpg"), "b");
    EXPECT_EQ(zeile(b), m + "/b.jpg einsortiert");
    EXPECT_EQ(zeile(a), q + "/a.jpg neu");
    EXPECT_TRUE(QFileInfo::exists(m));  // still holds b
    const auto la = index::letzte_aktion(con);
    ASSERT_TRUE(la);
    EXPECT_EQ(la->batch_id, 1);
    // The row of a is closed, so the batch that is offered again holds just b.
    EXPECT_EQ(la->anzahl, 1);
    EXPECT_FALSE(con.in_transaktion());
}

// The window's progress dialog counts every open row of the batch, the one
// that fails too, and ends at the total.
TEST_F(Rueckgaengig, FortschrittZaehltJedeZeile) {
    const qint64 a = datei(q + "/a.jpg", "a"), b = datei(q + "/b.jpg", "b");
    test::datei_schreiben(q + "/a.CR2", "raw");
    const QString m = z + "/2021-02";
    bewegt(1, index::OP_MOVE, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(1, index::OP_MOVE, q + "/a.CR2", m + "/a.CR2", std::nullopt);
    bewegt(1, index::OP_MOVE, q + "/b.jpg", m + "/b.jpg", b);
    test::datei_schreiben(q + "/b.jpg", "neue Datei");
    // Collects each (step, total) pair. The total counts log rows, so the companion is a step of
    // its own: three steps here, while ok counts a.jpg and its RAW file as one and b.jpg as an
    // error.
    QList<std::pair<qint64, qint64>> schritte;
    const index::Ergebnis e = index::rueckgaengig(con, [&](qint64 i, qint64 n) { schritte.append({i, n}); });
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.fehler.size(), 1);
    EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 3}, {2, 3}, {3, 3}}));
    // The row left open is the next undo's whole batch.
    schritte.clear();
    // Frees the old place, so that the row left open can now succeed.
    ASSERT_TRUE(QFile::remove(q + "/b.jpg"));
    EXPECT_EQ(index::rueckgaengig(con, [&](qint64 i, qint64 n) { schritte.append({i, n}); }).ok, 1);
    EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 1}}));
    EXPECT_FALSE(index::letzte_aktion(con));
}

// An undo killed after moving files back, before its commit: the files lie
// at their old places while their rows are open. The row's own file there
// (same size) counts as undone; another file there does not.
TEST_F(Rueckgaengig, SchonZurueckgelegteDateiGiltAlsZurueckgeholt) {
    const qint64 a = datei(q + "/a.jpg", "a"), b = datei(q + "/b.jpg", "b");
    test::datei_schreiben(q + "/a.CR2", "ra");
    const QString m = z + "/2021-02";
    bewegt(1, index::OP_MOVE, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(1, index::OP_MOVE, q + "/a.CR2", m + "/a.CR2", std::nullopt);
    bewegt(1, index::OP_MOVE, q + "/b.jpg", m + "/b.jpg", b);
    // Moves the files back on disk without touching the catalogue, which is the state such an
    // interrupted undo leaves.
    for (const char* n : {"/a.jpg", "/a.CR2", "/b.jpg"}) ASSERT_TRUE(QFile::rename(m + n, q + n));
    // Replaces the returned b.jpg, 1 byte long, with a file of 17 bytes. Nothing lies at the new
    // place either, so undo has no file it could identify as b.
    test::datei_schreiben(q + "/b.jpg", "eine andere Datei");

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.fehler.size(), 1);
    EXPECT_TRUE(e.fehler.value(0).startsWith("b.jpg: ")) << e.fehler.value(0).toStdString();
    EXPECT_EQ(zeile(a), q + "/a.jpg neu");
    EXPECT_EQ(zeile(b), m + "/b.jpg einsortiert");
    EXPECT_EQ(test::datei_lesen(q + "/b.jpg"), "eine andere Datei");
    // The rows of a.jpg and its companion were both closed though no file had to be moved; the one
    // for b.jpg remains.
    EXPECT_EQ(offen(), 1);
    EXPECT_FALSE(con.in_transaktion());
}

// Undoing a copy removes the copy and leaves the original where it is; the original's row gets its
// status back according to whether it lies inside the target root.
TEST_F(Rueckgaengig, KopienGehenInDenPapierkorbUndQuellenBekommenIhrenOrtsstatus) {
    const qint64 a = datei(q + "/a.jpg", "a");
    test::datei_schreiben(q + "/a.CR2", "raw");
    const qint64 innen = datei(z + "/Alt/i.jpg", "i", "einsortiert");  // a source inside the target root
    const QString m = z + "/2021-03";
    bewegt(2, index::OP_COPY, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(2, index::OP_COPY, q + "/a.CR2", m + "/a.CR2", std::nullopt);
    bewegt(2, index::OP_COPY, z + "/Alt/i.jpg", m + "/i.jpg", innen);
    // The target root was read meanwhile: the copy has a row of its own.
    const auto info = platform::datei_info(m + "/a.jpg");
    con.ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, ?, ?, 'image', 'einsortiert')",
                   {m + "/a.jpg", info->size, info->mtime});
    const qint64 kopie_zeile = con.letzte_id();
    con.commit();
    EXPECT_EQ(index::letzte_aktion(con)->op, index::OP_COPY);

    const index::Ergebnis e = index::rueckgaengig(con);
    // Three copies go to the trash but two are counted, since a.CR2 goes with a.jpg.
    EXPECT_EQ(e.ok, 2);
    EXPECT_EQ(e.fehler, QStringList());
    EXPECT_FALSE(QFileInfo::exists(m));
    for (const char* n : {"a.jpg", "a.CR2", "i.jpg"}) EXPECT_TRUE(QFileInfo::exists(papierkorb(n))) << n;
    EXPECT_EQ(test::datei_lesen(q + "/a.jpg"), "a");
    EXPECT_EQ(test::datei_lesen(q + "/a.CR2"), "raw");
    EXPECT_EQ(test::datei_lesen(z + "/Alt/i.jpg"), "i");
    EXPECT_EQ(zeile(a), q + "/a.jpg neu");
    EXPECT_EQ(zeile(innen), z + "/Alt/i.jpg einsortiert");
    // The row that reading the target root gave the copy has to go with the file, or the catalogue
    // would list a picture that is no longer there.
    EXPECT_EQ(zeile(kopie_zeile), QStringLiteral("-"));
}

TEST_F(Rueckgaengig, PapierkorbVerweigertKopieBleibtMitIhremKatalog) {
    const qint64 a = datei(q + "/a.jpg", "a");
    const QString m = z + "/2021-09";
    bewegt(10, index::OP_COPY, q + "/a.jpg", m + "/a.jpg", a);
    const auto info = platform::datei_info(m + "/a.jpg");
    con.ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, ?, ?, 'image', 'einsortiert')",
                   {m + "/a.jpg", info->size, info->mtime});
    const qint64 kopie_zeile = con.letzte_id();
    con.commit();
    index::Ergebnis e;
    {
        // Makes just the trash operation fail with EIO; returning nullopt lets other operations
        // run normally. The hook ends with this block, which is why e is declared outside it.
        const platform::EingriffSetzen eingriff([](platform::Vorgang v, const QString&, const QString&) {
            return v == platform::Vorgang::papierkorb ? std::optional<int>(EIO) : std::nullopt;
        });
        e = index::rueckgaengig(con);
    }
    EXPECT_EQ(e.ok, 0);
    ASSERT_EQ(e.fehler.size(), 1);
    // Compares just the beginning, because the rest is the reason for the failure and not fixed by
    // this test.
    EXPECT_TRUE(e.fehler[0].startsWith(QStringLiteral("a.jpg: Papierkorb nicht möglich: "))) << e.fehler[0].toStdString();
    EXPECT_EQ(test::datei_lesen(m + "/a.jpg"), "a");
    EXPECT_EQ(zeile(a), q + "/a.jpg einsortiert");
    // The copy is still on disk, so its own row must survive too. Deleting that row regardless of
    // the outcome in the trash would lose a file from the catalogue.
    EXPECT_EQ(zeile(kopie_zeile), m + "/a.jpg einsortiert");
    EXPECT_EQ(offen(), 1);
    EXPECT_FALSE(con.in_transaktion());
}

// Before a copy is trashed its original has to be found at the old place. Otherwise undo would
// remove the last copy of the picture.
TEST_F(Rueckgaengig, KopieOhneIhrOriginalBleibt) {
    const qint64 a = datei(q + "/a.jpg", "a"), k = datei(q + "/k.jpg", "k");
    test::datei_schreiben(q + "/a.CR2", "raw");
    const QString m = z + "/2021-05";
    bewegt(4, index::OP_COPY, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(4, index::OP_COPY, q + "/a.CR2", m + "/a.CR2", std::nullopt);
    bewegt(4, index::OP_COPY, q + "/k.jpg", m + "/k.jpg", k);
    // The originals of a.jpg and its RAW file are deleted for good through
    // the program; the card that held k.jpg is wiped and reused, and a new
    // k.jpg lies there now.
    index::Datei d;
    d.id = a;
    d.path = q + "/a.jpg";
    index::vormerken(con, {d});
    ASSERT_EQ(index::endgueltig_loeschen(con, nullptr, false).ok, 1);
    ASSERT_FALSE(QFileInfo::exists(q + "/a.CR2"));
    QFile::remove(q + "/k.jpg");
    // A file of the right name is not enough: this one has 10 bytes, while the copied k.jpg has 1.
    test::datei_schreiben(q + "/k.jpg", "neues Bild");

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 0);
    // Errors are listed per log row, so the companion a.CR2 has its own entry beside a.jpg and
    // k.jpg, unlike in the ok count.
    EXPECT_EQ(e.fehler.size(), 3);
    // The copies are the last ones: they stay where they are.
    EXPECT_EQ(test::datei_lesen(m + "/a.jpg"), "a");
    EXPECT_EQ(test::datei_lesen(m + "/a.CR2"), "raw");
    EXPECT_EQ(test::datei_lesen(m + "/k.jpg"), "k");
    EXPECT_EQ(test::datei_lesen(q + "/k.jpg"), "neues Bild");
    EXPECT_EQ(zeile(k), q + "/k.jpg einsortiert");
    EXPECT_EQ(offen(), 3);
}

TEST_F(Rueckgaengig, EineAndereDateiAmNeuenPlatzBleibtUnberuehrt) {
    const qint64 a = datei(q + "/a.jpg", "a"), k = datei(q + "/k.jpg", "k"), f = datei(q + "/f.jpg", "f");
    const QString m = z + "/2021-04";
    bewegt(3, index::OP_MOVE, q + "/a.jpg", m + "/a.jpg", a);
    bewegt(3, index::OP_COPY, q + "/k.jpg", m + "/k.jpg", k);
    bewegt(3, index::OP_MOVE, q + "/f.jpg", m + "/f.jpg", f);
    // Both places now hold other files of the same name: one larger, one of
    // the same size but from another time.
    QFile::remove(m + "/a.jpg");
    QFile::remove(m + "/k.jpg");
    test::datei_schreiben(m + "/a.jpg", "anderes Bild");
    test::datei_schreiben(m + "/k.jpg", "K");
    // "K" is 1 byte long like the original "k", so size alone cannot tell them apart; the distant
    // modification time has to.
    zeit_setzen(m + "/k.jpg", {1000000000, 0});
    // A drive with coarse file times cut f's time to whole seconds: still f.
    const auto vorher = platform::datei_info(m + "/f.jpg");
    // The cast drops the fraction, so the time on disk lies less than one second before the
    // recorded one. The comparison has to tolerate that gap, or files on such drives could not be
    // undone.
    zeit_setzen(m + "/f.jpg", {static_cast<time_t>(vorher->mtime), 0});

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 1);
    // Logged as a, k, f but reported as k, then a: undo works from the newest row back to the
    // oldest.
    EXPECT_EQ(e.fehler, (QStringList{"k.jpg: Dort liegt inzwischen eine andere Datei: " + m + "/k.jpg",
                                     "a.jpg: Dort liegt inzwischen eine andere Datei: " + m + "/a.jpg"}));
    EXPECT_EQ(test::datei_lesen(m + "/a.jpg"), "anderes Bild");
    EXPECT_EQ(test::datei_lesen(m + "/k.jpg"), "K");
    EXPECT_FALSE(QFileInfo::exists(q + "/a.jpg"));
    EXPECT_FALSE(QFileInfo::exists(papierkorb("k.jpg")));
    EXPECT_EQ(zeile(k), q + "/k.jpg einsortiert");
    EXPECT_EQ(zeile(f), q + "/f.jpg neu");
    EXPECT_EQ(offen(), 2);
}

// Each case logs its operations with the times T1, T2 and so on. For mark, copy, mark the answer
// is "copy" and T2, the time of the first row that is not a mark; a batch of marks alone reports
// "mark" and T1.
TEST_F(Rueckgaengig, LetzteAktionNenntDenSortierlaufNichtSeineMarken) {
    const struct {
        QStringList ops;
        const char* op;
        const char* ts;
    } faelle[] = {
        {{"mark", "move", "move"}, "move", "T2"},
        {{"move", "mark"}, "move", "T1"},
        {{"mark", "copy", "mark"}, "copy", "T2"},
        {{"mark", "mark"}, "mark", "T1"},
        {{"rotate:90"}, "rotate:90", "T1"},
    };
    // Each case gets a higher number than the one before, so its batch is the latest although the
    // earlier ones are still open.
    qint64 batch = 100;
    for (const auto& f : faelle) {
        ++batch;
        int n = 0;
        for (const QString& op : f.ops)
            index::_protokollieren(con, batch, QStringLiteral("T%1").arg(++n), op, "/a", "/a", n);
        con.commit();
        const auto la = index::letzte_aktion(con);
        ASSERT_TRUE(la);
        EXPECT_EQ(la->batch_id, batch);
        EXPECT_EQ(la->anzahl, f.ops.size());
        EXPECT_EQ(la->op, QString::fromUtf8(f.op)) << f.ops.join(u',').toStdString();
        EXPECT_EQ(la->ts, QString::fromUtf8(f.ts)) << f.ops.join(u',').toStdString();
    }
}

TEST_F(Rueckgaengig, LeereMonatsUndUnklarOrdnerGehenThemenordnerBleiben) {
    // Fixes the interface language to German, so that the English folder name below has to be
    // recognised whatever language is in use.
    sprache::setzen(QStringLiteral("de"));
    const QString unklar_en = z + "/Urlaub/Date unknown";
    const QString mehr = z + "/2021-05";
    const struct {
        QString von, nach;
    } laeufe[] = {
        {q + "/1.jpg", z + "/Urlaub/2021-06/1.jpg"},  // month folder emptied, its topic parent stays
        {q + "/2.jpg", unklar_en + "/2.jpg"},        // unsure-date folder of another language
        {q + "/3.jpg", mehr + "/3.jpg"},             // month folder that keeps another file
        {q + "/4.jpg", z + "/Thema/4.jpg"},          // topic folder emptied: stays
    };
    // The call to datei is an argument and therefore creates the file before bewegt starts to move
    // it.
    for (const auto& l : laeufe) bewegt(4, index::OP_MOVE, l.von, l.nach, datei(l.von));
    test::datei_schreiben(mehr + "/fremd.jpg");

    EXPECT_EQ(index::rueckgaengig(con).ok, 4);
    EXPECT_FALSE(QFileInfo::exists(z + "/Urlaub/2021-06"));
    EXPECT_FALSE(QFileInfo::exists(unklar_en));
    // Both subfolders of Urlaub are gone by now, so it is empty and stays all the same: removal
    // stops at the month or unsure-date folder and does not climb to the parent.
    EXPECT_TRUE(QFileInfo::exists(z + "/Urlaub"));
    EXPECT_TRUE(QFileInfo::exists(mehr + "/fremd.jpg"));
    EXPECT_TRUE(QFileInfo(z + "/Thema").isDir());
}

TEST_F(Rueckgaengig, MarkenBekommenDenStatusIhresOrtes) {
    const qint64 innen = datei(z + "/2020-01/x.jpg", "x", "einsortiert");
    const qint64 aussen = datei(q + "/y.jpg", "y");
    const qint64 geholt = datei(q + "/w.jpg", "w");
    markiert(5, innen, z + "/2020-01/x.jpg");
    markiert(5, aussen, q + "/y.jpg");
    markiert(5, geholt, q + "/w.jpg");
    // Restored meanwhile (and so no longer marked).
    con.ausfuehren("UPDATE files SET status='einsortiert' WHERE id=?", {geholt});
    con.commit();

    const index::Ergebnis e = index::rueckgaengig(con);
    // The row that needed no change still counts as undone, otherwise it would stay open and come
    // up again.
    EXPECT_EQ(e.ok, 3);
    EXPECT_EQ(zeile(innen), z + "/2020-01/x.jpg einsortiert");
    EXPECT_EQ(zeile(aussen), q + "/y.jpg neu");
    EXPECT_EQ(zeile(geholt), q + "/w.jpg einsortiert");  // no longer marked: left alone
    EXPECT_TRUE(QFileInfo::exists(z + "/2020-01/x.jpg"));

    EXPECT_EQ(index::_status_am_ort(con, z + "/a/b.jpg"), QStringLiteral("einsortiert"));
    // Upper and lower case make no difference when a path is compared with the root.
    EXPECT_EQ(index::_status_am_ort(con, z.toUpper() + "/b.jpg"), QStringLiteral("einsortiert"));
    // The root itself does not count as lying inside the root.
    EXPECT_EQ(index::_status_am_ort(con, z), QStringLiteral("neu"));
    // "ziel 2" begins with the same letters as "ziel", so a plain prefix test would be wrong; the
    // root has to be followed by a separator.
    EXPECT_EQ(index::_status_am_ort(con, z + " 2/b.jpg"), QStringLiteral("neu"));
}

TEST_F(Rueckgaengig, DrehungWirdZurueckgedreht) {
    const QString p = z + "/2020-02/bild.png";
    QDir().mkpath(pfad::eltern(p));
    // The uneven sides show a quarter turn and the single red corner shows its direction. PNG
    // stores pixels without loss, so exact colours can be compared.
    QImage bild(4, 2, QImage::Format_RGB32);
    bild.fill(Qt::white);
    bild.setPixel(0, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(bild.save(p));
    const auto info = platform::datei_info(p);
    con.ausfuehren("INSERT INTO files (path, size, mtime, kind, width, height) VALUES (?, ?, ?, 'image', 4, 2)",
                   {p, info->size, info->mtime});
    con.commit();
    QList<index::Datei> dateien;
    {
        index::Abfrage a = con.abfrage("SELECT * FROM files");
        while (a.naechste()) dateien << index::Datei::aus(a);
    }
    ASSERT_EQ(index::drehen(con, dateien, 90).ok, 1);
    // Confirms that the file really was turned from 4x2 to 2x4; without this an undo that does
    // nothing could pass.
    ASSERT_EQ(QImage(p).size(), QSize(2, 4));

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 1);
    EXPECT_EQ(e.fehler, QStringList());
    const QImage zurueck(p);
    EXPECT_EQ(zurueck.size(), QSize(4, 2));
    // Size alone would not do: a second turn in the same direction also gives 4x2, but puts the
    // red pixel at (3, 1).
    EXPECT_EQ(zurueck.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_FALSE(index::letzte_aktion(con));
}

TEST_F(Rueckgaengig, FehlschlagendeZeileWirdZurueckgerolltUndDiePlatteZurueckgestellt) {
    const qint64 d = datei(q + "/d.jpg", "d");
    const qint64 a = datei(q + "/a.jpg", "a");
    markiert(8, d, q + "/d.jpg");
    bewegt(8, index::OP_MOVE, q + "/a.jpg", z + "/2021-07/a.jpg", a);
    // Flagging a row undone fails after its other statements went through.
    con.skript("CREATE TEMP TRIGGER kaputt BEFORE UPDATE OF undone ON actions "
               "BEGIN SELECT RAISE(ABORT, 'kaputt'); END;");

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 0);
    // Each row fails by itself, and the error of one does not keep the other from being tried.
    EXPECT_EQ(e.fehler.size(), 2);
    EXPECT_FALSE(con.in_transaktion());
    con.skript("DROP TRIGGER kaputt");
    // Changes no value, but the commit would make permanent whatever a failed undo had left
    // pending, so the checks below would then see it.
    con.ausfuehren("UPDATE settings SET value=value");  // a later, unrelated commit
    con.commit();
    EXPECT_EQ(zeile(d), q + "/d.jpg loeschen");
    EXPECT_EQ(zeile(a), z + "/2021-07/a.jpg einsortiert");
    // File and row have to name the same place again. A row pointing to the target while the file
    // lay in the source folder would break the next attempt.
    EXPECT_EQ(test::datei_lesen(z + "/2021-07/a.jpg"), "a");
    EXPECT_FALSE(QFileInfo::exists(q + "/a.jpg"));
    EXPECT_EQ(offen(), 2);

    // Once the catalogue works again, the same batch goes back in full.
    EXPECT_EQ(index::rueckgaengig(con).ok, 2);
    EXPECT_EQ(zeile(a), q + "/a.jpg neu");
}

// Covers both ends of a logged move: for x the folder it came from is renamed, for s the folder it
// went to. The log has to follow both renames for undo to find the files.
TEST_F(Rueckgaengig, NachUmbenennenKommenDateienInDenOrdnerUnterNeuemNamen) {
    const qint64 x = datei(z + "/Alt/x.jpg", "x", "einsortiert");  // sorted out of a folder of the target
    const qint64 s = datei(q + "/s.jpg", "s");                       // sorted into a topic folder
    bewegt(9, index::OP_MOVE, z + "/Alt/x.jpg", z + "/2021-08/x.jpg", x);
    bewegt(9, index::OP_MOVE, q + "/s.jpg", z + "/Urlaub/s.jpg", s);
    index::ordner_umbenennen(con, z + "/Alt", z + "/Neu");
    index::ordner_umbenennen(con, z + "/Urlaub", z + "/Reise");

    const index::Ergebnis e = index::rueckgaengig(con);
    EXPECT_EQ(e.ok, 2);
    EXPECT_EQ(e.fehler, QStringList());
    EXPECT_EQ(test::datei_lesen(z + "/Neu/x.jpg"), "x");
    // Going by the old name would create this folder again and split x from the contents of the
    // renamed one.
    EXPECT_FALSE(QFileInfo::exists(z + "/Alt"));
    EXPECT_EQ(zeile(x), z + "/Neu/x.jpg einsortiert");
    EXPECT_EQ(test::datei_lesen(q + "/s.jpg"), "s");
    EXPECT_EQ(zeile(s), q + "/s.jpg neu");
}

}  // namespace
