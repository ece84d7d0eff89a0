/*
 * Checks the catalogue's read queries against small sets of rows put straight into the database.
 * Tests fill the catalogue through rein(), which commits, then call the index:: functions and
 * compare counts, months or paths with the expected ones. The count per month and the file list
 * take the same filter, so some tests run both on one table of cases. The active language is
 * shared state that outlives a test and decides which folder name stands for unsure dates, so the
 * fixture sets it back. The last tests pin what results alone would not show: the index used and
 * how letters fold.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

#include "engine/abfragen_intern.h"
#include "engine/katalog.h"
#include "languages/sprache.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;
using index::Filter;
using test::pfade;
using test::Zeile;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Writes the list as one line in its own order, for example "2024-01:1 unklar:2", so a single
// comparison checks months, counts and order together.
QString als_text(const index::MonatsListe& l) {
    QStringList teile;
    for (const auto& [m, n] : l) teile << m + u':' + QString::number(n);
    return teile.join(u' ');
}

class Abfragen : public test::KatalogUmgebung {
protected:
    // Runs after a failed test too, so a language set in a loop of cases does not reach the next
    // test.
    void TearDown() override { sprache::setzen(QStringLiteral("de")); }
    // The commit matters to tests that look at the transaction state afterwards: what is open then
    // was opened by a query.
    void rein(std::initializer_list<Zeile> zeilen) {
        for (const Zeile& z : zeilen) test::einfuegen(con, z);
        con.commit();
    }
};

TEST_F(Abfragen, LeererKatalogUndAndereArt) {
    const auto leer = [&](const char* art) {
        EXPECT_EQ(index::anzahl(con, art), 0);
        EXPECT_EQ(index::anzahl_sortiert(con, art), 0);
        EXPECT_TRUE(index::jahre(con, art).isEmpty());
        EXPECT_TRUE(index::monate(con, art).isEmpty());
        EXPECT_TRUE(index::dateien(con, art).isEmpty());
        EXPECT_TRUE(index::monate(con, art, {.ordner = q("/")}).isEmpty());
    };
    leer("image");
    // One unsorted and one sorted picture: videos must still come out empty, and each of the two
    // counts below must see only its own row.
    rein({{.path = "/q/a.jpg"}, {.path = "/t/2020-01/b.jpg", .status = "einsortiert"}});
    leer("video");
    EXPECT_EQ(index::anzahl(con, "image"), 1);
    EXPECT_EQ(index::anzahl_sortiert(con, "image"), 1);
    // The queries only read, so they must not leave a transaction open.
    EXPECT_FALSE(con.in_transaktion());
}

TEST_F(Abfragen, MonateZaehlenUndOrdnenMitUnklarZuletzt) {
    rein({
        {"/q/a.jpg", "2023-12-24T10:00:00", "exif"},
        {"/q/b.jpg", "2024-01-02T10:00:00", "name"},
        {"/q/c.jpg", "2023-12-01T00:00:00", "name"},
        {"/q/d.jpg", "2024-01-15T09:00:00", "datei"},  // file time only: unsure, whatever its month
        {"/q/e.jpg", "2019-05-01T09:00:00", "datei"},
        {"/q/f.jpg", "2022-05-01T09:00:00", "exif", "loeschen"},
        {"/t/2021-07/g.jpg", "2021-07-01T09:00:00", "exif", "einsortiert"},
        {"/q/h.mp4", "2018-03-01T09:00:00", "exif", "neu", "video", 4.0},
    });
    // A year leaves out unsure dates even when their time lies in it: d.jpg is from 2024, yet 2024
    // gives only b.jpg, and 2024 together with source datei gives nothing. Empty strings and a
    // length of 0.0 act like a filter that is not set.
    const struct {
        Filter filter;
        const char* erwartet;
    } faelle[] = {
        {{}, "2024-01:1 2023-12:2 unklar:2"},
        {{.jahr = q("2024")}, "2024-01:1"},
        {{.jahr = q("2023")}, "2023-12:2"},
        {{.quelle = q("datei")}, "unklar:2"},
        {{.jahr = q("2024"), .quelle = q("datei")}, ""},
        {{.quelle = q("name")}, "2024-01:1 2023-12:1"},
        {{.quelle = q("gps")}, ""},
        {{.jahr = q(""), .quelle = q(""), .suche = q(""), .ordner = q(""), .max_dauer = 0.0},
         "2024-01:1 2023-12:2 unklar:2"},
        {{.ordner = q("/t")}, "2021-07:1"},
        {{.ordner = q("/")}, "2024-01:1 2023-12:2 2021-07:1 unklar:2"},
    };
    for (const auto& f : faelle) EXPECT_EQ(als_text(index::monate(con, "image", f.filter)), q(f.erwartet)) << f.erwartet;
    EXPECT_TRUE(index::monate(con, "bild").isEmpty());

    // Every status counts for the years, unsure dates never do.
    EXPECT_EQ(index::jahre(con, "image"), (QStringList{"2024", "2023", "2022", "2021"}));
    EXPECT_EQ(index::jahre(con, "video"), (QStringList{"2018"}));
}

TEST_F(Abfragen, DateienNachMonatenGeordnetNachZeitUndPfad) {
    rein({
        {"/q/z.jpg", "2024-01-02T10:00:00"},
        {"/q/a.jpg", "2024-01-02T10:00:00"},
        {"/q/B.jpg", "2024-01-02T10:00:00"},  // byte order: capitals before small letters
        {"/q/m.jpg", "2023-12-31T23:59:59", "name"},
        {"/q/u2.jpg", "2024-01-01T08:00:00", "datei"},
        {"/q/u1.jpg", "2023-12-30T08:00:00", "datei"},
        {"/q/alt.jpg", "2020-06-01T08:00:00"},
    });
    const struct {
        // Absent and empty both mean no restriction. Otherwise a file must belong to one of the
        // entries, whose own order has no effect; a null string, an impossible month or an unknown
        // word matches nothing and is no error.
        std::optional<QStringList> monate_;
        QStringList erwartet;
    } faelle[] = {
        {std::nullopt, {"/q/alt.jpg", "/q/u1.jpg", "/q/m.jpg", "/q/u2.jpg", "/q/B.jpg", "/q/a.jpg", "/q/z.jpg"}},
        {QStringList{}, {"/q/alt.jpg", "/q/u1.jpg", "/q/m.jpg", "/q/u2.jpg", "/q/B.jpg", "/q/a.jpg", "/q/z.jpg"}},
        {QStringList{"unklar"}, {"/q/u1.jpg", "/q/u2.jpg"}},
        {QStringList{"2024-01", "2023-12"}, {"/q/m.jpg", "/q/B.jpg", "/q/a.jpg", "/q/z.jpg"}},
        {QStringList{"2020-06", "unklar"}, {"/q/alt.jpg", "/q/u1.jpg", "/q/u2.jpg"}},
        {QStringList{"2023-13"}, {}},
        {QStringList{QString()}, {}},
        {QStringList{"alle"}, {}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(pfade(index::dateien(con, "image", f.monate_)), f.erwartet)
            << (f.monate_ ? f.monate_->join(u',').toStdString() : "absent");

    const QList<index::Datei> d = index::dateien(con, "image", QStringList{"2023-12"});
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].taken_at, q("2023-12-31T23:59:59"));
    EXPECT_EQ(d[0].date_source, q("name"));
    // No row here names a size, so this is the default of the test helpers.
    EXPECT_EQ(d[0].size, 60000);
}

// The search text is a LIKE pattern, so its own wildcards work: the underscore in IMG_1 stands for
// any one character and finds IMGX1.jpg too, and % finds everything. The quotes in the other cases
// show that the text is bound as a value and cannot change the statement.
TEST_F(Abfragen, SucheIstLikeUndWirdNurGebunden) {
    rein({
        {"/q/IMGX1.jpg"},
        {"/q/IMG_1.jpg"},
        {"/q/Ärger.jpg"},
        {"/q/Bob's 100%.jpg"},
        {"/q/sub/x.jpg"},
    });
    const struct {
        const char* suche;
        QStringList erwartet;
    } faelle[] = {
        {"IMG_1", {"/q/IMGX1.jpg", "/q/IMG_1.jpg"}},
        {"img", {"/q/IMGX1.jpg", "/q/IMG_1.jpg"}},
        {"ärger", {}},  // LIKE folds A to Z only
        {"Ärger", {"/q/Ärger.jpg"}},
        {"SUB/", {"/q/sub/x.jpg"}},
        {"Bob's", {"/q/Bob's 100%.jpg"}},
        {"' OR 1=1 --", {}},
        {"%", {"/q/Bob's 100%.jpg", "/q/IMGX1.jpg", "/q/IMG_1.jpg", "/q/sub/x.jpg", "/q/Ärger.jpg"}},
    };
    for (const auto& f : faelle) {
        QStringList gefunden = pfade(index::dateien(con, "image", std::nullopt, {.suche = q(f.suche)}));
        // Only the set of hits matters here; sorting makes it independent of the order of the
        // query.
        gefunden.sort();
        EXPECT_EQ(gefunden, f.erwartet) << f.suche;
    }
}

// The limit is inclusive: 3.0 finds the video of exactly 3.0 seconds. Once a limit is set, files
// without a duration drop out, pictures among them, while 0.0 and an absent value let them all
// through.
TEST_F(Abfragen, LaengenfilterNurFuerVideosMitDauer) {
    rein({
        {.path = "/q/kurz.mp4", .kind = "video", .duration = 3.0},
        {.path = "/q/mittel.mp4", .kind = "video", .duration = 5.5},
        {.path = "/q/ohne.mp4", .kind = "video"},
        {.path = "/q/bild.jpg"},
    });
    const struct {
        const char* art;
        std::optional<double> max_dauer;
        QStringList erwartet;
    } faelle[] = {
        {"video", 3.0, {"/q/kurz.mp4"}},
        {"video", 5.5, {"/q/kurz.mp4", "/q/mittel.mp4"}},
        {"video", 0.0, {"/q/kurz.mp4", "/q/mittel.mp4", "/q/ohne.mp4"}},
        {"video", std::nullopt, {"/q/kurz.mp4", "/q/mittel.mp4", "/q/ohne.mp4"}},
        {"image", 15.0, {}},
    };
    for (const auto& f : faelle) {
        const Filter filter{.max_dauer = f.max_dauer};
        EXPECT_EQ(pfade(index::dateien(con, q(f.art), std::nullopt, filter)), f.erwartet);
        qint64 n = 0;
        // The months must add up to the length of the file list, or the two queries would apply
        // the filter differently.
        for (const auto& [m, z] : index::monate(con, q(f.art), filter)) n += z;
        EXPECT_EQ(n, f.erwartet.size());
    }
}

// A folder matches by its folded path with a slash at the end, at any depth below it. That keeps
// out neighbours that merely begin alike, such as "Urlaub 2", Urlaubx.jpg and Urlaub0, and the
// path of a file given as a folder finds nothing. Doubled slashes and dots are resolved first:
// //t/./x/../urlaub// means /t/urlaub.
TEST_F(Abfragen, OrdneransichtMitGefaltetemPraefix) {
    rein({
        {.path = "/t/Urlaub/a.jpg", .status = "einsortiert"},
        {"/t/Urlaub/tief/b.jpg"},
        {.path = "/t/Urlaub/c.jpg", .status = "loeschen"},
        {.path = "/t/Urlaub 2/d.jpg", .status = "einsortiert"},
        {.path = "/t/Urlaubx.jpg", .status = "einsortiert"},
        {.path = "/t/ärger/e.jpg", .status = "einsortiert"},
        {.path = "/t/ÄRGER/f.jpg", .status = "einsortiert"},
        {.path = "/t/URLAUB/g.jpg", .status = "einsortiert"},
        {.path = "/t/Urlaub0/z.jpg", .status = "einsortiert"},
        {.path = "/t/\u212Aino/k.jpg", .status = "einsortiert"},  // KELVIN SIGN folds to k
        {.path = "/t/İzmir/i.jpg", .status = "einsortiert"},
        {.path = "/q/h.jpg"},
    });
    const struct {
        const char* ordner;
        QStringList erwartet;
    } faelle[] = {
        {"/t/Urlaub", {"/t/URLAUB/g.jpg", "/t/Urlaub/a.jpg", "/t/Urlaub/tief/b.jpg"}},
        {"/t/Urlaub/", {"/t/URLAUB/g.jpg", "/t/Urlaub/a.jpg", "/t/Urlaub/tief/b.jpg"}},
        {"//t/./x/../urlaub//", {"/t/URLAUB/g.jpg", "/t/Urlaub/a.jpg", "/t/Urlaub/tief/b.jpg"}},
        {"/t/Urlaub 2", {"/t/Urlaub 2/d.jpg"}},
        {"/t/Ärger", {"/t/ÄRGER/f.jpg", "/t/ärger/e.jpg"}},
        {"/t/ärger", {"/t/ÄRGER/f.jpg", "/t/ärger/e.jpg"}},
        {"/t/kino", {"/t/\u212Aino/k.jpg"}},
        {"/t/İzmir", {"/t/İzmir/i.jpg"}},
        {"/", {"/q/h.jpg", "/t/URLAUB/g.jpg", "/t/Urlaub 2/d.jpg", "/t/Urlaub/a.jpg", "/t/Urlaub/tief/b.jpg",
               "/t/Urlaub0/z.jpg", "/t/Urlaubx.jpg", "/t/ÄRGER/f.jpg", "/t/ärger/e.jpg", "/t/İzmir/i.jpg",
               "/t/\u212Aino/k.jpg"}},
        {"/t/Urlaub/tief/b.jpg", {}},
        {"/nirgends", {}},
    };
    for (const auto& f : faelle) {
        const Filter filter{.ordner = q(f.ordner)};
        EXPECT_EQ(pfade(index::dateien(con, "image", std::nullopt, filter)), f.erwartet) << f.ordner;
        const auto m = index::monate(con, "image", filter);
        // The rows give no date and share the helper's default, so they fall into one month whose
        // count is the whole result.
        EXPECT_EQ(m.isEmpty() ? 0 : m[0].second, f.erwartet.size()) << f.ordner;
    }
    // Folding may lengthen a name (a capital dotted I); the folded folder still finds it.
    EXPECT_EQ(pfade(index::dateien(con, "image", std::nullopt, {.ordner = pfad::falten(q("/t/İzmir"))})),
              (QStringList{"/t/İzmir/i.jpg"}));
}

// A file counts as directly inside when it lies in the folder itself or one level down in a month
// folder or the folder for unsure dates. That name must be the active language's, in any case of
// letters; 2021-3 and 1899-12 are not taken as months, and a further level below a month folder is
// too deep.
TEST_F(Abfragen, DirektDrinNurMitMonatsUndUnklarOrdnernDerAktivenSprache) {
    const struct {
        const char* sprache;
        const char* pfad;
        bool erwartet;
    } faelle[] = {
        {"de", "/z/F/a.jpg", true},
        {"de", "/z/f/a.jpg", true},
        {"de", "/z/F/2021-03/a.jpg", true},
        {"de", "/z/F/Datum unklar/a.jpg", true},
        {"de", "/z/F/DATUM UNKLAR/a.jpg", true},
        {"de", "/z/F/Urlaub/a.jpg", false},
        {"de", "/z/F/2021-03/Berge/a.jpg", false},
        {"de", "/z/F/Urlaub/2021-03/a.jpg", false},
        {"de", "/z/F/2021-3/a.jpg", false},
        {"de", "/z/F/1899-12/a.jpg", false},
        {"de", "/z/F/Date unknown/a.jpg", false},
        {"de", "/z/F/Fecha desconocida/a.jpg", false},
        {"de", "/z/a.jpg", false},
        {"de", "/z/Fx/a.jpg", false},
        {"en", "/z/F/Date unknown/a.jpg", true},
        {"en", "/z/F/Datum unklar/a.jpg", false},
        {"es", "/z/F/fecha DESCONOCIDA/a.jpg", true},
        {"es", "/z/F/Date unknown/a.jpg", false},
    };
    for (const auto& f : faelle) {
        sprache::setzen(q(f.sprache));
        EXPECT_EQ(index::_direkt_drin(q(f.pfad), q("/z/F/")), f.erwartet) << f.sprache << " " << f.pfad;
    }
    sprache::setzen(q("de"));
    // For the root the prefix is a single slash, and the same rule has to hold.
    EXPECT_TRUE(index::_direkt_drin(q("/a.jpg"), q("/")));
    EXPECT_TRUE(index::_direkt_drin(q("/2020-01/a.jpg"), q("/")));
    EXPECT_FALSE(index::_direkt_drin(q("/x/a.jpg"), q("/")));
}

TEST_F(Abfragen, NurDirektFiltertDieOrdneransicht) {
    rein({
        {"/z/F/a.jpg", "2021-03-01T10:00:00"},
        {"/z/F/2021-03/b.jpg", "2021-03-02T10:00:00", "exif", "einsortiert"},
        {"/z/F/Datum unklar/c.jpg", "2021-03-03T10:00:00", "datei", "einsortiert"},
        {"/z/F/Date unknown/d.jpg", "2021-03-04T10:00:00", "datei", "einsortiert"},
        {"/z/F/Urlaub/e.jpg", "2021-03-05T10:00:00", "exif", "einsortiert"},
        {"/z/F/2021-03/Berge/f.jpg", "2021-03-06T10:00:00", "exif", "einsortiert"},
    });
    const Filter f{.ordner = q("/z/F")};
    EXPECT_EQ(pfade(index::dateien(con, "image", std::nullopt, f, true)),
              (QStringList{"/z/F/a.jpg", "/z/F/2021-03/b.jpg", "/z/F/Datum unklar/c.jpg"}));
    EXPECT_EQ(pfade(index::dateien(con, "image", QStringList{"unklar"}, f, true)),
              (QStringList{"/z/F/Datum unklar/c.jpg"}));
    // Without the last argument all six files come back. Without a folder, in the check after this
    // one, only a.jpg does, because the other five are sorted in.
    EXPECT_EQ(index::dateien(con, "image", std::nullopt, f).size(), 6);
    // Without a folder it changes nothing.
    EXPECT_EQ(pfade(index::dateien(con, "image", std::nullopt, {}, true)), (QStringList{"/z/F/a.jpg"}));
}

// Looking up by id ignores the status, keeps the order asked for, repeats an id asked twice and
// skips one that does not exist.
TEST_F(Abfragen, DateienNachIdInStueckenUndEingabereihenfolge) {
    QList<qint64> ids;
    for (int i = 0; i < 1200; ++i) {
        const QByteArray pfad = "/q/" + QByteArray::number(i) + ".jpg";
        ids.append(test::einfuegen(con, {.path = pfad.constData(), .status = i % 3 ? "neu" : "loeschen"}));
    }
    con.commit();
    // A statement with more than 500 values would now fail.
    sqlite3_limit(con.roh(), SQLITE_LIMIT_VARIABLE_NUMBER, 500);

    QList<qint64> gefragt(ids.rbegin(), ids.rend());
    // Inserted before the entry at 10, which then moves it to 601. That makes 1202 ids asked for
    // and 1201 rows found, more than two statements of 500 values can fetch.
    gefragt.insert(600, 999999);   // no such row
    gefragt.insert(10, ids[5]);     // asked twice
    const QList<index::Datei> d = index::dateien_nach_id(con, gefragt);
    ASSERT_EQ(d.size(), 1201);
    gefragt.removeAll(999999);
    // With the missing id taken out, both lists must agree place by place, including the repeated
    // id at 10.
    for (qsizetype i = 0; i < d.size(); ++i) ASSERT_EQ(d[i].id, gefragt[i]) << i;
    EXPECT_EQ(d[10].path, q("/q/5.jpg"));
    // The ids were asked for in reverse, so the last row is the one made with i = 0, which got the
    // status loeschen.
    EXPECT_EQ(d.last().status, q("loeschen"));
    EXPECT_TRUE(index::dateien_nach_id(con, {}).isEmpty());
}

// The sorted file and the one marked loeschen have the oldest times, so either would stand first
// if it slipped in. The unsure a.jpg is listed like any other and comes before b.jpg by its path.
TEST_F(Abfragen, AlleUnsortiertenJederArtNachZeitUndPfad) {
    rein({{.path = "/q/b.jpg", .taken_at = "2021-05-01T10:00:00"},
          {.path = "/q/v.mp4", .taken_at = "2019-01-01T00:00:00", .kind = "video"},
          {.path = "/q/a.jpg", .taken_at = "2021-05-01T10:00:00", .date_source = "datei"},
          {.path = "/ziel/2020-01/s.jpg", .taken_at = "2000-01-01T00:00:00", .status = "einsortiert"},
          {.path = "/q/m.jpg", .taken_at = "2000-01-01T00:00:00", .status = "loeschen"}});
    EXPECT_EQ(pfade(index::alle_unsortierten(con)), (QStringList{"/q/v.mp4", "/q/a.jpg", "/q/b.jpg"}));
}

// Speed is measured in zv-bench; this only pins which index the queries can use.
TEST_F(Abfragen, NurDieAnsichtsabfragenNutzenIhrenIndex) {
    // SQLite answers EXPLAIN QUERY PLAN with rows whose detail column names the index chosen,
    // without running the query itself.
    const auto plan = [&](const QString& sql, const QVariantList& werte) {
        const QByteArray text = "EXPLAIN QUERY PLAN " + sql.toUtf8();
        index::Abfrage a = con.abfrage(text.constData(), werte);
        QStringList zeilen;
        while (a.naechste()) zeilen << a.text("detail");
        return zeilen.join(u'|');
    };
    // The condition differs with and without a folder, and both forms must be able to use the
    // index.
    for (const Filter& f : {Filter{}, Filter{.ordner = q("/t")}}) {
        const index::FilterBedingung b = index::_filter(q("image"), f);
        EXPECT_TRUE(plan(QStringLiteral("SELECT path FROM files WHERE ") + b.bedingung, b.werte).contains(u"files_ansicht"));
    }
    // Queries of other parts of the engine keep the plan, and so the row order, they had without it.
    EXPECT_FALSE(plan(q("SELECT * FROM files WHERE kind=? AND status IN ('neu','einsortiert')"), {q("image")})
                     .contains(u"files_ansicht"));
    EXPECT_FALSE(plan(q("SELECT path FROM files WHERE status != 'loeschen'"), {}).contains(u"files_ansicht"));
}

// The folder view skips the fold for paths that do not begin with the ASCII
// head of the folder; that is only sound while exactly these two characters
// fold to something holding ASCII.
TEST(FaltenNachAscii, NurKelvinUndGrossesIMitPunkt) {
    QStringList gefunden;
    // Goes through all code points beyond ASCII; the surrogates are left out because they are no
    // characters on their own.
    for (char32_t c = 0x80; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        const QString gefaltet = pfad::falten(QString::fromUcs4(&c, 1));
        if (std::any_of(gefaltet.begin(), gefaltet.end(), [](QChar z) { return z.unicode() < 0x80; }))
            gefunden << QString::number(static_cast<uint>(c), 16) + u'>' + gefaltet;
    }
    EXPECT_EQ(gefunden, (QStringList{QStringLiteral("130>i\u0307"), QStringLiteral("212a>k")}));
    const struct {
        const char* gefaltet;
        const char* kopf;
    } faelle[] = {{"/home/jo/bilder/", "/home/jo/bilder/"}, {"/home/klaus/", "/home/"},
                  {"/t/\u00e4rger/", "/t/"},             {"/t/i\u0307zmir/", "/t/"},
                  {"/t/izmir/", "/t/izmir/"},            {"kino/", ""}};
    // The head must end before anything that one of the two characters may have folded to. So
    // /home/klaus/ keeps only /home/, because its k may come from the Kelvin sign, and kino/ keeps
    // nothing. A plain i may stay, as in /t/izmir/, but not one followed by U+0307.
    for (const auto& f : faelle) EXPECT_EQ(index::_ascii_kopf(q(f.gefaltet)), q(f.kopf)) << f.gefaltet;
    // The character after the slash is 0, so the range from /a/ up to but not including /a0 holds
    // exactly the strings that begin with /a/.
    EXPECT_EQ(index::_danach(q("/a/")), q("/a0"));
}

}  // namespace
