/*
 * Runs the phone search over a scripted device tree and compares the result with an exact, ordered
 * list. Each test builds its tree with FalscheGeraete, makes single nodes lack a property or throw
 * where needed, and passes the device's children to handy::_finden. The found files are flattened
 * to strings, so order, path and size are checked in one comparison. The progress callback is
 * checked beside the result and also serves to cancel a search halfway.
 */
#include <gtest/gtest.h>

#include "engine/fortschritt.h"
#include "phone/finden_intern.h"
#include "phone/konstanten.h"
#include "tests/phone/attrappe.h"

namespace zv::test {
namespace {

using handy::GeraetDatei;

// Gives strings such as "DCIM/1.jpg|4". The input order is kept, since the order of the search is
// part of what the tests compare.
QStringList schluessel(const std::vector<GeraetDatei>& dateien) {
    QStringList aus;
    for (const GeraetDatei& d : dateien) aus << handy::_import_pfad(d) + u'|' + QString::number(d.size);
    return aus;
}

TEST(HandyFinden, KonstantenUmfassen) {
    EXPECT_EQ(handy::AUSLASSEN.size(), 13);
    EXPECT_EQ(handy::ENDUNGEN.size(), 28);
    EXPECT_EQ(handy::SUCHPFADE.size(), 7);
}

// One phone with every case the search decides: search paths under the device
// and under each storage, case on the device, exclusions, hidden names,
// extensions, sizes the device does not tell, and nested search paths.
TEST(HandyFinden, GenaueListeInSuchreihenfolge) {
    FalscheGeraete s;
    auto g = s.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    using F = FalscheGeraete;
    F::datei(g, "DCIM/100CAM/IMG_1.JPG");
    F::datei(g, "Pictures/DCIM/x.jpg");
    const QString cam = QStringLiteral("Internal storage/dcim/Camera/");
    // The device spells the folder "dcim", but the expected paths say "DCIM": the spelling of the
    // search path wins. 0.jpg, the Camera files and b.jpg come back in that order, so files and
    // folders are walked as listed, not files first.
    F::datei(g, "Internal storage/dcim/0.jpg");
    // Four of these ten come back: a.jpg, .x.jpg, clip.MTS and raw.DNG. A hidden folder is dropped
    // while a hidden file stays, and ".jpg" has no name before its extension.
    for (const char* n : {"a.jpg", ".thumbnails/t.jpg", "Sent/s.jpg", ".hidden/h.jpg", "cache/c.jpg", ".x.jpg",
                          ".jpg", "notes.txt", "clip.MTS", "raw.DNG"})
        F::datei(g, cam + n);
    F::datei(g, cam + "unbekannt.jpg")->groesse_ = 0;
    // With a size of 0 the second property is asked, which gives 1234 here. If that has nothing
    // either, or reading the size throws, the file is still listed, with size 0.
    auto angabe = F::datei(g, cam + "angabe.jpg");
    angabe->groesse_ = 0;
    angabe->angabe_ = 1234;
    F::datei(g, cam + "wirft.jpg")->wirft_groesse = true;
    // The display name has no extension, so this file is found only because the file-name property
    // is preferred. If that property throws, as for nachname.jpg, the display name serves instead.
    auto anzeige = F::datei(g, cam + "Anzeigename");
    anzeige->dateiname_ = QStringLiteral("echt.heic");
    F::datei(g, cam + "nachname.jpg")->wirft_dateiname = true;
    F::datei(g, "Internal storage/dcim/b.jpg");
    // Created before Movies but expected after it: the order of the search paths counts here, not
    // that of the device.
    F::datei(g, "Internal storage/Android/media/com.whatsapp/WhatsApp/Media/WhatsApp Images/w.jpg");
    F::datei(g, "Internal storage/Android/media/com.whatsapp/WhatsApp/Media/WhatsApp Images/Private/p.jpg");
    F::datei(g, "Internal storage/Movies/m.mp4");
    F::datei(g, "Internal storage/Download/d.jpg");
    F::datei(g, "SD card/DCIM/Camera/a.jpg");
    // These two storages differ only in case, and only the file of the first is expected.
    F::datei(g, "card/DCIM/c1.jpg");
    F::datei(g, "Card/DCIM/c2.jpg");
    F::datei(g, ".hidden/DCIM/z.jpg");
    F::datei(g, "Leer/DCIM/x.jpg");
    // The children of this DCIM throw, yet the search goes on and merely lacks its file.
    g->kinder->ordner("Leer")->kinder->ordner("DCIM")->kinder->wirft = true;
    // A folder whose file-name property is empty is known by its display name.
    g->kinder->ordner("Internal storage")->kinder->ordner("dcim")->kinder->ordner("Camera")->dateiname_ = QString();

    std::vector<qint64> meldungen;
    const auto dateien = handy::_finden(*g->kinder, nullptr, [&](qint64 n) { meldungen.push_back(n); });
    const QString is = QStringLiteral("Internal storage/DCIM/");
    const QStringList erwartet = {
        "DCIM/100CAM/IMG_1.JPG|4",
        "Pictures/DCIM/x.jpg|4",  // once, although "Pictures" is a storage with "DCIM" as well
        is + "0.jpg|4",
        is + "Camera/a.jpg|4",
        is + "Camera/.x.jpg|4",
        is + "Camera/clip.MTS|4",
        is + "Camera/raw.DNG|4",
        is + "Camera/unbekannt.jpg|0",
        is + "Camera/angabe.jpg|1234",
        is + "Camera/wirft.jpg|0",
        is + "Camera/echt.heic|4",
        is + "Camera/nachname.jpg|4",
        is + "b.jpg|4",
        "Internal storage/Movies/m.mp4|4",
        "Internal storage/Android/media/com.whatsapp/WhatsApp/Media/WhatsApp Images/w.jpg|4",
        "SD card/DCIM/Camera/a.jpg|4",
        "card/DCIM/c1.jpg|4",
        ".hidden/DCIM/z.jpg|4",
    };
    EXPECT_EQ(schluessel(dateien), erwartet);
    ASSERT_EQ(meldungen.size(), dateien.size());
    for (std::size_t i = 0; i < meldungen.size(); ++i) EXPECT_EQ(meldungen[i], static_cast<qint64>(i + 1));
}

TEST(HandyFinden, OhneSuchpfadLeerUndAbbruchBehaeltDasGefundene) {
    FalscheGeraete s;
    auto g = s.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    FalscheGeraete::datei(g, "Internal storage/Download/d.jpg");
    int gemeldet = 0;
    // Download is not a search path, so its file is neither returned nor reported.
    EXPECT_TRUE(handy::_finden(*g->kinder, nullptr, [&](qint64) { ++gemeldet; }).empty());
    EXPECT_EQ(gemeldet, 0);

    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"}) FalscheGeraete::datei(g, QStringLiteral("DCIM/") + n);
    FalscheGeraete::datei(g, "SD card/DCIM/4.jpg");
    index::Abbruch abbruch;
    qint64 letzte = 0;
    const auto dateien = handy::_finden(*g->kinder, &abbruch, [&](qint64 n) {
        letzte = n;
        // Cancelling inside the callback keeps the file just reported: two files are returned, and
        // 3.jpg and the SD card are not reached.
        if (n == 2) abbruch.setzen();
    });
    EXPECT_EQ(schluessel(dateien), (QStringList{"DCIM/1.jpg|4", "DCIM/2.jpg|4"}));
    EXPECT_EQ(letzte, 2);
}

TEST(HandyFinden, UnlesbarerOrdnerUnterEinemSuchpfadBeendetDieSuche) {
    FalscheGeraete s;
    auto g = s.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    FalscheGeraete::datei(g, "DCIM/Camera/1.jpg");
    g->kinder->ordner("DCIM")->kinder->ordner("Camera")->wirft_ordner = true;
    // No partial list is returned here, as the caller could take it for the whole content.
    EXPECT_THROW(handy::_finden(*g->kinder, nullptr, [](qint64) {}), std::runtime_error);
}

}  // namespace
}  // namespace zv::test
