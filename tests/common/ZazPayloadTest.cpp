// The room-EQ correction's payloads: the units' 24-bit taps, the 5-byte bands and the sections a
// correction lands in, against values worked by hand from the format.
#include "common/ZazPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {
using namespace common::ZazPayload;
using Bytes = std::vector<uint8_t>;

// Pins the byte formats between the room-EQ program, the editor and a unit. Values become 24-bit
// patterns, patterns become three bytes, and whole payloads are then cut or padded to a tap count;
// bands travel as five bytes each. The upload tests build on those conversions: a check names what
// makes the input unfit, then the encoder scales and pads it, and the result must survive the
// editor's decode and encode. The section tables tie each kind to its bypass bits, band slots and
// tap counts in the parameter image.
struct RawCase {
    int32_t raw;
    double value;  // raw read as a 24-bit two's complement number over 2^21, worked by hand
};

// A pattern with bit 23 set stands for itself minus 2^24: 0xE00000 - 0x1000000 = -0x200000, and
// over 2^21 that is -1.0. The range is therefore -4.0 up to one step below +4.0.
TEST(TapFormat, PatternsReadAsSignedFixedPoint) {
    const RawCase cases[] = {
        {0x200000, 1.0},
        {0x000000, 0.0},
        {0x800000, -4.0},
        {0x7FFFFF, 8388607.0 / 2097152.0},
        {0xFFFFFF, -1.0 / 2097152.0},
        {0xE00000, -1.0},
        {0x100000, 0.5},
        {0x000001, 1.0 / 2097152.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TapToValue(c.raw), c.value) << std::hex << c.raw;
}

// The way back: raw is the bare 24-bit pattern, not a sign-extended number, so -2 steps is
// expected as 0xFFFFFE and not as -2.
struct ValueCase {
    double value;
    int32_t raw;
};

// Rounding is to the nearest step with ties to even, so 1.5 and 2.5 steps both give 2. Values past
// either end stop at that end, and NaN becomes a zero tap.
TEST(TapFormat, ValuesBecomePatternsAndSaturateAtTheEnds) {
    const double lsb = 1.0 / 2097152.0;
    const ValueCase cases[] = {
        {1.0, 0x200000},
        {-1.0, 0xE00000},
        {0.0, 0},
        {-4.0, 0x800000},
        {4.0, 0x7FFFFF},        // the top of the range must not wrap to -4.0
        {5.5, 0x7FFFFF},
        {1e9, 0x7FFFFF},
        {-4.5, 0x800000},
        {-1e9, 0x800000},
        {0.5 * lsb, 0},          // half a step rounds to the even neighbour
        {1.5 * lsb, 2},
        {2.5 * lsb, 2},
        {-0.5 * lsb, 0},
        {-1.5 * lsb, 0xFFFFFE},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueToTap(c.value), c.raw) << c.value;
}

TEST(TapFormat, BytesAreMostSignificantFirst) {
    uint8_t b[3] = {};
    TapToBytes(0x123456, b);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);
    EXPECT_EQ(b[2], 0x56);
    TapToBytes(int32_t(0xFF800000u), b);  // only the low 24 bits travel
    EXPECT_EQ(b[0], 0x80);
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[2], 0x00);
    const uint8_t in[3] = {0xFF, 0xFF, 0xFE};
    // The bytes come back as the positive number 16777214, with no sign extension; turning that
    // into -2 steps is left to TapToValue.
    EXPECT_EQ(TapFromBytes(in), 0xFFFFFE);
}

// Exact comparison is sound here, because a double holds each multiple of 2^-21 in this range
// without rounding. The four taps are both ends of the range and the smallest step either side of
// zero.
TEST(TapPayload, ExtremesDecodeAndComeBackAsTheSameBytes) {
    const Bytes payload{0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF};
    const std::vector<double> taps = decodeTaps(payload, 4);
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_EQ(taps[0], -4.0);
    EXPECT_EQ(taps[1], 8388607.0 / 2097152.0);
    EXPECT_EQ(taps[2], 1.0 / 2097152.0);
    EXPECT_EQ(taps[3], -1.0 / 2097152.0);
    EXPECT_EQ(encodeTaps(taps), payload);
}

