// The phase curves, group delay and threshold pieces of the FIR import windows, against the
// phase of a pure delay worked out by hand: -360 x f x delay.
#include "editor/firimport/FirPhaseCurves.h"
#include "editor/graphs/FrequencyGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace editor::firimport;

namespace {

constexpr int kPoints = editor::graphs::kGridPoints;

double gridHz(int i) { return editor::graphs::frequencyGrid().frequency[size_t(i)]; }

// The phase of a delay of `samples` at 48000 Hz, folded into [-180, 180) as a response
// calculator returns it.
std::vector<double> delayPhase(double samples) {
    std::vector<double> phase(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double v = -360.0 * gridHz(i) * samples / 48000;
        phase[size_t(i)] = v - 360 * std::floor((v + 180) / 360);
    }
    return phase;
}

}  // namespace

TEST(FirPhaseCurves, LatencyPhaseIsThatOfAPureDelay) {
    const double latency = GetTapLatency(std::vector<double>{0, 0.5, -1.0, 1.0, 0.2});
    EXPECT_DOUBLE_EQ(latency, 2 * 0.0208) << "the first largest tap";
    const std::vector<double> hundred = [] {
        std::vector<double> taps(1024, 0.0);
        taps[100] = 1.0;
        return taps;
    }();
    EXPECT_NEAR(GetTapLatency(hundred), 2.08, 1e-12);
    EXPECT_EQ(GetLatencyPhase(2.08, 0), 0.0);
    // 100 samples are 2.0833 ms: 0.75 of a degree per hertz, -750 degrees at 1 kHz.
    for (int i : {7, 341, 1000, 6826}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(GetLatencyPhase(2.08, i), -0.75 * gridHz(i), 1e-9);
    }
}

TEST(FirPhaseCurves, APureDelayHasFlatViewsWithoutItsLatency) {
    const std::vector<double> phase = delayPhase(100);
    const FirPhaseCurves curves = PrepareSamplesFIRPhase(phase, 100 * kMsPerTap);
    ASSERT_EQ(curves.wrapped.size(), size_t(kPoints));
    double largest = 0;
    for (int i = 0; i < kPoints; ++i) {
        largest = std::max({largest, std::fabs(curves.wrappedNoLatency[size_t(i)]),
                            std::fabs(curves.unwrappedNoLatency[size_t(i)] - curves.unwrappedNoLatency[0])});
    }
    EXPECT_LT(largest, 1e-6);
    // Unwrapped with its latency: the straight line of the delay, from the first value on.
    for (int i : {1, 500, 6826}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(curves.unwrapped[size_t(i)], -0.75 * gridHz(i), 1e-6);
    }
    const FirGroupDelay delay = ComputeGroupDelay(phase);
    ASSERT_EQ(delay.delayMs.size(), size_t(kPoints - 1));
    for (int i : {0, 3000, 6825}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(delay.delayMs[size_t(i)], 100.0 / 48, 1e-9);
        EXPECT_EQ(delay.frequency[size_t(i)], (i + 1) * 2.9296875);
    }
}

TEST(FirPhaseCurves, WrappedCurvesStartAtZeroAndFoldEachStepOnce) {
    std::vector<double> phase(kPoints, 0.0);
    phase[0] = 37;
    phase[1] = 170;
    phase[2] = -170;
    phase[3] = -200;  // a step of -30 from -170 passes -180: folded once
    const FirPhaseCurves zero = PrepareSamplesFIRPhase(phase, 0);
    EXPECT_EQ(zero.wrapped[0], 0);
    EXPECT_EQ(zero.wrapped[1], 170);
    EXPECT_EQ(zero.wrapped[2], -170);
    EXPECT_EQ(zero.wrapped[3], 160);
    EXPECT_EQ(zero.wrappedNoLatency, zero.wrapped) << "no latency, nothing to remove";
    EXPECT_EQ(zero.unwrappedNoLatency, zero.unwrapped);
}

TEST(FirPhaseCurves, ThresholdBreaksTheCurveAndStepsBackIn) {
    struct Case {
        double previous, current;
        CurvePiece piece;
    };
    const Case cases[] = {
        {-70, -70, CurvePiece::Segment}, {-90, -70, CurvePiece::StepIn}, {-70, -90, CurvePiece::None},
        {-90, -90, CurvePiece::None},    {-80, -80, CurvePiece::Segment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " " << c.current);
        EXPECT_EQ(ThresholdPiece(c.previous, c.current, -80), c.piece);
    }
}
