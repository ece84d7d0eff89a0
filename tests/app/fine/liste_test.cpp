// The fine-sort header texts, the folder list, the large-folder guard, clicks.

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include "app/browse/monat_delegate.h"
#include "app/fine/kopf.h"
#include "engine/fertig.h"
#include "engine/marken.h"
#include "tests/app/fine/fein_hilfe.h"
#include "tests/app/shell/lauf.h"

using namespace zv;
using app::ART_ALLE;

// A slot named with _data fills a table, and QtTest runs the slot of the same name once per row.
// Tests that need a catalogue build their own Heim or Fein, so rows and folders from one run never
// reach the next; the click test works on plain values alone.
class FeinListeTest : public QObject {
    Q_OBJECT

private slots:
    // The inputs are fetched by kopfTexte(); the columns "name" and "pfad" are read there by
    // QTEST, which looks them up by these strings, so a renamed column has to be renamed in both
    // slots.
    void kopfTexte_data() {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QString>("wurzel");
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pfad");
        const QString w = QStringLiteral("/home/anna/Pictures/Bilder sortiert");
        // The path starts with the last part of the root, not with /home: root ".../Bilder
        // sortiert" and folder ".../Urlaub/2019" give "Bilder sortiert › Urlaub › 2019", and the
        // name is the last part, "2019".
        QTest::newRow("two levels") << "de" << w << w + "/Urlaub/2019"
                                    << "2019"
                                    << "Bilder sortiert › Urlaub › 2019";
        QTest::newRow("root") << "de" << w << w << "Alle sortierten Bilder"
                              << "Bilder sortiert";
        // Only the name of the root is translated; the path keeps the directory's name in either
        // language.
        QTest::newRow("root in English") << "en" << w << w << "All sorted photos"
                                         << "Bilder sortiert";
        // Trailing slashes on root and folder must neither add an empty step to the path nor leave
        // the name empty.
        QTest::newRow("root given with a slash") << "de" << w + "/" << w + "/Urlaub/"
                                                 << "Urlaub"
                                                 << "Bilder sortiert › Urlaub";
    }
    void kopfTexte() {
        QFETCH(QString, sprache);
        QFETCH(QString, wurzel);
        QFETCH(QString, ordner);
        // The local string does not get in the way of the namespace, since a name before :: is
        // looked up without regard to variables.
        sprache::setzen(sprache);
        const app::KopfTexte k = app::kopf_texte(wurzel, ordner);
        // The language outlives the call, so German is restored before the checks: a failing QTEST
        // returns at once and would leave English set for the tests that follow.
        sprache::setzen(QStringLiteral("de"));
        QTEST(k.name, "name");
        QTEST(k.pfad, "pfad");
    }

