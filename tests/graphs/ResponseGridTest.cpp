/*
 * Checks a device's stored band and crossover curves against the same responses worked out
 * separately, point by point over the whole grid. Each test writes raw parameter bytes into the
 * device image, has the response slot computed, then builds the expected magnitude and phase and
 * compares them. The expected side takes its coefficients from the program's own design functions,
 * so evaluation, summing and unwrapping are tested here, not filter design. All of this works on
 * shared state, which the fixture resets before each test.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/numeric/PhaseWrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace editor::graphs;
namespace dsp = platform::dsp;

namespace {

constexpr int16_t kDevice = 2;

// The response formulas written out here step by step from their definition, one frequency at a
// time with their own sines and cosines, so the grid evaluation is checked against them and not
// against itself.
double refLog10(double x) { return x > 0 && std::isfinite(x) ? std::log10(x) : -200.0; }

// Squared sizes of numerator and denominator, written in s, the squared sine of half the digital
// angle at 48 kHz. The feedback terms are subtracted, so the denominator is 1 - a1 z^-1 - a2 z^-2.
// Zero frequency gives 0 dB by rule, and a result that is not finite gives -200.
double refMagnitudeDb(const BiquadCoefficients& c, double f) {
    if (f <= 0) return 0;
    const double sn = std::sin(f * 3.14159265358979 / 48000);
    const double s = sn * sn;
    const double n = std::pow((c.b0 + c.b1 + c.b2) / 2, 2) - s * (4 * c.b0 * c.b2 * (1 - s) + c.b1 * (c.b0 + c.b2));
    const double d = std::pow((1 - c.a1 - c.a2) / 2, 2) - s * (-4 * c.a2 * (1 - s) - c.a1 * (1 - c.a2));
    const double r = 10 * refLog10(n) - 10 * refLog10(d);
    return std::isfinite(r) ? r : -200;
}

// Builds the full-circle angle from atan. For negative x it adds half a turn with the sign of y:
// (-1, -1) gives pi/4 - pi = -3pi/4. With y = 0 that sign is zero, so the last term supplies +pi.
double refAtan2(double y, double x) {
    const double pi = 3.14159265358979;
    const double sg = y > 0 ? 1 : (y < 0 ? -1 : 0);
    if (x > 0) return std::atan(y / x);
    if (x == 0) return sg * (pi / 2);
    return std::atan(y / x) + sg * pi + (y == 0 ? pi : 0);
}

// The numerator at one frequency is nr - j ni, but the denominator is dr + j dq, because a1 and a2
// are subtracted. Code that combines the four fields depends on these signs.
struct RefParts { double nr, ni, dr, dq; };
RefParts refParts(const BiquadCoefficients& c, double f) {
    const double w = f * 6.28318530717958 / 48000, w2 = f * 12.56637061435916 / 48000;
    return {c.b0 + c.b1 * std::cos(w) + c.b2 * std::cos(w2), c.b1 * std::sin(w) + c.b2 * std::sin(w2),
            1 - c.a1 * std::cos(w) - c.a2 * std::cos(w2), c.a1 * std::sin(w) + c.a2 * std::sin(w2)};
}

float refPhase(const BiquadCoefficients& c, double f) {
    if (f <= 0) return 0;
    const RefParts p = refParts(c, f);
    // Angle of the numerator times the conjugate of the denominator. The division left out is by a
    // positive number and would not change the angle.
    return float(refAtan2(-(p.nr * p.dq + p.ni * p.dr), p.nr * p.dr - p.ni * p.dq));
}

// The NXF pair: (H1 +/- H2)^2 of a first-order all-pass of the first section's b0 and the second
// section's full response.
void refNxf(int16_t pass, const BiquadCoefficients& first, const BiquadCoefficients& second, double f,
            double& magnitude, float& phase) {
    using cd = std::complex<double>;
    const double w = f / 48000 * 6.28318530717958;
    // H1 from its real and imaginary parts as defined, so its rounding is the definition's.
    const double c = first.b0, cw = std::cos(w), sw = std::sin(w);
    // H1 is (c + z^-1) / (1 + c z^-1); this is the squared size of its denominator.
    const double den = (1 + c * cw) * (1 + c * cw) + (c * sw) * (c * sw);
    const cd h1(((c + cw) * (1 + c * cw) + sw * c * sw) / den, ((c + cw) * c * sw - (1 + c * cw) * sw) / den);
    const RefParts p = refParts(second, f);
    const cd h2 = cd(p.nr, -p.ni) / cd(p.dr, p.dq);
    const cd sum = (h1 + h2) * (h1 + h2), diff = -((h1 - h2) * (h1 - h2));
    // Two all-passes in step add to 2, squared 4, which is 12.04 dB, so taking off 12 puts the
    // pass band at about 0 dB. Pass 1 reads the sum, pass 0 the difference.
    magnitude = float(-12 + 20 * refLog10(pass == 1 ? std::abs(sum) : std::abs(diff)));
    // The phase follows the larger of the two at this frequency, not the requested pass, so both
    // passes share one phase curve. A tie goes to the difference.
    const cd chosen = float(std::abs(diff)) >= float(std::abs(sum)) ? diff : sum;
    phase = float(refAtan2(chosen.imag(), chosen.real()));
}

class ResponseGridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor::DeviceImages::reset();
        resetSatResponses();
        resetFrequencyGrid();
    }
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }

    // Magnitude within 1e-9 dB and phase within 1e-9 rad at every grid point.
    static void expectCurve(const Curve& got, const std::vector<double>& magnitude, const std::vector<float>& phase,
                            const std::string& what) {
        int bad = 0;
        for (int i = 0; i < kGridPoints && bad < 3; ++i) {
            if (std::fabs(got.magnitude[i] - magnitude[i]) > 1e-9 || std::fabs(got.phase[i] - phase[i]) > 1e-9) {
                ++bad;
                ADD_FAILURE() << what << " point " << i << ": " << got.magnitude[i] << " dB vs " << magnitude[i]
                              << ", " << got.phase[i] << " rad vs " << phase[i];
            }
        }
    }
};

}  // namespace

// Every PEQ type over the whole grid, at the ends of the device's ranges and in between.
TEST_F(ResponseGridFixture, EveryBandTypeMatchesTheFormulaOverTheWholeGrid) {
    struct Setting { int hz; uint8_t q, gain; };
    // Q and gain are raw bytes. A gain byte g means (g - 30) / 2 dB, so 0, 42 and 60 are -15, +6
    // and +15 dB.
    const Setting settings[] = {{20, 0, 0}, {1000, 16, 42}, {7777, 50, 17}, {15000, 100, 60}, {20000, 100, 0}, {20000, 0, 60}};
    const auto& f = frequencyGrid().frequency;
    for (uint8_t type = 0; type <= 17; ++type) {
        for (const Setting& s : settings) {
            uint8_t* p = params();
            // Band 51 of output 1 is the first entry in each of five blocks 16 bytes apart. The
            // frequency is split over two of them: 7777 is 30 * 256 + 97.
            p[357] = type; p[373] = uint8_t(s.hz >> 8); p[389] = uint8_t(s.hz & 255); p[405] = s.q; p[421] = s.gain;
            ComputeSatPeqBandResponse(kDevice, 51, 1);
            const PeqBand band = ReadPeqBand(kDevice, 51, 1);
            BiquadCoefficients section;
            std::vector<double> magnitude(kGridPoints, 0.0);
            std::vector<float> phase(kGridPoints, 0.0f);
            if (DesignPeqSection(band, section)) {
                for (int i = 0; i < kGridPoints; ++i) {
                    // Types 15 and 16 change the phase alone, so their magnitude must be exactly
                    // 0, without rounding left over from the formula.
                    magnitude[i] = type == 15 || type == 16 ? 0.0 : refMagnitudeDb(section, f[i]);
                    phase[i] = refPhase(section, f[i]);
                }
                platform::numeric::UnwrapPhaseSingle(phase);
            }
            expectCurve(deviceResponses(kDevice)->SatBandResponses[size_t(bandSlot(51, 1))], magnitude, phase,
                        "type " + std::to_string(type) + " at " + std::to_string(s.hz) + " Hz");
        }
    }
}

// Every crossover type, both passes, as cascades of the slope table and as NXF pairs.
TEST_F(ResponseGridFixture, EveryCrossoverTypeMatchesTheFormulaOverTheWholeGrid) {
    struct Stage { int16_t order; double q; };
    // Indexed by the crossover type byte; each entry lists the order and Q of the sections in
    // series. The empty entries 0, 13 and 14 mean a flat curve.
    const std::vector<std::vector<Stage>> cascades = {
        {}, {{1, 1.0}}, {{2, 0.707}}, {{1, 1.0}, {1, 1.0}}, {{2, 0.48}}, {{1, 1.0}, {2, 1.0}},
        {{2, 0.54}, {2, 1.3}}, {{2, 0.707}, {2, 0.707}}, {{2, 0.54}, {2, 0.806}},
        {{2, 0.518}, {2, 0.7}, {2, 1.932}}, {{2, 0.54}, {2, 0.707}, {2, 1.3}},
        {{2, 0.51}, {2, 0.6}, {2, 0.9}, {2, 2.583}}, {{2, 0.54}, {2, 0.54}, {2, 1.3}, {2, 1.3}}, {}, {}};
    const double nxfQ[] = {1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1};
    const auto& f = frequencyGrid().frequency;
    for (uint8_t type = 0; type <= 22; ++type) {
        for (int16_t selector : {0, 1}) {
            for (int hz : {20, 1234, 19000}) {
                uint8_t* p = params();
                const int at = selector == 0 ? 344 : 350;  // type, frequency high 2 further, low 4 further
                p[at] = type; p[at + 2] = uint8_t(hz >> 8); p[at + 4] = uint8_t(hz & 255);
                ComputeSatXoverResponse(kDevice, selector, 1);
                std::vector<double> magnitude(kGridPoints, 0.0);
                std::vector<float> phase(kGridPoints, 0.0f);
                if (type >= 15) {
                    const BiquadCoefficients first = dsp::DesignAllPassBiquad(1, hz, 1.0);
                    const BiquadCoefficients second = dsp::DesignAllPassBiquad(2, hz, nxfQ[type - 15]);
                    // Point 0 lies at 0 Hz and keeps the expected value 0 for both magnitude and
                    // phase.
                    for (int i = 1; i < kGridPoints; ++i) refNxf(selector, first, second, f[i], magnitude[i], phase[i]);
                } else {
                    // Section phases in single precision, summed in double.
                    std::vector<double> sum(kGridPoints, 0.0);
                    for (const Stage& st : cascades[type]) {
                        const BiquadCoefficients s = dsp::DesignPassBiquad(st.order, selector, hz, st.q);
                        for (int i = 1; i < kGridPoints; ++i) {
                            magnitude[i] += refMagnitudeDb(s, f[i]);
                            sum[i] += refPhase(s, f[i]);
                        }
                    }
                    for (int i = 0; i < kGridPoints; ++i) phase[i] = float(sum[i]);
                }
                // The index stops at 14 so that types 15 to 22 do not read past the table; that
                // entry is empty, so the second test decides for them. Curves without sections are
                // all zero and are not unwrapped.
                if (!cascades[std::min<size_t>(type, 14)].empty() || type >= 15)
                    platform::numeric::UnwrapPhaseSingle(phase);
                expectCurve(deviceResponses(kDevice)->SatXoverResponses[size_t(selector)], magnitude, phase,
                            "crossover " + std::to_string(type) + "/" + std::to_string(selector) + " at " +
                                std::to_string(hz) + " Hz");
            }
        }
    }
}
