// The engine's deliveries as the store takes them (copy and extremes rules, the IR window, the
// correction and its automatic values), the automatic ranges they lead to, the latency text, the
// peak search of the text import and the trace colour file.
#include "platform/numeric/MeasurementText.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/ResultRanges.h"
#include "zaz/state/ColorSettingsFile.h"
#include "zaz/state/ResultDelivery.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace S = zaz::state;
namespace R = platform::roomeq;
using platform::audio::ZazSetupParams;
using zaz::plots::PlotFamily;

// This is about 2e-14 short of 180/pi, and the phases below are compared with EXPECT_EQ, bit for
// bit. A more exact constant here could break those comparisons, since the product then differs in
// its last binary digits from the one the store holds.
constexpr double kDeg = 57.2957795130823;

// Each value is worked out from its index rather than by adding up steps, so rounding does not
// pile up: ramp(7, -0.1, 0.05) ends at -0.1 + 0.05 * 6, about 0.2. A count of 0 gives an empty
// array.
std::vector<double> ramp(size_t n, double first, double step) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = first + step * double(i);
    return v;
}

// The base moves the magnitude alone: curves(5, 3) falls 3, 2, 1, 0, -1. Phases are in radians
// and, like the group delay, are the same for each base, so the magnitude is what tells two groups
// apart.
R::CurveResult curves(size_t n, double base) {
    R::CurveResult c;
    c.magn = ramp(n, base, -1), c.phase = ramp(n, 0.1, 0.2), c.phaseUnwrap = ramp(n, -1, -2), c.groupDelay = ramp(n, 2, 3);
    return c;
}

// Every group, five points on frequency axes that run 0, 10, 1000, 22000, 23000 Hz.
R::EngineResults everyGroup() {
    // 10 and 22000 sit exactly on the edges of the band the extremes are taken from, 0 and 23000
    // just outside it, so one axis shows both that the edges count and that the points beyond do
    // not.
    const std::vector<double> hz{0, 10, 1000, 22000, 23000};
    auto ir = std::make_shared<R::IrResult>();
    // Seven time points against five frequency points keep the two axes apart by length. The first
    // and last time, -0.1 and about 0.2, come back as the store's time range.
    ir->time = ramp(7, -0.1, 0.05), ir->timeLin = ramp(7, 0, 0.1), ir->timeLog = ramp(7, -60, 10);
    ir->freq = hz, ir->freqLog = ramp(5, 0, 1);
    const R::CurveResult c = curves(5, 3);
    ir->magn = c.magn, ir->phase = c.phase, ir->phaseUnwrap = c.phaseUnwrap, ir->groupDelay = c.groupDelay;
    // With the peak at sample 0, the manual window from -0.01 to 0.05 s reaches 480 samples before
    // it and 2400 after it at 48 kHz. The window test below counts on these numbers.
    ir->peakIndex = 0;
    auto irC = std::make_shared<R::IrCResult>();
    irC->time = ramp(4, -0.02, 0.01), irC->timeLin = ramp(4, 1, 1), irC->timeLog = ramp(4, -3, 1);
    // The correction's own frequency axis travels with this group, not with the correction result,
    // so ZazFreq in the store is checked against irC.
    irC->freq = hz, irC->freqLog = ramp(5, 0, 1), irC->zazFreq = hz, irC->zazFreqLog = ramp(5, 0, 1);
    const R::CurveResult cc = curves(5, 4);
    irC->magn = cc.magn, irC->phase = cc.phase, irC->phaseUnwrap = cc.phaseUnwrap, irC->groupDelay = cc.groupDelay;
    auto zaz = std::make_shared<R::ZazResult>();
    zaz->firTaps = {1, 0.5, 0.25};
    // The bands are not in ascending order, 25000 before 100, so a store that sorted them on the
    // way in would fail the element for element check.
    zaz->iirFreq = {25000, 100}, zaz->iirGainCode = {70, 30}, zaz->iirQCode = {120, 4};
    // The two latencies agree at 48 kHz: 96 / 48000 s is 2.0 ms.
    zaz->latencySamples = 96, zaz->latencyMs = 2.0;
    zaz->time = ramp(3, 0, 1), zaz->timeLin = ramp(3, 1, 1), zaz->timeLog = ramp(3, 2, 1);
    zaz->correction = curves(5, 6), zaz->irCEq = curves(5, 7), zaz->irCsEq = curves(5, 8);
    zaz->eqTime = ramp(3, 3, 1), zaz->eqTimeLin = ramp(3, 4, 1), zaz->eqTimeLog = ramp(3, 5, 1);
    R::EngineResults r;
    // The groups are held by shared pointer, so a copy of the results shares them. A test that
    // varies one group builds a new object and swaps the pointer, which leaves the other copies of
    // the results as they were.
    r.ir = ir, r.irC = irC, r.irCs = std::make_shared<R::CurveResult>(curves(5, 5)), r.zaz = zaz;
    r.targetMagn = std::make_shared<std::vector<double>>(ramp(5, 1, 0));
    r.postEqMagn = std::make_shared<std::vector<double>>(ramp(5, 2, 0));
    r.targetPostEqMagn = std::make_shared<std::vector<double>>(ramp(5, 3, 0));
    r.corrCurveMagn = std::make_shared<std::vector<double>>(ramp(5, 0, 0.25));
    r.corrCurvePhase = std::make_shared<std::vector<double>>(ramp(5, 1, -0.25));
    // Mode 0 reads the pairs ending in 0 and mode 1 those ending in 1. The eight values all
    // differ, so the window found in the store tells which pair was taken.
    r.window.autoStart0 = -0.03, r.window.autoStop0 = 0.2, r.window.autoStart1 = -0.004, r.window.autoStop1 = 0.006;
    r.window.start0 = -0.01, r.window.stop0 = 0.05, r.window.start1 = -0.002, r.window.stop1 = 0.003;
    r.rangeMagn.autoMin = 123.5, r.rangeMagn.autoMax = 4000.4;
    r.rangePhase.autoMin = 200, r.rangePhase.autoMax = 900;
    return r;
}

