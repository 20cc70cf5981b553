/*
 * Checks the crossover FIR design, the MIR phase correction and the stored-tap response code by
 * writing a device's parameter bytes, running a design call and reading back taps, responses and
 * latency. Byte 520 selects the path: 1 designs a crossover FIR, 2 a MIR, and 0 leaves the stored
 * taps alone and only computes their response. The code under test keeps its data in process-wide
 * state, so the fixture resets that state before each test that uses it. Expected values come from
 * closed formulas, from a separately run calculator, or from marker values that must survive a
 * refused or ignored call.
 */
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/FirCalculator.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace editor::graphs;
namespace FT = editor::FirTaps;

namespace {

constexpr int16_t kDevice = 2;

// Bin spacing is 48000 / 16384 = 2.9296875 Hz. The inverse below rounds to the nearest bin, so
// 1000 Hz gives 341, which lies at 999.02 Hz.
double gridHz(int i) { return i * 48000.0 / 16384.0; }
int gridIndex(double hz) { return int(std::lround(hz / (48000.0 / 16384.0))); }

class FirMirFixture : public ::testing::Test {
protected:
    // Taps, responses, phase folding, the frequency grid and the globals all outlive a test
    // object. Without these resets a language flag or a tap block left by one test would change
    // the next one's result.
    void SetUp() override {
        editor::DeviceImages::reset();
        FT::reset();
        resetSatResponses();
        resetPhaseFolding();
        resetFrequencyGrid();
        editor::resetGlobals();
    }
    // Every refusal is a box: scripted here so no test can wait on a real one.
    testsupport::ScriptedMessageBoxes boxes;
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }
    // Outputs are numbered from 1 in the design calls but stored from 0, hence the o - 1 here and
    // in the taps accessor.
    FT::Response& outResponse(int o) { return FT::state().OutputFirResponse[kDevice][size_t(o - 1)]; }
    auto& outTaps(int o) { return FT::state().OutputFirTaps[kDevice][size_t(o - 1)]; }
    // Writes the bytes a FIR crossover design reads for one output. 16-bit values are split into
    // separate high and low bytes that are not adjacent: 1000 Hz on output 1 puts 3 in byte 505
    // and 232 in byte 507, as 3 * 256 + 232 = 1000.
    void firDesignBytes(int o, int hz, int taps, uint8_t window, uint8_t user) {
        uint8_t* p = params();
        p[520] = 1;
        if (o == 1) { p[505] = uint8_t(hz >> 8); p[507] = uint8_t(hz & 255); }
        else { p[510] = uint8_t(hz >> 8); p[512] = uint8_t(hz & 255); }
        // Tap counts are interleaved by output: 470 and 471 hold the high bytes of outputs 1 and
        // 2, 472 and 473 the low bytes.
        p[470 + o - 1] = uint8_t(taps >> 8); p[472 + o - 1] = uint8_t(taps & 255);
        p[515 + o - 1] = window; p[513 + o - 1] = user;
    }
};

}  // namespace

// The peak is the largest signed value, not the largest magnitude: in {0, 0.5, -0.8, 0} the answer
// is 1, not 2. Equal peaks give the first index, and an empty list gives 0. With {0, 0, -0.3} the
// zero at index 0 already wins.
TEST(FindPeakTap, WorkedExamples) {
    struct Case { std::vector<double> x; int32_t expected; };
    for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{1, 0, 0}, 0}, Case{{0, 0.5, -0.8, 0}, 1},
                          Case{{0, -0.8, 0.5}, 1}, Case{{0, -0.5, 0.8}, 2}, Case{{0, 0.7, 0.7}, 1},
                          Case{{}, 0}, Case{{0, 0, -0.3}, 0}}) {
        EXPECT_EQ(FindPeakTap(c.x), c.expected);
    }
}

