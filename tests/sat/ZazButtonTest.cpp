// The ZAZ button: its checks, the start file and the start of the room-EQ program through a
// stand-in program in a Bin folder of its own.
#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ZazStart.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/packer/BlockPacker.h"
#include "platform/ui/UCButton.h"
#include "tests/sat/SatWindowFixture.h"
#include "tests/support/HandPointer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace editor;

namespace {

constexpr int32_t kPort = 5123;
const QByteArray kToken("0123456789abcdef");

// A program folder with Bin/Vordal: a stand-in that writes the arguments it got, one a line,
// after their count, and then ends, or with `staysRunning` waits until the folder holds "quit".
class ProgramFolder {
public:
    explicit ProgramFolder(bool withProgram = true, bool staysRunning = false) {
        QDir(m_dir.path()).mkpath("Bin");
        if (!withProgram) return;
        QFile program(bin("Vordal"));
        program.open(QIODevice::WriteOnly);
        program.write("#!/bin/sh\nbin=\"$(dirname \"$0\")\"\n"
                      "{ echo $#; for a in \"$@\"; do echo \"$a\"; done; } > \"$bin/args.tmp\"\n"
                      "mv \"$bin/args.tmp\" \"$bin/args.txt\"\n");
        if (staysRunning)
            program.write("n=0; while [ -d \"$bin\" ] && [ ! -e \"$bin/../quit\" ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~ProgramFolder() { quit(); }
    void quit() const { QFile(QDir(m_dir.path()).filePath("quit")).open(QIODevice::WriteOnly); }
    QString path() const { return m_dir.path(); }
    QString bin(const QString& name) const { return QDir(m_dir.path()).filePath("Bin/" + name); }
    // What the stand-in was started with; empty when it did not run within five seconds.
    QStringList arguments() const {
        QElapsedTimer clock;
        clock.start();
        QFile file(bin("args.txt"));
        while (!file.exists() && clock.elapsed() < 5000) QThread::msleep(10);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
};

int16_t i16At(const QByteArray& b, int at) { return int16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
int32_t i32At(const QByteArray& b, int at) {
    return int32_t(uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
                   (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24));
}

}  // namespace

class ZazButton : public SatWindows {
protected:
    void useFolder(const ProgramFolder& folder) {
        auto& hooks = ServiceWindows::hooks();
        hooks.programFolder = [path = folder.path()] { return path; };
        hooks.bridgePort = [] { return kPort; };
        hooks.bridgeToken = [] { return kToken; };
        hooks.mainWindowHandle = [] { return int32_t(77); };
    }
};

TEST_F(ZazButton, WritesTheStartFileAndStartsTheProgramWithTwoArguments) {
    ProgramFolder folder;
    useFolder(folder);
    addSat(3, 4);
    Devices::record(3).UniqueId = "001A2B3C4D5E";
    FrmEditSat* window = open(3);
    ASSERT_NE(window, nullptr);
    window->SetPageTab(3, 3);  // ROOM EQ
    sim(3).clearReceived();

    QTest::mouseClick(window->UCBtnZAZ, Qt::LeftButton);

    EXPECT_EQ(folder.arguments(), (QStringList{"2", "3", QString::number(kPort)}));
    EXPECT_EQ(globals().LinkDeviceIndex, 3);
    EXPECT_EQ(globals().ZazKind, 3);
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(sim(3).received().empty());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder.bin("bin.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(folder.bin("bin.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();

    // The fixed head, then the device record element by element.
    const DeviceRecord& r = Devices::record(3);
    EXPECT_EQ(i16At(b, 0), 3);
    EXPECT_EQ(i16At(b, 2), 3);
    EXPECT_EQ(uint8_t(b[4]), 120);
    EXPECT_EQ(i32At(b, 5), kPort);
    EXPECT_EQ(i32At(b, 9), 77);
    EXPECT_EQ(i16At(b, 13), 0);
    int at = 15;
    auto text = [&](const QString& expected) {
        const int n = i16At(b, at);
        EXPECT_EQ(b.mid(at + 2, n), expected.toLatin1());
        at += 2 + n;
    };
    EXPECT_EQ(i16At(b, at), -1);  // on-line
    EXPECT_EQ(i16At(b, at + 2), -1);  // window open
    EXPECT_EQ(i16At(b, at + 4), r.SlotIndex);
    at += 6;
    text("127.0.0.4");
    EXPECT_EQ(i16At(b, at), r.Interface);
    EXPECT_EQ(i16At(b, at + 2), r.ModelVariant);
    EXPECT_EQ(i16At(b, at + 4), -1);
    EXPECT_EQ(uint8_t(b[at + 6]), 4);
    at += 7;
    text(r.Name);
    text("001A2B3C4D5E");
    EXPECT_EQ(i16At(b, at), r.GridPosition);
    EXPECT_EQ(i32At(b, at + 2), r.TileWindow);
    EXPECT_EQ(i32At(b, at + 6), r.EditWindow);
    at += 10;

    // The packed image: device memory 0..959 as a block write would send it, then zeros.
    const int packedLast = i16At(b, at);
    EXPECT_EQ(i16At(b, at + 2), 4095);
    at += 4;
    const QByteArray packed = b.mid(at, packedLast + 1);
    const auto image = platform::BlockPacker::unpack(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(packed.constData()), size_t(packed.size())));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), 4096u);
    const auto& images = DeviceImages::state();
    EXPECT_TRUE(std::equal(images.SatInfoBlocks[3].begin(), images.SatInfoBlocks[3].end(), image->begin()));
    const auto params = common::satParamsRecordToDevice(images.SatParams[3]);
    EXPECT_TRUE(std::equal(params.begin(), params.end(), image->begin() + 384));
    EXPECT_TRUE(std::all_of(image->begin() + 960, image->end(), [](uint8_t v) { return v == 0; }));
    at += packedLast + 1;

    // Last the link token the program presents when it connects.
    EXPECT_EQ(i16At(b, at), kToken.size());
    EXPECT_EQ(b.mid(at + 2), kToken);
}

TEST_F(ZazButton, OldFirmwareAndARunningProgramAreRefused) {
    struct Case {
        std::array<uint8_t, 3> firmware;
        int16_t online;
        bool starts;
    };
    const Case cases[] = {{{0, 2, 8}, -1, false}, {{0, 2, 9}, -1, true}, {{0, 3, 4}, -1, true}, {{0, 1, 0}, 0, true}};
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.firmware[1]) << int(c.firmware[2]) << " online " << c.online);
        ProgramFolder folder;
        useFolder(folder);
        boxes.clear();
        globals().LinkDeviceIndex = 0;
        auto& info = DeviceImages::state().SatInfoBlocks[1];
        std::copy(c.firmware.begin(), c.firmware.end(), info.begin() + 1);
        Devices::record(1).IsOnline = c.online;
        window->UCBtnZAZ_Click();
        if (c.starts) {
            EXPECT_EQ(folder.arguments().value(0), "2");
            EXPECT_EQ(globals().LinkDeviceIndex, 1);
            EXPECT_TRUE(boxes.shown().empty());
            // The stand-in ends without connecting; the button takes that before the next case.
            QTRY_VERIFY_WITH_TIMEOUT(!ZazStart::ProgramStarting(), 5000);
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text,
                      "Detect an old version, please update the firmware with release >= v0.2.9 to use the ZUNFELD");
            EXPECT_EQ(boxes.shown()[0].title, "Can't open");
            EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
            EXPECT_EQ(window->UCBtnZAZ->myStatus, 0);
        }
    }

    // While a room-EQ program is connected the button does nothing at all.
    ProgramFolder folder;
    useFolder(folder);
    boxes.clear();
    globals().LinkBusy = -1;
    window->UCBtnZAZ_Click();
    EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ZazButton, AMissingProgramIsReportedAndLeavesNoStartFile) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);

    // Beside this test program, as the editor looks for it: no Bin/Vordal there.
    const QString expectedPath = QDir(QCoreApplication::applicationDirPath()).filePath("Bin/Vordal");
    ASSERT_FALSE(QFile::exists(expectedPath));
    window->UCBtnZAZ_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The ZAZ program is missing: " + expectedPath);
    EXPECT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath()).filePath("Bin/bin.ini")));

    ProgramFolder folder(false);
    useFolder(folder);
    boxes.clear();
    window->UCBtnZAZ_Click();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 0);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
}

