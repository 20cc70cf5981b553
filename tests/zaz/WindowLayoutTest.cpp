// The main window's layout as numbers: minimums, stacking, the toolbar's right-hand group, the
// intro note, the write rule and the nested call of a column that starts to need its bar; and the
// regions, hover state and wheel turns of the pages' columns, on made-up rectangles.
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/WindowLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zaz::ControlPlace;
using zaz::MainWindowLayout;
using zaz::PlotFamily;
namespace Hook = zaz::ModZAZHook;

// The design's column: page frames 4320 wide, so the first plot stands at 4380.
MainWindowLayout windowOf(double width, double height, int16_t page, int16_t view) {
    MainWindowLayout layout;
    // The 120 between the two widths makes the border term (Width - ScaleWidth) / 2 equal to 60,
    // which the toolbar positions subtract.
    layout.Width = width, layout.Height = height, layout.ScaleWidth = width - 120;
    layout.CurrentPage = page;
    layout.PlotViewIndex = view;
    return layout;
}

// Collects the visible plots of all families, so a family left visible by mistake is counted too.
// The pointers lead into `l` and must not outlive it.
std::vector<const ControlPlace*> shownPlots(const MainWindowLayout& l) {
    std::vector<const ControlPlace*> shown;
    for (const auto& family : l.Plots)
        for (const ControlPlace& p : family)
            if (p.visible) shown.push_back(&p);
    return shown;
}

// What every layout of pages 1 to 3 leaves, whatever the size.
void expectInvariants(const MainWindowLayout& l) {
    const PlotFamily f = l.familyOf(l.CurrentPage);
    const auto& plots = l.Plots[size_t(f)];
    const ControlPlace& frame = l.FramePages[size_t(l.CurrentPage)];
    // With the page frame at 0 and 4320 wide, the first plot stands at 4320 + 60 = 4380.
    EXPECT_EQ(plots[0].left, frame.left + frame.width + 60);
    const int16_t view = l.viewIndex();
    // The count follows viewIndex() rather than the raw PlotViewIndex, which a test below sets to
    // 7. A failed ASSERT leaves this helper only, and the calling test goes on.
    ASSERT_EQ(shownPlots(l).size(), size_t(view) + 1);
    for (int i = 0; i <= view; ++i) {
        SCOPED_TRACE(i);
        const ControlPlace& p = plots[size_t(i)];
        EXPECT_TRUE(p.visible);
        EXPECT_EQ(p.left, plots[0].left);
        EXPECT_EQ(p.width, plots[0].width);
        EXPECT_EQ(p.height, plots[0].height);
        if (i > 0) {
            EXPECT_EQ(p.top, plots[size_t(i - 1)].top + plots[size_t(i - 1)].height + 60);
        }
    }
    // The page frame reaches from the top of the first plot to the bottom of the last one shown.
    // The tolerance allows for heights that come from a division.
    EXPECT_NEAR(frame.height, plots[size_t(view)].top + plots[size_t(view)].height - plots[0].top, 1e-6);
    // All four families share the same tops, including those that are hidden, so switching the
    // family does not move a plot vertically.
    for (size_t other = 0; other < 4; ++other)
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(l.Plots[other][i].top, plots[i].top);
}

}  // namespace

