/*
 * Runs a job that moves files and turns its steps and result into signals. Both constructors
 * reduce their job to one lauf_, which run() calls with a fresh connection.
 */
#include "app/workers/ausfuehr_thread.h"

#include "app/shell/thread_rahmen.h"
#include "app/workers/zahl.h"

namespace zv::app {

AusfuehrThread::AusfuehrThread(QList<index::PlanEintrag> plan, bool kopieren_, Aufruf aufruf)
    : ArbeitsThread(QStringLiteral("AusfuehrThread"), nullptr),
      plan_(std::move(plan)),
      kopieren(kopieren_),
      lauf_([this, aufruf = std::move(aufruf)](index::Verbindung& con, const index::Schritte& s) {
          // Reads plan_ and kopieren through `this` when the run starts, so the plan is not copied
          // into the closure and the closure must not outlive the object.
          return aufruf(con, plan_, kopieren, s);
      }) {}

AusfuehrThread::AusfuehrThread(const QString& name, Lauf lauf)
    : ArbeitsThread(name, nullptr), kopieren(false), lauf_(std::move(lauf)) {}

void AusfuehrThread::run() {
    const index::Schritte melden = [this](qint64 i, qint64 n) { emit fortschritt(als_int(i), als_int(n)); };
    thread_rahmen(
        [&] {
            // Opened and closed on this thread; closed before `fertig` is sent.
            index::Verbindung con = index::connect();
            return lauf_(con, melden);
        },
        [this](const index::Ergebnis& e) { emit fertig(als_int(e.ok), e.fehler); },
        [this](const QString& text) { emit gescheitert(text); });
}

}  // namespace zv::app
