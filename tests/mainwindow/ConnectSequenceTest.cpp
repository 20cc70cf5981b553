/*
 * Drives the connecting of a device slot against simulated devices and checks what was sent, what
 * was stored and what the user sees. connect(slot, true) reads the unit's settings into the
 * editor, connect(slot, false) loads the editor's settings into the unit, and both give -1 on
 * success. The simulator records each frame; sectionOf names the part of device memory a frame
 * touches, and runs reduces the recording to an order that can be compared. The tests then look at
 * DeviceImages, the slot's record, the message boxes and the tile. Slots that are already on-line
 * send nothing, so a test must start from an off-line slot or release it first.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/mainwindow/WindowLock.h"
#include "editor/transport/ModTxRx.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using namespace editor;
using devicesim::Frame;

// What the device memory map says each read of the sequence covers.
enum Section { Identify, Firmware, Handshake, InfoRead, ParamRead, NameRead, InputFir0, InputFir1,
               OutputFir1, OutputFir2, InfoWrite, ParamWrite, TapWrite, Apply, Release, Other };

// Command 22 reads and 23 writes, so those two are told apart by their start address; the other
// commands are recognised by number alone. A read at 576 is a ParamRead and a write at 0x3000 a
// TapWrite, while addresses between 960 and 0xFFF fall to Other and so show up as a foreign entry
// in a compared order.
Section sectionOf(const Frame& f) {
    const uint32_t a = f.blockAddress;
    switch (f.command) {
    case 0: return Identify;
    case 15: return Release;
    case 27: return Apply;
    case 96: return Handshake;
    case 22:
        // This test must come before the next one: address 1 also lies below 384 and would
        // otherwise count as an InfoRead.
        if (a == 1 && f.blockLength == 3) return Firmware;
        if (a < 384) return InfoRead;
        if (a < 960) return ParamRead;
        if (a >= 0x1000 && a < 0x2000) return InputFir0;
        if (a >= 0x2000 && a < 0x3000) return InputFir1;
        if (a >= 0x3000 && a < 0x3800) return OutputFir1;
        if (a >= 0x3800 && a < 0x4000) return OutputFir2;
        if (a >= 0x4000) return NameRead;
        return Other;
    case 23:
        if (a < 384) return InfoWrite;
        if (a < 960) return ParamWrite;
        // Writes to the input and output FIR ranges share one section, so the load test does not
        // check the order among them.
        if (a >= 0x1000 && a < 0x4000) return TapWrite;
        return Other;
    default: return Other;
    }
}

// The sections in the order the frames came, each run of one section counted once.
std::vector<Section> runs(const std::vector<Frame>& frames) {
    // Two info reads at 0 and 192 become one InfoRead, but a section that returns after another
    // one is listed again. Block counts and addresses are therefore checked separately through
    // addressesOf.
    std::vector<Section> out;
    for (const Frame& f : frames)
        if (out.empty() || out.back() != sectionOf(f)) out.push_back(sectionOf(f));
    return out;
}

// Keeps the order of arrival and any repeats, so a block sent twice makes a comparison with the
// expected addresses fail.
std::vector<uint32_t> addressesOf(const std::vector<Frame>& frames, Section s) {
    std::vector<uint32_t> out;
    for (const Frame& f : frames)
        if (sectionOf(f) == s) out.push_back(f.blockAddress);
    return out;
}

class Connect : public MainWindowSim {};

TEST_F(Connect, ReadModeOfASatReadsInTheOrderOfTheMemoryMapAndFillsTheImages) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    EXPECT_TRUE(boxes.shown().empty());

    const auto frames = MainWindowSim::frames(sim);
    EXPECT_EQ(runs(frames), (std::vector<Section>{Identify, Firmware, Handshake, InfoRead, ParamRead, NameRead,
                                                  InputFir0, InputFir1, OutputFir1, OutputFir2}));
    // Blocks are 192 bytes long: two cover the info area 0 to 383, and three cover the SAT
    // parameters from 384 to 959.
    EXPECT_EQ(addressesOf(frames, InfoRead), (std::vector<uint32_t>{0, 192}));
    EXPECT_EQ(addressesOf(frames, ParamRead), (std::vector<uint32_t>{384, 576, 768}));
    // Only the presence of each program's name block is checked, not its order or the number of
    // reads. Programs lie 16384 bytes apart, so program 0 is expected at 16768 and program 1 at
    // 33152.
    const auto names = addressesOf(frames, NameRead);
    for (uint32_t p = 0; p < 8; ++p)
        EXPECT_NE(std::find(names.begin(), names.end(), 0x4000 + 16384 * p + 384), names.end()) << "program " << p;

    const auto& images = DeviceImages::state();
    std::vector<uint8_t> info = sim.read(0, 384);
    // The data model holds a SAT group delay to 0, at most 70, x.
    info[230] = 0;
    info[231] = std::min<uint8_t>(info[231], 70);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), images.SatInfoBlocks[1].begin()));
    // The at-connect copy must hold the info as adjusted above, not the raw device bytes, so that
    // it equals the live image right after connecting.
    EXPECT_EQ(images.SatInfoAtConnect[1], images.SatInfoBlocks[1]);
    // SAT parameters are laid out differently on the device and in the editor's record, so the
    // device bytes are converted before they are compared.
    common::SatParamBytes device{};
    const std::vector<uint8_t> params = sim.read(384, 576);
    std::copy(params.begin(), params.end(), device.begin());
    EXPECT_EQ(images.SatParamsAtConnect[1], common::satParamsDeviceToRecord(device));

    const DeviceRecord& r = Devices::record(1);
    EXPECT_EQ(r.UniqueId, "001A2B3C4D51");
    EXPECT_EQ(r.Interface, 2);
    EXPECT_EQ(r.Name, "SIM DEVICE");
    // The three version digits are joined into one number: 0.3.7 becomes 37, and the firmware test
    // further down expects 34 for 0.3.4.
    EXPECT_EQ(MainWindowState::state().FirmwareVersionNumber[1], 37);
    EXPECT_EQ(MainWindowState::state().FirmwareVersionText[1], "0.3.7");
    EXPECT_EQ(tile(1).LabelStatus->text(), "On-line");
    EXPECT_EQ(tile(1).LabelUID->text(), "001A2B3C4D51");
}

TEST_F(Connect, ReadModeOfASubHasNoVersionTestHandshakeOrTaps) {
    devicesim::SimDevice& sim = addOfflineDevice(2, 1, "127.0.0.3");
    ASSERT_EQ(connect(2, true), -1);
    const auto frames = MainWindowSim::frames(sim);
    EXPECT_EQ(runs(frames), (std::vector<Section>{Identify, InfoRead, ParamRead, NameRead}));
    // A SUB has a single parameter block of 192 bytes, against three for a SAT, and its bytes are
    // compared below without any conversion.
    EXPECT_EQ(addressesOf(frames, ParamRead), (std::vector<uint32_t>{384}));
    // No version is read from a SUB, so the slot must show 255 rather than a version number.
    EXPECT_EQ(MainWindowState::state().FirmwareVersionNumber[2], 255);
    const std::vector<uint8_t> params = sim.read(384, 192);
    EXPECT_TRUE(std::equal(params.begin(), params.end(), DeviceImages::state().SubParams[2].begin()));
}

TEST_F(Connect, LoadModeWritesTheEditorsImagesKeepingTheDevicesOwnInfoBytes) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    auto& images = DeviceImages::state();
    const std::vector<uint8_t> deviceInfo = sim.read(0, 384);
    auto& info = images.SatInfoBlocks[1];
    info.fill(0x11);
    // Byte 261 must equal the unit's, otherwise load mode refuses with code 11 before it writes
    // anything.
    info[261] = deviceInfo[261];  // same output mode
    info[220] = 0;                // keep nothing of the device's live values
    info[225] = 0x42;             // an editor setting the load carries over
    auto& params = images.SatParams[1];
    // The step of 3 gives each byte a value different from its neighbours', as in 1, 4, 7, so a
    // block written at the wrong offset would show in the comparison at the end.
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i * 3 + 1);

    ASSERT_EQ(connect(1, false), -1);
    const auto frames = MainWindowSim::frames(sim);
    // Each area is read before it is written, because a load merges some of the unit's own bytes
    // into what it sends. Apply comes last, after the writes, and must happen exactly once.
    EXPECT_EQ(runs(frames), (std::vector<Section>{Identify, Firmware, Handshake, InfoRead, InfoWrite, ParamRead,
                                                  ParamWrite, TapWrite, NameRead, Apply}));
    EXPECT_EQ(sim.appliedCount(), 1);
    const std::vector<uint8_t> after = sim.read(0, 384);
    EXPECT_EQ(after[225], 0x42);
    EXPECT_EQ(after[221], deviceInfo[221]);  // the device's own byte survives
    EXPECT_EQ(after[100], deviceInfo[100]);
    const std::vector<uint8_t> written = sim.read(384, 576);
    common::SatParamBytes device{};
    std::copy(written.begin(), written.end(), device.begin());
    EXPECT_EQ(common::satParamsDeviceToRecord(device), params);
}

TEST_F(Connect, LoadModeKeepsTheDevicesMutesSourcesAndGainWhenTheRecallBitsAskForIt) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    auto& images = DeviceImages::state();
    const std::vector<uint8_t> deviceInfo = sim.read(0, 384);
    images.SatInfoBlocks[1][261] = deviceInfo[261];
    // 7 sets all three recall bits, 1, 2 and 4. With 0, as in the previous test, the editor's
    // parameters go out unchanged.
    images.SatInfoBlocks[1][220] = 7;  // keep mutes, sources and input gain
    common::SatParamBytes device{};
    const std::vector<uint8_t> before = sim.read(384, 576);
    std::copy(before.begin(), before.end(), device.begin());
    const common::SatParamBytes deviceRecord = common::satParamsDeviceToRecord(device);
    // A uniform filler makes the origin of each byte visible: bytes kept from the unit must equal
    // deviceRecord, while byte 22, which no recall bit protects, must still be 0xEE.
    images.SatParams[1].fill(0xEE);
    ASSERT_EQ(connect(1, false), -1);
    // The indexes are positions in the editor's record, which is why the unit's bytes were
    // converted with satParamsDeviceToRecord before the load.
    for (int b : {17, 18, 19, 20, 21, 336}) EXPECT_EQ(images.SatParams[1][size_t(b)], deviceRecord[size_t(b)]) << b;
    EXPECT_EQ(images.SatParams[1][22], 0xEE);
}

// A tile's lamp n shows bit n of the link byte (260) of its device's info block.
uint8_t lampBits(FrmDevice& tile, bool sat) {
    uint8_t bits = 0;
    for (int n = 0; n < 3; ++n) {
        const QImage shown = (sat ? tile.ImageLinkSat : tile.ImageLinkSub)[size_t(n)]->picture().toImage();
        const QImage lit = (sat ? FrmPicture::ImageDCAEnableOn(n) : FrmPicture::ImageSoloGroupOn(n)).toImage();
        const QImage dark = (sat ? FrmPicture::ImageDCAEnableOff(n) : FrmPicture::ImageSoloGroupOff(n)).toImage();
        EXPECT_TRUE(shown == lit || shown == dark) << "lamp " << n << " shows neither picture";
        if (shown == lit) bits |= uint8_t(1 << n);
    }
    return bits;
}

// Load mode takes the unit's link byte: the tile's lamps must show it, not the editor's old one.
TEST_F(Connect, AfterALoadTheTilesLampsShowTheUnitsLinkByte) {
    struct Case { uint8_t kind; const char* address; uint8_t editor; uint8_t unit; };
    // The cases cover lamps that must go out (0x02 to 0x00), lamps that must light (0x00 to 0x05),
    // and a SUB where both happen at once (0x06 to 0x01).
    const Case cases[] = {{0, "127.0.0.2", 0x02, 0x00}, {0, "127.0.0.4", 0x00, 0x05}, {1, "127.0.0.3", 0x06, 0x01}};
    int16_t slot = 0;
    for (const Case& c : cases) {
        ++slot;
        SCOPED_TRACE(slot);
        const bool sat = c.kind != 1;
        devicesim::SimDevice& sim = addOfflineDevice(slot, c.kind, c.address);
        DeviceImages::LoadFactoryDefaults(slot, DeviceImages::Live);  // as every way into the list does
        sim.write(260, std::vector<uint8_t>{c.unit});
        auto& info = sat ? DeviceImages::state().SatInfoBlocks[size_t(slot)] : DeviceImages::state().SubInfoBlocks[size_t(slot)];
        // The output mode is copied from the unit so that the load is not refused with code 11;
        // only the link byte is left to differ.
        info[261] = sim.read(261, 1)[0];
        info[260] = c.editor;
        for (int n = 0; n < 3; ++n) tile(slot).PrintLinkDevice(slot, int16_t(n));
        // Makes sure the lamps start from the editor's value; without this, lamps that already
        // showed the unit's byte would pass the later check for nothing.
        ASSERT_EQ(lampBits(tile(slot), sat), c.editor);
        ASSERT_EQ(connect(slot, false), -1);
        EXPECT_EQ(sim.read(260, 1)[0], c.unit);
        EXPECT_EQ(info[260], c.unit);
        EXPECT_EQ(lampBits(tile(slot), sat), c.unit);
        // A read connect afterwards agrees with what the tile showed.
        DeviceLinkOps::releaseDevice(slot);
        info[260] = c.editor;
        // A slot whose IsOnline is -1 returns success at once without reading, which is why the
        // device is released before this second connect.
        ASSERT_EQ(connect(slot, true), -1);
        EXPECT_EQ(lampBits(tile(slot), sat), c.unit);
    }
}

// A SUB keeps the same input values as a SAT by the same bits; it only has no output mute byte.
struct SubRecallCase {
    // Bit value 1 protects byte 21, 2 protects bytes 17 to 19, and 4 protects byte 20; the values
    // add up, so 5 protects 20 and 21.
    uint8_t recallBits;
    std::vector<int> kept;  // parameter bytes that keep the unit's own values
};

// The harness class is already a test fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second fixture base.
class SubLoadRecall : public MainWindowSim, public ::testing::WithParamInterface<SubRecallCase> {};

TEST_P(SubLoadRecall, KeepsExactlyTheBytesItsBitsProtect) {
    const SubRecallCase& c = GetParam();
    devicesim::SimDevice& sim = addOfflineDevice(2, 1, "127.0.0.3");
    const std::vector<uint8_t> unitValues{0x11, 0x22, 0x33, 0x44, 0x01};  // bytes 17 to 21 on the unit
    // SUB parameters start at device address 384, so parameter byte 17 lies at 401. The five
    // values differ from one another and from the filler 0xEE, which exposes swapped bytes as well
    // as lost ones.
    sim.write(384 + 17, unitValues);
    auto& images = DeviceImages::state();
    images.SubInfoBlocks[2][220] = c.recallBits;
    images.SubParams[2].fill(0xEE);
    ASSERT_EQ(connect(2, false), -1);
    const std::vector<uint8_t> written = sim.read(384, 192);
    for (int b = 17; b <= 21; ++b) {
        const bool kept = std::find(c.kept.begin(), c.kept.end(), b) != c.kept.end();
        // With recall bits 2, byte 17 must be the unit's 0x11 while byte 20 must be 0xEE. The
        // editor's image and the unit's memory are both checked, since a load has to leave them in
        // agreement.
        const uint8_t expected = kept ? unitValues[size_t(b - 17)] : uint8_t(0xEE);
        EXPECT_EQ(images.SubParams[2][size_t(b)], expected) << "byte " << b;
        EXPECT_EQ(written[size_t(b)], expected) << "byte " << b << " on the unit";
    }
    EXPECT_EQ(written[22], 0xEE);
}

// No bit, each bit alone, one pair and all three: a bit that protects too much or too little shows
// up in at least one case.
INSTANTIATE_TEST_SUITE_P(RecallBits, SubLoadRecall,
                         ::testing::Values(SubRecallCase{0, {}}, SubRecallCase{1, {21}},
                                           SubRecallCase{2, {17, 18, 19}}, SubRecallCase{4, {20}},
                                           SubRecallCase{5, {20, 21}}, SubRecallCase{7, {17, 18, 19, 20, 21}}));

TEST_F(Connect, AnOnLineSlotSucceedsAtOnceAndSendsNothing) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    // The slot is only marked on-line here and no connection exists, so the success below can come
    // from the mark alone.
    Devices::record(1).IsOnline = -1;
    EXPECT_EQ(ConnectSequence::SendConnectDevice(1), -1);
    EXPECT_TRUE(sim.received().empty());
}

// Each refusal: its code, its message, what the device received, and the slot off-line.
struct FailCase {
    const char* name;
    int16_t code;
    // An empty text would skip the message check.
    const char* text;
    std::vector<int> commands;  // what the device received
};

// Holds the checks that the refusals share: the slot stays off-line, its TCP channel is closed and
// its tile says so, whatever step the connect had reached.
class ConnectFails : public MainWindowSim, public ::testing::WithParamInterface<FailCase> {
protected:
    // Pass a null sim where the received frames are not to be compared; the commands listed in
    // that FailCase then have no effect.
    void expectFailure(devicesim::SimDevice* sim, int16_t slot) {
        const FailCase& c = GetParam();
        EXPECT_EQ(Devices::record(slot).IsOnline, 0);
        EXPECT_EQ(ConnectSequence::state().ConnectFailCode, c.code);
        if (c.text[0] != 0) {
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.shown().back().text, QString::fromUtf8(c.text));
        }
        if (sim) { EXPECT_EQ(commands(*sim), c.commands); }
        EXPECT_FALSE(tcp().isOpen(slot));
        EXPECT_EQ(tile(slot).LabelStatus->text(), "Off-line");
    }
};

TEST_P(ConnectFails, WithItsCodeAndMessage) {
    const FailCase& c = GetParam();
    // The case name selects the setup below, so a new FailCase also needs its own branch here;
    // without one it ends in the FAIL at the bottom.
    const std::string name = c.name;
    keys.held = true;  // no reconnection retries: each failed exchange gives up at once
    if (name == "UsbAlreadyUsed") {
        addOfflineDevice(1, 0, "127.0.0.2");
        // Another slot is on-line over USB, marked by Interface 0, so slot 1 cannot have USB as
        // well.
        DeviceRecord& other = Devices::record(5);
        other.InUse = -1;
        other.Interface = 0;
        other.IsOnline = -1;
        Devices::record(1).Interface = 0;
        connect(1, true);
        expectFailure(nullptr, 1);
    } else if (name == "NoUsbDevice") {
        addOfflineDevice(1, 0, "127.0.0.2");
        platform::UsbSerial none(platform::UsbSerial::Settings{.ports = QStringList{"/nonexistent/tty"}});
        editor::ModTxRx::installUsbSerial(&none);
        Devices::record(1).Interface = 0;
        connect(1, true);
        // The object installed above lives only inside this branch, so its pointer must be taken
        // out again before the branch ends.
        editor::ModTxRx::installUsbSerial(nullptr);
        expectFailure(nullptr, 1);
    } else if (name == "ChannelRefused") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        sim.setRefuseConnections(true);
        connect(1, true);
        expectFailure(&sim, 1);
    } else if (name == "WrongModel") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 3, "127.0.0.2");
        // The simulated unit is of kind 3 and the list says 0. The difference comes to light with
        // the identify reply, so the unit receives identify (0) and release (15) and nothing else.
        Devices::record(1).Kind = 0;  // listed as another model
        connect(1, true);
        expectFailure(&sim, 1);
    } else if (name == "OtherUnitDeclined") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        Devices::record(1).UniqueId = "FFFFFFFFFFFF";
        // The answer has to be queued first, because the question is asked while connect is still
        // running.
        boxes.answerNext(platform::Answer::No);
        connect(1, true);
        expectFailure(&sim, 1);
        EXPECT_EQ(boxes.shown().back().title, "Connect");
        // Declining must leave the listed id alone; the test of an accepted unit checks that it is
        // replaced.
        EXPECT_EQ(Devices::record(1).UniqueId, "FFFFFFFFFFFF");
    } else if (name == "OldFirmware") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        // 0.3.3 is one step below the lowest accepted version, 0.3.4, which has its own test
        // further down.
        sim.setFirmware(0, 3, 3);
        connect(1, true);
        expectFailure(&sim, 1);
        // -1 asks for the firmware updater. A version that was read and found too old sets it,
        // while a unit that fails to answer must leave it at 0.
        EXPECT_EQ(MainWindowState::state().FwUpdateRequest[1], -1);
        EXPECT_EQ(boxes.shown().size(), 1u);  // code 5 adds no second message
    } else if (name == "AddressInUseByAnotherModel") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        // Slot 7 is on-line over the network at the same address but as another model. This is
        // settled from the list alone, so the unit must receive no frame.
        DeviceRecord& other = Devices::record(7);
        other.InUse = -1;
        other.Interface = 2;
        other.Kind = 1;
        other.Address = "127.0.0.2";
        other.IsOnline = -1;
        connect(1, true);
        expectFailure(&sim, 1);
    } else if (name == "OutputModeDiffers") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        // Adding 1 gives a different byte in all cases, since 255 wraps to 0. The mismatch is
        // found after both info blocks are read and before the first write, so the unit's settings
        // stay untouched.
        DeviceImages::state().SatInfoBlocks[1][261] = uint8_t(sim.read(261, 1)[0] + 1);
        connect(1, false);
        expectFailure(&sim, 1);
        EXPECT_EQ(boxes.shown().back().title, "Can't Connect");
    } else if (name == "ReadFailsHalfWay") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        auto& images = DeviceImages::state();
        // Fillers stand for the editor's old settings. Both info blocks have arrived by the time
        // the unit falls silent, yet the images must keep the fillers: nothing is taken over until
        // the reading has succeeded as a whole.
        images.SatInfoBlocks[1].fill(0x5A);
        images.SatParams[1].fill(0xA5);
        // Identify, firmware, handshake, two info blocks, then the first parameter block is lost.
        sim.injectFaultAtFrame(6, devicesim::Fault::Silence, -1);
        connect(1, true);
        expectFailure(nullptr, 1);
        EXPECT_TRUE(std::all_of(images.SatInfoBlocks[1].begin(), images.SatInfoBlocks[1].end(), [](uint8_t b) { return b == 0x5A; }));
        EXPECT_TRUE(std::all_of(images.SatParams[1].begin(), images.SatParams[1].end(), [](uint8_t b) { return b == 0xA5; }));
        EXPECT_EQ(MainWindowState::state().FwUpdateRequest[1], 0);
    } else if (name == "NoAnswerToTheVersionRead") {
        devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
        // Frame 2 is the firmware read that follows identify. The identify itself is answered, so
        // this ends with code 12, unlike a unit that is silent from the start.
        sim.injectFaultAtFrame(2, devicesim::Fault::Silence, -1);
        connect(1, true);
        expectFailure(nullptr, 1);
        EXPECT_EQ(MainWindowState::state().FwUpdateRequest[1], 0);  // it did not answer: no updater
    } else {
        FAIL() << "unknown case";
    }
}

// In the command lists 0 is identify, 22 a read, 96 the handshake and 15 the release, so {0, 22,
// 15} means the unit was let go right after its version was read. The last two cases pass a null
// sim, so their empty lists do not claim that nothing was sent.
INSTANTIATE_TEST_SUITE_P(
    Codes, ConnectFails,
    ::testing::Values(
        FailCase{"UsbAlreadyUsed", 1, "USB already used", {}},
        FailCase{"NoUsbDevice", 2, "Device not found", {}},
        FailCase{"ChannelRefused", 3, "Device not found", {}},
        FailCase{"WrongModel", 4, "Device mismatch", {0, 15}},
        FailCase{"OtherUnitDeclined", 5, "Found device with different Unique ID, do you want to continue?", {0, 15}},
        FailCase{"OldFirmware", 5,
                 "An old firmware version has been detected.\r\nPlease update the firmware with version >= v0.3.4",
                 {0, 22, 15}},
        FailCase{"AddressInUseByAnotherModel", 10, "IP already used", {}},
        FailCase{"OutputModeDiffers", 11, "Current settings mismatch with the device settings", {0, 22, 96, 22, 22, 15}},
        FailCase{"ReadFailsHalfWay", 12, "The device stopped answering; its settings were not taken over.", {}},
        FailCase{"NoAnswerToTheVersionRead", 12, "The device stopped answering; its settings were not taken over.", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connect, AnotherUnitAcceptedTakesItsUniqueId) {
    addOfflineDevice(1, 0, "127.0.0.2");
    Devices::record(1).UniqueId = "FFFFFFFFFFFF";
    boxes.answerNext(platform::Answer::Yes);
    ASSERT_EQ(connect(1, true), -1);
    EXPECT_EQ(Devices::record(1).UniqueId, "001A2B3C4D51");
}

TEST_F(Connect, FirmwareZeroThreeFourIsAccepted) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    sim.setFirmware(0, 3, 4);
    EXPECT_EQ(connect(1, true), -1);
    EXPECT_EQ(MainWindowState::state().FirmwareVersionNumber[1], 34);
}

TEST_F(Connect, TheTilesStatusTextOpensTheDialogAndItsOkConnects) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 1, "127.0.0.3");
    // One address besides loopback is enough to count as a network, even when loopback is listed
    // first.
    tcp().setHostAddresses({"127.0.0.1", "192.168.1.20"});  // loopback first, as listed here
    bool sawDialog = false;
    // The click below does not return while the modal dialog is open, so the dialog must be
    // handled from a timer queued beforehand, which fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FrmConnect*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (!dialog) return;
        EXPECT_EQ(dialog->windowTitle(), "Connect Device 127.0.0.3");
        EXPECT_TRUE(dialog->OptionModeConnect[1]->isChecked());
        dialog->LabelButton_Click(0);
    });
    tile(1).LabelStatus_Click();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(Devices::record(1).IsOnline, -1);
    EXPECT_EQ(commands(sim).front(), 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
}

TEST_F(Connect, ACancelledDialogChangesNothing) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    tcp().setHostAddresses({"192.168.1.20"});
    QTimer::singleShot(0, [&] {
        // Button 1 cancels and button 0, used in the previous test, confirms.
        if (auto* dialog = qobject_cast<FrmConnect*>(QApplication::activeModalWidget())) dialog->LabelButton_Click(1);
    });
    tile(1).LabelStatus_Click();
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(Connect, WithoutANetworkAddressTheTileRefusesToConnect) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    // Loopback alone does not count as a network, so the tile refuses before anything is sent to
    // the unit.
    tcp().setHostAddresses({"127.0.0.1"});
    tile(1).LabelStatus_Click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "LAN or WLAN not found");
    EXPECT_TRUE(sim.received().empty());
}

}  // namespace
}  // namespace mainwindowtest

namespace mainwindowtest {
namespace {

TEST_F(Connect, ADeviceThatDoesNotAnswerIdentifyIsLeftOffLineWithoutTheDialogsMessage) {
    keys.held = true;
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    sim.injectFault(devicesim::Fault::Silence);
    EXPECT_EQ(connect(1, true), 0);
    // Silence at identify leaves the code at 0, whereas silence at a later read gives 12.
    EXPECT_EQ(ConnectSequence::state().ConnectFailCode, 0);
    for (const auto& box : boxes.shown()) EXPECT_NE(box.title, "Can't Connect");
    EXPECT_EQ(MainWindowState::state().FwUpdateRequest[1], 0);
    // The exit repeats the identify on its own; nothing after it is sent.
    const std::vector<int> sent = commands(sim);
    // all_of is true for an empty list, so it must first be certain that something was sent.
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](int c) { return c == 0; }));
    EXPECT_EQ(tile(1).LabelStatus->text(), "Off-line");
}

}  // namespace
}  // namespace mainwindowtest

namespace mainwindowtest {
namespace {

TEST_F(Connect, AUsbSubIsFoundOnItsPortAndReadOverTheSerialLink) {
    devicesim::SimDevice& sim = addUsbDevice(2, 1, false);
    // The slot is set off-line by hand, since an on-line one would succeed at once without a
    // frame. The recording is cleared below so that only the frames of this connect are compared.
    Devices::record(2).IsOnline = 0;
    DeviceGrid::AssignGridPosition(2);
    editor::Tiles::ShowDeviceWindow(2);
    sim.clearReceived();
    ASSERT_EQ(connect(2, true), -1);
    const auto frames = MainWindowSim::frames(sim);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f.serial; }));
    // The port search identifies the unit it finds and lets it go; then the connect proper.
    EXPECT_EQ(runs(frames), (std::vector<Section>{Identify, Release, Identify, InfoRead, ParamRead, NameRead}));
    // Interface 0 stands for USB here, where the devices reached over TCP have 2.
    EXPECT_EQ(Devices::record(2).Interface, 0);
    EXPECT_EQ(Devices::record(2).UniqueId, "0A00FF100102");
    EXPECT_EQ(tile(2).LabelStatus->text(), "On-line");
}

TEST_F(Connect, TheRefusalMessagesFollowTheLanguage) {
    devicesim::SimDevice& sim = addOfflineDevice(1, 3, "127.0.0.2");
    Devices::record(1).Kind = 0;
    // Repeats the wrong-model refusal with the other language selected: the texts change, but the
    // frames sent must be the same.
    globals().LanguageFlag = 1;
    connect(1, true);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("无法连接"));
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("设备不匹配。"));
    EXPECT_EQ(commands(sim), (std::vector<int>{0, 15}));
}

TEST_F(Connect, LockingDisablesTheTilesTheOpenEditWindowsAndTheToolbar) {
    addOfflineDevice(1, 0, "127.0.0.2");
    addOfflineDevice(2, 1, "127.0.0.3");
    addOfflineDevice(3, 0, "127.0.0.4");
    // Only slot 2 gets an edit window, so the lock has to reach an open window besides the three
    // tiles and the toolbar.
    tile(2).ImageEditDev_Click();
    // -1 locks and 0 unlocks; both directions are checked, because a window left disabled could
    // not be used after a connect.
    editor::LockAllWindows(-1);
    for (int16_t d = 1; d <= 3; ++d) EXPECT_FALSE(tile(d).isEnabled()) << d;
    EXPECT_FALSE(EditState::windowOf(2)->isEnabled());
    EXPECT_FALSE(main->Toolbar1->isEnabled());
    editor::LockAllWindows(0);
    for (int16_t d = 1; d <= 3; ++d) EXPECT_TRUE(tile(d).isEnabled()) << d;
    EXPECT_TRUE(EditState::windowOf(2)->isEnabled());
    EXPECT_TRUE(main->Toolbar1->isEnabled());
}

}  // namespace
}  // namespace mainwindowtest
