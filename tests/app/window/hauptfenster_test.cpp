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
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "engine/konstanten.h"
#include "engine/quellen.h"
#include "engine/scan.h"
#include "languages/sprache.h"
#include "platform/gui/desktop.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/hilfen/heim.h"
#include "tests/hilfen/katalogzeile.h"

using namespace zv;

namespace {

// A window that notes which of the later subsystems' handlers its keys,
// buttons and timers reach.
class Beobachtet : public app::Hauptfenster {
public:
    // One entry per call, in order of arrival, with the argument where it matters, such as "drehen
    // 270". The overrides that fill it do not call the base, so nothing is really turned, marked
    // or moved.
    QStringList aufrufe;
    // Reading of uhr when the handler ran. -1 means it has not run, which keeps 0 free as a real
    // time.
    qint64 tour_ms = -1, update_ms = -1;
    // Started before the window's construction schedules anything.
    static inline QElapsedTimer uhr;

    // While the base constructor runs, virtual calls still go to the base's versions. The timers
    // it sets fire later from the event loop and so do reach the overrides.
    Beobachtet() = default;
    void _vormerken() override { aufrufe << QStringLiteral("vormerken"); }
    void _zurueckholen() override { aufrufe << QStringLiteral("zurueckholen"); }
    void _drehen(int grad) override { aufrufe << QStringLiteral("drehen %1").arg(grad); }
    void _rueckgaengig() override { aufrufe << QStringLiteral("rueckgaengig"); }
    // A missing target is noted as "-", so a move without a folder can be told from no call at
    // all. The file list is ignored.
    void _einsortieren(const std::optional<QString>& ziel, const std::optional<QList<index::Datei>>&) override {
        aufrufe << QStringLiteral("einsortieren ") + ziel.value_or(QStringLiteral("-"));
    }
    void _ausschneiden_abbrechen() override { aufrufe << QStringLiteral("abbrechen"); }
    void tour_starten() override { tour_ms = uhr.elapsed(); }
    void _update_pruefen(bool) override { update_ms = uhr.elapsed(); }

    // Hands out the notes and empties the list in one step, so each check sees only the calls
    // since the previous one.
    QStringList nehmen() { return std::exchange(aufrufe, {}); }
};

// A window whose first scan stops on an error; the later ones end at once.
class ScanScheitert : public app::Hauptfenster {
public:
    // Counts the scans asked for, whether or not they have ended.
    int scans = 0;
    app::ScanThread* _neuer_scan() override {
        // The old value is compared: the first call sees 0 and gets the failing job, the second
        // sees 1 and gets the one that ends at once. The lambda copies the result, so the worker
        // thread never reads scans.
        const bool erster = scans++ == 0;
        return new app::ScanThread([erster](const index::Fortschritt&, index::Abbruch*) -> index::ScanErgebnis {
            if (erster) throw std::runtime_error("Platte weg");
            index::ScanErgebnis e;
            e.abgebrochen = true;  // no checksum pass after it
            return e;
        });
    }
};

// Builds a catalogue record without touching the disk; the path need not exist. The status keeps
// its default, which the tabs count as not yet sorted. Only a video gets a duration.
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
    // Stays empty if no message box opens, which is how a caller checks that nothing was reported.
    // If several open, the last one's text remains.
    QString text;
    app::modal_umleiten([&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            text = box->text();
            if (titel) *titel = box->windowTitle();
        }
        // Any dialog is accepted, a message box or not, so that a modal call can never leave the
        // test waiting for a user.
        d.accept();
        return d.result();
    });
    ausloesen();
    // The redirect holds references to this function's locals, so it has to be taken off before
    // they go out of scope.
    app::modal_umleiten(nullptr);
    return text;
}

}  // namespace

