// Rotation of the selected photos and undo, batch by batch.

#include <QImageReader>
#include <QPixmap>
#include <QSignalSpy>

#include "app/grid/datei_model.h"
#include "app/grid/thumb_cache.h"
#include "app/target/drehen_rueckgaengig.h"
#include "app/target/einsortieren.h"
#include "app/target/korb.h"
#include "engine/rueckgaengig.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/sorting/sortier_hilfe.h"

using namespace zv;

namespace {

// The names are distinct and ascend by date. Tests take one, two or all three of them with mid(),
// and the undo chain below looks for each under the same name in the source folder.
const QStringList DREI = {QStringLiteral("IMG_20200512_101010.jpg"), QStringLiteral("IMG_20200513_111111.jpg"),
                          QStringLiteral("IMG_20200514_121212.jpg")};

// Asks a new reader for the orientation recorded in the file, without decoding the picture. The
// answer therefore comes from the disk and not from a cached pixmap or a catalogue record.
QImageIOHandler::Transformations drehung(const QString& pfad) { return QImageReader(pfad).transformation(); }

}  // namespace

// Each test that touches files builds its own Heim with a target root and a scanned source, then
// calls the app functions through the connection that Fenster hands out. Effects are read back
// from three places: the messages Fenster collected, the files on disk, and catalogue records
// fetched again by id.
class DrehenTest : public QObject {
    Q_OBJECT

private slots:
    void dreiFotosDrehenUndZurueck() {
        test::Heim h;
        h.wurzel_mit({});
        test::quelle_scannen(h, DREI);
        const QList<index::Datei> auswahl = test::neue(h);
        app::ThumbCache cache;
        app::DateiModel model;
        model.setzen(auswahl);
        // Gives every selected path a pixmap first, since its absence later proves something only
        // if it was there before. The pixmap's content plays no part.
        for (const index::Datei& d : auswahl) cache.speicher.speichern(d.path, QPixmap(4, 4));
        const QString fremd = h.pfad(QStringLiteral("anderes.jpg"));
        cache.speicher.speichern(fremd, QPixmap(4, 4));
        // Created after setzen(), so filling the model is not counted. The three signals expected
        // below belong to the rotation alone, one for each turned file.
        QSignalSpy neu_gemalt(&model, &QAbstractItemModel::dataChanged);

        test::Fenster f(h);
        app::SortierAnschluss a = f.anschluss();
        // Cache and model are set on this one copy of the connection. The later undo has to get
        // the same copy, or it would have no cache to empty.
        a.cache = &cache;
        a.model = &model;
        // The arguments after the selection are the current tab, whether the deletion view is
        // open, and the angle. The report is compared straight after the call, so a rotation has
        // to be finished when it returns.
        app::_drehen(a, auswahl, index::ART_BILD, false, 90);
        QCOMPARE(f.berichte, QStringList{QStringLiteral("3 gedreht")});
        QCOMPARE(f.fehler, QList<QStringList>());
        QCOMPARE(f.hinweise, 1);
        QCOMPARE(neu_gemalt.size(), 3);
        for (const index::Datei& d : auswahl) {
            QCOMPARE(drehung(d.path), QImageIOHandler::TransformationRotate90);
            QVERIFY(!cache.speicher.enthaelt(d.path));
            // Fetched again by id, because the records in auswahl were read before the turn. A
            // quarter turn has to update the stored sides as well, here to the upright 240 by 320.
            const index::Datei z = test::zeile(h, d.id);
            QCOMPARE(z.width, std::optional<qint64>(240));
            QCOMPARE(z.height, std::optional<qint64>(320));
        }
        QVERIFY(cache.speicher.enthaelt(fremd));  // only the turned files lose their pixmaps

        // Must be read before the undo: the question's text needs its time, and once the undo is
        // done there is no last action left to ask for.
        const auto la = index::letzte_aktion(*h.con);
        QVERIFY(la);
        test::Dialoge d;
        // The answer is queued before the call, because the question opens and is answered inside
        // _rueckgaengig().
        d.antwort(QMessageBox::Yes);
        app::_rueckgaengig(a);
        // Off this thread: the guard holds until the run's end has arrived here.
        QVERIFY(qobject_cast<app::RueckgaengigThread*>(f.ausf.data()));
        // Still just the rotation's own message, so the undo has started but not yet reported.
        QVERIFY(f.berichte.size() == 1);
        app::_rueckgaengig(a);  // refused without a question
        // Refused as well while the undo is running. Had it gone through, the photos would not all
        // be back at no transformation below, and a new last action would exist.
        app::_drehen(a, auswahl, index::ART_BILD, false, 90);
        QVERIFY(f.ruhig());
        QCOMPARE(f.undo_starts, 1);
        QCOMPARE(d.unerwartet, 0);
        // Two undo calls but a single box: the refused one did not ask.
        QCOMPARE(d.boxen.size(), 1);
        QCOMPARE(d.boxen[0].titel, QStringLiteral("Rückgängig"));
        // The time is cut out of the ISO stamp: date and "T" fill positions 0 to 10, so mid(11, 5)
        // of 2019-01-02T14:05:59 gives 14:05.
        QCOMPARE(d.boxen[0].text, QStringLiteral("Letzte Aktion (3 Dateien, %1 Uhr) rückgängig machen?\n\n→ "
                                                 "Drehung zurücknehmen")
                                      .arg(la->ts.mid(11, 5)));
        QCOMPARE(f.berichte.last(), QStringLiteral("3 zurückgeholt"));
        for (const index::Datei& x : auswahl) QCOMPARE(drehung(x.path), QImageIOHandler::TransformationNone);
        QVERIFY(!cache.speicher.enthaelt(fremd));  // undo empties the whole memory
        QVERIFY(!index::letzte_aktion(*h.con));
    }

