#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/FrmSearch.h"
#include "editor/transport/ModAnnounce.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/AnnounceListener.h"
#include "tests/discovery/ConnectedFarm.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace DI = editor::DeviceImages;

// Three units on one site, from the first search to a program copied between two of them.
class ThreeDevices : public discoverytest::ConnectedFarm {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        startFarm(3);
        auto& search = FrmSearchModule::settings();
        search.programFolder = folder.path();
        search.hostAddresses = {"127.0.0.1", "192.0.2.9"};
        search.scanTimeoutMs = search.openTimeoutMs = search.replyTimeoutMs = 300;
        // The connect dialog's work, as far as the tests need it.
        DeviceListHooks::hooks().ConnectDeviceDialog = [this](int16_t slot) { bringOnline(slot); };
        ModTxRx::state().SuspendSend[2] = -1;  // the exit's failure message is not under test
    }
    void announceAll(platform::AnnounceListener& listener, testsupport::ScriptedMessageBoxes& boxes, size_t expectBoxes) {
        QElapsedTimer clock;
        clock.start();
        while (boxes.shown().size() < expectBoxes && clock.elapsed() < 3000) listener.poll();
    }
    QTemporaryDir folder;
};

TEST_F(ThreeDevices, FoundPolledFollowedAndCopiedWithoutStrayCommands) {
    testsupport::ScriptedMessageBoxes boxes;

    // 1. The range search lists all three (off-line, with tiles); each is identified and released.
    {
        FrmSearch window;
        const char* range[] = {"127", "0", "0", "1"};
        window.TextSeveralIP[7]->setText("254");
        for (int i = 0; i < 4; ++i) window.TextSeveralIP[size_t(i)]->setText(range[i]);
        window.TextSeveralIP[7]->setText("10");
        window.LabelButton_Click(0);
    }
    EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), -1);
    for (int16_t d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Devices::record(d).InUse, -1);
        EXPECT_EQ(Devices::record(d).IsOnline, 0);
        EXPECT_EQ(commands(d), (std::vector<int>{0, 15}));
    }
    clearAll();

    // 2. Their announces reach the listener: known off-line devices, offered and connected.
    platform::AnnounceListener listener({.port = 0, .bindAddress = "127.0.0.1"});
    ASSERT_EQ(listener.start(), 0);
    ModAnnounce::attachListener(listener);
    for (int i = 0; i < 3; ++i) boxes.answerNext(platform::Answer::Yes);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(farm.device(i).sendAnnounce("127.0.0.1", listener.port()));
    announceAll(listener, boxes, 3);
    ASSERT_EQ(boxes.shown().size(), 3u);
    for (int16_t d = 1; d <= 3; ++d) EXPECT_EQ(Devices::record(d).IsOnline, -1) << d;
    // An announce of an on-line device is ignored before any probe.
    clearAll();
    ASSERT_TRUE(farm.device(0).sendAnnounce("127.0.0.1", listener.port()));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) listener.poll();
    EXPECT_TRUE(commands(1).empty());
    EXPECT_EQ(boxes.shown().size(), 3u);

    // 3. The poll: levels per device, a change made on unit 2 followed without sending it back.
    for (int d = 1; d <= 3; ++d) sim(d).setLevels(std::array<uint8_t, 17>{uint8_t(d), 30});
    sim(2).frontPanelWrite(paramAddress(20), std::vector<uint8_t>{0x3C}, 0x02);
    clearAll();
    ModVuMeter::PollDevices();
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(ModVuMeter::state().MeterBytes[size_t(d)][0], d);
    EXPECT_EQ(DI::state().SatParams[2][20], 0x3C);
    EXPECT_EQ(distinctCommands(2), (std::set<int>{22, 24}));
    EXPECT_EQ(commands(1), (std::vector<int>{24}));

    // 4. Unit 3 stops: off-line at the next tick; it starts again and comes back through its announce.
    sim(3).stop();
    ModVuMeter::PollDevices();
    EXPECT_EQ(Devices::record(3).IsOnline, 0);
    EXPECT_EQ(ModVuMeter::editStatusOf(3).statusText, "Off-line");
    ASSERT_TRUE(sim(3).start());
    boxes.answerNext(platform::Answer::Yes);
    ASSERT_TRUE(sim(3).sendAnnounce("127.0.0.1", listener.port()));
    announceAll(listener, boxes, 4);
    EXPECT_EQ(Devices::record(3).IsOnline, -1);
    clearAll();
    ModVuMeter::PollDevices();
    EXPECT_EQ(commands(3), (std::vector<int>{24}));
    EXPECT_EQ(ModVuMeter::editStatusOf(3).statusText, "On-line");

    // 5. A room-EQ file saved from unit 1 and loaded into unit 1 again gives the same bands.
    auto& unit1 = DI::state().SatParams[1];
    for (int b = 10; b <= 40; ++b) {  // a measured room correction: bell bands, a few bypassed
        unit1[size_t(GeqTextFile::typeByte(b))] = 0;
        unit1[size_t(GeqTextFile::freqHiByte(b))] = uint8_t(b / 8);
        unit1[size_t(GeqTextFile::freqLoByte(b))] = uint8_t(b * 5);
        unit1[size_t(GeqTextFile::qCodeByte(b))] = uint8_t(10 + b);
        unit1[size_t(GeqTextFile::gainCodeByte(b))] = uint8_t((b * 3) % 61 + (b % 9 == 0 ? 128 : 0));
    }
    const DI::SatParamImage before = unit1;
    const QString geq = QDir(folder.path()).filePath("room.txt");
    GeqTextFile::hooks().chooseSaveFile = [&] { return geq; };
    GeqTextFile::hooks().chooseOpenFile = [&] { return geq; };
    GeqTextFile::ExportGeqTable(1);
    for (int b = 10; b <= 40; ++b) unit1[size_t(GeqTextFile::gainCodeByte(b))] = 30;
    EXPECT_EQ(GeqTextFile::ImportGeqTable(1), -1);
    for (int b = 10; b <= 40; ++b) {
        for (int byte : {GeqTextFile::typeByte(b), GeqTextFile::freqHiByte(b), GeqTextFile::freqLoByte(b),
                         GeqTextFile::qCodeByte(b), GeqTextFile::gainCodeByte(b)})
            EXPECT_EQ(DI::state().SatParams[1][size_t(byte)], before[size_t(byte)]) << "band " << b;
    }

    // 6. Units 1 and 2 are linked: the program of unit 1 goes to unit 2, and only there.
    DI::state().SatInfoBlocks[1][260] = 0x01;
    DI::state().SatInfoBlocks[2][260] = 0x01;
    DI::state().SatInfoBlocks[3][260] = 0x00;
    DI::state().SatInfoBlocks[2][220] = 0x00;
    DI::state().SatParams[1][30] = 0x5A;
    ASSERT_EQ(ModLinkCopy::IsSatLinked(1), -1);
    clearAll();
    ModLinkCopy::CopySatParamsToLinkedDevices(1, "SITE");
    EXPECT_EQ(DI::state().SatParams[2], DI::state().SatParams[1]);
    EXPECT_EQ(sim(2).read(uint32_t(paramAddress(30)), 1)[0], 0x5A);
    EXPECT_EQ(commands(2).back(), 27);
    EXPECT_TRUE(commands(1).empty());
    EXPECT_TRUE(commands(3).empty());

    // 7. A second search finds nothing new: every address is listed and none is contacted.
    clearAll();
    {
        FrmSearch window;
        window.TextSeveralIP[3]->setText("2");
        window.TextSeveralIP[7]->setText("4");
        window.LabelButton_Click(0);
    }
    EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), 0);
    EXPECT_EQ(boxes.shown().back().text,
              "No new Device(s) found: the 3 device(s) of this range are already in the list.");
    for (int d = 1; d <= 3; ++d) EXPECT_TRUE(commands(d).empty()) << d;
    listener.stop();
}

}  // namespace
