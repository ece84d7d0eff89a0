#include "app/shell/dunkle_titelleiste.h"

#include <QEvent>
#include <QWidget>

#include "platform/gui/desktop.h"

namespace zv::app {

DunkleTitelleiste::DunkleTitelleiste(QObject* eltern) : QObject(eltern) {}

bool DunkleTitelleiste::eventFilter(QObject* obj, QEvent* ev) {
    // The type first: nearly every event of the program passes here.
    if (ev->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || !w->isWindow()) return false;
    const quintptr handle = static_cast<quintptr>(w->winId());
    if (_erledigt.contains(handle)) return false;
    _erledigt.insert(handle);
    try {
        platform::gui::titelleiste_dunkel(handle);
    } catch (...) {
        // A title bar that stays light is no reason to disturb the window.
    }
    return false;
}

}  // namespace zv::app
