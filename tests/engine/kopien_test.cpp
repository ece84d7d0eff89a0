/*
 * Tests how the catalogue finds copies through stored digests. One test fills the files table case
 * by case and compares the map from row id to verdict; the other asks for more digests by id than
 * one SQLite statement may take values. Both insert their rows and commit before they ask.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/katalog.h"
#include "engine/kopien.h"
#include "tests/hilfen/katalogzeile.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Kopien : public test::KatalogUmgebung {};

struct Zeile {
    const char* status;
    // A single letter stands for a digest of 64 such letters, "a" for 64 times a; "-" and "" are
    // stored as they are.
    const char* sha;  // nullptr: NULL
    const char* kind;
    const char* erwartet;  // nullptr: no entry
};

struct Fall {
    const char* name;
    std::vector<Zeile> zeilen;
};


// A new row is "sortiert" if a sorted row has the same digest, even with a second new one beside
// it, and "doppelt" if its twins are new too. Rows marked for deletion count for neither, and the
// kind plays no part: an image and a video with digest b still match.
TEST_F(Kopien, KarteNachDenGespeichertenPruefsummen) {
    const std::vector<Fall> faelle = {
        {"neu und einsortiert", {{"neu", "a", "image", "sortiert"}, {"einsortiert", "a", "image", nullptr}}},
        {"drei neue", {{"neu", "a", "image", "doppelt"}, {"neu", "a", "image", "doppelt"}, {"neu", "a", "image", "doppelt"}}},
        {"nur im Ziel", {{"einsortiert", "a", "image", nullptr}, {"einsortiert", "a", "image", nullptr}}},
        {"Zwilling zum Loeschen markiert", {{"neu", "a", "image", nullptr}, {"loeschen", "a", "image", nullptr}}},
        {"einsortiert und zwei neue",
         {{"neu", "a", "image", "sortiert"}, {"einsortiert", "a", "image", nullptr}, {"neu", "a", "image", "sortiert"}}},
        {"ungenutzte Pruefsummen",
         {{"neu", "-", "image", nullptr}, {"neu", "-", "image", nullptr}, {"neu", nullptr, "image", nullptr},
          {"neu", nullptr, "image", nullptr}, {"neu", "", "image", nullptr}, {"einsortiert", "", "image", nullptr}}},
        {"leerer Katalog", {}},
        {"Videos wie Bilder und getrennte Gruppen",
         {{"neu", "a", "video", "doppelt"}, {"neu", "a", "video", "doppelt"}, {"neu", "b", "image", "sortiert"},
          {"einsortiert", "b", "video", nullptr}, {"neu", "c", "image", nullptr}}},
    };
    int nummer = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Without this, rows of the case before with the same digest would count as twins.
        con.ausfuehren("DELETE FROM files");
        con.commit();
        QHash<qint64, QString> erwartet;
        for (const Zeile& z : fall.zeilen) {
            std::optional<QString> sha;
            if (z.sha) sha = QString::fromUtf8(z.sha).size() == 1 && *z.sha != '-' ? QString(64, QChar(z.sha[0])) : QString::fromUtf8(z.sha);
            index::Datei d;
            d.path = QStringLiteral("/q/%1.jpg").arg(++nummer);
            d.size = 100000;
            d.kind = QString::fromUtf8(z.kind);
            d.sha256 = sha;
            d.status = QString::fromUtf8(z.status);
            const qint64 id = test::zeile_einfuegen(con, d);
            // The id is known only after the insert, so the expected map grows along with the
            // rows.
            if (z.erwartet) erwartet.insert(id, QString::fromUtf8(z.erwartet));
        }
        con.commit();
        EXPECT_EQ(index::kopien(con), erwartet);
        EXPECT_FALSE(con.in_transaktion());
    }
}

// The copies question reads the digests of its files; a file without a usable
// digest must never look like a copy of another such file.
TEST_F(Kopien, PruefsummenNachIdInStueckenNurEchteDigests) {
    const QString a(64, u'a');
    QList<qint64> ids;
    // 1100 rows in four equal kinds give 275 real digests, at i = 3, 7 and so on up to 1099.
    for (int i = 0; i < 1100; ++i) {
        index::Datei d;
        d.path = QStringLiteral("/q/%1.jpg").arg(i);
        d.status = i % 2 ? QStringLiteral("neu") : QStringLiteral("einsortiert");
        if (i % 4 == 1) d.sha256 = QString();
        else if (i % 4 == 2) d.sha256 = QStringLiteral("-");
        else if (i % 4 == 3) d.sha256 = a;  // i % 4 == 0: NULL
        ids.append(test::zeile_einfuegen(con, d));
    }
    con.commit();
    // A statement with more than 500 values would now fail.
    sqlite3_limit(con.roh(), SQLITE_LIMIT_VARIABLE_NUMBER, 500);

    QList<qint64> gefragt = ids;
    gefragt.append(999999);  // no such row
    // These are 1101 ids against a limit of 500 bound values: with one value per id that takes at
    // least three statements.
    const QHash<qint64, QString> karte = index::pruefsummen_nach_id(con, gefragt);
    EXPECT_EQ(karte.size(), 275);
    // Absence is checked with contains(), as value() would return an empty string for a missing id
    // too.
    for (int i = 0; i < ids.size(); ++i) {
        if (i % 4 == 3) EXPECT_EQ(karte.value(ids[i]), a) << i;
        else EXPECT_FALSE(karte.contains(ids[i])) << i;
    }
    EXPECT_TRUE(index::pruefsummen_nach_id(con, {}).isEmpty());
}

}  // namespace
