#include "platform/dsp/DeviceFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

using namespace platform::dsp;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// A fitted band must come back from its codes as what the device will run.
TEST(PeqCodes, GainCodesRoundTripAndLimit) {
    struct Case { double db; uint8_t code; };
    for (const Case& c : {Case{-15, 0}, Case{0, 30}, Case{15, 60}, Case{-3.5, 23}, Case{6, 42},
                          Case{0.25, 30}, Case{0.75, 32}, Case{-0.25, 30}, Case{7.74, 45},
                          Case{-40, 0}, Case{99, 60}, Case{kNaN, 30}, Case{kInf, 60}, Case{-kInf, 0}}) {
        EXPECT_EQ(PeqGainCodeFromDb(c.db), c.code) << c.db;
    }
    for (int code = 0; code <= 60; ++code) {
        const double db = PeqGainDbFromCode(uint8_t(code));
        EXPECT_EQ(db, code / 2.0 - 15) << code;
        EXPECT_EQ(PeqGainCodeFromDb(db), code);
        // Bit 7 is the bypass flag and leaves the gain alone.
        EXPECT_EQ(PeqGainDbFromCode(uint8_t(code | kPeqBypassBit)), db);
        EXPECT_TRUE(PeqBandBypassed(uint8_t(code | kPeqBypassBit)));
        EXPECT_FALSE(PeqBandBypassed(uint8_t(code)));
    }
}

TEST(PeqCodes, FrequencyWholeHertzWithinTheDeviceRange) {
    struct Case { double hz; int expected; };
    for (const Case& c : {Case{1000.4, 1000}, Case{1000.5, 1000}, Case{1001.5, 1002}, Case{19.2, 20},
                          Case{-5, 20}, Case{24000, 20000}, Case{kNaN, 20}, Case{kInf, 20000}}) {
        EXPECT_EQ(PeqFrequencyHz(c.hz), c.expected) << c.hz;
    }
    EXPECT_EQ(PeqFrequencyFromBytes(78, 32), 20000);
    EXPECT_EQ(PeqFrequencyBytes(20000), (std::array<uint8_t, 2>{78, 32}));
    EXPECT_EQ(PeqFrequencyBytes(31), (std::array<uint8_t, 2>{0, 31}));
    EXPECT_EQ(PeqFrequencyBytes(70000), (std::array<uint8_t, 2>{78, 32}));
    for (int hz : {20, 255, 256, 1000, 4000, 19999})
        EXPECT_EQ(PeqFrequencyFromBytes(PeqFrequencyBytes(hz)[0], PeqFrequencyBytes(hz)[1]), hz);
}

TEST(PeqCodes, QByTypeAndNearestBellCode) {
    EXPECT_EQ(PeqQFromCode(0, 16), 1.0);
    EXPECT_EQ(PeqQFromCode(0, 100), 128.0);
    EXPECT_EQ(PeqQFromCode(0, 250), 128.0);  // past the table end
    EXPECT_EQ(PeqQFromCode(13, 19), 23.0);
    EXPECT_EQ(PeqQFromCode(16, 19), 0.89);
    EXPECT_DOUBLE_EQ(PeqQFromCode(3, 19), 1.05);
    for (uint8_t c = 0; c <= kPeqQCodeMax; ++c) EXPECT_EQ(BellQCodeNearest(BellQTable[c]), c);
    // Nearest on a log scale: between 1.0 (16) and 1.06 (17) the split is at sqrt(1.06).
    EXPECT_EQ(BellQCodeNearest(std::sqrt(1.06) - 1e-9), 16);
    EXPECT_EQ(BellQCodeNearest(std::sqrt(1.06) + 1e-9), 17);
    struct Case { double q; uint8_t code; };
    for (const Case& c : {Case{0.1, 0}, Case{0, 0}, Case{-1, 0}, Case{kNaN, 0}, Case{500, 100}, Case{kInf, 100}})
        EXPECT_EQ(BellQCodeNearest(c.q), c.code) << c.q;
}

namespace {
// 20 log10 |H(e^jw)| evaluated as a complex ratio in long double: no cancellation of the kind the
// sin^2 form suffers near 24 kHz.
double exactDb(const BiquadCoefficients& s, double f) {
    using C = std::complex<long double>;
    const long double w = (long double)f * 2 * 3.14159265358979L / 48000;
    const C z1 = std::polar(1.0L, -w);
    const C n = (long double)s.b0 + (long double)s.b1 * z1 + (long double)s.b2 * z1 * z1;
    const C d = 1.0L - (long double)s.a1 * z1 - (long double)s.a2 * z1 * z1;
    return double(20 * std::log10(std::abs(n)) - 20 * std::log10(std::abs(d)));
}
}  // namespace

