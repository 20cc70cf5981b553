/*
 * Tests the numbers behind the graph: decoding of raw parameter bytes, the response of each band
 * and crossover, and the sums that form the input and output curves. The first group writes bytes
 * into the device image, computes one element and reads its slot at a grid point where the exact
 * value is known. The channel tests skip that stage and fill the slots with marker values, so that
 * a sum shows which elements went into it. Images, filter taps, responses and the grid are shared
 * between tests and are reset first. Slots hold phase in radians, while the finished channel
 * curves hold it in degrees.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatChannelResponse.h"
#include "editor/graphs/SatResponses.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor::graphs;

namespace {

constexpr int16_t kDevice = 3;
// Grid points are 2.9296875 Hz apart, and 1024 * 2.9296875 = 3000. Filters tuned to 3000 Hz can
// thus be checked exactly at their corner, without an error from a neighbouring point.
constexpr int kP3000 = 1024;  // grid point of exactly 3000 Hz

class SatResponsesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor::DeviceImages::reset();
        editor::FirTaps::reset();
        resetSatResponses();
        resetPhaseFolding();
        resetFrequencyGrid();
    }
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }
    uint8_t* info() { return editor::DeviceImages::state().SatInfoBlocks[kDevice].data(); }
    SatDeviceResponses& r() { return *deviceResponses(kDevice); }
    // The 51 input bands, 0 to 50, are stored field by field: five blocks of 51 bytes, with the
    // frequency split into a high and a low byte.
    void inputBand(int b, uint8_t type, int hz, uint8_t q, uint8_t gain) {
        uint8_t* p = params();
        p[35 + b] = type; p[86 + b] = uint8_t(hz >> 8); p[137 + b] = uint8_t(hz & 255); p[188 + b] = q; p[239 + b] = gain;
    }
    // Takes output 1 or 2 and band 51 to 58. The two outputs alternate inside each block: band 53
    // of output 2 gives k = 2 * 2 + 1 = 5, so its type is byte 362.
    void outputBand(int o, int b, uint8_t type, int hz, uint8_t q, uint8_t gain) {
        const int k = (b - 51) * 2 + (o - 1);
        uint8_t* p = params();
        p[357 + k] = type; p[373 + k] = uint8_t(hz >> 8); p[389 + k] = uint8_t(hz & 255); p[405 + k] = q; p[421 + k] = gain;
    }
    static void fill(Curve& c, double mag, double phase) {
        std::fill(c.magnitude.begin(), c.magnitude.end(), mag);
        std::fill(c.phase.begin(), c.phase.end(), phase);
    }
    // Compares exactly and without tolerance, since silent elements must store true zeros. A NaN
    // also makes it return false.
    static bool allZero(const Curve& c) {
        for (int i = 0; i < kGridPoints; ++i)
            if (c.magnitude[i] != 0 || c.phase[i] != 0) return false;
        return true;
    }
};

}  // namespace

TEST_F(SatResponsesFixture, BandDecoding) {
    struct Case { uint8_t type, q, gain; double expectQ, expectGain; int16_t bypass; };
    // The Q byte is read according to the type: 16 means 1.0 for type 0 but 20.0 for type 13. The
    // top bit of the gain byte is the bypass flag, so 158 is 128 + 30, a bypassed band at 0 dB.
    for (const Case& c : {Case{0, 16, 30, 1.0, 0, 0}, Case{13, 16, 0, 20.0, -15, 0}, Case{9, 18, 60, 1.0, 15, 0},
                          Case{15, 21, 158, 1.0, 0, 1}, Case{3, 0, 31, 0.1, 0.5, 0}}) {
        inputBand(4, c.type, 1234, c.q, c.gain);
        const PeqBand b = ReadPeqBand(kDevice, 4, 0);
        EXPECT_EQ(b.frequency, 1234);
        EXPECT_NEAR(b.q, c.expectQ, 1e-12) << int(c.type);
        EXPECT_EQ(b.gain, c.expectGain);
        EXPECT_EQ(b.bypass, c.bypass);
        EXPECT_EQ(b.type, c.type);
    }
    // Output bands interleave the two outputs byte by byte.
    outputBand(2, 53, 0, 3000, 16, 40);
    const PeqBand out = ReadPeqBand(kDevice, 53, 2);
    EXPECT_EQ(out.frequency, 3000);
    EXPECT_EQ(out.gain, 5);
    // The same band of output 1 sits one byte before and must still read as unset.
    EXPECT_EQ(ReadPeqBand(kDevice, 53, 1).frequency, 0);
    EXPECT_EQ(ReadPeqBand(kDevice, 51, 0).bypass, 1);  // no such band on the input side
    // An unknown device yields a bypassed band, so a caller needs no separate error value.
    EXPECT_EQ(ReadPeqBand(99, 1, 0).bypass, 1);
}

TEST_F(SatResponsesFixture, BellReadsItsGainAtItsFrequencyAndZeroAtZeroHz) {
    inputBand(2, 0, 3000, 16, 48);  // +9 dB, Q 1
    ComputeSatPeqBandResponse(kDevice, 2, 0);
    const Curve& c = r().SatBandResponses[2];
    // A bell has exactly its set gain at its centre: byte 48 is (48 - 30) / 2 = 9 dB.
    EXPECT_NEAR(c.magnitude[kP3000], 9.0, 1e-9);
    EXPECT_EQ(c.magnitude[0], 0);
    EXPECT_EQ(c.phase[0], 0);
    EXPECT_NEAR(c.magnitude[10], 0.0, 0.05);
    // Output 2 band 58 lands in slot 66.
    outputBand(2, 58, 0, 3000, 16, 18);  // -6 dB
    ComputeSatPeqBandResponse(kDevice, 58, 2);
    // Output 2 bands are stored 8 slots after those of output 1, so band 58 goes to 58 + 8 = 66.
    EXPECT_NEAR(r().SatBandResponses[66].magnitude[kP3000], -6.0, 1e-9);
}

TEST_F(SatResponsesFixture, BypassedAllPassAndUnknownBands) {
    inputBand(0, 8, 3000, 0, 30 | 128);  // LP-2, bypassed
    ComputeSatPeqBandResponse(kDevice, 0, 0);
    EXPECT_TRUE(allZero(r().SatBandResponses[0]));

    inputBand(1, 16, 3000, 21, 30);  // AP-2
    ComputeSatPeqBandResponse(kDevice, 1, 0);
    double maxPhase = 0;
    for (int i = 0; i < kGridPoints; ++i) {
        ASSERT_EQ(r().SatBandResponses[1].magnitude[i], 0.0);
        maxPhase = std::max(maxPhase, std::fabs(r().SatBandResponses[1].phase[i]));
    }
    // A second-order all-pass has turned by pi at its centre frequency, so a working phase curve
    // must go beyond 3 radians.
    EXPECT_GT(maxPhase, 3.0);

    // "Ext" and unknown codes contribute nothing, whatever section was evaluated last.
    for (uint8_t type : {17, 18, 200}) {
        inputBand(5, 0, 3000, 16, 60);
        ComputeSatPeqBandResponse(kDevice, 5, 0);
        inputBand(6, type, 3000, 16, 60);
        // Fills the slot with 7 first, so the zeros below prove that it was overwritten and not
        // merely left alone.
        fill(r().SatBandResponses[6], 7, 7);
        ComputeSatPeqBandResponse(kDevice, 6, 0);
        EXPECT_TRUE(allZero(r().SatBandResponses[6])) << int(type);
    }
}

TEST_F(SatResponsesFixture, BandPhaseIsUnwrapped) {
    inputBand(3, 16, 3000, 40, 30);  // narrow AP-2: passes through +/-pi near 3000 Hz
    ComputeSatPeqBandResponse(kDevice, 3, 0);
    const auto& ph = r().SatBandResponses[3].phase;
    // A wrapped curve would show a step of nearly 2 pi where the phase passes pi. Neighbouring
    // grid points of an unwrapped one stay less than pi apart.
    for (int i = 1; i < kGridPoints; ++i) ASSERT_LT(std::fabs(ph[i] - ph[i - 1]), M_PI) << i;
}

TEST_F(SatResponsesFixture, CrossoverCascadesAtTheirCorner) {
    uint8_t* p = params();
    struct Case { uint8_t type; double expected; };
    // Each cookbook low-pass section reads exactly its Q at the corner, a first-order one 1/sqrt(2).
    for (const Case& c : {Case{3, 20 * std::log10(0.5)},
                          Case{11, 20 * std::log10(0.51 * 0.6 * 0.9 * 2.583)},
                          Case{7, 20 * std::log10(0.707 * 0.707)},
                          Case{5, 20 * std::log10(std::sqrt(0.5) * 1.0)}}) {
        p[350] = c.type;  // output 1 low-pass, modes 0 and 1
        p[352] = 3000 >> 8; p[354] = 3000 & 255;
        ComputeSatXoverResponse(kDevice, 1, 1);
        EXPECT_NEAR(r().SatXoverResponses[1].magnitude[kP3000], c.expected, 1e-6) << int(c.type);
        EXPECT_EQ(r().SatXoverResponses[1].magnitude[0], 0);
        EXPECT_EQ(r().SatXoverResponses[1].phase[0], 0);
    }
}

TEST_F(SatResponsesFixture, CrossoverTypeBytesFollowTheOutputMode) {
    uint8_t* p = params();
    p[345] = 2;  // output 2 high-pass in modes 0 and 1: BW12
    p[522] = 0;  // output 2 high-pass in mode 2: bypass
    p[347] = 3000 >> 8; p[349] = 3000 & 255;
    for (uint8_t mode : {0, 1, 2}) {
        p[520] = mode;
        const XoverParams x = ReadXoverParams(kDevice, 0, 2);
        // The frequency bytes are common to all modes; only the place of the type byte changes
        // with the mode.
        EXPECT_EQ(x.frequency, 3000);
        EXPECT_EQ(x.type, mode == 2 ? 0 : 2);
        ComputeSatXoverResponse(kDevice, 0, 2);
        EXPECT_EQ(allZero(r().SatXoverResponses[2]), mode == 2);
    }
    // Channel 0 with selector 0 reads type 0 and stores nothing but zeros in slot 4.
    p[31] = 7; p[32] = 0; p[33] = 100;
    // Marker values make sure that the zeros expected next were really written.
    fill(r().SatXoverResponses[4], 1, 1);
    ComputeSatXoverResponse(kDevice, 0, 0);
    EXPECT_TRUE(allZero(r().SatXoverResponses[4]));
    // Selector 2 is the one that reads the input high-pass type from byte 31; the same bytes gave
    // silence with selector 0 above.
    ComputeSatXoverResponse(kDevice, 2, 0);
    EXPECT_FALSE(allZero(r().SatXoverResponses[4]));
    EXPECT_LT(r().SatXoverResponses[4].magnitude[5], -20);  // 100 Hz high-pass at 14.6 Hz
}

TEST_F(SatResponsesFixture, SelectorTwoOnAnOutputTouchesNoSlot) {
    // Selector 2 names the input high-pass; on an output channel it names nothing, so the other
    // output's high-pass (slot 2) and the input's (slot 4) keep what they hold.
    uint8_t* p = params();
    p[344] = 2; p[345] = 2;
    p[346] = 3000 >> 8; p[348] = 3000 & 255;
    p[347] = 3000 >> 8; p[349] = 3000 & 255;
    for (int16_t channel : {1, 2}) {
        // The marker goes into all five slots, so a write to a wrong slot is noticed, and so is
        // one to the channel's own slots.
        for (size_t slot = 0; slot < 5; ++slot) fill(r().SatXoverResponses[slot], 5, 0.5);
        ComputeSatXoverResponse(kDevice, 2, channel);
        for (size_t slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(r().SatXoverResponses[slot].magnitude[kP3000], 5) << channel << " slot " << slot;
            EXPECT_EQ(r().SatXoverResponses[slot].phase[kP3000], 0.5) << channel << " slot " << slot;
        }
    }
    EXPECT_EQ(xoverSlot(2, 1), -1);
    EXPECT_EQ(xoverSlot(2, 2), -1);
    struct Case { int16_t selector, channel; int slot; };
    // For an output the slot is (channel - 1) * 2 + selector, so selector 1 on output 2 gives 3.
    // Channel 0 has the single slot 4, for selector 0 as well as 2.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{0, 2, 2}, Case{1, 2, 3}, Case{2, 0, 4}, Case{0, 0, 4}})
        EXPECT_EQ(xoverSlot(c.selector, c.channel), c.slot) << c.selector << "/" << c.channel;
}

TEST_F(SatResponsesFixture, NxfSlopesAndHiddenCodes) {
    uint8_t* p = params();
    p[346] = 1000 >> 8; p[348] = 1000 & 255;
    for (uint8_t type : {15, 22}) {
        p[344] = type;
        ComputeSatXoverResponse(kDevice, 0, 1);
        // These sections are shared working storage that holds the last crossover computed, so
        // they must be read before another one is evaluated. The second-order section is in entry
        // 2 and the first-order one in entry 1.
        const auto& s = satResponses().SatXoverSections;
        EXPECT_EQ(s[2], DesignAllPassBiquad(2, 1000, type == 15 ? 1.66 : 1.0));
        EXPECT_EQ(s[1], DesignAllPassBiquad(1, 1000, 1.0));
        EXPECT_NEAR(r().SatXoverResponses[0].magnitude[2000], NxfPairMagnitudeDb(0, s[1], s[2], 2000 * 2.9296875), 1e-4);
    }
    // Codes 13 and 14 fall between the cascades and the NXF pairs, and 23 and 255 lie beyond the
    // last pair. They must clear the slot instead of leaving the old curve.
    for (uint8_t type : {13, 14, 23, 255}) {
        p[344] = type;
        fill(r().SatXoverResponses[0], 3, 3);
        ComputeSatXoverResponse(kDevice, 0, 1);
        EXPECT_TRUE(allZero(r().SatXoverResponses[0])) << int(type);
    }
}

TEST_F(SatResponsesFixture, GroupEqBandsAndSum) {
    uint8_t* i = info();
    // Group EQ bands are in the info block, not in the parameters: five fields of five bytes each
    // from byte 234, just after the group bypass at 233.
    auto band = [&](int b, uint8_t type, int hz, uint8_t q, uint8_t gain) {
        i[234 + b] = type; i[239 + b] = uint8_t(hz >> 8); i[244 + b] = uint8_t(hz & 255); i[249 + b] = q; i[254 + b] = gain;
    };
    band(0, 0, 3000, 16, 42);   // +6 dB bell
    band(1, 0, 3000, 16, 30);   // 0 dB bell: identity
    band(2, 16, 3000, 21, 30);  // AP-2: phase only
    band(3, 0, 3000, 16, 60 | 128);  // bypassed
    band(4, 17, 3000, 16, 60);  // "Ext": nothing
    for (int16_t b = 0; b < 5; ++b) ComputeSatGroupEqBandResponse(kDevice, b);
    const auto& bands = r().SatGroupEqBandResponses;
    EXPECT_NEAR(bands[0].magnitude[kP3000], 6.0, 1e-9);
    EXPECT_TRUE(allZero(bands[1]));
    EXPECT_EQ(bands[2].magnitude[kP3000], 0.0);
    EXPECT_NE(bands[2].phase[kP3000 + 3], 0.0);
    EXPECT_TRUE(allZero(bands[3]));
    EXPECT_TRUE(allZero(bands[4]));
    // The stored phase is not unwrapped: the all-pass jumps through +/-pi.
    bool jump = false;
    // A step larger than pi can only remain where no unwrapping took place, so one such step is
    // enough.
    for (int k = 1; k < kGridPoints; ++k) jump |= std::fabs(bands[2].phase[k] - bands[2].phase[k - 1]) > M_PI;
    EXPECT_TRUE(jump);

    fill(r().SatGroupEqBandResponses[3], 50, 1);  // stale values of a bypassed band stay out
    SumSatGroupEqResponse(kDevice);
    // Band 3 holds 50 dB but adds nothing, so the sum looks at the bypass flags itself and does
    // not rely on the slot having been cleared.
    EXPECT_NEAR(r().SatGroupEqResponse.magnitude[kP3000], 6.0, 1e-9);
    EXPECT_EQ(r().SatGroupEqResponse.magnitude[0], 0.0);
    // Bypassing the whole group clears the stored sum, although the band slots still hold their
    // curves.
    i[233] = 1;
    SumSatGroupEqResponse(kDevice);
    EXPECT_TRUE(allZero(r().SatGroupEqResponse));
}

TEST_F(SatResponsesFixture, ExternalSlotPhaseInDegrees) {
    ExternalIrSlot& s = r().ExternalIrSlots[2];
    // 3.5 is larger than pi and wraps to 3.5 - 2 pi = -2.783 rad, which is -159.46 degrees. The
    // value at point 101 is already in range and is only converted.
    s.phase[100] = 3.5f;
    s.phase[101] = -0.5f;
    WrapSlotPhaseDegrees(kDevice, 2);
    EXPECT_NEAR(s.phaseDegrees[100], (3.5 - 2 * M_PI) * 180 / M_PI, 1e-3);
    EXPECT_NEAR(s.phaseDegrees[100], -159.46, 0.01);
    EXPECT_NEAR(s.phaseDegrees[101], -0.5 * 180 / M_PI, 1e-4);
    // The slot's own phase in radians must stay as it was; the conversion writes to the separate
    // degree array.
    EXPECT_EQ(s.phase[100], 3.5f);
}

// Channel sums, with the element tables filled directly so each rule shows on its own.
class ChannelSum : public SatResponsesFixture {
protected:
    // Must be called after the base reset, which it does itself; one test calls it again between
    // cases to start from fresh slots.
    void SetUp() override {
        SatResponsesFixture::SetUp();
        auto& x = r().SatXoverResponses;
        // Magnitudes are powers of two, so each total can come from only one choice of elements:
        // 35 is 32 + 2 + 1, the FIR and both output-1 crossovers. The phases are the same numbers
        // divided by 100.
        fill(x[0], 1, 0.01);   // output-1 HP
        fill(x[1], 2, 0.02);   // output-1 LP
        fill(x[2], 4, 0.04);   // output-2 HP
        fill(x[3], 8, 0.08);   // output-2 LP
        fill(x[4], 16, 0.16);  // input HP
        auto& fir = editor::FirTaps::state().OutputFirResponse[kDevice];
        fir[0].magnitude.assign(kGridPoints, 32); fir[0].phase.assign(kGridPoints, 0.32);
        fir[1].magnitude.assign(kGridPoints, 64); fir[1].phase.assign(kGridPoints, 0.64);
        params()[334] = 131;  // output gains 0 dB: (131 - 81) / 5 - 10
        params()[335] = 131;
        params()[20] = 131;  // input gain 0 dB
        // With the view flag at 0 an output curve leaves out the output gain; one test below sets
        // it to 1 to bring the gain in.
        graphSettings(kDevice)->SatInputViewFlag = 0;
    }
    double mag(int c, int i = 500) { return r().SatChannel[size_t(c)].magnitude[size_t(i)]; }
    double deg(int c, int i = 500) { return r().SatChannel[size_t(c)].phase[size_t(i)]; }
    // Expected phases are written in radians like the slots, but the channel curves hold degrees.
    static double toDeg(double rad) { return rad * 57.2957795130823; }
};

TEST_F(ChannelSum, OutputModeRules) {
    struct Case { uint8_t mode, lpType1, hpType2, firBypass; double out1, out2; };
    // The FIR bypass byte has one bit for each output. In mode 1 output 1 keeps only its high-pass
    // and output 2 only its low-pass, and the FIR is added even with both bits set. An NXF type on
    // one side drops the other side's slot from the sum.
    for (const Case& c : {
             Case{0, 0, 0, 0, 1 + 2 + 32, 4 + 8 + 64},
             Case{0, 17, 0, 0, 2 + 32, 4 + 8 + 64},   // NXF low-pass on output 1: its slot alone
             Case{0, 0, 15, 0, 1 + 2 + 32, 4 + 64},   // NXF high-pass on output 2
             Case{0, 0, 0, 3, 1 + 2, 4 + 8},           // FIRs bypassed
             Case{1, 0, 0, 3, 1 + 32, 8 + 64},         // mode 1 always adds the FIR
             Case{2, 0, 0, 0, 32, 64},                 // mode 2: the MIR response alone
             Case{7, 0, 0, 0, 0, 0},                   // unknown mode starts from nothing
         }) {
        uint8_t* p = params();
        p[520] = c.mode; p[350] = c.lpType1; p[345] = c.hpType2; p[437] = c.firBypass;
        p[356] = 3;  // output EQ off
        ComputeSatChannelResponse(kDevice, 1);
        ComputeSatChannelResponse(kDevice, 1);  // twice: nothing accumulates
        ComputeSatChannelResponse(kDevice, 2);
        EXPECT_DOUBLE_EQ(mag(1), c.out1) << int(c.mode) << "/" << int(c.lpType1) << "/" << int(c.hpType2);
        EXPECT_DOUBLE_EQ(mag(2), c.out2) << int(c.mode) << "/" << int(c.lpType1) << "/" << int(c.hpType2);
    }
}

TEST_F(ChannelSum, FirPhaseOnlyWhereTheFirIsAudible) {
    auto& fir = editor::FirTaps::state().OutputFirResponse[kDevice][0];
    // At -70 dB the FIR still counts in the magnitude, 1 + 2 - 70, but its phase is left out,
    // leaving 0.01 + 0.02 rad.
    fir.magnitude.assign(kGridPoints, -70);
    params()[356] = 3;
    ComputeSatChannelResponse(kDevice, 1);
    EXPECT_DOUBLE_EQ(mag(1), 1 + 2 - 70);
    EXPECT_NEAR(deg(1), toDeg(0.03), 1e-4);
    EXPECT_NEAR(deg(1, 0), toDeg(0.03 + 0.32), 1e-4);  // point 0 always takes the FIR phase
}

TEST_F(ChannelSum, PolarityEqGainAndExternalSlot) {
    uint8_t* p = params();
    p[337] = 2;    // output 2 inverted
    p[356] = 1;    // output-1 EQ off, output-2 EQ on
    p[335] = 91;   // output 2 gain (91 - 81) / 5 - 10 = -8 dB
    // Slots 59 and 66 are the first and last bands of output 2, so the two values check both ends
    // of its range.
    fill(r().SatBandResponses[59], 0.5, 0.0);
    fill(r().SatBandResponses[66], 0.25, 0.0);
    // Slot 51 belongs to output 1, whose EQ is off. Its 100 dB would be obvious if it leaked into
    // either curve.
    fill(r().SatBandResponses[51], 100, 0.0);
    ExternalIrSlot& ext = r().ExternalIrSlots[2];
    std::fill(ext.magnitude.begin(), ext.magnitude.end(), -3.0f);
    ext.On = 1;
    ComputeSatChannelResponse(kDevice, 2);
    EXPECT_DOUBLE_EQ(mag(2), 4 + 8 + 64 - 3 + 0.5 + 0.25);
    // Inverting an output subtracts pi and the result is not wrapped again: 0.76 - 3.1416 = -2.38
    // rad, about -136.5 degrees.
    EXPECT_NEAR(deg(2), toDeg(0.04 + 0.08 + 0.64 - 3.14159265358979), 1e-3);
    graphSettings(kDevice)->SatInputViewFlag = 1;
    ComputeSatChannelResponse(kDevice, 2);
    // The view flag adds the output gain of -8 dB to the same sum, 73.75 - 8 = 65.75.
    EXPECT_DOUBLE_EQ(mag(2), 4 + 8 + 64 - 3 + 0.5 + 0.25 - 8);
    ComputeSatChannelResponse(kDevice, 1);
    EXPECT_DOUBLE_EQ(mag(1), 1 + 2 + 32);  // output-1 EQ off: band 51 stays out
}

TEST_F(ChannelSum, ShortMeasurementSlotsAreLeftOut) {
    // A switched-on slot that does not hold a value per grid point is not read past its end.
    struct Case { int slot, channel; double expected; };
    // Slots 1 and 2 belong to outputs 1 and 2, and slots 0 and 4 both feed the input curve.
    for (const Case& c : {Case{2, 2, 4 + 8 + 64}, Case{1, 1, 1 + 2 + 32}, Case{0, 0, 16}, Case{4, 0, 16}}) {
        ChannelSum::SetUp();  // fresh tables and slots for every case
        params()[356] = 3; params()[34] = 7; params()[290] = 3;  // bands and input FIRs off
        ExternalIrSlot& ext = r().ExternalIrSlots[size_t(c.slot)];
        ext.On = 1;
        ext.magnitude.assign(10, -3.0f);
        ext.phase.assign(10, 0.5f);
        ComputeSatChannelResponse(kDevice, int16_t(c.channel));
        // Point 5 lies inside the ten values present, yet nothing is added there. A short slot is
        // left out as a whole, not used as far as it goes.
        EXPECT_DOUBLE_EQ(mag(c.channel, 5), c.expected) << "slot " << c.slot;
        EXPECT_DOUBLE_EQ(mag(c.channel, 6000), c.expected) << "slot " << c.slot;
        // With a value at every point the same slot is summed.
        ext.magnitude.assign(kGridPoints, -3.0f);
        ext.phase.assign(kGridPoints, 0.0f);
        ComputeSatChannelResponse(kDevice, int16_t(c.channel));
        EXPECT_DOUBLE_EQ(mag(c.channel, 6000), c.expected - 3) << "slot " << c.slot;
    }
}

TEST_F(ChannelSum, RoomCorrectionBlendsTheRoomStage) {
    uint8_t* p = params();
    // The middle bit stays clear, which keeps the room EQ bands, band 10 among them, in the sum.
    p[34] = 0b101;  // input bands 0-9 and 41-50 off, room EQ on
    p[290] = 3;     // input FIRs off
    // Takes the input high-pass out, so the curve shows the room stage alone.
    fill(r().SatXoverResponses[4], 0, 0);
    fill(r().SatBandResponses[10], 20 * std::log10(0.5), 0.2);
    struct Case { uint8_t percent; double db, rad; };
    // The blend works on amplitude, not on dB: halfway between 1 and 0.5 is 0.75, or -2.5 dB,
    // where half of -6.02 would be -3.01. The phase is scaled directly, 0.2 * 0.5 = 0.1 rad.
    for (const Case& c : {Case{0, 0, 0}, Case{100, 20 * std::log10(0.5), 0.2}, Case{50, 20 * std::log10(0.75), 0.1}}) {
        p[500] = c.percent;
        ComputeSatChannelResponse(kDevice, 0);
        EXPECT_NEAR(mag(0), c.db, 1e-9) << int(c.percent);
        EXPECT_NEAR(deg(0), toDeg(c.rad), 1e-4) << int(c.percent);
    }
    // Input FIR 0 outside the room EQ is added in full even at 0 %.
    auto& fir = editor::FirTaps::state().InputFirResponse[kDevice][0];
    fir.magnitude.assign(kGridPoints, -4);
    fir.phase.assign(kGridPoints, 0);
    // Value 2 switches off only the second input FIR. Byte 499 at 0 keeps FIR 0 outside the room
    // stage, so the 0 % in byte 500 does not reduce it.
    p[290] = 2; p[499] = 0; p[500] = 0;
    ComputeSatChannelResponse(kDevice, 0);
    EXPECT_NEAR(mag(0), -4, 1e-9);
    // Now FIR 0 belongs to the room stage, and 0 % removes it along with the bands.
    p[499] = 1;
    ComputeSatChannelResponse(kDevice, 0);
    EXPECT_NEAR(mag(0), 0, 1e-9);
}

TEST_F(ChannelSum, InputStagePolarityGainAndGroup) {
    uint8_t* p = params();
    p[34] = 7; p[290] = 3;
    fill(r().SatGroupEqResponse, 5, 0);
    struct Case { uint8_t polarity, gainCode; int16_t groupFlag; uint8_t groupBypass; double db, rad; };
    // Polarity 1 inverts the input and 2 does not. Gain byte 0 means -200 dB and not the (0 - 81)
    // / 5 - 10 = -26.2 dB of the usual formula. The group EQ counts only with its curve flag set
    // and its bypass byte clear.
    for (const Case& c : {Case{1, 131, 0, 0, 16, 0.16 - 3.14159265358979},
                          Case{2, 131, 0, 0, 16, 0.16},
                          Case{0, 0, 0, 0, 16 - 200, 0.16},
                          Case{0, 131, 1, 0, 16 + 5, 0.16},
                          Case{0, 131, 1, 1, 16, 0.16}}) {
        p[22] = c.polarity; p[20] = c.gainCode; info()[233] = c.groupBypass;
        graphSettings(kDevice)->SatGroupCurveFlags = c.groupFlag;
        ComputeSatChannelResponse(kDevice, 0);
        EXPECT_NEAR(mag(0), c.db, 1e-9);
        EXPECT_NEAR(deg(0), toDeg(c.rad), 1e-4);
    }
    // The group EQ never enters an output curve.
    ComputeSatChannelResponse(kDevice, 1);
    const double before = mag(1);
    fill(r().SatGroupEqResponse, 50, 0);
    ComputeSatChannelResponse(kDevice, 1);
    EXPECT_EQ(mag(1), before);
}

TEST_F(ChannelSum, ChannelOutsideTheThreeChangesNothing) {
    fill(r().SatChannel[0], 9, 9);
    // Valid channels are 0 to 2. The calls just above and below that range must return without
    // touching the marker in channel 0.
    ComputeSatChannelResponse(kDevice, 3);
    ComputeSatChannelResponse(kDevice, -1);
    EXPECT_EQ(mag(0), 9);
    ComputeSatChannelResponse(99, 1);  // no such device: nothing happens, nothing breaks
}