// QtTest runs the private slots in the order they are declared, initTestCase once before them and
// cleanup after each. The tests share the temporary home and the members below, and each builds
// its own windows on a catalogue that starts out missing.
class HauptfensterTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    // The path heim_einrichten returns; both init calls need it, so the home is set up before
    // them.
    QString programm;
    // What the window asked the desktop to open, in order. The redirect set in initTestCase
    // collects it here.
    QList<QUrl> geoeffnet;
    // The answer the redirected opener gives; false plays a desktop that cannot open the file.
    bool oeffnen_gelingt = true;

    // Opens a connection separate from the one the window holds, so a test can prepare rows and
    // settings before the window is built.
    index::Verbindung katalog() { return index::connect(); }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        programm = test::heim_einrichten(tmp.path());
        index::init(programm);
        absturz::init(programm);
        // The lambda reads oeffnen_gelingt at each call and not once here, so a test can change
        // the answer midway.
        platform::gui::oeffner_umleiten([this](const QUrl& u) {
            geoeffnet.append(u);
            return oeffnen_gelingt;
        });
    }

    // QtTest calls this after a failed test too, so one failure does not leak its state into the
    // next test.
    void cleanup() {
        // Comes before the file is removed below, because a window from fenster_oeffnen holds a
        // connection to the catalogue.
        app::_aufraeumen();
        // The language outlives the window that set it. After a test that ends in Spanish, the
        // German texts compared in the next one would not match.
        sprache::setzen(QStringLiteral("de"));
        geoeffnet.clear();
        oeffnen_gelingt = true;
        app::STORE = false;
        // Left-over rows or settings would change the counts, the language and the timers that the
        // next test expects.
        QFile::remove(index::DB_PFAD);
    }

    void ersterStartMitLeeremDatenordner() {
        // Precondition for the rest: with a catalogue already there, this would not be a first
        // start.
        QVERIFY(!QFile::exists(index::DB_PFAD));
        app::Hauptfenster w;
        test::FensterZugang z(w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Zentavio Vazaderevudar"));
        QCOMPARE(w.size(), QSize(1280, 820));
        QCOMPARE(z.reiter->count(), 3);
        QCOMPARE(z.reiter->tabText(0), QStringLiteral("Bilder  0"));
        QCOMPARE(z.reiter->tabText(1), QStringLiteral("Videos  0"));
        QCOMPARE(z.reiter->tabText(2), QStringLiteral("Doppelte"));
        QCOMPARE(z.reiter->currentIndex(), 0);
        QCOMPARE(z.art, QStringLiteral("image"));
        QCOMPARE(z.status->text(), QStringLiteral("noch nicht gescannt"));
        QVERIFY(z.fort_box->isHidden());
        // isHidden asks for the widget's own flag. The window is never shown here, so isVisible
        // would be false for all its widgets and prove nothing. The casts give the braced list one
        // element type.
        for (QWidget* verborgen :
             {static_cast<QWidget*>(z.b_update), static_cast<QWidget*>(z.f_dauer),
              static_cast<QWidget*>(z.b_ordner_ansicht), z.fein_kopf, z.leer_box, static_cast<QWidget*>(z.doppelt)})
            QVERIFY(verborgen->isHidden());
        QVERIFY(z.b_update->text().isEmpty());
        QVERIFY(!z.update->update_info);
        QCOMPARE(z.b_hilfe->text(), QStringLiteral("?"));
        QCOMPARE(z.b_hilfe->width(), 30);
        // A screen reader would get nothing useful from "?", so the button must carry its
        // tooltip's words as its name.
        QCOMPARE(z.b_hilfe->accessibleName(), z.b_hilfe->toolTip());
        QCOMPARE(z.sprachwahl->count(), 3);
        QCOMPARE(z.sprachwahl->currentText(), QStringLiteral("Deutsch"));
        QCOMPARE(z.f_jahr->itemText(0), QStringLiteral("alle"));
        QCOMPARE(z.f_quelle->count(), 4);
        QCOMPARE(z.f_dauer->count(), 5);
        QCOMPARE(z.auswahl_text->text(), QStringLiteral("0 angezeigt · nichts ausgewählt"));
        QVERIFY(!z.esc_schnitt->isEnabled());
        QVERIFY(!z.scanner && !z.abdruck && !z.ausf && !z.update->update_thread);
        // Filling the combos and the tabs reaches no slot; the first fill rebuilds once.
        QCOMPARE(z._filter_laeufe, 1);
    }

    void spanischAusDerEinstellung() {
        {
            auto con = katalog();
            index::einstellung_setzen(con, QStringLiteral("sprache"), QStringLiteral("es"));
            // The code is read back from the catalogue instead of being passed as a literal, so
            // the stored value's way through the setting is covered too.
            app::fenster_oeffnen(index::einstellung(con, QStringLiteral("sprache")).toString());
        }
        test::FensterZugang z(*app::_fenster[0]);
        QCOMPARE(z.sprachwahl->currentText(), QStringLiteral("Español"));
        // The languages are listed under their own names, so the first entry stays "Deutsch" in a
        // Spanish window.
        QCOMPARE(z.sprachwahl->itemText(0), QStringLiteral("Deutsch"));
        QCOMPARE(z.b_sogehts->text(), QStringLiteral("Cómo funciona"));
        QCOMPARE(z.reiter->tabText(0), QStringLiteral("Fotos  0"));
        QCOMPARE(z.b_hilfe->text(), QStringLiteral("?"));
    }

    void dreiSpaltenUndNurDieMitteWaechst() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        // The splitter's sizes are only meaningful once the window has been laid out on a screen.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<int> anfang = z.teiler->sizes();
        QCOMPARE(anfang[0], 200);
        QCOMPARE(anfang[2], 280);
        // First 300 px wider, then 200 px narrower. The middle pane takes the whole difference
        // each time and ends 100 px wider than it began, while the sides stay at 200 and 280.
        for (int breiter : {300, -200}) {
            const QList<int> vorher = z.teiler->sizes();
            w.resize(w.width() + breiter, w.height());
            // A shown window may get its new size only after some events, so this waits; the side
            // panes are checked after it.
            QTRY_COMPARE(z.teiler->sizes()[1], vorher[1] + breiter);
            QCOMPARE(z.teiler->sizes()[0], 200);
            QCOMPARE(z.teiler->sizes()[2], 280);
        }
        QVERIFY(z.monate->width() >= 190);
        // The grid as the program sets it.
        QCOMPARE(z.raster->viewMode(), QListView::IconMode);
        QCOMPARE(z.raster->gridSize(), app::KACHEL);
        QCOMPARE(z.raster->selectionMode(), QAbstractItemView::MultiSelection);
        QCOMPARE(z.raster->dragDropMode(), QAbstractItemView::DragOnly);
        // QCOMPARE wants both sides of the same type, hence the cast to the delegate's base class.
        QCOMPARE(z.raster->itemDelegate(), static_cast<QAbstractItemDelegate*>(z.kachel));
        // The delegate must draw from the very cache the window owns, not from one of its own.
        QCOMPARE(z.kachel->streifen_cache, z.streifen_cache.get());
    }

    // Qt turns dragging off whenever the view mode of a static grid changes.
    void streifenModusUndZurueckBehaeltZiehenUndAuswahl() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        z._raster_modus(true);
        QCOMPARE(z.raster->viewMode(), QListView::ListMode);
        // A default QSize is invalid, which tells QListView to lay out without a fixed grid.
        QCOMPARE(z.raster->gridSize(), QSize());
        QCOMPARE(z.raster->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(z.raster->dragEnabled());
        z._raster_modus(false);
        QCOMPARE(z.raster->viewMode(), QListView::IconMode);
        QCOMPARE(z.raster->gridSize(), app::KACHEL);
        QCOMPARE(z.raster->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(z.raster->dragEnabled());
        QCOMPARE(z.raster->dragDropMode(), QAbstractItemView::DragOnly);
        QCOMPARE(z.raster->defaultDropAction(), Qt::MoveAction);
        QCOMPARE(z.raster->selectionMode(), QAbstractItemView::MultiSelection);
        QCOMPARE(z.raster->movement(), QListView::Static);
        // Drop events arrive at the viewport, so its flag is the one that shows whether the grid
        // takes drops.
        QVERIFY(!z.raster->viewport()->acceptDrops());
    }

    void reiterUndAuffrischen() {
        {
            auto con = katalog();
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/a.jpg"), index::ART_BILD, "2021-05-01T10:00:00"));
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/b.jpg"), index::ART_BILD, "2019-03-01T10:00:00"));
            test::zeile_einfuegen(con, datei(QStringLiteral("/q/c.mp4"), index::ART_VIDEO, "2020-01-01T10:00:00"));
            // The one sorted row: left out of the tab counts at first, yet its year appears in the
            // filter, and it is the only row counted in fine-sort mode.
            index::Datei sortiert = datei(QStringLiteral("/ziel/d.jpg"), index::ART_BILD, "2018-01-01T10:00:00");
            sortiert.status = index::STATUS_EINSORTIERT;
            test::zeile_einfuegen(con, sortiert);
            index::einstellung_setzen(con, QStringLiteral("zuletzt_gescannt"), QStringLiteral("2024-06-01T12:30:00"));
        }
        app::Hauptfenster w;
        test::FensterZugang z(w);
        QCOMPARE(z.reiter->tabText(0), QStringLiteral("Bilder  2"));
        QCOMPARE(z.reiter->tabText(1), QStringLiteral("Videos  1"));
        QCOMPARE(z.status->text(), QStringLiteral("zuletzt gescannt: 01.06.2024 12:30"));
        // "alle" plus 2021, 2019 and 2018 make four. 2020 belongs to the video and is missing on
        // the picture tab.
        QCOMPARE(z.f_jahr->count(), 4);  // the years of sorted files too
        QCOMPARE(z.f_jahr->itemText(1), QStringLiteral("2021"));
        QCOMPARE(z.model->rowCount(), 2);  // "Alle" is chosen

        // A year still there stays chosen and the refresh rebuilds once.
        z.f_jahr->setCurrentIndex(2);
        // Read after the year was picked, so a rebuild caused by the pick is not charged to the
        // refresh.
        const int vorher = z._filter_laeufe;
        z._alles_neu();
        QCOMPARE(z.f_jahr->currentText(), QStringLiteral("2019"));
        QCOMPARE(z._filter_laeufe, vorher + 1);

        z.reiter->setCurrentIndex(1);
        QCOMPARE(z.art, QStringLiteral("video"));
        QVERIFY(!z.f_dauer->isHidden());
        QCOMPARE(z.f_jahr->currentText(), QStringLiteral("alle"));  // 2019 has no video
        QCOMPARE(z.model->rowCount(), 1);
        z.reiter->setCurrentIndex(2);
        QVERIFY(z.filterzeile->isHidden() && z.teiler->isHidden() && z.aktionsleiste->isHidden());
        QVERIFY(!z.doppelt->isHidden());
        QCOMPARE(z.art, QStringLiteral("video"));  // the duplicate tab keeps the browse state
        z.reiter->setCurrentIndex(0);
        QVERIFY(!z.filterzeile->isHidden() && !z.teiler->isHidden() && !z.aktionsleiste->isHidden());
        QVERIFY(z.doppelt->isHidden() && z.f_dauer->isHidden());
        QCOMPARE(z.art, QStringLiteral("image"));

        // Fine-sort mode counts the sorted files.
        z.fein = true;
        // Setting fein by hand does not recount anything; the refresh does. Of the four rows only
        // d.jpg is sorted, which gives 1 picture and 0 videos.
        z._alles_neu();
        QCOMPARE(z.reiter->tabText(0), QStringLiteral("Bilder  1"));
        QCOMPARE(z.reiter->tabText(1), QStringLiteral("Videos  0"));
        // Put back by hand, so the filter checks below run in browse mode.
        z.fein = false;

        // The filter row's dict.
        z.f_quelle->setCurrentIndex(3);
        // The length is chosen on the picture tab, where it must not filter. The same choice gives
        // a limit of 10 once the video tab is open. A search of blanks counts as no search.
        z.f_dauer->setCurrentIndex(3);
        z.f_suche->setText(QStringLiteral("   "));
        QCOMPARE(z._filter_kw().quelle, std::optional<QString>(QStringLiteral("datei")));
        QVERIFY(!z._filter_kw().suche);
        QVERIFY(!z._filter_kw().max_dauer);
        z.reiter->setCurrentIndex(1);
        QCOMPARE(z._filter_kw().max_dauer, std::optional<double>(10));
    }

    void fortschrittUndAbbrechen() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        z._scan_fortschritt(QStringLiteral("Datum lesen · /q"), 50, 200);
        QCOMPARE(z.fort_text->text(), QStringLiteral("Datum lesen · /q  ·  50 / 200"));
        QCOMPARE(z.fort_balken->maximum(), 200);
        QCOMPARE(z.fort_balken->value(), 50);
        // Without a total yet: no " / ", and the bar runs without one.
        z._scan_fortschritt(QStringLiteral("Dateien finden · /q"), 400, 0);
        QCOMPARE(z.fort_text->text(), QStringLiteral("Dateien finden · /q  ·  400"));
        // A maximum of 0, with the minimum at 0 too, is Qt's way of showing a busy bar without a
        // percentage.
        QCOMPARE(z.fort_balken->maximum(), 0);

        z._hintergrund_abbrechen();  // nothing runs: nothing happens
        // Workers that were built but not started are enough: the abort only has to raise the flag
        // each one carries, which can be read without a running thread.
        auto* scan = new app::ScanThread;
        auto* pass = new app::PruefThread;
        z.scanner = scan;
        z.abdruck = pass;
        z._hintergrund_abbrechen();
        QVERIFY(scan->abbruch.gesetzt() && pass->abbruch.gesetzt());
        delete scan;  // never started
        delete pass;
    }

    void sprachwechselBautNeuAmOrt() {
        app::fenster_oeffnen(QStringLiteral("de"));
        // Turns null by itself when the old window is deleted; the last check waits for that.
        QPointer<app::Hauptfenster> alt = app::_fenster[0];
        const QRect ort(60, 40, 1200, 760);
        alt->setGeometry(ort);
        test::FensterZugang za(*alt);
        // These three are kept only to compare addresses. They must not be followed later, as the
        // old window may be gone by then.
        const sqlite3* alte_verbindung = za.con.roh();
        const app::ThumbCache* alter_cache = za.cache.get();
        const app::ThumbCache* alter_streifen = za.streifen_cache.get();

        // Refused while a job runs: the combo goes back, nothing is stored.
        auto* scan = new app::ScanThread;
        // A worker in the slot makes the window count as busy even though its thread never starts.
        za.scanner = scan;
        za.sprachwahl->setCurrentIndex(2);
        QCOMPARE(za.sprachwahl->currentText(), QStringLiteral("Deutsch"));
        QCoreApplication::processEvents();  // where a switch would build the new window
        QCOMPARE(app::_fenster[0], alt.data());
        QVERIFY(index::einstellung(za.con, QStringLiteral("sprache")).isNull());
        // Deleting the worker empties the slot, as scanner is a QPointer, so the same choice goes
        // through next time.
        delete scan;  // never started

        za.sprachwahl->setCurrentIndex(2);
        // Stored before the new window is built.
        QCOMPARE(index::einstellung(za.con, QStringLiteral("sprache")).toString(), QStringLiteral("es"));
        // The new window is built from the event loop, so this waits. The size is tested first,
        // which keeps [0] from being read on an empty list.
        QTRY_VERIFY(app::_fenster.size() == 1 && app::_fenster[0] != alt.data());
        app::Hauptfenster* neu = app::_fenster[0];
        test::FensterZugang zn(*neu);
        QCOMPARE(neu->geometry(), ort);
        QCOMPARE(neu->windowTitle(), QStringLiteral("Zentavio Organizador de fotos"));
        QVERIFY(zn.con.roh() != alte_verbindung);
        QVERIFY(zn.cache.get() != alter_cache && zn.streifen_cache.get() != alter_streifen);
        // The old window may leave the list before it is deleted, so its end is waited for
        // separately.
        QTRY_VERIFY(!alt);
    }

    void tastenUndKnoepfeRufenIhrenSlot() {
        Beobachtet w;
        test::FensterZugang z(w);
        w.show();
        // Shortcuts fire only in the active window, so the key presses below depend on this.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString a_jpg = tmp.filePath(QStringLiteral("a.jpg"));
        {
            // An empty file will do: opening only needs it to exist, and the desktop is
            // redirected.
            QFile f(a_jpg);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Goes straight into the model, past the catalogue, so the grid has exactly one tile.
        z.model->setzen({datei(a_jpg, index::ART_BILD, "2021-05-01T10:00:00")});
        z.raster->setFocus();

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
        // Switched on by hand in place of a real cut. In the table above the same key was sent
        // with it off and reached nothing.
        z.esc_schnitt->setEnabled(true);
        QTest::keyClick(z.raster, Qt::Key_Escape);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("abbrechen")});

        // Delete in the deletion view takes the files back.
        {
            // While blocked, the list announces nothing, so neither adding nor selecting the entry
            // sets off a slot connected to its signals.
            const QSignalBlocker still(z.monate);
            // The parent argument both adds the item and hands it over: the list deletes it.
            auto* korb = new QListWidgetItem(QStringLiteral("🗑"), z.monate);
            korb->setData(Qt::UserRole, QStringLiteral("loeschen"));
            korb->setSelected(true);
        }
        QTest::keyClick(z.raster, Qt::Key_Delete);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("zurueckholen")});

        const struct {
            QPushButton* knopf;
            QString erwartet;
        } knoepfe[] = {
            {z.b_links, QStringLiteral("drehen 270")},           {z.b_rechts, QStringLiteral("drehen 90")},
            {z.b_zurueck, QStringLiteral("rueckgaengig")},       {z.b_holen, QStringLiteral("zurueckholen")},
            {z.b_verschieben, QStringLiteral("einsortieren -")},  // no folder is current in the tree
        };
        for (const auto& k : knoepfe) {
            k.knopf->setEnabled(true);  // undo and move are off without a logged batch or a folder
            k.knopf->click();
            QCOMPARE(w.nehmen(), QStringList{k.erwartet});
        }
        QCOMPARE(z.b_links->accessibleName(), z.b_links->toolTip());

        // Space opens the current tile, selected or not; without one it does nothing.
        z.raster->selectionModel()->clearCurrentIndex();  // focus gave the grid one
        QTest::keyClick(z.raster, Qt::Key_Space);
        QVERIFY(geoeffnet.isEmpty());
        z.raster->setCurrentIndex(z.model->index(0));
        // Clears the selection but leaves the current index alone, and Space must go by the
        // latter.
        z.raster->clearSelection();
        QTest::keyClick(z.raster, Qt::Key_Space);
        QCOMPARE(geoeffnet, QList<QUrl>{QUrl::fromLocalFile(tmp.filePath(QStringLiteral("a.jpg")))});
        geoeffnet.clear();
        // The signal is emitted directly, so the test does not depend on where the tile is drawn.
        emit z.raster->doubleClicked(z.model->index(0));
        QCOMPARE(geoeffnet.size(), 1);
        oeffnen_gelingt = false;
        emit z.raster->doubleClicked(z.model->index(0));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("„a.jpg“ lässt sich nicht öffnen"));
        // Mended: a file gone since the listing is never handed to the desktop,
        // whose launcher would accept it without a word.
        geoeffnet.clear();
        oeffnen_gelingt = true;
        w.statusBar()->clearMessage();
        QVERIFY(QFile::remove(a_jpg));
        // Same tile and same signal, but the file is gone: the opener must not be asked, although
        // it would now report success.
        emit z.raster->doubleClicked(z.model->index(0));
        QVERIFY(geoeffnet.isEmpty());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("„a.jpg“ lässt sich nicht öffnen"));

        // On the duplicate tab only the window's own keys act.
        z.reiter->setCurrentIndex(2);
        for (const QKeySequence& taste : {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_L),
                                          QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(QKeySequence::Undo)})
            QTest::keySequence(&w, taste);
        QCOMPARE(w.nehmen(), QStringList{QStringLiteral("rueckgaengig")});
    }

    void tourUndUpdateZurGeplantenZeit() {
        {
            Beobachtet::uhr.start();
            Beobachtet w;
            // The update check is the later of the two, so once it has run the tour's time has
            // been noted as well.
            QTRY_VERIFY_WITH_TIMEOUT(w.update_ms >= 0, 5000);
            // The upper limit puts the tour before the update check, which may not come earlier
            // than 2500 ms. A tour that never ran reads -1 and fails the lower limit.
            QVERIFY2(w.tour_ms >= 400 && w.tour_ms < 2500, qPrintable(QString::number(w.tour_ms)));
            QVERIFY2(w.update_ms >= 2500, qPrintable(QString::number(w.update_ms)));
        }
        // Three inputs, then the two expected outcomes. In the first row both are switched off by
        // their settings. In the second the tour is still due, while store holds the update check
        // back although its setting is on.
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
            // A global switch, so it is set before the window is built; cleanup turns it off
            // again.
            app::STORE = f.store;
            Beobachtet w;
            // Due after both of the window's timers: once it fired, theirs would have.
            bool danach = false;
            // Qt's default coarse timer may be 5 % off: 2600 ms could become 2470 and come before
            // the window's own. The precise type keeps the order.
            QTimer::singleShot(2600, Qt::PreciseTimer, [&] { danach = true; });
            QTRY_VERIFY_WITH_TIMEOUT(danach, 20000);
            // uhr still runs from the first block, so these times say nothing about the delay;
            // only the sign counts.
            QCOMPARE(w.tour_ms >= 0, f.tour);
            QCOMPARE(w.update_ms >= 0, f.update);
        }
    }

    void fehlerlisteHoechstens25Zeilen() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        QStringList fehler;
        for (int i = 1; i <= 30; ++i) fehler << QStringLiteral("bild%1.jpg: kaputt").arg(i);
        QString titel;
        const QString text = box_text_bei([&] { z._fehler_zeigen(fehler); }, &titel);
        QCOMPARE(titel, QStringLiteral("Nicht alles hat geklappt"));
        // 30 errors go in and the first 25 come out, in order and one to a line.
        QCOMPARE(text.split(u'\n'), fehler.mid(0, 25));
        // An empty list must open no box at all, so the collected text stays empty.
        QCOMPARE(box_text_bei([&] { z._fehler_zeigen({}); }), QString());
        z._melden(QStringLiteral("3 einsortiert"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 einsortiert"));
    }

    void gescheiterterJobGibtSeinenPlatzFrei() {
        app::Hauptfenster w;
        test::FensterZugang z(w);
        // The exception is thrown inside the worker's thread and has to be turned into a message
        // there; the window only sees the result.
        auto* scan = new app::ScanThread([](const index::Fortschritt&, index::Abbruch*) -> index::ScanErgebnis {
            throw std::runtime_error("Platte weg");
        });
        z.scanner = scan;
        // Connected before the start, or a job that fails at once could end unheard.
        z._scheitern_anschliessen(scan, z.scanner);
        // Shown by hand, so that finding it hidden afterwards proves the failure path hid it.
        z.fort_box->show();
        scan->start();
        QTRY_VERIFY(!z.scanner);
        QVERIFY(z.fort_box->isHidden());
        const QString meldung = w.statusBar()->currentMessage();
        // The user needs both the reason and the place of the log, so the message must hold the
        // two.
        QVERIFY2(meldung.contains(QStringLiteral("Platte weg")) && meldung.contains(absturz::LOG), qPrintable(meldung));
        QVERIFY(!z._jobs_laufen());
    }

    // A failed scan leaves the window as ready as a finished one: "Scannen"
    // usable, the progress row gone, and a click starts the next scan.
    void gescheiterterScanLaesstScannenFrei() {
        auto con = katalog();
        index::quelle_hinzufuegen(con, tmp.path());
        // Kept so that the same source can be taken out again at the end.
        const qint64 sid = index::quellen(con).front().id;
        {
            // The inner block destroys the window before its source is removed.
            ScanScheitert w;
            test::FensterZugang z(w);
            w._scannen();
            // No event loop runs between the call and these checks, so they see the window while
            // the scan still counts as running.
            QVERIFY(z.scanner);
            QVERIFY(z.b_scan && !z.b_scan->isEnabled());
            QVERIFY(!z.fort_box->isHidden());
            QTRY_VERIFY(!z.scanner);
            QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("Platte weg")));
            QVERIFY(z.fort_box->isHidden());
            QVERIFY(z.b_scan && z.b_scan->isEnabled());
            // A real click, to prove that the button is connected again and not merely enabled.
            z.b_scan->click();
            // The worker is asked for within the click itself, so no waiting is needed: one scan
            // that failed and one new.
            QCOMPARE(w.scans, 2);
            QTRY_VERIFY(!z.scanner);
            QVERIFY(z.b_scan && z.b_scan->isEnabled());
        }
        index::quelle_entfernen(con, sid);
    }

    // A reply on its way, or already waiting in the queue, never reaches a window that closed.
    void antwortErreichtKeinGeschlossenesFenster() {
        // false closes the window while the request is still held up; true closes it when the
        // thread has ended and its reply is queued.
        for (bool schon_unterwegs : {false, true}) {
            app::Hauptfenster w;
            test::FensterZugang z(w);
            w.show();
            // Starts at 0, so the request blocks in acquire until the test lets it go, which fixes
            // the order without sleeping.
            QSemaphore tor;
            auto* anfrage = new app::UpdateThread({}, [&](const app::UpdateZiel&) {
                tor.acquire();
                return std::optional<QJsonObject>(QJsonObject{{"version", "9.9.9"}});
            });
            // The thread object is deleted once it is done with; this pointer then turns null,
            // whereas anfrage would dangle.
            QPointer<app::UpdateThread> beobachter = anfrage;
            bool erreicht = false;
            z.update->update_thread = anfrage;
            // With w as context, the call is queued to the window's thread. w is closed but not
            // yet destroyed while the test checks, so silence cannot be explained by its
            // destruction.
            connect(anfrage, &app::UpdateThread::fertig, &w, [&] { erreicht = true; });
            anfrage->start();
            if (schon_unterwegs) {
                tor.release();
                QVERIFY(anfrage->wait(5000));  // the reply waits in the queue now
                // No events are handled between the wait and this line, so the reply is still
                // undelivered when the window closes.
                w.close();
            } else {
                // close must not wait for the request to end: the gate opens only on the next
                // line, so it would hang here.
                w.close();
                tor.release();
            }
            QTRY_VERIFY(!beobachter);
            QCoreApplication::processEvents();  // a reply the thread left queued
            QVERIFY(!erreicht);
        }
    }
};

// The application object is built before the test object and destroyed after it. The return value
// is QtTest's count of failures, so 0 means that every test passed.
int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    HauptfensterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hauptfenster_test.moc"
