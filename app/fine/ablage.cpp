/*
 * Watches the viewport of a list and decides for each drag event whether the row under the pointer
 * may take it. Moves and drops both ask _ziel, so a row that lights up is also one that accepts.
 * The highlight lives as a role in the list's model, and hell_ remembers which row carries it.
 */
#include "app/fine/ablage.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>

#include "app/fine/eintrag.h"
#include "app/shell/konstanten.h"

namespace zv::app {

LinksAblage::LinksAblage(QListWidget* liste, std::function<bool()> fein)
    : QObject(liste), liste_(liste), fein_(std::move(fein)) {
    liste_->setAcceptDrops(true);
    liste_->viewport()->setAcceptDrops(true);
    liste_->viewport()->installEventFilter(this);
    // Whoever rebuilds the list: the old highlight is gone with its row.
    connect(liste_->model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { hell_ = QPersistentModelIndex(); });
}

QListWidgetItem* LinksAblage::_ziel(const QPoint& pos, const QMimeData* daten) const {
    if (!fein_ || !fein_() || !daten || !daten->hasFormat(MIME)) return nullptr;
    QListWidgetItem* it = liste_->itemAt(pos);
    if (!it) return nullptr;
    const std::optional<FeinEintrag> e = fein_eintrag(it->data(Qt::UserRole));
    if (!e || (e->art != ART_ORDNER && e->art != ART_ALLE && e->art != ART_KORB)) return nullptr;
    return it;
}

// Clears the old row before lighting the new one, so at most one is lit. The early returns keep a
// drag moving within one row, or over no valid row, from writing to the model each time.
void LinksAblage::_hervorheben(QListWidgetItem* it) {
    const QModelIndex neu = it ? liste_->indexFromItem(it) : QModelIndex();
    if (hell_.isValid() && hell_ == neu) return;
    if (!hell_.isValid() && !neu.isValid()) return;
    if (hell_.isValid()) liste_->model()->setData(hell_, QVariant(), ROLLE_HELL);
    hell_ = neu;
    if (hell_.isValid()) liste_->model()->setData(hell_, true, ROLLE_HELL);
}

bool LinksAblage::eventFilter(QObject* objekt, QEvent* e) {
    if (objekt != liste_->viewport()) return false;
    switch (e->type()) {
        case QEvent::DragEnter: {
            auto* d = static_cast<QDragEnterEvent*>(e);
            // Only mode and format count here, not the row: Qt sends no moves to a widget that
            // refused the enter, so entering over an unsuitable row would shut out the whole list.
            if (fein_ && fein_() && d->mimeData() && d->mimeData()->hasFormat(MIME))
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(e);
            QListWidgetItem* it = _ziel(d->position().toPoint(), d->mimeData());
            _hervorheben(it);
            if (it)
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        case QEvent::DragLeave: _hervorheben(nullptr); return true;
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            QListWidgetItem* it = _ziel(d->position().toPoint(), d->mimeData());
            // No leave event follows a drop, so the highlight is cleared here, for a refused drop
            // too.
            _hervorheben(nullptr);
            if (!it) {
                d->ignore();
                return true;
            }
            d->acceptProposedAction();
            // Copied now, because the row may be gone when the queued call runs.
            const QVariant daten = it->data(Qt::UserRole);
            QMetaObject::invokeMethod(
                this, [this, daten] { emit abgelegt(daten); }, Qt::QueuedConnection);
            return true;
        }
        default: return false;
    }
}

}  // namespace zv::app
