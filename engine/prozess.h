#pragma once
// External programs: fixed argument list, never a shell, a time-out and a kill.
// Works on any thread without an event loop. The program never outlives the
// process that started it, also when that one is killed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zv::index {

struct ProzessErgebnis {
    bool gestartet = false;           // false: the program was not found or could not start
    bool zeit_abgelaufen = false;     // killed after the time-out
    int exit_code = -1;               // valid when it ended normally
    bool normal_beendet = false;      // ended by itself, not by a signal or the kill
    QByteArray ausgabe;               // standard output; standard error is discarded
};

ProzessErgebnis programm_ausfuehren(const QString& programm, const QStringList& argumente, int zeitlimit_ms);

}  // namespace zv::index
