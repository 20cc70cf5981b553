/*
 * Designs filter sections for 48 kHz from type, frequency, Q and gain, and computes their
 * magnitude and phase. DesignPeqBand picks the design function for a band type, and the Peq
 * functions convert between device bytes and values. Every section stores a1 and a2 with the sign
 * that lets RunSections add the feedback terms, so the denominator is 1 - a1 z^-1 - a2 z^-2
 * wherever a response is computed. Responses come one frequency at a time from the free functions,
 * or for a fixed list of frequencies from BiquadGrid, which computes the sines and cosines once
 * and works in blocks. The grid falls back on the one-frequency helpers where its faster path
 * could give another result.
 */
#include "platform/dsp/DeviceFilters.h"

#include "platform/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace platform::dsp {
namespace {

// Effective sample rates of the four warped shelf kinds: kind * 30 + half * 15 + node * 5 + term.
// Kind 0..3 = types 1, 2, 4, 5; half 0 boost, 1 cut; node 0, 1, 2 = 15, 12, 9 dB; terms T0..T4 of
// a Newton polynomial in kHz with the nodes 2, 7, 11, 16.
constexpr std::array<double, 120> kShelfWarpTable{
    117000, -1600, 108.333333333333, -41.6666666666667, 6.01851851851852,
    98000, -1200, -102.777777777778, 5.95238095238095, 0.607108940442274,
    76500, -800, -50, 3.17460317460317, 0.702075702075702,
    112000, -1000, -125, -5.15873015873016, 0.274725274725275,
    94000, -800, -91.6666666666667, -3.17460317460317, 0.134818884818885,
    73000, -400, -52.7777777777778, -2.77777777777778, 0.136514719848053,
    67100, -420, -54.7222222222222, 3.45238095238095, -0.036290869624203,
    61600, -320, -38.0555555555556, 2.65873015873016, -0.00407000407000406,
    56000, -200, -26.3888888888889, 2.42063492063492, -0.0205196038529372,
    66200, -400, -34.7222222222222, -0.515873015873016, 0.0725817392484059,
    60700, -270, -25.5555555555556, -0.396825396825397, 0.51943426943427,
    55000, -150, -11.1111111111111, -0.873015873015873, 0.503154253154253,
    20000, 1000, 41.6666666666667, -2.77777777777778, 0.0118708452041785,
    24000, 800, 50, -4.36507936507937, 0.189085605752272,
    30000, 600, 30.5555555555556, -2.3015873015873, -0.0122100122100122,
    21000, 900, 45.8333333333333, -2.57936507936508, 0.190781440781441,
    24500, 800, 29.1666666666667, -0.277777777777778, -0.00474833808167141,
    31500, 450, 33.3333333333333, -0.714285714285715, -0.420906254239588,
    34500, 400, 27.7777777777778, -1.58730158730159, -0.0127187627187627,
    37500, 300, 22.2222222222222, -1.19047619047619, -0.0407000407000407,
    41250, 200, 15.2777777777778, -1.15079365079365, -0.0298466965133632,
    35000, 350, 26.3888888888889, -0.674603174603175, 0.011362094695428,
    38000, 250, 20.8333333333333, -0.198412698412698, -0.250135666802333,
    41850, 140, 13.6111111111111, -0.0396825396825397, -0.251831501831502,
};

// Gives 0 for zero, which atan2Device relies on: at the origin the angle becomes 0 and not a
// quarter turn.
double sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// 10 / ln 10: dB of a power ratio from its natural logarithm.
constexpr double kDbPerNeper = 4.3429448190325182765;
// Up to here the magnitude keeps the sin^2 form the curves were always drawn with; above, where
// sin^2 nears 1 and that form subtracts nearly equal terms, the form mirrored about 24 kHz takes
// over. The graphs end below this frequency.
constexpr double kMirroredFormAboveHz = 20000.0;

// The four-quadrant arc tangent the phases are defined with: one atan per call.
inline double atan2Device(double y, double x) {
    // For x above 0 the plain arc tangent is already in the right quadrant. For x below 0 half a
    // turn is added with the sign of y: y = 1, x = -1 gives -pi/4 + pi = 3pi/4. With y = 0 sgn
    // adds nothing, so the last step adds pi itself, and the negative real axis reads +pi for
    // either sign of zero.
    if (x > 0) return std::atan(y / x);
    if (x == 0) return sgn(y) * (kPi / 2);
    double a = std::atan(y / x) + sgn(y) * kPi;
    if (y == 0) a += kPi;
    return a;
}

// |p0 + p1 e^-jw + p2 e^-2jw|^2 / 4 in the sin^2 form, t = sin^2(w/2). With p1 negated and
// t = cos^2(w/2) the same expression is the response mirrored about 24 kHz, exact where the sin^2
// form cancels.
inline double quarterPower(double p0, double p1, double p2, double t) {
    // At t = 0 only half * half is left, a quarter of the squared coefficient sum, which is the
    // response at 0 Hz. The factor of a quarter cancels because numerator and denominator both go
    // through here.
    const double half = (p0 + p1 + p2) / 2;
    return half * half - t * (4 * p0 * p2 * (1 - t) + p1 * (p0 + p2));
}

// The term t and the sign of p1 for quarterPower at f > 0.
inline void magnitudeTerm(double frequency, double& t, double& sign) {
    if (frequency > kMirroredFormAboveHz) {
        // frequency * pi / 48000 is w/2, so at 24 kHz the cosine term is 0 where the sine term
        // would be 1. The sign must go with t: mirrored t with an unmirrored p1 would give the
        // response at another frequency.
        const double c = std::cos(frequency * kPi / 48000.0);
        t = c * c;
        sign = -1.0;
    } else {
        const double sn = std::sin(frequency * kPi / 48000.0);
        t = sn * sn;
        sign = 1.0;
    }
}

// n and d are quarter powers of numerator and denominator. One logarithm of their ratio; where
// either is not a positive finite number, the floors of Log10OrFloor as two logarithms.
inline double powerRatioDb(double n, double d) {
    if (n > 0 && d > 0) {
        const double q = n / d;
        // The quotient of two positive numbers can still overflow or fall below the normal range;
        // the two separate logarithms below handle that. With n = 0 and d = 0.25 they give -2000 +
        // 6.02 = -1993.98 dB.
        if (std::isnormal(q)) return kDbPerNeper * std::log(q);
    }
    const double result = 10 * Log10OrFloor(n) - 10 * Log10OrFloor(d);
    return std::isfinite(result) ? result : -200.0;
}

// The denominator goes in as 1, -a1, -a2 because the section stores its feedback terms negated.
// Only the middle coefficients take the mirroring sign.
inline double magnitudeDb(const BiquadCoefficients& s, double t, double sign) {
    return powerRatioDb(quarterPower(s.b0, sign * s.b1, s.b2, t), quarterPower(1.0, -sign * s.a1, -s.a2, t));
}

struct Parts { double nr, ni, dr, dq; };

// Numerator = nr - j ni, denominator = dr + j dq, from cos and sin of w and 2w.
inline Parts sectionParts(const BiquadCoefficients& s, double cw, double sw, double c2w, double s2w) {
    return {s.b0 + s.b1 * cw + s.b2 * c2w, s.b1 * sw + s.b2 * s2w, 1.0 - s.a1 * cw - s.a2 * c2w,
            s.a1 * sw + s.a2 * s2w};
}

// At w = 2 pi f / 48000.
Parts sectionParts(const BiquadCoefficients& s, double frequency) {
    const double w = frequency * kTwoPi / 48000.0;
    const double w2 = frequency * kFourPi / 48000.0;
    return sectionParts(s, std::cos(w), std::sin(w), std::cos(w2), std::sin(w2));
}

// Multiplies the numerator by the conjugate of the denominator instead of dividing. The two differ
// by a positive real factor, which leaves the angle as it is and saves the division.
inline double phaseOfParts(const Parts& p) {
    const double re = p.nr * p.dr - p.ni * p.dq;
    const double im = -(p.nr * p.dq + p.ni * p.dr);
    return atan2Device(im, re);
}

double phaseRadians(const BiquadCoefficients& s, double frequency) {
    if (frequency <= 0) return 0.0;
    return phaseOfParts(sectionParts(s, frequency));
}

struct NxfPair { std::complex<double> sum, diff; };

// cw, sw: cos and sin of w = (f / 48000) * 2 pi, the pair's own rounding of w; p: the second
// section's parts.
inline NxfPair nxfPair(const BiquadCoefficients& first, double cw, double sw, const Parts& p) {
    // Only b0 of the first section is read: h1 is the first-order all-pass (c + e^-jw) / (1 + c
    // e^-jw), as DesignAllPassBiquad builds it for order 1. A first section of any other shape
    // would be evaluated as if it were one.
    const double c = first.b0;
    const double den = (1 + c * cw) * (1 + c * cw) + (c * sw) * (c * sw);
    const std::complex<double> h1(((c + cw) * (1 + c * cw) + sw * c * sw) / den,
                                  ((c + cw) * c * sw - (1 + c * cw) * sw) / den);
    const std::complex<double> h2 = std::complex<double>(p.nr, -p.ni) / std::complex<double>(p.dr, p.dq);
    // Both results are squares, so they stand for the sum and the difference applied twice in
    // series. The minus sign turns the phase of the difference path by half a turn and leaves its
    // magnitude alone.
    return {(h1 + h2) * (h1 + h2), -((h1 - h2) * (h1 - h2))};
}

NxfPair nxfPair(const BiquadCoefficients& first, const BiquadCoefficients& second, double frequency) {
    const double w = frequency / 48000.0 * kTwoPi;
    return nxfPair(first, std::cos(w), std::sin(w), sectionParts(second, frequency));
}

inline float nxfMagnitudeDb(int16_t passFlag, const NxfPair& p) {
    const double value = passFlag == 1 ? std::abs(p.sum) : std::abs(p.diff);
    // The sum of two unit responses squared is 4, about 12.04 dB, and the constant takes that out:
    // where both paths agree the result is 0.04 dB. A value of 0 reads -12 - 4000 = -4012 dB.
    return static_cast<float>(-12 + 20 * Log10OrFloor(value));
}

inline float nxfPhase(const NxfPair& p) {
    // The phase follows whichever path is louder at this frequency, not the pass flag. The
    // magnitudes are compared in single precision, and a tie goes to the difference.
    const float s = static_cast<float>(std::abs(p.sum));
    const float m = static_cast<float>(std::abs(p.diff));
    const std::complex<double> chosen = m >= s ? p.diff : p.sum;
    return static_cast<float>(atan2Device(chosen.imag(), chosen.real()));
}

}  // namespace

