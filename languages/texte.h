#pragma once
// The translation tables: German key, translated text. One file per language.

#include <cstddef>
#include <span>

namespace zv::sprache {

struct TextPaar {
    const char* de;
    const char* uebersetzt;
};

std::span<const TextPaar> _EN();
std::span<const TextPaar> _ES();

}  // namespace zv::sprache
