#pragma once
#include <QString>
#include <cstdint>
#include <functional>

// The eight stored programs of a unit: storing the live program into a slot under a name,
// recalling a slot into the live program, and giving the recalled program to the linked units.
// Every exchange blocks on the window thread. Results: -1 success, 0 failure.
namespace editor::StoredPrograms {

constexpr int kSlots = 8;

// The slot's name as the store keeps it: padded with blanks to 16 characters, cut at 16.
QString fixedName(const QString& name);

// Writes `lock` to the live program's lock byte (address 400), the fixed name to the name bytes
// (384), then stores the live program into `slot` (command 25). The editor takes the name, the
// lock flag (when `administrator`), the output mode of a SAT unit and the current program only
// once the unit took all three, so a failed step leaves the editor's copies as they were.
// `progress` gets 0, 1, 2 of the steps done.
int16_t StoreProgramToSlot(int16_t device, int16_t slot, const QString& name, uint8_t lock, bool administrator,
                           const std::function<void(int)>& progress = {});

// Recalls `slot` into the live program (command 26), reads the live image (and a SAT unit's four
// filters) back, holds a SAT unit's hard-limiter floor, and shows the device with its new
// program. 0 when the unit refused the recall: nothing was read.
int16_t RecallProgramFromSlot(int16_t device, int16_t slot);

// Gives the device's live program to every unit linked with it, once per shared link bit: the
// whole image (a SAT unit also its four filters; SAT units only in the same output mode), then
// command 27, and an open window of the unit shows it.
void LinkReadEeprom_SAT(int16_t device);
void LinkReadEeprom_SUB(int16_t device);

}  // namespace editor::StoredPrograms
