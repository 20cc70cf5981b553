#include "editor/transport/ModAutoUpdate.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "tests/discovery/ConnectedFarm.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace DI = editor::DeviceImages;
using discoverytest::ConnectedFarm;

// A fixture whose window port records what was refreshed and whether sending was suspended then.
class AutoUpdateSat : public ConnectedFarm {
protected:
    // The SAT window as far as the update reaches it.
    class RecordingWindow : public editor::EditWindowPort {
    public:
        explicit RecordingWindow(AutoUpdateSat& test) : m_test(test) {}
        void ShowDeviceParams(int16_t d) override { m_test.note("input", d, 0); }
        void ShowOutputParams(int16_t d) override { m_test.note("output", d, 0); }
        void RefreshGraph(int16_t d, int16_t channel) override { m_test.note("graph", d, channel); }
        void ShowTitle(int16_t, const QString& text) override { m_test.title = text; }
        void ComputeGroupEqBandResponse(int16_t d, int16_t k) override { m_test.note("band", d, k); }
        void SumGroupEqResponse(int16_t d) override { m_test.note("sum", d, 0); }
        void ShowGuiLock(int16_t d) override { m_test.note("guilock", d, 0); }
        void SyncParams(int16_t d) override { m_test.note("sync", d, 0); }
        void ShowInputSource(int16_t d) override { m_test.note("source", d, 0); }
        void ShowGroupDelayOffset(int16_t) override { ++m_test.delayShown; }
        bool AdministratorLoggedIn(int16_t) override { return m_test.administrator; }

    private:
        AutoUpdateSat& m_test;
    };

    void SetUp() override {
        connect(2);
        registerEditWindowPort(EditKind::Sat, &window);
        auto& h = ModAutoUpdate::hooks();
        h.SatOutputPage = [](int16_t) { return int16_t(2); };
        h.ShowGuiUpdating = [this](bool visible) { guiUpdating.push_back(visible); };
        h.LayoutEditSatByMode = [this](int16_t d) { note("layout", d, 0); };
        h.NotifyZazProgram = [this](int16_t d, int16_t kind, uint8_t value) {
            zazNotices.push_back({d, kind, value});
            return true;
        };
    }
    void note(const char* what, int16_t d, int16_t arg) {
        calls.push_back({what, d, arg, ModTxRx::state().SuspendSend[0]});
    }
    int count(const std::string& what, int arg = -1) const {
        int n = 0;
        for (const Call& c : calls) n += (c.what == what && (arg < 0 || c.arg == arg)) ? 1 : 0;
        return n;
    }
    void run(int16_t device, int16_t image, int16_t names, int16_t taps) {
        auto& s = ModAutoUpdate::state();
        s.AutoUpdateDevice = device;
        s.ReReadImage = image;
        s.ReReadAllNames = names;
        s.ChangedTapMask = taps;
        ModAutoUpdate::AutoUpdateSat();
    }
    void openWindow(int16_t device) { Devices::record(device).EditWindowOpen = -1; }
    void panel(int device, uint32_t address, std::vector<uint8_t> bytes) {
        sim(device).frontPanelWrite(address, bytes, 0x02);
    }
    // Only block reads reached the device: showing a value never sends it.
    void expectOnlyReads(int device) {
        for (int command : commands(device)) EXPECT_EQ(command, 22) << "device " << device;
    }

    // The page the window shows.
    void showPage(int16_t page) { EditState::state().EditPage[1] = EditState::state().EditPage[2] = page; }

    struct Call { std::string what; int16_t device; int16_t arg; int16_t suspend; };
    struct Notice { int16_t device; int16_t kind; uint8_t value; };
    std::vector<Call> calls;
    std::vector<Notice> zazNotices;
    std::vector<bool> guiUpdating;
    QString title;
    int delayShown = 0;
    bool administrator = false;
    RecordingWindow window{*this};
};

