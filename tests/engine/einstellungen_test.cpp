/*
 * Checks how settings are kept as JSON text in a key/value table and how the target root is
 * derived from them. Most tests write through einstellung_setzen, or put raw text into the table
 * by SQL, then read back through einstellung or ziel_wurzel. The cases share the connection and
 * home path of the fixture. The root tests depend on order, because the first read of ziel_wurzel
 * stores its result and later reads return that row.
 */
#include <QJsonArray>

#include <gtest/gtest.h>

#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/json_text.h"
#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;
using test::UmgebungsWert;

namespace {

class Einstellungen : public test::KatalogUmgebung {
protected:
    // Reads the column directly, so a test sees the exact stored text and not the decoded value.
    // The marker for a missing row is not valid JSON and so cannot be mistaken for a stored
    // setting.
    QString gespeichert(const char* key) {
        index::Abfrage a = con.abfrage("SELECT value FROM settings WHERE key = ?", {QString::fromUtf8(key)});
        return a.naechste() ? a.text("value") : QStringLiteral("<keine Zeile>");
    }
};

TEST_F(Einstellungen, JsonTextMitEscapesUndKommaBlank) {
    const QJsonArray liste{QStringLiteral("/t/Ürlaub"), QStringLiteral("📷")};
    index::einstellung_setzen(con, QStringLiteral("fertige_ordner"), liste);
    // Non-ASCII characters are stored as lowercase UTF-16 escapes: Ü is U+00DC and gives one, the
    // camera U+1F4F7 lies above U+FFFF and gives the surrogate pair d83d, dcf7. Slashes stay as
    // they are, and a blank follows the comma.
    EXPECT_EQ(gespeichert("fertige_ordner"), QStringLiteral(R"(["/t/\u00dcrlaub", "\ud83d\udcf7"])"));
    EXPECT_EQ(index::einstellung(con, QStringLiteral("fertige_ordner")), QJsonValue(liste));
    // The setter must leave no transaction open behind it.
    EXPECT_FALSE(con.in_transaktion());

    // Scalars and the empty array are written as bare JSON texts. DEL (0x7f) is escaped too,
    // although JSON would allow it raw.
    const struct {
        QJsonValue wert;
        const char* text;
    } faelle[] = {
        {true, "true"},
        {QStringLiteral("C:\\Fotos \"alt\"\n"), R"("C:\\Fotos \"alt\"\n")"},
        {QStringLiteral("\x7f"), R"("\u007f")"},
        {QJsonValue(QJsonValue::Null), "null"},
        {QJsonArray{}, "[]"},
    };
    for (const auto& f : faelle) EXPECT_EQ(index::json_schreiben(f.wert), QString::fromUtf8(f.text)) << f.text;
}

TEST_F(Einstellungen, LesenVonFehlendemNullUndFremdemJson) {
    EXPECT_TRUE(index::einstellung(con, QStringLiteral("zuletzt_gescannt")).isNull());
    EXPECT_EQ(index::einstellung(con, QStringLiteral("update_pruefen"), true), QJsonValue(true));

    // A stored null is a value of its own: the default applies only when the row is missing.
    index::einstellung_setzen(con, QStringLiteral("quelle_start"), QJsonValue(QJsonValue::Null));
    EXPECT_TRUE(index::einstellung(con, QStringLiteral("quelle_start"), QStringLiteral("standard")).isNull());

    // Any valid JSON is read, also without the escapes this program writes.
    con.ausfuehren("INSERT INTO settings VALUES ('sprache', ?)", {QStringLiteral(" \"Español\" ")});
    EXPECT_EQ(index::einstellung(con, QStringLiteral("sprache")), QJsonValue(QStringLiteral("Español")));
    // A reader that wrapped the text in brackets to parse scalars would take "1, 2" for a
    // two-element array, so such texts must be rejected as well.
    for (const char* kaputt : {"[1,", "1, 2", "1] , [2", "", "'x'"}) {
        con.ausfuehren("INSERT OR REPLACE INTO settings VALUES ('kaputt', ?)", {QString::fromUtf8(kaputt)});
        EXPECT_THROW(index::einstellung(con, QStringLiteral("kaputt")), UngueltigFehler) << kaputt;
    }
}

TEST_F(Einstellungen, ZweimalSetzenLaesstEineZeile) {
    index::einstellung_setzen(con, QStringLiteral("umbenennen"), true);
    index::einstellung_setzen(con, QStringLiteral("umbenennen"), false);
    index::Abfrage a = con.abfrage("SELECT COUNT(*) AS n FROM settings WHERE key = 'umbenennen'");
    ASSERT_TRUE(a.naechste());
    EXPECT_EQ(a.ganz("n"), 1);
    EXPECT_EQ(index::einstellung(con, QStringLiteral("umbenennen")), QJsonValue(false));
}

TEST_F(Einstellungen, ZielWurzelWirdBeimErstenLesenFestgelegt) {
    const QString erwartet = home + QStringLiteral("/Pictures/Bilder sortiert");
    EXPECT_EQ(index::ziel_wurzel(con), erwartet);
    // The home path may itself contain ü, which the stored text holds in escaped form.
    QString escaped = erwartet;
    escaped.replace(QStringLiteral("ü"), QStringLiteral("\\u00fc"));
    EXPECT_EQ(gespeichert("ziel_wurzel"), u'"' + escaped + u'"');
    // The root was stored by the first read, so a change of language must not alter it.
    sprache::setzen(QStringLiteral("en"));
    EXPECT_EQ(index::ziel_wurzel(con), erwartet);

    // An empty stored text counts as unset.
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QString());
    // The root is derived anew here, and the expected folder name is the German one.
    sprache::setzen(QStringLiteral("de"));
    EXPECT_EQ(index::ziel_wurzel(con), erwartet);
    EXPECT_NE(gespeichert("ziel_wurzel"), QStringLiteral("\"\""));
}

