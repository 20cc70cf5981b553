/*
 * Drives a SatGraph through RefreshGraph and checks what it draws for a SUB: captions, grid lines,
 * curve points, scale and grabbed pixels. Tests write zoom, shift and view into the shared
 * subGraphView(), refresh with a page number, then read the outcome from graph.plot(), the labels
 * or a picture. RefreshGraph reaches the widget through the subGraphFor hook, so the hook has to
 * be in place before the first refresh.
 */
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SubGraphModel.h"
#include "editor/graphs/SubResponses.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace editor::graphs;

namespace {

constexpr int16_t kDevice = 9;

class SubGraphFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables and hooks outlive a single test, so they are reset before anything is set.
        // The hook below must follow resetSatGraphHooks, which would drop it.
        editor::DeviceImages::reset();
        editor::Devices::reset();
        editor::Devices::record(kDevice).Kind = 1;
        resetSubResponses();
        resetPhaseFolding();
        resetFrequencyGrid();
        resetGraphRefreshHooks();
        resetSatGraphHooks();
        satGraphHooks().subGraphFor = [this](int16_t device) { return device == kDevice ? &graph : nullptr; };
        subGraphView().SubZoomIndex[kDevice] = 1;
        graph.show();
    }
    // The hook captures this fixture, so it is removed while graph still exists.
    void TearDown() override { resetSatGraphHooks(); }
    SubGraphViewState& view() { return subGraphView(); }
    double plotH() { return graph.Picture1->height(); }
    std::vector<std::string> captions() const {
        const auto& c = graph.plot().frame.levelCaptions;
        return {c.begin(), c.end()};
    }
    // How many plot pixels of the colour lie on row y (searched one row either side).
    int pixelsOnRow(const QImage& img, double y, QColor colour) {
        const QPoint o = graph.plotOrigin();
        int n = 0;
        for (int x = 0; x < graph.Picture1->width(); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                if (img.pixelColor(o.x() + x, o.y() + int(std::lround(y)) + dy) == colour) {
                    ++n;
                    // One match per column is enough, so a line two or three pixels thick still
                    // counts at most the plot width.
                    break;
                }
        return n;
    }

    SatGraph graph;
    const QColor red{255, 0, 0}, blue{0, 0, 255};
};

}  // namespace

// The zoom picks the caption step and each shift step moves all captions down by one of them. Zoom
// 0 steps by 5 dB, so shift 5 lowers the top from +15 to -10; zoom 3 steps by 20 dB, so the same
// shift lowers it from +60 to -40.
TEST_F(SubGraphFixture, CaptionsFollowZoomAndShift) {
    struct Case { int16_t zoom, shift; std::vector<std::string> captions; };
    for (const Case& c : {Case{1, 0, {"+30", "+20", "+10", " 0", "-10", "-20", "-30"}},
                          Case{1, 1, {"+20", "+10", " 0", "-10", "-20", "-30", "-40"}},
                          Case{0, 5, {"-10", "-15", "-20", "-25", "-30", "-35", "-40"}},
                          Case{3, 5, {"-40", "-60", "-80", "-100", "-120", "-140", "-160"}}}) {
        SCOPED_TRACE(testing::Message() << c.zoom << "/" << c.shift);
        view().SubZoomIndex[kDevice] = c.zoom;
        view().SubShiftSteps[kDevice] = c.shift;
        RefreshGraph(kDevice, 0);
        EXPECT_EQ(captions(), c.captions);
        EXPECT_EQ(graph.LblAmpGraph[0]->text().toStdString(), c.captions[0]);
        EXPECT_EQ(graph.LblAmpGraph[16]->text().toStdString(), c.captions[6]);
    }
}

TEST_F(SubGraphFixture, GridLinesStayWhileThePhaseViewMovesOnlyTheBottomOne) {
    for (int16_t v : {0, 1}) {
        view().SubGraphView[kDevice] = v;
        view().SubShiftSteps[kDevice] = 3;
        RefreshGraph(kDevice, 1);
        const SatGraphPlot& plot = graph.plot();
        const double h = plotH();
        ASSERT_EQ(plot.frame.gridLines.size(), 41u);
        EXPECT_NEAR(plot.frame.gridLines[0].y1, v == 0 ? h * 299 / 300 : h * 359 / 360, 1e-4);  // the degree scale is single precision
        for (int j = 1; j <= 12; ++j) EXPECT_NEAR(plot.frame.gridLines[size_t(j)].y1, h - j * h / 12, 1e-4) << j;
        EXPECT_EQ(graph.LabelMsgDly->isVisible(), v == 1);
        EXPECT_FALSE(graph.LabelMsgFIR->isVisible());
    }
    // The loop ended in the phase view with shift 3 still set, so these captions also show that
    // the shift does not move the degree scale.
    EXPECT_EQ(captions(), (std::vector<std::string>{"+180", "+120", "+60", " 0", "-60", "-120", "-180"}));
}

