#pragma once
// The guided-tour overlay: a child of the main window that covers it, dims
// everything but a rounded hole around the widget a step explains, and shows
// a speech bubble with the step's title, text and buttons.

#include <QList>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace zv::app {

struct TourSchritt {
    // The widget to highlight, or null for none. Called at every placement and
    // every repaint, so it must read the window's current member (held through
    // QPointer: a rebuilt or deleted widget then reads as the new one or null).
    std::function<QWidget*()> ziel;
    QString titel;  // already translated
    QString text;   // already translated; blank lines separate paragraphs
};

class Tour : public QWidget {
    Q_OBJECT
public:
    // Shows itself at once and opens the first step; an empty list ends the
    // tour (and calls `fertig`) before the constructor returns.
    Tour(QWidget* fenster, QList<TourSchritt> schritte, std::function<void()> fertig);

    // Shows step `i` (a negative index shows the first), or ends the tour
    // when `i` is past the last step.
    void _gehe(int i);
    // Removes the overlay and calls `fertig`, after the last step or on skip.
    void beenden();

    // The current target's rectangle in window coordinates, grown by 6 on
    // every side; none without a target or when it is not visible.
    std::optional<QRect> _ziel() const;
    // Fits the overlay to the window, places the bubble and the arrow.
    void _anordnen();

    QWidget* const fenster;
    QList<TourSchritt> schritte;
    std::function<void()> fertig;
    int i = 0;
    QFrame* blase = nullptr;
    QLabel* nr = nullptr;
    QLabel* titel = nullptr;
    QLabel* text = nullptr;
    QPushButton* b_ueber = nullptr;
    QPushButton* b_zurueck = nullptr;
    QPushButton* b_weiter = nullptr;
    // The arrow from the bubble to the target, tip first; none without arrow.
    std::optional<QPolygonF> pfeil;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void blase_bauen();
};

}  // namespace zv::app
