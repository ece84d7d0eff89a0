#include "app/grid/datei_model.h"

#include <QMimeData>

#include "app/shell/klartext.h"
#include "app/shell/konstanten.h"
#include "platform/pfad.h"

namespace zv::app {

void DateiModel::setzen(QList<index::Datei> neu) {
    beginResetModel();
    zeilen = std::move(neu);
    pos.clear();
    pos.reserve(zeilen.size());
    for (int i = 0; i < zeilen.size(); ++i) pos.insert(zeilen[i].path, i);
    endResetModel();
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
    const auto it = pos.constFind(pfad);
    if (it == pos.cend()) return;
    const QModelIndex i = index(it.value(), 0);
    emit dataChanged(i, i);
}

}  // namespace zv::app
