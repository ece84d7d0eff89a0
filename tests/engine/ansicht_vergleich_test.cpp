// The browse queries against the plain SQL the month list and the grid are
// defined by, over a generated catalogue with the odd rows a real one can
// hold: the engine may seek and sort its own way, but never change a row.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/abfragen_intern.h"
#include "engine/katalog.h"
#include "engine/marken.h"
#include "engine/monatsordner.h"
#include "engine/ordner_zahlen.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;
using index::Filter;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

#define SCHLUESSEL "CASE WHEN date_source='datei' THEN 'unklar' ELSE substr(taken_at,1,7) END"

// The definition, written out plainly: one alternative per month key.
QString bedingung(const QString& art, const Filter& f, const std::optional<QStringList>& monate, QVariantList& werte) {
    QString w;
    if (f.ordner && !f.ordner->isEmpty()) {
        const QString p = index::_ordner_praefix(*f.ordner);
        w = QStringLiteral("kind=? AND status IN ('neu','einsortiert') AND substr(falten(path),1,?)=?");
        werte << art << static_cast<qint64>(p.toUcs4().size()) << p;
    } else {
        w = QStringLiteral("kind=? AND status='neu'");
        werte << art;
    }
    if (f.jahr && !f.jahr->isEmpty()) {
        w += QStringLiteral(" AND substr(taken_at,1,4)=? AND date_source!='datei'");
        werte << *f.jahr;
    }
    if (f.quelle && !f.quelle->isEmpty()) {
        w += QStringLiteral(" AND date_source=?");
        werte << *f.quelle;
    }
    if (f.suche && !f.suche->isEmpty()) {
        w += QStringLiteral(" AND path LIKE ?");
        werte << u'%' + *f.suche + u'%';
    }
    if (f.max_dauer && *f.max_dauer != 0) {
        w += QStringLiteral(" AND duration IS NOT NULL AND duration<=?");
        werte << *f.max_dauer;
    }
    if (monate && !monate->isEmpty()) {
        QStringList oder;
        for (const QString& m : *monate) {
            if (m == u"unklar") {
                oder << QStringLiteral("date_source='datei'");
            } else {
                oder << QStringLiteral("(date_source!='datei' AND substr(taken_at,1,7)=?)");
                werte << m;
            }
        }
        w += QStringLiteral(" AND (") + oder.join(QStringLiteral(" OR ")) + u')';
    }
    return w;
}

QList<qint64> ids(index::Abfrage a) {
    QList<qint64> l;
    while (a.naechste()) l << a.ganz("id");
    return l;
}

QList<qint64> ids(const QList<index::Datei>& dateien) {
    QList<qint64> l;
    for (const index::Datei& d : dateien) l << d.id;
    return l;
}

class AnsichtVergleich : public test::KatalogUmgebung {
protected:
    void SetUp() override {
        KatalogUmgebung::SetUp();
        fuellen(4000);
    }

