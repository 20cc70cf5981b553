#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class TcpTransport;
class UsbSerial;
}

// The one exit through which every command reaches a device, over TCP or the USB serial link,
// with its replies, acknowledgements, reconnection and failure handling.
namespace editor::ModTxRx {

constexpr int kBufferSize = 769;  // TxDataBuffer and RxBuffer, index 0..768
constexpr int kProbeChannel = 25;
constexpr int kMaxUsbPort = 72;

using Params = std::array<uint8_t, 8>;

struct AnnouncedPair {
    QString UniqueId;       // 12 hex digits; empty marks a free entry
    QString InterfaceName;  // "WLAN" or "LAN"
};

struct State {
    std::array<int16_t, 3> SuspendSend{};   // [0] -1: every TxCommand returns 0 at once; [2] no failure message
    std::array<int16_t, 2> CommBusy{};      // [0] -1 while an exchange is repeated or a device operation runs
    std::array<int16_t, 2> BadReplyFlags{}; // [0] SAT sender, [1] SUB sender: last call ended on a bad reply
    int16_t FwUpdateActive = 0;             // -1 while the firmware-update window is open
    int16_t UsbComPort = 1;                 // "COM" n of the USB link, 1..72
    int16_t RetryWindowShown = 0;
    int16_t RetryWindowArmed = 0;
    std::array<uint8_t, 25> DeviceAddressBytes{};
    std::array<uint8_t, kBufferSize> TxDataBuffer{};
    std::array<uint8_t, kBufferSize> RxBuffer{};
    std::vector<AnnouncedPair> AnnouncedDevices = std::vector<AnnouncedPair>(25);
    std::vector<AnnouncedPair> RemovedDevices = std::vector<AnnouncedPair>(25);
};

State& state();
void reset();  // state, settings and hooks as at start; the installed links stay

// Product timings; a test shortens the pause here and the time-outs in the transports' settings.
struct Settings {
    int readTimeoutMs = 4000;
    int reopenTimeoutMs = 2000;
    int reconnectPauseMs = 100;
    int probeOpenTimeoutMs = 2000;
};
Settings& settings();

// What the exit needs of the windows above it. Defaults do nothing harmful.
struct Hooks {
    std::function<void(int16_t device)> PrintDeviceStatus = [](int16_t) {};  // refresh the tile's status text
    std::function<bool(int16_t device)> IsEditWindowOpen;  // default: the record's EditWindowOpen is -1
};
Hooks& hooks();

// The link objects the main window creates at start. Not owned; nullptr puts back a default one.
void installTransport(platform::TcpTransport* transport);
void installUsbSerial(platform::UsbSerial* usb);
platform::TcpTransport& transport();
platform::UsbSerial& usbSerial();

// The frame for a command: 13 bytes; command 7 carries TxDataBuffer 0..8 (14 bytes); command 23
// carries TxDataBuffer 0..n-1 (n + 10 bytes, n from p4 and p5). Empty when n exceeds the buffer.
std::vector<uint8_t> DeviceFrame(uint8_t addressByte, uint8_t command, const Params& params);
// Expected reply length; sender 0 SAT, 1 SUB. 0 when a block read asks more than RxBuffer holds.
int ReplyLength(int sender, uint8_t command, const Params& params);

// 0 for success or refusal (nothing sent), -1 for failure. Blocks the calling thread for up to
// the read time-out per attempt and the reopen time-out per reconnection.
int16_t TxCommand(int16_t index, uint8_t command, const Params& params = {});
int16_t TxCommand(int16_t index, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4,
                  uint8_t p5, uint8_t p6, uint8_t p7, uint8_t p8);
int16_t TxCommand_SAT(int16_t index, uint8_t command, const Params& params);
int16_t TxCommand_SUB(int16_t index, uint8_t command, const Params& params);
// One command to a unit even when a failure has marked it off-line, without the failure message:
// for putting back what an interrupted operation changed on the unit. The unit's on-line mark is
// left as it was found, and a unit that was off-line has its connection closed again after.
int16_t TxCommandOnce(int16_t index, uint8_t command, const Params& params);

// -1 when address answered the identity probe with 13 bytes (in RxBuffer 0..12), 0 otherwise.
int16_t ProbeDeviceIp(const QString& address);
// -1 when a device answered identify on one of COM1..COM72 (UsbComPort holds it), 0 when none did.
int16_t FindUsbDevice(int16_t index);
void AddAnnouncedDevice(std::vector<AnnouncedPair>& list, const QString& uniqueId, const QString& interfaceName);

}  // namespace editor::ModTxRx
