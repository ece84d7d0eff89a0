/*
 * Runs the process-wide exiv2 setup exactly once; threads arriving meanwhile wait in call_once
 * until it is complete.
 */
#include "engine/exif.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace zv::index {

void exiv2_einrichten() {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);
    });
}

}  // namespace zv::index
