/*
 * Runs the guided tour as an overlay over the window. The constructor builds the bubble, hooks up
 * buttons and event filters and opens the first step; from then on buttons and keys all lead to
 * _gehe(), which fills the bubble and has _anordnen() place it and set the arrow. paintEvent()
 * then draws the dimming, the hole and that arrow. beenden() is the single way out, for skipping
 * as for the last step.
 */
#include "app/help/tour.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shell/farben.h"
#include "languages/sprache.h"

namespace zv::app {

using sprache::t;

Tour::Tour(QWidget* fenster_, QList<TourSchritt> schritte_, std::function<void()> fertig_)
    : QWidget(fenster_), fenster(fenster_), schritte(std::move(schritte_)), fertig(std::move(fertig_)) {
    // Comes first, because the connections and the filter loop below use the buttons it creates.
    blase_bauen();
    connect(b_ueber, &QPushButton::clicked, this, &Tour::beenden);
    // `i` is read at the click, not at connection time, so one connection serves every step.
    connect(b_zurueck, &QPushButton::clicked, this, [this] { _gehe(i - 1); });
    connect(b_weiter, &QPushButton::clicked, this, [this] { _gehe(i + 1); });
    pfeil.reset();
    // The overlay is not in a layout and does not grow with the window; this filter reports the
    // window's resizes.
    fenster->installEventFilter(this);
    // A focused push button takes the arrow keys for focus moves; the tour's
    // arrows must work whichever of its buttons has the focus, and no window
    // shortcut may take a key pressed on one.
    for (QPushButton* b : {b_ueber, b_zurueck, b_weiter}) b->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    show();
    // With an empty list 0 >= 0 holds and beenden() runs right here. It uses deleteLater, so the
    // object stays valid until the constructor and its caller are through.
    _gehe(0);
}

void Tour::blase_bauen() {
    blase = new QFrame(this);
    blase->setObjectName(QStringLiteral("blase"));
    // The name limits background and border to this frame. A plain QFrame rule would match the
    // labels too, since QLabel derives from QFrame.
    blase->setStyleSheet(QStringLiteral("QFrame#blase { background: ") + CARD + QStringLiteral("; border: 1px solid ") +
                         ACC +
                         QStringLiteral("; border-radius: 10px; }QLabel { background: transparent; border: none; }"));
    auto* bl = new QVBoxLayout(blase);
    bl->setContentsMargins(18, 14, 18, 14);
    bl->setSpacing(8);
    nr = new QLabel(blase);
    nr->setObjectName(QStringLiteral("mut"));
    titel = new QLabel(blase);
    titel->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: 600; color: ") + ACC + u';');
    text = new QLabel(blase);
    text->setWordWrap(true);
    // With the width fixed, a longer text only makes the bubble taller. Together with the side
    // margins of 18 the bubble is at least 416 wide.
    text->setFixedWidth(380);
    bl->addWidget(nr);
    bl->addWidget(titel);
    bl->addWidget(text);
    auto* knoepfe = new QHBoxLayout;
    b_ueber = new QPushButton(t(QStringLiteral("Überspringen")), blase);
    b_ueber->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: ") + MUT +
                           QStringLiteral("; }QPushButton:hover { color: ") + TXT + QStringLiteral("; }"));
    b_zurueck = new QPushButton(t(QStringLiteral("Zurück")), blase);
    b_weiter = new QPushButton(blase);
    b_weiter->setObjectName(QStringLiteral("akzent"));
    knoepfe->addWidget(b_ueber);
    knoepfe->addStretch();
    knoepfe->addWidget(b_zurueck);
    knoepfe->addWidget(b_weiter);
    bl->addLayout(knoepfe);
}

void Tour::_gehe(int neu) {
    const auto n = static_cast<int>(schritte.size());
    // With 11 steps the last index is 10, so "next" there passes 11 and ends the tour.
    if (neu >= n) {
        beenden();
        return;
    }
    i = std::max(0, neu);
    const TourSchritt& s = schritte[i];
    nr->setText(QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n));
    titel->setText(s.titel);
    text->setText(s.text);
    b_zurueck->setVisible(i > 0);
    b_weiter->setText(i == n - 1 ? t(QStringLiteral("Los geht's")) : t(QStringLiteral("Weiter")));
    // Also takes the focus back from the back button, which was just hidden if this is the first
    // step.
    b_weiter->setFocus();
    // Last, because the bubble is sized from the texts set above.
    _anordnen();
}

void Tour::beenden() {
    // Without this, a resize before the deferred deletion would still place the overlay. Deletion
    // is deferred because the call may come from a button's click or the tour's own key handler,
    // which are still running.
    fenster->removeEventFilter(this);
    hide();
    deleteLater();
    if (fertig) fertig();
}

bool Tour::eventFilter(QObject* obj, QEvent* e) {
    if (obj == fenster && e->type() == QEvent::Resize) {
        _anordnen();
        // The window must still handle its own resize. Its width and height are already the new
        // ones here.
        return false;
    }
    if (obj != fenster && e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    if (obj != fenster && e->type() == QEvent::KeyPress) {
        auto* taste = static_cast<QKeyEvent*>(e);
        // Only the arrows are taken over. Space still reaches the focused button and presses it,
        // so it skips or goes back when one of those buttons has the focus.
        if (taste->key() == Qt::Key_Left || taste->key() == Qt::Key_Right) {
            keyPressEvent(taste);
            return true;
        }
    }
    return false;
}

bool Tour::event(QEvent* e) {
    // The window's shortcuts (Space opens the photo, Delete marks it) would
    // take the keys before the tour sees them: while it has the focus, every
    // key is a key press of the tour or its buttons.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    // Everything else must go on to QWidget, which calls the key, mouse and paint handlers below.
    return QWidget::event(e);
}

void Tour::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape: beenden(); break;
        case Qt::Key_Right:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: _gehe(i + 1); break;
        case Qt::Key_Left: _gehe(i - 1); break;
        default: break;
    }
    // Every key that reaches the tour ends here, also the ones it ignores.
    e->accept();
}

void Tour::mousePressEvent(QMouseEvent* e) {
    // Nothing under the overlay, the highlighted widget included, is clickable.
    e->accept();
}

void Tour::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath flaeche;
    flaeche.addRect(QRectF(rect()));
    // Asked anew at each repaint, whereas the arrow stays as _anordnen() last set it.
    const std::optional<QRect> r = _ziel();
    QPainterPath loch;
    if (r) {
        loch.addRoundedRect(QRectF(*r), 8, 8);
        // Cutting the hole out of the filled area lets the target show through undimmed. Without a
        // target the whole window is dimmed.
        flaeche = flaeche.subtracted(loch);
    }
    p.fillPath(flaeche, QColor(0, 0, 0, 170));
    if (r) {
        p.setPen(QPen(QColor(ACC), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(loch);
    }
    // There is no arrow when the step has no target or the bubble had to be put on top of it.
    if (pfeil) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(ACC));
        p.drawPolygon(*pfeil);
    }
}

}  // namespace zv::app
