/*
 * Animates a progress bar by rewriting its style sheet: a timer calls _schritt, which shifts the
 * start of a repeating gradient and sets the sheet anew. Showing the bar starts the timer and
 * hiding it stops it, so a hidden bar costs no restyling.
 */
#include "app/shell/laufbalken.h"

#include <QTimer>

#include <cmath>

#include "app/shell/farben.h"

namespace zv::app {

namespace {

constexpr double PERIODE = 0.04;
constexpr int TAKT_MS = 70;

QString vier_stellen(double x) { return QString::number(x, 'f', 4); }

}  // namespace

LaufBalken::LaufBalken() : _takt(new QTimer(this)) {
    setTextVisible(false);
    connect(_takt, &QTimer::timeout, this, &LaufBalken::_schritt);
    // The stripes are in place before the bar is first shown.
    _schritt();
}

void LaufBalken::_schritt() {
    _x = std::fmod(_x + 0.004, PERIODE);
    if (_x < 0) _x += PERIODE;
    setStyleSheet(QStringLiteral("QProgressBar::chunk { border-radius: 4px; background: qlineargradient(spread:repeat, x1:") +
                  vier_stellen(_x) + QStringLiteral(", y1:0, x2:") + vier_stellen(_x + PERIODE) +
                  QStringLiteral(", y2:0.35, stop:0 ") + ACC + QStringLiteral(", stop:0.5 ") + ACC +
                  QStringLiteral(", stop:0.51 #ffd27a, stop:1 #ffd27a); }"));
}

void LaufBalken::showEvent(QShowEvent* e) {
    _takt->start(TAKT_MS);
    QProgressBar::showEvent(e);
}

void LaufBalken::hideEvent(QHideEvent* e) {
    _takt->stop();
    QProgressBar::hideEvent(e);
}

}  // namespace zv::app
