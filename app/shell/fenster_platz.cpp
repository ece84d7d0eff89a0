/*
 * Fits a window and its frame into the screen's free area, treating width and height separately
 * with the same rule.
 */
#include "app/shell/fenster_platz.h"

#include <algorithm>
#include <utility>

namespace zv::app {

namespace {

// One axis: the length that fits, then the start that keeps it inside.
std::pair<int, int> einpassen(int start, int laenge, int frei_start, int frei_laenge, int davor, int dahinter,
                              int mindestens) {
    const int platz = frei_laenge - davor - dahinter;
    // The minimum is applied last and wins over the space: 768 high with 40 and 8 for the frame
    // leaves 720, but a minimum of 800 stays 800.
    laenge = std::max(std::min(laenge, platz), mindestens);
    const int kleinster = frei_start + davor;
    const int groesster = frei_start + frei_laenge - dahinter - laenge;
    // The lower bound wins, so that window starts at 40, not -40, and overflows at the bottom.
    start = std::max(std::min(start, groesster), kleinster);
    return {start, laenge};
}

}  // namespace

QRect im_bildschirm(const QRect& gewollt, const QRect& frei, const QMargins& rahmen, const QSize& mindestens) {
    const auto [x, breite] =
        einpassen(gewollt.x(), gewollt.width(), frei.x(), frei.width(), rahmen.left(), rahmen.right(), mindestens.width());
    const auto [y, hoehe] = einpassen(gewollt.y(), gewollt.height(), frei.y(), frei.height(), rahmen.top(),
                                      rahmen.bottom(), mindestens.height());
    return {x, y, breite, hoehe};
}

}  // namespace zv::app
