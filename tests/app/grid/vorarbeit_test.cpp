// The grid's thumbnails made ahead of the user, through a real list view.

#include <QApplication>
#include <QListView>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <mutex>

#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/grid/vorarbeit.h"
#include "app/shell/konstanten.h"

using namespace zv;
using app::ThumbCache;

namespace {

QList<index::Datei> zeilen(const QString& vorsilbe, int n) {
    QList<index::Datei> z;
    for (int i = 0; i < n; ++i) {
        index::Datei f;
        f.id = i + 1;
        f.path = QStringLiteral("%1%2").arg(vorsilbe).arg(i);
        f.kind = index::ART_BILD;
        z.append(f);
    }
    return z;
}

// Notes every call and holds it until let through.
struct Tor {
    std::mutex m;
    QSemaphore durch;
    QStringList aufrufe;

    app::Erzeuger erzeuger() {
        return [this](const index::Datei& f) {
            {
                std::lock_guard<std::mutex> g(m);
                aufrufe.append(f.path);
            }
            durch.acquire();
            QImage b(4, 4, QImage::Format_RGB32);
            b.fill(Qt::red);
            return b;
        };
    }
    QStringList liste() {
        std::lock_guard<std::mutex> g(m);
        return aufrufe;
    }
};

// The grid as the window sets it up, three tiles wide and two high; one
// worker, so the order of the calls is the order of the queue.
struct Raster {
    Tor tor;
    ThumbCache cache{tor.erzeuger(), 1};
    app::Vorarbeit vorarbeit{&cache};
    app::DateiModel model;
    app::KachelDelegate kachel{&cache};
    QListView view;

    Raster() {
        cache.hoerer.emplace_back([this](const QString& p) { model.neu_zeichnen(p); });
        kachel.vorarbeit = &vorarbeit;
        view.setViewMode(QListView::IconMode);
        view.setResizeMode(QListView::Adjust);
        view.setMovement(QListView::Static);
        view.setUniformItemSizes(true);
        view.setGridSize(app::KACHEL);
        view.setSpacing(0);
        view.setItemDelegate(&kachel);
        view.setModel(&model);
        view.resize(app::KACHEL.width() * 3 + 40, app::KACHEL.height() * 2 + 10);
    }
    ~Raster() {
        cache.anhalten();
        tor.durch.release(1 << 20);
        cache.warten(5000);
    }

    // The rows shown: a tile inside the viewport.
    int sichtbar() {
        int n = 0;
        for (int i = 0; i < model.rowCount(); ++i)
            if (view.viewport()->rect().intersects(view.visualRect(model.index(i, 0)))) ++n;
        return n;
    }
};

}  // namespace

class VorarbeitTest : public QObject {
    Q_OBJECT

private slots:
    void poolNachDenKernen() {
        const int n = ThumbCache::threads_nach_kernen();
        QCOMPARE(n, std::max(1, QThread::idealThreadCount() - 1));
        Tor tor;
        ThumbCache cache(tor.erzeuger(), n);
        QCOMPARE(cache._lage().pool->maxThreadCount(), n);
        for (const index::Datei& f : zeilen(QStringLiteral("/k"), n + 1)) cache.holen(f);
        // Every thread at work, the last request waiting.
        QTRY_COMPARE(int(tor.liste().size()), n);
        QCOMPARE(cache._lage().arbeiter, n);
        QCOMPARE(int(cache._lage().wartend.size()), 1);
        cache.anhalten();
        tor.durch.release(n);
        QVERIFY(cache.warten(5000));
        // The film strip's pool and the default keep their four.
        QCOMPARE(ThumbCache()._lage().pool->maxThreadCount(), ThumbCache::STANDARD_THREADS);
    }

    void nachDenGemaltenDieNaechstenZeilen() {
        Raster r;
        r.model.setzen(zeilen(QStringLiteral("/a"), app::Vorarbeit::WEITE + 200));
        r.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.view));
        const int k = r.sichtbar();
        QVERIFY(k >= 3 && k < 40);
        // The painted tiles only, while they wait.
        QTRY_COMPARE(int(r.cache.in_arbeit.size()), k);
        QCoreApplication::processEvents();
        QCOMPARE(int(r.cache.in_arbeit.size()), k);
        for (int i = 0; i < k; ++i) QVERIFY(r.cache.in_arbeit.contains(QStringLiteral("/a%1").arg(i)));

        r.tor.durch.release(1 << 20);
        const int bis = k + 2 * app::Vorarbeit::STUECK;
        QTRY_VERIFY(r.cache.speicher.enthaelt(QStringLiteral("/a%1").arg(bis - 1)));
        // After the painted ones, the next rows in the grid's order, none painted.
        const QStringList a = r.tor.liste();
        for (int i = k; i < bis; ++i) {
            QCOMPARE(a.at(i), QStringLiteral("/a%1").arg(i));
            QVERIFY(!r.view.viewport()->rect().intersects(r.view.visualRect(r.model.index(i, 0))));
        }
        // Bounded: the work stops short of the whole set.
        QTRY_COMPARE(int(r.tor.liste().size()), k + app::Vorarbeit::WEITE);
        QTRY_VERIFY(r.cache.in_arbeit.isEmpty());
        QCOMPARE(int(r.tor.liste().size()), k + app::Vorarbeit::WEITE);
    }

    void einNeuerInhaltStopptDieVorarbeit() {
        Raster r;
        r.model.setzen(zeilen(QStringLiteral("/alt"), 300));
        r.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.view));
        const int k = r.sichtbar();
        QTRY_COMPARE(int(r.cache.in_arbeit.size()), k);
        // The painted ones through; the first row ahead is being made, more wait.
        r.tor.durch.release(k);
        QTRY_COMPARE(int(r.tor.liste().size()), k + 1);
        QVERIFY(!r.cache._lage().voraus.empty());
        const int vorher = k + 1;

        r.model.setzen(zeilen(QStringLiteral("/neu"), 300));
        QVERIFY(r.cache._lage().voraus.empty());
        r.tor.durch.release(1 << 20);
        QTRY_VERIFY(r.cache.speicher.enthaelt(QStringLiteral("/neu%1").arg(k + app::Vorarbeit::STUECK)));
        const QStringList a = r.tor.liste();
        for (int i = vorher; i < a.size(); ++i) QVERIFY2(a.at(i).startsWith(u"/neu"), qPrintable(a.at(i)));
    }
};

QTEST_MAIN(VorarbeitTest)
#include "vorarbeit_test.moc"
