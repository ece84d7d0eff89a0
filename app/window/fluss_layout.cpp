/*
 * Lays items out in rows that wrap at the available width. Measuring and placing share one walk
 * over the items, _anordnen, so the height promised for a width is the one used when the items are
 * set. The layout owns its items until takeAt hands one out.
 */
#include "app/window/fluss_layout.h"

#include <algorithm>

namespace zv::app {

FlussLayout::FlussLayout(QWidget* eltern, int abstand) : QLayout(eltern), _abstand(abstand) {
    setContentsMargins(0, 0, 0, 0);
}

FlussLayout::~FlussLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlussLayout::addItem(QLayoutItem* item) { _items.append(item); }

int FlussLayout::count() const { return int(_items.size()); }

QLayoutItem* FlussLayout::itemAt(int i) const { return i >= 0 && i < _items.size() ? _items[i] : nullptr; }

QLayoutItem* FlussLayout::takeAt(int i) { return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr; }

Qt::Orientations FlussLayout::expandingDirections() const { return {}; }

bool FlussLayout::hasHeightForWidth() const { return true; }

int FlussLayout::heightForWidth(int breite) const { return _anordnen(QRect(0, 0, breite, 0), true); }

void FlussLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    _anordnen(rect);
}

QSize FlussLayout::sizeHint() const { return minimumSize(); }

QSize FlussLayout::minimumSize() const {
    QSize groesse(-1, -1);
    // Widths and heights are maximised separately: 80x20 and 50x30 give 80x30.
    for (const QLayoutItem* item : _items) groesse = groesse.expandedTo(item->minimumSize());
    return groesse;
}

// With width 100, spacing 6 and two 50x20 items, the second would end at 56 + 50 = 106, so it
// wraps to y = 26 and the height is 46.
int FlussLayout::_anordnen(const QRect& rect, bool nur_messen) const {
    int x = rect.x(), y = rect.y(), zeile = 0;
    for (QLayoutItem* item : _items) {
        const QSize h = item->sizeHint();
        // A row ends only after an item of some height, so an item wider than
        // the whole width stands alone in its row instead of below an empty one.
        if (x + h.width() > rect.x() + rect.width() && zeile > 0) {
            x = rect.x();
            y += zeile + _abstand;
            zeile = 0;
        }
        if (!nur_messen) item->setGeometry(QRect(QPoint(x, y), h));
        x += h.width() + _abstand;
        zeile = std::max(zeile, h.height());
    }
    return y + zeile - rect.y();
}

}  // namespace zv::app
