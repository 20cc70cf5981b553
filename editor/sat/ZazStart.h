#pragma once
#include <QString>
#include <cstdint>

// The editor's side of starting the room-EQ program: where it lies (Bin/Vordal beside the
// editor), its start file Bin/bin.ini, and the writer of that file.
namespace editor::ZazStart {

QString ZazProgramPath();    // program folder + "/Bin/Vordal"
QString ZazStartFilePath();  // program folder + "/Bin/bin.ini"

// Writes the start file for the device and section (the page its window shows) with the device's
// record and current images, the link port, the main window's handle, the language and the link
// token. The file is readable by its owner only and written whole or not at all: false when it
// could not be written, and an older start file is then left as it was.
bool WriteZazStartFile(int16_t device, int16_t kind);

}  // namespace editor::ZazStart
