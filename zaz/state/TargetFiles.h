#pragma once
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The target and post-EQ preset files the user saves: text, lines ending in CR LF. A target file
// is "TC", its base (0 FLAT, 1 AUTO, 2 neither), a line "start stop slope" per target point, an
// empty line, "EQ", a line "frequency Q gain" per PEQ filter in use and an empty line; a post-EQ
// file is only its "EQ" section. Numbers carry the writer's decimal mark, "." or ",". No Qt.
namespace zaz::state {

// Files past this size are not preset files.
inline constexpr size_t kMaxTargetFileBytes = 4 * 1024 * 1024;

// One data line: its three numbers and their texts, the decimal mark made the reader's.
struct TargetFileLine {
    std::string Text1, Text2, Text3;
    double Value1 = 0, Value2 = 0, Value3 = 0;
    bool operator==(const TargetFileLine&) const = default;
};

struct TargetFileContent {
    std::optional<int16_t> Base;           // a "0", "1" or "2" line before any segment
    std::vector<TargetFileLine> Segments;  // start, stop, slope
    std::vector<TargetFileLine> Filters;   // frequency, Q, gain
    bool operator==(const TargetFileContent&) const = default;
};

enum class TargetFileKind { Target, PostTarget };

// Reads a preset file whole, or refuses it. The first line, blanks around it and letter case
// aside, is "TC" or "EQ"; each later line, blanks around it aside, is "EQ" (the filters follow),
// empty (the lines up to the next "EQ" are skipped), a base line (targets only) or a data line of
// exactly three numbers parted by runs of blanks or tabs. A segment runs from -1..24000 Hz to a
// stop not below it and at most 24000 Hz, any slope (post-EQ files: a start of 0..24000 Hz); a
// filter has 20..20000 Hz, Q 0.1..20 and -15..+15 dB. Every line is checked, also those past the
// forty segments and ten filters that are used. Texts keep their digits with `separator` as the
// decimal mark.
std::optional<TargetFileContent> readTargetFile(std::string_view text, TargetFileKind kind, char separator);

// The file's text; `number` writes a value as the user's settings show it.
using NumberWriter = std::function<std::string(double)>;
// A target with its base, the points of the target curve (the empty curve as its one point
// -1, 0, 0) and the filters whose rows are in use and complete.
std::string targetFileText(int16_t base, const std::vector<platform::roomeq::TargetSegment>& curve,
                           const std::vector<platform::roomeq::PeqFilter>& filters, const ZazGridTable& rows,
                           const NumberWriter& number);
std::string postTargetFileText(const std::vector<platform::roomeq::PeqFilter>& filters, const ZazGridTable& rows,
                               const NumberWriter& number);

// Takes a read target file over: its first forty segments become the segment rows and the target
// curve (none, or a lone point starting at -1, gives the blank entry row and the empty curve);
// with filter lines, its first ten filters become the PEQ rows and filters, the rest on at
// 0 dB; without any, every PEQ row is cleared and every filter left on at 0 dB. Answers whether
// the filters were emptied, which the caller hands over as a removal. The base is the caller's.
bool takeTargetFile(const TargetFileContent& file, platform::roomeq::TargetSettings& target, ZazGridTable& segments,
                    ZazGridTable& peqRows, ThreeArrays* storedCurve = nullptr);
// The target curve the segment rows stand for: each row in use and complete, in row order,
// unsorted; the empty curve's one point when there is none.
std::vector<platform::roomeq::TargetSegment> targetCurveFromRows(const ZazGridTable& segments);

// The same for a post-EQ file's filters.
bool takePostTargetFile(const TargetFileContent& file, platform::roomeq::PostEqSettings& postEq, ZazGridTable& peqRows);

}  // namespace zaz::state
