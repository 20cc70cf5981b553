// The result store as the engine's results reach it: radian copies beside the degrees, the
// correction kept by type, the automatic bands, the window values, the extremes over 10..22000 Hz
// and the new-data flags.
#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/ResultDelivery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

namespace rq = platform::roomeq;
namespace S = zaz::state;

constexpr double kPi = 3.14159265358979323846;

// A response on a four-point axis, one point below 10 Hz and one above 22000 Hz.
const std::vector<double> kAxis{5, 100, 1000, 30000};

rq::CurveResult curve(double magn, double phase, double delay) {
    rq::CurveResult c;
    c.magn = {90, magn, -magn, -90};            // the outer points lie outside the band
    c.phase = {phase, phase, -phase, phase};    // radians
    c.phaseUnwrap = {-9, phase * 2, -phase, 9};
    c.groupDelay = {500, delay, -delay, 500};
    return c;
}

rq::EngineResults results(int32_t firstTap) {
    rq::EngineResults r;
    auto ir = std::make_shared<rq::IrResult>();
    ir->time = {-0.1, 0, 0.2};
    ir->timeLin = ir->timeLog = {0, 1, 0};
    ir->freq = ir->freqLog = kAxis;
    const rq::CurveResult c = curve(6, kPi / 2, 3);
    ir->magn = c.magn, ir->phase = c.phase, ir->phaseUnwrap = c.phaseUnwrap, ir->groupDelay = c.groupDelay;
    ir->peakIndex = 480;
    r.ir = ir;
    auto irC = std::make_shared<rq::IrCResult>();
    irC->freq = irC->freqLog = irC->zazFreq = irC->zazFreqLog = kAxis;
    const rq::CurveResult cc = curve(25, kPi, 40);
    irC->magn = cc.magn, irC->phase = cc.phase, irC->phaseUnwrap = cc.phaseUnwrap, irC->groupDelay = cc.groupDelay;
    r.irC = irC;
    r.irCs = std::make_shared<rq::CurveResult>(curve(4, kPi / 4, 1));
    auto zaz = std::make_shared<rq::ZazResult>();
    zaz->firTaps = {double(firstTap), 0.5};
    zaz->iirFreq = {100, 1000}, zaz->iirGainCode = {20, 40}, zaz->iirQCode = {10, 11};
    zaz->latencyMs = 5.5, zaz->latencySamples = 264;
    zaz->correction = curve(3, kPi / 3, 2);
    zaz->irCEq = curve(2, kPi / 6, 1);
    zaz->irCsEq = curve(1, kPi / 8, 1);
    r.zaz = zaz;
    r.window.autoStart0 = -0.01, r.window.autoStop0 = 0.09, r.window.autoStart1 = -0.002, r.window.autoStop1 = 0.004;
    r.window.autoTaperPercent = 30;
    r.rangeMagn.autoBands = true;
    r.rangeMagn.bands = {{200, 0.5, 1.0}, {2000, 0.25, 0.166}};
    r.rangePhase.autoBands = false;
    r.rangePhase.bands = {{300, 1, 1}};
    r.changed = {true, true, true, false, false, false, true, false, false};
    return r;
}

// A delivery as the program takes it with the automatic window on, automatic bands where the
// engine listed them, and a correction of this type.
void deliver(const rq::EngineResults& r, const rq::ResultFlags& groups, S::CalcResultArrays& s, int32_t type = 2) {
    platform::audio::ZazSetupParams setup;
    setup.correctionType = type;
    setup.irWindow.automatic = true;
    setup.corrRangeMagn.autoBands = r.rangeMagn.autoBands;
    setup.corrRangePhase.autoBands = r.rangePhase.autoBands;
    S::ZazGridTables tables;
    S::takeDelivery(r, groups, setup, tables, s, false);
}

