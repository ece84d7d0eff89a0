#pragma once
// The left list as a drop target for tiles dragged from the grid. Installed on
// a list, it takes the list's drag events over: in fine-sort mode a folder row,
// "Alles hier" and "🗑 Zum Löschen" light up under the drag and report a drop;
// everything else, and every drag in the month list, is refused. It never reads
// the drag's payload and never moves the list's items.
//
// The highlighted row is held as a persistent index, so a list cleared or
// rebuilt during a drag leaves nothing dangling: the highlight is simply gone.

#include <QObject>
#include <QPersistentModelIndex>
#include <QVariant>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QMimeData;

namespace zv::app {

class LinksAblage : public QObject {
    Q_OBJECT
public:
    // `fein` tells whether fine-sort mode is on (LinksListe::fein).
    LinksAblage(QListWidget* liste, std::function<bool()> fein);

    // The entry at `pos` (viewport coordinates) that takes a drag of `daten`.
    QListWidgetItem* _ziel(const QPoint& pos, const QMimeData* daten) const;
    // Moves the highlight to `it`; nothing removes it.
    void _hervorheben(QListWidgetItem* it);
    // The highlighted row; invalid when none.
    QPersistentModelIndex hell() const { return hell_; }

signals:
    // The item data of the entry that took a drop; sent once the drop has
    // returned, so dialogs opened by the receiver never run inside the drag.
    void abgelegt(const QVariant& daten);

protected:
    bool eventFilter(QObject* objekt, QEvent* e) override;

private:
    QListWidget* liste_;
    std::function<bool()> fein_;
    QPersistentModelIndex hell_;
};

}  // namespace zv::app
