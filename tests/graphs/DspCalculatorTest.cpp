/*
 * Checks the response, FIR and MIR calculators against filter formulas evaluated one frequency at
 * a time. The helpers hold that reference arithmetic: a direct Fourier sum for tap sets and
 * closed-form sections for the crossover filters. The FIR and MIR tests first run a design, then
 * read its taps and feed them to the helpers, so a mistake inside a calculator cannot cancel
 * itself out in the check. The refusal tests for the response and FIR calculators rely on one
 * object keeping its last good result through rejected calls.
 */
#include "platform/dsp/FirCalculator.h"
#include "platform/dsp/MirCalculator.h"
#include "platform/dsp/ResponseCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace platform::dsp;
using cd = std::complex<double>;

namespace {

// Must agree with the rate the calculators assume, because the helpers turn hertz into radians per
// sample with it. At 16384 points it gives the bin spacing 48000 / 16384 = 2.9296875 Hz used
// below.
constexpr double kRate = 48000.0;

// Direct evaluation of H(e^jw) = sum h[n] e^{-jwn}, independent of the transform.
cd dtft(const std::vector<double>& h, double f) {
    cd sum = 0.0;
    const double w = 2.0 * M_PI * f / kRate;
    // Tap 0 sits at time zero, so the phase of the sum includes the filter's own delay. The MIR
    // tests have to take that delay out again.
    for (size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -w * double(n));
    return sum;
}
double dtftDb(const std::vector<double>& h, double f) { return 20.0 * std::log10(std::abs(dtft(h, f))); }

// Cookbook second-order section, written out here so the check does not reuse the designer's code.
cd cookbook(bool lowPass, double fc, double q, double f) {
    const double w0 = 2 * M_PI * fc / kRate, alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    const cd z1 = std::polar(1.0, -2 * M_PI * f / kRate);
    // The last numerator coefficient equals b0 for both shapes, so only b0 and b1 are computed.
    // Nothing is divided by 1 + alpha beforehand; that term stays in the denominator of the return
    // line.
    const double b0 = lowPass ? (1 - c) / 2 : (1 + c) / 2, b1 = lowPass ? 1 - c : -(1 + c);
    return (b0 + b1 * z1 + b0 * z1 * z1) / ((1 + alpha) - 2 * c * z1 + (1 - alpha) * z1 * z1);
}

// Bilinear first-order low-pass with the tangent pre-warp, written out here as well.
cd firstOrderLowPass(double fc, double f) {
    // At fc = 12000 the tangent is 1 and c is 0, leaving (1 + z1) / 2. The gain is 1 at 0 Hz and 0
    // at 24 kHz for any corner between them.
    const double k = std::tan(M_PI * fc / kRate), c = (k - 1) / (k + 1);
    const cd z1 = std::polar(1.0, -2 * M_PI * f / kRate);
    return (1 + c) / 2 * (1.0 + z1) / (1.0 + c * z1);
}

}  // namespace

// A single unit tap is flat at 0 dB with zero phase, so only the grid itself is under test. 16384
// / 2 + 1 gives 8193 bins, and bin 6826 lies at 19998.046875 Hz. The spacing is exact in binary,
// which is why the frequencies are compared for equality.
TEST(ResponseCalculator, BinsAreTheSixteenThousandPointGrid) {
    ResponseCalculator calc;
    ASSERT_TRUE(calc.compute(std::vector<double>{1.0}));
    ASSERT_EQ(calc.frequencies().size(), 8193u);
    EXPECT_EQ(calc.frequencies()[1], 2.9296875);
    EXPECT_EQ(calc.frequencies()[6826], 6826 * 2.9296875);
    for (size_t k = 0; k < 8193; k += 97) {
        EXPECT_NEAR(calc.magnitudeDb()[k], 0.0, 1e-12);
        EXPECT_NEAR(calc.phase()[k], 0.0, 1e-12);
    }
}

