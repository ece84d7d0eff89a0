#pragma once
// The target column: delete field, final-delete button, target root with its
// buttons, the folder tree with its buttons and the hint line.
//
// The target root lives only in the setting `ziel_wurzel`; everything that
// needs it reads the setting again, so a changed root counts at once.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct ZielAnschluss;
class LoeschFeld;
class ZielBaum;

// The widgets the main window keeps as its members.
struct WohinSpalte {
    QWidget* wohin = nullptr;  // the column itself, for the right pane
    LoeschFeld* loesch_feld = nullptr;
    QPushButton* b_endgueltig2 = nullptr;  // hidden until files are marked
    QLabel* ziel_text = nullptr;
    ZielBaum* baum = nullptr;
    QLabel* wohin_hinweis = nullptr;
};

// Builds and wires the column, then loads the target root. The caller places
// `wohin` (it has no parent yet).
WohinSpalte _wohin_spalte(const ZielAnschluss& a);

// Reads the root (the first call fixes the default), creates it when missing
// (a failure is silent), shows it and hands it to the tree.
void _ziel_laden(index::Verbindung& con, QLabel& ziel_text, ZielBaum& baum);

// Lets the user pick a new root in the folder dialog; stores it normalised
// and reloads. Cancelling changes nothing.
void _ziel_aendern(QWidget* fenster, index::Verbindung& con, QLabel& ziel_text, ZielBaum& baum);

// Opens the folder (the target root when `pfad` is empty) in the desktop's
// file manager; a folder that is not there opens nothing.
void _ordner_oeffnen(index::Verbindung& con, const QString& pfad);

}  // namespace zv::app
