// The room-EQ program's real link client, in a peer program started from a program folder's Bin
// with the start file beside it, against the editor's link and a simulated SAT.
#include "editor/aeqlink/ZazCommands.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/sat/ZazStart.h"
#include "editor/transport/ModBlockTransfer.h"
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "tests/aeqlink/LinkFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace editor;
using aeqlinktest::Bytes;
using aeqlinktest::LinkFixture;

constexpr int16_t D = 1;

class PeerProgram : public LinkFixture {
protected:
    void SetUp() override {
#ifndef NAXO_LINK_PEER
        GTEST_SKIP() << "the peer program is not built";
#else
        LinkFixture::SetUp();
        ASSERT_EQ(ModBlockTransfer::ReadSatInfoBlock(D, 0), -1);
        ASSERT_EQ(ModBlockTransfer::ReadSatParams(D, 0), -1);
        Devices::record(D).EditWindowOpen = -1;
        device().clearReceived();
        // Where the program lies: Bin of the program folder, its start file beside it.
        const QString bin = QDir(folder.path()).filePath("Bin/zaz_link_peer");
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_LINK_PEER), bin));
        QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(ZazStart::WriteZazStartFile(D, 3));
        peer.setProgram(bin);
        peer.start();
        ASSERT_TRUE(peer.waitForStarted(5000));
        EXPECT_EQ(expectLine("ready"), "ready 1 1");
        QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(-1), 3000);
        globals().ZazKind = 3;  // as the section page (ROOM EQ) of an open window gives it
#endif
    }
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(3000);
        }
        LinkFixture::TearDown();
    }
    void say(const QString& line) {
        peer.write((line + '\n').toLatin1());
        peer.waitForBytesWritten(2000);
    }
    // The next output line beginning with prefix, the event loop running meanwhile; the lines
    // passed over are kept in `others`.
    QString expectLine(const QString& prefix, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (peer.canReadLine()) {
                const QString line = QString::fromLatin1(peer.readLine()).trimmed();
                if (line.startsWith(prefix)) return line;
                others << line;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        ADD_FAILURE() << "no line " << prefix.toStdString() << " from the peer";
        return {};
    }
    // Whether the peer wrote this line, before or after the lines already read.
    bool sawLine(const QString& text) {
        if (others.removeOne(text)) return true;
        return expectLine(text) == text;
    }
    void panel(int byte, uint8_t value) {
        const uint32_t address = uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(byte));
        device().frontPanelWrite(address, Bytes{value}, 0x02);
    }

    QProcess peer;
    QStringList others;
};

