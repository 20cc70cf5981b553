#pragma once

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

}  // namespace platform
