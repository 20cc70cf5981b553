/*
 * Connects one device, then either reads its settings into the editor or loads the editor's
 * settings into it. SendConnectDevice opens the link, identifies the unit, checks kind, unique ID
 * and firmware, and then follows ReadMode in the shared state. Results are -1 for success and 0
 * for failure, with the reason left in ConnectFailCode. FinishConnect must follow with that
 * result: it redraws the tile, clears the online flag after a failure and shows the message. A
 * failed read restores the earlier images from a snapshot, a failed load does not.
 */
#include "editor/mainwindow/ConnectSequence.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/GroupSync.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/MessageBoxes.h"

namespace editor::ConnectSequence {
namespace {

State g_state;
constexpr int kOpenTimeoutMs = 200;
constexpr int16_t kFirmwareMinimum = 34;

namespace Block = ModBlockTransfer;
namespace SatParam = common::SatParam;
namespace SubParam = common::SubParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

// Returns the 0 that means failure, so a caller can record the reason and leave in one statement.
int16_t fail(int16_t code) {
    g_state.ConnectFailCode = code;
    return 0;
}

// Lets the device go again after a refusal: release, channel closed, USB disconnected.
void releaseLink(int16_t d, bool usb) {
    // The release command needs the link, so it goes out before the channel or the USB connection
    // is closed.
    DeviceLinkOps::sendCommand(d, Protocol::kCmdRelease);
    if (DeviceLinkOps::channelOpen(d)) DeviceLinkOps::closeChannel(d);
    if (usb && DeviceLinkOps::usbConnected()) DeviceLinkOps::usbDisconnect();
    Devices::record(d).IsOnline = 0;
}

QString uniqueIdText(const std::array<uint8_t, ModTxRx::kBufferSize>& rx) {
    QString text;
    // Bytes 6 to 11 hold the ID only while the buffer still has the answer to the identify
    // command.
    for (int i = 6; i <= 11; ++i) text += SmallHelpers::ByteToHex(rx[size_t(i)]);
    return text;
}

QString versionText(const DeviceImages::DeviceInfoBlock& info) {
    return QString("%1.%2.%3")
        .arg(info[Info::FirmwareDigits])
        .arg(info[Info::FirmwareDigits + 1])
        .arg(info[Info::FirmwareDigits + 2]);
}

// The entry may be null, so the result has to be tested before use.
FrmDevice* tileOf(int16_t d) { return MainWindowState::state().DeviceTiles[size_t(d)]; }

void printLinks(int16_t d) {
    if (FrmDevice* tile = tileOf(d))
        for (int16_t n = 0; n < 3; ++n) tile->PrintLinkDevice(d, n);
}

// A failed exchange during the read: the images keep what they held before the connect, the
// device is let go and the user is told.
int16_t abandonRead(int16_t d) {
    // When the flag has already been cleared, no release is sent to the device.
    if (Devices::record(d).IsOnline == -1) releaseLink(d, Devices::record(d).Interface == 0);
    Devices::record(d).IsOnline = 0;
    return fail(FailTransfer);
}

// What a read may change, kept so that a read that fails half-way leaves the editor as it was.
struct ReadSnapshot {
    // The info blocks are kept for the device's own kind only, the parameter images below for both
    // kinds.
    DeviceImages::DeviceInfoBlock info, infoAtConnect;
    DeviceImages::SatParamImage satParams, satParamsAtConnect;
    DeviceImages::SubParamImage subParams, subParamsAtConnect;
    std::array<QString, Block::kPrograms> names;
    std::array<int16_t, Block::kPrograms> locks{};
    FirTaps::InputTaps inputTaps{};
    FirTaps::OutputTaps outputTaps{};
    QString firmwareText;
};

ReadSnapshot takeSnapshot(int16_t d, bool sat) {
    const auto& images = DeviceImages::state();
    ReadSnapshot s;
    s.info = sat ? images.SatInfoBlocks[size_t(d)] : images.SubInfoBlocks[size_t(d)];
    s.infoAtConnect = sat ? images.SatInfoAtConnect[size_t(d)] : images.SubInfoAtConnect[size_t(d)];
    s.satParams = images.SatParams[size_t(d)];
    s.satParamsAtConnect = images.SatParamsAtConnect[size_t(d)];
    s.subParams = images.SubParams[size_t(d)];
    s.subParamsAtConnect = images.SubParamsAtConnect[size_t(d)];
    s.names = Block::state().ProgramNames[size_t(d)];
    s.locks = Block::state().ProgramLocks[size_t(d)];
    const auto& taps = FirTaps::state();
    // The tap tables can be too short for this device number; the snapshot then keeps its zero
    // taps.
    if (taps.InputFirTaps.size() > size_t(d)) s.inputTaps = taps.InputFirTaps[size_t(d)];
    if (taps.OutputFirTaps.size() > size_t(d)) s.outputTaps = taps.OutputFirTaps[size_t(d)];
    s.firmwareText = MainWindowState::state().FirmwareVersionText[size_t(d)];
    return s;
}

void restoreSnapshot(int16_t d, bool sat, const ReadSnapshot& s) {
    auto& images = DeviceImages::state();
    (sat ? images.SatInfoBlocks[size_t(d)] : images.SubInfoBlocks[size_t(d)]) = s.info;
    (sat ? images.SatInfoAtConnect[size_t(d)] : images.SubInfoAtConnect[size_t(d)]) = s.infoAtConnect;
    images.SatParams[size_t(d)] = s.satParams;
    images.SatParamsAtConnect[size_t(d)] = s.satParamsAtConnect;
    images.SubParams[size_t(d)] = s.subParams;
    images.SubParamsAtConnect[size_t(d)] = s.subParamsAtConnect;
    Block::state().ProgramNames[size_t(d)] = s.names;
    Block::state().ProgramLocks[size_t(d)] = s.locks;
    auto& taps = FirTaps::state();
    if (sat && taps.InputFirTaps.size() > size_t(d)) {
        taps.InputFirTaps[size_t(d)] = s.inputTaps;
        taps.OutputFirTaps[size_t(d)] = s.outputTaps;
        const int16_t filters[4][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 2}};
        // The responses depend on the taps, so they are computed again once the old taps are back.
        // The four pairs are the ones readMode reads.
        for (const auto& f : filters) ModFirTransfer::hooks().ComputeFirResponse(d, f[0], f[1]);
    }
    MainWindowState::state().FirmwareVersionText[size_t(d)] = s.firmwareText;
    printLinks(d);
}

// The read mode stops at the first exchange that fails: the editor keeps what it held before the
// connect, the device is let go and the user is told, instead of a success over half-read images.
int16_t readMode(int16_t d) {
    const bool sat = !isSubKind(Devices::record(d).Kind);
    auto& images = DeviceImages::state();
    // Taken before the first exchange, because the reads with Live go straight into the editor's
    // images.
    const ReadSnapshot before = takeSnapshot(d, sat);
    auto failed = [&] {
        restoreSnapshot(d, sat, before);
        return abandonRead(d);
    };
    if (Block::ReadInfoBlock(d, DeviceImages::Live) != -1) return failed();
    auto& info = sat ? images.SatInfoBlocks[size_t(d)] : images.SubInfoBlocks[size_t(d)];
    (sat ? images.SatInfoAtConnect[size_t(d)] : images.SubInfoAtConnect[size_t(d)]) = info;
    MainWindowState::state().FirmwareVersionText[size_t(d)] = versionText(info);
    printLinks(d);
    if (Block::ReadParams(d, DeviceImages::Live) != -1) return failed();
    if (sat) {
        // Copied before the limiter minimum is applied, so that the at-connect image holds what
        // the device sent even where the live image is then adjusted.
        images.SatParamsAtConnect[size_t(d)] = images.SatParams[size_t(d)];
        ModEditSat::ApplyHardLimiterMinimum_SAT(d);
    } else {
        images.SubParamsAtConnect[size_t(d)] = images.SubParams[size_t(d)];
    }
    if (Block::ReadProgramNames(d) != -1) return failed();
    if (sat) {
        const int16_t reads[4][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 2}};
        for (const auto& read : reads)
            if (ModFirTransfer::ReadSatFirBlock(d, read[0], read[1]) != -1) return failed();
    }
    Devices::UpdateDeviceName(d);
    Tiles::PrintDeviceIdentity(d);
    // The group check comes last, when all images are complete; a read that failed has already
    // returned.
    if (sat) GroupSync::CheckandUpdateParameterOftheGroup_SAT(d);
    else GroupSync::CheckandUpdateParameterOftheGroup_SUB(d);
    return -1;
}

