// The throw hook. This file must not throw itself: the compiler's own
// declaration of __cxa_throw would clash with the one below.

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>

#include "platform/aufrufkette_intern.h"

namespace zv::platform::intern {

std::atomic<bool> aufzeichnen{false};
thread_local Wurf wuerfe[WURF_PLAETZE];
thread_local unsigned naechster = 0;

}  // namespace zv::platform::intern

using Werfen = void (*)(void*, std::type_info*, void (*)(void*));

// noreturn comes with the declaration in <cxxabi.h>; clang refuses it a second time.
extern "C" void __cxa_throw(void* objekt, std::type_info* typ, void (*zerstoerer)(void*)) {
    static const Werfen echt = reinterpret_cast<Werfen>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!echt) std::abort();
    using namespace zv::platform::intern;
    if (aufzeichnen.load(std::memory_order_relaxed)) {
        Wurf& w = wuerfe[naechster++ % WURF_PLAETZE];
        w.objekt = nullptr;  // half-written slots never match
        w.anzahl = backtrace(w.rahmen, WURF_RAHMEN);
        w.objekt = objekt;
    }
    echt(objekt, typ, zerstoerer);
    __builtin_unreachable();
}
