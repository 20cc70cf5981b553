/*
 * Tests the device search window and the module around it, from typed address fields to new
 * entries in the device list. Most scans run against simulators on loopback addresses, reached
 * through the port of the installed main link; a click on OK stores the range in init.cfg, scans
 * it and fills FoundDevices, which TakeFoundDevices then moves into free slots. The settings,
 * device list and language are shared by the whole program, so both fixtures reset them before and
 * after each test. Flags use -1 for true, and FoundIndex is the index of the last device found, so
 * 0 means one.
 */
#include "editor/transport/FrmSearch.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/discovery/SimFarm.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace editor;
using discoverytest::SimFarm;

// A file that cannot be opened reads as empty, so comparing with expected bytes also fails when
// the file is missing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Two bytes per value, the low one first: 192 becomes C0 00. Nine values after eight reserved
// bytes make the 26 bytes of a whole init.cfg.
QByteArray le16(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    }
    return out;
}

class FrmSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        resetAll();
        auto& s = FrmSearchModule::settings();
        s.programFolder = folder.path();
        s.hostAddresses = {"127.0.0.1", "192.0.2.9"};  // as this system lists them, loopback first
        s.scanTimeoutMs = 300;
        s.openTimeoutMs = 300;
        s.replyTimeoutMs = 300;
        // The hooks hold a pointer to this fixture, so resetAll() in TearDown has to remove them
        // before the vectors they fill are gone.
        DeviceListHooks::hooks().ShowDeviceWindow = [this](int16_t slot) { tilesShown.push_back(slot); };
        DeviceListHooks::hooks().AssignGridPosition = [this](int16_t slot) { gridAssigned.push_back(slot); };
    }
    void TearDown() override {
        ModTxRx::installTransport(nullptr);
        resetAll();
    }
    // The main link as NaxoEdit's --device-port leaves it; the search follows its port.
    void mainLinkPort(uint16_t port) {
        mainLink = std::make_unique<platform::TcpTransport>(platform::TcpTransport::Settings{.devicePort = port});
        ModTxRx::installTransport(mainLink.get());
    }
    QString cfgPath() const { return QDir(folder.path()).filePath("init.cfg"); }
    void writeCfg(const QByteArray& bytes) {
        QFile file(cfgPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QString text(FrmSearch& w, int i) { return w.TextSeveralIP[size_t(i)]->text(); }
    static void type(FrmSearch& w, int i, const QString& value) { w.TextSeveralIP[size_t(i)]->setText(value); }
    void setRange(FrmSearch& w, int a, int b, int c, int from, int to) {
        // To 4 is opened to 254 first, since the field check pulls From 4 down to whatever To 4
        // holds. With the designer's 100 still there, a From of 150 would turn into 100. The
        // wanted To value goes in last.
        type(w, 7, "254");
        type(w, 0, QString::number(a));
        type(w, 1, QString::number(b));
        type(w, 2, QString::number(c));
        type(w, 3, QString::number(from));
        type(w, 7, QString::number(to));
    }
    // Fills the record directly, without a connection. The address matters most to these tests,
    // because a listed address is left out of the scan.
    void listDevice(int slot, const QString& address, int16_t interface = 2) {
        DeviceRecord& r = Devices::record(slot);
        r.InUse = -1;
        r.Address = address;
        r.Interface = interface;
        r.Kind = 0;
    }

    QTemporaryDir folder;
    std::unique_ptr<platform::TcpTransport> mainLink;
    std::vector<int16_t> tilesShown;
    std::vector<int16_t> gridAssigned;
};

// Typed text, the field it goes into, and what the From and To fields show after the check.
struct FieldCase {
    const char* what;
    // Fields 0 to 3 are the four From parts and 4 to 7 the To parts. Of the latter only 7 is typed
    // into; 4 to 6 repeat the first three From parts.
    int field;
    const char* typed;
    int shownField;
    const char* shown;
};

TEST_F(FrmSearchTest, FieldChecksLimitMirrorAndOrderTheRange) {
    const FieldCase cases[] = {
        {"300 in From 2 gives 255", 1, "300", 1, "255"},
        {"and its locked mirror follows", 1, "300", 5, "255"},
        {"0 in From 1 gives 1", 0, "0", 0, "1"},
        {"230 in From 1 gives 223", 0, "230", 0, "223"},
        {"10 in From 1 shows in To 1", 0, "10", 4, "10"},
        {"a letter empties the field", 2, "x", 2, ""},
        {"-4 in From 3 gives 0", 2, "-4", 2, "0"},
        {"a number past 16 bits is limited too", 1, "99999", 1, "255"},
        {"From 4 of 50 above To 4 of 20 becomes 20", 3, "50", 3, "20"},
        {"To 4 of 100 above From 4 of 20 stays", 7, "100", 7, "100"},
        {"To 4 of 255 gives 254", 7, "255", 7, "254"},
        {"From 4 of 0 gives 1", 3, "0", 3, "1"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        FrmSearch w;
        // Both last parts start at 20, so the rows about order have a known neighbour: 50 in From
        // 4 lies above 20 and is pulled down to it, while 100 in To 4 is in order and stays.
        type(w, 3, "20");
        type(w, 7, "20");
        type(w, c.field, c.typed);
        EXPECT_EQ(text(w, c.shownField), c.shown);
    }
    FrmSearch w;  // the designer range without a stored one
    EXPECT_EQ(text(w, 0) + "." + text(w, 1) + "." + text(w, 2) + "." + text(w, 3), "192.168.0.1");
    EXPECT_EQ(text(w, 7), "100");
    // The repeated To parts cannot be edited, which keeps a range within one group of 254
    // addresses.
    EXPECT_FALSE(w.TextSeveralIP[4]->isEnabled());
}

TEST_F(FrmSearchTest, StoredRangeLoadsThroughTheFieldChecks) {
    // From 192.168.1.150, To .200: From 4 is filled while To 4 still holds the designer 100.
    writeCfg(QByteArray(8, '\0') + le16({192, 168, 1, 150, 192, 168, 1, 200, 4}));
    // A value different from the stored one, so the 4 expected at the end can only have come from
    // the file.
    ModTxRx::state().UsbComPort = 1;
    FrmSearch w;
    EXPECT_EQ(text(w, 0), "192");
    EXPECT_EQ(text(w, 2), "1");
    EXPECT_EQ(text(w, 3), "100");
    EXPECT_EQ(text(w, 7), "200");
    EXPECT_EQ(ModTxRx::state().UsbComPort, 4);
}

TEST_F(FrmSearchTest, RecordIsWrittenFieldByFieldLittleEndian) {
    InitCfgRecord record;
    record.Reserved = {1, 2, 3, 4, 5, 6, 7, 8};
    record.From = {10, 0, 0, 5};
    record.To = {10, 0, 0, 9};
    record.UsbComPort = 3;
    ASSERT_TRUE(WriteInitCfg(cfgPath(), record));
    // The file is compared byte by byte as well as read back below: a writer and reader sharing
    // the same wrong order would pass the round trip alone.
    EXPECT_EQ(readAll(cfgPath()), QByteArray("\1\2\3\4\5\6\7\x08", 8) + le16({10, 0, 0, 5, 10, 0, 0, 9, 3}));
    InitCfgRecord back;
    EXPECT_EQ(ReadInitCfg(cfgPath(), back), InitCfgRead::Read);
    EXPECT_EQ(back, record);
}

TEST_F(FrmSearchTest, DamagedOrMissingFileChangesNothing) {
    InitCfgRecord record;
    record.From = {1, 2, 3, 4};
    // A copy with values other than the defaults, so a failed read that cleared or partly filled
    // the record would be noticed.
    const InitCfgRecord before = record;
    EXPECT_EQ(ReadInitCfg(cfgPath(), record), InitCfgRead::Missing);
    // An empty file stores no range, as a missing one.
    writeCfg(QByteArray());
    EXPECT_EQ(ReadInitCfg(cfgPath(), record), InitCfgRead::Missing);
    EXPECT_EQ(record, before);
    // The lengths 25 and 27 lie on either side of the 26 bytes a record takes; only an exact
    // length is accepted, and even one byte is damaged rather than missing.
    for (const QByteArray& bytes : {QByteArray(10, '\x7f'), QByteArray(1, '\0'), QByteArray(25, '\0'), QByteArray(27, '\0')}) {
        writeCfg(bytes);
        EXPECT_EQ(ReadInitCfg(cfgPath(), record), InitCfgRead::Damaged) << bytes.size();
        EXPECT_EQ(record, before);
    }
    // The window says so, keeps the designer range and leaves the file alone.
    writeCfg(QByteArray(10, '\x7f'));
    ModTxRx::state().UsbComPort = 2;
    testsupport::ScriptedMessageBoxes boxes;
    {
        FrmSearch w;
        EXPECT_EQ(text(w, 0), "192");
        EXPECT_EQ(text(w, 7), "100");
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("init.cfg"));
    EXPECT_EQ(readAll(cfgPath()), QByteArray(10, '\x7f'));
    // The port number set before the window opened must survive, as the damaged file supplies
    // none.
    EXPECT_EQ(ModTxRx::state().UsbComPort, 2);

    // An empty file opens quietly with the designer range.
    writeCfg(QByteArray());
    {
        FrmSearch w;
        EXPECT_EQ(text(w, 0), "192");
        EXPECT_EQ(text(w, 3), "1");
        EXPECT_EQ(text(w, 7), "100");
    }
    // Still the one box from the damaged file, which shows that the empty file raised none.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(FrmSearchTest, NoNetworkKeepsOkDisabled) {
    FrmSearchModule::settings().hostAddresses = {"127.0.0.1"};
    FrmSearch w;
    EXPECT_EQ(w.LabelHost[1]->text(), "127.0.0.1");
    EXPECT_FALSE(w.okEnabled());
    // Dark as the other dialogs; the disabled OK's caption is dimmed where Cancel's reads white
    // on its grey face.
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0x14, 0x14, 0x14));
    EXPECT_EQ(w.LabelokFix->palette().color(QPalette::WindowText), QColor(64, 64, 64));
    EXPECT_EQ(w.LabelCheckMicLineChn[1]->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Calls the handler directly, past the disabled button, to show that the handler refuses on
    // its own and neither stores the range nor scans.
    w.LabelButton_Click(0);
    EXPECT_FALSE(QFile::exists(cfgPath()));
    EXPECT_EQ(w.SearchIdle, -1);
}

TEST_F(FrmSearchTest, TheHostAddressIsTheFirstOutsideLoopback) {
    struct Case { std::vector<std::string> hosts; const char* shown; bool ok; };
    const Case cases[] = {
        {{"127.0.0.1", "192.168.1.20", "10.0.0.4"}, "192.168.1.20", true},
        {{"127.0.0.1", "127.0.1.1", "10.0.0.4"}, "10.0.0.4", true},
        {{"10.0.0.4", "127.0.0.1"}, "10.0.0.4", true},
        {{"127.0.0.1", "127.0.1.1"}, "127.0.0.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FrmSearchModule::settings().hostAddresses = c.hosts;
        FrmSearch w;
        EXPECT_EQ(w.LabelHost[1]->text(), c.shown);
        EXPECT_EQ(w.okEnabled(), c.ok);
    }
}

// Nothing injected: the computer's own list, which this system gives loopback first.
TEST_F(FrmSearchTest, OnThisMachinesOwnAddressesTheSearchFindsTheSimulator) {
    SimFarm farm;
    ASSERT_TRUE(farm.start(1));  // 127.0.0.2
    mainLinkPort(farm.port());
    FrmSearchModule::settings().hostAddresses.clear();
    const std::vector<std::string> own = platform::TcpTransport().hostAddresses();
    std::string expected = "127.0.0.1";
    for (const std::string& a : own)
        if (a.compare(0, 4, "127.") != 0) {
            expected = a;
            break;
        }
    FrmSearch w;
    EXPECT_EQ(w.LabelHost[1]->text().toStdString(), expected);
    EXPECT_EQ(w.okEnabled(), expected != "127.0.0.1");
    if (!w.okEnabled()) GTEST_SKIP() << "this machine has no address outside loopback";
    setRange(w, 127, 0, 0, 2, 2);
    w.LabelButton_Click(0);
    EXPECT_EQ(w.FoundIndex, 0);
    EXPECT_EQ(FrmSearchModule::state().FoundDevices[0].Address, "127.0.0.2");
}

TEST_F(FrmSearchTest, ScanFindsIdentifiesAndReleasesEachSimulator) {
    SimFarm farm;
    ASSERT_TRUE(farm.start(3));  // 127.0.0.2, .3, .4
    mainLinkPort(farm.port());
    // The upper four bits give the kind and the lower four the variant, so 0x62 is kind 6, variant
    // 2.
    farm.device(1).setModelByte(0x62);  // kind 6, variant 2
    farm.device(2).setModelByte(0x15);  // kind 1, variant 5 is not a variant
    listDevice(5, "127.0.0.4");         // already listed: not scanned at all
    ModTxRx::state().UsbComPort = 3;

    FrmSearch w;
    EXPECT_EQ(w.LabelHost[1]->text(), "192.0.2.9");
    // Six addresses, of which .2, .3 and .4 have simulators and .4 is listed already, so two
    // devices should be found.
    setRange(w, 127, 0, 0, 1, 6);
    w.LabelButton_Click(0);

    // The range is stored when OK is clicked. There was no earlier file, so the eight reserved
    // bytes are zero; the port number comes from the shared state.
    EXPECT_EQ(readAll(cfgPath()), QByteArray(8, '\0') + le16({127, 0, 0, 1, 127, 0, 0, 6, 3}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto frames = farm.device(i).received();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].command, 0);   // identify
        EXPECT_EQ(frames[1].command, 15);  // release
        EXPECT_EQ(frames[0].address, 0);
    }
    // Leaving out the listed device means not even opening a connection to it, which could disturb
    // a device in use.
    EXPECT_EQ(farm.device(2).acceptedConnections(), 0);
    EXPECT_TRUE(farm.device(2).received().empty());

    const auto& found = FrmSearchModule::state().FoundDevices;
    EXPECT_EQ(w.FoundIndex, 1);
    EXPECT_EQ(found[0].Address, "127.0.0.2");
    EXPECT_EQ(found[0].UniqueId, QString::fromStdString(discoverytest::farmUniqueId(0)));
    EXPECT_EQ(found[0].Name, "SIM 0");
    EXPECT_EQ(found[0].Interface, 2);
    EXPECT_EQ(found[0].Kind, 0);
    EXPECT_EQ(found[1].Address, "127.0.0.3");
    EXPECT_EQ(found[1].Kind, 6);
    EXPECT_EQ(found[1].ModelVariant, 2);
    // The entry after the last one found is unused, so nothing is left there to be taken as a
    // third device.
    EXPECT_EQ(found[2].InUse, 0);

    testsupport::ScriptedMessageBoxes boxes;
    // Returns -1 when the search brought something new and 0 when it did not; only the second case
    // shows a message.
    EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), -1);
    EXPECT_TRUE(boxes.shown().empty());
    // Free slots are taken in order: 1 and 2 (slot 5 holds the listed device).
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.2");
    EXPECT_EQ(Devices::record(1).InUse, -1);
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    EXPECT_EQ(Devices::record(1).SlotIndex, 1);
    EXPECT_EQ(Devices::record(2).Kind, 6);
    EXPECT_EQ(Devices::record(2).UniqueId, QString::fromStdString(discoverytest::farmUniqueId(1)));
    EXPECT_EQ(Devices::GetDeviceName(2), "SIM 1");
    EXPECT_EQ(tilesShown, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(gridAssigned, (std::vector<int16_t>{1, 2}));

    // Searched again, the range finds nothing new and says whether its devices are listed; listed
    // addresses are left out of the scan.
    struct Again {
        int16_t language;
        int from, to;
        const char* text;
    };
    const Again searches[] = {
        {0, 2, 3, "No new Device(s) found: the 2 device(s) of this range are already in the list."},
        {0, 10, 11, "No new Device(s) found"},
        {1, 2, 3, "没有发现新的设备: 此范围内的 2 个设备已在列表中。"},
    };
    for (const Again& a : searches) {
        SCOPED_TRACE(a.text);
        globals().LanguageFlag = a.language;
        boxes.clear();
        // The first search left frames in this simulator. They are cleared so that an empty list
        // below proves that this search sent it nothing.
        farm.device(0).clearReceived();
        FrmSearch again;
        setRange(again, 127, 0, 0, a.from, a.to);
        again.LabelButton_Click(0);
        EXPECT_TRUE(farm.device(0).received().empty());
        EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), 0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(a.text));
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(a.language == 0 ? "Search Device" : "查找设备"));
    }
}

