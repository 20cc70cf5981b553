#pragma once
#include <cstdint>

namespace platform {

// The state of modifier keys, asked while no event loop runs (a blocking retry loop),
// so it reads the keyboard directly instead of waiting for key events.
class KeyState {
public:
    virtual ~KeyState() = default;
    // True while Alt is held, or when it was pressed since the previous call.
    virtual bool altDown() = 0;
};

KeyState& keyState();                   // the Qt one unless a test installed another
void installKeyState(KeyState* state);  // nullptr puts the Qt one back; not owned

// -1 while Alt is held (or was pressed since the last query), else 0: lets a blocking retry loop
// be broken off from the keyboard.
inline int16_t IsAltKeyDown() { return keyState().altDown() ? -1 : 0; }

}  // namespace platform
