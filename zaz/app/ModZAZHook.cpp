/*
 * Works out screen regions from control places, tests the pointer against them and decides what a
 * wheel turn moves. UpdateHover takes the column and grid regions ready-made and writes the
 * outcome into the caller's HoverState; MouseWheel then reads only those flags and never tests the
 * pointer itself, so it acts on the last update for the same page. PlotsToHideReadOut stands apart
 * and builds its plot regions itself. No state is kept here between calls.
 */
#include "zaz/app/ModZAZHook.h"

#include <algorithm>
#include <cmath>

namespace zaz::ModZAZHook {

Region CalcRectParamFix(const Box& f, double windowLeft, double windowTop) {
    Region r;
    // The right and bottom edges build on the already rounded left and top. With left 10.5, window
    // 0 and width 100, left rounds to 10 and right becomes 10 + 100 + 320 = 430.
    r.left = std::nearbyint(f.left + windowLeft);
    r.right = std::nearbyint(f.width + r.left + 320);
    r.top = std::nearbyint(f.top + windowTop);
    r.bottom = std::nearbyint(f.height + r.top);
    return r;
}

Region CalcRectPlot(const Box& plot, double windowLeft, double windowTop) {
    Region r;
    r.left = plot.left + windowLeft;
    r.right = r.left + plot.width;
    r.top = plot.top + windowTop + 300 + 10;
    r.bottom = r.top + plot.height;
    return r;
}

Region CalcRectGrid(const Box& f, double windowLeft, double windowTop, const Box& mobile, const Box& panel,
                    const std::optional<Box>& container, const Box& grid) {
    Region r;
    // A grid's place is relative to its sub-frame, so that offset is added only when there is one.
    // With frame 100, window 1000, container 50, grid 20 and width 2000, left is 1275 and right
    // 3230.
    r.left = f.left + windowLeft + (container ? container->left : 0) + grid.left + 105;
    r.right = r.left + grid.width - 45;
    r.top = f.top + windowTop + (container ? container->top : 0) + panel.top + mobile.top + grid.top + 450;
    r.bottom = r.top + grid.height - 600;
    return r;
}

Region CalcRectGridSession(const Box& f, double windowLeft, double windowTop, const Box& mobile, const Box& panel,
                           const Box& grid) {
    Region r;
    r.left = f.left + windowLeft + grid.left + 105;
    r.right = r.left + grid.width - 45;
    r.top = f.top + windowTop + panel.top + mobile.top + grid.top + 450;
    r.bottom = r.top + grid.height;
    return r;
}

namespace {

bool takesWheel(const GridUnderTest& g, bool inContainer, double x, double y) {
    return g.panelHeight > 500 && g.lastRow > 4 && (!inContainer || g.containerVisible) && g.region.contains(x, y);
}

}  // namespace

void UpdateHover(HoverState& hover, int16_t page, const Region& column, const std::array<GridUnderTest, kGridCount>& grids,
                 bool wheelScrollHold, double x, double y) {
    const bool inside = column.contains(x, y);
    switch (page) {
    case 2: {
        // Leaving the column clears the flags even during a wheel hold; the hold only freezes them
        // while the pointer stays inside.
        if (!inside) {
            hover.MouseOverColumn = false;
            std::fill(hover.MouseOverGrid.begin(), hover.MouseOverGrid.begin() + kCalculateGrids, false);
            return;
        }
        if (!wheelScrollHold)
            for (int g = 0; g < kCalculateGrids; ++g)
                hover.MouseOverGrid[size_t(g)] = takesWheel(grids[size_t(g)], g <= GridIir, x, y);
        // Regions may overlap, so the lowest index set wins and the other flags are cleared. The
        // column gets the wheel only when no grid has it.
        const auto first = std::find(hover.MouseOverGrid.begin(), hover.MouseOverGrid.begin() + kCalculateGrids, true);
        const bool anyGrid = first != hover.MouseOverGrid.begin() + kCalculateGrids;
        for (auto flag = hover.MouseOverGrid.begin(); flag != hover.MouseOverGrid.begin() + kCalculateGrids; ++flag)
            if (flag != first) *flag = false;
        hover.MouseOverColumn = !anyGrid;
        return;
    }
    case 3:
        if (!inside) {
            hover.MouseOverColumn = false;
            hover.MouseOverGrid[GridSession] = false;
            return;
        }
        if (!wheelScrollHold) hover.MouseOverGrid[GridSession] = takesWheel(grids[GridSession], false, x, y);
        hover.MouseOverColumn = !hover.MouseOverGrid[GridSession];
        return;
    case 1:
        hover.MouseOverColumn = inside;
        return;
    default:
        return;
    }
}

WheelTurn MouseWheel(int16_t page, int32_t delta, const HoverState& hover, bool barVisible, int32_t value, int32_t max) {
    WheelTurn turn;
    if (page != 2 && page != 3) return turn;
    // Only the sign counts: a fast turn of 240 steps as far as one of 120.
    const bool forward = delta >= 0;
    // The hold restarts even at an end of the bar, where columnValue stays empty. Near an end the
    // step is cut short: value 1 turned forward gives 0, not -1.
    if (barVisible && hover.MouseOverColumn) {
        turn.restartHold = true;
        if (forward && value > 0) turn.columnValue = std::max(value - 2, 0);
        else if (!forward && value < max) turn.columnValue = std::min(value + 2, max);
    }
    const int firstGrid = page == 2 ? 0 : GridSession;
    const int endGrid = page == 2 ? kCalculateGrids : kGridCount;
    for (int g = firstGrid; g < endGrid; ++g)
        if (hover.MouseOverGrid[size_t(g)]) {
            turn.grid = Grid(g);
            turn.gridStep = forward ? -1 : 1;
            break;
        }
    return turn;
}

int32_t PanelScrollValue(double top, int32_t max) {
    // With top 300 and a large enough max, 135 and 270 fit but 405 does not, so the result is 2. A
    // top below 135 or a max of 0 gives 0.
    int32_t v = 0;
    while (v < max && double(v + 1) * 135 <= top) ++v;
    return v;
}

std::array<bool, 3> PlotsToHideReadOut(const std::array<Box, 3>& plots, int16_t viewIndex, double windowLeft,
                                       double windowTop, double x, double y) {
    std::array<bool, 3> hide{};
    Region last;
    for (int n = 0; n < 3; ++n) {
        // With viewIndex 0 only plot 0 sets the region, so plots 1 and 2 get the same answer as
        // plot 0.
        if (n <= viewIndex) last = CalcRectPlot(plots[size_t(n)], windowLeft, windowTop);
        hide[size_t(n)] = !last.contains(x, y);
    }
    return hide;
}

}  // namespace zaz::ModZAZHook
