/*
 * Switches the device windows, the group windows and the main toolbar on or off together.
 */
#include "editor/mainwindow/WindowLock.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"

#include <QToolBar>

namespace editor {

void LockAllWindows(int16_t lock) {
    // Only -1 locks: its complement is 0. For lock 0 the complement is -1, which enables, and so
    // does any other value.
    const bool enabled = int16_t(~lock) != 0;
    auto& main = MainWindowState::state();
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse == 0) continue;
        if (FrmDevice* tile = main.DeviceTiles[size_t(d)]) tile->setEnabled(enabled);
        if (r.EditWindowOpen != 0)
            if (QWidget* window = EditState::windowOf(d)) window->setEnabled(enabled);
    }
    // The group windows reach the unit being corrected as much as its own window does.
    ModGroups::LockGroupWindows(lock);
    // Only the toolbar is switched, not the main window, which would take its children with it.
    if (main.MainWindow) main.MainWindow->Toolbar1->setEnabled(enabled);
}

}  // namespace editor
