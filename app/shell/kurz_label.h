#pragma once
// A one-line plain-text label that may get less room than its text: it then
// shows the text cut short with "…", so a narrow window does not have to
// grow. Its text stays whole, and so does what a screen reader says.

#include <QLabel>

namespace zv::app {

class KurzLabel : public QLabel {
    Q_OBJECT
public:
    explicit KurzLabel(const QString& text = {}, QWidget* eltern = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace zv::app