    // A file that cannot be turned is reported by name; the others are turned.
    void einGifWirdGemeldet() {
        test::Heim h;
        h.wurzel_mit({});
        test::quelle_scannen(h, DREI.mid(0, 2));
        QList<index::Datei> auswahl = test::neue(h);
        const QString gif = h.pfad(QStringLiteral("quelle/bild.gif"));
        // When the GIF cannot be written as a picture, save() returns false and the right side
        // creates an empty file under that name. Either will do, as the refusal expected below is
        // about the format.
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(gif, "GIF") || QFile(gif).open(QIODevice::WriteOnly));
        // Entered by hand after the scan, so the selection holds a record that looks like any
        // other new picture. letzte_id() must be read before anything else is inserted.
        h.con->ausfuehren("INSERT INTO files (path, size, mtime, kind, status) VALUES (?, 10, 1, 'image', 'neu')", {gif});
        h.con->commit();
        auswahl << test::zeile(h, h.con->letzte_id());
        test::Fenster f(h);
        app::_drehen(f.anschluss(), auswahl, index::ART_BILD, false, 270);
        // The summary carries counts only. The name and reason arrive separately, as one list with
        // one line for the one failed file.
        QCOMPARE(f.berichte, QStringList{QStringLiteral("2 gedreht · 1 Fehler")});
        QCOMPARE(f.fehler, QList<QStringList>{{QStringLiteral("bild.gif: Drehen geht nur bei JPG, PNG, BMP und TIFF")}});
        QCOMPARE(drehung(auswahl[0].path), QImageIOHandler::TransformationRotate270);
    }

    // Nothing selected, the videos tab, the deletion view, a sort run going: nothing happens.
    void stilleFaelle_data() {
        // Each row departs from the ordinary case (a photo, picture tab, no deletion view, turning
        // allowed) in exactly one column, so a failing row points at one condition. In the videos
        // tab row the selection is still a photo, and the tab alone decides.
        QTest::addColumn<bool>("leer");
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("korb");
        QTest::addColumn<bool>("erlaubt");
        QTest::newRow("nothing selected") << true << index::ART_BILD << false << true;
        QTest::newRow("videos tab") << false << index::ART_VIDEO << false << true;
        QTest::newRow("deletion view") << false << index::ART_BILD << true << true;
        QTest::newRow("sort run going") << false << index::ART_BILD << false << false;
    }
    void stilleFaelle() {
        QFETCH(bool, leer);
        QFETCH(QString, art);
        QFETCH(bool, korb);
        QFETCH(bool, erlaubt);
        test::Heim h;
        h.wurzel_mit({});
        test::quelle_scannen(h, DREI.mid(0, 1));
        const QList<index::Datei> auswahl = leer ? QList<index::Datei>{} : test::neue(h);
        // Reads the photo through neue() and not through auswahl, which is empty in the first row.
        const QByteArray vorher = test::inhalt(test::neue(h).front().path);
        test::Fenster f(h);
        f.erlaubt = erlaubt;
        app::_drehen(f.anschluss(), auswahl, art, korb, 90);
        QVERIFY(f.berichte.isEmpty());
        QCOMPARE(f.hinweise, 0);
        // No log line may be written, or the undo would later offer an action that did nothing.
        QCOMPARE(test::protokollzeilen(h), 0);
        QCOMPARE(test::inhalt(test::neue(h).front().path), vorher);
    }

    // Sort, then mark: undo takes the mark back first, then the run.
    void rueckgaengigKetteSortierenDannVormerken() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Reisen")});
        const QString q = test::quelle_scannen(h, DREI);
        const QList<index::Datei> auswahl = test::neue(h);
        test::Dialoge d;
        d.bestaetigen();
        test::Fenster f(h);
        // The empty map names no copies, so the dry run is the first dialog to open and takes the
        // queued confirmation.
        app::_einsortieren(f.anschluss(), {}, w + QStringLiteral("/Reisen"), auswahl);
        QVERIFY(f.lauf_abwarten());
        // Read again after the run, since sorting changed both path and status. The record in
        // auswahl still has the source path.
        const index::Datei sortiert = test::zeile(h, auswahl[1].id);
        // Marking one of the three sorted files makes a second batch of a different size. The
        // counts in the questions, first 1 and then 3, thus show which batch is being undone.
        app::_vormerken(f.anschluss(), {sortiert}, false);
        QCOMPARE(f.berichte.last(), QStringLiteral("1 zum Löschen vorgemerkt"));
        QCOMPARE(test::zeile(h, sortiert.id).status, index::STATUS_LOESCHEN);

        d.antwort(QMessageBox::No);  // first: changes nothing
        app::_rueckgaengig(f.anschluss());
        QCOMPARE(f.undo_starts, 0);
        QCOMPARE(test::zeile(h, sortiert.id).status, index::STATUS_LOESCHEN);

        d.antwort(QMessageBox::Yes);
        app::_rueckgaengig(f.anschluss());
        QVERIFY(f.ruhig());
        QVERIFY(d.boxen.last().text.startsWith(QStringLiteral("Letzte Aktion (1 Dateien, ")));
        QVERIFY(d.boxen.last().text.endsWith(QStringLiteral("→ Dateien zurück an ihren alten Platz")));
        QCOMPARE(f.berichte.last(), QStringLiteral("1 zurückgeholt"));
        // Undoing the mark restores the status held just before it, sorted and not new. The file
        // check that follows shows it still lying in the target.
        QCOMPARE(test::zeile(h, sortiert.id).status, index::STATUS_EINSORTIERT);
        QVERIFY(QFileInfo::exists(w + QStringLiteral("/Reisen/") + DREI[1]));

        d.antwort(QMessageBox::Yes);
        // With the marking batch gone, the sort run has become the last action, so the same call
        // now moves three files back to the source.
        app::_rueckgaengig(f.anschluss());
        QVERIFY(f.ruhig());
        QVERIFY(d.boxen.last().text.startsWith(QStringLiteral("Letzte Aktion (3 Dateien, ")));
        QCOMPARE(f.berichte.last(), QStringLiteral("3 zurückgeholt"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QFileInfo::exists(q + u'/' + DREI[i]));
            QCOMPARE(test::zeile(h, auswahl[i].id).status, index::STATUS_NEU);
        }
        const int boxen = d.boxen.size();
        app::_rueckgaengig(f.anschluss());  // nothing left: no question
        QCOMPARE(d.boxen.size(), boxen);
        // Four calls but two starts: the one answered No and the last one, which found nothing to
        // undo, do not count.
        QCOMPARE(f.undo_starts, 2);
        QCOMPARE(d.unerwartet, 0);
    }

    void frageNenntArtUndUhrzeit_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("art");
        // The operation of a rotation carries its angle after a colon, yet the question does not
        // mention the angle. A marking shares the sentence of a move run.
        QTest::newRow("rotation") << QStringLiteral("rotate:270") << QStringLiteral("Drehung zurücknehmen");
        QTest::newRow("copy run") << QStringLiteral("copy") << QStringLiteral("kopierten Dateien in den Papierkorb legen");
        QTest::newRow("move run") << QStringLiteral("move") << QStringLiteral("Dateien zurück an ihren alten Platz");
        QTest::newRow("marking") << QStringLiteral("mark") << QStringLiteral("Dateien zurück an ihren alten Platz");
    }
    void frageNenntArtUndUhrzeit() {
        QFETCH(QString, op);
        QFETCH(QString, art);
        // A batch of an earlier day shows its time only.
        QCOMPARE(app::_rueckgaengig_frage(4, op, QStringLiteral("2019-01-02T14:05:59")),
                 QStringLiteral("Letzte Aktion (4 Dateien, 14:05 Uhr) rückgängig machen?\n\n→ ") + art);
    }
};

ZV_QTEST(DrehenTest)
#include "drehen_test.moc"
