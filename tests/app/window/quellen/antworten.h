#pragma once
// The user, scripted: folders picked in the folder dialog and the buttons
// clicked in message boxes, in order, with a record of what was shown.

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QStringList>

#include "tests/app/target/ziel_hilfe.h"

namespace zv::test {

struct Box {
    QString titel, text, info;
    QStringList knoepfe;
};

struct Skript {
    QStringList ordner;    // answers of the folder dialog; "" cancels
    QStringList starts;    // the start folder of each dialog shown
    QStringList klicks;    // button texts to click; a box with none left is closed
    QList<Box> boxen;

    Skript() {
        app::ordnerwahl_umleiten([this](QWidget*, const QString&, const QString& start) {
            starts.append(start);
            return ordner.isEmpty() ? QString() : ordner.takeFirst();
        });
        app::modal_umleiten([this](QDialog& d) -> int {
            auto* box = qobject_cast<QMessageBox*>(&d);
            if (!box) return QDialog::Rejected;
            Box b{box->windowTitle(), box->text(), box->informativeText(), {}};
            for (QAbstractButton* k : box->buttons()) b.knoepfe.append(k->text().remove(u'&'));
            boxen.append(b);
            const QString klick = klicks.isEmpty() ? QString() : klicks.takeFirst();
            for (QAbstractButton* k : box->buttons())
                if (!klick.isEmpty() && k->text().remove(u'&') == klick) {
                    k->click();
                    return box->result();
                }
            box->reject();  // Escape or the close cross
            return box->result();
        });
    }
};

// A noise picture above the scan's lower size limit.
inline void bild(const QString& datei) {
    QImage img(200, 200, QImage::Format_RGB32);
    QRandomGenerator rnd(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, rnd.generate());
    img.save(datei, "PNG");
}

}  // namespace zv::test
