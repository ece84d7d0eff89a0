// The central panes: left list, grid with its model, painter and film-strip
// cache, the empty-state bar, the target column, and the duplicate page.

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/browse/links_liste.h"
#include "app/browse/monat_delegate.h"
#include "app/duplicates/doppelt_seite.h"
#include "app/fine/ablage.h"
#include "app/grid/datei_model.h"
#include "app/grid/kachel_delegate.h"
#include "app/grid/thumb_cache.h"
#include "app/grid/vorarbeit.h"
#include "app/shell/konstanten.h"
#include "app/window/hauptfenster.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

namespace {

// Stacks the widgets without gaps; the number beside each is its stretch. With {leer_box, 0} and
// {raster, 1} the box keeps its own height and the grid takes the rest, or the whole column while
// the box is hidden.
QWidget* spalte(std::initializer_list<std::pair<QWidget*, int>> teile) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const auto& [teil, dehnung] : teile) l->addWidget(teil, dehnung);
    return w;
}

}  // namespace

// Builds the splitter with its three panes, then the duplicate page below it in the same layout;
// which of the two shows is not decided here. cache must already exist, and the model must come
// before _raster_bauen, which sets it on the view and also registers it with the film-strip cache.
void Hauptfenster::_mitte_bauen(QVBoxLayout* lay) {
    auto* t_ = new QSplitter;
    t_->setHandleWidth(6);
    fein = false;
    _links_liste_bauen();

    model = new DateiModel;
    model->setParent(this);
    // When the cache reports a path, the model redraws the tile of that file.
    cache->hoerer.emplace_back(model, [m = model](const QString& pfad) { m->neu_zeichnen(pfad); });
    _raster_bauen();
    // The fine-sort head keeps the record of what fine sorting reads of the
    // window, which names the tree and the cut's Escape: both come first.
    wohin = _wohin_spalte();
    schnitt = {};
    esc_schnitt = new QAction(this);
    esc_schnitt->setShortcut(Qt::Key_Escape);
    connect(esc_schnitt, &QAction::triggered, this, [this] { _ausschneiden_abbrechen(); });
    addAction(esc_schnitt);
    // Off while nothing is cut: an enabled window shortcut would take Escape away from the other
    // widgets.
    esc_schnitt->setEnabled(false);

    fein_kopf = _fein_kopf();
    t_->addWidget(spalte({{fein_kopf, 0}, {monate, 1}}));

    leer_box = new QWidget;
    leer_box->setObjectName(QStringLiteral("leiste"));
    auto* ll = new QHBoxLayout(leer_box);
    ll->setContentsMargins(16, 12, 16, 12);
    leer_text = new QLabel;
    leer_text->setWordWrap(true);
    auto* b_fein = new QPushButton(t(QStringLiteral("🔍 Feinsortieren")));
    b_fein->setObjectName(QStringLiteral("akzent"));
    // The lambda drops the checked flag of clicked and starts without a path, whereas the
    // duplicate page passes one.
    connect(b_fein, &QPushButton::clicked, this, [this] { _fein_starten(); });
    ll->addWidget(leer_text, 1);
    ll->addWidget(b_fein);
    leer_box->hide();
    t_->addWidget(spalte({{leer_box, 0}, {raster, 1}}));

    t_->addWidget(wohin);
    // Index 1 is the grid column, so it alone takes extra width: from 200, 800 and 280, a splitter
    // 300 pixels wider gives 200, 1100 and 280.
    t_->setStretchFactor(1, 1);
    t_->setSizes({200, 800, 280});
    lay->addWidget(t_, 1);
    teiler = t_;

    DoppeltFenster f;
    f.dienste = _dienste();
    // A bare pointer: the window keeps ownership, so the cache must outlive the page's use of it.
    f.cache = cache.get();
    // Asked anew at each call, because the slot is emptied when a pass ends and filled again by
    // the next one.
    f.abdruck = [this] { return abdruck.data(); };
    f.abdruecke_starten = [this] { _abdruecke_starten(); };
    f.kopien_neu = [this] { _kopien_neu(); };
    f.fein_starten = [this](const QString& pfad) { _fein_starten(pfad); };
    // Changing the index emits currentChanged, so this runs through _reiter_wechsel just like a
    // click on the tab.
    f.bilder_zeigen = [this] { reiter->setCurrentIndex(REITER_BILDER); };
    doppelt = new DoppeltSeite(std::move(f), this);
    lay->addWidget(doppelt, 1);
}

