/*
 * Checks the magnitude, phase and delay curves of a SAT output against filters whose response is
 * known in advance. The tests write parameter bytes and FIR taps straight into the shared device
 * state, run the computation, and read the results back from the curve state. Byte 520 picks the
 * path for output 1: 0 uses the loaded taps, 1 designs a FIR, 2 builds a MIR. Since this state
 * outlives a test, the fixture resets it before each one.
 */
#include "editor/sat/XoverModeCurves.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatResponses.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace XC = editor::XoverModeCurves;
namespace FT = editor::FirTaps;
using namespace editor::graphs;

namespace {
constexpr int16_t kDevice = 3;
// Grid points are 48000 / 16384, about 2.93 Hz, apart: 100 Hz gives 34.13 and so index 34.
int gridIndexOf(double hz) { return int(std::lround(hz / (48000.0 / 16384.0))); }

class XoverModeCurvesTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor::DeviceImages::reset();
        FT::reset();
        resetSatResponses();
        resetPhaseFolding();
        resetFrequencyGrid();
        editor::resetGlobals();
        InitDspCalculators();
        XC::reset();
    }
    testsupport::ScriptedMessageBoxes boxes;
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }
    // The output's loaded FIR: a pure delay of `samples`.
    void loadDelay(int16_t output, int samples) {
        // Outputs are numbered from 1, the arrays from 0. The block is zeroed first, as any tap
        // left over would add a second echo to the delay.
        auto& block = FT::state().OutputFirTaps[kDevice][size_t(output - 1)];
        block.fill(0);
        block[size_t(samples)] = common::ZazPayload::kTapOne;
    }
    const XC::OutputCurves& curves(int16_t output) { return XC::state().outputs[size_t(output - 1)]; }
};
}  // namespace

TEST_F(XoverModeCurvesTest, APureDelayReadsOneMillisecondEverywhereAndItsLatency) {
    params()[520] = 0;
    loadDelay(1, 48);
    XC::state().view.GraphView = 2;
    ASSERT_TRUE(XC::ComputeXoverResponse(kDevice, 1));
    // Latency counts 0.0208 ms per sample, so 48 samples give 0.9984 ms, while 48 samples at 48
    // kHz last exactly 1 ms. The 2e-3 tolerance on the group delay admits either figure.
    EXPECT_DOUBLE_EQ(FT::state().OutputFirLatency[kDevice][0], 48 * 0.0208);
    const auto& c = curves(1);
    ASSERT_EQ(c.GroupDelayCurves.size(), size_t(kGridPoints));
    // Every point, the top one included: the curve is defined up to the last grid frequency.
    for (int i = 0; i < kGridPoints; ++i) ASSERT_NEAR(c.GroupDelayCurves[size_t(i)], 1.0, 2e-3) << i;
    for (int i = 0; i < kGridPoints; ++i) ASSERT_NEAR(c.MagnitudeCurves[size_t(i)], 0.0, 1e-6) << i;
}

TEST_F(XoverModeCurvesTest, PhaseViewsOfAPureDelay) {
    params()[520] = 0;
    loadDelay(2, 48);
    auto& view = XC::state().view;
    view.GraphView = 1;

    // Latency removed: nothing left of the FIR's phase.
    view.LatencyRemoved = 1;
    view.PhaseUnwrapped = 1;
    ASSERT_TRUE(XC::ComputeXoverResponse(kDevice, 2));
    for (int i = 0; i < kGridPoints; ++i) ASSERT_NEAR(curves(2).PhaseCurves[size_t(i)], 0.0, 0.05) << i;

    // Latency kept, unwrapped: the straight line of the delay, -360 degrees per kHz, never folded.
    view.LatencyRemoved = 0;
    ASSERT_TRUE(XC::ComputeXoverResponse(kDevice, 2));
    const auto& f = frequencyGrid().frequency;
    // Points 341 and 3413 lie near 1 and 10 kHz, where the line stands at about -360 and -3600
    // degrees; a curve still folded would miss the second by ten turns.
    for (int i : {1, 341, 3413, kGridPoints - 1})
        EXPECT_NEAR(curves(2).PhaseCurves[size_t(i)], -360.0 * f[size_t(i)] / 1000.0, 0.5) << i;

    // Wrapped: the same line folded into the half-open turn.
    view.PhaseUnwrapped = 0;
    ASSERT_TRUE(XC::ComputeXoverResponse(kDevice, 2));
    for (int i = 0; i < kGridPoints; ++i) {
        const float v = curves(2).PhaseCurves[size_t(i)];
        ASSERT_GE(v, -180.0f) << i;
        ASSERT_LE(v, 180.0f) << i;
    }
    // Point 100 is at about 293 Hz, where the line is at -105.5 degrees, already within the turn,
    // so folding must leave it unchanged.
    const double expected = std::remainder(-360.0 * f[100] / 1000.0, 360.0);
    EXPECT_NEAR(curves(2).PhaseCurves[100], expected, 0.5);
}

