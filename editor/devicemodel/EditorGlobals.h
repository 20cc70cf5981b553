#pragma once
#include <cstdint>

namespace editor {

// Editor-wide flags that windows and modules of every layer read. Each is written by the
// module the comment names; the others only read it. Flags are 16-bit, -1 true, 0 false.
struct EditorGlobals {
    int16_t LanguageFlag = 0;           // 1 Chinese texts, else English; main window's language switch
    int16_t SuppressControlEvents = 0;  // -1 while code fills window controls: handlers return at once
    int16_t RecallRefresh = 0;          // -1 while an edit window is refilled from the device images
    int16_t PollPaused = 0;             // -1 idles the 100 ms meter poll
    int16_t GroupCheckPaused = 0;       // -1 idles the group-EQ check (connect dialog open, restore)
    // The room-EQ program's link, written by its link server: announces are ignored, windows
    // locked and the automatic update tells the program about changes while it is connected.
    int16_t LinkBusy = 0;               // -1 while a room-EQ program is connected
    int16_t LinkDeviceIndex = 0;        // device 1..24 the connected program works on
    int16_t ZazKind = 0;                // section 0..4 the connected program corrects
    // Which window and control a pick in a shared popup menu of the main window answers: set by
    // the window just before it pops the menu up (SAT edit window 0..2, crossover-mode window 10,
    // 11 and 31..33); the main window's item relays read it.
    int16_t PopupOwnerCode = 0;
};

EditorGlobals& globals();
void resetGlobals();

// Picks the text of the current language.
inline const char* tr2(const char* english, const char* chinese) {
    return globals().LanguageFlag == 1 ? chinese : english;
}

}  // namespace editor
