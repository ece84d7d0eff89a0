#pragma once
// The scan with its date reader open to tests.

#include "engine/scan.h"
#include "engine/datum_leser_intern.h"

namespace zv::index {

ScanErgebnis _scan(const Fortschritt& fortschritt, Abbruch* abbruch, const DatumLeser& leser);

}  // namespace zv::index
