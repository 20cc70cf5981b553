/*
 * Pins down the numeric conversions between editor values and device bytes: splitting a number
 * into four bytes, testing and setting bits, level codes to and from decibels, and nearest-entry
 * lookups on value grids. The splitting and bit-setting calls leave their result in the shared
 * CmdParamBuffer, so the fixtures reset it before a test, and the checks compare the whole
 * eight-byte buffer to catch stray writes. The other converters return their result directly.
 * Tables of cases carry the ties and range ends, where a change of rounding shows first.
 */
#include "editor/devicemodel/ParamBytes.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using namespace editor::ParamBytes;

using Bytes8 = std::array<uint8_t, 8>;

class ParamBytesTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
};

// ---- SplitLongToBytes: rounding half to even, two's complement, start index -------------------

struct SplitCase {
    double value;
    // Index of the buffer entry that gets the most significant byte.
    int16_t start;
    Bytes8 expected;
};

class SplitLongToBytesTest : public ::testing::TestWithParam<SplitCase> {
protected:
    void SetUp() override { reset(); }
};

TEST_P(SplitLongToBytesTest, WritesFourBytesMostSignificantFirst) {
    const SplitCase& c = GetParam();
    SplitLongToBytes(c.value, c.start);
    // 1000 from index 4 gives 0, 0, 3, 232, as 3 * 256 + 232 = 1000; entries 0 to 3 must still
    // hold the zeros from reset.
    EXPECT_EQ(state().CmdParamBuffer, c.expected) << "value " << c.value << " start " << c.start;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLongToBytesTest,
    ::testing::Values(
        SplitCase{1000, 4, {0, 0, 0, 0, 0, 0, 3, 232}},
        SplitCase{-1, 0, {255, 255, 255, 255, 0, 0, 0, 0}},
        SplitCase{2.5, 0, {0, 0, 0, 2, 0, 0, 0, 0}},     // half goes to the even neighbour
        SplitCase{3.5, 0, {0, 0, 0, 4, 0, 0, 0, 0}},
        SplitCase{-2.5, 0, {255, 255, 255, 254, 0, 0, 0, 0}},
        SplitCase{2.500001, 0, {0, 0, 0, 3, 0, 0, 0, 0}},
        SplitCase{0x3800 + 384, 0, {0, 0, 0x39, 0x80, 0, 0, 0, 0}},  // a device address
        SplitCase{0x12345678, 0, {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0}},
        SplitCase{4294967296.0 + 5, 0, {0, 0, 0, 5, 0, 0, 0, 0}},   // high part lost
        SplitCase{-2147483648.0, 4, {0, 0, 0, 0, 0x80, 0, 0, 0}}));

TEST_F(ParamBytesTest, SplitKeepsTheOtherEntries) {
    state().CmdParamBuffer = {9, 9, 9, 9, 9, 9, 9, 9};
    SplitLongToBytes(192, 4);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{9, 9, 9, 9, 0, 0, 0, 192}));
}

TEST_F(ParamBytesTest, SplitNeverWritesPastTheBuffer) {
    state().CmdParamBuffer = {1, 2, 3, 4, 5, 6, 7, 8};
    SplitLongToBytes(0x01020304, 6);  // only the two bytes that fit
    // From index 6 the two high bytes 1 and 2 are stored and the low bytes 3 and 4 are dropped, so
    // the cut falls on the low end.
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{1, 2, 3, 4, 5, 6, 1, 2}));
    SplitLongToBytes(0x01020304, 30000);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{1, 2, 3, 4, 5, 6, 1, 2}));
    // NaN has no integer value and is written as four zero bytes; entries 4 to 7 keep what the
    // calls before left there.
    SplitLongToBytes(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{0, 0, 0, 0, 5, 6, 1, 2}));
}

// ---- TestBit and SetBitInBytes ------------------------------------------------------------------

struct BitCase {
    // Bit number counted from the low end of b4: 0 to 7 lie in b4, 8 to 15 in b3, 16 to 23 in b2
    // and 24 to 31 in b1. Bit 10 is therefore bit 10 - 8 = 2 of b3, mask 4.
    int16_t n;
    uint8_t b1, b2, b3, b4;
    int16_t expected;
};

