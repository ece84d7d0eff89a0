// The constructor: the stages in their order, each built by its own function.

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/grid/thumb_cache.h"
#include "app/grid/vorarbeit.h"
#include "app/shell/fenster_platz.h"
#include "app/shell/produkt.h"
#include "app/window/einstellung_wahr.h"
#include "app/window/hauptfenster.h"
#include "engine/einstellungen.h"

namespace zv::app {

namespace {
constexpr int TOUR_NACH_MS = 400;
constexpr int UPDATE_NACH_MS = 2500;
}  // namespace

Hauptfenster::Hauptfenster() : QMainWindow(nullptr), con(index::connect()) {
    setWindowTitle(PRODUKT());
    resize(FENSTER_GROESSE);
    setMinimumWidth(FENSTER_MINDESTBREITE);
    cache = std::make_unique<ThumbCache>(_thumb_erzeugen, ThumbCache::threads_nach_kernen());

    QVBoxLayout* lay = _wurzel_bauen();
    lay->addWidget(_kopf_bauen());
    lay->addWidget(_quell_leiste_bauen());
    lay->addWidget(_fort_zeile_bauen());
    filterzeile = _filter_zeile_bauen();
    lay->addWidget(filterzeile);
    _mitte_bauen(lay);
    aktionsleiste = _aktionsleiste_bauen();
    lay->addWidget(aktionsleiste);
    _kuerzel_bauen();

    abdruck.clear();
    handy.clear();
    _quellen_neu();
    _alles_neu();
    _spaeter_starten();
    // Laptop screens are often smaller than the first size: the action bar
    // and the status line must not end up below the screen's edge.
    const QRect frei = screen()->availableGeometry();
    resize(im_bildschirm(QRect(frei.topLeft(), size()), frei, RAHMEN_ANNAHME,
                         QSize(minimumWidth(), minimumSizeHint().height()))
               .size());
}

// The caches go before the child widgets; neither the grid nor the page
// touches a cache while it is destroyed.
Hauptfenster::~Hauptfenster() = default;

QVBoxLayout* Hauptfenster::_wurzel_bauen() {
    auto* wurzel = new QWidget;
    wurzel->setObjectName(QStringLiteral("wurzel"));
    setCentralWidget(wurzel);
    auto* lay = new QVBoxLayout(wurzel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    return lay;
}

// Precise: a coarse timer of 2500 ms may fire up to 5 % early.
void Hauptfenster::_spaeter_starten() {
    tour.clear();
    if (!wahr(index::einstellung(con, QStringLiteral("tour_gesehen"), false)))
        QTimer::singleShot(TOUR_NACH_MS, Qt::PreciseTimer, this, [this] { tour_starten(); });
    if (!STORE && wahr(index::einstellung(con, QStringLiteral("update_pruefen"), true)))
        QTimer::singleShot(UPDATE_NACH_MS, Qt::PreciseTimer, this, [this] { _update_pruefen(); });
}

}  // namespace zv::app
