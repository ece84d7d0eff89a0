#include "languages/texte.h"

namespace zv::sprache {

// German key, English text. No rows yet: every lookup gives the German text.
std::span<const TextPaar> _EN() { return {}; }

}  // namespace zv::sprache
