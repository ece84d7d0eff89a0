/*
 * Checks how the raw companions of a photo are found and renamed. _begleiter looks in the photo's
 * own folder for raw files of the same stem, and _begleiter_ziel derives a companion's new path
 * from the photo's new path. The first works on real files in the temporary folder, the second on
 * path strings alone, so nothing under /q or /z has to exist.
 */
#include <gtest/gtest.h>

#include "engine/begleiter_intern.h"
#include "platform/pfad.h"
#include "tests/hilfen/umgebung.h"

using namespace zv;

namespace {

class Begleiter : public test::Umgebung {};

TEST_F(Begleiter, GleicherStammOhneGrossKleinNurRawDateienDesOrdners) {
    const QString o = tmp.filePath(QStringLiteral("q"));
    for (const char* n : {"IMG_0001.JPG", "img_0001.cr2", "IMG_0001.DNG", "IMG_0001.JPG.CR2", "IMG_0001.xmp",
                          "IMG_0002.NEF", "sub/IMG_0001.ARW", "MVI_0001.MOV", "MVI_0001.CR2"})
        test::datei_schreiben(o + u'/' + QString::fromUtf8(n));
    QDir().mkpath(o + QStringLiteral("/IMG_0001.ORF"));  // a folder is no companion
    // A link counts by its own name, not by that of its target: it is expected as a companion of
    // IMG_0001 though it leads to IMG_0002.NEF.
    QFile::link(o + QStringLiteral("/IMG_0002.NEF"), o + QStringLiteral("/IMG_0001.nef"));

    QStringList namen;
    for (const QString& b : index::_begleiter(o + QStringLiteral("/IMG_0001.JPG"))) {
        EXPECT_EQ(pfad::eltern(b), o);
        namen << pfad::basisname(b);
    }
    namen.sort();
    EXPECT_EQ(namen, (QStringList{"IMG_0001.DNG", "IMG_0001.nef", "img_0001.cr2"}));
    EXPECT_EQ(index::_begleiter(o + QStringLiteral("/MVI_0001.MOV")), QStringList{o + QStringLiteral("/MVI_0001.CR2")});
    EXPECT_TRUE(index::_begleiter(tmp.filePath(QStringLiteral("fehlt/IMG_0001.JPG"))).isEmpty());
}

TEST_F(Begleiter, ZielFolgtNeuemStammUndBehaeltEigeneEndung) {
    const std::tuple<const char*, const char*, const char*> faelle[] = {
        {"/q/IMG_0001.CR2", "/z/2023-05/IMG_0001_1.JPG", "/z/2023-05/IMG_0001_1.CR2"},
        {"/q/IMG_0001.CR2", "/z/2023-05/2023-05-17_14-03-22.jpg", "/z/2023-05/2023-05-17_14-03-22.CR2"},
        {"/q/img_0001.cr2", "/z/IMG_0001.JPG", "/z/IMG_0001.cr2"},
    };
    for (const auto& [b, neu, erwartet] : faelle)
        EXPECT_EQ(index::_begleiter_ziel(QString::fromUtf8(b), QString::fromUtf8(neu)), QString::fromUtf8(erwartet));
}

}  // namespace
