// The window with sorting, fine sorting and the phone import wired in, on
// real files in a private home.

#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>

#include "app/browse/links_liste.h"
#include "app/browse/monat_delegate.h"
#include "app/fine/eintrag.h"
#include "app/grid/datei_model.h"
#include "app/start/fenster.h"
#include "app/target/lauf_dialog.h"
#include "app/target/loesch_feld.h"
#include "app/shell/modal.h"
#include "app/target/vorschau_dialog.h"
#include "app/target/ziel_baum.h"
#include "app/workers/handy_thread.h"
#include "app/workers/pruef_thread.h"
#include "app/workers/rueckgaengig_thread.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/abfragen.h"
#include "engine/einstellungen.h"
#include "engine/marken.h"
#include "engine/quellen.h"
#include "engine/rueckgaengig.h"
#include "engine/scan.h"
#include "platform/geraete.h"
#include "platform/pfad.h"
#include "tests/app/target/sorting/sortier_hilfe.h"
#include "tests/app/target/ziel_hilfe.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;

namespace {

QListWidgetItem* eintrag(QListWidget* liste, const QVariant& daten) {
    for (int r = 0; r < liste->count(); ++r)
        if (liste->item(r)->data(Qt::UserRole) == daten) return liste->item(r);
    return nullptr;
}

// Reads the progress row each time the phone import reports (not the scan after it).
class Beobachtet : public app::Hauptfenster {
public:
    QStringList zeile;
    void _scan_fortschritt(const QString& phase, int n, int gesamt) override {
        test::FensterZugang z(*this);
        z._scan_fortschritt_des_fensters(phase, n, gesamt);
        if (z.fort_box->isVisible() && z.handy) zeile << z.fort_text->text();
    }
};

// The user: confirms every dry run (counting its rows) and clicks `klick`, or
// else Yes, in every message box.
struct Nutzer {
    QList<int> laeufe;
    QString klick;
    Nutzer() {
        app::modal_umleiten([this](QDialog& d) -> int {
            if (auto* v = qobject_cast<app::VorschauDialog*>(&d)) {
                laeufe << v->tabelle->rowCount();
                v->accept();
                return v->result();
            }
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (!box) return QDialog::Rejected;
            for (QAbstractButton* k : box->buttons())
                if (!klick.isEmpty() && k->text() == klick) {
                    k->click();
                    return box->result();
                }
            return int(QMessageBox::Yes);
        });
    }
    ~Nutzer() { app::modal_umleiten(nullptr); }
};

// Photos named with their capture time in a scanned source folder.
QString quelle_mit(test::Heim& h, int n) {
    const QString quelle = h.pfad(QStringLiteral("quelle"));
    for (int i = 1; i <= n; ++i) test::foto_schreiben(quelle + QStringLiteral("/IMG_2021050%1_100000.jpg").arg(i), i);
    index::quelle_hinzufuegen(*h.con, quelle);
    index::scan();
    return quelle;
}

}  // namespace

class TeilsystemeTest : public QObject {
    Q_OBJECT

    std::optional<test::Heim> heim;

private slots:
    void init() {
        heim.emplace();
        absturz::init(heim->pfad(QStringLiteral("programm")));
        index::einstellung_setzen(*heim->con, QStringLiteral("tour_gesehen"), true);
        index::einstellung_setzen(*heim->con, QStringLiteral("update_pruefen"), false);
    }
    void cleanup() {
        app::_aufraeumen();
        heim.reset();
    }

    // Three dated tiles dropped on a topic folder: the dry run lists them, OK
    // moves them on disk and in the catalogue, and the window reports it; the
    // undo button takes them back.
    void dreiKachelnAufEinThema() {
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub"), QStringLiteral("Familie")});
        const QString urlaub = wurzel + QStringLiteral("/Urlaub");
        quelle_mit(*heim, 4);

        app::Hauptfenster w;

        test::FensterZugang z(w);
        w.show();
        QListWidgetItem* mai = eintrag(z.monate, QStringLiteral("2021-05"));
        QVERIFY(mai);
        z.monate->clearSelection();
        mai->setSelected(true);
        QCOMPARE(z.model->rowCount(), 4);
        for (int r = 0; r < 3; ++r) z.raster->selectionModel()->select(z.model->index(r), QItemSelectionModel::Select);
        const QList<index::Datei> gewaehlt = z._auswahl();
        QCOMPARE(gewaehlt.size(), 3);
        QList<QByteArray> vorher;
        for (const index::Datei& d : gewaehlt) vorher << test::inhalt(d.path);
        QTRY_VERIFY(z.baum->index_von(urlaub).isValid());

        Nutzer nutzer;
        emit z.baum->abgelegt(urlaub);
        QCOMPARE(nutzer.laeufe, QList<int>{3});
        QVERIFY(z.ausf);
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);

