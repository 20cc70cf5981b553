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

// A level read between two bins averages over a window whose ends are rounded out to whole bins
// at points of their own, so it can take in a bin fewer (or more) than either neighbour's
// window. The bounds must hold every such reading and be reached by one, and beside a notch
// inside a dip the reading between bins is deeper than any bin's own.
TEST(OctaveSmoothing, BoundsHoldEveryReadingBetweenBins) {
    const size_t bins = 2400;
    // Mean over the window a reading at position x (in bins) averages, rounded out as at a bin.
    const auto readingAt = [&](const std::vector<double>& power, double width, double x) {
        const double factor = std::exp2(width / 2.0);
        const size_t hi = std::min(bins - 1, size_t(std::ceil(x * factor)));
        const size_t lo = std::min(hi, size_t(std::floor(x / factor)));
        double sum = 0.0;
        for (size_t j = lo; j <= hi; ++j) sum += power[j];
        return sum / double(hi - lo + 1);
    };
    std::vector<double> random(bins);
    uint32_t state = 12345;
    for (double& p : random) {
        state = state * 1664525u + 1013904223u;
        p = 0.01 + double(state >> 8) / double(1u << 24);
    }
    std::vector<double> dip(bins, 1.0);
    for (size_t k = 275; k < 306; ++k) dip[k] = 0.1;
    for (size_t k = 288; k < 292; ++k) dip[k] = 1e-4;  // a notch inside the dip
    struct Case {
        const char* name;
        const std::vector<double>& power;
        double width;
    };
    const Case cases[] = {{"random, a sixth", random, 0.166}, {"random, a third", random, 0.333},
                          {"random, a 48th", random, 0.0208}, {"notch in a dip, a sixth", dip, 1.0 / 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> widths(bins, c.width);
        const PowerBounds bounds = SmoothPowerBounds(c.power, widths);
        const std::vector<double> own = SmoothPower(c.power, widths);
        ASSERT_EQ(bounds.low.size(), bins);
        ASSERT_EQ(bounds.high.size(), bins);
        for (size_t k = 100; k < 1200; ++k) {
            // The bin's own reading is one of them, exactly as SmoothPower makes it.
            ASSERT_LE(bounds.low[k], own[k]) << k;
            ASSERT_GE(bounds.high[k], own[k]) << k;
            double low = own[k], high = own[k];
            for (int i = 0; i <= 1000; ++i) {
                const double reading = readingAt(c.power, c.width, double(k) - 0.5 + i / 1000.0);
                low = std::min(low, reading);
                high = std::max(high, reading);
            }
            ASSERT_NEAR(bounds.low[k], low, 1e-12 * low) << k;
            ASSERT_NEAR(bounds.high[k], high, 1e-12 * high) << k;
        }
    }
    // Beside the notch a reading between the bins lies deeper than every bin's own.
    const PowerBounds bounds = SmoothPowerBounds(dip, std::vector<double>(bins, 1.0 / 6));
    const std::vector<double> own = SmoothPower(dip, std::vector<double>(bins, 1.0 / 6));
    double deepestOwn = 1.0, deepestBetween = 1.0;
    for (size_t k = 250; k < 330; ++k) {
        deepestOwn = std::min(deepestOwn, own[k]);
        deepestBetween = std::min(deepestBetween, bounds.low[k]);
    }
    EXPECT_LT(10 * std::log10(deepestBetween), 10 * std::log10(deepestOwn) - 0.1);
    // Bins left unsmoothed, or widths that do not fit, read the power as it is.
    const PowerBounds none = SmoothPowerBounds(random, std::vector<double>(bins, 0.0));
    const PowerBounds unfit = SmoothPowerBounds(random, std::vector<double>(3, 0.166));
    EXPECT_EQ(none.low, random);
    EXPECT_EQ(none.high, random);
    EXPECT_EQ(unfit.low, random);
    EXPECT_EQ(unfit.high, random);
}
