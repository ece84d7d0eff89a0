#pragma once
// Qt refuses images above 256 MB by default; a 50-megapixel photo with 16 bits
// per channel needs 400. The limit is process-wide, so it is raised once.

namespace zv::index {

inline constexpr int BILD_SPEICHER_MB = 512;

// Raises Qt's image allocation limit to BILD_SPEICHER_MB (never lowers it).
void bildgrenze_anheben();

}  // namespace zv::index