    // Mostly plausible rows, with every odd value mixed in: no date source, no
    // date, a date text "unklar" or too short, names with emoji (UTF-16
    // surrogates), full-width and combining signs, LIKE signs, folders that
    // differ in case only, and many rows sharing one capture time.
    void fuellen(int n) {
        std::mt19937 zufall(23);
        const auto von = [&](const std::vector<const char*>& werte) { return werte[zufall() % werte.size()]; };
        const std::vector<const char*> ordner = {"/quelle/Handy",        "/quelle/WhatsApp", "/Ziel/2020-05",
                                                 "/Ziel/Urlaub/2021-12", "/ziel/Ärger",      "/ZIEL/ärger/Datum unklar",
                                                 "/Ziel/Urlaub 2"};
        const std::vector<const char*> namen = {"IMG_%1.jpg",  "😀 %1.jpg",     "ｆ%1.jpg", "e\u0301%1.jpg",
                                                "100%_%1.jpg", "Ärger %1.jpg", "%1.mp4"};
        const std::vector<const char*> zeiten = {"2020-05-01T10:00:00",
                                                 "2020-05-17T08:30:00",
                                                 "2020-12-31T23:59:59",
                                                 "2021-01-01T00:00:00",
                                                 "2021-12-24T18:00:00",
                                                 "2019-07-04T12:00:00",
                                                 "2008-02-29T06:00:00",
                                                 "2020",
                                                 "unklar",
                                                 "2020-05-01T10:00:00😀"};
        for (int i = 0; i < n; ++i) {
            const int r = static_cast<int>(zufall() % 100);
            QVariant zeit = r < 3 ? QVariant() : QVariant(QString::fromUtf8(von(zeiten)));
            if (r >= 50)
                zeit = QStringLiteral("20%1-%2-%3T12:%4:%5")
                           .arg(10 + zufall() % 12)
                           .arg(1 + zufall() % 12, 2, 10, QChar(u'0'))
                           .arg(1 + zufall() % 28, 2, 10, QChar(u'0'))
                           .arg(zufall() % 6, 2, 10, QChar(u'0'))
                           .arg(zufall() % 60, 2, 10, QChar(u'0'));
            const int s = static_cast<int>(zufall() % 100);
            const QVariant quelle =
                s < 3 ? QVariant() : QVariant(QString::fromUtf8(von({"exif", "exif", "name", "datei"})));
            const char* status = von({"neu", "neu", "einsortiert", "loeschen"});
            const bool video = zufall() % 5 == 0;
            const QVariant dauer = !video || zufall() % 6 == 0 ? QVariant() : QVariant(double(zufall() % 40) / 2);
            const QString pfad = QString::fromUtf8(von(ordner)) + u'/' + QString::fromUtf8(von(namen)).arg(i);
            con.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, duration, status) "
                           "VALUES (?, ?, 1.5, ?, ?, ?, ?, ?)",
                           {pfad, 1000 + i, video ? "video" : "image", zeit, quelle, dauer, status});
        }
        con.commit();
    }

    QList<qint64> erwartet(const QString& art, const Filter& f, const std::optional<QStringList>& monate) {
        QVariantList werte;
        const QString sql = QStringLiteral("SELECT id FROM files WHERE ") + bedingung(art, f, monate, werte) +
                            " ORDER BY taken_at, path";
        return ids(con.abfrage(sql.toUtf8().constData(), werte));
    }

    index::MonatsListe erwartete_monate(const QString& art, const Filter& f) {
        QVariantList werte;
        const QString sql = QStringLiteral("SELECT " SCHLUESSEL " AS m, COUNT(*) AS n FROM files WHERE ") +
                            bedingung(art, f, std::nullopt, werte) + " GROUP BY m ORDER BY m='unklar', m DESC";
        index::Abfrage a = con.abfrage(sql.toUtf8().constData(), werte);
        index::MonatsListe l;
        while (a.naechste()) l.append({a.text("m"), a.ganz("n")});
        return l;
    }
};

TEST_F(AnsichtVergleich, MonateUndDateienWieDieEinfacheAbfrage) {
    const Filter filter[] = {
        {},
        {.jahr = q("2020")},
        {.jahr = q("2021"), .quelle = q("name")},
        {.jahr = q("20")},  // not a year of four digits: compared as text only
        {.quelle = q("datei")},
        {.suche = q("img_1")},
        {.suche = q("%_")},
        {.suche = q("😀")},
        {.max_dauer = 5.0},
        {.jahr = q("2020"), .max_dauer = 10.0},
        {.ordner = q("/ziel")},
        {.jahr = q("2020"), .ordner = q("/ZIEL/Ärger")},
        {.suche = q("ä"), .ordner = q("/Ziel/Urlaub")},
    };
    std::size_t faelle = 0;
    for (const char* art : {"image", "video"}) {
        for (const Filter& f : filter) {
            SCOPED_TRACE(QStringLiteral("%1 jahr=%2 quelle=%3 suche=%4 ordner=%5 dauer=%6")
                             .arg(art, f.jahr.value_or("-"), f.quelle.value_or("-"), f.suche.value_or("-"),
                                  f.ordner.value_or("-"))
                             .arg(f.max_dauer.value_or(0))
                             .toStdString());
            const index::MonatsListe liste = index::monate(con, art, f);
            ASSERT_EQ(liste, erwartete_monate(art, f));
            QStringList alle, jahr2020;
            for (const auto& [m, n] : liste) {
                alle << m;
                if (m.startsWith(u"2020")) jahr2020 << m;
            }
            const std::optional<QStringList> auswahl[] = {
                std::nullopt,
                QStringList{},
                QStringList{"2020-05"},
                QStringList{"unklar"},
                QStringList{"unklar", "2020-05", "2021-12"},
                QStringList{"unklar", "2020", "unklar"},  // a key no row has, and a repeat
                jahr2020,
                alle,  // every month: more than the index is worth seeking
            };
            for (const auto& monate : auswahl) {
                const QList<qint64> ist = ids(index::dateien(con, art, monate, f));
                EXPECT_EQ(ist, erwartet(art, f, monate)) << (monate ? monate->join(u' ').toStdString() : "alle");
                faelle += ist.size();
            }
        }
    }
    EXPECT_GT(faelle, 8000u);  // the table reaches rows, not just empty lists
}

