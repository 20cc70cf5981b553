#pragma once
#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// Controls of a window that lie over one another where the user sees them.
namespace testsupport {

// "FrameOut/FrameCmp(1)/LabelCmpPar(3)": where a control sits in `window`, for failure messages.
std::string pathOf(const QWidget* widget, const QWidget* window);
// "x,y wxh" of a rectangle.
std::string rectText(const QRect& r);
// Where a control is seen, in its parent's coordinates: a plain label its text, a fader its
// groove, a frame that draws nothing the controls it holds, any other control its box. Empty
// when it draws nothing there (a click area without text or picture).
QRect seenRect(const QWidget* widget);

// Every pair of visible sibling controls of `window` (at any depth) that overlap inside their
// parent, as "lower / upper at x,y wxh". A control drawn wholly on the one beneath it (a caption
// on its shape, a knob on its track, a lamp on its frame) is layering, not an overlap, unless it
// covers a control of that ground; a click area that draws nothing covers nothing. A control drawn
// over part of another, or over all of one it does not stand on, hides what the user needs.
std::vector<std::string> overlappingSiblings(const QWidget* window);

}  // namespace testsupport
