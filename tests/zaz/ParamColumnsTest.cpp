/*
 * Drives the collapsible parameter columns of a widget host and checks, in twips, where panels,
 * scroll bar, outline and page end up. The panels' states and heights decide the stacked height of
 * a column; comparing that with the window height decides whether the bar shows, how far it runs
 * and which of two horizontal layouts applies. Tests toggle panels or press the bar's arrow, or
 * they change a panel or the bar's value directly and then call the refresh that moves the frames.
 * Two tests at the end cover small numeric helpers on their own.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TwipsGeometry.h"
#include "tests/support/SteppedTicks.h"
#include "tests/zaz/WidgetHost.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <numeric>

namespace {

using platform::twipsGeometry;
using zaztest::WidgetHost;

double top(const QWidget* w) { return twipsGeometry(w).top(); }
double left(const QWidget* w) { return twipsGeometry(w).left(); }
double width(const QWidget* w) { return twipsGeometry(w).width(); }
double height(const QWidget* w) { return twipsGeometry(w).height(); }

// Heights of the six calculate panels when open, by panel index; a closed one is 240. They add up
// to 25495, and six gaps of 30 make the 25675 used below.
constexpr float kOpenHeights[] = {2040, 2640, 3520, 4845, 9705, 2745};
constexpr double kWindowHeight = 11145;  // the visible window at the main window's start

// The host as the main window starts: measure and LISTEN open, calculate closed.
class Columns : public ::testing::Test {
protected:
    void SetUp() override {
        host.registerPanels();
        host.show();
    }
    zaz::ParamColumn& calc() { return host.table(WidgetHost::Calculate); }
    const zaz::ParamColumnFrames& frames() { return host.column(WidgetHost::Calculate).frames; }
    zaz::UCvScroll* bar() { return frames().bar; }
    int plotResizes() { return host.column(WidgetHost::Calculate).plotResizeCalls; }
    void openAll() {
        // Toggling flips a panel, so one that is already open is skipped; otherwise it would
        // close.
        for (int16_t n = 0; n < 6; ++n)
            if (calc().ParamPanels[size_t(n)].PanelState == 0) host.togglePanel(WidgetHost::Calculate, n);
    }
    // The content's height worked out here, apart from the code: the panels by their state, 30
    // twips between them and below the last.
    static double stackHeight(const std::array<bool, 6>& open) {
        double sum = 0;
        for (size_t n = 0; n < 6; ++n) sum += (open[n] ? kOpenHeights[n] : 240) + 30;
        return sum;
    }
    // The twips the content frame is moved at the bar's position, with its last position
    // stopping at the end of the content.
    double contentTopAt(double content) {
        // At value 108 the steps come to 14580 but the content runs only 14530 past the window, so
        // the result is -14530. This is meaningful only for content taller than the window.
        return -std::min(135.0 * bar()->ucmValue(), content - kWindowHeight);
    }

    // Declared before the host so that the stepped ticks exist when its widgets are built and
    // outlive them.
    testsupport::SteppedTicks ticks;
    WidgetHost host;
};

struct Layout { double outlineLeft, outlineWidth, windowLeft, barLeft, pageWidth; };

void expectLayout(const zaz::ParamColumnFrames& f, const Layout& l) {
    EXPECT_DOUBLE_EQ(left(f.ShapeExternal), l.outlineLeft);
    EXPECT_DOUBLE_EQ(width(f.ShapeExternal), l.outlineWidth);
    EXPECT_DOUBLE_EQ(left(f.FrameParamFix), l.windowLeft);
    EXPECT_DOUBLE_EQ(left(f.bar), l.barLeft);
    EXPECT_DOUBLE_EQ(width(f.FramePages), l.pageWidth);
    EXPECT_DOUBLE_EQ(height(f.ShapeExternal), height(f.FramePages));
}

// In both layouts the window starts 30 to the right of the outline. When the column fits, the
// bar's left equals the page width, 3915; overflowing widens the page to 4270 and leaves 220
// between the bar's left and that width.
const Layout kFitting{90, 3825, 120, 3915, 3915};
const Layout kOverflowing{225, 4030, 255, 4050, 4270};

TEST_F(Columns, ClosedPanelsStackByTheirTitleBars) {
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(top(frames().FrameParam[size_t(n)]), 270.0 * n);
        EXPECT_DOUBLE_EQ(height(frames().FrameParam[size_t(n)]), 240);
        EXPECT_DOUBLE_EQ(width(frames().FrameParam[size_t(n)]), 3735);  // the content's width
        EXPECT_DOUBLE_EQ(width(frames().LabelParamTiltle[size_t(n)]), 3735 - 60);
        EXPECT_DOUBLE_EQ(left(frames().ImageWinOpen[size_t(n)]), 3675 - 180 + 15);
        EXPECT_DOUBLE_EQ(height(frames().ShapeParam[size_t(n)]), 240);
    }
    EXPECT_DOUBLE_EQ(height(frames().FrameParamMobile), 1620);
    EXPECT_FALSE(calc().ParamScrollOn);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_TRUE(frames().FrameVertical->isHidden());
    EXPECT_EQ(plotResizes(), 1);  // the start's column was flagged as scrolled: laid out once
    expectLayout(frames(), kFitting);
}

TEST_F(Columns, TheMeasureAndListenColumnsFitOpen) {
    for (auto c : {WidgetHost::Measure, WidgetHost::Listen}) {
        SCOPED_TRACE(int(c));
        const zaz::ParamColumnFrames& f = host.column(c).frames;
        expectLayout(f, kFitting);
        EXPECT_TRUE(f.bar->isHidden());
        EXPECT_EQ(host.column(c).plotResizeCalls, 0);
    }
    const zaz::ParamColumnFrames& measure = host.column(WidgetHost::Measure).frames;
    EXPECT_DOUBLE_EQ(top(measure.FrameParam[2]), 3030 + 30 + 1080 + 30);
    EXPECT_DOUBLE_EQ(height(measure.FrameParamMobile), 3030 + 1080 + 1170 + 3 * 30);
}

TEST_F(Columns, AllOpenOverflowsAndTheLastPositionEndsAtTheContentsEnd) {
    openAll();
    const double content = stackHeight({true, true, true, true, true, true});
    ASSERT_DOUBLE_EQ(content, 25675);
    EXPECT_DOUBLE_EQ(height(frames().FrameParamMobile), content);
    EXPECT_TRUE(calc().ParamScrollOn);
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_FALSE(frames().FrameVertical->isHidden());
    // One layout came from the start and one from crossing the window height. The crossing happens
    // as panel 3 opens, from 9100 to 13705; panels 4 and 5 add to the overflow without laying the
    // page out again.
    EXPECT_EQ(plotResizes(), 2);
    expectLayout(frames(), kOverflowing);
    // The overflow of 14530 twips in steps of 135, rounded up.
    EXPECT_EQ(bar()->ucmMax(), 108);

    // Held down, the bar's arrow scrolls the column to its end and stops there.
    bar()->Label2_MouseDown(0);
    ticks.advance(400 + 50 * 200);
    bar()->Label2_MouseUp(0);
    EXPECT_EQ(bar()->ucmValue(), 108);
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), -14530);
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile) + height(frames().FrameParamMobile), kWindowHeight);
}

TEST_F(Columns, EveryPositionMovesTheContent135TwipsUpToItsEnd) {
    openAll();
    for (int32_t value : {1, 50, 107, 108}) {
        SCOPED_TRACE(value);
        bar()->setUcmValue(value);
        calc().RefreshParamColumn();
        EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), contentTopAt(25675));
    }
    EXPECT_DOUBLE_EQ(contentTopAt(25675), -14530);
    // Going back from the capped end gives a full multiple of the step again, -14445, which is 85
    // short of the end.
    bar()->setUcmValue(107);
    calc().RefreshParamColumn();
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), -135 * 107);
}

TEST_F(Columns, AnOverflowUnderOneStepCanStillBeScrolledIntoView) {
    // Panel 4 open alone at a height that makes the content 100 twips taller than the window.
    const double rest = stackHeight({false, false, false, false, false, false}) - 240;
    // rest is 1620 - 240 = 1380, panel 4's own gap included, so the open height comes to 11145 +
    // 100 - 1380 = 9865.
    const auto openHeight = float(kWindowHeight + 100 - rest);
    calc().SetParamPanel(4, 1, true, 3765, 240, openHeight, 0, QStringLiteral("ZAZ"));
    calc().RefreshParamColumn();
    EXPECT_DOUBLE_EQ(height(frames().FrameParamMobile), kWindowHeight + 100);
    // 100 / 135 rounds up to 1; rounding down would give a bar with no travel and leave the last
    // 100 twips out of reach.
    EXPECT_EQ(bar()->ucmMax(), 1);
    bar()->Label2_MouseDown(0);
    bar()->Label2_MouseUp(0);
    EXPECT_EQ(bar()->ucmValue(), 1);
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), -100);
}

TEST_F(Columns, AHeightEqualToTheWindowFits) {
    const double rest = stackHeight({false, false, false, false, false, false}) - 240;
    // The open height is 11145 - 1380 = 9765, which brings the content exactly to the window
    // height. Only taller content counts as overflow, so no bar appears when there is nothing to
    // scroll.
    calc().SetParamPanel(4, 1, true, 3765, 240, float(kWindowHeight - rest), 0, QStringLiteral("ZAZ"));
    calc().RefreshParamColumn();
    EXPECT_DOUBLE_EQ(height(frames().FrameParamMobile), kWindowHeight);
    EXPECT_FALSE(calc().ParamScrollOn);
    EXPECT_TRUE(bar()->isHidden());
}

TEST_F(Columns, ClosingUntilItFitsHidesBarAndStripAndLaysThePageOutOnce) {
    openAll();
    bar()->setUcmValue(60);
    calc().RefreshParamColumn();
    const int before = plotResizes();
    // Closing a panel takes off its open height less 240: 25675 falls to 16210, then to 11605 and,
    // with panel 2, to 8325, which is under 11145. The page is laid out again only at that last
    // crossing.
    host.togglePanel(WidgetHost::Calculate, 4);
    host.togglePanel(WidgetHost::Calculate, 3);  // 11605: still over
    EXPECT_EQ(plotResizes(), before);
    host.togglePanel(WidgetHost::Calculate, 2);
    EXPECT_DOUBLE_EQ(height(frames().FrameParamMobile), stackHeight({true, true, false, false, false, true}));
    EXPECT_FALSE(calc().ParamScrollOn);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_TRUE(frames().FrameVertical->isHidden());
    // The position of 60 must not survive the hiding of the bar, or the content would stay shifted
    // up with no bar to bring it back.
    EXPECT_EQ(bar()->ucmValue(), 0);
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), 0);
    EXPECT_EQ(plotResizes(), before + 1);
    expectLayout(frames(), kFitting);
}

TEST_F(Columns, AShrinkingOverflowPullsThePositionBackToTheNewMaximum) {
    openAll();
    bar()->setUcmValue(108);
    calc().RefreshParamColumn();
    host.togglePanel(WidgetHost::Calculate, 4);
    const double content = stackHeight({true, true, true, true, false, true});  // 16210
    const auto maximum = int32_t(std::ceil((content - kWindowHeight) / 135));    // 5065 / 135 = 37.5
    EXPECT_EQ(maximum, 38);
    EXPECT_EQ(bar()->ucmMax(), maximum);
    EXPECT_EQ(bar()->ucmValue(), maximum);
    // 38 * 135 would be 5130, so the cap at 5065 applies here too and the content's bottom stays
    // on the window's.
    EXPECT_DOUBLE_EQ(top(frames().FrameParamMobile), -(content - kWindowHeight));
}

TEST_F(Columns, TheTabOfTheFirstOpenPanelInViewIsSelected) {
    openAll();
    // Tops 0, 2070, 4740, 8290, ...: at position 40 (5400 twips) panel 2 is above the window
    // and panel 3 starts inside it.
    bar()->setUcmValue(40);
    calc().RefreshParamColumn();
    EXPECT_EQ(host.column(WidgetHost::Calculate).selectedTab, 3);
    const auto& tabs = host.column(WidgetHost::Calculate).tabs;
    for (size_t t = 0; t < tabs.size(); ++t) EXPECT_EQ(tabs[t]->tabStatus, t == 3) << t;

    host.togglePanel(WidgetHost::Calculate, 3);  // a closed panel never selects its tab
    // Closing panel 3 leaves 21070 twips and a maximum of 74, so position 40 stands. Panel 4 now
    // starts at 8290 + 270 = 8560, inside the window that begins at 5400, and takes the selection.
    EXPECT_EQ(bar()->ucmValue(), 40);
    EXPECT_EQ(host.column(WidgetHost::Calculate).selectedTab, 4);
}

TEST_F(Columns, AnIndexOutsideTheColumnChangesNothing) {
    const zaz::ParamPanel before = calc().ParamPanels[5];
    EXPECT_FALSE(calc().SetParamPanel(6, 1, false, 0, 0, 0, 0, QStringLiteral("x")));
    EXPECT_FALSE(calc().SetParamPanel(-1, 1, false, 0, 0, 0, 0, QStringLiteral("x")));
    EXPECT_FALSE(calc().ArrangeParamPanels(6));
    EXPECT_FALSE(host.columns().SetParamPanelListen(2, 1, false, 0, 0, 0, 0, QStringLiteral("x")));
    EXPECT_FALSE(host.columns().ArrangeParamPanelsMis(3));
    EXPECT_EQ(calc().ParamPanels[5].PanelHeights, before.PanelHeights);
    EXPECT_EQ(calc().ParamPanels[5].PanelTitle, before.PanelTitle);
}

TEST_F(Columns, RegisteringAPanelPlacesItsFrameTitleAndVisibility) {
    auto& columns = host.columns();
    ASSERT_TRUE(columns.SetParamPanelMis(1, 0, false, 3765, 240, 1080, 0, QStringLiteral("MEASURE 2")));
    const zaz::ParamColumnFrames& f = host.column(WidgetHost::Measure).frames;
    EXPECT_EQ(f.LabelParamTiltle[1]->text(), "MEASURE 2");
    EXPECT_TRUE(f.FrameParam[1]->isHidden());
    EXPECT_DOUBLE_EQ(left(f.FrameParam[1]), 0);
    EXPECT_EQ(host.table(WidgetHost::Measure).ParamPanels[1].PanelState, 0);
    columns.RefreshParamColumnMis();
    EXPECT_DOUBLE_EQ(top(f.FrameParam[2]), 3030 + 30 + 240 + 30);  // a hidden panel still takes its place
}

TEST_F(Columns, TheHostShowsBarThumbAndSelectedTab) {
    openAll();
    bar()->setUcmValue(40);
    calc().RefreshParamColumn();
    const QImage picture = host.grab().toImage();
    // A PNG for people to look at, next to the test binary; never committed.
    picture.save(QDir::current().filePath(QStringLiteral("zaz-widget-host.png")));
    // Widget positions are used directly as picture coordinates, which holds at a device pixel
    // ratio of 1.
    const QPoint thumb = bar()->LabelVal->mapTo(&host, bar()->LabelVal->rect().center());
    EXPECT_EQ(picture.pixelColor(thumb), QColor(0x60, 0x60, 0x60));
    const auto* tab3 = host.column(WidgetHost::Calculate).tabs[3];
    const QPoint tabEdge = tab3->mapTo(&host, QPoint(tab3->width() - 1, 3));
    EXPECT_EQ(picture.pixelColor(tabEdge), QColor(250, 160, 28));
    const auto* tab2 = host.column(WidgetHost::Calculate).tabs[2];
    // The same spot on an unselected tab is grey, so the orange on tab 3 comes from its selection
    // and not from its resting look.
    EXPECT_EQ(picture.pixelColor(tab2->mapTo(&host, QPoint(tab2->width() - 1, 3))), QColor(70, 70, 70));
}

// Zero and negative input, where no real logarithm exists, gives -33, so a caller gets a finite
// number and not minus infinity or NaN.
TEST(NumericHelpers, Log2AndItsValueWhereThereIsNone) {
    struct Case { double x, expected; };
    for (const Case& c : {Case{1024, 10}, Case{1, 0}, Case{0.5, -1}, Case{0, -33}, Case{-8, -33}}) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(zaz::Log2(c.x), c.expected);
    }
    EXPECT_NEAR(zaz::Log2(1000), 9.965784, 1e-6);
}

// The second argument is the highest index, not the size: 2 fits three elements. A different bound
// drops the old contents and gives zeros.
TEST(NumericHelpers, EnsureArraySizeKeepsAnArrayOfThatBound) {
    std::vector<double> values{1, 2, 3};
    zaz::EnsureArraySize(values, 2);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
    zaz::EnsureArraySize(values, 4);
    EXPECT_EQ(values, (std::vector<double>(5, 0.0)));
    // The 7 makes the loss visible: truncating to bound 1 would leave {0, 7}, but {0, 0} is
    // expected.
    values[1] = 7;
    zaz::EnsureArraySize(values, 1);
    EXPECT_EQ(values, (std::vector<double>{0, 0}));
    // The size is the bound plus one, so -1 means no elements.
    zaz::EnsureArraySize(values, -1);
    EXPECT_TRUE(values.empty());
}

}  // namespace
