// The browse rebuild on the worker, as a large catalogue gets it, over a
// small real catalogue: the worker's path is forced by lowering the
// threshold. The newest request wins, a result for an older filter never
// reaches the grid, typed keys wait for a pause, and what the worker's path
// shows equals what the window's own thread shows.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTest>

#include <atomic>
#include <functional>
#include <limits>
#include <optional>

#include "app/browse/links_liste.h"
#include "app/browse/links_neu.h"
#include "app/browse/monat_delegate.h"
#include "app/grid/datei_model.h"
#include "app/start/fenster.h"
#include "app/target/loesch_feld.h"
#include "app/window/hauptfenster.h"
#include "app/workers/ansicht_thread.h"
#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"
#include "engine/einstellungen.h"
#include "tests/app/target/ziel_hilfe.h"
#include "tests/app/window/fenster_zugang.h"
#include "tests/hilfen/zeilen.h"

using namespace zv;

namespace {

// Reads through the real reads, but a read whose search starts with `halt`
// waits until the test lets it go; every read's search is noted.
class Gehalten : public app::Hauptfenster {
public:
    QString halt;
    QSemaphore begonnen, weiter;
    QMutex sperre;
    QStringList gelesen;
    QPointer<app::AnsichtThread> letzter;

    app::AnsichtThread* _neuer_ansicht() override {
        auto* w = new app::AnsichtThread(this, [this](index::Verbindung& con, const app::AnsichtAnfrage& a,
                                                      const std::function<bool()>& ueberholt) {
            const QString suche = a.filter.suche.value_or(QString());
            {
                QMutexLocker s(&sperre);
                gelesen << suche;
            }
            if (!halt.isEmpty() && suche.startsWith(halt)) {
                begonnen.release();
                weiter.acquire();
            }
            return app::ansicht_lesen(con, a, ueberholt);
        });
        letzter = w;
        return w;
    }
    QStringList lesungen() {
        QMutexLocker s(&sperre);
        return gelesen;
    }
};

QStringList namen(const app::DateiModel& m) {
    QStringList n;
    for (const index::Datei& d : m.zeilen) n << d.path.section(u'/', -1);
    return n;
}

// Everything a rebuild shows: the left list with counts and selection, the
// delete field, the grid, the buttons and the status line.
QStringList bild(test::FensterZugang& w) {
    QStringList b;
    for (int r = 0; r < w.monate->count(); ++r) {
        const QListWidgetItem* it = w.monate->item(r);
        b << QStringLiteral("links %1 %2 %3")
                 .arg(it->data(app::ROLLE_SCHLUESSEL).toString(), it->data(app::MonatDelegate::ANZAHL).toString(),
                      it->isSelected() ? QStringLiteral("gewählt") : QString());
    }
    b << QStringLiteral("feld ") + w.loesch_feld->text() << QStringLiteral("raster ") + namen(*w.model).join(u',')
      << QStringLiteral("knöpfe %1%2%3")
             .arg(!w.b_holen->isHidden())
             .arg(!w.b_verschieben->isHidden())
             .arg(!w.b_links->isHidden())
      << QStringLiteral("leer %1").arg(!w.leer_box->isHidden()) << w.auswahl_text->text()
      << w.reiter->tabText(app::REITER_BILDER) << w.reiter->tabText(app::REITER_VIDEOS) << w.f_jahr->currentText()
      << QString::number(w.f_jahr->count());
    return b;
}

}  // namespace

class AnsichtTest : public QObject {
    Q_OBJECT

    std::optional<test::Heim> heim;

    // Waits until the window's worker has ended, so nothing holds the catalogue.
    static void ohne_worker(QPointer<app::AnsichtThread> w) { QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000); }

