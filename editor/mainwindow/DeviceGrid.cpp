/*
 * Turns grid cell numbers into tile places and points back into cells. InitDeviceGrid must run
 * first, since the point search and the tile placing both read the one shared table it fills.
 * AssignGridPosition only writes a cell number into the device record; PlaceDeviceWindow turns
 * that number into a place and moves the tile.
 */
#include "editor/mainwindow/DeviceGrid.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/ui/Units.h"

namespace editor::DeviceGrid {
namespace {
State g_state;
}

State& state() { return g_state; }
void reset() { InitDeviceGrid(); }

void InitDeviceGrid() {
    for (int n = 0; n < GridCellCount; ++n) {
        // Cell 23 is row 3, column 2: top 3 x 2240 = 6720, left 2 x 3165 = 6330.
        const int row = n % 10, column = n / 10;
        g_state.Cells[size_t(n)] = Cell{GridTop + row * GridRowPitch, GridLeft + column * GridColumnPitch};
    }
}

int16_t GridCellFromPoint(float top, float left) {
    const auto& cells = g_state.Cells;
    // Row 9 stands unless a span below matches, so a point past the last boundary falls in it. Top
    // 5000 lies between 4480 and 6720 and gives row 2; a point exactly on a boundary belongs to
    // the row that starts there.
    int16_t row = 9;
    if (top < cells[0].top) {
        row = 0;
    } else {
        for (int16_t k = 0; k <= 8; ++k) {
            if (cells[size_t(k)].top <= top && top < cells[size_t(k + 1)].top) { row = k; break; }
        }
    }
    int16_t column = 9;
    if (left < cells[0].left) {
        column = 0;
    } else {
        for (int16_t k = 0; k <= 8; ++k) {
            if (cells[size_t(10 * k)].left <= left && left < cells[size_t(10 * (k + 1))].left) { column = k; break; }
        }
    }
    return int16_t(row + 10 * column);
}

void AssignGridPosition(int16_t device) {
    DeviceRecord& self = Devices::record(device);
    // Set first, so that cell 0 stands when the loops find no free cell.
    self.GridPosition = 0;
    for (int r = 0; r <= 4; ++r) {
        for (int c = 0; c <= 6; ++c) {
            const int16_t candidate = int16_t(r + 10 * c);
            bool taken = false;
            for (int d = 1; d <= kMaxDevices && !taken; ++d) {
                const DeviceRecord& other = Devices::record(d);
                // The device's own entry and slots not in use block no cell.
                taken = d != device && other.InUse != 0 && other.GridPosition == candidate;
            }
            if (!taken) {
                self.GridPosition = candidate >= GridCellCount ? int16_t(40) : candidate;
                return;
            }
        }
    }
}

void PlaceDeviceWindow(int16_t device) {
    DeviceRecord& r = Devices::record(device);
    if (r.InUse != -1) return;
    // Cell 40 is row 0, column 4, so the tile lands at top 60, left 12760.
    if (r.GridPosition > GridCellCount - 1 || r.GridPosition < 0) r.GridPosition = 40;
    const Cell& cell = g_state.Cells[size_t(r.GridPosition)];
    FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)];
    if (!tile) return;
    tile->placeAt(cell.top + kTileTopInset, cell.left + kTileLeftInset);
}

QString GroupRoleCaption(int16_t device) {
    for (const GroupRecord& g : Groups::state().ZelvoGroups) {
        if (g.InUse == 0 || g.Member[size_t(device)] == 0) continue;
        if (g.Role[RoleLeft] == device) return QStringLiteral("LEFT - ");
        if (g.Role[RoleRight] == device) return QStringLiteral("RIGHT - ");
        if (g.Role[RoleSub] == device) return QStringLiteral("SUB - ");
        // A member without a role ends the search here; later groups are not consulted.
        return QString();
    }
    return QString();
}

}  // namespace editor::DeviceGrid
