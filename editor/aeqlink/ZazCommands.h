#pragma once
#include <cstdint>

// What the editor itself tells a running room-EQ program: its start file was rewritten.
namespace editor::ZazCommands {

// Sends command 35 with value (bit 0: the section's bypass changed on the unit, bit 1: its
// output mode did) to the program of `device` and checks the reply's head. True without
// sending when no program is connected for the device; false when the exchange failed or the
// reply does not answer command 35.
bool SendZazCommand(int16_t device, uint8_t value);

// The automatic update's notice: rewrites the start file, sends command 35 and keeps the file
// only when the program answered that it read it (status 0); a file nobody took is deleted,
// also when nothing was sent or the exchange failed. True when the program took it.
bool NotifyZazProgram(int16_t device, int16_t zazKind, uint8_t value);

}  // namespace editor::ZazCommands
