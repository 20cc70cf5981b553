/*
 * Checks how the editor reacts to device announces, using three simulated devices that answer
 * probes over TCP on loopback addresses. An announce passes the format, busy and on-line address
 * checks, then the device is probed, and only then does a question appear and a slot in the device
 * table get filled or refreshed. The user interface is replaced by hooks that record slot numbers
 * and by message boxes with answers queued beforehand. The device table, the transport state and
 * the hooks are global, so the fixture resets before and after each test, and the order of
 * announces within a test matters.
 */
#include "editor/transport/ModAnnounce.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/AnnounceListener.h"
#include "platform/transport/TcpTransport.h"
#include "tests/discovery/SimFarm.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <set>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using namespace editor;
using discoverytest::SimFarm;

// Counts the probe frames, command 0xEF, among all frames the simulator has received so far. The
// count is cumulative, so a test that announces a device three times expects 3.
int probesReceived(devicesim::SimDevice& device) {
    int n = 0;
    for (const devicesim::Frame& f : device.received()) n += f.command == 0xEF ? 1 : 0;
    return n;
}

class ModAnnounceTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        // A fatal failure here ends SetUp and the test body is not run, but TearDown still is.
        ASSERT_TRUE(farm.start(3));
        // All simulators share one port and differ only by address, because the transport has a
        // single port setting. The short timeouts keep the test with a silent device quick.
        transport = std::make_unique<platform::TcpTransport>(
            platform::TcpTransport::Settings{.devicePort = farm.port(), .openTimeoutMs = 300, .readTimeoutMs = 300});
        ModTxRx::installTransport(transport.get());
        ModTxRx::settings().probeOpenTimeoutMs = 300;
        ModTxRx::settings().readTimeoutMs = 300;
        auto& ui = DeviceListHooks::hooks();
        // The hook only notes the slot and opens no connection, so a device answered Yes stays
        // off-line in these tests.
        ui.ConnectDeviceDialog = [this](int16_t slot) { connectAsked.push_back(slot); };
        ui.ShowDeviceWindow = [this](int16_t slot) { tilesShown.push_back(slot); };
        ui.RefreshTileIdentity = [this](int16_t slot) { tilesRefreshed.push_back(slot); };
        ui.PrintDeviceInfo = [this](int16_t slot) { printed.push_back(slot); };
    }
    void TearDown() override {
        // The global state holds a raw pointer to the transport, which the fixture destroys after
        // TearDown, so it has to be taken out here.
        ModTxRx::installTransport(nullptr);
        resetAll();
    }
    // Calls the handler directly, without a datagram. Address and message come from the same
    // simulator, so the probe reaches the announced device. The reachable flag is only passed on;
    // the simulator answers either way.
    void announce(int i, bool reachable = true) {
        ModAnnounce::UDP_DeviceAnnounce(QString::fromStdString(farm.address(i)), farm.device(i).announceMessage(), reachable);
    }
    QString uid(int i) const { return QString::fromStdString(discoverytest::farmUniqueId(i)); }
    // Puts a device into a slot as if it were already listed. Flags use -1 for true and 0 for
    // false, so pass online = -1 for a connected device.
    void fillSlot(int slot, const QString& address, const QString& uniqueId = {}, int16_t online = 0) {
        DeviceRecord& r = Devices::record(slot);
        r.InUse = -1;
        r.Address = address;
        r.UniqueId = uniqueId;
        r.Interface = 2;
        r.IsOnline = online;
        r.Kind = 0;
    }

    // Declared before the transport, so the simulators are destroyed after it.
    SimFarm farm;
    std::unique_ptr<platform::TcpTransport> transport;
    std::vector<int16_t> connectAsked, tilesShown, tilesRefreshed, printed;
};

