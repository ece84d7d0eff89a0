/*
 * Checks how ISO-like date strings become text for a reader in German, English and Spanish: month
 * headings, a date with its time, and a variant that hands back text it cannot read as a date. The
 * cases stand in tables, and a loop sets the language of a case before it compares. That language
 * is state of the whole process, so the fixture puts German back after a test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "languages/datum_text.h"
#include "languages/sprache.h"
#include "tests/hilfen/qt_druck.h"

using namespace zv;

namespace {

class DatumText : public ::testing::Test {
protected:
    void TearDown() override { sprache::setzen(QStringLiteral("de")); }
};

// A null pointer becomes an absent value, while "" stays present but empty; zeitpunkt() has to
// tell the two apart.
std::optional<QString> opt(const char* s) { return s ? std::optional<QString>(QString::fromUtf8(s)) : std::nullopt; }

TEST_F(DatumText, MonatsnamenAllerSprachen) {
    const struct {
        const char* code;
        const char* ym;
        const char* text;
    } faelle[] = {
        {"de", "2020-08", "August 2020"},   {"en", "2020-08", "August 2020"},  {"es", "2020-08", "agosto 2020"},
        {"de", "2021-03", "März 2021"},     {"en", "2021-03", "March 2021"},   {"es", "2021-03", "marzo 2021"},
        {"de", "1999-01", "Januar 1999"},   {"en", "2024-12", "December 2024"}, {"es", "2024-12", "diciembre 2024"},
        {"de", "2024-05", "Mai 2024"},      {"en", "2024-05", "May 2024"},     {"es", "2024-09", "septiembre 2024"},
    };
    for (const auto& f : faelle) {
        sprache::setzen(QString::fromUtf8(f.code));
        EXPECT_EQ(sprache::monat(QString::fromUtf8(f.ym)), QString::fromUtf8(f.text)) << f.code << " " << f.ym;
    }
}

// The month needs two digits from 01 to 12: "2020- 1" is refused although a lenient number parser
// would skip the blank and read 1.
TEST_F(DatumText, MonatOhneGueltigeMonatszahlIstFehlerDesAufrufers) {
    // Month 00 must not wrap round to December.
    for (const char* ym : {"2020-00", "2020-13", "unklar", "2020", "2020- 1", "loeschen"})
        EXPECT_THROW(sprache::monat(QString::fromUtf8(ym)), std::invalid_argument) << ym;
}

// Midnight is shown as a date alone, and seconds do not count: 00:00:59 still gives "08/12/2020".
// A blank may stand for the "T" and the seconds may be missing, but a date without a time or with
// half a minute field gives "?".
TEST_F(DatumText, DatumInDerReihenfolgeDerSprache) {
    const struct {
        const char* code;
        const char* iso;
        const char* text;
    } faelle[] = {
        {"de", "2020-08-12T14:30:22", "12.08.2020 14:30"},
        {"en", "2020-08-12T14:30:22", "08/12/2020 14:30"},
        {"es", "2020-08-12T14:30:22", "12/08/2020 14:30"},
        {"de", "2020-08-12T00:00:00", "12.08.2020"},
        {"en", "2020-08-12T00:00:59", "08/12/2020"},
        {"es", "2020-08-12T00:00:00", "12/08/2020"},
        {"de", "2020-08-12 14:30:22", "12.08.2020 14:30"},
        {"de", "2020-08-12T14:30", "12.08.2020 14:30"},
        {"de", "", "?"},
        {"de", nullptr, "?"},
        {"de", "2020-08-12", "?"},
        {"en", "2020-08-12T14:3", "?"},
    };
    for (const auto& f : faelle) {
        sprache::setzen(QString::fromUtf8(f.code));
        EXPECT_EQ(sprache::datum(opt(f.iso)), QString::fromUtf8(f.text)) << f.code << " " << (f.iso ? f.iso : "absent");
    }
}

// Unlike datum(), absent stays absent and empty stays empty. Text that is already formatted,
// impossible values such as 30 February or hour 25, and a valid time with words behind it come
// back unchanged; a bare ISO date still gives "?".
TEST_F(DatumText, ZeitpunktLaesstAlteWerteStehen) {
    const struct {
        const char* code;
        const char* iso;
        const char* text;  // nullptr: absent
    } faelle[] = {
        {"de", "2020-08-12T14:30:22", "12.08.2020 14:30"},
        {"en", "2020-08-12T14:30:22", "08/12/2020 14:30"},
        {"es", "2020-08-12T09:05:00", "12/08/2020 09:05"},
        {"de", "12.08.2020 14:30", "12.08.2020 14:30"},
        {"en", "08/12/2020 14:30", "08/12/2020 14:30"},
        {"de", "2020-08-12", "?"},
        {"de", "", ""},
        {"de", nullptr, nullptr},
        {"de", "2020-02-30T10:00:00", "2020-02-30T10:00:00"},
        {"de", "2020-08-12T25:00:00", "2020-08-12T25:00:00"},
        {"de", "2020-08-12T14:30:22 und mehr", "2020-08-12T14:30:22 und mehr"},
    };
    for (const auto& f : faelle) {
        sprache::setzen(QString::fromUtf8(f.code));
        EXPECT_EQ(sprache::zeitpunkt(opt(f.iso)), opt(f.text)) << f.code << " " << (f.iso ? f.iso : "absent");
    }
}

}  // namespace
