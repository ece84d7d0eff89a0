#pragma once
// Gives every top-level window (main window, dialogs, message boxes) a dark
// title bar when it is first shown. Installed once on the application object.

#include <QObject>
#include <QSet>

namespace zv::app {

class DunkleTitelleiste : public QObject {
    Q_OBJECT
public:
    explicit DunkleTitelleiste(QObject* eltern = nullptr);
    // Never consumes an event.
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    // Native handles already treated; a window is asked for once, also when it
    // is shown again or the desktop refused.
    QSet<quintptr> _erledigt;
};

}  // namespace zv::app