// The flags, not the presence of a group in the results, decide what a delivery copies. A test
// that wants a single group taken starts from an empty ResultFlags and raises one flag instead of
// calling this.
R::ResultFlags all() {
    R::ResultFlags f;
    f.ir = f.irC = f.irCs = f.target = f.postEq = f.targetPostEq = f.zaz = f.corrCurveMagn = f.corrCurvePhase = true;
    return f;
}

// The result store and the plot ranges are shared by the whole process, while the setup, grid
// tables and drag flag belong to each test's own fixture object.
class ResultDelivery : public testing::Test {
protected:
    // Without these resets a test would start with the arrays, extremes and flags left by the one
    // before, and checks such as an untouched start value would depend on the order of the tests.
    void SetUp() override {
        S::resetCalcResults();
        zaz::plots::resetPlotRanges();
    }
    // Reads the fixture's setup and drag flag at the moment of the call, so a test sets them
    // first. The automatic limits and bands are written back into the same setup and tables, the
    // arrays into the shared store.
    S::DeliveryOutcome take(const R::EngineResults& r, const R::ResultFlags& fresh) {
        return S::takeDelivery(r, fresh, setup, tables, S::calcResults(), dragged);
    }
    ZazSetupParams setup;
    S::ZazGridTables tables;
    bool dragged = false;
};

