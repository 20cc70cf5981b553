#pragma once
#include <optional>
#include <string_view>

namespace platform::numeric {

// A number as measurement and coefficient text files write it, whichever decimal mark the
// writer's locale used: blanks and line ends around it, an optional sign, digits with at most one
// "." or "," as the decimal mark, an optional exponent ("1.5E-07"; one below a double's range
// reads as 0). Nothing for any other text (an empty one, a thousands separator, "inf", "nan") nor
// for a value beyond a double's range.
std::optional<double> ParseDecimal(std::string_view text);

// True for a text that spells a number no double holds: "inf", "-Infinity", "nan", "1e999".
bool IsNonFiniteNumber(std::string_view text);

}  // namespace platform::numeric