TEST_F(AutoUpdateSat, ClosedWindowTakesInfoAndParamsOverWholeAndRefreshesNothing) {
    panel(1, 5, {'F', 'R', 'O', 'N', 'T'});
    panel(1, paramAddress(20), {0x55});
    panel(1, 229, {0x07});
    run(1, 1, 0, 0);
    EXPECT_EQ(DI::state().SatParams[1][20], 0x55);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][229], 0x07);
    EXPECT_TRUE(Devices::record(1).Name.startsWith("FRONT"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(guiUpdating, (std::vector<bool>{true, false}));
    ASSERT_FALSE(commands(1).empty());
    expectOnlyReads(1);
    EXPECT_TRUE(commands(2).empty());
    EXPECT_EQ(ModAutoUpdate::state().ReReadImage, 0);
}

TEST_F(AutoUpdateSat, ProgramChangeRebuildsBothSidesAndTheTitle) {
    openWindow(1);
    Devices::state().EditCaptionPrefix[1] = "LEFT - ";
    Devices::state().EditCaptionLink[1] = "IP:127.0.0.2";
    // The unit switches to program 4 (byte 202 = 3), which is called "EVENING".
    std::vector<uint8_t> info = sim(1).read(0, 384);
    info[202] = 3;
    std::vector<uint8_t> params = sim(1).read(384, 576);
    const char* programName = "EVENING         ";
    for (int i = 0; i < 16; ++i) params[size_t(i)] = uint8_t(programName[i]);
    params[size_t(common::satParamDevicePosition(20))] = 0x42;
    sim(1).frontPanelWrite(0, info, 0x02);
    sim(1).frontPanelWrite(384, params, 0x02);
    run(1, 1, 0, 0);

    EXPECT_EQ(DI::state().SatInfoBlocks[1][202], 3);
    EXPECT_EQ(DI::state().SatParams[1][20], 0x42);
    EXPECT_EQ(count("input"), 1);
    EXPECT_EQ(count("output"), 1);
    EXPECT_EQ(count("graph", 2), 1);  // the output page shown last
    for (const Call& c : calls) EXPECT_EQ(c.suspend, -1) << c.what;
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(Devices::state().EditCaptionProgram[1], " - P4: EVENING");
    EXPECT_EQ(title, "LEFT - " + Devices::record(1).Name.trimmed() + " - IP:127.0.0.2 - P4: EVENING");
    EXPECT_TRUE(zazNotices.empty());
    expectOnlyReads(1);
}

TEST_F(AutoUpdateSat, GroupEqBandRedrawsTheGraphOnlyOnInputPages) {
    openWindow(1);
    struct Case { int16_t page; int graph0; int graphPage; };
    const Case cases[] = {{0, 2, 0}, {3, 2, 0}, {4, 2, 0}, {1, 0, 1}, {2, 0, 1}};
    uint8_t gain = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        calls.clear();
        showPage(c.page);
        panel(1, 234 + 4 * 5 + 3, {++gain});  // band 3's fifth field (gain code)
        run(1, 1, 0, 0);
        EXPECT_EQ(DI::state().SatInfoBlocks[1][234 + 23], gain);
        EXPECT_EQ(count("band", 3), 1);
        EXPECT_EQ(count("band"), 1);
        EXPECT_EQ(count("sum"), 1);
        EXPECT_EQ(count("graph", 0), c.graph0);
        if (c.page == 1 || c.page == 2) { EXPECT_EQ(count("graph", c.page), c.graphPage); }
        EXPECT_EQ(count("sync"), 1);
        EXPECT_EQ(count("input"), 0);  // the same program: field by field, not whole
        for (const Call& call : calls) EXPECT_EQ(call.suspend, -1) << call.what;
    }
    expectOnlyReads(1);
}

TEST_F(AutoUpdateSat, InfoFieldsReachTheirRefreshes) {
    openWindow(1);
    panel(1, 218, {1});   // GUI lock
    panel(1, 261, {1});   // output mode
    panel(1, paramAddress(17), {0x03});  // input source
    run(1, 1, 0, 0);
    EXPECT_EQ(count("guilock"), 1);
    EXPECT_EQ(count("layout"), 1);
    EXPECT_EQ(count("source"), 1);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][218], 1);
    EXPECT_EQ(DI::state().SatParams[1][17], 0x03);
    // Byte 519 of the read-back record carries the output mode of the info block.
    EXPECT_EQ(DI::state().SatParams[1][519], 1);
    // With an administrator logged in only the byte is taken.
    calls.clear();
    administrator = true;
    panel(1, 218, {0});
    run(1, 1, 0, 0);
    EXPECT_EQ(count("guilock"), 0);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][218], 0);
}

struct ZazCase {
    const char* what;
    int16_t kind;
    int recordByte;
    uint8_t xorMask;
    int expectedValue;  // -1: no notice
};

