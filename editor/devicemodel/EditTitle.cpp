/*
 * Builds the edit window's caption from the device table and hands it to the port of the device's
 * kind. ComposeEditCaptionLink only returns the link text; the title uses the stored
 * EditCaptionLink, so a changed connection shows once that field is updated.
 */
#include "editor/devicemodel/EditTitle.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"

namespace editor {

QString ComposeEditTitle(int16_t device) {
    if (!EditState::validDevice(device)) return {};
    const Devices::State& devices = Devices::state();
    QString name = Devices::record(device).Name;
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    // Prefix "LEFT - ", name "Hall", link "USB" and program " - Demo" give "LEFT - Hall - USB -
    // Demo".
    return devices.EditCaptionPrefix[size_t(device)] + name + QStringLiteral(" - ") +
           devices.EditCaptionLink[size_t(device)] + devices.EditCaptionProgram[size_t(device)];
}

QString ComposeEditCaptionLink(int16_t device) {
    if (!EditState::validDevice(device)) return {};
    const DeviceRecord& r = Devices::record(device);
    return r.Interface != InterfaceUsb ? QStringLiteral("IP:") + r.Address : QStringLiteral("USB");
}

void ShowEditTitle(int16_t device) {
    if (EditState::windowOpen(device)) editWindowPort(device).ShowTitle(device, ComposeEditTitle(device));
}

}  // namespace editor
