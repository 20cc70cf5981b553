#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "common/UnitValues.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

// The steps the SAT and SUB program files take alike: the dialog's folder, the program name a file
// title gives, the whole-or-nothing write and read, the messages, the recall-mode keeps and the
// title a loaded program shows.
namespace editor::ProgramFileSteps {

// The folder `preset` below the program folder.
QString presetFolder();

// The title with a real extension (a dot and three characters) dropped; a title without one is
// the name whole.
QString nameOfTitle(const QString& title);
// The title with `extension` (".sub") added when it does not end with it already.
QString withExtension(const QString& title, const QString& extension);
// Whether every character of the name is 32..127.
bool plainName(const QString& name);
// Bytes 0-15 of a parameter image: the first 16 characters of the name, blank-padded.
void putProgramName(std::span<uint8_t> params, const QString& name);

// A saved info block keeps no secret: passwords and network keys are blanked, since the file may
// travel and its info block is never loaded back into a unit.
void blankSecrets(DeviceImages::DeviceInfoBlock& info);

// The file written whole through a temporary, or not at all; false when it could not be.
bool writeWhole(const QString& path, const QByteArray& bytes);
// The file's bytes; none, after the not-found message, when it does not exist or cannot be read.
// A file larger than `largest` reads as an empty one, which no reader takes.
std::optional<QByteArray> readWhole(const QString& path, qint64 largest);

void warnWrongFile();     // "Wrong file" / "Can't load File"
void warnNotWritten();    // the save could not be written
// True when `faults` is empty; else says every value of the device that no unit can hold, where
// the user sets each, and that the program is not saved, since its load would refuse it.
bool holdsOnlyUnitValues(int16_t device, const std::vector<common::UnitValues::Fault>& faults);

// The unit's own mute, input source bits and input gain put back over a loaded image where its
// recall mode (info byte 220, bits 0..2) protects them.
void keepRecallModeBytes(std::span<uint8_t> work, std::span<const uint8_t> live, uint8_t recallMode,
                         std::initializer_list<int> muteBytes, int sourceByte, int gainByte);

// The device's title shows the loaded file: " - " and the title without leading blanks.
void showLoadedTitle(int16_t device, const QString& title);
// "Load the program also to the linked device(s)?": true on Yes.
bool askLoadLinked();

// Sets the wait cursor for the length of a load, whatever way it ends.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace editor::ProgramFileSteps
