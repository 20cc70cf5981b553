// Faults of a device that the link must not let through silently: garbled replies to block
// transfers over TCP and the pty, a garbled identify during the USB port search, and the
// reconnection window that has to reach the screen while the exchange holds the thread.
#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/FrmshowInfo.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"
#include "tests/support/SimFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace BT = editor::ModBlockTransfer;
namespace DI = editor::DeviceImages;
using devicesim::Fault;
using Bytes = std::vector<uint8_t>;
using testsupport::ConnectedSat;
using testsupport::SimFixture;

size_t countOf(const std::vector<devicesim::Frame>& frames, uint8_t command) {
    size_t n = 0;
    for (const auto& f : frames) n += f.command == command;
    return n;
}

// ---- block writes over TCP ----

class QuickSatWrites : public ConnectedSat {
protected:
    QuickSatWrites() { timings.readTimeoutMs = 150; }
    void fillParams() {
        auto& params = DI::state().SatParams[kSlot];
        for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i * 5 + 9);
    }
    Bytes paramsInDevice() {
        const auto bytes = common::satParamsRecordToDevice(DI::state().SatParams[kSlot]);
        return Bytes(bytes.begin(), bytes.end());
    }
};

TEST_F(QuickSatWrites, ABlockWriteGarbledTwiceFailsAndTellsTheUser) {
    struct Case {
        int block;
        bool windowOpen;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.block);
        if (!tcp().isOpen(kSlot)) { ASSERT_EQ(tcp().open(kSlot, "127.0.0.2", port(), 250), 0); }
        Devices::record(kSlot).IsOnline = -1;
        Devices::record(kSlot).EditWindowOpen = c.windowOpen ? -1 : 0;
        int printed = 0;
        ModTxRx::hooks().PrintDeviceStatus = [&](int16_t d) { printed += d == kSlot; };
        boxes.clear();
        fillParams();
        device().clearReceived();
        device().injectFaultAtFrame(c.block, Fault::Garbage, 2);
        EXPECT_EQ(BT::WriteSatParams(kSlot, 0), 0);
        // Blocks before it, then the block twice; nothing after it.
        EXPECT_EQ(countOf(device().received(), 23), size_t(c.block + 1));
        EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
        EXPECT_FALSE(tcp().isOpen(kSlot));
        EXPECT_EQ(printed, 1);
        ASSERT_EQ(boxes.shown().size(), c.windowOpen ? 1u : 0u);
        if (c.windowOpen) { EXPECT_EQ(boxes.shown()[0].title, "Communication problem"); }
    }
}

// A short reply is "something came" too: the block is sent again rather than taken.
TEST_F(QuickSatWrites, AShortReplyToABlockWriteIsResentLikeAGarbledOne) {
    fillParams();
    device().clearReceived();
    device().injectFaultAtFrame(2, Fault::ShortReply, 1);
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), -1);
    EXPECT_EQ(countOf(device().received(), 23), 4u);
    EXPECT_EQ(device().read(384, 576), paramsInDevice());
}

// ---- over the pty ----

class UsbSatFaults : public SimFixture {
protected:
    UsbSatFaults() { timings.readTimeoutMs = 200; }
    void SetUp() override {
        SimFixture::SetUp();
        sim = &addUsbDevice(kSlot, 0);
    }
    static constexpr int16_t kSlot = 3;
    devicesim::SimDevice* sim = nullptr;
};