TEST_F(ModAnnounceTest, UniqueIdTextAndModelKinds) {
    const uint8_t bytes[6] = {0x0A, 0x00, 0xFF, 0x10, 0x01, 0x09};
    // Each byte becomes two upper-case hex digits with its leading zero kept: 0x0A gives "0A" and
    // 0x00 gives "00", so six bytes make twelve characters.
    EXPECT_EQ(ModAnnounce::UniqueIdText(bytes), "0A00FF100109");
    const uint8_t bytes2[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(ModAnnounce::UniqueIdText(bytes2), "001A2B3C4D5E");
    // The kind is the high four bits up to 8: 0x13 gives 1 and 0x8F gives 8. The samples from 0x90
    // upwards fall back to kind 0.
    const std::pair<uint8_t, uint8_t> kinds[] = {{0x00, 0}, {0x0F, 0}, {0x13, 1}, {0x8F, 8}, {0x90, 0}, {0x95, 0}, {0xFF, 0}};
    for (auto [model, kind] : kinds) EXPECT_EQ(ModAnnounce::KindOfModelByte(model), kind) << int(model);
}

TEST_F(ModAnnounceTest, NewDeviceIsProbedAskedAndTakenIntoAFreeSlot) {
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::Yes);
    Devices::record(1).InUse = -1;  // slot 1 holds another device
    Devices::record(1).Address = "127.0.0.77";
    Devices::record(1).UniqueId = "FFFFFFFFFFFF";
    // Neither address nor id matches slot 1, so the device must go to the next free slot, 2.
    announce(0);
    EXPECT_EQ(probesReceived(farm.device(0)), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "LAN Device Discovery");
    EXPECT_EQ(boxes.shown()[0].text,
              "Found NAXO XII@127.0.0.2 (UDID:" + uid(0) + ").\r\nDo you want to connect?");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::Buttons::YesNo);
    const DeviceRecord& r = Devices::record(2);
    EXPECT_EQ(r.InUse, -1);
    EXPECT_EQ(r.IsOnline, 0);
    EXPECT_EQ(r.SlotIndex, 2);
    EXPECT_EQ(r.Address, "127.0.0.2");
    EXPECT_EQ(r.UniqueId, uid(0));
    EXPECT_EQ(r.Interface, 2);
    EXPECT_EQ(r.GridPosition, kNoGridPosition);
    EXPECT_EQ(Devices::GetDeviceName(2), "NAXO XII");
    EXPECT_EQ(tilesShown, (std::vector<int16_t>{2}));
    EXPECT_EQ(connectAsked, (std::vector<int16_t>{2}));
    // A device answered Yes is not remembered, so a failed connection is offered again.
    EXPECT_TRUE(ModTxRx::state().AnnouncedDevices[1].UniqueId.isEmpty());
}

TEST_F(ModAnnounceTest, AnsweredNoIsRememberedAndThenRefreshedQuietly) {
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::No);
    announce(1);
    EXPECT_TRUE(connectAsked.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(ModTxRx::state().AnnouncedDevices[1].UniqueId, uid(1));
    EXPECT_EQ(ModTxRx::state().AnnouncedDevices[1].InterfaceName, "LAN");
    // Later announces of the known off-line device: no question, the identity refreshed.
    Devices::record(1).Address = "127.0.0.99";
    // Slot 1 was filled in spite of the No. Its address was just altered, so the device is found
    // by its unique id and the address is put right.
    announce(1);
    announce(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.3");
    EXPECT_EQ(tilesRefreshed, (std::vector<int16_t>{1, 1}));
    // The quiet refresh still probes: one probe for the first announce and one for each of the two
    // later ones.
    EXPECT_EQ(probesReceived(farm.device(1)), 3);
}

TEST_F(ModAnnounceTest, KnownOfflineDeviceIsOfferedAndKeepsItsNameOnNo) {
    fillSlot(4, "127.0.0.50", uid(2));
    // Blank the block before the name is set; the other way round the spaces would wipe out the
    // name that is expected back below.
    DeviceImages::state().SatInfoBlocks[4].fill(' ');
    QString own = "HALL LEFT";
    Devices::SetDeviceNameFixed(4, own);
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::No);
    announce(2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(Devices::record(4).Address, "127.0.0.4");
    EXPECT_EQ(Devices::record(4).Name, "HALL LEFT");  // taken back from its info block
    EXPECT_EQ(printed, (std::vector<int16_t>{4}));
    EXPECT_TRUE(connectAsked.empty());
    EXPECT_TRUE(tilesShown.empty());  // no new tile
    // Answered Yes it shows the model name until the connection reads the device.
    ModTxRx::reset();
    // After the reset the earlier No is forgotten, so the question comes again. The transport is
    // installed anew for the probe that precedes it.
    ModTxRx::installTransport(transport.get());
    boxes.answerNext(platform::Answer::Yes);
    announce(2);
    EXPECT_EQ(Devices::record(4).Name, "NAXO XII");
    EXPECT_EQ(connectAsked, (std::vector<int16_t>{4}));
}

TEST_F(ModAnnounceTest, UnreachableDeviceIsReportedOncePerRun) {
    testsupport::ScriptedMessageBoxes boxes;
    // Answers are used in order: Ok closes the unreachable notice, No answers the connect question
    // that follows it.
    boxes.answerNext(platform::Answer::Ok);
    boxes.answerNext(platform::Answer::No);
    announce(0, false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Found NAXO XII@127.0.0.2 (UDID:" + uid(0) +
                                         ").\r\nThe device is UNREACHABLE!\r\nPlease check your network settings.");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Information);
    EXPECT_EQ(boxes.shown()[0].buttons, platform::Buttons::Ok);
    EXPECT_EQ(boxes.shown()[1].buttons, platform::Buttons::YesNo);
    // The device is now remembered, so each further announce refreshes its tile without showing
    // either box.
    for (int i = 0; i < 3; ++i) announce(0, false);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(tilesRefreshed.size(), 3u);
}

TEST_F(ModAnnounceTest, ChineseTexts) {
    globals().LanguageFlag = 1;
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::Ok);
    boxes.answerNext(platform::Answer::No);
    announce(0, false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("LAN 发现设备"));
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("找到 NAXO XII@127.0.0.2 (UDID:") + uid(0) +
                                         QString::fromUtf8(").\r\n无法抵达设备!\r\n请检查网络设置."));
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("找到 NAXO XII@127.0.0.2 (UDID:") + uid(0) +
                                         QString::fromUtf8(").\r\n您想连接吗?"));
}