TEST_F(AutoUpdateSat, ConnectedRoomEqProgramIsToldOfItsSection) {
    openWindow(1);
    globals().LinkBusy = -1;
    globals().LinkDeviceIndex = 1;
    const ZazCase cases[] = {
        {"kind 1, output mode", 1, 520, 0x01, 2},
        {"kind 1, output EQ bypass bit 0", 1, 356, 0x01, 1},
        {"kind 1, output FIR bit 0", 1, 437, 0x01, 1},
        {"kind 1, output EQ bypass bit 1 is not its section", 1, 356, 0x02, -1},
        {"kind 2, output EQ bypass bit 1", 2, 356, 0x02, 1},
        {"kind 0, input EQ bypass bit 0", 0, 34, 0x01, 1},
        {"kind 0, input EQ bypass bit 1", 0, 34, 0x02, -1},
        {"kind 3, input EQ bypass bit 1", 3, 34, 0x02, 1},
        {"kind 4, input FIR bit 1", 4, 290, 0x02, 1},
        {"kind 4, input FIR bit 0", 4, 290, 0x01, -1},
    };
    for (const ZazCase& c : cases) {
        SCOPED_TRACE(c.what);
        zazNotices.clear();
        globals().ZazKind = c.kind;
        const uint8_t now = DI::state().SatParams[1][size_t(c.recordByte)];
        panel(1, paramAddress(c.recordByte), {uint8_t(now ^ c.xorMask)});
        run(1, 1, 0, 0);
        if (c.expectedValue < 0) {
            EXPECT_TRUE(zazNotices.empty());
        } else {
            ASSERT_EQ(zazNotices.size(), 1u);
            EXPECT_EQ(zazNotices[0].device, 1);
            EXPECT_EQ(zazNotices[0].kind, c.kind);
            EXPECT_EQ(zazNotices[0].value, c.expectedValue);
        }
        EXPECT_EQ(ModAutoUpdate::state().ZazNotifyPending, 0);
    }
    // A program working on another device hears nothing.
    zazNotices.clear();
    globals().ZazKind = 1;
    globals().LinkDeviceIndex = 2;
    panel(1, paramAddress(520), {uint8_t(DI::state().SatParams[1][520] ^ 1)});
    run(1, 1, 0, 0);
    EXPECT_TRUE(zazNotices.empty());
}

TEST_F(AutoUpdateSat, TapMaskReadsOnlyTheFlaggedFilters) {
    // Bits 3 and 6 of the change byte: input FIR slot 0 and the output FIR of output 2.
    const std::vector<uint8_t> tap0{0x10, 0x00, 0x00, 0xF0, 0x00, 0x01};  // 0.5, then a negative tap
    sim(1).frontPanelWrite(0x1000, tap0, 0x08);
    const std::vector<uint8_t> tapOut{0x20, 0x00, 0x00};  // 1.0
    sim(1).frontPanelWrite(0x3800, tapOut, 0x40);
    run(1, 0, 0, 0b1001);
    bool slot0 = false, output2 = false;
    for (const devicesim::Frame& f : sim(1).received()) {
        if (f.command != 22 || f.blockAddress < 0x1000 || f.blockAddress >= 0x4000) continue;  // not taps
        const bool inSlot0 = f.blockAddress >= 0x1000 && f.blockAddress + f.blockLength <= 0x1000 + 3072;
        const bool inOutput2 = f.blockAddress >= 0x3800 && f.blockAddress + f.blockLength <= 0x3800 + 1536;
        EXPECT_TRUE(inSlot0 || inOutput2) << std::hex << f.blockAddress;
        slot0 = slot0 || inSlot0;
        output2 = output2 || inOutput2;
    }
    EXPECT_TRUE(slot0);
    EXPECT_TRUE(output2);
    const auto& taps = FirTaps::state();
    EXPECT_EQ(taps.InputFirTaps[1][0][0], 0x100000);
    EXPECT_EQ(taps.InputFirTaps[1][0][1], 0xF00001);  // kept as the 24-bit pattern
    EXPECT_EQ(taps.OutputFirTaps[1][1][0], 0x200000);
    EXPECT_EQ(ModAutoUpdate::state().ChangedTapMask, 0);
    expectOnlyReads(1);
}

