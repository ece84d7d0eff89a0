#pragma once
// Every modal dialog and message box of the window runs through these
// functions, so a test can answer it in place of the user.

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace zv::app {

// Runs a built dialog and gives its result (QDialog::exec by default).
using ModalLauf = std::function<int(QDialog&)>;
// Replaces the run of every dialog and message box below (null restores exec).
void modal_umleiten(ModalLauf lauf);
int modal_ausfuehren(QDialog& dialog);

// A message box with the given icon, title, plain text and standard buttons;
// the answer is the button chosen.
QMessageBox::StandardButton meldung(QWidget* eltern, QMessageBox::Icon art, const QString& titel, const QString& text,
                                    QMessageBox::StandardButtons knoepfe = QMessageBox::Ok);

// A box built as Qt's QMessageBox::question/information/warning build theirs:
// the text format Qt detects, `vorgabe` the button Return presses (NoButton:
// the first accepting one); Cancel when the box is closed without a button.
QMessageBox::StandardButton standard_box(QWidget* eltern, QMessageBox::Icon art, const QString& titel,
                                         const QString& text, QMessageBox::StandardButtons knoepfe = QMessageBox::Ok,
                                         QMessageBox::StandardButton vorgabe = QMessageBox::NoButton);

// The about box as QMessageBox::about builds it: the window's icon, one Ok.
void ueber_box(QWidget* eltern, const QString& titel, const QString& text);

// Qt's folder dialog, run as the dialogs above: the folder picked, empty when
// cancelled.
using OrdnerWahl = std::function<QString(QWidget* eltern, const QString& titel, const QString& start)>;
// Replaces the folder dialog (null restores it).
void ordnerwahl_umleiten(OrdnerWahl wahl);
QString ordner_waehlen(QWidget* eltern, const QString& titel, const QString& start);

}  // namespace zv::app
