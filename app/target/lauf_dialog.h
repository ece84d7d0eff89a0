#pragma once
// The progress of a sort run: window-modal, without a cancel button (a run
// cannot be stopped), shown only once the run has lasted 400 ms. It holds no
// worker: whoever starts the run tells it of each step and of the end.

#include <QList>
#include <QProgressDialog>

#include "engine/plan.h"

namespace zv::app {

class LaufDialog : public QProgressDialog {
    Q_OBJECT
public:
    // `gesamt`: the entries the run moves or copies (see zu_bewegen).
    LaufDialog(QWidget* fenster, bool kopieren, int gesamt);
    // Another run with its own label; `gesamt` 0 until the run tells (schritt_von).
    LaufDialog(QWidget* fenster, const QString& text, int gesamt = 0);

    // Entries done so far.
    void schritt(int i);
    // `i` of `n`, for a run whose total shows only as it goes.
    void schritt_von(int i, int n);
    // A close of the window waits for the run: say so in place of the label.
    void schliessen_ankuendigen();
    // The run has ended: hide now, delete from the event loop. Safe to call
    // from a slot of the dialog's own signals.
    void beenden();

protected:
    // Closing the dialog is closing the window: the run goes on, and the
    // window postpones its close until every file is in place.
    void closeEvent(QCloseEvent* e) override;
};

// The entries a run moves or copies: duplicates are only marked and not counted.
int zu_bewegen(const QList<index::PlanEintrag>& plan_);

}  // namespace zv::app
