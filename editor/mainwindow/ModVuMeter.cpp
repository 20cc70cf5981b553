/*
 * Runs one meter tick over the device table. PollDevices first brings the window lock in line with
 * the link, then asks each used SAT or SUB for its status. The reply lands in the transport's
 * shared RxBuffer, from which 18 bytes are kept as that device's row in MeterBytes. Change bits in
 * a fresh row start a re-read through ModAutoUpdate, and the group and edit windows are then drawn
 * from the row, whether or not it was renewed in this tick.
 */
#include "editor/mainwindow/ModVuMeter.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <algorithm>
#include <span>

namespace editor::ModVuMeter {
namespace {
namespace Info = common::Info;
namespace Protocol = common::Protocol;

State g_state;
Hooks g_hooks;

// An installed hook replaces the table lookup entirely. Without one, entry 0 is skipped and only
// state 1 counts as connected.
bool anyLinkClient() {
    if (g_hooks.AnyLinkClientConnected) return g_hooks.AnyLinkClientConnected();
    const auto& clients = OutsideObjects::state().LinkClientState;
    return std::any_of(clients.begin() + 1, clients.end(), [](int16_t s) { return s == 1; });
}

// LinkLockApplied remembers what the windows were last told, so LockAllWindows is called on a
// change and not on every tick.
void applyLinkLock() {
    EditorGlobals& g = globals();
    if (g.LinkBusy == -1 && g_state.LinkLockApplied == 0) {
        g_hooks.LockAllWindows(-1);
        g_state.LinkLockApplied = -1;
    } else if (g.LinkBusy != -1 && g_state.LinkLockApplied == -1) {
        g_hooks.LockAllWindows(0);
        g_state.LinkLockApplied = 0;
    }
    // A busy flag with no client left to clear it would keep the windows locked, so it is dropped
    // here. This can undo a lock applied a few lines above in the same call.
    if (g.LinkBusy == -1 && !anyLinkClient()) {
        g.LinkBusy = 0;
        if (g_state.LinkLockApplied == -1) {
            g_hooks.LockAllWindows(0);
            g_state.LinkLockApplied = 0;
        }
    }
}

// Polls one device and keeps its row. True when the row now holds a status reply that this
// device gave in this tick, so that its change bits are new.
bool pollStatus(int16_t d, int sender) {
    auto& tx = ModTxRx::state();
    auto& row = g_state.MeterBytes[size_t(d)];
    bool fresh = false;
    if (Devices::record(d).IsOnline == -1) {
        // Nothing received (sending suspended, refused or failed) leaves RxBuffer with an older
        // reply, possibly another device's: it must not become this device's row.
        std::fill(tx.RxBuffer.begin(), tx.RxBuffer.begin() + kStatusReplyLength, uint8_t(0));
        const bool suspended = tx.SuspendSend[0] == -1;
        const int16_t result = ModTxRx::TxCommand(d, Protocol::kCmdStatus, ModTxRx::Params{});
        // The buffer was cleared above, so a framed reply in it now is this device's.
        fresh = !suspended && result == 0 && tx.RxBuffer[0] == 0xF0 && tx.RxBuffer[kStatusReplyLength - 1] == 0xF7;
    }
    // Tested again after the send rather than as an else branch, so a device marked off-line
    // meanwhile gets the resting values at once. Returning false keeps those values from being
    // read as change bits.
    if (Devices::record(d).IsOnline == 0) {
        ClearMeterReply();
        std::copy(tx.RxBuffer.begin() + 4, tx.RxBuffer.begin() + 22, row.begin());
        if (tx.BadReplyFlags[size_t(sender)] != 0) tx.BadReplyFlags[size_t(sender)] = 0;
        return false;
    }
    // The sender's slot is 0 for a SAT and 1 for a SUB. A flagged reply is dropped once: the flag
    // is cleared and the row keeps its previous values.
    if (tx.BadReplyFlags[size_t(sender)] != 0) {
        tx.BadReplyFlags[size_t(sender)] = 0;
        return false;
    }
    if (!fresh) return false;
    std::copy(tx.RxBuffer.begin() + 4, tx.RxBuffer.begin() + 22, row.begin());
    return true;
}

// Only the first group in use that holds the device is refreshed; the search ends there.
void showInGroup(int16_t d, bool sat) {
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        const GroupRecord& group = groups[size_t(g)];
        // Both flags are -1 when set; a project file may hold any non-zero value for set.
        if (group.InUse != 0 && group.Member[size_t(d)] != 0) {
            g_hooks.ShowGroupMemberState(g, d);
            g_hooks.DrawMeters(g, d);
            if (sat) g_hooks.InitGUIBridge(g);
            return;
        }
    }
}

void showInEditWindow(int16_t d, bool sat) {
    if (Devices::record(d).EditWindowOpen != -1) return;
    EditWindowPort& window = editWindowPort(d);
    const EditStatus status = editStatusOf(d);
    window.ShowEditStatus(d, status);
    g_hooks.ShowTilePresence(d, status.hatched);
    const int16_t page = EditState::editPage(d);
    const std::span<const uint8_t> row(g_state.MeterBytes[size_t(d)]);
    window.DrawMeters2(d, row);
    if (page == 0) window.DrawInputGainReduction(d, row);
    else if (page == 1) window.DrawOutputGainReduction(d, 1, row);
    // A SAT's second output has no limiter of its own while bridged; a SUB has no page 2.
    else if (sat && page == 2 && DeviceImages::state().SatInfoBlocks[size_t(d)][Info::OutputMode] == 0)
        window.DrawOutputGainReduction(d, 2, row);
}

void satSequence(int16_t d) {
    // A unit the connect refused for old firmware gets the update window, on-line or not; the
    // tick waits for it.
    auto& requests = MainWindowState::state().FwUpdateRequest;
    // The request is cleared after the window call, so each refusal opens the window once. The
    // inner braces end both flag scopes before the poll below sends anything.
    if (requests[size_t(d)] != 0) {
        auto& tx = ModTxRx::state();
        {
            platform::FlagScope busy(tx.CommBusy[0], -1);
            platform::FlagScope active(tx.FwUpdateActive, -1);
            ServiceWindows::state().FwUpdateDevice = d;
            ServiceWindows::show(ServiceWindows::Window::FwUpdate);
        }
        requests[size_t(d)] = 0;
    }
    if (pollStatus(d, 0)) {
        const uint8_t change = g_state.MeterBytes[size_t(d)][kChangeByte];
        // Bits 1 to 6 report changes; bits 0 and 7 are ignored. For example, 0x2A sets ReReadImage
        // to 1 and ReReadAllNames to 0, and its bits 3 to 6 give 0x28 / 8 = 5 as ChangedTapMask.
        if ((change & 0x7E) != 0) {
            auto& request = ModAutoUpdate::state();
            request.ReReadImage = (change & 0x02) ? 1 : 0;
            request.ReReadAllNames = (change & 0x04) ? 1 : 0;
            request.ChangedTapMask = int16_t((change & 0x78) / 8);
            request.AutoUpdateDevice = d;
            ModAutoUpdate::AutoUpdateSat();
        }
    }
    showInGroup(d, true);
    showInEditWindow(d, true);
}

void subSequence(int16_t d) {
    if (pollStatus(d, 1)) {
        const uint8_t change = g_state.MeterBytes[size_t(d)][kChangeByte];
        // Same test as for a SAT, but only bits 1 and 2 select a re-read. With just higher bits
        // set, AutoUpdateSub still runs with both requests at 0.
        if ((change & 0x7E) != 0) {
            auto& request = ModAutoUpdate::state();
            request.SubRereadBlocks = (change & 0x02) ? 1 : 0;
            request.SubRereadNames = (change & 0x04) ? 1 : 0;
            request.AutoUpdateDevice = d;
            ModAutoUpdate::AutoUpdateSub();
        }
    }
    showInGroup(d, false);
    showInEditWindow(d, false);
}

}  // namespace

