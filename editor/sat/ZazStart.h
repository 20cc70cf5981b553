#pragma once
#include <QString>
#include <QtGlobal>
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

// The program just started for `device` (process id pid), until it connects or ends: the ZAZ
// button does nothing meanwhile. When it ends before connecting, the button shows it is not
// active, the link no longer waits for it and its start file is deleted.
void ProgramStarted(int16_t device, qint64 pid);
bool ProgramStarting();
void reset();  // stops watching a started program

// The link's events for the room-EQ program of `device` (its client id). Connected: the program
// works on the device and the section its window shows now; the window's ZAZ button shows it
// running. Disconnected: no program any more; the button shows it is not active. The link's own
// client tables are the server's business.
void LinkConnected(int16_t device);
void LinkDisconnected(int16_t device);

}  // namespace editor::ZazStart
