#pragma once
// The start of a phone import: which device, the user's yes, then the worker.
// The dialogs run through the target column's modal seams, so tests answer
// them; the device list comes from the phone import's layer.

#include <functional>

class QWidget;

namespace zv::app {

class HandyThread;

// What the window does around the start.
struct HandyStartAufrufe {
    // Cancels the window's running checksum pass and waits for it to end, for
    // a bounded time; true when none runs (any more). False: nothing starts.
    std::function<bool()> pass_anhalten;
    // Receives the new worker before it starts: the window keeps it as its
    // running import, connects its reports, disables the phone and scan
    // buttons and shows the progress row.
    std::function<void(HandyThread*)> anschliessen;
};

// `laeuft`: an import of the window runs already; nothing happens then. No
// device gets an explanation, two or more a choice; nothing starts unless the
// user says "Jetzt holen" and the pass has stopped. The started worker, or null.
HandyThread* handy_start(QWidget* eltern, bool laeuft, const HandyStartAufrufe& aufrufe);

}  // namespace zv::app