TEST_F(ParamBytesTest, TestBitFindsTheByteAndBitOfEachRange) {
    // Some cases put the bit value in a neighbouring byte or fill the other bytes, so a mix-up of
    // bytes fails; 32 and -1 are out of range and read as 0 even with full bytes.
    const BitCase cases[] = {
        {2, 0, 0, 0, 4, 1},   {10, 0, 0, 4, 0, 1},   {32, 255, 255, 255, 255, 0},
        {-1, 255, 255, 255, 255, 0}, {0, 0, 0, 0, 1, 1}, {7, 0, 0, 0, 128, 1},
        {7, 128, 128, 128, 127, 0}, {16, 0, 1, 0, 0, 1}, {23, 0, 128, 0, 0, 1},
        {24, 1, 0, 0, 0, 1},  {31, 128, 0, 0, 0, 1},  {31, 127, 255, 255, 255, 0},
        {8, 0, 0, 0, 1, 0},   {2, 0, 0, 4, 0, 0},
    };
    for (const BitCase& c : cases)
        EXPECT_EQ(TestBit(c.n, c.b1, c.b2, c.b3, c.b4), c.expected) << "bit " << c.n;
}

TEST_F(ParamBytesTest, SetBitSetsOnlyForFlagOne) {
    // Bit 9 is bit 1 of the third byte, mask 2. Flag 1 sets it, while -1 and 0 clear it: 255
    // becomes 255 - 2 = 253. The first four entries are rewritten by each call, so no reset is
    // needed in between.
    SetBitInBytes(9, 1, 0, 0, 0, 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{0, 0, 2, 0, 0, 0, 0, 0}));
    SetBitInBytes(9, -1, 0, 0, 2, 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{0, 0, 0, 0, 0, 0, 0, 0}));
    SetBitInBytes(9, 0, 0, 0, 255, 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{0, 0, 253, 0, 0, 0, 0, 0}));
    SetBitInBytes(0, 1, 1, 2, 3, 4);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{1, 2, 3, 5, 0, 0, 0, 0}));
    SetBitInBytes(31, 1, 0, 0, 0, 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{128, 0, 0, 0, 0, 0, 0, 0}));
    SetBitInBytes(20, 1, 0, 0, 0, 0);
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{0, 16, 0, 0, 0, 0, 0, 0}));
    SetBitInBytes(40, 1, 7, 6, 5, 4);  // out of range: the copy only
    EXPECT_EQ(state().CmdParamBuffer, (Bytes8{7, 6, 5, 4, 0, 0, 0, 0}));
}

TEST_F(ParamBytesTest, SetThenTestEveryBitOfAMask) {
    for (int16_t n = 0; n < 32; ++n) {
        SetBitInBytes(n, 1, 0, 0, 0, 0);
        const auto& b = state().CmdParamBuffer;
        const uint32_t mask = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
        EXPECT_EQ(mask, 1u << n);
        EXPECT_EQ(TestBit(n, b[0], b[1], b[2], b[3]), 1);
        EXPECT_EQ(TestBit(int16_t((n + 1) % 32), b[0], b[1], b[2], b[3]), 0);
    }
}

// ---- Level codes ---------------------------------------------------------------------------------

