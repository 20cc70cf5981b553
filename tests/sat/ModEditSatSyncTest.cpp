#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/ModEditSat.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

class SyncFromDevice : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        addConnectedPair();
    }
    void panel(int16_t slot, int recordPosition, std::vector<uint8_t> bytes) {
        sim(slot).frontPanelWrite(paramAddress(recordPosition), bytes, 0x02);
    }
    // Only the poll's status requests and the update's block reads reached the device.
    void expectNothingSentBack(int16_t slot) {
        const std::vector<int> sent = commands(slot);
        EXPECT_FALSE(sent.empty());
        for (int command : sent) EXPECT_TRUE(command == 24 || command == 22) << "command " << command;
    }
};

TEST_F(SyncFromDevice, FrontPanelChangesReachTheImageThroughThePollWithoutAnEcho) {
    Devices::record(1).EditWindowOpen = -1;
    EditState::state().EditPage[1] = 0;
    panel(1, 26, {3, 10, 0x84});                 // gate threshold, release, OFF + attack
    panel(1, 328, {120, 33, 0x85, 4, 60, 50});   // input compressor
    panel(1, 327, {0x03});
    panel(1, 486, {77});                         // LOW limiter threshold, while the INPUT page shows
    sim(1).frontPanelWrite(222, std::vector<uint8_t>{1, 1, 25}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(params(1)[26], 3);
    EXPECT_EQ(params(1)[27], 10);
    EXPECT_EQ(params(1)[28], 0x84);
    EXPECT_EQ(params(1)[330], 0x85);
    EXPECT_EQ(params(1)[327], 0x03);
    EXPECT_EQ(params(1)[486], 77);
    EXPECT_EQ(info(1)[222], 1);
    EXPECT_EQ(info(1)[224], 25);
    expectNothingSentBack(1);
    EXPECT_EQ(commands(2), std::vector<int>{24});  // a read-back is never linked
}

// The image takes what the device reported also while the window is closed or shows another
// page; only the repaint waits. Equal bytes change nothing.
TEST_F(SyncFromDevice, SyncTakesTheReadBackIntoTheImageWhateverTheWindow) {
    readback(1) = params(1);
    readback(1)[26] = 6;
    readback(1)[479] = 0x81;
    readback(1)[491] = 0x90;
    readback(1)[502] = 0x05;
    DeviceImages::state().SatInfoReadback = info(1);
    DeviceImages::state().SatInfoReadback[223] = 1;
    DeviceImages::state().SatInfoReadback[224] = 40;
    MES::SyncSatParams(1);
    MES::SyncSatInfo(1);
    EXPECT_EQ(params(1), readback(1));
    EXPECT_EQ(info(1)[223], 1);
    EXPECT_EQ(info(1)[224], 40);

    Devices::record(1).EditWindowOpen = -1;
    EditState::state().EditPage[1] = 1;  // LOW shows; the HIGH values only reach the image
    readback(1)[481] = 9;
    readback(1)[489] = 4;
    MES::SyncSatParams(1);
    EXPECT_EQ(params(1)[481], 9);
    EXPECT_EQ(params(1)[489], 4);
    const auto before = params(1);
    MES::SyncSatParams(1);
    EXPECT_EQ(params(1), before);
    EXPECT_TRUE(frames(1).empty());
}

}  // namespace
