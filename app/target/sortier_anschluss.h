#pragma once
// What sorting, rotation, undo and the deletion marks need of their main
// window: the parent of their dialogs, its connection, its one guard, its
// reports and its thumbnail cache and grid model. A report slot left empty shows nothing.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "engine/plan.h"

class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class DateiModel;
class ThumbCache;

struct SortierAnschluss {
    QWidget* fenster = nullptr;        // parent of every question and dialog
    index::Verbindung* con = nullptr;  // the window's connection, GUI thread only
    // The window's one guard: false while a sort run or an undo moves files. Every
    // operation here that writes the action log or moves files asks it first
    // and does nothing while it says no. Empty: always allowed.
    std::function<bool()> aendern_erlaubt;
    // The common epilogue: refresh everything, then report text and errors.
    std::function<void(const QString& text, const QStringList& fehler)> nach_aktion;
    // Starts the background run of an accepted plan.
    std::function<void(const QList<index::PlanEintrag>& plan_, bool kopieren)> ausfuehren_starten;
    // Starts the background undo of the newest batch; `ende` gets its result
    // on this thread once the run has ended and the guard allows again.
    using RueckgaengigEnde = std::function<void(int ok, const QStringList& fehler)>;
    std::function<void(RueckgaengigEnde ende)> rueckgaengig_starten;
    // A line in the status bar (for 15000 ms), and the warning listing errors.
    std::function<void(const QString& text)> melden;
    std::function<void(const QStringList& fehler)> fehler_zeigen;
    // The grid's undo button and hint, after a rotation.
    std::function<void()> wohin_hinweis;
    // The thumbnail memory and the grid model, for repainting turned files.
    ThumbCache* cache = nullptr;
    DateiModel* model = nullptr;

    bool erlaubt() const { return !aendern_erlaubt || aendern_erlaubt(); }
};

// `text`, followed by " · {n} Fehler" when there are errors.
QString mit_fehlerzahl(const QString& text, const QStringList& fehler);

// The status line and the warning, as the epilogue shows them after its refresh.
void _bericht(const SortierAnschluss& a, const QString& text, const QStringList& fehler);

}  // namespace zv::app
