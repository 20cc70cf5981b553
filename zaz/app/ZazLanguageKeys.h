#pragma once
#include <span>
#include <string_view>

namespace zaz {

// The language keys the program ships texts for, in the order of its table of texts: a line of
// the language file that names one of them is never taken for another key's.
std::span<const std::string_view> programLanguageKeys();

}  // namespace zaz
