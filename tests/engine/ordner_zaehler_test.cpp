// The kept folder counts follow every writer of the catalogue's rows: after
// each step they equal a count of the rows, and the folder overview and a
// folder's month list read from them agree with the files the folder view lists.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <csignal>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/abfragen.h"
#include "engine/ausfuehren.h"
#include "engine/drehen.h"
#include "engine/konstanten.h"
#include "engine/marken.h"
#include "engine/monatsordner.h"
#include "engine/ordner.h"
#include "engine/ordner_zahlen.h"
#include "engine/plan.h"
#include "engine/quellen.h"
#include "engine/rueckgaengig.h"
#include "engine/scan.h"
#include "platform/plattform.h"
#include "tests/engine/sortier_hilfen.h"
#include "tests/hilfen/ordner_zaehler.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;
using platform::Vorgang;

namespace {

// Keeps a source and a target folder on disk whose files the tests change mostly through the
// program's own functions. Checking after each single step ties a wrong count to the writer that
// caused it.
class OrdnerZaehler : public test::Sortierung {
protected:
    void SetUp() override {
        test::Sortierung::SetUp();
        quelle = p(QStringLiteral("Kamera"));
        QDir().mkpath(ziel);
    }

    // A JPEG of the size the scan takes; its name carries the capture date when it has one.
    void bild(const QString& pfad, int saat = 1) {
        // saat sets both width and colour, so a file rewritten with another value really changes:
        // 4 gives 20 pixels, 30 gives 46.
        QImage b(16 + saat, 16, QImage::Format_RGB32);
        b.fill(qRgb(saat * 40 % 256, 90, 160));
        QByteArray jpeg;
        QBuffer puffer(&jpeg);
        puffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(b.save(&puffer, "JPEG"));
        // A JPEG ends at its end marker, so the zeros behind it raise the file size without
        // changing the picture.
        test::datei_schreiben(pfad, jpeg + QByteArray(index::MIN_BILD_BYTES, '\0'));
    }

    QList<index::Datei> zeilen(const char* wo, const QVariantList& werte = {}) {
        QList<index::Datei> liste;
        // wo goes into the SQL as it stands, so paths belong in werte, bound to the question
        // marks. The order by path makes picks by position repeatable.
        index::Abfrage a =
            con.abfrage((QByteArray("SELECT * FROM files WHERE ") + wo + " ORDER BY path").constData(), werte);
        while (a.naechste()) liste.append(index::Datei::aus(a));
        return liste;
    }

    // The counts equal a recount, and what is read from them agrees with the
    // folder view's files, for the target root, a folder below it and the source.
    void pruefen(const char* schritt) {
        SCOPED_TRACE(schritt);
        test::zaehler_wie_nachgezaehlt(con, schritt);
        for (const QString& o : {ziel, ziel + QStringLiteral("/Urlaub"), quelle, tmp.path()}) {
            for (const char* art : {"image", "video"}) {
                const index::Filter f{.ordner = o};
                const QList<index::Datei> alle = index::dateien(con, art, std::nullopt, f);
                qint64 summe = 0;
                // A month missing from the list altogether would pass the comparison per month;
                // only the sum against all files catches it.
                for (const auto& [monat, n] : index::monate(con, art, f)) {
                    EXPECT_EQ(index::dateien(con, art, QStringList{monat}, f).size(), n)
                        << o.toStdString() << ' ' << monat.toStdString();
                    summe += n;
                }
                EXPECT_EQ(summe, alle.size()) << o.toStdString();
                const index::OrdnerZahlen z = index::ordner_zahlen(con, art, o);
                EXPECT_EQ(z.gesamt, alle.size()) << o.toStdString();
                // The last argument narrows the list to loose files, which by the rule below take
                // in those of month folders.
                EXPECT_EQ(z.lose, index::dateien(con, art, std::nullopt, f, true).size()) << o.toStdString();
                // A month folder's files count as loose files of the folder it is in.
                for (const index::UnterOrdner& u : z.unter) {
                    if (index::ist_monatsordner(u.pfad)) continue;
                    EXPECT_EQ(u.anzahl, index::dateien(con, art, std::nullopt, {.ordner = u.pfad}).size())
                        << u.pfad.toStdString();
                }
            }
        }
    }

