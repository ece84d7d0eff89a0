/*
 * Checks how source folders are stored, listed and removed, and how removal reaches into the files
 * table. Sources are added and read back through the catalogue connection of the fixture, and file
 * rows are inserted by hand so that each one's source_id is known. Those rows are committed before
 * the counts and the removal run.
 */
#include <gtest/gtest.h>

#include "engine/katalog.h"
#include "engine/quellen.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Quellen : public test::KatalogUmgebung {
protected:
    QStringList pfade() {
        QStringList p;
        // One text per source, path and recursive flag as 1 or 0, so a single list comparison
        // covers order, spelling and flag.
        for (const index::Quelle& q : index::quellen(con)) p << q.path + u':' + QString::number(q.recursive);
        return p;
    }
    qint64 dateien(qint64 sid) {
        // IS also accepts NULL on either side, but a bound number such as -1 matches neither NULL
        // rows nor other ids.
        index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM files WHERE source_id IS ?", {sid});
        return a.naechste() ? a.ganz("n") : -1;
    }
};

// The first three spellings reduce to two paths, since case is kept apart. Adding /media/Handy
// again with false leaves the stored flag at 1.
TEST_F(Quellen, NormalisiertEinmalGrossKleinZaehltUndRekursivBleibt) {
    index::quelle_hinzufuegen(con, QStringLiteral("/media/Handy/"));
    index::quelle_hinzufuegen(con, QStringLiteral("/media/Handy"), false);
    index::quelle_hinzufuegen(con, QStringLiteral("/media//handy/./"));
    index::quelle_hinzufuegen(con, QStringLiteral("/media/Alt"), false);
    EXPECT_EQ(pfade(), (QStringList{"/media/Alt:0", "/media/Handy:1", "/media/handy:1"}));
    EXPECT_FALSE(con.in_transaktion());
}

// ASCII letters compare as lower case, so "_" (0x5F) precedes "a" (0x61), and the non-ASCII Ä
// follows them all.
TEST_F(Quellen, ReihenfolgeOhneGrossKleinFuerAbisZ) {
    for (const char* p : {"/C", "/b", "/A", "/_x", "/Ä"}) index::quelle_hinzufuegen(con, QString::fromUtf8(p));
    EXPECT_EQ(pfade(), (QStringList{"/_x:1", "/A:1", "/b:1", "/C:1", "/Ä:1"}));
}

TEST_F(Quellen, EntfernenVergisstAlleZeilenDerQuelleUndNurDie) {
    index::quelle_hinzufuegen(con, QStringLiteral("/a"));
    index::quelle_hinzufuegen(con, QStringLiteral("/b"));
    const auto liste = index::quellen(con);
    // The ids rely on the list order: /a comes before /b.
    const qint64 a = liste[0].id, b = liste[1].id;
    const char* einfuegen = "INSERT INTO files (source_id, path, size, mtime, kind, status) VALUES (?, ?, 1, 0, 'image', ?)";
    con.ausfuehren(einfuegen, {a, QStringLiteral("/a/1.jpg"), QStringLiteral("neu")});
    // Lies outside /a but carries its source_id, so it has to go with the source: the id decides,
    // not the path.
    con.ausfuehren(einfuegen, {a, QStringLiteral("/ziel/2020-01/2.jpg"), QStringLiteral("einsortiert")});
    con.ausfuehren(einfuegen, {a, QStringLiteral("/a/3.jpg"), QStringLiteral("loeschen")});
    con.ausfuehren(einfuegen, {b, QStringLiteral("/b/4.jpg"), QStringLiteral("neu")});
    con.ausfuehren(einfuegen, {QVariant(), QStringLiteral("/ziel/5.jpg"), QStringLiteral("einsortiert")});
    con.commit();

    // The source bar counts every row of a source, whatever its status.
    const QHash<qint64, qint64> zahl = index::dateien_je_quelle(con);
    // The row without a source gets no entry, not even under a key of 0.
    EXPECT_EQ(zahl, (QHash<qint64, qint64>{{a, 3}, {b, 1}}));

    index::quelle_entfernen(con, a);
    EXPECT_FALSE(con.in_transaktion());
    EXPECT_EQ(dateien(a), 0);
    EXPECT_EQ(dateien(b), 1);
    EXPECT_EQ(dateien(-1), 0);
    index::Abfrage ohne = con.abfrage("SELECT COUNT(*) AS n FROM files WHERE source_id IS NULL");
    ASSERT_TRUE(ohne.naechste());
    // /ziel/5.jpg belongs to no source and outlives the removal.
    EXPECT_EQ(ohne.ganz("n"), 1);
    EXPECT_EQ(pfade(), (QStringList{"/b:1"}));
    EXPECT_EQ(index::dateien_je_quelle(con), (QHash<qint64, qint64>{{b, 1}}));

    index::quelle_entfernen(con, 999);  // unknown id: nothing happens
    EXPECT_EQ(pfade(), (QStringList{"/b:1"}));
}

}  // namespace