void Hauptfenster::_links_liste_bauen() {
    monate = new LinksListe;
    monate->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(monate, &QListWidget::itemSelectionChanged, this, [this] { _raster_neu(); });
    monate->setMinimumWidth(190);
    monate->setItemDelegate(new MonatDelegate(monate));
    monate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In fine-sort mode its rows take tiles dropped from the grid.
    auto* ablage = new LinksAblage(monate, [m = monate] { return m->fein; });
    // Signal to signal: a drop is passed on as the list's own abgelegt, and the window listens to
    // the list alone.
    connect(ablage, &LinksAblage::abgelegt, monate, &LinksListe::abgelegt);
    connect(monate, &LinksListe::abgelegt, this, [this](const QVariant& d) { _links_abgelegt(d); });
    // Also fires for a row that is already selected, where itemSelectionChanged stays silent. A
    // click that changes the selection triggers both.
    connect(monate, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { _links_klick(it); });
    monate->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(monate, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { _links_menue(pos); });
}

void Hauptfenster::_raster_bauen() {
    raster = new QListView;
    raster->setViewMode(QListView::IconMode);
    raster->setResizeMode(QListView::Adjust);
    raster->setMovement(QListView::Static);
    // The view may then measure one tile and use that size for the rest, so the delegate has to
    // report the same size for each.
    raster->setUniformItemSizes(true);
    raster->setGridSize(KACHEL);
    raster->setSpacing(0);
    raster->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    raster->verticalScrollBar()->setSingleStep(20);
    // A plain click toggles a tile and leaves the others selected, with no modifier key needed.
    raster->setSelectionMode(QAbstractItemView::MultiSelection);
    raster->setModel(model);

    kachel = new KachelDelegate(cache.get());
    // A view does not take ownership of its delegate; the parent makes sure it is deleted with the
    // grid.
    kachel->setParent(raster);
    vorarbeit = std::make_unique<Vorarbeit>(cache.get());
    // The delegate holds bare pointers to this and to streifen_cache while the window owns both,
    // so neither may be replaced or destroyed while the grid can still paint.
    kachel->vorarbeit = vorarbeit.get();
    streifen_cache = std::make_unique<ThumbCache>(_streifen_erzeugen);
    streifen_cache->hoerer.emplace_back(model, [m = model](const QString& pfad) { m->neu_zeichnen(pfad); });
    kachel->streifen_cache = streifen_cache.get();
    raster->setItemDelegate(kachel);

    // A model of its own gives the view a new selection model: connect after setModel.
    connect(raster->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { _auswahl_neu(); });
    connect(raster, &QListView::doubleClicked, this, &Hauptfenster::_datei_ansehen);
    raster->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(raster, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { _raster_menue(pos); });
    raster->setDragEnabled(true);
    raster->setDragDropMode(QAbstractItemView::DragOnly);
    raster->setDefaultDropAction(Qt::MoveAction);
}

// Switches the grid between film-strip rows and tiles. The drag settings must follow setViewMode,
// which would otherwise undo them, so they repeat what _raster_bauen set.
void Hauptfenster::_raster_modus(bool streifen) {
    if (streifen) {
        raster->setViewMode(QListView::ListMode);
        // An empty size lifts the fixed grid, so rows take the size the delegate reports instead
        // of KACHEL.
        raster->setGridSize(QSize());
        raster->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        raster->setViewMode(QListView::IconMode);
        raster->setGridSize(KACHEL);
        raster->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // Every change of view mode turns dragging off for a static grid.
    raster->setSelectionMode(QAbstractItemView::MultiSelection);
    raster->setDragEnabled(true);
    raster->setDragDropMode(QAbstractItemView::DragOnly);
    raster->setDefaultDropAction(Qt::MoveAction);
}

}  // namespace zv::app