TEST_F(ParamBytesTest, LevelCodeTextByScaleSegment) {
    // The texts use the default locale's decimal separator, so it is fixed here to get a point.
    QLocale::setDefault(QLocale::c());
    // The step changes along the scale: 3 dB up to code 11, 1 dB up to 41, 0.5 dB up to 81, then
    // 0.2 dB. Code 42 is -30 + 0.5 = -29.5 and code 132 is 0 + 0.2.
    const std::pair<int, const char*> cases[] = {
        {0, "-00"}, {1, "-90"}, {10, "-63"}, {11, "-60"}, {40, "-31"}, {41, "-30"},
        {42, "-29.5"}, {80, "-10.5"}, {81, "-10"}, {82, "-9.8"}, {131, "0"}, {132, "0.2"},
        {191, "12"}, {255, "24.8"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(LevelCodeToText(uint8_t(code)), QString::fromLatin1(text)) << code;
}

// The text of every code reads back as its level, to the 0.1 dB the texts carry.
TEST_F(ParamBytesTest, EveryLevelCodeTextIsItsLevel) {
    QLocale::setDefault(QLocale::c());
    // Code 0 is left out: its text "-00" reads as zero, not as the -90.5 that LevelCodeToDb
    // returns.
    for (int code = 1; code <= 255; ++code) {
        const QString text = LevelCodeToText(uint8_t(code));
        bool ok = false;
        const double db = text.toDouble(&ok);
        ASSERT_TRUE(ok) << text.toStdString();
        EXPECT_NEAR(db, LevelCodeToDb(int16_t(code)), 1e-9) << code;
        EXPECT_FALSE(text.startsWith(QLatin1Char('+'))) << code;
        EXPECT_LE(text.size(), 5) << "shortest form: " << text.toStdString();
    }
}

TEST_F(ParamBytesTest, LevelCodeTextUsesTheLocaleSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LevelCodeToText(42), QStringLiteral("-29,5"));
    EXPECT_EQ(LevelCodeToText(11), QStringLiteral("-60"));
    // The default locale is process-wide; the C locale is put back so that later tests do not get
    // a comma.
    QLocale::setDefault(QLocale::c());
}

TEST_F(ParamBytesTest, LevelCodeToDbByScaleSegment) {
    // Code 300 is beyond a byte and goes on in 0.2 dB steps: (300 - 131) * 0.2 = 33.8.
    const std::pair<int, double> cases[] = {
        {1, -90}, {10, -63}, {11, -60}, {40, -31}, {41, -30}, {80, -10.5},
        {81, -10}, {131, 0}, {191, 12}, {255, 24.8}, {300, 33.8}};
    for (const auto& [code, db] : cases) {
        EXPECT_DOUBLE_EQ(LevelCodeToDb(int16_t(code)), db) << code;
        EXPECT_DOUBLE_EQ(LevelCodeToDbFloor(int16_t(code)), db) << code;
    }
    EXPECT_EQ(LevelCodeToDb(0), -90.5);
    // Code 0 is where the two functions part: one goes on to -90.5, the other drops to -200, the
    // same floor that Log10OrFloor gives.
    EXPECT_EQ(LevelCodeToDbFloor(0), -200.0);
}

TEST_F(ParamBytesTest, DbToLevelCodeNearestWithTiesToTheLowerCode) {
    // A row holds the level, the highest code allowed and the expected code. A level above that of
    // the highest code gives 10, not the highest code: 13 lies above the 12 dB of code 191. A
    // level below the scale gives 0.
    const std::tuple<double, int16_t, double> cases[] = {
        {-61.5, 191, 10},  // tie between -63 and -60
        {-61, 191, 11},    {12, 191, 191},  {13, 191, 10},  {-100, 191, 0},
        {-90.5, 191, 0},   {0, 191, 131},   {0.09, 191, 131}, {0.11, 191, 132},
        {-29.75, 191, 41}, {-29.7, 191, 42}, {0, -1, 10},  {24.79, 255, 255},
        {24.8, 255, 10}};  // 24.8 lies a hair above the level of code 255 in doubles
    for (const auto& [db, top, code] : cases) EXPECT_EQ(DbToLevelCode(db, top), code) << db;
}

TEST_F(ParamBytesTest, EveryLevelCodeComesBackFromItsOwnLevel) {
    // The counter is an int16_t because a uint8_t wraps from 255 to 0 and the loop would not end.
    for (int16_t code = 1; code <= 255; ++code) EXPECT_EQ(DbToLevelCode(LevelCodeToDb(code), 255), code);
}

TEST_F(ParamBytesTest, RoundEqGainOntoTheHalfDecibelGrid) {
    // Results are held between -15 and 15, and the two ties go down: 0.25 to 0 and -14.75 to -15.
    const std::pair<double, double> cases[] = {{0.25, 0}, {0.3, 0.5}, {20, 15}, {-20, -15},
                                               {-14.75, -15}, {14.9, 15}, {3.5, 3.5}, {-0.26, -0.5}};
    for (const auto& [db, grid] : cases) EXPECT_EQ(RoundEqGain(db), grid) << db;
}

TEST_F(ParamBytesTest, LogarithmHelpers) {
    EXPECT_EQ(Log10OrFloor(0), -200.0);
    EXPECT_EQ(Log10OrFloor(-5), -200.0);
    EXPECT_DOUBLE_EQ(Log10OrFloor(100), 2.0);
    EXPECT_DOUBLE_EQ(BaseTwoLog(8), 3.0);
    EXPECT_DOUBLE_EQ(BaseTwoLog(0.5), -1.0);
}

TEST_F(ParamBytesTest, NearestFrequencyIndexOnTheResponseGrid) {
    EXPECT_EQ(NearestFrequencyIndex(0), 0);
    EXPECT_EQ(NearestFrequencyIndex(-3), 0);
    EXPECT_EQ(NearestFrequencyIndex(30000), 6826);
    EXPECT_EQ(frequencyGridHz(6826), 19998.046875);
    EXPECT_EQ(NearestFrequencyIndex(1000), 341);                      // 341 * 2.9296875 = 999.0234375
    // 10.5 steps is exact in a double, so this is a true tie, and 1e-9 more is enough to tip it to
    // 11.
    EXPECT_EQ(NearestFrequencyIndex(2.9296875 * 10.5), 10);           // tie: lower index
    EXPECT_EQ(NearestFrequencyIndex(2.9296875 * 10.5 + 1e-9), 11);
}

// ---- Value-to-index converters -------------------------------------------------------------------

struct ConverterCase {
    // Shown in failure messages only; gtest test names cannot hold blanks or colons, so the suite
    // names its tests by case index instead.
    const char* name;
    int16_t (*convert)(double);
    double value;
    int16_t expected;
};

// These wrappers fix the second argument, since ConverterCase holds a pointer to a function of one
// double.
int16_t bellQ(double v) { return EqQToIndex(v, 0); }
int16_t shelfQ(double v) { return EqQToIndex(v, 1); }
int16_t bandQ(double v) { return EqQToIndex(v, 2); }
int16_t allPassQ(double v) { return EqQToIndex(v, 3); }
int16_t otherQ(double v) { return EqQToIndex(v, 7); }

class ConverterTest : public ::testing::TestWithParam<ConverterCase> {};

TEST_P(ConverterTest, NearestEntryRule) {
    const ConverterCase& c = GetParam();
    EXPECT_EQ(c.convert(c.value), c.expected) << c.name << "(" << c.value << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConverterTest,
    ::testing::Values(
        ConverterCase{"CompRelease on entry", CompReleaseToIndex, 1000, 13},
        ConverterCase{"CompRelease half-way", CompReleaseToIndex, 125, 0},
        ConverterCase{"CompRelease above half", CompReleaseToIndex, 126, 1},
        ConverterCase{"CompRelease above grid", CompReleaseToIndex, 20000, 29},
        ConverterCase{"CompRatio half-way", CompRatioToIndex, 2.5, 0},
        ConverterCase{"CompRatio above grid", CompRatioToIndex, 40, 31},
        ConverterCase{"CompRatio 4:1", CompRatioToIndex, 4, 2},
        ConverterCase{"band-pass Q half-way", bandQ, 4.5, 0},
        ConverterCase{"band-pass Q 10", bandQ, 10, 6},
        ConverterCase{"all-pass Q 1", allPassQ, 1, 21},
        ConverterCase{"all-pass Q lowest", allPassQ, 0.1, 0},
        ConverterCase{"all-pass Q 96", allPassQ, 96, 100},
        ConverterCase{"shelf Q 1", shelfQ, 1, 18},
        ConverterCase{"other kinds use the shelf grid", otherQ, 1, 18},
        ConverterCase{"bell Q above grid", bellQ, 500, 100},
        ConverterCase{"bell Q 1", bellQ, 1, 16},
        ConverterCase{"bell Q 1.28 nearer 1.3", bellQ, 1.285, 21},
        ConverterCase{"GateThreshold below grid", GateThresholdToIndex, -100, 0},
        ConverterCase{"GateThreshold -72", GateThresholdToIndex, -72, 4},
        ConverterCase{"GateThreshold -72.5 tie", GateThresholdToIndex, -72.5, 3},
        ConverterCase{"GateRelease 500", GateReleaseToIndex, 500, 11},
        ConverterCase{"GateRelease 95 tie", GateReleaseToIndex, 95, 6},
        ConverterCase{"GateRelease above grid", GateReleaseToIndex, 5000, 16},
        ConverterCase{"GateAttack 12", GateAttackToIndex, 12, 5},
        ConverterCase{"GateAttack 13", GateAttackToIndex, 13, 6},
        ConverterCase{"GateAttack above grid", GateAttackToIndex, 1500, 25},
        ConverterCase{"LimiterAttack above grid", LimiterAttackToIndex, 5000, 36},
        ConverterCase{"LimiterAttack 11 tie", LimiterAttackToIndex, 11, 9},
        ConverterCase{"LimiterRelease 1100 tie", LimiterReleaseToIndex, 1100, 9},
        ConverterCase{"LimiterRelease above", LimiterReleaseToIndex, 9000, 20},
        ConverterCase{"CompAttack 1.5 tie", CompAttackToIndex, 1.5, 3},
        ConverterCase{"CompAttack 0.21", CompAttackToIndex, 0.21, 1},
        ConverterCase{"CompAttack above", CompAttackToIndex, 3000, 48},
        ConverterCase{"Tenths 3.47", TenthsToIndex, 3.47, 350},
        ConverterCase{"Tenths above", TenthsToIndex, 13, 1200},
        ConverterCase{"Tenths 0", TenthsToIndex, 0, 0},
        ConverterCase{"Tenths 12", TenthsToIndex, 12, 1200},
        ConverterCase{"WindowAttenuation -60", WindowAttenuationToIndex, -60, 39},
        ConverterCase{"WindowAttenuation positive", WindowAttenuationToIndex, 5, 0},
        ConverterCase{"WindowAttenuation -120.4", WindowAttenuationToIndex, -120.4, 99},
        ConverterCase{"WindowAttenuation -20", WindowAttenuationToIndex, -20, 0},
        ConverterCase{"Threshold -40", ThresholdToIndex, -40, 0},
        ConverterCase{"Threshold 0", ThresholdToIndex, 0, 200},
        ConverterCase{"Threshold -20.1 tie", ThresholdToIndex, -20.1, 99},
        ConverterCase{"Threshold above", ThresholdToIndex, 3, 200},
        ConverterCase{"SubHardLimit -8", SubHardLimitToIndex, -8, 0},
        ConverterCase{"SubHardLimit 0", SubHardLimitToIndex, 0, 16},
        ConverterCase{"SubHardLimit above", SubHardLimitToIndex, 0.5, 18},
        ConverterCase{"SubHardLimit -9", SubHardLimitToIndex, -9, 0},
        ConverterCase{"SatHardLimit -1.5", SatHardLimitToIndex, -1.5, 21},
        ConverterCase{"SatHardLimit -0.75 tie", SatHardLimitToIndex, -0.75, 21},
        ConverterCase{"SatHardLimit -0.7", SatHardLimitToIndex, -0.7, 22},
        ConverterCase{"SatHardLimit -12", SatHardLimitToIndex, -12, 0},
        ConverterCase{"NoiseLevel -50", NoiseLevelToIndex, -50, 0},
        ConverterCase{"NoiseLevel -10", NoiseLevelToIndex, -10, 40},
        ConverterCase{"NoiseLevel above gives 0", NoiseLevelToIndex, -9, 0},
        ConverterCase{"NoiseLevel -30.5 tie", NoiseLevelToIndex, -30.5, 19}),
    [](const ::testing::TestParamInfo<ConverterCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
