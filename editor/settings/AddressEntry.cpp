/*
 * Checks and converts the texts of address fields and single-byte strings, keeping no state. Octet
 * texts pass through octetValue, and boundsOf supplies one range table to both the typing filter
 * and the value checks.
 */
#include "editor/settings/AddressEntry.h"

#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"

#include <cmath>

namespace editor::AddressEntry {

namespace {

struct Bounds {
    int low;
    int high;
};

Bounds boundsOf(Octet octet) {
    switch (octet) {
    case Octet::First: return {1, 223};
    case Octet::Last: return {1, 254};
    // Middle, Mask and ShownOnly all land here.
    default: return {0, 255};
    }
}

}  // namespace

Octet addressOctet(int index) {
    if (index == 0) return Octet::First;
    if (index == 3) return Octet::Last;
    return Octet::Middle;
}

std::optional<double> octetValue(const QString& text) { return platform::Locale::numberOf(text, true); }

std::optional<QString> filteredOctet(const QString& text, Octet octet) {
    const std::optional<double> value = octetValue(text);
    if (!value) return QString();
    if (octet == Octet::ShownOnly) return std::nullopt;
    const Bounds b = boundsOf(octet);
    // Rounding precedes the comparison: in a First field 223.4 becomes 223 and stays as typed,
    // while 223.5 becomes 224 and yields 223. octetInRange does not round, so it refuses 223.4.
    const double whole = platform::roundHalfEven(*value);
    if (whole < b.low) return QString::number(b.low);
    if (whole > b.high) return QString::number(b.high);
    return std::nullopt;
}

bool octetInRange(double value, Octet octet) {
    const Bounds b = boundsOf(octet);
    return value >= b.low && value <= b.high;
}

std::optional<QString> octetCorrection(double value, Octet octet) {
    const Bounds b = boundsOf(octet);
    if (value < b.low) return QString::number(b.low);
    if (value > b.high) return QString::number(b.high);
    return std::nullopt;
}

uint8_t octetByte(const QString& text) {
    const std::optional<double> value = octetValue(text);
    if (!value) return 0;
    const double whole = platform::roundHalfEven(*value);
    // Both ends are settled before the cast, because converting a double outside the byte's range
    // is undefined.
    if (whole <= 0) return 0;
    if (whole >= 255) return 255;
    return uint8_t(whole);
}

std::optional<QByteArray> singleByteText(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        // One character above 0xFF rejects the whole text; an empty text gives an empty array.
        if (c.unicode() > 0xFF) return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    return bytes;
}

QString textOfBytes(const uint8_t* bytes, int length) {
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) text.append(QChar(char16_t(bytes[i])));
    return text;
}

}  // namespace editor::AddressEntry