TEST_F(ResultDelivery, EveryGroupIsCopiedElementForElementPhasesInDegreesBesideTheRadians) {
    const R::EngineResults r = everyGroup();
    // Type 2 takes the taps and the bands together. With type 0 the bands would stay empty and the
    // comparisons of frequency and Q below would fail.
    setup.correctionType = 2;
    take(r, all());
    const S::CalcResultArrays& s = S::calcResults();
    EXPECT_EQ(s.IrTime, r.ir->time);
    EXPECT_EQ(s.IrTimeLog, r.ir->timeLog);
    EXPECT_EQ(s.IrFreqLog, r.ir->freqLog);
    EXPECT_EQ(s.IrMagn, r.ir->magn);
    EXPECT_EQ(s.IrGroupDelay, r.ir->groupDelay);
    for (size_t i = 0; i < 5; ++i) {
        // The expected degrees are computed from the engine's radians here, so one loop covers
        // plain and unwrapped phases of several groups without a second table of numbers.
        EXPECT_EQ(s.IrPhase[i], r.ir->phase[i] * kDeg);
        EXPECT_EQ(s.IrPhaseUnwrap[i], r.ir->phaseUnwrap[i] * kDeg);
        EXPECT_EQ(s.IrCPhase[i], r.irC->phase[i] * kDeg);
        EXPECT_EQ(s.ZazPhase[i], r.zaz->correction.phase[i] * kDeg);
        EXPECT_EQ(s.IrCsEqPhaseUnwrap[i], r.zaz->irCsEq.phaseUnwrap[i] * kDeg);
    }
    // The radians are kept unchanged next to the degrees. These arrays must equal the engine's
    // exactly, with no conversion there and back.
    EXPECT_EQ(s.IrCPhaseRad, r.irC->phase);
    EXPECT_EQ(s.IrCsPhaseRad, r.irCs->phase);
    EXPECT_EQ(s.ZazPhaseRad, r.zaz->correction.phase);
    EXPECT_EQ(s.IrCEqPhaseRad, r.zaz->irCEq.phase);
    EXPECT_EQ(s.IrCsEqPhaseRad, r.zaz->irCsEq.phase);
    EXPECT_EQ(s.ZazFreq, r.irC->zazFreq);
    EXPECT_EQ(s.IrCEqTimeLog, r.zaz->eqTimeLog);
    EXPECT_EQ(s.IrCsEqGroupDelay, r.zaz->irCsEq.groupDelay);
    EXPECT_EQ(s.TargetPostEqMagn, *r.targetPostEqMagn);
    EXPECT_EQ(s.ZazCorrCurvePhase, *r.corrCurvePhase);
    EXPECT_EQ(s.ZazFirTaps, r.zaz->firTaps);
    EXPECT_EQ(s.IirBandFreq, r.zaz->iirFreq);
    EXPECT_EQ(s.IirBandQ, r.zaz->iirQCode);
    EXPECT_EQ(s.ZazLatencyMs, 2.0);
    EXPECT_EQ(s.ZazLatencySamples, 96.0);
    EXPECT_EQ(s.IrTimeFirst, -0.1);
    // The last time is a rounded sum, -0.1 + 0.05 * 6, so it is compared within a few units in the
    // last place, while the first needs no sum and is compared exactly.
    EXPECT_DOUBLE_EQ(s.IrTimeLast, 0.2);
    EXPECT_EQ(s.IrTimeFirstMis, s.IrTimeFirst);
    EXPECT_EQ(s.IrTimeLastMis, s.IrTimeLast);
    EXPECT_EQ(s.IrPeakIndex, 0);
    const S::CalcResultArrays::NewResultFlags& f = S::calcResults().NewFlags;
    // The flags are 16-bit integers in which -1 means set and 0 clear, so a test for 1 would miss
    // a raised flag.
    for (int16_t flag : {f.NewIr, f.NewIrC, f.NewIrCs, f.NewIrCWin, f.NewTarget, f.NewPostEq, f.NewTargetPostEq,
                         f.NewZaz, f.NewIirBands})
        EXPECT_EQ(flag, -1);
}

TEST_F(ResultDelivery, ExtremesComeFromTenTo22000HzBothIncluded) {
    R::EngineResults r = everyGroup();
    auto ir = std::make_shared<R::IrResult>(*r.ir);
    // 0, 10, 1000, 22000, 23000 Hz.
    ir->magn = {-40, 5, 0, -25, -60};
    // Inside the band lie -1, 50 and 0, which gives a maximum of 50 and a minimum of -1. The 99 at
    // 0 Hz and the -99 at 23000 Hz would win if the edges were not kept.
    ir->groupDelay = {99, -1, 50, 0, -99};
    r.ir = ir;
    R::ResultFlags fresh;
    fresh.ir = true;
    take(r, fresh);
    const S::CalcResultArrays& s = S::calcResults();
    // Entry 0 belongs to this response. Its maximum 5 stands at 10 Hz and its minimum -25 at 22000
    // Hz, so both edges must be included to find them.
    EXPECT_EQ(s.MagnMaxCurve[0], 5);
    EXPECT_EQ(s.MagnMinCurve[0], -25);
    EXPECT_EQ(s.GroupDelayMaxCurve[0], 50);
    EXPECT_EQ(s.GroupDelayMinCurve[0], -1);
    // A later response starts from the start values again: -25 at 23000 Hz does not count.
    ir = std::make_shared<R::IrResult>(*ir);
    // The points that count are 1, 2 and 3. Were the extremes carried over from the first
    // delivery, the maximum would still be 5 and the minimum -25.
    ir->magn = {-40, 1, 2, 3, -25};
    r.ir = ir;
    take(r, fresh);
    EXPECT_EQ(s.MagnMaxCurve[0], 3);
    EXPECT_EQ(s.MagnMinCurve[0], 1);
    // A curve entirely above its start minimum keeps the start value.
    ir = std::make_shared<R::IrResult>(*ir);
    // In the band stand 30, 40 and 25. The search for the minimum starts at 20, which 25 does not
    // undercut, so 20 stays; the maximum starts at -20 and rises to 40.
    ir->magn = {0, 30, 40, 25, 0};
    r.ir = ir;
    take(r, fresh);
    EXPECT_EQ(s.MagnMaxCurve[0], 40);
    EXPECT_EQ(s.MagnMinCurve[0], 20);
    EXPECT_EQ(s.MagnMaxCurve[2], -20);  // "IR-S" is never refreshed
    EXPECT_EQ(s.UnwrapMaxCurve[2], -180);
}