TEST_F(FrmSearchTest, ModelBytesGiveKindAndVariant) {
    struct Case { uint8_t model; uint8_t kind; int16_t variant; };
    // Not every byte simply splits in two: 0x93 keeps variant 3 but falls back to kind 0, 0x15
    // loses its variant, and 0xFF gives variant 255. Keep 0x24 last, because the check after the
    // loop takes what the final search found.
    const Case cases[] = {{0x62, 6, 2}, {0x15, 1, 0}, {0x00, 0, 0}, {0x86, 8, 6}, {0x93, 0, 3}, {0xFF, 0, 255}, {0x24, 2, 0}};
    SimFarm farm;
    ASSERT_TRUE(farm.start(1));
    mainLinkPort(farm.port());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.model));
        farm.device(0).setModelByte(c.model);
        FrmSearch w;
        setRange(w, 127, 0, 0, 2, 2);
        w.LabelButton_Click(0);
        EXPECT_EQ(FrmSearchModule::state().FoundDevices[0].Kind, c.kind);
        EXPECT_EQ(FrmSearchModule::state().FoundDevices[0].ModelVariant, c.variant);
    }
    // Kind 2 names no model: it takes no slot, yet counts as new while a slot is free.
    testsupport::ScriptedMessageBoxes boxes;
    // The result speaks of a new device although record 1 stays free, so -1 does not promise that
    // a slot was filled.
    EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), -1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(Devices::record(1).InUse, 0);
}

