/*
 * Brings a whole SAT program from one unit to the units linked with it, and walks the linked units
 * for narrower jobs. Both copy entry points run through one loop that picks partners by link bit
 * and output mode, then serves them one at a time. For each partner the editor's own images are
 * changed first and the unit is written after, so the shared tables, indexed by device number,
 * carry the data. The walkers only filter and leave the work to the callback they are given.
 */
#include "editor/transport/ModLinkCopy.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/MessageBoxes.h"

#include <QStringList>

namespace editor::ModLinkCopy {
namespace {

namespace DI = DeviceImages;
namespace SatParam = common::SatParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

Hooks g_hooks;

// Numbers start at 1. The check has to come before any table access, because a negative number
// cast to size_t would become a huge index.
bool validDevice(int16_t d) { return d >= 1 && d <= kMaxDevices; }

bool hasBit(int16_t d, int16_t bit) {
    return ParamBytes::TestBit(bit, 0, 0, 0, DI::state().SatInfoBlocks[size_t(d)][Info::LinkGroups]) == 1;
}

// The on-line mark is not tested, so a listed unit that is off-line still counts as a partner.
// Equal kinds together with the test against 1 rule out a source of kind 1 as well.
bool isPartner(int16_t s, int16_t t, int16_t bit) {
    const DeviceRecord& target = Devices::record(t);
    return t != s && target.Kind != 1 && target.InUse == -1 && target.Kind == Devices::record(s).Kind &&
           hasBit(s, bit) && hasBit(t, bit);
}

// False when a write to the partner failed: the exit has then marked it off-line and closed its
// link, and the rest of the program is not sent to it. Without a file title the program is a
// recalled one: the whole record goes over and the partner's title stays.
bool copyTo(int16_t s, int16_t t, const QString* fileTitle) {
    auto& images = DI::state();
    // A copy of the source's record, so keeping the partner's protected bytes never alters the
    // source. `own` is a reference to the partner's record and must be read before that record is
    // overwritten below.
    DI::SatParamImage work = images.SatParams[size_t(s)];
    const DI::SatParamImage& own = images.SatParams[size_t(t)];
    const uint8_t recall = images.SatInfoBlocks[size_t(t)][Info::RecallMode];
    // Each recall bit protects its own bytes. With recall 5 (1 + 4) the partner keeps its mutes
    // and input gain but takes the source's input source, since 5 & 2 is 0.
    if (fileTitle && (recall & 0x01)) {
        work[SatParam::InputMute] = own[SatParam::InputMute];
        work[SatParam::OutputMutes] = own[SatParam::OutputMutes];
    }
    if (fileTitle && (recall & 0x02)) work[SatParam::InputSource] = own[SatParam::InputSource];
    if (fileTitle && (recall & 0x04)) work[SatParam::InputGain] = own[SatParam::InputGain];
    // Stored before the hook runs, because the hook works on the partner's record, and the write
    // after it is given only the device number.
    images.SatParams[size_t(t)] = work;
    // The source's steps may lie under what this unit's own loads allow.
    g_hooks.RaiseHardLimiterFloor(t);
    // Block and FIR writes report success as -1, TxCommand as 0, hence the different comparisons.
    // Once `written` is false it stays false, as each later send tests it first.
    bool written = ModBlockTransfer::WriteParams(t, DI::Live) == -1;

    // The editor's copy of every filter follows the source even when the unit cannot.
    auto& taps = FirTaps::state();
    for (int16_t k = 0; k < 2; ++k) {
        taps.InputFirTaps[size_t(t)][size_t(k)] = taps.InputFirTaps[size_t(s)][size_t(k)];
        if (written) written = ModFirTransfer::WriteSatFirBlock(t, 0, k) == -1;
        ModFirTransfer::hooks().ComputeFirResponse(t, 0, k);
    }
    // Outputs are numbered from 1 but their taps are stored from 0: output 2 lies at index 1.
    for (int16_t o = 1; o <= 2; ++o) {
        taps.OutputFirTaps[size_t(t)][size_t(o - 1)] = taps.OutputFirTaps[size_t(s)][size_t(o - 1)];
        if (written) written = ModFirTransfer::WriteSatFirBlock(t, o, 2) == -1;
        ModFirTransfer::hooks().ComputeFirResponse(t, o, 2);
    }
    // A half-written unit is not told to apply what it holds.
    if (written) written = ModTxRx::TxCommand(t, Protocol::kCmdApply, ModTxRx::Params{}) == 0;

    // With the window closed there is nothing to redraw, and the caption is left alone too. An
    // open window is refreshed even after a failed write, since the images have changed either
    // way.
    if (Devices::record(t).EditWindowOpen != -1) return written;
    {
        // The partner shows what it was just given; nothing shown is sent again.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        ModBlockTransfer::ShowDeviceParams(t);
        ModBlockTransfer::ShowOutputParams(t);
        editWindowPort(t).RefreshGraph(t, EditState::editChannel(t));
    }
    if (!fileTitle) return written;
    QString title = *fileTitle;
    while (title.startsWith(QLatin1Char(' '))) title.remove(0, 1);
    // A title of "  Hall" gives the caption " - Hall". The caption is stored before ShowEditTitle
    // is called to show it.
    Devices::state().EditCaptionProgram[size_t(t)] = QStringLiteral(" - ") + title;
    ShowEditTitle(t);
    return written;
}

QString trimmedName(int16_t d) {
    QString name = Devices::record(d).Name;
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
}

}  // namespace

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

// Output mode is not compared here, so -1 does not promise that a copy will reach a partner: the
// copy also skips those in another mode.
int16_t IsSatLinked(int16_t s) {
    if (!validDevice(s)) return 0;
    for (int16_t bit = 0; bit < 3; ++bit) {
        if (!hasBit(s, bit)) continue;
        for (int16_t t = 1; t <= kMaxDevices; ++t)
            if (isPartner(s, t, bit)) return -1;
    }
    return 0;
}

namespace {

int16_t copyToPartners(int16_t s, const QString* fileTitle, const char* english, const char* chinese) {
    // A source that is out of range or no SAT has nothing to copy, which counts as success.
    if (!validDevice(s) || !isSatKind(Devices::record(s).Kind)) return -1;
    const auto& info = DI::state().SatInfoBlocks;
    QStringList failed;
    for (int16_t bit = 0; bit < 3; ++bit) {
        if (!hasBit(s, bit)) continue;
        for (int16_t t = 1; t <= kMaxDevices; ++t) {
            if (!isPartner(s, t, bit)) continue;
            // A partner in another output mode is passed over silently and is not reported as
            // failed.
            if (info[size_t(t)][Info::OutputMode] != info[size_t(s)][Info::OutputMode]) continue;
            // copyTo must stand first in the condition: behind the name test it would be skipped
            // for a name already listed. That test keeps a unit failing under two link bits from
            // being named twice.
            if (!copyTo(s, t, fileTitle) && !failed.contains(trimmedName(t))) failed.append(trimmedName(t));
        }
    }
    if (failed.isEmpty()) return -1;
    // The failure handling tells the user only through an open edit window; a partner's window
    // is usually closed, so the copy says itself which units did not get the program.
    platform::showMessage(QString::fromUtf8(tr2("The program could not be written to the linked device(s): ",
                                                "程序未能写入联动设备：")) +
                              failed.join(QStringLiteral(", ")),
                          QString::fromUtf8(tr2(english, chinese)), platform::Buttons::Ok, platform::Icon::Warning);
    return 0;
}

}  // namespace

int16_t CopySatParamsToLinkedDevices(int16_t s, const QString& fileTitle) {
    // The pointer, not the text, marks a file load, so even an empty title keeps the partner's
    // protected bytes.
    return copyToPartners(s, &fileTitle, "Load Program", "载入程序");
}

int16_t CopyRecalledProgramToLinkedDevices(int16_t s) {
    return copyToPartners(s, nullptr, "Recall Program", "调入预设");
}

void ForEachLinkedDevice(int16_t device, LinkRule rule, const std::function<void(int16_t)>& visit) {
    // The callback can be captured by reference because the walk ends before this function
    // returns. Answering true each time means no group is cut short.
    ForEachLinkedDeviceUntil(device, rule, [&visit](int16_t target) {
        visit(target);
        return true;
    });
}

void ForEachLinkedDeviceUntil(int16_t device, LinkRule rule, const std::function<bool(int16_t)>& visit) {
    if (device < 1 || device > kMaxDevices) return;
    const auto& images = DeviceImages::state();
    // One table serves both source and target, so link bits and output modes are compared within
    // the same kind of info block. It is held by reference: changes made by `visit` are seen when
    // later targets are tested.
    const auto& info = rule.subUnits ? images.SubInfoBlocks : images.SatInfoBlocks;
    const DeviceRecord& source = Devices::record(device);
    for (int16_t bit = 0; bit <= 2; ++bit) {
        if (ParamBytes::TestBit(bit, 0, 0, 0, info[size_t(device)][Info::LinkGroups]) != 1) continue;
        for (int16_t target = 1; target <= kMaxDevices; ++target) {
            const DeviceRecord& t = Devices::record(target);
            if (t.InUse == 0 || target == device) continue;
            // SUB targets need only be some SUB kind, while the others must match the source's
            // kind exactly.
            if (rule.subUnits ? !isSubKind(t.Kind) : (t.Kind == 1 || t.Kind != source.Kind)) continue;
            if (ParamBytes::TestBit(bit, 0, 0, 0, info[size_t(target)][Info::LinkGroups]) != 1) continue;
            if (rule.sameOutputMode && info[size_t(target)][Info::OutputMode] != info[size_t(device)][Info::OutputMode])
                continue;
            if (rule.sameXoverMode && DeviceImages::state().SatParams[size_t(target)][SatParam::XoverMode] !=
                                          DeviceImages::state().SatParams[size_t(device)][SatParam::XoverMode])
                continue;
            if (rule.secondSourceOnly && t.ModelVariant != 1 && t.ModelVariant != 6) continue;
            // Leaves the device loop only. If device 5 answers false under bit 0, devices after 5
            // are skipped for that bit, and bit 1 starts again at device 1. A target sharing both
            // bits can therefore be visited twice, so `visit` must tolerate repeats.
            if (!visit(target)) break;
        }
    }
}

}  // namespace editor::ModLinkCopy