        for (qsizetype i = 0; i < gewaehlt.size(); ++i) {
            const index::Datei& d = gewaehlt[i];
            QVERIFY(!QFileInfo::exists(d.path));
            const index::Datei jetzt = index::dateien_nach_id(z.con, {d.id}).front();
            QCOMPARE(jetzt.status, index::STATUS_EINSORTIERT);
            QVERIFY2(pfad::liegt_in(jetzt.path, urlaub), qPrintable(jetzt.path));
            QCOMPARE(test::inhalt(jetzt.path), vorher[i]);
        }
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 einsortiert"));
        mai = eintrag(z.monate, QStringLiteral("2021-05"));
        QVERIFY(mai);
        QCOMPARE(mai->data(app::MonatDelegate::ANZAHL).toInt(), 1);
        QCOMPARE(z.b_zurueck->text(), QStringLiteral("Rückgängig (3)"));
        QVERIFY(z.b_zurueck->isEnabled());

        z.b_zurueck->click();
        QVERIFY(z.ausf);
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);
        for (qsizetype i = 0; i < gewaehlt.size(); ++i) QCOMPARE(test::inhalt(gewaehlt[i].path), vorher[i]);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 zurückgeholt"));
        QCOMPARE(eintrag(z.monate, QStringLiteral("2021-05"))->data(app::MonatDelegate::ANZAHL).toInt(), 4);
        QCOMPARE(z.b_zurueck->text(), QStringLiteral("Rückgängig"));
    }

    // Removing a source after part of it was sorted: the sorted rows and the
    // mark on one of them outlive it, its unsorted row goes, no file moves,
    // and the window counts again.
    void quelleWegNachDemSortieren() {
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub")});
        const QString urlaub = wurzel + QStringLiteral("/Urlaub");
        const QString quelle = quelle_mit(*heim, 4);

        app::Hauptfenster w;

        test::FensterZugang z(w);
        w.show();
        Nutzer nutzer;
        QList<index::Datei> alle = index::dateien(z.con, index::ART_BILD);
        QCOMPARE(alle.size(), 4);
        const QList<index::Datei> sortiert = alle.mid(0, 3);
        const index::Datei rest = alle[3];
        z._einsortieren(urlaub, sortiert);
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);
        const QList<index::Datei> jetzt =
            index::dateien_nach_id(z.con, {sortiert[0].id, sortiert[1].id, sortiert[2].id});
        QCOMPARE(jetzt.size(), 3);
        QCOMPARE(index::vormerken(z.con, {jetzt[0]}), qint64(1));
        z._alles_neu();
        QCOMPARE(z.loesch_feld->text(), QStringLiteral("🗑  Zum Löschen  (1)\nansehen: anklicken"));
        QCOMPARE(eintrag(z.monate, QStringLiteral("2021-05"))->data(app::MonatDelegate::ANZAHL).toInt(), 1);
        QMap<QString, QByteArray> platte;
        for (const index::Datei& d : jetzt) platte[d.path] = test::inhalt(d.path);
        platte[rest.path] = test::inhalt(rest.path);

        const index::Quelle q = index::quellen(z.con).first();
        QCOMPARE(q.path, pfad::normalisieren(quelle));
        z._quelle_weg(q);

        QVERIFY(index::quellen(z.con).isEmpty());
        QVERIFY(!index::dateien_je_quelle(z.con).contains(q.id));
        QVERIFY(index::dateien_nach_id(z.con, {rest.id}).isEmpty());
        const QList<index::Datei> danach = index::dateien_nach_id(z.con, {jetzt[0].id, jetzt[1].id, jetzt[2].id});
        QCOMPARE(danach.size(), 3);
        for (const index::Datei& d : danach) {
            QCOMPARE(d.status, d.id == jetzt[0].id ? index::STATUS_LOESCHEN : index::STATUS_EINSORTIERT);
            QVERIFY2(pfad::liegt_in(d.path, urlaub), qPrintable(d.path));
        }
        QCOMPARE(index::vorgemerkt(z.con).size(), 1);
        for (auto it = platte.cbegin(); it != platte.cend(); ++it) QCOMPARE(test::inhalt(it.key()), it.value());
        // Nothing unsorted is left to count; the mark still is.
        QCOMPARE(index::anzahl(z.con, index::ART_BILD), 0);
        QListWidgetItem* mai = eintrag(z.monate, QStringLiteral("2021-05"));
        QVERIFY(!mai || mai->data(app::MonatDelegate::ANZAHL).toInt() == 0);
        QCOMPARE(z.model->rowCount(), 0);
        QCOMPARE(z.loesch_feld->text(), QStringLiteral("🗑  Zum Löschen  (1)\nansehen: anklicken"));
    }

    // A tile dropped on the delete field is marked; a click on the field shows
    // the marked files, and final deletion puts them into the trash.
    void vormerkenZeigenUndEndgueltig() {
        const QString quelle = quelle_mit(*heim, 2);
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        z.raster->selectionModel()->select(z.model->index(0), QItemSelectionModel::Select);
        const index::Datei d = z._auswahl().front();
        emit z.loesch_feld->abgelegt();
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("1 zum Löschen vorgemerkt"));
        QCOMPARE(z.loesch_feld->text(), QStringLiteral("🗑  Zum Löschen  (1)\nansehen: anklicken"));
        QVERIFY(z.b_endgueltig2->isVisible());

        emit z.loesch_feld->geklickt();
        QVERIFY(z._im_papierkorb());
        QCOMPARE(z.model->rowCount(), 1);
        QVERIFY(z.b_holen->isVisible() && !z.b_verschieben->isVisible());

        Nutzer nutzer;
        nutzer.klick = QStringLiteral("In den Papierkorb");
        z.b_endgueltig2->click();
        QVERIFY(!QFileInfo::exists(d.path));
        QVERIFY(QFileInfo::exists(heim->home + QStringLiteral("/.local/share/Trash/files/") + QFileInfo(d.path).fileName()));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("1 in den Papierkorb gelegt"));
        QCOMPARE(z.loesch_feld->text(), QStringLiteral("🗑  Zum Löschen  (0)"));
        QVERIFY(!z.b_endgueltig2->isVisible());
        QVERIFY(QFileInfo::exists(quelle + QStringLiteral("/IMG_20210502_100000.jpg")));
    }

    // In fine sorting a tile dropped on a folder row goes through the dry run
    // into that folder.
    void feinAblageAufEineOrdnerzeile() {
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub"), QStringLiteral("Familie")});
        quelle_mit(*heim, 2);
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        Nutzer nutzer;
        z._einsortieren(wurzel + QStringLiteral("/Urlaub"), index::dateien(z.con, index::ART_BILD));
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);

        z._fein_starten();
        QCOMPARE(z.model->rowCount(), 2);
        z.raster->selectionModel()->select(z.model->index(1), QItemSelectionModel::Select);
        const index::Datei d = z._auswahl().front();
        const QString familie = pfad::normalisieren(wurzel + QStringLiteral("/Familie"));
        emit z.monate->abgelegt(app::fein_daten(app::ART_ORDNER, familie));
        QCOMPARE(nutzer.laeufe, (QList<int>{2, 1}));
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);
        QVERIFY(pfad::liegt_in(index::dateien_nach_id(z.con, {d.id}).front().path, familie));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("1 einsortiert"));
        QVERIFY(z.fein);  // the mode stays after the run's refresh
        QCOMPARE(z.b_zurueck->text(), QStringLiteral("Rückgängig (1)"));
    }

    // A rebuild of the month list fills the grid once, whatever was selected.
    void einNeubauEinReset() {
        quelle_mit(*heim, 3);
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QListWidgetItem* mai = eintrag(z.monate, QStringLiteral("2021-05"));
        QVERIFY(mai);
        mai->setSelected(true);
        int resets = 0;
        connect(z.model, &QAbstractItemModel::modelReset, &w, [&] { ++resets; });
        z._filter_neu();
        QCOMPARE(resets, 1);
        QCOMPARE(z.model->rowCount(), 3);
    }

    // A close during a sort run waits for its end, refuses the phone import
    // meanwhile, and happens by itself once every file is in place: sent to
    // the window, to the run's progress dialog, or by the window manager to
    // the window that the dialog blocks.
    void schliessenWartetAufDenLauf() {
        QVERIFY(!app::schliess_anfrage_im_lauf(nullptr));
        const QList<std::function<bool(app::Hauptfenster&)>> wege = {
            [](app::Hauptfenster& w) { return w.close(); },
            [](app::Hauptfenster& w) { return test::FensterZugang(w).fort->close(); },
            [](app::Hauptfenster& w) { return !app::schliess_anfrage_im_lauf(w.windowHandle()); },
        };
        for (const auto& schliessen : wege) {
            Beobachtet w;
            test::FensterZugang z(w);
            w.show();
            {
                // Without a run the window manager's close is Qt's to deliver.
                Beobachtet ruhig;
                ruhig.show();
                QVERIFY(!app::schliess_anfrage_im_lauf(ruhig.windowHandle()));
                QVERIFY(ruhig.isVisible());
            }
            QAtomicInt los = 0;
            auto* lauf = new app::AusfuehrThread({}, false, [&](index::Verbindung&, const QList<index::PlanEintrag>&, bool,
                                                                const index::Schritte&) {
                while (!los.loadRelaxed()) QThread::msleep(5);
                return index::Ergebnis{};
            });
            z.fort = new app::LaufDialog(&w, false, 0);
            z.fort->show();
            z.ausf = lauf;
            connect(lauf, &app::AusfuehrThread::fertig, &w, test::FensterZugang::_ausgefuehrt);
            lauf->start();

            QVERIFY(!schliessen(w));
            QVERIFY(w.isVisible());
            QVERIFY(z.fort && z.fort->isVisible());
            QVERIFY(z._schliessen_danach);
            QCOMPARE(z.fort->labelText(), QStringLiteral("Zentavio schließt sich, sobald alles an seinem Platz ist …"));
            int dialoge = 0;
            app::modal_umleiten([&](QDialog&) {
                ++dialoge;
                return int(QDialog::Rejected);
            });
            z._handy_holen();
            QCOMPARE(dialoge, 0);
            QVERIFY(!z.handy);

            los = 1;
            QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
            QVERIFY(!z.ausf);
            app::modal_umleiten(nullptr);
        }
    }

    // Mended: undo ran on the window's thread (900 moves across drives froze
    // the window for seconds). It runs on a worker with its own connection, in
    // the sort run's place: the window goes on answering, the guard refuses
    // other changes and a close waits for its end, with every file back.
    void rueckgaengigLaeuftNebenDemFenster() {
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub")});
        const QString urlaub = wurzel + QStringLiteral("/Urlaub");
        quelle_mit(*heim, 3);
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QListWidgetItem* mai = eintrag(z.monate, QStringLiteral("2021-05"));
        QVERIFY(mai);
        z.monate->clearSelection();
        mai->setSelected(true);
        for (int r = 0; r < 3; ++r) z.raster->selectionModel()->select(z.model->index(r), QItemSelectionModel::Select);
        const QList<index::Datei> gewaehlt = z._auswahl();
        QCOMPARE(gewaehlt.size(), 3);
        QList<QByteArray> vorher;
        for (const index::Datei& d : gewaehlt) vorher << test::inhalt(d.path);
        QTRY_VERIFY(z.baum->index_von(urlaub).isValid());
        Nutzer nutzer;
        emit z.baum->abgelegt(urlaub);
        QTRY_VERIFY_WITH_TIMEOUT(!z.ausf, 20000);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 einsortiert"));

        // Another connection holds the catalogue's write lock: the undo waits
        // for it on its own thread, not on the window's.
        heim->con->ausfuehren("UPDATE files SET status=status WHERE 0");
        z.b_zurueck->click();
        QVERIFY(qobject_cast<app::RueckgaengigThread*>(z.ausf.data()));
        QVERIFY(z.fort);
        QCOMPARE(z.fort->labelText(), QStringLiteral("Mache rückgängig …"));
        w._scannen();
        QVERIFY(!z.scanner);
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Gerade wird die letzte Aktion rückgängig gemacht – bitte warte, bis das fertig ist."));
        emit z.baum->abgelegt(urlaub);
        QCOMPARE(nutzer.laeufe, QList<int>{3});  // no second dry run
        QVERIFY(!w.close());
        QVERIFY(z._schliessen_danach);
        for (const index::Datei& d : gewaehlt) QVERIFY(!QFileInfo::exists(d.path));

        heim->con->commit();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 20000);
        QVERIFY(!z.ausf);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("3 zurückgeholt"));
        for (qsizetype i = 0; i < gewaehlt.size(); ++i) {
            QCOMPARE(test::inhalt(gewaehlt[i].path), vorher[i]);
            const index::Datei jetzt = index::dateien_nach_id(*heim->con, {gewaehlt[i].id}).front();
            QCOMPARE(jetzt.path, gewaehlt[i].path);
            QCOMPARE(jetzt.status, index::STATUS_NEU);
        }
        QVERIFY(QDir(urlaub).isEmpty());
        QVERIFY(!index::letzte_aktion(*heim->con));
    }

    // Mended: a scan waited without a bound for the cancelled checksum pass, so
    // a read stuck on a hung network share froze the window. The wait is
    // bounded: the scan stays off and says why, the pass's thread is left to
    // run (never destroyed), and once it has ended a scan starts.
    void haengenderPassHaeltDasFensterNichtAuf() {
        quelle_mit(*heim, 1);
        app::Hauptfenster w;
        test::FensterZugang z(w);
        w.show();
        QSemaphore frei;
        QPointer<app::PruefThread> pass = new app::PruefThread([&](const index::Fortschritt&, index::Abbruch*) {
            // Deaf to its flag, like a read that hangs; lets go after a minute at the latest.
            frei.tryAcquire(1, 60000);
            return false;
        });
        z.abdruck = pass;
        connect(pass, &app::PruefThread::fertig, &w, test::FensterZugang::_abdruecke_fertig);
        pass->start();

        w._scannen();
        QVERIFY(!z.scanner);
        QVERIFY(pass && pass->isRunning());
        QVERIFY(pass->abbruch.gesetzt());
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Die Prüfsummen werden noch angehalten – bitte versuche es gleich noch einmal."));
        QVERIFY(z.b_scan && z.b_scan->isEnabled());
        // Deletions due now leave the running thread alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pass && pass->isRunning());

        frei.release();
        QTRY_VERIFY_WITH_TIMEOUT(!z.abdruck, 10000);
        QTRY_VERIFY(pass.isNull());
        w._scannen();
        QVERIFY(z.scanner);
        QTRY_VERIFY_WITH_TIMEOUT(!z.scanner, 20000);
    }

    // Entering fine sorting at a root of 5001 files with a sub-folder: the grid
    // is never filled on the way, it stays empty with the hint, and "Alles
    // hier" clicked loads them all.
    void feinAmGrossenWurzelordner() {
        const QString wurzel = heim->wurzel_mit({QStringLiteral("Urlaub")});
        for (int i = 0; i < 5001; ++i) {
            const QString rel = i == 0 ? QStringLiteral("/Urlaub/a.jpg") : QStringLiteral("/b%1.jpg").arg(i);
            const QByteArray p = pfad::normalisieren(wurzel + rel).toUtf8();
            test::Zeile z{p.constData()};
            z.status = "einsortiert";
            test::einfuegen(*heim->con, z);
        }
        // An unsorted file: the month list has a selection that entering the mode clears.
        const QByteArray neu = heim->pfad(QStringLiteral("quelle/x.jpg")).toUtf8();
        test::einfuegen(*heim->con, test::Zeile{neu.constData()});
        heim->con->commit();

        app::Hauptfenster w;

        test::FensterZugang z(w);
        w.show();
        int mit_zeilen = 0;
        connect(z.model, &QAbstractItemModel::modelReset, &w, [&] {
            if (z.model->rowCount() > 0) ++mit_zeilen;
        });
        z._fein_starten();
        QCOMPARE(mit_zeilen, 0);
        QVERIFY(z.fein && z.monate->fein);
        QVERIFY(z.fein_kopf->isVisible());
        QVERIFY(!z.wohin->isVisible());
        QCOMPARE(z.fein_name->text(), QStringLiteral("Alle sortierten Bilder"));
        QCOMPARE(z.model->rowCount(), 0);
        QVERIFY2(w.statusBar()->currentMessage().startsWith(QStringLiteral("5001 Bilder in 1 Ordnern")),
                 qPrintable(w.statusBar()->currentMessage()));

        z._links_klick(eintrag(z.monate, app::fein_daten(app::ART_ALLE)));
        QCOMPARE(z.model->rowCount(), 5001);

        z._ordner_zeigen(std::nullopt);
        QVERIFY(!z.fein && !z.monate->fein);
        QVERIFY(z.wohin->isVisible());
        QVERIFY(z.fein_kopf->isHidden());
    }

    // "Jetzt holen" with a phone in the folder-tree device layer: the import
    // reports in the progress row and ends with its summary in the status line,
    // which the reports of the scan and the pass after it keep in front.
    void handyImportImFenster() {
        const QString geraete = heim->pfad(QStringLiteral("geraete"));
        for (int i = 1; i <= 3; ++i)
            test::foto_schreiben(geraete + QStringLiteral("/Pixel/Interner Speicher/DCIM/Camera/IMG_%1.jpg").arg(i), i);
        const auto schicht = platform::ordner_geraete(geraete);
        platform::GeraeteschichtSetzen setzen(*schicht);
        app::modal_umleiten([](QDialog& d) -> int {
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (!box) return QDialog::Rejected;
            for (QAbstractButton* k : box->buttons())
                if (k->text() == QStringLiteral("Jetzt holen")) {
                    k->click();
                    return box->result();
                }
            box->reject();
            return box->result();
        });

        Beobachtet w;

        test::FensterZugang z(w);
        w.show();
        QStringList meldungen;
        connect(w.statusBar(), &QStatusBar::messageChanged, &w, [&](const QString& m) { meldungen << m; });
        QVERIFY(z.b_handy && z.b_handy->isEnabled());
        z.b_handy->click();
        QVERIFY(z.handy);
        QVERIFY(z.fort_box->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!z.handy, 20000);
        QVERIFY2(!w.zeile.isEmpty(), "no progress in the progress row");
        static const QRegularExpression form(
            QStringLiteral("^(Handy durchsuchen  ·  \\d+|Vom Handy kopieren  ·  [1-3] / 3)$"));
        for (const QString& z : w.zeile) QVERIFY2(form.match(z).hasMatch(), qPrintable(z));
        QCOMPARE(w.zeile.last(), QStringLiteral("Vom Handy kopieren  ·  3 / 3"));
        QTRY_VERIFY_WITH_TIMEOUT(meldungen.contains(QStringLiteral("Smartphone: 3 neu geholt")), 5000);
        // The import folder became a source and is scanned.
        QTRY_VERIFY_WITH_TIMEOUT(!z.scanner && index::anzahl(z.con, index::ART_BILD) == 3, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!z.abdruck, 20000);
        const QString vorne = QStringLiteral("Smartphone: 3 neu geholt · ");
        QVERIFY2(meldungen.contains(vorne + QStringLiteral("Scan: 3 neu · 0 geändert · 0 verschwunden")),
                 qPrintable(meldungen.join(u'\n')));
        QVERIFY2(w.statusBar()->currentMessage().startsWith(vorne), qPrintable(w.statusBar()->currentMessage()));
        QVERIFY(z._handy_bericht.isEmpty());
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    TeilsystemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "teilsysteme_test.moc"