TEST_F(PeerProgram, TheProgramSwitchesTunnelsAsksAndReReadsThroughTheEditor) {
    const uint8_t a = device().config().addressByte;
    // It took its start file, as the program does after a good read.
    EXPECT_FALSE(QFile::exists(startFilePath()));

    say("send 32 0");
    EXPECT_EQ(expectLine("send 32"), "send 32 1 -1");

    // Bypass switches reach the section's applier: the ROOM EQ section's EQ goes off on the unit.
    say("send 30 1");
    EXPECT_EQ(expectLine("send 30"), "send 30 1 -1");
    const auto switchedOff = device().received();
    ASSERT_EQ(switchedOff.size(), 1u);
    EXPECT_EQ(switchedOff[0].command, 6);
    EXPECT_EQ(switchedOff[0].params, (std::array<uint8_t, 8>{0, 1, 1, 0, 0, 0, 0, 0}));
    device().clearReceived();
    std::vector<std::array<int16_t, 3>> switched;
    ZazResults::hooks().SetZazFirBypass = [&](int16_t d, int16_t kind, uint8_t value) {
        switched.push_back({d, kind, value});
        return true;
    };
    say("send 31 1");
    EXPECT_EQ(expectLine("send 31"), "send 31 1 -1");
    EXPECT_EQ(switched, (std::vector<std::array<int16_t, 3>>{{D, 3, 1}}));

    // A measurement's dynamics switched off through the tunnel, answered by the unit.
    say("tunnel 8 1 0 0 0 0 0 0 0");
    EXPECT_EQ(expectLine("tunnel 8"), QString::asprintf("tunnel 8 0 -1 01780D000D01000DF078%02X08F7", a));
    say("tunnel 7 0 0 0 0 0 0 0 0 9 8 7 6 5 4 3 2 1");
    EXPECT_TRUE(expectLine("tunnel 7").startsWith("tunnel 7 0 -1"));
    say("tunnel 16 0 0 0 0 0 0 0 0");
    EXPECT_TRUE(expectLine("tunnel 16").startsWith("tunnel 16 0 -1"));
    auto frames = device().received();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].command, 8);
    EXPECT_EQ(frames[0].params, (std::array<uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[1].command, 7);
    EXPECT_EQ(frames[1].data, (Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(frames[2].command, 16);

    // The unit goes off line: the tunnel sends nothing, and the program learns it and takes the
    // exchange as failed rather than the unit's zeros as its answer.
    Devices::record(D).IsOnline = 0;
    say("tunnel 9 0 0 0 0 0 0 0 0");
    EXPECT_EQ(expectLine("tunnel 9"), "tunnel 9 -1 0 01780D000D00000D0000000000");
    say("send 32 0");
    EXPECT_EQ(expectLine("send 32"), "send 32 1 0");
    EXPECT_EQ(device().received().size(), 3u);
    Devices::record(D).IsOnline = -1;

    // The section's bypass changed on the unit: the program re-reads its start file and says so.
    const int bypass = common::SatParam::InputEqBypass;
    panel(bypass, uint8_t(DeviceImages::state().SatParams[D][bypass] ^ 0x02));
    ModVuMeter::PollDevices();
    EXPECT_TRUE(sawLine("refreshed -1 0"));
    EXPECT_FALSE(QFile::exists(startFilePath())) << "read and deleted by the program";

    say("quit");
    EXPECT_EQ(expectLine("bye"), "bye");
    QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(0), 3000);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
}

TEST_F(PeerProgram, A35CrossingTheProgramsFirCompletesOnBothSides) {
    std::vector<size_t> taps;
    ZazResults::hooks().ApplyZazFirTaps = [&](int16_t, int16_t, std::span<const uint8_t> t) {
        taps.push_back(t.size());
        return ZazResults::Taken::Whole;
    };
    say("taps 1024");
    // The program's FIR is on its way while the editor runs no event loop, so the editor's 35
    // meets the program waiting for its reply, and the FIR meets the editor waiting for its own.
    QString line;
    while (!line.startsWith("sending 34") && peer.waitForReadyRead(5000))
        while (peer.canReadLine() && !line.startsWith("sending 34")) line = QString::fromLatin1(peer.readLine());
    ASSERT_TRUE(line.startsWith("sending 34"));
    QThread::msleep(100);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ZazCommands::NotifyZazProgram(D, 3, 2));
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(taps.empty()) << "the FIR waits for the exchange to end";
    EXPECT_EQ(expectLine("send 34"), "send 34 1 -1");
    EXPECT_EQ(taps, std::vector<size_t>{3072});
    EXPECT_TRUE(sawLine("refreshed 0 -1"));
    EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 1);
}

TEST_F(PeerProgram, TheEditorGoingEndsTheProgram) {
    OutsideObjects::reset();
    EXPECT_EQ(expectLine("disconnected"), "disconnected");
    // It may have ended before the wait begins, which waitForFinished reports as false.
    EXPECT_TRUE(peer.waitForFinished(3000) || peer.state() == QProcess::NotRunning);
}

TEST_F(PeerProgram, AProgramKilledClearsTheLink) {
    peer.kill();
    peer.waitForFinished(3000);
    QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(0), 3000);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
    EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 0);
}

}  // namespace
