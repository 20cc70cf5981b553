// The External IR window's two graphs as numbers, for the pictures as laid out (12600 x 4800
// twips at the top 390 of their frames, value labels 195 twips high).
#include "editor/firimport/ExtIrGraphModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace editor::firimport;

namespace {

double xOf(double hz) { return std::log10(hz / 20) * 4200; }

}  // namespace

TEST(ExtIrGraphModel, EachGraphSetsItsOwnScaleAndLines) {
    editor::graphs::ScaleLabels labels;
    const ExtIrGrid magnitude = DrawExtIrGrid(0, 12600, 4800, labels);
    const ExtIrGrid phase = DrawExtIrGrid(1, 12600, 4800, labels);
    EXPECT_EQ(magnitude.scale.GraphUnitMag, 40.0);
    EXPECT_EQ(magnitude.scale.GraphZeroY, 2400.0);
    EXPECT_EQ(magnitude.scale.ExtIrUnitPhase, 0.0);
    EXPECT_NEAR(phase.scale.ExtIrUnitPhase, 4800.0 / 360, 1e-6);
    EXPECT_EQ(phase.scale.GraphZeroY, 2400.0);
    EXPECT_EQ(phase.scale.GraphUnitMag, 0.0);
    EXPECT_NEAR(magnitude.scale.GraphXScale, 4200.0, 1e-9);

    // 13 lines across, the bottom one first, then 28 upright, 1 kHz at 7135.7 and the last at 19880 Hz.
    for (const ExtIrGrid* g : {&magnitude, &phase}) {
        ASSERT_EQ(g->lines.size(), 41u);
        EXPECT_NEAR(g->lines[12].y1, 0.0, 1e-3);  // +40 dB or +180 degrees: the top edge
        EXPECT_EQ(g->lines[12].x1, 12600.0);
        EXPECT_EQ(g->lines[12].x2, 0.0);
        EXPECT_NEAR(g->lines[13 + 17].x1, 7135.7, 0.05);
        EXPECT_NEAR(g->lines[40].x1, 12589.0, 0.05);
        EXPECT_EQ(g->lines[40].y1, 4800.0);
        EXPECT_EQ(g->lines[40].y2, 0.0);
    }
    EXPECT_NEAR(magnitude.lines[0].y1, 4784.0, 1e-4);  // -79.6 dB
    EXPECT_NEAR(phase.lines[0].y1, 4786.667, 1e-3);    // -179 degrees
    EXPECT_NEAR(magnitude.lines[8].y1, 1600.0, 1e-9);  // 0 dB, a third down
    EXPECT_NEAR(phase.lines[6].y1, 2400.0, 1e-9);      // 0 degrees, half way
}

