#include "platform/numeric/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace platform::numeric {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// The text with "." as its mark, when it holds only digits, one mark, signs and exponent letters:
// from_chars alone would also take "inf", "nan" and hexadecimal digits.
std::optional<std::string> plainNumber(std::string_view text) {
    std::string normal(trimmed(text));
    int marks = 0;
    for (char& c : normal) {
        if (c == ',') c = '.';
        if (c == '.') ++marks;
        else if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    }
    if (normal.empty() || marks > 1) return std::nullopt;
    return normal;
}

// from_chars says out of range for a value too large and for one too small for a double; only
// the second reads as 0. The sign of the decimal order tells them apart: that of the first nonzero
// digit of the mantissa plus the exponent (a zero mantissa is never out of range).
bool underflows(const std::string& normal) {
    const size_t e = normal.find_first_of("eE");
    const std::string_view mantissa = std::string_view(normal).substr(0, e);
    long long order = 0;
    bool nonzero = false, afterMark = false;
    for (char c : mantissa) {
        if (c == '.') afterMark = true;
        if (c < '0' || c > '9') continue;
        nonzero = nonzero || c != '0';
        if (nonzero && !afterMark) ++order;
        else if (!nonzero && afterMark) --order;
    }
    if (!nonzero) return false;
    long long exponent = 0;
    bool negative = false;
    if (e != std::string::npos)
        for (size_t i = e + 1; i < normal.size(); ++i) {
            const char c = normal[i];
            if (c == '-') negative = true;
            // Far beyond either end of a double's range; bounded so that no digit count overflows.
            if (c >= '0' && c <= '9' && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
    return order + (negative ? -exponent : exponent) <= 0;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    const std::optional<std::string> normal = plainNumber(text);
    if (!normal) return std::nullopt;
    double value = 0;
    const char* last = normal->data() + normal->size();
    const auto [end, ec] = std::from_chars(normal->data(), last, value, std::chars_format::general);
    if (end != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range && underflows(*normal)) return 0.0;
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool IsNonFiniteNumber(std::string_view text) {
    std::string word(trimmed(text));
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!word.empty() && word.front() == '-') word.erase(0, 1);
    if (word == "inf" || word == "infinity" || word == "nan") return true;
    const std::optional<std::string> normal = plainNumber(text);
    if (!normal) return false;
    double value = 0;
    const char* last = normal->data() + normal->size();
    const auto [end, ec] = std::from_chars(normal->data(), last, value, std::chars_format::general);
    return ec == std::errc::result_out_of_range && end == last && !underflows(*normal);
}

}  // namespace platform::numeric
