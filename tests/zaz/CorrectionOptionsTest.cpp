// The option panels' rules as numbers: the IR window's curve and limits, the frequency bounds,
// the FIR taps, latency, boost and option clicks, the IIR filter count and band list.
#include "platform/base/Rounding.h"
#include "tests/support/RoomEqFixture.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/ResultDelivery.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace S = zaz::state;

// At 48000 samples a second the cut runs from sample 1920 (0.04 s) to 4800 (0.1 s). That gives
// 2880 points plus a zero at each end, 2882 in all. The leading zero lies one sample before the
// cut, so the peak at sample 2400 is at index 480 + 1 = 481.
TEST(IrWindowCurve, OnePointPerSampleFromTheCutStart) {
    std::vector<double> time, value;
    S::BuildIrWindowCurve(2400, 0.04f, 0.1f, 25, time, value);
    ASSERT_EQ(time.size(), 2882u);
    ASSERT_EQ(value.size(), 2882u);
    EXPECT_DOUBLE_EQ(time.front(), double(0.04f) - 1.0 / 48000);
    EXPECT_NEAR(time.back() - time.front(), 2881.0 / 48000, 1e-12);
    EXPECT_EQ(value.front(), 0.0);
    EXPECT_EQ(value.back(), 0.0);
    EXPECT_EQ(value[481], 1.0);  // the peak
}

