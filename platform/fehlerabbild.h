#pragma once
// What a process that dies of a fatal fault leaves behind: a marker and the
// stack of every one of its threads, written into a file that was opened
// beforehand, since nothing may be allocated or opened once the fault happened.

#include <cstddef>

namespace zv::platform {

// From now on SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT write the dump into
// the open file `fd` and then end the process by the same signal, as if nothing
// had been installed. Each other thread is asked in turn to write its own stack;
// one that does not answer soon is named and skipped, so the dump never hangs.
// False when the handlers could not be installed.
bool fehlerabbild_einschalten(int fd);

// Gives the calling thread a stack of its own for the dump while the object
// lives, so that a thread that overflowed its stack can still write it. Does
// nothing when the thread has one already.
class Ausweichstapel {
public:
    Ausweichstapel();
    ~Ausweichstapel();
    Ausweichstapel(const Ausweichstapel&) = delete;
    Ausweichstapel& operator=(const Ausweichstapel&) = delete;

private:
    void* speicher_ = nullptr;
};

}  // namespace zv::platform
