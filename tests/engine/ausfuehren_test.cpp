/*
 * Runs sorting plans against real files and a catalogue, then compares three results: the files on
 * disk, the rows in files and the log lines in actions. A typical test puts files in source
 * folders and perhaps in the target, lets index::plan choose the destinations, and passes that
 * plan to index::ausfuehren. Several tests disturb this path, with files that appear after
 * planning, triggers that make catalogue writes fail, links, or a rule that replaces disk
 * operations. Some go on to final deletion, because a wrong mark or a stale row would only cost a
 * photo there.
 */
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/ausfuehren.h"
#include "engine/marken.h"
#include "engine/plan.h"
#include "engine/ziel_lesen_intern.h"
#include "tests/engine/sortier_hilfen.h"
#include "tests/hilfen/toter_prozess.h"

using namespace zv;

namespace {

// The progress calls and the plan-and-run step shared by the tests; catalogue, target folder and
// file helpers come from the base class.
class Ausfuehren : public test::Sortierung {
protected:
    // Gathers the (done, total) pairs in call order. Nothing clears it between runs, so a test
    // with two runs sees the pairs of both.
    QList<std::pair<qint64, qint64>> schritte;
    // Plans and runs in one go, so the plan reflects the disk as it is at this call. A test that
    // needs a change between planning and running has to call index::plan itself.
    index::Ergebnis los(const QList<index::Datei>& dateien, bool kopieren = false) {
        return index::ausfuehren(con, index::plan(con, dateien, ziel), kopieren,
                                 [this](qint64 i, qint64 n) { schritte.append({i, n}); });
    }
    // The catalogue id as it appears in the log lines; companions have no row of their own and
    // show "-" there.
    QString id(const index::Datei& f) const { return QString::number(f.id); }
};

// Marks come first in the log even though the duplicates stand third and fifth in the input, and a
// companion follows directly after its own file.
TEST_F(Ausfuehren, DoppelteZuerstVorgemerktDannJedeDateiMitBegleiternUnterEinemBatch) {
    // An earlier batch 4 in the log makes this run number 5, which shows that the number continues
    // from the stored ones.
    con.ausfuehren("INSERT INTO actions(batch_id, ts, op, old_path, new_path) VALUES(4, 'x', 'move', '/a', '/b')");
    con.commit();
    test::datei_schreiben(p("q/a.CR2"), "ra");
    test::datei_schreiben(p("ziel/2023-05/d.jpg"), "D");
    // dd has the same content as the d.jpg already in the target, a2 the same as a. Since a
    // precedes a2 in the list, a is moved and a2 is the duplicate.
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B"), dd = d("q/d.jpg", "D"), c = d("q/c.jpg", "C"),
                       a2 = d("q2/a.jpg", "A");

    const index::Ergebnis e = los({a, b, dd, c, a2});
    // Three moved files plus two marked ones; the companion a.CR2 is moved too but not counted.
    EXPECT_EQ(e.ok, 5);
    EXPECT_EQ(e.fehler, QStringList());
    // The total is 3, not 5: progress covers the files to be moved and leaves out the marks and
    // the companion.
    EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 3}, {2, 3}, {3, 3}}));
    // mid(1) skips the row of batch 4 inserted above.
    EXPECT_EQ(protokoll().mid(1), (QStringList{
                                      "5 mark q/d.jpg -> q/d.jpg " + id(dd) + " 0",
                                      "5 mark q2/a.jpg -> q2/a.jpg " + id(a2) + " 0",
                                      "5 move q/a.jpg -> ziel/2023-05/a.jpg " + id(a) + " 0",
                                      "5 move q/a.CR2 -> ziel/2023-05/a.CR2 - 0",
                                      "5 move q/b.jpg -> ziel/2023-05/b.jpg " + id(b) + " 0",
                                      "5 move q/c.jpg -> ziel/2023-05/c.jpg " + id(c) + " 0",
                                  }));
    EXPECT_EQ(zeile(a.id).path, p("ziel/2023-05/a.jpg"));
    EXPECT_EQ(zeile(a.id).status, QStringLiteral("einsortiert"));
    EXPECT_EQ(zeile(dd.id).status, QStringLiteral("loeschen"));
    EXPECT_EQ(zeile(dd.id).path, p("q/d.jpg"));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/a.CR2")), QByteArray("ra"));
    EXPECT_FALSE(QFileInfo::exists(p("q/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(p("q/d.jpg")));
    EXPECT_FALSE(con.in_transaktion());
}

// After a copy the row still points at the source file, and only its status changes. Companions
// are copied and logged like their photo.
TEST_F(Ausfuehren, KopierenLaesstDateienAmPlatzMitStatusEinsortiert) {
    test::datei_schreiben(p("q/a.CR2"), "ra");
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
    const index::Ergebnis e = los({a, b}, true);
    EXPECT_EQ(e.ok, 2);
    EXPECT_EQ(protokoll(), (QStringList{"1 copy q/a.jpg -> ziel/2023-05/a.jpg " + id(a) + " 0",
                                        "1 copy q/a.CR2 -> ziel/2023-05/a.CR2 - 0",
                                        "1 copy q/b.jpg -> ziel/2023-05/b.jpg " + id(b) + " 0"}));
    for (const index::Datei& f : {a, b}) {
        EXPECT_EQ(zeile(f.id).path, f.path);
        EXPECT_EQ(zeile(f.id).status, QStringLiteral("einsortiert"));
        EXPECT_TRUE(QFileInfo::exists(f.path));
    }
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/a.CR2")), QByteArray("ra"));
    EXPECT_TRUE(QFileInfo::exists(p("q/a.CR2")));
}

TEST_F(Ausfuehren, ZielDasSeitDemPlanErschienIstWirdNieUeberschrieben) {
    test::datei_schreiben(p("q/a.CR2"), "ra");
    test::datei_schreiben(p("q/b.CR2"), "rb");
    const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
    // The plan is made while both destinations are still free. The two foreign files written next
    // take the place of a photo and of a companion, so the run itself has to notice them.
    const QList<index::PlanEintrag> plan = index::plan(con, {a, b}, ziel);
    test::datei_schreiben(p("ziel/2023-05/a.jpg"), "fremd");
    test::datei_schreiben(p("ziel/2023-05/b.CR2"), "fremd");

    const index::Ergebnis e = index::ausfuehren(con, plan, false, [this](qint64 i, qint64 n) { schritte.append({i, n}); });
    EXPECT_EQ(e.ok, 1);  // b, whose companion failed, counts
    EXPECT_EQ(e.fehler, (QStringList{"a.jpg: Dort liegt schon etwas: " + p("ziel/2023-05/a.jpg"),
                                     "b.CR2: Dort liegt schon etwas: " + p("ziel/2023-05/b.CR2")}));
    // The failed a.jpg still advances the progress, so the count reaches its total.
    EXPECT_EQ(schritte, (QList<std::pair<qint64, qint64>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/a.jpg")), QByteArray("fremd"));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/b.CR2")), QByteArray("fremd"));
    EXPECT_TRUE(QFileInfo::exists(p("q/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(p("q/a.CR2")));  // companions of a failed file stay
    EXPECT_TRUE(QFileInfo::exists(p("q/b.CR2")));
    EXPECT_EQ(zeile(a.id).status, QStringLiteral("neu"));
    EXPECT_EQ(protokoll(), QStringList{"1 move q/b.jpg -> ziel/2023-05/b.jpg " + id(b) + " 0"});
}

TEST_F(Ausfuehren, KatalogFehlerNachDemPlattenschrittLegtDieDateiZurueck) {
    // The first trigger makes the row update of b.jpg fail, the second the log entry of a.CR2.
    // RAISE(ABORT) undoes just the failing statement and leaves an open transaction open, so the
    // run has to end it itself; in_transaktion() is checked for that below.
    con.skript("CREATE TEMP TRIGGER stopp BEFORE UPDATE ON main.files WHEN OLD.path LIKE '%/b.jpg' "
               "BEGIN SELECT RAISE(ABORT, 'kaputt'); END;"
               "CREATE TEMP TRIGGER stopp2 BEFORE INSERT ON main.actions WHEN NEW.old_path LIKE '%/a.CR2' "
               "BEGIN SELECT RAISE(ABORT, 'kaputt'); END;");
    for (bool kopieren : {false, true}) {
        SCOPED_TRACE(kopieren);
        // The triggers stay in place for both rounds, but they react to UPDATE and INSERT on these
        // tables, so clearing them with DELETE still works.
        con.ausfuehren("DELETE FROM files");
        con.ausfuehren("DELETE FROM actions");
        con.commit();
        // Without this, the a.jpg placed by the moving round would be an identical copy in the
        // copying round, and a would be marked instead of copied.
        QDir(ziel).removeRecursively();
        test::datei_schreiben(p("q/a.CR2"), "ra");
        const index::Datei a = d("q/a.jpg", "A"), b = d("q/b.jpg", "B");
        const index::Ergebnis e = los({a, b}, kopieren);
        // a counts although its companion failed, as its own move or copy was already recorded.
        EXPECT_EQ(e.ok, 1);
        EXPECT_EQ(e.fehler, (QStringList{"a.CR2: kaputt", "b.jpg: kaputt"}));
        // When moving, b.jpg has to be brought back; when copying, the source never left and the
        // copy in the target has to go. The checks are the same for both.
        EXPECT_EQ(test::datei_lesen(p("q/b.jpg")), QByteArray("B"));
        EXPECT_EQ(test::datei_lesen(p("q/a.CR2")), QByteArray("ra"));
        EXPECT_FALSE(QFileInfo::exists(p("ziel/2023-05/b.jpg")));
        EXPECT_FALSE(QFileInfo::exists(p("ziel/2023-05/a.CR2")));
        EXPECT_EQ(zeile(b.id).path, p("q/b.jpg"));
        EXPECT_EQ(zeile(b.id).status, QStringLiteral("neu"));
        EXPECT_EQ(protokoll().size(), 1);  // a's own row only
        EXPECT_FALSE(con.in_transaktion());
    }
}

TEST_F(Ausfuehren, LeererPlanUndNurDoppelte) {
    index::Ergebnis e = index::ausfuehren(con, {}, false, [this](qint64 i, qint64 n) { schritte.append({i, n}); });
    EXPECT_EQ(e.ok, 0);
    EXPECT_TRUE(e.fehler.isEmpty());
    EXPECT_TRUE(protokoll().isEmpty());

    // Both sources match this one file in the target, so the plan holds marks and no move. The
    // progress list, shared with the empty run above, therefore stays empty.
    test::datei_schreiben(p("ziel/2023-05/x.jpg"), "X");
    const index::Datei x = d("q/x.jpg", "X"), x2 = d("q2/x.jpg", "X");
    e = los({x, x2});
    EXPECT_EQ(e.ok, 2);
    EXPECT_EQ(protokoll(), (QStringList{"1 mark q/x.jpg -> q/x.jpg " + id(x) + " 0",
                                        "1 mark q2/x.jpg -> q2/x.jpg " + id(x2) + " 0"}));
    EXPECT_TRUE(schritte.isEmpty());
}

TEST_F(Ausfuehren, BegleiterVonDoppeltenKommenNebenDieGleicheKopie) {
    // x: only its identical copy lies in the target; its RAW file moves beside it.
    test::datei_schreiben(p("ziel/2023-05/x.jpg"), "X");
    test::datei_schreiben(p("q/x.CR2"), "rx");
    // y: an identical RAW file is there already: it stays where it is, no error.
    test::datei_schreiben(p("ziel/2023-05/y.jpg"), "Y");
    test::datei_schreiben(p("ziel/2023-05/y.CR2"), "ry");
    test::datei_schreiben(p("q/y.CR2"), "ry");
    // w: a different RAW file is there: an error line, the companion stays.
    test::datei_schreiben(p("ziel/2023-05/w.jpg"), "W");
    test::datei_schreiben(p("ziel/2023-05/w.CR2"), "anders");
    test::datei_schreiben(p("q/w.CR2"), "rw");
    // v: planned in this run with its own RAW file; the duplicate's identical RAW meets it.
    test::datei_schreiben(p("q/v.CR2"), "rv");
    test::datei_schreiben(p("q2/v.CR2"), "rv");
    const index::Datei x = d("q/x.jpg", "X"), y = d("q/y.jpg", "Y"), w = d("q/w.jpg", "W"), v2 = d("q2/v.jpg", "V"),
                       v = d("q/v.jpg", "V");
    // v is planned first, so v2 becomes its duplicate.
    const index::Ergebnis e = los({x, y, w, v, v2});
    // Four duplicates and the moved v. w still counts, although its companion failed and its mark
    // is taken back.
    EXPECT_EQ(e.ok, 5);
    EXPECT_EQ(e.fehler, QStringList{"w.CR2: Dort liegt schon etwas: " + p("ziel/2023-05/w.CR2")});
    // x.CR2 comes after the moves: companions of duplicates wait until the planned files and their
    // own companions are in place, so q2/v.CR2 can meet the v.CR2 just moved. The mark line of w
    // stays in the log even though its status returns to neu.
    EXPECT_EQ(protokoll(), (QStringList{
                               "1 mark q/x.jpg -> q/x.jpg " + id(x) + " 0",
                               "1 mark q/y.jpg -> q/y.jpg " + id(y) + " 0",
                               "1 mark q/w.jpg -> q/w.jpg " + id(w) + " 0",
                               "1 mark q2/v.jpg -> q2/v.jpg " + id(v2) + " 0",
                               "1 move q/v.jpg -> ziel/2023-05/v.jpg " + id(v) + " 0",
                               "1 move q/v.CR2 -> ziel/2023-05/v.CR2 - 0",
                               "1 move q/x.CR2 -> ziel/2023-05/x.CR2 - 0",
                           }));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/x.CR2")), QByteArray("rx"));
    EXPECT_FALSE(QFileInfo::exists(p("q/x.CR2")));
    EXPECT_TRUE(QFileInfo::exists(p("q/y.CR2")));
    EXPECT_EQ(test::datei_lesen(p("q/w.CR2")), QByteArray("rw"));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/w.CR2")), QByteArray("anders"));
    EXPECT_TRUE(QFileInfo::exists(p("q2/v.CR2")));

    // w's RAW file has no copy anywhere, so w is no longer marked and final
    // deletion leaves both; the others go with their marks.
    EXPECT_EQ(zeile(w.id).status, QStringLiteral("neu"));
    EXPECT_EQ(zeile(x.id).status, QStringLiteral("loeschen"));
    index::endgueltig_loeschen(con, nullptr, false);
    EXPECT_EQ(test::datei_lesen(p("q/w.CR2")), QByteArray("rw"));
    EXPECT_TRUE(QFileInfo::exists(p("q/w.jpg")));
    EXPECT_FALSE(QFileInfo::exists(p("q/x.jpg")));
}

TEST_F(Ausfuehren, EinLinkAufDieDateiIstKeineKopieVonIhr) {
    // The target holds a link to the photo, and a second source folder holds
    // another: neither is a copy, so final deletion must not take the photo.
    const index::Datei b = d("q/b.jpg", "B");
    ASSERT_TRUE(QDir().mkpath(p("ziel/2023-05")));
    ASSERT_TRUE(QFile::link(p("q/b.jpg"), p("ziel/2023-05/b.jpg")));
    EXPECT_EQ(los({b}).fehler, QStringList());

    test::datei_schreiben(p("q/a.jpg"), "A");
    ASSERT_TRUE(QDir().mkpath(p("q2")));
    ASSERT_TRUE(QFile::link(p("q/a.jpg"), p("q2/a.jpg")));
    // The link comes first: it is planned, and the photo it points at would be
    // its identical copy.
    QList<index::Datei> dateien;
    // Both rows get the size and time of the photo itself, so the link looks like an identical
    // file by these values. The rows are inserted by hand because the link already exists and must
    // not be written as a file.
    const auto info = platform::datei_info(p("q/a.jpg"));
    for (const char* rel : {"q2/a.jpg", "q/a.jpg"}) {
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, status) "
                       "VALUES (?, ?, ?, 'image', '2023-05-17T14:03:22', 'exif', 'neu')",
                       {p(QString::fromUtf8(rel)), info->size, info->mtime});
        con.commit();
        dateien << zeile(con.letzte_id());
    }
    EXPECT_EQ(los(dateien).fehler, QStringList());

    // No mark may exist here, or the deletion below would have something to take. The _1 names
    // show that the photos were placed beside the links, which hold the plain names.
    EXPECT_EQ(index::vorgemerkt(con).size(), 0);
    index::endgueltig_loeschen(con, nullptr, false);
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/b_1.jpg")), QByteArray("B"));
    EXPECT_EQ(test::datei_lesen(p("ziel/2023-05/a_1.jpg")), QByteArray("A"));
}

// A move to a drive with coarse times (FAT keeps two seconds) gives the placed
// file a time of its own. The row takes the placed file's size and time, so
// final deletion (which compares exactly) still knows the file and the next
// reading of the target root does not call it changed.
TEST_F(Ausfuehren, ZeileNimmtGroesseUndZeitDerAbgelegtenDatei) {
    // Above the walk's least image size, so the target reading sees them.
    const index::Datei a = d("q/a.jpg", QByteArray(64 * 1024, 'a')), b = d("q/b.jpg", QByteArray(64 * 1024, 'b'));
    // Set while the rule below calls platform::kopieren itself. That inner call asks the rule
    // again, and this flag lets it through to the real copy instead of recursing without end.
    bool drin = false;
    regel = [&](platform::Vorgang v, const QString& von, const QString& nach) -> std::optional<int> {
        // EXDEV is what a rename across file systems reports, so the move has to fall back on
        // copying.
        if (v == platform::Vorgang::umbenennen) return EXDEV;
        if (v != platform::Vorgang::kopieren || drin) return std::nullopt;
        drin = true;
        const int e = platform::kopieren(von, nach);
        drin = false;
        struct stat st {};
        if (e || ::stat(QFile::encodeName(nach).constData(), &st) != 0) return e ? e : errno;
        // Drops the fraction and goes to the next even second: 100.7 becomes 102, 101.3 becomes
        // 102. The result is always later than the copied time, so it cannot match the source by
        // chance.
        const timespec grob{st.st_mtim.tv_sec + 2 - st.st_mtim.tv_sec % 2, 0};
        const timespec zeiten[2] = {grob, grob};
        return ::utimensat(AT_FDCWD, QFile::encodeName(nach).constData(), zeiten, 0) == 0 ? 0 : errno;
    };
    ASSERT_EQ(los({a, b}).fehler, QStringList());
    // The rule refers to local variables of this test, so it must not outlive them; the deletion
    // and reading below also need the real operations.
    regel = nullptr;
    for (const index::Datei& f : {a, b}) {
        const auto info = platform::datei_info(zeile(f.id).path);
        ASSERT_TRUE(info);
        // Makes sure the times really differ; otherwise the next check would pass even if the row
        // had kept the old time.
        ASSERT_NE(info->mtime, f.mtime);
        EXPECT_EQ(zeile(f.id).mtime, info->mtime);
        EXPECT_EQ(zeile(f.id).size, info->size);
    }

    // Takes the row as read back from the catalogue, since a still holds the old path and time.
    index::vormerken(con, {zeile(a.id)});
    const index::Ergebnis weg = index::endgueltig_loeschen(con, {}, false);
    EXPECT_EQ(weg.fehler, QStringList());
    EXPECT_EQ(weg.ok, 1);
    EXPECT_FALSE(QFileInfo::exists(p("ziel/2023-05/a.jpg")));

    // A made-up hash serves as a marker: it survives the reading of the target only if the file
    // counts as unchanged.
    con.ausfuehren("UPDATE files SET sha256='s' WHERE id=?", {b.id});
    con.commit();
    index::Abbruch abbruch;
    const auto leser = [](const QString&, const QString&, double) { return index::DatumErgebnis{}; };
    EXPECT_EQ(index::_ziel_lesen(con, ziel, {}, abbruch, leser), 0);
    EXPECT_EQ(zeile(b.id).sha256, QStringLiteral("s"));
}

// A run killed during a copy left its temporary file in the target folder:
// the next run into that folder removes it.
TEST_F(Ausfuehren, ResteEinesAbgebrochenenLaufsGehenBeimNaechstenLauf) {
    // Both leftovers carry the process number from toter_prozess() in their names and differ in
    // the folder: a is sorted into 2023-05, so 2023-06 is not touched by this run.
    const QString rest = p("ziel/2023-05/.x.jpg.zv-kopie-") + QString::number(test::toter_prozess()) + "-aB3xY9";
    const QString anderswo = p("ziel/2023-06/.y.jpg.zv-kopie-") + QString::number(test::toter_prozess()) + "-aB3xY9";
    test::datei_schreiben(rest, "halbe Kopie");
    test::datei_schreiben(anderswo, "halbe Kopie");
    const index::Datei a = d("q/a.jpg", "A");
    EXPECT_EQ(los({a}, true).fehler, QStringList());
    EXPECT_TRUE(QFileInfo::exists(p("ziel/2023-05/a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(rest));
    EXPECT_TRUE(QFileInfo::exists(anderswo));  // no run went there
}

}  // namespace
