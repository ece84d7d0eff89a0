/*
 * Reads browse data on a thread of its own and hands it over through two one-place slots, wartend_
 * for the next request and ergebnis_ for the last result. The window calls anfragen(), waits for
 * fertig(nr) and fetches with abholen(nr). sperre_ guards both slots and is never held during a
 * read.
 */
#include "app/workers/ansicht_thread.h"

#include <QMutexLocker>

#include "app/shell/thread_rahmen.h"
#include "engine/katalog.h"

namespace zv::app {

namespace {
// The process's end sets the cancel flag without waking the thread: a waiting
// thread looks at it this often.
constexpr int NACHSEHEN_MS = 200;
}  // namespace

AnsichtThread::AnsichtThread(QObject* besitzer, Lesen lesen)
    : ArbeitsThread(QStringLiteral("AnsichtThread"), &abbruch), lesen_(std::move(lesen)) {
    connect(
        besitzer, &QObject::destroyed, this, [this] { beenden(); }, Qt::DirectConnection);
}

void AnsichtThread::anfragen(quint64 nr, AnsichtAnfrage a) {
    QMutexLocker s(&sperre_);
    wartend_.emplace(nr, std::move(a));
    // A wake-up sent during a read is not lost: run() looks at wartend_ before it waits.
    wecker_.wakeOne();
}

void AnsichtThread::beenden() {
    QMutexLocker s(&sperre_);
    abbruch.setzen();
    wecker_.wakeOne();
}

std::optional<AnsichtDaten> AnsichtThread::abholen(quint64 nr) {
    QMutexLocker s(&sperre_);
    if (!ergebnis_ || ergebnis_->first != nr) return std::nullopt;
    std::optional<AnsichtDaten> d = std::move(ergebnis_->second);
    ergebnis_.reset();
    return d;
}

bool AnsichtThread::ueberholt(quint64 nr) {
    QMutexLocker s(&sperre_);
    // Takes sperre_, which is not recursive, so run() repeats this test inline where it already
    // holds the lock.
    return abbruch.gesetzt() || (wartend_ && wartend_->first != nr);
}

void AnsichtThread::run() {
    const std::optional<QString> fehler = bewacht_ausfuehren([&] {
        // Opened and closed on this thread.
        index::Verbindung con = index::connect();
        for (;;) {
            std::pair<quint64, AnsichtAnfrage> auftrag;
            std::optional<std::pair<quint64, AnsichtDaten>> alt;
            {
                QMutexLocker s(&sperre_);
                while (!wartend_ && !abbruch.gesetzt()) wecker_.wait(&sperre_, NACHSEHEN_MS);
                if (abbruch.gesetzt()) return;
                auftrag = std::move(*wartend_);
                wartend_.reset();
                // A result not taken is of an older request: freed here, outside the lock.
                alt = std::move(ergebnis_);
                // A moved-from optional still counts as filled; without the reset abholen() could
                // hand out an emptied result.
                ergebnis_.reset();
            }
            alt.reset();
            const quint64 nr = auftrag.first;
            AnsichtDaten d = lesen_(con, auftrag.second, [this, nr] { return ueberholt(nr); });
            {
                QMutexLocker s(&sperre_);
                if (abbruch.gesetzt() || (wartend_ && wartend_->first != nr)) continue;
                ergebnis_.emplace(nr, std::move(d));
            }
            // Sent after the lock is released, since a directly connected receiver calling
            // abholen() would block on it.
            emit fertig(nr);
        }
    });
    if (fehler) emit gescheitert(*fehler);
}

}  // namespace zv::app