// The first target root lies in the desktop's pictures folder (~/Bilder on a
// German desktop), where the phone import puts its files too; without one the
// folder "Pictures" of the home folder.
TEST_F(Einstellungen, ZielWurzelImBilderordnerDesDesktops) {
    UmgebungsWert config_heim("XDG_CONFIG_HOME");
    // Qt looks for user-dirs.dirs in this folder, so the lookup finds the file written below and
    // not the one of the real desktop.
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")).constData(), 1);
    const QString dirs = home + QStringLiteral("/.config/user-dirs.dirs");
    const struct {
        const char* zeile;  // null: no user-dirs.dirs
        QString ordner;
    } faelle[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + QStringLiteral("/Bilder")},
        {"XDG_PICTURES_DIR=\"$HOME/Meine Fotos\"\n", home + QStringLiteral("/Meine Fotos")},
        {nullptr, home + QStringLiteral("/Pictures")},
    };
    for (const auto& f : faelle) {
        QFile::remove(dirs);
        if (f.zeile) test::datei_schreiben(dirs, f.zeile);
        // Without this the root stored in the previous round would be returned and the new folder
        // never looked up.
        con.ausfuehren("DELETE FROM settings");
        con.commit();
        EXPECT_EQ(index::ziel_wurzel(con), f.ordner + QStringLiteral("/Bilder sortiert")) << (f.zeile ? f.zeile : "none");
    }
    // Once stored, the root stays where it is, also when the pictures folder moves.
    test::datei_schreiben(dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The last row of the table had no user-dirs.dirs, so the stored root is the one under
    // Pictures; reordering the rows changes this expectation.
    EXPECT_EQ(index::ziel_wurzel(con), home + QStringLiteral("/Pictures/Bilder sortiert"));
}

TEST_F(Einstellungen, GespeicherteZielWurzelBleibtWieSieIst) {
    // The path does not exist and has a doubled and a trailing slash, so any normalising or
    // existence check on reading would show up here.
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QStringLiteral("/gibt/es//nicht/"));
    EXPECT_EQ(index::ziel_wurzel(con), QStringLiteral("/gibt/es//nicht/"));
}

}  // namespace
