/*
 * Checks the rules for folders named by year and month: which paths count as one, when a target
 * needs them below it, and which free name a file gets on a clash. The path tests need no folders
 * on disk, but the answer for a target depends on the ziel_wurzel setting, which has to be written
 * first. The name tests lay out real files and compare the name picked.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "engine/einstellungen.h"
#include "engine/katalog.h"
#include "engine/monatsordner_intern.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Monatsordner : public test::SpeicherKatalogUmgebung {};

TEST_F(Monatsordner, NameIstJahr1900Bis2099UndMonat) {
    // Only the last path component counts, so /2023-05/x fails. It has to match in full, from
    // 1900-01 to 2099-12 with a two-digit month; a trailing slash is allowed.
    const std::pair<const char*, bool> faelle[] = {
        {"/f/2023-05", true},   {"/f/2023-05/", true},  {"2023-05", true},        {"/f/1900-01", true},
        {"/f/2099-12", true},   {"/f/2023-5", false},   {"/f/2023-13", false},    {"/f/2023-00", false},
        {"/f/1899-12", false},  {"/f/2100-01", false},  {"/f/2023-05 Urlaub", false}, {"/", false},
        {"/2023-05/x", false},  {"/f/x2023-05", false},
    };
    for (const auto& [pfad, erwartet] : faelle)
        EXPECT_EQ(index::ist_monatsordner(QString::fromUtf8(pfad)), erwartet) << pfad;
}

TEST_F(Monatsordner, MonateNoetigWurzelImmerMonatNieSonstWahl) {
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QStringLiteral("/home/a/Bilder sortiert"));
    struct Fall {
        const char* ordner;
        bool wahl;
        bool erwartet;
    };
    // The root gives true whatever wahl says, also with other letter case, a doubled slash or a
    // dot step. A month folder gives false even with wahl set. The other folders, the one for
    // unclear dates included, return wahl.
    const Fall faelle[] = {
        {"/home/a/Bilder sortiert", false, true},
        {"/home/a/bilder SORTIERT/", false, true},
        {"/home//a/./Bilder sortiert", false, true},
        {"/home/a/Bilder sortiert/Berge", false, false},
        {"/home/a/Bilder sortiert/Berge", true, true},
        {"/home/a/Bilder sortiert/Berge/2023-05", true, false},
        {"/home/a/Bilder sortiert/2023-05", true, false},
        {"/home/a/Bilder sortiert/Datum unklar", true, true},
        {"/home/a/Bilder sortiert/Datum unklar", false, false},
        {"/anderswo", true, true},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(index::monate_noetig(con, QString::fromUtf8(f.ordner), f.wahl), f.erwartet) << f.ordner << f.wahl;

    // A target root named like a month folder makes none.
    index::einstellung_setzen(con, QStringLiteral("ziel_wurzel"), QStringLiteral("/2023-05"));
    // Both rules apply to this path and the month rule has to win, or files would land in
    // /2023-05/2023-05.
    EXPECT_FALSE(index::monate_noetig(con, QStringLiteral("/2023-05"), true));
}

TEST_F(Monatsordner, UnklarOrdnerInAktiverSprache) {
    EXPECT_EQ(index::_unklar_ordnername(), QStringLiteral("Datum unklar"));
}

TEST_F(Monatsordner, FreierNameUeberspringtPlatteInJederSchreibungOrdnerUndBelegt) {
    const QString o = tmp.filePath(QStringLiteral("ziel"));
    test::datei_schreiben(o + QStringLiteral("/IMG_0001.JPG"));
    test::datei_schreiben(o + QStringLiteral("/IMG_0001_1.JPG"));
    test::datei_schreiben(o + QStringLiteral("/img_0002.jpg"));
    test::datei_schreiben(o + QStringLiteral("/README"));
    test::datei_schreiben(o + QStringLiteral("/.jpg"));
    QDir().mkpath(o + QStringLiteral("/Ordner.jpg"));
    // Planned names are stored folded, so a candidate has to be folded before the lookup:
    // geplant.jpg meets Geplant.JPG.
    const QSet<QString> belegt = {pfad::falten(o + QStringLiteral("/Geplant.JPG")),
                                  pfad::falten(o + QStringLiteral("/IMG_0001_2.JPG"))};
    // The number goes before the extension. README and .jpg have none, since a leading dot belongs
    // to the stem, and get it at the end.
    const std::pair<const char*, const char*> faelle[] = {
        {"IMG_0001.JPG", "IMG_0001_3.JPG"},  // disk, disk, then planned
        {"IMG_0002.JPG", "IMG_0002_1.JPG"},  // other letter case on disk
        {"README", "README_1"},
        {"Ordner.jpg", "Ordner_1.jpg"},       // a folder takes the name
        {"geplant.jpg", "geplant_1.jpg"},     // planned only
        {"frei.jpg", "frei.jpg"},
        {".jpg", ".jpg_1"},
    };
    for (const auto& [name, erwartet] : faelle)
        EXPECT_EQ(index::_freier_name(o, QString::fromUtf8(name), belegt), QString::fromUtf8(erwartet)) << name;
    // A folder that is not there holds nothing.
    EXPECT_EQ(index::_freier_name(o + QStringLiteral("/fehlt"), QStringLiteral("a.jpg"), {}), QStringLiteral("a.jpg"));
}

// A clash on a name at the file system's limit (255 bytes here): the numbered
// name gets a shorter stem, cut between whole characters, and can be created.
TEST_F(Monatsordner, FreierNamePasstInDieNamensgrenze) {
    const QString o = tmp.filePath(QStringLiteral("ziel"));
    const QString a243 = QString(243, u'a'), ue125 = QString(125, QChar(0xFC));
    const QString daumen = QStringLiteral("\U0001F44D\U0001F3FD");  // one character of 8 bytes
    // In the first case _1 and .jpg take 6 of 255 bytes, which leaves 249 for the stem. The second
    // stem has 251 bytes: without its a it has 250, and without one more two-byte letter 248. In
    // the third, 243 plus 8 is 2 too many, so the thumb goes together with its skin tone.
    const std::pair<QString, QString> faelle[] = {
        {QString(251, u'a') + ".jpg", QString(249, u'a') + "_1.jpg"},
        {ue125 + "a.jpg", QString(124, QChar(0xFC)) + "_1.jpg"},
        {a243 + daumen + ".jpg", a243 + "_1.jpg"},
        {QString(255, u'b'), QString(253, u'b') + "_1"},
    };
    for (const auto& [name, erwartet] : faelle) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        test::datei_schreiben(o + u'/' + name);
        const QString frei = index::_freier_name(o, name, {});
        EXPECT_EQ(frei, erwartet);
        EXPECT_LE(QFile::encodeName(frei).size(), 255);
        // NewOnly fails on an existing name, so this shows that the name is free and accepted by
        // the file system. It also takes the name for the next step.
        QFile f(o + u'/' + frei);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << f.errorString().toStdString();
        // That one taken as well: the next number, within the limit again.
        const QString zweiter = index::_freier_name(o, name, {});
        EXPECT_TRUE(zweiter.endsWith("_2" + pfad::stamm_endung(name).second)) << zweiter.toStdString();
        EXPECT_LE(QFile::encodeName(zweiter).size(), 255);
    }
}

}  // namespace