// The pass over the whole table read in ranges of ids side by side gives the
// rows of one statement in the same order, however many ranges, and falls
// back to one statement where other connections would see another state.
TEST_F(AnsichtVergleich, TabellenDurchgangInTeilenWieDieEinfacheAbfrage) {
    const auto durchgang = [&](const Filter& f, int teile, const std::function<void()>& nach_teilen = {}) {
        const index::FilterBedingung b = index::_filter("image", f);
        return ids(index::_tabellen_durchgang(con, b.bedingung, b.werte, teile, nach_teilen));
    };
    for (const Filter& f : {Filter{}, Filter{.suche = q("😀")}, Filter{.ordner = q("/ziel")}}) {
        const QList<qint64> soll = erwartet("image", f, std::nullopt);
        ASSERT_GT(soll.size(), 100);
        for (int teile : {0, 1, 2, 7, 64}) EXPECT_EQ(durchgang(f, teile), soll) << teile;
    }

    // A commit by another connection while the ranges are read.
    const QList<qint64> vorher = erwartet("image", {}, std::nullopt);
    const QList<qint64> gelesen = durchgang({}, 7, [] {
        index::Verbindung andere = index::connect();
        andere.ausfuehren("UPDATE files SET status='einsortiert' WHERE id IN (SELECT id FROM files ORDER BY id LIMIT 500)");
        andere.commit();
    });
    const QList<qint64> nachher = erwartet("image", {}, std::nullopt);
    ASSERT_NE(nachher, vorher);
    EXPECT_EQ(gelesen, nachher);

    // Rows this connection has written but not committed.
    con.ausfuehren("UPDATE files SET status='neu' WHERE kind='image'");
    const QList<qint64> eigene = erwartet("image", {}, std::nullopt);
    EXPECT_EQ(durchgang({}, 7), eigene);
    con.rollback();
}

TEST_F(AnsichtVergleich, VorgemerkteJeArtWieIhreListen) {
    const QHash<QString, qint64> zahl = index::vorgemerkt_je_art(con);
    EXPECT_EQ(zahl.value("image"), index::vorgemerkt(con, q("image")).size());
    EXPECT_EQ(zahl.value("video"), index::vorgemerkt(con, q("video")).size());
    EXPECT_EQ(zahl.value("image") + zahl.value("video"), index::vorgemerkt(con).size());
    EXPECT_GT(zahl.value("video"), 0);
    con.ausfuehren("UPDATE files SET status='neu' WHERE kind='video'");
    con.commit();
    EXPECT_FALSE(index::vorgemerkt_je_art(con).contains("video"));
}

// The folder view seeks a range per spelling of the folder in the stored
// paths: small folders, folders in another case than stored, month and
// unsure-date folders, a folder no row lies in, and the folder overview.
TEST_F(AnsichtVergleich, OrdnerInJederSchreibweiseWieDieEinfacheAbfrage) {
    con.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, status) VALUES "
                   "('/zIEL/Urlaub 2/x.jpg', 1, 1.5, 'image', '2020-05-01T10:00:00', 'exif', 'einsortiert'), "
                   "('/Ziel/urlaub 2/y.jpg', 1, 1.5, 'image', NULL, 'exif', 'neu'), "
                   "('/Ziel/Urlaub 2/Tief/z.jpg', 1, 1.5, 'image', '2021-12-01T10:00:00', 'datei', 'einsortiert')");
    con.commit();
    const char* ordner[] = {"/Ziel/Urlaub 2", "/zIEL/urlaub 2", "/ZIEL/ärger/Datum unklar",
                            "/Ziel/2020-05",  "/ziel/urlaub",   "/nirgends",
                            "/ZIEL/"};
    for (const char* art : {"image", "video"}) {
        for (const char* o : ordner) {
            for (const Filter& f : {Filter{.ordner = q(o)}, Filter{.jahr = q("2020"), .ordner = q(o)},
                                    Filter{.suche = q("😀"), .ordner = q(o)}}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 jahr=%3 suche=%4")
                                 .arg(art, o, f.jahr.value_or("-"), f.suche.value_or("-"))
                                 .toStdString());
                ASSERT_EQ(index::monate(con, art, f), erwartete_monate(art, f));
                for (const std::optional<QStringList>& monate :
                     {std::optional<QStringList>{}, std::optional<QStringList>{{"2020-05", "unklar"}}})
                    EXPECT_EQ(ids(index::dateien(con, art, monate, f)), erwartet(art, f, monate));
                const index::OrdnerZahlen z = index::ordner_zahlen(con, art, *f.ordner, f.jahr, f.suche);
                EXPECT_EQ(z.gesamt, static_cast<qint64>(erwartet(art, f, std::nullopt).size()));
                EXPECT_EQ(z.lose, index::dateien(con, art, std::nullopt, f, true).size());
                // Names equal but for case are one folder to the folder view.
                QHash<QString, std::pair<QString, qint64>> je_name;
                for (const index::UnterOrdner& u : z.unter) {
                    if (index::ist_monatsordner(u.name) || u.name == u"Datum unklar") continue;
                    auto& [pfad, anzahl] = je_name[u.name.toLower()];
                    pfad = u.pfad;
                    anzahl += u.anzahl;
                }
                for (const auto& [pfad, anzahl] : je_name) {
                    Filter unter = f;
                    unter.ordner = pfad;
                    EXPECT_EQ(anzahl, static_cast<qint64>(erwartet(art, unter, std::nullopt).size()))
                        << pfad.toStdString();
                }
            }
        }
    }
}

