/*
 * Runs dialogs through one replaceable function and builds the message boxes and the folder dialog
 * that use it. The box functions construct a dialog on the stack, pass it to modal_ausfuehren and
 * turn the result into a button or a path. Two process-wide function objects hold the
 * replacements; while they are empty, the real dialogs run.
 */
#include "app/shell/modal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QPushButton>
#include <QUrl>

namespace zv::app {

namespace {

ModalLauf& lauf() {
    static ModalLauf l;
    return l;
}

// A local static, so it exists, empty, from the first call on, whichever function asks first.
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
    // Without this, Qt would guess the format, and text that looks like markup would be rendered
    // instead of shown as written.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(modal_ausfuehren(box));
}

QMessageBox::StandardButton standard_box(QWidget* eltern, QMessageBox::Icon art, const QString& titel,
                                         const QString& text, QMessageBox::StandardButtons knoepfe,
                                         QMessageBox::StandardButton vorgabe) {
    // Starts without buttons, since the loop below adds them one at a time and needs each button's
    // role to pick the default.
    QMessageBox box(art, titel, text, QMessageBox::NoButton, eltern);
    auto* leiste = box.findChild<QDialogButtonBox*>();
    // Walks the button bits from lowest to highest. For Ok | Cancel without a `vorgabe`, Ok comes
    // first, has the accept role and becomes the default; at Cancel a default exists, so the loop
    // goes on.
    for (uint maske = QMessageBox::FirstButton; maske <= QMessageBox::LastButton; maske <<= 1) {
        const uint k = knoepfe & maske;
        if (!k) continue;
        QPushButton* knopf = box.addButton(static_cast<QMessageBox::StandardButton>(k));
        if (box.defaultButton()) continue;
        if ((vorgabe == QMessageBox::NoButton && leiste->buttonRole(knopf) == QDialogButtonBox::AcceptRole) ||
            (vorgabe != QMessageBox::NoButton && k == uint(vorgabe)))
            box.setDefaultButton(knopf);
    }
    const int ergebnis = modal_ausfuehren(box);
    // A button clicked in the box counts before the number returned. A replaced run that clicks
    // nothing can thus answer with a button's value, and -1 becomes Cancel.
    if (box.clickedButton()) return box.standardButton(box.clickedButton());
    if (ergebnis == -1) return QMessageBox::Cancel;
    return static_cast<QMessageBox::StandardButton>(ergebnis);
}

void ueber_box(QWidget* eltern, const QString& titel, const QString& text) {
    QMessageBox box(QMessageBox::Information, titel, text, QMessageBox::NoButton, eltern);
    const QIcon symbol = box.windowIcon();
    // actualSize gives at most 64x64, so a smaller icon is not enlarged.
    box.setIconPixmap(symbol.pixmap(symbol.actualSize(QSize(64, 64))));
    modal_ausfuehren(box);
}

void ordnerwahl_umleiten(OrdnerWahl w) { wahl() = std::move(w); }

QString ordner_waehlen(QWidget* eltern, const QString& titel, const QString& start) {
    // A replacement set here answers directly: no dialog is built and modal_ausfuehren is not
    // called.
    if (wahl()) return wahl()(eltern, titel, start);
    // Built as QFileDialog::getExistingDirectory builds its own, so it runs
    // through the seam like every other dialog.
    QFileDialog d(eltern, titel, start);
    d.setFileMode(QFileDialog::Directory);
    d.setOptions(QFileDialog::ShowDirsOnly);
    d.setSupportedSchemes({QStringLiteral("file")});
    if (modal_ausfuehren(d) != QDialog::Accepted) return {};
    const QUrl url = d.selectedUrls().value(0);
    // An empty selection yields an empty string, a local folder its path, and another URL its full
    // text.
    return url.isLocalFile() || url.isEmpty() ? url.toLocalFile() : url.toString();
}

}  // namespace zv::app
