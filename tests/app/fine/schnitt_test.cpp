// Cut and paste of folders and files, on a real target tree and catalogue.

#include <QImage>
#include <QMenu>

#include "app/fine/menue.h"
#include "app/fine/schnitt.h"
#include "engine/ausfuehren.h"
#include "engine/plan.h"
#include "engine/rueckgaengig.h"
#include "platform/dateiinfo.h"
#include "tests/app/fine/fein_hilfe.h"
#include "tests/app/shell/lauf.h"
#include "tests/hilfen/katalogzeile.h"

using namespace zv;

namespace {

// A real photo on disk with its catalogue row, as the scan leaves it.
index::Datei foto(index::Verbindung& con, const QString& pfad, int farbe) {
    // QImage::save does not create folders.
    QDir().mkpath(pfad::eltern(pfad));
    QImage bild(64, 48, QImage::Format_RGB32);
    // The hue makes the pictures differ in content, so two photos are not copies of each other.
    bild.fill(QColor::fromHsv(farbe, 200, 200));
    bild.save(pfad, "JPG");
    // Read back after saving, so that size and time in the row match the file on disk.
    const platform::DateiInfo info = *platform::datei_info(pfad);
    index::Datei d;
    d.path = pfad;
    d.size = info.size;
    d.mtime = info.mtime;
    d.kind = index::ART_BILD;
    // Only the last digit of the hue goes into the seconds: 10 and 120 both give 10:00:00. The
    // month decides the folder "2019-08" that the sort test expects.
    d.taken_at = QStringLiteral("2019-08-03T10:00:0%1").arg(farbe % 10);
    d.date_source = index::QUELLE_EXIF;
    // The record needs the id of its new row, because the tests find the row by id after its path
    // has changed.
    d.id = test::zeile_einfuegen(con, d);
    con.commit();
    return d;
}

// Gives an empty path if the row is gone, since value(0) then returns a default record.
QString pfad_im_katalog(index::Verbindung& con, qint64 id) { return index::dateien_nach_id(con, {id}).value(0).path; }

}  // namespace

class SchnittTest : public QObject {
    Q_OBJECT

private slots:
    // A new cut replaces the old one; the views follow the state.
    void ansichtenFolgenDemSchnitt() {
        test::Fein f({QStringLiteral("Urlaub")});
        // Selected beforehand, so that the check after the image cut has a selection to see
        // cleared.
        f.raster.selectionModel()->select(f.raster_model.index(0, 0), QItemSelectionModel::Select);
        app::_ausschneiden(f.schnitt, f.a, f.unter(QStringLiteral("Urlaub")));
        QVERIFY(f.esc.isEnabled());
        // A cut folder fades no tiles; this set holds image ids only.
        QVERIFY(f.geschnitten.isEmpty());
        QCOMPARE(f.status.currentMessage(),
                 QStringLiteral(
                     "✂ „Urlaub“ ausgeschnitten – Rechtsklick auf den Zielordner → „hier einfügen“ · Esc bricht ab"));
        QVERIFY(f.reihe(QStringLiteral("✂ Urlaub")));

        app::_bilder_ausschneiden(f.schnitt, f.a, {test::mit_id(7)});
        // At most one kind is cut at a time: cutting images drops the folder, and its row gets the
        // normal icon back.
        QVERIFY(!f.schnitt.ausgeschnitten);
        QCOMPARE(f.geschnitten, (QSet<qint64>{7}));
        QVERIFY(!f.raster.selectionModel()->hasSelection());
        QVERIFY(f.status.currentMessage().startsWith(QStringLiteral("✂ 1 Bild ausgeschnitten")));
        QVERIFY(f.reihe(QStringLiteral("📁 Urlaub")));
        // Image 7 is cut again together with 3. The text says 2, as the second cut replaces the
        // first and does not add to it.
        app::_bilder_ausschneiden(f.schnitt, f.a, {test::mit_id(7), test::mit_id(3)});
        QCOMPARE(app::_schnitt_text(f.schnitt), QStringLiteral("2 Bilder"));

        app::_ausschneiden_abbrechen(f.schnitt, f.a);
        QVERIFY(!f.esc.isEnabled());
        QVERIFY(f.geschnitten.isEmpty());
        QVERIFY(f.status.currentMessage().isEmpty());
        QCOMPARE(app::_schnitt_text(f.schnitt), QString());

        // The folder's marks are the same in every language.
        f.schnitt.ausgeschnitten = f.unter(QStringLiteral("Urlaub"));
        sprache::setzen(QStringLiteral("en"));
        const QString en = app::_schnitt_text(f.schnitt);
        // The language is global. It is set back before the comparison, because a failing QCOMPARE
        // leaves the test at once and later tests would run in English.
        sprache::setzen(QStringLiteral("de"));
        QCOMPARE(en, QStringLiteral("„Urlaub“"));
    }

