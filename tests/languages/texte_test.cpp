/*
 * Checks the English and Spanish tables first as data, then through t(). Both must hold exactly
 * the expected keys in the order of the list, and a translation must keep the structure of its
 * German key: placeholders per line, leading symbols, trailing and doubled blanks, and the number
 * of quotations. Small helpers pull these features out of a text, so that key and translation can
 * be compared without regard to their words. The last tests cover fixed translations, exact lookup
 * and the spellings alle() returns.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>


#include "languages/sprache.h"
#include "languages/texte.h"
#include "tests/hilfen/qt_druck.h"
#include "tests/languages/texte_liste.h"

using namespace zv;
using sprache::t;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Placeholders of each line, sorted: equal lists mean the same placeholders and the
// line breaks at the same places.
QList<QStringList> platzhalter_je_zeile(const QString& s) {
    // A name of at least one letter, digit or underscore is required, so "{}" and "{ }" do not
    // count as placeholders.
    static const QRegularExpression re(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    QList<QStringList> zeilen;
    for (const QString& zeile : s.split(u'\n')) {
        QStringList namen;
        for (const auto& m : re.globalMatch(zeile)) namen.append(m.captured());
        // Word order differs between languages, so the order within a line is dropped. A
        // placeholder used twice stays in the list twice and must be repeated in the translation
        // too.
        namen.sort();
        zeilen.append(namen);
    }
    return zeilen;
}

// Removes the well-formed placeholders and looks at what is left: "{n} von {m" leaves " von {m"
// and is reported.
bool lose_klammer(const QString& s) {
    QString rest = s;
    rest.remove(QRegularExpression(QStringLiteral("\\{[A-Za-z0-9_]+\\}")));
    return rest.contains(u'{') || rest.contains(u'}');
}

// Blanks, line breaks and symbols in front of the first word, placeholder or quotation.
QString vorspann(const QString& s) {
    // These characters end the lead-in although they are not letters. Quotation marks differ by
    // language; if they belonged to the lead-in, a correct translation could not start with it.
    static const QString kein_symbol = QStringLiteral("{„“”«»¿¡\"(");
    qsizetype i = 0;
    while (i < s.size() && (s[i].isSpace() || !(s[i].isLetterOrNumber() || kein_symbol.contains(s[i])))) ++i;
    // For "+ Neuer Ordner" this is "+ ". An emoji made of two UTF-16 units is taken whole, since
    // neither half is a letter or a number.
    return s.left(i);
}

// "Scan: " gives " ", and a text without trailing blanks gives an empty string.
QString nachspann(const QString& s) {
    qsizetype i = s.size();
    while (i > 0 && s[i - 1].isSpace()) --i;
    return s.mid(i);
}

// Counts runs of two or more blanks, not the blanks: "a  b   c" gives 2.
qsizetype doppelte_blanks(const QString& s) {
    static const QRegularExpression re(QStringLiteral("  +"));
    qsizetype n = 0;
    for (auto it = re.globalMatch(s); it.hasNext(); it.next()) ++n;
    return n;
}

struct Sprachtabelle {
    const char* code;
    std::span<const sprache::TextPaar> zeilen;
    QString eigene_auf, eigene_zu;  // the language's own quotation marks
    QString fremde;                 // quotation marks that must not appear
};

// Filled before main() starts, so _EN() and _ES() must already work during static initialisation.
// German closes a quotation with the same “ that opens an English one; that mark therefore cannot
// be listed as foreign for English, and a wrongly kept one shows up in the count of opening marks
// instead.
const Sprachtabelle TABELLEN[] = {
    {"en", sprache::_EN(), QStringLiteral("“"), QStringLiteral("”"), QStringLiteral("„«»")},
    {"es", sprache::_ES(), QStringLiteral("«"), QStringLiteral("»"), QStringLiteral("„“”")},
};

class Texte : public ::testing::Test {
protected:
    void TearDown() override { sprache::setzen(QStringLiteral("de")); }
};

TEST_F(Texte, BeideTabellenHabenGenauDieErwartetenSchluessel) {
    QStringList erwartet;
    for (const char* k : sprache::pruefung::SCHLUESSEL) erwartet.append(q(k));
    // Pins the length of `SCHLUESSEL`; adding or removing a key there means changing this number.
    // Keys of the program itself go into `EIGENE`.
    ASSERT_EQ(erwartet.size(), 310);
    // The program's own keys follow the 310, never among them.
    for (const char* k : sprache::pruefung::EIGENE) erwartet.append(q(k));
    // A key listed twice makes the set smaller than the list. The test stops here, because
    // comparing the tables with a faulty list would say nothing.
    ASSERT_EQ(QSet<QString>(erwartet.begin(), erwartet.end()).size(), erwartet.size());
    const QSet<QString> soll(erwartet.begin(), erwartet.end());

    for (const Sprachtabelle& tab : TABELLEN) {
        QStringList schluessel;
        for (const auto& z : tab.zeilen) schluessel.append(q(z.de));
        const QSet<QString> ist(schluessel.begin(), schluessel.end());
        EXPECT_EQ(ist.size(), schluessel.size()) << tab.code << ": a key appears twice";
        // The set differences name the single keys that are missing or unknown, which the
        // comparison of the whole lists below would bury.
        for (const QString& k : soll - ist) ADD_FAILURE() << tab.code << " lacks " << k.toStdString();
        for (const QString& k : ist - soll) ADD_FAILURE() << tab.code << " has unknown key " << k.toStdString();
        // Same order as the list, so the tables read side by side.
        EXPECT_EQ(schluessel, erwartet) << tab.code;
    }
}

TEST_F(Texte, JedeUebersetzungHaeltDieRegeln) {
    for (const Sprachtabelle& tab : TABELLEN) {
        for (const auto& z : tab.zeilen) {
            const QString de = q(z.de), ue = q(z.uebersetzt);
            SCOPED_TRACE(std::string(tab.code) + ": " + z.de);
            EXPECT_FALSE(ue.trimmed().isEmpty());
            // The outer lists have one entry per line, so a placeholder that moves to another line
            // fails even when the total is the same.
            EXPECT_EQ(platzhalter_je_zeile(ue), platzhalter_je_zeile(de)) << "placeholders or line breaks";
            EXPECT_FALSE(lose_klammer(de) || lose_klammer(ue)) << "brace outside a placeholder";
            // Only the beginning has to match; the translation may go on with marks of its own,
            // such as a Spanish "¿".
            EXPECT_TRUE(ue.startsWith(vorspann(de))) << "leading symbol moved: " << ue.toStdString();
            EXPECT_EQ(nachspann(ue), nachspann(de)) << "trailing blanks";
            EXPECT_EQ(doppelte_blanks(ue), doppelte_blanks(de)) << "doubled blanks";
            for (QChar c : tab.fremde) EXPECT_FALSE(ue.contains(c)) << "foreign quotation mark " << QString(c).toStdString();
            // Counted by the opening mark „ alone. The translation needs as many opening and as
            // many closing marks of its own language, so a quotation left open is noticed.
            const qsizetype zitate = de.count(u'„');
            EXPECT_EQ(ue.count(tab.eigene_auf), zitate) << "quotations: " << ue.toStdString();
            EXPECT_EQ(ue.count(tab.eigene_zu), zitate) << "quotations: " << ue.toStdString();
        }
    }
}

TEST_F(Texte, FesteUebersetzungenKommenAusT) {
    for (const auto& v : sprache::pruefung::VORGABEN) {
        sprache::setzen(QStringLiteral("en"));
        EXPECT_EQ(t(q(v.de)), q(v.en)) << v.de;
        sprache::setzen(QStringLiteral("es"));
        EXPECT_EQ(t(q(v.de)), q(v.es)) << v.de;
    }
    sprache::setzen(QStringLiteral("de"));
    // In German t() must give back the key itself, also after the other languages were active.
    for (const auto& v : sprache::pruefung::VORGABEN) EXPECT_EQ(t(q(v.de)), q(v.de));
}

TEST_F(Texte, GefuellteTexteUndExakteSchluessel) {
    sprache::setzen(QStringLiteral("en"));
    EXPECT_EQ(t(QStringLiteral("Dateien finden · {pfad}"), {{"pfad", "/home/anna/Bilder"}}),
              QStringLiteral("Finding files · /home/anna/Bilder"));
    // Without values the text is still translated and its placeholder stays visible.
    EXPECT_EQ(t(QStringLiteral("Dateien finden · {pfad}")), QStringLiteral("Finding files · {pfad}"));
    EXPECT_EQ(t(QStringLiteral("Ordner ist nicht leer"), {{"n", 4}}), QStringLiteral("Folder is not empty"));
    sprache::setzen(QStringLiteral("es"));
    // The two blanks are part of the key and appear again in the result.
    EXPECT_EQ(t(QStringLiteral("Bilder  {n}"), {{"n", 12}}), QStringLiteral("Fotos  12"));
    // The trailing blank is part of the key: without it nothing is found.
    EXPECT_EQ(t(QStringLiteral("Scan: ")), QStringLiteral("Escaneo: "));
    // The German key comes back although Spanish is active.
    EXPECT_EQ(t(QStringLiteral("Scan:")), QStringLiteral("Scan:"));
    // Case matters.
    EXPECT_EQ(t(QStringLiteral("alle")), QStringLiteral("todos"));
    EXPECT_EQ(t(QStringLiteral("Alle")), QStringLiteral("Todos"));
}

// The result is a set, so spellings that are equal across languages appear once: "Videos" gives
// one entry, "Datum unklar" three. With a blank behind it the text is no key and stands for itself
// alone.
TEST_F(Texte, AlleSchreibweisen) {
    const struct {
        const char* text;
        QSet<QString> menge;
    } faelle[] = {
        {"Datum unklar", {q("Datum unklar"), q("Date unknown"), q("Fecha desconocida")}},
        {"Bilder sortiert", {q("Bilder sortiert"), q("Sorted photos"), q("Fotos ordenadas")}},
        {"Videos", {q("Videos")}},
        {"Datum unklar ", {q("Datum unklar ")}},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(sprache::alle(q(f.text)), f.menge) << f.text;
    }
    sprache::setzen(QStringLiteral("en"));
    EXPECT_EQ(sprache::alle(QStringLiteral("Datum unklar")).size(), 3);  // independent of the active language
}

}  // namespace