TEST(TapPayload, IsCutOrPaddedToTheTapCount) {
    struct Case {
        size_t payloadTaps, count;
    };
    for (const Case c : {Case{300, 1024}, Case{1024, 512}, Case{0, 512}, Case{512, 512}}) {
        SCOPED_TRACE(testing::Message() << c.payloadTaps << " taps into " << c.count);
        Bytes payload(3 * c.payloadTaps);
        // Only the middle byte is set, from 1 to 200, so no payload tap is zero and a padded tap
        // cannot be mistaken for one that was read.
        for (size_t j = 0; j < c.payloadTaps; ++j) payload[3 * j + 1] = uint8_t(1 + j % 200);  // (j % 200 + 1) x 256
        const std::vector<double> taps = decodeTaps(payload, c.count);
        ASSERT_EQ(taps.size(), c.count);
        for (size_t j = 0; j < c.count; ++j) {
            const double expected = j < c.payloadTaps ? double((j % 200 + 1) * 256) / 2097152.0 : 0.0;
            ASSERT_EQ(taps[j], expected) << "tap " << j;
        }
    }
}

// The fourth byte is the top byte of the second tap, so it counts as 0x100000 and not as 0x000010.
// The third tap has no bytes at all and reads as zero.
TEST(TapPayload, ATapCutShortReadsItsMissingBytesAsZero) {
    const std::vector<double> taps = decodeTaps(Bytes{0x00, 0x00, 0x02, 0x10}, 3);
    EXPECT_EQ(taps[0], 2.0 / 2097152.0);
    EXPECT_EQ(taps[1], 0.5);  // 10 00 00
    EXPECT_EQ(taps[2], 0.0);
}

TEST(BandPayload, OnlyWholeBandsCount) {
    struct Case {
        size_t bytes, bands;
    };
    // 59 bytes would make 12 bands if the count were rounded; the 12th is not all there.
    for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{59, 11}, Case{60, 12}, Case{155, 31}}) {
        SCOPED_TRACE(c.bytes);
        // The division by five rounds down: 59 bytes hold 11 bands and four bytes that are not
        // counted.
        EXPECT_EQ(bandCount(Bytes(c.bytes)), c.bands);
    }
}

// The order is shape, frequency high, frequency low, Q code, gain code. 0x4E20 is 20000 Hz, and
// 0x9E is gain code 30 with the bypass bit 0x80 set, which has to survive both directions.
TEST(BandPayload, BandsTravelInImageOrder) {
    const std::vector<Band> bands{{0, 3, 232, 19, 42}, {5, 0x4E, 0x20, 100, 0x80 | 30}};
    const Bytes payload = encodeBands(bands);
    EXPECT_EQ(payload, (Bytes{0, 3, 232, 19, 42, 5, 0x4E, 0x20, 100, 0x9E}));
    EXPECT_EQ(band(payload, 1), bands[1]);
}

