/*
 * Checks what index::ordner_zahlen reports for one folder: files per sub-folder, loose files and
 * the total. rein puts rows into the catalogue and ordner makes real directories, because the
 * result joins both: without a filter, a directory that has no rows still shows up with 0.
 * als_text turns a result into one line, so names, order, counts and the finished mark are
 * compared together. Where wie_dateien is called, the numbers must also match the lists that
 * index::dateien returns for the same filter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "engine/abfragen.h"
#include "engine/fehler.h"
#include "engine/fertig.h"
#include "engine/katalog.h"
#include "engine/ordner_zahlen.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;
using test::Zeile;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// "name:anzahl" per sub-folder, a "*" for a finished one.
QString als_text(const index::OrdnerZahlen& z) {
    QStringList teile;
    for (const index::UnterOrdner& u : z.unter)
        teile << u.name + u':' + QString::number(u.anzahl) + (u.fertig ? QStringLiteral("*") : QString());
    return teile.join(u' ');
}

class OrdnerZahlen : public test::KatalogUmgebung {
protected:
    void SetUp() override {
        test::KatalogUmgebung::SetUp();
        ziel = tmp.path() + QStringLiteral("/Ziel");
    }
    // Rows below `ziel`: the path is relative to it.
    void rein(std::initializer_list<Zeile> zeilen) {
        for (Zeile z : zeilen) {
            // z.path is a bare pointer, so the bytes need a named owner that lives until einfuegen
            // returns.
            const QByteArray voll = (ziel + u'/' + q(z.path)).toUtf8();
            z.path = voll.constData();
            test::einfuegen(con, z);
        }
        con.commit();
    }
    void ordner(std::initializer_list<const char*> namen) {
        for (const char* n : namen) ASSERT_TRUE(QDir().mkpath(ziel + u'/' + q(n)));
    }
    // The overview counts exactly what the folder view lists.
    void wie_dateien(const QString& art, const QString& o, const index::OrdnerZahlen& z,
                     const std::optional<QString>& jahr = std::nullopt,
                     const std::optional<QString>& suche = std::nullopt) {
        const index::Filter f{.jahr = jahr, .suche = suche, .ordner = o};
        EXPECT_EQ(z.gesamt, index::dateien(con, art, std::nullopt, f).size()) << o.toStdString();
        EXPECT_EQ(z.lose, index::dateien(con, art, std::nullopt, f, true).size()) << o.toStdString();
    }
    QString ziel;
};

TEST_F(OrdnerZahlen, LeerOderNichtDa) {
    // "." creates ziel itself. The loop then asks for an empty directory and a missing one, and
    // both must give the same empty answer.
    ordner({"."});
    for (const QString& o : {ziel, ziel + QStringLiteral("/gibt es nicht")}) {
        const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", o);
        EXPECT_TRUE(z.unter.isEmpty());
        EXPECT_EQ(z.lose, 0);
        EXPECT_EQ(z.gesamt, 0);
    }
    EXPECT_THROW(index::ordner_zahlen(con, "image", QString()), UngueltigFehler);
    rein({{.path = "weg/a.jpg"}});
    ASSERT_TRUE(QDir(ziel).exists());
    // "Ziel/weg/.." means Ziel, so the path has to be resolved before rows are matched against it.
    EXPECT_EQ(als_text(index::ordner_zahlen(con, "image", ziel + QStringLiteral("/weg/.."))), q("weg:1"));
}

TEST_F(OrdnerZahlen, ZaehltLoseUndUnterordnerMitLeerenOrdnernVonDerPlatte) {
    // Eight images count: the row marked loeschen and the video drop out. Three are loose: a.jpg
    // and the files directly in 2021-03 and DATUM UNKLAR, since month and unclear-date folders
    // count as part of the folder above. 2021-03/Berge/f.jpg lies deeper and counts for 2021-03,
    // and "Date unknown" is an ordinary folder. So 3 + 1 + 1 + 1 + 2 = 8.
    rein({
        {.path = "a.jpg"},
        {.path = "2021-03/b.jpg", .status = "einsortiert"},
        {.path = "DATUM UNKLAR/c.jpg", .date_source = "datei", .status = "einsortiert"},
        {.path = "Urlaub/d.jpg", .status = "einsortiert"},
        {.path = "Urlaub/Berge/e.jpg", .status = "einsortiert"},
        {.path = "Urlaub/weg.jpg", .status = "loeschen"},
        {.path = "2021-03/Berge/f.jpg", .status = "einsortiert"},
        {.path = "Date unknown/g.jpg", .date_source = "datei", .status = "einsortiert"},
        {.path = ".versteckt2/h.jpg", .status = "einsortiert"},
        {.path = "Videos/v.mp4", .status = "einsortiert", .kind = "video"},
    });
    // Directories starting with a dot, $, @ or # are not listed from the disk, whereas .versteckt2
    // appears because it has a row. urlaub and the rows' Urlaub must merge into one entry.
    ordner({"urlaub", "2021-03/Berge", "leer", "Videos", "zoo", "Ärger", ".versteckt", "$x", "@x", "#x", "@eaDir",
            ".thumbnails"});
    test::datei_schreiben(ziel + QStringLiteral("/datei.txt"));
    // A link to a directory is listed like a directory; the dangling link and the plain file are
    // not.
    ASSERT_TRUE(QFile::link(ziel + QStringLiteral("/leer"), ziel + QStringLiteral("/Verweis")));
    ASSERT_TRUE(QFile::link(ziel + QStringLiteral("/nichts"), ziel + QStringLiteral("/Kaputt")));
    index::fertig_setzen(con, ziel + QStringLiteral("/URLAUB/"), true);

    const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", ziel);
    EXPECT_EQ(als_text(z),
              q(".versteckt2:1 2021-03:1 Date unknown:1 leer:0 Urlaub:2* Verweis:0 Videos:0 zoo:0 Ärger:0"));
    EXPECT_EQ(z.lose, 3);
    EXPECT_EQ(z.gesamt, 8);
    wie_dateien("image", ziel, z);
    ASSERT_EQ(z.unter.size(), 9);
    // The rows' spelling wins over the one on disk. The video result below has no row there and
    // shows the directory's urlaub.
    EXPECT_EQ(z.unter[4].pfad, ziel + QStringLiteral("/Urlaub"));
    EXPECT_EQ(z.unter[3].pfad, ziel + QStringLiteral("/leer"));

    const index::OrdnerZahlen v = index::ordner_zahlen(con, "video", ziel + u'/');
    EXPECT_EQ(als_text(v), q("2021-03:0 leer:0 urlaub:0* Verweis:0 Videos:1 zoo:0 Ärger:0"));
    wie_dateien("video", ziel, v);
}

// Two folders whose names differ in case only keep the order in which the
// folder view's rows meet them, by month key first and status second;
// seeking by status first would meet "urlaub" before "Urlaub".
TEST_F(OrdnerZahlen, NamenNurImFallVerschiedenInDerReihenfolgeIhrerMonate) {
    rein({
        {.path = "Urlaub/a.jpg", .taken_at = "2020-01-01T12:00:00"},
        {.path = "urlaub/b.jpg", .taken_at = "2021-01-01T12:00:00", .status = "einsortiert"},
        {.path = "urlaub/c.jpg", .taken_at = "2022-01-01T12:00:00", .status = "einsortiert"},
        {.path = "Berge/d.jpg", .taken_at = "2022-01-01T12:00:00", .status = "einsortiert"},
    });
    const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", ziel);
    // Berge comes first by name although its month is the latest; the months only settle the tie
    // between the two spellings, 2020-01 before 2021-01.
    EXPECT_EQ(als_text(z), q("Berge:1 Urlaub:1 urlaub:2"));
    wie_dateien("image", ziel, z);
}

TEST_F(OrdnerZahlen, FilterZeigenNurOrdnerMitTreffern) {
    rein({
        {.path = "lose.jpg", .taken_at = "2020-05-01T10:00:00"},
        {.path = "Urlaub/a.jpg", .taken_at = "2020-05-01T10:00:00", .status = "einsortiert"},
        {.path = "Urlaub/b.jpg", .taken_at = "2021-05-01T10:00:00", .status = "einsortiert"},
        {.path = "Urlaub/IMG_1.jpg", .taken_at = "2020-06-01T10:00:00", .date_source = "datei"},
        {.path = "Feier/c.jpg", .taken_at = "2021-01-01T10:00:00", .status = "einsortiert"},
        {.path = "Feier/v.mp4", .taken_at = "2020-01-01T10:00:00", .kind = "video"},
    });
    ordner({"leer", "Urlaub", "Feier"});
    // With a filter set, folders without a hit vanish, leer included. The year 2020 gives Urlaub 1
    // and not 2, because IMG_1.jpg has its date from "datei" and does not count for a year. The
    // search ignores case and covers the folder part of the path.
    const struct {
        const char* jahr;
        const char* suche;
        const char* erwartet;
        qint64 lose;
    } faelle[] = {
        {nullptr, nullptr, "Feier:1 leer:0 Urlaub:3", 1},
        {"2020", nullptr, "Urlaub:1", 1},
        {"2021", nullptr, "Feier:1 Urlaub:1", 0},
        {"1999", nullptr, "", 0},
        {nullptr, "img_", "Urlaub:1", 0},
        {nullptr, "urlaub/", "Urlaub:3", 0},
        {"", "", "Feier:1 leer:0 Urlaub:3", 1},
    };
    for (const auto& f : faelle) {
        // nullptr means no filter, "" an empty one; the first and last cases demand the same
        // result for both.
        const auto jahr = f.jahr ? std::optional<QString>(q(f.jahr)) : std::nullopt;
        const auto suche = f.suche ? std::optional<QString>(q(f.suche)) : std::nullopt;
        const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", ziel, jahr, suche);
        EXPECT_EQ(als_text(z), q(f.erwartet)) << f.erwartet;
        EXPECT_EQ(z.lose, f.lose) << f.erwartet;
        wie_dateien("image", ziel, z, jahr, suche);
    }
}

TEST_F(OrdnerZahlen, MonatsordnerNeuesteZuerstSonstNachNamen) {
    ordner({"nur/2023-01", "nur/2024-05", "nur/2023-12", "gemischt/2023-01", "gemischt/2024-05", "gemischt/Urlaub",
            "abc/b", "abc/A", "abc/C", "monat/2022-01"});
    // Its file counts as loose in monat, so the month folder is listed with 0 and lose is 1.
    rein({{.path = "monat/2022-01/a.jpg", .status = "einsortiert"}});
    // Newest month first holds only when the sub-folders are all months; one Urlaub among them
    // brings back ascending names, and case is ignored as A, b, C show.
    const struct {
        const char* ordner;
        const char* erwartet;
    } faelle[] = {
        {"nur", "2024-05:0 2023-12:0 2023-01:0"},
        {"gemischt", "2023-01:0 2024-05:0 Urlaub:0"},
        {"abc", "A:0 b:0 C:0"},
        {"monat", "2022-01:0"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(als_text(index::ordner_zahlen(con, "image", ziel + u'/' + q(f.ordner))), q(f.erwartet)) << f.ordner;
    EXPECT_EQ(index::ordner_zahlen(con, "image", ziel + QStringLiteral("/monat")).lose, 1);
}

TEST_F(OrdnerZahlen, NamenNachDemOrdnerAuchWennFaltenDieLaengeAendert) {
    rein({{.path = "İzmir/Sub/x.jpg"}, {.path = "İzmir/y.jpg"}, {.path = "İzmir/2020-01/z.jpg"}});
    // Folding İ changes the length of the string, so an offset taken from the folded path would
    // cut the stored paths in the wrong place and damage the name Sub.
    const QString o = pfad::falten(ziel + QStringLiteral("/İzmir"));
    const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", o, QStringLiteral("2020"));
    EXPECT_EQ(als_text(z), q("Sub:1"));
    EXPECT_EQ(z.lose, 2);
    wie_dateien("image", o, z, QStringLiteral("2020"));
}

TEST_F(OrdnerZahlen, WurzelAlsOrdner) {
    for (const char* p : {"/r.jpg", "/a/x.jpg", "/b/y/z.jpg", "/a/2020-01/w.jpg"})
        test::einfuegen(con, {.path = p, .taken_at = "2020-01-01T10:00:00", .status = "einsortiert"});
    con.commit();
    // The year filter also keeps the machine's real root directories out of the result. rein is
    // not used above, since it would put the rows below ziel.
    const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", "/", q("2020"));
    EXPECT_EQ(als_text(z), q("a:2 b:1"));
    EXPECT_EQ(z.lose, 1);
    ASSERT_EQ(z.unter.size(), 2);
    EXPECT_EQ(z.unter[0].pfad, q("/a"));
}

}  // namespace
