/*
 * Passes the windows' requests on to the shared ModTxRx state, its transport and its USB serial
 * object, and keeps no state of its own. Several functions forward a single call; writeOneByte and
 * releaseDevice add steps whose order matters.
 */
#include "editor/mainwindow/DeviceLinkOps.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/transport/ModTxRx.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"

namespace editor::DeviceLinkOps {

namespace Protocol = common::Protocol;
int16_t sendCommand(int16_t device, uint8_t command, const Params& params) {
    return ModTxRx::TxCommand(device, command, params);
}

bool channelOpen(int16_t device) { return ModTxRx::transport().isOpen(device); }
void closeChannel(int16_t device) { ModTxRx::transport().close(device); }
bool usbConnected() { return ModTxRx::usbSerial().IsConnected(); }
void usbDisconnect() { ModTxRx::usbSerial().Disconnect(); }

QStringList hostAddresses() {
    QStringList out;
    for (const std::string& a : ModTxRx::transport().hostAddresses()) out << QString::fromStdString(a);
    return out;
}

// Returned by reference, so that a caller can set the flag for a while and then restore it.
int16_t& commBusy() { return ModTxRx::state().CommBusy[0]; }
int16_t& suspendSend() { return ModTxRx::state().SuspendSend[0]; }

void addAnnouncedDevice(const QString& uniqueId, const QString& interfaceName) {
    ModTxRx::AddAnnouncedDevice(ModTxRx::state().AnnouncedDevices, uniqueId, interfaceName);
}

// The same helper as for announced devices, here filling the other list.
void addRemovedDevice(const QString& uniqueId, const QString& interfaceName) {
    ModTxRx::AddAnnouncedDevice(ModTxRx::state().RemovedDevices, uniqueId, interfaceName);
}

void writeOneByte(int16_t device, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t value) {
    // The data byte goes into the shared buffer before the command is sent; the parameters carry
    // only the address and the length 1.
    ModTxRx::state().TxDataBuffer[0] = value;
    ModTxRx::TxCommand(device, Protocol::kCmdBlockWrite, Params{a1, a2, a3, 0, 1, 0, 0, 0});
}

void releaseDevice(int16_t device) {
    DeviceRecord& r = Devices::record(device);
    if (r.IsOnline != -1) return;
    // Sent before the channel or USB link is closed and while the device still counts as on-line.
    ModTxRx::TxCommand(device, Protocol::kCmdRelease, Params{});
    r.IsOnline = 0;
    if (r.Interface != 0) {
        if (channelOpen(device)) {
            closeChannel(device);
            // Keeps the index within 0 to 2; an interface value of 5 would take name 2.
            const int iface = std::clamp<int>(r.Interface, 0, 2);
            addAnnouncedDevice(r.UniqueId, QString::fromLatin1(ValueTables::InterfaceNames[size_t(iface)]));
        }
    } else if (usbConnected()) {
        usbDisconnect();
    }
}

}  // namespace editor::DeviceLinkOps