// DesignPeakingBiquad asks here while the other formulas in these functions write 48000 out, so a
// change of this value alone would make the designs disagree.
double GetSampleRate() { return 48000.0; }

double Log10OrFloor(double x) {
    // Written as a negated comparison so that NaN takes the floor too. Infinity also gives -200,
    // not a large value.
    if (!(x > 0) || !std::isfinite(x)) return -200.0;
    return std::log(x) / std::log(10.0);
}

double Atan2(double y, double x) { return atan2Device(y, x); }

double BiquadMagnitudeDb(const BiquadCoefficients& s, double frequency) {
    if (frequency <= 0) return 0.0;
    double t = 0, sign = 1;
    magnitudeTerm(frequency, t, sign);
    return magnitudeDb(s, t, sign);
}

double BiquadPhaseDegrees(const BiquadCoefficients& s, double frequency) {
    return phaseRadians(s, frequency) * kDegreesPerRadianBiquad;
}

float BiquadPhaseRadians(const BiquadCoefficients& s, double frequency) {
    return static_cast<float>(phaseRadians(s, frequency));
}

// Orders 1 and 2 give a section; order 0 passes the signal through. q matters only for order 2 and
// must not be 0 there.
BiquadCoefficients DesignPassBiquad(int16_t order, int16_t lowPassFlag, double f, double q) {
    const bool low = lowPassFlag == 1;
    if (order == 0) return kIdentitySection;
    if (order == 1) {
        const double k = std::tan(f * kPi / 48000.0);
        const double c = (k - 1) / (k + 1);
        // The braces list a1, a2, b0, b1, b2. At f = 12000 k is 1 and c is 0, so the low pass is
        // b0 = b1 = 0.5 with no feedback. At 0 Hz the gain is (1 + c) / (1 + c) = 1 for every c.
        if (low) return {-c, 0, (1 + c) / 2, (1 + c) / 2, 0};
        return {-c, 0, (1 - c) / 2, -(1 - c) / 2, 0};
    }
    if (order == 2) {
        const double w = f * kTwoPi / 48000.0;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double cw = std::cos(w);
        BiquadCoefficients s;
        if (low) {
            s.b0 = (1 - cw) / 2 / a0;
            s.b1 = (1 - cw) / a0;
        } else {
            s.b0 = (1 + cw) / 2 / a0;
            s.b1 = -(1 + cw) / a0;
        }
        s.b2 = s.b0;
        s.a1 = 2 * cw / a0;
        // Negated like a1 for the added feedback. At f = 12000 and q = 0.707 the low pass has a0 =
        // 1.707, b0 = 0.293, b1 = 0.586, a1 = 0 and a2 = -0.172, so the gain at 0 Hz is 1.172 /
        // 1.172 = 1.
        s.a2 = -(1 - alpha) / a0;
        return s;
    }
    return {};
}

