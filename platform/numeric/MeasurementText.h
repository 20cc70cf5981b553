#pragma once
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The text exports of outside acoustic analysers: a measured frequency response (tab columns) and
// an impulse response (time and value lines). Either decimal mark reads the same.
namespace platform::numeric {

// More lines than this is no measurement a user made: the file is refused.
inline constexpr int kMeasurementMaxLines = 1 << 20;

// Which characters end a line: CR LF, CR or LF alone; or CR LF and CR only, as readers that take
// a file of LF-only ends for one long line do.
enum class LineEnds { Any, CrOnly };

// A last line end makes no empty line after it.
std::vector<std::string_view> TextLines(std::string_view text, LineEnds ends = LineEnds::Any);

// Two header lines, then one row per point: up to four TAB-separated fields (frequency in Hz,
// magnitude in dB, phase in degrees, a fourth value), more fields dropped. A field that is not a
// number takes the value of its column in the row above; in the first row all four must be
// numbers. Nothing for no data row, a first row short of numbers, a value spelled as infinite or
// beyond a double, or more than maxLines lines.
struct ResponseColumns {
    std::vector<double> field1, field2, field3, field4;
};
std::optional<ResponseColumns> ReadResponseText(std::string_view text, int maxLines = kMeasurementMaxLines,
                                                LineEnds ends = LineEnds::Any);

// The first line of an impulse-response text holds "FREQUENCY,VALUES" in any letter case.
bool IsImpulseHeader(std::string_view firstLine);

// A header line, then lines of "time in ms,value". The rate is 1000 / (the second time - the
// first), rounded half to even. Nothing for a line without ",", a field that is not a number,
// fewer than two data lines, equal first times, an empty line among the data, a rate outside 1 to
// 384000 Hz, or more than kMeasurementMaxLines lines.
struct ImpulseText {
    int rate = 0;
    std::vector<double> samples;
};
std::optional<ImpulseText> ReadImpulseText(std::string_view text);

// The index of an impulse response's main peak: the largest positive value, unless the largest
// negative one is more than twice as large and comes first. The first of equal extremes wins;
// 0 for no samples or all zeros.
int FindPeakSample(std::span<const double> x);

}  // namespace platform::numeric
