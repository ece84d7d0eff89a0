#pragma once
// Adding and removing source folders. All catalogue work goes through the
// window's connection; the dialogs run through the target column's modal
// seams, so tests answer them.

#include <QString>

#include <functional>

#include "engine/datensaetze.h"
#include "engine/katalog.h"

class QWidget;

namespace zv::app {

// What the window does around the two operations.
struct QuellAufrufe {
    std::function<void()> quellen_neu;   // rebuild the source bar
    std::function<void()> alles_neu;     // refresh counters, filters and the view
    std::function<void()> scannen;       // one scan of all sources (refuses by itself while jobs run)
    std::function<void()> fein_starten;  // fine sorting at the target root
    std::function<bool()> scan_laeuft;   // a scan is reading the sources now
};

// True when `pfad` may not be a source: it is the target root `ziel` or a
// folder above it (whole names, compared normalised and folded).
bool als_quelle_verweigert(const QString& pfad, const QString& ziel);

// Where the next folder dialog opens after `gewaehlt` was picked: its parent
// (a root stays the root), or `gewaehlt` itself when it has no parent part.
QString quelle_start_nach(const QString& gewaehlt);

// The add loop: folder dialog, target test, "one more?" question; one scan at
// the end when at least one folder was registered, none when the user chose
// fine sorting instead.
void quelle_dazu(QWidget* eltern, index::Verbindung& con, const QuellAufrufe& aufrufe);

// Removes source `q` from the list after a question; files on disk stay.
// Refused with a message while a scan runs, which would write the source's
// rows back.
void quelle_weg(QWidget* eltern, index::Verbindung& con, const index::Quelle& q, const QuellAufrufe& aufrufe);

}  // namespace zv::app
