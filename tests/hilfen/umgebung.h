#pragma once
// A private machine (see eigenes_heim.h) with the program set up on it:
// German texts and the folders init() derives from the program folder.

#include <gtest/gtest.h>

#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "tests/hilfen/eigenes_heim.h"
#include "tests/hilfen/ordner_zaehler.h"

namespace zv::test {

class Umgebung : public EigenesHeim {
protected:
    void SetUp() override {
        EigenesHeim::SetUp();
        if (HasFatalFailure()) return;
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
    }
    // Whatever the test wrote, the kept folder counts still tell the truth.
    void TearDown() override { katalog_zaehler_wie_nachgezaehlt(); }
};

// The private machine's own catalogue, open in `con`.
class KatalogUmgebung : public Umgebung {
protected:
    void SetUp() override {
        Umgebung::SetUp();
        con = index::connect();
    }
    // A connection is never empty: this one stands in until SetUp opens the catalogue.
    index::Verbindung con{QStringLiteral(":memory:")};
};

// A catalogue in memory only: the tables, no file behind them.
class SpeicherKatalogUmgebung : public Umgebung {
protected:
    void SetUp() override {
        Umgebung::SetUp();
        con.skript(index::SCHEMA);
    }
    void TearDown() override {
        zaehler_wie_nachgezaehlt(con, "at the end of the test");
        Umgebung::TearDown();
    }
    index::Verbindung con{QStringLiteral(":memory:")};
};

}  // namespace zv::test