TEST_F(ZazButton, TheLinkTakesTheButtonFromStartingToRunningAndBackToIdle) {
    ProgramFolder folder(true, true);
    useFolder(folder);
    addSat(3, 4);
    addSat(4, 0);
    FrmEditSat* window = open(3);
    FrmEditSat* other = open(4);
    ASSERT_TRUE(window && other);
    window->SetPageTab(3, 2);  // HIGH

    // Starting: the hourglass on the button and the window until the program connects.
    window->UCBtnZAZ_Click();
    ASSERT_EQ(folder.arguments().value(1), "3");
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 1);
    EXPECT_EQ(window->UCBtnZAZ->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor);

    // The program connects through the editor's own link server, with its device as its id.
    auto& outside = OutsideObjects::state();
    OutsideObjects::settings().bridgePort = 0;  // any free port
    const int32_t port = OutsideObjects::startBridge();
    ASSERT_GT(port, 0);
    window->SetPageTab(3, 3);  // the section is the page shown when it connects
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(client.waitForConnected(3000));
    client.write(outside.BridgeServer->token() + QByteArray(1, char(3)));
    QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(-1), 3000);
    EXPECT_EQ(globals().LinkDeviceIndex, 3);
    EXPECT_EQ(globals().ZazKind, 3);
    EXPECT_EQ(outside.LinkClientState[3], 1);
    // Running: the button's own pointer, the window's default one.
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 1);
    EXPECT_EQ(window->UCBtnZAZ->MyCaption, "ZAZ");
    EXPECT_TRUE(testsupport::isHandPointer(window->UCBtnZAZ->cursor()));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    // Meanwhile no window starts another program.
    QFile::remove(folder.bin("args.txt"));
    QFile::remove(folder.bin("bin.ini"));  // the stand-in does not take it as the program does
    for (FrmEditSat* w : {window, other}) w->UCBtnZAZ_Click();
    EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
    EXPECT_EQ(other->UCBtnZAZ->myStatus, 0);
    EXPECT_TRUE(boxes.shown().empty());

    // The program goes: idle look, the pointers as they were, and the button starts again.
    client.disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(globals().LinkBusy, int16_t(0), 3000);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
    EXPECT_EQ(globals().ZazKind, 3);
    EXPECT_EQ(outside.LinkClientState[3], 0);
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 0);
    EXPECT_EQ(window->UCBtnZAZ->MyCaption, "ZAZ");
    EXPECT_TRUE(testsupport::isHandPointer(window->UCBtnZAZ->cursor()));
    window->UCBtnZAZ_Click();
    EXPECT_EQ(folder.arguments().value(1), "3");
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 1);
    OutsideObjects::reset();
}

