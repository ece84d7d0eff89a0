#pragma once
// The row painter of the left list, for months and for fine-sort folders.

#include <QStyledItemDelegate>

namespace zv::app {

// Item data of a left-list entry beyond its label (Qt::DisplayRole).
inline constexpr int ROLLE_SCHLUESSEL = Qt::UserRole;  // month key, "unklar", "loeschen"; none for the all entry
inline constexpr int ROLLE_ANZAHL = Qt::UserRole + 1;
inline constexpr int ROLLE_HOVER = Qt::UserRole + 2;   // a grid drag hovers over the row
inline constexpr int ROLLE_FERTIG = Qt::UserRole + 3;  // the folder carries the done mark

// Label on the left, count right-aligned in grey; the whole row is painted
// here, without the style's selection background or focus frame.
class MonatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
};

}  // namespace zv::app
