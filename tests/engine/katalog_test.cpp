#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/fehler.h"
#include "engine/katalog.h"
#include "engine/katalog_intern.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Katalog : public test::Umgebung {};

// SQLite lists its own objects under names starting with sqlite_, such as the automatic indexes
// for UNIQUE and PRIMARY KEY; leaving them out and sorting gives a list that can be compared
// whole.
QStringList schema_zeilen(index::Verbindung& con) {
    QStringList zeilen;
    index::Abfrage a = con.abfrage(
        "SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name");
    while (a.naechste()) zeilen << a.text("type") + u' ' + a.text("name");
    return zeilen;
}

TEST_F(Katalog, ErsteVerbindungLegtOrdnerDateiTabellenUndIndexAn) {
    // Has to come first: connect() creates the directory, so afterwards this would say nothing.
    ASSERT_FALSE(QFileInfo::exists(index::DATEN));
    index::Verbindung con = index::connect();
    EXPECT_TRUE(QFileInfo(index::DB_PFAD).isFile());
    EXPECT_EQ(schema_zeilen(con),
              (QStringList{"index files_ansicht", "index files_taken", "index files_vorgemerkt", "table actions",
                           "table files", "table files_je_ordner", "table files_je_ordner_offen", "table imports",
                           "table pending", "table settings", "table sources", "trigger files_je_ordner_raus",
                           "trigger files_je_ordner_rein", "trigger files_je_ordner_um"}));

    // Columns with their declared types, constraints and defaults.
    const struct {
        const char* tabelle;
        // Columns in the order of table_info, each as name, type, notnull, pk and =default. The
        // default is SQL text, so a string keeps its quotes, as in ='neu'. monat has no declared
        // type, which leaves two spaces behind its name.
        const char* spalten;
    } erwartet[] = {
        {"sources", "id INTEGER pk, path TEXT notnull, recursive INTEGER notnull =1"},
        {"files",
         "id INTEGER pk, source_id INTEGER, path TEXT notnull, size INTEGER notnull, mtime REAL notnull, "
         "kind TEXT notnull, taken_at TEXT, date_source TEXT, width INTEGER, height INTEGER, duration REAL, "
         "sha256 TEXT, phash TEXT, status TEXT notnull ='neu'"},
        {"settings", "key TEXT pk, value TEXT"},
        {"imports", "device TEXT notnull pk, path TEXT notnull pk, size INTEGER notnull pk"},
        {"actions",
         "id INTEGER pk, batch_id INTEGER notnull, ts TEXT notnull, op TEXT notnull, old_path TEXT notnull, "
         "new_path TEXT notnull, file_id INTEGER, undone INTEGER notnull =0"},
        {"pending", "id INTEGER pk, pid INTEGER notnull, action_id INTEGER, file_id INTEGER, path TEXT"},
        {"files_je_ordner",
         "ordner TEXT notnull pk, kind TEXT notnull pk, status TEXT notnull pk, monat  notnull pk, "
         "anzahl INTEGER notnull"},
        {"files_je_ordner_offen", "ab INTEGER notnull"},
    };
    for (const auto& e : erwartet) {
        QStringList spalten;
        const QByteArray sql = "PRAGMA table_info(" + QByteArray(e.tabelle) + ")";
        index::Abfrage a = con.abfrage(sql.constData());
        while (a.naechste()) {
            QString s = a.text("name") + u' ' + a.text("type");
            if (a.ganz("notnull")) s += QStringLiteral(" notnull");
            // pk holds the column's position within the primary key, counted from 1, and 0 for
            // other columns; testing for non-zero marks every column of a compound key.
            if (a.ganz("pk")) s += QStringLiteral(" pk");
            if (!a.ist_null("dflt_value")) s += QStringLiteral(" =") + a.text("dflt_value");
            spalten << s;
        }
        EXPECT_EQ(spalten.join(QStringLiteral(", ")), QString::fromUtf8(e.spalten)) << e.tabelle;
    }
    index::Abfrage idx = con.abfrage("SELECT name FROM pragma_index_info('files_taken') ORDER BY seqno");
    QStringList idx_spalten;
    while (idx.naechste()) idx_spalten << idx.text("name");
    EXPECT_EQ(idx_spalten, (QStringList{"kind", "taken_at"}));
}