TEST_F(ResultDelivery, ArraysKeepTheirMemoryWhenTheLengthStaysAndSkipWhatDoesNotFit) {
    R::EngineResults r = everyGroup();
    R::ResultFlags fresh;
    fresh.ir = true;
    take(r, fresh);
    S::CalcResultArrays& s = S::calcResults();
    // The address of the data is remembered, not the values: a delivery of the same length has to
    // write into the existing memory, while a fresh allocation would normally show another
    // address.
    const double* kept = s.IrMagn.data();
    auto ir = std::make_shared<R::IrResult>(*r.ir);
    ir->magn = {9, 9, 9, 9, 9};
    ir->timeLin.clear();                            // an empty engine array
    ir->groupDelay = {1, 2, 3, 4, 5, 6};            // longer than its axis
    r.ir = ir;
    take(r, fresh);
    EXPECT_EQ(s.IrMagn.data(), kept);
    EXPECT_EQ(s.IrMagn, ir->magn);
    // The expected values come from a newly built set, because r.ir now points at the changed
    // group. An empty array and one that does not fit its axis both leave the earlier content in
    // place.
    EXPECT_EQ(s.IrTimeLin, everyGroup().ir->timeLin);
    EXPECT_EQ(s.IrGroupDelay, everyGroup().ir->groupDelay);
}

TEST_F(ResultDelivery, TheWindowCurveOfAPeakAt2400FromFortyToAHundredMilliseconds) {
    S::CalcResultArrays& s = S::calcResults();
    // At 48 kHz sample 2400 is 0.05 s. The window therefore starts 480 samples before the peak and
    // stops 2400 after it, and one zero point is added at each end: 480 + 2400 + 2 = 2882.
    s.IrPeakIndex = 2400, s.IrWindowStart = 0.04, s.IrWindowStop = 0.1;
    ASSERT_TRUE(S::buildWindowCurve(s, 25));
    ASSERT_EQ(s.IrCWinShape.size(), 2882u);
    EXPECT_DOUBLE_EQ(s.IrCWinTime.front(), 0.04 - 1.0 / 48000);
    EXPECT_NEAR(s.IrCWinTime[1] - s.IrCWinTime[0], 1.0 / 48000, 1e-12);
    EXPECT_EQ(s.IrCWinShape.front(), 0.0);
    EXPECT_EQ(s.IrCWinShape.back(), 0.0);
    // The added zero point shifts the count by one: index 0 is that point, and 480 samples of rise
    // follow before the peak at 481.
    EXPECT_EQ(s.IrCWinShape[481], 1.0);  // the peak
    EXPECT_GT(s.IrCWinShape[60], 0.0);
    EXPECT_LT(s.IrCWinShape[60], 1.0);
    // 0.2 s lies behind the peak at 0.05 s. The builder answers false and leaves the earlier curve
    // of 2882 points as it was, which the size check after it shows.
    s.IrWindowStart = 0.2;  // after the peak: no window
    EXPECT_FALSE(S::buildWindowCurve(s, 25));
    EXPECT_EQ(s.IrCWinShape.size(), 2882u);
}

