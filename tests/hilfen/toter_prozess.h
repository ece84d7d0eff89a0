#pragma once
// The id of a process that has ended, for leftovers of a killed run.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::test {

inline pid_t toter_prozess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

}  // namespace zv::test
