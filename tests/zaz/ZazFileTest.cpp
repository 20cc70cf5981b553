// The correction file below the window: the device block's bytes, a file written and read back,
// the refusal of damaged and foreign files and the channel checks.
#include "common/ZazPayload.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"
#include "tests/zaz/StateImagesFixture.h"
#include "platform/dsp/ResponseCalculator.h"
#include "zaz/measure/IrImport.h"
#include "zaz/sessions/ZazFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>

namespace {

using namespace zaz::sessions;
namespace ZP = common::ZazPayload;
using zaz::state::StateFile;
using zaz::state::StateImages;
using Bytes = std::vector<uint8_t>;

// Type 0 builds a FIR block, 1 an IIR block and 2 both, as the tests below show. The four lists
// are passed on as given, even with unequal lengths, so a test can drive the limits and the
// clamping of buildDeviceBlock.
DeviceBlockInput blockInput(int32_t type, const std::vector<double>& taps, const std::vector<int32_t>& freq,
                            const std::vector<int32_t>& q, const std::vector<int32_t>& gain) {
    DeviceBlockInput in;
    in.correctionType = type;
    in.modelVariant = 0x103;  // only its low byte is kept
    // The order is year, month, day, hour, minute; the block stores day and month ahead of the
    // year.
    in.clock = {2024, 3, 7, 9, 5};
    in.firTaps = taps, in.iirFreq = freq, in.iirQCode = q, in.iirGainCode = gain;
    return in;
}

// The range is half open, from included and to not, so the next part's offset can serve as the
// end. An empty range passes, and to must not lie beyond the size of b.
bool allZero(const Bytes& b, size_t from, size_t to) {
    return std::all_of(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(to), [](uint8_t v) { return v == 0; });
}

TEST(ZazDeviceBlock, HeaderTapsAndBandsAsTheUnitTakesThem) {
    const std::vector<double> taps{-1.0, 0.5, 0.25};
    const std::vector<int32_t> freq{100, 1000, 20000}, q{10, 20, 30}, gain{2, 30, 60};
    const Bytes b = buildDeviceBlock(blockInput(2, taps, freq, q, gain)).bytes;
    // Fatal, because the lines below index the block at fixed offsets.
    ASSERT_EQ(b.size(), kDeviceBlockBytes);
    // Byte 1 is 0x103 cut to 0x03. The year takes two bytes, high byte first: 0x07E8 is 2024.
    // Bytes 8 and 9 hold the tap count the same way, here 3.
    EXPECT_EQ((Bytes{b.begin(), b.begin() + 10}), (Bytes{33, 0x03, 7, 3, 0x07, 0xE8, 9, 5, 0x00, 0x03}));
    // A tap is a 24-bit two's complement number, high byte first, with 1.0 at 0x200000. So -1.0
    // gives E0 00 00, 0.5 gives 10 00 00 and 0.25 gives 08 00 00.
    EXPECT_EQ((Bytes{b.begin() + 10, b.begin() + 19}), (Bytes{0xE0, 0x00, 0x00, 0x10, 0x00, 0x00, 0x08, 0x00, 0x00}));
    // Three taps of three bytes fill bytes 10 to 18; the rest of the tap area up to the band count
    // must stay zero.
    EXPECT_TRUE(allZero(b, 19, Block::BandCount));
    EXPECT_EQ(b[Block::BandCount], 0);
    EXPECT_EQ(b[Block::BandCount + 1], 3);
    // Frequencies are split over two tables, all high bytes in one and all low bytes in the other.
    // 20000 is 0x4E20, so band 2 has 0x4E in the first and 0x20 in the second.
    EXPECT_EQ(b[Block::FreqHigh + 2], 20000 >> 8);
    EXPECT_EQ(b[Block::FreqLow + 2], 20000 & 0xFF);
    EXPECT_EQ(b[Block::QCode + 1], 20);
    EXPECT_EQ(b[Block::GainCode + 2], 60);
    EXPECT_TRUE(allZero(b, Block::FreqHigh + 3, Block::FreqLow));
    EXPECT_TRUE(allZero(b, Block::End, kDeviceBlockBytes));

    // Reading the block back checks the reader against bytes already pinned above, so an error
    // made alike in writer and reader can't hide.
    const std::optional<BlockContent> back = readDeviceBlock(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->firTaps, 3);
    EXPECT_EQ(back->iirFreq, freq);
    EXPECT_EQ(back->iirQCode, q);
    EXPECT_EQ(back->iirGainCode, gain);
    // Exact comparison holds because -1.0 is a whole number of 24-bit steps; a value between two
    // steps would come back rounded.
    EXPECT_EQ(ZP::TapToValue(back->tapPatterns[0]), -1.0);
    EXPECT_EQ((std::array{back->day, back->month, back->year, back->hour, back->minute}),
              (std::array{7, 3, 2024, 9, 5}));
}

TEST(ZazDeviceBlock, EachTypeLeavesTheOtherPartZero) {
    // 600 taps need both count bytes (2 * 256 + 88), so a lost high byte would show. Both parts
    // are supplied in each call, and only the type decides which one is written.
    const std::vector<double> taps(600, 0.01);
    const std::vector<int32_t> freq{50, 60}, q{1, 2}, gain{3, 4};
    const Bytes iir = buildDeviceBlock(blockInput(1, taps, freq, q, gain)).bytes;
    // Starting at byte 8 takes in the tap count as well: an IIR block must say 0 taps, not 600
    // taps of zero.
    EXPECT_TRUE(allZero(iir, 8, Block::BandCount));
    EXPECT_EQ(iir[Block::BandCount + 1], 2);
    const Bytes fir = buildDeviceBlock(blockInput(0, taps, freq, q, gain)).bytes;
    EXPECT_TRUE(allZero(fir, Block::BandCount, Block::End));
    EXPECT_EQ(fir[8] * 256 + fir[9], 600);
}

TEST(ZazDeviceBlock, LimitsScalingAndClamping) {
    // Both lists are longer than the block has room for: 5000 taps are cut to 4096, which is
    // 0x1000 in bytes 8 and 9, and 60 bands are cut to 50.
    std::vector<double> many(5000, 0.001);
    std::vector<int32_t> freq(60, 1000), q(60, 5), gain(60, 30);
    const Bytes b = buildDeviceBlock(blockInput(2, many, freq, q, gain)).bytes;
    EXPECT_EQ(b[8], 0x10);
    EXPECT_EQ(b[9], 0x00);
    EXPECT_EQ(b[Block::BandCount] * 256 + b[Block::BandCount + 1], 50);

    struct Case {
        std::vector<double> taps;
        Bytes first;  // tap 0
    };
    // The 24-bit range runs from -4.0 (800000) to one step below +4.0 (7FFFFF). Scaling depends on
    // the largest magnitude of the whole list: 8.0 halves its neighbours too, whichever sign or
    // position it has, while a peak of exactly 4.0 leaves the list alone.
    const std::vector<Case> cases{
        {{4.0, -2.0}, {0x7F, 0xFF, 0xFF}},   // peak 4.0: not scaled, +4.0 saturates
        {{-4.0, 2.0}, {0x80, 0x00, 0x00}},   // -4.0 fits
        {{8.0, 1.0}, {0x7F, 0xFF, 0xFF}},    // halved: 8.0 -> 4.0, saturated
        {{1.0, -8.0}, {0x10, 0x00, 0x00}},   // halved: 1.0 -> 0.5
    };
    for (const Case& c : cases) {
        // Bytes 10 to 12 are tap 0, right behind the two count bytes.
        const Bytes t = buildDeviceBlock(blockInput(0, c.taps, {}, {}, {})).bytes;
        EXPECT_EQ((Bytes{t.begin() + 10, t.begin() + 13}), c.first) << c.taps[0];
    }
    // Halving: tap 1 of {8, 1} is 0.5.
    const Bytes halved = buildDeviceBlock(blockInput(0, {8.0, 1.0}, {}, {}, {})).bytes;
    EXPECT_EQ((Bytes{halved.begin() + 13, halved.begin() + 16}), (Bytes{0x10, 0x00, 0x00}));

    // Two frequencies set the band count, and the shorter gain list leaves band 1 without one.
    // 70000 is above the 16-bit limit of 65535 and 300 above the byte limit of 255, so they stop
    // at those limits, and -1 becomes 0.
    const DeviceBlock clamped = buildDeviceBlock(blockInput(1, {}, {70000, 100}, {300, 2}, {-1}));
    EXPECT_EQ(clamped.clampedValues, 4);  // frequency, Q, gain below 0 and a missing gain
    EXPECT_EQ(clamped.bytes[Block::FreqHigh], 0xFF);
    EXPECT_EQ(clamped.bytes[Block::QCode], 0xFF);
    EXPECT_EQ(clamped.bytes[Block::GainCode], 0);
    // Values within their ranges must not be counted, otherwise the count could not tell a changed
    // correction from an unchanged one.
    EXPECT_EQ(buildDeviceBlock(blockInput(1, {}, {100}, {2}, {3})).clampedValues, 0);
}

// A valid file's content, built anew on each call, so a test can spoil one part and know that this
// part alone causes the refusal.
ZazFileContent sampleContent() {
    ZazFileContent c;
    const std::vector<double> taps{0.5, -0.25, 0.125};
    c.deviceBlock = buildDeviceBlock(blockInput(2, taps, {100, 200}, {4, 5}, {6, 7})).bytes;
    // Three points and a name of seven characters: the byte offset computed for the damaged curve
    // below depends on both numbers, so change them together.
    c.response = {{10, 100, 1000}, {-1, 0, 1}, {5, 6, 7}, "Hall IR"};
    // Array i gets i + 1 values of i * 0.25, so no array is empty and two swapped arrays differ in
    // length as well as in value.
    for (size_t i = 0; i < c.curves.arrays.size(); ++i) c.curves.arrays[i].assign(i + 1, double(i) * 0.25);
    // The single values run 1.5, 2.5, 3.5 and so on, each different, so a swapped pair is noticed.
    std::iota(c.curves.values.begin(), c.curves.values.end(), 1.5);
    c.records = zaz::test::everyFieldSet();
    // This flag is written apart from its record, as field 16 at the end of the file. The expected
    // tail in the round-trip test writes a literal 0 for it and must follow if this changes.
    c.records.ZazIir.ResetUnusedFilters = 0;
    return c;
}

// The records a correction file carries equal between two images.
void expectRecordsEqual(const StateImages& a, const StateImages& b) {
    // One comparison per record, none of them fatal, so a failure names each record that differs.
    EXPECT_EQ(a.DeviceState, b.DeviceState);
    EXPECT_EQ(a.ParamState, b.ParamState);
    EXPECT_EQ(a.IrCutState, b.IrCutState);
    EXPECT_EQ(a.ZazFirState, b.ZazFirState);
    EXPECT_EQ(a.ZazIir, b.ZazIir);
    EXPECT_EQ(a.Peq, b.Peq);
    EXPECT_EQ(a.PostPeq, b.PostPeq);
    EXPECT_EQ(a.MagnCorr, b.MagnCorr);
    EXPECT_EQ(a.PhaseCorr, b.PhaseCorr);
    EXPECT_EQ(a.SmoothMagn, b.SmoothMagn);
    EXPECT_EQ(a.SmoothPhase, b.SmoothPhase);
}

TEST(ZazFile, WrittenFileReadsBackFieldByField) {
    const ZazFileContent c = sampleContent();
    const std::optional<Bytes> bytes = encodeZazFile(c);
    ASSERT_TRUE(bytes);
    platform::ByteReader r(*bytes);
    // The version comes first, as a 16-bit number with the low byte in front.
    EXPECT_EQ(r.i16(), 20);

    // Preset to a failure, so the None expected below has to be stored by the decoder itself.
    ZazFileError error = ZazFileError::Version;
    const std::optional<ZazFileContent> back = decodeZazFile(*bytes, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(error, ZazFileError::None);
    EXPECT_EQ(back->deviceBlock, c.deviceBlock);
    EXPECT_EQ(back->response.freq, c.response.freq);
    EXPECT_EQ(back->response.name, c.response.name);
    EXPECT_EQ(back->curves, c.curves);
    expectRecordsEqual(back->records, c.records);
    EXPECT_EQ(back->records.ZazIir.ResetUnusedFilters, 0);

    // Each record's bytes are its state file's body, the arrays counted by a Long and the
    // ZazIir's flag moved to the end: the file ends with the Param ... SmoothPhase records and
    // field 16.
    Bytes tail;
    {
        // Builds the expected end of the file independently: the last two records in their
        // correction-file form, then the 16-bit flag.
        platform::ByteWriter w;
        for (StateFile f : {StateFile::SmoothMagn, StateFile::SmoothPhase})
            zaz::state::encodeStateRecord(f, c.records, zaz::state::RecordForm::CorrectionFile, w);
        w.i16(0);
        tail = w.data();
    }
    // The comparison from the back has no end iterator for the file, so the file must be the
    // longer one or it would run past the front.
    ASSERT_GT(bytes->size(), tail.size());
    // Comparing backwards spares working out where the tail begins, which depends on the packed
    // size of the block and on the curves.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), bytes->rbegin()));
    const Bytes smooth = zaz::state::encodeStateFile(StateFile::SmoothMagn, c.records);
    // State file: marker, Integer count 1; correction file: Long count 1.
    EXPECT_EQ((Bytes{smooth.begin() + 2, smooth.begin() + 4}), (Bytes{1, 0}));
    EXPECT_EQ((Bytes{tail.begin(), tail.begin() + 4}), (Bytes{1, 0, 0, 0}));

    // Older bytes after field 16 (a longer file written over) are never read.
    Bytes longer = *bytes;
    // The appended bytes are not zero, so reading them as data would be likely to fail or to
    // change the result.
    longer.insert(longer.end(), 100, 0xAB);
    const std::optional<ZazFileContent> again = decodeZazFile(longer);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->curves, c.curves);
}

TEST(ZazFile, DamagedAndForeignFilesAreRefused) {
    // The lambdas below hold this by reference and change their own copies, so the cases stay
    // independent of each other.
    const Bytes good = *encodeZazFile(sampleContent());
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        ZazFileError error;
    };
    // Bytes 0 and 1 hold the version, bytes 2 to 5 the packed length less one, low byte first, and
    // the packed block starts at byte 6. Hence 0x0FFFFFFF in bytes 2 to 5 points far past the end,
    // and 0x80 in byte 5 makes the bound negative. The expected error names the part of the file
    // where reading stopped.
    const std::vector<Case> cases{
        {"empty", [] { return Bytes{}; }, ZazFileError::Version},
        {"version 19", [&] { Bytes b = good; b[0] = 19; return b; }, ZazFileError::Version},
        {"packed bound past the file", [&] { Bytes b = good; b[2] = 0xFF, b[3] = 0xFF, b[4] = 0xFF, b[5] = 0x0F; return b; },
         ZazFileError::Block},
        {"negative packed bound", [&] { Bytes b = good; b[5] = 0x80; return b; }, ZazFileError::Block},
        {"block of another packer", [&] { Bytes b = good; b[6] ^= 0xFF; return b; }, ZazFileError::Block},
        {"block of 12299 bytes",
         [&] {
             // Written by hand, because the version, the bound and the packing must all be right
             // here: only the unpacked size is wrong.
             platform::ByteWriter w;
             w.i16(20);
             const Bytes packed = platform::BlockPacker::pack(Bytes(12299, 0));
             // The file stores the upper bound of the packed bytes, which is their count less one.
             w.i32(int32_t(packed.size()) - 1);
             w.bytes(packed.data(), packed.size());
             return w.data();
         },
         ZazFileError::Block},
        {"block counting 4097 taps",
         [&] {
             ZazFileContent c = sampleContent();
             // 0x1001 is 4097, one more than the 4096 taps a block may count. The encoder writes
             // such a block unchecked, so the refusal comes from the decoder.
             c.deviceBlock[8] = 0x10, c.deviceBlock[9] = 0x01;
             return *encodeZazFile(c);
         },
         ZazFileError::Block},
        {"block counting 51 bands",
         [&] {
             ZazFileContent c = sampleContent();
             // The high byte of the count is already 0 for the sample's two bands, so the low byte
             // alone makes it 51, one above the limit.
             c.deviceBlock[Block::BandCount + 1] = 51;
             return *encodeZazFile(c);
         },
         ZazFileError::Block},
        {"response longer than the file",
         [&] {
             Bytes b = good;
             // The response begins behind the packed block: 6 bytes of head plus the bound plus
             // one. Two bytes of the bound are enough while the packed sample stays below 64 KB.
             const size_t at = 6 + size_t(b[2] | b[3] << 8) + 1;
             // Low byte first this is 0x000FFFF0, a bound of 1048560 points, while the file holds
             // three.
             b[at] = 0xF0, b[at + 1] = 0xFF, b[at + 2] = 0x0F, b[at + 3] = 0;
             return b;
         },
         ZazFileError::Response},
        {"curve longer than the file",
         [&] {
             Bytes b = good;
             // Skips the response to reach the first curve's count: 4 bytes of bound, three points
             // of three 8-byte values, 2 bytes of name length and seven characters of 2 bytes, 92
             // bytes in all.
             const size_t at = 6 + size_t(b[2] | b[3] << 8) + 1 + 4 + 3 * 24 + 2 + 2 * 7;
             // Sets the highest byte of the count, so it asks for far more values than the file
             // has.
             b[at + 3] = 0x40;
             return b;
         },
         ZazFileError::Curves},
        {"cut in the block", [&] { return Bytes(good.begin(), good.begin() + 6 + 20); }, ZazFileError::Block},
        {"cut before field 16", [&] { return Bytes(good.begin(), good.end() - 1); }, ZazFileError::Records},
    };
    for (const Case& c : cases) {
        // Preset to None, so a refusal that leaves the error unset fails the comparison.
        ZazFileError error = ZazFileError::None;
        EXPECT_FALSE(decodeZazFile(c.make(), &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // Every cut of the good file is refused, none read past its end.
    for (size_t cut = 0; cut < good.size(); cut += 97) EXPECT_FALSE(decodeZazFile(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut))));
}

// Curve values no response can hold are damage: the file is refused as a whole, whichever value
// it is. The engine's own extremes are taken.
TEST(ZazFile, CurveValuesNoResponseHoldsAreRefused) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        // Changes the content before it is encoded. The encoder writes these values as they are,
        // so each refusal below is the decoder's.
        std::function<void(ZazFileContent&)> change;
        ZazFileError error;
    };
    const std::vector<Case> cases{
        {"the engine's floor and a steep target", [](ZazFileContent& c) {
             // Magnitudes are taken up to 400 dB either way; these and the next ones lie inside
             // that range and must not be mistaken for damage.
             c.curves.arrays[IrCMagn] = {-300, 0, 120};
             c.curves.arrays[TargetMagn] = {-390, 390};
             c.curves.arrays[ZazPhaseRad] = {-3.14159, 3.14159};
             c.curves.arrays[IrCsEqGroupDelay] = {-685, 685};  // ms, a turn across one step of the finest axis
             c.response.magnDb = {-300, 0, 300};
         }, ZazFileError::None},
        {"a magnitude that is no number", [](ZazFileContent& c) { c.curves.arrays[IrCsEqMagn][3] = nan; },
         ZazFileError::Curves},
        {"a magnitude beyond 400 dB", [](ZazFileContent& c) { c.curves.arrays[ZazMagn] = {0, 1e10}; },
         ZazFileError::Curves},
        {"a phase beyond a turn", [](ZazFileContent& c) { c.curves.arrays[IrCPhaseRad] = {0, -100}; },
         ZazFileError::Curves},
        {"an infinite group delay", [](ZazFileContent& c) { c.curves.arrays[IrCEqGroupDelay] = {0, inf}; },
         ZazFileError::Curves},
        {"an impulse of 1e300", [](ZazFileContent& c) { c.curves.arrays[ZazTimeLin][0] = 1e300; },
         ZazFileError::Curves},
        {"a reset range that is no number", [](ZazFileContent& c) { c.curves.values[PhaseResetMax] = nan; },
         ZazFileError::Curves},
        {"a response frequency that is no number", [](ZazFileContent& c) { c.response.freq[1] = nan; },
         ZazFileError::Response},
        {"a negative response frequency", [](ZazFileContent& c) { c.response.freq[0] = -10; },
         ZazFileError::Response},
        {"a response magnitude beyond 400 dB", [](ZazFileContent& c) { c.response.magnDb[2] = -1e6; },
         ZazFileError::Response},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps one case's bad value out of the next.
        ZazFileContent content = sampleContent();
        c.change(content);
        ZazFileError error = ZazFileError::Version;
        const std::optional<ZazFileContent> read = decodeZazFile(*encodeZazFile(content), &error);
        EXPECT_EQ(read.has_value(), c.error == ZazFileError::None) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }

    // 200 bytes flipped inside a curve's values, as a damaged disk leaves them.
    ZazFileContent content = sampleContent();
    // 100 values take 800 bytes, so the 200 bytes changed below stay inside this one array and
    // leave its count and the rest of the file whole.
    content.curves.arrays[IrCsMagn].assign(100, -6.0);
    Bytes bytes = *encodeZazFile(content);
    Bytes run;
    // Four values in a row make a 32-byte pattern, which finds the start of the array without
    // computing its offset.
    for (int i = 0; i < 4; ++i) {
        platform::ByteWriter w;
        w.f64(-6.0);
        run.insert(run.end(), w.data().begin(), w.data().end());
    }
    const auto at = std::search(bytes.begin(), bytes.end(), run.begin(), run.end());
    // Must be fatal: the loop below writes through this iterator.
    ASSERT_NE(at, bytes.end());
    // Not every bit of a byte: -6.0 with all its bits flipped is 0.75, a value like any other.
    for (int k = 0; k < 200; ++k) at[k] ^= uint8_t(0x5A + 37 * k);
    ZazFileError error = ZazFileError::None;
    EXPECT_FALSE(decodeZazFile(bytes, &error));
    EXPECT_EQ(error, ZazFileError::Curves);
}

