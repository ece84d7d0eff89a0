/*
 * Runs the whole import against scripted devices and reads back what it leaves: the returned
 * HandyErgebnis, the files in the import folder and the rows of the imports table. A run searches
 * the device, copies the files not yet recorded for its id, and records a file once its copy is
 * complete. Waiting goes through the fixture's clock, so a timeout of a minute costs no real time
 * and can be measured. A test that installs its own layer has to give it that same clock.
 */
#include <QDirIterator>

#include <gtest/gtest.h>

#include "engine/fehler.h"
#include "engine/fortschritt.h"
#include "phone/holen.h"
#include "tests/phone/handy_umgebung.h"

namespace zv::test {
namespace {

using Holen = HandyUmgebung;

// Hidden and system entries are included so that a stray file of any kind shows up. QDirIterator
// promises no order, hence the sort before comparing.
QStringList alle_dateien(const QString& wurzel) {
    QStringList aus;
    QDirIterator it(wurzel, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) aus << it.next();
    aus.sort();
    return aus;
}

struct Meldung {
    QString text;
    // gesamt is 0 during the search, when the total is not known yet, and the number of files to
    // copy afterwards.
    qint64 n, gesamt;
    bool operator==(const Meldung&) const = default;
};

TEST_F(Holen, ErsterLaufKopiertZweiterNichtGeloeschtesKommtNichtWieder) {
    auto g = schicht.geraet(QStringLiteral("Pixel 7"), QStringLiteral("::pixel"));
    FalscheGeraete::datei(g, "Internal storage/DCIM/Camera/IMG_1.jpg", "eins");
    FalscheGeraete::datei(g, "Internal storage/DCIM/Camera/VID_2.mp4", "zwei!");
    // Same name and content as the first file, but on another storage. The storage is part of the
    // path, so both are copied and recorded.
    FalscheGeraete::datei(g, "SD card/DCIM/IMG_1.jpg", "eins");

    std::vector<Meldung> meldungen;
    const auto merken = [&](const QString& t, qint64 n, qint64 gesamt) { meldungen.push_back({t, n, gesamt}); };
    const handy::HandyErgebnis erg = handy::holen(QStringLiteral("::pixel"), merken);
    const QString ziel = import_ordner(QStringLiteral("Pixel 7"));
    EXPECT_EQ(erg.ziel, ziel);
    EXPECT_EQ(erg.kopiert, 3);
    EXPECT_EQ(erg.bekannt, 0);
    EXPECT_TRUE(erg.fehler.isEmpty());
    EXPECT_FALSE(erg.abgebrochen);
    EXPECT_FALSE(erg.leer);
    EXPECT_EQ(datei_lesen(ziel + "/Internal storage/DCIM/Camera/IMG_1.jpg"), "eins");
    EXPECT_EQ(datei_lesen(ziel + "/Internal storage/DCIM/Camera/VID_2.mp4"), "zwei!");
    EXPECT_EQ(datei_lesen(ziel + "/SD card/DCIM/IMG_1.jpg"), "eins");
    const std::vector<Zeile> zeilen = {
        {"::pixel", "Internal storage/DCIM/Camera/IMG_1.jpg", 4},
        {"::pixel", "Internal storage/DCIM/Camera/VID_2.mp4", 5},
        {"::pixel", "SD card/DCIM/IMG_1.jpg", 4},
    };
    EXPECT_EQ(ledger(), zeilen);
    const QString s = QStringLiteral("Handy durchsuchen"), k = QStringLiteral("Vom Handy kopieren");
    // Each phase counts from 1: three search messages without a total, then three copy messages
    // out of 3.
    EXPECT_EQ(meldungen, (std::vector<Meldung>{{s, 1, 0}, {s, 2, 0}, {s, 3, 0}, {k, 1, 3}, {k, 2, 3}, {k, 3, 3}}));

    // Only the local copy goes, its row in the ledger stays. The ledger decides what is known, so
    // a photo the user deleted is not fetched again.
    ASSERT_TRUE(QFile::remove(ziel + "/Internal storage/DCIM/Camera/IMG_1.jpg"));
    // The second pass shows that a run which copied nothing leaves the ledger fit for the next
    // one. With nothing to copy, the copy phase sends no message at all.
    for (int lauf = 0; lauf < 2; ++lauf) {
        meldungen.clear();
        const handy::HandyErgebnis wieder = handy::holen(QStringLiteral("::pixel"), merken);
        EXPECT_EQ(wieder.kopiert, 0);
        EXPECT_EQ(wieder.bekannt, 3);
        EXPECT_EQ(meldungen, (std::vector<Meldung>{{s, 1, 0}, {s, 2, 0}, {s, 3, 0}}));
    }
    EXPECT_FALSE(QFile::exists(ziel + "/Internal storage/DCIM/Camera/IMG_1.jpg"));
    // Counts the copies over all three runs: the later two did not even start one.
    EXPECT_EQ(schicht.kopiert.size(), 3);
    EXPECT_EQ(ledger(), zeilen);
}

TEST_F(Holen, GeraetWegOderOhneInhalt) {
    schicht.geraet(QStringLiteral("Leer"), QStringLiteral("::leer"));
    const handy::HandyErgebnis weg = handy::holen(QStringLiteral("::anderes"));
    // A missing device is reported in the result, not thrown. Without the device there is no name
    // to build a target from, so ziel stays empty.
    EXPECT_EQ(weg.fehler, QStringList{"Das Gerät ist nicht mehr angesteckt."});
    EXPECT_TRUE(weg.ziel.isEmpty());
    EXPECT_EQ(weg.kopiert + weg.bekannt, 0);
    EXPECT_FALSE(weg.leer || weg.abgebrochen);

    const handy::HandyErgebnis leer = handy::holen(QStringLiteral("::leer"));
    EXPECT_TRUE(leer.leer);
    EXPECT_EQ(leer.ziel, import_ordner(QStringLiteral("Leer")));
    EXPECT_TRUE(leer.fehler.isEmpty());
    // The target is already named in the result, but no folder is made for a device that has
    // nothing to copy.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Pictures")));
    EXPECT_TRUE(ledger().empty());
}

// A new device id with the import folder still full: a file of the same size
// is recorded without a copy; a different file of the same name stays and the
// device's file takes a free name beside it.
TEST_F(Holen, VorhandeneDateienBleibenUnberuehrt) {
    const QString ordner = import_ordner(QStringLiteral("Pixel")) + QStringLiteral("/DCIM");
    // Four bytes, just like "neu1" on the device. Equal name and size are enough to take it for
    // the same file, although the content differs.
    datei_schreiben(ordner + "/gleich.jpg", "alt1");
    datei_schreiben(ordner + "/anders.jpg", "ganz anders");
    datei_schreiben(ordner + "/unbekannt.jpg", "lokal");
    // Takes the first free name in advance, so the device's anders.jpg has to move on to
    // anders_2.jpg.
    datei_schreiben(ordner + "/anders_1.jpg", "auch lokal");
    auto g = schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::neu"));
    FalscheGeraete::datei(g, "DCIM/gleich.jpg", "neu1");
    FalscheGeraete::datei(g, "DCIM/anders.jpg", "neu2");
    // A size of 0 means the device does not tell it. The local file then cannot be matched by
    // size, so the copy gets a name of its own.
    FalscheGeraete::datei(g, "DCIM/unbekannt.jpg", "neu3")->groesse_ = 0;

    const handy::HandyErgebnis erg = handy::holen(QStringLiteral("::neu"));
    // gleich.jpg is in neither count: it was not copied, and it was not in the ledger before this
    // run. That is why three rows stand against two copies.
    EXPECT_EQ(erg.kopiert, 2);
    EXPECT_EQ(erg.bekannt, 0);
    EXPECT_TRUE(erg.fehler.isEmpty()) << erg.fehler.join(u',').toStdString();
    EXPECT_EQ(datei_lesen(ordner + "/gleich.jpg"), "alt1");
    EXPECT_EQ(datei_lesen(ordner + "/anders.jpg"), "ganz anders");
    EXPECT_EQ(datei_lesen(ordner + "/anders_1.jpg"), "auch lokal");
    EXPECT_EQ(datei_lesen(ordner + "/anders_2.jpg"), "neu2");
    EXPECT_EQ(datei_lesen(ordner + "/unbekannt.jpg"), "lokal");
    EXPECT_EQ(datei_lesen(ordner + "/unbekannt_1.jpg"), "neu3");
    EXPECT_EQ(ledger(), (std::vector<Zeile>{{"::neu", "DCIM/gleich.jpg", 4},
                                            {"::neu", "DCIM/anders.jpg", 4},
                                            {"::neu", "DCIM/unbekannt.jpg", 0}}));
}

// Every name from the device is outside input: storages "..", "." and "",
// separators, control characters and NUL never lead out of the import folder.
TEST_F(Holen, FeindlicheNamenSchreibenNurInDenImportordner) {
    // The slashes become underscores, giving ".._.._Pixel"; then the leading dots fall away, which
    // leaves "_.._Pixel".
    auto g = schicht.geraet(QStringLiteral("../../Pixel"), QStringLiteral("::boese"));
    FalscheGeraete::datei(g, "DCIM/a:b/d.jpg", "4");
    // Inside the import folder leading dots may stay, because without a separator ".._.._" is just
    // part of a file name.
    FalscheGeraete::datei(g, "DCIM/x.jpg", "5")->dateiname_ = QStringLiteral("../../../../../../tmp/raus.jpg");
    // The newline and the NUL each become one underscore, hence the two in "z__.jpg".
    FalscheGeraete::datei(g, "DCIM/y.jpg", "6")->dateiname_ = QStringLiteral("..\\..\\z\n") + QChar(0) + ".jpg";
    FalscheGeraete::datei(g, "DCIM/Sub/e.jpg", "7");
    g->kinder->ordner("DCIM")->kinder->ordner("Sub")->dateiname_ = QStringLiteral("Sub") + QChar(0x7f);
    // The storages "..", "." and "" all end up in the local folder "_". The different file names
    // keep their copies apart.
    FalscheGeraete::datei(g, "../DCIM/a.jpg", "1");
    FalscheGeraete::datei(g, "./DCIM/b.jpg", "2");
    FalscheGeraete::datei(g, "/DCIM/c.jpg", "3");  // a storage without a name

    // A snapshot of the whole temporary folder, not just of the import folder, so that a file
    // written beside the target is noticed too.
    const QStringList vorher = alle_dateien(tmp.path());
    const handy::HandyErgebnis erg = handy::holen(QStringLiteral("::boese"));
    const QString ziel = import_ordner(QStringLiteral("_.._Pixel"));
    EXPECT_EQ(erg.ziel, ziel);
    EXPECT_EQ(erg.kopiert, 7);
    QStringList relativ;
    for (const QString& p : alle_dateien(tmp.path())) {
        if (vorher.contains(p) || p.startsWith(xdg + u'/')) continue;  // the catalogue
        // Must hold before the next line, which cuts off the length of ziel without looking at
        // what it cuts.
        ASSERT_TRUE(p.startsWith(ziel + u'/')) << p.toStdString();
        relativ << p.mid(ziel.size() + 1);
    }
    QStringList erwartet = {"DCIM/a_b/d.jpg", "DCIM/.._.._.._.._.._.._tmp_raus.jpg", "DCIM/.._.._z__.jpg",
                            "DCIM/Sub_/e.jpg", "_/DCIM/a.jpg", "_/DCIM/b.jpg", "_/DCIM/c.jpg"};
    erwartet.sort();
    EXPECT_EQ(relativ, erwartet);
    // The listings above cover only the test's own folder, so the real /tmp has to be checked
    // separately.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/raus.jpg")));
    // The ledger keeps the names as the device gives them.
    QStringList pfade;
    // Disk and ledger differ on purpose here: "DCIM/a:b/d.jpg" in the ledger lies on disk as
    // "DCIM/a_b/d.jpg".
    for (const Zeile& z : ledger()) pfade << std::get<1>(z);
    EXPECT_EQ(pfade, (QStringList{"DCIM/a:b/d.jpg", "DCIM/../../../../../../tmp/raus.jpg",
                                  QStringLiteral("DCIM/..\\..\\z\n") + QChar(0) + ".jpg",
                                  QStringLiteral("DCIM/Sub") + QChar(0x7f) + "/e.jpg", "../DCIM/a.jpg",
                                  "./DCIM/b.jpg", "/DCIM/c.jpg"}));
}

// Copies the layer does not finish, or finishes wrong, are never counted or
// recorded; a slow one that ends in time is.
TEST_F(Holen, NurEineFertigeKopieDerRichtigenGroesseZaehlt) {
    struct Fall {
        const char* name;
        KopieArt art;
        qint64 groesse;  // as the device tells it; -1: the content's
        double dauer;
        bool kopiert;
        double gewartet;  // seconds of the clock at least
    };
    // The time allowed grows with the size the device tells: about 60 seconds for the six bytes of
    // nie.jpg, about 110 for 100000000. An empty copy of a file of unknown size fails at once, as
    // nothing shows that it is complete.
    const Fall faelle[] = {
        {"nie.jpg", KopieArt::nie, -1, 0, false, 60},
        {"gross_nie.mp4", KopieArt::nie, 100000000, 0, false, 110},
        {"halb_unbekannt.jpg", KopieArt::halb, 0, 0, false, 60},  // stalled: two equal sizes are no end
        {"leer_unbekannt.jpg", KopieArt::sofort, 0, 0, false, 0},
        {"falsche_groesse.jpg", KopieArt::falsche_groesse, -1, 0, false, 0},
        {"langsam.jpg", KopieArt::langsam, -1, 30, true, 30},
        {"langsam_unbekannt.jpg", KopieArt::langsam, 0, 5, true, 5},
    };
    for (const Fall& f : faelle) {
        FalscheGeraete s;
        // The slow copies of this layer and the waiting import must count the same seconds.
        s.uhr = &uhr;
        platform::GeraeteschichtSetzen setzen(s);
        auto g = s.geraet(QStringLiteral("Pixel"), QStringLiteral("::") + f.name);
        auto d = FalscheGeraete::datei(g, QStringLiteral("DCIM/") + f.name,
                                       f.art == KopieArt::sofort ? QByteArray() : QByteArray("inhalt"));
        d->kopie = f.art;
        d->dauer = f.dauer;
        // With -1 the size that follows from the content stays, six bytes for "inhalt".
        if (f.groesse >= 0) d->groesse_ = f.groesse;
        const double start = uhr.t;
        const handy::HandyErgebnis erg = handy::holen(g->pfad_);
        const double gewartet = uhr.t - start;
        EXPECT_EQ(erg.kopiert, f.kopiert ? 1 : 0) << f.name;
        // A failed copy is listed by its file name alone, without the folder.
        EXPECT_EQ(erg.fehler, f.kopiert ? QStringList() : QStringList{f.name}) << f.name;
        EXPECT_EQ(ledger().size(), f.kopiert ? 1u : 0u) << f.name;
        EXPECT_GE(gewartet, f.gewartet) << f.name;
        // The upper bound shows that the import notices the end of a copy within half a second
        // instead of waiting out the full time.
        EXPECT_LT(gewartet, f.gewartet + 0.5) << f.name;
        const QString ziel = import_ordner(QStringLiteral("Pixel/DCIM/")) + f.name;
        if (f.kopiert) {
            EXPECT_EQ(datei_lesen(ziel), "inhalt") << f.name;
        }
        // A finished copy of the wrong size must be removed again, or it would lie in the folder
        // like a good one.
        if (f.art == KopieArt::falsche_groesse) {
            EXPECT_FALSE(QFileInfo::exists(ziel));
        }
        // The check above counts the whole table, so each case has to leave it empty for the next.
        con.ausfuehren("DELETE FROM imports");
        con.commit();
    }
}

TEST_F(Holen, AbbruchWaehrendDesWartens) {
    auto g = schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    FalscheGeraete::datei(g, "DCIM/1.jpg");
    FalscheGeraete::datei(g, "DCIM/2.jpg")->kopie = KopieArt::nie;
    FalscheGeraete::datei(g, "DCIM/3.jpg");
    index::Abbruch abbruch;
    const double start = uhr.t;
    // Called when the import sleeps. The first file needs no long wait, so the ten seconds run out
    // while 2.jpg hangs.
    uhr.beim_schlafen = [&](double t) {
        if (t - start >= 10) abbruch.setzen();
    };
    const handy::HandyErgebnis erg = handy::holen(QStringLiteral("::pixel"), {}, &abbruch);
    EXPECT_EQ(erg.kopiert, 1);
    // The copy that was under way is not an error of that file. It is neither counted nor
    // recorded, and 3.jpg is never started, so the layer saw two copies.
    EXPECT_TRUE(erg.fehler.isEmpty());
    EXPECT_TRUE(erg.abgebrochen);
    EXPECT_EQ(schicht.kopiert.size(), 2);
    // Cancelling takes effect within half a second, far below the 60 seconds the copy could have
    // waited.
    EXPECT_LT(uhr.t - start, 10.5);
    EXPECT_EQ(ledger().size(), 1u);
}

TEST_F(Holen, AbgezogenNachZweiVonZehnEndetNachEinerWartezeit) {
    auto g = schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    for (int i = 1; i <= 10; ++i) FalscheGeraete::datei(g, QStringLiteral("DCIM/%1.jpg").arg(i));
    // From the third copy on the device is gone, as if the cable had been pulled.
    schicht.abziehen_nach = 2;
    const double start = uhr.t;
    const handy::HandyErgebnis erg = handy::holen(QStringLiteral("::pixel"));
    EXPECT_EQ(erg.kopiert, 2);
    // 3.jpg waits out its time; then the missing device ends the run with one message. Waiting for
    // each of the eight remaining files would take 480 seconds.
    EXPECT_EQ(erg.fehler, (QStringList{"3.jpg", "Das Gerät ist nicht mehr angesteckt."}));
    // abgebrochen is kept for a cancel by the user; a lost device shows only in fehler.
    EXPECT_FALSE(erg.abgebrochen);
    EXPECT_EQ(schicht.kopiert.size(), 3);
    EXPECT_LT(uhr.t - start, 61);
    EXPECT_EQ(ledger().size(), 2u);
}

TEST_F(Holen, FehlerBeendenDenLauf) {
    schicht.wurzel_wirft = true;
    // The import throws where handy::geraete() answers the same failure with an empty list. An
    // empty result here would look like a device that was unplugged.
    EXPECT_THROW(handy::holen(QStringLiteral("::pixel")), std::runtime_error);
    schicht.wurzel_wirft = false;
    auto g = schicht.geraet(QStringLiteral("Pixel"), QStringLiteral("::pixel"));
    FalscheGeraete::datei(g, "DCIM/1.jpg");
    g->wirft_ordner = true;
    EXPECT_THROW(handy::holen(QStringLiteral("::pixel")), std::runtime_error);
    // Each failure is switched off before the next, so every exception has a single cause.
    g->wirft_ordner = false;
    // A file where the import folder should be: the folder cannot be made.
    datei_schreiben(import_ordner(QStringLiteral("Pixel")), "lokal");
    EXPECT_THROW(handy::holen(QStringLiteral("::pixel")), zv::Fehler);
    // The file in the way belongs to the user: it is neither replaced nor removed to make room for
    // the folder.
    EXPECT_EQ(datei_lesen(import_ordner(QStringLiteral("Pixel"))), "lokal");
    EXPECT_TRUE(ledger().empty());
}

}  // namespace
}  // namespace zv::test
