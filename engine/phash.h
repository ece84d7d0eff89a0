#pragma once
// The 64-bit perceptual hash of an image: the signs of the lowest frequencies
// of a 32 × 32 grey version against their median. Similar pictures (a reduced
// or re-encoded copy) differ in few bits.

#include <QString>

#include <array>

namespace zv::index {

}  // namespace zv::index
