/*
 * Checks which entries of the root listing count as phones, and how a phone's name becomes its
 * import folder. The fixture installs a scripted device layer and a private home before each test,
 * so both functions see only what the test sets up.
 */
#include <gtest/gtest.h>

#include "languages/sprache.h"
#include "phone/geraete.h"
#include "tests/phone/handy_umgebung.h"

namespace zv::test {
namespace {

using Geraete = HandyUmgebung;

TEST_F(Geraete, NurGeraeteInListenordnungGleicheNamenBleibenGetrennt) {
    auto laufwerk = schicht.geraet(QStringLiteral("Lokaler Datenträger (C:)"), QStringLiteral("C:\\"));
    // Two entries must be filtered out: this one because it belongs to the file system, notiz.txt
    // because it is no folder. The two phones share a name and differ only in their id.
    laufwerk->dateisystem_ = true;
    schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel-1"));
    auto datei = schicht.geraet(QStringLiteral("notiz.txt"), QStringLiteral("::datei"));
    datei->ordner_ = false;
    schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel-2"));

    const QList<handy::Geraet> liste = handy::geraete();
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0].name, u"Pixel");
    EXPECT_EQ(liste[0].kennung, u"::pixel-1");
    EXPECT_EQ(liste[1].name, u"Pixel");
    EXPECT_EQ(liste[1].kennung, u"::pixel-2");
}

TEST_F(Geraete, JederFehlerGibtDieLeereListeNieEinenTeil) {
    struct Fall {
        const char* was;
        // Runs after both devices are added, because the second case reaches into wurzel_[1].
        std::function<void(FalscheGeraete&)> stoeren;
    };
    const Fall faelle[] = {
        {"root listing", [](FalscheGeraete& s) { s.wurzel_wirft = true; }},
        {"name of the second device", [](FalscheGeraete& s) { s.wurzel_[1]->wirft_name = true; }},
    };
    for (const Fall& f : faelle) {
        FalscheGeraete s;
        s.geraet(QStringLiteral("A"), QStringLiteral("::a"));
        s.geraet(QStringLiteral("B"), QStringLiteral("::b"));
        f.stoeren(s);
        platform::GeraeteschichtSetzen setzen(s);
        // In the second case device A could be read, but it is not returned alone.
        EXPECT_TRUE(handy::geraete().isEmpty()) << f.was;
    }
}

TEST_F(Geraete, ZielordnerReinigtDenNamen) {
    // Each forbidden or control character becomes one underscore, so nine of them give nine. Dots
    // and spaces at the end fall away, and a name with nothing left becomes "Handy". The tab turns
    // into an underscore instead of being trimmed.
    const std::pair<QString, QString> faelle[] = {
        {QStringLiteral("Kamera: 2"), QStringLiteral("Kamera_ 2")},
        {QStringLiteral("Cam."), QStringLiteral("Cam")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral("?"), QStringLiteral("_")},
        {QStringLiteral("<>:\"/\\|?*"), QStringLiteral("_________")},
        {QStringLiteral(" . .. "), QStringLiteral("Handy")},
        {QStringLiteral(".."), QStringLiteral("Handy")},
        {QString(), QStringLiteral("Handy")},
        {QStringLiteral("\tGalaxy .S9 "), QStringLiteral("_Galaxy .S9")},
        {QStringLiteral("x\ny") + QChar(0) + QStringLiteral("z"), QStringLiteral("x_y_z")},
    };
    for (const auto& [name, ordner] : faelle)
        EXPECT_EQ(handy::zielordner(name), import_ordner(ordner)) << name.toStdString();
}

TEST_F(Geraete, ZielordnerInDerAktivenSpracheUndImVerschobenenBilderordner) {
    sprache::setzen(QStringLiteral("en"));
    EXPECT_EQ(handy::zielordner(QStringLiteral("Pixel")), home + QStringLiteral("/Pictures/From phone/Pixel"));
    sprache::setzen(QStringLiteral("es"));
    EXPECT_EQ(handy::zielordner(QStringLiteral("Pixel")), home + QStringLiteral("/Pictures/Del celular/Pixel"));
    // Back to German, since the last check expects "Vom Handy" again.
    sprache::setzen(QStringLiteral("de"));

    // Written between two calls in the same process: the next call must already follow the new
    // pictures folder.
    datei_schreiben(home + QStringLiteral("/.config/user-dirs.dirs"), "XDG_PICTURES_DIR=\"$HOME/Meine Fotos\"\n");
    EXPECT_EQ(handy::zielordner(QStringLiteral("Pixel")), home + QStringLiteral("/Meine Fotos/Vom Handy/Pixel"));
}

}  // namespace
}  // namespace zv::test