// The room-EQ fit reads the device's Bell up to 24 kHz, past the graphs' 19 998 Hz.
TEST(MagnitudeNearNyquist, HighPassJustBelow24kHz) {
    // A -12 dB/oct BS high-pass (Q 0.48) at 23 999 Hz reads |H| = Q = -6.375 dB there; the sin^2
    // form alone gave +1838 dB.
    const BiquadCoefficients hp = DesignPassBiquad(2, 0, 23999, 0.48);
    EXPECT_NEAR(BiquadMagnitudeDb(hp, 23999), 20 * std::log10(0.48), 1e-4);
    for (double f : {20000.5, 22000.0, 23500.0, 23990.0, 23998.0, 23999.0, 23999.9, 24000.0}) {
        EXPECT_NEAR(BiquadMagnitudeDb(hp, f), exactDb(hp, f), 1e-6) << f;
        const BiquadCoefficients butterworth = DesignPassBiquad(2, 0, 23999, 0.707);
        EXPECT_NEAR(BiquadMagnitudeDb(butterworth, f), exactDb(butterworth, f), 1e-6) << f;
    }
}

TEST(MagnitudeNearNyquist, DeviceBellsUpTo24kHz) {
    // Every Bell the device can hold at its top frequencies, the narrowest and widest, full cut and boost.
    for (double fc : {12000.0, 18000.0, 20000.0}) {
        for (double q : {BellQTable[0], 1.0, 40.0, BellQTable[100]}) {
            for (double g : {-15.0, -0.5, 6.0, 15.0}) {
                const BiquadCoefficients bell = DesignPeakingBiquad(fc, q, g);
                for (double f = 20000.25; f <= 24000; f += 7.75)
                    ASSERT_NEAR(BiquadMagnitudeDb(bell, f), exactDb(bell, f), 1e-9) << fc << " " << q << " " << g << " " << f;
                EXPECT_NEAR(BiquadMagnitudeDb(bell, 24000), exactDb(bell, 24000), 1e-9);
            }
        }
    }
    // A low-pass still reaches its floor at 24 kHz, as below 20 kHz a notch does at its frequency.
    EXPECT_LT(BiquadMagnitudeDb(DesignPassBiquad(2, 1, 1000, 0.707), 24000), -1900);
}

// Both forms describe one response: where the usual form is exact they agree, so the switch at
// 20 kHz leaves no step.
TEST(MagnitudeNearNyquist, NoStepWhereTheFormsMeet) {
    for (const BiquadCoefficients& s : {DesignPeakingBiquad(20000, 128, 15), DesignPeakingBiquad(15000, 0.4, -15),
                                        DesignShelvingBiquad(1, 20000, 1, 15), DesignPassBiquad(2, 0, 19000, 0.707)}) {
        EXPECT_NEAR(BiquadMagnitudeDb(s, 20000), BiquadMagnitudeDb(s, 20000.000001), 1e-8);
        EXPECT_NEAR(BiquadMagnitudeDb(s, 20000), exactDb(s, 20000), 2e-9);
    }
}

// The grid takes its logarithms and arc tangents through the vector routines where this machine
// has them: its phases must still be those of the one-frequency routine bit for bit (they are
// rounded to single precision, where one last-place difference could show), its magnitudes equal
// to far below what any curve shows.
TEST(BiquadGridValues, SameAsOneFrequencyAtATime) {
    std::vector<double> f;
    for (int i = 0; i <= 8192; ++i) f.push_back(i * 48000.0 / 16384.0);
    f.push_back(-1.0);
    const BiquadGrid grid(f);
    std::vector<double> magnitude(f.size());
    std::vector<float> phase(f.size());
    const BiquadCoefficients designs[] = {
        DesignPeakingBiquad(31, 0.4, -15),     DesignPeakingBiquad(1000, 128, 15),   DesignPeakingBiquad(20000, 40, 7.5),
        DesignShelvingBiquad(2, 5000, 1, 12),  DesignShelvingBiquad(6, 80, 3, -9),   DesignPassBiquad(1, 1, 20, 1),
        DesignPassBiquad(2, 0, 19000, 0.54),   DesignBandPassNotchBiquad(13, 375, 30, 3),
        DesignBandPassNotchBiquad(14, 15000, 4, 0), DesignAllPassBiquad(1, 3000, 1), DesignAllPassBiquad(2, 120, 1.66),
        kIdentitySection, BiquadCoefficients{}};
    int phaseDifferences = 0;
    for (const BiquadCoefficients& s : designs) {
        grid.response(s, magnitude, phase);
        for (size_t i = 0; i < f.size(); ++i) {
            const double expected = BiquadMagnitudeDb(s, f[i]);
            ASSERT_NEAR(magnitude[i], expected, 1e-12 * std::max(1.0, std::fabs(expected))) << i;
            if (phase[i] != BiquadPhaseRadians(s, f[i])) ++phaseDifferences;
        }
    }
    EXPECT_EQ(phaseDifferences, 0);
}