// A raw tap is a 24-bit two's complement number with 21 fractional bits, so 1.0 is 2^21 = 2097152
// and the range runs from -4 to just under 4. Negative values come back as positive integers: -1
// step is 16777215. Values outside the range stick at 0x7FFFFF or 0x800000 instead of wrapping.
// Halves round to the even neighbour, which is why both 1.5 and 2.5 steps give 2.
TEST(QuantiseTap, DeviceFormatWithSaturation) {
    struct Case { double value; int32_t raw; };
    for (const Case& c : {Case{1.0, 2097152}, Case{-4.0, 8388608}, Case{-1.0 / 2097152, 16777215},
                          Case{4.0, 0x7FFFFF}, Case{7.5, 0x7FFFFF}, Case{-9.0, 0x800000},
                          Case{0.5 / 2097152, 0}, Case{1.5 / 2097152, 2}, Case{2.5 / 2097152, 2}}) {
        EXPECT_EQ(QuantiseTap(c.value), c.raw) << c.value;
    }
    EXPECT_EQ(common::ZazPayload::TapToValue(8388608), -4.0);
    EXPECT_EQ(common::ZazPayload::TapToValue(16777215), -1.0 / 2097152);
    EXPECT_EQ(common::ZazPayload::TapToValue(2097152), 1.0);
}

// A lone unit tap at index 48 is a pure delay, so the magnitude must be 0 dB and the phase zero
// once the peak tap's delay is taken out.
TEST_F(FirMirFixture, StoredImpulseGivesLatencyAndAFlatDelayFreePhase) {
    params()[520] = 0;
    outTaps(1).fill(0);
    outTaps(1)[48] = common::ZazPayload::kTapOne;
    DesignFirXover(kDevice, 1);
    EXPECT_DOUBLE_EQ(FT::state().OutputFirLatency[kDevice][0], 48 * 0.0208);
    // Latency uses the rounded 0.0208 ms per tap, so 48 taps give 0.9984 ms and not the exact 1 ms
    // of 48 samples at 48 kHz.
    EXPECT_LT(FT::state().OutputFirLatency[kDevice][0], 1.0);
    for (int i = 0; i < kGridPoints; i += 37) {
        ASSERT_NEAR(outResponse(1).magnitude[size_t(i)], 0.0, 1e-9);
        ASSERT_NEAR(outResponse(1).phase[size_t(i)], 0.0, 1e-4) << i;
    }
    // Mode 0 designs nothing: the block is as it was.
    EXPECT_EQ(outTaps(1)[48], common::ZazPayload::kTapOne);
}

TEST_F(FirMirFixture, TapCountBytesAreCheckedBeforeTheDesign) {
    // An output's set holds 512 taps: a count the design cannot take is designed with 512 taps and
    // written back as 512, the 1024 an input set holds included.
    struct Case { uint8_t hi, lo; int taps; uint8_t hiAfter, loAfter; };
    for (const Case& c : {Case{1, 0, 256, 1, 0}, Case{0, 255, 512, 2, 0}, Case{2, 1, 512, 2, 0}, Case{1, 128, 384, 1, 128},
                          Case{4, 0, 512, 2, 0}}) {
        firDesignBytes(1, 1000, 0, 4, 0);  // Hamming: its end taps are not zero
        // Replaces the zero count written by the helper. The pair is read as hi * 256 + lo, so {1,
        // 128} is 384 and is kept, while {0, 255} and {2, 1} are 255 and 513 and both become 512.
        params()[470] = c.hi; params()[472] = c.lo;
        // A non-zero filler shows that the design clears the block beyond its own taps; a leftover
        // 12345 would fail the zero check below.
        outTaps(1).fill(12345);
        DesignFirXover(kDevice, 1);
        EXPECT_EQ(params()[470], c.hiAfter);
        EXPECT_EQ(params()[472], c.loAfter);
        EXPECT_NE(outTaps(1)[size_t(c.taps - 1)], 0);    // symmetric design: the last tap is in use
        if (c.taps < 512) {
            EXPECT_EQ(outTaps(1)[size_t(c.taps)], 0);
        }
        // An even, symmetric design has two equal centre taps and the first counts as the peak.
        // For 512 taps these are 255 and 256, so the latency is 255 * 0.0208 ms.
        EXPECT_DOUBLE_EQ(FT::state().OutputFirLatency[kDevice][0], (c.taps / 2 - 1) * 0.0208);
    }
}

