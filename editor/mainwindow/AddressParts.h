#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// The four parts of an IPv4 address as the add-device dialog takes them.
namespace editor::AddressParts {

// The typed text read as a 16-bit whole number, the nearest one with halves to the even
// neighbour; numbers beyond 16 bits are taken as the nearest 16-bit value (too large or too small
// for every part). Nothing when the text is not a number (empty included).
std::optional<int16_t> readPart(const QString& text);

// The part an added address takes: the typed whole number ("007" is 7). Nothing for a text that
// is no whole number, so "1.9" never becomes an address with a 2 the user did not type.
std::optional<int16_t> addressPart(const QString& text);

// What field `part` (0..3) shows after a change: the empty text for a non-number, the range
// limit for a value outside it (first 1..223, middle two 0..255, last 1..254), else the text as
// typed.
QString correctedPart(int part, const QString& text);

}  // namespace editor::AddressParts
