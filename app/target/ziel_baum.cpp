#include "app/target/ziel_baum.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>

#include "app/shell/konstanten.h"
#include "platform/pfad.h"

namespace zv::app {

ZielBaum::ZielBaum() : fs(new QFileSystemModel(this)) {
    fs->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    fs->setReadOnly(true);
    setModel(fs);
    for (int spalte : {1, 2, 3}) hideColumn(spalte);
    setHeaderHidden(true);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAnimated(true);
    // Without a root the model's top (the file system's "/") must stay out of sight.
    connect(fs, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& eltern, int von, int bis) {
        if (wurzel_da_ || eltern.isValid()) return;
        for (int r = von; r <= bis; ++r) setRowHidden(r, QModelIndex(), true);
    });
}

void ZielBaum::wurzel_setzen(const QString& pfad_) {
    const QString alt = wurzel_;
    wurzel_ = pfad::normalisieren(pfad_);
    wurzel_da_ = QFileInfo(wurzel_).isDir();
    if (!alt.isEmpty() && !pfad::gleich(alt, wurzel_)) {
        setCurrentIndex(QModelIndex());
        clearSelection();
    }
    const int oben = fs->rowCount(QModelIndex());
    for (int r = 0; r < oben; ++r) setRowHidden(r, QModelIndex(), !wurzel_da_);
    if (!wurzel_da_) {
        // Qt would otherwise list its former root or the working directory.
        setCurrentIndex(QModelIndex());
        setRootIndex(QModelIndex());
        return;
    }
    setRootIndex(fs->setRootPath(wurzel_));
}

std::optional<QString> ZielBaum::pfad(const QModelIndex& idx) const {
    if (!idx.isValid()) return std::nullopt;
    return fs->filePath(idx);
}

QModelIndex ZielBaum::index_von(const QString& ordner) const {
    if (!wurzel_da_ || !pfad::liegt_in(ordner, wurzel_)) return {};
    return fs->index(pfad::normalisieren(ordner));
}

QModelIndex ZielBaum::ablage_bei(const QPoint& pos, const QMimeData* daten) const {
    if (!wurzel_da_ || !daten || !daten->hasFormat(MIME)) return {};
    const QModelIndex idx = indexAt(pos);
    for (QModelIndex i = idx; i.isValid() && i != rootIndex(); i = i.parent())
        if (fs->fileInfo(i).isSymLink()) return {};
    return idx;
}

void ZielBaum::dragEnterEvent(QDragEnterEvent* e) {
    if (wurzel_da_ && e->mimeData()->hasFormat(MIME))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ZielBaum::dragMoveEvent(QDragMoveEvent* e) {
    const QModelIndex idx = ablage_bei(e->position().toPoint(), e->mimeData());
    if (!idx.isValid()) {
        e->ignore();
        return;
    }
    setCurrentIndex(idx);
    e->acceptProposedAction();
}

void ZielBaum::dropEvent(QDropEvent* e) {
    const QModelIndex idx = ablage_bei(e->position().toPoint(), e->mimeData());
    if (!idx.isValid()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    const QString ziel = fs->filePath(idx);
    QMetaObject::invokeMethod(this, [this, ziel] { emit abgelegt(ziel); }, Qt::QueuedConnection);
}

}  // namespace zv::app
