/*
 * Builds a small network of four SUB units and one SAT for the window tests, and lets them look at
 * both ends of a change: the frames and memory of the simulated units, and the editor's own
 * images. A test opens a window, acts on it, and then compares frames and bytes. Received frames
 * pile up until clearAll, so the set-up steps, which cause traffic of their own, end with a clear.
 */
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSubView.h"

#include <gtest/gtest.h>

using namespace editor;

namespace subtest {

// References into the editor's live state: a write through them changes what the editor works
// with.
DeviceImages::SubParamImage& params(int16_t device) { return DeviceImages::state().SubParams[size_t(device)]; }
DeviceImages::SubParamImage& readback(int16_t device) { return DeviceImages::state().SubReadback[size_t(device)]; }
DeviceImages::DeviceInfoBlock& info(int16_t device) { return DeviceImages::state().SubInfoBlocks[size_t(device)]; }

void SubWindows::SetUp() {
    EditWindowFixture::SetUp();
    const std::array<int16_t, 4> variants{1, 2, 6, 0};
    // A's 0x05 shares bit 0 with B's 0x01 and bit 2 with C's 0x04, while B and C share none.
    const std::array<uint8_t, 4> bits{0x05, 0x01, 0x04, 0x00};
    for (int16_t slot = A; slot <= D; ++slot) {
        addUnit(slot, 1);
        Devices::record(slot).ModelVariant = variants[size_t(slot - 1)];
        setLinkBits(slot, bits[size_t(slot - 1)]);
    }
    addUnit(Sat, 0);
    DeviceImages::state().SatInfoBlocks[Sat][common::Info::LinkGroups] = 0x01;
    const uint8_t satBits[] = {0x01};
    unit(Sat).write(common::Info::LinkGroups, satBits);
    clearAll();
}

FrmEditSub* SubWindows::open(int16_t slot) {
    openWindow(slot);
    return ModEditSub::View::windowOf(slot);
}

void SubWindows::setLinkBits(int16_t slot, uint8_t bits) {
    info(slot)[common::Info::LinkGroups] = bits;
    const uint8_t bytes[] = {bits};
    unit(slot).write(common::Info::LinkGroups, bytes);
}

Frames SubWindows::frames(int16_t slot) {
    unit(slot).waitForFrames(1000, 30);
    Frames out;
    // Received frames are copied, not taken, so a second call returns them again.
    for (const auto& f : unit(slot).received()) out.push_back(f.raw);
    return out;
}

void SubWindows::clearAll() {
    for (int16_t slot = A; slot <= Sat; ++slot) unit(slot).clearReceived();
}

uint8_t SubWindows::unitParam(int16_t slot, int byte) {
    return unit(slot).read(uint32_t(common::kSubParamsAddress + byte), 1)[0];
}

void SubWindows::logInAdmin(int16_t slot) {
    // ApplyUserLevel_SUB gets only the slot, so the level has to be stored before it runs.
    ViewStates::SetUserLevel(slot, 1);
    EditSubRefresh::ApplyUserLevel_SUB(slot);
}

void SubWindowA::SetUp() {
    SubWindows::SetUp();
    window = open(A);
    ASSERT_NE(window, nullptr);
    clearAll();
}

void SubWindowA::expectReached(uint8_t command, std::initializer_list<uint8_t> p) {
    // Comparing whole lists also fails on a duplicate or extra frame; the expected frames differ
    // only in the address byte, 0x21 to 0x23.
    for (int16_t slot : {A, B, C}) EXPECT_EQ(frames(slot), (Frames{frame(slot, command, p)})) << "unit " << slot;
    EXPECT_TRUE(frames(D).empty());
    EXPECT_TRUE(frames(Sat).empty());
}

void SubWindowA::expectHeld(int byte, uint8_t value) {
    for (int16_t slot : {A, B, C}) {
        EXPECT_EQ(unitParam(slot, byte), value) << "unit " << slot << " byte " << byte;
        EXPECT_EQ(params(slot)[size_t(byte)], value) << "image " << slot << " byte " << byte;
    }
}

void SubWindowA::goToOutput() {
    logInAdmin(A);
    window->Label_nPage_Click(1);
    clearAll();
}

}  // namespace subtest
