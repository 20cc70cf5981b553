#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/ModEditSat.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// Device 1 (kind 0, link bits 0 and 2, two outputs) edits. Device 2: same model, bits 0 and 2,
// two outputs. Device 3: same model, bit 0 only, bridged, second source BLUETOOTH. Device 4: a
// SUB with every bit. Device 5: another SAT model with every bit.
class LinkMatrix : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        add(1, 0, 0b101, 0, 1);
        add(2, 0, 0b101, 0, 6);
        add(3, 0, 0b011, 1, 2);
        add(4, 1, 0b111, 0, 1);
        add(5, 3, 0b111, 0, 1);
        // Bytes a command carries but the family does not edit stay each device's own.
        params(2)[18] = 100; params(2)[19] = 101; params(2)[327] = 0x06; params(2)[501] = 0x02;
        params(3)[18] = 110; params(3)[19] = 111; params(3)[327] = 0x07;
    }
    void expectUntouched(int16_t slot, const DeviceImages::SatParamImage& before) {
        EXPECT_TRUE(frames(slot).empty()) << "device " << slot;
        EXPECT_EQ(params(slot), before) << "device " << slot;
    }
};

TEST_F(LinkMatrix, GateReachesEachLinkedDeviceOncePerSharedBit) {
    params(1)[26] = 5; params(1)[27] = 9; params(1)[28] = 0x83;
    const auto sub = params(4), other = params(5);
    MES::LinkNoiseGate_SAT(1);
    settle();
    const auto g2 = frame(2, 9, {0, 9, 0x83, 5});
    const auto g3 = frame(3, 9, {0, 9, 0x83, 5});
    EXPECT_EQ(frames(2), (std::vector<std::vector<uint8_t>>{g2, g2}));
    EXPECT_EQ(frames(3), (std::vector<std::vector<uint8_t>>{g3}));  // the input ignores the output mode
    EXPECT_EQ(params(2)[28], 0x83);
    EXPECT_EQ(params(3)[26], 5);
    expectUntouched(4, sub);
    expectUntouched(5, other);
    EXPECT_TRUE(frames(1).empty());  // the source is not changed by its own link
}

TEST_F(LinkMatrix, OutputFamiliesReachOnlyDevicesOfTheSameOutputMode) {
    params(1)[474] = 10; params(1)[476] = 11; params(1)[478] = 12; params(1)[480] = 13; params(1)[482] = 14;
    params(1)[484] = 15; params(1)[501] = 0x01;
    params(1)[486] = 100; params(1)[488] = 3; params(1)[490] = 0x84;
    const auto bridged = params(3);
    MES::LinkCompressor_SAT(1, 1);
    MES::LinkPeakLimiter_SAT(1, 1);
    MES::LinkAutoCompressorOut_SAT(1, 1);
    settle();
    // Device 2's own switch byte travels with the compressor it received; the switch link then
    // brings device 1's byte.
    const auto c2 = frame7(2, {1, 0, 11, 12, 10, 13, 14, 15, 0x02});
    const auto l2 = frame(2, 8, {0, 3, 0x84, 100});
    const auto s2 = frame7(2, {1, 0, 11, 12, 10, 13, 14, 15, 0x01});
    EXPECT_EQ(frames(2), (std::vector<std::vector<uint8_t>>{c2, c2, l2, l2, s2, s2}));
    expectUntouched(3, bridged);
}

TEST_F(LinkMatrix, InputCompressorAndSwitchesIgnoreTheOutputModeAndKeepTargetsOwnSwitches) {
    params(1)[327] = 0x01; params(1)[328] = 160; params(1)[329] = 30; params(1)[330] = 5; params(1)[331] = 6;
    params(1)[332] = 7; params(1)[333] = 8;
    MES::LinkCompressor_SAT(1, 0);
    settle();
    EXPECT_EQ(frames(3), (std::vector<std::vector<uint8_t>>{frame7(3, {0, 0, 30, 5, 160, 6, 7, 8, 0x07})}));
    EXPECT_EQ(params(3)[327], 0x07);
    clearAll();
    MES::LinkAutoCompressor_SAT(1, 0);
    settle();
    EXPECT_EQ(frames(3), (std::vector<std::vector<uint8_t>>{frame7(3, {0, 0, 30, 5, 160, 6, 7, 8, 0x01})}));
    EXPECT_EQ(frames(2).size(), 2u);
}

TEST_F(LinkMatrix, InputSourceGoesOnlyToDevicesWithASecondSourceOfThatKind) {
    params(1)[17] = 0x39;
    const auto bluetooth = params(3);
    MES::LinkInputSource_SAT(1);
    settle();
    const auto s2 = frame(2, 11, {0, 0x39, 100, 101});
    EXPECT_EQ(frames(2), (std::vector<std::vector<uint8_t>>{s2, s2}));
    expectUntouched(3, bluetooth);
}

TEST_F(LinkMatrix, NoiseGeneratorTravelsInTheInfoBlocks) {
    info(1)[222] = 1; info(1)[223] = 0; info(1)[224] = 12;
    MES::LinkNoiseGenerator_SAT(1);
    settle();
    EXPECT_EQ(frames(2).size(), 2u);
    EXPECT_EQ(frames(3), (std::vector<std::vector<uint8_t>>{frame(3, 12, {1, 0, 12})}));
    EXPECT_EQ(info(3)[224], 12);
    EXPECT_EQ(info(4)[224], 0);
    EXPECT_TRUE(frames(4).empty());
    EXPECT_TRUE(frames(5).empty());
}

TEST_F(LinkMatrix, OfflineDevicesTakeTheValueAndDevicesNotInUseNothing) {
    Devices::record(2).IsOnline = 0;
    Devices::record(3).InUse = 0;
    const auto unused = params(3);
    params(1)[26] = 2;
    MES::LinkNoiseGate_SAT(1);
    settle();
    EXPECT_EQ(params(2)[26], 2);
    EXPECT_TRUE(frames(2).empty());
    expectUntouched(3, unused);
}

TEST_F(LinkMatrix, NoLinkBitsNoLinkAndNothingOutsideTheChannels) {
    info(1)[260] = 0b11111000;  // only bits above the three link groups
    params(1)[26] = 3;
    const auto before2 = params(2), before3 = params(3);
    MES::LinkNoiseGate_SAT(1);
    MES::LinkCompressor_SAT(1, 0);
    MES::LinkPeakLimiter_SAT(1, 1);
    info(1)[260] = 0b101;
    MES::LinkCompressor_SAT(1, 3);
    MES::LinkPeakLimiter_SAT(1, 0);
    MES::LinkAutoCompressorOut_SAT(1, 0);
    MES::LinkAutoCompressor_SAT(1, 1);
    settle();
    expectUntouched(2, before2);
    expectUntouched(3, before3);
}

// A linked device whose window is open goes through its window on the page that shows the
// value, and is sent its own bytes directly when the window shows another page.
TEST_F(LinkMatrix, OpenWindowsTakeTheWindowPathOnlyOnTheirOwnPage) {
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 2;
    params(1)[488] = 9;
    MES::LinkPeakLimiter_SAT(1, 1);
    settle();
    EXPECT_EQ(frames(2).size(), 2u);
    clearAll();
    EditState::state().EditPage[2] = 1;
    params(1)[501] = 0x07;
    MES::LinkAutoCompressorOut_SAT(1, 1);
    settle();
    EXPECT_EQ(frames(2).size(), 6u);  // three switch repaints per shared bit, each sending
    EXPECT_EQ(params(2)[501], 0x07);
}

}  // namespace
