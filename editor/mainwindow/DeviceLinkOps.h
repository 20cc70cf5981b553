#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The few device-link operations the main window's windows use: send a command, test and close
// a device's network channel, the USB link, the busy flag and the announce lists. One place, so
// the windows stay thin.
namespace editor::DeviceLinkOps {

using Params = std::array<uint8_t, 8>;

int16_t sendCommand(int16_t device, uint8_t command, const Params& params = Params{});  // 0 or -1
bool channelOpen(int16_t device);
void closeChannel(int16_t device);
bool usbConnected();
void usbDisconnect();
QStringList hostAddresses();
int16_t& commBusy();    // CommBusy(0): announces are ignored while it is -1
int16_t& suspendSend(); // SuspendSend(0): TxCommand sends nothing while it is -1
void addAnnouncedDevice(const QString& uniqueId, const QString& interfaceName);
void addRemovedDevice(const QString& uniqueId, const QString& interfaceName);

// A block write of one byte at the 24-bit address a1 a2 a3 (command 23, length 1); the result
// is not used, as for every write the tiles make.
void writeOneByte(int16_t device, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t value);

// Releases an on-line device: command 15 (its result is not used), off-line, and for a network
// device its channel closed and its pair added to the announced list when the channel was open;
// for a USB device the USB link disconnected. Nothing is sent for an off-line device.
void releaseDevice(int16_t device);

}  // namespace editor::DeviceLinkOps
