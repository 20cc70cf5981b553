/*
 * Drives the bridge and load page of the settings window against simulated units and checks the
 * frames it sends, the bytes the unit then holds and the editor's own copy. Bytes 261 to 264 carry
 * the bridge mode, the low way's load, the high way's load and the limiter or power split choice.
 * A test that applies opens the page with these bytes set on both sides, clicks, runs the status
 * timer so that the page is marked as changed, queues the answer to the mute warning and then
 * calls Apply. The order matters: on an unmarked page Apply does nothing.
 */
#include "tests/settings/SettingsFixture.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/editwindow/ViewStates.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "tests/support/SwitchLamps.h"

#include <QFrame>
#include <QLabel>

using namespace editor;
using platform::Answer;
using testsupport::block;
using testsupport::cmd;
using testsupport::Journal;

namespace {

namespace SP = common::SatParam;

using testsupport::lit;

struct BridgeCase {
    const char* name;
    uint8_t kind;
    std::array<uint8_t, 3> firmware;
    std::array<uint8_t, 4> unitBytes;  // 261..264 as the unit holds them
    std::function<void(FrmSettings&)> clicks;
    // The complete list in sending order; one frame more, or the mute not in first place, fails
    // the case.
    Journal frames;
    std::array<uint8_t, 4> after;      // 261..264 the unit then holds
};

class BridgeUnits : public SettingsUnits {
protected:
    // A unit of the case's kind and firmware, its bytes 261..264 set, opened by an administrator
    // on the bridge page.
    FrmSettings& openBridge(int16_t slot, const BridgeCase& c, uint8_t low = 0, uint8_t high = 0) {
        // The lambda holds c by reference and some callers pass a temporary, so configureUnits has
        // to be set anew before another addUnit, as each call here does.
        configureUnits = [&c](devicesim::Config& config) { config.firmware = c.firmware; };
        addUnit(slot, c.kind);
        unit(slot).write(261, c.unitBytes);
        // The write above changes the unit alone. The editor's copy needs the same bytes, or the
        // two would already differ before the first click.
        std::copy(c.unitBytes.begin(), c.unitBytes.end(), DeviceImages::state().SatInfoBlocks[size_t(slot)].begin() + 261);
        auto& params = DeviceImages::state().SatParams[size_t(slot)];
        params[SP::HardLimiter] = low;
        params[SP::HardLimiter + 1] = high;
        // The three parts are packed as decimal digits: 0.3.7 becomes 37 and 0.3.5 becomes 35.
        // This stays unambiguous while the last two parts are below 10.
        MainWindowState::state().FirmwareVersionNumber[size_t(slot)] =
            100 * c.firmware[0] + 10 * c.firmware[1] + c.firmware[2];
        ViewStates::SetUserLevel(slot, 1);
        // Drops what the setup caused, so that the journal starts with the page's own frames.
        unit(slot).clearReceived();
        FrmSettings& w = openSettings(slot);
        w.LblSetup_Click(6);
        return w;
    }
};

TEST_F(BridgeUnits, ApplyMutesThenSendsWhatTheKindNeeds) {
    const std::array<uint8_t, 3> v037{0, 3, 7};
    const BridgeCase cases[] = {
        // Kind 0 keeps its bridged load code in 261 and reads 1 as 8 Ohm, 2 as 4 Ohm.
        {"kind 0 bridged at 4 Ohm", 0, v037, {0, 0, 0, 0},
         [](FrmSettings& w) {
             w.LabelBridgeEnable_Click();
             w.LabelSpeakerLoadLow_Click(2);
         },
         {cmd(3, {0, 0, 1}), cmd(30, {2})}, {2, 0, 0, 0}},
        {"kind 0 back to two outputs", 0, v037, {1, 1, 2, 0}, [](FrmSettings& w) { w.LabelBridgeEnable_Click(); },
         {cmd(3, {0, 0, 1}), cmd(30, {0}), block(262, 2)}, {0, 1, 2, 0}},
        {"kind 4 bridged", 4, v037, {0, 2, 1, 0}, [](FrmSettings& w) { w.LabelBridgeEnable_Click(); },
         {cmd(3, {0, 0, 1}), cmd(30, {1}), block(262, 2)}, {1, 2, 1, 0}},
        // The bridged output starts at the HIGH way's load: nothing more to send than the mode.
        {"kind 3 bridged at the high way's load", 3, v037, {0, 1, 2, 0}, [](FrmSettings& w) { w.LabelBridgeEnable_Click(); },
         {cmd(3, {0, 0, 1}), cmd(30, {1})}, {1, 1, 2, 0}},
        {"kind 3 bridged at 4 Ohm", 3, v037, {0, 2, 2, 0},
         [](FrmSettings& w) {
             w.LabelBridgeEnable_Click();
             // Once bridged, the low row stands for the single output and its choice lands in the
             // high way's byte: 263 goes from 2 to 1 while 262 stays 2. Command 32 therefore
             // carries 2, 1, 0.
             w.LabelSpeakerLoadLow_Click(1);
         },
         {cmd(3, {0, 0, 1}), cmd(30, {1}), cmd(32, {2, 1, 0})}, {1, 2, 1, 0}},
        {"kind 8 low way at 4 Ohm", 8, v037, {0, 2, 2, 0}, [](FrmSettings& w) { w.LabelSpeakerLoadLow_Click(1); },
         {cmd(3, {0, 0, 1}), cmd(32, {1, 2, 0})}, {0, 1, 2, 0}},
        {"kind 6 one output keeping the high way's load", 6, v037, {0, 2, 1, 0},
         [](FrmSettings& w) { w.LabelBridgeEnable_Click(); }, {cmd(3, {0, 0, 1}), cmd(30, {1})}, {1, 2, 1, 0}},
        {"kind 6 limiter alone, firmware 0.3.7", 6, v037, {0, 1, 1, 0},
         [](FrmSettings& w) { w.LabelPowerLimiter_Click(1); }, {cmd(3, {0, 0, 1}), cmd(32, {1, 1, 1})}, {0, 1, 1, 1}},
        {"kind 7 ties both ways", 7, v037, {0, 2, 2, 0}, [](FrmSettings& w) { w.LabelSpeakerLoadHigh_Click(1); },
         {cmd(3, {0, 0, 1}), cmd(32, {1, 1, 0})}, {0, 1, 1, 0}},
        {"kind 5 only mutes", 5, v037, {0, 0, 0, 0}, [](FrmSettings&) {}, {cmd(3, {0, 0, 1})}, {0, 0, 0, 0}},
    };
    int16_t slot = 1;
    for (const BridgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrmSettings& w = openBridge(slot, c);
        c.clicks(w);
        // The status timer compares the page with the unit's values and sets the mark that Apply
        // looks at.
        tick(w);
        // Kind 5 has nothing to change, so its page is never marked; APPLY then does nothing.
        if (c.kind == 5) {
            EXPECT_EQ(w.PageModified[6], 0);
            // Marked by hand, so that Apply goes on to the warning and the mute, the one frame
            // this kind gets.
            w.PageModified[6] = -1;
        } else {
            ASSERT_EQ(w.PageModified[6], -1);
        }
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(6);
        // The loop never clears the boxes, so the latest one is this case's warning.
        EXPECT_EQ(boxes.shown().back().text,
                  "Changing the Bridge mode will mute the device.\r\nPlease check your current preset and the "
                  "speakers connection before unmuting.\r\nDo you want to continue?");
        EXPECT_EQ(journal(slot), c.frames);
        const auto held = memory(slot, 261, 4);
        EXPECT_EQ(held, std::vector<uint8_t>(c.after.begin(), c.after.end()));
        EXPECT_EQ(memory(slot, 384 + 21, 1)[0], 1);  // the input is muted
        EXPECT_EQ(DeviceImages::state().SatParams[size_t(slot)][SP::InputMute], 1);
        if (c.kind != 5) {
            // Page and unit agree again after the apply, so the next comparison leaves the page
            // unmarked.
            tick(w);
            EXPECT_EQ(w.PageModified[6], 0);
        }
        // A slot of its own gives each case a fresh unit and journal.
        ++slot;
    }
}

// On kind 6 before firmware 0.3.6 the power split is also written to memory and the hard-limiter
// levels are raised to the floor of the new loads: codes 3 and 12 with both ways at 4 Ohm and the
// even split give one raise, of the low way to 9.
TEST_F(BridgeUnits, Kind6BeforeFirmware036RaisesTheHardLimiterFloor) {
    struct Case {
        std::array<uint8_t, 3> firmware;
        Journal frames;
        uint8_t low;
    } cases[] = {{{0, 3, 5}, {cmd(3, {0, 0, 1}), cmd(32, {1, 1, 0}), block(264, 1), cmd(19, {0, 9})}, 9},
                 {{0, 3, 6}, {cmd(3, {0, 0, 1}), cmd(32, {1, 1, 0})}, 3}};
    int16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.firmware[2]));
        // No clicks or expected frames here: the test clicks by itself, to look at the limiter row
        // between the two load changes.
        const BridgeCase setup{"", 6, c.firmware, {0, 2, 2, 0}, {}, {}, {}};
        FrmSettings& w = openBridge(slot, setup, 3, 12);
        EXPECT_FALSE(w.FrameInpedence[2]->isVisible());
        w.LabelSpeakerLoadLow_Click(1);
        EXPECT_FALSE(w.FrameInpedence[2]->isVisible());
        w.LabelSpeakerLoadHigh_Click(1);
        EXPECT_TRUE(w.FrameInpedence[2]->isVisible());  // both ways at 4 Ohm: the limiter row
        tick(w);
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(6);
        // With 0.3.5 the low level 3 is raised by command 19 to 9 for way 0. The high level 12
        // needs no raise, so no second command 19 follows. With 0.3.6 the list ends after the
        // loads and the level stays 3.
        EXPECT_EQ(journal(slot), c.frames);
        const auto& params = DeviceImages::state().SatParams[size_t(slot)];
        EXPECT_EQ(params[SP::HardLimiter], c.low);
        EXPECT_EQ(params[SP::HardLimiter + 1], 12);
        ++slot;
    }
}

