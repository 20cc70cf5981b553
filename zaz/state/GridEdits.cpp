/*
 * Carries edits between the option grids, whose cells are texts, and the numeric filters, bands
 * and smoothing ranges handed to the engine. Commits and drags write rows, the "from rows"
 * functions parse them into numbers, and the fill functions write numbers back as text through the
 * caller's NumberText. Bandwidths and widths pass through two parallel lists, names and octaves,
 * matched by index. Row flags use -1 for set, and LastRow -1 means that no row is in use.
 * Functions that return bool answer false when nothing was changed.
 */
#include "zaz/state/GridEdits.h"

#include "platform/base/Rounding.h"
#include "platform/numeric/NumberText.h"

#include <algorithm>

namespace zaz::state {

namespace {

bool validRow(const ZazGridTable& table, int16_t row) { return row >= 0 && size_t(row) < table.Rows.size(); }

std::optional<double> number(const std::string& text) { return platform::numeric::ParseDecimal(text); }

}  // namespace

// LastRow only grows here: with LastRow 2, committing row 4 makes it 4, while committing row 1
// leaves it at 2. The rows skipped in between are not marked as added.
void commitRow(ZazGridTable& table, int16_t row, std::string col1, std::string col2, std::string col3) {
    if (!validRow(table, row)) return;
    ZazGridRow& r = table.Rows[size_t(row)];
    r.Col1 = std::move(col1), r.Col2 = std::move(col2), r.Col3 = std::move(col3);
    r.RowAdded = r.RowEnabled = r.RowSelected = -1;
    if (table.LastRow < 0) table.LastRow = 0;
    if (row > table.LastRow) table.LastRow = row;
}

// SelRow takes the given row even if it lies outside the table; only the flag needs a valid one.
// Users of SelRow must therefore check it, as smoothingDragStep does.
void selectRow(ZazGridTable& table, int16_t row) {
    ClearRowFlags(table);
    table.SelRow = row;
    if (validRow(table, row)) table.Rows[size_t(row)].RowSelected = -1;
}

// Goes by the flags and not by SelRow. A selected row that was never added is passed over, and the
// first match wins.
int16_t findSelectedRow(const ZazGridTable& table) {
    for (size_t i = 0; i < table.Rows.size(); ++i)
        if (table.Rows[i].RowAdded && table.Rows[i].RowSelected) return int16_t(i);
    return -1;
}

// On an empty table the blank row on show must become row 0 before appendRow runs, so that the new
// row goes below it.
int16_t addRowBelowShown(ZazGridTable& table) {
    if (table.LastRow < 0) {
        table.LastRow = 0;
        table.Rows[0].RowAdded = -1;  // the blank row the grid shows
    }
    return appendRow(table);
}

// Blanks the rows in place; their number stays the same, so row indexes remain usable.
void clearRows(ZazGridTable& table) {
    for (ZazGridRow& row : table.Rows) row = ZazGridRow{};
    table.LastRow = -1;
    table.SelRow = -1;
}

// All three texts are parsed before anything is stored, so a row with one bad cell leaves the
// filter wholly unchanged. The filter's type is not touched.
bool takePeqRow(const ZazGridRow& row, platform::roomeq::PeqFilter& filter) {
    const auto frequency = number(row.Col1), gain = number(row.Col2), q = number(row.Col3);
    if (!frequency || !gain || !q) return false;
    filter.gain = *gain;
    filter.q = *q;
    filter.frequency = *frequency;
    filter.on = true;
    return true;
}

bool peqDragStep(ZazGridTable& table, int16_t n, platform::roomeq::PeqFilter& filter, double frequency, double gain,
                 const NumberText& text) {
    if (!validRow(table, n)) return false;
    ZazGridRow& row = table.Rows[size_t(n)];
    std::string f = text(platform::roundHalfEvenTo(frequency, 0)), g = text(platform::roundHalfEvenTo(gain, 1));
    // Compares the rounded texts, so a drag from 1000.2 to 1000.4 Hz at the same gain changes
    // nothing, not even the filter. Once a text does change, the filter gets the unrounded values.
    if (row.Col1 == f && row.Col2 == g) return false;
    row.Col1 = std::move(f);
    row.Col2 = std::move(g);
    row.Col3 = text(filter.q);
    row.RowEnabled = -1;
    filter.gain = gain;
    filter.frequency = frequency;
    filter.on = true;
    return true;
}

PeqRowTexts peqRowTexts(const platform::roomeq::PeqFilter& filter, const NumberText& text) {
    return {text(platform::roundHalfEvenTo(filter.frequency, 0)), text(platform::roundHalfEvenTo(filter.gain, 1)), text(filter.q)};
}

// For display only: the row keeps what was typed. The first two columns go to whole numbers and
// the third to one decimal, while text that is no number is shown as it stands.
std::array<std::string, 3> segmentShownTexts(const ZazGridRow& row, const NumberText& text) {
    const auto shown = [&text](const std::string& typed, int decimals) {
        const std::optional<double> value = number(typed);
        return value ? text(platform::roundHalfEvenTo(*value, decimals)) : typed;
    };
    return {shown(row.Col1, 0), shown(row.Col2, 0), shown(row.Col3, 1)};
}

// The filters stay in the list, switched on with gain 0; their frequency and Q are kept.
void removeAllPeqRows(ZazGridTable& table, std::vector<platform::roomeq::PeqFilter>& filters) {
    clearRows(table);
    for (auto& filter : filters) filter.gain = 0.0, filter.on = true;
}

void fillAutoBandRows(ZazGridTable& table, const std::vector<double>& frequency, const std::vector<double>& amount,
                      const std::vector<double>& bandwidth, std::span<const std::string_view> names,
                      std::span<const double> octaves, const NumberText& text) {
    const size_t bands = std::min({frequency.size(), amount.size(), bandwidth.size()});
    // The shortest input array and the table size both limit the list: 12, 12 and 10 values in a
    // table of 10 rows fill 10, with LastRow 9. No bands give LastRow -1.
    const size_t listed = std::min(bands, table.Rows.size());
    table.LastRow = int16_t(int(listed) - 1);
    table.SelRow = -1;
    for (size_t j = 0; j < table.Rows.size(); ++j) {
        ZazGridRow& row = table.Rows[j];
        if (j >= listed) {
            row = {"1000", "1/3", "100", 0, 0, 0};
            continue;
        }
        row.Col1 = text(frequency[j]);
        // The match is by exact equality, so a bandwidth has to be one of the values in octaves;
        // otherwise the name cell keeps its text.
        for (size_t k = 0; k < octaves.size() && k < names.size(); ++k)
            if (octaves[k] == bandwidth[j]) {
                row.Col2 = std::string(names[k]);
                break;
            }
        // The amount is a fraction and the cell a percentage: 0.5 is shown as 50. bandFromRow
        // applies the reverse factor.
        row.Col3 = text(amount[j] * 100);
        row.RowAdded = row.RowEnabled = -1;
        row.RowSelected = 0;
    }
}

// Rows that are unused, disabled, blank or not numeric are left out and the rest close up, so an
// index in the result need not be the row's index. A name missing from the list gives width 0.
std::vector<platform::roomeq::SmoothingRow> smoothingFromRows(const ZazGridTable& table,
                                                              std::span<const std::string_view> names,
                                                              std::span<const double> octaves) {
    std::vector<platform::roomeq::SmoothingRow> ranges;
    for (const ZazGridRow& row : table.Rows) {
        if (!row.RowAdded || !row.RowEnabled || row.Col1.empty() || row.Col2.empty()) continue;
        const auto start = number(row.Col1), stop = number(row.Col2);
        if (!start || !stop) continue;
        double width = 0.0;
        for (size_t k = 0; k < names.size() && k < octaves.size(); ++k)
            if (names[k] == row.Col3) {
                width = octaves[k];
                break;
            }
        ranges.push_back({*start, *stop, width});
    }
    return ranges;
}

void setDefaultSmoothingRow(ZazGridTable& table, std::string_view offText) {
    table.LastRow = 0;
    table.Rows[0] = {"0", "24000", std::string(offText), -1, -1, -1};
}

// Acts on the row in SelRow and reports a change only when a bound moves to another whole number,
// so finer mouse moves cause no further work.
bool smoothingDragStep(ZazGridTable& table, double start, double stop, const NumberText& text) {
    if (!validRow(table, table.SelRow)) return false;
    ZazGridRow& row = table.Rows[size_t(table.SelRow)];
    std::string from = text(platform::roundHalfEven(start)), to = text(platform::roundHalfEven(stop));
    if (row.Col1 == from && row.Col2 == to) return false;
    row.Col1 = std::move(from);
    row.Col2 = std::move(to);
    return true;
}

// Each cell is taken on its own, unlike takePeqRow: one that cannot be read leaves that value of
// the band as it was, while the others are still applied.
void bandFromRow(const ZazGridRow& row, platform::roomeq::CorrBand& band, std::span<const std::string_view> names,
                 std::span<const double> octaves) {
    if (const auto frequency = number(row.Col1)) band.frequency = *frequency;
    for (size_t k = 0; k < names.size() && k < octaves.size(); ++k)
        if (names[k] == row.Col2) {
            band.bandwidth = octaves[k];
            break;
        }
    if (const auto percent = number(row.Col3)) band.amount = *percent * 0.01;
}

void bandsFromRows(const ZazGridTable& table, std::vector<platform::roomeq::CorrBand>& bands,
                   std::span<const std::string_view> names, std::span<const double> octaves) {
    // Bands correspond to rows by index, so the list is grown to the table's size but never
    // shortened. A row not in use sets its band's amount to 1.0, the same as 100 percent, and
    // leaves frequency and bandwidth alone.
    if (bands.size() < table.Rows.size()) bands.resize(table.Rows.size());
    for (size_t i = 0; i < table.Rows.size(); ++i) {
        const ZazGridRow& row = table.Rows[i];
        if (row.RowAdded && row.RowEnabled) bandFromRow(row, bands[i], names, octaves);
        else bands[i].amount = 1.0;
    }
}

void resetBandRows(ZazGridTable& table) {
    clearRows(table);
    table.LastRow = 0;
    table.Rows[0] = {"1000", "1/3", "100", -1, -1, 0};
}

// Rewrites only the texts. Flags and LastRow stay, so rows not in use remain so, and rows beyond
// the last band keep their old text.
void bandTextsFromBands(ZazGridTable& table, const std::vector<platform::roomeq::CorrBand>& bands,
                        std::span<const std::string_view> names, std::span<const double> octaves,
                        const NumberText& text) {
    for (size_t i = 0; i < table.Rows.size() && i < bands.size(); ++i) {
        ZazGridRow& row = table.Rows[i];
        row.Col1 = text(bands[i].frequency);
        for (size_t k = 0; k < names.size() && k < octaves.size(); ++k)
            if (octaves[k] == bands[i].bandwidth) {
                row.Col2 = std::string(names[k]);
                break;
            }
        row.Col3 = text(bands[i].amount * 100);
    }
}

}  // namespace zaz::state
