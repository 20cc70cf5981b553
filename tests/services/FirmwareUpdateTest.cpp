// Firmware updates over the LAN and a pty against the simulator's bootloader, its faults, the
// window's refusals, and the poll that opens the window for a unit refused for old firmware.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/services/FwUpdateDemo.h"
#include "editor/transport/ModTxRx.h"
#include "platform/firmware/FirmwareFile.h"
#include "platform/firmware/FirmwareLoader.h"
#include "platform/serial/UsbSerial.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/WholeFile.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

using namespace editor;
using devicesim::BootFaults;

// Both the version stamped into each generated firmware file and the version a unit must report
// after a successful update. Tests that check for a change start from 0.3.7, so an update that did
// nothing cannot pass.
constexpr std::array<uint8_t, 3> kNewVersion{0, 3, 9};
// Gives the version the same type as versionOf() returns, so the two can be compared with
// EXPECT_EQ.
std::vector<uint8_t> digits(std::array<uint8_t, 3> v) { return {v.begin(), v.end()}; }

class FirmwareUpdate : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        // The timings are shared by all windows in the process and must be set before a test
        // starts an update. At 300 ms each, the cases that wait for a silent or failing bootloader
        // end quickly.
        FwUpdateDemo::timings() = {.answerTimeoutMs = 300, .eraseTimeoutMs = 300, .openTimeoutMs = 300};
    }
    void TearDown() override {
        // Puts the default timings back, since the shared object would otherwise carry the short
        // ones into later tests.
        FwUpdateDemo::timings() = {};
        EditWindowFixture::TearDown();
    }
    // A file of `size` payload bytes in blocks of `block` for the unit kinds in `kinds`.
    QString firmwareFile(const QString& name, int size = 5000, uint16_t kinds = 0b111111001, int block = 512) {
        QByteArray payload(size, '\0');
        // The bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, each run of 256 bytes holds
        // every byte value once.
        for (int i = 0; i < size; ++i) payload[i] = char((i * 7 + 3) & 0xFF);
        // Bit n of the mask admits unit kind n. The default 0b111111001 admits kinds 0 and 3 to 8
        // and leaves out 1 and 2, so a test for either of those has to pass its own mask.
        return writeFile(name, platform::makeFirmwareFile(payload, kinds, kNewVersion, uint16_t(block)));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // A failed write marks the test as failed but does not stop it, because a function that
        // returns a value cannot use ASSERT. The path is returned in either case.
        EXPECT_TRUE(platform::writeFileWhole(path, {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}));
        return path;
    }
    // The answer has to be queued before the click, because the click handler is what asks the
    // scripted dialog for a file.
    void choose(FwUpdateDemo& window, const QString& path) {
        files.chooseNext(path);
        window.ImageLoad_Click();
    }
    std::vector<uint8_t> versionOf(devicesim::SimDevice& unit) { return unit.read(1, 3); }
    // Status line, bar and percent as the window shows them after a failure or at load.
    static bool progressReset(FwUpdateDemo& w) {
        // The percent label is reset to a single space, not to an empty string, so the comparison
        // has to match that exactly.
        return w.Label1->text() == "Status:" && w.ProgressBar1->value() == 0 && w.LoadingProgress->text() == " ";
    }

    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs files;
};

