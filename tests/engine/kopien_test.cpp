#include <gtest/gtest.h>

#include "engine/katalog.h"
#include "engine/kopien.h"
#include "tests/hilfen/katalogzeile.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Kopien : public test::KatalogUmgebung {};

struct Zeile {
    const char* status;
    const char* sha;  // nullptr: NULL
    const char* kind;
    const char* erwartet;  // nullptr: no entry
};

struct Fall {
    const char* name;
    std::vector<Zeile> zeilen;
};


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
            if (z.erwartet) erwartet.insert(id, QString::fromUtf8(z.erwartet));
        }
        con.commit();
        EXPECT_EQ(index::kopien(con), erwartet);
        EXPECT_FALSE(con.in_transaktion());
    }
}

}  // namespace
