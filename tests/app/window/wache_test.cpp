// The one guard, from every door of the window: while a sort run moves files,
// every key, button, drop and menu entry that would move, rename, delete,
// mark, turn or undo files is refused. Nothing changes on disk or in the
// catalogue, nothing is asked, and the status line says why.

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <optional>

#include "app/browse/links_liste.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/fine/eintrag.h"
#include "app/fine/menue.h"
#include "app/grid/datei_model.h"
#include "app/start/fenster.h"
#include "app/target/anschluss.h"
#include "app/target/baum_menue.h"
#include "app/target/loesch_feld.h"
#include "app/target/ziel_baum.h"
#include "app/window/hauptfenster.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "engine/fertig.h"
#include "engine/marken.h"
#include "engine/quellen.h"
#include "tests/app/target/sorting/sortier_hilfe.h"
#include "tests/app/window/fenster_zugang.h"

using namespace zv;

namespace {

// Compared for exact equality with the status line below, so a new wording in the window has to be
// repeated here, or each refusal is reported as an open door.
const QString ABGEWIESEN = QStringLiteral("Gerade werden Dateien einsortiert – bitte warte, bis das fertig ist.");

// Returns the first row whose user data equals `daten`, or nullptr when there is none; the caller
// has to check before it selects.
QListWidgetItem* eintrag(QListWidget* liste, const QVariant& daten) {
    for (int r = 0; r < liste->count(); ++r)
        if (liste->item(r)->data(Qt::UserRole) == daten) return liste->item(r);
    return nullptr;
}

// Every file below the home with its bytes' digest.
QStringList platte(const QString& wurzel) {
    QStringList l;
    // Folders are listed along with files, so renaming or deleting the empty folder "Leer" shows
    // up although no file changes with it.
    QDirIterator it(wurzel, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p.contains(QStringLiteral("/.local/share/"))) continue;  // the catalogue and the crash log
        QString zeile = p;
        // A folder adds its path alone, a file its path and digest. The digest catches a change
        // that keeps the name, such as a photo rewritten by a rotation.
        if (it.fileInfo().isFile())
            zeile += u' ' + QString::fromLatin1(
                                QCryptographicHash::hash(test::inhalt(p), QCryptographicHash::Md5).toHex());
        l << zeile;
    }
    // QDirIterator promises no order. Sorted lists make two snapshots of an unchanged disk compare
    // equal.
    l.sort();
    return l;
}

// Every file row, the action log and the done marks.
QStringList katalog(test::Heim& h) {
    QStringList l;
    // The fixed order by id lets two lists be compared line by line. Path and status are both
    // kept, so a file that is only marked also counts as a change.
    index::Abfrage a = h.con->abfrage("SELECT id, path, status, size FROM files ORDER BY id");
    while (a.naechste())
        l << QStringLiteral("%1 %2 %3 %4").arg(a.ganz("id")).arg(a.text("path"), a.text("status")).arg(a.ganz("size"));
    l << QStringLiteral("actions %1").arg(test::protokollzeilen(h));
    QStringList fertig = index::fertige_ordner(*h.con).values();
    fertig.sort();
    return l + fertig;
}

// The state a door is tried in.
enum class Ansicht { monat, korb, fein, doppelte };

// One way into the window: `ansicht` tells zeigen() what to set up, `tun` acts while the guard is
// held, and `name` labels the door in the failure report.
struct Tuer {
    const char* name;
    Ansicht ansicht;
    std::function<void(test::FensterZugang&)> tun;
};

// Runs the entry `text` of a menu filled by `fuellen`.
void menue_waehlen(const std::function<QList<app::MenueEintrag>(QMenu&)>& fuellen, const QString& text) {
    // The menu is filled but never opened, which would block the test. It lives until the chosen
    // entry has run, because the return expression is evaluated before locals are destroyed.
    QMenu menue;
    for (const app::MenueEintrag& e : fuellen(menue))
        if (e.aktion->text() == text) return e.tun();
    // QFAIL leaves only this helper, not the test function that called it. The loop over the doors
    // therefore asks currentTestFailed() after the set-up and again after the action.
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
}

