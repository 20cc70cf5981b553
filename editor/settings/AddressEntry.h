#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The entry of network addresses as octet fields and the unit's single-byte texts, as the
// settings pages check them: pure functions of the fields' texts.
namespace editor::AddressEntry {

// What an octet field holds: the first, a middle or the last octet of an address (IP or
// gateway), an octet of a subnet mask, or a shown-only octet that is only kept numeric.
enum class Octet { First, Middle, Last, Mask, ShownOnly };

// The rule of the field at `index` (0..3) of an address group; a mask group gives Mask.
Octet addressOctet(int index);

// The text as a number in the user's locale (sign, digits, separator, exponent); nothing
// when the text is empty or not a number.
std::optional<double> octetValue(const QString& text);

// The entry filter: the text the field must take instead of `text` ("" for a text that is not
// a number, the nearer bound for a value outside the field's range), or nothing when the field
// keeps what was typed. A value too large for any field (an exponent form) takes the bound.
std::optional<QString> filteredOctet(const QString& text, Octet octet);

// The bounds an address octet's value must lie within, both included: 1..223, 0..255, 1..254.
bool octetInRange(double value, Octet octet);
// The bound a value outside the range is set back to, as text; nothing when it is in range.
std::optional<QString> octetCorrection(double value, Octet octet);

// The byte a numeric octet field stores: the nearest integer (a half to the even neighbour),
// held to 0..255; 0 for a text that is not a number.
uint8_t octetByte(const QString& text);

// The single-byte codes of the text's characters (Latin-1); nothing when one has none.
std::optional<QByteArray> singleByteText(const QString& text);
// The characters of `length` single-byte codes.
QString textOfBytes(const uint8_t* bytes, int length);

}  // namespace editor::AddressEntry
