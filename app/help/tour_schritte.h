#pragma once
// The main window's guided tour: its eleven steps, starting it and
// remembering that it was seen.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "app/help/tour.h"

class QTabBar;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

// The window's members the steps point at, each read when the tour asks for
// it (not when the steps are built), so a rebuilt widget such as the scan
// button is still found. The window reads its members through QPointer.
struct TourZiele {
    std::function<QWidget*()> quell_leiste;
    std::function<QWidget*()> b_scan;
    std::function<QWidget*()> reiter;
    std::function<QWidget*()> monate;
    std::function<QWidget*()> raster;
    std::function<QWidget*()> wohin;
    std::function<QWidget*()> loesch_feld;
    std::function<QWidget*()> b_zurueck;
    std::function<QWidget*()> b_hilfe;
};

// The eleven steps in the active language; the first and the last have no target.
QList<TourSchritt> tour_schritte(const TourZiele& ziele);

// Does nothing while `tour` holds a running tour. Otherwise selects tab 0 of
// `reiter`, so the image view's targets are on screen, and starts a new tour
// over `fenster`, stored in `tour`; `fertig` is called when it ends.
void tour_starten(QWidget* fenster, QTabBar* reiter, QPointer<Tour>& tour, const TourZiele& ziele,
                  std::function<void()> fertig);

// What the end of a tour stores: tour_gesehen = true, committed at once.
void tour_gesehen_merken(index::Verbindung& con);

}  // namespace zv::app
