#pragma once
#include <QString>
#include <cstdint>

// Bringing one device of the list on-line: open its link, identify it, test model, unit and
// firmware, then read its settings into the editor (read mode) or load the editor's images into
// it (load mode), and reconcile its groups.
namespace editor::ConnectSequence {

enum FailCode : int16_t {
    FailNone = 0,
    FailUsbInUse = 1,
    FailUsbNotFound = 2,
    FailChannel = 3,
    FailModel = 4,
    FailRefused = 5,          // the reason is already shown or was chosen by the user
    FailAddressInUse = 10,
    FailOutputMode = 11,      // load mode: the device's output mode differs from the editor's
    FailTransfer = 12,        // an exchange after identify failed; nothing was taken over
};

struct State {
    int16_t ConnectFailCode = 0;
    int16_t ReadMode = -1;  // -1 read the device's settings, 0 load the editor's into the device
};
State& state();
void reset();

// -1 success, 0 failure with ConnectFailCode telling why. A slot not in use or already on-line
// succeeds at once and sends nothing. Blocks for the exchanges' time-outs.
int16_t SendConnectDevice(int16_t device);
int16_t LoadSettingsToDevice_SAT(int16_t device);
int16_t LoadSettingsToDevice_SUB(int16_t device);

// The message of a fail code, empty for codes that show none (0 and 5).
struct FailMessage {
    QString title;
    QString text;
};
FailMessage failMessage(int16_t code);

// What the OK button does after the sequence: tile texts and edit window refreshed on success;
// on failure the device off-line and the message of the code shown.
void FinishConnect(int16_t device, int16_t result);

}  // namespace editor::ConnectSequence
