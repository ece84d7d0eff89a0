// The folder tree as a drop target and as a live view of the disk, and the
// target root the column hands it.

#include <QLabel>
#include <QPushButton>
#include <QMimeData>
#include <QSignalSpy>

#include "app/shell/konstanten.h"
#include "app/target/anschluss.h"
#include "app/target/loesch_feld.h"
#include "app/target/wohin_spalte.h"
#include "tests/app/shell/lauf.h"
#include "tests/app/target/ziel_hilfe.h"

using namespace zv;
using app::ZielBaum;

namespace {

// Checks the target tree, the column around it and the root folder they share through the stored
// setting `ziel_wurzel`. Drags are synthetic: `daten` makes the payload, `mitte` finds a row's
// position and `ziehen` sends the event and reports whether it was accepted. A drop is reported
// through a signal only after the drop event has returned, so the tests run the event loop before
// counting. The payload belongs to the caller and must live until the drag events using it are
// done. Column tests start from `anschluss` and add the callbacks they want to watch.
QMimeData* daten(const QString& format) {
    auto* d = new QMimeData;
    d->setData(format, "3");
    return d;
}

// Sends one drag event of `typ` at `pos` to the tree's viewport; true when
// accepted. As with a real drag, moves and the drop reach the tree only after
// it accepted the drag's entry, and a drop ends the drag.
bool ziehen(ZielBaum& baum, QEvent::Type typ, const QPoint& pos, const QMimeData* d) {
    // Each kind of event needs its own Qt class. `sendEvent` delivers at once, so the accepted
    // flag can be read on the next line.
    if (typ == QEvent::Drop) {
        QDropEvent e(pos, Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(baum.viewport(), &e);
        return e.isAccepted();
    }
    if (typ == QEvent::DragEnter) {
        QDragEnterEvent e(pos, Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(baum.viewport(), &e);
        return e.isAccepted();
    }
    QDragMoveEvent e(pos, Qt::MoveAction, d, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(baum.viewport(), &e);
    return e.isAccepted();
}

// Gives viewport coordinates, the same ones the drag events use. The row has to be laid out, so
// its parents must be expanded first.
QPoint mitte(ZielBaum& baum, const QModelIndex& idx) { return baum.visualRect(idx).center(); }

// The result points into `h` and must not outlive it. The callbacks stay unset; a test that needs
// them fills them in before building the column.
app::ZielAnschluss anschluss(test::Heim& h) {
    app::ZielAnschluss a;
    a.dienste.fenster = &h.fenster;
    a.dienste.con = &*h.con;
    return a;
}

}  // namespace

class BaumTest : public QObject {
    Q_OBJECT

private slots:
    void ersterStartLegtDieWurzelFestUndEinEnglischesFensterBehaeltSie() {
        test::Heim h;
        const QString erwartet = h.home + QStringLiteral("/Pictures/Bilder sortiert");
        // Building the column is enough to choose the root, store it and create the folder.
        auto deutsch = app::_wohin_spalte(anschluss(h));
        // The test owns the column. As it is declared after `h`, it is destroyed first, while the
        // window and the connection still exist.
        std::unique_ptr<QWidget> weg1(deutsch.wohin);
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("ziel_wurzel")).toString(), erwartet);
        QVERIFY(QFileInfo(erwartet).isDir());
        QCOMPARE(deutsch.ziel_text->text(), erwartet);

        // In English the default folder would have another name. The stored path must win,
        // otherwise a change of language would start a second, empty collection.
        sprache::setzen(QStringLiteral("en"));
        auto englisch = app::_wohin_spalte(anschluss(h));
        std::unique_ptr<QWidget> weg2(englisch.wohin);
        QCOMPARE(englisch.ziel_text->text(), erwartet);
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("ziel_wurzel")).toString(), erwartet);
        QVERIFY(!QFileInfo::exists(h.home + QStringLiteral("/Pictures/Sorted photos")));
    }

    void eineGewaehlteWurzelWirdNormalisiertGespeichertUndLeertDenAktuellenOrdner() {
        test::Heim h;
        const QString alt = h.wurzel_mit({QStringLiteral("Urlaub")});
        auto s = app::_wohin_spalte(anschluss(h));
        std::unique_ptr<QWidget> weg(s.wohin);
        QVERIFY(test::gelistet(*s.baum, 1));
        s.baum->setCurrentIndex(test::zeile(*s.baum, QStringLiteral("Urlaub")));
        QVERIFY(s.baum->pfad());

        QString titel, start;
        // Stays empty for the first call, which stands for a cancelled choice. The lambda captures
        // it by reference, so setting it later changes the answer.
        QString antwort;
        app::ordnerwahl_umleiten([&](QWidget*, const QString& t, const QString& st) {
            titel = t;
            start = st;
            return antwort;
        });
        // Cancelling leaves the stored root, and with it the current folder, as they were.
        app::_ziel_aendern(&h.fenster, *h.con, *s.ziel_text, *s.baum);  // cancelled
        QCOMPARE(titel, QStringLiteral("Zielwurzel wählen"));
        QCOMPARE(start, alt);
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("ziel_wurzel")).toString(), alt);
        QVERIFY(s.baum->pfad());

        // The doubled slash, the "." and the trailing slash must vanish before storing:
        // "neu//Fotos/./" becomes "neu/Fotos". The folder does not exist yet and is created.
        antwort = h.pfad(QStringLiteral("neu//Fotos/./"));
        app::_ziel_aendern(&h.fenster, *h.con, *s.ziel_text, *s.baum);
        const QString neu = h.pfad(QStringLiteral("neu/Fotos"));
        QCOMPARE(index::einstellung(*h.con, QStringLiteral("ziel_wurzel")).toString(), neu);
        QCOMPARE(s.ziel_text->text(), neu);
        QVERIFY(QFileInfo(neu).isDir());
        // The old current folder lay below the former root; keeping it would send the next photos
        // there.
        QVERIFY(!s.baum->pfad());
    }

    // A root that cannot be made lists nothing, never Qt's fallback ("/" or
    // the working directory), so no photo can be sorted there.
    void eineWurzelDieNichtEntstehenKannZeigtNichtsUndNimmtNichtsAn() {
        test::Heim h;
        // "datei" is a plain file, so the folder "datei/Bilder" below it cannot be created.
        QFile sperre(h.pfad(QStringLiteral("datei")));
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        sperre.close();
        const QString fehlt = h.pfad(QStringLiteral("datei/Bilder"));
        index::einstellung_setzen(*h.con, QStringLiteral("ziel_wurzel"), fehlt);
        auto s = app::_wohin_spalte(anschluss(h));
        std::unique_ptr<QWidget> weg(s.wohin);
        QCOMPARE(s.ziel_text->text(), fehlt);
        QVERIFY(test::gelistet(*s.baum, 0));
        // Qt's own top ("/") has come in: it is what must stay out of sight.
        QTRY_COMPARE(s.baum->fs->rowCount(QModelIndex()), 1);
        QSignalSpy abgelegt(s.baum, &ZielBaum::abgelegt);
        std::unique_ptr<QMimeData> d(daten(app::MIME));
        // Probes forty points down the viewport, from y = 2 to y = 392, and none may hit a row.
        for (int y = 2; y < 400; y += 10) QVERIFY(!s.baum->indexAt(QPoint(20, y)).isValid());
        QVERIFY(!ziehen(*s.baum, QEvent::DragEnter, QPoint(20, 8), d.get()));
        QVERIFY(!ziehen(*s.baum, QEvent::DragMove, QPoint(20, 8), d.get()));
        QVERIFY(!ziehen(*s.baum, QEvent::Drop, QPoint(20, 8), d.get()));
        // Reports of a drop arrive through the event loop; without this the count would be 0 even
        // if one were pending.
        QCoreApplication::processEvents();
        QCOMPARE(abgelegt.count(), 0);
        QVERIFY(!s.baum->pfad());

        // Once the root is there again, its folders show.
        const QString da = h.wurzel_mit({QStringLiteral("Anna")});
        // Loads the root into the existing column again, so the tree recovers without being
        // rebuilt.
        app::_ziel_laden(*h.con, *s.ziel_text, *s.baum);
        QVERIFY(test::gelistet(*s.baum, 1));
        QCOMPARE(*s.baum->pfad(test::zeile(*s.baum, QStringLiteral("Anna"))), da + QStringLiteral("/Anna"));
    }

    void eineKachelZiehungMachtDenOrdnerAktuellUndLegtNachDemAblegenAb() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna"), QStringLiteral("Urlaub")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 2));
        QSignalSpy abgelegt(&baum, &ZielBaum::abgelegt);
        // Counts how often the current folder changes, to show that entering and moving over the
        // same row changes it once and not twice.
        QSignalSpy aktuell(baum.selectionModel(), &QItemSelectionModel::currentChanged);
        std::unique_ptr<QMimeData> d(daten(app::MIME));
        const QPoint ueber = mitte(baum, test::zeile(baum, QStringLiteral("Urlaub")));

        // Hovering alone makes the folder current, before anything is dropped.
        QVERIFY(ziehen(baum, QEvent::DragEnter, ueber, d.get()));
        QVERIFY(ziehen(baum, QEvent::DragMove, ueber, d.get()));
        QCOMPARE(*baum.pfad(), w + QStringLiteral("/Urlaub"));
        QCOMPARE(aktuell.count(), 1);
        // Empty space below the last folder takes no drop and keeps the folder.
        QVERIFY(!ziehen(baum, QEvent::DragMove, QPoint(20, 390), d.get()));
        QVERIFY(!ziehen(baum, QEvent::Drop, QPoint(20, 390), d.get()));
        QCOMPARE(*baum.pfad(), w + QStringLiteral("/Urlaub"));
        QCoreApplication::processEvents();
        QCOMPARE(abgelegt.count(), 0);

        // The refused drop ended the first drag, so a new one has to begin with its own enter
        // event.
        QVERIFY(ziehen(baum, QEvent::DragEnter, ueber, d.get()));
        QVERIFY(ziehen(baum, QEvent::DragMove, ueber, d.get()));
        QVERIFY(ziehen(baum, QEvent::Drop, ueber, d.get()));
        QCOMPARE(abgelegt.count(), 0);  // not inside the drop
        QTRY_COMPARE(abgelegt.count(), 1);
        // The signal carries the folder's full path as its first argument.
        QCOMPARE(abgelegt[0][0].toString(), w + QStringLiteral("/Urlaub"));
        QCoreApplication::processEvents();  // a second report would be queued by now
        QCOMPARE(abgelegt.count(), 1);
    }

    void dateienAusDemDateimanagerWerdenAbgewiesen() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 1));
        QSignalSpy abgelegt(&baum, &ZielBaum::abgelegt);
        // The format decides, not the position: the drag is over a valid folder and is still
        // refused from its first event on.
        std::unique_ptr<QMimeData> d(daten(QStringLiteral("text/uri-list")));
        const QPoint ueber = mitte(baum, test::zeile(baum, QStringLiteral("Anna")));
        QVERIFY(!ziehen(baum, QEvent::DragEnter, ueber, d.get()));
        QVERIFY(!ziehen(baum, QEvent::DragMove, ueber, d.get()));
        QVERIFY(!ziehen(baum, QEvent::Drop, ueber, d.get()));
        QCoreApplication::processEvents();
        QCOMPARE(abgelegt.count(), 0);
        // A refused drag must not mark the folder it passes over either.
        QVERIFY(!baum.pfad());
    }

    // Photos dropped through a link would leave the root while counting as sorted.
    void verknuepfteOrdnerUndIhrInneresNehmenNichtsAn() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna")});
        // The link's target lies beside the root, so "Innen" looks like a folder of the tree but
        // is really outside it.
        QDir().mkpath(h.pfad(QStringLiteral("woanders/Innen")));
        QVERIFY(QFile::link(h.pfad(QStringLiteral("woanders")), w + QStringLiteral("/Verweis")));
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 2));
        const QModelIndex verweis = test::zeile(baum, QStringLiteral("Verweis"));
        // The contents of a folder are read only when needed, so the link has to be opened and its
        // one child awaited before that row can be used.
        baum.expand(verweis);
        QVERIFY(QTest::qWaitFor([&] { return baum.fs->rowCount(verweis) == 1; }));
        // The drags below go where both rows show.
        const QModelIndex innen = test::zeile(baum, QStringLiteral("Innen"), verweis);
        QTRY_VERIFY(baum.indexAt(mitte(baum, verweis)) == verweis && baum.indexAt(mitte(baum, innen)) == innen);
        QSignalSpy abgelegt(&baum, &ZielBaum::abgelegt);
        std::unique_ptr<QMimeData> d(daten(app::MIME));
        for (const QModelIndex& idx : {verweis, test::zeile(baum, QStringLiteral("Innen"), verweis)}) {
            QVERIFY(idx.isValid());
            const QPoint ueber = mitte(baum, idx);
            // Entering is accepted because only the payload counts there. The move looks at the
            // folder below the pointer and refuses the link as well as "Innen", which is reached
            // through it.
            QVERIFY(ziehen(baum, QEvent::DragEnter, ueber, d.get()));
            QVERIFY(!ziehen(baum, QEvent::DragMove, ueber, d.get()));
            QVERIFY(!ziehen(baum, QEvent::Drop, ueber, d.get()));
        }
        QCoreApplication::processEvents();
        QCOMPARE(abgelegt.count(), 0);
        QVERIFY(!baum.pfad());
        // The same payload is welcome on an ordinary folder, so it was the link that caused the
        // refusal.
        const QPoint anna = mitte(baum, test::zeile(baum, QStringLiteral("Anna")));
        QVERIFY(ziehen(baum, QEvent::DragEnter, anna, d.get()));
        QVERIFY(ziehen(baum, QEvent::DragMove, anna, d.get()));
    }

    void einOrdnerVonAussenErscheintVonSelbst() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna")});
        ZielBaum baum;
        baum.wurzel_setzen(w);
        QVERIFY(test::gelistet(baum, 1));
        // The folder is made behind the tree's back, after listing; nothing asks for a reload, so
        // the model has to notice it by watching the disk.
        QVERIFY(QDir().mkdir(w + QStringLiteral("/Neu von aussen")));
        QTRY_VERIFY(test::zeile(baum, QStringLiteral("Neu von aussen")).isValid());
    }

    // What the window hands in is what the column's drops, clicks and buttons reach.
    void dieSpalteRuftDasFensterAuf() {
        test::Heim h;
        const QString w = h.wurzel_mit({QStringLiteral("Anna/2021-04"), QStringLiteral("Urlaub")});
        // One shared log for the callbacks, so that their order can be checked as well as the
        // calls themselves.
        QStringList ruf;
        app::ZielAnschluss a = anschluss(h);
        a.dienste.einsortieren = [&](const QString& p, const std::optional<QList<index::Datei>>&) {
            ruf.append(QStringLiteral("einsortieren ") + p);
        };
        a.dienste.wohin_hinweis = [&] { ruf.append(QStringLiteral("hinweis")); };
        a.dienste.ordner_zeigen = [&](const std::optional<QString>& p) {
            ruf.append(QStringLiteral("zeigen ") + p.value_or(QString()));
        };
        a.dienste.vormerken = [&] { ruf.append(QStringLiteral("vormerken")); };
        a.korb_zeigen = [&] { ruf.append(QStringLiteral("korb")); };
        a.endgueltig = [&] { ruf.append(QStringLiteral("endgueltig")); };
        QList<QUrl> geoeffnet;
        platform::gui::oeffner_umleiten([&](const QUrl& u) {
            geoeffnet.append(u);
            return true;
        });
        auto s = app::_wohin_spalte(a);
        std::unique_ptr<QWidget> weg(s.wohin);
        QVERIFY(test::gelistet(*s.baum, 2));
        // Building and listing the column may already have called back; from here on only the
        // actions below count.
        ruf.clear();

        std::unique_ptr<QMimeData> d(daten(app::MIME));
        const QModelIndex anna = test::zeile(*s.baum, QStringLiteral("Anna"));
        const QPoint ueber = mitte(*s.baum, anna);
        QVERIFY(ziehen(*s.baum, QEvent::DragEnter, ueber, d.get()));
        QVERIFY(ziehen(*s.baum, QEvent::DragMove, ueber, d.get()));
        QVERIFY(ziehen(*s.baum, QEvent::Drop, ueber, d.get()));
        // The hint comes first, from the drag making "Anna" current; sorting follows once the drop
        // has been reported.
        QTRY_COMPARE(ruf, (QStringList{QStringLiteral("hinweis"), QStringLiteral("einsortieren ") + w + QStringLiteral("/Anna")}));

        ruf.clear();
        QTest::mouseClick(s.baum->viewport(), Qt::LeftButton, {}, ueber);
        QTest::mouseDClick(s.baum->viewport(), Qt::LeftButton, {}, ueber);
        QVERIFY(ruf.contains(QStringLiteral("zeigen ") + w + QStringLiteral("/Anna")));
        // "Anna" has a subfolder and could unfold, but a double click shows its photos and must
        // leave the tree as it is.
        QVERIFY(!s.baum->isExpanded(anna));

        ruf.clear();
        // Three ways into deletion, each with its own callback: a click on the field shows the
        // basket, a drop on it marks the photos, and the button deletes for good.
        QTest::mouseRelease(s.loesch_feld, Qt::LeftButton);
        QDragEnterEvent hinein(QPoint(5, 5), Qt::MoveAction, d.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.loesch_feld, &hinein);
        QDropEvent ab(QPoint(5, 5), Qt::MoveAction, d.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.loesch_feld, &ab);
        s.b_endgueltig2->click();
        QCOMPARE(ruf, (QStringList{QStringLiteral("korb"), QStringLiteral("vormerken"), QStringLiteral("endgueltig")}));

        // Finds a button by its visible text. The cast gives both returns the same type, which the
        // deduced return type of the lambda requires.
        const auto knopf = [&](const char* text) {
            for (auto* k : s.wohin->findChildren<QPushButton*>())
                if (k->text() == QString::fromUtf8(text)) return k;
            return static_cast<QPushButton*>(nullptr);
        };
        // The first button opens the root and the second the current folder, which is still "Anna"
        // from the drag and the clicks.
        knopf("Öffnen")->click();
        knopf("Ordner öffnen")->click();
        QCOMPARE(geoeffnet, (QList<QUrl>{QUrl::fromLocalFile(w), QUrl::fromLocalFile(w + QStringLiteral("/Anna"))}));
    }

    void ordnerOeffnenNimmtOhneAktuellenOrdnerDieWurzelUndFehlendesGarNicht() {
        test::Heim h;
        const QString w = h.wurzel_mit({});
        QList<QUrl> geoeffnet;
        platform::gui::oeffner_umleiten([&](const QUrl& u) {
            geoeffnet.append(u);
            return true;
        });
        // An empty path stands for no current folder and falls back to the stored root. A path
        // that does not exist opens nothing, so one URL is left in the list.
        app::_ordner_oeffnen(*h.con, QString());
        app::_ordner_oeffnen(*h.con, h.pfad(QStringLiteral("gibt es nicht")));
        QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(w)});
    }
};

ZV_QTEST(BaumTest)
#include "baum_test.moc"
