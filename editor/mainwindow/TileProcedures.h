#pragma once
#include <QString>
#include <cstdint>

// The device list's procedures that show a slot on its tile: create and place the tile, and
// write the record's texts onto it.
namespace editor::Tiles {

// Shows and places the tile of a slot in use (off-line, edit window closed). On failure the slot
// is cleared, the out-of-memory notice shown and TileWindowFailed set.
void ShowDeviceWindow(int16_t index);
// Closes the slot's tile, if it has one; the record is left as it is.
void RemoveTile(int16_t index);
void PrintDeviceInfo(int16_t index);
void PrintDeviceStatus(int16_t index);
void PrintDeviceIdentity(int16_t index);

// The device's name on its tile, when it has one.
void ShowTileName(int16_t index, const QString& name);

}  // namespace editor::Tiles
