#pragma once
#include "editor/services/BackupFile.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// Backing a unit up into a file and restoring the chosen parts of one into it. The backup reads
// the stored programs with block reads only; the restore parses the whole file before its first
// write, checks every write and the unit's link after each step, and stops at the first failure.
namespace editor::ModBackup {

struct State {
    QString BackupPath;  // the file last chosen in the backup or restore window, for the run
};
State& state();
void reset();

QString backupFolder();  // <program folder>/Backup, created when missing

// The save dialog; -1 when a file was chosen (BackupPath set, ".bck" added when missing), else 0.
int16_t AskBackupFileName();
// The open dialog and the check of the whole file against the unit's kind: the chosen file's
// title, or empty (after "Wrong format file" for a file that does not fit or is damaged).
// BackupPath changes only when the file is good.
QString OpenBackupFile(int16_t device);

// The unit's backup at BackupPath: its system data, actual program and taps from the editor's
// images, the eight stored programs with their taps read from the unit. -1 written; 0 when the
// unit is off-line or a read failed ("Can't do Backup"), and then the earlier file is left whole.
int16_t WriteBackupFile(int16_t device, const BackupFile::Trailer& choices);

// BackupPath taken apart for the unit; nothing, after "Wrong format file", when it does not fit
// or is damaged.
std::optional<BackupFile::Backup> ScanBackupFile(int16_t device);

// The output-mode question for a SAT unit, its lines followed by "Do you want to continue?";
// empty when the file's system data and actual program were made for the unit's mode.
QString OutputModeQuestion(int16_t device, const BackupFile::Backup& backup);

// Writes the parts `choices` names into the unit: -1 when every write went in. On 0,
// failedPart names the part that failed; the parts before it are in the unit. `step` runs after
// each part.
int16_t RestoreBackup(int16_t device, const BackupFile::Backup& backup, const BackupFile::Trailer& choices,
                      QString& failedPart, const std::function<void()>& step = {});

// After a good restore: the device name, the edit window refilled without sending, its title.
void ShowRestoredDevice(int16_t device);

}  // namespace editor::ModBackup
