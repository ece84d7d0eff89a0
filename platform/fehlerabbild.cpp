#include "platform/fehlerabbild.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// Everything below that runs in a signal handler calls only async-signal-safe
// functions (write, open, read, syscalls, nanosleep); backtrace is loaded
// beforehand, so that its first call does not load the unwinder mid-fault.

namespace zv::platform {

namespace {

constexpr int FATALE[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int RAHMEN = 128;
constexpr long WARTEN_JE_THREAD_MS = 500;
constexpr long WARTEN_GESAMT_MS = 4000;
constexpr unsigned NOTBREMSE_S = 10;  // should the dump itself hang

std::atomic<int> ziel{-1};
int anfrage = 0;                      // the signal that asks a thread for its stack
std::atomic<pid_t> gefragt{0};        // the thread asked right now
std::atomic<bool> geantwortet{false};
std::atomic<pid_t> schreiber{0};      // the thread writing the dump

pid_t eigene_tid() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

void aus(int fd, const char* s, size_t n) {
    while (n > 0) {
        const ssize_t r = ::write(fd, s, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return;
        s += r;
        n -= static_cast<size_t>(r);
    }
}
void aus(int fd, const char* s) { aus(fd, s, std::strlen(s)); }

void aus_zahl(int fd, long wert) {
    char puffer[24];
    char* p = puffer + sizeof puffer;
    const bool negativ = wert < 0;
    unsigned long u = negativ ? 0UL - static_cast<unsigned long>(wert) : static_cast<unsigned long>(wert);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (negativ) *--p = '-';
    aus(fd, p, static_cast<size_t>(puffer + sizeof puffer - p));
}

const char* signalname(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGFPE: return "SIGFPE (arithmetic fault)";
        case SIGABRT: return "SIGABRT (abort)";
        default: return "signal";
    }
}

void schlafen_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// The name of another thread, from /proc; "" when it cannot be read.
void name_von(pid_t tid, char* name, size_t groesse) {
    name[0] = '\0';
    char pfad[64] = "/proc/self/task/";
    char ziffern[24];
    char* p = ziffern + sizeof ziffern;
    *--p = '\0';
    unsigned long u = static_cast<unsigned long>(tid);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u > 0);
    std::strcat(pfad, p);
    std::strcat(pfad, "/comm");
    const int fd = ::open(pfad, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t n = ::read(fd, name, groesse - 1);
    ::close(fd);
    size_t laenge = n > 0 ? static_cast<size_t>(n) : 0;
    while (laenge > 0 && name[laenge - 1] == '\n') --laenge;
    name[laenge] = '\0';
}

void kopf(int fd, pid_t tid, const char* name, const char* zusatz) {
    aus(fd, "\nThread ");
    aus_zahl(fd, tid);
    aus(fd, " \"");
    aus(fd, name);
    aus(fd, "\"");
    aus(fd, zusatz);
    aus(fd, ":\n");
}

// Where the thread was when the signal came; null where unknown.
void* unterbrochen_bei(void* kontext) {
    if (!kontext) return nullptr;
#if defined(__x86_64__)
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(kontext)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(kontext)->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

// The calling thread's stack from where the signal interrupted it, innermost
// call first. The frames of the handler itself are left out.
void eigener_stapel(int fd, const char* zusatz, void* kontext) {
    char name[32] = {};
    ::prctl(PR_GET_NAME, name, 0, 0, 0);
    kopf(fd, eigene_tid(), name, zusatz);
    void* rahmen[RAHMEN];
    const int n = backtrace(rahmen, RAHMEN);
    int ab = 0;
    if (void* pc = unterbrochen_bei(kontext)) {
        for (int i = 0; i < n; ++i) {
            if (rahmen[i] != pc) continue;
            ab = i;
            // The outer frames are return addresses: the call lies just before
            // them, and after a call that never returns (abort) they may already
            // point into the next function.
            for (int j = i + 1; j < n; ++j) rahmen[j] = static_cast<char*>(rahmen[j]) - 1;
            break;
        }
    }
    backtrace_symbols_fd(rahmen + ab, n - ab, fd);
}

void bei_anfrage(int, siginfo_t*, void* kontext) {
    const int gesichert = errno;
    const int fd = ziel.load();
    if (fd >= 0 && gefragt.load() == eigene_tid()) {
        eigener_stapel(fd, "", kontext);
        geantwortet.store(true);
    }
    errno = gesichert;
}

// Asks every other thread of the process for its stack, one after the other,
// so that their lines do not mix.
void andere_threads(int fd, pid_t ich) {
    const int verzeichnis = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (verzeichnis < 0) return;
    const pid_t prozess = ::getpid();
    long uebrig_ms = WARTEN_GESAMT_MS;
    alignas(8) char puffer[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, verzeichnis, puffer, sizeof puffer);
        if (n <= 0) break;
        for (long pos = 0; pos < n;) {
            struct Eintrag {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* e = reinterpret_cast<const Eintrag*>(puffer + pos);
            pos += e->reclen;
            if (e->name[0] < '0' || e->name[0] > '9') continue;
            pid_t tid = 0;
            for (const char* c = e->name; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
            if (tid == ich) continue;
            geantwortet.store(false);
            gefragt.store(tid);
            bool ok = uebrig_ms > 0 && ::syscall(SYS_tgkill, prozess, tid, anfrage) == 0;
            if (ok) {
                long gewartet = 0;
                while (!geantwortet.load() && gewartet < std::min(WARTEN_JE_THREAD_MS, uebrig_ms)) {
                    schlafen_ms(1);
                    ++gewartet;
                }
                uebrig_ms -= gewartet;
                ok = geantwortet.load();
            }
            gefragt.store(0);
            if (!ok) {
                char name[32];
                name_von(tid, name, sizeof name);
                kopf(fd, tid, name, "");
                aus(fd, "(no answer; its stack is missing)\n");
            }
        }
    }
    ::close(verzeichnis);
}

void standard_und_neu(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    // Blocked while this handler runs: it strikes with the default action as
    // soon as the handler returns (a real fault would strike again anyway).
    ::raise(sig);
}

void bei_fehler(int sig, siginfo_t*, void* kontext) {
    const pid_t ich = eigene_tid();
    pid_t frei = 0;
    if (!schreiber.compare_exchange_strong(frei, ich)) {
        // Another thread is writing the dump and ends the process when done;
        // a fault of the writer itself ends it at once.
        if (frei != ich) schlafen_ms(1000L * NOTBREMSE_S);
        standard_und_neu(sig);
        return;
    }
    ::alarm(NOTBREMSE_S);
    const int fd = ziel.load();
    if (fd >= 0) {
        aus(fd, "\nFatal fault: ");
        aus(fd, signalname(sig));
        aus(fd, ". Stacks of all threads follow, innermost call first.\n");
        eigener_stapel(fd, " (the fault happened here)", kontext);
        andere_threads(fd, ich);
        aus(fd, "\nEnd of the fault dump.\n");
    }
    standard_und_neu(sig);
}

size_t stapel_groesse() {
    const long s = ::sysconf(_SC_SIGSTKSZ);
    return std::max<size_t>(s > 0 ? static_cast<size_t>(s) : 0, 64 * 1024);
}

}  // namespace

bool fehlerabbild_einschalten(int fd) {
    void* rahmen[4];
    backtrace(rahmen, 4);  // loads the unwinder now
    ziel.store(fd);
    if (anfrage != 0) return true;

    // The thread that switches the dump on keeps its own stack for good.
    static Ausweichstapel* hauptstapel = new Ausweichstapel;
    (void)hauptstapel;

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sa.sa_sigaction = &bei_anfrage;
    const int signal_nr = SIGRTMIN + 3;
    if (::sigaction(signal_nr, &sa, nullptr) != 0) return false;
    anfrage = signal_nr;

    sa.sa_sigaction = &bei_fehler;
    for (const int sig : FATALE) {
        if (::sigaction(sig, &sa, nullptr) != 0) return false;
    }
    return true;
}

Ausweichstapel::Ausweichstapel() {
    stack_t jetzt {};
    if (::sigaltstack(nullptr, &jetzt) != 0 || !(jetzt.ss_flags & SS_DISABLE)) return;
    const size_t groesse = stapel_groesse();
    void* speicher = std::malloc(groesse);
    if (!speicher) return;
    stack_t neu {};
    neu.ss_sp = speicher;
    neu.ss_size = groesse;
    if (::sigaltstack(&neu, nullptr) != 0) {
        std::free(speicher);
        return;
    }
    speicher_ = speicher;
}

Ausweichstapel::~Ausweichstapel() {
    if (!speicher_) return;
    stack_t aus_ {};
    aus_.ss_flags = SS_DISABLE;
    ::sigaltstack(&aus_, nullptr);
    std::free(speicher_);
}

}  // namespace zv::platform