    // The three view states: no folder ends the mode and drops a cut; the
    // folder view has a chip, fine sorting the header.
    void ordnerAnsicht() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Urlaub")});
        // Fine sorting is asked for with true, but without a folder the answer still has fein off.
        const app::OrdnerAnsicht normal = app::ordner_ansicht_fuer(*h.con, QString(), true);
        QVERIFY(!normal.ordner && !normal.fein && normal.schnitt_weg);
        // The double and the trailing slash have to be gone from the folder that comes back,
        // because it is compared with the plain path below.
        const app::OrdnerAnsicht ansicht = app::ordner_ansicht_fuer(*h.con, w + QStringLiteral("//Urlaub/"), false);
        QCOMPARE(*ansicht.ordner, w + QStringLiteral("/Urlaub"));
        QCOMPARE(ansicht.chip, QStringLiteral("📁 Urlaub   ✕"));
        QVERIFY(!ansicht.fein && !ansicht.schnitt_weg && ansicht.kopf.name.isEmpty());
        const app::OrdnerAnsicht fein = app::ordner_ansicht_fuer(*h.con, w + QStringLiteral("/Urlaub"), true);
        QVERIFY(fein.fein && fein.chip.isEmpty());
        QCOMPARE(fein.kopf.pfad, QStringLiteral("ziel › Urlaub"));
        QCOMPARE(app::fein_start_ordner(*h.con, std::nullopt), w);
    }

    // Order and look of the entries: up entry, everything, loose, folders
    // (month folder by its name, empty folder with 0, hidden folder left out,
    // the cut folder with its mark, a done folder muted), the deletion entry.
    void eintraegeDesOrdners() {
        test::Fein f({QStringLiteral("Reisen/2019-08"), QStringLiteral("Reisen/Leer"),
                      QStringLiteral("Reisen/.versteckt"), QStringLiteral("Reisen/Urlaub")});
        f.zeile(QStringLiteral("Reisen/2019-08/a.jpg"));
        f.zeile(QStringLiteral("Reisen/b.jpg"));
        f.zeile(QStringLiteral("Reisen/Urlaub/c.jpg"));
        f.zeile(QStringLiteral("Reisen/Urlaub/d.jpg"));
        // This file lies outside Reisen, yet the deletion entry in Reisen shows 1: that entry
        // counts across the catalogue, not within the open folder.
        const qint64 markiert = f.zeile(QStringLiteral("anderswo.jpg"));
        index::vormerken(*f.h.con, index::dateien_nach_id(*f.h.con, {markiert}));
        // The done mark says "leer" and the cut below says "URLAUB", while the folders are Leer
        // and Urlaub. Both must still find their entry, so folders are matched without regard to
        // case.
        index::fertig_setzen(*f.h.con, f.unter(QStringLiteral("Reisen/leer")), true);
        f.schnitt.ausgeschnitten = f.unter(QStringLiteral("Reisen/URLAUB"));
        f.offen = f.unter(QStringLiteral("Reisen"));
        // The spy is set up before the list is built: filling it and selecting an entry must not
        // emit the signal, or a connected slot would run in the middle of the rebuild.
        QSignalSpy auswahl(&f.monate, &QListWidget::itemSelectionChanged);
        f.links();
        QCOMPARE(auswahl.count(), 0);
        QCOMPARE(f.texte(), (QStringList{"‹ eine Ebene hoch", "Alles hier", "Nur lose Bilder hier", "📁 August 2019",
                                         "📁 Leer", "✂ Urlaub", "🗑 Zum Löschen"}));
        // The up entry holds an empty string rather than 0, which is what keeps its right side
        // blank when painted. The 4 for "Alles hier" takes in sub-folders: a, b, c and d.
        const QList<QVariant> zahlen = {QString(), 4, 2, 0, 0, 2, 1};
        for (int r = 0; r < f.monate.count(); ++r) QCOMPARE(f.monate.item(r)->data(app::ROLLE_ANZAHL), zahlen[r]);
        // The accessible text joins label and count with two spaces, so the number is not lost to
        // a screen reader.
        QCOMPARE(f.reihe(QStringLiteral("✂ Urlaub"))->data(Qt::AccessibleTextRole), QStringLiteral("✂ Urlaub  2"));
        QListWidgetItem* leer = f.reihe(QStringLiteral("📁 Leer"));
        QVERIFY(leer->data(app::ROLLE_FERTIG).toBool());
        QCOMPARE(leer->foreground().color(), QColor(app::MUT));
        QVERIFY(!leer->toolTip().isEmpty());
        QCOMPARE(f.reihe(QStringLiteral("✂ Urlaub"))->foreground().color(), QColor(app::MUT));
        QCOMPARE(f.reihe(QStringLiteral("🗑 Zum Löschen"))->foreground().color(), QColor(app::RED));
        QCOMPARE(f.monate.selectedItems(), QList<QListWidgetItem*>{f.reihe(QStringLiteral("Alles hier"))});
        const std::optional<app::FeinEintrag> e =
            app::fein_eintrag(f.reihe(QStringLiteral("📁 Leer"))->data(Qt::UserRole));
        QCOMPARE(e->art, app::ART_ORDNER);
        // The entry carries the folder's own spelling, Leer, and not the "leer" the done mark was
        // set with.
        QCOMPARE(e->pfad, f.unter(QStringLiteral("Reisen/Leer")));

        // At the root: no up entry; a remembered kind the list lacks falls back to "Alles hier".
        f.offen = f.wurzel;
        // The only file directly in the root is anderswo.jpg, which is marked for deletion, so the
        // list has no loose entry to select.
        f.fein_modus = app::ART_LOSE;
        f.links();
        QCOMPARE(f.texte().first(), QStringLiteral("Alles hier"));
        QCOMPARE(f.monate.selectedItems().first()->text(), QStringLiteral("Alles hier"));
    }

    // The up row has no count: painted by the left list's row painter, it
    // shows its label and nothing on the right, where the other rows show theirs.
    void hochZeileOhneZahlGemalt() {
        test::Fein f({QStringLiteral("Reisen")});
        f.zeile(QStringLiteral("Reisen/a.jpg"));
        f.offen = f.unter(QStringLiteral("Reisen"));
        f.links();
        app::MonatDelegate maler;
        // Paints one row on a black 400 by 30 picture and tells whether any pixel in the columns
        // from von up to, but not including, bis has changed. This relies on the painter leaving
        // the background of an unselected row alone.
        const auto gemalt = [&](int zeile, int von, int bis) {
            QImage bild(400, 30, QImage::Format_RGB32);
            bild.fill(Qt::black);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter p(&bild);
                QStyleOptionViewItem o;
                o.rect = QRect(0, 0, 400, 30);
                maler.paint(&p, o, f.monate.model()->index(zeile, 0));
            }
            for (int y = 0; y < 30; ++y)
                for (int x = von; x < bis; ++x)
                    if (bild.pixelColor(x, y) != QColor(Qt::black)) return true;
            return false;
        };
        QCOMPARE(f.texte().first(), QStringLiteral("‹ eine Ebene hoch"));
        QVERIFY(gemalt(0, 10, 100));    // its label
        QVERIFY(!gemalt(0, 300, 400));  // no "0" on the right
        QCOMPARE(f.texte()[1], QStringLiteral("Alles hier"));
        QVERIFY(gemalt(1, 300, 400));   // "Alles hier" with its 1
    }

    // A large folder with sub-folders is not loaded whole until "Alles hier"
    // is clicked; a folder without sub-folders always is.
    void grosserOrdner_data() {
        QTest::addColumn<int>("lose");
        QTest::addColumn<int>("im_unterordner");
        QTest::addColumn<bool>("leerer_unterordner");
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<bool>("alle_gewollt");
        QTest::addColumn<int>("gezeigt");
        QTest::addColumn<QString>("hinweis");
        // Builds the expected hint from the number of pictures and the number of sub-folders.
        const auto h = [](int n, int m) {
            return QStringLiteral("%1 Bilder in %2 Ordnern – links einen Ordner wählen (oder „Alles hier“ anklicken, "
                                  "dann kommen alle auf einmal)")
                .arg(n)
                .arg(m);
        };
        // The limit counts the whole subtree and is inclusive: 4999 + 1 = 5000 still loads, while
        // 5000 + 1 = 5001 in the next row shows nothing but the hint.
        QTest::newRow("5000 with sub-folders") << 4999 << 1 << false << "alle" << false << 5000 << QString();
        QTest::newRow("5001 with sub-folders") << 5000 << 1 << false << "alle" << false << 0 << h(5001, 1);
        // The hint names 2 folders, Urlaub with its one picture and the empty Leer.
        QTest::newRow("empty sub-folders count") << 5000 << 1 << true << "alle" << false << 0 << h(5001, 2);
        QTest::newRow("5001 after the click") << 5000 << 1 << false << "alle" << true << 5001 << QString();
        // The guard applies to "Alles hier" alone: the 5000 loose pictures load although the
        // subtree holds 5001.
        QTest::newRow("loose only, however many") << 5000 << 1 << false << "lose" << false << 5000 << QString();
        QTest::newRow("6000 without sub-folders") << 6000 << 0 << false << "alle" << false << 6000 << QString();
        // One empty sub-folder is enough to turn the guard on; the row above has the same 6000
        // pictures and loads them all.
        QTest::newRow("6000, only an empty sub-folder") << 6000 << 0 << true << "alle" << false << 0 << h(6000, 1);
    }
    void grosserOrdner() {
        QFETCH(int, lose);
        QFETCH(int, im_unterordner);
        QFETCH(bool, leerer_unterordner);
        QFETCH(QString, wahl);
        QFETCH(bool, alle_gewollt);
        QFETCH(int, gezeigt);
        QFETCH(QString, hinweis);
        // Leer exists only on disk and Urlaub only through its catalogue rows, so the overview has
        // to take folders from both. With im_unterordner at 0 no row is written and Urlaub does
        // not exist.
        test::Fein f(leerer_unterordner ? QStringList{QStringLiteral("Leer")} : QStringList{});
        // The "." is removed when the path is normalised, so these rows lie directly in the root.
        f.zeilen(QStringLiteral("."), lose);
        f.zeilen(QStringLiteral("Urlaub"), im_unterordner);
        f.fein_modus = wahl;
        // Has to run before _fein_raster: it fills the list, selects the entry for fein_modus and
        // sets the overview fein_o.
        f.links();
        QCOMPARE(f.monate.selectedItems().first()->data(Qt::UserRole), app::fein_daten(wahl));
        const app::FeinRaster r = app::_fein_raster(f.monate, *f.h.con, f.art, f.filter(), f.fein_o, alle_gewollt);
        QVERIFY(r.aendern);
        QCOMPARE(r.modus, wahl);
        QCOMPARE(r.zeilen.size(), gezeigt);
        QCOMPARE(r.hinweis.value_or(QString()), hinweis);
        QVERIFY(r.drehen && !r.holen);
    }

    // Until the list is built for the open folder the grid loads nothing, so
    // entering at a large root never loads the collection with a stale overview.
    void ohneUebersichtWirdNichtsGeladen() {
        test::Fein f;
        f.zeilen(QStringLiteral("."), 3);
        // links() has not run, so the list is empty and there is no overview. The three rows in
        // the catalogue show that the empty result is held back and not just a lack of pictures.
        const app::FeinRaster r = app::_fein_raster(f.monate, *f.h.con, f.art, f.filter(), std::nullopt, false);
        QVERIFY(r.aendern);
        QVERIFY(r.zeilen.isEmpty());
        QVERIFY(!r.hinweis);
        // A folder row or the up entry leaves the grid as it is; the deletion entry shows every marked file.
        const QVariantList ordner{app::fein_daten(app::ART_ORDNER, f.wurzel)};
        QCOMPARE(app::fein_raster_wahl(ordner, index::OrdnerZahlen{}, false).inhalt, app::RasterInhalt::bleibt);
        // The deletion entry does not wait for an overview; it gives its content even with
        // nullopt.
        const app::RasterWahl korb = app::fein_raster_wahl({app::fein_daten(app::ART_KORB)}, std::nullopt, false);
        QCOMPARE(korb.inhalt, app::RasterInhalt::korb);
        // A month key still selected from the month list counts as "Alles hier".
        QCOMPARE(app::fein_raster_wahl({QStringLiteral("2020-05")}, index::OrdnerZahlen{}, false).modus, ART_ALLE);
    }

    // An empty "zeigen" stands for no folder to open. The open folder is /z/Urlaub/2019 in each
    // row, so "up" leads to /z/Urlaub.
    void klick_data() {
        QTest::addColumn<bool>("fein");
        QTest::addColumn<QVariant>("daten");
        QTest::addColumn<bool>("alle_gewollt");
        QTest::addColumn<QString>("zeigen");
        QTest::addColumn<bool>("laden");
        const QString o = QStringLiteral("/z/Urlaub/2019");
        QTest::newRow("folder") << true << app::fein_daten(app::ART_ORDNER, o + "/Juli") << false << o + "/Juli"
                                << false;
        QTest::newRow("up") << true << app::fein_daten(app::ART_HOCH) << false << QStringLiteral("/z/Urlaub") << false;
        // Loading is asked for only while alle_gewollt is still false; a second click on the entry
        // must not load everything again.
        QTest::newRow("everything, first click") << true << app::fein_daten(ART_ALLE) << false << QString() << true;
        QTest::newRow("everything, again") << true << app::fein_daten(ART_ALLE) << true << QString() << false;
        QTest::newRow("loose") << true << app::fein_daten(app::ART_LOSE) << false << QString() << false;
        QTest::newRow("month list") << true << QVariant(QStringLiteral("2019-08")) << false << QString() << false;
        QTest::newRow("outside the mode")
            << false << app::fein_daten(app::ART_ORDNER, o) << false << QString() << false;
    }
    void klick() {
        QFETCH(bool, fein);
        QFETCH(QVariant, daten);
        QFETCH(bool, alle_gewollt);
        const app::LinksKlick k = app::_links_klick(fein, daten, QStringLiteral("/z/Urlaub/2019"), alle_gewollt);
        QTEST(k.zeigen.value_or(QString()), "zeigen");
        QTEST(k.alle_laden, "laden");
    }

    // The header's buttons: a new folder in the open folder, the duplicate
    // tab, back to the normal view.
    void kopfKnoepfe() {
        test::Fein f({QStringLiteral("Urlaub")});
        f.offen = f.unter(QStringLiteral("Urlaub"));
        const app::FeinKopf k = app::_fein_kopf(f.a);
        QVERIFY(k.kopf->isHidden());
        QCOMPARE(k.fein_pfad->objectName(), QStringLiteral("mut"));
        const auto knopf = [&](const QString& text) {
            for (QPushButton* b : k.kopf->findChildren<QPushButton*>())
                if (b->text() == text) return b;
            // The cast is needed because both returns of the lambda must deduce the same type; a
            // bare nullptr would not match QPushButton*.
            return static_cast<QPushButton*>(nullptr);
        };
        test::Antworten antw;
        // The name that the new folder's input gets, set before the click because the click asks
        // for it.
        antw.eingabe = QStringLiteral("Juli");
        knopf(QStringLiteral("+ Neuer Ordner"))->click();
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Urlaub/Juli"))).isDir());
        // Creating the folder rebuilds the list once, so the new entry can appear.
        QCOMPARE(f.neu_gebaut, 1);
        knopf(QStringLiteral("🔎 Doppelte"))->click();
        QCOMPARE(f.doppelte, 1);
        knopf(QStringLiteral("‹ Fertig"))->click();
        // Going back is passed on as a folder of nullopt, the state that ends the mode in
        // ordnerAnsicht().
        QCOMPARE(f.gezeigt, (QList<std::optional<QString>>{std::nullopt}));
        // The test deletes the header itself; its child buttons go with it.
        delete k.kopf;
    }

    // A drop sorts into the row's folder or the open folder, marks on the
    // deletion entry, and always refreshes; nothing while a sort run moves files.
    void ablegen() {
        test::Fein f({QStringLiteral("Urlaub")});
        app::_links_abgelegt(f.a, app::fein_daten(app::ART_ORDNER, f.unter(QStringLiteral("Urlaub"))));
        app::_links_abgelegt(f.a, app::fein_daten(ART_ALLE));
        app::_links_abgelegt(f.a, app::fein_daten(app::ART_KORB));
        QCOMPARE(f.einsortiert.size(), 2);
        QCOMPARE(f.einsortiert[0].ziel, f.unter(QStringLiteral("Urlaub")));
        // "Alles hier" stands for the open folder, which is the root here.
        QCOMPARE(f.einsortiert[1].ziel, f.wurzel);
        // No list of files is handed over, which leaves the choice of what to sort to the window's
        // operation.
        QVERIFY(!f.einsortiert[0].aus && !f.einsortiert[1].aus);
        QCOMPARE(f.vorgemerkt, 1);
        QCOMPARE(f.neu_gebaut, 3);
        // darf_aendern reads this field at each call, so the next drop is already refused: it
        // neither marks nor refreshes, and both counters stay as they were.
        f.erlaubt = false;
        app::_links_abgelegt(f.a, app::fein_daten(app::ART_KORB));
        QCOMPARE(f.vorgemerkt, 1);
        QCOMPARE(f.neu_gebaut, 3);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below, after the full
// class definition.
ZV_QTEST(FeinListeTest)
#include "liste_test.moc"
