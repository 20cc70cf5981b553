#pragma once
#include "platform/roomeq/RoomEqEngine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The row tables of the calculate page's grids: what every grid shows, kept below the grids so the
// state files, the plots and the engine hand-overs read the same rows. Texts are kept as typed
// (UTF-8); flags are -1 for true and 0 for false, as the files store them. No Qt.
namespace zaz::state {

struct ZazGridRow {
    std::string Col1, Col2, Col3;
    int16_t RowAdded = 0;     // in use and shown
    int16_t RowEnabled = 0;   // a committed, complete entry
    int16_t RowSelected = 0;
    bool operator==(const ZazGridRow&) const = default;
};

struct ZazGridTable {
    std::vector<ZazGridRow> Rows;  // indices 0..MaxRow
    int16_t LastRow = -1;          // the last row in use
    int16_t SelRow = -1;           // the selected row
    int16_t MaxRow = -1;
    bool operator==(const ZazGridTable&) const = default;
};
// A table of maxRow + 1 blank rows, none in use or selected.
ZazGridTable makeGridTable(int16_t maxRow);

// The ten tables with their capacities.
struct ZazGridTables {
    ZazGridTable TabTargetSeg = makeGridTable(39);
    ZazGridTable TabEQTarget = makeGridTable(9);
    ZazGridTable TabEQpostTarget = makeGridTable(9);
    ZazGridTable TabSmoothMagn = makeGridTable(30);
    ZazGridTable TabSmoothPhase = makeGridTable(30);
    ZazGridTable TabZAZMagn = makeGridTable(9);
    ZazGridTable TabZAZPhase = makeGridTable(9);
    ZazGridTable TabAutoZAZMagn = makeGridTable(9);
    ZazGridTable TabAutoZAZPhase = makeGridTable(9);
    ZazGridTable TabIIRZaz = makeGridTable(49);
};
ZazGridTables& gridTables();
void resetGridTables();

// The selection mark cleared on every row; nothing else changes.
void ClearRowFlags(ZazGridTable& table);

// Appends an empty row after LastRow (in use, not yet a complete entry) and clears every
// selection mark; the new row's index, which the grid then shows. A full table takes nothing
// and answers -1.
int16_t appendRow(ZazGridTable& table);

// What a table becomes when its last row in use is removed.
enum class EmptiedRow {
    None,       // stays empty (segments, PEQ filters)
    Smoothing,  // 20..20000 Hz, the OFF text, selected
    Band,       // 1000 Hz, "1/3", 100 %, not selected
};

// Removes row `row`: the rows below move up (with the PEQ filters that carry them, when given),
// the last row is blanked, an emptied table takes its default row; then LastRow is the last row
// in use and SelRow -1. The PEQ filters all end switched on; the last one gets gain 0. A row
// outside the table changes nothing. The grid is rebuilt from the table afterwards.
void removeRow(ZazGridTable& table, int16_t row, EmptiedRow emptied, std::string_view offText,
               std::vector<platform::roomeq::PeqFilter>* filters = nullptr);

// The last row marked in use, -1 when none.
int16_t lastRowInUse(const ZazGridTable& table);

}  // namespace zaz::state
