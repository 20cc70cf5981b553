/*
 * Checks the SUB response curves against filter sections designed and evaluated directly through
 * platform::dsp. Tests write raw bytes into the device's parameter and info images, run a Compute
 * function and compare the curves in SubDeviceResponses at a few grid points. Bands, crossovers
 * and the group EQ have curves of their own, and the channel totals combine them, so the parts are
 * computed before the totals. Curves are often filled with 7 beforehand, which tells a curve that
 * was cleared from one that was left alone.
 */
#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/graphs/SubResponses.h"
#include "platform/dsp/DeviceFilters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor::graphs;
namespace dsp = platform::dsp;
namespace SubParam = common::SubParam;
namespace Info = common::Info;

namespace {

constexpr int16_t kDevice = 6;
// Grid points checked against a direct evaluation: low, around 1 kHz, high.
constexpr int kPoints[] = {7, 120, 341, 1024, 4000, 6826};

class SubResponsesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The images and response tables are shared state, so bytes and curves from an earlier
        // test would otherwise show up in this one.
        editor::DeviceImages::reset();
        resetSubResponses();
        resetFrequencyGrid();
    }
    uint8_t* params() { return editor::DeviceImages::state().SubParams[kDevice].data(); }
    uint8_t* info() { return editor::DeviceImages::state().SubInfoBlocks[kDevice].data(); }
    // Refers to the stored table, so a curve taken from it shows the result of the latest
    // computation. The pointer is used unchecked, which holds because kDevice lies within 0 to 24.
    SubDeviceResponses& r() { return *subResponses(kDevice); }
    // Band 0..4 input, 5..12 output, as the unit stores it.
    void band(int b, uint8_t shape, int hz, uint8_t q, uint8_t gain) {
        uint8_t* p = params();
        const bool in = b < 5;
        // Input and output bands have separate byte tables, each counted from 0: band 7 is slot 2
        // of the output table. A frequency of 1000 Hz is stored as high byte 3 and low byte 232.
        const int k = in ? b : b - 5;
        p[(in ? SubParam::InputPeqType : SubParam::OutputPeqType) + k] = shape;
        p[(in ? SubParam::InputPeqFreqHigh : SubParam::OutputPeqFreqHigh) + k] = uint8_t(hz >> 8);
        p[(in ? SubParam::InputPeqFreqLow : SubParam::OutputPeqFreqLow) + k] = uint8_t(hz & 255);
        p[(in ? SubParam::InputPeqQ : SubParam::OutputPeqQ) + k] = q;
        p[(in ? SubParam::InputPeqGain : SubParam::OutputPeqGain) + k] = gain;
    }
    // Relies on the type, high frequency and low frequency bytes lying next to each other, so
    // typeByte must be the offset of a filter's type.
    void filter(int typeByte, uint8_t type, int hz) {
        params()[typeByte] = type;
        params()[typeByte + 1] = uint8_t(hz >> 8);
        params()[typeByte + 2] = uint8_t(hz & 255);
    }
    // Grid points are 48000 / 16384, about 2.93 Hz, apart: point 7 is 20.5 Hz, point 341 is 999 Hz
    // and point 6826 is 19998 Hz.
    static double hz(int point) { return point * 48000.0 / 16384.0; }
    // Compares exactly, without a tolerance, since a flat curve is one set to zero and not one
    // that merely computes to nearly nothing.
    static bool flat(const Curve& c) {
        for (int i = 0; i < kGridPoints; ++i)
            if (c.magnitude[size_t(i)] != 0 || c.phase[size_t(i)] != 0) return false;
        return true;
    }
    static void fill(Curve& c, double v) {
        std::fill(c.magnitude.begin(), c.magnitude.end(), v);
        std::fill(c.phase.begin(), c.phase.end(), v);
    }
};

}  // namespace