// The labels as laid out ("+30" .. "-30"), then as the grids write them: captions 20 dB or 60
// degrees apart, each pair centred on its line, the frequency row at 5310. A second drawing of the
// same graph writes nothing.
TEST(ExtIrGraphModel, LabelsAreWrittenOnlyWhereTheyChange) {
    using editor::graphs::indexedName;
    editor::graphs::ScaleLabels labels;
    LayExtIrLabels(labels);
    labels.takeWrites();
    ASSERT_NE(labels.find("LblAmpGraph(36)"), nullptr);
    EXPECT_EQ(labels.find("LblAmpGraph(36)")->caption, "-30");
    DrawExtIrGrid(0, 12600, 4800, labels);
    EXPECT_FALSE(labels.takeWrites().empty());
    DrawExtIrGrid(1, 12600, 4800, labels);
    EXPECT_FALSE(labels.takeWrites().empty());
    const std::array<double, 7> tops{292.5, 1092.5, 1892.5, 2692.5, 3492.5, 4292.5, 5092.5};
    const char* magnitude[] = {"+40", "+20", "0", "-20", "-40", "-60", "-80"};
    const char* phase[] = {"+180", "+120", "+60", "0", "-60", "-120", "-180"};
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        for (int index : {k, k + 10, k + 20, k + 30}) {
            const auto* label = labels.find(indexedName("LblAmpGraph", index));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->top, tops[size_t(k)]);
            EXPECT_EQ(label->caption, index < 20 ? magnitude[k] : phase[k]);
        }
    }
    const float lefts[] = {280, 3220, 7460, 11600, 12800};
    for (int i = 0; i < 5; ++i)
        for (int index : {i, i + 10}) {
            EXPECT_EQ(labels.find(indexedName("LblFreqGraph", index))->left, lefts[i]);
            EXPECT_EQ(labels.find(indexedName("LblFreqGraph", index))->top, 5310.0f);
        }
    for (int16_t graph : {0, 1}) {
        DrawExtIrGrid(graph, 12600, 4800, labels);
        EXPECT_TRUE(labels.writes().empty()) << graph;
    }
    // A label moved away is put back; its partner, still in place, is not written.
    labels.lay("LblAmpGraph(22)", "+60", 0, 100);
    DrawExtIrGrid(1, 12600, 4800, labels);
    const auto writes = labels.takeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].label, "LblAmpGraph(22)");
    EXPECT_EQ(labels.find("LblAmpGraph(22)")->top, 1892.5f);
}

TEST(ExtIrGraphModel, CurvePointsOnWholeTwips) {
    editor::graphs::ScaleLabels labels;
    const ExtIrScale magnitude = DrawExtIrGrid(0, 12600, 4800, labels).scale;
    const ExtIrScale phase = DrawExtIrGrid(1, 12600, 4800, labels).scale;
    struct Case {
        const char* what;
        int16_t code;
        double hz, value;
        double x, y;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"0 dB at 1 kHz", 0, 1000, 0, std::nearbyint(xOf(1000)), 1600},
        {"+40 dB on the top edge", 2, 1000, 40, std::nearbyint(xOf(1000)), 0},
        {"-80 dB on the bottom edge", 2, 1000, -80, std::nearbyint(xOf(1000)), 4800},
        {"+179 degrees", 3, 1000, 179, std::nearbyint(xOf(1000)), 13},
        {"-179 degrees", 1, 1000, -179, std::nearbyint(xOf(1000)), 4787},
        {"0 Hz left of the edge", 0, 0, 0, -1, 1600},
        {"the grid's second point", 0, 48000.0 / 16384, 0, -3504, 1600},
        {"the grid's last point", 0, 6826 * 48000.0 / 16384, 0, 12600, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExtIrScale& s = c.code % 2 == 0 ? magnitude : phase;
        const std::vector<double> hz{c.hz}, v{c.value};
        const editor::graphs::PlotCurve curve = DrawExternalIrCurve(c.code, s, hz, v);
        ASSERT_EQ(curve.points.size(), 1u);
        EXPECT_EQ(curve.points[0][0], c.x);
        EXPECT_EQ(curve.points[0][1], c.y);
        EXPECT_EQ(curve.rgb, c.code < 2 ? 0x00FF00u : 0x00FFFFu);
    }
    // A point that is no number is left out; the rest still join.
    const std::vector<double> hz{100, 200, 300}, v{0, nan, 0};
    EXPECT_EQ(DrawExternalIrCurve(0, magnitude, hz, v).points.size(), 2u);
}

TEST(ExtIrGraphModel, AStoredPhaseIsShownWithin179Degrees) {
    const std::vector<float> magnitude{-3.5f, 0.0f, 12.25f}, degrees{180.0f, -180.0f, 45.5f};
    const ExtIrShown shown = ShownSlotResponse(magnitude, degrees);
    EXPECT_EQ(shown.ExtIrShownMagnitude, (std::vector<double>{-3.5, 0.0, 12.25}));
    EXPECT_EQ(shown.ExtIrShownPhase, (std::vector<double>{179.0, -179.0, 45.5}));
}
