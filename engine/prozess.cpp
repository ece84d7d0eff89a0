#include "engine/prozess.h"

#include <QProcess>

namespace zv::index {

ProzessErgebnis programm_ausfuehren(const QString& programm, const QStringList& argumente, int zeitlimit_ms) {
    ProzessErgebnis e;
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(programm, argumente, QIODevice::ReadOnly);
    if (!p.waitForStarted(zeitlimit_ms)) return e;
    e.gestartet = true;
    if (!p.waitForFinished(zeitlimit_ms)) {
        e.zeit_abgelaufen = p.state() != QProcess::NotRunning;
        p.kill();
        p.waitForFinished(5000);
        e.ausgabe = p.readAllStandardOutput();
        return e;
    }
    e.ausgabe = p.readAllStandardOutput();
    e.normal_beendet = p.exitStatus() == QProcess::NormalExit;
    e.exit_code = p.exitCode();
    return e;
}

}  // namespace zv::index