// Each shape's section as the unit builds it, evaluated point by point at 48 kHz.
TEST_F(SubResponsesFixture, EveryShapeMatchesItsSectionEvaluatedDirectly) {
    // Q code 18 means 18 x 0.05 + 0.1 = 1.0 for the shelves and for shapes 9 and 12. Shape 0 and
    // the all-pass shapes look the code up in their own tables, and shapes 13 and 14 take the code
    // plus 4, hence 22. Shapes 7, 8, 10 and 11 ignore it and use a fixed 1.0 or 0.707.
    const double f = 1000, q = 18 * 0.05 + 0.1, g = 6;
    const dsp::BiquadCoefficients sections[17] = {
        dsp::DesignPeakingBiquad(f, dsp::BellQTable[18], g),
        dsp::DesignShelvingBiquad(1, f, q, g), dsp::DesignShelvingBiquad(2, f, q, g),
        dsp::DesignShelvingBiquad(3, f, q, g), dsp::DesignShelvingBiquad(4, f, q, g),
        dsp::DesignShelvingBiquad(5, f, q, g), dsp::DesignShelvingBiquad(6, f, q, g),
        dsp::DesignPassBiquad(1, 1, f, 1.0), dsp::DesignPassBiquad(2, 1, f, 0.707), dsp::DesignPassBiquad(2, 1, f, q),
        dsp::DesignPassBiquad(1, 0, f, 1.0), dsp::DesignPassBiquad(2, 0, f, 0.707), dsp::DesignPassBiquad(2, 0, f, q),
        dsp::DesignBandPassNotchBiquad(13, f, 22, g), dsp::DesignBandPassNotchBiquad(14, f, 22, g),
        dsp::DesignAllPassBiquad(1, f, dsp::AllPassQTable[18]), dsp::DesignAllPassBiquad(2, f, dsp::AllPassQTable[18])};
    for (uint8_t shape = 0; shape <= 16; ++shape) {
        SCOPED_TRACE(int(shape));
        band(7, shape, 1000, 18, 42);  // +6 dB
        ComputeSubPeqBandResponse(kDevice, 7, 1);
        const Curve& c = r().SubBandResponses[7];
        const bool allPass = shape >= 15;
        for (int i : kPoints) {
            // An all-pass changes the phase alone, so its level is expected to be 0 and not the
            // rounding residue of the evaluated section.
            EXPECT_NEAR(c.magnitude[size_t(i)], allPass ? 0.0 : dsp::BiquadMagnitudeDb(sections[shape], hz(i)), 1e-3);
            EXPECT_NEAR(c.phase[size_t(i)], dsp::BiquadPhaseDegrees(sections[shape], hz(i)), 1e-3);
        }
        // Point 0 is 0 Hz, where a high-pass has no finite level in dB, so the curve holds 0 there
        // whatever the shape.
        EXPECT_EQ(c.magnitude[0], 0);
        EXPECT_EQ(c.phase[0], 0);
    }
}

TEST_F(SubResponsesFixture, BypassedAndUnknownBandsAreFlat) {
    for (const uint8_t shape : {0, 13, 16}) {
        // Bit 7 of the gain byte is the bypass flag and the rest is the gain: 158 = 128 + 30, and
        // 30 / 2 - 15 = 0 dB. Shapes 13 and 16 are included because they shape the signal even at
        // 0 dB.
        band(2, shape, 500, 10, 158);  // 0 dB bypassed
        fill(r().SubBandResponses[2], 7);
        ComputeSubPeqBandResponse(kDevice, 2, 0);
        EXPECT_TRUE(flat(r().SubBandResponses[2])) << int(shape);
    }
    // A shape past the table reads flat, not the section of whatever band was designed before.
    band(5, 0, 100, 16, 60);
    // Designs a real +15 dB section first, so that a leftover from it would be visible in band 6.
    ComputeSubPeqBandResponse(kDevice, 5, 1);
    band(6, 40, 100, 16, 60);
    fill(r().SubBandResponses[6], 7);
    ComputeSubPeqBandResponse(kDevice, 6, 1);
    EXPECT_TRUE(flat(r().SubBandResponses[6]));
    // A band the channel does not have leaves every slot alone.
    fill(r().SubBandResponses[4], 7);
    // Band 4 belongs to the input, while channel 1 owns bands 5 to 12. The marker 7 shows that
    // nothing was written.
    ComputeSubPeqBandResponse(kDevice, 4, 1);
    EXPECT_EQ(r().SubBandResponses[4].magnitude[100], 7);
}

// The gain code is in half dB from -15: 0 gives -15, 31 gives 0.5 and 60 gives +15. The Q code
// depends on the shape, so 1.0 is code 16 for shape 0, 18 for shapes 3 and 9, and 21 for the
// all-pass shapes, while shapes 13 and 14 start at 4.0 for code 0.
TEST_F(SubResponsesFixture, QAndGainCodesDecodeByShape) {
    struct Case { uint8_t shape, q, gain; double expectQ, expectDb; };
    for (const Case& c : {Case{0, 16, 0, 1.0, -15}, Case{16, 21, 30, 1.0, 0}, Case{15, 21, 60, 1.0, 15},
                          Case{3, 18, 30, 1.0, 0}, Case{9, 18, 31, 1.0, 0.5}, Case{13, 0, 30, 4.0, 0},
                          Case{14, 0, 30, 4.0, 0}}) {
        SCOPED_TRACE(int(c.shape));
        band(1, c.shape, 2000, c.q, c.gain);
        const PeqBand b = ReadSubPeqBand(kDevice, 1, 0);
        // Q needs a tolerance because steps of 0.05 are not exact in binary; half dB steps are, so
        // the gain is compared exactly.
        EXPECT_NEAR(b.q, c.expectQ, 1e-12);
        EXPECT_EQ(b.gain, c.expectDb);
        EXPECT_EQ(b.frequency, 2000);
        EXPECT_EQ(b.bypass, 0);
    }
}

