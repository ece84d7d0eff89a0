#pragma once
// Where a top-level window goes on a screen: common laptop screens
// (1366 x 768, 1280 x 800) are smaller than the window's first size, and a
// window that reaches past the screen's edge hides what lies at its bottom.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace zv::app {

// The window manager's frame assumed while a window has none yet (before it
// is first shown): a title bar and thin borders.
inline constexpr QMargins RAHMEN_ANNAHME{8, 40, 8, 8};

// `gewollt` (the window without its frame) made to fit `frei`, the screen's
// available area, together with its frame `rahmen`: the size shrinks where it
// is too big, never below `mindestens`, and the position moves so that the
// frame lies inside `frei` (where the size allows).
QRect im_bildschirm(const QRect& gewollt, const QRect& frei, const QMargins& rahmen, const QSize& mindestens);

}  // namespace zv::app
