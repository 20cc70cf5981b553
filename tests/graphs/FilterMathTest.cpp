/*
 * Checks the graph filter mathematics: section designs, their magnitude and phase, shelf and peak
 * helper curves, and the all-pass pair. Designs yield a coefficient record, which goes both to the
 * response functions and to a direct complex evaluation that shares only the coefficients with
 * them. Other expectations are known levels at corners and plateaus. Two special records recur:
 * the identity section for a design that does nothing, and the all-zero record for an unknown type
 * or order.
 */
#include "editor/graphs/FilterMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace editor::graphs;
using cd = std::complex<double>;

namespace {

// H(e^jw) straight from the stored coefficients, with the feedback sign of the difference equation.
cd evaluate(const BiquadCoefficients& s, double f) {
    const cd z1 = std::polar(1.0, -2 * M_PI * f / 48000.0);
    // The stored a1 and a2 are added in the difference equation, so they are subtracted here.
    // Their sign is the opposite of the usual cookbook form.
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.a1 * z1 - s.a2 * z1 * z1);
}
double refDb(const BiquadCoefficients& s, double f) { return 20 * std::log10(std::abs(evaluate(s, f))); }
double refRad(const BiquadCoefficients& s, double f) { return std::arg(evaluate(s, f)); }

// Compares directions instead of raw values: 3.1 and -3.1 rad differ by 6.2, which folds to about
// -0.08.
double angleDiff(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

}  // namespace

TEST(Atan2, QuadrantsAndAxes) {
    struct Case { double y, x, expected; };
    // Pi and its half are written to fifteen digits on purpose of the comparison: M_PI is about
    // 3e-15 larger, outside the 1e-15 tolerance. The origin, which has no direction, must read 0.
    for (const Case& c : {Case{0, -1, 3.14159265358979}, Case{0, 0, 0}, Case{1, 0, 1.570796326794895},
                          Case{-1, 0, -1.570796326794895}, Case{1, 1, M_PI / 4}, Case{1, -1, std::atan(-1.0) + 3.14159265358979},
                          Case{-1, -1, std::atan(1.0) - 3.14159265358979}}) {
        EXPECT_NEAR(Atan2(c.y, c.x), c.expected, 1e-15) << c.y << ", " << c.x;
    }
}

TEST(BiquadResponse, EveryDesignMatchesDirectEvaluation) {
    struct Case { const char* name; BiquadCoefficients s; };
    // The second argument of the pass design picks a low-pass when it is 1 and a high-pass for the
    // other values used here, 0 and 5.
    const Case cases[] = {
        {"LP1", DesignPassBiquad(1, 1, 1000, 1.0)},       {"HP1", DesignPassBiquad(1, 0, 250, 3.0)},
        {"LP2", DesignPassBiquad(2, 1, 2000, 0.707)},     {"HP2", DesignPassBiquad(2, 5, 80, 1.3)},
        {"bell+", DesignPeakingBiquad(1000, 2.0, 9)},     {"bell-", DesignPeakingBiquad(120, 0.7, -12)},
        {"HSh1", DesignShelvingBiquad(1, 3000, 1, 12)},   {"HSh2", DesignShelvingBiquad(2, 800, 1, -9)},
        {"HShQ", DesignShelvingBiquad(3, 5000, 0.8, 6)},  {"LSh1", DesignShelvingBiquad(4, 200, 1, 10)},
        {"LSh2", DesignShelvingBiquad(5, 100, 1, -14)},   {"LShQ", DesignShelvingBiquad(6, 300, 2.5, -5)},
        {"BP", DesignBandPassNotchBiquad(13, 1500, 4, 6)}, {"notch", DesignBandPassNotchBiquad(14, 700, 10, 0)},
        {"AP1", DesignAllPassBiquad(1, 900, 1)},          {"AP2", DesignAllPassBiquad(2, 2200, 0.7)},
    };
    for (const Case& c : cases) {
        for (double f : {20.0, 97.3, 440.0, 1000.0, 3333.0, 12000.0, 19990.0}) {
            EXPECT_NEAR(BiquadMagnitudeDb(c.s, f), refDb(c.s, f), 1e-7) << c.name << " " << f;
            EXPECT_NEAR(angleDiff(BiquadPhaseRadians(c.s, f), refRad(c.s, f)), 0.0, 2e-7) << c.name << " " << f;
            // The factor 57.2957877855694 is slightly larger than 180 / pi. Near 180 degrees the
            // two differ by about 2.6e-5 degrees, well over the tolerance, so the exact constant
            // matters.
            EXPECT_NEAR(BiquadPhaseDegrees(c.s, f), refRad(c.s, f) * 57.2957877855694, 1e-6) << c.name << " " << f;
        }
    }
}

