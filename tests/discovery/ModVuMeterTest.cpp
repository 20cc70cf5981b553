/*
 * Runs single ticks of the status poll against simulated devices and checks what each tick sends,
 * stores and shows. A tick sends command 24 to the devices it polls, puts 17 level bytes and a
 * change byte into each device's row and, when a change bit asks for it, reads data back with
 * command 22 into the local images. A silent device goes off-line and its row returns to idle
 * values. Group displays, edit windows and window locks are reached through hooks and a port,
 * which the tests replace with recorders. SuspendSend, PollPaused and LinkBusy are shared state
 * that steers a tick.
 */
#include "editor/mainwindow/ModVuMeter.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModAnnounce.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModTxRx.h"
#include "tests/discovery/ConnectedFarm.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace DI = editor::DeviceImages;
using discoverytest::ConnectedFarm;

// Counts up from the seed: 20 gives 20 to 36. Seeds 10, 20 and 30 overlap in range but differ at
// each position, so a row filled from the wrong device is noticed.
std::array<uint8_t, 17> levelsOf(uint8_t seed) {
    std::array<uint8_t, 17> levels{};
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = uint8_t(seed + i);
    return levels;
}

class MeterPoll : public ConnectedFarm {
protected:
    void SetUp() override {
        connect(3);
        // The lambda reads the member when it is called, so a test can change linkClient between
        // ticks.
        ModVuMeter::hooks().AnyLinkClientConnected = [this] { return linkClient; };
        // Each call is kept, not just the last state, so a repeated lock would be seen.
        ModVuMeter::hooks().LockAllWindows = [this](int16_t lock) { locks.push_back(lock); };
    }
    const std::array<uint8_t, ModVuMeter::kMeterBytes>& row(int d) { return ModVuMeter::state().MeterBytes[size_t(d)]; }
    // Compares the first 17 bytes only; byte 17 holds the change bits and is checked on its own.
    bool rowHolds(int d, const std::array<uint8_t, 17>& levels) {
        return std::equal(levels.begin(), levels.end(), row(d).begin());
    }
    // Byte 1 carries the temperature, which is why an idle row reads as 25.
    bool rowIsIdle(int d) {
        const std::array<uint8_t, 18> idle{0, 25, 120, 120, 120, 120, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return std::equal(idle.begin(), idle.end(), row(d).begin());
    }
    bool linkClient = false;
    std::vector<int16_t> locks;
};

TEST_F(MeterPoll, EachOnlineDeviceGetsOneStatusCommandAndKeepsItsOwnRow) {
    for (int d = 1; d <= 3; ++d) sim(d).setLevels(levelsOf(uint8_t(10 * d)));
    ModVuMeter::PollDevices();
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(commands(d), (std::vector<int>{24}));
        EXPECT_TRUE(rowHolds(d, levelsOf(uint8_t(10 * d))));
        // No front panel write was made, so the change byte must be zero.
        EXPECT_EQ(row(d)[17], 0);
        EXPECT_EQ(row(d)[18], 0);  // bytes past the reply are never written
    }
    // A device not in use, or of kind 2, is not polled.
    Devices::record(2).Kind = 2;
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_TRUE(commands(2).empty());
    EXPECT_EQ(commands(1).size(), 1u);
}

