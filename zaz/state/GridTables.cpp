/*
 * Holds the one shared set of grid tables and changes their rows. Appending counts on from
 * LastRow, whereas removal finds it again by scanning the in-use flags, so the two must agree
 * before a row is added.
 */
#include "zaz/state/GridTables.h"

namespace zaz::state {

namespace {

ZazGridTables g_tables;

}  // namespace

ZazGridTable makeGridTable(int16_t maxRow) {
    ZazGridTable table;
    table.Rows.resize(size_t(maxRow) + 1);
    table.MaxRow = maxRow;
    return table;
}

ZazGridTables& gridTables() { return g_tables; }
// Assigned in place, so a reference from gridTables() stays valid; references to single rows do
// not.
void resetGridTables() { g_tables = ZazGridTables{}; }

void ClearRowFlags(ZazGridTable& table) {
    for (ZazGridRow& row : table.Rows) row.RowSelected = 0;
}

int16_t appendRow(ZazGridTable& table) {
    const int next = table.LastRow + 1;
    // A 10-row table with LastRow 9 gives next 10 and is refused before any mark is cleared.
    if (next < 0 || next >= int(table.Rows.size())) return -1;
    table.LastRow = int16_t(next);
    ClearRowFlags(table);
    ZazGridRow& row = table.Rows[size_t(next)];
    row = ZazGridRow{};
    row.RowAdded = -1;
    return table.LastRow;
}

int16_t lastRowInUse(const ZazGridTable& table) {
    for (size_t i = table.Rows.size(); i-- > 0;)
        if (table.Rows[i].RowAdded) return int16_t(i);
    return -1;
}

void removeRow(ZazGridTable& table, int16_t row, EmptiedRow emptied, std::string_view offText,
               std::vector<platform::roomeq::PeqFilter>* filters) {
    const size_t count = table.Rows.size();
    if (row < 0 || size_t(row) >= count) return;
    for (size_t i = size_t(row); i + 1 < count; ++i) {
        table.Rows[i] = table.Rows[i + 1];
        if (filters && i + 1 < filters->size()) {
            auto& to = (*filters)[i];
            const auto& from = (*filters)[i + 1];
            // The on switch does not move with the values, since every filter is switched on
            // below.
            to.gain = from.gain, to.frequency = from.frequency, to.q = from.q;
        }
    }
    table.Rows[count - 1] = ZazGridRow{};
    if (filters && !filters->empty()) {
        if (count - 1 < filters->size()) (*filters)[count - 1].gain = 0.0;
        for (auto& filter : *filters) filter.on = true;
    }
    // Tested only after the shift and the blanking, when the flags show what is left.
    if (lastRowInUse(table) < 0 && emptied != EmptiedRow::None) {
        ZazGridRow& first = table.Rows[0];
        if (emptied == EmptiedRow::Smoothing)
            first = {"20", "20000", std::string(offText), -1, -1, -1};
        else
            first = {"1000", "1/3", "100", -1, -1, 0};
    }
    table.LastRow = lastRowInUse(table);
    table.SelRow = -1;
}

}  // namespace zaz::state
