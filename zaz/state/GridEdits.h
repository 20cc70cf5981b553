#pragma once
#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/state/GridTables.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

// What the user's edits in the calculate page's segment and PEQ grids do to their row tables and
// filters, below the grids: the window shows the rows and hands the set over afterwards. No Qt.
namespace zaz::state {

// A number as a row shows it, with the user's decimal mark.
using NumberText = std::function<std::string(double)>;

// A committed row: its texts as typed, in use, complete and selected. The grid always shows
// row 0, so an empty table now starts there.
void commitRow(ZazGridTable& table, int16_t row, std::string col1, std::string col2, std::string col3);

// The row the grid selected: the only one marked, and what REMOVE acts on.
void selectRow(ZazGridTable& table, int16_t row);

// The first row in use and selected, -1 when none.
int16_t findSelectedRow(const ZazGridTable& table);

// ADD: the grid always shows row 0, so on an empty table the new row is row 1. The new row's
// index, -1 when the table is full.
int16_t addRowBelowShown(ZazGridTable& table);

// Every row blank and unused, none selected, LastRow -1.
void clearRows(ZazGridTable& table);

// A typed PEQ row reaches its filter: gain, Q, frequency from the texts and the filter on. False
// (the filter untouched) when a text is no number.
bool takePeqRow(const ZazGridRow& row, platform::roomeq::PeqFilter& filter);

// One step of a PEQ cursor drag on filter `n` to `frequency` Hz and `gain` dB. The row shows the
// frequency in whole hertz and the gain to 0.1 dB (half to even); a step that changes neither
// text changes nothing and answers false. Otherwise the row takes the texts and the filter's Q,
// becomes complete, and the filter keeps the event's own values and is switched on.
bool peqDragStep(ZazGridTable& table, int16_t n, platform::roomeq::PeqFilter& filter, double frequency, double gain,
                 const NumberText& text);

// The texts a PEQ row shows for its filter: whole hertz, 0.1 dB, Q as held.
struct PeqRowTexts {
    std::string frequency, gain, q;
};
PeqRowTexts peqRowTexts(const platform::roomeq::PeqFilter& filter, const NumberText& text);

// The three texts of a committed segment as the grid shows them: start and stop in whole hertz,
// the slope to 0.1 dB; the table keeps what was typed. A text that is no number stays as it is.
std::array<std::string, 3> segmentShownTexts(const ZazGridRow& row, const NumberText& text);

// REMOVE on a PEQ table with no row selected: every row blank, every filter on at 0 dB.
void removeAllPeqRows(ZazGridTable& table, std::vector<platform::roomeq::PeqFilter>& filters);

// The engine's automatic bands (frequency Hz, amount as a fraction, bandwidth in octaves) as the
// rows of their table: rows 0..N complete and unselected, at most as many as the table holds;
// the rest unused with "1000", "1/3", "100". A bandwidth that is none of `octaves` exactly keeps
// the row's label.
void fillAutoBandRows(ZazGridTable& table, const std::vector<double>& frequency, const std::vector<double>& amount,
                      const std::vector<double>& bandwidth, std::span<const std::string_view> names,
                      std::span<const double> octaves, const NumberText& text);

// The smoothing ranges the rows stand for: each row in use and complete with both frequencies,
// in row order, unsorted; the width of the first of `names` equal to the third text, 0 when none
// is (another language's OFF included). Empty when no row is a range.
std::vector<platform::roomeq::SmoothingRow> smoothingFromRows(const ZazGridTable& table,
                                                              std::span<const std::string_view> names,
                                                              std::span<const double> octaves);

// The one range a smoothing table falls back to: 0..24000 Hz, OFF, in row 0, selected.
void setDefaultSmoothingRow(ZazGridTable& table, std::string_view offText);

// One step of a smoothing line drag on the selected row: start and stop in whole hertz (half to
// even). False, and nothing changed, when no row is selected or both texts stay as they are.
bool smoothingDragStep(ZazGridTable& table, double start, double stop, const NumberText& text);

// The correction bands' hand-over: each band whose row is in use and complete takes the row's
// frequency, bandwidth (left as it is for a label not in `names`) and amount (percent / 100);
// every other band only the amount 1.0. The band list is held at the table's rows.
void bandsFromRows(const ZazGridTable& table, std::vector<platform::roomeq::CorrBand>& bands,
                   std::span<const std::string_view> names, std::span<const double> octaves);

// One committed row's band only, as the user mode takes a typed row.
void bandFromRow(const ZazGridRow& row, platform::roomeq::CorrBand& band, std::span<const std::string_view> names,
                 std::span<const double> octaves);

// The user table as REMOVE of every band leaves it: one complete, unselected band 1000 Hz, 1/3,
// 100 %.
void resetBandRows(ZazGridTable& table);

// The user rows' texts from the bands they stand for (frequency, label of an exactly equal
// bandwidth or the old label, amount in percent); flags as they are.
void bandTextsFromBands(ZazGridTable& table, const std::vector<platform::roomeq::CorrBand>& bands,
                        std::span<const std::string_view> names, std::span<const double> octaves,
                        const NumberText& text);

}  // namespace zaz::state
