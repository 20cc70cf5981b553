// Fractional-octave smoothing of a response on the measurement import's linear axis.
#include "platform/numeric/OctaveSmoothing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace platform::numeric;

namespace {

constexpr int kRate = 48000, kLength = 65536, kBins = 32770;
constexpr double kBinHz = double(kRate) / kLength;

size_t binOf(double hz) { return size_t(std::lround(hz / kBinHz)); }

double db(double magnitude) { return 20 * std::log10(magnitude); }

// Largest minus smallest level, in dB, over the bins from lo to hi Hz.
double rippleDb(const std::vector<double>& magnitude, double lo, double hi) {
    const auto first = magnitude.begin() + long(binOf(lo)), last = magnitude.begin() + long(binOf(hi)) + 1;
    const auto [low, high] = std::minmax_element(first, last);
    return db(*high) - db(*low);
}

}  // namespace

TEST(OctaveSmoothing, FlatStaysFlatAtEveryFraction) {
    const std::vector<double> magnitude(kBins, 1.0), phase(kBins, 0.0);
    for (double fraction : {1.0, 0.5, 0.33, 0.166, 0.083}) {
        SCOPED_TRACE(fraction);
        const SmoothedResponse out = fdSmoothing(magnitude, phase, fraction, -1, 20, 20000, kRate, kLength);
        ASSERT_EQ(out.magnitude.size(), size_t(kBins));
        ASSERT_EQ(out.phase.size(), size_t(kBins));
        for (size_t k = 0; k < size_t(kBins); ++k) {
            ASSERT_NEAR(out.magnitude[k], 1.0, 1e-12) << k;
            ASSERT_NEAR(out.phase[k], 0.0, 1e-12) << k;
        }
    }
}

// A comb of a 10 ms echo at half the level: 1 + 0.5 cos(2 pi f 10 ms) swings 9.5 dB; its mean
// power is 1 + 0.5^2 / 2 = 1.125. A third of an octave spans four or more of its 100 Hz teeth from
// 2 kHz up, so the smoothed curve lies close to that mean.
TEST(OctaveSmoothing, CombRippleShrinksAndPowerStays) {
    std::vector<double> magnitude(kBins), phase(kBins, 0.0);
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = 1 + 0.5 * std::cos(2 * std::numbers::pi * double(k) * kBinHz * 0.010);
    ASSERT_NEAR(rippleDb(magnitude, 2000, 10000), 20 * std::log10(3.0), 0.01);
    const SmoothedResponse out = fdSmoothing(magnitude, phase, 0.33, -1, 20, 20000, kRate, kLength);
    EXPECT_LT(rippleDb(out.magnitude, 2000, 10000), 1.0);
    EXPECT_NEAR(db(out.magnitude[binOf(4000)]), 10 * std::log10(1.125), 0.3);

    // Power over 2 to 8 kHz, well inside the smoothed range, within 1 %.
    double before = 0, after = 0;
    for (size_t k = binOf(2000); k <= binOf(8000); ++k) {
        before += magnitude[k] * magnitude[k];
        after += out.magnitude[k] * out.magnitude[k];
    }
    EXPECT_NEAR(after / before, 1.0, 0.01);
    // Outside 20 Hz to 20 kHz nothing changes.
    for (double hz : {0.0, 10.0, 19.0, 20500.0, 23999.0})
        EXPECT_EQ(out.magnitude[binOf(hz)], magnitude[binOf(hz)]) << hz;
}

// A 0.1 ms delay turns the phase through several turns up to 20 kHz; the smoothed phase follows
// it without folding back into one turn.
TEST(OctaveSmoothing, PhaseStaysContinuousThroughManyTurns) {
    std::vector<double> magnitude(kBins, 1.0), phase(kBins);
    for (size_t k = 0; k < phase.size(); ++k) phase[k] = -2 * std::numbers::pi * double(k) * kBinHz * 0.0001;
    const SmoothedResponse out = fdSmoothing(magnitude, phase, 0.083, -1, 20, 20000, kRate, kLength);
    for (size_t k = 0; k < size_t(kBins); ++k) ASSERT_NEAR(out.phase[k], phase[k], 0.2) << k;
    EXPECT_LT(out.phase[binOf(15000)], -9.0);
}

TEST(OctaveSmoothing, WhatIsCopied) {
    std::vector<double> magnitude(kBins), phase(kBins);
    for (size_t k = 0; k < magnitude.size(); ++k) {
        magnitude[k] = 1 + 0.5 * std::sin(0.01 * double(k));
        phase[k] = std::cos(0.003 * double(k));
    }
    struct Case {
        const char* what;
        double fraction;
        int mode;
        size_t phaseBins;
        bool magnitudeKept, phaseKept;
    };
    const Case cases[] = {
        {"fraction 0 copies both", 0.0, -1, kBins, true, true},
        {"mode 0 copies the phase", 0.33, 0, kBins, false, true},
        {"mode -1 smooths both", 0.33, -1, kBins, false, false},
        {"arrays of unequal length come back as given", 0.33, -1, kBins - 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> ph(phase.begin(), phase.begin() + long(c.phaseBins));
        const SmoothedResponse out = fdSmoothing(magnitude, ph, c.fraction, c.mode, 20, 20000, kRate, kLength);
        EXPECT_EQ(out.magnitude == magnitude, c.magnitudeKept);
        EXPECT_EQ(out.phase == ph, c.phaseKept);
    }
}