// A folder stored in more spellings than the folder view seeks one by one
// is read in one pass, with the same rows.
TEST_F(AnsichtVergleich, OrdnerInVielenSchreibweisen) {
    for (int i = 0; i < 40; ++i) {
        QString ordner = q("/abcdef");
        for (int b = 0; b < 6; ++b)
            if (i >> b & 1) ordner[b + 1] = ordner[b + 1].toUpper();
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind, taken_at, date_source, status) "
                       "VALUES (?, 1, 1.5, 'image', ?, 'exif', 'einsortiert')",
                       {ordner + QStringLiteral("/%1/x%2.jpg").arg(i % 3 ? "2020-05" : "Feier").arg(i),
                        QStringLiteral("2020-0%1-01T10:00:00").arg(1 + i % 9)});
    }
    con.commit();
    for (const Filter& f : {Filter{.ordner = q("/ABCdef")}, Filter{.jahr = q("2020"), .ordner = q("/abcdef/")}}) {
        ASSERT_EQ(index::monate(con, "image", f), erwartete_monate("image", f));
        EXPECT_EQ(ids(index::dateien(con, "image", std::nullopt, f)), erwartet("image", f, std::nullopt));
        const index::OrdnerZahlen z = index::ordner_zahlen(con, "image", *f.ordner, f.jahr);
        EXPECT_EQ(z.gesamt, 40);
        EXPECT_EQ(z.lose, 26);
    }
}

// Every spelling of a head that begins a stored path, against trying every
// path: random paths over letters of both cases, signs around them and a
// non-ASCII letter, so that the seeks land before, inside and after each run.
TEST(Schreibweisen, WieJedenPfadZuPruefen) {
    index::Verbindung con{QStringLiteral(":memory:")};
    con.skript(index::SCHEMA);
    std::mt19937 zufall(5);
    const QString zeichen = q("/aAbBzZ.0é");
    QSet<QString> pfade;
    while (pfade.size() < 3000) {
        QString p;
        for (int i = 0, n = 1 + static_cast<int>(zufall() % 7); i < n; ++i) p += zeichen[zufall() % zeichen.size()];
        pfade.insert(p);
    }
    for (const QString& p : pfade)
        con.ausfuehren("INSERT INTO files (path, size, mtime, kind) VALUES (?, 1, 1.5, 'image')", {p});
    con.commit();
    for (const char* kopf : {"/a", "/ab/", "ab", "/", "a/b", "zz", "b.z0", "/a/a/a/"}) {
        SCOPED_TRACE(kopf);
        const QString k = q(kopf);
        QStringList erwartet;
        for (const QString& p : pfade)
            if (p.size() >= k.size() && p.left(k.size()).toLower() == k && !erwartet.contains(p.left(k.size())))
                erwartet << p.left(k.size());
        std::sort(erwartet.begin(), erwartet.end());
        EXPECT_EQ(index::_schreibweisen(con, k), erwartet);
    }
}

// Code point order, as SQLite compares UTF-8, not UTF-16 unit order.
TEST(SqlVergleich, OrdnetWieSqlite) {
    const QString texte[] = {q(""), q("a"), q("ab"), q("b"), q("é"), q("ｆ"), q("😀"), q("\uFFFF"), q("a😀"), q("aｆ")};
    index::Verbindung con{QStringLiteral(":memory:")};
    for (const QString& a : texte)
        for (const QString& b : texte) {
            index::Abfrage r = con.abfrage("SELECT (?1 > ?2) - (?1 < ?2) AS c", {a, b});
            ASSERT_TRUE(r.naechste());
            EXPECT_EQ(index::_sql_vergleich(a, b), r.ganz("c")) << a.toStdString() << " / " << b.toStdString();
        }
}

}  // namespace
