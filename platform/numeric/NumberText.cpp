#include "platform/numeric/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform::numeric {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::string normal(text);
    int marks = 0;
    for (char& c : normal) {
        if (c == ',') c = '.';
        if (c == '.') ++marks;
        // from_chars would also take "inf", "nan" and hexadecimal digits after "0x".
        else if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    }
    if (marks > 1) return std::nullopt;
    double value = 0;
    const char* last = normal.data() + normal.size();
    const auto [end, ec] = std::from_chars(normal.data(), last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace platform::numeric