// A catalogue of an earlier version has its browse index with the month key
// first: opening it builds the index in the current order and keeps every row.
TEST_F(Katalog, AlterAnsichtsIndexWirdNeuGebaut) {
    const auto spalten = [](index::Verbindung& con) {
        index::Abfrage a = con.abfrage("SELECT seqno, name FROM pragma_index_info('files_ansicht') ORDER BY seqno");
        QStringList s;
        while (a.naechste()) s << (a.ist_null("name") ? QStringLiteral("<Monat>") : a.text("name"));
        return s;
    };
    ASSERT_TRUE(QDir().mkpath(index::DATEN));
    {
        index::Verbindung alt(index::DB_PFAD);
        alt.skript(index::SCHEMA);
        alt.skript("DROP INDEX files_ansicht; CREATE INDEX files_ansicht ON files(kind, (CASE WHEN date_source='datei' "
                   "THEN 'unklar' ELSE substr(taken_at,1,7) END), status, taken_at, path, date_source, duration) "
                   "WHERE kind IN ('image','video')");
        alt.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source) "
                       "VALUES ('/q/a.jpg', 1, 1.5, 'image', '2020-05-01T10:00:00', 'exif')");
        alt.commit();
        // Makes sure that the old shape is in place, with the month right behind kind; without
        // this the test could pass with nothing to rebuild.
        ASSERT_EQ(spalten(alt).value(1), QStringLiteral("<Monat>"));
    }
    const QStringList neu = {"kind", "status", "<Monat>", "path", "taken_at", "date_source", "duration"};
    for (int i = 0; i < 2; ++i) {  // and a second opening leaves it as it is
        index::Verbindung con = index::connect();
        EXPECT_EQ(spalten(con), neu);
        index::Abfrage a = con.abfrage("SELECT path FROM files");
        ASSERT_TRUE(a.naechste());
        EXPECT_EQ(a.text("path"), QStringLiteral("/q/a.jpg"));
        EXPECT_FALSE(a.naechste());
    }
}

TEST_F(Katalog, ZweiteVerbindungBehaeltAllesUndPfadeSindGrossKleinGenau) {
    {
        index::Verbindung a = index::connect();
        a.ausfuehren("INSERT INTO sources (path) VALUES (?)", {QStringLiteral("/Fotos")});
        // Differs from the row before only in case; a unique path that ignored case would refuse
        // it as a duplicate.
        a.ausfuehren("INSERT INTO sources (path) VALUES (?)", {QStringLiteral("/fotos")});
        a.commit();
    }
    index::Verbindung b = index::connect();
    index::Verbindung c = index::connect();
    index::Abfrage q = c.abfrage("SELECT COUNT(*) AS n FROM sources");
    ASSERT_TRUE(q.naechste());
    EXPECT_EQ(q.ganz("n"), 2);
}

TEST_F(Katalog, SchreibenOeffnetEineTransaktionLesenNicht) {
    index::Verbindung con = index::connect();
    {
        index::Abfrage a = con.abfrage("SELECT * FROM settings");
        while (a.naechste()) {
        }
    }
    EXPECT_FALSE(con.in_transaktion());
    con.ausfuehren("INSERT INTO settings (key, value) VALUES ('a', '1')");
    EXPECT_TRUE(con.in_transaktion());
    // Also gives up the write lock; otherwise the second connection below would have to wait for
    // it.
    con.rollback();
    EXPECT_FALSE(con.in_transaktion());

    // What is not committed is gone with the connection.
    {
        index::Verbindung weg = index::connect();
        // No commit follows: leaving the block closes the connection, and the open transaction is
        // rolled back.
        weg.ausfuehren("INSERT INTO settings (key, value) VALUES ('b', '1')");
    }
    index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM settings");
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.ganz("n"), 0);
}

TEST_F(Katalog, ZweiterSchreiberWartetAufDenErsten) {
    index::Verbindung erster = index::connect();
    erster.ausfuehren("INSERT INTO settings (key, value) VALUES ('erster', '1')");
    ASSERT_TRUE(erster.in_transaktion());

    std::atomic<bool> erster_frei{false}, zweiter_durch{false};
    // Plain variables suffice here, since the main thread reads them only after join(); the two
    // flags above are used while both threads run and have to be atomic.
    bool vor_dem_ersten = false;
    std::string fehler;
    std::thread zweiter([&] {
        try {
            index::Verbindung con = index::connect();
            con.ausfuehren("INSERT INTO settings (key, value) VALUES ('zweiter', '2')");
            con.commit();
            // True only if the commit came through while the first writer had not yet been let go.
            vor_dem_ersten = !erster_frei;
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole process, so its text
            // is carried over to the main thread.
            fehler = e.what();
        }
        // Set after an error too, so that the waiting loop below does not run its full 30 seconds.
        zweiter_durch = true;
    });
    // The first commits only once the second waits for the lock (or is through).
    QElapsedTimer uhr;
    uhr.start();
    while (!index::_schreiber_wartet() && !zweiter_durch && uhr.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Has to be set before the commit. The other way round, the second writer could finish between
    // the two lines and be reported as too early.
    erster_frei = true;
    erster.commit();
    // Joining before the asserts matters: leaving the test with a joinable thread would end the
    // process.
    zweiter.join();
    ASSERT_EQ(fehler, "");
    EXPECT_FALSE(vor_dem_ersten);

    index::Abfrage a = erster.abfrage("SELECT COUNT(*) AS n FROM settings");
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.ganz("n"), 2);
}