// The taper on a small window, against the half-cosines written out.
TEST(IrWindowCurve, TaperShapesBothSides) {
    const int nl = 4, nr = 8;
    const double pi = 3.14159265358979;
    // This half-cosine runs from 0 at i = 0 to 1 at i = l. For example, rise(1, 2) is 0.5 and
    // rise(1, 1) is already 1.
    const auto rise = [&](int i, double l) { return 0.5 * (1 + std::cos(pi * i / l - pi)); };
    struct Case {
        int taper;
        std::vector<double> expected;
    };
    // The taper is a percentage of each side taken separately. With 4 samples before the peak and
    // 8 after, 25 percent tapers 1 and 2 samples, and 100 percent tapers 4 and 8. Even a taper of
    // 0 keeps the zero at each end, so every curve has 4 + 8 + 2 = 14 points.
    const Case cases[] = {
        {0, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {25, {0, rise(1, 1), 1, 1, 1, 1, 1, 1, 1, 1, 1, rise(2, 2), rise(1, 2), 0}},
        {100,
         {0, rise(1, 4), rise(2, 4), rise(3, 4), 1, 1, rise(7, 8), rise(6, 8), rise(5, 8), rise(4, 8), rise(3, 8),
          rise(2, 8), rise(1, 8), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taper);
        std::vector<double> time, value;
        // Peak at sample 100: the cut starts nl samples before it and stops nr after.
        S::BuildIrWindowCurve(100, float((100 - nl) / 48000.0), float((100 + nr) / 48000.0), c.taper, time, value);
        ASSERT_EQ(value.size(), c.expected.size());
        for (size_t i = 0; i < value.size(); ++i) EXPECT_NEAR(value[i], c.expected[i], 1e-12) << i;
        // A taper of 100 leaves no flat part: 1 only just before the peak and at it.
        if (c.taper == 100) {
            // The leading zero shifts the samples by one, so index 4 is the sample just before the
            // peak and index 5 is the peak.
            EXPECT_EQ(value[size_t(nl)], 1.0);
        }
    }
}

// The drawn window lies on the engine's own cut of a measured room, sample for sample.
TEST(IrWindowCurve, EqualsTheEnginesCutOfAMeasuredRoom) {
    auto settings = roomeq_test::RoomSettings(roomeq_test::MeasuredMixedRoom(3));
    // The cuts are widened from single precision because BuildIrWindowCurve gets them as floats
    // below. The two time axes are compared for exact equality, so both sides must start from the
    // same rounded values.
    settings.irWindow.start0 = double(-0.02f);
    settings.irWindow.stop0 = double(0.1f);
    settings.irWindow.taperPercent = 25;
    const auto results = roomeq_test::Design(settings);
    ASSERT_TRUE(results.ir && results.irC);
    // The peak and the response's span as the result handler stores them.
    platform::roomeq::ResultFlags fresh;
    fresh.ir = true;
    platform::audio::ZazSetupParams setup;
    S::ZazGridTables tables;
    // The result store is shared by the whole program, so it is emptied before the delivery to
    // keep out values left by another test.
    S::resetCalcResults();
    S::CalcResultArrays& store = S::calcResults();
    S::takeDelivery(results, fresh, setup, tables, store, false);
    EXPECT_EQ(store.IrPeakIndex, results.ir->peakIndex);
    EXPECT_DOUBLE_EQ(store.IrTimeFirst, -0.1);
    std::vector<double> time, value;
    S::BuildIrWindowCurve(store.IrPeakIndex, -0.02f, 0.1f, 25, time, value);
    EXPECT_EQ(time, results.irC->time);
}

TEST(IrWindowLimits, TypedCutsStayAroundThePeak) {
    struct Case {
        bool stop;
        double typed, responseEdge, expected;
    };
    // The typed value is in milliseconds and the response's edge in seconds. A start is held
    // between -100 and -2 ms and a stop between 2 and 500 ms, and neither may pass the edge. So
    // -150 becomes -100 with an edge at -0.3 s but -20 with one at -0.02 s. The edge -0.0123456 s
    // gives -12.346, rounded to three decimals.
    const Case cases[] = {
        {false, 0, -0.1 - 1e-6, -2},       {false, -150, -0.3, -100}, {false, -150, -0.02, -20},
        {false, -1.5, -0.3, -2},           {false, -50, -0.3, -50},   {false, -150, -0.0123456, -12.346},
        {true, 1, 1.2, 2},                 {true, 800, 1.2, 500},     {true, 800, 0.3, 300},
        {true, 120.5, 1.2, 120.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stop ? "stop " : "start ") << c.typed << " edge " << c.responseEdge);
        const double got =
            c.stop ? S::LimitCutStopMs(c.typed, c.responseEdge) : S::LimitCutStartMs(c.typed, c.responseEdge);
        EXPECT_DOUBLE_EQ(got, c.expected);
    }
    // A drag works in seconds and keeps the same 2 ms distance on both sides of the peak.
    EXPECT_EQ(S::LimitDraggedCut(-0.001f, 0.001f), std::make_pair(-0.002f, 0.002f));
    EXPECT_EQ(S::LimitDraggedCut(-0.01f, 0.05f), std::make_pair(-0.01f, 0.05f));
    // A typed taper is held to 0 to 100 and brought down to a multiple of 5, so 37 gives 35 and 4
    // gives 0.
    for (const auto& [typed, taper] : {std::pair{37, 35}, {120, 100}, {-5, 0}, {0, 0}, {100, 100}, {4, 0}})
        EXPECT_EQ(S::TaperOfTyped(typed), taper) << typed;
}

TEST(CorrectionRangeRules, TypedBoundsNeverCrossOrLeaveTheBand) {
    struct Case {
        double min, max;
        bool typedMax;
        double expectedMin, expectedMax;
    };
    // Both bounds are first held to 20 to 20000, then the typed one stops at the other. A minimum
    // of 5000 typed against a maximum of 2000 becomes 2000, and a maximum of 100 typed against a
    // minimum of 500 becomes 500. The bound that was not typed moves only when it lies out of the
    // band.
    const Case cases[] = {
        {10, 8000, false, 20, 8000},      {300, 30000, true, 300, 20000},  {5000, 2000, false, 2000, 2000},
        {500, 100, true, 500, 500},       {500, 500, true, 500, 500},
        // The other bound out of the band as well: both held first, so the range never ends inverted.
        {100, 25000, false, 100, 20000},  {30000, 40000, false, 20000, 20000}, {5, 1, true, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.typedMax ? " max" : " min"));
        const S::FrequencyRange r = S::TypedRange(c.min, c.max, c.typedMax);
        EXPECT_EQ(r.min, c.expectedMin);
        EXPECT_EQ(r.max, c.expectedMax);
    }
    // A drag has no typed bound to hold back, so when the two cross it is the minimum that comes
    // down to the maximum.
    const S::FrequencyRange dragged = S::DraggedRange(900, 800);
    EXPECT_EQ(dragged.min, 800);
    EXPECT_EQ(dragged.max, 800);
}

