#pragma once
// The scan of every source folder and the target root, off the GUI thread.

#include <QString>

#include <functional>

#include "app/workers/arbeits_thread.h"
#include "app/workers/metatypen.h"
#include "engine/scan.h"

namespace zv::app {

class ScanThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Aufruf = std::function<index::ScanErgebnis(const index::Fortschritt&, index::Abbruch*)>;

    // `aufruf` stands in for the scan in tests.
    explicit ScanThread(Aufruf aufruf = &index::scan);

    index::Abbruch abbruch;

signals:
    void fortschritt(const QString& phase, int n, int gesamt);
    void fertig(const zv::index::ScanErgebnis& ergebnis);
    // The scan stopped on an error, with its text; the crash log has the details.
    void gescheitert(const QString& text);

protected:
    void run() override;

private:
    Aufruf aufruf_;
};

}  // namespace zv::app
