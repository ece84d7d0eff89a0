#pragma once
// The phone import run: fetches a device's new photos, videos and RAW files
// into its import folder and records them in the import ledger. The device is
// only read from.

#include <QString>
#include <QStringList>

#include "engine/fortschritt.h"

namespace zv::handy {

struct HandyErgebnis {
    qint64 kopiert = 0;   // copied in this run and seen complete
    qint64 bekannt = 0;   // found, and already in the device's ledger
    QStringList fehler;   // file names of copies not seen complete; the device-gone message
    QString ziel;         // the device's import folder; empty when the device was not found
    bool abgebrochen = false;
    bool leer = false;    // the device showed no items at all
};

// Blocks until the run is over: for a worker thread. Opens and closes a
// catalogue connection of its own. Both callback and flag may be absent.
// Nothing is ever written outside the device's import folder, and nothing
// there is ever replaced. Errors beyond those the result reports are thrown.
HandyErgebnis holen(const QString& kennung, const index::Fortschritt& fortschritt = {},
                    index::Abbruch* abbruch = nullptr);

}  // namespace zv::handy
