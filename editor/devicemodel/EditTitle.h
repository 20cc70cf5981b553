#pragma once
#include <QString>
#include <cstdint>

// The title of a device's edit window, whatever its kind: the group role, the device's name
// without its trailing blanks, " - ", the connection and the program, from the device table's
// EditCaptionPrefix, EditCaptionLink and EditCaptionProgram.
namespace editor {

QString ComposeEditTitle(int16_t device);
// "IP:" and the address for a device on the network, "USB" for the one on USB.
QString ComposeEditCaptionLink(int16_t device);
// Shows the composed title on the device's edit window while it is open.
void ShowEditTitle(int16_t device);

}  // namespace editor
