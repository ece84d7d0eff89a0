#pragma once
// The checksum pass, off the GUI thread.

#include <QString>

#include <functional>

#include "app/workers/arbeits_thread.h"
#include "engine/pruefsummen.h"

namespace zv::app {

class PruefThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Aufruf = std::function<bool(const index::Fortschritt&, index::Abbruch*)>;

    // `aufruf` stands in for the pass in tests; the pass keeps its 4 hashing threads.
    explicit PruefThread(Aufruf aufruf = [](const index::Fortschritt& f, index::Abbruch* a) {
        return index::pruefsummen(f, a);
    });

    index::Abbruch abbruch;

signals:
    void fortschritt(const QString& text, int i, int n);
    // True when the pass ran to its end, false when it was cancelled.
    void fertig(bool vollstaendig);
    // The pass stopped on an error, with its text; the crash log has the details.
    void gescheitert(const QString& text);

protected:
    void run() override;

private:
    Aufruf aufruf_;
};

}  // namespace zv::app