TEST_F(ResultDelivery, TheWindowFollowsTheAutomaticPairOrTheEnginesManualOneUnlessDragged) {
    R::EngineResults r = everyGroup();
    S::CalcResultArrays& s = S::calcResults();
    S::CalcResultArrays::NewResultFlags& f = S::calcResults().NewFlags;
    struct Case {
        bool automatic;
        int mode;
        bool dragged;
        double start, stop;
        size_t points;  // of the window curve when rebuilt
    };
    // The automatic switch picks between the automatic and the manual pair, the mode between pair
    // 0 and pair 1. The manual pair of mode 1 reaches 96 samples before the peak and 144 after it,
    // hence 96 + 144 + 2 points. A count of 0 means that no curve is built.
    for (const Case& c : {Case{true, 0, false, -0.03, 0.2, 0}, Case{true, 1, false, -0.004, 0.006, 0},
                          Case{false, 0, false, -0.01, 0.05, 480 + 2400 + 2}, Case{false, 1, false, -0.002, 0.003, 96 + 144 + 2},
                          Case{false, 0, true, 7, 8, 0}}) {
        SCOPED_TRACE(testing::Message() << c.automatic << c.mode << c.dragged);
        S::resetCalcResults();
        // 7 and 8 occur in none of the delivered pairs, so finding them afterwards proves that a
        // dragged window was left alone. They are set after the reset, which would otherwise wipe
        // them.
        s.IrWindowStart = 7, s.IrWindowStop = 8;
        dragged = c.dragged;
        setup.irWindow.automatic = c.automatic;
        setup.mode = c.mode;
        const S::DeliveryOutcome out = take(r, all());
        EXPECT_EQ(s.IrWindowStart, c.start);
        EXPECT_EQ(s.IrWindowStop, c.stop);
        EXPECT_EQ(out.autoWindowTaken, c.automatic);
        EXPECT_EQ(out.windowCurveBuilt, c.points > 0);
        // The window flag is raised for an automatic window too, although no curve is built for it
        // in that case; a dragged window keeps it clear.
        EXPECT_EQ(f.NewIrCWin, c.dragged ? 0 : -1);
        // After a reset the shape holds a single element rather than none, so a size of 1 means
        // the curve was not touched.
        if (c.points) EXPECT_EQ(s.IrCWinShape.size(), c.points);
        else EXPECT_EQ(s.IrCWinShape.size(), 1u);
    }
}

TEST_F(ResultDelivery, TheCorrectionTypeDecidesTapsOrBands) {
    const R::EngineResults r = everyGroup();
    R::ResultFlags fresh;
    fresh.zaz = true;
    S::CalcResultArrays& s = S::calcResults();
    // Type 0 stores the taps and leaves the bands and their flag alone, type 1 does the reverse,
    // and type 2 stores both.
    setup.correctionType = 0;
    take(r, fresh);
    EXPECT_EQ(s.ZazFirTaps, r.zaz->firTaps);
    EXPECT_TRUE(s.IirBandFreq.empty());
    EXPECT_EQ(S::calcResults().NewFlags.NewIirBands, 0);
    setup.correctionType = 1;
    auto other = std::make_shared<R::ZazResult>(*r.zaz);
    // A tap list different from the first is delivered here, so the check that the earlier taps
    // stay cannot pass by chance.
    other->firTaps = {0.1};
    R::EngineResults r2 = r;
    r2.zaz = other;
    take(r2, fresh);
    EXPECT_EQ(s.ZazFirTaps, r.zaz->firTaps);  // the last FIR stays
    EXPECT_EQ(s.IirBandGain, r.zaz->iirGainCode);
    EXPECT_EQ(S::calcResults().NewFlags.NewIirBands, -1);
}