// click() on a disabled button does nothing, so without enabling it first the slot would not run
// and no refusal could reach the status line.
void knopf(QPushButton* b) {
    b->setEnabled(true);  // the window greys some out; the click must be refused all the same
    b->click();
}

}  // namespace

// Home, catalogue and folders are built once and shared by all doors, while each door gets its own
// window. A door that lets something through therefore changes what the later ones find.
class WacheTest : public QObject {
    Q_OBJECT

    std::optional<test::Heim> heim;
    QString urlaub, leer;

    // The window in the view a door needs: the month of the new photos or the
    // marked ones, the first tile selected; fine sorting at the root with the
    // folder "Leer" cut; or the duplicate pair listed.
    void zeigen(test::FensterZugang& w, Ansicht ansicht) {
        // Waits for the tree to list the folder before it is made current. On a time-out the macro
        // returns from zeigen() only, and the caller sees the recorded failure.
        QTRY_VERIFY(w.baum->index_von(urlaub).isValid());
        w.baum->setCurrentIndex(w.baum->index_von(urlaub));
        if (ansicht == Ansicht::doppelte) {
            w.reiter->setCurrentIndex(app::REITER_DOPPELTE);
            // Ready means that no checker is running any more and that the single pair has been
            // listed. The early return skips the grid, which the duplicate doors do not use.
            QTRY_VERIFY_WITH_TIMEOUT(!w.doppelt->pruefer && w.doppelt->gruppen.size() == 1, 20000);
            return;
        }
        if (ansicht == Ansicht::fein) {
            // The cut goes through the menu entry itself, so `schnitt` is filled the way the
            // window fills it. The paste door later looks for an entry that names "Leer" and would
            // not find it without this cut.
            w._fein_starten();
            menue_waehlen(
                [&](QMenu& m) {
                    return app::_links_menue_fuellen(m, w._fein_anschluss(), w.schnitt, true,
                                                     app::fein_daten(app::ART_ORDNER, leer), false);
                },
                QStringLiteral("✂ Ausschneiden"));
            QVERIFY(w.schnitt.aktiv());
        } else {
            // The photos carry names from 1 to 4 May 2021, so the row "2021-05" holds the new
            // ones. The view `korb` takes the row of marked files instead.
            QListWidgetItem* it =
                eintrag(w.monate, ansicht == Ansicht::korb ? index::STATUS_LOESCHEN : QStringLiteral("2021-05"));
            QVERIFY(it);
            // Drops any earlier selection, so the grid shows this one row and not a mixture of
            // several.
            w.monate->clearSelection();
            it->setSelected(true);
        }
        // Mark, move and rotation doors need a selected photo. With an empty selection a door
        // could stay without effect for want of files, and the test would prove nothing about the
        // guard.
        if (ansicht != Ansicht::fein) {
            QVERIFY(w.model->rowCount() > 0);
            w.raster->selectionModel()->select(w.model->index(0), QItemSelectionModel::Select);
        }
        w.raster->setFocus();
    }

private slots:
    void initTestCase() {
        // The home comes first, because the crash log, the settings, the folders and the scan
        // below all use it.
        heim.emplace();
        absturz::init(heim->pfad(QStringLiteral("programm")));
        index::einstellung_setzen(*heim->con, QStringLiteral("tour_gesehen"), true);
        index::einstellung_setzen(*heim->con, QStringLiteral("update_pruefen"), false);
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub"), QStringLiteral("Leer")});
        urlaub = wurzel + QStringLiteral("/Urlaub");
        leer = wurzel + QStringLiteral("/Leer");
        // Two photos and a byte copy of the first: a duplicate pair.
        const QString quelle = test::quelle_scannen(
            *heim, {QStringLiteral("IMG_20210501_100000.jpg"), QStringLiteral("IMG_20210502_100000.jpg")});
        // QFile::copy() fails when the target exists, hence the check. The copy has the same bytes
        // under another name, which gives the one group that zeigen() waits for.
        QVERIFY(QFile::copy(quelle + QStringLiteral("/IMG_20210501_100000.jpg"),
                            quelle + QStringLiteral("/IMG_20210503_100000.jpg")));
        test::foto_schreiben(quelle + QStringLiteral("/IMG_20210504_100000.jpg"), 9);
        // The first two photos were scanned with the source; this second scan picks up the copy
        // and the fourth photo. Checksums follow, once all four are in the catalogue.
        index::scan();
        index::pruefsummen();
        // One marked file: final deletion has work, and undo has a batch.
        const QList<index::Datei> neu = test::neue(*heim);
        // Two scanned photos, one copy and one further photo make four. The check also guards
        // last() below, which must not be called on an empty list.
        QCOMPARE(neu.size(), 4);
        index::vormerken(*heim->con, {neu.last()});
    }
    void cleanupTestCase() {
        // Runs while the home still exists; reset() then destroys it.
        app::_aufraeumen();
        heim.reset();
    }

