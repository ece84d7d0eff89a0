/*
 * Paints one row of the left list from its item data alone: background, label, done mark, then
 * count. Selection and drag hover share the filled card, and the rest is laid out from the label's
 * rectangle.
 */
#include "app/browse/monat_delegate.h"

#include <QPainter>

#include "app/shell/farben.h"

namespace zv::app {

void MonatDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant anzahl = index.data(ANZAHL);
    const bool hover = index.data(HOVER).toBool();
    const bool gewaehlt = option.state & QStyle::State_Selected;
    const QRect r = option.rect.adjusted(10, 0, -10, 0);

    if (gewaehlt || hover) {
        p->setRenderHint(QPainter::Antialiasing);
        // The outline belongs to the hover alone; a row that is only selected gets the fill
        // without a border.
        p->setPen(hover ? QPen(QColor(ACC)) : QPen(Qt::NoPen));
        p->setBrush(QColor(CARD));
        p->drawRoundedRect(option.rect.adjusted(4, 1, -4, -1), 6, 6);
    }

    QColor farbe(TXT);
    // Selection wins over the item's own foreground, so a red entry turns to the accent colour
    // while selected.
    if (gewaehlt)
        farbe = QColor(ACC);
    else if (const QVariant vorne = index.data(Qt::ForegroundRole); vorne.isValid())
        farbe = vorne.value<QBrush>().color();
    p->setPen(farbe);
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);

    if (index.data(FERTIG).toBool()) {
        p->setPen(QColor(GRUEN));
        // Starts 8 pixels after the measured end of the label, so the mark follows the text
        // instead of standing in a fixed column.
        const int x = r.left() + p->fontMetrics().horizontalAdvance(text) + 8;
        p->drawText(QRect(x, r.top(), 20, r.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("✓"));
    }
    // A row without a count (the fine-sort up row stores an empty text) shows none.
    bool zahl = false;
    const qlonglong n = anzahl.toLongLong(&zahl);
    if (zahl) {
        p->setPen(QColor(MUT));
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(n));
    }
    p->restore();
}

QSize MonatDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {180, 30}; }

}  // namespace zv::app
