/*
 * Checks the choice of the language and what t() makes of a text: how codes and system locales are
 * mapped, how placeholders are filled, and what happens when a value or a table entry is missing.
 * The active language is shared by the whole process; the fixture resets it to German, so the
 * tests can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "languages/sprache.h"
#include "tests/hilfen/qt_druck.h"

using namespace zv;
using sprache::t;

namespace {

class Sprache : public ::testing::Test {
protected:
    void TearDown() override { sprache::setzen(QStringLiteral("de")); }
};

// Codes are compared exactly: "DE" falls back to English just as the unknown "fr" and the empty
// string do.
TEST_F(Sprache, AktivIstAnfangsDeutschUndSetzenWaehltSonstEnglisch) {
    EXPECT_EQ(sprache::aktiv(), QStringLiteral("de"));
    const struct {
        const char* code;
        const char* aktiv;
    } faelle[] = {{"es", "es"}, {"de", "de"}, {"fr", "en"}, {"", "en"}, {"DE", "en"}, {"en", "en"}};
    for (const auto& f : faelle) {
        sprache::setzen(QString::fromUtf8(f.code));
        EXPECT_EQ(sprache::aktiv(), QString::fromUtf8(f.aktiv)) << f.code;
    }
}

// Locale names are read more loosely than codes: case and separator do not matter, so "DE_de"
// gives "de".
TEST_F(Sprache, SystemsprachenAufCodes) {
    const struct {
        const char* locale;
        const char* code;
    } faelle[] = {{"de-AT", "de"}, {"es-MX", "es"}, {"fr-FR", "en"}, {"en_US", "en"},
                  {"DE_de", "de"}, {"", "en"},      {"d", "en"}};
    for (const auto& f : faelle) EXPECT_EQ(sprache::_code_fuer(QString::fromUtf8(f.locale)), QString::fromUtf8(f.code));
    // The machine's own locale is not known here, so the check is just that one of the three codes
    // comes back.
    const QString code = sprache::system();
    EXPECT_TRUE(code == u"de" || code == u"en" || code == u"es");
}

TEST_F(Sprache, PlatzhalterWerdenEinmalGefuellt) {
    const QString text = QStringLiteral("Dateien finden · {pfad}");
    EXPECT_EQ(t(text), text);  // without values braces stay
    EXPECT_EQ(t(text, {{"pfad", "/a/{n}"}}), QStringLiteral("Dateien finden · /a/{n}"));
    // A filled-in value is not searched again: `a` brings the text "{b}", which stays although `b`
    // has a value.
    EXPECT_EQ(t(QStringLiteral("{a}{b}"), {{"a", "{b}"}, {"b", 2}}), QStringLiteral("{b}2"));
    // A value without a placeholder in the text is ignored, not an error.
    EXPECT_EQ(t(QStringLiteral("Ordner ist nicht leer"), {{"n", 3}}), QStringLiteral("Ordner ist nicht leer"));
    // 2^40 does not fit into 32 bits, so this fails if a number is narrowed on its way into the
    // text.
    EXPECT_EQ(t(QStringLiteral("{n} von {gesamt}"), {{"n", 3}, {"gesamt", qint64(1) << 40}}),
              QStringLiteral("3 von 1099511627776"));
    EXPECT_EQ(t(QStringLiteral("{x} s"), {{"x", 2.5}}), QStringLiteral("2.5 s"));
    // Braces that do not form a placeholder stay as they are.
    EXPECT_EQ(t(QStringLiteral("{ } {} {a"), {{"a", 1}}), QStringLiteral("{ } {} {a"));
}

TEST_F(Sprache, FehlenderWertIstEinFehlerDesAufrufers) {
    try {
        t(QStringLiteral("{n} Dateien in {pfad}"), {{"n", 3}});
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // The message has to name the placeholder that got no value, here `pfad` and not the
        // supplied `n`.
        EXPECT_NE(std::string(e.what()).find("pfad"), std::string::npos);
    }
}

// The key is itself the German text, so an unknown one is still filled and shown, and alle()
// returns it as its single spelling.
TEST_F(Sprache, OhneTabelleGiltDasDeutsche) {
    sprache::setzen(QStringLiteral("en"));
    const QString text = QStringLiteral("Kein Eintrag {n} hier");
    EXPECT_EQ(t(text, {{"n", 7}}), QStringLiteral("Kein Eintrag 7 hier"));
    EXPECT_EQ(sprache::alle(text), QSet<QString>{text});
}

}  // namespace
