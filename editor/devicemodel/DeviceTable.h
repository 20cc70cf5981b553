#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace editor {

constexpr int kMaxDevices = 24;    // slots 1..24; slot 0 stays empty
constexpr int kDeviceSlots = 25;
constexpr int32_t kNoWindow = 255;
constexpr int16_t kNoGridPosition = 255;

enum DeviceInterface : int16_t { InterfaceUsb = 0, InterfaceWlan = 1, InterfaceLan = 2 };

struct DeviceRecord {
    int16_t IsOnline = 0;        // -1 connected
    int16_t EditWindowOpen = 0;  // -1 while the edit window is open
    int16_t SlotIndex = 0;
    QString Address;             // dotted IP, or "USB"
    int16_t Interface = 0;       // DeviceInterface
    int16_t ModelVariant = 0;
    int16_t InUse = 0;           // -1 holds a device
    uint8_t Kind = 0;            // DeviceKind 0..8; 1 is SUB, 2 no model, others SAT
    QString Name;
    QString UniqueId;            // 12 hex digits
    int16_t GridPosition = kNoGridPosition;  // tile grid cell 0..99
    int32_t TileWindow = kNoWindow;
    int32_t EditWindow = kNoWindow;
};

inline bool isSatKind(int kind) { return kind == 0 || (kind >= 3 && kind <= 8); }
inline bool isSubKind(int kind) { return kind == 1; }

namespace Devices {

struct State {
    std::array<DeviceRecord, kDeviceSlots> DeviceTable{};
    std::array<QString, kDeviceSlots> EditCaptionPrefix;   // "LEFT - ", "RIGHT - ", "SUB - " or empty
    std::array<QString, kDeviceSlots> EditCaptionLink;     // "IP:" + address, or "USB"
    std::array<QString, kDeviceSlots> EditCaptionProgram;  // " - " + program or file name
    int16_t LoadingTileIndex = 0;
    int16_t TileWindowFailed = 0;
};

State& state();
void reset();  // every slot cleared as ClearDeviceRecord leaves it

inline DeviceRecord& record(int index) { return state().DeviceTable.at(size_t(index)); }

void ClearDeviceRecord(int16_t index);

// What the device list needs from the windows above it; the defaults do nothing.
struct Hooks {
    // Shows `name` on the tile of slot `index`.
    std::function<void(int16_t index, const QString& name)> setTileName = [](int16_t, const QString&) {};
};
Hooks& hooks();
void resetHooks();

// The device name of the slot's info block (SubInfoBlocks for kind 1, SatInfoBlocks for SAT
// kinds), blanks trimmed at both ends; empty for any other kind.
QString GetDeviceName(int16_t index);
// Writes the text's characters from byte 5 and blanks up to byte 20; at most 16 characters are
// written. Other kinds: nothing.
void SetDeviceName(int16_t index, const QString& text);
// Pads `text` with blanks to 16 characters (the caller's variable receives it), then writes its
// first 16 characters into bytes 5-20 for kind 1 or a SAT kind.
void SetDeviceNameFixed(int16_t index, QString& text);
// Name := GetDeviceName(index) and shown on the tile, when the slot is in use.
void UpdateDeviceName(int16_t index);
// SAT kinds only: output 0 gives input FIR slot k's name, output 1 or 2 that output's FIR name;
// trimmed. Empty for other kinds or an output outside 0..2.
QString GetFirName(int16_t index, int16_t k, int16_t output);

}  // namespace Devices
}  // namespace editor
