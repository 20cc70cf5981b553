#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The 10 x 10 grid of tile places in the main window. Cell n lies in row n mod 10 and column
// n div 10; places are in twips relative to the main window's client area.
namespace editor::DeviceGrid {

constexpr int16_t GridCellCount = 100;
constexpr float GridTop = 0;
constexpr float GridLeft = 0;
constexpr float GridRowPitch = 2240;
constexpr float GridColumnPitch = 3165;
constexpr float kTileTopInset = 60;
constexpr float kTileLeftInset = 100;

struct Cell {
    float top = 0;
    float left = 0;
};

struct State {
    std::array<Cell, GridCellCount> Cells{};
};
State& state();
void reset();  // as InitDeviceGrid leaves it

void InitDeviceGrid();
// The cell under a tile's top left corner, row + 10 x column; a corner beyond the last row or
// column counts as that row or column, one before the first as the first.
int16_t GridCellFromPoint(float top, float left);
// The first free cell of rows 0-4, columns 0-6, row by row; 0 when all 35 are taken.
void AssignGridPosition(int16_t device);
// The place of the device's tile (cell top + 60, left + 100); a device with no cell gets 40 and
// keeps it. Does nothing unless the slot is in use. Moves the tile through the tile hook.
void PlaceDeviceWindow(int16_t device);
// "LEFT - ", "RIGHT - ", "SUB - " or empty, from the first group in use that holds the device.
QString GroupRoleCaption(int16_t device);

}  // namespace editor::DeviceGrid