TEST_F(AutoUpdateSat, NeverTakesAnotherDevicesInfoBlockOrAFailedRead) {
    // The shared read-back block holds device 2's info after device 2's own update.
    panel(2, 5, {'O', 'T', 'H', 'E', 'R'});
    run(2, 1, 0, 0);
    const auto before = DI::state().SatInfoBlocks[1];
    const auto paramsBefore = DI::state().SatParams[1];
    ASSERT_NE(DI::state().SatInfoReadback, before);
    // An update of device 1 that reads no image takes none over, window closed or open.
    run(1, 0, 0, 0);
    EXPECT_EQ(DI::state().SatInfoBlocks[1], before);
    EXPECT_EQ(DI::state().SatParams[1], paramsBefore);
    openWindow(1);
    run(1, 0, 0, 0);
    EXPECT_EQ(DI::state().SatInfoBlocks[1], before);
    EXPECT_EQ(DI::state().SatParams[1], paramsBefore);
    EXPECT_EQ(count("sync"), 0);

    // The parameter read fails (replies that are not frames, until the exit gives up): the
    // info block read in this update is taken, the parameters stay the editor's own.
    Devices::record(1).EditWindowOpen = 0;
    ModTxRx::state().SuspendSend[2] = -1;  // the exit's own failure message is not under test
    testsupport::ScriptedMessageBoxes boxes;
    panel(1, 229, {0x09});
    panel(1, paramAddress(20), {0x66});
    sim(1).injectFaultAtFrame(3, devicesim::Fault::Garbage, -1);  // after the two info blocks
    run(1, 1, 0, 0);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][229], 0x09);
    EXPECT_EQ(DI::state().SatParams[1], paramsBefore);
}

TEST_F(AutoUpdateSat, AnEmptyFirDesignMadeOnTheUnitIsShownNotRewritten) {
    // The data model's own block writes are wired as in the running editor.
    ModBlockTransfer::installDeviceModelHooks();
    struct Case { const char* what; bool windowOpen; };
    const Case cases[] = {{"edit window closed", false}, {"edit window open", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Devices::record(1).EditWindowOpen = c.windowOpen ? -1 : 0;
        // The unit's low-pass design of output 1 is cleared on the unit itself (bytes 505, 507).
        panel(1, paramAddress(505), {0});
        panel(1, paramAddress(507), {0});
        clearAll();
        // The first update takes the empty design over; the second one starts from it.
        run(1, 1, 0, 0);
        panel(1, paramAddress(20), {0x21});
        run(1, 1, 0, 0);
        ASSERT_FALSE(commands(1).empty());
        expectOnlyReads(1);
        EXPECT_EQ(sim(1).read(paramAddress(505), 1), std::vector<uint8_t>{0});
        EXPECT_EQ(sim(1).read(paramAddress(507), 1), std::vector<uint8_t>{0});
        EXPECT_EQ(DI::state().SatParams[1][505], 0);
        EXPECT_EQ(DI::state().SatParams[1][507], 0);
        EXPECT_EQ(DI::state().SatParams[1][20], 0x21);
    }
}

TEST_F(AutoUpdateSat, FirNamesChangedOnTheUnitReachTheLabelOfThePageShown) {
    openWindow(1);
    struct ToolTip { int16_t label; QString text; };
    std::vector<ToolTip> tips;
    SmallHelpers::hooks().satEditPage = [](int16_t d) { return EditState::editPage(d); };
    SmallHelpers::hooks().setFirNameToolTip = [&tips](int16_t, int16_t label, const QString& text) {
        tips.push_back({label, text});
    };
    // Names are 16 characters at every second byte: input slot s from 291 + s, output o from
    // 438 + (o - 1).
    struct Case { const char* what; int16_t page; int firstByte; const char* name; int16_t label; bool withTaps; };
    const Case cases[] = {
        {"input slot 0 on ROOM EQ", 3, 291, "ROOM CURVE      ", 0, true},
        {"output 2 on its own page", 2, 439, "HIGH HORN       ", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showPage(c.page);
        tips.clear();
        for (int j = 0; j < 16; ++j) panel(1, paramAddress(c.firstByte + 2 * j), {uint8_t(c.name[j])});
        run(1, 1, 0, 0);
        const QString name = QString::fromLatin1(c.name).trimmed();
        const auto& p = DI::state().SatParams[1];
        QString expected = QStringLiteral("FIR: Name=") + name;
        if (c.withTaps) expected += QStringLiteral("; Taps=") + QString::number(256 * p[323] + p[325]);
        bool shown = false;
        for (const ToolTip& t : tips) shown = shown || (t.label == c.label && t.text == expected);
        EXPECT_TRUE(shown) << expected.toStdString();
    }
    EXPECT_EQ(FirTaps::state().FirNames[1][0], "ROOM CURVE");
    EXPECT_EQ(FirTaps::state().FirNames[1][3], "HIGH HORN");
    expectOnlyReads(1);
}

// Blind spots of the field-by-field take-over: a flag in bit 7 of the program byte is not a
// program change, a group-delay offset changed only in its last byte still counts, and the FIR
// name of the output not shown is kept as well.
TEST_F(AutoUpdateSat, ProgramBitSevenLastDelayByteAndTheOtherOutputsFirName) {
    openWindow(1);
    showPage(2);
    const uint8_t program = DI::state().SatInfoBlocks[1][202];
    ASSERT_EQ(program & 0x80, 0);
    panel(1, 202, {uint8_t(program | 0x80)});
    panel(1, 232, {uint8_t(DI::state().SatInfoBlocks[1][232] ^ 0x11)});
    const char* name = "LOW WOOFER      ";
    for (int j = 0; j < 16; ++j) panel(1, paramAddress(438 + 2 * j), {uint8_t(name[j])});
    clearAll();
    run(1, 1, 0, 0);

    // The same program: field by field, no whole rebuild; its name read from program 1, not 129.
    EXPECT_EQ(count("input"), 0);
    EXPECT_EQ(count("output"), 0);
    EXPECT_EQ(count("sync"), 1);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][202], program | 0x80);
    const uint32_t nameAddress = 0x4000 + 0x4000 * uint32_t(program & 0x7F) + 384;
    bool nameRead = false;
    for (const auto& f : sim(1).received()) nameRead = nameRead || (f.command == 22 && f.blockAddress == nameAddress);
    EXPECT_TRUE(nameRead);
    EXPECT_TRUE(Devices::state().EditCaptionProgram[1].startsWith(QStringLiteral(" - P%1: ").arg((program & 0x7F) + 1)));
    // Only byte 232 of the three delay bytes changed: the offset is still shown anew, and taken.
    EXPECT_EQ(delayShown, 1);
    EXPECT_EQ(DI::state().SatInfoBlocks[1][232], sim(1).read(232, 1)[0]);
    // Output 1's FIR name is stored although output 2's page is shown.
    EXPECT_EQ(FirTaps::state().FirNames[1][2], "LOW WOOFER");
    expectOnlyReads(1);
}

