// The window with its subsystems wired in: sources, scan and pass, the close
// during a scan, the guard in the target column, the duplicate tab, the help
// menu and the tour.

#include <QApplication>
#include <QComboBox>
#include <QSplitter>
#include <QTabBar>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cstdlib>

#include "app/duplicates/doppelt_seite.h"
#include "app/grid/kachel_delegate.h"
#include "app/help/tour.h"
#include "app/shell/produkt.h"
#include "app/start/fenster.h"
#include "app/target/anschluss.h"
#include "app/target/baum_menue.h"
#include "app/target/loesch_feld.h"
#include "app/target/ziel_baum.h"
#include "app/shell/modal.h"
#include "app/window/quell_leiste.h"
#include "app/window/schliessen_ablauf.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/abfragen.h"
#include "engine/einstellungen.h"
#include "engine/konstanten.h"
#include "engine/kopien.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "languages/sprache.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/app/window/quellen/antworten.h"
#include "tests/hilfen/heim.h"

using namespace zv;

namespace {

QPushButton* knopf_mit(QWidget* in, const QString& text) {
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == text) return b;
    return nullptr;
}

QStringList knopf_texte(QWidget* in) {
    QStringList texte;
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->isVisible()) texte << b->text();
    return texte;
}

// A window that counts the marks its delete field asks for.
class Zaehlend : public app::Hauptfenster {
public:
    int vorgemerkt = 0;
    void _vormerken() override { ++vorgemerkt; }
};

}  // namespace

class VerdrahtungTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        const QString programm = test::heim_einrichten(tmp.path());
        index::init(programm);
        absturz::init(programm);
    }

    void init() {
        // No tour over the windows of these tests unless a test asks for it.
        auto con = index::connect();
        index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), true);
        index::einstellung_setzen(con, QStringLiteral("update_pruefen"), false);
    }

    void cleanup() {
        app::modal_umleiten(nullptr);
        app::ordnerwahl_umleiten(nullptr);
        app::_aufraeumen();
        QFile::remove(index::DB_PFAD);
    }

    // Two folders through the dialog, one scan: both reach the catalogue, the
    // bar shows a chip for each, and the pass after the scan runs.
    void zweiOrdnerEinScan() {
        QTemporaryDir fotos;
        for (const char* ordner : {"Urlaub", "Handy"}) {
            QDir(fotos.path()).mkpath(QString::fromUtf8(ordner));
            test::bild(fotos.filePath(QString::fromUtf8(ordner) + QStringLiteral("/bild.png")));
        }
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        test::Skript skript;
        skript.ordner = {fotos.filePath(QStringLiteral("Urlaub")), fotos.filePath(QStringLiteral("Handy"))};
        skript.klicks = {QStringLiteral("Weiteren Ordner hinzufügen"), QStringLiteral("Fertig – jetzt einlesen")};
        QPushButton* dazu = knopf_mit(z.quell_leiste, QStringLiteral("+ Ordner"));
        QVERIFY(dazu);
        dazu->click();
        QVERIFY(z.scanner);
        QVERIFY(!z.b_scan->isEnabled());
        QVERIFY(z.fort_box->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!z.scanner && !z.abdruck, 20000);
        QVERIFY(z.fort_box->isHidden());

        QCOMPARE(index::quellen(z.con).size(), 2);
        QCOMPARE(index::anzahl(z.con, index::ART_BILD), 2);
        const QStringList texte = knopf_texte(z.quell_leiste);
        for (const QString& name : {QStringLiteral("Urlaub"), QStringLiteral("Handy")})
            QVERIFY2(texte.contains(app::chip_text(name, 1, true)), qPrintable(texte.join(u'|')));
        QVERIFY(z.b_scan->isEnabled());
        // The two pictures are the same bytes: the pass marks them as copies.
        QTRY_COMPARE(w.statusBar()->currentMessage(),
                     sprache::t(QStringLiteral("{n} exakte Kopien gefunden – sie sind in der Übersicht markiert"),
                                {{QStringLiteral("n"), 2}}));
    }

    // The close cancels a running scan and waits for it, well within its limit.
    void schliessenWaehrendEinesLangsamenScans() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QAtomicInt begonnen = 0;
        auto* scan = new app::ScanThread([&](const index::Fortschritt&, index::Abbruch* a) {
            begonnen = 1;
            QElapsedTimer uhr;
            uhr.start();
            while (!a->gesetzt() && uhr.elapsed() < 60000) QThread::msleep(10);
            index::ScanErgebnis e;
            e.abgebrochen = true;
            return e;
        });
        QPointer<app::ScanThread> beobachter = scan;
        z.scanner = scan;
        connect(scan, &app::ScanThread::fertig, &w, test::FensterZugang::_scan_fertig);
        scan->start();
        QTRY_VERIFY(begonnen.loadRelaxed());
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(w.close());
        QVERIFY2(uhr.elapsed() < app::JOB_WARTEN_MS, qPrintable(QString::number(uhr.elapsed())));
        QVERIFY(!beobachter || beobachter->isFinished());
        QTRY_VERIFY(!beobachter);
    }

    // While a sort run moves files, the column's folder operations are refused
    // with a line that says why; afterwards they go through, and a drop on the
    // delete field reaches the window's marks (refused during a run by the
    // marks themselves: see the guard test).
    void waechterImZielbereich() {
        QString urlaub;
        {
            auto con = index::connect();
            urlaub = index::ziel_wurzel(con) + QStringLiteral("/Urlaub");
        }
        QVERIFY(QDir().mkpath(urlaub));
        Zaehlend w;
        test::FensterZugang z(w);
        int dialoge = 0;
        app::modal_umleiten([&](QDialog&) {
            ++dialoge;
            return int(QDialog::Rejected);
        });
        QTRY_VERIFY(z.baum->index_von(urlaub).isValid());
        const QPoint zeile = z.baum->visualRect(z.baum->index_von(urlaub)).center();
        const auto bedienen = [&] {
            QMenu menue;
            for (const app::MenueEintrag& e : app::_baum_menue_fuellen(menue, z._ziel_anschluss(), *z.baum, zeile))
                if (e.aktion->text() == QStringLiteral("Umbenennen …") ||
                    e.aktion->text() == QStringLiteral("Löschen (nur wenn leer)"))
                    e.tun();
        };

        auto* lauf = new app::AusfuehrThread({}, false);
        z.ausf = lauf;
        bedienen();
        QCOMPARE(dialoge, 0);
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Gerade werden Dateien einsortiert – bitte warte, bis das fertig ist."));
        delete lauf;  // never started

        emit z.loesch_feld->abgelegt();
        bedienen();
        QCOMPARE(w.vorgemerkt, 1);
        QCOMPARE(dialoge, 2);  // the name prompt and the delete question, both cancelled
        QVERIFY(QFileInfo(urlaub).isDir());
    }

    // The duplicate tab runs its own pass over a scanned folder and lists the
    // byte-identical pair; while a pass of the page runs, neither the language
    // nor the window's own pass changes.
    void doppelteReiterZeigtDasPaar() {
        QTemporaryDir fotos;
        test::bild(fotos.filePath(QStringLiteral("a.png")));
        QVERIFY(QFile::copy(fotos.filePath(QStringLiteral("a.png")), fotos.filePath(QStringLiteral("b.png"))));
        {
            auto con = index::connect();
            index::quelle_hinzufuegen(con, fotos.path());
        }
        index::scan();
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        z.reiter->setCurrentIndex(2);
        QVERIFY(z.doppelt->isVisible());
        QVERIFY(!z.teiler->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!z.doppelt->pruefer && z.doppelt->gruppen.size() == 1, 20000);
        QVERIFY(z.doppelt->gruppen[0]->exakt);
        QCOMPARE(z.doppelt->gruppen[0]->dateien.size(), 2);
        QCOMPARE(z.doppelt->karten.size(), 2);
        // The page's pass end reloaded the grid's marks: the two paths, copies among unsorted files.
        QHash<qint64, QString> paar;
        QStringList pfade;
        for (const index::GruppenDatei& d : z.doppelt->gruppen[0]->dateien) {
            paar.insert(d.id, index::KOPIE_DOPPELT);
            pfade << d.path;
        }
        pfade.sort();
        QCOMPARE(pfade,
                 (QStringList{fotos.filePath(QStringLiteral("a.png")), fotos.filePath(QStringLiteral("b.png"))}));
        QCOMPARE(z.kachel->kopien, paar);

        auto* pass = new app::PruefThread;  // never started
        z.doppelt->pruefer = pass;
        z.sprachwahl->setCurrentIndex(z.sprachwahl->findData(QStringLiteral("en")));
        QCoreApplication::processEvents();  // where a switch would open the new window
        QCOMPARE(sprache::aktiv(), QStringLiteral("de"));
        QCOMPARE(z.sprachwahl->currentData().toString(), QStringLiteral("de"));
        z._abdruecke_starten();  // the window's pass waits for the page's
        QVERIFY(!z.abdruck);
        delete pass;

        z.reiter->setCurrentIndex(0);
        QVERIFY(z.doppelt->isHidden());
        QVERIFY(z.teiler->isVisible());
    }

    // The "?" chip opens the help menu with its entries; the tour entry starts
    // the tour also when it was seen before.
    void hilfeMenueUndSeineEintraege() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QStringList eintraege;
        QTimer::singleShot(0, [&] {
            auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menue) return;
            for (QAction* a : menue->actions())
                if (!a->isSeparator()) eintraege << a->text();
            menue->actions().first()->trigger();
            menue->close();
        });
        z.b_hilfe->click();
        QCOMPARE(eintraege, (QStringList{QStringLiteral("Einführung erneut zeigen"),
                                         QStringLiteral("Beim Start nach Updates suchen"),
                                         QStringLiteral("Jetzt nach Updates suchen"),
                                         QStringLiteral("Über ") + app::PRODUKT() + u' ' + app::VERSION}));
        QTRY_VERIFY(z.tour);
        QCOMPARE(z.tour->i, 0);
    }

    // The tour opens by itself over a first window only; ending it remembers that.
    void tourNurBeimErstenMal() {
        {
            auto con = index::connect();
            index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), QJsonValue());
        }
        {
            app::Hauptfenster w;
            test::FensterZugang z(w);
            w.show();
            QTRY_VERIFY(z.tour);
            QVERIFY(z.tour->isVisible());
            QCOMPARE(z.tour->titel->text(), z.tour->schritte.first().titel);
            // Space goes to the tour, not to the window's Space on the grid.
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_COMPARE(QApplication::focusWidget(), z.tour->b_weiter);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QCOMPARE(z.tour->i, 1);
            z.tour->beenden();
            QVERIFY(!z.tour);
            QCOMPARE(index::einstellung(z.con, QStringLiteral("tour_gesehen")), QJsonValue(true));
        }
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        // Due after the tour's timer: once it fired, the tour's would have.
        bool danach = false;
        QTimer::singleShot(500, Qt::PreciseTimer, [&] { danach = true; });
        QTRY_VERIFY_WITH_TIMEOUT(danach, 20000);
        QVERIFY(!z.tour);
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    VerdrahtungTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "verdrahtung_test.moc"