TEST(ResponseCalculator, MatchesDirectEvaluationOfTheTaps) {
    const std::vector<std::vector<double>> tapSets{
        {0.0, 0.0, 0.0, 1.0},            // three samples of delay
        {0.5, 0.5},                      // two-point average
        {0.25, -0.7, 1.5, 0.3, -0.05},   // arbitrary
    };
    ResponseCalculator calc;
    for (const auto& taps : tapSets) {
        ASSERT_TRUE(calc.compute(taps));
        for (int k : {1, 7, 341, 1000, 3413, 6826}) {
            const cd h = dtft(taps, k * 2.9296875);
            EXPECT_NEAR(calc.magnitudeDb()[k], 20 * std::log10(std::abs(h)), 1e-9) << k;
            // Both angles are wrapped, so one side may read just under pi and the other just above
            // -pi for the same direction. The remainder folds their difference into -pi to pi
            // before it is compared with zero.
            EXPECT_NEAR(std::remainder(calc.phase()[k] - std::arg(h), 2 * M_PI), 0.0, 1e-9) << k;
        }
    }
}

// The graphs read the first 6827 bins only; asking for those gives exactly what the full result
// holds there, and asking for more than there are gives them all.
TEST(ResponseCalculator, FirstBinsOnlyAreThoseOfTheFullResult) {
    const std::vector<double> taps{0.25, -0.7, 1.5, 0.3, -0.05};
    ResponseCalculator full, first;
    ASSERT_TRUE(full.compute(taps));
    ASSERT_TRUE(first.compute(taps, 16384, 48000.0, 6827));
    ASSERT_EQ(first.magnitudeDb().size(), 6827u);
    ASSERT_EQ(first.phase().size(), 6827u);
    ASSERT_EQ(first.frequencies().size(), 6827u);
    for (size_t k = 0; k < 6827; ++k) {
        ASSERT_EQ(first.magnitudeDb()[k], full.magnitudeDb()[k]) << k;
        ASSERT_EQ(first.phase()[k], full.phase()[k]) << k;
        ASSERT_EQ(first.frequencies()[k], full.frequencies()[k]) << k;
    }
    // 1024 points have only 1024 / 2 + 1 = 513 bins, so the request for 100000 is cut to that. The
    // object held 6827 bins before, so this also shows that a shorter result replaces a longer
    // one.
    ASSERT_TRUE(first.compute(taps, 1024, 48000.0, 100000));
    EXPECT_EQ(first.phase().size(), 513u);
}

