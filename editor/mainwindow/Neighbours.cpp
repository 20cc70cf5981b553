/*
 * Tells the user in a message box that a device's firmware cannot be updated from this editor,
 * naming the device, its address and its firmware version; it changes no state and starts no
 * transfer.
 */
#include "editor/mainwindow/Neighbours.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/base/ByteStream.h"
#include "platform/ui/MessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace editor::Neighbours {

// The caller must pass a device number the tables cover, because it indexes them unchecked.
void ShowFirmwareUpdate(int16_t device) {
    const auto& main = MainWindowState::state();
    const DeviceRecord& r = Devices::record(device);
    // A device with no version text of its own is shown with the shared offline text.
    const QString version = main.FirmwareVersionText[size_t(device)].isEmpty() ? main.OfflineFirmwareText
                                                                                 : main.FirmwareVersionText[size_t(device)];
    platform::showMessage(
        tr2("Device ", "设备 ") + r.Name.trimmed() + " (" + r.Address + tr2("), firmware ", "), 固件 ") + version +
            tr2(":\r\nthe firmware update is not available in this version of the editor.",
                ":\r\n此版本的编辑器尚不能更新固件。"),
        tr2("Firmware Update", "固件更新"), platform::Buttons::Ok, platform::Icon::Information);
}

}  // namespace editor::Neighbours
