#pragma once
// The left list: months in the browse view, folders in fine-sort mode.

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QVariant>

namespace zv::app {

class LinksListe : public QListWidget {
    Q_OBJECT
public:
    LinksListe();

    // Fine-sort mode, where the entries are drop targets.
    bool fein = false;

signals:
    // Tiles were dropped on the entry with this item data.
    void abgelegt(const QVariant& daten);
};

// The row painter of the left list: rows of 180 x 30.
class MonatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
};

}  // namespace zv::app