TEST_F(XoverModeCurvesTest, ABypassedFirLeavesTheIirCurveAndNoGroupDelay) {
    params()[520] = 0;
    params()[437] = 0x01;  // FIR of output 1 off
    loadDelay(1, 48);
    // An IIR high-pass at 1 kHz on output 1, so the IIR part is not just zeros.
    params()[344] = 4;
    // The frequency is split high byte first: 0x03 * 256 + 0xE8 = 1000 Hz.
    params()[346] = 0x03;
    params()[348] = 0xE8;
    ComputeSatXoverResponse(kDevice, 0, 1);
    XC::state().view.GraphView = 2;
    // Filled with 7 so that the zeros expected below must have been written by the computation.
    XC::state().outputs[0].GroupDelayCurves.assign(kGridPoints, 7.0f);
    ASSERT_TRUE(XC::ComputeXoverResponse(kDevice, 1));
    const auto& c = curves(1);
    // A decade below the corner the high-pass must cut clearly; this proves the equality below
    // does not merely compare zeros with zeros.
    EXPECT_LT(c.IirXoverMagnitude[size_t(gridIndexOf(100.0))], -10.0f);
    for (int i = 0; i < kGridPoints; ++i) {
        ASSERT_EQ(c.GroupDelayCurves[size_t(i)], 0.0f) << i;
        ASSERT_EQ(c.MagnitudeCurves[size_t(i)], c.IirXoverMagnitude[size_t(i)]) << i;
    }
}

TEST_F(XoverModeCurvesTest, AMirOfTwoBypassesIsAUnitImpulseWithoutLatency) {
    params()[520] = 2;
    params()[521] = 0;
    params()[523] = 0;
    // Called directly, this fills the output's tap block as well as its curves, so both are
    // checked.
    XC::MIR_CalcolaFDT(kDevice, 1);
    const auto& block = FT::state().OutputFirTaps[kDevice][0];
    EXPECT_EQ(block[0], common::ZazPayload::kTapOne);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(block[size_t(i)], 0) << i;
    EXPECT_EQ(deviceResponses(kDevice)->MirLatencyMs[0], 0.0);
    const auto& c = curves(1);
    for (int i = 0; i < kGridPoints; ++i) {
        ASSERT_NEAR(c.MagnitudeCurves[size_t(i)], 0.0, 1e-6) << i;
        ASSERT_NEAR(c.GroupDelayCurves[size_t(i)], 0.0, 1e-6) << i;
        ASSERT_NEAR(c.MirPhaseUnwrapped[size_t(i)], 0.0, 1e-4) << i;
        ASSERT_LT(c.MirPhaseWrapped[size_t(i)], 180.0f) << i;
    }
}

TEST_F(XoverModeCurvesTest, ARefusedFirDesignSaysSoAndKeepsTheCurvesAndLatency) {
    params()[520] = 1;
    params()[505] = 0x03;  // 1000 Hz, 512 taps, a window type the designer does not know
    params()[507] = 0xE8;
    // 2 * 256 + 0 = 512 taps.
    params()[470] = 2;
    params()[472] = 0;
    params()[515] = 99;
    // Marker values the refused design must leave alone: the curve stays at 3 and the latency at
    // 1.5.
    XC::state().outputs[0].MagnitudeCurves.assign(kGridPoints, 3.0f);
    FT::state().OutputFirLatency[kDevice][0] = 1.5;
    EXPECT_FALSE(XC::ComputeXoverResponse(kDevice, 1));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Wrong XOver paramaters"));
    for (float v : XC::state().outputs[0].MagnitudeCurves) ASSERT_EQ(v, 3.0f);
    EXPECT_EQ(FT::state().OutputFirLatency[kDevice][0], 1.5);
}