TEST_F(FirmwareUpdate, ALanUpdateShowsItsProgressAndTheUnitComesBackWithTheNewVersion) {
    devicesim::SimDevice& unit = addUnit(1, 0);
    FwUpdateDemo window(1, "0.3.7", false);
    EXPECT_EQ(window.windowTitle(), "Firmware Update - Only LAN Mode");
    EXPECT_EQ(window.LabelIPDev->text(), "127.0.0.2");
    EXPECT_EQ(window.LabelVersionFw->text(), "0.3.7");
    choose(window, firmwareFile("new.sfu"));
    EXPECT_EQ(window.LabelNameFile->text(), "new.sfu");
    EXPECT_EQ(files.shown().at(0).filter, "Fw Update(*.Sfu)|*.sfu");
    std::vector<int> bar;
    // Connected after the file was chosen, so the list holds just the values the bar takes during
    // the update itself.
    QObject::connect(window.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { bar.push_back(v); });
    window.ImageSetDefault_Click();
    // Comparing the whole list also proves that no other message box came up during the update.
    EXPECT_EQ(boxes.texts(), QStringList{"Firmware successfully loaded!"});
    EXPECT_EQ(boxes.shown().at(0).icon, platform::Icon::Information);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Ten blocks of 512 bytes: the bar climbs with each confirmed block to 100, then resets.
    ASSERT_GE(bar.size(), 3u);
    // The last value is left out because it is the reset to 0, which would break the rising order.
    // The size check above keeps this range and the index size() - 2 below valid.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end() - 1));
    EXPECT_EQ(bar[bar.size() - 2], 100);
    EXPECT_EQ(bar.back(), 0);
    EXPECT_TRUE(progressReset(window));
    EXPECT_EQ(unit.received().at(0).command, 15);  // released first
    EXPECT_EQ(unit.bootloaderEntries(), 1);
    EXPECT_EQ(versionOf(unit), digits(kNewVersion));
    // A connected unit has IsOnline -1, so 0 means that the update leaves the unit disconnected in
    // the table.
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    // The user connects it again from its tile.
    ASSERT_EQ(ConnectSequence::SendConnectDevice(1), -1);
    EXPECT_EQ(MainWindowState::state().FirmwareVersionText[1], "0.3.9");
}

// Each case runs the update twice in one window. The first click must fail with the message of the
// injected fault and leave the old version in place. The second must succeed with the file already
// chosen.
TEST_F(FirmwareUpdate, EveryBootloaderFaultEndsInItsMessageAndARetrySucceeds) {
    devicesim::SimDevice& unit = addUnit(1, 0);
    struct Case {
        const char* name;
        BootFaults faults;
        const char* message;
    };
    // Each row sets one fault and leaves the others at their defaults. The default file of 5000
    // bytes makes ten blocks of 512, so faults at blocks 3 and 5 strike in the middle of the
    // transfer.
    const Case cases[] = {
        {"refused block", {.refuseBlock = 3}, "Device FLASH write failed!"},
        {"dropped link", {.dropAtBlock = 5}, "Can't connect host 127.0.0.2"},
        {"checksum", {.checksumAtBlock = 0}, "Command checksum error. Please try again."},
        {"protected", {.flashProtected = true}, "Device FLASH is protected!"},
        {"erase", {.eraseFails = true}, "Device FLASH erase failed!"},
        {"silent", {.silent = true}, "Command timeout expired. Please try again."},
        {"interface", {.wrongInterface = true}, "Firmware update not available in USB mode."},
    };
    const QString path = firmwareFile("new.sfu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The retry of the previous case left the unit at 0.3.9, so the old version has to be set
        // again before the check below can mean anything.
        unit.setFirmware(0, 3, 7);
        unit.setBootFaults(c.faults);
        boxes.clear();
        FwUpdateDemo window(1, "0.3.7", false);
        choose(window, path);
        window.ImageSetDefault_Click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(boxes.shown().at(0).title, "Firmware Update");
        EXPECT_EQ(boxes.shown().at(0).icon, platform::Icon::Warning);
        EXPECT_TRUE(progressReset(window));
        // The result is still 0, which is QDialog::Rejected: a failure does not accept the dialog.
        EXPECT_EQ(window.result(), 0);
        // The old version must survive even the faults that strike after some blocks were sent.
        EXPECT_EQ(versionOf(unit), (std::vector<uint8_t>{0, 3, 7}));
        boxes.clear();
        // The faults are not cleared here, so this passes because an injected fault spends itself
        // on the first attempt.
        window.ImageSetDefault_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"Firmware successfully loaded!"});
        EXPECT_EQ(versionOf(unit), digits(kNewVersion));
    }
}