// A record holding a value its box does not take refuses the whole correction file, as its
// state file is refused; the value at the box's edge reads.
TEST(ZazFile, RecordValuesNoBoxTakesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(StateImages&)> change;
        bool read;
    };
    // Values that must read stand beside values that must not, such as 31 and 32 filters, so a
    // limit moved by one or applied to the wrong side shows up.
    const Case cases[] = {
        {"Max Boost 30", [](StateImages& r) { r.ParamState.MaxBoost = 30; }, true},
        {"Max Boost 0", [](StateImages& r) { r.ParamState.MaxBoost = 0; }, true},
        {"Max Boost 500", [](StateImages& r) { r.ParamState.MaxBoost = 500; }, false},
        {"Max Boost -0.5", [](StateImages& r) { r.ParamState.MaxBoost = -0.5; }, false},
        {"31 IIR filters", [](StateImages& r) { r.ZazIir.Record.FilterCount = 31; }, true},
        {"32 IIR filters", [](StateImages& r) { r.ZazIir.Record.FilterCount = 32; }, false},
        {"band gains -15..15", [](StateImages& r) { r.ZazIir.Record.MinGain = -15, r.ZazIir.Record.MaxGain = 15; }, true},
        {"band gains up to 20", [](StateImages& r) { r.ZazIir.Record.MaxGain = 20; }, false},
        {"target level -50", [](StateImages& r) { r.Peq.Header.TargetLevel = -50; }, true},
        {"target level 60", [](StateImages& r) { r.Peq.Header.TargetLevel = 60; }, false},
    };
    for (const Case& c : cases) {
        ZazFileContent content = sampleContent();
        c.change(content.records);
        ZazFileError error = ZazFileError::Version;
        const std::optional<ZazFileContent> read = decodeZazFile(*encodeZazFile(content), &error);
        // Fatal on a mismatch, since the branches below rely on the outcome: one looks into the
        // content read, the other expects an error.
        ASSERT_EQ(read.has_value(), c.read) << c.what;
        if (read) {
            // A value at the edge must come back unchanged, not merely be accepted.
            expectRecordsEqual(read->records, content.records);
        } else {
            EXPECT_EQ(error, ZazFileError::Records) << c.what;
        }
    }
}

