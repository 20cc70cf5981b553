/*
 * Brings the editor's copy of a device up to date from the device itself. AutoUpdateSat and
 * AutoUpdateSub work on the device in AutoUpdateDevice: they read the requested blocks into
 * read-back buffers, then either copy these whole, when the edit window is closed or another
 * program was recalled, or let the Refresh functions compare them with the live images and redraw
 * what differs. The request fields in the shared State are cleared once served, and SuspendSend is
 * held at -1 while the edit window is refilled. Comparisons must run before the live images are
 * overwritten.
 */
#include "editor/transport/ModAutoUpdate.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <algorithm>
#include <functional>
#include <array>
#include <utility>

namespace editor::ModAutoUpdate {
namespace {

namespace DI = DeviceImages;
namespace SatParam = common::SatParam;
namespace Info = common::Info;

State g_state;
Hooks g_hooks;

bool validDevice(int16_t d) { return d >= 1 && d <= kMaxDevices; }
bool editWindowOpen(int16_t d) { return Devices::record(d).EditWindowOpen == -1; }
bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }

// Takes bytes [first, first + count) of `from` into `to`; true when any differed.
template <size_t N>
bool take(std::array<uint8_t, N>& to, const std::array<uint8_t, N>& from, int first, int count = 1) {
    bool changed = false;
    for (int i = first; i < first + count; ++i) {
        if (to[size_t(i)] != from[size_t(i)]) changed = true;
        to[size_t(i)] = from[size_t(i)];
    }
    return changed;
}

template <size_t N>
bool differs(const std::array<uint8_t, N>& a, const std::array<uint8_t, N>& b, int first, int count = 1) {
    return !std::equal(a.begin() + first, a.begin() + first + count, b.begin() + first);
}

// Bits 0 and 1 stand for the two input slots, bits 2 and 3 for outputs 1 and 2, which are read as
// slot 2. A mask of 10 (binary 1010) reads input slot 1 and output 2.
void readChangedTaps(int16_t d) {
    const int16_t mask = g_state.ChangedTapMask;
    for (int16_t slot = 0; slot < 2; ++slot)
        if (mask & (1 << slot)) ModFirTransfer::ReadSatFirBlock(d, 0, slot);
    for (int16_t output = 1; output <= 2; ++output)
        if (mask & (1 << (output + 1))) ModFirTransfer::ReadSatFirBlock(d, output, 2);
    g_state.ChangedTapMask = 0;
}

void rebuildTitle(int16_t d) {
    Devices::state().EditCaptionProgram[size_t(d)] = ProgramCaption(d);
    if (editWindowOpen(d)) ShowEditTitle(d);
}

// What a connected room-EQ program works on, compared between the device's new values and the
// editor's; sets the notice flags.
void compareForZaz(int16_t d) {
    // ZazKind picks the bits that matter: 0 looks at input bypass bit 0; 1 and 2 look at the
    // crossover mode first, then at the bits of output 1 or 2; 3 and 4 look at the inputs. Kind 4,
    // for example, compares input EQ bypass bit 2 and FIR enable bit 1. Other kinds set nothing.
    const auto& next = DI::state().SatReadback[size_t(d)];
    const auto& now = DI::state().SatParams[size_t(d)];
    const int16_t k = globals().ZazKind;
    auto bypassChanged = [&] {
        g_state.ZazNotifyPending = -1;
        g_state.ZazBypassChanged = -1;
        g_state.ZazModeChanged = 0;
    };
    auto bitDiffers = [&](int byte, int n) { return bit(next[size_t(byte)], n) != bit(now[size_t(byte)], n); };
    if (k == 0) {
        if (bitDiffers(SatParam::InputEqBypass, 0)) bypassChanged();
    } else if (k == 1 || k == 2) {
        // A mode change hides a bypass change read at the same time, so one notice carries one
        // reason.
        if (next[SatParam::XoverMode] != now[SatParam::XoverMode]) {
            g_state.ZazNotifyPending = -1;
            g_state.ZazModeChanged = -1;
            g_state.ZazBypassChanged = 0;
        } else if (bitDiffers(SatParam::OutputEqBypass, k - 1) || bitDiffers(SatParam::OutputFirEnable, k - 1)) {
            bypassChanged();
        }
    } else if (k == 3 || k == 4) {
        if (bitDiffers(SatParam::InputEqBypass, k - 2) || bitDiffers(SatParam::InputFirEnable, k - 3)) bypassChanged();
    }
}

// Sends the pending notice if the linked device is this one: value 2 for a mode change, 1 for a
// bypass change. The flags are cleared even when nothing is sent, so an old change cannot be
// reported in a later update.
void notifyZaz(int16_t d) {
    if (globals().LinkBusy == -1 && globals().LinkDeviceIndex == d && g_state.ZazNotifyPending == -1) {
        const uint8_t value = uint8_t(2 * (g_state.ZazModeChanged == -1 ? 1 : 0) + (g_state.ZazBypassChanged == -1 ? 1 : 0));
        g_hooks.NotifyZazProgram(d, globals().ZazKind, value);
    }
    g_state.ZazNotifyPending = 0;
    g_state.ZazBypassChanged = 0;
    g_state.ZazModeChanged = 0;
}

// Reading a parameter image back may fill an empty FIR design block (bytes 503-516) of the live
// record and write it to the device. An automatic update only shows what the device holds: while
// it reads, nothing is written, and the live design block stays as it was until the update takes
// over what it read.
class ReadOnlyReads {
public:
    explicit ReadOnlyReads(int16_t device) : m_device(device) {
        const auto& live = DI::state().SatParams[size_t(device)];
        std::copy(live.begin() + SatParam::FirDesign, live.begin() + SatParam::FirDesign + SatParam::FirDesignBytes,
                  m_design.begin());
        // The swap keeps the real function for the destructor, and a do-nothing one takes its
        // place so that calls made during the reads still have a target.
        std::swap(m_write, DI::hooks().writeDeviceBlock);
        DI::hooks().writeDeviceBlock = [](int16_t, int32_t, const uint8_t*, int16_t) {};
    }
    ~ReadOnlyReads() {
        DI::hooks().writeDeviceBlock = std::move(m_write);
        auto& live = DI::state().SatParams[size_t(m_device)];
        std::copy(m_design.begin(), m_design.end(), live.begin() + SatParam::FirDesign);
    }
    // A copy that died early would put the write function back while the original still guards the
    // reads.
    ReadOnlyReads(const ReadOnlyReads&) = delete;
    ReadOnlyReads& operator=(const ReadOnlyReads&) = delete;

private:
    int16_t m_device;
    std::array<uint8_t, SatParam::FirDesignBytes> m_design{};
    decltype(DI::Hooks::writeDeviceBlock) m_write;
};

// The info block's fields both kinds compare one by one (the locks, the group offsets and group
// EQ, the link bits), each shown only when it changed; `groupEqShown` says whether the page shown
// draws the group EQ.
void takeInfoFields(int16_t d, DI::DeviceInfoBlock& live, const DI::DeviceInfoBlock& next, bool groupEqShown) {
    EditWindowPort& port = editWindowPort(d);
    const bool open = editWindowOpen(d);
    port.SyncNoiseGenerator(d);
    // In these conditions take comes first because it also copies: with the operands swapped, a
    // closed window would leave the old byte in the live block.
    if (take(live, next, Info::GuiLock) && open && !port.AdministratorLoggedIn(d)) port.ShowGuiLock(d);
    if (take(live, next, Info::PanelLock) && open) port.ShowPanelLock(d);
    if (take(live, next, Info::GroupDelay, 3) && open) port.ShowGroupDelayOffset(d);
    if (take(live, next, Info::GroupGain) && open) port.ShowGroupGainOffset(d);
    if (take(live, next, Info::GroupEqBypass)) {
        port.SumGroupEqResponse(d);
        if (open && groupEqShown) port.RefreshGraph(d, 0);
    }
    for (int16_t k = 0; k < 5; ++k) {
        const bool changed = differs(live, next, Info::GroupEqType + k) ||
                             differs(live, next, Info::GroupEqFreqHigh + k) ||
                             differs(live, next, Info::GroupEqFreqLow + k) || differs(live, next, Info::GroupEqQ + k) ||
                             differs(live, next, Info::GroupEqGain + k);
        if (!changed) continue;
        // Each band has five bytes, one per field, spaced GroupEqBandCount apart: field 3 of band
        // 2 is at GroupEqType + 3 * GroupEqBandCount + 2. All five are copied before the band's
        // response is computed, so the live block does not hold a mix of old and new then.
        for (int field = 0; field < 5; ++field)
            take(live, next, Info::GroupEqType + Info::GroupEqBandCount * field + k);
        port.ComputeGroupEqBandResponse(d, k);
        port.SumGroupEqResponse(d);
        if (open && groupEqShown) port.RefreshGraph(d, 0);
    }
    take(live, next, Info::LinkGroups);
}

// The running program's lock flag, parameter byte `lockByte`, kept with the program's name.
template <size_t N>
void takeProgramLock(int16_t d, std::array<uint8_t, N>& live, const std::array<uint8_t, N>& next, int lockByte,
                     const DI::DeviceInfoBlock& info) {
    if (!take(live, next, lockByte)) return;
    // The low seven bits are the program index: 0x83 gives 3. An index of kPrograms or more has no
    // entry in ProgramLocks and is left out.
    const int program = info[Info::CurrentProgram] & 0x7F;
    if (program < ModBlockTransfer::kPrograms)
        ModBlockTransfer::state().ProgramLocks[size_t(d)][size_t(program)] = live[size_t(lockByte)];
}

// A recalled program replaces the whole info block, and the window's refresh shows the program,
// not the block: the locks, the user level they leave and an open settings window follow the new
// block as a section update would. `before` is the block the window showed.
void showRecalledInfo(int16_t d, const DI::DeviceInfoBlock& before, const DI::DeviceInfoBlock& info,
                      const std::function<void(int16_t)>& initSettings) {
    EditWindowPort& port = editWindowPort(d);
    if (info[Info::GuiLock] != before[Info::GuiLock] && !port.AdministratorLoggedIn(d)) port.ShowGuiLock(d);
    if (info[Info::PanelLock] != before[Info::PanelLock]) port.ShowPanelLock(d);
    if (g_hooks.IsSettingsWindowOpen(d)) initSettings(d);
}

// Tied to scope so that the label is hidden again on the early returns too.
struct GuiUpdatingLabel {
    GuiUpdatingLabel() { g_hooks.ShowGuiUpdating(true); }
    ~GuiUpdatingLabel() { g_hooks.ShowGuiUpdating(false); }
};

}  // namespace

