#pragma once
#include <QString>
#include <array>
#include <cstdint>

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

}  // namespace Devices
}  // namespace editor
