#include "app/grid/vorarbeit.h"

#include <QAbstractItemModel>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "app/grid/thumb_cache.h"

namespace zv::app {

Vorarbeit::Vorarbeit(ThumbCache* cache) : cache_(cache) {
    // The next batch once every picture asked for has arrived.
    cache_->hoerer.emplace_back(this, [this](const QString&) {
        if (cache_->in_arbeit.isEmpty()) weiter();
    });
}

Vorarbeit::~Vorarbeit() {
    for (const auto& v : verbindungen_) disconnect(v);
}

void Vorarbeit::gemalt(const QModelIndex& idx) {
    if (!idx.isValid()) return;
    if (idx.model() != model_) model_wechseln(idx.model());
    runde_erste_ = std::min(runde_erste_, idx.row());
    runde_letzte_ = std::max(runde_letzte_, idx.row());
    if (!runde_offen_) {
        runde_offen_ = true;
        // Every tile of one paint is drawn before the event loop turns again.
        QTimer::singleShot(0, this, [this] { runde_ende(); });
    }
}

void Vorarbeit::model_wechseln(const QAbstractItemModel* m) {
    for (const auto& v : verbindungen_) disconnect(v);
    verbindungen_.clear();
    stoppen();
    model_ = m;
    if (!m) return;
    // Before the rows change: a batch taken after this could name old rows.
    const auto stop = [this] { stoppen(); };
    verbindungen_ << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, stop)
                  << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, stop)
                  << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, stop)
                  << connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, stop)
                  << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, stop);
}

void Vorarbeit::stoppen() {
    cache_->voraus_abbrechen();
    erste_ = INT_MAX;
    letzte_ = -1;
    naechste_ = ende_ = 0;
}

void Vorarbeit::runde_ende() {
    const int a = runde_erste_, b = runde_letzte_;
    runde_offen_ = false;
    runde_erste_ = INT_MAX;
    runde_letzte_ = -1;
    if (b < 0) return;
    // A tile repainted inside the known view changes nothing; rows beyond it
    // mean the view moved.
    if (a >= erste_ && b <= letzte_) return;
    if (b > letzte_ && a <= letzte_ + 1) {
        erste_ = std::min(erste_, a);
    } else {
        erste_ = a;
    }
    letzte_ = b;
    cache_->voraus_abbrechen();
    naechste_ = b + 1;
    ende_ = b + 1 + WEITE;
    if (cache_->in_arbeit.isEmpty()) weiter();
}

void Vorarbeit::weiter() {
    if (!model_) return;
    const int bis = std::min(ende_, model_->rowCount());
    std::vector<index::Datei> stueck;
    while (naechste_ < bis && static_cast<int>(stueck.size()) < STUECK) {
        index::Datei f = model_->index(naechste_++, 0).data(Qt::UserRole).value<index::Datei>();
        if (f.path.isEmpty() || cache_->speicher.enthaelt(f.path)) continue;
        stueck.push_back(std::move(f));
    }
    if (!stueck.empty()) cache_->voraus_setzen(stueck);
}

}  // namespace zv::app
