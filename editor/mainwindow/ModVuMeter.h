#pragma once
#include "editor/devicemodel/EditWindowPort.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The 100 ms meter poll: every on-line device in turn is asked for its status (command 24); the
// reply's levels and flags go into the device's MeterBytes row, its change bits start the
// automatic update, and the group and edit windows show the device's state and meters.
namespace editor::ModVuMeter {

constexpr int kMeterBytes = 100;
constexpr int kStatusReplyLength = 23;
constexpr int kChangeByte = 17;  // meter byte of reply byte 21

struct State {
    // Row d holds reply bytes 4..21 of device d's last status reply in bytes 0..17.
    std::array<std::array<uint8_t, kMeterBytes>, 25> MeterBytes{};
    int16_t LinkLockApplied = 0;  // -1 while the windows are locked for a room-EQ program
};
State& state();
void reset();  // state and hooks as at start

// What the edit window and the tile show of a device's status row.
EditStatus editStatusOf(int16_t device);

// What the poll needs of the windows above; the defaults draw nothing.
struct Hooks {
    std::function<void(int16_t lock)> LockAllWindows = [](int16_t) {};
    std::function<void(int16_t group, int16_t device)> ShowGroupMemberState = [](int16_t, int16_t) {};
    std::function<void(int16_t group, int16_t device)> DrawMeters = [](int16_t, int16_t) {};
    std::function<void(int16_t group)> InitGUIBridge = [](int16_t) {};
    // The tile's full-size overlay, hatched or clear, on every tick while the edit window is open.
    std::function<void(int16_t device, bool hatched)> ShowTilePresence = [](int16_t, bool) {};
    // True while some room-EQ client (id 1..24) is connected.
    std::function<bool()> AnyLinkClientConnected;  // default: the link server's client table
};
Hooks& hooks();

// The idle status of an off-line device into RxBuffer bytes 4..21: no flags, 25 degrees,
// gain-reduction codes 120 with the active bit clear, levels at code 0, no change bits.
void ClearMeterReply();

// One tick of TimerVuMeter after its firmware-update requests: the room-EQ lock, then every
// device in use (SAT and SUB sequences). Does nothing while PollPaused is -1. Blocks for each
// status exchange (TxCommand's time-outs and retries) and for any automatic update it starts.
void PollDevices();

}  // namespace editor::ModVuMeter
