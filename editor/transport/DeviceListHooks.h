#pragma once
#include <cstdint>
#include <functional>

// What discovery (announces and the IP search) needs of the main window and the tiles above
// this layer. The main window installs them at load; the defaults do nothing, so the device
// list is still filled in correctly when no window is there (tests, start-up).
namespace editor::DeviceListHooks {

struct Hooks {
    // Gives the slot a free cell of the tile grid (GridPosition).
    std::function<void(int16_t slot)> AssignGridPosition = [](int16_t) {};
    // Creates the slot's tile when it has none, and shows it.
    std::function<void(int16_t slot)> ShowDeviceWindow = [](int16_t) {};
    // Writes the record's name, address, interface and status into the tile.
    std::function<void(int16_t slot)> PrintDeviceInfo = [](int16_t) {};
    // Shows the tile's unique ID, interface name, address and name from the record.
    std::function<void(int16_t slot)> RefreshTileIdentity = [](int16_t) {};
    // The main window's connect dialog for the slot (modal; the dialog reports failures itself).
    std::function<void(int16_t slot)> ConnectDeviceDialog = [](int16_t) {};
};

Hooks& hooks();
void resetHooks();

}  // namespace editor::DeviceListHooks