// The bands are exactly the last band result's: fewer bands leave none of the earlier ones
// behind, and a result without bands leaves none at all, while an FIR result keeps them.
TEST_F(ResultDelivery, EachBandResultReplacesTheBandsWhole) {
    const R::EngineResults r = everyGroup();
    R::ResultFlags fresh;
    fresh.zaz = true;
    S::CalcResultArrays& s = S::calcResults();
    const auto bands = [&](int32_t type, std::vector<int32_t> freq) {
        auto zaz = std::make_shared<R::ZazResult>(*r.zaz);
        // The gains and Qs are sized before the frequencies are moved away. After the move the
        // argument's size could no longer be relied on, and the three arrays have to stay equally
        // long.
        zaz->iirGainCode.assign(freq.size(), 40);
        zaz->iirQCode.assign(freq.size(), 12);
        zaz->iirFreq = std::move(freq);
        R::EngineResults next = r;
        next.zaz = zaz;
        setup.correctionType = type;
        take(next, fresh);
    };
    // The steps share one store without a reset between them, so their order carries the meaning:
    // two bands must replace ten, the FIR result must find those two, and the last step must clear
    // them.
    const struct {
        const char* what;
        int32_t type;
        std::vector<int32_t> freq, held;
    } steps[] = {
        {"ten bands", 2, {40, 50, 63, 80, 100, 125, 160, 200, 250, 315}, {40, 50, 63, 80, 100, 125, 160, 200, 250, 315}},
        {"two bands", 1, {1000, 2000}, {1000, 2000}},
        {"an FIR result keeps them", 0, {}, {1000, 2000}},
        {"no band", 2, {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        bands(step.type, step.freq);
        EXPECT_EQ(s.IirBandFreq, step.held);
        EXPECT_EQ(s.IirBandGain.size(), step.held.size());
        EXPECT_EQ(s.IirBandQ.size(), step.held.size());
    }
}

TEST_F(ResultDelivery, AutomaticLimitsAndThreeAutomaticBandsAreTaken) {
    R::EngineResults r = everyGroup();
    // Each band holds a frequency, a correction and a width, in the order in which the checks at
    // the end split them into three arrays.
    r.rangeMagn.bands = {{100, 0.5, 1}, {200, 0.75, 0.5}, {400, 1, 0.333}};
    r.rangePhase.bands = {{300, 1, 1}};
    R::ResultFlags fresh;
    fresh.zaz = true;
    setup.corrRangeMagn.autoRange = true, setup.corrRangeMagn.autoBands = true;
    // The phase side has a band and limits on offer but both switches off, so its table must stay
    // empty and its limits at their defaults.
    setup.corrRangePhase.autoRange = false, setup.corrRangePhase.autoBands = false;
    // These are leftovers of an earlier use of the table, an added row 5 and a selected row 1.
    // Taking three bands has to clear both, not just fill rows 0 to 2.
    tables.TabAutoZAZMagn.Rows[5].RowAdded = -1;
    tables.TabAutoZAZMagn.Rows[1].RowSelected = -1;
    const S::DeliveryOutcome out = take(r, fresh);
    EXPECT_EQ(out.autoRangeTaken, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(out.autoBandsTaken, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(setup.corrRangeMagn.autoMin, 123.5);
    EXPECT_EQ(setup.corrRangeMagn.autoMax, 4000.4);
    EXPECT_EQ(setup.corrRangePhase.autoMin, ZazSetupParams{}.corrRangePhase.autoMin);
    const S::ZazGridTable& t = tables.TabAutoZAZMagn;
    // LastRow is the index of the last used row, so three bands give 2, and -1 stands for an empty
    // table as on the phase side below.
    EXPECT_EQ(t.LastRow, 2);
    EXPECT_EQ(t.SelRow, -1);
    for (size_t i = 0; i < t.Rows.size(); ++i) {
        EXPECT_EQ(t.Rows[i].RowAdded, i <= 2 ? -1 : 0) << i;
        EXPECT_EQ(t.Rows[i].RowEnabled, i <= 2 ? -1 : 0) << i;
        EXPECT_EQ(t.Rows[i].RowSelected, 0) << i;
    }
    const S::CalcResultArrays& s = S::calcResults();
    EXPECT_EQ(s.AutoBandFreqMagn, (std::vector<double>{100, 200, 400}));
    EXPECT_EQ(s.AutoBandCorrMagn, (std::vector<double>{0.5, 0.75, 1}));
    EXPECT_EQ(s.AutoBandWidthMagn, (std::vector<double>{1, 0.5, 0.333}));
    // A single 0 is the state after a reset, so the phase arrays were not written although a band
    // at 300 was on offer.
    EXPECT_EQ(s.AutoBandFreqPhase, std::vector<double>{0});
    EXPECT_EQ(tables.TabAutoZAZPhase.LastRow, -1);
}

TEST_F(ResultDelivery, ADeliveryWithNothingNewChangesNothing) {
    take(everyGroup(), all());
    // A copy, not a reference: the second delivery writes into the same shared store, and
    // comparing that with itself would prove nothing.
    const S::CalcResultArrays before = S::calcResults();
    // The first delivery raised the flags. They are cleared here so that one found raised
    // afterwards must come from the second.
    S::calcResults().NewFlags = {};
    const S::DeliveryOutcome out = take(everyGroup(), R::ResultFlags{});
    EXPECT_FALSE(out.newIr || out.zaz || out.windowCurveBuilt || out.autoWindowTaken);
    EXPECT_EQ(S::calcResults().IrMagn, before.IrMagn);
    EXPECT_EQ(S::calcResults().MagnMinCurve, before.MagnMinCurve);
    const S::CalcResultArrays::NewResultFlags& f = S::calcResults().NewFlags;
    // Or-ing the flags gives 0 exactly when each of them is 0, so a single comparison covers them.
    EXPECT_EQ(f.NewIr | f.NewIrC | f.NewIrCs | f.NewIrCWin | f.NewTarget | f.NewPostEq | f.NewTargetPostEq | f.NewZaz |
                  f.NewIirBands,
              0);
}

TEST(LatencyText, OnlyUnderItsConditionsAndOnlyWhenDifferent) {
    struct Case {
        bool linear, minimum, phaseOn, autoLatency, follows;
    };
    // The cases fit one rule: the text follows the engine when automatic latency is on, or when
    // phase correction is off and linear or minimum phase is chosen. Linear phase with phase
    // correction on therefore does not follow.
    for (const Case& c : {Case{false, false, true, false, false}, Case{true, false, true, false, false},
                          Case{true, false, false, false, true}, Case{false, true, false, false, true},
                          Case{false, false, false, false, false}, Case{false, false, true, true, true}}) {
        ZazSetupParams setup;
        setup.firOptions.linearPhase = c.linear, setup.firOptions.minimumPhase = c.minimum;
        setup.firOptions.autoLatency = c.autoLatency, setup.corrRangePhase.on = c.phaseOn;
        EXPECT_EQ(S::latencyFollowsEngine(setup), c.follows) << c.linear << c.minimum << c.phaseOn << c.autoLatency;
    }
    // An unchanged value gives no text at all. Otherwise there are at most two decimals, with the
    // given separator and without trailing zeros. 2.125 is exact in binary, so it is a true tie,
    // and here it ends as 2,12 rather than 2,13.
    EXPECT_EQ(S::latencyText(2.5, 2.5, '.'), std::nullopt);
    EXPECT_EQ(S::latencyText(2.5, 3.456, '.'), "3.46");
    EXPECT_EQ(S::latencyText(std::nullopt, 2.125, ','), "2,12");
    EXPECT_EQ(S::latencyText(1, 2.0, '.'), "2");
}

TEST(ResultRanges, AutomaticRangesFromTheExtremesOfEveryCurve) {
    struct Case {
        std::array<double, 6> unwrapMax, unwrapMin, delayMax, delayMin;
        std::pair<double, double> unwrapCalc, unwrapMis, delayCalc, delayMis;
    };
    const std::array<double, 6> zero{};
    // The bounds are whole steps cut towards zero, then one more step outward. For step 180, 250
    // gives (1 + 1) * 180 = 360 and -400 gives (-2 - 1) * 180 = -540. The Calculate pairs fit the
    // extremes over the six curves, the Measure pairs those of entry 0 alone, as the second case
    // shows with -500 in entry 1.
    const Case cases[] = {
        {{250, 0, 0, 0, 0, 0}, {-400, 0, 0, 0, 0, 0}, {5, -30, -30, -30, -30, -30}, {-3, 30, 30, 30, 30, 30},
         {-540, 360}, {-540, 360}, {-10, 10}, {-10, 10}},
        {{100, 50, 0, 0, 0, 0}, {0, -500, 0, 0, 0, 0}, {0, -30, -30, -30, -30, -30}, {-12, 30, 30, 30, 30, 30},
         {-540, 180}, {-180, 180}, {-20, 10}, {-20, 10}},
        {zero, zero, {40, 20, -30, -30, -30, -30}, {25, -2, 30, 30, 30, 30}, {-180, 180}, {-180, 180}, {-10, 50}, {10, 50}},
        {zero, zero, {12.5, 12.5, 12.5, 12.5, 12.5, 12.5}, {4, 4, 4, 4, 4, 4}, {-180, 180}, {-180, 180}, {-10, 20}, {-10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unwrapMax[0] + c.delayMax[0]);
        zaz::plots::resetPlotRanges();
        S::CalcResultArrays s;
        s.UnwrapMaxCurve = c.unwrapMax, s.UnwrapMinCurve = c.unwrapMin;
        s.GroupDelayMaxCurve = c.delayMax, s.GroupDelayMinCurve = c.delayMin;
        zaz::plots::CheckMinMaxPlotUnWrap(s);
        zaz::plots::CheckMinMaxPlotGroupDly(s);
        for (size_t row = 0; row < 3; ++row) {
            const auto pair = [row](PlotFamily family, int axis) {
                const auto& r = zaz::plots::rangeTableOf(family, axis)[row];
                return std::pair{r.YMin, r.YMax};
            };
            EXPECT_EQ(pair(PlotFamily::Calculate, 2), c.unwrapCalc);
            EXPECT_EQ(pair(PlotFamily::Measure, 2), c.unwrapMis);
            EXPECT_EQ(pair(PlotFamily::Calculate, 3), c.delayCalc);
            EXPECT_EQ(pair(PlotFamily::Measure, 3), c.delayMis);
            // The shown pair only: back to original keeps its pair.
            EXPECT_EQ(zaz::plots::rangeTableOf(PlotFamily::Calculate, 2)[row].YMaxOriginal, 0);
        }
    }
    // A value exactly on a step still gets one step of room: 360 becomes 540, and 0 on both sides
    // opens to -180 and 180, so the range cannot collapse to nothing.
    EXPECT_EQ(zaz::plots::autoRangeBounds(360, -360, 180), (std::pair<double, double>{-540, 540}));
    EXPECT_EQ(zaz::plots::autoRangeBounds(0, 0, 180), (std::pair<double, double>{-180, 180}));
    EXPECT_EQ(zaz::plots::autoRangeBounds(12.5, -3, 10), (std::pair<double, double>{-10, 20}));
}

TEST(ResultRanges, ANewResponseResetsTimeMagnitudeAndGroupDelayInBothFamilies) {
    zaz::plots::resetPlotRanges();
    S::CalcResultArrays s;
    s.IrTimeFirst = s.IrTimeFirstMis = -0.1, s.IrTimeLast = s.IrTimeLastMis = 1.2;
    s.UnwrapMaxCurve = {250, 0, 0, 0, 0, 0}, s.UnwrapMinCurve = {-400, 0, 0, 0, 0, 0};
    // The calls share the work: the first sets the time and magnitude ranges, the second derives
    // the unwrapped range from the extremes, and the third puts the group delay to a fixed -10 to
    // 10 without looking at results.
    zaz::plots::setRangesOfNewResponse(s);
    zaz::plots::InitUnwrapRange(s);
    zaz::plots::InitGroupDelayRange();
    for (PlotFamily family : {PlotFamily::Calculate, PlotFamily::Measure})
        for (size_t row = 0; row < 3; ++row) {
            const auto& time = zaz::plots::rangeTableOf(family, 0)[row];
            EXPECT_EQ(std::pair(time.XMin, time.XMax), std::pair(-0.1, 1.2));
            const auto& magn = zaz::plots::rangeTableOf(family, 1)[row];
            EXPECT_EQ((std::array{magn.XMin, magn.XMax, magn.YMin, magn.YMax}), (std::array<double, 4>{10, 22000, -15, 15}));
            const auto& unwrap = zaz::plots::rangeTableOf(family, 2)[row];
            // Unlike the automatic check in the test before, this start of the range also writes
            // the original pair, so going back to the original leads to the same limits.
            EXPECT_EQ((std::array{unwrap.YMin, unwrap.YMax, unwrap.YMinOriginal, unwrap.YMaxOriginal}),
                      (std::array<double, 4>{-540, 360, -540, 360}));
            const auto& delay = zaz::plots::rangeTableOf(family, 3)[row];
            EXPECT_EQ((std::array{delay.YMin, delay.YMax, delay.YMinOriginal, delay.YMaxOriginal}),
                      (std::array<double, 4>{-10, 10, -10, 10}));
        }
    EXPECT_EQ(zaz::plots::plotRanges().MeasureTimeRangeOriginal, (std::array<double, 2>{-0.1, 1.2}));
}

// The text import's peak search is the one the measurement texts use.
TEST(FindIrPeakIndex, TheNegativePeakOnlyWhenTwiceAsLargeAndFirst) {
    struct Case {
        std::vector<double> samples;
        int index;
    };
    // In the first case -0.5 is more than twice 0.2 but comes after it, so the positive peak at 0
    // is taken. In the second it comes first and wins. In the third 0.5 is less than 2 * 0.3, so
    // index 1 is taken. Silence gives 0.
    for (const Case& c : {Case{{0.2, -0.5, 0.1}, 0}, Case{{-0.5, 0.2}, 0}, Case{{-0.5, 0.3}, 1}, Case{{0, 0, 0}, 0}})
        EXPECT_EQ(platform::numeric::FindPeakSample(c.samples), c.index) << c.samples.size();
}

TEST(ColorSettingsFile, FortySixBytesAndTheMarker) {
    S::ColorPalette palette{};
    // The entries differ in their lowest byte, from 0x30 upward, so a swapped order of colours
    // would show in the round trip.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = 0x00102030u + uint32_t(i);
    const std::vector<uint8_t> bytes = S::encodeColorSettings(palette);
    // Two marker bytes and eleven colours of four bytes each: 2 + 11 * 4 = 46.
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 0x30);  // red in the lowest byte
    EXPECT_EQ(S::decodeColorSettings(bytes), palette);
    std::vector<uint8_t> wrong = bytes;
    wrong[0] = 12;
    EXPECT_EQ(S::decodeColorSettings(wrong), std::nullopt);
    // One byte too few is refused just as a wrong marker is, instead of giving a palette with its
    // last colour incomplete.
    EXPECT_EQ(S::decodeColorSettings(std::span(bytes).first(45)), std::nullopt);
}

}  // namespace