TEST_F(FrmSearchTest, IdentifyingStopsAtTheFreeSlotsAndSaysSo) {
    SimFarm farm;
    ASSERT_TRUE(farm.start(3));
    mainLinkPort(farm.port());
    // Fills 23 of the 24 slots with addresses outside the scanned range, so that all three
    // simulators remain candidates for the single free slot.
    for (int slot = 1; slot <= 23; ++slot) listDevice(slot, QStringLiteral("127.0.1.%1").arg(slot));
    testsupport::ScriptedMessageBoxes boxes;
    FrmSearch w;
    setRange(w, 127, 0, 0, 2, 4);
    w.LabelButton_Click(0);
    EXPECT_EQ(w.FoundIndex, 0);
    int identified = 0;
    for (int i = 0; i < 3; ++i) identified += farm.device(i).received().empty() ? 0 : 1;
    // Which simulator gets the slot is left open, but the other two must receive no identify
    // command at all. Three that answer less one slot gives the 2 in the message.
    EXPECT_EQ(identified, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("2 more device(s)"));
    EXPECT_EQ(FrmSearchModule::TakeFoundDevices(), -1);
    EXPECT_EQ(Devices::record(24).InUse, -1);
}

TEST_F(FrmSearchTest, SilentOrWrongHostsAreSkipped) {
    SimFarm farm;
    ASSERT_TRUE(farm.start(2));
    mainLinkPort(farm.port());
    farm.device(0).injectFault(devicesim::Fault::Garbage);  // identify reply without 0x78
    FrmSearch w;
    setRange(w, 127, 0, 0, 2, 3);
    w.LabelButton_Click(0);
    EXPECT_EQ(w.FoundIndex, 0);
    EXPECT_EQ(FrmSearchModule::state().FoundDevices[0].Address, "127.0.0.3");
    // Tried twice, never released.
    const auto frames = farm.device(0).received();
    // Both frames are identify commands; a release, command 15, would appear here as a third or in
    // place of the second.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, 0);
    EXPECT_EQ(frames[1].command, 0);
}