// Output 1 is designed as a low-pass and output 2 as a band-pass that ends at 20 kHz. Each is
// measured on the computed response, outside a transition band whose width comes from the
// calculator for the same window, attenuation and tap count.
TEST_F(FirMirFixture, FirCrossoverMeetsItsEdgesOnTheComputedResponse) {
    struct Case { int output, hz, taps; uint8_t window, user; double att; };
    for (const Case& c : {Case{1, 1000, 512, 5, 0, 75}, Case{1, 100, 512, 3, 0, 43}, Case{2, 2000, 512, 4, 0, 53},
                          Case{2, 1500, 256, 1, 40, 61}, Case{1, 3000, 384, 9, 0, 64},
                          Case{1, 2000, 512, 6, 0, 108}, Case{2, 2000, 512, 8, 0, 112}}) {
        SCOPED_TRACE(testing::Message() << "output " << c.output << " hz " << c.hz << " window " << int(c.window));
        firDesignBytes(c.output, c.hz, c.taps, c.window, c.user);
        DesignFirXover(kDevice, c.output);
        const double edge = std::max(250, c.hz);  // designs below 250 Hz are made at 250 Hz
        const auto& mag = outResponse(c.output).magnitude;
        // -6 dB at the edge: the nearest grid points bracket it.
        const int k = int(edge / gridHz(1));
        EXPECT_LT(std::min(mag[size_t(k)], mag[size_t(k + 1)]), -5.5);
        EXPECT_GT(std::max(mag[size_t(k)], mag[size_t(k + 1)]), -6.5);
        const double width = platform::dsp::FirCalculator::transitionWidthHz(c.window, c.att, c.taps);
        // Starts below any level expected here, so the first stopband bin replaces it.
        double worst = -1000;
        if (c.output == 1) {
            for (int i = gridIndex(edge + width) + 1; i < kGridPoints; ++i) worst = std::max(worst, mag[size_t(i)]);
        } else {
            // Starts at bin 1, leaving 0 Hz out of the band-pass check. The loop after it checks
            // the passband, which must stay within 0.5 dB of flat.
            for (int i = 1; i < gridIndex(edge - width); ++i) worst = std::max(worst, mag[size_t(i)]);
            for (int i = gridIndex(edge + width) + 1; i < gridIndex(20000 - width); ++i)
                ASSERT_NEAR(mag[size_t(i)], 0.0, 0.5) << gridHz(i);
        }
        // Taps of 21 fractional bits leave a floor near -100 dB; the design itself goes deeper
        // (checked on the calculator's own taps).
        EXPECT_LE(worst, -std::min(c.att - 3, 95.0));
        // The peak tap's delay is removed; an even tap count leaves the half sample between the
        // peak and the true centre.
        const int probe = c.output == 1 ? gridIndex(edge / 4) : gridIndex(edge * 3);
        // Phase in radians of a half-sample delay at the probe. For output 2 with a 2000 Hz edge
        // the probe is 6000 Hz, which gives -pi / 8, about -0.393. The remainder in the next check
        // makes whole turns irrelevant.
        const double halfSample = -2 * M_PI * gridHz(probe) * 0.5 / 48000;
        EXPECT_NEAR(std::remainder(outResponse(c.output).phase[size_t(probe)] - halfSample, 2 * M_PI), 0.0, 0.02);
    }
}