// Switches share bytes between kinds: byte 34 holds the EQ bypass of Input, RoomEq and PreXover in
// bits 0 to 2, and byte 356 that of Low and High. A wrong bit would switch another section.
TEST(Sections, SwitchesAndLimitsOfEachKind) {
    struct Case {
        int16_t kind;
        int eqByte, eqBit, firByte, firBit, output, maxBands, firChannel, firTaps;
    };
    const Case cases[] = {
        {Input, 34, 0, -1, 0, 0, 10, -1, 0},        {Low, 356, 0, 437, 0, 1, 8, -1, 512},
        {High, 356, 1, 437, 1, 2, 8, -1, 512},      {RoomEq, 34, 1, 290, 0, 0, 31, 0, 1024},
        {PreXover, 34, 2, 290, 1, 0, 10, 1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Section* s = section(c.kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->eqBypassByte, c.eqByte);
        EXPECT_EQ(s->eqBypassBit, c.eqBit);
        EXPECT_EQ(s->firBypassByte, c.firByte);
        // A byte of -1 means the kind has no FIR switch, so its bit has no meaning and is not
        // compared.
        if (c.firByte >= 0) {
            EXPECT_EQ(s->firBypassBit, c.firBit);
        }
        EXPECT_EQ(s->output, c.output);
        EXPECT_EQ(s->maxBands, c.maxBands);
        EXPECT_EQ(s->firChannel, c.firChannel);
        EXPECT_EQ(s->firTaps, c.firTaps);
    }
    // Kinds run from 0 to 4; a number on either side gives null, so a caller with an unchecked
    // kind has to test the pointer.
    EXPECT_EQ(section(-1), nullptr);
    EXPECT_EQ(section(5), nullptr);
}

// ---- The room-EQ program's side of an upload ---------------------------------------------

// The editor reads a tap payload back with decodeTaps and keeps it with encodeTaps: an upload
// must survive that unchanged, or the unit would hold other taps than the program sent.
void expectEditorKeepsTheSameBytes(const Bytes& payload) {
    // The tap count is the payload size over three, so the payload must hold whole taps; leftover
    // bytes would be dropped and the comparison would fail.
    EXPECT_EQ(encodeTaps(decodeTaps(payload, payload.size() / 3)), payload);
}

// Scaling starts only when the largest magnitude is above 4.0, and then multiplies every
// coefficient by 4/peak. With a peak of -8.0 the factor is 0.5, so 1.0 is sent as 0.5, which is 10
// 00 00. The sign of the peak does not matter to the factor.
TEST(FirUpload, CoefficientsScaleToThePeakAndPadToTheSection) {
    struct Case {
        const char* what;
        std::vector<double> coefficients;
        Bytes head;  // the first taps, worked by hand
    };
    const Case cases[] = {
        {"no scaling below the peak", {1.0, 0.5, -0.25, -4.0}, {0x20, 0, 0, 0x10, 0, 0, 0xF8, 0, 0, 0x80, 0, 0}},
        {"a peak of -4.0 exactly is not scaled", {-4.0, 3.0}, {0x80, 0, 0, 0x60, 0, 0}},
        {"a peak of -8.0 halves every tap", {-8.0, 1.0, 0.5}, {0x80, 0, 0, 0x10, 0, 0, 0x08, 0, 0}},
        // 4/4.5: 1.0 gives 8/9 x 2^21 = 1864135.1 -> 1C 71 C7; -2.25 gives -2.0 -> C0 00 00; the
        // peak itself lands on +4.0, which the unit cannot hold: the largest tap, not -4.0.
        {"a peak of 4.5 scales by 4/4.5", {4.5, 1.0, -2.25}, {0x7F, 0xFF, 0xFF, 0x1C, 0x71, 0xC7, 0xC0, 0, 0}},
        {"a positive peak brought to 4.0 stays positive", {8.0, -2.0}, {0x7F, 0xFF, 0xFF, 0xE0, 0, 0}},
        {"4.0 unscaled stays positive", {4.0, 0.0}, {0x7F, 0xFF, 0xFF, 0, 0, 0}},
        {"nothing but zeros", {0.0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(checkFirUpload(c.coefficients, 512), Unfit::None);
        const Bytes payload = encodeFirUpload(c.coefficients, 512);
        // 512 taps of three bytes, however few coefficients went in.
        ASSERT_EQ(payload.size(), 1536u);
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + ptrdiff_t(c.head.size())), c.head);
        EXPECT_TRUE(std::all_of(payload.begin() + ptrdiff_t(c.head.size()), payload.end(), [](uint8_t b) { return b == 0; }));
        expectEditorKeepsTheSameBytes(payload);
    }
}

TEST(FirUpload, ThreeHundredCoefficientsForTheRoomEqFillTheRestWithZeroTaps) {
    const Section* room = section(RoomEq);
    ASSERT_NE(room, nullptr);
    std::vector<double> coefficients(300);
    // Signs alternate and sizes fall from 1.0 to 1/300. The peak is below 4.0, so nothing is
    // scaled, and even the smallest is about 6990 steps, so none of the 300 rounds to zero.
    for (size_t j = 0; j < coefficients.size(); ++j) coefficients[j] = (j % 2 ? -1.0 : 1.0) / double(j + 1);
    const Bytes payload = encodeFirUpload(coefficients, size_t(room->computedTaps));
    ASSERT_EQ(payload.size(), 3072u);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 6), (Bytes{0x20, 0, 0, 0xF0, 0, 0}));  // 1.0, -0.5
    // Byte 900 is where tap 300 begins, the first one without a coefficient; 1024 - 300 = 724 taps
    // are left to fill.
    const auto zeroTaps = std::count(payload.begin() + 900, payload.end(), uint8_t(0));
    EXPECT_EQ(zeroTaps, 724 * 3);
    EXPECT_NE(payload[897] | payload[898] | payload[899], 0);  // tap 299 is 1/300, not zero
    expectEditorKeepsTheSameBytes(payload);
}

