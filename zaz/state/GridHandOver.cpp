/*
 * Turns the texts of grid rows into the numbers the engine takes. Both row readers pass their
 * width text through the same octave reader but treat unreadable text differently: a smoothing row
 * is dropped whole, while a band keeps its default for that one value.
 */
#include "zaz/state/GridHandOver.h"

#include "platform/numeric/NumberText.h"

#include <cmath>
#include <string>

namespace zaz::state {

namespace {

std::optional<double> number(std::string_view text) { return platform::numeric::ParseDecimal(text); }

}  // namespace

std::optional<double> octaveFractionOf(std::string_view text, std::string_view offText) {
    // Without the empty check, a blank width would match the empty OFF text that bandOfRow passes
    // and read as 0 instead of going to the number parser.
    if ((!offText.empty() && text == offText) || text == "OFF") return 0.0;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        const std::optional<double> top = number(text.substr(0, slash)), bottom = number(text.substr(slash + 1));
        if (!top || !bottom || *bottom == 0) return std::nullopt;
        // Cut, not rounded: 2/3 is 666.67 after scaling and gives 0.666. A plain number below is
        // not cut.
        return std::trunc(*top / *bottom * 1000) / 1000;
    }
    return number(text);
}

platform::roomeq::SmoothingSettings smoothingFromRows(const ZazGridTable& table, std::string_view offText) {
    platform::roomeq::SmoothingSettings settings;
    settings.rows.clear();
    for (const ZazGridRow& row : table.Rows) {
        if (!row.RowAdded || !row.RowEnabled) continue;
        const std::optional<double> start = number(row.Col1), stop = number(row.Col2);
        const std::optional<double> width = octaveFractionOf(row.Col3, offText);
        if (start && stop && width) settings.rows.push_back({*start, *stop, *width});
    }
    if (settings.rows.empty()) settings.rows.push_back({});
    return settings;
}

platform::roomeq::CorrBand bandOfRow(const ZazGridRow& row) {
    platform::roomeq::CorrBand band;
    if (const std::optional<double> hz = number(row.Col1)) band.frequency = *hz;
    if (const std::optional<double> width = octaveFractionOf(row.Col2, {})) band.bandwidth = *width;
    if (const std::optional<double> percent = number(row.Col3)) band.amount = *percent / 100;
    return band;
}

}  // namespace zaz::state