double PeakQFactor(double q, double a) {
    a = std::fabs(a);
    // A Newton polynomial over the gain in dB with nodes at 3, 6, 9 and 12: at 3 dB only 1.9799 is
    // left, at 6 dB it is 1.9799 - 0.5798 = 1.4001. Below 3 dB the curve climbs, to about 2.67 at
    // 0 dB, and the limit on the last line holds the factor at 1.9799.
    const double r = 1.9799 - 0.19327634 * (a - 3) + 0.01610636 * (a - 3) * (a - 6) -
                     0.00052378412 * (a - 3) * (a - 6) * (a - 9) -
                     0.000032736507 * (a - 3) * (a - 6) * (a - 9) * (a - 12);
    return r > 1.9799 ? q * 1.9799 : q * r;
}

// Runs the sections in series, in place: the output of one is the input of the next. Each starts
// from silence, so a signal cannot be fed in pieces across calls.
void RunSections(std::span<const BiquadCoefficients> sections, std::vector<double>& x) {
    for (const BiquadCoefficients& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
            x2 = x1;
            // The input must be saved before v is overwritten with the output.
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
}

BiquadCoefficients DesignPeakingBiquad(double f, double q, double g) {
    if (g == 0) return kIdentitySection;
    const double v = std::pow(10.0, std::fabs(g) / 20);
    // Taken from the size of the gain alone, so a boost and a cut of equal size get the same Q.
    // The two branches then swap numerator and denominator, which makes the cut the exact inverse
    // of the boost.
    const double qe = PeakQFactor(q, std::fabs(g));
    const double k = std::tan(f * kPi / GetSampleRate());
    const double k2 = k * k;
    BiquadCoefficients s;
    if (g > 0) {
        const double d = 1 + k / qe + k2;
        // v widens only the middle term of the numerator. At the centre frequency the other terms
        // cancel and the gain is exactly v, about 1.995 for 6 dB; at 0 Hz it is 1.
        s.b0 = (1 + v * k / qe + k2) / d;
        s.b1 = 2 * (k2 - 1) / d;
        s.b2 = (1 - v * k / qe + k2) / d;
        s.a1 = -2 * (k2 - 1) / d;
        s.a2 = -(1 - k / qe + k2) / d;
    } else {
        const double d = 1 + v * k / qe + k2;
        s.b0 = (1 + k / qe + k2) / d;
        s.b1 = 2 * (k2 - 1) / d;
        s.b2 = (1 - k / qe + k2) / d;
        s.a1 = -2 * (k2 - 1) / d;
        s.a2 = -(1 - v * k / qe + k2) / d;
    }
    return s;
}

double ShelfWarpRate(int16_t kind, double g, double f) {
    // Gains up to 6 dB either way use the true rate. The curve below starts from 48000 at 6 dB, so
    // there is no jump at the boundary.
    if (g >= -6 && g <= 6) return 48000.0;
    if (kind < 0 || kind > 3 || std::isnan(g)) return 48000.0;
    const int half = g > 6 ? 0 : 1;
    double u = f / 1000;
    // The first node is 2 kHz, so every frequency up to there uses the first table term alone.
    // Above the last node the polynomial carries on without a limit.
    if (u <= 2) u = 2;
    double r[3];
    for (int node = 0; node < 3; ++node) {
        const double* t = &kShelfWarpTable[size_t(kind * 30 + half * 15 + node * 5)];
        const double p1 = u - 2, p2 = p1 * (u - 7), p3 = p2 * (u - 11), p4 = p3 * (u - 16);
        r[node] = t[0] + t[1] * p1 + t[2] * p2 + t[3] * p3 + t[4] * p4;
    }
    // Divided differences over the gain nodes 6, 9, 12 and 15 dB, where the 6 dB value is 48000
    // itself. For kind 0 at 12 dB and 1 kHz, r is 117000, 98000, 76500, so d1 = 9500 and d2 =
    // -388.9. The sum is 48000 + 57000 - 7000 = 98000, the table's own 12 dB value, because the
    // last product is 0.
    const double d1 = (r[2] - 48000) * 0.333333333333;
    const double e1 = (r[1] - r[2]) * 0.333333333333;
    const double h1 = (r[0] - r[1]) * 0.333333333333;
    const double d2 = (e1 - d1) * 0.166666666666667;
    const double e2 = (h1 - e1) * 0.166666666666667;
    const double d3 = (e2 - d2) * 0.111111111111111;
    const double a = std::fabs(g);
    return 48000 + d1 * (a - 6) + d2 * (a - 6) * (a - 9) + d3 * (a - 6) * (a - 9) * (a - 12);
}

BiquadCoefficients DesignShelvingBiquad(int16_t type, double f, double q, double g) {
    if (g == 0) return kIdentitySection;
    if (type < 1 || type > 6) return {};
    // The square root of the linear gain, about 1.413 for 6 dB. Types 1 to 3 leave 0 Hz alone and
    // reach the full gain a * a at 24 kHz; types 4 to 6 do the reverse.
    const double a = std::sqrt(std::pow(10.0, g / 20));
    // The mapping steps at 1: just below it gives 1.5, at 1 it gives 1.56. For q = 2 it is 1.62,
    // so the slope is 0.81 * sqrt(a).
    auto kq = [](double qq) { return qq < 1 ? qq + 0.5 : 0.06 * qq + 1.5; };
    double slope = 0, fs = 48000;
    // Only types 3 and 6 read q, and they keep the true rate. The other four have a fixed slope
    // and bend the frequency through ShelfWarpRate instead, where a higher rate means a smaller w0
    // for the same f.
    switch (type) {
    case 1: slope = (0.9 / 0.4) * std::sqrt(a); fs = ShelfWarpRate(0, g, f); break;
    case 2: slope = (1.578486 / 1.3081) * std::sqrt(a); fs = ShelfWarpRate(1, g, f); break;
    case 3: case 6: slope = std::sqrt(a) * kq(q) / q; break;
    case 4: slope = (0.9 / 0.4) * std::sqrt(a); fs = ShelfWarpRate(2, g, f); break;
    case 5: slope = (1.578486 / 1.3081) * std::sqrt(a); fs = ShelfWarpRate(3, g, f); break;
    }
    const double w0 = f * kTwoPi / fs;
    const double c = std::cos(w0), s = std::sin(w0);
    BiquadCoefficients r;
    if (type <= 3) {
        const double a0 = (a + 1) - (a - 1) * c + slope * s;
        r.b0 = a * ((a + 1) + (a - 1) * c + slope * s) / a0;
        r.b1 = -2 * a * ((a - 1) + (a + 1) * c) / a0;
        r.b2 = a * ((a + 1) + (a - 1) * c - slope * s) / a0;
        r.a1 = -2 * ((a - 1) - (a + 1) * c) / a0;
        r.a2 = -((a + 1) - (a - 1) * c - slope * s) / a0;
    } else {
        const double a0 = (a + 1) + (a - 1) * c + slope * s;
        r.b0 = a * ((a + 1) - (a - 1) * c + slope * s) / a0;
        r.b1 = 2 * a * ((a - 1) - (a + 1) * c) / a0;
        r.b2 = a * ((a + 1) - (a - 1) * c - slope * s) / a0;
        r.a1 = 2 * ((a - 1) + (a + 1) * c) / a0;
        r.a2 = -((a + 1) + (a - 1) * c - slope * s) / a0;
    }
    return r;
}

BiquadCoefficients DesignBandPassNotchBiquad(int16_t type, double f, double q, double g) {
    // The width in Hz sets c and the centre alone sets d, so each can change without moving the
    // other: f = 1000 with q = 4 is 250 Hz wide.
    const double bw = f / q;
    const double k = std::tan(bw * kPi / 48000.0);
    const double c = (k - 1) / (k + 1);
    const double d = -std::cos(f * kTwoPi / 48000.0);
    const double v = std::pow(10.0, g / 20);
    // Type 13 passes the centre with gain v and blocks 0 Hz and 24 kHz. Type 14 has its zero at
    // the centre and ignores g.
    if (type == 13) return {-d * (1 - c), c, v * (1 + c) / 2, 0, -v * (1 + c) / 2};
    if (type == 14) return {-d * (1 - c), c, (1 - c) / 2, d * (1 - c), (1 - c) / 2};
    return {};
}

BiquadCoefficients DesignAllPassBiquad(int16_t order, double f, double q) {
    if (order == 1) {
        const double k = std::tan(f * kPi / 48000.0);
        const double c = (k - 1) / (k + 1);
        // The numerator holds the denominator's coefficients in reverse order, here and for order
        // 2, which keeps the magnitude at 1 and changes only the phase. Order 1 ignores q.
        return {-c, 0, c, 1, 0};
    }
    if (order == 2) {
        const double w0 = f * kTwoPi / 48000.0;
        const double alpha = std::sin(w0) / (2 * q);
        const double a0 = 1 + alpha;
        return {2 * std::cos(w0) / a0, -(1 - alpha) / a0, (1 - alpha) / a0, -2 * std::cos(w0) / a0, 1};
    }
    return {};
}

float NxfPairMagnitudeDb(int16_t passFlag, const BiquadCoefficients& first, const BiquadCoefficients& second,
                         double frequency) {
    return nxfMagnitudeDb(passFlag, nxfPair(first, second, frequency));
}

float NxfPairPhase(int16_t, const BiquadCoefficients& first, const BiquadCoefficients& second, double frequency) {
    return nxfPhase(nxfPair(first, second, frequency));
}

BiquadGrid::BiquadGrid(std::span<const double> frequencies) {
    const std::size_t n = frequencies.size();
    for (auto* v : {&m_frequency, &m_t, &m_sign, &m_cw, &m_sw, &m_c2w, &m_s2w, &m_pairCw, &m_pairSw})
        v->assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = frequencies[i];
        m_frequency[i] = f;
        magnitudeTerm(f, m_t[i], m_sign[i]);
        const double w = f * kTwoPi / 48000.0;
        const double w2 = f * kFourPi / 48000.0;
        // Multiplied in the other order than w on purpose: the last bit can differ, and the
        // one-frequency nxfPair rounds this way. Using w here would make the two disagree.
        const double pairW = f / 48000.0 * kTwoPi;
        m_cw[i] = std::cos(w);
        m_sw[i] = std::sin(w);
        m_c2w[i] = std::cos(w2);
        m_s2w[i] = std::sin(w2);
        m_pairCw[i] = std::cos(pairW);
        m_pairSw[i] = std::sin(pairW);
    }
}

