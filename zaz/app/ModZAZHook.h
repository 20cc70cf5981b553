#pragma once
#include <array>
#include <cstdint>
#include <optional>

// Where the pointer is, for the wheel and the plots' read-outs: regions of the page's column, its
// scrollable grids and the plots, computed from the controls' current places, the hover state the
// mouse-over tick keeps, and what a wheel turn does with it. All places in twips; the window's
// left and top are its screen position. No Qt.
namespace zaz::ModZAZHook {

// A control's place in its container.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
};

// A point lies in a region when left <= x <= right and top <= y <= bottom.
struct Region {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool contains(double x, double y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// The fixed frame of the page's column, each value rounded to a whole twip (halves to even).
Region CalcRectParamFix(const Box& fixedFrame, double windowLeft, double windowTop);
// A plot: below its tool row.
Region CalcRectPlot(const Box& plot, double windowLeft, double windowTop);

// A grid of a calculate-page panel. `container` is the sub-frame holding it (the three ZAZ
// grids), none for a grid standing in its panel.
Region CalcRectGrid(const Box& fixedFrame, double windowLeft, double windowTop, const Box& mobileFrame,
                    const Box& panel, const std::optional<Box>& container, const Box& grid);
// The LISTEN page's session grid, whose region keeps its whole height.
Region CalcRectGridSession(const Box& fixedFrame, double windowLeft, double windowTop, const Box& mobileFrame,
                           const Box& panel, const Box& grid);

// The scrollable grids in the order of evaluation and priority: eight of the calculate page,
// then the LISTEN page's session grid.
enum Grid { GridMagn, GridPhase, GridIir, GridPostTarget, GridTarget, GridTargetSeg, GridSmoothMagn, GridSmoothPhase,
            GridSession, kGridCount };
constexpr int kCalculateGrids = 8;

// What decides whether a grid takes the wheel.
struct GridUnderTest {
    Region region;
    double panelHeight = 0;        // twips; an open panel is above 500
    int32_t lastRow = -1;          // last row in use; more than five rows is above 4
    bool containerVisible = true;  // the sub-frame of a ZAZ grid
};

struct HoverState {
    bool MouseOverColumn = false;
    std::array<bool, kGridCount> MouseOverGrid{};
};

// The mouse-over tick's update for `page` (0 intro, 1 IR, 2 ZAZ, 3 LISTEN) with the pointer at
// x, y. While `wheelScrollHold` is set the grid flags are not evaluated again.
void UpdateHover(HoverState& hover, int16_t page, const Region& column, const std::array<GridUnderTest, kGridCount>& grids,
                 bool wheelScrollHold, double x, double y);

// What one wheel turn does. The column's bar: restart the hold and its timer, and when the value
// moves, its new value and a re-lay of the column. A grid: one row, -1 up or +1 down.
struct WheelTurn {
    bool restartHold = false;
    std::optional<int32_t> columnValue;
    std::optional<Grid> grid;
    int16_t gridStep = 0;
};
WheelTurn MouseWheel(int16_t page, int32_t delta, const HoverState& hover, bool barVisible, int32_t value, int32_t max);

// The scroll value that brings a panel standing at `top` (twips in the moving frame) to the top
// of the column: the largest v in 0..max with v x 135 <= top.
int32_t PanelScrollValue(double top, int32_t max);

// Which of plots 0..2 the pointer is not over. A plot beyond the view has no region of its own
// and is tested against the last one computed, the highest plot shown's.
std::array<bool, 3> PlotsToHideReadOut(const std::array<Box, 3>& plots, int16_t viewIndex, double windowLeft,
                                       double windowTop, double x, double y);

}  // namespace zaz::ModZAZHook