TEST_F(MeterPoll, NoReplyInATickLeavesTheRowAsItWas) {
    for (int d = 1; d <= 3; ++d) sim(d).setLevels(levelsOf(uint8_t(10 * d)));
    ModVuMeter::PollDevices();
    // Device 3's reply, with a change bit, is the last one in RxBuffer.
    for (int d = 1; d <= 3; ++d) sim(d).setLevels(levelsOf(uint8_t(100 + d)));
    // The change stays pending in the simulator through the suspended tick and is fetched by the
    // last poll of this test.
    sim(3).frontPanelWrite(229, std::vector<uint8_t>{5}, 0x02);
    // Suspended sending means no replies. The simulators now hold levels starting at 101, 102 and
    // 103, while the rows must still start at 10, 20 and 30.
    ModTxRx::state().SuspendSend[0] = -1;
    clearAll();
    ModVuMeter::PollDevices();
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_TRUE(commands(d).empty());
        EXPECT_TRUE(rowHolds(d, levelsOf(uint8_t(10 * d))));
    }
    ModTxRx::state().SuspendSend[0] = 0;
    // A reply that is not a frame: the row keeps the last good values and the flag is cleared;
    // no automatic update is started from an old change byte.
    sim(2).injectFault(devicesim::Fault::Garbage, 1);
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_TRUE(rowHolds(2, levelsOf(20)));
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], 0);
    EXPECT_TRUE(rowHolds(1, levelsOf(101)));
    EXPECT_EQ(commands(2), (std::vector<int>{24}));
    // Device 3's change is its own: only device 3 reads back.
    EXPECT_EQ(DI::state().SatInfoBlocks[3][229], 5);
    EXPECT_EQ(distinctCommands(1), (std::set<int>{24}));
}

// One change byte and the reads that a single tick must make because of it.
struct ChangeCase {
    uint8_t changeBits;
    bool readsImage;
    bool readsAllNames;
    std::set<uint32_t> tapRegions;  // base addresses of the FIR blocks read
};

// Bit 1 asks for the image, bit 2 for all program names and bits 3 to 6 for the four tap regions.
// 0x48 is bits 3 and 6, so it reads two of the four.
TEST_F(MeterPoll, ChangeBitsNameWhatTheAutomaticUpdateReads) {
    const ChangeCase cases[] = {
        {0x02, true, false, {}},
        {0x04, false, true, {}},
        {0x78, false, false, {0x1000, 0x2000, 0x3000, 0x3800}},
        {0x48, false, false, {0x1000, 0x3800}},
        {0x81, false, false, {}},  // bits 0 and 7 are not change bits: no update at all
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(int(c.changeBits));
        sim(1).frontPanelWrite(300, std::vector<uint8_t>{0}, c.changeBits);
        // Drops the frames of the previous case, so the loop below sees this tick only.
        clearAll();
        ModVuMeter::PollDevices();
        bool image = false;
        int names = 0;
        std::set<uint32_t> regions;
        for (const devicesim::Frame& f : sim(1).received()) {
            if (f.command == 24) continue;
            // Apart from the status command only reads are expected; a write would mean the update
            // sends data back to the device.
            ASSERT_EQ(f.command, 22);
            if (f.blockAddress == 0) image = true;
            if (f.blockAddress >= 0x4000) ++names;
            // A block address is cut down to the start of its region. Regions below 0x3000 are
            // 0x1000 apart and the two above are 0x800 apart: 0x2C00 becomes 0x2000 and 0x3A00
            // becomes 0x3800.
            if (f.blockAddress >= 0x1000 && f.blockAddress < 0x4000)
                regions.insert(f.blockAddress < 0x3000 ? (f.blockAddress & 0xF000) : (f.blockAddress & 0xF800));
        }
        EXPECT_EQ(image, c.readsImage);
        EXPECT_EQ(regions, c.tapRegions);
        // Two reads per program: 16 cover eight programs and 2 cover one. The image and tap
        // updates bring that single pair along as well.
        if (c.changeBits == 0x81) EXPECT_EQ(names, 0);
        else EXPECT_EQ(names, c.readsAllNames ? 16 : 2);  // name and mode of each program read
        EXPECT_EQ(row(1)[17], c.changeBits);
    }
}