TEST_F(FrmSearchTest, SearchButtonShowsTheWindowModallyWithAnnouncesHeldOff) {
    SimFarm farm;
    ASSERT_TRUE(farm.start(1));
    mainLinkPort(farm.port());
    writeCfg(QByteArray(8, '\x5a') + le16({127, 0, 0, 2, 127, 0, 0, 2, 1}));
    int16_t busySeen = 0;
    // RunDeviceSearch() does not return until the window closes, so the click has to be queued
    // beforehand; the timer fires inside the window's own event loop. The busy flag is copied
    // there because it is back to 0 by the time the call returns.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmSearch*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        busySeen = ModTxRx::state().CommBusy[0];
        EXPECT_EQ(w->windowTitle(), "Search Device(s)");
        w->LabelButton_Click(0);
    });
    FrmSearchModule::RunDeviceSearch();
    EXPECT_EQ(busySeen, -1);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(Devices::record(1).Address, "127.0.0.2");
    // The reserved bytes go back as they were read.
    EXPECT_EQ(readAll(cfgPath()).left(8), QByteArray(8, '\x5a'));
}

}  // namespace

namespace {

using namespace editor;

// For tests of the window alone: no simulator and no main link, only a temporary program folder
// and a host address that enables OK.
class FrmSearchWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        resetAll();
        FrmSearchModule::settings().programFolder = folder.path();
        FrmSearchModule::settings().hostAddresses = {"127.0.0.1", "192.0.2.9"};
    }
    void TearDown() override { resetAll(); }
    QTemporaryDir folder;
};

