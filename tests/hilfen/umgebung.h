#pragma once
// A private machine (see eigenes_heim.h) with the program set up on it:
// German texts and the folders init() derives from the program folder.

#include <gtest/gtest.h>

#include "engine/katalog.h"
#include "engine/konstanten.h"
#include "languages/sprache.h"
#include "tests/hilfen/eigenes_heim.h"

namespace zv::test {

class Umgebung : public EigenesHeim {
protected:
    void SetUp() override {
        EigenesHeim::SetUp();
        if (HasFatalFailure()) return;
        sprache::setzen(QStringLiteral("de"));
        index::init(programm);
    }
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
    index::Verbindung con{QStringLiteral(":memory:")};
};

}  // namespace zv::test