TEST_F(FirmwareUpdate, AFileTheUnitCannotTakeIsRefusedWhenChosenAndNothingReachesTheUnit) {
    devicesim::SimDevice& unit = addUnit(1, 0);
    QByteArray damaged = platform::makeFirmwareFile(QByteArray(3000, 'x'), 1, kNewVersion, 256);
    // Changed in the finished file, so the length stays right and the damage shows only in the
    // contents.
    damaged[100] = 'y';
    struct Case {
        const char* name;
        QString path;
    };
    // The unit is of kind 0. The second file is intact but its mask 0b10 admits kind 1 alone, and
    // the third is cut to 2000 bytes although its payload is 3000.
    const Case cases[] = {
        {"digest", writeFile("damaged.sfu", damaged)},
        {"other kind", firmwareFile("sub.sfu", 3000, 0b10)},
        {"truncated", writeFile("short.sfu", platform::makeFirmwareFile(QByteArray(3000, 'x'), 1, kNewVersion, 256).left(2000))},
        {"not firmware", writeFile("text.sfu", "hello")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        FwUpdateDemo window(1, "0.3.7", false);
        choose(window, c.path);
        EXPECT_EQ(boxes.texts(), QStringList{"Wrong firmware file!"});
        EXPECT_EQ(window.LabelNameFile->text(), "Search .sfu file");
        boxes.clear();
        // Starting the update after the refusal shows that the window did not keep the rejected
        // path: it asks for a file as if none had been chosen.
        window.ImageSetDefault_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"please insert a .sfu file"});
    }
    // Not even the release command that opens an update was sent, so the unit also stays
    // connected.
    EXPECT_TRUE(unit.received().empty());
    EXPECT_EQ(Devices::record(1).IsOnline, -1);
}

TEST_F(FirmwareUpdate, TheRoutesRefuseUnitsTheyCannotReach) {
    devicesim::SimDevice& unit = addUnit(1, 0);
    const QString path = firmwareFile("new.sfu");
    {
        // USB route, unit on the LAN: refused, the window closes, the unit stays connected.
        FwUpdateDemo window(1, "0.3.7", true);
        // Shown explicitly because the test checks visibility afterwards, and a window that was
        // never shown would count as not visible from the start.
        window.show();
        choose(window, path);
        window.ImageSetDefault_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"Can't update firmware\r\nUpdate available only in USB mode"});
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(Devices::record(1).IsOnline, -1);
    }
    boxes.clear();
    // Changes the kind in the device table alone; the simulated unit itself remains kind 0.
    Devices::record(1).Kind = 2;
    {
        // LAN route, a unit of no model: refused, the window stays for another choice.
        FwUpdateDemo window(1, "0.3.7", false);
        EXPECT_EQ(window.LanAllowed, 0);
        window.show();
        // The mask has all nine bits set, bit 2 included, so the file suits kind 2 and the refusal
        // must come from the route. The default mask would have left that kind out.
        choose(window, firmwareFile("any.sfu", 3000, 0b111111111));
        window.ImageSetDefault_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"Can't update firmware\r\nUpdate available only in LAN mode"});
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_TRUE(unit.received().empty());
}

TEST_F(FirmwareUpdate, AUsbUpdateGoesThroughThePtyOfTheConnectedUnit) {
    devicesim::SimDevice& unit = addUsbDevice(1, 4);
    // Drops the traffic from connecting, so that received().at(0) below is the first command of
    // the update.
    unit.clearReceived();
    FwUpdateDemo window(1, "0.3.7", true);
    EXPECT_EQ(window.windowTitle(), "Firmware Update - Only USB Mode");
    // The window is not shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() tells whether the label would appear if the window were shown.
    EXPECT_FALSE(window.LabelIPDev->isVisibleTo(&window));
    // The mask admits kind 4 alone, the kind of this unit. 20000 bytes in blocks of 4096 make five
    // blocks, the last one holding 3616 bytes.
    choose(window, firmwareFile("new.sfu", 20000, 1u << 4, 4096));
    window.ImageSetDefault_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Firmware successfully loaded!"});
    EXPECT_EQ(boxes.shown().at(0).icon, platform::Icon::Information);
    EXPECT_EQ(versionOf(unit), digits(kNewVersion));
    EXPECT_EQ(unit.received().at(0).command, 15);
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    EXPECT_FALSE(usb().IsConnected());
}