TEST_F(FrmSearchWindow, CaptionsFollowTheLanguage) {
    struct Case { int16_t language; const char* title; const char* ok; const char* cancel; const char* from; const char* host; };
    const Case cases[] = {
        {0, "Search Device(s)", "OK", "Cancel", "From:", "Host Address:"},
        {1, "搜索设备", "确定", "取消", "从:", "主机地址:"},
    };
    for (const Case& c : cases) {
        // The language is set before the window is created, and each case builds a new one, so
        // this covers the captions chosen at construction.
        globals().LanguageFlag = c.language;
        FrmSearch w;
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w.LabelokFix->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(w.LabelCheckMicLineChn[1]->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(w.Label2[2]->text(), QString::fromUtf8(c.from));
        EXPECT_EQ(w.LabelHostTxt[0]->text(), QString::fromUtf8(c.host));
        EXPECT_TRUE(w.Label1->isHidden());
        EXPECT_TRUE(w.Label3->isHidden());
    }
}

TEST_F(FrmSearchWindow, EmptyFieldStartsNoScanAndWritesNothing) {
    FrmSearch w;
    // An empty part is not read as 0: the search stops with a message before anything is stored.
    w.TextSeveralIP[2]->setText("");
    testsupport::ScriptedMessageBoxes boxes;
    w.LabelButton_Click(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Please enter a whole address range.");
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("init.cfg")));
    EXPECT_EQ(w.SearchIdle, -1);
}

