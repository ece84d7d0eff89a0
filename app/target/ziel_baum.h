#pragma once
// The tree of folders below the target root: a live view of the disk and the
// drop target for tiles dragged from the grid.

#include <QFileSystemModel>
#include <QTreeView>

#include <optional>

namespace zv::app {

class ZielBaum : public QTreeView {
    Q_OBJECT
public:
    ZielBaum();

    // Lists the folders below `pfad`. A root that is no folder leaves the tree
    // empty and refuses every drop, so nothing can land elsewhere; another root
    // than before clears the current folder.
    void wurzel_setzen(const QString& pfad);

    // The model's path of `idx` (forward slashes), nothing for an invalid
    // index; without an argument that of the current folder.
    std::optional<QString> pfad(const QModelIndex& idx) const;
    std::optional<QString> pfad() const { return pfad(currentIndex()); }

    // The row of `ordner`, found in the model (invalid when it is not below the root).
    QModelIndex index_von(const QString& ordner) const;

    QFileSystemModel* fs;

signals:
    // A grid drag was dropped on this folder. Sent once the drop has returned,
    // so dialogs opened by the receiver never run inside the drag loop.
    void abgelegt(const QString& pfad);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // A folder row that takes a drop: not a link and not inside one, since
    // photos moved there would leave the root while counting as sorted.
    QModelIndex ablage_bei(const QPoint& pos, const QMimeData* daten) const;

    bool wurzel_da_ = false;
    QString wurzel_;
};

}  // namespace zv::app
