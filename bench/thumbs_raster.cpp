// zv-bench-thumbs FILE... [--alt]: the grid's thumbnails as a user meets
// them. The window's grid (model, view, painter, cache) over the given files;
// the user scrolls one screen down as soon as every tile in view has its
// picture. Prints the first screen's time and the time until every file has
// its thumbnail. --alt: the former pool (four threads, painted tiles only).
// Each run makes its thumbnails in a fresh data folder.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/grid/vorarbeit.h"
#include "app/shell/konstanten.h"
#include "bench/privates_heim.h"
#include "engine/index.h"
#include "engine/qt_hauptthread.h"
#include "platform/dateiinfo.h"
#include "platform/pfad.h"

using namespace zv;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bool alt = false;
    QList<index::Datei> dateien;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QStringLiteral("--alt")) {
            alt = true;
            continue;
        }
        index::Datei f;
        f.id = dateien.size() + 1;
        f.path = pfad::normalisieren(QFileInfo(a).absoluteFilePath());
        if (const auto info = platform::datei_info(f.path)) {
            f.size = info->size;
            f.mtime = info->mtime;
        }
        f.kind = index::ART_BILD;
        dateien.append(f);
    }
    if (dateien.isEmpty()) {
        std::fprintf(stderr, "zv-bench-thumbs FILE... [--alt]\n");
        return 2;
    }
    QTemporaryDir tmp;
    bench::privates_heim(tmp);
    index::qt_hauptthread_festlegen();

    const int threads = alt ? app::ThumbCache::STANDARD_THREADS : app::ThumbCache::threads_nach_kernen();
    app::ThumbCache cache(app::_thumb_erzeugen, threads);
    app::Vorarbeit vorarbeit(&cache);
    app::DateiModel model;
    app::KachelDelegate kachel(&cache);
    if (!alt) kachel.vorarbeit = &vorarbeit;
    QListView view;
    cache.hoerer.emplace_back([&](const QString& p) { model.neu_zeichnen(p); });
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setMovement(QListView::Static);
    view.setUniformItemSizes(true);
    view.setGridSize(app::KACHEL);
    view.setSpacing(0);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setItemDelegate(&kachel);
    view.setModel(&model);
    view.resize(1280, 800);

    QElapsedTimer uhr;
    uhr.start();
    model.setzen(dateien);
    view.show();
    const auto in_sicht_fertig = [&] {
        const QRect r = view.viewport()->rect();
        for (int i = 0; i < model.rowCount(); ++i) {
            const QRect v = view.visualRect(model.index(i, 0));
            if (v.top() > r.bottom()) break;
            if (v.intersects(r) && !cache.speicher.enthaelt(model.zeilen[i].path)) return false;
        }
        return true;
    };
    const auto alle_fertig = [&] {
        for (const index::Datei& f : dateien)
            if (!cache.speicher.enthaelt(f.path)) return false;
        return true;
    };
    double erster = -1;
    QScrollBar* leiste = view.verticalScrollBar();
    while (!alle_fertig()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!in_sicht_fertig()) continue;
        if (erster < 0) erster = uhr.nsecsElapsed() / 1e9;
        if (leiste->value() < leiste->maximum()) leiste->setValue(leiste->value() + view.viewport()->height());
        // At the bottom every row has been in view once.
        else
            break;
    }
    const double sekunden = uhr.nsecsElapsed() / 1e9;
    int gemacht = 0;
    for (const index::Datei& f : dateien) gemacht += cache.speicher.enthaelt(f.path);
    QJsonObject aus{{"befehl", "thumbs-raster"},
                    {"modus", alt ? "alt" : "neu"},
                    {"threads", threads},
                    {"dateien", int(dateien.size())},
                    {"gemacht", gemacht},
                    {"erster_schirm_sekunden", erster},
                    {"sekunden", sekunden},
                    {"thumbs_pro_s", sekunden > 0 ? gemacht / sekunden : 0.0}};
    std::printf("%s\n", QJsonDocument(aus).toJson(QJsonDocument::Compact).constData());
    cache.anhalten();
    cache.warten(10000);
    return 0;
}