TEST(BiquadResponse, IdentityZeroAndNegativeFrequencies) {
    for (double f : {0.0, -5.0, 1000.0, 23999.0}) {
        EXPECT_EQ(BiquadMagnitudeDb(kIdentitySection, f), 0.0);
        EXPECT_EQ(BiquadPhaseDegrees(kIdentitySection, f), 0.0);
    }
    const BiquadCoefficients lp = DesignPassBiquad(2, 1, 1000, 0.707);
    EXPECT_EQ(BiquadMagnitudeDb(lp, 0), 0.0);
    EXPECT_EQ(BiquadMagnitudeDb(lp, -10), 0.0);
    // Evaluating this low-pass at -10 Hz would give roughly +0.014 rad, so an exact zero shows
    // that negative frequencies are answered without evaluation.
    EXPECT_EQ(BiquadPhaseRadians(lp, -10), 0.0f);
    // A vanishing numerator reads -2000 dB instead of failing.
    EXPECT_LT(BiquadMagnitudeDb(lp, 24000), -1900);
    // The all-zero record: numerator floor -2000 dB over a denominator of (1/2)^2.
    EXPECT_NEAR(BiquadMagnitudeDb(BiquadCoefficients{}, 1000), -2000 - 10 * std::log10(0.25), 1e-9);
}

TEST(DesignPassBiquad, CornersAndSlopes) {
    struct Case { int16_t order, flag; double q, cornerDb, cornerDeg; };
    // Q 0.707 puts the second-order corner at 20 log10(0.707) = -3.01 dB. The first-order cases
    // use Q 5.0 and 0.1 and still expect -3 dB, because that order ignores Q. Flag 7 must act as a
    // high-pass, like 0.
    for (const Case& c : {Case{2, 1, 0.707, -3.0, -90}, Case{2, 0, 0.707, -3.0, 90}, Case{1, 1, 5.0, -3.0, -45},
                          Case{1, 0, 0.1, -3.0, 45}, Case{1, 7, 1.0, -3.0, 45}}) {
        const BiquadCoefficients s = DesignPassBiquad(c.order, c.flag, 1000, c.q);
        EXPECT_NEAR(BiquadMagnitudeDb(s, 1000), c.cornerDb, 0.02) << c.order << "/" << c.flag;
        EXPECT_NEAR(BiquadPhaseDegrees(s, 1000), c.cornerDeg, 0.01) << c.order << "/" << c.flag;
    }
    // Second-order low-pass falls 12 dB per octave well above its corner.
    const BiquadCoefficients lp = DesignPassBiquad(2, 1, 200, 0.707);
    EXPECT_NEAR(BiquadMagnitudeDb(lp, 2000) - BiquadMagnitudeDb(lp, 4000), 12.0, 0.5);
    // Order 0 means no filter and passes the signal unchanged, while an order above 2 gives the
    // all-zero record. The comparisons are exact, so neither may come out of rounded arithmetic.
    EXPECT_EQ(DesignPassBiquad(0, 1, 1000, 1), kIdentitySection);
    EXPECT_EQ(DesignPassBiquad(3, 1, 1000, 1), BiquadCoefficients{});
}

TEST(PeakingDesign, ExactGainAtTheBandFrequencyWhateverQ) {
    for (double g : {6.0, -6.0, 12.0, -12.0, 1.5, -15.0}) {
        for (double q : {0.4, 1.0, 4.0, 40.0}) {
            const BiquadCoefficients s = DesignPeakingBiquad(1000, q, g);
            // Checked through the library's magnitude and again by direct evaluation, so an error
            // shared by the design and its reader would still show.
            EXPECT_NEAR(BiquadMagnitudeDb(s, 1000), g, 1e-9) << g << " " << q;
            EXPECT_NEAR(refDb(s, 1000), g, 1e-9) << g << " " << q;
        }
    }
    EXPECT_EQ(DesignPeakingBiquad(1000, 1, 0), kIdentitySection);
}

