// The whole suite: the editor offscreen with a simulated SAT, its ZAZ button starting the real
// room-EQ program from the program folder's Bin, the program connecting back with the token,
// a change made on the unit reaching it, and either program's close ending the link in order.
// The program is read through what it writes to a diagnostics folder in the build folder.
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ZazStart.h"
#include "platform/ui/UCButton.h"
#include "tests/support/EditWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace editor;

#ifdef NAXO_VORDAL_PROGRAM
constexpr int16_t D = 1;

class WholeSuite : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        const QDir program(folder.path());
        ASSERT_TRUE(program.mkpath("Bin"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_VORDAL_PROGRAM), program.filePath("Bin/Vordal")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE), program.filePath("SarnixLanguagesZaz.ini")));
        MainWindowState::state().ProgramFolder = folder.path();
        OutsideObjects::settings().bridgePort = 0;
        MainWindowState::state().ZazPort = OutsideObjects::startBridge();
        ASSERT_GT(MainWindowState::state().ZazPort, 0);
        diagnostics = QDir(QCoreApplication::applicationDirPath()).filePath("vordal-end-to-end");
        QDir(diagnostics).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(diagnostics));
        qputenv("VORDAL_DIAGNOSTICS", diagnostics.toLocal8Bit());
        addUnit(D, 0);
    }
    void TearDown() override {
        qunsetenv("VORDAL_DIAGNOSTICS");
        for (qint64 pid : programs()) ::kill(pid_t(pid), SIGKILL);
        OutsideObjects::reset();
        ZazStart::reset();
        EditWindowFixture::TearDown();
    }
    // The room-EQ programs running from this folder.
    std::vector<qint64> programs() const {
        std::vector<qint64> found;
        const QString program = QFileInfo(QDir(folder.path()).filePath("Bin/Vordal")).canonicalFilePath();
        QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            bool number = false;
            const qint64 pid = it.fileName().toLongLong(&number);
            if (number && QFileInfo(it.filePath() + "/exe").symLinkTarget() == program) found.push_back(pid);
        }
        return found;
    }
    // The program's last report, key by key.
    std::map<QString, QString> state() const {
        QFile file(QDir(diagnostics).filePath("state.txt"));
        std::map<QString, QString> values;
        if (!file.open(QIODevice::ReadOnly)) return values;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) values[line.left(eq)] = line.mid(eq + 1);
        }
        return values;
    }
    bool waitForState(const QString& key, const QString& value, int timeoutMs = 10000) {
        return QTest::qWaitFor([&] { return state()[key] == value; }, timeoutMs);
    }
    FrmEditSat* startProgram() {
        auto* window = qobject_cast<FrmEditSat*>(openWindow(D));
        if (!window) return nullptr;
        window->SetPageTab(D, 3);  // ROOM EQ
        QTest::mouseClick(window->UCBtnZAZ, Qt::LeftButton);
        return window;
    }

    QTemporaryDir folder;
    QString diagnostics;
};

TEST_F(WholeSuite, TheZazButtonStartsTheProgramWhichFollowsTheUnitUntilItCloses) {
    FrmEditSat* window = startProgram();
    ASSERT_NE(window, nullptr);
    const QString startFile = QDir(folder.path()).filePath("Bin/bin.ini");

    // Connected with the token: the editor holds the link for the unit and the button shows it.
    ASSERT_TRUE(QTest::qWaitFor([] { return globals().LinkBusy == -1; }, 10000));
    EXPECT_EQ(globals().LinkDeviceIndex, D);
    EXPECT_EQ(OutsideObjects::state().LinkClientState[D], 1);
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 1);
    EXPECT_FALSE(QFile::exists(startFile)) << "read and deleted by the program";
    ASSERT_TRUE(waitForState("link", "1"));
    const QString name = Devices::record(D).Name.trimmed();
    EXPECT_EQ(state()["title"], "ZAZ: " + name + " - IP:127.0.0.2 - ROOM EQ");
    EXPECT_EQ(state()["page"], "0");
    const QImage picture(QDir(diagnostics).filePath("window.png"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 100);

    // The room EQ bypass switched on the unit's front panel: the editor's poll finds it, rewrites
    // the start file and tells the program, which reads it (and deletes it) and shows the device
    // information anew once.
    const int bypass = common::SatParam::InputEqBypass;
    const uint8_t value = uint8_t(DeviceImages::state().SatParams[D][bypass] ^ 0x02);
    unit(D).frontPanelWrite(uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(bypass)),
                            std::vector<uint8_t>{value}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_FALSE(QFile::exists(startFile));
    EXPECT_TRUE(waitForState("refreshes", "1", 5000));

    // Closing the program puts the button back.
    QFile(QDir(diagnostics).filePath("close")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(waitForState("closed", "1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return globals().LinkBusy == 0; }, 5000));
    EXPECT_EQ(window->UCBtnZAZ->myStatus, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return programs().empty(); }, 3000));
}

TEST_F(WholeSuite, TheProgramEndsWithin2SecondsOfTheEditor) {
    ASSERT_NE(startProgram(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return globals().LinkBusy == -1; }, 10000));
    ASSERT_TRUE(waitForState("link", "1"));
    ASSERT_EQ(programs().size(), 1u);
    OutsideObjects::reset();
    EXPECT_TRUE(QTest::qWaitFor([this] { return programs().empty(); }, 2000));
    EXPECT_EQ(state()["closed"], "1") << "its state saved through its close";
}
#endif

}  // namespace
