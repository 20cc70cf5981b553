#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// Small services shared by windows and procedures all over the editor.
namespace editor::SmallHelpers {

// Creates the last folder of `path` when it is missing (the parent must exist).
// True when the folder exists afterwards.
bool CreateFolderIfMissing(const QString& path);
// Sets the geometry in twips, then the visibility (-1 or 1 shown, 0 hidden).
void PlaceFrame(QWidget* frame, int16_t visible, int height, int left, int top, int width);
// -1 when each of the first n characters is ASCII (0..127), else 0; a text shorter than n gives 0.
int16_t IsAsciiName(const QString& text, int16_t n);
// Slots 1..24 whose EditWindowOpen is -1.
int16_t CountOpenEditWindows();
QString TwoDigitText(int16_t value);  // "0" put in front below 10
QString ByteToHex(uint8_t value);     // two upper-case hex digits
QString TrimBoth(const QString& text);  // leading and trailing spaces only
// Whether a typed password opens the six password bytes at `stored` (one character code each,
// a shorter password padded with blanks): the typed text is padded the same way before the exact,
// case-sensitive comparison. An empty field never matches.
bool PasswordMatches(const uint8_t* stored, const QString& typed);

// What the helpers need from the SAT edit window; the defaults behave as if none were open.
struct Hooks {
    // The page the device's SAT edit window shows (0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ,
    // 4 PRE X-OVER), or -1 when it has no window open.
    std::function<int16_t(int16_t device)> satEditPage = [](int16_t) { return int16_t(-1); };
    // Sets the tooltip of the window's FIR name label: 0 on ROOM EQ, 1 on PRE X-OVER, 2 on the
    // output pages.
    std::function<void(int16_t device, int16_t label, const QString& text)> setFirNameToolTip =
        [](int16_t, int16_t, const QString&) {};
};
Hooks& hooks();
void resetHooks();

// Keeps the FIR name of input slot `slot` (side 0) or of output `side` (1 LOW, 2 HIGH) from the
// parameter image in the device's FIR name slots, and puts the names on the FIR label of the page
// the SAT edit window shows. A slot other than 0/1 on the input side, or a side outside 0..2,
// changes nothing.
void SetFirNameToolTip(int16_t device, int16_t slot, int16_t side);

}  // namespace editor::SmallHelpers