TEST_F(ZazButton, AStartedProgramHoldsTheButtonUntilItEndsUnconnected) {
    ProgramFolder folder(true, true);
    useFolder(folder);
    addSat(2, 0);
    FrmEditSat* window = open(2);
    ASSERT_NE(window, nullptr);
    window->UCBtnZAZ_Click();
    ASSERT_EQ(folder.arguments().value(1), "2");
    EXPECT_TRUE(ZazStart::ProgramStarting());

    // Started, neither connected nor ended: a second click starts nothing (the start file
    // would be written first).
    QFile::remove(folder.bin("bin.ini"));
    window->UCBtnZAZ_Click();
    EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
    EXPECT_EQ(window->UCBtnZAZ->cursor().shape(), Qt::WaitCursor);

    // It ends without having connected: the button is idle again, the link waits for no one
    // and the start file it left is gone.
    ASSERT_TRUE(ZazStart::WriteZazStartFile(2, 0));
    folder.quit();
    QTRY_VERIFY_WITH_TIMEOUT(!ZazStart::ProgramStarting(), 5000);
    EXPECT_EQ(globals().LinkDeviceIndex, 0);
    EXPECT_FALSE(QFile::exists(folder.bin("bin.ini")));
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 0);
    EXPECT_TRUE(testsupport::isHandPointer(window->UCBtnZAZ->cursor()));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ZazButton, TheLinkLeavesAClosedWindowAlone) {
    addSat(5, 0);
    ZazStart::LinkConnected(5);
    EXPECT_EQ(globals().LinkBusy, -1);
    EXPECT_EQ(globals().LinkDeviceIndex, 5);
    EXPECT_EQ(EditSatTables::windowOf(5), nullptr) << "no window is made for the link";
    ZazStart::LinkDisconnected(5);
    EXPECT_EQ(globals().LinkBusy, 0);
    EXPECT_EQ(EditSatTables::windowOf(5), nullptr);
}
