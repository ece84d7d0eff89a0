// The main window as a user meets it: what a first start shows, the panes,
// tabs, refresh, language switch, which slot each key and button reaches, the
// guard while a sort run moves files, the deferred starts, the reports, and
// the jobs' lines to a window that closed.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <stdexcept>

#include "app/browse/links_liste.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/help/update_pruefung.h"
#include "app/shell/konstanten.h"
#include "app/shell/laufbalken.h"
#include "app/shell/modal.h"
#include "app/shell/produkt.h"
#include "app/start/fenster.h"
#include "app/window/hauptfenster.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/hilfen/heim.h"
#include "tests/hilfen/katalogzeile.h"

using namespace zv;

namespace {

// A window that notes which of the later subsystems' handlers its keys,
// buttons and timers reach.
class Beobachtet : public app::Hauptfenster {
public:
    QStringList aufrufe;
    qint64 tour_ms = -1, update_ms = -1;
    // Started before the window's construction schedules anything.
    static inline QElapsedTimer uhr;

    Beobachtet() = default;
    void _vormerken() override { aufrufe << QStringLiteral("vormerken"); }
    void _zurueckholen() override { aufrufe << QStringLiteral("zurueckholen"); }
    void _drehen(int grad) override { aufrufe << QStringLiteral("drehen %1").arg(grad); }
    void _rueckgaengig() override { aufrufe << QStringLiteral("rueckgaengig"); }
    void _einsortieren(const std::optional<QString>& ziel, const std::optional<QList<index::Datei>>&) override {
        aufrufe << QStringLiteral("einsortieren ") + ziel.value_or(QStringLiteral("-"));
    }
    void _ausschneiden_abbrechen() override { aufrufe << QStringLiteral("abbrechen"); }
    void tour_starten() override { tour_ms = uhr.elapsed(); }
    void _update_pruefen(bool) override { update_ms = uhr.elapsed(); }

    QStringList nehmen() { return std::exchange(aufrufe, {}); }
};

// A window whose first scan stops on an error; the later ones end at once.
class ScanScheitert : public app::Hauptfenster {
public:
    int scans = 0;
    app::ScanThread* _neuer_scan() override {
        const bool erster = scans++ == 0;
        return new app::ScanThread([erster](const index::Fortschritt&, index::Abbruch*) -> index::ScanErgebnis {
            if (erster) throw std::runtime_error("Platte weg");
            index::ScanErgebnis e;
            e.abgebrochen = true;  // no checksum pass after it
            return e;
        });
    }
};

index::Datei datei(const QString& pfad, const QString& kind, const QString& taken_at) {
    index::Datei d;
    d.path = pfad;
    d.kind = kind;
    d.size = 100000;
    d.taken_at = taken_at;
    d.date_source = index::QUELLE_EXIF;
    if (kind == index::ART_VIDEO) d.duration = 4.0;
    return d;
}

// The text of the message box that opens while `ausloesen` runs, answered at once.
QString box_text_bei(const std::function<void()>& ausloesen, QString* titel = nullptr) {
    QString text;
    app::modal_umleiten([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            text = box->text();
            if (titel) *titel = box->windowTitle();
        }
        d.accept();
        return d.result();
    });
    ausloesen();
    app::modal_umleiten(nullptr);
    return text;
}

}  // namespace

class HauptfensterTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString programm;
    QList<QUrl> geoeffnet;
    bool oeffnen_gelingt = true;

    index::Verbindung katalog() { return index::connect(); }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        programm = test::heim_einrichten(tmp.path());
        index::init(programm);
        absturz::init(programm);
        platform::gui::oeffner_umleiten([this](const QUrl& u) {
            geoeffnet.append(u);
            return oeffnen_gelingt;
        });
    }

    void cleanup() {
        app::_aufraeumen();
        sprache::setzen(QStringLiteral("de"));
        geoeffnet.clear();
        oeffnen_gelingt = true;
        app::STORE = false;
        QFile::remove(index::DB_PFAD);
    }

    void ersterStartMitLeeremDatenordner() {
        QVERIFY(!QFile::exists(index::DB_PFAD));
        app::Hauptfenster w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Zentavio Vazaderevudar"));
        QCOMPARE(w.size(), QSize(1280, 820));
        QCOMPARE(w.reiter->count(), 3);
        QCOMPARE(w.reiter->tabText(0), QStringLiteral("Bilder  0"));
        QCOMPARE(w.reiter->tabText(1), QStringLiteral("Videos  0"));
        QCOMPARE(w.reiter->tabText(2), QStringLiteral("Doppelte"));
        QCOMPARE(w.reiter->currentIndex(), 0);
        QCOMPARE(w.art, QStringLiteral("image"));
        QCOMPARE(w.status->text(), QStringLiteral("noch nicht gescannt"));
        QVERIFY(w.fort_box->isHidden());
        for (QWidget* verborgen :
             {static_cast<QWidget*>(w.b_update), static_cast<QWidget*>(w.f_dauer),
              static_cast<QWidget*>(w.b_ordner_ansicht), w.fein_kopf, w.leer_box, static_cast<QWidget*>(w.doppelt)})
            QVERIFY(verborgen->isHidden());
        QVERIFY(w.b_update->text().isEmpty());
        QVERIFY(!w.update->update_info);
        QCOMPARE(w.b_hilfe->text(), QStringLiteral("?"));
        QCOMPARE(w.b_hilfe->width(), 30);
        QCOMPARE(w.b_hilfe->accessibleName(), w.b_hilfe->toolTip());
        QCOMPARE(w.sprachwahl->count(), 3);
        QCOMPARE(w.sprachwahl->currentText(), QStringLiteral("Deutsch"));
        QCOMPARE(w.f_jahr->itemText(0), QStringLiteral("alle"));
        QCOMPARE(w.f_quelle->count(), 4);
        QCOMPARE(w.f_dauer->count(), 5);
        QCOMPARE(w.auswahl_text->text(), QStringLiteral("0 angezeigt · nichts ausgewählt"));
        QVERIFY(!w.esc_schnitt->isEnabled());
        QVERIFY(!w.scanner && !w.abdruck && !w.ausf && !w.update->update_thread);
        // Filling the combos and the tabs reaches no slot; the first fill rebuilds once.
        QCOMPARE(w._filter_laeufe, 1);
    }

    void spanischAusDerEinstellung() {
        {
            auto con = katalog();
            index::einstellung_setzen(con, QStringLiteral("sprache"), QStringLiteral("es"));
            app::fenster_oeffnen(index::einstellung(con, QStringLiteral("sprache")).toString());
        }
        app::Hauptfenster* w = app::_fenster[0];
        QCOMPARE(w->sprachwahl->currentText(), QStringLiteral("Español"));
        QCOMPARE(w->sprachwahl->itemText(0), QStringLiteral("Deutsch"));
        QCOMPARE(w->b_sogehts->text(), QStringLiteral("Cómo funciona"));
        QCOMPARE(w->reiter->tabText(0), QStringLiteral("Fotos  0"));
        QCOMPARE(w->b_hilfe->text(), QStringLiteral("?"));
    }

    void dreiSpaltenUndNurDieMitteWaechst() {
        app::Hauptfenster w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<int> anfang = w.teiler->sizes();
        QCOMPARE(anfang[0], 200);
        QCOMPARE(anfang[2], 280);
        for (int breiter : {300, -200}) {
            const QList<int> vorher = w.teiler->sizes();
            w.resize(w.width() + breiter, w.height());
            QTRY_COMPARE(w.teiler->sizes()[1], vorher[1] + breiter);
            QCOMPARE(w.teiler->sizes()[0], 200);
            QCOMPARE(w.teiler->sizes()[2], 280);
        }
        QVERIFY(w.monate->width() >= 190);
        // The grid as the Part sets it.
        QCOMPARE(w.raster->viewMode(), QListView::IconMode);
        QCOMPARE(w.raster->gridSize(), app::KACHEL);
        QCOMPARE(w.raster->selectionMode(), QAbstractItemView::MultiSelection);
        QCOMPARE(w.raster->dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(w.raster->itemDelegate(), static_cast<QAbstractItemDelegate*>(w.kachel));
        QCOMPARE(w.kachel->streifen_cache, w.streifen_cache.get());
    }

    // Qt turns dragging off whenever the view mode of a static grid changes.
    void streifenModusUndZurueckBehaeltZiehenUndAuswahl() {
        app::Hauptfenster w;
        w._raster_modus(true);
        QCOMPARE(w.raster->viewMode(), QListView::ListMode);
        QCOMPARE(w.raster->gridSize(), QSize());
        QCOMPARE(w.raster->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(w.raster->dragEnabled());
        w._raster_modus(false);
        QCOMPARE(w.raster->viewMode(), QListView::IconMode);
        QCOMPARE(w.raster->gridSize(), app::KACHEL);
        QCOMPARE(w.raster->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(w.raster->dragEnabled());
        QCOMPARE(w.raster->dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(w.raster->defaultDropAction(), Qt::MoveAction);
        QCOMPARE(w.raster->selectionMode(), QAbstractItemView::MultiSelection);
        QCOMPARE(w.raster->movement(), QListView::Static);
        QVERIFY(!w.raster->viewport()->acceptDrops());
    }

    void reiterUndAuffrischen() {
        {
            auto con = katalog();
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/a.jpg"), index::ART_BILD, "2021-05-01T10:00:00"));
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/b.jpg"), index::ART_BILD, "2019-03-01T10:00:00"));
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/c.mp4"), index::ART_VIDEO, "2020-01-01T10:00:00"));
            index::Datei sortiert = datei(QStringLiteral("/ziel/d.jpg"), index::ART_BILD, "2018-01-01T10:00:00");
            sortiert.status = index::STATUS_EINSORTIERT;
            test::zeile_einfuegen(con, sortiert);
            index::einstellung_setzen(con, QStringLiteral("zuletzt_gescannt"), QStringLiteral("2024-06-01T12:30:00"));
        }
        app::Hauptfenster w;
        QCOMPARE(w.reiter->tabText(0), QStringLiteral("Bilder  2"));
        QCOMPARE(w.reiter->tabText(1), QStringLiteral("Videos  1"));
        QCOMPARE(w.status->text(), QStringLiteral("zuletzt gescannt: 01.06.2024 12:30"));
        QCOMPARE(w.f_jahr->count(), 4);  // the years of sorted files too
        QCOMPARE(w.f_jahr->itemText(1), QStringLiteral("2021"));
        QCOMPARE(w.model->rowCount(), 2);  // "Alle" is chosen

        // A year still there stays chosen and the refresh rebuilds once.
        w.f_jahr->setCurrentIndex(2);
        const int vorher = w._filter_laeufe;
        w._alles_neu();
        QCOMPARE(w.f_jahr->currentText(), QStringLiteral("2019"));
        QCOMPARE(w._filter_laeufe, vorher + 1);

        w.reiter->setCurrentIndex(1);
        QCOMPARE(w.art, QStringLiteral("video"));
        QVERIFY(!w.f_dauer->isHidden());
        QCOMPARE(w.f_jahr->currentText(), QStringLiteral("alle"));  // 2019 has no video
        QCOMPARE(w.model->rowCount(), 1);
        w.reiter->setCurrentIndex(2);
        QVERIFY(w.filterzeile->isHidden() && w.teiler->isHidden() && w.aktionsleiste->isHidden());
        QVERIFY(!w.doppelt->isHidden());
        QCOMPARE(w.art, QStringLiteral("video"));  // the duplicate tab keeps the browse state
        w.reiter->setCurrentIndex(0);
        QVERIFY(!w.filterzeile->isHidden() && !w.teiler->isHidden() && !w.aktionsleiste->isHidden());
        QVERIFY(w.doppelt->isHidden() && w.f_dauer->isHidden());
        QCOMPARE(w.art, QStringLiteral("image"));

        // Fine-sort mode counts the sorted files.
        w.fein = true;
        w._alles_neu();
        QCOMPARE(w.reiter->tabText(0), QStringLiteral("Bilder  1"));
        QCOMPARE(w.reiter->tabText(1), QStringLiteral("Videos  0"));
        w.fein = false;

        // The filter row's dict.
        w.f_quelle->setCurrentIndex(3);
        w.f_dauer->setCurrentIndex(3);
        w.f_suche->setText(QStringLiteral("   "));
        QCOMPARE(w._filter_kw().quelle, std::optional<QString>(QStringLiteral("datei")));
        QVERIFY(!w._filter_kw().suche);
        QVERIFY(!w._filter_kw().max_dauer);
        w.reiter->setCurrentIndex(1);
        QCOMPARE(w._filter_kw().max_dauer, std::optional<double>(10));
    }

    void fortschrittUndAbbrechen() {
        app::Hauptfenster w;
        w._scan_fortschritt(QStringLiteral("Datum lesen · /q"), 50, 200);
        QCOMPARE(w.fort_text->text(), QStringLiteral("Datum lesen · /q  ·  50 / 200"));
        QCOMPARE(w.fort_balken->maximum(), 200);
        QCOMPARE(w.fort_balken->value(), 50);
        // Without a total yet: no " / ", and the bar runs without one.
        w._scan_fortschritt(QStringLiteral("Dateien finden · /q"), 400, 0);
        QCOMPARE(w.fort_text->text(), QStringLiteral("Dateien finden · /q  ·  400"));
        QCOMPARE(w.fort_balken->maximum(), 0);

        w._hintergrund_abbrechen();  // nothing runs: nothing happens
        auto* scan = new app::ScanThread;
        auto* pass = new app::PruefThread;
        w.scanner = scan;
        w.abdruck = pass;
        w._hintergrund_abbrechen();
        QVERIFY(scan->abbruch.gesetzt() && pass->abbruch.gesetzt());
        delete scan;  // never started
        delete pass;
    }

    void sprachwechselBautNeuAmOrt() {
        app::fenster_oeffnen(QStringLiteral("de"));
        QPointer<app::Hauptfenster> alt = app::_fenster[0];
        const QRect ort(60, 40, 1200, 760);
        alt->setGeometry(ort);
        const sqlite3* alte_verbindung = alt->con.roh();
        const app::ThumbCache* alter_cache = alt->cache.get();
        const app::ThumbCache* alter_streifen = alt->streifen_cache.get();

        // Refused while a job runs: the combo goes back, nothing is stored.
        auto* scan = new app::ScanThread;
        alt->scanner = scan;
        alt->sprachwahl->setCurrentIndex(2);
        QCOMPARE(alt->sprachwahl->currentText(), QStringLiteral("Deutsch"));
        QCoreApplication::processEvents();  // where a switch would build the new window
        QCOMPARE(app::_fenster[0], alt.data());
        QVERIFY(index::einstellung(alt->con, QStringLiteral("sprache")).isNull());
        delete scan;  // never started

        alt->sprachwahl->setCurrentIndex(2);
        // Stored before the new window is built.
        QCOMPARE(index::einstellung(alt->con, QStringLiteral("sprache")).toString(), QStringLiteral("es"));
        QTRY_VERIFY(app::_fenster.size() == 1 && app::_fenster[0] != alt.data());
        app::Hauptfenster* neu = app::_fenster[0];
        QCOMPARE(neu->geometry(), ort);
        QCOMPARE(neu->windowTitle(), QStringLiteral("Zentavio Organizador de fotos"));
        QVERIFY(neu->con.roh() != alte_verbindung);
        QVERIFY(neu->cache.get() != alter_cache && neu->streifen_cache.get() != alter_streifen);
        QTRY_VERIFY(!alt);
    }

    void tastenUndKnoepfeRufenIhrenSlot() {
        Beobachtet w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString a_jpg = tmp.filePath(QStringLiteral("a.jpg"));
        {
            QFile f(a_jpg);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        w.model->setzen({datei(a_jpg, index::ART_BILD, "2021-05-01T10:00:00")});
        w.raster->setFocus();

        const struct {
            QKeySequence taste;
            QStringList erwartet;
        } tasten[] = {
            {QKeySequence(Qt::Key_Delete), {QStringLiteral("vormerken")}},
            {QKeySequence(Qt::CTRL | Qt::Key_L), {QStringLiteral("drehen 270")}},
            {QKeySequence(Qt::CTRL | Qt::Key_R), {QStringLiteral("drehen 90")}},
            {QKeySequence::Undo, {QStringLiteral("rueckgaengig")}},
            {QKeySequence(Qt::Key_Escape), {}},  // nothing is cut
        };
        for (const auto& k : tasten) {
            QTest::keySequence(&w, k.taste);
            QCOMPARE(w.nehmen(), k.erwartet);
        }
        w.esc_schnitt->setEnabled(true);
        QTest::keyClick(w.raster, Qt::Key_Escape);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("abbrechen")});

        // Delete in the deletion view takes the files back.
        {
            const QSignalBlocker still(w.monate);
            auto* korb = new QListWidgetItem(QStringLiteral("🗑"), w.monate);
            korb->setData(Qt::UserRole, QStringLiteral("loeschen"));
            korb->setSelected(true);
        }
        QTest::keyClick(w.raster, Qt::Key_Delete);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("zurueckholen")});

        const struct {
            QPushButton* knopf;
            QString erwartet;
        } knoepfe[] = {
            {w.b_links, QStringLiteral("drehen 270")},           {w.b_rechts, QStringLiteral("drehen 90")},
            {w.b_zurueck, QStringLiteral("rueckgaengig")},       {w.b_holen, QStringLiteral("zurueckholen")},
            {w.b_verschieben, QStringLiteral("einsortieren -")},  // no folder is current in the tree
        };
        for (const auto& k : knoepfe) {
            k.knopf->setEnabled(true);  // undo and move are off without a logged batch or a folder
            k.knopf->click();
            QCOMPARE(w.nehmen(), QStringList{k.erwartet});
        }
        QCOMPARE(w.b_links->accessibleName(), w.b_links->toolTip());

        // Space opens the current tile, selected or not; without one it does nothing.
        w.raster->selectionModel()->clearCurrentIndex();  // focus gave the grid one
        QTest::keyClick(w.raster, Qt::Key_Space);
        QVERIFY(geoeffnet.isEmpty());
        w.raster->setCurrentIndex(w.model->index(0));
        w.raster->clearSelection();
        QTest::keyClick(w.raster, Qt::Key_Space);
        QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(tmp.filePath(QStringLiteral("a.jpg")))});
        geoeffnet.clear();
        emit w.raster->doubleClicked(w.model->index(0));
        QCOMPARE(geoeffnet.size(), 1);
        oeffnen_gelingt = false;
        emit w.raster->doubleClicked(w.model->index(0));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("„a.jpg“ lässt sich nicht öffnen"));
        // Mended: a file gone since the listing is never handed to the desktop,
        // whose launcher would accept it without a word.
        geoeffnet.clear();
        oeffnen_gelingt = true;
        w.statusBar()->clearMessage();
        QVERIFY(QFile::remove(a_jpg));
        emit w.raster->doubleClicked(w.model->index(0));
        QVERIFY(geoeffnet.isEmpty());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("„a.jpg“ lässt sich nicht öffnen"));

        // On the duplicate tab only the window's own keys act.
        w.reiter->setCurrentIndex(2);
        for (const QKeySequence& taste : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_L),
                                          QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(QKeySequence::Undo)})
            QTest::keySequence(&w, taste);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("rueckgaengig")});
    }

    void tourUndUpdateZurGeplantenZeit() {
        {
            Beobachtet::uhr.start();
            Beobachtet w;
            QTRY_VERIFY_WITH_TIMEOUT(w.update_ms >= 0, 5000);
            QVERIFY2(w.tour_ms >= 400 && w.tour_ms < 2500, qPrintable(QString::number(w.tour_ms)));
            QVERIFY2(w.update_ms >= 2500, qPrintable(QString::number(w.update_ms)));
        }
        const struct {
            bool tour_gesehen, update_pruefen, store;
            bool tour, update;
        } faelle[] = {
            {true, false, false, false, false},
            {false, true, true, true, false},
        };
        for (const auto& f : faelle) {
            {
                auto con = katalog();
                index::einstellung_setzen(con, QStringLiteral("tour_gesehen"), f.tour_gesehen);
                index::einstellung_setzen(con, QStringLiteral("update_pruefen"), f.update_pruefen);
            }
            app::STORE = f.store;
            Beobachtet w;
            // Due after both of the window's timers: once it fired, theirs would have.
            bool danach = false;
            QTimer::singleShot(2600, Qt::PreciseTimer, [&] { danach = true; });
            QTRY_VERIFY_WITH_TIMEOUT(danach, 20000);
            QCOMPARE(w.tour_ms >= 0, f.tour);
            QCOMPARE(w.update_ms >= 0, f.update);
        }
    }

    void fehlerlisteHoechstens25Zeilen() {
        app::Hauptfenster w;
        QStringList fehler;
        for (int i = 1; i <= 30; ++i) fehler << QStringLiteral("bild%1.jpg: kaputt").arg(i);
        QString titel;
        const QString text = box_text_bei([&] { w._fehler_zeigen(fehler); }, &titel);
        QCOMPARE(titel, QStringLiteral("Nicht alles hat geklappt"));
        QCOMPARE(text.split(u'\n'), fehler.mid(0, 25));
        QCOMPARE(box_text_bei([&] { w._fehler_zeigen({}); }), QString());
        w._melden(QStringLiteral("3 einsortiert"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 einsortiert"));
    }

    void gescheiterterJobGibtSeinenPlatzFrei() {
        app::Hauptfenster w;
        auto* scan = new app::ScanThread([](const index::Fortschritt&, index::Abbruch*) -> index::ScanErgebnis {
            throw std::runtime_error("Platte weg");
        });
        w.scanner = scan;
        w._scheitern_anschliessen(scan, w.scanner);
        w.fort_box->show();
        scan->start();
        QTRY_VERIFY(!w.scanner);
        QVERIFY(w.fort_box->isHidden());
        const QString meldung = w.statusBar()->currentMessage();
        QVERIFY2(meldung.contains(QStringLiteral("Platte weg")) && meldung.contains(absturz::LOG), qPrintable(meldung));
        QVERIFY(!w._jobs_laufen());
    }

    // A failed scan leaves the window as ready as a finished one: "Scannen"
    // usable, the progress row gone, and a click starts the next scan.
    void gescheiterterScanLaesstScannenFrei() {
        auto con = katalog();
        index::quelle_hinzufuegen(con, tmp.path());
        const qint64 sid = index::quellen(con).front().id;
        {
            ScanScheitert w;
            w._scannen();
            QVERIFY(w.scanner);
            QVERIFY(w.b_scan && !w.b_scan->isEnabled());
            QVERIFY(!w.fort_box->isHidden());
            QTRY_VERIFY(!w.scanner);
            QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("Platte weg")));
            QVERIFY(w.fort_box->isHidden());
            QVERIFY(w.b_scan && w.b_scan->isEnabled());
            w.b_scan->click();
            QCOMPARE(w.scans, 2);
            QTRY_VERIFY(!w.scanner);
            QVERIFY(w.b_scan && w.b_scan->isEnabled());
        }
        index::quelle_entfernen(con, sid);
    }

    // A reply on its way, or already waiting in the queue, never reaches a window that closed.
    void antwortErreichtKeinGeschlossenesFenster() {
        for (bool schon_unterwegs : {false, true}) {
            app::Hauptfenster w;
            w.show();
            QSemaphore tor;
            auto* anfrage = new app::UpdateThread({}, [&](const app::UpdateZiel&) {
                tor.acquire();
                return std::optional<QJsonObject>(QJsonObject{{"version", "9.9.9"}});
            });
            QPointer<app::UpdateThread> beobachter = anfrage;
            bool erreicht = false;
            w.update->update_thread = anfrage;
            connect(anfrage, &app::UpdateThread::fertig, &w, [&] { erreicht = true; });
            anfrage->start();
            if (schon_unterwegs) {
                tor.release();
                QVERIFY(anfrage->wait(5000));  // the reply waits in the queue now
                w.close();
            } else {
                w.close();
                tor.release();
            }
            QTRY_VERIFY(!beobachter);
            QCoreApplication::processEvents();  // a reply the thread left queued
            QVERIFY(!erreicht);
        }
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    HauptfensterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hauptfenster_test.moc"