// The set includes 0x800000, which is -4.0 exactly and the largest magnitude a pattern can hold.
// Stored taps therefore never reach the scaling, and that is what lets them return bit for bit.
TEST(FirUpload, StoredTapsPackAgainByteForByte) {
    const std::vector<int32_t> stored{0x7FFFFF, 0x800000, 0x000000, 0x200000, 0xFFFFFF, 0x123456, 0xE00001};
    const auto values = storedTapsToValues(stored);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ((*values)[1], -4.0);
    EXPECT_EQ((*values)[4], -1.0 / 2097152.0);
    ASSERT_EQ(checkFirUpload(*values, 1024), Unfit::None);
    const Bytes payload = encodeFirUpload(*values, 1024);
    ASSERT_EQ(payload.size(), 3072u);
    for (size_t j = 0; j < stored.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(TapFromBytes(payload.data() + 3 * j), stored[j]);
    }
}

// The check compares the count with the section's taps: 513 into 512 is refused, 1024 into 1024
// passes. An empty list passes too.
TEST(FirUpload, RefusesWhatWouldReachTheUnitAsOtherTaps) {
    struct Case {
        const char* what;
        std::vector<double> coefficients;
        size_t taps;
        Unfit unfit;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"NaN", {0.5, std::nan(""), 0.1}, 512, Unfit::NonFinite},
        {"infinity", {inf}, 512, Unfit::NonFinite},
        {"minus infinity", {0.0, -inf}, 1024, Unfit::NonFinite},
        {"one tap too many", std::vector<double>(513, 0.1), 512, Unfit::TooManyTaps},
        {"just the section's taps", std::vector<double>(1024, 0.1), 1024, Unfit::None},
        {"no coefficients", {}, 512, Unfit::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkFirUpload(c.coefficients, c.taps), c.unfit);
    }
    // A stored tap must be a bare 24-bit pattern from 0 to 0xFFFFFF. A sign-extended -1 is refused
    // rather than masked, and one such entry refuses the whole list.
    EXPECT_FALSE(storedTapsToValues(std::vector<int32_t>{0, -1}).has_value());
    EXPECT_FALSE(storedTapsToValues(std::vector<int32_t>{0x1000000}).has_value());
}

// The limits here are those of the bytes, not of the unit: 65535 Hz fits two bytes and passes, as
// does Q code 255. Gain stops at 127 because bit 7 is the bypass flag. 1000 Hz splits into 3 x 256
// + 232.
TEST(BandUpload, BandsAreBellsWithTheirCodesOrRefused) {
    struct Case {
        int32_t freq, gain, q;
        std::optional<Band> band;
        Unfit unfit;
    };
    const Case cases[] = {
        {1000, 30, 19, Band{0, 3, 232, 19, 30}, Unfit::None},
        {20000, 60, 100, Band{0, 0x4E, 0x20, 100, 60}, Unfit::None},
        {65535, 0, 255, Band{0, 0xFF, 0xFF, 255, 0}, Unfit::None},
        {20, 127, 0, Band{0, 0, 20, 0, 127}, Unfit::None},
        {65536, 30, 19, std::nullopt, Unfit::Frequency},
        {-1, 30, 19, std::nullopt, Unfit::Frequency},
        {1000, 128, 19, std::nullopt, Unfit::GainCode},  // would read as a bypassed band
        {1000, -1, 19, std::nullopt, Unfit::GainCode},
        {1000, 30, 256, std::nullopt, Unfit::QCode},
        {1000, 30, -2, std::nullopt, Unfit::QCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freq << " Hz, gain " << c.gain << ", Q " << c.q);
        // No row expects this starting value, so a call that left the reason unwritten would fail,
        // on success as well as on refusal.
        Unfit why = Unfit::BandArrays;
        EXPECT_EQ(correctionBand(c.freq, c.gain, c.q, &why), c.band);
        EXPECT_EQ(why, c.unfit);
    }
    // Bypassing sets bit 7 and leaves the gain code beneath it; doing it twice changes nothing, as
    // a toggle would.
    EXPECT_EQ(bypassed(Band{0, 3, 232, 19, 30}), (Band{0, 3, 232, 19, 0x80 | 30}));
    EXPECT_EQ(bypassed(Band{0, 3, 232, 19, 0x80 | 30}), (Band{0, 3, 232, 19, 0x80 | 30}));
}

