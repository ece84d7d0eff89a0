#pragma once
// What follows the end of a phone import, once the window has freed its slot:
// the import folder becomes a source, the user reads what was fetched and
// what failed, and a scan reads the new files.

#include <QStringList>

#include <functional>

#include "engine/katalog.h"
#include "phone/holen.h"

class QWidget;

namespace zv::app {

struct HandyEndeAufrufe {
    std::function<void()> quellen_neu;                       // rebuild the source bar
    std::function<void(const QString&)> melden;              // a line in the status bar
    std::function<void(const QStringList&)> fehler_zeigen;   // the warning with the first error lines
    std::function<void()> scannen;                           // refuses by itself while jobs run
};

// A device that gave no access to its content gets only an explanation: no
// report, no source, no scan.
void handy_ende(QWidget* eltern, index::Verbindung& con, const handy::HandyErgebnis& erg,
                const HandyEndeAufrufe& aufrufe);

}  // namespace zv::app