TEST(FirOptionRules, TapsLatencyAndBoostLimits) {
    // Taps are held between 256 and the channel's limit and end up whole, so 256.5 gives 256.
    for (const auto& [taps, limit, expected] :
         {std::tuple{100.0, 512, 256}, {2000.0, 512, 512}, {2000.0, 1024, 1024}, {300.0, 512, 300}, {256.5, 512, 256}})
        EXPECT_EQ(S::TapsOfTyped(taps, limit), expected) << taps << " of " << limit;
    // The longest latency grows with the taps, and a typed latency is then held between 1 ms and
    // that maximum and rounded to two decimals.
    for (const auto& [taps, latency] : {std::pair{256, 4.3}, {276, 4.7}, {512, 9.7}, {1024, 20.3}})
        EXPECT_DOUBLE_EQ(S::maxLatencyMs(taps), latency) << taps;
    for (const auto& [typed, expected] : {std::pair{50.0, 9.7}, {0.5, 1.0}, {3.456, 3.46}, {9.7, 9.7}})
        EXPECT_DOUBLE_EQ(S::LatencyOfTyped(typed, 9.7), expected) << typed;
    for (const auto& [typed, expected] : {std::pair{45.0, 30}, {7.0, 7}, {-3.0, 0}, {30.0, 30}, {0.0, 0}})
        EXPECT_EQ(S::BoostOfTyped(typed), expected) << typed;
}

// (phase correction, flags before, click) -> flags after and whether anything is handed over.
// Flags: minimum phase, linear phase, auto latency, minimize latency, minimize error.
TEST(FirOptionRules, ClicksKeepTheRules) {
    using C = S::FirClick;
    struct Flags {
        bool minPhase, linPhase, autoLatency, minLatency, minError;
        bool operator==(const Flags&) const = default;
    };
    struct Case {
        bool phaseOn;
        Flags before;
        C click;
        Flags after;
        bool handed;
    };
    // Without phase correction, Minimum Phase, Linear Phase and Auto Latency exclude one another,
    // and a second click clears the one that is on. With it, the two phase options refuse clicks
    // and keep their values. The two goals react only under Auto Latency, and one always stays on:
    // clicking the only one set moves the tick to the other. A Latency click ends Auto Latency,
    // and without phase correction the phase options too.
    const Case cases[] = {
        {false, {0, 0, 1, 1, 0}, C::MinimumPhase, {1, 0, 0, 1, 0}, true},
        {false, {1, 0, 0, 1, 0}, C::MinimumPhase, {0, 0, 0, 1, 0}, true},
        {false, {1, 0, 0, 1, 0}, C::LinearPhase, {0, 1, 0, 1, 0}, true},
        {false, {0, 1, 0, 1, 1}, C::AutoLatency, {0, 0, 1, 1, 1}, true},
        {false, {0, 0, 1, 1, 1}, C::AutoLatency, {0, 0, 0, 1, 1}, true},
        {true, {1, 0, 0, 1, 0}, C::MinimumPhase, {1, 0, 0, 1, 0}, false},
        {true, {0, 1, 0, 1, 0}, C::LinearPhase, {0, 1, 0, 1, 0}, false},
        {true, {1, 0, 0, 1, 0}, C::AutoLatency, {1, 0, 1, 1, 0}, true},
        {false, {0, 0, 1, 1, 0}, C::MinimizeLatency, {0, 0, 1, 0, 1}, true},
        {false, {0, 0, 1, 1, 1}, C::MinimizeError, {0, 0, 1, 1, 0}, true},
        {false, {0, 0, 1, 0, 0}, C::MinimizeError, {0, 0, 1, 0, 1}, true},
        {false, {0, 0, 1, 0, 1}, C::MinimizeLatency, {0, 0, 1, 1, 1}, true},
        {false, {0, 0, 0, 1, 0}, C::MinimizeLatency, {0, 0, 0, 1, 0}, false},
        {false, {1, 0, 0, 0, 1}, C::MinimizeError, {1, 0, 0, 0, 1}, false},
        {false, {1, 0, 0, 1, 0}, C::Latency, {0, 0, 0, 1, 0}, true},
        {false, {0, 0, 1, 1, 0}, C::Latency, {0, 0, 0, 1, 0}, true},
        {true, {1, 0, 1, 1, 0}, C::Latency, {1, 0, 0, 1, 0}, true},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(n);
        S::FirOptionParams fir;
        fir.minimumPhase = c.before.minPhase, fir.linearPhase = c.before.linPhase;
        fir.autoLatency = c.before.autoLatency, fir.minimizeLatency = c.before.minLatency;
        fir.minimizeError = c.before.minError;
        // The return value tells the caller whether to hand the options to the engine. It is false
        // for the clicks that change nothing.
        EXPECT_EQ(S::ApplyFirClick(fir, c.phaseOn, c.click), c.handed);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ((Flags{fir.minimumPhase, fir.linearPhase, fir.autoLatency, fir.minimizeLatency, fir.minimizeError}),
                  c.after);
    }
    // A stored Minimum Phase survives phase correction and wins over Auto Latency after it.
    S::FirOptionParams fir;
    fir.minimumPhase = true, fir.autoLatency = false;
    ASSERT_TRUE(S::ApplyFirClick(fir, true, C::AutoLatency));
    EXPECT_TRUE(fir.minimumPhase && fir.autoLatency);
    S::EnforcePhaseOptions(fir, false);
    EXPECT_TRUE(fir.minimumPhase);
    EXPECT_FALSE(fir.autoLatency);
}

