#include "app/grid/datei_model.h"

#include <QMimeData>
#include <QThreadPool>

#include "app/shell/klartext.h"
#include "app/shell/konstanten.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::app {

namespace {
// From about this many rows dropping them is felt: a cache miss for each of
// their strings, and freed memory the allocator would keep.
constexpr qsizetype GROSS = 20000;

// A large set is dropped by a pool thread, which then gives the memory back,
// so a click on the window's thread only swaps lists.
void freigeben(QList<index::Datei>&& alt) {
    if (alt.size() < GROSS) return;
    QThreadPool::globalInstance()->start([alt = std::move(alt)]() mutable {
        alt = {};
        platform::speicher_zurueckgeben();
    });
}
}  // namespace

void DateiModel::setzen(QList<index::Datei> neu) { setzen(std::move(neu), PfadIndex()); }

void DateiModel::setzen(QList<index::Datei> neu, PfadIndex gebaut) {
    beginResetModel();
    std::swap(zeilen, neu);
    std::swap(pos, gebaut);
    endResetModel();
    freigeben(std::move(neu));
}

int DateiModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(zeilen.size()); }

QVariant DateiModel::data(const QModelIndex& idx, int rolle) const {
    if (!idx.isValid() || idx.row() >= zeilen.size()) return {};
    const index::Datei& f = zeilen[idx.row()];
    switch (rolle) {
        case Qt::UserRole: return QVariant::fromValue(f);
        case Qt::ToolTipRole: return klartext_tipp(f.path);
        // What a screen reader says for a tile is what a user reads on it.
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return pfad::basisname(f.path);
        default: return {};
    }
}

Qt::ItemFlags DateiModel::flags(const QModelIndex& idx) const {
    const Qt::ItemFlags basis = QAbstractListModel::flags(idx);
    return idx.isValid() ? basis | Qt::ItemIsDragEnabled : basis;
}

QStringList DateiModel::mimeTypes() const { return {MIME}; }

QMimeData* DateiModel::mimeData(const QModelIndexList& indexes) const {
    auto* d = new QMimeData;
    d->setData(MIME, QByteArray::number(indexes.size()));
    return d;
}

void DateiModel::neu_zeichnen(const QString& pfad) {
    const int zeile = pos.zeile(zeilen, pfad);
    if (zeile < 0) return;
    const QModelIndex i = index(zeile, 0);
    emit dataChanged(i, i);
}

}  // namespace zv::app