State& state() { return g_state; }
void reset() {
    g_state = State{};
    g_hooks = Hooks{};
}
Hooks& hooks() { return g_hooks; }

// The program is stored from 0 and shown from 1: a byte of 0x84 gives index 4 and the text " - P5:
// " before the name. SUB and SAT kinds take the block and the name from different places; an
// invalid device gives an empty string.
QString ProgramCaption(int16_t d) {
    if (!validDevice(d)) return {};
    const bool sub = isSubKind(Devices::record(d).Kind);
    const auto& info = sub ? DI::state().SubInfoBlocks[size_t(d)] : DI::state().SatInfoBlocks[size_t(d)];
    const QString name = sub ? DI::GetSubProgramName(d) : ModBlockTransfer::GetSatProgramName(d);
    return QStringLiteral(" - P") + QString::number((info[Info::CurrentProgram] & 0x7F) + 1) + QStringLiteral(": ") +
           name;
}

// Runs in three steps: read what was requested, choose how to take it over, then notify. With the
// edit window closed the images are copied whole; after a program change they are copied and the
// window is refilled; otherwise the Refresh functions work out the differences while the old
// values still stand.
void AutoUpdateSat() {
    const int16_t d = g_state.AutoUpdateDevice;
    if (!validDevice(d)) return;
    EditWindowPort& port = editWindowPort(d);
    GuiUpdatingLabel label;
    auto& images = DI::state();

    // Only what was read in this update, successfully, is taken over: SatInfoReadback is shared
    // by every SAT device and SatReadback may hold an older read-back.
    bool infoRead = false;
    bool paramsRead = false;
    {
        // This scope must end before the read image is taken over: the destructor puts the old
        // design block back into the live record and would otherwise overwrite the new one.
        ReadOnlyReads readOnly(d);
        if (g_state.ReReadImage == 1) {
            infoRead = ModBlockTransfer::ReadSatInfoBlock(d, DI::Readback) == -1;
            paramsRead = ModBlockTransfer::ReadSatParams(d, DI::Readback) == -1;
            if (paramsRead) {
                // The output mode in the parameter image is replaced by the one from the info
                // block: the fresh block if its read succeeded, else the live one.
                const auto& modeSource = infoRead ? images.SatInfoReadback : images.SatInfoBlocks[size_t(d)];
                images.SatReadback[size_t(d)][SatParam::ProgramOutputMode] = modeSource[Info::OutputMode];
            }
            g_state.ReReadImage = 0;
        }
        if (g_state.ReReadAllNames == 1) {
            ModBlockTransfer::ReadSatProgramNames(d);
            g_state.ReReadAllNames = 0;
        } else {
            const auto& info = infoRead ? images.SatInfoReadback : images.SatInfoBlocks[size_t(d)];
            ModBlockTransfer::ReadSatProgramName(d, int16_t(info[Info::CurrentProgram] & 0x7F));
        }
    }

    if (!editWindowOpen(d)) {
        if (infoRead) images.SatInfoBlocks[size_t(d)] = images.SatInfoReadback;
        if (paramsRead) images.SatParams[size_t(d)] = images.SatReadback[size_t(d)];
        readChangedTaps(d);
        Devices::UpdateDeviceName(d);
        if (infoRead && g_hooks.IsSettingsWindowOpen(d)) g_hooks.InitSettings_SAT(d);
        notifyZaz(d);
        return;
    }
    // The top bit is masked out: 0x02 against 0x82 is the same program, 0x02 against 0x03 is a
    // change. A failed info read counts as no change.
    const bool programChanged =
        infoRead &&
        ((images.SatInfoBlocks[size_t(d)][Info::CurrentProgram] ^ images.SatInfoReadback[Info::CurrentProgram]) &
         0x7F) != 0;
    if (programChanged) {
        // A real copy, because the live block is replaced on the next line and showRecalledInfo
        // needs the old one.
        const DI::DeviceInfoBlock before = images.SatInfoBlocks[size_t(d)];
        images.SatInfoBlocks[size_t(d)] = images.SatInfoReadback;
        if (paramsRead) images.SatParams[size_t(d)] = images.SatReadback[size_t(d)];
        readChangedTaps(d);
        Devices::UpdateDeviceName(d);
        {
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            ModBlockTransfer::ShowDeviceParams(d);
            if (EditState::editPage(d) < 5) {
                ModBlockTransfer::ShowOutputParams(d);
                port.RefreshGraph(d, g_hooks.SatOutputPage(d));
            }
        }
        showRecalledInfo(d, before, images.SatInfoBlocks[size_t(d)], g_hooks.InitSettings_SAT);
        rebuildTitle(d);
    } else {
        readChangedTaps(d);
        // This has to come before RefreshSatEditPages, which makes the live parameters equal to
        // the read-back and leaves nothing to compare.
        if (paramsRead && globals().LinkBusy == -1 && globals().LinkDeviceIndex == d) compareForZaz(d);
        {
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            // The info block goes first because RefreshSatEditPages looks up the current program
            // in the live block to file the lock flag.
            if (infoRead) RefreshSatWindows(d);
            if (paramsRead) RefreshSatEditPages(d);
            const int16_t page = EditState::editPage(d);
            if (editWindowOpen(d) && page < 5) port.RefreshGraph(d, (page == 1 || page == 2) ? page : 0);
        }
        rebuildTitle(d);
    }
    notifyZaz(d);
}

