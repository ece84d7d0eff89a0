#pragma once
// The red drop field that marks the grid's selection for deletion; a click on
// it shows the marked files. It only signals: nothing is deleted from here.

#include <QLabel>

#include "app/shell/stil.h"

namespace zv::app {

class LoeschFeld : public QLabel {
    Q_OBJECT
public:
    // Its one "%s" takes the background.
    static inline const QString& STIL = LOESCHFELD_STIL;

    LoeschFeld();

    // Highlighted while a grid drag hovers over the field.
    void _hell(bool an);

signals:
    void abgelegt();
    void geklickt();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

}  // namespace zv::app
