/*
 * Checks the constant tables of the device model against values written out by hand. The tests by
 * topic look at telling entries and at rules such as rising order or a formula, and the last test
 * compares whole tables entry by entry through two helper templates. The tests only read the
 * tables and share no other state, so they can run in any order.
 */
#include "editor/devicemodel/ValueTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
using namespace editor::ValueTables;

// Strictly rising: two equal neighbours already fail, so a duplicated entry is caught as well as a
// swapped one. A table of one entry passes, since there is no pair to compare.
template <typename T, size_t N>
bool ascending(const std::array<T, N>& table) {
    for (size_t i = 1; i < N; ++i)
        if (!(table[i - 1] < table[i])) return false;
    return true;
}

// The captions are C strings, so EXPECT_STREQ compares their text; EXPECT_EQ would compare
// pointers. The two "---" entries at 13 and 14 hold their places in the list, which keeps the NXF
// slopes at 15 to 22.
TEST(ValueTables, CrossoverAndFirCaptions) {
    EXPECT_STREQ(XoverSlopeNames[0], "Bypass");
    EXPECT_STREQ(XoverSlopeNames[7], "-24dB/oct LR");
    EXPECT_STREQ(XoverSlopeNames[12], "-48dB/oct LR");
    EXPECT_STREQ(XoverSlopeNames[13], "---");
    EXPECT_STREQ(XoverSlopeNames[14], "---");
    EXPECT_STREQ(XoverSlopeNames[15], "-40dB NXF");
    EXPECT_STREQ(XoverSlopeNames[22], "<-75dB NXF");
    EXPECT_STREQ(OutputModeNames[2], "XOVER MIR");
    // Modes 2 and 4 show the same caption, so a mode cannot be found again from its text alone.
    EXPECT_STREQ(OutputModeNames[4], OutputModeNames[2]);
    EXPECT_STREQ(OutputModeNames[3], "XOVER FIR + LP");
    EXPECT_STREQ(FirWindowNames[0], "Rect");
    EXPECT_STREQ(FirWindowNames[6], "Blackman -Harris");
    EXPECT_STREQ(FirWindowNames[10], "Sine");
    EXPECT_STREQ(PeqShapeNames[0], "Bell");
    EXPECT_STREQ(PeqShapeNames[3], "HShQ");
    EXPECT_STREQ(PeqShapeNames[14], "Notch");
    EXPECT_STREQ(PeqShapeNames[17], "Ext");
}

TEST(ValueTables, FirTapsListIsTheTextOf256Plus32I) {
    // Runs from "256" at index 0 to "512" at index 8. Converting the entry to std::string makes
    // this a comparison of text, so a leading space or zero would fail.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(std::string(FirTapsList[size_t(i)]), std::to_string(256 + 32 * i));
}

// Exact comparison of doubles is intended here: a table entry written with the same decimal
// literal has the same bits. 0.33 and 1.0 / 3 differ, so replacing a listed value with a computed
// fraction would fail.
TEST(ValueTables, StopbandFactorsAndSmoothingFractionsAreTheListedValues) {
    EXPECT_EQ(FirStopbandFactors[0], 1.66);  // type 15
    EXPECT_EQ(FirStopbandFactors[3], 1.3);
    EXPECT_EQ(FirStopbandFactors[7], 1.0);   // type 22, exactly 1
    EXPECT_EQ(SmoothingFractions[0], 0.0);
    EXPECT_EQ(SmoothingFractions[3], 0.33);  // not 1/3
    EXPECT_EQ(SmoothingFractions[4], 0.166);
    EXPECT_EQ(SmoothingFractions[5], 0.083);
}