// Call this after a successful read of this device's block, since the buffer compared carries no
// device index.
void RefreshSatWindows(int16_t d) {
    if (!validDevice(d)) return;
    auto& live = DI::state().SatInfoBlocks[size_t(d)];
    const auto& next = DI::state().SatInfoReadback;
    const int16_t page = EditState::editPage(d);
    takeInfoFields(d, live, next, page == 0 || page == 3 || page == 4);
    if (take(live, next, Info::OutputMode) && editWindowOpen(d)) g_hooks.LayoutEditSatByMode(d);
    // Bytes that no test above covers come over here without a redraw. Copying earlier would make
    // the comparisons come out equal.
    live = next;
    if (g_hooks.IsSettingsWindowOpen(d)) g_hooks.InitSettings_SAT(d);
}

// Copies section by section, then the whole image at the end. The lock flag and the FIR design are
// handled even with the edit window closed; the display calls are not.
void RefreshSatEditPages(int16_t d) {
    if (!validDevice(d)) return;
    EditWindowPort& port = editWindowPort(d);
    auto& live = DI::state().SatParams[size_t(d)];
    const auto& next = DI::state().SatReadback[size_t(d)];
    const bool open = editWindowOpen(d);
    const int16_t page = EditState::editPage(d);

    if (take(live, next, SatParam::InputSource) && open) port.ShowInputSource(d);
    if (open) {
        port.SyncParams(d);
        // FIR names: input slots at 291 + 2j + s, outputs at 438 + 2j + (o - 1).
        auto& names = FirTaps::state().FirNames;
        // Two names are interleaved, so character 3 of input slot 1 is at 291 + 6 + 1 = 298.
        // FirNames holds the inputs at 0 and 1 and the outputs at 2 and 3; each name is fetched
        // once its sixteen bytes are in the live image.
        for (int s = 0; s < 2; ++s) {
            for (int j = 0; j < 16; ++j) take(live, next, SatParam::InputFirNames + 2 * j + s);
            if (size_t(d) < names.size()) names[size_t(d)][size_t(s)] = Devices::GetFirName(d, int16_t(s), 0);
        }
        for (int o = 1; o <= 2; ++o) {
            for (int j = 0; j < 16; ++j) take(live, next, SatParam::OutputFirNames + 2 * j + (o - 1));
            if (size_t(d) < names.size()) names[size_t(d)][size_t(1 + o)] = Devices::GetFirName(d, 2, int16_t(o));
        }
        SmallHelpers::SetFirNameToolTip(d, 0, 0);
        SmallHelpers::SetFirNameToolTip(d, 1, 0);
        if (page == 1 || page == 2) SmallHelpers::SetFirNameToolTip(d, 2, page);
    }
    takeProgramLock(d, live, next, SatParam::ProgramLock, DI::state().SatInfoBlocks[size_t(d)]);
    // Taken once before the loop: a second take would find the bytes equal, and output 2 would
    // miss the change.
    const bool modeChanged = take(live, next, SatParam::XoverMode);
    for (int16_t o = 1; o <= 2; ++o) {
        const int c = o - 1;
        // Output 2 is designed from its high-pass frequency pair: a change of it on the unit must
        // redesign the output and refresh what shows it, as a change of its low-pass pair does.
        const std::array<int, 8> design{SatParam::FirLowPassFreqHigh + c,  SatParam::FirWindowType + c,
                                        SatParam::FirLowPassFreqLow + c,   SatParam::FirWindowAttenuation + c,
                                        SatParam::OutputFirTapsHigh + c,   SatParam::OutputFirTapsLow + c,
                                        SatParam::FirHighPassFreqHigh + c, SatParam::FirHighPassFreqLow + c};
        bool designChanged = false;
        for (int byte : design) designChanged = differs(live, next, byte) || designChanged;
        if (designChanged) {
            // All eight bytes are copied before the design runs, since a half-copied pair is a
            // wrong number: going from 0x00FF to 0x0100, a new high byte with the old low one
            // would read 0x01FF.
            for (int byte : design) take(live, next, byte);
            g_hooks.DesignFirXover(d, o);
        }
        if ((modeChanged || designChanged) && open) {
            if (page == 1 || page == 2) g_hooks.ShowXoverOutMode_SAT(d, page);
            if (g_hooks.SatOutputPage(d) == o && g_hooks.IsXoverModeWindowOpen(d)) g_hooks.initFrmOutXoverMode(d);
        }
    }
    live = next;
}

