#pragma once
#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/state/GridTables.h"

#include <optional>
#include <string_view>
#include <vector>

// What the smoothing and band grids hand to the engine, read from their rows. No Qt.
namespace zaz::state {

// An octave fraction as the grids show it: "1" one octave, "1/N" a N-th to three decimals cut
// (1/3 gives 0.333, 1/6 gives 0.166), the OFF text of any language 0. Nothing for another text.
std::optional<double> octaveFractionOf(std::string_view text, std::string_view offText);

// The ranges of the rows in use and enabled, in row order: start, stop and width; a row whose
// texts are not numbers is left out, and no row at all gives the default range.
platform::roomeq::SmoothingSettings smoothingFromRows(const ZazGridTable& table, std::string_view offText);

// The band of a row: centre frequency, bandwidth and correction / 100; a text that is not a
// number keeps the band's default for it.
platform::roomeq::CorrBand bandOfRow(const ZazGridRow& row);

}  // namespace zaz::state
