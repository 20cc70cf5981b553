#pragma once
#include <QString>
#include <cstdint>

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

}  // namespace editor::SmallHelpers