TEST(WindowLayout, BelowTheMinimumsThePlotsKeepTheirSmallestSizes) {
    struct Case {
        int16_t view;
        double height, secondTop, thirdTop;
    };
    // The smallest plot area is 8790 high and loses 60 for each gap: two plots get (8790 - 60) / 2
    // = 4365, three get (8790 - 120) / 3 = 2890. Each further top is one height plus 60 lower, so
    // the third stands at 810 + 2 * 2950 = 6710.
    const std::vector<Case> cases{{0, 8790, 0, 0}, {1, 4365, 810 + 4425, 0}, {2, 2890, 810 + 2950, 810 + 5900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // Both sizes fall short: 9000 - 4380 - 240 leaves 4380 of the minimum 13800, and 6000 -
        // 810 - 600 leaves 4590 of the minimum 8790.
        MainWindowLayout l = windowOf(9000, 6000, 2, c.view);
        l.Form_Resize();
        const auto& plots = l.Plots[size_t(PlotFamily::Calculate)];
        EXPECT_EQ(plots[0].left, 4380);
        EXPECT_EQ(plots[0].top, 810);
        EXPECT_EQ(plots[0].width, 13800);
        EXPECT_EQ(plots[0].height, c.height);
        if (c.view >= 1) {
            EXPECT_EQ(plots[1].top, c.secondTop);
        }
        if (c.view >= 2) {
            EXPECT_EQ(plots[2].top, c.thirdTop);
        }
        EXPECT_EQ(l.FramePages[2].height, 8790);
        // The column of page 2 has index 1 here, while FramePages goes by the page number itself.
        // The heights follow from the frame: 8790 - 75 = 8715, and 15 more for the bar.
        EXPECT_EQ(l.FrameParamFix[1].height, 8715);
        EXPECT_EQ(l.FrameParamFix[1].top, 30);
        EXPECT_EQ(l.ColumnScroll[1].height, 8730);
        expectInvariants(l);
    }
}

TEST(WindowLayout, ThreePlotsShareALargeWindow) {
    // Above the minimum the plot area is 15810 - 810 - 600 = 14400, so each plot gets (14400 -
    // 120) / 3 = 4760 and the tops lie 4820 apart.
    MainWindowLayout l = windowOf(24000, 810 + 15000, 2, 2);
    l.Form_Resize();
    const auto& plots = l.Plots[size_t(PlotFamily::Calculate)];
    EXPECT_EQ(plots[0].height, 4760);
    EXPECT_EQ(plots[0].width, 24000 - 4380 - 240);
    EXPECT_EQ(plots[0].top, 810);
    EXPECT_EQ(plots[1].top, 5630);
    EXPECT_EQ(plots[2].top, 10450);
    EXPECT_EQ(l.FramePages[2].height, 14400);
    EXPECT_EQ(l.FrameToolBar.width, 24000);
}

TEST(WindowLayout, TheToolbarsRightGroupFollowsItsWidthNeverBelow18390) {
    struct Case {
        double width, toolbar;
    };
    // One width below the limit, one exactly on it and one above, where the toolbar takes the
    // window's own width.
    for (const Case& c : {Case{12000, 18390}, Case{18390, 18390}, Case{25000, 25000}}) {
        SCOPED_TRACE(c.width);
        MainWindowLayout l = windowOf(c.width, 12000, 1, 2);
        l.Form_Resize();
        const double b = 60;  // (Width - ScaleWidth) / 2
        EXPECT_EQ(l.FrameToolBar.width, c.toolbar);
        // The group is placed from right to left, each item measured from the one before. At 18390
        // the processing picture stands at 17610, the view pictures at 16855, 16315 and 15775, the
        // button at 15100 and the session frame at 10795.
        EXPECT_EQ(l.ImageProcessing.left, c.toolbar - 480 - 240 - b);
        EXPECT_EQ(l.ImagePlotView[2].left, l.ImageProcessing.left - 495 - 260);
        EXPECT_EQ(l.ImagePlotView[1].left, l.ImagePlotView[2].left - 540);
        EXPECT_EQ(l.ImagePlotView[0].left, l.ImagePlotView[1].left - 540);
        EXPECT_EQ(l.ImageBtn2.left, l.ImagePlotView[0].left - 675);
        EXPECT_EQ(l.FrameSession.left, l.ImageBtn2.left - 4305);
        EXPECT_EQ(l.ImageProcessing.top, 120);
    }
}

TEST(WindowLayout, EveryPageViewAndVerifyViewKeepsTheInvariants) {
    MainWindowLayout l = windowOf(21000, 13000, 0, 2);
    int listenArranged = 0;
    l.ArrangeListenPanel = [&] { ++listenArranged; };
    std::vector<int16_t> columns;
    // Records the page of each column refresh. The list is cleared before a layout, so the check
    // below means one refresh, for the current page alone.
    l.RefreshColumn = [&](int16_t page) { columns.push_back(page); };
    l.Form_Resize();
    for (int16_t page : {1, 2, 3})
        for (int16_t verify : {0, 1})
            for (int16_t view : {2, 0, 1, 7}) {
                SCOPED_TRACE(testing::Message() << "page " << page << " verify " << verify << " view " << view);
                l.CurrentPage = page, l.VerifyViewOn = verify, l.PlotViewIndex = view;
                columns.clear();
                l.plotResize();
                expectInvariants(l);
                EXPECT_EQ(columns, std::vector<int16_t>{page});
            }
    // Only LISTEN calls the arranger: two verify settings times four views on page 3 make 8, and
    // pages 0, 1 and 2 add nothing.
    EXPECT_EQ(listenArranged, 8);
    // On LISTEN the verify plots stand where the listen plots do.
    EXPECT_EQ(l.plot(PlotFamily::Verify, 0).left, l.plot(PlotFamily::Listen, 0).left);
    // The loops end on page 3 with the verify view on and a view index of 7, which is treated like
    // 2 and shows three plots.
    EXPECT_TRUE(l.plot(PlotFamily::Verify, 2).visible);
    EXPECT_FALSE(l.plot(PlotFamily::Listen, 0).visible);
    // Back to one plot: 1 and 2 hidden where they were, plot 0 H - 600 high.
    const ControlPlace before = l.plot(PlotFamily::Verify, 2);
    l.PlotViewIndex = 0;
    l.plotResize();
    EXPECT_FALSE(l.plot(PlotFamily::Verify, 2).visible);
    EXPECT_EQ(l.plot(PlotFamily::Verify, 2).top, before.top);
    // The height is that of a single plot: 13000 - 810 - 600 = 11590.
    EXPECT_EQ(l.plot(PlotFamily::Verify, 0).height, 13000 - 810 - 600);
    // The intro page shows no plot.
    l.CurrentPage = 0;
    l.plotResize();
    EXPECT_TRUE(shownPlots(l).empty());
}

TEST(WindowLayout, AnUnchangedWindowWritesOnlyWhatIsWrittenEveryTime) {
    for (int16_t page : {0, 2}) {
        SCOPED_TRACE(page);
        MainWindowLayout l = windowOf(20000, 12000, page, 2);
        l.Form_Resize();
        // The first layout brings each place to its final value, and the log is emptied so that it
        // holds the second pass only.
        l.writer.writes.clear();
        l.Form_Resize();
        std::vector<std::string> expected{"FrameToolBar.width", "ImageProcessing.left", "ImagePlotView(2).left",
                                          "ImagePlotView(1).left", "ImagePlotView(0).left", "ImageBtn(2).left",
                                          "FrameSession.left"};
        if (page == 0) expected.emplace_back("Label2(3).top");
        // The vectors are compared element by element, so the order of the writes is checked as
        // well as their names.
        EXPECT_EQ(l.writer.writes, expected);
    }
    // Minimised: nothing; the next restore lays out.
    MainWindowLayout l = windowOf(20000, 12000, 2, 2);
    l.Form_Resize();
    // The new width arrives while the window is minimised. No place may change then, but the width
    // must not be lost: the restore uses it and gives 26000 - 4380 - 240 = 21380.
    l.Width = 26000;
    l.minimised = true;
    l.writer.writes.clear();
    l.Form_Resize();
    EXPECT_TRUE(l.writer.writes.empty());
    l.minimised = false;
    l.Form_Resize();
    EXPECT_EQ(l.plot(PlotFamily::Calculate, 0).width, 26000 - 4380 - 240);
}

TEST(WindowLayout, TheIntroNoteStaysBelowTheGeometryPictures) {
    struct Case {
        int32_t mode;
        double height, noteTop;
    };
    const double h = 285;  // the note's height
    // With mode 1 the note's bottom does not rise above 9800. A height of 810 + 9390 would put it
    // at 9390 - 600 = 8790, so 9800 holds and the top is 9515; at 810 + 11000 the bottom is 10400
    // and the top 10115. Mode 0 has no such limit, so the first height gives 9390 - 600 - 285 =
    // 8505.
    const std::vector<Case> cases{{1, 810 + 9390, 9800 - h}, {1, 810 + 11000, 10400 - h}, {1, 5000, 9800 - h},
                                  {0, 810 + 9390, 9390 - h - 600}, {0, 810 + 11000, 11000 - h - 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.height);
        MainWindowLayout l = windowOf(19000, c.height, 0, 2);
        l.ZazMode = c.mode;
        l.Form_Resize();
        EXPECT_EQ(l.Label2_3.top, c.noteTop);
        EXPECT_EQ(l.FramePages[0].width, 19000);
        EXPECT_EQ(l.LabelTitle.width, 19000);
    }
}

TEST(WindowLayout, AColumnThatStartsToNeedItsBarMovesThePlotsInTheSameCall) {
    MainWindowLayout l = windowOf(20000, 12000, 2, 1);
    l.Form_Resize();
    const double plotWidth = l.plot(PlotFamily::Calculate, 0).width;
    // The column routine as it behaves: the bar adds 195 twips to the page frame, and a change of
    // that need lays the page out again.
    bool needsBar = true;
    int deepest = 0;
    l.RefreshColumn = [&](int16_t page) {
        deepest = std::max(deepest, l.nesting);
        const double wanted = needsBar ? 4515 : 4320;
        // Ends the recursion: the nested layout calls this routine again, finds the width already
        // right and returns.
        if (l.FramePages[size_t(page)].width == wanted) return;
        // The width is written before plotResize runs, because the nested layout has to start from
        // the wider frame; otherwise the check above would never be met.
        l.writer.width(l.FramePages[size_t(page)], wanted);
        l.plotResize();
    };
    l.plotResize();
    // Two levels are the outer layout and the single nested one that the width change sets off.
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(l.plot(PlotFamily::Calculate, 0).left, 4380 + 195);
    // The window keeps its width, so the plots lose on the right what they give up on the left.
    EXPECT_EQ(l.plot(PlotFamily::Calculate, 0).width, plotWidth - 195);
    expectInvariants(l);
    // At the minimum width the plots keep 13800 and move right.
    MainWindowLayout narrow = windowOf(9000, 12000, 2, 0);
    narrow.RefreshColumn = [&narrow](int16_t page) {
        if (narrow.FramePages[size_t(page)].width == 4515) return;
        narrow.writer.width(narrow.FramePages[size_t(page)], 4515);
        narrow.plotResize();
    };
    narrow.Form_Resize();
    EXPECT_EQ(narrow.plot(PlotFamily::Calculate, 0).left, 4575);
    EXPECT_EQ(narrow.plot(PlotFamily::Calculate, 0).width, 13800);
}

// ---- Regions, hover and wheel --------------------------------------------------------------------

TEST(ScreenRegions, FramesPlotsAndGridsFromTheirPlaces) {
    // A Box is left, top, width and height, while a Region holds left, top, right and bottom. The
    // two numbers after the box are the window's origin on the screen.
    const Hook::Box fixed{240, 30, 3765, 8715};
    // Halves go to the even neighbour rather than up, which the two .5 values here bring out.
    const Hook::Region column = Hook::CalcRectParamFix({240.5, 30.5, 3765, 8715}, 1000, 2000);
    EXPECT_EQ(column.left, 1240);  // 1240.5 to the even neighbour
    EXPECT_EQ(column.right, 1240 + 3765 + 320);
    EXPECT_EQ(column.top, 2030);   // 2030.5 likewise
    EXPECT_EQ(column.bottom, 2030 + 8715);
    const Hook::Region plot = Hook::CalcRectPlot({4380, 810, 13800, 2890}, 1000, 2000);
    EXPECT_EQ(plot.left, 5380);
    EXPECT_EQ(plot.right, 5380 + 13800);
    // The region starts 310 below the plot's own top, at 3120, and keeps the full height of 2890,
    // so it also ends 310 lower.
    EXPECT_EQ(plot.top, 810 + 2000 + 310);
    EXPECT_EQ(plot.bottom, plot.top + 2890);
    // A ZAZ grid in its sub-frame of panel 4, the column scrolled by 270.
    const Hook::Region grid = Hook::CalcRectGrid(fixed, 1000, 2000, {0, -270, 3765, 20000}, {0, 5000, 3765, 3000},
                                                 Hook::Box{60, 400, 3600, 2000}, {30, 90, 3500, 1800});
    // The left edge sums the offsets of the frames around the grid, plus 105: 240 + 1000 + 60 + 30
    // + 105 = 1435.
    EXPECT_EQ(grid.left, 240 + 1000 + 60 + 30 + 105);
    EXPECT_EQ(grid.right, grid.left + 3500 - 45);
    // Scrolling enters through the mobile frame's negative top: 30 + 2000 + 400 + 5000 - 270 + 90
    // + 450 = 7700. Without the -270 the region would stay behind when the column scrolls.
    EXPECT_EQ(grid.top, 30 + 2000 + 400 + 5000 - 270 + 90 + 450);
    EXPECT_EQ(grid.bottom, grid.top + 1800 - 600);
    const Hook::Region session = Hook::CalcRectGridSession(fixed, 1000, 2000, {0, 0, 3765, 9000},
                                                           {0, 3000, 3765, 4000}, {30, 600, 3500, 2500});
    EXPECT_EQ(session.left, 240 + 1000 + 30 + 105);
    // There is no sub-frame in this sum, which gives 6080. Unlike the grid above, the region keeps
    // the grid's whole height.
    EXPECT_EQ(session.top, 30 + 2000 + 3000 + 600 + 450);
    EXPECT_EQ(session.bottom, session.top + 2500);
    // Points on the edge belong to the region; one unit further left is outside.
    EXPECT_TRUE(session.contains(session.left, session.bottom));
    EXPECT_FALSE(session.contains(session.left - 1, session.top));
}

namespace {

// A column region 0..1000 x 0..1000 and every grid open, long, visible, each over its own strip
// 100 high, grid g at y = 100 g .. 100 g + 90.
struct Scene {
    Hook::Region column{0, 0, 1000, 1000};
    std::array<Hook::GridUnderTest, Hook::kGridCount> grids{};
    Hook::HoverState hover;
    Scene() {
        // The strips repeat after eight grids, so a ninth lies over the first. GridMagn on page 2
        // and GridSession on page 3 are both found at y = 50 for that reason.
        for (int g = 0; g < Hook::kGridCount; ++g)
            grids[size_t(g)] = {{10, 100.0 * (g % 8), 900, 100.0 * (g % 8) + 90}, 3000, 10, true};
    }
};

}  // namespace

TEST(ScreenRegions, HoverPicksTheFirstGridThatTakesTheWheel) {
    struct Case {
        const char* what;
        int16_t page;
        double x, y;
        bool hold;
        std::function<void(Scene&)> change;
        bool column;
        int grid;  // -1 none
    };
    // A grid takes the hover only if the pointer is in its region, it has rows enough (a last row
    // of 4 is refused, 10 accepted) and its panel is open (500 high is refused, 3000 accepted). If
    // it refuses, the column below gets the hover instead. y = 95 falls between strips that end at
    // 90 and start at 100.
    const std::vector<Case> cases{
        {"over the magnitude grid", 2, 500, 50, false, {}, false, Hook::GridMagn},
        {"over smoothing phase", 2, 500, 750, false, {}, false, Hook::GridSmoothPhase},
        {"between grids", 2, 500, 95, false, {}, true, -1},
        {"outside the column", 2, 1500, 50, false, {}, false, -1},
        {"five rows", 2, 500, 150, false, [](Scene& s) { s.grids[Hook::GridPhase].lastRow = 4; }, true, -1},
        {"closed panel", 2, 500, 150, false, [](Scene& s) { s.grids[Hook::GridPhase].panelHeight = 500; }, true, -1},
        {"hidden sub-frame", 2, 500, 250, false, [](Scene& s) { s.grids[Hook::GridIir].containerVisible = false; },
         true, -1},
        {"a panel grid ignores the sub-frame flag", 2, 500, 350, false,
         [](Scene& s) { s.grids[Hook::GridPostTarget].containerVisible = false; }, false, Hook::GridPostTarget},
        {"overlapping: the first in order", 2, 500, 450, false,
         [](Scene& s) { s.grids[Hook::GridMagn].region = {10, 0, 900, 900}; }, false, Hook::GridMagn},
        {"hold: grid carried under the pointer", 2, 500, 50, true, {}, true, -1},
        {"listen session", 3, 500, 50, false, {}, false, Hook::GridSession},
        {"listen session short", 3, 500, 50, false, [](Scene& s) { s.grids[Hook::GridSession].lastRow = 4; }, true, -1},
        {"listen outside", 3, -5, 50, false, {}, false, -1},
        {"measure inside", 1, 500, 50, false, {}, true, -1},
        {"measure outside", 1, 500, 1001, false, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        // An empty function tests false, so the cases given {} use the scene as built.
        if (c.change) c.change(s);
        Hook::UpdateHover(s.hover, c.page, s.column, s.grids, c.hold, c.x, c.y);
        EXPECT_EQ(s.hover.MouseOverColumn, c.column);
        // Goes through all grids, so a flag left set on a second one fails too. With -1 no grid
        // may be flagged.
        for (int g = 0; g < Hook::kGridCount; ++g) EXPECT_EQ(s.hover.MouseOverGrid[size_t(g)], g == c.grid) << g;
    }
    // The intro page leaves the state as it was.
    Scene s;
    s.hover.MouseOverColumn = true;
    // The point is far outside the column, so a page that evaluated it would clear the flag set
    // above.
    Hook::UpdateHover(s.hover, 0, s.column, s.grids, false, 5000, 5000);
    EXPECT_TRUE(s.hover.MouseOverColumn);
}

TEST(ScreenRegions, AWheelTurnScrollsTheColumnOrOneGridRow) {
    Hook::HoverState overColumn;
    overColumn.MouseOverColumn = true;
    Hook::HoverState overTarget;
    overTarget.MouseOverGrid[Hook::GridTarget] = true;
    Hook::HoverState overSession;
    overSession.MouseOverGrid[Hook::GridSession] = true;
    struct Case {
        const char* what;
        int16_t page;
        int32_t delta;
        Hook::HoverState hover;
        bool bar;
        int32_t value;
        bool hold;
        std::optional<int32_t> value2;
        std::optional<Hook::Grid> grid;
        int16_t step;
    };
    // A column turn moves the bar by two positions whatever the size of delta, cut off at 0 and
    // 20: 19 goes to 20 and 1 to 0. A grid turn moves one row, -1 for forward, and works with the
    // bar hidden. On pages 0 and 1 no turn has an effect, even with the column flag set.
    const std::vector<Case> cases{
        {"forward from 1", 2, 120, overColumn, true, 1, true, 0, {}, 0},
        {"forward from 6", 2, 120, overColumn, true, 6, true, 4, {}, 0},
        {"240 as 120", 2, 240, overColumn, true, 6, true, 4, {}, 0},
        {"0 is forward", 2, 0, overColumn, true, 6, true, 4, {}, 0},
        {"backward to the end", 2, -120, overColumn, true, 19, true, 20, {}, 0},
        {"at 0 forward: hold only", 2, 120, overColumn, true, 0, true, {}, {}, 0},
        {"at the end backward: hold only", 2, -120, overColumn, true, 20, true, {}, {}, 0},
        {"bar hidden", 2, 120, overColumn, false, 6, false, {}, {}, 0},
        {"grid up", 2, 120, overTarget, false, 6, false, {}, Hook::GridTarget, -1},
        {"grid down", 2, -120, overTarget, true, 6, false, {}, Hook::GridTarget, 1},
        {"session", 3, -120, overSession, true, 6, false, {}, Hook::GridSession, 1},
        {"listen column", 3, -120, overColumn, true, 6, true, 8, {}, 0},
        {"a calculate grid on LISTEN", 3, 120, overTarget, true, 6, false, {}, {}, 0},
        {"measure page", 1, 120, overColumn, true, 6, false, {}, {}, 0},
        {"intro page", 0, 120, overColumn, true, 6, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Hook::WheelTurn turn = Hook::MouseWheel(c.page, c.delta, c.hover, c.bar, c.value, 20);
        EXPECT_EQ(turn.restartHold, c.hold);
        // An empty optional means that there is no value to write, which differs from a value of
        // 0: a turn from 1 yields 0, a turn at 0 yields nothing.
        EXPECT_EQ(turn.columnValue, c.value2);
        EXPECT_EQ(turn.grid, c.grid);
        EXPECT_EQ(turn.gridStep, c.step);
    }
}

TEST(ScreenRegions, PanelScrollAndReadOutHiding) {
    struct Case {
        double top;
        int32_t max, value;
    };
    // One scroll position stands for 135 twips, rounded down: 134 gives 0, 135 gives 1, and 1000
    // gives 7, since 7 * 135 = 945. The result is capped at the maximum, so 9000 gives 20, and a
    // maximum of 0 gives 0.
    for (const Case& c : {Case{0, 20, 0}, Case{134, 20, 0}, Case{135, 20, 1}, Case{1000, 20, 7}, Case{9000, 20, 20},
                          Case{500, 0, 0}}) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(Hook::PanelScrollValue(c.top, c.max), c.value);
    }
    const std::array<Hook::Box, 3> plots{Hook::Box{4380, 810, 13800, 2890}, Hook::Box{4380, 3760, 13800, 2890},
                                         Hook::Box{4380, 6710, 13800, 2890}};
    // Over plot 1 (below its tool row), three plots shown: only 0 and 2 hide.
    EXPECT_EQ(Hook::PlotsToHideReadOut(plots, 2, 0, 0, 5000, 3760 + 400), (std::array<bool, 3>{true, false, true}));
    // One plot shown: plots 1 and 2 are tested against plot 0's region.
    EXPECT_EQ(Hook::PlotsToHideReadOut(plots, 0, 0, 0, 5000, 810 + 400), (std::array<bool, 3>{false, false, false}));
    // The same point as in the first check, but plot 0's region ends at 4010. Plot 1 therefore
    // hides as well, although the point lies within its own box.
    EXPECT_EQ(Hook::PlotsToHideReadOut(plots, 0, 0, 0, 5000, 3760 + 400), (std::array<bool, 3>{true, true, true}));
}