TEST(PeakingDesign, QFactorDependsOnTheGainSizeOnly) {
    // Up to 3 dB the factor is the constant 1.9799 times Q, so a Q of 2 gives 3.9598.
    for (double a : {0.0, 1.0, 3.0}) EXPECT_DOUBLE_EQ(PeakQFactor(2.0, a), 2.0 * 1.9799);
    // Cuts and boosts of equal size must give the same factor, here at points both between and
    // beyond the 6 dB mark.
    for (double a : {4.5, 9.0, 13.0}) EXPECT_DOUBLE_EQ(PeakQFactor(1.0, a), PeakQFactor(1.0, -a));
    // At 6 dB the Newton polynomial reads 1.9799 - 3 * 0.19327634.
    EXPECT_NEAR(PeakQFactor(1.0, 6), 1.9799 - 3 * 0.19327634, 1e-12);
    // The factor keeps shrinking with gain: 1.9799 at 3 dB, about 1.4001 at 6 dB, and under 1 at
    // 15 dB.
    EXPECT_LT(PeakQFactor(1.0, 15), 1.0);
}

TEST(ShelfWarpRate, NodeValuesAndTheSixDecibelStart) {
    struct Case { int16_t kind; double g, f, expected; };
    // At 6 dB of boost or cut the rate is the plain 48000. Beyond that, kinds 0 and 1 rise above
    // it in these cases and kind 2 falls below it.
    for (const Case& c : {Case{0, 12, 1000, 98000}, Case{0, 15, 500, 117000}, Case{1, 9, 2000, 56000},
                          Case{2, -9, 1500, 31500}, Case{3, 6, 5000, 48000}, Case{0, -6, 9000, 48000},
                          Case{2, 12, 2000, 24000}}) {
        EXPECT_NEAR(ShelfWarpRate(c.kind, c.g, c.f), c.expected, 0.01) << c.kind << " " << c.g << " " << c.f;
    }
    // Continuous from 6 dB on.
    EXPECT_NEAR(ShelfWarpRate(0, 6.001, 1000), 48000, 20);
    // Above 2 kHz the polynomial in frequency applies: kind 1 boost 9 dB at 7 kHz is
    // 56000 - 200 * 5 - 26.3888888888889 * 5 * 0 = 55000.
    EXPECT_NEAR(ShelfWarpRate(1, 9, 7000), 55000, 0.01);
}

TEST(ShelvingDesign, HalfGainAtSixAndTheCornerBeyond) {
    for (int16_t type = 1; type <= 6; ++type) {
        for (double g : {6.0, -6.0}) {
            const BiquadCoefficients s = DesignShelvingBiquad(type, 1000, 1.0, g);
            // With 6 dB of gain all six types pass through 3 dB at their frequency.
            EXPECT_NEAR(BiquadMagnitudeDb(s, 1000), g / 2, 0.05) << type << " " << g;
        }
        EXPECT_EQ(DesignShelvingBiquad(type, 1000, 1.0, 0), kIdentitySection);
    }
    struct Case { int16_t type; double at1k, tolerance; bool high; };
    // At 12 dB the types part ways. Types 1, 2, 4 and 5 read about 3 dB short of the full gain at
    // their frequency, while 3 and 6 stay at half of it, 6 dB.
    for (const Case& c : {Case{1, 9.1, 0.1, true}, Case{2, 9.1, 0.1, true}, Case{4, 9.04, 0.1, false},
                          Case{5, 9.08, 0.1, false}, Case{3, 6.0, 0.05, true}, Case{6, 6.0, 0.05, false}}) {
        const BiquadCoefficients s = DesignShelvingBiquad(c.type, 1000, 1.0, 12);
        EXPECT_NEAR(BiquadMagnitudeDb(s, 1000), c.at1k, c.tolerance) << c.type;
        // The plateau is read far from the 1 kHz corner on the boosted side: 20 kHz for the high
        // shelves, 20 Hz for the low ones.
        EXPECT_NEAR(BiquadMagnitudeDb(s, c.high ? 20000 : 20), 12.0, 0.03) << c.type;
    }
    EXPECT_EQ(DesignShelvingBiquad(7, 1000, 1, 3), BiquadCoefficients{});
}

TEST(ShelvingDesign, FirstOrderHighShelfUsesQ04AtTheWarpedRate) {
    // The cookbook high shelf written out here with S = (0.9 / 0.4) sqrt(A) at 98000 Hz.
    const double a = std::pow(10.0, 12 / 40.0), slope = 0.9 / 0.4 * std::sqrt(a);
    // The angle uses 98000, the warped rate listed above for kind 0 at 12 dB and 1000 Hz, in place
    // of the real 48000.
    const double w0 = 2 * M_PI * 1000 / 98000, c = std::cos(w0), s = std::sin(w0);
    const double a0 = (a + 1) - (a - 1) * c + slope * s;
    // Q is given as 7.0 although the reference has no such term, so a type 1 shelf that let Q
    // through would fail.
    const BiquadCoefficients d = DesignShelvingBiquad(1, 1000, 7.0, 12);
    EXPECT_NEAR(d.b0, a * ((a + 1) + (a - 1) * c + slope * s) / a0, 1e-9);
    EXPECT_NEAR(d.a2, -((a + 1) - (a - 1) * c - slope * s) / a0, 1e-9);
}