    // A folder that photos were sorted into moves with its files; the
    // catalogue follows and undo of that sort still brings them home.
    void ordnerEinfuegenVerschiebtUndRueckgaengigGehtWeiter() {
        test::Fein f({QStringLiteral("Reisen")});
        const QString quelle = f.h.pfad(QStringLiteral("karte"));
        const index::Datei a = foto(*f.h.con, quelle + QStringLiteral("/a.jpg"), 10);
        const index::Datei b = foto(*f.h.con, quelle + QStringLiteral("/b.jpg"), 120);
        const QString urlaub = f.unter(QStringLiteral("Urlaub"));
        // This sort is the run that is undone at the end. It puts both photos into the month
        // folder below Urlaub.
        const index::Ergebnis lauf = index::ausfuehren(*f.h.con, index::plan(*f.h.con, {a, b}, urlaub, true));
        QCOMPARE(lauf.ok, 2);
        QVERIFY(QFileInfo::exists(urlaub + QStringLiteral("/2019-08/a.jpg")));

        app::_ausschneiden(f.schnitt, f.a, urlaub);
        // Set up before the paste, so that a message box would be recorded.
        test::Antworten antw;
        app::_einfuegen(f.schnitt, f.a, f.unter(QStringLiteral("Reisen")));
        QVERIFY(antw.boxen.isEmpty());
        QVERIFY(!f.schnitt.aktiv());
        QVERIFY(!f.esc.isEnabled());
        QCOMPARE(f.status.currentMessage(), QStringLiteral("„Urlaub“ liegt jetzt in „Reisen“"));
        const QString neu = f.unter(QStringLiteral("Reisen/Urlaub/2019-08"));
        QVERIFY(!QFileInfo::exists(urlaub));
        QVERIFY(QFileInfo::exists(neu + QStringLiteral("/a.jpg")) && QFileInfo::exists(neu + QStringLiteral("/b.jpg")));
        // Looked up by id, because a.path still holds the place from before the sort.
        QCOMPARE(pfad_im_katalog(*f.h.con, a.id), neu + QStringLiteral("/a.jpg"));
        QCOMPARE(pfad_im_katalog(*f.h.con, b.id), neu + QStringLiteral("/b.jpg"));
        QVERIFY(f.reihe(QStringLiteral("📁 Reisen")));
        QVERIFY(!f.reihe(QStringLiteral("📁 Urlaub")));

        // The sort put the files into Urlaub/2019-08, which no longer exists. Two files back
        // without an error show that undo finds them in Reisen/Urlaub/2019-08, and that the run
        // undone is the sort and not the folder move.
        const index::Ergebnis zurueck = index::rueckgaengig(*f.h.con);
        QCOMPARE(zurueck.fehler, QStringList());
        QCOMPARE(zurueck.ok, 2);
        // QFileInfo gives size 0 for a missing file, so this checks that the photo is back as well
        // as its length.
        QCOMPARE(QFileInfo(a.path).size(), a.size);
        QCOMPARE(QFileInfo(b.path).size(), b.size);
        QCOMPARE(pfad_im_katalog(*f.h.con, a.id), a.path);
        QVERIFY(!QFileInfo::exists(neu));
    }

    // Refusals of the engine are shown under "Nicht verschoben" and change
    // nothing; the cut is gone all the same.
    void ordnerEinfuegenAbgelehnt_data() {
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("text");
        QTest::newRow("into itself") << "Urlaub"
                                     << "Ein Ordner kann nicht in sich selbst verschoben werden.";
        QTest::newRow("into its sub-folder") << "Urlaub/2019"
                                             << "Ein Ordner kann nicht in sich selbst verschoben werden.";
        // The folder there is spelled "urlaub": names that differ only in case collide, and the
        // message uses the spelling of the cut folder.
        QTest::newRow("name taken there") << "Reisen"
                                          << "„Urlaub“ gibt es dort schon";
    }
    void ordnerEinfuegenAbgelehnt() {
        QFETCH(QString, ziel);
        QFETCH(QString, text);
        // One tree serves all three cases: a sub-folder as target, and a folder of the same name
        // in Reisen.
        test::Fein f({QStringLiteral("Urlaub/2019"), QStringLiteral("Reisen/urlaub")});
        // A row below the cut folder, which would show if the catalogue were rewritten in spite of
        // the refusal.
        const qint64 id = f.zeile(QStringLiteral("Urlaub/2019/a.jpg"));
        f.h.con->commit();
        app::_ausschneiden(f.schnitt, f.a, f.unter(QStringLiteral("Urlaub")));
        // Counted after the cut, so that only the rebuild caused by the paste is measured. A
        // refused paste still rebuilds the views once, as the cut mark has to go.
        const int vorher = f.neu_gebaut;
        test::Antworten antw;
        app::_einfuegen(f.schnitt, f.a, f.unter(ziel));
        QCOMPARE(antw.boxen.size(), 1);
        QCOMPARE(antw.boxen[0].art, QMessageBox::Warning);
        QCOMPARE(antw.boxen[0].titel, QStringLiteral("Nicht verschoben"));
        QCOMPARE(antw.boxen[0].text, text);
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Urlaub/2019"))).isDir());
        // Still empty, so nothing was merged into the folder of the same name.
        QVERIFY(QDir(f.unter(QStringLiteral("Reisen/urlaub"))).isEmpty());
        QCOMPARE(pfad_im_katalog(*f.h.con, id), f.unter(QStringLiteral("Urlaub/2019/a.jpg")));
        QVERIFY(!f.schnitt.aktiv());
        // The hint of the cut is gone, and no success message takes its place.
        QVERIFY(f.status.currentMessage().isEmpty());
        QCOMPARE(f.neu_gebaut, vorher + 1);
    }

