// The SUB window's response graph: what a connected unit's window draws for each page, and that
// the polarity switch reaches the input curve.
#include "tests/sub/SubWindowFixture.h"

#include "common/SubParamMap.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SubResponses.h"
#include "editor/sub/FrmEditSub.h"

#include <QTest>

namespace {

using namespace editor;
using namespace subtest;

class SubGraphWindow : public SubWindowA {
protected:
    const graphs::SatGraphPlot& plot() { return window->Graph->plot(); }
    double plotHeight() { return window->Graph->Picture1->height(); }
};

TEST_F(SubGraphWindow, EachPageDrawsItsFlatTotalInItsColour) {
    ASSERT_EQ(plot().curves.size(), 1u);
    EXPECT_EQ(plot().curves[0].rgb, 0xFF0000u);
    for (const auto& point : plot().curves[0].points) ASSERT_NEAR(point[1], std::round(plotHeight() / 2), 0.5);
    logInAdmin(A);
    window->Label_nPage_Click(1);
    ASSERT_EQ(plot().curves.size(), 1u);
    EXPECT_EQ(plot().curves[0].rgb, 0x0000FFu);
    EXPECT_EQ(plot().frame.levelCaptions[3], " 0");
    EXPECT_TRUE(frames(A).empty());
}

// The inverted input shows in the phase view as -179 degrees, drawn below the middle.
TEST_F(SubGraphWindow, PolarityReachesTheInputPhase) {
    graphs::subGraphView().SubGraphView[A] = 1;
    window->LabelCheckPhase_Click(0);
    EXPECT_EQ(params(A)[common::SubParam::InputPolarity], 1);
    const auto& total = graphs::subResponses(A)->SubChannelResponses[0];
    EXPECT_EQ(total.phase[300], -179);
    ASSERT_FALSE(plot().curves.empty());
    EXPECT_GT(plot().curves[0].points[100][1], plotHeight() / 2 + 100 * double(window->Graph->scale().YPerDegree));
}

}  // namespace