// Simulated units on ptys alone, as COM1, COM2, ... of a serial map the test installs.
class SerialUnits : public FirmwareUpdate {
protected:
    // The returned reference stays valid when more units are added, because the vector holds
    // pointers and the units themselves do not move. A unit that does not answer still starts and
    // has a pty, so its port exists but stays silent.
    devicesim::SimDevice& addPtyUnit(bool answers) {
        devicesim::Config config;
        config.kind = 0;
        config.tcp = false;
        config.serial = true;
        m_units.push_back(std::make_unique<devicesim::SimDevice>(config));
        EXPECT_TRUE(m_units.back()->start());
        if (!answers) m_units.back()->injectFault(devicesim::Fault::Silence);
        return *m_units.back();
    }
    // Call this after the last addPtyUnit(), since the port list is built from the units present
    // now: the first becomes COM1, the second COM2. Device 1 is then entered as a USB unit in use
    // but off line, so the window has to search for its port.
    void installMap() {
        QStringList ports;
        for (const auto& u : m_units) ports << QString::fromStdString(u->ptyPath());
        m_usb = std::make_unique<platform::UsbSerial>(platform::UsbSerial::Settings{.ports = ports, .readTimeoutMs = 200});
        ModTxRx::installUsbSerial(m_usb.get());
        DeviceRecord& r = Devices::record(1);
        r.InUse = -1;
        r.IsOnline = 0;
        r.Kind = 0;
        r.Interface = InterfaceUsb;
        r.Address = "USB";
    }
    void TearDown() override {
        // The installed pointer is withdrawn before the object behind it is destroyed, and the
        // serial object goes before the units whose ptys it uses.
        ModTxRx::installUsbSerial(nullptr);
        m_usb.reset();
        m_units.clear();
        FirmwareUpdate::TearDown();
    }
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_units;
    std::unique_ptr<platform::UsbSerial> m_usb;
};

TEST_F(SerialUnits, AnOffLineUnitIsFoundOnTheOnePortThatAnswers) {
    // The live unit sits between two silent ones, so the search has to get past a port that gives
    // no answer before it finds COM2.
    addPtyUnit(false);
    devicesim::SimDevice& live = addPtyUnit(true);
    addPtyUnit(false);
    installMap();
    FwUpdateDemo window(1, "?", true);
    choose(window, firmwareFile("new.sfu"));
    window.ImageSetDefault_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Firmware successfully loaded!"});
    // Port numbers count from 1, so 2 stands for m_units[1], the live unit.
    EXPECT_EQ(ModTxRx::state().UsbComPort, 2);
    EXPECT_EQ(versionOf(live), digits(kNewVersion));
    for (size_t i : {0u, 2u}) EXPECT_EQ(m_units[i]->bootloaderEntries(), 0);
}

TEST_F(SerialUnits, NoAnsweringPortIsReportedWithoutCallingTheLoader) {
    addPtyUnit(false);
    addPtyUnit(false);
    installMap();
    FwUpdateDemo window(1, "?", true);
    choose(window, firmwareFile("new.sfu"));
    window.ImageSetDefault_Click();
    // This message comes from the port search; it differs from the timeout text shown when a
    // bootloader falls silent during an update.
    EXPECT_EQ(boxes.texts(), QStringList{"Can't connect device"});
    EXPECT_TRUE(progressReset(window));
    for (const auto& u : m_units) EXPECT_EQ(u->bootloaderEntries(), 0);
}

TEST_F(FirmwareUpdate, ThePollOpensTheWindowOnceForTheRefusedUnitWhateverDeviceIsCurrent) {
    addUnit(1, 0);
    addUnit(2, 3);
    Devices::record(2).IsOnline = 0;
    // The request is for device 2 while device 1 is current, so the address shown in the window
    // tells which of the two the poll followed.
    MainWindowState::state().FwUpdateRequest[2] = -1;
    MainWindowState::state().FwUpdateOverUsb = 0;
    EditState::state().CurrentDevice = 1;
    QStringList opened;
    int16_t activeInside = 0;
    QTimer watch;
    // The window is modal and holds PollDevices() until it closes. The timer still fires inside
    // the window's own event loop, notes what is shown and closes it; otherwise the poll would not
    // return.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<FwUpdateDemo*>(QApplication::activeModalWidget())) {
            opened << w->LabelIPDev->text();
            // Has to be read while the window is open, because the flag is back at 0 once the poll
            // returns.
            activeInside = ModTxRx::state().FwUpdateActive;
            w->close();
        }
    });
    watch.start(5);
    ModVuMeter::PollDevices();
    // The second poll shows that the request was used up: had it remained set, the window would
    // open again and the list would hold two entries.
    ModVuMeter::PollDevices();
    watch.stop();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], "127.0.0.3");
    EXPECT_EQ(activeInside, -1);
    EXPECT_EQ(ModTxRx::state().FwUpdateActive, 0);
    EXPECT_EQ(MainWindowState::state().FwUpdateRequest[2], 0);
}

