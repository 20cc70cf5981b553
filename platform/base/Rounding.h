#pragma once
#include <cmath>
#include <cstdio>
#include <string>

// Rounding as both programs' numbers need it: halves go to the even neighbour, whole numbers and
// decimals alike, and numbers are shown without trailing zeros.
namespace platform {

// 2.5 -> 2, 3.5 -> 4, -2.5 -> -2; a value that is not finite comes back unchanged.
inline double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// The nearest multiple of 10^-decimals, a tie to the even neighbour (decimals 0..9).
inline double roundHalfEvenTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return roundHalfEven(value * scale) / scale;
}

// The value taken to `decimals` places as text: no trailing zeros, a leading zero before the
// separator, a minus sign only for a non-zero negative; "-0" never shows.
inline std::string decimalText(double value, int decimals, char separator) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    char buffer[400];  // the largest double has 309 digits
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, roundHalfEvenTo(value, decimals));
    std::string text = buffer;
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        else text[dot] = separator;
    }
    if (text == "-0") text = "0";
    return text;
}

}  // namespace platform