TEST(BandPassNotchAllPass, LevelsAndPhasesAtTheirFrequency) {
    for (double g : {-9.0, 0.0, 6.0, 15.0}) {
        const BiquadCoefficients bp = DesignBandPassNotchBiquad(13, 2000, 5, g);
        EXPECT_NEAR(BiquadMagnitudeDb(bp, 2000), g, 1e-6);
        EXPECT_NEAR(BiquadPhaseDegrees(bp, 2000), 0.0, 1e-6);
        EXPECT_LT(BiquadMagnitudeDb(bp, 200), g - 15);
        // The gain is passed to the notch too but must not change it: the centre stays at the
        // floor and 100 Hz stays at 0 dB for every g.
        const BiquadCoefficients notch = DesignBandPassNotchBiquad(14, 2000, 5, g);
        EXPECT_LT(BiquadMagnitudeDb(notch, 2000), -1900);
        EXPECT_NEAR(BiquadMagnitudeDb(notch, 100), 0.0, 0.05);
    }
    EXPECT_EQ(DesignBandPassNotchBiquad(12, 2000, 5, 3), BiquadCoefficients{});
    const BiquadCoefficients ap1 = DesignAllPassBiquad(1, 700, 1), ap2 = DesignAllPassBiquad(2, 700, 2);
    // Rescales by the library's own degree factor, so the expected value is about -90.000013 and
    // not -90.
    EXPECT_NEAR(BiquadPhaseDegrees(ap1, 700), -90 * 57.2957877855694 / (180 / M_PI), 1e-6);
    // Half a turn may come out as +180 or -180 depending on rounding, so only its size is
    // compared.
    EXPECT_NEAR(std::fabs(BiquadPhaseDegrees(ap2, 700)), 180 * 57.2957877855694 / (180 / M_PI), 1e-4);
    for (double f : {30.0, 700.0, 9000.0}) {
        EXPECT_NEAR(BiquadMagnitudeDb(ap1, f), 0.0, 1e-9);
        EXPECT_NEAR(BiquadMagnitudeDb(ap2, f), 0.0, 1e-9);
    }
    EXPECT_EQ(DesignAllPassBiquad(3, 700, 1), BiquadCoefficients{});
}

TEST(NxfPair, SumAndDifferenceOfTwoAllPasses) {
    const BiquadCoefficients first = DesignAllPassBiquad(1, 1000, 1.0);
    const BiquadCoefficients second = DesignAllPassBiquad(2, 1000, 1.66);
    // At 0 Hz both sections equal 1.
    EXPECT_NEAR(NxfPairMagnitudeDb(1, first, second, 0), 20 * std::log10(4.0) - 12, 1e-5);
    // The difference vanishes at 0 Hz, so its square reads the -2000 dB floor twice, and the 12 dB
    // offset brings that to -4012. The sum is 2, squared 4, which leaves about 0.04 dB after the
    // offset.
    EXPECT_NEAR(NxfPairMagnitudeDb(0, first, second, 0), -4012, 1e-3);
    for (double f : {100.0, 1000.0, 5000.0}) {
        const cd h1 = evaluate(first, f), h2 = evaluate(second, f);
        const double low = 20 * std::log10(std::abs((h1 + h2) * (h1 + h2))) - 12;
        const double high = 20 * std::log10(std::abs((h1 - h2) * (h1 - h2))) - 12;
        EXPECT_NEAR(NxfPairMagnitudeDb(1, first, second, f), low, 1e-4) << f;
        EXPECT_NEAR(NxfPairMagnitudeDb(0, first, second, f), high, 1e-4) << f;
        // Selector 1 takes the sum; 0 and 2 both take the difference. The phase ignores the
        // selector.
        EXPECT_EQ(NxfPairMagnitudeDb(2, first, second, f), NxfPairMagnitudeDb(0, first, second, f));
        EXPECT_EQ(NxfPairPhase(1, first, second, f), NxfPairPhase(0, first, second, f));
        // The phase follows whichever of the two squared outputs is larger, with the difference
        // negated and winning a tie.
        const cd dominant = std::abs(h1 - h2) >= std::abs(h1 + h2) ? -((h1 - h2) * (h1 - h2)) : (h1 + h2) * (h1 + h2);
        EXPECT_NEAR(angleDiff(NxfPairPhase(1, first, second, f), std::arg(dominant)), 0.0, 1e-5) << f;
    }
}