// Designs the same filter on a separate calculator with the expected attenuation given outright,
// then compares quantised taps. Both sides pass through the same rounding, so the integers must
// match exactly. The user value of 9 in the Blackman case must have no effect on the result.
TEST_F(FirMirFixture, WindowAttenuationReachesTheDesigner) {
    // Kaiser with a user value of 40 designs as 61 dB; Blackman as 75 dB.
    struct Case { uint8_t window, user; double att; };
    for (const Case& c : {Case{1, 40, 61}, Case{5, 9, 75}, Case{10, 0, 21}, Case{42, 0, 21}}) {
        firDesignBytes(1, 2000, 512, c.window, c.user);
        DesignFirXover(kDevice, 1);
        platform::dsp::FirCalculator reference;
        if (c.window > 10) {
            // An unknown window cannot be designed: the refusal is shown.
            EXPECT_EQ(boxes.shown().size(), 1u);
            continue;
        }
        ASSERT_EQ(reference.design(512, 0, 2000, 20000, c.window, c.att), 0);
        for (int i = 0; i < 512; i += 31) EXPECT_EQ(outTaps(1)[size_t(i)], QuantiseTap(reference.taps()[size_t(i)]));
    }
}

// The markers 777, 1.25 and 9.5 stand in the taps, the response and the latency beforehand. All
// three must survive, so a refusal has to come before anything is stored.
TEST_F(FirMirFixture, RefusedDesignShowsTheMessageAndKeepsEverything) {
    firDesignBytes(2, 21000, 512, 3, 0);  // a band-pass from 21 kHz up to 20 kHz cannot exist
    outTaps(2).fill(777);
    outResponse(2).magnitude.assign(kGridPoints, 1.25);
    FT::state().OutputFirLatency[kDevice][1] = 9.5;
    DesignFirXover(kDevice, 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString("Wrong XOver paramaters"));
    EXPECT_EQ(outTaps(2)[0], 777);
    EXPECT_EQ(outResponse(2).magnitude[10], 1.25);
    EXPECT_EQ(FT::state().OutputFirLatency[kDevice][1], 9.5);

    // The message text follows the language flag at the moment of the refusal. Boxes accumulate in
    // the script, so the second refusal is entry 1.
    editor::globals().LanguageFlag = 1;
    DesignFirXover(kDevice, 2);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("错误的分频参数"));
}

// The MIR must cancel the phase of the high-pass and low-pass without changing their magnitude.
// The test subtracts both filters' dB from the output's response, leaving the MIR alone, and
// expects the total phase to stay close to zero.
TEST_F(FirMirFixture, MirStraightensTheOutputPhase) {
    struct Case { int output; uint8_t hpType; int hp; uint8_t lpType; int lp; };
    for (const Case& c : {Case{1, 7, 500, 7, 5000}, Case{2, 11, 400, 12, 4000}, Case{1, 17, 800, 3, 8000},
                          Case{2, 2, 1000, 22, 6000}}) {
        SCOPED_TRACE(testing::Message() << "output " << c.output << " types " << int(c.hpType) << "/" << int(c.lpType));
        uint8_t* p = params();
        const int o = c.output - 1;
        // Mode 2 takes its filter types from 521 to 524 and its frequencies from 346 to 349 and
        // 352 to 355, again interleaved by output.
        p[520] = 2;
        p[521 + o] = c.hpType; p[523 + o] = c.lpType;
        p[346 + o] = uint8_t(c.hp >> 8); p[348 + o] = uint8_t(c.hp & 255);
        p[352 + o] = uint8_t(c.lp >> 8); p[354 + o] = uint8_t(c.lp & 255);
        p[525] = 0;
        outTaps(c.output)[300] = 4242;
        DesignMirXover(kDevice, c.output);
        SatDeviceResponses& r = *deviceResponses(kDevice);
        // Each output owns two neighbouring entries, high-pass first: output 2 uses 2 and 3.
        const auto& hp = r.SatXoverResponses[size_t(2 * o)];
        const auto& lp = r.SatXoverResponses[size_t(2 * o + 1)];
        const double g = r.MirLatencyMs[size_t(o)] / 0.0208;
        EXPECT_GT(g, 0);
        EXPECT_EQ(outTaps(c.output)[300], 4242);  // taps past the MIR's 256 are not touched
        // Stays a factor of 1.5 inside both edges. For 500 and 5000 Hz only about 750 to 3333 Hz
        // is held to the 0.5 dB and 10 degree limits.
        for (int i = gridIndex(1.5 * c.hp) + 1; i < gridIndex(c.lp / 1.5); ++i) {
            const double mirDb = outResponse(c.output).magnitude[size_t(i)] - hp.magnitude[size_t(i)] - lp.magnitude[size_t(i)];
            ASSERT_NEAR(mirDb, 0.0, 0.5) << gridHz(i);
            const double total = outResponse(c.output).phase[size_t(i)];
            ASSERT_NEAR(std::remainder(total, 2 * M_PI) * 180 / M_PI, 0.0, 10.0) << gridHz(i);
        }
    }
}