// Whatever the import takes, a correction saved with it opens again with that very response; what
// a correction file may not hold the import refuses instead, so no work is saved unopenable.
TEST(ZazFile, AnImportedResponseSavesAndOpensAgainAtItsEdges) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The analyser's tab text: two heading lines, then frequency, magnitude, phase, coherence.
    const auto tab = [](const std::string& points) {
        const std::string text = "Freq\tMagn\tPhase\tCoh\r\nHz\tdB\tdeg\t-\r\n" + points;
        return Bytes(text.begin(), text.end());
    };
    // The program's own response file, written field by field.
    const auto air = [](std::vector<double> freq, std::vector<double> magn, std::vector<double> phase) {
        // The layout is a 16-bit 2, the point count less one, then all frequencies, all magnitudes
        // and all phases, and a 16-bit 0. Only the frequency count is written, so the three lists
        // must have the same length.
        platform::ByteWriter w;
        w.i16(2);
        w.i32(int32_t(freq.size()) - 1);
        for (const auto* a : {&freq, &magn, &phase})
            for (double v : *a) w.f64(v);
        w.u16(0);
        return w.data();
    };
    struct Case {
        const char* what;
        zaz::IrImport::Kind kind;
        Bytes bytes;
        bool taken;
    };
    using K = zaz::IrImport::Kind;
    // The import's limits have to match the decoder's: 400 dB and 0 Hz are taken, 401 dB and
    // negative frequencies are not. If the import were the more lenient of the two, a case would
    // pass the import and then fail to open.
    const Case cases[] = {
        {"magnitudes at +-400 dB", K::TabResponse, tab("20\t400\t0\t1\r\n40\t-400\t0\t1\r\n"), true},
        {"a magnitude of 401 dB", K::TabResponse, tab("20\t401\t0\t1\r\n40\t0\t0\t1\r\n"), false},
        {"a magnitude of -401 dB", K::TabResponse, tab("20\t0\t0\t1\r\n40\t-401\t0\t1\r\n"), false},
        {"frequency 0", K::TabResponse, tab("0\t0\t0\t1\r\n40\t0\t0\t1\r\n"), true},
        {"a negative frequency", K::TabResponse, tab("-20\t0\t0\t1\r\n40\t0\t0\t1\r\n"), false},
        {"a phase of 1e6 degrees", K::TabResponse, tab("20\t0\t1e6\t1\r\n40\t0\t-1e6\t1\r\n"), true},
        {"points out of order", K::Air, air({1000, 10, 100}, {1, -1, 0}, {3, 1, 2}), true},
        {"a phase that is no number", K::Air, air({10, 100}, {0, 0}, {0, nan}), false},
        {"an infinite magnitude", K::Air, air({10, 100}, {inf, 0}, {0, 0}), false},
        {"a frequency that is no number", K::Air, air({nan, 100}, {0, 0}, {0, 0}), false},
        {"a negative frequency in a response file", K::Air, air({-1, 100}, {0, 0}, {0, 0}), false},
        {"magnitudes at +-400 dB in a response file", K::Air, air({10, 100}, {400, -400}, {0, 0}), true},
    };
    platform::dsp::ResponseCalculator calculator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<zaz::IrResponse> imported = zaz::IrImport::read(c.kind, c.bytes, calculator);
        ASSERT_EQ(imported.has_value(), c.taken);
        // For a refused import the test ends here, as there is no response to save.
        if (!imported) continue;
        // Gives every case the same known name, whatever the import put there.
        imported->name = "Imported";
        ZazFileContent content = sampleContent();
        content.response = *imported;
        const std::optional<Bytes> saved = encodeZazFile(content);
        ASSERT_TRUE(saved);
        ZazFileError error = ZazFileError::Version;
        const std::optional<ZazFileContent> opened = decodeZazFile(*saved, &error);
        ASSERT_TRUE(opened) << int(error);
        // The comparison is with the response the import returned, not with the source text or
        // bytes, so the import may rearrange or convert points; saving and opening may not. The
        // values are stored as 64-bit numbers, hence exact equality.
        EXPECT_EQ(opened->response.freq, imported->freq);
        EXPECT_EQ(opened->response.magnDb, imported->magnDb);
        EXPECT_EQ(opened->response.phaseDeg, imported->phaseDeg);
        EXPECT_EQ(opened->response.name, "Imported");
    }
}