TEST(CalcResultStore, BeforeAnyResultEachArrayHoldsOneZeroAndTheExtremesTheirStart) {
    S::resetCalcResults();
    const S::CalcResultArrays& s = S::calcResults();
    for (const auto* array : {&s.IrCPhaseRad, &s.ZazPhaseRad, &s.IrCsEqPhaseRad, &s.ZazFirTaps, &s.AutoBandFreqMagn})
        EXPECT_EQ(*array, std::vector<double>{0.0});
    // No band before a correction has one: a band of zeros would reach the unit as 0 Hz, -15 dB.
    EXPECT_TRUE(s.IirBandFreq.empty() && s.IirBandGain.empty() && s.IirBandQ.empty());
    EXPECT_EQ(s.MagnMaxCurve[0], -20);
    EXPECT_EQ(s.MagnMinCurve[9], 20);
    EXPECT_EQ(s.GroupDelayMaxCurve[1], -30);
    EXPECT_EQ(s.UnwrapMinCurve[0], 0);
    // IR-S is never computed: its entries start empty (maximum below minimum) so that they never
    // widen a range.
    EXPECT_EQ(s.MagnMinCurve[2], 20);
    EXPECT_EQ(s.MagnMaxCurve[2], -20);
    EXPECT_EQ(s.UnwrapMinCurve[2], 180);
    EXPECT_EQ(s.UnwrapMaxCurve[2], -180);
    EXPECT_EQ(s.GroupDelayMinCurve[2], 30);
    EXPECT_EQ(s.GroupDelayMaxCurve[2], -30);
    EXPECT_EQ(s.NewFlags, S::CalcResultArrays::NewResultFlags{});
}