    // Runs `arbeit` in a child process that is killed right after its first
    // rename on the disk; then the program starts again.
    void getoetet_nach_umbenennen(const std::function<void(index::Verbindung&)>& arbeit) {
        // fork() copies the process, so the rule set in the child never reaches the parent, whose
        // later renames run normally.
        const pid_t kind = ::fork();
        if (kind == 0) {
            regel = [](Vorgang v, const QString& a, const QString& b) -> std::optional<int> {
                if (v != Vorgang::umbenennen) return std::nullopt;
                // The rename is really carried out first, because the state under test is a file
                // already moved while the run is unfinished. SIGKILL cannot be caught, so no
                // destructor or rollback code runs.
                platform::umbenennen_ohne_ersetzen(a, b);
                ::raise(SIGKILL);
                return 0;
            };
            // An SQLite connection must not be carried across a fork, so the child opens its own.
            index::Verbindung c = index::connect();
            arbeit(c);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        // If arbeit renames nothing, the child ends through _exit and this check fails, so the
        // test cannot pass without a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
        // Reopening stands for the next program start, which has to settle the interrupted run.
        con = index::connect();
    }

    QString quelle;
};

TEST_F(OrdnerZaehler, FolgenJedemSchreiberDerZeilen) {
    index::quelle_hinzufuegen(con, quelle);
    for (int i = 0; i < 6; ++i) bild(quelle + QStringLiteral("/IMG_2021030%1_101010.jpg").arg(i + 1), i);
    bild(quelle + QStringLiteral("/ohne Datum.jpg"), 7);
    bild(quelle + QStringLiteral("/Unter/IMG_20191224_180000.jpg"), 8);
    test::datei_schreiben(quelle + QStringLiteral("/clip.mp4"), "");
    bild(ziel + QStringLiteral("/2018-07/schon da.jpg"), 9);
    index::scan();
    pruefen("first scan");
    // Six March pictures, the undated one, the one under Unter, the empty clip and the one already
    // in the target make ten.
    ASSERT_EQ(zeilen("1").size(), 10);

    QFile::remove(quelle + QStringLiteral("/IMG_20210306_101010.jpg"));
    bild(quelle + QStringLiteral("/IMG_20210305_101010.jpg"), 30);  // changed
    index::scan();
    pruefen("rescan with a vanished and a changed file");

    // In LIKE an underscore stands for one character, so the pattern takes the pictures of 1 to 5
    // March; that of 6 March was removed above.
    index::ausfuehren(con, index::plan(con, zeilen("path LIKE '%IMG_2021030_%' AND status='neu'"), ziel, true));
    pruefen("sort run into month folders");

    index::ausfuehren(con, index::plan(con, zeilen("path LIKE '%/Unter/%'"), ziel + QStringLiteral("/Urlaub"), true),
                      true);
    pruefen("copy into a topic folder");

    index::rueckgaengig(con);
    pruefen("undo of the copy");

    const QList<index::Datei> eingeordnet =
        zeilen("status='einsortiert' AND path LIKE ?", {ziel + QStringLiteral("/2021-03/%")});
    // Files 0 and 1 get marked, 0 is taken back, 1 is deleted for good and 2 is rotated, so three
    // are needed. The list is a snapshot from before these steps.
    ASSERT_GE(eingeordnet.size(), 3);
    index::vormerken(con, eingeordnet.mid(0, 2));
    pruefen("marks");
    index::zurueckholen(con, eingeordnet.mid(0, 1));
    pruefen("one mark taken back");
    index::endgueltig_loeschen(con);
    pruefen("final deletion");

    QList<index::Datei> drehen = eingeordnet.mid(2, 1);
    index::drehen(con, drehen, 90);
    pruefen("rotation");

    // From here the undated file travels with its folder: Urlaub becomes urlaub 2, that moves into
    // Leer, and Leer is renamed to Urlaub, so the file ends up in Urlaub/urlaub 2.
    index::ausfuehren(con, index::plan(con, zeilen("path LIKE ?", {quelle + QStringLiteral("/ohne%")}),
                                       ziel + QStringLiteral("/Urlaub"), false));
    pruefen("paste into a folder of the fine sorting");
    index::ordner_umbenennen(con, ziel + QStringLiteral("/Urlaub"), ziel + QStringLiteral("/urlaub 2"));
    pruefen("folder renamed");
    QDir().mkpath(ziel + QStringLiteral("/Leer"));
    index::ordner_verschieben(con, ziel + QStringLiteral("/urlaub 2"), ziel + QStringLiteral("/Leer"));
    pruefen("folder moved");
    index::ordner_umbenennen(con, ziel + QStringLiteral("/Leer"), ziel + QStringLiteral("/Urlaub"));
    QDir().mkpath(ziel + QStringLiteral("/Urlaub/weg"));
    // Takes no connection: an empty folder has no rows, so the counts must stay as they are.
    index::ordner_loeschen(ziel + QStringLiteral("/Urlaub/weg"));
    pruefen("folder renamed back, an empty one deleted");

    // Killed after the first file was moved: the next start settles it.
    const QList<index::Datei> rest = zeilen("status='neu' AND kind='image'");
    // An empty list would give a plan without a rename, and the child would never be killed.
    ASSERT_FALSE(rest.isEmpty());
    const QList<index::PlanEintrag> plan = index::plan(con, rest, ziel, true);
    getoetet_nach_umbenennen([&](index::Verbindung& c) { index::ausfuehren(c, plan); });
    pruefen("sort run killed, settled on the next start");
    index::rueckgaengig(con);
    pruefen("undo of the killed run");

    // One file is added and one removed without telling the catalogue, so the counts can follow
    // only through the scan.
    bild(ziel + QStringLiteral("/2017-01/von Hand.jpg"), 11);
    QFile::remove(ziel + QStringLiteral("/2018-07/schon da.jpg"));
    index::scan();
    pruefen("scan of the target root: one file more, one gone");

    index::quelle_entfernen(con, index::quellen(con).value(0).id);
    pruefen("source removed");
}

TEST_F(OrdnerZaehler, AelterenKatalogEinmalNachzaehlenUndFremdeSchreiberZaehlenMit) {
    // A catalogue of an earlier version: rows, but neither counts nor triggers.
    for (const test::Zeile& z : {test::Zeile{.path = "/a/2020-01/x.jpg", .status = "einsortiert"},
                                 test::Zeile{.path = "/a/b/y.jpg"}, test::Zeile{.path = "/a/b/z.mp4", .kind = "video"},
                                 test::Zeile{.path = "/a/b/w.jpg", .taken_at = "", .date_source = "datei"},
                                 test::Zeile{.path = "ohne Ordner.jpg"}})
        test::einfuegen(con, z);
    con.ausfuehren("UPDATE files SET taken_at=NULL WHERE path='/a/b/y.jpg'");
    con.commit();
    // With triggers and tables gone, the next connect() has nothing to build on and must count the
    // rows itself.
    con.skript("DROP TRIGGER files_je_ordner_rein; DROP TRIGGER files_je_ordner_raus; DROP TRIGGER files_je_ordner_um;"
               "DROP TABLE files_je_ordner; DROP TABLE files_je_ordner_offen;");
    con = index::connect();
    test::zaehler_wie_nachgezaehlt(con, "counted on open");
    // /A matches /a, as letter case is ignored. The images x, y and w lie below it and give 3; the
    // video and the file without a folder do not count.
    EXPECT_EQ(index::ordner_zahlen(con, "image", QStringLiteral("/A")).gesamt, 3);
    EXPECT_EQ(test::gehaltene_zaehler(con).count(u'\n'), 4);

    // A writer that knows none of the program's SQL functions.
    sqlite3* roh = nullptr;
    // SQL functions are registered per connection, and this one gets none. A trigger that called
    // one would make the statements below fail, so the triggers have to manage with what SQLite
    // itself provides.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(index::DB_PFAD).constData(), &roh), SQLITE_OK);
    // The steps insert a row, change its folder, then change date source and kind of others and
    // delete one. The move from /a/b to /a/c must lower one folder's count and raise the other's.
    const char* schritte[] = {
        "INSERT INTO files(path,size,mtime,kind,taken_at,date_source) "
        "VALUES('/a/b/n.jpg',1,0,'image','2020-02-02','exif')",
        "UPDATE files SET path='/a/c/n.jpg', status='einsortiert' WHERE path='/a/b/n.jpg'",
        "UPDATE files SET date_source='datei' WHERE path='/a/b/y.jpg'",
        "UPDATE files SET kind='andere' WHERE path='/a/b/z.mp4'",
        "DELETE FROM files WHERE path='/a/2020-01/x.jpg'",
    };
    for (const char* sql : schritte) {
        ASSERT_EQ(sqlite3_exec(roh, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(roh);
        test::zaehler_wie_nachgezaehlt(con, sql);
    }
    sqlite3_close(roh);
}

}  // namespace