// A change made at the device must reach the images and the open window without going out again,
// or the editor would write the device's own value back to it. Command 23 must therefore be
// missing from the log.
TEST_F(MeterPoll, FrontPanelChangeIsShownWithoutSendingAnything) {
    Devices::record(2).EditWindowOpen = -1;
    struct Window : editor::EditWindowPort {
        std::vector<int16_t> suspendDuringRefresh;
        void SyncParams(int16_t) override { suspendDuringRefresh.push_back(ModTxRx::state().SuspendSend[0]); }
    } window;
    registerEditWindowPort(EditKind::Sat, &window);
    const std::vector<int16_t>& suspendDuringRefresh = window.suspendDuringRefresh;
    sim(2).frontPanelWrite(paramAddress(20), std::vector<uint8_t>{0x44}, 0x02);
    sim(2).frontPanelWrite(229, std::vector<uint8_t>{0x06}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(DI::state().SatParams[2][20], 0x44);
    EXPECT_EQ(DI::state().SatInfoBlocks[2][229], 0x06);
    // Two writes with the same change bit lead to one refresh, made while sending was suspended.
    EXPECT_EQ(suspendDuringRefresh, (std::vector<int16_t>{-1}));
    EXPECT_EQ(distinctCommands(2), (std::set<int>{22, 24}));
    for (int d : {1, 3}) EXPECT_EQ(commands(d), (std::vector<int>{24}));
    // The next tick finds nothing new.
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_EQ(commands(2), (std::vector<int>{24}));
}

TEST_F(MeterPoll, StoppedDeviceGoesOfflineAndComesBackThroughItsAnnounce) {
    ModTxRx::state().SuspendSend[2] = -1;  // the exit's failure message is not under test here
    // The rows get live values first, so the idle row found after the stop cannot be left over
    // from start-up.
    for (int d = 1; d <= 3; ++d) sim(d).setLevels(levelsOf(uint8_t(10 * d)));
    ModVuMeter::PollDevices();
    sim(2).stop();
    // One tick without an answer is enough to take device 2 off-line; its neighbours in the same
    // tick are not affected.
    ModVuMeter::PollDevices();
    EXPECT_EQ(Devices::record(2).IsOnline, 0);
    EXPECT_TRUE(rowIsIdle(2));
    EXPECT_EQ(Devices::record(1).IsOnline, -1);
    EXPECT_EQ(Devices::record(3).IsOnline, -1);
    EXPECT_EQ(ModVuMeter::editStatusOf(2).statusText, "Off-line");
    EXPECT_EQ(ModVuMeter::editStatusOf(2).temperature, "25");
    // Off-line devices are not polled.
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_TRUE(commands(2).empty());

    // The unit starts again and announces itself; the user answers Yes and the connect dialog
    // (here: its channel opened and the device marked on-line) brings it back.
    ASSERT_TRUE(sim(2).start());
    testsupport::ScriptedMessageBoxes boxes;
    // Queued before the announcement, because the question is asked during that call.
    boxes.answerNext(platform::Answer::Yes);
    // Slots count from 1 and farm devices from 0, so slot 2 opens address(1). Without the on-line
    // mark set here the next poll would skip the device.
    DeviceListHooks::hooks().ConnectDeviceDialog = [&](int16_t slot) {
        ASSERT_EQ(transport->open(slot, farm.address(slot - 1), farm.port(), 300), 0);
        Devices::record(slot).IsOnline = -1;
    };
    ModAnnounce::UDP_DeviceAnnounce(QString::fromStdString(farm.address(1)), sim(2).announceMessage(), true);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Devices::record(2).IsOnline, -1);
    // Seed 77 was not used before, so a match shows that the row was filled again after the
    // return.
    sim(2).setLevels(levelsOf(77));
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_EQ(commands(2), (std::vector<int>{24}));
    EXPECT_TRUE(rowHolds(2, levelsOf(77)));
    EXPECT_EQ(ModVuMeter::editStatusOf(2).statusText, "On-line");
}

// Status row bytes and what the edit window and tile show, worked out from the bit table.
struct StatusCase {
    const char* what;
    // Values for row bytes 0, 1 and 16; the other bytes of the row are left as they are.
    uint8_t byte0, byte1, byte16;
    int16_t online;
    int16_t language;
    EditStatus shown;
};