// A flat total is a straight line at the 0 dB level: H/2 unshifted, H/3 one step down.
TEST_F(SubGraphFixture, FlatTotalIsALineAtZeroDbInThePagesColour) {
    for (int16_t page : {0, 1}) {
        for (int16_t shift : {0, 1}) {
            SCOPED_TRACE(testing::Message() << page << "/" << shift);
            view().SubShiftSteps[kDevice] = shift;
            RefreshGraph(kDevice, page);
            const QImage img = graph.grab().toImage();
            // One step down the range runs from +20 to -40 dB, so 0 dB lies 20/60 of the height
            // below the top.
            const double y = shift == 0 ? plotH() / 2 : plotH() / 3;
            const int width = graph.Picture1->width();
            // A tenth of the columns may show something else; the other page's colour must not
            // appear on the row at all.
            EXPECT_GT(pixelsOnRow(img, y, page == 0 ? red : blue), width * 9 / 10);
            EXPECT_EQ(pixelsOnRow(img, y, page == 0 ? blue : red), 0);
            if (shift == 0) img.save(QString("sub-graph-page%1.png").arg(page));
        }
    }
}

// The phase is folded point by point before it is drawn: an inverted input reads -179, not -180.
TEST_F(SubGraphFixture, PhaseViewFoldsTheTotalIntoTheWindow) {
    uint8_t* p = editor::DeviceImages::state().SubParams[kDevice].data();
    // Inversion turns a flat total into -180 degrees at every point, which is the edge of the
    // window the fold works on.
    p[common::SubParam::InputPolarity] = 1;
    view().SubGraphView[kDevice] = 1;
    RefreshGraph(kDevice, 0);
    const Curve& total = subResponses(kDevice)->SubChannelResponses[0];
    EXPECT_EQ(total.phase[0], -180);  // the first point starts the curve as it is
    EXPECT_EQ(total.phase[500], -179);
    for (int i = 1; i < kGridPoints; ++i) ASSERT_LE(std::fabs(total.phase[size_t(i)]), 180.0) << i;
    const PlotCurve& curve = graph.plot().curves.at(0);
    // Pixel rows grow downwards, so a negative phase lies below the middle: at height 360 and one
    // pixel per degree, -179 lands on row 180 + 179 = 359.
    EXPECT_NEAR(curve.points.back()[1], plotH() / 2 + 179 * double(graph.scale().YPerDegree), 1e-4);
    // A page that is neither input nor output draws the frame alone.
    RefreshGraph(kDevice, 2);
    EXPECT_TRUE(graph.plot().curves.empty());
}

// Each graph keeps the scale it drew with: a SUB redraw leaves another graph's alone.
TEST_F(SubGraphFixture, EachGraphKeepsItsOwnScale) {
    SatGraph other;
    other.resize(400, 200);
    // This replaces the fixture's hook and refers to the local graph, so no refresh may run once
    // the test body has ended.
    satGraphHooks().subGraphFor = [&](int16_t device) -> SatGraph* {
        return device == kDevice ? &graph : device == kDevice + 1 ? &other : nullptr;
    };
    editor::Devices::record(kDevice + 1).Kind = 1;
    view().SubZoomIndex[kDevice + 1] = 0;
    RefreshGraph(kDevice + 1, 0);
    // A copy, because a reference would follow any change made by the second refresh and the
    // comparison would prove nothing.
    const GraphScale otherScale = other.scale();
    view().SubZoomIndex[kDevice] = 3;
    RefreshGraph(kDevice, 0);
    EXPECT_FLOAT_EQ(other.scale().YPerDb, otherScale.YPerDb);
    // Zoom 0 spans 30 dB and zoom 3 spans 120 dB, so a plot 240 pixels high gets 8 pixels per dB
    // in the first and 2 in the second.
    EXPECT_FLOAT_EQ(other.scale().YPerDb, float(other.Picture1->height() / 30.0));
    EXPECT_FLOAT_EQ(graph.scale().YPerDb, float(plotH() / 120.0));
}