private slots:
    void init() {
        heim.emplace();
        absturz::init(heim->pfad(QStringLiteral("programm")));
        index::einstellung_setzen(*heim->con, QStringLiteral("tour_gesehen"), true);
        index::einstellung_setzen(*heim->con, QStringLiteral("update_pruefen"), false);
        for (const char* p : {"/q/apfel1.jpg", "/q/apfel2.jpg", "/q/birne.jpg", "/q/kirsche.jpg"})
            test::einfuegen(*heim->con, {.path = p, .taken_at = "2021-05-03T10:00:00"});
        test::einfuegen(*heim->con, {.path = "/q/birnbaum.jpg", .taken_at = "2020-02-01T10:00:00"});
        test::einfuegen(*heim->con, {.path = "/q/film.mp4", .taken_at = "2019-01-01T10:00:00", .kind = "video"});
        test::einfuegen(*heim->con, {.path = "/q/weg.jpg", .taken_at = "2019-07-01T10:00:00", .status = "loeschen"});
        heim->con->commit();
    }
    void cleanup() {
        app::_aufraeumen();
        heim.reset();
    }

    // A result offered for a request the user has already replaced is
    // dropped by the window, even when it arrives before the newer one.
    void einAltesErgebnisErreichtDasRasterNie() {
        QPointer<app::AnsichtThread> worker;
        {
            Gehalten w;
            test::FensterZugang z(w);
            w.show();
            z._ansicht.ab = 0;
            QStringList gezeigt;
            connect(z.model, &QAbstractItemModel::modelReset, &w, [&] { gezeigt << namen(*z.model).join(u','); });

            w.halt = QStringLiteral("apfel");
            z.f_suche->setText(QStringLiteral("apfel"));
            QTRY_VERIFY_WITH_TIMEOUT(w.begonnen.available() == 1, 10000);
            worker = w.letzter;
            // The worker offers the result and waits until the window has seen the offer.
            QSemaphore angeboten, gesehen;
            connect(
                worker, &app::AnsichtThread::fertig, worker,
                [&](quint64) {
                    angeboten.release();
                    gesehen.acquire();
                },
                Qt::DirectConnection);
            w.weiter.release();
            QVERIFY(angeboten.tryAcquire(1, 10000));
            // The offer waits in the window's queue when the user types on.
            {
                const QSignalBlocker still(z.f_suche);
                z.f_suche->setText(QStringLiteral("birn"));
            }
            z._filter_neu();
            QCoreApplication::sendPostedEvents();
            QVERIFY(gezeigt.isEmpty());
            gesehen.release(2);
            QTRY_COMPARE(namen(*z.model), (QStringList{QStringLiteral("birnbaum.jpg"), QStringLiteral("birne.jpg")}));
            QCOMPARE(gezeigt, QStringList{QStringLiteral("birnbaum.jpg,birne.jpg")});
            QCOMPARE(z.auswahl_text->text(), QStringLiteral("2 angezeigt · nichts ausgewählt"));
        }
        ohne_worker(worker);
    }

    // While the worker reads, newer requests replace each other: only the
    // newest is read and shown; the one being read when it came is never
    // shown. Keys typed without a pause make one request.
    void dieNeuesteAnfrageGewinnt() {
        QPointer<app::AnsichtThread> worker;
        {
            Gehalten w;
            test::FensterZugang z(w);
            w.show();
            z._ansicht.ab = 0;
            QStringList gezeigt;
            connect(z.model, &QAbstractItemModel::modelReset, &w, [&] { gezeigt << namen(*z.model).join(u','); });

            w.halt = QStringLiteral("apfel");
            z.f_suche->setFocus();
            // Keys wait for the pause: none of them asks for a rebuild itself.
            const quint64 vorher = z._ansicht.nr;
            QTest::keyClicks(z.f_suche, QStringLiteral("apfel"));
            QCOMPARE(z._ansicht.nr, vorher);
            QVERIFY(z._ansicht.pause && z._ansicht.pause->isActive());
            QTRY_VERIFY_WITH_TIMEOUT(w.begonnen.available() == 1, 10000);
            worker = w.letzter;
            QCOMPARE(w.lesungen(), QStringList{QStringLiteral("apfel")});
            // Each of these is a request of its own while "apfel" is read.
            for (const char* s : {"k", "ki", "b", "bi", "bir"}) {
                z.f_suche->setText(QString::fromLatin1(s));
                z._filter_neu();
            }
            w.weiter.release();
            QTRY_COMPARE(namen(*z.model), (QStringList{QStringLiteral("birnbaum.jpg"), QStringLiteral("birne.jpg")}));
            QCOMPARE(w.lesungen(), (QStringList{QStringLiteral("apfel"), QStringLiteral("bir")}));
            QCOMPARE(gezeigt, QStringList{QStringLiteral("birnbaum.jpg,birne.jpg")});
        }
        ohne_worker(worker);
    }

    // The worker's path shows what the window's own thread shows, for the
    // steps that rebuild the left list, the grid or both.
    void derWorkerZeigtDasselbe_data() {
        QTest::addColumn<std::function<void(test::FensterZugang&)>>("schritt");
        const auto waehlen = [](test::FensterZugang& w, const QVariant& k, bool dazu) {
            if (!dazu) w.monate->clearSelection();
            for (int r = 0; r < w.monate->count(); ++r)
                if (w.monate->item(r)->data(app::ROLLE_SCHLUESSEL) == k) w.monate->item(r)->setSelected(true);
        };
        QTest::newRow("suche") << std::function<void(test::FensterZugang&)>(
            [](test::FensterZugang& w) { w.f_suche->setText(QStringLiteral("birn")); });
        QTest::newRow("monat") << std::function<void(test::FensterZugang&)>(
            [=](test::FensterZugang& w) { waehlen(w, QStringLiteral("2021-05"), false); });
        QTest::newRow("monat, dann suche ohne ihn")
            << std::function<void(test::FensterZugang&)>([=](test::FensterZugang& w) {
                   waehlen(w, QStringLiteral("2021-05"), false);
                   w.f_suche->setText(QStringLiteral("birnb"));
               });
        QTest::newRow("zwei monate, dann jahr") << std::function<void(test::FensterZugang&)>([=](test::FensterZugang& w) {
            waehlen(w, QStringLiteral("2021-05"), false);
            waehlen(w, QStringLiteral("2020-02"), true);
            w.f_jahr->setCurrentIndex(w.f_jahr->findData(QStringLiteral("2020")));
        });
        QTest::newRow("jahr, dann videos") << std::function<void(test::FensterZugang&)>([](test::FensterZugang& w) {
            w.f_jahr->setCurrentIndex(w.f_jahr->findData(QStringLiteral("2020")));
            w.reiter->setCurrentIndex(app::REITER_VIDEOS);
        });
        QTest::newRow("löschen mit monat") << std::function<void(test::FensterZugang&)>([=](test::FensterZugang& w) {
            waehlen(w, QStringLiteral("2021-05"), false);
            waehlen(w, app::SCHLUESSEL_LOESCHEN, true);
        });
        QTest::newRow("löschen, dann neu aufgebaut")
            << std::function<void(test::FensterZugang&)>([=](test::FensterZugang& w) {
                   waehlen(w, app::SCHLUESSEL_LOESCHEN, false);
                   w._alles_neu();
               });
    }
    void derWorkerZeigtDasselbe() {
        QFETCH(std::function<void(test::FensterZugang&)>, schritt);
        QStringList erwartet;
        {
            app::Hauptfenster fenster;
            test::FensterZugang w(fenster);
            fenster.show();
            schritt(w);
            erwartet = bild(w);
        }
        QPointer<app::AnsichtThread> worker;
        {
            app::Hauptfenster fenster;
            test::FensterZugang w(fenster);
            fenster.show();
            w._ansicht.ab = 0;
            schritt(w);
            QTRY_COMPARE(bild(w), erwartet);
            QVERIFY(!w._ansicht.links_offen);
            worker = w._ansicht.thread;
            QVERIFY(worker);
        }
        ohne_worker(worker);
    }
};

int main(int argc, char** argv) {
    absturz::Anwendung anwendung(argc, argv);
    AnsichtTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ansicht_test.moc"
