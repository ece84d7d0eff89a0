#pragma once
// Progress reports and cancellation of long engine runs (scan, checksum pass,
// phone import). Both may be called or set from other threads.

#include <QString>

#include <atomic>
#include <functional>

namespace zv::index {

// (phase text, items done, items in all)
using Fortschritt = std::function<void(const QString& text, qint64 n, qint64 gesamt)>;

// (items done, items in all): execution and final deletion report so.
using Schritte = std::function<void(qint64 i, qint64 n)>;

// The cancel flag: set by the UI thread, polled by the worker at fixed points.
class Abbruch {
public:
    void setzen() noexcept { gesetzt_.store(true, std::memory_order_relaxed); }
    bool gesetzt() const noexcept { return gesetzt_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> gesetzt_{false};
};

}  // namespace zv::index
