// The IR file: its layout byte for byte, and the files a reader refuses.
#include "common/IrwFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Encoder and decoder are held against bytes packed here by hand, so a mistake shared by both
// would still show. The layout is a signed 32-bit index of the last sample, then each sample as an
// 8-byte double. One test pins the layout and the round trip, the other gives the decoder counts
// that do and do not fit the bytes.
std::vector<uint8_t> bytesOf(int32_t last, const std::vector<double>& samples, size_t extra = 0) {
    std::vector<uint8_t> out(4 + 8 * samples.size() + extra, 0xEE);
    std::memcpy(out.data(), &last, 4);  // this machine is little-endian, as the file is
    for (size_t i = 0; i < samples.size(); ++i) std::memcpy(out.data() + 4 + 8 * i, &samples[i], 8);
    return out;
}

}  // namespace

TEST(IrwFile, ThreeSamplesMakeTwentyEightBytes) {
    const std::vector<double> ir{0.5, -0.25, 1e-3};
    const std::vector<uint8_t> bytes = common::encodeIrw(ir);
    ASSERT_EQ(bytes.size(), 28u);
    // The leading number is the last sample's index, so three samples store 2, low byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(bytes, bytesOf(2, ir));
    EXPECT_EQ(common::decodeIrw(bytes), ir);
}

TEST(IrwFile, ReadsWholeCountsAndRefusesTheRest) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<std::vector<double>> expected;
    };
    std::vector<uint8_t> nine = bytesOf(0, {0.75});
    // Five bytes remain after the index, too few for the one double that index 0 calls for.
    nine.resize(9);
    const Row rows[] = {
        {"9 bytes", nine, std::nullopt},
        {"12 bytes, N 0", bytesOf(0, {0.75}), std::vector<double>{0.75}},
        {"trailing bytes", bytesOf(1, {0.5, 0.25}, 7), std::vector<double>{0.5, 0.25}},
        {"negative count", bytesOf(-1, {0.5, 0.25}), std::nullopt},
        {"count beyond the file", bytesOf(5, {0.5, 0.25}), std::nullopt},
        {"count beyond 60 s", bytesOf(common::kIrwMaxSamples, {0.5}), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(common::decodeIrw(r.bytes), r.expected);
    }
}
