/*
 * Pins down the path helpers with tables of inputs and expected results. They are tested as text
 * functions: the paths are made up and no files are created for them. Streaming the input after
 * each table check names the failing row.
 */
#include <gtest/gtest.h>

#include "platform/pfad.h"

using namespace zv;

namespace {

struct Fall {
    const char* ein;
    const char* aus;
};

// Each ".." removes the part before it, but never climbs above the root: "/../.." becomes "/". In
// a relative path the surplus stays, so in "a/../.." the first ".." cancels "a" and the second is
// left. A backslash is an ordinary character, and empty input becomes ".".
TEST(Pfad, Normalisieren) {
    const Fall faelle[] = {
        {"/a//b///c", "/a/b/c"},   {"/a/./b/.", "/a/b"},   {"/a/b/../c", "/a/c"},
        {"/../..", "/"},           {"/a/b/", "/a/b"},      {"/", "/"},
        {"//", "/"},               {"a/../..", ".."},      {"", "."},
        {"a\\b/c", "a\\b/c"},      {"/Ürlaub/2020/", "/Ürlaub/2020"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(pfad::normalisieren(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus)) << f.ein;
}

TEST(Pfad, FaltenUndGleich) {
    EXPECT_EQ(pfad::falten(QStringLiteral("/Ü/ÄBC.JPG")), QStringLiteral("/ü/äbc.jpg"));
    // Equality ignores case and also normalises, hence the doubled slash.
    EXPECT_TRUE(pfad::gleich(QStringLiteral("/Fotos/A.jpg"), QStringLiteral("/fotos//a.JPG")));
    EXPECT_FALSE(pfad::gleich(QStringLiteral("/Fotos/a\\b"), QStringLiteral("/Fotos/a/b")));
}

// Containment is strict, so a folder does not lie in itself. The match must end at a separator, or
// "/t/Zielx" would count as inside "/t/Ziel", and ".." is resolved before comparing.
TEST(Pfad, LiegtIn) {
    struct {
        const char* pfad;
        const char* ordner;
        bool drin;
    } const faelle[] = {
        {"/t/Ziel/a.jpg", "/t/Ziel", true},   {"/t/ziel/A.JPG", "/T/Ziel/", true},
        {"/t/Ziel", "/t/Ziel", false},        {"/t/Zielx/a.jpg", "/t/Ziel", false},
        {"/t/Ziel/../a.jpg", "/t/Ziel", false}, {"/a", "/", true},
        {"/", "/", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(pfad::liegt_in(QString::fromUtf8(f.pfad), QString::fromUtf8(f.ordner)), f.drin)
            << f.pfad << " in " << f.ordner;
}

TEST(Pfad, VerbindenElternBasis) {
    EXPECT_EQ(pfad::verbinden(QStringLiteral("/a"), QStringLiteral("b"), QStringLiteral("c.jpg")),
              QStringLiteral("/a/b/c.jpg"));
    EXPECT_EQ(pfad::verbinden(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
    // An absolute later part discards what came before it.
    EXPECT_EQ(pfad::verbinden(QStringLiteral("/a"), QStringLiteral("/b")), QStringLiteral("/b"));
    // The root is its own parent, while a bare relative name has an empty one; a loop that climbs
    // upwards has to stop at both.
    const Fall eltern[] = {{"/a/b", "/a"}, {"/a", "/"}, {"a", ""}, {"a/b", "a"}, {"/", "/"}};
    for (const Fall& f : eltern) EXPECT_EQ(pfad::eltern(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus)) << f.ein;
    EXPECT_EQ(pfad::basisname(QStringLiteral("/a/b.jpg")), QStringLiteral("b.jpg"));
    EXPECT_EQ(pfad::basisname(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));
}

// The last dot splits the name unless only dots precede it: "a..jpg" gives "a." and ".jpg", but
// "..jpg" stays whole. Stem and ending joined together give the name back.
TEST(Pfad, StammUndEndung) {
    struct {
        const char* name;
        const char* stamm;
        const char* endung;
    } const faelle[] = {
        {"a.jpg", "a", ".jpg"},     {".jpg", ".jpg", ""},         {"a..jpg", "a.", ".jpg"},
        {"..jpg", "..jpg", ""},     {"a", "a", ""},               {"a.b.JPG", "a.b", ".JPG"},
        {"a.", "a", "."},           {"...", "...", ""},           {"x.tar.gz", "x.tar", ".gz"},
    };
    for (const auto& f : faelle) {
        const auto [stamm, endung] = pfad::stamm_endung(QString::fromUtf8(f.name));
        EXPECT_EQ(stamm, QString::fromUtf8(f.stamm)) << f.name;
        EXPECT_EQ(endung, QString::fromUtf8(f.endung)) << f.name;
    }
}

}  // namespace
