#include "platform/packer/BlockPacker.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using platform::BlockPacker;

namespace {
std::vector<uint8_t> noise(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}
}  // namespace

TEST(BlockPacker, GivesBackEveryBlockItPacked) {
    std::vector<std::vector<uint8_t>> blocks = {{}, {0}, std::vector<uint8_t>(4096, 0), std::vector<uint8_t>(9217, 0xFF),
                                                noise(9217, 1), noise(1, 2)};
    for (const auto& raw : blocks) {
        const auto packed = BlockPacker::pack(raw);
        const auto back = BlockPacker::unpack(packed);
        ASSERT_TRUE(back.has_value()) << raw.size();
        EXPECT_EQ(*back, raw);
    }
    // A block of zeros is what a file mostly holds: it must shrink, or 16-bit upper bounds overflow.
    EXPECT_LT(BlockPacker::pack(std::vector<uint8_t>(9217, 0)).size(), 200u);
    EXPECT_LT(BlockPacker::pack(noise(9217, 3)).size(), 32767u);
}

// The packer's state is kept between blocks and per thread: a block packs to the same bytes
// whatever was packed before it, on any thread.
TEST(BlockPacker, ABlockPacksTheSameAfterOthersAndOnAnotherThread) {
    const auto taps = noise(9217, 11);
    const auto first = BlockPacker::pack(taps);
    BlockPacker::pack(noise(20000, 12));
    BlockPacker::pack(std::vector<uint8_t>(9217, 0));
    BlockPacker::pack({});
    EXPECT_EQ(BlockPacker::pack(taps), first);
    std::vector<std::vector<uint8_t>> packed(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < packed.size(); ++t)
        threads.emplace_back([&packed, &taps, t] {
            for (int k = 0; k < 20; ++k) packed[t] = BlockPacker::pack(taps);
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& p : packed) EXPECT_EQ(p, first);
    const auto back = BlockPacker::unpack(first);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, taps);
}

TEST(BlockPacker, RefusesDamagedForeignAndOversizedBlocks) {
    const auto raw = noise(4096, 7);
    const auto packed = BlockPacker::pack(raw);

    auto truncated = packed;
    truncated.resize(packed.size() - 5);
    auto flipped = packed;
    flipped[packed.size() / 2] ^= 0x55;
    auto longer = packed;
    longer.push_back(0);
    auto wrongLength = packed;
    wrongLength[0] ^= 1;  // header promises one byte more or less than the stream holds
    std::vector<uint8_t> foreign = {'P', 'K', 3, 4, 20, 0, 0, 0};

    for (const auto& bad : {truncated, flipped, longer, wrongLength, foreign, std::vector<uint8_t>{},
                            std::vector<uint8_t>{1, 0, 0}}) {
        EXPECT_FALSE(BlockPacker::unpack(bad).has_value()) << bad.size();
    }
    EXPECT_FALSE(BlockPacker::unpack(packed, raw.size() - 1).has_value());
    EXPECT_TRUE(BlockPacker::unpack(packed, raw.size()).has_value());

    // A header claiming 4 GB is refused before anything is allocated.
    auto huge = packed;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    EXPECT_FALSE(BlockPacker::unpack(huge).has_value());
}
