#pragma once
// How the body of each worker thread runs (scan, checksum pass, sort run,
// update check, phone import). The thread carries a name before it starts, so
// a crash entry reads "Thread ScanThread:". Whatever escapes the body goes to
// the crash log and never ends the process; the body's last statement records
// its success, so the caller always learns whether the work got to its end and
// can finish with its result or with its failure end. The thumbnail pool has
// no result to hand on: its tasks call absturz::bewachen themselves and name
// the pool thread they run on (app/grid/thumb_cache.cpp).

#include <QString>
#include <QThread>

#include <optional>
#include <type_traits>
#include <utility>

#include "crashlog/absturz.h"

namespace zv::app {

// Names a thread for the crash log; call before it starts, so the worker never
// reads the name while another thread writes it.
inline void thread_benennen(QThread& thread, const QString& name) { thread.setObjectName(name); }

// Runs `koerper` through the crash log. No value when it ran to its end, else
// the first line of the error that stopped it (its kind when it had no text).
template <class Koerper>
std::optional<QString> bewacht_ausfuehren(Koerper&& koerper) {
    std::optional<QString> fehler = QString();
    absturz::bewachen([&] {
        try {
            koerper();
        } catch (...) {
            const absturz::Fehlerbild f = absturz::aktueller_fehler();
            const QString text = f.wert.isEmpty() ? f.typ : f.wert;
            fehler = text.section(u'\n', 0, 0).trimmed();
            throw;  // on to the crash log, with the chain of calls of the first throw
        }
        fehler.reset();
    });
    return fehler;
}

// The run of a worker that makes one call: its result goes to `fertig`, an
// error to `gescheitert` with its text. Exactly one of the two is called, as
// the last step, outside the guarded body, so nothing the call held (a
// catalogue connection) is still open then.
template <class Arbeit, class Fertig, class Gescheitert>
void thread_rahmen(Arbeit&& arbeit, Fertig&& fertig, Gescheitert&& gescheitert) {
    std::optional<std::invoke_result_t<Arbeit&>> ergebnis;
    const std::optional<QString> fehler = bewacht_ausfuehren([&] { ergebnis.emplace(arbeit()); });
    if (!fehler && ergebnis)
        fertig(std::move(*ergebnis));
    else
        gescheitert(fehler.value_or(QString()));
}

}  // namespace zv::app