// The recall-mode bits of the editor's info block say which device values survive a load. Both
// kinds keep sources (17 to 19) and input gain (20) at the same offsets; only a SAT has the
// output mute byte beside the input mute.
void keepDeviceValues(uint8_t recallBits, uint8_t* live, const uint8_t* device, bool sat) {
    // The lines below use the SAT offsets for a SUB image as well, which works only while these
    // four offsets agree.
    static_assert(SatParam::InputMute == SubParam::InputMute && SatParam::InputSource == SubParam::InputSource &&
                  SatParam::SourceGain == SubParam::SourceGain && SatParam::InputGain == SubParam::InputGain);
    // The bits act independently: recallBits 5 is 1 + 4, so the device's mutes and input gain are
    // kept, while source and source gain come from the editor.
    if (recallBits & 1) {
        live[SatParam::InputMute] = device[SatParam::InputMute];
        if (sat) live[SatParam::OutputMutes] = device[SatParam::OutputMutes];
    }
    if (recallBits & 2) {
        live[SatParam::InputSource] = device[SatParam::InputSource];
        // The source gain fills two bytes, and both have to come from the same image.
        live[SatParam::SourceGain] = device[SatParam::SourceGain];
        live[SatParam::SourceGain + 1] = device[SatParam::SourceGain + 1];
    }
    if (recallBits & 4) live[SatParam::InputGain] = device[SatParam::InputGain];
}