namespace {
// The arrays in evaluate hold this many points, so no caller may pass a longer range. 600 points
// are taken as 0 to 256, 256 to 512 and 512 to 600.
constexpr std::size_t kBlock = 256;
// Far more than the last-place differences of the vector routines can move a phase of up to 2 pi.
constexpr double kPhaseMargin = 4e-15;
}  // namespace

// One section over points [begin, end): the logarithms and arc tangents of the block go through
// the vector routines. A magnitude whose ratio is not a positive normal number is taken the
// one-frequency way, with its floors. A phase that a last-place difference could round to another
// single-precision value is taken again with std::atan, so the phases stay bit for bit those of
// BiquadPhaseRadians.
void BiquadGrid::evaluate(const BiquadCoefficients& s, std::size_t begin, std::size_t end, double* magnitude,
                          float* phase) const {
    // First pass without branches, so the compiler can take it two points at a time.
    double num[kBlock], den[kBlock], ratio[kBlock], slope[kBlock], re[kBlock], im[kBlock];
    const std::size_t n = end - begin;
    if (magnitude) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = begin + j;
            const double t = m_t[i], sign = m_sign[i];
            num[j] = quarterPower(s.b0, sign * s.b1, s.b2, t);
            den[j] = quarterPower(1.0, -sign * s.a1, -s.a2, t);
            ratio[j] = num[j] / den[j];
        }
    }
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = begin + j;
        const Parts p = sectionParts(s, m_cw[i], m_sw[i], m_c2w[i], m_s2w[i]);
        re[j] = p.nr * p.dr - p.ni * p.dq;
        im[j] = -(p.nr * p.dq + p.ni * p.dr);
        // Where re is 0 this quotient has no use; the last loop takes the angle from the sign of
        // im instead.
        slope[j] = im[j] / re[j];
    }
    // A ratio whose logarithm is not used is taken the one-frequency way, with its floors.
    bool ratioUsable[kBlock];
    if (magnitude) {
        for (std::size_t j = 0; j < n; ++j) {
            ratioUsable[j] = num[j] > 0 && den[j] > 0 && std::isnormal(ratio[j]);
            if (!ratioUsable[j]) ratio[j] = 1.0;
        }
    }
    if (magnitude) LogInPlace(ratio, n);
    AtanInPlace(slope, n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = begin + j;
        if (!(m_frequency[i] > 0)) {
            if (magnitude) magnitude[j] = 0;
            phase[j] = 0;
            continue;
        }
        if (magnitude)
            magnitude[j] = ratioUsable[j] ? kDbPerNeper * ratio[j] : magnitudeDb(s, m_t[i], m_sign[i]);
        const double x = re[j], y = im[j];
        double a;
        // The same quadrant rules as atan2Device, with the arc tangent already taken; a change to
        // one must be made in both.
        if (x > 0) {
            a = slope[j];
        } else if (x == 0) {
            a = sgn(y) * (kPi / 2);
        } else {
            a = slope[j] + sgn(y) * kPi;
            if (y == 0) a += kPi;
        }
        float single = static_cast<float>(a);
        if (static_cast<float>(a - kPhaseMargin) != single || static_cast<float>(a + kPhaseMargin) != single)
            single = static_cast<float>(atan2Device(y, x));
        phase[j] = single;
    }
}

