#pragma once
#include <QPixmap>
#include <QRect>

// The pictures the windows copy into their controls: model pictures, button looks, link lamps
// and meter LEDs. Drawn on request, so they scale with nothing and need no resource files.
namespace editor::FrmPicture {

QPixmap ImageDevFix(int kind);        // model picture of a tile, 196 x 137 pixels
// Where a model's tile puts its link lamps and their "LINK" caption (twips in the tile); the
// model's picture leaves that place plain, so the caption never lies over the drawing.
QRect linkFrameTwips(int kind);
QPixmap ImageEdit(int index);         // edit button: 0 window closed, 1 open
QPixmap ImageRemove();                // the tile's remove button
QPixmap ImageDCAEnableOn(int n);      // SAT link lamps, lit and dark
QPixmap ImageDCAEnableOff(int n);
QPixmap ImageSoloGroupOn(int n);      // SUB link lamps
QPixmap ImageSoloGroupOff(int n);
QPixmap ImageArrow();                 // drop-down arrow of the add dialog's model field
QPixmap ImageClip(int index);         // meter LEDs: 0 off, 1 magenta, 2 green, 3 red, 4 yellow
QPixmap ToolbarPicture(const QString& name);  // the main toolbar's buttons by their caption

}  // namespace editor::FrmPicture