TEST(ValueTables, QTables) {
    EXPECT_EQ(BellQTable[0], 0.4);
    EXPECT_EQ(BellQTable[16], 1.0);
    EXPECT_EQ(BellQTable[21], 1.3);
    EXPECT_EQ(BellQTable[56], 10.1);
    EXPECT_EQ(BellQTable[95], 96.0);
    EXPECT_EQ(BellQTable[100], 128.0);
    EXPECT_TRUE(ascending(BellQTable));
    // The all-pass table puts five lower values in front of the bell values and so runs five
    // places behind: entry c equals bell entry c - 5. Entry 21 is bell entry 16, which is 1.0, and
    // the last one, 100, is bell entry 95, which is 96.0.
    const double lowAllPass[5] = {0.27, 0.3, 0.32, 0.35, 0.37};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(AllPassQTable[size_t(c)], lowAllPass[c]);
    EXPECT_EQ(AllPassQTable[5], BellQTable[0]);
    EXPECT_EQ(AllPassQTable[21], 1.0);
    EXPECT_EQ(AllPassQTable[100], 96.0);
    EXPECT_TRUE(ascending(AllPassQTable));
}

TEST(ValueTables, ChannelStartsAndDefaultInputFrequencies) {
    // The starts are running totals of bands. The input's 51 bands, 10 + 31 + 10 in the loops
    // below, put the next channel at 51, and the one after it begins eight bands later at 59.
    EXPECT_EQ(SatPeqChannelStart, (std::array<int16_t, 3>{0, 51, 59}));
    EXPECT_EQ(SubPeqChannelStart, (std::array<int16_t, 2>{0, 5}));
    const int peq[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const int room[31] = {20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                          800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                          12500, 16000, 20000};
    // The frequency is split over two tables, high byte and low byte. 16000 Hz is 62 in the first
    // and 128 in the second, as 62 * 256 + 128 = 16000.
    auto hz = [](int band) { return InputPeqDefaultFreqHi[size_t(band)] * 256 + InputPeqDefaultFreqLo[size_t(band)]; };
    // The ten frequencies appear twice, in bands 0 to 9 and again in bands 41 to 50, with the 31
    // room bands 10 to 40 between them.
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(hz(b), peq[b]) << b;
        EXPECT_EQ(hz(41 + b), peq[b]) << 41 + b;
    }
    for (int b = 0; b < 31; ++b) EXPECT_EQ(hz(10 + b), room[b]) << 10 + b;
}

TEST(ValueTables, DynamicsTables) {
    EXPECT_EQ(GateThresholds, (std::array<int16_t, 7>{-90, -85, -80, -75, -70, -65, -60}));
    EXPECT_STREQ(GateAttackTimes[0], "1");
    EXPECT_STREQ(GateAttackTimes[5], "10");
    EXPECT_STREQ(GateAttackTimes[25], "1000");
    EXPECT_STREQ(GateReleaseTimes[0], "30");
    EXPECT_STREQ(GateReleaseTimes[10], "400");
    EXPECT_STREQ(GateReleaseTimes[16], "1000");
    // The times are stored as text and are converted before comparing, because as strings "10"
    // would sort before "5".
    for (size_t i = 1; i < GateAttackTimes.size(); ++i)
        EXPECT_LT(std::atof(GateAttackTimes[i - 1]), std::atof(GateAttackTimes[i]));
    for (size_t i = 1; i < GateReleaseTimes.size(); ++i)
        EXPECT_LT(std::atof(GateReleaseTimes[i - 1]), std::atof(GateReleaseTimes[i]));
    EXPECT_EQ(CompAttackTimes[0], 0.1);
    EXPECT_EQ(CompAttackTimes[1], 0.3);
    EXPECT_EQ(CompAttackTimes[2], 0.5);
    EXPECT_EQ(CompAttackTimes[31], 100.0);
    EXPECT_EQ(CompAttackTimes[48], 2000.0);
    // The trip through int drops any fraction, so only whole numbers come back equal. The first
    // three entries, 0.1, 0.3 and 0.5, are left out for that reason.
    for (size_t i = 3; i < CompAttackTimes.size(); ++i)
        EXPECT_EQ(CompAttackTimes[i], double(int(CompAttackTimes[i]))) << "whole ms from index 3";
    EXPECT_EQ(CompReleaseTimes[4], 300.0);
    EXPECT_EQ(CompReleaseTimes[13], 1000.0);
    EXPECT_EQ(CompReleaseTimes[29], 15000.0);
    EXPECT_EQ(LimiterAttackTimes[9], 10.0);
    EXPECT_EQ(LimiterAttackTimes[36], 1000.0);
    EXPECT_EQ(LimiterReleaseTimes[2], 300.0);
    EXPECT_EQ(LimiterReleaseTimes[20], 5000.0);
    // Half-dB steps from -12.0 up to -1.5 at index 21. These values are exact in binary, so
    // comparing with the formula needs no tolerance. The last entry leaves the formula: it jumps
    // to 0.0, where the rule would give -1.0.
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(SatHardLimitLevels[i], -12.0 + 0.5 * double(i)) << i;
    EXPECT_EQ(SatHardLimitLevels[21], -1.5);
    EXPECT_EQ(SatHardLimitLevels[22], 0.0);
    EXPECT_TRUE(ascending(CompAttackTimes));
    EXPECT_TRUE(ascending(CompReleaseTimes));
    EXPECT_TRUE(ascending(LimiterAttackTimes));
    EXPECT_TRUE(ascending(LimiterReleaseTimes));
    EXPECT_TRUE(ascending(SatHardLimitLevels));
}

