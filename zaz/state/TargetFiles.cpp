/*
 * Parses the text files of target curves and filters, writes them, and carries their content into
 * settings and grid rows. readTargetFile checks a whole text and returns plain lines without
 * touching any setting, so a bad file changes nothing; takeTargetFile or takePostTargetFile then
 * applies the result. Rows and settings are filled together by index, and the writers look at the
 * rows to decide which filters go out, so the two must stay in step.
 */
#include "zaz/state/TargetFiles.h"

#include "platform/numeric/NumberText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace zaz::state {

namespace {

namespace rq = platform::roomeq;

constexpr size_t kSegmentRows = 40, kFilterRows = 10;
// What a file may hold at most; the rows use the first forty and ten.
constexpr size_t kMostSegmentLines = 65001, kMostFilterLines = 31;

// The carriage return counts as a blank because lines are cut at '\n' alone; trimming then removes
// the rest of a "\r\n".
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view line) {
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

// The three numbers of a data line, parted by runs of blanks or tabs; nothing unless there are
// exactly three and each is a finite number.
std::optional<TargetFileLine> dataLine(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.size() != 3) return std::nullopt;
    TargetFileLine out;
    std::array<std::string*, 3> texts{&out.Text1, &out.Text2, &out.Text3};
    std::array<double*, 3> values{&out.Value1, &out.Value2, &out.Value3};
    for (size_t f = 0; f < 3; ++f) {
        const std::optional<double> value = platform::numeric::ParseDecimal(fields[f]);
        if (!value || !std::isfinite(*value)) return std::nullopt;
        *values[f] = *value;
        // The text keeps the digits as the file has them and only changes the decimal sign: with
        // ',' as separator, 1000.50 becomes 1000,50, with its last zero.
        std::string text(fields[f]);
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }, separator);
        *texts[f] = std::move(text);
    }
    return out;
}

bool within(double v, double low, double high) { return v >= low && v <= high; }

// Resets the rows in place and keeps their number and MaxRow, which the state file's reader checks
// against each other.
void clearRows(ZazGridTable& table) {
    for (ZazGridRow& row : table.Rows) row = ZazGridRow{};
    table.LastRow = -1;
    table.SelRow = -1;
}

// Writes "a b c" for each filter whose row is in use and complete.
void filterLines(std::string& out, const std::vector<rq::PeqFilter>& filters, const ZazGridTable& rows,
                 const NumberWriter& number) {
    // Row i and filter i belong together, so the loop ends with the shorter of the two or after
    // ten.
    for (size_t i = 0; i < kFilterRows && i < filters.size() && i < rows.Rows.size(); ++i) {
        const ZazGridRow& row = rows.Rows[i];
        if (!row.RowAdded || !row.RowEnabled) continue;
        const rq::PeqFilter& f = filters[i];
        out += number(f.frequency) + " " + number(f.q) + " " + number(f.gain) + "\r\n";
    }
}

// The file's filters into the rows and filters, or every row cleared and every filter a 0 dB
// one when it has none; true in that case.
bool takeFilters(const std::vector<TargetFileLine>& lines, std::vector<rq::PeqFilter>& filters, ZazGridTable& rows) {
    // Only grows the list: filters past the tenth are left as they are.
    if (filters.size() < kFilterRows) filters.resize(kFilterRows);
    clearRows(rows);
    for (size_t k = 0; k < kFilterRows; ++k) {
        rq::PeqFilter& f = filters[k];
        if (k < lines.size()) {
            const TargetFileLine& line = lines[k];
            // A line holds frequency, Q, gain, but the filter and the row take gain before Q,
            // hence Value3 ahead of Value2. The line "1000 1.4 -3" gives 1000 Hz, -3 dB and a Q of
            // 1.4.
            f = {true, 0, line.Value1, line.Value3, line.Value2};
            if (k < rows.Rows.size()) {
                rows.Rows[k] = {line.Text1, line.Text3, line.Text2, -1, -1, 0};
                rows.LastRow = int16_t(k);
            }
        } else {
            // Frequency and type stay as they were; the gain of 0 makes the filter flat although
            // it is on. Its row remains cleared, so filterLines leaves it out.
            f.gain = 0;
            f.on = true;
        }
    }
    return lines.empty();
}

}  // namespace

std::optional<TargetFileContent> readTargetFile(std::string_view text, TargetFileKind kind, char separator) {
    if (text.size() > kMaxTargetFileBytes) return std::nullopt;
    enum class Section { Segments, Filters, Skipping } section;
    TargetFileContent file;
    size_t pos = 0;
    const auto nextLine = [&](std::string_view& line) {
        // A last line without '\n' is still returned, while a '\n' at the very end adds no empty
        // line.
        if (pos >= text.size()) return false;
        const size_t end = text.find('\n', pos);
        line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line)) return std::nullopt;
    std::string head(trimmed(line));
    // Only the opening keyword is compared without regard to case.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (head == "TC") section = Section::Segments;
    else if (head == "EQ") section = Section::Filters;
    else return std::nullopt;

    const bool target = kind == TargetFileKind::Target;
    while (nextLine(line)) {
        line = trimmed(line);
        if (line == "EQ") {
            section = Section::Filters;
            continue;
        }
        if (line.empty()) {
            // An empty line closes the section: what follows is ignored, even if malformed, until
            // an "EQ" line opens the filters.
            section = Section::Skipping;
            continue;
        }
        if (section == Section::Skipping) continue;
        // A single digit would fail the three numbers dataLine asks for, so the base is taken
        // first, and only while no segment has been read.
        if (target && file.Segments.empty() && (line == "0" || line == "1" || line == "2")) {
            file.Base = int16_t(line[0] - '0');
            continue;
        }
        const std::optional<TargetFileLine> data = dataLine(line, separator);
        if (!data) return std::nullopt;
        if (section == Section::Segments) {
            // In a target, the stop may not lie below the start. The empty curve's line "-1 0 0"
            // passes, since -1 is the lowest start and 0 is above it. The other kind has only its
            // first value checked.
            const bool valid = target ? within(data->Value1, -1, 24000) && within(data->Value2, data->Value1, 24000)
                                      : within(data->Value1, 0, 24000);
            if (!valid || file.Segments.size() >= kMostSegmentLines) return std::nullopt;
            file.Segments.push_back(*data);
        } else {
            if (!within(data->Value1, 20, 20000) || !within(data->Value2, 0.1, 20) || !within(data->Value3, -15, 15) ||
                file.Filters.size() >= kMostFilterLines)
                return std::nullopt;
            file.Filters.push_back(*data);
        }
    }
    return file;
}