TEST(IirOptionRules, CountAndBandList) {
    // The count is held between 1 and the channel's limit, so 0 still leaves one filter, and 2.5
    // gives 2.
    for (const auto& [typed, limit, expected] :
         {std::tuple{12.0, 8, 8}, {0.0, 8, 1}, {5.0, 8, 5}, {31.0, 31, 31}, {40.0, 31, 31}, {2.5, 8, 2}})
        EXPECT_EQ(S::FilterCountOfTyped(typed, limit), expected) << typed;

    // Gain and Q are unit codes. A gain code is worth half a dB counted from -15, so 23 gives 23 *
    // 0.5 - 15 = -3.5 and the held top code 60 gives 15. A Q code is held to 0 to 100, where 0
    // means 0.4, 16 means 1 and 100 means 128.
    std::vector<int32_t> freq{25000, 1000, 10, 500}, gain{70, 23, -4, 30}, q{120, 16, 50, -2};
    const auto rows = S::ListIirBands(freq, gain, q, 50);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].frequency, 20000);
    EXPECT_EQ(rows[0].gainDb, 15.0);
    EXPECT_EQ(rows[0].q, 128.0);
    EXPECT_EQ(rows[1].gainDb, -3.5);
    EXPECT_EQ(rows[1].q, 1.0);
    // Codes below the unit's ranges are held at their lowest as well.
    EXPECT_EQ(rows[2].frequency, 20);
    EXPECT_EQ(rows[2].gainDb, -15.0);
    EXPECT_EQ(rows[3].q, 0.4);
    // The held values are written back into the caller's vectors, so the stored codes and the
    // listed rows agree afterwards.
    EXPECT_EQ(freq, (std::vector<int32_t>{20000, 1000, 20, 500}));
    EXPECT_EQ(gain, (std::vector<int32_t>{60, 23, 0, 30}));
    EXPECT_EQ(q, (std::vector<int32_t>{100, 16, 50, 0}));

    std::vector<int32_t> many(60, 1000), gains(60, 30), qs(60, 16);
    // The last argument caps the number of rows, so 60 bands give 50.
    EXPECT_EQ(S::ListIirBands(many, gains, qs, 50).size(), 50u);
}

}  // namespace
