/*
 * Tests which files of a group kleine_kopien proposes as superfluous. The first file counts as the
 * best; others are proposed either as reduced copies, judged by pixel count, aspect and capture
 * date, or as identical doubles, for which the test sets the kopie flags beforehand. A table runs
 * whole groups through the function and compares the returned ids, and a second test moves the
 * three limits.
 */
#include <gtest/gtest.h>

#include "engine/kleine_kopien.h"

using namespace zv;

namespace {

const QString S1(64, u'1'), S2(64, u'2'), S3(64, u'3');

// A null taken leaves taken_at unset, while an empty string sets it to empty text; the table uses
// both. kopie is not set here, the test derives it later from the digests.
index::GruppenDatei f(qint64 id, std::optional<qint64> w, std::optional<qint64> h, const char* taken = "2024-05-10T12:00:00",
                      std::optional<QString> sha = std::nullopt) {
    index::GruppenDatei d;
    d.id = id;
    d.width = w;
    d.height = h;
    if (taken) d.taken_at = QString::fromUtf8(taken);
    d.sha256 = sha;
    return d;
}

TEST(KleineKopien, Faelle) {
    struct Fall {
        const char* name;
        bool exakt;
        QList<index::GruppenDatei> dateien;
        QSet<qint64> erwartet;
        QSet<qint64> zweiter_pfad = {};  // another path of a better file: the group flags it no copy
    };
    const index::GruppenDatei best = f(1, 4000, 3000, "2024-05-10T12:00:00", S1);
    // best has 12,000,000 pixels, and a reduced copy may have up to 0.6 of them: 3125 x 2304 is
    // exactly 7,200,000. The aspect may differ from 4000 / 3000 = 1.3333 by 3 percent, so 1.373
    // and 1.294 pass, 1.374 and 1.293 do not. Calendar days count, not hours: 28 February 23:59 to
    // 1 March 00:01 is two days in the leap year 2024.
    const std::vector<Fall> faelle = {
        {"exact group", true, {best, f(2, 1600, 1200, "2024-05-10T12:00:00", S1)}, {}},
        {"one file", false, {best}, {}},
        {"best without height: nothing, not even a double", false,
         {f(1, 4000, std::nullopt, "2024-05-10", S1), f(2, 1600, 1200), f(3, 4000, 3000, "2024-05-10", S1)}, {}},
        {"reduced copy, its portrait form, and a large one", false,
         {best, f(2, 1600, 1200), f(3, 1200, 1600), f(4, 3600, 2700)}, {2, 3}},
        {"exactly the share of the pixels passes, one row more stays", false,
         {best, f(2, 3125, 2304), f(3, 3125, 2305)}, {2}},
        {"burst shot of the same size stays", false, {best, f(2, 4000, 3000), f(3, 3000, 4000)}, {}},
        {"aspect within the tolerance passes, plain or turned", false,
         {best, f(2, 1373, 1000), f(3, 1000, 1373), f(4, 1294, 1000), f(5, 1374, 1000), f(6, 1000, 1374),
          f(7, 1293, 1000), f(8, 1000, 1000)},
         {2, 3, 4}},
        {"two days across a month end pass, three do not", false,
         {f(1, 4000, 3000, "2024-02-28T23:59:00"), f(2, 400, 300, "2024-03-01T00:01:00"),
          f(3, 400, 300, "2024-03-02T00:00:00"), f(4, 400, 300, "2024-02-26T00:00:00"),
          f(5, 400, 300, "2024-02-25T23:00:00")},
         {2, 4}},
        {"across a year end", false,
         {f(1, 4000, 3000, "2023-12-31T23:00:00"), f(2, 400, 300, "2024-01-02T01:00:00"),
          f(3, 400, 300, "2024-01-03T01:00:00")},
         {2}},
        {"empty or malformed capture date stays", false,
         {best, f(2, 400, 300, nullptr), f(3, 400, 300, ""), f(4, 400, 300, "2024-13-01T00:00:00"),
          f(5, 400, 300, "gestern")},
         {}},
        {"best without a date: only identical doubles", false,
         {f(1, 4000, 3000, nullptr, S1), f(2, 400, 300), f(3, 400, 300, "2024-05-10", S1)}, {3}},
        {"double of the best whatever its size and date", false, {best, f(2, 8000, 6000, "1999-01-01", S1)}, {2}},
        {"double of a file that stays, after it", false,
         {best, f(2, 3000, 4000, "2024-05-10", S2), f(3, 3000, 4000, "2024-05-10", S2), f(4, 100, 100, "x", S2)},
         {3, 4}},
        {"unusable digests are never doubles but can be reduced copies", false,
         {f(1, 4000, 3000, "2024-05-10", QStringLiteral("-")), f(2, 4000, 3000, "2024-05-10", QStringLiteral("-")),
          f(3, 400, 300, "2024-05-10", QStringLiteral("")), f(4, 4000, 3000, "2024-05-10", QString()),
          f(5, 4000, 3000, "2024-05-10", QStringLiteral("-")), f(6, 4000, 3000, "2024-05-10", QString())},
         {3}},
        {"a copy of a proposed reduced copy is tested on its own", false,
         {best, f(2, 400, 300, "2024-05-10", S3), f(3, 400, 300, "2024-06-10", S3), f(4, 400, 300, "2024-05-11", S3)},
         {2, 4}},
        {"another path of the best is the best itself", false,
         {best, f(2, 4000, 3000, "2024-05-10T12:00:00", S1), f(3, 400, 300, "2024-05-10", S1)}, {3}, {2}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        index::Gruppe g;
        g.exakt = fall.exakt;
        g.dateien = fall.dateien;
        // The flags as the grouping sets them: the same bytes in a better member.
        QSet<QString> gesehen;
        for (index::GruppenDatei& d : g.dateien) {
            // A missing digest, an empty one and "-" say nothing about the content; letting them
            // in would make unrelated files copies of each other.
            if (!d.sha256 || d.sha256->isEmpty() || *d.sha256 == u"-") continue;
            d.kopie = gesehen.contains(*d.sha256) && !fall.zweiter_pfad.contains(d.id);
            // Entered only after the lookup, so that the first file with a digest is not taken for
            // its own copy.
            gesehen.insert(*d.sha256);
        }
        const QSet<qint64> weg = index::kleine_kopien(g);
        EXPECT_EQ(weg, fall.erwartet);
        if (!g.dateien.isEmpty()) {
            // The others are measured against the first file, so it must stay in each case.
            EXPECT_FALSE(weg.contains(g.dateien.front().id));
        }
    }
}

TEST(KleineKopien, ParameterVerschiebenDieGrenzen) {
    index::Gruppe g;
    // Against file 1, file 2 has 810,000 of 1,000,000 pixels and lies five days off; file 3 is
    // from the same day, but its aspect is about 4 percent off.
    g.dateien = {f(1, 1000, 1000, "2024-05-10"), f(2, 900, 900, "2024-05-15"), f(3, 500, 520, "2024-05-10")};
    // With the defaults, file 2 fails on pixels and days, file 3 on the aspect.
    EXPECT_EQ(index::kleine_kopien(g), QSet<qint64>{});
    // The limits are inclusive: file 2 just meets 0.81 and 5 days.
    EXPECT_EQ(index::kleine_kopien(g, 0.81, 5, 0.05), (QSet<qint64>{2, 3}));
    // 0.80 allows 800,000 pixels, which shuts out file 2.
    EXPECT_EQ(index::kleine_kopien(g, 0.80, 5, 0.05), QSet<qint64>{3});
    // Four days shut out file 2, and 3 percent shut out file 3.
    EXPECT_EQ(index::kleine_kopien(g, 0.81, 4, 0.03), QSet<qint64>{});
}

}  // namespace
