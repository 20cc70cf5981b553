#pragma once
#include <cstdint>

namespace platform {

// How a window sets the colour dialog up.
struct ColorRequest {
    bool fullOpen = true;           // the custom colours shown from the start
    bool hasInitialColor = false;   // false: the dialog starts from its own colour
    uint32_t initialColor = 0;      // &H00BBGGRR, read only with hasInitialColor
};

enum class ColorOutcome { Picked, Cancelled, Failed };

// What the dialog gave. Only Picked carries a colour; Failed means the dialog could not be set up
// or shown, which the windows treat as a cancel.
struct ColorChoice {
    ColorOutcome outcome = ColorOutcome::Cancelled;
    uint32_t color = 0;  // &H00BBGGRR as the dialog returned it
};

// Every colour dialog goes through here, so a test can pick the colour and read what was asked.
class ColorDialogs {
public:
    virtual ~ColorDialogs() = default;
    virtual ColorChoice show(const ColorRequest& request) = 0;  // modal: returns once closed
};

ColorDialogs& colorDialogs();                     // the Qt one unless a test installed another
void installColorDialogs(ColorDialogs* dialogs);  // nullptr puts the Qt one back; not owned

}  // namespace platform
