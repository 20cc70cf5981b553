/*
 * Moves programs between a unit's live program and its slots, and keeps the editor's images in
 * step. Store and recall send their commands first and change the current program only once the
 * unit has accepted. The small helpers choose the SAT or SUB image, info block and write routine,
 * so both paths are written once. Two result conventions meet here: block writes succeed with -1,
 * TxCommand with 0. The link functions then pass a live program on to linked units, the SUB one
 * doing the copying itself.
 */
#include "editor/services/StoredPrograms.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/services/ModBackup.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <algorithm>

namespace editor::StoredPrograms {
namespace {

namespace DI = DeviceImages;
namespace MBT = ModBlockTransfer;
namespace Info = common::Info;
namespace Protocol = common::Protocol;
namespace SatParam = common::SatParam;

// These are addresses in the unit; the editor's image is indexed by the SatParam offset alone. The
// lock byte follows the name directly: 384 + 16 = 400.
constexpr int kLockAddress = common::kSatParamsAddress + SatParam::ProgramLock;  // 400, both kinds
constexpr int kNameAddress = common::kSatParamsAddress + SatParam::ProgramName;  // 384

// Device numbers start at 1. This must pass before isSub or the image helpers, which index by
// device without a check.
bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
bool isSub(int16_t device) { return isSubKind(Devices::record(device).Kind); }

int16_t writeBlock(int16_t device, int address, int length, const uint8_t* data) {
    return isSub(device) ? MBT::WriteSubBlocks(device, address, length, data)
                         : MBT::WriteSatBlocks(device, address, length, data);
}

// Points into the shared image state, so a write through it changes the editor's live copy at
// once.
uint8_t* liveImage(int16_t device) {
    auto& images = DI::state();
    return isSub(device) ? images.SubParams[size_t(device)].data() : images.SatParams[size_t(device)].data();
}

DI::DeviceInfoBlock& infoBlock(int16_t device) {
    auto& images = DI::state();
    return isSub(device) ? images.SubInfoBlocks[size_t(device)] : images.SatInfoBlocks[size_t(device)];
}

}  // namespace

// The cut comes first because leftJustified only pads by default. The exact length of 16 lets
// StoreProgramToSlot read characters 0 to 15 without a length check.
QString fixedName(const QString& name) { return name.left(16).leftJustified(16, QLatin1Char(' ')); }

int16_t StoreProgramToSlot(int16_t device, int16_t slot, const QString& name, uint8_t lock, bool administrator,
                           const std::function<void(int)>& progress) {
    if (!validDevice(device) || slot < 0 || slot >= kSlots) return 0;
    auto step = [&](int done) {
        if (progress) progress(done);
    };
    // The unit gets the lock whether or not `administrator` is set; that flag only decides about
    // the editor's copy. A failure here returns before `progress` has been called at all.
    if (writeBlock(device, kLockAddress, 1, &lock) != -1) return 0;
    const QString fixed = fixedName(name);
    uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(fixed.at(i).unicode());
    step(0);
    if (writeBlock(device, kNameAddress, 16, bytes) != -1) return 0;
    step(1);
    // Stores the live program as the unit now holds it, so the lock and name writes have to come
    // before this command.
    if (ModTxRx::TxCommand(device, Protocol::kCmdStore, uint8_t(slot), 0, 0, 0, 0, 0, 0, 0) != 0) return 0;
    step(2);

    // The unit holds the program in the slot now: the editor's copies follow.
    auto& programs = MBT::state();
    uint8_t* image = liveImage(device);
    std::copy_n(bytes, 16, image + SatParam::ProgramName);
    programs.ProgramNames[size_t(device)][size_t(slot)] = fixed;
    if (administrator) {
        image[SatParam::ProgramLock] = lock;
        programs.ProgramLocks[size_t(device)][size_t(slot)] = lock;
    }
    auto& info = infoBlock(device);
    if (!isSub(device)) {
        // A SAT unit's output mode is taken from the info block, not from the live image.
        // ProgramBridgeFlags is indexed slot first, the reverse of ProgramNames and ProgramLocks.
        image[SatParam::ProgramOutputMode] = info[Info::OutputMode];
        programs.ProgramBridgeFlags[size_t(slot)][size_t(device)] = info[Info::OutputMode];
    }
    info[Info::CurrentProgram] = uint8_t(slot);
    ModBackup::ShowRestoredDevice(device);
    return -1;
}

int16_t RecallProgramFromSlot(int16_t device, int16_t slot) {
    if (!validDevice(device) || slot < 0 || slot >= kSlots) return 0;
    if (ModTxRx::TxCommand(device, Protocol::kCmdRecall, uint8_t(slot), 0, 0, 0, 0, 0, 0, 0) != 0) return 0;
    // For a unit marked offline the read-back is skipped, yet the slot still becomes the current
    // program and the function returns -1.
    if (Devices::record(device).IsOnline != 0) {
        MBT::ReadParams(device, DI::Live);
        if (!isSub(device)) {
            ModFirTransfer::ReadSatFirBlock(device, 0, 0);
            ModFirTransfer::ReadSatFirBlock(device, 0, 1);
            ModFirTransfer::ReadSatFirBlock(device, 1, 2);
            ModFirTransfer::ReadSatFirBlock(device, 2, 2);
            // A program stored before the unit's loads changed may lie under their floor.
            editWindowPort(device).ApplyHardLimiterMinimum(device);
        }
        ServiceWindows::hooks().PrintDeviceIdentity(device);
    }
    infoBlock(device)[Info::CurrentProgram] = uint8_t(slot);
    ModBackup::ShowRestoredDevice(device);
    return -1;
}

void LinkReadEeprom_SAT(int16_t device) { ModLinkCopy::CopyRecalledProgramToLinkedDevices(device); }

void LinkReadEeprom_SUB(int16_t device) {
    // The target's image is overwritten before WriteParams sends, and the apply command follows
    // the data.
    ModLinkCopy::ForEachLinkedDevice(device, {.subUnits = true}, [device](int16_t target) {
        auto& images = DI::state();
        images.SubParams[size_t(target)] = images.SubParams[size_t(device)];
        MBT::WriteParams(target, DI::Live);
        ModTxRx::TxCommand(target, Protocol::kCmdApply, 0, 0, 0, 0, 0, 0, 0, 0);
        // This return ends the visit to this one target only. Units without an open window need no
        // redraw.
        if (Devices::record(target).EditWindowOpen != -1) return;
        // The unit shows what it was just given; nothing shown is sent again.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        platform::FlagScope refresh(globals().RecallRefresh, -1);
        MBT::ShowDeviceParams(target);
        // Only edit pages 0 and 1 redraw the output values and the graph.
        if (EditState::editPage(target) < 2) {
            MBT::ShowOutputParams(target);
            editWindowPort(target).RefreshGraph(target, EditState::editChannel(target));
        }
    });
}

}  // namespace editor::StoredPrograms
