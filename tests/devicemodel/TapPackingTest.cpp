/*
 * Exercises the conversion between the FIR tap arrays and the packed byte buffer in both
 * directions. A test marks devices with a kind, fills taps or the buffer by hand, calls
 * PackFirTaps or UnpackFirTaps, and compares the other side. Device records, taps and buffer are
 * global state, so the fixture resets all three before each test.
 */
#include "editor/devicemodel/TapPacking.h"

#include "editor/devicemodel/DeviceTable.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {
class TapPackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Devices::reset();
        FirTaps::reset();
        TapPacking::reset();
    }
    void makeDevice(int16_t device, uint8_t kind) {
        Devices::record(device).InUse = -1;
        Devices::record(device).Kind = kind;
    }
};
}  // namespace

TEST_F(TapPackingTest, EachRegionHoldsItsSetMostSignificantByteFirst) {
    makeDevice(3, 0);
    auto& taps = FirTaps::state();
    taps.InputFirTaps[3][0][0] = 8388607;     // 7F FF FF
    taps.InputFirTaps[3][1][1] = 8388608;     // 80 00 00
    taps.OutputFirTaps[3][0][511] = 16777215;  // FF FF FF
    taps.OutputFirTaps[3][1][2] = 0x123456;
    taps.InputFirTaps[3][0][1023] = -1;       // a stray negative word keeps its 24-bit pattern

    TapPacking::PackFirTaps(3);
    const auto& b = TapPacking::state().PackedTapBuffer;
    // Two input sets of 1024 taps and two output sets of 512, at three bytes a tap, give 6144 +
    // 3072 = 9216 bytes, plus one trailing zero. The regions start at 0, 3072, 6144 and 7680.
    ASSERT_EQ(b.size(), 9217u);
    const std::vector<uint8_t> slot0First(b.begin(), b.begin() + 3);
    EXPECT_EQ(slot0First, (std::vector<uint8_t>{0x7F, 0xFF, 0xFF}));
    EXPECT_EQ(b[3072 + 3], 0x80);
    EXPECT_EQ(b[3072 + 4], 0x00);
    // The last tap of the first output set takes bytes 7677 to 7679, right up against the next
    // region at 7680.
    EXPECT_EQ(b[6144 + 3 * 511], 0xFF);
    EXPECT_EQ(b[6144 + 3 * 511 + 2], 0xFF);
    EXPECT_EQ(b[7680 + 6], 0x12);
    EXPECT_EQ(b[7680 + 7], 0x34);
    EXPECT_EQ(b[7680 + 8], 0x56);
    EXPECT_EQ(b[3 * 1023], 0xFF);
    EXPECT_EQ(b[9216], 0);

    // Back on another SAT device: every word in 0..0xFFFFFF unchanged, the negative one unsigned.
    makeDevice(5, 7);
    // Reads the buffer that packing device 3 left behind, so nothing may repack in between.
    ASSERT_TRUE(TapPacking::UnpackFirTaps(5));
    EXPECT_EQ(taps.InputFirTaps[5][0][0], 8388607);
    EXPECT_EQ(taps.InputFirTaps[5][1][1], 8388608);
    EXPECT_EQ(taps.OutputFirTaps[5][0][511], 16777215);
    EXPECT_EQ(taps.OutputFirTaps[5][1][2], 0x123456);
    EXPECT_EQ(taps.InputFirTaps[5][0][1023], 16777215);
    // Input set 0 cannot be compared whole, because its -1 came back as 16777215.
    EXPECT_EQ(taps.InputFirTaps[5][1], taps.InputFirTaps[3][1]);
    EXPECT_EQ(taps.OutputFirTaps[5], taps.OutputFirTaps[3]);
}

TEST_F(TapPackingTest, OtherKindsPackZerosAndUnpackNothing) {
    makeDevice(2, 1);  // SUB
    makeDevice(4, 2);  // no model
    FirTaps::state().InputFirTaps[2][0][5] = 77;
    for (int16_t device : {int16_t(2), int16_t(4), int16_t(0), int16_t(25)}) {
        // The non-zero fill makes a pack that leaves the buffer untouched fail.
        TapPacking::state().PackedTapBuffer.assign(9217, 0xAA);
        TapPacking::PackFirTaps(device);
        EXPECT_EQ(TapPacking::state().PackedTapBuffer, std::vector<uint8_t>(9217, 0)) << device;
    }
    TapPacking::state().PackedTapBuffer.assign(9217, 0x11);
    // Unpacking for this kind succeeds without storing anything; a copied tap would read 0x111111.
    EXPECT_TRUE(TapPacking::UnpackFirTaps(2));
    EXPECT_EQ(FirTaps::state().InputFirTaps[2][0][5], 77);
    EXPECT_EQ(FirTaps::state().InputFirTaps[2][0][6], 0);
}

TEST_F(TapPackingTest, AShortBufferChangesNoTap) {
    makeDevice(1, 0);
    FirTaps::state().InputFirTaps[1][0][0] = 42;
    FirTaps::state().OutputFirTaps[1][1][511] = 43;
    TapPacking::state().PackedTapBuffer.assign(9215, 0x7F);  // one byte short of the last tap
    EXPECT_FALSE(TapPacking::UnpackFirTaps(1));
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0][0], 42);
    EXPECT_EQ(FirTaps::state().OutputFirTaps[1][1][511], 43);
    // Exactly the four regions, without the trailing zero, is enough.
    TapPacking::state().PackedTapBuffer.assign(9216, 0);
    EXPECT_TRUE(TapPacking::UnpackFirTaps(1));
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0][0], 0);
}
