#pragma once
// In-program cut and paste: a folder or the grid's selected files are cut,
// and pasted later into another folder through a context menu. The cut lives
// in the window only (never on the system clipboard) and ends with the paste,
// with Escape or when the folder views are left.

#include <QList>
#include <QString>

#include <optional>

#include "engine/datensaetze.h"

namespace zv::app {

struct FeinAnschluss;

// How long the status after a folder paste stays.
inline constexpr int EINGEFUEGT_MS = 8000;

// At most one of the two is set.
struct Schnitt {
    std::optional<QString> ausgeschnitten;        // the folder row's path, as given
    std::optional<QList<qint64>> bilder_schnitt;  // catalogue ids in grid order

    bool aktiv() const;
    // Whether `pfad` is the cut folder (compared folded).
    bool ist_ordner(const QString& pfad) const;
};

// „Urlaub“ for a folder, "1 Bild" / "{n} Bilder" for files, empty for nothing.
QString _schnitt_text(const Schnitt& s);

// Escape enabled, tiles faded and the standing hint exactly while something
// is cut; the status bar is cleared otherwise. Repaints the grid.
void _schnitt_anzeigen(const Schnitt& s, const FeinAnschluss& a);

void _ausschneiden(Schnitt& s, const FeinAnschluss& a, const QString& pfad);
// Cuts the records' ids and clears the grid's selection.
void _bilder_ausschneiden(Schnitt& s, const FeinAnschluss& a, const QList<index::Datei>& aus);
void _ausschneiden_abbrechen(Schnitt& s, const FeinAnschluss& a);

// Pastes into `ziel`. The cut ends first, whatever follows. A folder moves
// through the engine (a refusal or a failing file system shows the warning
// "Nicht verschoben" with its text); files still in the catalogue go to the
// window's sorting with its dry run. While a sort run moves files nothing
// happens and the cut stays.
void _einfuegen(Schnitt& s, const FeinAnschluss& a, const QString& ziel);

}  // namespace zv::app