TEST(ZazFile, ChannelChecksInTheirOrder) {
    // The type is 0 for FIR, 1 for IIR and 2 for both. The allowed value decides which types pass:
    // 0 refuses IIR, 1 takes IIR but not FIR or both, and 2 takes all three. The kind sets the
    // limits: 1024 taps are too many for kind 1 but pass for kind 3.
    struct Case {
        int32_t type, taps, bands, allowed;
        int16_t kind;
        ChannelRefusal refusal;
    };
    // The permission is checked before the sizes. In the last case 2048 taps would exceed kind 1's
    // limit as well, yet the refusal reported is BothNotAllowed.
    const std::vector<Case> cases{
        {0, 512, 0, 1, 1, ChannelRefusal::FirOnIirChannel},
        {0, 512, 0, 2, 1, ChannelRefusal::None},
        {1, 0, 8, 0, 7, ChannelRefusal::IirNotAllowed},
        {1, 0, 8, 1, 1, ChannelRefusal::None},
        {2, 512, 8, 1, 1, ChannelRefusal::BothNotAllowed},
        {2, 512, 8, 2, 1, ChannelRefusal::None},
        {0, 1024, 0, 2, 1, ChannelRefusal::TooManyTaps},
        {0, 1024, 0, 2, 3, ChannelRefusal::None},
        {0, 513, 0, 2, 0, ChannelRefusal::TooManyTaps},
        {1, 0, 11, 2, 0, ChannelRefusal::TooManyBands},
        {1, 0, 9, 2, 2, ChannelRefusal::TooManyBands},
        {1, 0, 31, 2, 3, ChannelRefusal::None},
        {1, 0, 32, 2, 3, ChannelRefusal::TooManyBands},
        {1, 0, 11, 2, 4, ChannelRefusal::TooManyBands},
        {2, 2048, 60, 1, 1, ChannelRefusal::BothNotAllowed},  // the first failing check speaks
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkChannel(c.type, c.taps, c.bands, c.allowed, c.kind), c.refusal)
            << c.type << " " << c.taps << " " << c.bands << " kind " << c.kind;
    // The keys select the message shown to the user, so a changed key would show another text.
    EXPECT_STREQ(refusalKey(ChannelRefusal::BothNotAllowed), "StrMsgBox_13");
    EXPECT_STREQ(refusalKey(ChannelRefusal::TooManyBands), "StrMsgBox_16");
}

}  // namespace