// No filter types are set, so there is no phase to correct. The impulse sits at tap 0 and adds no
// delay, which is why the latency is exactly zero. Tap 256 keeps its 5 because the MIR owns only
// the first 256 taps.
TEST_F(FirMirFixture, MirWithNothingToDesignIsAUnitImpulse) {
    uint8_t* p = params();
    p[520] = 2;
    outTaps(1).fill(5);
    DesignMirXover(kDevice, 1);
    EXPECT_EQ(outTaps(1)[0], common::ZazPayload::kTapOne);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(outTaps(1)[size_t(i)], 0);
    EXPECT_EQ(outTaps(1)[256], 5);
    EXPECT_EQ(deviceResponses(kDevice)->MirLatencyMs[0], 0.0);
    for (int i = 0; i < kGridPoints; i += 101) {
        ASSERT_NEAR(outResponse(1).magnitude[size_t(i)], 0.0, 1e-9);
        ASSERT_NEAR(outResponse(1).phase[size_t(i)], 0.0, 1e-6);
    }
}

TEST_F(FirMirFixture, MinimizeLatencyShortensTheMirDelay) {
    uint8_t* p = params();
    p[520] = 2;
    p[522] = 7; p[524] = 7;
    p[347] = 300 >> 8; p[349] = 300 & 255;
    p[353] = 3000 >> 8; p[355] = 3000 & 255;
    DesignMirXover(kDevice, 2);
    const double full = deviceResponses(kDevice)->MirLatencyMs[1];
    // The filters stay the same between the two designs and only this bit changes, so the shorter
    // delay can come from nothing else.
    p[525] = 2;  // bit 1: output 2
    DesignMirXover(kDevice, 2);
    const double shortLatency = deviceResponses(kDevice)->MirLatencyMs[1];
    EXPECT_GT(shortLatency, 0);
    EXPECT_LT(shortLatency, full);
}

// The last argument of these calls selects the FIR: 1 is the second input set, and 2 is an output
// whose number, counted from 1, is the argument before it.
TEST_F(FirMirFixture, FlatFirsAndTheMirRedesignInModeTwo) {
    SetFirFlat(kDevice, 0, 1);
    EXPECT_EQ(FT::state().InputFirTaps[kDevice][1][0], common::ZazPayload::kTapOne);
    EXPECT_NEAR(FT::state().InputFirResponse[kDevice][1].magnitude[700], 0.0, 1e-9);
    outTaps(2).fill(3);
    SetFirFlat(kDevice, 2, 2);
    EXPECT_EQ(outTaps(2)[0], common::ZazPayload::kTapOne);
    EXPECT_EQ(outTaps(2)[511], 0);
    EXPECT_EQ(FT::state().OutputFirLatency[kDevice][1], 0.0);

    // In MIR mode a tap block's response means the MIR's: both are designed again.
    uint8_t* p = params();
    p[520] = 2;
    p[521] = 7; p[346] = 1000 >> 8; p[348] = 1000 & 255;
    std::array<int32_t, 512> junk{};
    junk.fill(99);
    // The junk taps are passed but must not decide the result. A positive MIR latency proves that
    // the call went through the MIR design.
    ComputeFirResponse(kDevice, 1, 2, junk);
    EXPECT_GT(deviceResponses(kDevice)->MirLatencyMs[0], 0);
    // Mode 3: nothing at all.
    p[520] = 3;
    // No latency can be negative, so -1 surviving shows that nothing was written.
    deviceResponses(kDevice)->MirLatencyMs[0] = -1;
    ComputeFirResponse(kDevice, 1, 2, junk);
    EXPECT_EQ(deviceResponses(kDevice)->MirLatencyMs[0], -1);
    // Out-of-range arguments are ignored.
    SetFirFlat(kDevice, 0, 5);
    SetFirFlat(40, 1, 2);
    DesignFirXover(kDevice, 3);
    DesignMirXover(-1, 1);
}

