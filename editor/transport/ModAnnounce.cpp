/*
 * Turns a checked UDP announce into a change of the device table, asking the user where a
 * connection is possible. UDP_DeviceAnnounce first drops messages that are malformed, badly timed
 * or from an address already online, then probes the sender, then looks for a place: a record with
 * the same ID and interface, else an ID-less record with the same address, else a free slot. The
 * AnnouncedDevices list keeps a pair from being asked about again once it has a record, and
 * RemovedDevices keeps a pair without a record from being offered a slot.
 */
#include "editor/transport/ModAnnounce.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/transport/AnnounceListener.h"
#include "platform/ui/MessageBoxes.h"

namespace editor::ModAnnounce {
namespace {

State g_state;

// An entry with an empty ID is skipped, so it can never match. ID and interface name must both
// agree, so the same device on another interface counts as a different one.
bool listed(const std::vector<ModTxRx::AnnouncedPair>& list, const QString& uniqueId, const QString& interfaceName) {
    for (const ModTxRx::AnnouncedPair& pair : list)
        if (!pair.UniqueId.isEmpty() && pair.UniqueId == uniqueId && pair.InterfaceName == interfaceName) return true;
    return false;
}

QString foundText(const QString& deviceName, const QString& host, const QString& uniqueId) {
    return QString::fromUtf8(tr2("Found ", "找到 ")) + deviceName + QStringLiteral("@") + host +
           QStringLiteral(" (UDID:") + uniqueId + QStringLiteral(").") + QStringLiteral("\r\n");
}

QString discoveryTitle(const QString& interfaceName) {
    return interfaceName + QString::fromUtf8(tr2(" Device Discovery", " 发现设备"));
}

bool askConnect(const QString& interfaceName, const QString& deviceName, const QString& host, const QString& uniqueId) {
    const QString text = foundText(deviceName, host, uniqueId) + QString::fromUtf8(tr2("Do you want to connect?", "您想连接吗?"));
    return platform::showMessage(text, discoveryTitle(interfaceName), platform::Buttons::YesNo) == platform::Answer::Yes;
}

// Identity of the slot taken from the announce; the tile shows it at once.
void quietRefresh(int16_t slot, const QString& uniqueId, int16_t interface, const QString& host, const QString& name) {
    DeviceRecord& r = Devices::record(slot);
    r.UniqueId = uniqueId;
    r.Interface = interface;
    r.Address = host;
    r.Name = name;
    DeviceListHooks::hooks().RefreshTileIdentity(slot);
}

// Kind 0 is fixed here because the handler goes on past the probe just for models of that kind.
// Fields not set here, such as GridPosition, keep what the slot held, so the free-slot path sets
// that one itself.
void writeNewRecord(int16_t slot, const QString& uniqueId, int16_t interface, const QString& host, const QString& name) {
    DeviceRecord& r = Devices::record(slot);
    r.SlotIndex = slot;
    r.Address = host;
    r.Kind = 0;
    r.InUse = -1;
    r.IsOnline = 0;
    r.Interface = interface;
    r.EditWindowOpen = 0;
    r.UniqueId = uniqueId;
    r.Name = name;
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString UniqueIdText(const uint8_t* bytes) {
    QString text;
    for (int i = 0; i < 6; ++i) text += SmallHelpers::ByteToHex(bytes[i]);
    return text;
}

// For example, 0x35 gives 3 and 0x80 gives 8, while 0x95 gives 0, the same as a byte from 0x00 to
// 0x0F.
uint8_t KindOfModelByte(uint8_t modelByte) {
    const uint8_t high = uint8_t(modelByte >> 4);
    return high <= 8 ? high : 0;
}

void UDP_DeviceAnnounce(const QString& hostAddress, const std::vector<uint8_t>& msg, bool isReachable) {
    ModTxRx::State& tx = ModTxRx::state();
    if (g_state.Handling == -1) return;
    // The probe below shares the transfer state, so an announce that comes while either channel or
    // the link is busy is dropped, not queued.
    if (tx.CommBusy[0] == -1 || tx.CommBusy[1] == -1 || globals().LinkBusy == -1) return;
    if (msg.size() != size_t(kAnnounceLength)) return;
    // The last byte must equal the low eight bits of the sum of the 25 before it: a sum of 0x1A4
    // needs 0xA4. The length test above makes the fixed indexes valid.
    unsigned sum = 0;
    for (int i = 0; i < kAnnounceLength - 1; ++i) sum += msg[size_t(i)];
    if (uint8_t(sum & 0xFF) != msg[25]) return;
    if (msg[0] != kAnnounceMarker) return;
    // An interface byte past the table names no interface; such a message is not ours.
    const int16_t interface = msg[1];
    if (interface > 2) return;
    platform::FlagScope handling(g_state.Handling, -1);

    const QString uniqueId = UniqueIdText(msg.data() + 3);
    const QString interfaceName = QString::fromLatin1(ValueTables::InterfaceNames[size_t(interface)]);
    const QString deviceName = QString::fromLatin1(ValueTables::ModelNames[0]);

    for (int slot = 1; slot <= kMaxDevices; ++slot) {
        const DeviceRecord& r = Devices::record(slot);
        if (r.InUse == -1 && r.IsOnline == -1 && r.Address == hostAddress) return;
    }
    // The probe blocks, so it comes after the cheaper tests. The model byte is then read from
    // RxBuffer, and a device of any kind but 0 is ignored, which is why ModelNames[0] could be
    // chosen above.
    if (ModTxRx::ProbeDeviceIp(hostAddress) != -1) return;
    if (KindOfModelByte(tx.RxBuffer[4]) != 0) return;

    // Adding the pair to AnnouncedDevices limits this notice to one showing and also steers an
    // offline record in the loop below to the quiet refresh instead of a question.
    if (!isReachable && !listed(tx.AnnouncedDevices, uniqueId, interfaceName)) {
        bool connected = false;
        for (int slot = 1; slot <= kMaxDevices; ++slot) {
            const DeviceRecord& r = Devices::record(slot);
            if (r.InUse == -1 && r.UniqueId == uniqueId && r.Interface == interface && r.IsOnline == -1) connected = true;
        }
        if (!connected) {
            const QString text = foundText(deviceName, hostAddress, uniqueId) +
                                 QString::fromUtf8(tr2("The device is UNREACHABLE!", "无法抵达设备!")) +
                                 QStringLiteral("\r\n") +
                                 QString::fromUtf8(tr2("Please check your network settings.", "请检查网络设置."));
            platform::showMessage(text, discoveryTitle(interfaceName), platform::Buttons::Ok, platform::Icon::Information);
            ModTxRx::AddAnnouncedDevice(tx.AnnouncedDevices, uniqueId, interfaceName);
        }
    }

    DeviceListHooks::Hooks& ui = DeviceListHooks::hooks();
    for (int16_t slot = 1; slot <= kMaxDevices; ++slot) {
        const DeviceRecord& r = Devices::record(slot);
        if (r.InUse != -1 || r.UniqueId != uniqueId || r.Interface != interface) continue;
        if (r.IsOnline == -1) return;
        if (listed(tx.AnnouncedDevices, uniqueId, interfaceName)) {
            quietRefresh(slot, uniqueId, interface, hostAddress, deviceName);
            return;
        }
        const bool yes = askConnect(interfaceName, deviceName, hostAddress, uniqueId);
        // The record takes the announced address and name whatever the answer, and before
        // ConnectDeviceDialog is called for the slot.
        quietRefresh(slot, uniqueId, interface, hostAddress, deviceName);
        if (yes) {
            ui.ConnectDeviceDialog(slot);
        } else {
            Devices::UpdateDeviceName(slot);
            QString name = Devices::record(slot).Name;
            Devices::SetDeviceNameFixed(slot, name);
            ui.PrintDeviceInfo(slot);
            ModTxRx::AddAnnouncedDevice(tx.AnnouncedDevices, uniqueId, interfaceName);
        }
        return;
    }

    if (listed(tx.RemovedDevices, uniqueId, interfaceName)) return;
    // One pass finds the first candidate of each sort. A slot that already holds this address
    // without an ID wins over a free one, so the device does not end up in two slots.
    int16_t reuse = 0;
    int16_t free = 0;
    for (int16_t slot = 1; slot <= kMaxDevices; ++slot) {
        const DeviceRecord& r = Devices::record(slot);
        if (reuse == 0 && r.InUse == -1 && r.Address == hostAddress && r.UniqueId.isEmpty() && r.Kind == 0) reuse = slot;
        if (free == 0 && r.InUse == 0) free = slot;
    }
    if (reuse != 0) {
        if (listed(tx.AnnouncedDevices, uniqueId, interfaceName)) return;
        const bool yes = askConnect(interfaceName, deviceName, hostAddress, uniqueId);
        writeNewRecord(reuse, uniqueId, interface, hostAddress, deviceName);
        QString name = deviceName;
        Devices::SetDeviceNameFixed(reuse, name);
        ui.PrintDeviceInfo(reuse);
        if (yes) ui.ConnectDeviceDialog(reuse);
        else ModTxRx::AddAnnouncedDevice(tx.AnnouncedDevices, uniqueId, interfaceName);
        return;
    }
    if (free != 0) {
        const bool yes = askConnect(interfaceName, deviceName, hostAddress, uniqueId);
        // The question let window events run: the slot may have been taken meanwhile.
        if (Devices::record(free).InUse != 0) return;
        writeNewRecord(free, uniqueId, interface, hostAddress, deviceName);
        // The slot may still hold the position of an earlier device, so it is reset before
        // AssignGridPosition runs.
        Devices::record(free).GridPosition = kNoGridPosition;
        DeviceImages::LoadFactoryDefaults(free, DeviceImages::Live);
        QString name = deviceName;
        Devices::SetDeviceNameFixed(free, name);
        ui.AssignGridPosition(free);
        ui.ShowDeviceWindow(free);
        if (yes) ui.ConnectDeviceDialog(free);
        else ModTxRx::AddAnnouncedDevice(tx.AnnouncedDevices, uniqueId, interfaceName);
    }
}

void attachListener(platform::AnnounceListener& listener) {
    listener.deviceAnnounce = [](const std::string& sender, const std::vector<uint8_t>& bytes, bool reachable) {
        UDP_DeviceAnnounce(QString::fromStdString(sender), bytes, reachable);
    };
}

}  // namespace editor::ModAnnounce
