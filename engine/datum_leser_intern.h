#pragma once
// Capture dates of a batch of files, read on a few threads while no catalogue
// lock is held; the results come back in the batch's order.

#include <functional>
#include <memory>
#include <vector>

#include "engine/datum.h"
#include "engine/medien.h"

namespace zv::index {

class Abbruch;

// klardatum, or a stand-in of a test.
using DatumLeser = std::function<DatumErgebnis(const QString& pfad, const QString& art, double mtime)>;

inline constexpr int _LESE_THREADS = 4;

// Reads the dates of `dateien` batch by batch on a few threads that stay for
// the whole run, up to `voraus` batches ahead of the caller: while the caller
// writes a batch, the next ones are read. The cancel flag is tested before each file; a
// batch holds the dates of its files before the first one left unread, in
// order. A reader's error is thrown with the batch of its file, after every
// thread has stopped, so the batches before it are handed out first.
// `dateien` must outlive the object.
class _Vorleser {
public:
    _Vorleser(const std::vector<const MedienDatei*>& dateien, size_t stapel, const Abbruch& abbruch,
              const DatumLeser& leser, int threads = _LESE_THREADS, size_t voraus = 1);
    ~_Vorleser();  // stops the readers and waits for them
    _Vorleser(const _Vorleser&) = delete;
    _Vorleser& operator=(const _Vorleser&) = delete;

    // The next batch, waiting until it is read or the readers stopped.
    std::vector<DatumErgebnis> naechster();
    // Whether naechster() would return without waiting.
    bool bereit() const;

private:
    struct Zustand;
    std::unique_ptr<Zustand> z_;
};

}  // namespace zv::index