// A failed write leaves the device half loaded; that must not end as a success.
int16_t abandonLoad(int16_t d) {
    // Nothing is restored here: the live image keeps whatever the load has merged into it so far.
    if (Devices::record(d).IsOnline == -1) releaseLink(d, Devices::record(d).Interface == 0);
    Devices::record(d).IsOnline = 0;
    return fail(FailTransfer);
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

// Writes the merged info block first, then the parameters and the four FIR blocks, and sends the
// apply command at the end. The device's parameters are read only so that keepDeviceValues can
// carry over what the recall mode protects.
int16_t LoadSettingsToDevice_SAT(int16_t d) {
    auto& images = DeviceImages::state();
    if (Block::ReadInfoBlock(d, DeviceImages::Readback) != -1) return abandonLoad(d);
    auto& readback = images.SatInfoReadback;
    auto& live = images.SatInfoBlocks[size_t(d)];
    if (readback[Info::OutputMode] != live[Info::OutputMode]) {
        // Refused before anything was written; the device is let go rather than left held.
        releaseLink(d, Devices::record(d).Interface == 0);
        return fail(FailOutputMode);
    }
    // The editor's recall mode and its bytes from NoiseOn to StandbyTime, both ends included, are
    // laid over the device's block before that block replaces live. In the other order these
    // editor settings would be lost.
    readback[Info::RecallMode] = live[Info::RecallMode];
    for (int i = Info::NoiseOn; i <= Info::StandbyTime; ++i) readback[size_t(i)] = live[size_t(i)];
    live = readback;
    // The device's link bits (byte 260) replace the editor's here; the tile's lamps showed the
    // editor's until now.
    printLinks(d);
    MainWindowState::state().FirmwareVersionText[size_t(d)] = versionText(live);
    if (Block::WriteInfoBlock(d, DeviceImages::Live) != -1) return abandonLoad(d);
    // Read into the readback image, because a Live read would overwrite the editor's parameters
    // that are about to be sent.
    if (Block::ReadParams(d, DeviceImages::Readback) != -1) return abandonLoad(d);
    keepDeviceValues(live[Info::RecallMode], images.SatParams[size_t(d)].data(), images.SatReadback[size_t(d)].data(),
                     true);
    // Runs after the merge and before the write, so that the device receives the adjusted
    // parameters.
    ModEditSat::ApplyHardLimiterMinimum_SAT(d);
    if (Block::WriteParams(d, DeviceImages::Live) != -1) return abandonLoad(d);
    const int16_t writes[4][2] = {{0, 0}, {0, 1}, {1, 2}, {2, 2}};
    for (const auto& w : writes)
        if (ModFirTransfer::WriteSatFirBlock(d, w[0], w[1]) != -1) return abandonLoad(d);
    Block::ReadProgramNames(d);
    Devices::UpdateDeviceName(d);
    Tiles::PrintDeviceIdentity(d);
    // Success needs both an accepted command and a device still marked online afterwards.
    if (DeviceLinkOps::sendCommand(d, Protocol::kCmdApply) != 0 || Devices::record(d).IsOnline != -1)
        return abandonLoad(d);
    // The group takes over these values only now, when the whole load has gone through.
    GroupSync::StoreParameterOfTheGroup_SAT(d);
    return -1;
}

// Follows the same course as the SAT load, without the output mode test, the limiter minimum and
// the FIR blocks.
int16_t LoadSettingsToDevice_SUB(int16_t d) {
    auto& images = DeviceImages::state();
    if (Block::ReadInfoBlock(d, DeviceImages::Readback) != -1) return abandonLoad(d);
    auto& readback = images.SubInfoReadback;
    auto& live = images.SubInfoBlocks[size_t(d)];
    // As for a SAT, the editor's bytes must be in the readback block before it replaces live.
    readback[Info::RecallMode] = live[Info::RecallMode];
    for (int i = Info::NoiseOn; i <= Info::StandbyTime; ++i) readback[size_t(i)] = live[size_t(i)];
    live = readback;
    // The device's link bits (byte 260) replace the editor's here; the tile's lamps showed the
    // editor's until now.
    printLinks(d);
    MainWindowState::state().FirmwareVersionText[size_t(d)] = versionText(live);
    if (Block::WriteInfoBlock(d, DeviceImages::Live) != -1) return abandonLoad(d);
    if (Block::ReadParams(d, DeviceImages::Readback) != -1) return abandonLoad(d);
    keepDeviceValues(live[Info::RecallMode], images.SubParams[size_t(d)].data(), images.SubReadback[size_t(d)].data(),
                     false);
    if (Block::WriteParams(d, DeviceImages::Live) != -1) return abandonLoad(d);
    Block::ReadProgramNames(d);
    Devices::UpdateDeviceName(d);
    Tiles::PrintDeviceIdentity(d);
    if (DeviceLinkOps::sendCommand(d, Protocol::kCmdApply) != 0 || Devices::record(d).IsOnline != -1)
        return abandonLoad(d);
    GroupSync::StoreParameterOfTheGroup_SUB(d);
    return -1;
}

// The order is fixed: link, identify, kind, unique ID, record update, firmware, transfer. The
// record takes the unit's name, ID and variant only after the kind matches and the user has
// accepted a changed ID.
int16_t SendConnectDevice(int16_t d) {
    if (d < 1 || d > kMaxDevices) return fail(FailRefused);
    DeviceRecord& r = Devices::record(d);
    // An unused entry or a device already online counts as success, and nothing is sent.
    if (r.InUse != -1 || r.IsOnline != 0) return -1;
    DeviceLinkOps::suspendSend() = 0;
    const bool usb = r.Interface == InterfaceUsb;
    if (usb) {
        // Only one USB device may be online at a time. The loop needs no exception for d, whose
        // IsOnline was found to be 0 above.
        for (int16_t o = 1; o <= kMaxDevices; ++o) {
            const DeviceRecord& other = Devices::record(o);
            if (other.InUse == -1 && other.Interface == InterfaceUsb && other.IsOnline == -1) return fail(FailUsbInUse);
        }
        r.IsOnline = -1;
        if (ModTxRx::FindUsbDevice(d) != -1) {
            r.IsOnline = 0;
            return fail(FailUsbNotFound);
        }
    } else {
        for (int16_t o = 1; o <= kMaxDevices; ++o) {
            const DeviceRecord& other = Devices::record(o);
            // Entries of the same kind may share an address; only an online entry of another kind
            // stands in the way.
            if (o != d && other.InUse == -1 && other.Address == r.Address && other.Kind != r.Kind && other.IsOnline == -1)
                return fail(FailAddressInUse);
        }
        r.IsOnline = -1;
        // A channel that is already open is used again instead of being opened a second time.
        if (!DeviceLinkOps::channelOpen(d) &&
            ModTxRx::transport().open(d, r.Address.toStdString(), ModTxRx::transport().devicePort(), kOpenTimeoutMs) != 0) {
            r.IsOnline = 0;
            return fail(FailChannel);
        }
    }
    r.IsOnline = -1;
    if (DeviceLinkOps::sendCommand(d, Protocol::kCmdIdentify) != 0) return 0;
    // This refers to the shared receive buffer and is no copy. A later answer replaces the
    // contents, so ID, interface and name are copied out before the record is filled and the next
    // query is sent.
    const auto& rx = ModTxRx::state().RxBuffer;
    const uint8_t modelByte = rx[12];
    // The upper four bits give the kind, the lower four the variant: 0x16 passes for kind 1 and
    // carries variant 6.
    if ((modelByte >> 4) != r.Kind) {
        DeviceLinkOps::sendCommand(d, Protocol::kCmdRelease);
        if (DeviceLinkOps::channelOpen(d)) DeviceLinkOps::closeChannel(d);
        return fail(FailModel);
    }
    const QString uid = uniqueIdText(rx);
    std::array<uint8_t, 6> uidBytes{};
    for (int i = 0; i < 6; ++i) uidBytes[size_t(i)] = rx[size_t(6 + i)];
    const uint8_t iface = rx[5];
    QByteArray nameBytes;
    for (int i = 13; i <= 28; ++i) nameBytes.append(char(rx[size_t(i)]));
    // An entry without a stored ID accepts the unit found; the question comes only when a known ID
    // differs.
    if (!r.UniqueId.isEmpty() && r.UniqueId != uid) {
        if (usb && DeviceLinkOps::usbConnected()) DeviceLinkOps::usbDisconnect();
        const platform::Answer answer = platform::showMessage(
            tr2("Found device with different Unique ID, do you want to continue?", "找到不同UDID的设备, 您想继续吗?"),
            tr2("Connect", "连接"), platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) {
            releaseLink(d, usb);
            return fail(FailRefused);
        }
    }
    r.InUse = -1;
    r.IsOnline = -1;
    const uint8_t variant = modelByte & 0x0F;
    // Other variant numbers leave the stored variant as it is, and an interface byte above 2
    // likewise leaves the stored interface.
    if (variant <= 3 || variant == 6) r.ModelVariant = variant;
    r.Interface = iface <= 2 ? int16_t(iface) : r.Interface;
    r.UniqueId = uid;
    Block::state().UniqueIdBytes[size_t(d)] = uidBytes;
    r.Name = SmallHelpers::TrimBoth(QString::fromLatin1(nameBytes));
    auto& main = MainWindowState::state();
    // A SUB keeps this 255, since the version query below is made for SAT kinds only.
    main.FirmwareVersionNumber[size_t(d)] = 255;

    if (!isSubKind(r.Kind)) {
        // Splits the offset of the version digits into the command buffer, from which the block
        // read takes its start.
        ParamBytes::SplitLongToBytes(Info::FirmwareDigits, 0);
        const auto& cmd = ParamBytes::state().CmdParamBuffer;
        // A device that does not answer has no version to judge: it is not sent to the updater.
        if (DeviceLinkOps::sendCommand(d, Protocol::kCmdBlockRead, {cmd[1], cmd[2], cmd[3], 0, 3, 0, 0, 0}) != 0 ||
            r.IsOnline != -1)
            return abandonRead(d);
        // The buffer now holds the block-read answer with the digits from byte 4 on: 0, 3, 4 gives
        // 34 and just passes, 0, 3, 3 gives 33 and is refused.
        main.FirmwareVersionNumber[size_t(d)] = 100 * rx[4] + 10 * rx[5] + rx[6];
        if (main.FirmwareVersionNumber[size_t(d)] < kFirmwareMinimum) {
            platform::showMessage("An old firmware version has been detected.\r\nPlease update the firmware with version >= v0.3.4",
                                  "Can't Connect", platform::Buttons::Ok, platform::Icon::Warning);
            releaseLink(d, usb);
            // This code has no text in failMessage, so FinishConnect adds no second box to the
            // warning just shown.
            g_state.ConnectFailCode = FailRefused;
            main.FwUpdateRequest[size_t(d)] = -1;
            return 0;
        }
        // Sent only once the firmware has passed; the low byte of the result is kept for this
        // device.
        Block::state().ConnectHandshakeByte[size_t(d)] = uint8_t(Block::SendConnectHandshake(d) & 0xFF);
    }
    // With -1 the device's settings replace the editor's; any other value sends the editor's
    // settings to the device.
    if (g_state.ReadMode == -1) return readMode(d);
    const int16_t loaded = isSubKind(r.Kind) ? LoadSettingsToDevice_SUB(d) : LoadSettingsToDevice_SAT(d);
    return loaded == 0 ? int16_t(0) : int16_t(-1);
}

FailMessage failMessage(int16_t code) {
    const QString title = tr2("Can't Connect", "无法连接");
    switch (code) {
    case FailUsbInUse: return {title, tr2("USB already used", "USB 已经在使用中。")};
    case FailUsbNotFound:
    case FailChannel: return {title, tr2("Device not found", "设备没有找到。")};
    case FailModel: return {title, tr2("Device mismatch", "设备不匹配。")};
    case FailAddressInUse: return {title, tr2("IP already used", "IP地址已经在使用中。")};
    case FailOutputMode: return {"Can't Connect", "Current settings mismatch with the device settings"};
    case FailTransfer:
        return {title, tr2("The device stopped answering; its settings were not taken over.",
                           "设备没有应答，设置未被读取。")};
    // Codes without a case, FailRefused among them, give an empty text, which FinishConnect takes
    // as nothing to show.
    default: return {};
    }
}

void FinishConnect(int16_t d, int16_t result) {
    if (d < 1 || d > kMaxDevices) return;
    DeviceRecord& r = Devices::record(d);
    if (result == -1) {
        Tiles::PrintDeviceStatus(d);
        Devices::UpdateDeviceName(d);
        Tiles::PrintDeviceIdentity(d);
        if (r.EditWindowOpen == -1) {
            // The flag is raised only while InitGUI fills the open edit window; the scope object
            // puts it back at the end of the block.
            platform::FlagScope refresh(globals().RecallRefresh, -1);
            EditWindows::InitGUI(d);
        }
        return;
    }
    // Some failures, a wrong model for one, can arrive with the flag still set. It is cleared
    // before the status is drawn, so that the tile does not show a refused device as online.
    r.IsOnline = 0;
    Tiles::PrintDeviceStatus(d);
    const FailMessage message = failMessage(g_state.ConnectFailCode);
    if (!message.text.isEmpty())
        platform::showMessage(message.text, message.title, platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace editor::ConnectSequence
