/*
 * Turns errors that escape Qt event handlers into crash log entries, and gives the log its message
 * box through the callback the constructor registers.
 */
#include "crashlog/anwendung.h"

#include <QMessageBox>
#include <QThread>

#include "crashlog/absturz.h"

namespace zv::absturz {

Anwendung::Anwendung(int& argc, char** argv) : QApplication(argc, argv) { anzeige_setzen(&dialog_zeigen); }

bool Anwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (...) {
        // Stays outside the inner try: the unwinding of a cancelled thread passes through here,
        // and the catch-all below would stop it.
        const Fehlerbild f = aktueller_fehler();
        try {
            if (QThread::currentThread() == thread()) {
                _haken(f);
            } else {
                // An object living in a worker thread: no dialog from there.
                const QString name = QThread::currentThread()->objectName();
                // Qt returns an empty name for an unnamed thread; passed as absent, it is logged
                // as "?".
                _thread_haken(f, name.isEmpty() ? std::nullopt : std::optional<QString>(name));
            }
        } catch (...) {
        }
        return false;
    }
}

bool dialog_zeigen(const QString& titel, const QString& nachricht) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return false;
    // Blocks in a nested event loop, so further events, and their errors, pass through notify
    // while the box is open.
    QMessageBox::critical(nullptr, titel, nachricht, QMessageBox::Ok);
    return true;
}

}  // namespace zv::absturz