// Descriptors of this process open on the catalogue file.
int offene_kataloge() {
    // The links under /proc/self/fd show resolved paths, so the catalogue path is resolved as well
    // before comparing.
    const QString ziel = QFileInfo(index::DB_PFAD).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& f : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (f.symLinkTarget() == ziel) ++n;
    return n;
}

// A statement kept for the rows of a long run: each row binds afresh, a failed
// row leaves it usable, and closing the connection (also after a move) closes
// the file.
TEST_F(Katalog, WiederholteAnweisungBleibtBisZumSchliessen) {
    const char* const sql = "INSERT INTO settings (key, value) VALUES (?, ?)";
    {
        index::Verbindung con = index::connect();
        // Shows that the count sees the open file; otherwise the 0 at the end would prove nothing.
        ASSERT_EQ(offene_kataloge(), 1);
        EXPECT_EQ(con.wiederholen(sql, {QStringLiteral("a"), QStringLiteral("1")}), 1);
        // The empty QVariant has to arrive as NULL and not leave the 1 of the row before in place.
        EXPECT_EQ(con.wiederholen(sql, {QStringLiteral("b"), QVariant()}), 1);
        // Two kinds of failure: the duplicate key is refused as a catalogue error, while one value
        // for two placeholders raises a different exception.
        EXPECT_THROW(con.wiederholen(sql, {QStringLiteral("a"), QStringLiteral("2")}), KatalogFehler);
        EXPECT_THROW(con.wiederholen(sql, {QStringLiteral("x")}), UngueltigFehler);
        // The open transaction moves along: the rows a and b, written through con, are committed
        // through weiter.
        index::Verbindung weiter = std::move(con);
        EXPECT_EQ(weiter.wiederholen(sql, {QStringLiteral("c"), QStringLiteral("3")}), 1);
        weiter.commit();
        QStringList zeilen;
        index::Abfrage a = weiter.abfrage("SELECT key, value FROM settings ORDER BY key");
        while (a.naechste()) zeilen << a.text("key") + u'=' + a.opt_text("value").value_or(QStringLiteral("NULL"));
        EXPECT_EQ(zeilen, (QStringList{"a=1", "b=NULL", "c=3"}));
    }
    // Stands outside the block, because the query and the connection close only at its end.
    EXPECT_EQ(offene_kataloge(), 0);
}

TEST_F(Katalog, FehlerKommenAlsKatalogFehler) {
    index::Verbindung con = index::connect();
    con.ausfuehren("INSERT INTO sources (path) VALUES ('/a')");
    try {
        con.ausfuehren("INSERT INTO sources (path) VALUES ('/a')");
        FAIL() << "no error";
    } catch (const KatalogFehler& f) {
        // This is SQLite's extended code; the plain SQLITE_CONSTRAINT would not tell a unique
        // violation from a NOT NULL one.
        EXPECT_EQ(f.code(), SQLITE_CONSTRAINT_UNIQUE);
    }
    EXPECT_THROW(con.abfrage("SELECT nichts FROM gibtsnicht"), KatalogFehler);
}

TEST_F(Katalog, FaltenInSqlWieImPfadModul) {
    index::Verbindung con = index::connect();
    // SQLite's built-in lower() folds only ASCII by default, so Ü and É show that falten goes
    // further.
    index::Abfrage a = con.abfrage("SELECT falten(?) AS f, falten(NULL) AS n", {QStringLiteral("/ÜRLAUB/ÉTÉ/A.JPG")});
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.text("f"), QStringLiteral("/ürlaub/été/a.jpg"));
    EXPECT_TRUE(a.ist_null("n"));
    // Plain ASCII takes a shorter way and must fold the same.
    index::Abfrage b = con.abfrage("SELECT falten(?) AS f, falten('') AS l", {QStringLiteral("/Fotos/IMG_01 [A-Z].JPG")});
    ASSERT_TRUE(b.naechste());
    EXPECT_EQ(b.text("f"), QStringLiteral("/fotos/img_01 [a-z].jpg"));
    EXPECT_EQ(b.text("l"), QString());
    // An empty QString equals a null one in the comparison above, so only this check tells empty
    // text from NULL.
    EXPECT_FALSE(b.ist_null("l"));
}

TEST_F(Katalog, KaputteDateiGehtAnDenAufrufer) {
    test::datei_schreiben(index::DB_PFAD, QByteArray(4096, 'x'));
    EXPECT_THROW(index::connect(), KatalogFehler);
    // A file that is no database must be left as it was, not replaced by a new catalogue.
    EXPECT_EQ(test::datei_lesen(index::DB_PFAD), QByteArray(4096, 'x'));
}

}  // namespace