TEST(ValueTables, BitMasks) {
    // Set has just bit n, and Clear has the other seven bits of the byte. For n = 3 these are 8
    // and 247, so OR with the first sets the bit and AND with the second clears it.
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(BitMaskTables.Set[size_t(n)], 1 << n);
        EXPECT_EQ(BitMaskTables.Clear[size_t(n)], 255 - (1 << n));
    }
}

TEST(ValueTables, ModelAndInterfaceNames) {
    const char* models[9] = {"NAXO XII", "KEVSUB", "", "LUMET XII", "KEV210RQ", "KEV970RQ",
                             "KEV340RQ", "KEV6k1RQS", "KEV860RQn"};
    for (int k = 0; k < 9; ++k) EXPECT_STREQ(ModelNames[size_t(k)], models[k]);
    EXPECT_STREQ(InterfaceNames[0], "USB");
    EXPECT_STREQ(InterfaceNames[1], "WLAN");
    EXPECT_STREQ(InterfaceNames[2], "LAN");
    EXPECT_STREQ(GroupEqPresetNames[0], "CLASSIC");
    EXPECT_STREQ(GroupEqPresetNames[5], "ROCK METAL");
    EXPECT_STREQ(GroupEqPresetNames[9], "USER 3");
    EXPECT_STREQ(GroupEqPresetNames[10], "CUSTOM");
}

// One equaliser band in readable form, with the frequency as a single number where the table has
// two bytes. A gain code of 30 means 0 dB, 36 means +3 dB and 24 means -3 dB.
struct Band {
    int type, hz, q, gainDb2;  // gain in half dB above -15 dB: the gain code
};