TEST_F(UsbSatFaults, AGarbledBlockReadIsResentAndTheThirdFailsTheRead) {
    auto& info = DI::state().SatInfoBlocks[kSlot];
    // Two garbled replies: the third send of the block is answered and the read completes.
    sim->clearReceived();
    sim->injectFault(Fault::Garbage, 2);
    EXPECT_EQ(BT::ReadSatInfoBlock(kSlot, 0), -1);
    EXPECT_EQ(countOf(sim->received(), 22), 4u);  // the first block three times, then the second
    EXPECT_EQ(info[100], sim->read(100, 1)[0]);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, -1);

    // Three: the read fails, the copy keeps what it had, the unit goes off-line and the user is told.
    info.fill(0x33);
    Devices::record(kSlot).EditWindowOpen = -1;
    sim->clearReceived();
    sim->injectFault(Fault::Garbage, 3);
    EXPECT_EQ(BT::ReadSatInfoBlock(kSlot, 0), 0);
    EXPECT_EQ(countOf(sim->received(), 22), 3u);
    EXPECT_TRUE(std::all_of(info.begin(), info.end(), [](uint8_t b) { return b == 0x33; }));
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(usb().IsConnected());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(UsbSatFaults, AGarbledBlockWriteIsResentOnceThenFails) {
    auto& params = DI::state().SatParams[kSlot];
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i ^ 0x6C);
    const auto expected = common::satParamsRecordToDevice(params);
    sim->clearReceived();
    sim->injectFaultAtFrame(5, Fault::Garbage, 1);
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), -1);
    EXPECT_EQ(countOf(sim->received(), 23), 13u);
    EXPECT_EQ(sim->read(384, 576), Bytes(expected.begin(), expected.end()));

    sim->clearReceived();
    sim->injectFaultAtFrame(5, Fault::Garbage, 2);
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), 0);
    EXPECT_EQ(countOf(sim->received(), 23), 6u);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(usb().IsConnected());
}

TEST_F(SimFixture, FindUsbDeviceLeavesTheSlotOffLineAfterAGarbledIdentify) {
    auto& sim = addUsbDevice(5, 0, false);
    usb().Disconnect();
    Devices::record(5).IsOnline = 0;
    sim.injectFault(Fault::Garbage, -1);
    platform::UsbSerial ports(platform::UsbSerial::Settings{
        .ports = {QString::fromStdString(sim.ptyPath())}, .readTimeoutMs = 200});
    ModTxRx::installUsbSerial(&ports);
    EXPECT_EQ(ModTxRx::FindUsbDevice(5), 0);
    EXPECT_EQ(Devices::record(5).IsOnline, 0);
    EXPECT_FALSE(ports.IsConnected());
    EXPECT_EQ(ModTxRx::state().SuspendSend[2], 0);
    EXPECT_GE(sim.received().size(), 1u);  // the unit was asked, and answered garbage
    // Once it answers properly the same search finds it.
    sim.clearFaults();
    EXPECT_EQ(ModTxRx::FindUsbDevice(5), -1);
    EXPECT_EQ(ModTxRx::state().UsbComPort, 1);
    ModTxRx::installUsbSerial(nullptr);
}

// ---- the reconnection window ----

// Looks at the screen each time the exit reads the Alt key, i.e. right after each count.
struct ScreenWatcher : platform::KeyState {
    int looks = 0;
    int exposed = 0;
    int litLabels = 0;
    QStringList texts;
    bool altDown() override {
        ++looks;
        FrmshowInfo& w = showInfoWindow();
        texts << w.LabelRetry->text();
        if (w.windowHandle() && w.windowHandle()->isExposed()) ++exposed;
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
        const QRect label = w.LabelRetry->geometry();
        int grey = 0;
        for (int y = label.top(); y <= label.bottom() && y < shot.height(); ++y)
            for (int x = label.left(); x <= label.right() && x < shot.width(); ++x)
                grey += qGray(shot.pixel(x, y)) > 96;
        if (grey > 20) ++litLabels;
        return false;
    }
};

TEST_F(ConnectedSat, TheRetryWindowReachesTheScreenWhileTimersWait) {
    ScreenWatcher watcher;
    platform::installKeyState(&watcher);
    int fired = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start();
    device().setRefuseConnections(true);
    keys.held = false;
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), -1);
    platform::installKeyState(&keys);
    EXPECT_EQ(watcher.looks, 10);
    EXPECT_EQ(watcher.exposed, 10);
    EXPECT_EQ(watcher.litLabels, 10);  // the count is painted, not only set
    EXPECT_EQ(watcher.texts.first(), "Reconnection retry 1 of 10");
    EXPECT_EQ(watcher.texts.last(), "Reconnection retry 10 of 10");
    EXPECT_EQ(fired, 0);  // no timer ran while the exchange held the thread
    QCoreApplication::processEvents();
    EXPECT_GE(fired, 1);
}

}  // namespace