TEST(CalcResultStore, AResultKeepsRadiansValuesExtremesAndFlags) {
    S::resetCalcResults();
    S::CalcResultArrays& s = S::calcResults();
    const rq::EngineResults r = results(1);
    deliver(r, r.changed, s, 2);

    EXPECT_EQ(s.IrCPhaseRad, r.irC->phase);
    EXPECT_NEAR(s.IrCPhase[0], 180.0, 1e-9);
    EXPECT_EQ(s.IrCsPhaseRad, r.irCs->phase);
    EXPECT_EQ(s.ZazPhaseRad, r.zaz->correction.phase);
    EXPECT_EQ(s.IrCEqPhaseRad, r.zaz->irCEq.phase);
    EXPECT_EQ(s.IrCsEqPhaseRad, r.zaz->irCsEq.phase);

    EXPECT_EQ(s.ZazFirTaps, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(s.IirBandGain, (std::vector<int32_t>{20, 40}));
    EXPECT_EQ(s.ZazLatencyMs, 5.5);
    EXPECT_EQ(s.ZazLatencySamples, 264);
    EXPECT_EQ(s.IrTimeFirst, -0.1);
    EXPECT_EQ(s.IrTimeLast, 0.2);
    EXPECT_EQ(s.IrPeakIndex, 480);
    EXPECT_NEAR(s.IrPeakTime, 0.01, 1e-12);
    EXPECT_EQ(s.AutoWindowStop1, 0.004);
    EXPECT_EQ(s.AutoTaperPercent, 30);
    // Automatic bands only where they are on.
    EXPECT_EQ(s.AutoBandFreqMagn, (std::vector<double>{200, 2000}));
    EXPECT_EQ(s.AutoBandCorrMagn, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(s.AutoBandWidthMagn, (std::vector<double>{1.0, 0.166}));
    EXPECT_EQ(s.AutoBandFreqPhase, std::vector<double>{0.0});

    // Extremes over the points between 10 and 22000 Hz only, never inside the start span.
    EXPECT_EQ(s.MagnMaxCurve[0], 6);
    EXPECT_EQ(s.MagnMinCurve[0], -6);
    EXPECT_EQ(s.MagnMaxCurve[1], 25);
    EXPECT_EQ(s.MagnMinCurve[1], -25);
    EXPECT_EQ(s.MagnMaxCurve[3], 4);
    EXPECT_EQ(s.MagnMinCurve[3], -4);
    EXPECT_EQ(s.MagnMaxCurve[5], 3);
    EXPECT_EQ(s.MagnMaxCurve[6], 2);
    EXPECT_EQ(s.MagnMaxCurve[9], 1);
    EXPECT_EQ(s.MagnMaxCurve[4], -20) << "no target in this result";
    EXPECT_NEAR(s.UnwrapMaxCurve[1], 360, 1e-9);
    EXPECT_NEAR(s.UnwrapMinCurve[1], -180, 1e-9);
    EXPECT_EQ(s.GroupDelayMaxCurve[1], 40);
    EXPECT_EQ(s.GroupDelayMinCurve[1], -40);
    EXPECT_EQ(s.GroupDelayMaxCurve[4], 2);
    EXPECT_EQ(s.GroupDelayMaxCurve[5], 1);
    EXPECT_EQ(s.MagnMaxCurve[2], -20) << "IR-S keeps its start";

    const S::CalcResultArrays::NewResultFlags& f = s.NewFlags;
    EXPECT_EQ(f.NewIr, -1);
    EXPECT_EQ(f.NewIrC, -1);
    EXPECT_EQ(f.NewIrCWin, -1);
    EXPECT_EQ(f.NewIrCs, -1);
    EXPECT_EQ(f.NewZaz, -1);
    EXPECT_EQ(f.NewIirBands, -1);
    EXPECT_EQ(f.NewTarget, 0);
    EXPECT_EQ(f.NewPostEq, 0);

    // A second refresh starts each curve's extremes afresh.
    rq::EngineResults quieter = results(1);
    auto irC = std::make_shared<rq::IrCResult>(*quieter.irC);
    irC->magn = {90, 1, -1, -90};
    quieter.irC = irC;
    deliver(quieter, {false, true, false, false, false, false, false, false, false}, s);
    EXPECT_EQ(s.MagnMaxCurve[1], 1);
    EXPECT_EQ(s.MagnMinCurve[1], -1);

    // Points that are not numbers are drawn as they came but never widen a range.
    irC->magn = {0, std::numeric_limits<double>::infinity(), std::nan(""), -std::numeric_limits<double>::infinity()};
    auto withHoles = std::make_shared<rq::IrCResult>(*irC);
    withHoles->freq = {100, 200, 300, 400};
    quieter.irC = withHoles;
    deliver(quieter, {false, true, false, false, false, false, false, false, false}, s);
    EXPECT_EQ(s.MagnMaxCurve[1], 0);
    EXPECT_EQ(s.MagnMinCurve[1], 0);
    EXPECT_TRUE(std::isinf(s.IrCMagn[1]));
}

TEST(CalcResultStore, EachKindOfCorrectionKeepsItsLastResult) {
    struct Case {
        int32_t type;
        double tap;
        int32_t firstBand;
        int16_t newBands;
    };
    // Starting from FIR+IIR results (tap 1, band 100), a result of this type arrives with tap 7
    // and band 700.
    const Case cases[] = {{0, 7, 100, 0}, {1, 1, 700, -1}, {2, 7, 700, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        S::resetCalcResults();
        S::CalcResultArrays& s = S::calcResults();
        const rq::EngineResults first = results(1);
        deliver(first, first.changed, s, 2);
        s.NewFlags = {};
        rq::EngineResults next = results(7);
        auto zaz = std::make_shared<rq::ZazResult>(*next.zaz);
        zaz->iirFreq = {700, 7000};
        next.zaz = zaz;
        deliver(next, next.changed, s, c.type);
        EXPECT_EQ(s.ZazFirTaps[0], c.tap);
        EXPECT_EQ(s.IirBandFreq[0], c.firstBand);
        EXPECT_EQ(s.NewFlags.NewIirBands, c.newBands);
    }
}

}  // namespace