TEST(ValueTables, GroupEqFactoryPresetsBandByBand) {
    // type / Hz / Q code / gain code of each preset, as listed.
    const Band presets[10][5] = {
        {{0, 50, 4, 36}, {0, 535, 0, 24}, {0, 5110, 9, 33}, {0, 12000, 0, 36}, {0, 25, 10, 30}},
        {{0, 63, 4, 38}, {0, 1600, 18, 26}, {0, 3200, 18, 24}, {0, 6300, 18, 22}, {0, 12000, 10, 36}},
        {{0, 40, 8, 36}, {0, 1200, 3, 26}, {0, 4020, 14, 34}, {0, 12000, 14, 36}, {0, 18000, 0, 30}},
        {{0, 63, 1, 38}, {0, 319, 21, 26}, {0, 649, 17, 24}, {0, 14100, 10, 37}, {0, 18000, 0, 30}},
        {{0, 50, 16, 36}, {0, 160, 9, 26}, {0, 3500, 17, 24}, {0, 14100, 10, 36}, {0, 18000, 0, 30}},
        {{0, 80, 18, 40}, {0, 249, 19, 26}, {0, 441, 18, 26}, {0, 14100, 10, 30}, {3, 6670, 18, 26}},
        {{0, 80, 18, 30}, {0, 302, 19, 26}, {0, 2000, 14, 35}, {0, 6310, 19, 24}, {6, 150, 18, 34}},
        {{0, 80, 10, 30}, {0, 300, 10, 30}, {0, 1000, 10, 30}, {0, 4000, 10, 30}, {0, 12000, 10, 30}},
        {{0, 80, 10, 30}, {0, 300, 10, 30}, {0, 1000, 10, 30}, {0, 4000, 10, 30}, {0, 12000, 10, 30}},
        {{0, 80, 10, 30}, {0, 300, 10, 30}, {0, 1000, 10, 30}, {0, 4000, 10, 30}, {0, 12000, 10, 30}},
    };
    // Ten presets are compared, while the name list has eleven entries: CUSTOM, the last name, has
    // no row here.
    for (int p = 0; p < 10; ++p) {
        for (int b = 0; b < 5; ++b) {
            // The table is flat, with five bytes to a band and five bands to a preset. Band 4 of
            // preset 5 starts at 5 * 25 + 4 * 5 = 145.
            const size_t at = size_t(p * 25 + b * 5);
            const Band& band = presets[p][b];
            EXPECT_EQ(GroupEqFactoryPresets[at], band.type) << p << "/" << b;
            // The frequency stands high byte first: 12000 Hz is stored as 46 and 224, since 46 *
            // 256 + 224 = 12000.
            EXPECT_EQ(GroupEqFactoryPresets[at + 1] * 256 + GroupEqFactoryPresets[at + 2], band.hz) << p << "/" << b;
            EXPECT_EQ(GroupEqFactoryPresets[at + 3], band.q) << p << "/" << b;
            EXPECT_EQ(GroupEqFactoryPresets[at + 4], band.gainDb2) << p << "/" << b;
        }
    }
    // CLASSIC band 2 is +1.5 dB: (33 AND 127) / 2 - 15.
    EXPECT_EQ((GroupEqFactoryPresets[14] & 127) / 2.0 - 15.0, 1.5);
}

// Each label is the value 3d - o d - k d with its sign, right-aligned in three characters;
// zero is " 0". Built here from the rule, apart from the table.
std::string labelByRule(int s, int o, int k) {
    // The grid step d is 5, 10, 15 or 20 dB for s from 0 to 3. With s = 2, o = 4 and k = 6, d is
    // 15 and the value is 45 - 60 - 90 = -105.
    const int d = 5 * (s + 1);
    const int v = 3 * d - o * d - k * d;
    // Zero is handled apart because its label has only two characters; the padding below would
    // make it three.
    if (v == 0) return " 0";
    std::string text = std::to_string(v);
    // The sign goes in before the padding so that it counts towards the width: 5 becomes "+5" and
    // then " +5". A four-character text such as "-105" is left as it is.
    if (v > 0) text.insert(text.begin(), '+');
    while (text.size() < 3) text.insert(text.begin(), ' ');
    return text;
}

TEST(ValueTables, GraphDbLabelsFollowTheRule) {
    // Seven labels make one offset and six offsets one step, so a step takes 42 entries. The
    // example above, s = 2, o = 4, k = 6, lies at 84 + 28 + 6 = 118. A failure prints the three
    // indexes run together, here as 246.
    for (int s = 0; s < 4; ++s)
        for (int o = 0; o < 6; ++o)
            for (int k = 0; k < 7; ++k)
                EXPECT_EQ(GraphDbLabels[size_t(s * 42 + o * 7 + k)], labelByRule(s, o, k)) << s << o << k;
    EXPECT_STREQ(GraphDbLabels[3], " 0");
    EXPECT_STREQ(GraphDbLabels[2], " +5");
    EXPECT_STREQ(GraphDbLabels[118], "-105");
    // The last seven labels, for s = 3 and o = 5, written out without the rule: 60 - 100 - 20 k
    // gives -40 down to -160. They guard against a mistake in labelByRule itself.
    const char* set35[7] = {"-40", "-60", "-80", "-100", "-120", "-140", "-160"};
    for (int k = 0; k < 7; ++k) EXPECT_STREQ(GraphDbLabels[size_t(3 * 42 + 5 * 7 + k)], set35[k]);
}

