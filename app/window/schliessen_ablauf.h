#pragma once
// What closing the window does with the work still running: postponed while
// a sort run moves files; otherwise every cancellable job is told to stop and
// waited for a bounded time, the picture queues are dropped, and the picture
// pools get a short time to finish.

#include <QPointer>
#include <QThread>

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/fortschritt.h"

namespace zv::app {

// A running job as the close sees it: its thread and its cancel flag.
struct LaufenderJob {
    QThread* thread = nullptr;
    index::Abbruch* abbruch = nullptr;
};

// The job of a worker slot; nothing when the slot is empty.
template <class Worker>
LaufenderJob job_von(const QPointer<Worker>& w) {
    return w ? LaufenderJob{w.data(), &w->abbruch} : LaufenderJob{};
}

inline constexpr int JOB_WARTEN_MS = 5000;
inline constexpr int POOL_WARTEN_MS = 3000;

struct SchliessSchritte {
    QThread* sortlauf = nullptr;          // the sort run, which cannot be cancelled
    std::function<void()> verschieben;    // a close was postponed: note it and tell the user
    LaufenderJob seiten_pass;             // the duplicate page's pass; skipped when it is one of `jobs`
    std::vector<LaufenderJob> jobs;       // scan, window pass, phone import, in this order
    std::vector<std::function<void()>> warteschlangen_leeren;  // thumbnails and film strips
    std::function<bool(int ms)> pool_warten;                   // both pools, within the one time
};

// False when the close is postponed (the event is to be ignored); true when
// the window may close now. A wait that runs out does not stop the close.
bool schliessen(const SchliessSchritte& s);

}  // namespace zv::app
