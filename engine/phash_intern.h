#pragma once
// The 64-bit perceptual hash of an image: the signs of the lowest frequencies
// of a 32 × 32 grey version against their median. Similar pictures (a reduced
// or re-encoded copy) differ in few bits.

#include <QString>

#include <array>

#include "engine/graubild_intern.h"

namespace zv::index {

using _Matrix32 = std::array<double, 32 * 32>;  // row by row, (y, x) at y * 32 + x

// 16 lower-case hex digits. Throws when the file cannot be read or decoded
// (see _graubild) or its decode alone would need more than the process's
// decoding budget, which all threads share; never returns "-". Safe on any thread.
QString _phash(const QString& pfad);

// The grey image squeezed to 32 × 32 by a separable, antialiased 3-lobe
// Lanczos filter, rounded to whole grey values. The aspect ratio is not kept.
_Matrix32 _auf_32(const _Graubild& bild);

// The hash of a grey matrix: the unnormalised DCT-II, its top-left 8 × 8 block,
// one bit per coefficient above the block's median, (0, 0) most significant.
QString _phash_aus(const _Matrix32& a);

}  // namespace zv::index