TEST(ValueTables, CurveColours) {
    // Colours keep red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
    // notation. So 255 is red, 16711680 is 0xFF0000 and shows as blue, and 16711935 is 0xFF00FF,
    // magenta.
    EXPECT_EQ(SatCurveColours, (std::array<int32_t, 3>{255, 16711680, 16711935}));
    EXPECT_EQ(SubCurveColours, (std::array<int32_t, 2>{255, 16711680}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GroupCurveColours[size_t(i)], 0x00FF00);
    EXPECT_EQ(GroupCurveColours[8], 0xFFFF00);   // cyan: blue and green
    EXPECT_EQ(GroupCurveColours[9], 0xFF00FF);   // magenta
    EXPECT_EQ(GroupCurveColours[10], 0x00FFFF);  // yellow: green and red
    EXPECT_EQ(GroupCurveColours[11], 0x0000FF);  // red
}

}  // namespace

namespace {

// Both lengths are deduced, so a table that gains or loses an entry stops the build instead of
// leaving entries unchecked. The element type must match too: a table of double needs a list
// declared as double, even where its values are whole.
template <typename T, size_t N, size_t M>
void expectListed(const std::array<T, N>& table, const T (&listed)[M], const char* name) {
    static_assert(N == M, "the table has the listed number of entries");
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(table[i], listed[i]) << name << "[" << i << "]";
}

// Kept apart from expectListed because entries of type const char* need EXPECT_STREQ; the general
// version would compare addresses.
template <size_t N, size_t M>
void expectListedTexts(const std::array<const char*, N>& table, const char* const (&listed)[M], const char* name) {
    static_assert(N == M, "the table has the listed number of entries");
    for (size_t i = 0; i < N; ++i) EXPECT_STREQ(table[i], listed[i]) << name << "[" << i << "]";
}

// Every entry as listed, so a single wrong value is caught wherever it lies.
TEST(ValueTables, EveryEntryAsListed) {
    // The rising-order test lets a wrong value pass as long as it stays between its neighbours;
    // this list does not. The order here is the meaning of the Q codes, so a value must be changed
    // in place and not moved.
    const double bell[] = {
        0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94,
        1.0, 1.06, 1.12, 1.19, 1.26, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.4, 2.5, 2.7,
        2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.5, 4.8, 5.0, 5.3, 5.7, 6.0, 6.3, 6.7, 7.1, 7.6, 8.0,
        8.5, 9.0, 9.5, 10.1, 10.7, 11.3, 12.0, 12.7, 13.5, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0,
        21.0, 23.0, 24.0, 25.0, 27.0, 29.0, 30.0, 32.0, 34.0, 36.0, 38.0, 40.0, 43.0, 45.0, 48.0,
        51.0, 54.0, 57.0, 60.0, 64.0, 68.0, 72.0, 76.0, 81.0, 85.0, 91.0, 96.0, 102, 108, 114, 121, 128};
    expectListed(BellQTable, bell, "BellQTable");
    // Only the first five values are written out and the rest are copied from the bell list five
    // places back. The top five bell values, 102 to 128, therefore have no all-pass counterpart.
    double allPass[101] = {0.27, 0.3, 0.32, 0.35, 0.37};
    for (int c = 5; c <= 100; ++c) allPass[c] = bell[c - 5];
    expectListed(AllPassQTable, allPass, "AllPassQTable");

    const double compAttack[] = {0.1, 0.3, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22,
                                 24, 26, 28, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 120, 140, 160,
                                 180, 200, 250, 300, 400, 500, 600, 700, 800, 900, 1000, 1250, 1500, 2000};
    expectListed(CompAttackTimes, compAttack, "CompAttackTimes");
    const double compRelease[] = {100, 150, 200, 250, 300, 350, 400, 450, 500, 600, 700, 800, 900, 1000,
                                  1200, 1400, 1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000,
                                  7500, 10000, 12500, 15000};
    expectListed(CompReleaseTimes, compRelease, "CompReleaseTimes");
    const double limiterAttack[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 25, 30, 40, 50,
                                    60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 300, 400, 500, 600,
                                    700, 800, 900, 1000};
    expectListed(LimiterAttackTimes, limiterAttack, "LimiterAttackTimes");
    const double limiterRelease[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1200, 1400,
                                     1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000};
    expectListed(LimiterReleaseTimes, limiterRelease, "LimiterReleaseTimes");
    const char* const gateAttack[] = {"1", "2", "3", "4", "5", "10", "15", "20", "25", "30", "40", "50", "60",
                                      "70", "80", "90", "100", "200", "300", "400", "500", "600", "700",
                                      "800", "900", "1000"};
    expectListedTexts(GateAttackTimes, gateAttack, "GateAttackTimes");
    const char* const gateRelease[] = {"30", "40", "50", "60", "70", "80", "90", "100", "200", "300",
                                       "400", "500", "600", "700", "800", "900", "1000"};
    expectListedTexts(GateReleaseTimes, gateRelease, "GateReleaseTimes");

    const char* const slopes[] = {"Bypass", "-6dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS",
                                  "-18dB/oct BW", "-24dB/oct BW", "-24dB/oct LR", "-24dB/oct BS",
                                  "-36dB/oct BW", "-36dB/oct LR", "-48dB/oct BW", "-48dB/oct LR", "---",
                                  "---", "-40dB NXF", "-45dB NXF", "-50dB NXF", "-55dB NXF", "-60dB NXF",
                                  "-65dB NXF", "-70dB NXF", "<-75dB NXF"};
    expectListedTexts(XoverSlopeNames, slopes, "XoverSlopeNames");
    // The repeated "XOVER MIR" belongs here: dropping it as a duplicate would shorten the list to
    // four and break the build.
    const char* const modes[] = {"FIR + XOVER IIR", "XOVER FIR + HP", "XOVER MIR", "XOVER FIR + LP", "XOVER MIR"};
    expectListedTexts(OutputModeNames, modes, "OutputModeNames");
    const char* const windows[] = {"Rect", "Kaiser", "Sinc", "Hanning", "Hamming", "Blackman",
                                   "Blackman -Harris", "Blackman -Nuttal", "Nuttal", "Kaiser -Bessel", "Sine"};
    expectListedTexts(FirWindowNames, windows, "FirWindowNames");
    const char* const shapes[] = {"Bell", "HSh1", "HSh2", "HShQ", "LSh1", "LSh2", "LShQ", "LP-1", "LP-2",
                                  "LP-Q", "HP-1", "HP-2", "HP-Q", "BP", "Notch", "AP-1", "AP-2", "Ext"};
    expectListedTexts(PeqShapeNames, shapes, "PeqShapeNames");
    const char* const presets[] = {"CLASSIC", "DISCO", "JAZZ", "POP", "RNB", "ROCK METAL", "VOCAL",
                                   "USER 1", "USER 2", "USER 3", "CUSTOM"};
    expectListedTexts(GroupEqPresetNames, presets, "GroupEqPresetNames");
    const double stopband[] = {1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1};
    expectListed(FirStopbandFactors, stopband, "FirStopbandFactors");
    const double smoothing[] = {0, 1, 0.5, 0.33, 0.166, 0.083};
    expectListed(SmoothingFractions, smoothing, "SmoothingFractions");
}

}  // namespace
