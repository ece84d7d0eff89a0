#pragma once
// A sort run, off the GUI thread, on a catalogue connection of its own. It
// cannot be cancelled.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/workers/arbeits_thread.h"
#include "engine/ausfuehren.h"
#include "engine/katalog.h"
#include "engine/plan.h"

namespace zv::app {

class AusfuehrThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Aufruf = std::function<index::Ergebnis(index::Verbindung&, const QList<index::PlanEintrag>&, bool,
                                                 const index::Schritte&)>;

    // `aufruf` stands in for the execution in tests.
    AusfuehrThread(QList<index::PlanEintrag> plan_, bool kopieren,
                   Aufruf aufruf = [](index::Verbindung& con, const QList<index::PlanEintrag>& p, bool k,
                                      const index::Schritte& s) { return index::ausfuehren(con, p, k, s); });

    const QList<index::PlanEintrag> plan_;
    const bool kopieren;

signals:
    void fortschritt(int i, int n);
    void fertig(int ok, const QStringList& fehler);
    // The run stopped on an error, with its text; the crash log has the details.
    void gescheitert(const QString& text);

protected:
    // Another run that moves files the same way: `lauf` gets the thread's own
    // connection and reports its steps; `name` is the crash log's.
    using Lauf = std::function<index::Ergebnis(index::Verbindung&, const index::Schritte&)>;
    AusfuehrThread(const QString& name, Lauf lauf);

    void run() override;

private:
    Lauf lauf_;
};

}  // namespace zv::app