TEST_F(ModAnnounceTest, MalformedOrUnwantedAnnouncesAreDroppedSilently) {
    struct Case { const char* what; std::vector<uint8_t> msg; };
    const std::vector<uint8_t> good = farm.device(0).announceMessage();
    // Edits a copy, so each case starts from the valid 26-byte message. The marker and interface
    // cases raise the check byte along with the edited byte, so the sum is not what gets them
    // dropped.
    auto changed = [&](auto edit) { std::vector<uint8_t> m = good; edit(m); return m; };
    const Case cases[] = {
        {"25 bytes", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"27 bytes", changed([](auto& m) { m.push_back(0); })},
        {"check byte off by one", changed([](auto& m) { m[25] = uint8_t(m[25] + 1); })},
        {"marker 0x79 with a matching sum", changed([](auto& m) { m[0] = 0x79; m[25] = uint8_t(m[25] + 1); })},
        {"interface 3", changed([](auto& m) { m[1] = 3; m[25] = uint8_t(m[25] + 1); })},
        {"empty", std::vector<uint8_t>{}},
    };
    testsupport::ScriptedMessageBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModAnnounce::UDP_DeviceAnnounce("127.0.0.2", c.msg, true);
    }
    EXPECT_TRUE(boxes.shown().empty());
    // No connection at all means the messages were dropped before the probe.
    EXPECT_EQ(farm.device(0).acceptedConnections(), 0);
    EXPECT_EQ(Devices::record(1).InUse, 0);
    // Bytes 2 and 9..24 only count in the check byte.
    std::vector<uint8_t> other = good;
    other[2] = 0x11;
    other[9] = 0xFE;
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i) sum += other[size_t(i)];
    // The check byte is the low eight bits of the sum of bytes 0 to 24; a sum of 0x1A3 would be
    // stored as 0xA3.
    other[25] = uint8_t(sum);
    boxes.answerNext(platform::Answer::No);
    ModAnnounce::UDP_DeviceAnnounce("127.0.0.2", other, true);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(ModAnnounceTest, IgnoredBeforeOrAfterTheProbe) {
    testsupport::ScriptedMessageBoxes boxes;
    // Busy flags and a connected room-EQ program: not even a probe.
    ModTxRx::state().CommBusy[0] = -1;
    announce(0);
    // Each flag is cleared before the next is set, so every one must block the announce by itself.
    ModTxRx::state().CommBusy[0] = 0;
    ModTxRx::state().CommBusy[1] = -1;
    announce(0);
    ModTxRx::state().CommBusy[1] = 0;
    globals().LinkBusy = -1;
    announce(0);
    globals().LinkBusy = 0;
    // The address of an on-line device.
    fillSlot(9, "127.0.0.2", "ABCDEFABCDEF", -1);
    // Slot 9 has a different unique id, so the address alone must stop this announce.
    announce(0);
    EXPECT_EQ(farm.device(0).acceptedConnections(), 0);
    // A SUB model byte: probed, then ignored; 0x95 counts as kind 0.
    farm.device(1).setModelByte(0x13);
    announce(1);
    EXPECT_EQ(probesReceived(farm.device(1)), 1);
    farm.device(2).setModelByte(0x95);
    boxes.answerNext(platform::Answer::No);
    announce(2);
    EXPECT_EQ(boxes.shown().size(), 1u);
    // A silent device fails the probe.
    farm.device(1).setModelByte(0x00);
    farm.device(1).injectFault(devicesim::Fault::Silence);
    // The model byte is back to kind 0, so only the missing reply can keep the question away.
    announce(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    // A device the user removed is never offered again during the run.
    farm.device(1).clearFaults();
    ModTxRx::AddAnnouncedDevice(ModTxRx::state().RemovedDevices, uid(1), "LAN");
    // Device 1 answers again and was never asked about, which leaves the removed list as the only
    // reason for silence.
    announce(1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(connectAsked.empty());
}

TEST_F(ModAnnounceTest, HandAddedSlotWithTheAddressIsFilledInPlace) {
    fillSlot(3, "127.0.0.3");
    testsupport::ScriptedMessageBoxes boxes;
    boxes.answerNext(platform::Answer::No);
    announce(1);
    EXPECT_EQ(Devices::record(3).UniqueId, uid(1));
    // Slot 1 was free, yet the slot with the matching address wins over a new one.
    EXPECT_EQ(Devices::record(1).InUse, 0);
    EXPECT_TRUE(tilesShown.empty());
    EXPECT_EQ(printed, (std::vector<int16_t>{3}));
    // Full list, no reuse slot: nothing happens, nothing is shown.
    for (int slot = 1; slot <= 24; ++slot)
        if (slot != 3) fillSlot(slot, QStringLiteral("127.0.1.%1").arg(slot), QStringLiteral("%1").arg(slot, 12, 10, QChar('0')));
    announce(2);
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// A second announce that comes in while the first one's question is open is dropped.
class AnnounceDuringQuestion final : public platform::MessageBoxes {
public:
    std::function<void()> duringQuestion;
    int questions = 0;
    platform::Answer show(const platform::Message& message) override {
        if (message.buttons == platform::Buttons::YesNo) {
            ++questions;
            if (duringQuestion) {
                // Moved out before it runs, so that a question raised inside the callback does not
                // start it again.
                auto again = std::move(duringQuestion);
                again();
            }
            return platform::Answer::No;
        }
        return platform::Answer::Ok;
    }
};

TEST_F(ModAnnounceTest, AnnounceDuringAnOpenQuestionIsIgnored) {
    AnnounceDuringQuestion boxes;
    platform::installMessageBoxes(&boxes);
    // Runs inside show(), while the handler for device 0 is still waiting for its answer.
    boxes.duringQuestion = [&] { announce(1); };
    announce(0);
    platform::installMessageBoxes(nullptr);
    EXPECT_EQ(boxes.questions, 1);
    // The nested announce is dropped before its probe, and it is not queued for later.
    EXPECT_EQ(probesReceived(farm.device(1)), 0);
    EXPECT_EQ(Devices::record(2).InUse, 0);
    EXPECT_EQ(ModAnnounce::state().Handling, 0);
    // Once the first is handled, the next announce is handled as usual.
    platform::installMessageBoxes(&boxes);
    announce(1);
    platform::installMessageBoxes(nullptr);
    EXPECT_EQ(boxes.questions, 2);
}

TEST_F(ModAnnounceTest, ListenerDeliversSimulatorAnnouncesEndToEnd) {
    // Port 0 lets the system choose a free port, so the real number is read from the listener
    // after start().
    platform::AnnounceListener listener({.port = 0, .bindAddress = "127.0.0.1"});
    ASSERT_EQ(listener.start(), 0);
    ModAnnounce::attachListener(listener);
    testsupport::ScriptedMessageBoxes boxes;
    for (int i = 0; i < 3; ++i) boxes.answerNext(platform::Answer::No);
    // Datagrams may arrive in any order, so all the answers are the same and the addresses are
    // compared as a set, not slot by slot.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(farm.device(i).sendAnnounce("127.0.0.1", listener.port()));
    QElapsedTimer clock;
    // Limits the polling to three seconds, so a lost datagram ends in a failed check and not in an
    // endless loop.
    clock.start();
    while (boxes.shown().size() < 3 && clock.elapsed() < 3000) listener.poll();
    std::set<QString> addresses;
    for (int slot = 1; slot <= 3; ++slot) addresses.insert(Devices::record(slot).Address);
    EXPECT_EQ(addresses, (std::set<QString>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
    EXPECT_EQ(boxes.shown().size(), 3u);
    listener.stop();
}

}  // namespace