// Bands are judged in order and the first one out of range is reported. Judging stops at the
// section's slots or at the shortest array: Low has eight slots, so the ninth band at 0 Hz goes
// unreported.
TEST(BandUpload, ABandBeyondWhatTheUnitTakesIsNamedWithItsSlotsField) {
    constexpr int kSat = 0;
    struct Case {
        const char* what;
        int16_t kind;
        std::vector<int32_t> freq, gain, q;
        std::optional<size_t> band;  // the first band beyond, counted from 0
        BandField field;
        int value, first, last;  // the unit's range, from its band controls
    };
    const Case cases[] = {
        {"bands at the ends of the ranges", RoomEq, {20, 20000}, {0, 60}, {0, 100}, std::nullopt, Shape, 0, 0, 0},
        {"a 0 Hz band in place of none", RoomEq, {0}, {0}, {0}, 0, FreqHigh, 0, 20, 20000},
        {"19 Hz", Input, {1000, 19}, {30, 30}, {10, 10}, 1, FreqHigh, 19, 20, 20000},
        {"20001 Hz", Low, {1000, 2000, 20001}, {30, 30, 30}, {10, 10, 10}, 2, FreqHigh, 20001, 20, 20000},
        {"+15.5 dB", PreXover, {100, 200}, {60, 61}, {10, 10}, 1, GainCode, 61, 0, 60},
        {"the bypass bit in a gain code", High, {100}, {0x80 | 30}, {10}, 0, GainCode, 0x80 | 30, 0, 60},
        {"a Q code past the table", RoomEq, {100}, {30}, {101}, 0, QCode, 101, 0, 100},
        {"the frequency judged before the Q", RoomEq, {0}, {30}, {101}, 0, FreqHigh, 0, 20, 20000},
        {"a band beyond the slots is not judged", Low, {50, 50, 50, 50, 50, 50, 50, 50, 0},
         {30, 30, 30, 30, 30, 30, 30, 30, 30}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, std::nullopt, Shape, 0, 0, 0},
        {"nor one an array lacks", RoomEq, {1000, 0}, {30}, {10, 10}, std::nullopt, Shape, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Section& s = *section(c.kind);
        const std::optional<BandBeyondUnit> beyond = firstBandBeyondUnit(s, kSat, c.freq, c.gain, c.q);
        ASSERT_EQ(beyond.has_value(), c.band.has_value());
        // Rows that expect no band carry only placeholders in their remaining columns, so those
        // are not compared.
        if (!beyond) continue;
        EXPECT_EQ(beyond->band, *c.band);
        // The field is identified by its byte in the parameter image, which depends on the section
        // and the slot. A frequency is named by its high byte, while the value reported is the
        // whole number of Hz.
        EXPECT_EQ(beyond->field.at, bandByte(s, int(*c.band), c.field));
        EXPECT_EQ(beyond->value, c.value);
        EXPECT_EQ(beyond->field.first, c.first);
        EXPECT_EQ(beyond->field.last, c.last);
    }
}

// Input, RoomEq and PreXover share one run of 51 slots, starting at 0, 10 and 41, and each field
// is a block of 51 bytes: RoomEq band 2 is slot 12, and its FreqHigh is 35 + 51 + 12 = 98. Low and
// High interleave in blocks of 16: High band 3 FreqHigh is 357 + 16 + 1 + 2 x 3 = 380.
TEST(Sections, BandSlotsInTheParameterImageAndComputedTaps) {
    struct Case {
        int16_t kind;
        int band;
        BandField field;
        int byte;  // from the image's table: input field + slot, output field + o + 2 x band
    };
    const Case cases[] = {
        {Input, 0, Shape, 35},        {Input, 9, GainCode, 248},    {RoomEq, 0, Shape, 45},
        {RoomEq, 30, GainCode, 279},  {RoomEq, 2, FreqHigh, 98},    {PreXover, 0, QCode, 229},
        {PreXover, 9, FreqLow, 187},  {Low, 0, Shape, 357},         {Low, 7, GainCode, 435},
        {High, 0, Shape, 358},        {High, 7, QCode, 420},        {High, 3, FreqHigh, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " band " << c.band << " field " << c.field);
        EXPECT_EQ(bandByte(*section(c.kind), c.band, c.field), c.byte);
    }
    // The computed count is separate from firTaps: Input has firTaps 0 and no FIR switch, yet its
    // computed count is not zero.
    const int16_t computed[] = {512, 512, 512, 1024, 1024};
    for (int16_t kind = 0; kind < kKinds; ++kind) EXPECT_EQ(section(kind)->computedTaps, computed[kind]) << kind;
}

}  // namespace
