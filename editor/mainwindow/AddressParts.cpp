/*
 * Turns the typed parts of an address into numbers; both the strict addressPart and the field
 * correction rest on readPart.
 */
#include "editor/mainwindow/AddressParts.h"

#include "platform/base/Rounding.h"

#include <QLocale>
#include <cmath>

namespace editor::AddressParts {

std::optional<int16_t> readPart(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The C locale comes first, so a decimal point works under any system language.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) v = QLocale().toDouble(t, &ok);
    // Qt also parses "inf" and "nan", which have no 16-bit value.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double rounded = platform::roundHalfEven(v);
    return int16_t(std::clamp(rounded, -32768.0, 32767.0));
}

std::optional<int16_t> addressPart(const QString& text) {
    const QString t = text.trimmed();
    for (const QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+')) return std::nullopt;
    return readPart(t);
}

QString correctedPart(int part, const QString& text) {
    const std::optional<int16_t> v = readPart(text);
    if (!v) return QString();
    const int low = (part == 1 || part == 2) ? 0 : 1;
    // For example, 300 in part 0 becomes "223" and 0 in part 3 becomes "1".
    const int high = part == 0 ? 223 : part == 3 ? 254 : 255;
    if (*v < low) return QString::number(low);
    if (*v > high) return QString::number(high);
    return text;
}

}  // namespace editor::AddressParts
