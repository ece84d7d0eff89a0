#pragma once
// Shared by the throw hook and the reader of its records; nothing else uses it.

#include <atomic>

namespace zv::platform::intern {

inline constexpr int WURF_RAHMEN = 64;
inline constexpr unsigned WURF_PLAETZE = 8;

// One recorded throw: the thrown object and the return addresses, innermost first.
struct Wurf {
    const void* objekt;
    int anzahl;
    void* rahmen[WURF_RAHMEN];
};

extern std::atomic<bool> aufzeichnen;
// The last few throws of this thread: an exception caught and handled while
// another one is on its way must not hide the chain of the outer one.
extern thread_local Wurf wuerfe[WURF_PLAETZE];
extern thread_local unsigned naechster;

}  // namespace zv::platform::intern
