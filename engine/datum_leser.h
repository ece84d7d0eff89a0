#pragma once
// Capture dates of a batch of files, read on a few threads while no catalogue
// lock is held; the results come back in the batch's order.

#include <functional>
#include <vector>

#include "engine/datum.h"
#include "engine/medien.h"

namespace zv::index {

class Abbruch;

// klardatum, or a stand-in of a test.
using DatumLeser = std::function<DatumErgebnis(const QString& pfad, const QString& art, double mtime)>;

inline constexpr int _LESE_THREADS = 4;

// Reads the batch's dates. The cancel flag is tested before each file; the
// result holds the dates of the files before the first one left unread, in
// order. An error of the reader is thrown on after every thread has stopped.
std::vector<DatumErgebnis> _daten_lesen(const std::vector<const MedienDatei*>& stapel, const Abbruch& abbruch,
                                        const DatumLeser& leser, int threads = _LESE_THREADS);

}  // namespace zv::index