void BiquadGrid::response(const BiquadCoefficients& s, std::span<double> magnitude, std::span<float> phase) const {
    const std::size_t n = std::min({size(), magnitude.size(), phase.size()});
    for (std::size_t b = 0; b < n; b += kBlock)
        evaluate(s, b, std::min(n, b + kBlock), magnitude.data() + b, phase.data() + b);
}

void BiquadGrid::phaseRadians(const BiquadCoefficients& s, std::span<float> phase) const {
    const std::size_t n = std::min(size(), phase.size());
    // Without a magnitude pointer evaluate skips the power ratios and their logarithms.
    for (std::size_t b = 0; b < n; b += kBlock) evaluate(s, b, std::min(n, b + kBlock), nullptr, phase.data() + b);
}

// Adds one section to running totals, so the caller must clear both spans before the first
// section. Decibels add where gains multiply. The phase sum is not wrapped and can pass pi after a
// few sections.
void BiquadGrid::accumulate(const BiquadCoefficients& s, std::span<double> magnitude, std::span<double> phase) const {
    const std::size_t n = std::min({size(), magnitude.size(), phase.size()});
    double blockMagnitude[kBlock];
    float blockPhase[kBlock];
    for (std::size_t b = 0; b < n; b += kBlock) {
        const std::size_t e = std::min(n, b + kBlock);
        evaluate(s, b, e, blockMagnitude, blockPhase);
        // Points at 0 Hz read 0 from evaluate, so adding them changes nothing.
        for (std::size_t i = b; i < e; ++i) {
            magnitude[i] += blockMagnitude[i - b];
            phase[i] += blockPhase[i - b];
        }
    }
}

