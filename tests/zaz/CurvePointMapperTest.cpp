// The curve mapper: where points land, how many it keeps, and where it breaks a line.
#include "zaz/plots/CurvePointMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zaz::plots;

namespace {

std::vector<std::vector<CurvePoint>> runsOf(const MappedCurve& curve) {
    std::vector<std::vector<CurvePoint>> runs;
    uint32_t start = 0;
    for (uint32_t end : curve.runEnds) {
        runs.emplace_back(curve.points.begin() + start, curve.points.begin() + end);
        start = end;
    }
    return runs;
}

}  // namespace

TEST(CurvePointMapperTest, PlacesTimeAndFrequencyPointsAsTheAxesDo) {
    const std::vector<double> t{0.001, 0.002, 0.003};
    const std::vector<double> v{0.0, 10.0, -5.0};
    CurveMapRequest time;
    time.kind = 0;
    time.x = t, time.y = v;
    time.xScale = 100000;  // 100 pixels a ms
    time.xOrigin = 0.0005, time.xShift = 0.0005;
    time.pictureWidth = 1000;
    time.yScale = 2, time.yZeroRow = 100, time.yOffset = 0;
    const MappedCurve mapped = CurvePointMapper(time);
    // x = (t - (origin - shift)) x scale, row = zero - (v + offset) x scale.
    EXPECT_EQ(mapped.points, (std::vector<CurvePoint>{{100, 100}, {200, 80}, {300, 110}}));
    EXPECT_EQ(mapped.runEnds, (std::vector<uint32_t>{3}));

    // The linear time view counts its scale per percent of amplitude: on a picture 296 high,
    // amplitude 1 lands on the top edge, 0 in the middle and -1 on the bottom edge.
    CurveMapRequest linear = time;
    const std::vector<double> amplitudes{1.0, 0.0, -1.0};
    linear.y = amplitudes, linear.linLog = 1;
    linear.yScale = float(296 * 0.005), linear.yZeroRow = float(296 * 0.005 * 100);
    EXPECT_EQ(CurvePointMapper(linear).points, (std::vector<CurvePoint>{{100, 0}, {200, 148}, {300, 296}}));
    linear.kind = 1;  // the flag is the frequency kinds' X scale: their values stay as they are
    EXPECT_EQ(CurvePointMapper(linear).points[0].y, 147);

    CurveMapRequest frequency = time;
    frequency.kind = 1;
    frequency.frequencyOrigin = 1.0;
    frequency.xScale = 300;
    frequency.yOffset = 3;  // a shifted magnitude axis
    frequency.xOrigin = 99, frequency.xShift = 99;  // time arguments play no part
    const std::vector<double> xs{2.0, 3.0}, ys{1.0, -1.0};  // log10 Hz, dB
    frequency.x = xs, frequency.y = ys;
    EXPECT_EQ(CurvePointMapper(frequency).points, (std::vector<CurvePoint>{{300, 92}, {600, 96}}));
}

TEST(CurvePointMapperTest, KeepsAFewPointsAColumnAndOnlyTheCrossingsOutside) {
    // 100000 points over 10 columns: a sine with many periods in each column.
    const size_t n = 100000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) x[i] = double(i) / n * 10, y[i] = std::sin(double(i) * 0.01) * 50;
    CurveMapRequest r;
    r.kind = 1, r.x = x, r.y = y, r.xScale = 1, r.pictureWidth = 10, r.yScale = 1, r.yZeroRow = 60;
    const MappedCurve mapped = CurvePointMapper(r);
    EXPECT_LE(mapped.points.size(), 4u * 11);
    // Each column still spans the curve's whole height.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const CurvePoint& p : mapped.points) {
        if (p.x != 5) continue;
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(top, 10);
    EXPECT_EQ(bottom, 110);

    // A long stretch left and right of the picture keeps only the points next to it.
    std::vector<double> wide(2001), flat(2001, 0.0);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = double(i) - 1000;  // -1000 .. 1000
    r.x = wide, r.y = flat, r.xScale = 1, r.pictureWidth = 100;
    const MappedCurve cut = CurvePointMapper(r);
    ASSERT_FALSE(cut.points.empty());
    EXPECT_EQ(cut.points.front().x, -1000);  // where the line starts
    EXPECT_EQ(cut.points.back().x, 1000);    // and where it ends
    EXPECT_LE(cut.points.size(), 110u);
    EXPECT_EQ(cut.runEnds.size(), 1u);
}

TEST(CurvePointMapperTest, BreaksAtNonFiniteValuesAndWrappedPhaseJumps) {
    const std::vector<double> x{0, 1, 2, 3, 4, 5, 6};
    const std::vector<double> y{0, 10, NAN, 20, 30, INFINITY, 40};
    CurveMapRequest r;
    r.kind = 3, r.x = x, r.y = y, r.xScale = 10, r.pictureWidth = 100, r.yScale = 1, r.yZeroRow = 50;
    const auto runs = runsOf(CurvePointMapper(r));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<CurvePoint>{{0, 50}, {10, 40}}));
    EXPECT_EQ(runs[1], (std::vector<CurvePoint>{{30, 30}, {40, 20}}));
    EXPECT_EQ(runs[2], (std::vector<CurvePoint>{{60, 10}}));

    // Wrapped phase: a jump over 180 degrees starts a new line, a jump of 180 does not.
    const std::vector<double> phase{170, 179, -179, -170, 10, -171};
    const std::vector<double> px{0, 1, 2, 3, 4, 5};
    r.kind = 2, r.x = px, r.y = phase;
    EXPECT_EQ(CurvePointMapper(r).runEnds, (std::vector<uint32_t>{2, 5, 6}));
    r.kind = 3;  // unwrapped phase is never broken
    EXPECT_EQ(CurvePointMapper(r).runEnds, (std::vector<uint32_t>{6}));
}

TEST(CurvePointMapperTest, EmptyOrUnequalInputsNeverReadPastTheShorter) {
    CurveMapRequest r;
    r.kind = 1, r.xScale = 1, r.pictureWidth = 10, r.yScale = 1;
    EXPECT_TRUE(CurvePointMapper(r).empty());
    const std::vector<double> x{1, 2, 3}, y{5};
    r.x = x, r.y = y;
    EXPECT_EQ(CurvePointMapper(r).points.size(), 1u);
    // Rows far off the picture are held to a million pixels.
    const std::vector<double> huge{1e300, -1e300};
    const std::vector<double> two{1, 2};
    r.x = two, r.y = huge, r.yScale = 1e30f;
    const MappedCurve mapped = CurvePointMapper(r);
    ASSERT_EQ(mapped.points.size(), 2u);
    EXPECT_EQ(mapped.points[0].y, -1000000);
    EXPECT_EQ(mapped.points[1].y, 1000000);
}
