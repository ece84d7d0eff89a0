#pragma once
// A layout that sets its items side by side at their preferred sizes and
// wraps into a new row when the next item would pass the right edge. Its
// height follows the width it gets, and it says so, so the widget that carries
// it grows by as many rows as it needs instead of widening the window.

#include <QLayout>
#include <QList>

namespace zv::app {

class FlussLayout : public QLayout {
public:
    explicit FlussLayout(QWidget* eltern = nullptr, int abstand = 6);
    ~FlussLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int breite) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    // Places the items in `rect` (only measures with `nur_messen`) and gives
    // the height they use.
    int _anordnen(const QRect& rect, bool nur_messen = false) const;

private:
    QList<QLayoutItem*> _items;
    const int _abstand;
};

}  // namespace zv::app
