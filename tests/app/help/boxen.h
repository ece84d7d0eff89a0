#pragma once
// Answers the message boxes a call opens, through the window's modal seam,
// and remembers what they said.

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>

#include <functional>

#include "app/shell/modal.h"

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
        app::modal_umleiten([this](QDialog& d) { return antworten(d); });
    }
    ~Boxen() { app::modal_umleiten(nullptr); }
    Boxen(const Boxen&) = delete;
    Boxen& operator=(const Boxen&) = delete;

    QList<Box> gesehen;

private:
    int antworten(QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        if (!box) {
            d.reject();
            return d.result();
        }
        // Shown as the user sees it: a box without buttons gets its Ok here.
        box->show();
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
        box->hide();
        return box->result();
    }

    QString klick_;
    std::function<void(QMessageBox*)> vorher_;
};

}  // namespace zv::test
