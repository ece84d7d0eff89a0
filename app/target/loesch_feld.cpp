/*
 * Turns mouse and drag events into two signals and changes the background while a suitable drag is
 * over the field.
 */
#include "app/target/loesch_feld.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "app/shell/konstanten.h"

namespace zv::app {

LoeschFeld::LoeschFeld() {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    _hell(false);
}

void LoeschFeld::_hell(bool an) {
    setStyleSheet(QString(STIL).replace(QStringLiteral("%s"), an ? QStringLiteral("#3a2422") : QStringLiteral("transparent")));
}

void LoeschFeld::mouseReleaseEvent(QMouseEvent*) { emit geklickt(); }

void LoeschFeld::dragEnterEvent(QDragEnterEvent* e) {
    if (!e->mimeData()->hasFormat(MIME)) {
        e->ignore();
        return;
    }
    _hell(true);
    // Without accepting here, Qt would deliver no drop to the field.
    e->acceptProposedAction();
}

void LoeschFeld::dragLeaveEvent(QDragLeaveEvent*) { _hell(false); }

void LoeschFeld::dropEvent(QDropEvent* e) {
    // Qt sends no leave event after a drop, so the highlight is cleared here, before the format
    // check.
    _hell(false);
    if (!e->mimeData()->hasFormat(MIME)) return;
    e->acceptProposedAction();
    emit abgelegt();
}

}  // namespace zv::app
