// The one guard of every operation that writes the action log or moves files,
// and the services every subsystem gets of the window, the guard among them.

#include "app/shell/fenster_dienste.h"
#include "app/window/hauptfenster.h"
#include "app/workers/rueckgaengig_thread.h"
#include "languages/sprache.h"

namespace zv::app {

// A scan, a rotation or another move while the sort run or an undo moves
// files would work on rows the run is rewriting. A refusal says why, so a
// drop or a key that does nothing is not taken for a fault.
bool Hauptfenster::_aendern_erlaubt() {
    if (ausf.isNull()) return true;
    if (qobject_cast<RueckgaengigThread*>(ausf.data()))
        _melden(sprache::t(
            QStringLiteral("Gerade wird die letzte Aktion rückgängig gemacht – bitte warte, bis das fertig ist.")));
    else
        _melden(sprache::t(QStringLiteral("Gerade werden Dateien einsortiert – bitte warte, bis das fertig ist.")));
    return false;
}

// Each subsystem asks the guard in the function that changes files; the
// window's keys, buttons and slots hand on without asking.
FensterDienste Hauptfenster::_dienste() {
    FensterDienste d;
    d.fenster = this;
    d.con = &con;
    d.darf_aendern = [this] { return _aendern_erlaubt(); };
    d.nach_aktion = [this](const QString& text, const QStringList& fehler) { _nach_aktion(text, fehler); };
    d.melden = [this](const QString& text) { _melden(text); };
    d.fehler_zeigen = [this](const QStringList& fehler) { _fehler_zeigen(fehler); };
    d.ordner_zeigen = [this](const std::optional<QString>& p) { _ordner_zeigen(p); };
    d.einsortieren = [this](const QString& ziel, const std::optional<QList<index::Datei>>& aus) {
        _einsortieren(ziel, aus);
    };
    d.vormerken = [this] { _vormerken(); };
    d.wohin_hinweis = [this] { _wohin_hinweis(); };
    return d;
}

}  // namespace zv::app
