/*
 * Pins down the sort keys that decide which file of a duplicate group ranks first; the smaller key
 * wins. The folder score is checked alone, then the whole key in its two forms: with true for
 * groups of exact copies, with false for similar pictures. Both forms use the same criteria in a
 * different order, except that pixels and bytes belong to the similar one and the path to the
 * exact one. The tables hold pairs that differ in the criterion under test, often with later
 * criteria pulling the other way.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rang_intern.h"

using namespace zv;

namespace {

// Two files built from a path alone tie in status, date source, time, pixels and bytes, so only
// their folder or path can separate them. A test names just the values it wants to differ.
index::Datei datei(const QString& path, const char* status = "neu", const char* quelle = "datei", double mtime = 1000,
                   std::optional<qint64> w = 4000, std::optional<qint64> h = 3000, qint64 size = 2000000) {
    index::Datei d;
    d.path = path;
    d.status = QString::fromUtf8(status);
    d.date_source = QString::fromUtf8(quelle);
    d.mtime = mtime;
    d.width = w;
    d.height = h;
    d.size = size;
    return d;
}

// The score is a pair: 1 if any folder is a collection folder, else 0, then the depth negated.
// Smaller is better, so topic folders come first and deeper ones lead among equals:
// /home/x/Bilder/Urlaub/a.jpg gives (0, -4), /home/x/Downloads/a.jpg gives (1, -3).
TEST(OrdnerGuete, SammelordnerUndTiefe) {
    struct Fall {
        QString pfad;
        int sammel, tiefe;
    };
    // "sent" has to be a whole component, so SENT/Juni scores 1 while sent2 and presented score 0.
    // A bare file name has no folder and gets depth 0, unlike a file in the root.
    const Fall faelle[] = {
        {"/a.jpg", 0, 1},  // directly in the root: as deep as a folder just below it
        {"/Fotos/a.jpg", 0, 1},
        {"/home/x/Bilder/Urlaub/a.jpg", 0, 4},
        {"/home/x/Downloads/a.jpg", 1, 3},
        {"/home/x/DOWNLOAD/Tief/er/a.jpg", 1, 5},  // any component, any case
        {"/home/x/Kopien 2019/a.jpg", 1, 3},
        {"/home/x/Templates/a.jpg", 1, 3},  // a word inside a longer name counts
        {"/home/x/Neuer Ordner/a.jpg", 1, 3},
        {"/home/x/WhatsApp Images/a.jpg", 1, 3},
        {"/home/x/Sent/a.jpg", 1, 3},  // a last folder named sent
        {"/home/x/SENT/Juni/a.jpg", 1, 4},
        {"/home/x/sent2/a.jpg", 0, 3},
        {"/home/x/presented/a.jpg", 0, 3},
        {"/home/x/Urlaub//a.jpg", 0, 3},  // separators before the name are one
        {"a.jpg", 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad.toStdString());
        EXPECT_EQ(index::_ordner_guete(f.pfad), std::make_pair(f.sammel, -f.tiefe));
    }
}

// Each row: the file that must rank first, then the one after it.
struct Vor {
    // Shown through SCOPED_TRACE when a pair fails, to name the rule that broke.
    const char* warum;
    index::Datei besser, schlechter;
};

// Order of the exact key: sorted status, folder score, date source, file time, path. In the UTF-16
// pair, U+1F4F7 starts with the unit D83D, which is below FF21, so comparing QString units would
// put it first; by code point FF21 is the smaller.
TEST(Rang, ExakterSchluessel) {
    const Vor faelle[] = {
        {"sorted in a shallow collection folder before unsorted in a deep topic folder",
         datei("/ziel/Download/a.jpg", "einsortiert"), datei("/q/Fotos/Reisen/Italien/2019/a.jpg")},
        {"below Downloads after its less deep parent", datei("/q/x/a.jpg"), datei("/q/x/Downloads/a.jpg")},
        {"the deeper folder first", datei("/q/x/y/a.jpg"), datei("/q/x/a.jpg")},
        {"root and one folder below it are equally deep: exif decides", datei("/b.jpg", "neu", "exif"),
         datei("/q/a.jpg", "neu", "name")},
        {"folder score before the capture-date source", datei("/q/x/a.jpg", "neu", "datei"),
         datei("/q/a.jpg", "neu", "exif")},
        {"older file time", datei("/q/b.jpg", "neu", "datei", 10), datei("/q/a.jpg", "neu", "datei", 20)},
        {"equal times: by code point, upper case first", datei("/q/B.jpg"), datei("/q/a.jpg")},
        {"by code point, not by UTF-16 unit", datei(QString::fromUtf8("/q/\xef\xbc\xa1.jpg")),  // U+FF21
         datei(QString::fromUtf8("/q/\xf0\x9f\x93\xb7.jpg"))},                                   // U+1F4F7
        {"pixels do not count in an exact group", datei("/q/x/a.jpg", "neu", "datei", 1000, 10, 10),
         datei("/q/a.jpg")},
    };
    for (const Vor& f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_TRUE(index::_rang(f.besser, true) < index::_rang(f.schlechter, true));
        // The reverse check rules out a key that orders both ways, which would break any sort
        // using it.
        EXPECT_FALSE(index::_rang(f.schlechter, true) < index::_rang(f.besser, true));
    }
}

// Order of the similar key: pixels, bytes, sorted status, date source, collection folder, depth,
// file time. Width times height counts, not the shape: 4000 x 3000 equals 3000 x 4000, while 3999
// x 3000 is 3000 pixels short and loses despite its 9000000 bytes. A missing height puts even a
// width of 8000 behind a 1 x 1 picture. In the last pair the loser has more bytes, so a tie in
// pixels would turn the result around.
TEST(Rang, AehnlicherSchluessel) {
    const Vor faelle[] = {
        {"more pixels beat sorted, topic folder and bytes",
         datei("/q/Downloads/a.jpg", "neu", "datei", 1000, 4000, 3000, 100),
         datei("/ziel/Reisen/x/a.jpg", "einsortiert", "exif", 1000, 3999, 3000, 9000000)},
        {"equal pixels: more bytes", datei("/q/a.jpg", "neu", "datei", 1000, 4000, 3000, 5),
         datei("/ziel/a.jpg", "einsortiert", "exif", 1000, 3000, 4000, 4)},
        {"equal pixels and bytes: sorted first", datei("/ziel/Download/a.jpg", "einsortiert"),
         datei("/q/x/y/z/a.jpg", "neu", "exif")},
        {"then exif before the folder score", datei("/q/Download/a.jpg", "neu", "exif"),
         datei("/q/x/y/z/a.jpg", "neu", "name")},
        {"then outside collection folders", datei("/q/x/a.jpg"), datei("/q/Backup/x/y/a.jpg")},
        {"then deeper", datei("/q/x/y/a.jpg"), datei("/q/x/a.jpg")},
        {"then older", datei("/q/a.jpg", "neu", "datei", 5), datei("/q/a.jpg", "neu", "datei", 6)},
        {"no height: after every file with both dimensions", datei("/q/a.jpg", "neu", "datei", 1000, 1, 1, 1),
         datei("/q/b.jpg", "einsortiert", "exif", 1000, 8000, std::nullopt, 9000000)},
        {"pixel counts beyond 32 bits", datei("/q/a.jpg", "neu", "datei", 1000, 100000, 100000, 1),
         datei("/q/b.jpg", "neu", "datei", 1000, 100000, 99999, 2)},
    };
    for (const Vor& f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_TRUE(index::_rang(f.besser, false) < index::_rang(f.schlechter, false));
        EXPECT_FALSE(index::_rang(f.schlechter, false) < index::_rang(f.besser, false));
    }
}

TEST(Rang, AehnlicheOhneUnterschiedBehaltenIhreFolge) {
    // No path in the similar key: a stable sort keeps the caller's order.
    std::vector<index::Datei> v = {datei("/q/z.jpg"), datei("/q/a.jpg"), datei("/q/m.jpg")};
    std::stable_sort(v.begin(), v.end(),
                     [](const index::Datei& a, const index::Datei& b) { return index::_rang(a, false) < index::_rang(b, false); });
    // z staying ahead of a shows that the path has no say here; as a last criterion it would give
    // a, m, z.
    EXPECT_EQ(v[0].path, u"/q/z.jpg");
    EXPECT_EQ(v[1].path, u"/q/a.jpg");
    EXPECT_EQ(v[2].path, u"/q/m.jpg");
}

}  // namespace
