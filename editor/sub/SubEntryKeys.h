#pragma once
#include "editor/editwindow/FamilyControls.h"

#include <QChar>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;
class QSlider;

// The typed fields of the SUB window answer a key they do not take: a box says so, and the field
// shows a mark in its place, so that the user sees what was refused instead of a key that
// silently went nowhere.
namespace editor::SubEntryKeys {

enum class Field {
    Value,      // the faders' and levels' fields: digits, signs, the edit keys; "?" for others
    Loudness,   // as Value, but a comma or point stays as typed
    Frequency,  // digits only; a refused key is told and typed all the same
    Q,          // digits and the separator; a blank for others
};

enum class Warning { None, Value, QValue };

struct Key {
    int16_t type = 0;  // the key to type; 0 none, 13 Enter (the field's value is taken)
    Warning warning = Warning::None;
};

// What `key` (a character code, 8 Backspace, 13 Enter, 3/22/24/26 the edit keys) becomes in a
// field of kind `field`; `separator` is the user's decimal separator.
Key ruleFor(Field field, int16_t key, QChar separator);

// The box of a warning, in the user's language.
void warn(Warning warning);

// The field's answer to an Enter it could not take: its warning, and for the value fields a "?"
// (the Q field a blank) typed where the cursor is. Nothing is stored.
void refuseEnter(QLineEdit* box, Field field);

// A typed value of a fader's field, read by an entry function: a refused text is answered as
// refuseEnter does; a clamped one shows its bound. The fader then stands at maximum - index.
// True when the fader took the value.
bool takeFaderEntry(QLineEdit* box, QSlider* slider, const std::optional<FamilyValues::Entry>& entry, int maximum);

// The field's key rule in front of it, Enter calling `enter`. With `quietWhileSuppressed`, keys go
// in unchanged (and Enter does nothing) while the program itself is setting the controls.
// Owned by the field.
void attach(QLineEdit* box, Field field, bool quietWhileSuppressed, std::function<void()> enter);

}  // namespace editor::SubEntryKeys