TEST_F(SubResponsesFixture, PassFiltersFollowTheirSlopeCodes) {
    // Type 3 is type 1 twice, type 7 type 2 twice, at every point.
    for (const auto& [single, twice] : {std::pair<uint8_t, uint8_t>{1, 3}, {2, 7}}) {
        filter(SubParam::OutputLowPassType, single, 120);
        ComputeSubXoverResponse(kDevice, 1, 1);
        // A copy, since the next computation overwrites the same entry. Sections in series add
        // their dB and their degrees, so running one twice doubles both.
        const Curve once = r().SubXoverResponses[1];
        filter(SubParam::OutputLowPassType, twice, 120);
        ComputeSubXoverResponse(kDevice, 1, 1);
        for (int i : kPoints) {
            EXPECT_NEAR(r().SubXoverResponses[1].magnitude[size_t(i)], 2 * once.magnitude[size_t(i)], 1e-9) << int(twice);
            EXPECT_NEAR(r().SubXoverResponses[1].phase[size_t(i)], 2 * once.phase[size_t(i)], 1e-9) << int(twice);
        }
    }
    // Type 6 is the two sections of its table row; the input HPF lands in entry 2 as a high-pass.
    filter(SubParam::InputHighPassType, 6, 40);
    ComputeSubXoverResponse(kDevice, 2, 0);
    // The input high-pass is filter 2 of channel 0, while the output's high-pass and low-pass are
    // filters 0 and 1 of channel 1. Each lands in the entry of its own filter number.
    const auto a = dsp::DesignPassBiquad(2, 0, 40, 0.54), b = dsp::DesignPassBiquad(2, 0, 40, 1.3);
    for (int i : kPoints) {
        EXPECT_NEAR(r().SubXoverResponses[2].magnitude[size_t(i)],
                    dsp::BiquadMagnitudeDb(a, hz(i)) + dsp::BiquadMagnitudeDb(b, hz(i)), 1e-3);
        EXPECT_NEAR(r().SubXoverResponses[2].phase[size_t(i)],
                    dsp::BiquadPhaseDegrees(a, hz(i)) + dsp::BiquadPhaseDegrees(b, hz(i)), 1e-3);
    }
    EXPECT_EQ(r().SubXoverResponses[2].magnitude[0], 0);
    // Bypass and a code past 8 are flat; the input asked as filter 0 reads nothing and clears entry 2.
    for (const uint8_t type : {0, 9, 200}) {
        filter(SubParam::OutputHighPassType, type, 80);
        fill(r().SubXoverResponses[0], 7);
        ComputeSubXoverResponse(kDevice, 0, 1);
        EXPECT_TRUE(flat(r().SubXoverResponses[0])) << int(type);
    }
    EXPECT_EQ(ReadSubXoverParams(kDevice, 0, 0).type, 0);
    EXPECT_EQ(ReadSubXoverParams(kDevice, 0, 0).frequency, 0);
    // Entry 2 still holds the type 6 curve from above, so finding it flat proves that this call
    // cleared it.
    ComputeSubXoverResponse(kDevice, 0, 0);
    EXPECT_TRUE(flat(r().SubXoverResponses[2]));
    // An output asked for filter 2 leaves the input's entry alone.
    fill(r().SubXoverResponses[2], 7);
    ComputeSubXoverResponse(kDevice, 2, 1);
    EXPECT_EQ(r().SubXoverResponses[2].magnitude[50], 7);
}