TEST(ResponseCalculator, RefusesBadInputAndKeepsTheLastResult) {
    ResponseCalculator calc;
    ASSERT_TRUE(calc.compute(std::vector<double>{0.5}));
    // Copied out before the refused calls, so the later comparison is with the value from the 0.5
    // tap, about -6.02 dB.
    const double kept = calc.magnitudeDb()[10];
    // The refused inputs are a NaN tap, one tap more than the 16384 points, a length of 1000 that
    // is not a power of two, and a rate of zero.
    EXPECT_FALSE(calc.compute(std::vector<double>{std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_FALSE(calc.compute(std::vector<double>(16385, 0.0)));
    EXPECT_FALSE(calc.compute(std::vector<double>{1.0}, 1000));
    EXPECT_FALSE(calc.compute(std::vector<double>{1.0}, 16384, 0.0));
    EXPECT_EQ(calc.magnitudeDb()[10], kept);
    // An all-zero tap set has no level: it reads a floor, not minus infinity.
    ASSERT_TRUE(calc.compute(std::vector<double>(8, 0.0)));
    EXPECT_TRUE(std::isfinite(calc.magnitudeDb()[5]));
}

namespace {
// The attenuation is a positive number of decibels; the tests negate it to get the level the stop
// band must stay under.
struct WindowCase { int window; double attenuation; };
// The attenuation each window type is designed with, as the editor passes it
// (Kaiser, Sinc and Sine with a user value of 40 on top of 21).
const WindowCase kWindows[] = {{0, 21}, {1, 61}, {2, 61}, {3, 43}, {4, 53}, {5, 75},
                               {6, 108}, {7, 72}, {8, 112}, {9, 64}, {10, 61}};
}  // namespace

TEST(FirCalculator, LowPassMeetsTheEdgeAndStopBand) {
    FirCalculator fir;
    for (int taps : {256, 512}) {
        for (double fc : {1000.0, 4000.0}) {
            for (const WindowCase& w : kWindows) {
                SCOPED_TRACE(testing::Message() << "taps " << taps << " fc " << fc << " window " << w.window);
                ASSERT_EQ(fir.design(taps, FirCalculator::LowPass, fc, 20000.0, w.window, w.attenuation), 0);
                const auto& h = fir.taps();
                ASSERT_EQ(h.size(), size_t(taps));
                // The design frequency is the half-amplitude point, 20 log10(0.5) = -6.02 dB, and
                // not a -3 dB corner.
                EXPECT_NEAR(dtftDb(h, fc), -6.0, 0.5);
                const double stopEdge = fc + FirCalculator::transitionWidthHz(w.window, w.attenuation, taps);
                double worst = -1000;
                // With 512 taps the side lobes are about 48000 / 512 = 94 Hz apart, so a 23 Hz
                // step samples each one about four times. A much coarser step could miss the
                // peaks.
                for (double f = stopEdge; f < 24000; f += 23.0) worst = std::max(worst, dtftDb(h, f));
                // Allows 3 dB of slack: window 3, designed for 43 dB, has to stay at or below -40
                // dB.
                EXPECT_LE(worst, -(w.attenuation - 3.0));
                EXPECT_NEAR(dtftDb(h, 20.0), 0.0, 0.05);
                // Linear phase: symmetric taps.
                for (int n = 0; n < taps / 2; ++n) ASSERT_DOUBLE_EQ(h[n], h[taps - 1 - n]);
            }
        }
    }
}

TEST(FirCalculator, BandPassMeetsTheLowerEdgeStopBandAndFlatness) {
    FirCalculator fir;
    for (int taps : {256, 512}) {
        for (double fc : {1000.0, 3000.0}) {
            for (const WindowCase& w : kWindows) {
                SCOPED_TRACE(testing::Message() << "taps " << taps << " fc " << fc << " window " << w.window);
                ASSERT_EQ(fir.design(taps, FirCalculator::BandPass, fc, 20000.0, w.window, w.attenuation), 0);
                const auto& h = fir.taps();
                EXPECT_NEAR(dtftDb(h, fc), -6.0, 0.5);
                const double width = FirCalculator::transitionWidthHz(w.window, w.attenuation, taps);
                double worst = -1000;
                // Scans from just above 0 Hz to one transition width below the lower edge. If the
                // width exceeds fc there is no stop band to scan, and worst keeps its starting
                // value of -1000.
                for (double f = 1.0; f <= fc - width; f += 7.0) worst = std::max(worst, dtftDb(h, f));
                EXPECT_LE(worst, -(w.attenuation - 3.0));
                // Flatness is required only between the two transitions, so the scan stays one
                // width inside both edges.
                for (double f = fc + width; f <= 20000.0 - width; f += 51.0)
                    ASSERT_NEAR(dtftDb(h, f), 0.0, 0.5) << f;
            }
        }
    }
}

TEST(FirCalculator, BothKaiserWindowsFollowTheAttenuationGiven) {
    // "Kaiser" and "Kaiser -Bessel" are shaped by the attenuation passed in, whatever its value:
    // the stop band reaches it one transition width from the edge.
    FirCalculator fir;
    for (int window : {1, 9}) {
        for (double att : {21.0, 40.0, 64.0, 90.0}) {
            SCOPED_TRACE(testing::Message() << "window " << window << " att " << att);
            ASSERT_EQ(fir.design(512, FirCalculator::LowPass, 2000.0, 20000.0, window, att), 0);
            const auto& h = fir.taps();
            EXPECT_NEAR(dtftDb(h, 2000.0), -6.0, 0.5);
            const double stopEdge = 2000.0 + FirCalculator::transitionWidthHz(window, att, 512);
            double worst = -1000;
            for (double f = stopEdge; f < 24000; f += 23.0) worst = std::max(worst, dtftDb(h, f));
            EXPECT_LE(worst, -(att - 3.0));
            // The band-pass of the same window is flat within 0.5 dB past its transition, even at
            // the lowest attenuation the window offers (the user value 0, 21 dB).
            ASSERT_EQ(fir.design(512, FirCalculator::BandPass, 2000.0, 20000.0, window, att), 0);
            const double width = FirCalculator::transitionWidthHz(window, att, 512);
            // Collects the largest deviation in either direction, so a dip counts as much as a
            // peak.
            double ripple = 0;
            for (double f = 2000.0 + width; f <= 20000.0 - width; f += 37.0)
                ripple = std::max(ripple, std::fabs(dtftDb(fir.taps(), f)));
            EXPECT_LE(ripple, 0.5);
        }
    }
}

TEST(FirCalculator, RefusesArgumentsNoDesignCanMeet) {
    FirCalculator fir;
    ASSERT_EQ(fir.design(512, 0, 1000, 20000, 3, 43), 0);
    // A copy, not a reference, so it can show that the refused designs below left the stored taps
    // alone.
    const std::vector<double> kept = fir.taps();
    struct Case { int taps, pass; double f, upper; int window; double att; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case spoils one argument of the valid call above: no taps, an unknown pass type, an
    // edge at 0 or at half the rate, a lower edge above the upper one, an upper edge at half the
    // rate, window numbers outside 0 to 10, and NaN. The NaN attenuation goes with window 1
    // because that window is shaped by it.
    for (const Case& c : {Case{0, 0, 1000, 20000, 3, 43}, Case{512, 2, 1000, 20000, 3, 43},
                          Case{512, 0, 0, 20000, 3, 43}, Case{512, 0, 24000, 20000, 3, 43},
                          Case{512, 1, 21000, 20000, 3, 43}, Case{512, 1, 1000, 24000, 3, 43},
                          Case{512, 0, 1000, 20000, 11, 43}, Case{512, 0, 1000, 20000, -1, 43},
                          Case{512, 0, nan, 20000, 3, 43}, Case{512, 0, 1000, 20000, 1, nan}}) {
        EXPECT_NE(fir.design(c.taps, c.pass, c.f, c.upper, c.window, c.att), 0);
    }
    EXPECT_EQ(fir.taps(), kept);
}

TEST(MirCalculator, StraightensTheCrossoverPhaseWithUnitMagnitude) {
    MirCalculator mir;
    struct Case { double hp, lp; };
    for (const Case& c : {Case{1000, 8000}, Case{300, 3000}, Case{500, 5000}}) {
        // The return value is the delay in samples that the crossover and MIR have together, and
        // it must fall inside the 256 taps.
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " lp " << c.lp);
        // Type 7: two cookbook sections of Q 0.707 (fourth-order Linkwitz-Riley).
        const int g = mir.design(256, 7, c.hp, 1.0, 7, c.lp, 1.0, 0);
        ASSERT_GT(g, 0);
        ASSERT_LT(g, 256);
        const auto& h = mir.taps();
        ASSERT_EQ(h.size(), 256u);
        // Stays a factor of 1.5 inside both corners, for example 450 to 2000 Hz for the 300/3000
        // pair, and steps by ratio so that low frequencies get as many points as high ones.
        for (double f = 1.5 * c.hp; f <= c.lp / 1.5; f *= 1.05) {
            const cd iir = std::pow(cookbook(false, c.hp, 0.707, f), 2) * std::pow(cookbook(true, c.lp, 0.707, f), 2);
            // Multiplying by the positive angle advances the result by g samples. A delay of 96
            // samples at 1000 Hz is two full turns, for instance; with the delay removed, the
            // remaining angle is the phase error.
            const cd total = iir * dtft(h, f) * std::polar(1.0, 2 * M_PI * f * g / kRate);
            EXPECT_NEAR(20 * std::log10(std::abs(dtft(h, f))), 0.0, 0.5) << f;
            EXPECT_NEAR(std::arg(total) * 180 / M_PI, 0.0, 10.0) << f;
        }
    }
}

TEST(MirCalculator, LowPassAloneKeepsItsPeakOutOfTheFade) {
    // A high low-pass alone needs almost no delay: its zeros at half the rate put the ideal peak a
    // sample or two before t = 0. The MIR must still hold unit level and straighten the phase.
    MirCalculator mir;
    struct Case { int type; double lp; };
    for (const Case& c : {Case{3, 12000}, Case{4, 12000}, Case{3, 18000}, Case{7, 16000}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " lp " << c.lp);
        // Type 0 with frequency 0 leaves the high-pass out, which is accepted as long as the other
        // side has a filter.
        const int g = mir.design(256, 0, 0.0, 1.0, c.type, c.lp, 1.0, 0);
        ASSERT_GT(g, 0);
        const auto& h = mir.taps();
        for (double f = 100; f <= c.lp / 1.5; f *= 1.05) {
            // The reference must follow the type number: 3 is two first-order sections, 4 one
            // second-order section of Q 0.48, and 7 two of Q 0.707.
            cd iir = 1.0;
            if (c.type == 3) iir = std::pow(firstOrderLowPass(c.lp, f), 2);
            if (c.type == 4) iir = cookbook(true, c.lp, 0.48, f);
            if (c.type == 7) iir = std::pow(cookbook(true, c.lp, 0.707, f), 2);
            const cd total = iir * dtft(h, f) * std::polar(1.0, 2 * M_PI * f * g / kRate);
            EXPECT_NEAR(20 * std::log10(std::abs(dtft(h, f))), 0.0, 0.5) << f;
            EXPECT_NEAR(std::arg(total) * 180 / M_PI, 0.0, 10.0) << f;
        }
    }
}

TEST(MirCalculator, MinimizeLatencyGivesAShorterDelay) {
    MirCalculator mir;
    const int full = mir.design(256, 7, 300, 1.0, 7, 3000, 1.0, 0);
    // Only the last argument differs from the call above. The delay must then fit in a quarter of
    // the 256 taps.
    const int shortDelay = mir.design(256, 7, 300, 1.0, 7, 3000, 1.0, 1);
    EXPECT_GT(shortDelay, 0);
    EXPECT_LE(shortDelay, 64);
    EXPECT_LT(shortDelay, full);
}

TEST(MirCalculator, NothingToDesignGivesZero) {
    MirCalculator mir;
    struct Case { int hpType; double hpF; int lpType; double lpF; int taps; };
    // Zero is the answer when neither side has a filter, a type is out of range, a used corner is
    // 0 or above 24 kHz, or there are no taps. The tests above therefore require a delay greater
    // than zero.
    for (const Case& c : {Case{0, 1000, 0, 5000, 256}, Case{13, 1000, 7, 5000, 256}, Case{7, 1000, 23, 5000, 256},
                          Case{7, 0, 7, 5000, 256}, Case{7, 1000, 7, 30000, 256}, Case{7, 1000, 7, 5000, 0}}) {
        EXPECT_EQ(mir.design(c.taps, c.hpType, c.hpF, 1.0, c.lpType, c.lpF, 1.0, 0), 0)
            << c.hpType << " " << c.hpF << " " << c.lpType << " " << c.lpF;
    }
}
