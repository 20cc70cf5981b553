#pragma once
class QFont;

namespace platform {

// The windows name the faces they were drawn with (Arial, MS Sans Serif, ...). Where a free face
// of the same widths exists (the Liberation faces match Arial, Times New Roman and Courier New
// glyph for glyph), it stands in for the named one; MS Sans Serif, which has no such twin, takes
// the Arial twin, the nearest in width. Called once, before the first window is built.
void installFontSubstitutes();

// The room-EQ program's captions and cells: "MS Sans Serif" at the given size, as they were drawn.
QFont sansSerifFont(double points, bool bold);

}  // namespace platform