// Byte 1 of 0x80 | 45 is 173 but must show as 45, so its top bit is not part of the temperature.
// In byte 16, 0x02 means standby and turns the number into dashes, while 0x05 gives sleep and
// hatch.
TEST_F(MeterPoll, EditWindowStatusFollowsTheRow) {
    const StatusCase cases[] = {
        {"plain on-line", 0x00, 31, 0x00, -1, 0, {false, false, false, "31", false, true, "On-line"}},
        {"protect, clip bits ignored", 0x3F, 0x80 | 45, 0x00, -1, 0, {true, false, false, "45", false, true, "On-line"}},
        {"standby hides the degrees", 0x00, 50, 0x02, -1, 0, {false, false, true, "--", false, true, "On-line"}},
        {"sleep and hatch", 0x00, 40, 0x05, -1, 0, {false, true, false, "40", true, true, "On-line"}},
        {"off-line, Chinese", 0x00, 25, 0x00, 0, 1, {false, false, false, "25", false, false, QString::fromUtf8("离线")}},
        {"on-line, Chinese", 0x00, 25, 0x00, -1, 1, {false, false, false, "25", false, true, QString::fromUtf8("在线")}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The row is written directly and no poll runs, so the result depends on these bytes, the
        // on-line flag and the language alone.
        auto& r = ModVuMeter::state().MeterBytes[1];
        r[0] = c.byte0;
        r[1] = c.byte1;
        r[16] = c.byte16;
        Devices::record(1).IsOnline = c.online;
        globals().LanguageFlag = c.language;
        EXPECT_EQ(ModVuMeter::editStatusOf(1), c.shown);
    }
}

// Page 0 adds the input meter and pages 1 and 2 add output 1 or 2. On a bridged device page 2
// draws no output, while page 1 still does. Pages 3 and 4 add nothing to the common meters.
TEST_F(MeterPoll, MetersAreDrawnByPageGroupAndKind) {
    // The SAT window's meters and status as the poll reaches them.
    struct Window : editor::EditWindowPort {
        std::vector<std::string> drawn;
        int statusShown = 0;
        void DrawMeters2(int16_t d, std::span<const uint8_t>) override { drawn.push_back("m2:" + std::to_string(d)); }
        void DrawInputGainReduction(int16_t d, std::span<const uint8_t>) override {
            drawn.push_back("in:" + std::to_string(d));
        }
        void DrawOutputGainReduction(int16_t d, int16_t p, std::span<const uint8_t>) override {
            drawn.push_back("out" + std::to_string(p) + ":" + std::to_string(d));
        }
        void ShowEditStatus(int16_t, const EditStatus&) override { ++statusShown; }
    } window;
    registerEditWindowPort(EditKind::Sat, &window);
    std::vector<std::string>& drawn = window.drawn;
    const int& statusShown = window.statusShown;
    auto& h = ModVuMeter::hooks();
    h.ShowGroupMemberState = [&](int16_t g, int16_t d) { drawn.push_back("member" + std::to_string(g) + ":" + std::to_string(d)); };
    h.DrawMeters = [&](int16_t g, int16_t d) { drawn.push_back("group" + std::to_string(g) + ":" + std::to_string(d)); };
    h.InitGUIBridge = [&](int16_t g) { drawn.push_back("bridge" + std::to_string(g)); };
    Devices::record(1).EditWindowOpen = -1;
    // Device 1 is in groups 2 and 5: only group 2 shows it.
    for (int g : {2, 5}) {
        Groups::state().ZelvoGroups[size_t(g)].InUse = -1;
        Groups::state().ZelvoGroups[size_t(g)].Member[1] = -1;
    }
    struct Case { int16_t page; uint8_t bridged; std::vector<std::string> expected; };
    const std::vector<std::string> group{"member2:1", "group2:1", "bridge2"};
    // Puts the window's calls after the group's, which is the order a tick must produce.
    auto with = [&](std::vector<std::string> tail) { std::vector<std::string> v = group; v.insert(v.end(), tail.begin(), tail.end()); return v; };
    const Case cases[] = {
        {0, 0, with({"m2:1", "in:1"})},
        {1, 1, with({"m2:1", "out1:1"})},
        {2, 0, with({"m2:1", "out2:1"})},
        {2, 1, with({"m2:1"})},
        {3, 0, with({"m2:1"})},
        {4, 0, with({"m2:1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EditState::state().EditPage[1] = c.page;
        DI::state().SatInfoBlocks[1][261] = c.bridged;
        // The recorder is shared by all cases, so it has to be emptied before each tick.
        drawn.clear();
        ModVuMeter::PollDevices();
        EXPECT_EQ(drawn, c.expected);
    }
    // One status update per tick, whatever the page: six cases, six ticks.
    EXPECT_EQ(statusShown, 6);
    // A group counts as in use, and a device as its member, by any non-zero flag.
    struct GroupCase { int16_t inUse2; int16_t member2; const char* first; };
    // When group 2 is not in use or lacks device 1, group 5 shows the device instead. The rows
    // with 1 make sure that the flags are not compared with -1.
    const GroupCase groupCases[] = {{0, -1, "member5:1"}, {1, -1, "member2:1"}, {-1, 1, "member2:1"}, {-1, 0, "member5:1"}};
    for (const GroupCase& c : groupCases) {
        SCOPED_TRACE(std::to_string(c.inUse2) + " " + std::to_string(c.member2));
        Groups::state().ZelvoGroups[2].InUse = c.inUse2;
        Groups::state().ZelvoGroups[2].Member[1] = c.member2;
        drawn.clear();
        ModVuMeter::PollDevices();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0], c.first);
    }
    // Nothing at all while the poll is paused.
    globals().PollPaused = -1;
    drawn.clear();
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_TRUE(drawn.empty());
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(commands(d).empty());
}

// Windows are locked on the first tick that sees LinkBusy with a client, and the second tick must
// not lock them again. Once the client is gone, a single tick both unlocks and clears LinkBusy.
TEST_F(MeterPoll, RoomEqLinkLocksAndUnlocksTheWindows) {
    globals().LinkBusy = -1;
    linkClient = true;
    ModVuMeter::PollDevices();
    EXPECT_EQ(locks, (std::vector<int16_t>{-1}));
    ModVuMeter::PollDevices();
    EXPECT_EQ(locks.size(), 1u);
    // The program has gone: unlocked in the same tick and the link cleared.
    linkClient = false;
    ModVuMeter::PollDevices();
    EXPECT_EQ(locks, (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(globals().LinkBusy, 0);
    // LinkBusy set with no client at all: locked, then unlocked, in one tick.
    locks.clear();
    globals().LinkBusy = -1;
    ModVuMeter::PollDevices();
    EXPECT_EQ(locks, (std::vector<int16_t>{-1, 0}));
    EXPECT_EQ(ModVuMeter::state().LinkLockApplied, 0);
}

// One device of kind 1, whose parameters are kept in SubParams instead of SatParams.
class SubMeterPoll : public ConnectedFarm {
protected:
    void SetUp() override {
        connect(1, 1);
    }
};

TEST_F(SubMeterPoll, SubChangeStartsTheSubUpdateAndNoBridgeLayout) {
    int bridges = 0;
    ModVuMeter::hooks().InitGUIBridge = [&](int16_t) { ++bridges; };
    // The device belongs to a group in use, so the missing bridge call is due to its kind and not
    // to the lack of a group.
    Groups::state().ZelvoGroups[0].InUse = -1;
    Groups::state().ZelvoGroups[0].Member[1] = -1;
    // The parameter block starts at 384, so record byte 30 is at device address 414.
    sim(1).frontPanelWrite(384 + 30, std::vector<uint8_t>{0x05}, 0x02);  // the input high pass at -18dB/oct
    ModVuMeter::PollDevices();
    EXPECT_EQ(DI::state().SubParams[1][30], 0x05);
    EXPECT_EQ(bridges, 0);
    // Status and reads only: the new value must not be written back.
    EXPECT_EQ(distinctCommands(1), (std::set<int>{22, 24}));
}

}  // namespace