State& state() { return g_state; }
void reset() {
    g_state = State{};
    g_hooks = Hooks{};
}
Hooks& hooks() { return g_hooks; }

// Decodes the stored row without sending anything; an index out of range yields a default
// EditStatus.
EditStatus editStatusOf(int16_t d) {
    EditStatus s;
    if (d < 0 || d > kMaxDevices) return s;
    const auto& row = g_state.MeterBytes[size_t(d)];
    s.protect = (row[0] & 0x20) != 0;
    s.autoSleep = (row[16] & 0x01) != 0;
    s.autoStandby = (row[16] & 0x02) != 0;
    // Needs autoStandby decoded first, since standby shows dashes instead of a number. The top bit
    // is masked off, so 0x9E reads as 30.
    s.temperature = s.autoStandby ? QStringLiteral("--") : QString::number(row[1] & 0x7F);
    s.hatched = (row[16] & 0x04) != 0;
    s.online = Devices::record(d).IsOnline == -1;
    s.statusText = QString::fromUtf8(s.online ? tr2("On-line", "在线") : tr2("Off-line", "离线"));
    return s;
}

// Writes a resting reply into the shared buffer. Shifted by four into a row, it gives temperature
// 25, 120 in bytes 2 to 6 and zero elsewhere, so the status flags read as off.
void ClearMeterReply() {
    auto& rx = ModTxRx::state().RxBuffer;
    rx[4] = 0;
    rx[5] = 25;
    for (int i = 6; i <= 10; ++i) rx[size_t(i)] = 120;
    for (int i = 11; i <= 21; ++i) rx[size_t(i)] = 0;
}

void PollDevices() {
    // A pause also holds back the link lock, which stays as it was until polling resumes.
    if (globals().PollPaused == -1) return;
    applyLinkLock();
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse != -1) continue;
        if (isSubKind(r.Kind)) subSequence(d);
        else if (isSatKind(r.Kind)) satSequence(d);
    }
}

}  // namespace editor::ModVuMeter
