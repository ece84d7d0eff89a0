// A program that meets errors on purpose, driven by prozess_test.cpp.
//   absturz_kind PROGRAMMORDNER start       set-up only, then one entry
//   absturz_kind PROGRAMMORDNER ereignis    two slots throw, the loop goes on
//   absturz_kind PROGRAMMORDNER segv|abort|segv_im_thread   fatal fault with three named threads waiting
//   absturz_kind PROGRAMMORDNER ohne_waechter   a thread without the wrapper throws
//   absturz_kind PROGRAMMORDNER stumm       fatal fault while a thread blocks every signal

#include <QTimer>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "crashlog/absturz.h"
#include "crashlog/anwendung.h"

using namespace zv;

// Exported and never inlined, so the chain and the dump can name them.
std::atomic<int> bereit{0};
std::mutex sperre;
std::condition_variable nie;
int rohr[2];
volatile int* volatile nirgends = nullptr;

[[gnu::noinline]] void slot_wirft(const char* text) { throw std::runtime_error(text); }

[[gnu::noinline]] void haengt_im_lesen() {
    ++bereit;
    char c;
    while (::read(rohr[0], &c, 1) != 0) {
    }
}
[[gnu::noinline]] void haengt_im_schlaf() {
    ++bereit;
    for (;;) ::pause();
}
[[gnu::noinline]] void haengt_im_warten() {
    std::unique_lock<std::mutex> l(sperre);
    ++bereit;
    nie.wait(l, [] { return false; });
}
[[gnu::noinline]] void taub_und_wartet() {
    sigset_t alle;
    sigfillset(&alle);
    pthread_sigmask(SIG_BLOCK, &alle, nullptr);
    haengt_im_warten();
}
[[gnu::noinline]] void stuerzt_ab() { *nirgends = 1; }
void (*volatile abbrechen)() = &std::abort;
[[gnu::noinline]] void bricht_ab() {
    abbrechen();
    std::printf("nicht erreicht\n");
}
[[gnu::noinline]] void haupt_wartet() {
    for (;;) ::pause();
}

namespace {

void benannt(const char* name, void (*f)()) {
    std::thread([name, f] {
        pthread_setname_np(pthread_self(), name);
        absturz::bewachen(f);
    }).detach();
}

int ereignis(int argc, char** argv) {
    absturz::Anwendung app(argc, argv);
    absturz::anzeige_setzen([](const QString& titel, const QString& nachricht) {
        std::printf("DIALOG %s\n%s\nENDE\n", titel.toUtf8().constData(), nachricht.toUtf8().constData());
        std::fflush(stdout);
        return true;
    });
    QTimer::singleShot(0, &app, [] { slot_wirft("Erster Fehler"); });
    QTimer::singleShot(0, &app, [] { slot_wirft("Zweiter Fehler"); });
    QTimer::singleShot(0, &app, [&app] {
        std::printf("laeuft weiter\n");
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    absturz::init(QString::fromLocal8Bit(argv[1]));
    absturz::einschalten();
    std::printf("datei=%s\n", absturz::_datei ? "offen" : "keine");
    std::fflush(stdout);
    const char* art = argv[2];
    if (!std::strcmp(art, "start")) {
        absturz::schreiben(QStringLiteral("nach dem Start"));
        return 0;
    }
    if (!std::strcmp(art, "ereignis")) return ereignis(argc, argv);
    if (!std::strcmp(art, "ohne_waechter")) {
        std::thread([] { slot_wirft("ohne Wächter"); }).join();
        return 0;
    }
    if (!std::strcmp(art, "stumm")) {
        benannt("Taub", &taub_und_wartet);
        while (bereit.load() < 1) std::this_thread::yield();
        stuerzt_ab();
    }
    if (::pipe(rohr) != 0) return 2;
    benannt("Leser", &haengt_im_lesen);
    benannt("Schlaefer", &haengt_im_schlaf);
    benannt("Warter", &haengt_im_warten);
    while (bereit.load() < 3) std::this_thread::yield();
    if (!std::strcmp(art, "segv")) stuerzt_ab();
    if (!std::strcmp(art, "abort")) bricht_ab();
    if (!std::strcmp(art, "segv_im_thread")) {
        benannt("Absturz", &stuerzt_ab);
        haupt_wartet();
    }
    return 3;
}
