#pragma once
// The row painter of the left list, for months and for fine-sort folders.

#include <QStyledItemDelegate>

namespace zv::app {

// The key of a browse-mode entry: month key, "unklar", "loeschen"; none for the all entry.
inline constexpr int ROLLE_SCHLUESSEL = Qt::UserRole;

// Label on the left, count right-aligned in grey; the whole row is painted
// here, without the style's selection background or focus frame.
class MonatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The count it paints beside the label (Qt::DisplayRole); a value that is
    // no number, such as an empty text, paints none.
    static constexpr int ANZAHL = Qt::UserRole + 1;
    static constexpr int HOVER = Qt::UserRole + 2;   // a grid drag hovers over the row
    static constexpr int FERTIG = Qt::UserRole + 3;  // the folder carries the done mark

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override;
};

}  // namespace zv::app
