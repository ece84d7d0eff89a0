#include "languages/texte.h"

namespace zv::sprache {

// German key, Spanish text. No rows yet: every lookup gives the German text.
std::span<const TextPaar> _ES() { return {}; }

}  // namespace zv::sprache