    // A folder already in the target stays and the status says where it is.
    void ordnerSchonDort() {
        test::Fein f({QStringLiteral("Reisen/Urlaub")});
        app::_ausschneiden(f.schnitt, f.a, f.unter(QStringLiteral("Reisen/Urlaub")));
        // The name is taken in Reisen by the cut folder itself. That must not count as the refusal
        // "gibt es dort schon".
        app::_einfuegen(f.schnitt, f.a, f.unter(QStringLiteral("Reisen")));
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Reisen/Urlaub"))).isDir());
        QCOMPARE(f.status.currentMessage(), QStringLiteral("„Urlaub“ liegt jetzt in „Reisen“"));
    }

    // Cut files go to the window's sorting with their current records, in
    // cut order, without those gone from the catalogue; none left: no dialog.
    void bilderEinfuegenGehenDurchDieProbe() {
        test::Fein f({QStringLiteral("Urlaub")});
        const qint64 a = f.zeile(QStringLiteral("x/a.jpg"), "neu");
        const qint64 b = f.zeile(QStringLiteral("x/b.jpg"), "neu");
        const qint64 weg = f.zeile(QStringLiteral("x/c.jpg"), "neu");
        f.h.con->commit();
        // Cut as b, c, a, which is not the order of creation, so the order b, a checked below can
        // only be the cut order.
        app::_bilder_ausschneiden(f.schnitt, f.a, index::dateien_nach_id(*f.h.con, {b, weg, a}));
        // Deleted after the cut. The cut keeps ids only, so the paste has to load the records and
        // finds two of three.
        f.h.con->ausfuehren("DELETE FROM files WHERE id = ?", {weg});
        f.h.con->commit();
        // Pasted through the folder row's menu entry.
        QMenu menue;
        const auto liste =
            app::_links_menue_fuellen(menue, f.a, f.schnitt, true,
                                      app::fein_daten(app::ART_ORDNER, f.unter(QStringLiteral("Urlaub"))), false);
        // The text counts the ids in the cut, so it still says 3 although one row is gone.
        QCOMPARE(liste.first().aktion->text(), QStringLiteral("📋 3 Bilder hier einfügen"));
        liste.first().tun();
        QCOMPARE(f.einsortiert.size(), 1);
        QCOMPARE(f.einsortiert[0].ziel, f.unter(QStringLiteral("Urlaub")));
        QCOMPARE(test::pfade(*f.einsortiert[0].aus),
                 (QStringList{f.unter(QStringLiteral("x/b.jpg")), f.unter(QStringLiteral("x/a.jpg"))}));
        QVERIFY(f.geschnitten.isEmpty() && !f.esc.isEnabled());

        // The only id in this cut has no row any more. The paste hands nothing to the sorting, so
        // the count stays at 1, but the views are rebuilt once to clear the mark.
        app::_bilder_ausschneiden(f.schnitt, f.a, {test::mit_id(weg)});
        const int vorher = f.neu_gebaut;
        app::_einfuegen(f.schnitt, f.a, f.unter(QStringLiteral("Urlaub")));
        QCOMPARE(f.einsortiert.size(), 1);
        QCOMPARE(f.neu_gebaut, vorher + 1);
    }

    // While a sort run moves files a paste waits: nothing moves, the cut stays.
    void einfuegenWartetAufDenSortierlauf() {
        test::Fein f({QStringLiteral("Urlaub"), QStringLiteral("Reisen")});
        app::_ausschneiden(f.schnitt, f.a, f.unter(QStringLiteral("Urlaub")));
        // Locked only after the cut, so it is the paste that is held back.
        f.erlaubt = false;
        app::_einfuegen(f.schnitt, f.a, f.unter(QStringLiteral("Reisen")));
        QVERIFY(QFileInfo(f.unter(QStringLiteral("Urlaub"))).isDir());
        // Unlike a refusal by the engine, which ends the cut, waiting keeps it, so the same paste
        // can be tried again later.
        QVERIFY(f.schnitt.aktiv());
        QVERIFY(f.esc.isEnabled());
    }
};

ZV_QTEST(SchnittTest)
#include "schnitt_test.moc"