TEST_F(SubResponsesFixture, ChannelTotalsSumTheirOwnElements) {
    filter(SubParam::InputHighPassType, 2, 30);
    filter(SubParam::OutputHighPassType, 1, 40);
    filter(SubParam::OutputLowPassType, 2, 100);
    // Every band gets its own centre and gain, so a missing or doubled one shows in the total.
    // Band 0 is 50 Hz at -5 dB and band 12 is 1250 Hz at +1 dB; Q code 16 is 1.0 for this shape.
    for (int b = 0; b < 13; ++b) band(b, 0, 50 + 100 * b, 16, uint8_t(20 + b));
    // Group band 1 active, band 3 with its bypass bit: only band 1 enters the sum.
    for (int g : {1, 3}) {
        uint8_t* i = info();
        i[Info::GroupEqType + g] = 0;
        i[Info::GroupEqFreqHigh + g] = 0;
        i[Info::GroupEqFreqLow + g] = 200;
        i[Info::GroupEqQ + g] = 16;
        // Code 50 is 50 / 2 - 15 = +10 dB; adding 128 sets the bypass bit and leaves the gain
        // itself unchanged.
        i[Info::GroupEqGain + g] = g == 1 ? 50 : 50 + 128;
    }
    // Fills all the curves once. The cases below change only flags, so they need just the group
    // sum and the two totals again.
    ComputeAllSubResponses(kDevice);

    struct Case { uint8_t polarity, inBypass, outBypass, groupBypass; int16_t groupCurve; };
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{1, 0, 0, 0, 1}, Case{0, 1, 1, 0, 1}, Case{1, 1, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.polarity) << int(c.inBypass) << int(c.outBypass) << int(c.groupBypass)
                                        << c.groupCurve);
        params()[SubParam::InputPolarity] = c.polarity;
        params()[SubParam::InputEqBypass] = c.inBypass;
        params()[SubParam::OutputEqBypass] = c.outBypass;
        info()[Info::GroupEqBypass] = c.groupBypass;
        subGraphView().SubGroupCurveFlags[kDevice] = c.groupCurve;
        // The group sum comes first because the input total may include it.
        SumSubGroupEqResponse(kDevice);
        ComputeSubChannelResponse(kDevice, 0);
        ComputeSubChannelResponse(kDevice, 1);
        for (int i : kPoints) {
            const double f = hz(i);
            double inMag = 0, inPh = 0, outMag = 0, outPh = 0;
            auto add = [f](double& m, double& p, const dsp::BiquadCoefficients& s) {
                m += dsp::BiquadMagnitudeDb(s, f);
                p += dsp::BiquadPhaseDegrees(s, f);
            };
            add(inMag, inPh, dsp::DesignPassBiquad(2, 0, 30, 0.707));
            // Inverted polarity is a constant -180 degrees on the input and leaves the level
            // alone. The total is not folded here, so the expected phase can be added up directly.
            if (c.polarity) inPh -= 180;
            // The bypass sits in the loop condition, so one flag drops all five input bands while
            // the crossover filter stays in the total.
            for (int b = 0; b < 5 && !c.inBypass; ++b)
                add(inMag, inPh, dsp::DesignPeakingBiquad(50 + 100 * b, 1.0, (20 + b) / 2.0 - 15));
            // The group EQ enters the input total alone, and needs both its curve switched on and
            // its bypass off.
            if (c.groupCurve && !c.groupBypass) add(inMag, inPh, dsp::DesignPeakingBiquad(200, 1.0, 10));
            add(outMag, outPh, dsp::DesignPassBiquad(1, 0, 40, 1.0));
            add(outMag, outPh, dsp::DesignPassBiquad(2, 1, 100, 0.707));
            for (int b = 5; b < 13 && !c.outBypass; ++b)
                add(outMag, outPh, dsp::DesignPeakingBiquad(50 + 100 * b, 1.0, (20 + b) / 2.0 - 15));
            EXPECT_NEAR(r().SubChannelResponses[0].magnitude[size_t(i)], inMag, 1e-3) << i;
            // The phase tolerance is ten times that of the level, as the total adds up the
            // deviations of several sections.
            EXPECT_NEAR(r().SubChannelResponses[0].phase[size_t(i)], inPh, 1e-2) << i;
            EXPECT_NEAR(r().SubChannelResponses[1].magnitude[size_t(i)], outMag, 1e-3) << i;
            EXPECT_NEAR(r().SubChannelResponses[1].phase[size_t(i)], outPh, 1e-2) << i;
        }
        // Bypass bits leave the bands' own entries as computed.
        EXPECT_NE(r().SubBandResponses[0].magnitude[100], 0);
        if (c.groupBypass) {
            EXPECT_TRUE(flat(r().SubGroupEqResponse));
        }
    }
}

// Tables appear per device when first needed, not for all 25 at start.
TEST_F(SubResponsesFixture, TablesAreMadeOnFirstUse) {
    // Valid devices are 0 to 24; the numbers on either side give a null pointer and no table.
    EXPECT_EQ(subResponses(-1), nullptr);
    EXPECT_EQ(subResponses(25), nullptr);
    SubDeviceResponses* first = subResponses(kDevice);
    ASSERT_NE(first, nullptr);
    // Asking again returns the same table, so references taken through r() stay good between
    // computations.
    EXPECT_EQ(subResponses(kDevice), first);
    EXPECT_TRUE(flat(first->SubChannelResponses[0]));
}
