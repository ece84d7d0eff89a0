/*
 * Cuts the text to the width at hand on each paint and reports a small minimum width, so a layout
 * may shrink the label.
 */
#include "app/shell/kurz_label.h"

#include <QPainter>
#include <QStyle>

namespace zv::app {

KurzLabel::KurzLabel(const QString& text, QWidget* eltern) : QLabel(text, eltern) {
    setTextFormat(Qt::PlainText);
}

// Room for a few letters and the ellipsis.
QSize KurzLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("Ww…")) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

void KurzLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect();
    const QString gezeigt = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    // visualAlignment swaps left and right for a right-to-left layout, as drawItemText gets the
    // alignment as already resolved.
    style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          gezeigt, foregroundRole());
}

}  // namespace zv::app
