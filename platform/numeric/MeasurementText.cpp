/*
 * Cuts text exports of measurements into lines and turns those lines into columns of numbers, or
 * an impulse into samples and a rate. Both readers take their lines from TextLines and their
 * numbers from ParseDecimal, and they build the result in a local that is handed back only when
 * the whole text passes, so a refused file never yields part of its data. The peak search stands
 * apart and works on plain samples.
 */
#include "platform/numeric/MeasurementText.h"

#include "platform/numeric/NumberText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace platform::numeric {

// The lines are views into `text`, so they are valid only as long as the caller's characters are.
std::vector<std::string_view> TextLines(std::string_view text, LineEnds ends) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    const bool lf = ends == LineEnds::Any;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && !(lf && text[i] == '\n')) continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one end. Without this step the LF would make an empty line of its own,
        // or open the next line under CrOnly.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<ResponseColumns> ReadResponseText(std::string_view text, int maxLines, LineEnds ends) {
    const std::vector<std::string_view> lines = TextLines(text, ends);
    // Three lines are two headers and one row. A negative maxLines counts as 0 and so refuses
    // every text.
    if (lines.size() < 3 || lines.size() > size_t(std::max(0, maxLines))) return std::nullopt;
    ResponseColumns columns;
    const std::array<std::vector<double>*, 4> out{&columns.field1, &columns.field2, &columns.field3, &columns.field4};
    // The last value of each column. The first row must fill all four, so later rows always have
    // something to fall back on.
    std::array<double, 4> above{};
    for (size_t l = 2; l < lines.size(); ++l) {
        std::string_view rest = lines[l];
        bool more = true;
        for (size_t f = 0; f < 4; ++f) {
            std::optional<std::string_view> field;
            // Once a row runs out of tabs its other columns stay without a field: "100", "-3"
            // below 50, -2, 10, 1 reads as 100, -3, 10, 1.
            if (more) {
                const size_t tab = rest.find('\t');
                field = rest.substr(0, tab);
                more = tab != std::string_view::npos;
                if (more) rest = rest.substr(tab + 1);
            }
            std::optional<double> value = field ? ParseDecimal(*field) : std::nullopt;
            if (!value) {
                // This has to come before the fallback, or an infinite or oversized value would be
                // silently replaced by the one above.
                if (field && IsNonFiniteNumber(*field)) return std::nullopt;
                if (l == 2) return std::nullopt;
                value = above[f];
            }
            above[f] = *value;
            // Each row adds one value to every column, so the four stay equally long.
            out[f]->push_back(*value);
        }
    }
    return columns;
}

bool IsImpulseHeader(std::string_view firstLine) {
    static constexpr std::string_view kMark = "FREQUENCY,VALUES";
    // The sum on the left keeps a line shorter than the mark from wrapping an unsigned
    // subtraction.
    for (size_t i = 0; i + kMark.size() <= firstLine.size(); ++i) {
        size_t k = 0;
        while (k < kMark.size() && std::toupper(static_cast<unsigned char>(firstLine[i + k])) == kMark[k]) ++k;
        if (k == kMark.size()) return true;
    }
    return false;
}

std::optional<ImpulseText> ReadImpulseText(std::string_view text) {
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.size() > size_t(kMeasurementMaxLines)) return std::nullopt;
    size_t filled = 0;
    for (std::string_view line : lines) filled += line.empty() ? 0 : 1;
    if (filled < 3) return std::nullopt;
    ImpulseText impulse;
    std::vector<double> times;
    // The data are lines 2 .. filled of the file: an empty line among them ends the read.
    for (size_t l = 1; l < filled; ++l) {
        const std::string_view line = lines[l];
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) return std::nullopt;
        const std::string_view fields = line.substr(comma + 1);
        const std::optional<double> time = ParseDecimal(line.substr(0, comma));
        const std::optional<double> value = ParseDecimal(fields.substr(0, fields.find(',')));
        if (!time || !value) return std::nullopt;
        // Only the first two times set the rate; later ones must be numbers, but their spacing is
        // not compared.
        if (times.size() < 2) times.push_back(*time);
        impulse.samples.push_back(*value);
    }
    const double step = times[1] - times[0];
    if (step == 0) return std::nullopt;
    // Rounding absorbs times written with few digits: a step of 0.0208333 ms gives 48000.08, hence
    // 48000.
    const double rate = std::nearbyint(1000.0 / step);
    // Falling times give a negative rate and are refused here too, before the conversion to int.
    if (!(rate >= 1 && rate <= 384000)) return std::nullopt;
    impulse.rate = int(rate);
    return impulse;
}

int FindPeakSample(std::span<const double> x) {
    double largest = 0, smallest = 0;
    size_t largestAt = 0, smallestAt = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] > largest) {
            largest = x[i];
            largestAt = i;
        } else if (x[i] < smallest) {
            smallest = x[i];
            smallestAt = i;
        }
    }
    // For 0, -0.9, 0.4 half the dip is 0.45, above 0.4, and the dip comes first, so the result is
    // 1; with 0.5 as the last sample it is 2.
    return int(-(smallest * 0.5) > largest && largestAt >= smallestAt ? smallestAt : largestAt);
}

}  // namespace platform::numeric
