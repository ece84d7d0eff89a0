/*
 * Tests the list of folders marked as finished, which is kept as a JSON array in the settings
 * table. The fixture reads and writes that raw array, so a test can compare the stored spelling
 * and order with the case-folded set that fertige_ordner returns. The first test marks, re-marks
 * and unmarks folders through fertig_setzen. The second stores a list, lets _fertig_mitnehmen
 * rename a folder in it and compares what is left.
 */
#include <QJsonArray>

#include <gtest/gtest.h>

#include "engine/einstellungen.h"
#include "engine/fertig_intern.h"
#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Fertig : public test::KatalogUmgebung {
protected:
    QStringList gespeichert() {
        QStringList l;
        for (const QJsonValue& v : index::einstellung(con, QStringLiteral("fertige_ordner")).toArray())
            l.append(v.toString());
        return l;
    }
    // Writes past fertig_setzen, so a case can start from a list that is not sorted.
    void speichern(const QStringList& l) {
        index::einstellung_setzen(con, QStringLiteral("fertige_ordner"), QJsonArray::fromStringList(l));
    }
};

TEST_F(Fertig, SetzenHaeltEinenEintragSortiertUndLoeschtJedeSchreibweise) {
    EXPECT_TRUE(index::fertige_ordner(con).isEmpty());

    index::fertig_setzen(con, QStringLiteral("/z/Reisen"), true);
    index::fertig_setzen(con, QStringLiteral("/z/REISEN//"), true);  // same folder, new spelling wins
    index::fertig_setzen(con, QStringLiteral("/z/alt"), true);
    index::fertig_setzen(con, QStringLiteral("/z/Berge"), true);
    EXPECT_EQ(gespeichert(), (QStringList{"/z/alt", "/z/Berge", "/z/REISEN"}));
    EXPECT_EQ(index::fertige_ordner(con), (QSet<QString>{"/z/alt", "/z/berge", "/z/reisen"}));
    EXPECT_FALSE(con.in_transaktion());

    // Unmarking finds /z/REISEN through another spelling; unmarking a folder that was never marked
    // changes nothing.
    index::fertig_setzen(con, QStringLiteral("/z/reisen/"), false);
    index::fertig_setzen(con, QStringLiteral("/z/nie markiert"), false);
    EXPECT_EQ(gespeichert(), (QStringList{"/z/alt", "/z/Berge"}));

    // Entries that differ only in case keep their order when sorted; stray values are ignored.
    con.ausfuehren("INSERT OR REPLACE INTO settings VALUES ('fertige_ordner', '[\"/z/b\", 3, \"/z/B\", \"/z/a\"]')");
    index::fertig_setzen(con, QStringLiteral("/z/c"), true);
    // A 3 left in the array would show up here as an empty string, because toString gives that for
    // a number.
    EXPECT_EQ(gespeichert(), (QStringList{"/z/a", "/z/b", "/z/B", "/z/c"}));
    con.ausfuehren("INSERT OR REPLACE INTO settings VALUES ('fertige_ordner', '\"kein Array\"')");
    EXPECT_TRUE(index::fertige_ordner(con).isEmpty());
}

TEST_F(Fertig, MitnehmenTraegtOrdnerUndUnterordnerUmAberKeineGeschwister) {
    // alt may differ in case from the stored entry. "/z/Reisen 2020" begins with the same letters
    // but has no separator after them, so it stays.
    const struct {
        const char* alt;
        const char* neu;
        QStringList vorher, nachher;
    } faelle[] = {
        {"/z/reisen", "/z/Urlaub",
         {"/z/Reisen", "/z/Reisen/Italien", "/z/Reisen 2020", "/z/Reisenx/a", "/z/Andere"},
         {"/z/Urlaub", "/z/Urlaub/Italien", "/z/Reisen 2020", "/z/Reisenx/a", "/z/Andere"}},
        {"/z/Reisen", "/y/neu/Reisen", {"/z/Reisen/A/B", "/z/Reisen"}, {"/y/neu/Reisen/A/B", "/y/neu/Reisen"}},
        // Folding changes the length of "İ": the cut still falls on the folder boundary.
        {"/z/i\u0307stanbul", "/z/Ist", {"/z/\u0130stanbul/Sub"}, {"/z/Ist/Sub"}},
        {"/z/leer", "/z/neu", {}, {}},
    };
    for (const auto& f : faelle) {
        speichern(f.vorher);
        index::_fertig_mitnehmen(con, QString::fromUtf8(f.alt), QString::fromUtf8(f.neu));
        // Order is kept too: in the second case A/B still stands ahead of its parent.
        EXPECT_EQ(gespeichert(), f.nachher) << f.alt;
        EXPECT_FALSE(con.in_transaktion());
    }
    speichern({"/z/Reisen", "/z/Reisen/Italien"});
    index::_fertig_mitnehmen(con, QStringLiteral("/z/Reisen"), QStringLiteral("/z/Urlaub"));
    EXPECT_TRUE(index::fertige_ordner(con).contains(QStringLiteral("/z/urlaub/italien")));
}

}  // namespace