TEST_F(BridgeUnits, PageShowsEachKindsChoices) {
    const std::array<uint8_t, 3> v037{0, 3, 7};
    {
        // A load byte of 0 shows the kind's 8 Ohm option; on kind 0 4 Ohm still stands left.
        FrmSettings& w = openBridge(1, {"", 0, v037, {0, 0, 0, 0}, {}, {}, {}});
        // Only the editor's copy is corrected from 0 to 1 when the page opens; the unit keeps its
        // zeros, as the next line checks.
        EXPECT_EQ(image(1, 262, 2), (std::vector<uint8_t>{1, 1}));
        EXPECT_EQ(memory(1, 262, 2), (std::vector<uint8_t>{0, 0}));
        EXPECT_TRUE(lit(w.ShapeSpeakerLoadLow[1]));
        EXPECT_EQ(w.LabelSpeakerLoadLow[1]->text(), "8 Ohm");
        // The index is the load code, not the place in the row: on this kind code 2 lies to the
        // left of code 1.
        EXPECT_LT(w.LabelSpeakerLoadLow[2]->x(), w.LabelSpeakerLoadLow[1]->x());
        EXPECT_EQ(w.LblSetupFix[6]->text(), "BRIDGE / LOAD");
    }
    {
        FrmSettings& w = openBridge(2, {"", 4, v037, {1, 1, 1, 0}, {}, {}, {}});
        // The load bytes are both 1, yet option 2 is lit and the row is disabled: in this mode the
        // page does not follow the stored code.
        EXPECT_TRUE(lit(w.ShapeSpeakerLoadLow[2]));  // bridged kind 4 drives 8 Ohm only
        EXPECT_FALSE(lit(w.ShapeSpeakerLoadLow[1]));
        EXPECT_FALSE(w.FrameInpedence[0]->isEnabled());
        EXPECT_FALSE(w.FrameInpedence[1]->isVisible());
        EXPECT_EQ(w.Label5[0]->text(), "LOAD OUTPUT");
        EXPECT_EQ(w.LabelBridgeEnable->text(), "ON");
    }
    {
        FrmSettings& w = openBridge(3, {"", 7, v037, {0, 2, 2, 0}, {}, {}, {}});
        EXPECT_EQ(w.LblSetupFix[6]->text(), "LOAD");
        EXPECT_EQ(w.Label1[9]->text(), "LOAD");
        EXPECT_FALSE(w.FrameBtl->isVisible());
        EXPECT_EQ(w.Label5[0]->text(), "LOAD OUT-1");
        // Kind 7 has one load for both ways, so a click in the low row moves the high row as well.
        w.LabelSpeakerLoadLow_Click(1);
        EXPECT_TRUE(lit(w.ShapeSpeakerLoadHigh[1]));
        w.LabelCancel_Click(6);  // not marked yet: nothing happens
        tick(w);
        w.LabelCancel_Click(6);
        // Cancel reloads both rows from the stored bytes, where the loads are still 2.
        EXPECT_TRUE(lit(w.ShapeSpeakerLoadHigh[2]));
        EXPECT_TRUE(journal(3).empty());
    }
}

// An accepted Apply sends the mute first, so an empty journal shows that the question comes before
// any frame. The mode in the editor's copy stays 0 too, although the page was switched to bridged.
TEST_F(BridgeUnits, NoToTheWarningSendsNothing) {
    FrmSettings& w = openBridge(1, {"", 4, {0, 3, 7}, {0, 2, 2, 0}, {}, {}, {}});
    w.LabelBridgeEnable_Click();
    tick(w);
    boxes.answerNext(Answer::No);
    w.LabelApply_Click(6);
    EXPECT_TRUE(journal(1).empty());
    EXPECT_EQ(image(1, 261, 1)[0], 0);
}

}  // namespace
