#pragma once
// Records that cross from a worker to the GUI thread by value, in queued signals.

#include <QMetaType>

#include "engine/scan.h"

Q_DECLARE_METATYPE(zv::index::ScanErgebnis)
