#pragma once
// Undo of the newest logged batch, off the GUI thread, on a catalogue
// connection of its own. It moves files back like a sort run and cannot be
// cancelled either, so it reports like one and the window holds it in the
// sort run's place: the one guard and a close wait for its end.

#include "app/workers/ausfuehr_thread.h"
#include "engine/rueckgaengig.h"

namespace zv::app {

class RueckgaengigThread : public AusfuehrThread {
    Q_OBJECT
public:
    using Lauf = AusfuehrThread::Lauf;

    // `aufruf` stands in for the undo in tests.
    explicit RueckgaengigThread(Lauf aufruf = [](index::Verbindung& con, const index::Schritte& s) {
        return index::rueckgaengig(con, s);
    });
};

}  // namespace zv::app