// The loader with its own settings, as the product makes it, against a unit on the device port a
// real installation uses. Binding port 1001 takes privileges a plain user lacks on Linux (ports
// below net.ipv4.ip_unprivileged_port_start, 1024 by default): there the test says so and is
// skipped.
TEST(FirmwareLoaderOnThisMachine, TheProductSettingsUpdateAUnitOnTheDevicePort) {
    const platform::FirmwareLoader::Settings product;
    // The loader and the transport each have their own default port, and this ties the two
    // together.
    EXPECT_EQ(product.lanPort, platform::TcpTransport::Settings{}.devicePort);
    devicesim::Config config;
    config.kind = 0;
    config.address = "127.0.0.94";
    config.port = product.lanPort;
    devicesim::SimDevice sim(config);
    std::string error;
    if (!sim.start(&error)) GTEST_SKIP() << "no unit can listen on port 1001 here: " << error;
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.sfu");
    // 70000 bytes in blocks of 1024 make 69 blocks, and the size is more than a 16-bit count can
    // hold.
    const QByteArray file = platform::makeFirmwareFile(QByteArray(70000, 'u'), 1, kNewVersion, 1024);
    ASSERT_TRUE(platform::writeFileWhole(path, {reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())}));
    std::vector<int32_t> codes;
    platform::FirmwareLoader loader(product, [&](int32_t code, const QString&, int32_t) { codes.push_back(code); });
    QString host = "127.0.0.94";
    QString filePath = path;
    // Until the caller has identified itself the loader takes nothing.
    EXPECT_EQ(loader.UpdateOverLan(host, filePath), 5);
    EXPECT_EQ(sim.bootloaderEntries(), 0);
    // Initialise() has to succeed before an update is accepted: the same call that returned 5
    // above returns 0 after these two steps.
    ASSERT_EQ(loader.Initialise(platform::FirmwareLoader::kInitialisationCode), 0);
    ASSERT_EQ(loader.SetFrameStart(0xF0), 0);
    // Drops whatever the refused call reported, so that the check below covers the real update
    // alone.
    codes.clear();
    EXPECT_EQ(loader.UpdateOverLan(host, filePath), 0);
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](int32_t c) { return c == 0; }));
    EXPECT_EQ(sim.read(1, 3), digits(kNewVersion));
}

}  // namespace

namespace {

// A picture that shows something: more than one colour in it.
bool drawn(const QLabel* label) {
    const QImage picture = label->pixmap().toImage();
    // A label without a pixmap gives a null image and counts as not drawn. Past this point there
    // is at least one pixel, so reading (0, 0) is valid.
    if (picture.isNull()) return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != first) return true;
    return false;
}

// Opened as the edit window's button opens it: both image buttons carry a picture, and Escape
// closes the window.
TEST_F(FirmwareUpdate, TheWindowShowsItsButtonsAndEscapeClosesIt) {
    addUnit(1, 0);
    ServiceWindows::state().FwUpdateDevice = 1;
    bool pictures = false, closed = false;
    // Queued before the window opens, because showFwUpdate() below does not return until it
    // closes. The zero timer runs as soon as the window's event loop starts.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FwUpdateDemo*>(QApplication::activeModalWidget());
        // On failure this leaves the lambda, not the test; both flags then stay false and the
        // checks at the end fail as well.
        ASSERT_NE(w, nullptr);
        pictures = drawn(w->ImageLoad) && drawn(w->ImageSetDefault) &&
                   w->ImageLoad->pixmap().toImage() != w->ImageSetDefault->pixmap().toImage();
        // Where the keys go: the control holding the focus, else the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        // The result is taken before the fallback close, which lets showFwUpdate() return when
        // Escape had no effect, so the test fails instead of hanging.
        closed = !w->isVisible();
        if (!closed) w->close();
    });
    ServiceWindows::hooks().showFwUpdate();
    EXPECT_TRUE(pictures);
    EXPECT_TRUE(closed);
}

}  // namespace
