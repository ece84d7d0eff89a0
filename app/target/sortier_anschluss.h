#pragma once
// What sorting, rotation, undo and the deletion marks need of their main
// window besides the shared services: the background runs and its thumbnail
// cache and grid model. A report slot left empty shows nothing. A value: see
// app/shell/fenster_dienste.h for its lifetime.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/shell/fenster_dienste.h"
#include "engine/plan.h"

namespace zv::app {

class DateiModel;
class ThumbCache;

struct SortierAnschluss {
    // Parent, connection, the guard every operation here asks first, the
    // epilogue, the status line and error list, and the grid's undo button
    // and hint after a rotation.
    FensterDienste dienste;
    // Starts the background run of an accepted plan.
    std::function<void(const QList<index::PlanEintrag>& plan_, bool kopieren)> ausfuehren_starten;
    // Starts the background undo of the newest batch; `ende` gets its result
    // on this thread once the run has ended and the guard allows again.
    using RueckgaengigEnde = std::function<void(int ok, const QStringList& fehler)>;
    std::function<void(RueckgaengigEnde ende)> rueckgaengig_starten;
    // The thumbnail memory and the grid model, for repainting turned files.
    ThumbCache* cache = nullptr;
    DateiModel* model = nullptr;
};

// `text`, followed by " · {n} Fehler" when there are errors.
QString mit_fehlerzahl(const QString& text, const QStringList& fehler);

// The status line and the warning, as the epilogue shows them after its refresh.
void _bericht(const FensterDienste& d, const QString& text, const QStringList& fehler);

}  // namespace zv::app