void BiquadGrid::nxfPair(int16_t passFlag, const BiquadCoefficients& first, const BiquadCoefficients& second,
                         std::span<double> magnitude, std::span<float> phase) const {
    const std::size_t n = std::min({size(), magnitude.size(), phase.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // The qualified name is needed because the member function of the same name hides the free
        // one.
        const NxfPair p = platform::dsp::nxfPair(first, m_pairCw[i], m_pairSw[i],
                                                 sectionParts(second, m_cw[i], m_sw[i], m_c2w[i], m_s2w[i]));
        magnitude[i] = nxfMagnitudeDb(passFlag, p);
        phase[i] = nxfPhase(p);
    }
}

namespace {
// The last entry must stay the largest, since BellQCodeNearest limits its input to it.
constexpr std::array<double, 101> kBellQ = std::to_array<double>({
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89,
    0.94, 1.0, 1.06, 1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.4,
    2.5, 2.7, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.5, 4.8, 5.0, 5.3, 5.7, 6.0, 6.3, 6.7,
    7.1, 7.6, 8.0, 8.5, 9.0, 9.5, 10.1, 10.7, 11.3, 12.0, 12.7, 13.5, 14.0, 15.0, 16.0, 17.0,
    18.0, 19.0, 20.0, 21.0, 23.0, 24.0, 25.0, 27.0, 29.0, 30.0, 32.0, 34.0, 36.0, 38.0, 40.0,
    43.0, 45.0, 48.0, 51.0, 54.0, 57.0, 60.0, 64.0, 68.0, 72.0, 76.0, 81.0, 85.0, 91.0, 96.0,
    102, 108, 114, 121, 128});
}  // namespace

// std::to_array fixes the length from the values, so a missing or extra entry does not compile.
const std::array<double, 101> BellQTable = kBellQ;

// The all-pass grid is the bell grid shifted by five codes, with five lower values in front.
// Built from constants only, so it is constant-initialised and usable before main().
const std::array<double, 101> AllPassQTable = [] {
    std::array<double, 101> t{0.27, 0.3, 0.32, 0.35, 0.37};
    // Code 5 gets 0.4, code 21 gets 1.0 and code 100 gets 96; the last five bell values are not
    // reachable here.
    for (std::size_t c = 5; c <= 100; ++c) t[c] = kBellQ[c - 5];
    return t;
}();

// Returns false for an unknown type and leaves s as it was. Types 7, 8, 10 and 11 ignore the q
// passed in, and only types 0 to 6 and 13 use the gain.
bool DesignPeqBand(int16_t type, double f, double q, double gain, BiquadCoefficients& s) {
    switch (type) {
    case 0: s = DesignPeakingBiquad(f, q, gain); return true;
    case 1: case 2: case 3: case 4: case 5: case 6: s = DesignShelvingBiquad(type, f, q, gain); return true;
    case 7: s = DesignPassBiquad(1, 1, f, 1.0); return true;
    case 8: s = DesignPassBiquad(2, 1, f, 0.707); return true;
    case 9: s = DesignPassBiquad(2, 1, f, q); return true;
    case 10: s = DesignPassBiquad(1, 0, f, 1.0); return true;
    case 11: s = DesignPassBiquad(2, 0, f, 0.707); return true;
    case 12: s = DesignPassBiquad(2, 0, f, q); return true;
    case 13: case 14: s = DesignBandPassNotchBiquad(type, f, q, gain); return true;
    case 15: s = DesignAllPassBiquad(1, f, q); return true;
    case 16: s = DesignAllPassBiquad(2, f, q); return true;
    default: return false;
    }
}

double PeqQFromCode(int16_t type, uint8_t code) {
    const std::size_t c = std::min<std::size_t>(code, kPeqQCodeMax);  // the tables end at code 100
    if (type == 0) return BellQTable[c];
    // These types and the fallback use the raw code, not the limited one: code 20 gives 24 here
    // and 20 * 0.05 + 0.1 = 1.1 below.
    if (type == 13 || type == 14) return code + 4.0;
    if (type == 15 || type == 16) return AllPassQTable[c];
    return code * 0.05 + 0.1;
}

// The top bit is masked off and the rest counts half decibels up from -15: 0 is -15 dB, 30 is 0
// dB, 60 is 15 dB.
double PeqGainDbFromCode(uint8_t gainByte) { return (gainByte & 127) / 2.0 - 15; }

bool PeqBandBypassed(uint8_t gainByte) { return (gainByte & kPeqBypassBit) != 0; }

// std::nearbyint rounds half-way cases to even in the default rounding mode.
uint8_t PeqGainCodeFromDb(double db) {
    // The clamp does not stop NaN, and converting NaN to an integer is undefined. It becomes the
    // code of 0 dB, since (0 - min) * 2 is -min * 2.
    if (std::isnan(db)) return uint8_t(-kPeqGainMinDb * 2);
    const double code = std::nearbyint((std::clamp(db, kPeqGainMinDb, kPeqGainMaxDb) - kPeqGainMinDb) * 2);
    return uint8_t(std::clamp(code, 0.0, double(kPeqGainCodeMax)));
}

int PeqFrequencyHz(double hz) {
    if (std::isnan(hz)) return kPeqFrequencyMinHz;
    return int(std::nearbyint(std::clamp(hz, double(kPeqFrequencyMinHz), double(kPeqFrequencyMaxHz))));
}

int PeqFrequencyFromBytes(uint8_t high, uint8_t low) { return high * 256 + low; }

std::array<uint8_t, 2> PeqFrequencyBytes(int hz) {
    // Limited before the split, so the bytes stay in the range PeqFrequencyHz allows: 1000 Hz
    // becomes 3 and 232, and 3 * 256 + 232 is 1000 again.
    const int f = std::clamp(hz, kPeqFrequencyMinHz, kPeqFrequencyMaxHz);
    return {uint8_t(f / 256), uint8_t(f % 256)};
}

uint8_t BellQCodeNearest(double q) {
    // Zero, negative values and NaN have no usable logarithm and take the lowest code. The minimum
    // on the next line does the same job for infinity at the top end.
    if (!(q > 0)) return 0;
    const double target = std::log(std::min(q, BellQTable[kPeqQCodeMax]));
    uint8_t best = 0;
    double bestDistance = std::fabs(std::log(BellQTable[0]) - target);
    for (uint8_t c = 1; c <= kPeqQCodeMax; ++c) {
        const double distance = std::fabs(std::log(BellQTable[c]) - target);
        // Distances are ratios, not differences: 2.299 goes to 2.4 (code 31) although 2.2 is
        // closer by subtraction. The strict comparison keeps the lower code on a tie.
        if (distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace platform::dsp