TEST_F(FirMirFixture, StoredTapResponsesOfInputAndOutputFirs) {
    // An input FIR that halves and delays by 10 taps: -6.02 dB, latency removed.
    std::array<int32_t, 1024> input{};
    input[10] = common::ZazPayload::kTapOne / 2;
    ComputeFirResponse(kDevice, 0, 1, input);
    const auto& in = FT::state().InputFirResponse[kDevice][1];
    for (int i = 0; i < kGridPoints; i += 211) {
        ASSERT_NEAR(in.magnitude[size_t(i)], 20 * std::log10(0.5), 1e-9);
        ASSERT_NEAR(in.phase[size_t(i)], 0.0, 1e-4);
    }
    // Input FIRs have no latency entry; an output FIR's is its peak tap.
    EXPECT_EQ(FT::state().OutputFirLatency[kDevice][0], 0.0);
    std::array<int32_t, 512> output{};
    output[3] = 16777215;  // -1/2^21: the strongest tap is negative
    output[1] = 1;
    ComputeFirResponse(kDevice, 2, 2, output);
    // Tap 1 is the peak although tap 3 is just as large in magnitude, because the peak search goes
    // by signed value.
    EXPECT_DOUBLE_EQ(FT::state().OutputFirLatency[kDevice][1], 1 * 0.0208);
    auto& out = FT::state().OutputFirResponse[kDevice][1];
    // One step up and one step down sum to zero at 0 Hz, where the logarithm has no finite value;
    // the response holds -400 dB there.
    EXPECT_NEAR(out.magnitude[0], -400.0, 1e-9);  // the two taps cancel at 0 Hz
    // A kind outside 0..2 stores nothing.
    out.magnitude.assign(kGridPoints, 1.0);
    ComputeFirResponse(kDevice, 2, 3, output);
    EXPECT_EQ(FT::state().OutputFirResponse[kDevice][1].magnitude[5], 1.0);
}

// The axis is log10(f / 20), so 20 Hz lies at 0 and bin 6826, at 19998.05 Hz, just under 3. Bin 0
// would be minus infinity and is set to -10. Setting up the calculators afterwards must leave the
// same frequencies.
TEST(FrequencyGrid, BuiltFromTheCalculatorsBins) {
    resetFrequencyGrid();
    const auto& grid = frequencyGrid();
    ASSERT_EQ(grid.frequency.size(), size_t(kGridPoints));
    EXPECT_EQ(grid.frequency[1], 2.9296875);
    EXPECT_EQ(grid.axis[0], -10.0);
    EXPECT_DOUBLE_EQ(grid.axis[6826], std::log10(6826 * 2.9296875 / 20));
    InitDspCalculators();
    EXPECT_EQ(frequencyGrid().frequency[6826], 6826 * 48000.0 / 16384);
    // A short or broken bin list is refused and the grid stays.
    EXPECT_FALSE(BuildFrequencyGrid(std::vector<double>(100, 1.0)));
    // With 8193 entries, 16384 / 2 + 1, this list is not short; the NaN is what breaks it.
    std::vector<double> bad(8193, 1.0);
    bad[5] = std::nan("");
    EXPECT_FALSE(BuildFrequencyGrid(bad));
    EXPECT_EQ(frequencyGrid().frequency[1], 2.9296875);
}
