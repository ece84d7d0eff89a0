#include "app/window/schliessen_ablauf.h"

namespace zv::app {

namespace {

void anhalten(const LaufenderJob& j) {
    if (!j.thread) return;
    // Set just before its own wait, so a later job keeps working meanwhile.
    if (j.abbruch) j.abbruch->setzen();
    j.thread->wait(JOB_WARTEN_MS);
}

}  // namespace

bool schliessen(const SchliessSchritte& s) {
    if (s.sortlauf && s.sortlauf->isRunning()) {
        if (s.verschieben) s.verschieben();
        return false;
    }
    bool eigener = s.seiten_pass.thread != nullptr;
    for (const LaufenderJob& j : s.jobs)
        if (j.thread == s.seiten_pass.thread) eigener = false;  // the page joined the window's pass
    if (eigener) anhalten(s.seiten_pass);
    for (const LaufenderJob& j : s.jobs) anhalten(j);
    // Dropping the film strips too: otherwise up to a full queue of strips,
    // each allowed two minutes, would be made for a window that is gone.
    for (const auto& leeren : s.warteschlangen_leeren)
        if (leeren) leeren();
    if (s.pool_warten) s.pool_warten(POOL_WARTEN_MS);
    return true;
}

}  // namespace zv::app
