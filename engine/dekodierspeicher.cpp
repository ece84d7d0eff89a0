/*
 * Shares a fixed byte budget among threads in ticket order. Each taker draws a number and sleeps
 * until it is up and enough bytes are free; giving bytes back wakes the sleepers.
 */
#include "engine/dekodierspeicher_intern.h"

namespace zv::index {

bool _Dekodierspeicher::nehmen(qint64 bytes) {
    if (bytes > gesamt_) return false;
    std::unique_lock sperre(m_);
    const quint64 marke = naechste_marke_++;
    cv_.wait(sperre, [&] { return marke == an_der_reihe_ && frei_ >= bytes; });
    frei_ -= bytes;
    ++an_der_reihe_;
    sperre.unlock();
    // The next ticket may already fit into the rest. All are woken, since a single wakeup could
    // hit a waiter whose turn has not come.
    cv_.notify_all();
    return true;
}

void _Dekodierspeicher::zurueckgeben(qint64 bytes) {
    if (bytes <= 0) return;
    {
        std::lock_guard sperre(m_);
        frei_ += bytes;
    }
    cv_.notify_all();
}

qint64 _Dekodierspeicher::frei() const {
    std::lock_guard sperre(m_);
    return frei_;
}

_Dekodierspeicher& _dekodierspeicher() {
    static _Dekodierspeicher speicher(_DEKODIER_SPEICHER);
    return speicher;
}

bool _Speicheranteil::nehmen(qint64 bytes) noexcept {
    if (bytes_ > 0) return false;
    const qint64 noetig = bytes < 0 ? von_.gesamt() : bytes;
    try {
        if (!von_.nehmen(noetig)) return false;
    } catch (...) {
        return false;
    }
    bytes_ = noetig;
    return true;
}

}  // namespace zv::index