TEST_F(FrmSearchWindow, ClosingDuringAScanIsRefused) {
    FrmSearch w;
    w.show();
    // Puts the window in its scanning state without a scan. Dismissing the dialog, clicking Cancel
    // and closing the window must then all be refused, as each could take the window away while
    // the search is using it.
    w.SearchIdle = 0;
    w.reject();
    w.LabelButton_Click(1);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // Idle again, the same Cancel click that was refused now closes the window.
    w.SearchIdle = -1;
    w.LabelButton_Click(1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

}  // namespace

namespace {

// Keys as from a keyboard: each goes to whatever holds the focus when it is pressed.
void typeKeys(const QString& keys) {
    for (const QChar c : keys) {
        // The focus is looked up again for each key because a dot moves it to the next box; a
        // target fetched once would put the whole address into the first box.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
}

// The address entry as Add Device takes it: a dotted address typed into the first box fills the
// four From boxes, the dot after the last part moves to To, and To takes its digits as typed.
TEST_F(FrmSearchWindow, ADottedAddressAndATypedToAreTakenAsTyped) {
    FrmSearch w;
    w.show();
    // Keyboard focus needs an active window; without it focusWidget() may return null and typeKeys
    // stops at its check.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.TextSeveralIP[0]->setFocus();
    // Selecting the designer's value makes the first key replace it instead of adding to it.
    w.TextSeveralIP[0]->selectAll();
    typeKeys(QStringLiteral("10.1.2.30."));
    const char* from[] = {"10", "1", "2", "30"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.TextSeveralIP[size_t(i)]->text(), QString::fromLatin1(from[i])) << i;
    EXPECT_EQ(w.TextSeveralIP[4]->text(), "10") << "the locked mirror of From";
    EXPECT_EQ(QApplication::focusWidget(), w.TextSeveralIP[7]);
    typeKeys(QStringLiteral("64"));
    EXPECT_EQ(w.TextSeveralIP[7]->text(), "64") << "no correction while typing";

    // A To typed below From is put in order once the user leaves its box.
    w.TextSeveralIP[7]->selectAll();
    typeKeys(QStringLiteral("8"));
    EXPECT_EQ(w.TextSeveralIP[7]->text(), "8");
    // Moving the focus away triggers the check that typing held back: To 8 lies below From 30 and
    // is raised to 30.
    w.TextSeveralIP[0]->setFocus();
    EXPECT_EQ(w.TextSeveralIP[7]->text(), "30");
}

// A To typed below From and OK clicked at once: the search says the range is reversed, scans
// nothing, stores nothing, and leaves both as typed for the user to mend.
TEST_F(FrmSearchWindow, OkOnARangeTypedReversedSaysSoAndSearchesNothing) {
    struct Case { int16_t language; const char* text; const char* title; };
    const Case cases[] = {
        {0, "The range is reversed: To (8) is below From (30).", "Search Device(s)"},
        {1, "范围颠倒了: 到 (8) 小于 从 (30)。", "搜索设备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        globals().LanguageFlag = c.language;
        FrmSearch w;
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.TextSeveralIP[0]->setFocus();
        w.TextSeveralIP[0]->selectAll();
        typeKeys(QStringLiteral("127.0.0.30."));  // the dot after the last part moves to To
        w.TextSeveralIP[7]->selectAll();
        typeKeys(QStringLiteral("8"));
        testsupport::ScriptedMessageBoxes boxes;
        // The click finds To still at 8. Had the box been corrected on the way, the range would be
        // 30 to 30 and the search would start instead of showing the message.
        QTest::mouseClick(w.LabelButton[0], Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(w.TextSeveralIP[3]->text(), "30");
        EXPECT_EQ(w.TextSeveralIP[7]->text(), "8");
        EXPECT_EQ(w.SearchIdle, -1);
        EXPECT_TRUE(w.Label1->isHidden()) << "no search started";
        EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("init.cfg")));

        // Mended, the same click searches.
        w.TextSeveralIP[7]->setFocus();
        // With To at 40 the range 30 to 40 is in order, and the stored file is the sign that the
        // search went ahead.
        w.TextSeveralIP[7]->selectAll();
        typeKeys(QStringLiteral("40"));
        boxes.clear();
        QTest::mouseClick(w.LabelButton[0], Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("init.cfg")));
        // Removed so that the next language again starts without a file, which its check for
        // nothing stored depends on.
        QFile::remove(QDir(folder.path()).filePath("init.cfg"));
    }
}

}  // namespace