class AutoUpdateSub : public ConnectedFarm {
protected:
    void SetUp() override { connect(1, 1); }
};

TEST_F(AutoUpdateSub, ReadsAndTakesOverTheSubImagesWithoutSending) {
    // The SUB window as far as the update reaches it.
    struct Window : editor::EditWindowPort {
        int refreshed = 0;
        int16_t suspendSeen = 0;
        QString title;
        void ShowDeviceParams(int16_t) override {
            ++refreshed;
            suspendSeen = ModTxRx::state().SuspendSend[0];
        }
        void ShowTitle(int16_t, const QString& text) override { title = text; }
    } window;
    registerEditWindowPort(EditKind::Sub, &window);
    const int& refreshed = window.refreshed;
    const int16_t& suspendSeen = window.suspendSeen;
    const QString& title = window.title;
    Devices::record(1).EditWindowOpen = -1;
    sim(1).frontPanelWrite(384 + 20, std::vector<uint8_t>{0x31}, 0x02);
    sim(1).frontPanelWrite(202, std::vector<uint8_t>{2}, 0x02);
    auto& s = ModAutoUpdate::state();
    s.AutoUpdateDevice = 1;
    s.SubRereadBlocks = 1;
    ModAutoUpdate::AutoUpdateSub();
    EXPECT_EQ(DI::state().SubParams[1][20], 0x31);
    EXPECT_EQ(DI::state().SubInfoBlocks[1][202], 2);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(suspendSeen, -1);
    EXPECT_TRUE(Devices::state().EditCaptionProgram[1].startsWith(" - P3: "));
    EXPECT_TRUE(title.endsWith(Devices::state().EditCaptionProgram[1]));
    EXPECT_EQ(s.SubRereadBlocks, 0);
    for (int command : commands(1)) EXPECT_EQ(command, 22);
}

}  // namespace
