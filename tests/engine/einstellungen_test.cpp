#include <QJsonArray>

#include <gtest/gtest.h>

#include "engine/einstellungen.h"
#include "engine/fehler.h"
#include "engine/json_text.h"
#include "engine/katalog.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Einstellungen : public test::KatalogUmgebung {
protected:
    QString gespeichert(const char* key) {
        index::Abfrage a = con.abfrage("SELECT value FROM settings WHERE key = ?", {QString::fromUtf8(key)});
        return a.naechste() ? a.text("value") : QStringLiteral("<keine Zeile>");
    }
};

TEST_F(Einstellungen, JsonTextMitEscapesUndKommaBlank) {
    const QJsonArray liste{QStringLiteral("/t/Ürlaub"), QStringLiteral("📷")};
    index::einstellung_setzen(con, QStringLiteral("fertige_ordner"), liste);
    EXPECT_EQ(gespeichert("fertige_ordner"), QStringLiteral(R"(["/t/\u00dcrlaub", "\ud83d\udcf7"])"));
    EXPECT_EQ(index::einstellung(con, QStringLiteral("fertige_ordner")), QJsonValue(liste));
    EXPECT_FALSE(con.in_transaktion());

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

    index::einstellung_setzen(con, QStringLiteral("quelle_start"), QJsonValue(QJsonValue::Null));
    EXPECT_TRUE(index::einstellung(con, QStringLiteral("quelle_start"), QStringLiteral("standard")).isNull());

    // Any valid JSON is read, also without the escapes this program writes.
    con.ausfuehren("INSERT INTO settings VALUES ('sprache', ?)", {QStringLiteral(" \"Español\" ")});
    EXPECT_EQ(index::einstellung(con, QStringLiteral("sprache")), QJsonValue(QStringLiteral("Español")));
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
    QString escaped = erwartet;
    escaped.replace(QStringLiteral("ü"), QStringLiteral("\\u00fc"));
    EXPECT_EQ(gespeichert("ziel_wurzel"), u'"' + escaped + u'"');
    sprache::setzen(QStringLiteral("en"));
    EXPECT_EQ(index::ziel_wurzel(con), erwartet);

    // An empty stored text counts as unset.
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QString());
    sprache::setzen(QStringLiteral("de"));
    EXPECT_EQ(index::ziel_wurzel(con), erwartet);
    EXPECT_NE(gespeichert("ziel_wurzel"), QStringLiteral("\"\""));
}

TEST_F(Einstellungen, GespeicherteZielWurzelBleibtWieSieIst) {
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QStringLiteral("/gibt/es//nicht/"));
    EXPECT_EQ(index::ziel_wurzel(con), QStringLiteral("/gibt/es//nicht/"));
}

}  // namespace
