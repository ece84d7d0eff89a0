#pragma once
// The progress bar of the background jobs: its filled part carries slanted
// stripes that keep moving while the bar is visible, so work is seen to go on
// even while the count rises slowly. It shows no text.

#include <QProgressBar>

class QTimer;

namespace zv::app {

class LaufBalken : public QProgressBar {
    Q_OBJECT
public:
    LaufBalken();

public slots:
    // One animation step: the stripes move by a tenth of their period.
    void _schritt();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    double _x = 0.0;  // stripe phase, in [0, 0.04)
    QTimer* _takt;
};

}  // namespace zv::app
