#include "engine/prozess.h"

#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace zv::index {

ProzessErgebnis programm_ausfuehren(const QString& programm, const QStringList& argumente, int zeitlimit_ms) {
    ProzessErgebnis e;
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child before the exec: the program ends with whoever started
    // it, so a killed program leaves no ffmpeg behind. (The signal follows the
    // starting thread, which waits here until the child is done.) Had the
    // starter already gone, the child is not started at all.
    p.setChildProcessModifier([eltern = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != eltern) ::_exit(127);
    });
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
