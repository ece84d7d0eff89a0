#include "app/shell/modal.h"

#include <QDialog>
#include <QFileDialog>

namespace zv::app {

namespace {

ModalLauf& lauf() {
    static ModalLauf l;
    return l;
}

OrdnerWahl& wahl() {
    static OrdnerWahl w;
    return w;
}

}  // namespace

void modal_umleiten(ModalLauf l) { lauf() = std::move(l); }

int modal_ausfuehren(QDialog& dialog) { return lauf() ? lauf()(dialog) : dialog.exec(); }

QMessageBox::StandardButton meldung(QWidget* eltern, QMessageBox::Icon art, const QString& titel, const QString& text,
                                    QMessageBox::StandardButtons knoepfe) {
    QMessageBox box(art, titel, text, knoepfe, eltern);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(modal_ausfuehren(box));
}

void ordnerwahl_umleiten(OrdnerWahl w) { wahl() = std::move(w); }

QString ordner_waehlen(QWidget* eltern, const QString& titel, const QString& start) {
    if (wahl()) return wahl()(eltern, titel, start);
    return QFileDialog::getExistingDirectory(eltern, titel, start);
}

}  // namespace zv::app