std::string targetFileText(int16_t base, const std::vector<rq::TargetSegment>& curve,
                           const std::vector<rq::PeqFilter>& filters, const ZazGridTable& rows,
                           const NumberWriter& number) {
    std::string out = "TC\r\n" + number(base) + "\r\n";
    // With base 1 and no segments the text begins TC, 1, -1 0 0; takeTargetFile later drops that
    // point.
    if (curve.empty()) out += number(-1) + " " + number(0) + " " + number(0) + "\r\n";
    for (const rq::TargetSegment& s : curve) out += number(s.start) + " " + number(s.stop) + " " + number(s.slope) + "\r\n";
    // The blank line ends the curve for the reader, and the EQ line right after it starts the
    // filters.
    out += "\r\nEQ\r\n";
    filterLines(out, filters, rows, number);
    return out + "\r\n";
}

std::string postTargetFileText(const std::vector<rq::PeqFilter>& filters, const ZazGridTable& rows,
                               const NumberWriter& number) {
    std::string out = "EQ\r\n";
    filterLines(out, filters, rows, number);
    return out + "\r\n";
}

bool takeTargetFile(const TargetFileContent& file, rq::TargetSettings& target, ZazGridTable& segments,
                    ZazGridTable& peqRows, ThreeArrays* storedCurve) {
    clearRows(segments);
    // A point starting at -1 is how the empty curve is written: it is no segment.
    std::vector<const TargetFileLine*> used;
    // Points at -1 are passed over before counting, so they do not use up any of the forty places.
    for (const TargetFileLine& line : file.Segments)
        if (line.Value1 != -1 && used.size() < kSegmentRows) used.push_back(&line);
    target.segments.clear();
    if (used.empty()) {
        target.segments.push_back(rq::TargetSegment{});
        if (!segments.Rows.empty()) {
            // The row is added but not enabled, so the grid has a first row while
            // targetCurveFromRows still skips it.
            segments.Rows[0] = {"", "", "", -1, 0, 0};
            segments.LastRow = 0;
        }
    }
    // Curve and rows stop at the same k, so a segment without a row does not reach the target
    // either.
    for (size_t k = 0; k < used.size() && k < segments.Rows.size(); ++k) {
        const TargetFileLine& line = *used[k];
        target.segments.push_back({line.Value1, line.Value2, line.Value3});
        segments.Rows[k] = {line.Text1, line.Text2, line.Text3, -1, -1, 0};
        segments.LastRow = int16_t(k);
    }
    if (storedCurve) {
        *storedCurve = {};
        // Copied from the target, not the file, so the default segment of an empty curve is stored
        // too; saved arrays need at least one element.
        for (const rq::TargetSegment& s : target.segments) {
            storedCurve->a.push_back(s.start);
            storedCurve->b.push_back(s.stop);
            storedCurve->c.push_back(s.slope);
        }
    }
    // The reader lets up to 31 filter lines through; the rest after ten is cut here. The result is
    // true when the file had no filters.
    const size_t filters = std::min(file.Filters.size(), kFilterRows);
    return takeFilters({file.Filters.begin(), file.Filters.begin() + std::ptrdiff_t(filters)}, target.filters, peqRows);
}

std::vector<rq::TargetSegment> targetCurveFromRows(const ZazGridTable& segments) {
    std::vector<rq::TargetSegment> curve;
    for (const ZazGridRow& row : segments.Rows) {
        if (!row.RowAdded || !row.RowEnabled) continue;
        const auto start = platform::numeric::ParseDecimal(row.Col1), stop = platform::numeric::ParseDecimal(row.Col2),
                   slope = platform::numeric::ParseDecimal(row.Col3);
        // A row with a cell that is not a number is left out whole, without an error.
        if (start && stop && slope) curve.push_back({*start, *stop, *slope});
    }
    // Gives an empty grid the same single default segment that takeTargetFile sets.
    if (curve.empty()) curve.push_back(rq::TargetSegment{});
    return curve;
}

bool takePostTargetFile(const TargetFileContent& file, rq::PostEqSettings& postEq, ZazGridTable& peqRows) {
    const size_t filters = std::min(file.Filters.size(), kFilterRows);
    return takeFilters({file.Filters.begin(), file.Filters.begin() + std::ptrdiff_t(filters)}, postEq.filters, peqRows);
}

}  // namespace zaz::state
