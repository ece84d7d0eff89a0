/*
 * Sets Qt's image allocation limit once per process; threads calling at the same time wait for the
 * first.
 */
#include "engine/bildgrenze.h"

#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace zv::index {

void bildgrenze_anheben() {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), BILD_SPEICHER_MB));
    });
}

}  // namespace zv::index
