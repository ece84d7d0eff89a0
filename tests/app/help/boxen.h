#pragma once
// Answers the message boxes a call opens and remembers what they said.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace zv::test {

struct Box {
    QMessageBox::Icon icon;
    QString titel;
    QString text;
    Qt::TextFormat format;
    QStringList knoepfe;
};

class Boxen {
public:
    // `klick` names the button to press; empty: the first one. Before pressing,
    // `vorher` sees the open box (the clipboard, say, is read there).
    explicit Boxen(QString klick = {}, std::function<void(QMessageBox*)> vorher = {})
        : klick_(std::move(klick)), vorher_(std::move(vorher)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { antworten(); });
        timer_.start();
    }

    QList<Box> gesehen;

private:
    void antworten() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        Box b{box->icon(), box->windowTitle(), box->text(), box->textFormat(), {}};
        for (QAbstractButton* k : box->buttons()) b.knoepfe.append(k->text().remove(u'&'));
        gesehen.append(b);
        if (vorher_) vorher_(box);
        QAbstractButton* ziel = box->buttons().value(0);
        for (QAbstractButton* k : box->buttons())
            if (!klick_.isEmpty() && k->text().remove(u'&') == klick_) ziel = k;
        if (klick_ == QLatin1String("Esc"))
            box->reject();
        else if (ziel)
            ziel->click();
    }

    QString klick_;
    std::function<void(QMessageBox*)> vorher_;
    QTimer timer_;
};

}  // namespace zv::test