    void jedeTuerBleibtZu() {
        // The tree menu is filled for a point and not for a path, so the centre of the row stands
        // in for a right click. visualRect() is empty for a row that is not laid out, hence the
        // window must be shown first.
        const auto baum_menue = [this](test::FensterZugang& w, const QString& text) {
            const QPoint zeile = w.baum->visualRect(w.baum->index_von(leer)).center();
            menue_waehlen([&](QMenu& m) { return app::_baum_menue_fuellen(m, w._ziel_anschluss(), *w.baum, zeile); },
                          text);
        };
        // `ordner` is the row the menu belongs to: the paste door passes the target "Urlaub",
        // rename and delete pass "Leer".
        const auto fein_menue = [](test::FensterZugang& w, const QString& ordner, const QString& text) {
            menue_waehlen(
                [&](QMenu& m) {
                    return app::_links_menue_fuellen(m, w._fein_anschluss(), w.schnitt, true,
                                                     app::fein_daten(app::ART_ORDNER, ordner), false);
                },
                text);
        };
        // Drops are played by emitting the signal a drop would send, without a real drag; keys go
        // to the window itself. The lambdas that capture by reference use the two helpers above,
        // which live as long as this table.
        const QList<Tuer> tueren = {
            {"duplicates: one group", Ansicht::doppelte,
             [](test::FensterZugang& w) {
                 const auto reihen = w.doppelt->findChildren<app::GruppeWidget*>();
                 QCOMPARE(reihen.size(), 1);
                 emit reihen.front()->uebernehmen(reihen.front());
             }},
            {"duplicates: all groups", Ansicht::doppelte, [](test::FensterZugang& w) { knopf(w.doppelt->b_alle); }},
            {"sort: the move button", Ansicht::monat, [](test::FensterZugang& w) { knopf(w.b_verschieben); }},
            {"sort: a drop on a tree folder", Ansicht::monat,
             [this](test::FensterZugang& w) { emit w.baum->abgelegt(urlaub); }},
            {"fine sorting: a drop on a folder row", Ansicht::fein,
             [this](test::FensterZugang& w) { emit w.monate->abgelegt(app::fein_daten(app::ART_ORDNER, urlaub)); }},
            {"fine sorting: paste the cut folder", Ansicht::fein,
             [&](test::FensterZugang& w) { fein_menue(w, urlaub, QStringLiteral("📋 „Leer“ hier einfügen")); }},
            {"tree: rename", Ansicht::monat, [&](test::FensterZugang& w) { baum_menue(w, QStringLiteral("Umbenennen …")); }},
            {"tree: delete", Ansicht::monat,
             [&](test::FensterZugang& w) { baum_menue(w, QStringLiteral("Löschen (nur wenn leer)")); }},
            {"fine sorting: rename", Ansicht::fein,
             [&](test::FensterZugang& w) { fein_menue(w, leer, QStringLiteral("Umbenennen …")); }},
            {"fine sorting: delete", Ansicht::fein,
             [&](test::FensterZugang& w) { fein_menue(w, leer, QStringLiteral("Löschen (nur wenn leer)")); }},
            {"marks: the Delete key", Ansicht::monat,
             [](test::FensterZugang& w) { QTest::keySequence(&w.w, QKeySequence(Qt::Key_Delete)); }},
            {"marks: a drop on the delete field", Ansicht::monat,
             [](test::FensterZugang& w) { emit w.loesch_feld->abgelegt(); }},
            {"marks: a drop on the deletion row", Ansicht::fein,
             [](test::FensterZugang& w) { emit w.monate->abgelegt(app::fein_daten(app::ART_KORB)); }},
            {"marks: taking back with the button", Ansicht::korb, [](test::FensterZugang& w) { knopf(w.b_holen); }},
            {"marks: taking back with the Delete key", Ansicht::korb,
             [](test::FensterZugang& w) { QTest::keySequence(&w.w, QKeySequence(Qt::Key_Delete)); }},
            {"final deletion", Ansicht::monat, [](test::FensterZugang& w) { knopf(w.b_endgueltig2); }},
            {"rotation: the right button", Ansicht::monat, [](test::FensterZugang& w) { knopf(w.b_rechts); }},
            {"rotation: the left button", Ansicht::monat, [](test::FensterZugang& w) { knopf(w.b_links); }},
            {"rotation: Ctrl+L", Ansicht::monat,
             [](test::FensterZugang& w) { QTest::keySequence(&w.w, QKeySequence(Qt::CTRL | Qt::Key_L)); }},
            {"rotation: Ctrl+R", Ansicht::monat,
             [](test::FensterZugang& w) { QTest::keySequence(&w.w, QKeySequence(Qt::CTRL | Qt::Key_R)); }},
            {"undo: the button", Ansicht::monat, [](test::FensterZugang& w) { knopf(w.b_zurueck); }},
            {"undo: Ctrl+Z", Ansicht::monat,
             [](test::FensterZugang& w) { QTest::keySequence(&w.w, QKeySequence::Undo); }},
        };

        int dialoge = 0;
        // Answers a dialog at once with Rejected, so a door that does ask cannot hang the test.
        // The count is what gives it away.
        app::modal_umleiten([&](QDialog&) {
            ++dialoge;
            return int(QDialog::Rejected);
        });
        QStringList offen;  // the doors that let something through, and what
        // Open doors are collected instead of ending the test at the first one, so a single run
        // can name several.
        for (const Tuer& t : tueren) {
            app::Hauptfenster fenster;
            test::FensterZugang w(fenster);
            fenster.show();
            QApplication::setActiveWindow(&fenster);
            // Shortcuts fire only in an active window. Without this wait the key doors would reach
            // nothing.
            QVERIFY(QTest::qWaitForWindowActive(&fenster));
            zeigen(w, t.ansicht);
            // A door let through before can leave nothing to show for this one.
            if (QTest::currentTestFailed()) {
                // The early return skips the final report, so the doors found open until now are
                // printed here as the likely cause.
                qWarning() << t.name << offen;
                return;
            }
            // Taken after the set-up and anew for each door, so neither the set-up nor the damage
            // done by an earlier door is charged to this one.
            const QStringList disk = platte(heim->pfad(QString())), cat = katalog(*heim);
            // A message or a dialog from the set-up must not count for the door, so both are reset
            // just before it is tried.
            fenster.statusBar()->clearMessage();
            dialoge = 0;

            auto* lauf = new app::AusfuehrThread({}, false);  // never started: it only holds the guard
            w.ausf = lauf;
            t.tun(w);
            // Work the door has queued runs here, while the guard is still held. After the delete
            // it would no longer meet it.
            QCoreApplication::processEvents();
            delete lauf;

            // Stops when the action itself failed, for example because a menu entry was missing;
            // the checks below would then say nothing about the guard.
            if (QTest::currentTestFailed()) return;
            const QString name = QString::fromUtf8(t.name);
            // The four checks are independent: a door may show the right text and still have asked
            // or changed something. A door that does nothing at all is reported too, with an empty
            // status.
            if (fenster.statusBar()->currentMessage() != ABGEWIESEN)
                offen << name + QStringLiteral(": status „") + fenster.statusBar()->currentMessage() + u'“';
            if (dialoge != 0) offen << name + QStringLiteral(": asked");
            if (katalog(*heim) != cat) offen << name + QStringLiteral(": catalogue changed");
            if (platte(heim->pfad(QString())) != disk) offen << name + QStringLiteral(": disk changed");
        }
        app::modal_umleiten(nullptr);
        QVERIFY2(offen.isEmpty(), qPrintable(offen.join(u'\n')));
    }
};

// Written out instead of QTEST_MAIN, because the test runs under the program's own application
// class. That object has to exist before any widget is created.
int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    WacheTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "wache_test.moc"