// Follows the same steps as AutoUpdateSat but without FIR taps, the write guard or the link
// notice.
void AutoUpdateSub() {
    const int16_t d = g_state.AutoUpdateDevice;
    if (!validDevice(d)) return;
    EditWindowPort& port = editWindowPort(d);
    GuiUpdatingLabel label;
    auto& images = DI::state();

    // Only what was read in this update, successfully, is taken over: SubInfoReadback is shared
    // by every SUB device and SubReadback may hold an older read-back.
    bool infoRead = false;
    bool paramsRead = false;
    if (g_state.SubRereadBlocks == 1) {
        infoRead = ModBlockTransfer::ReadSubInfoBlock(d, DI::Readback) == -1;
        paramsRead = ModBlockTransfer::ReadSubParams(d, DI::Readback) == -1;
        g_state.SubRereadBlocks = 0;
    }
    if (g_state.SubRereadNames == 1) {
        ModBlockTransfer::ReadSubProgramNames(d);
        g_state.SubRereadNames = 0;
    } else {
        const auto& info = infoRead ? images.SubInfoReadback : images.SubInfoBlocks[size_t(d)];
        ModBlockTransfer::ReadSubProgramName(d, int16_t(info[Info::CurrentProgram] & 0x7F));
    }

    // A reference into the live table, so the assignments below change the device's block itself;
    // the block kept for showRecalledInfo therefore has to be a copy.
    auto& info = images.SubInfoBlocks[size_t(d)];
    if (!editWindowOpen(d)) {
        if (infoRead) info = images.SubInfoReadback;
        if (paramsRead) images.SubParams[size_t(d)] = images.SubReadback[size_t(d)];
        Devices::UpdateDeviceName(d);
        if (infoRead && g_hooks.IsSettingsWindowOpen(d)) g_hooks.InitSettings_SUB(d);
        return;
    }
    const bool programChanged =
        infoRead && ((info[Info::CurrentProgram] ^ images.SubInfoReadback[Info::CurrentProgram]) & 0x7F) != 0;
    if (programChanged) {
        const DI::DeviceInfoBlock before = info;
        info = images.SubInfoReadback;
        if (paramsRead) images.SubParams[size_t(d)] = images.SubReadback[size_t(d)];
        Devices::UpdateDeviceName(d);
        {
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            port.ShowDeviceParams(d);
            port.ShowOutputParams(d);
            port.RefreshGraph(d, EditState::editPage(d));
        }
        showRecalledInfo(d, before, info, g_hooks.InitSettings_SUB);
    } else if (infoRead || paramsRead) {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        if (infoRead) RefreshSubWindows(d);
        if (paramsRead) RefreshSubEditPages(d);
        port.RefreshGraph(d, EditState::editPage(d));
    }
    // Runs even when neither block was read, because the program name was read again above.
    rebuildTitle(d);
}

void RefreshSubWindows(int16_t d) {
    if (!validDevice(d)) return;
    auto& live = DI::state().SubInfoBlocks[size_t(d)];
    const auto& next = DI::state().SubInfoReadback;
    if (take(live, next, Info::Name, Info::NameLength)) Devices::UpdateDeviceName(d);
    takeInfoFields(d, live, next, EditState::editPage(d) == 0);
    live = next;
    if (g_hooks.IsSettingsWindowOpen(d)) g_hooks.InitSettings_SUB(d);
}

// SyncParams is called before the live image is made equal to the read-back, so the full copy must
// stay last.
void RefreshSubEditPages(int16_t d) {
    if (!validDevice(d)) return;
    auto& live = DI::state().SubParams[size_t(d)];
    const auto& next = DI::state().SubReadback[size_t(d)];
    takeProgramLock(d, live, next, common::SubParam::ProgramLock, DI::state().SubInfoBlocks[size_t(d)]);
    editWindowPort(d).SyncParams(d);
    live = next;
}

}  // namespace editor::ModAutoUpdate
