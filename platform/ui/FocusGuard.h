#pragma once

class QWidget;

// The keyboard focus stays where the user can see it. Windows lay out controls by hiding,
// moving and covering them (a compact layout shows part of a window; a frame is raised over
// another); a control so put away must not keep the focus, or keys land in a field nobody sees.
namespace platform {

// Whether the user sees some of w in its window: shown, inside the window and every frame that
// holds it, and on top where it lies.
bool seenInWindow(const QWidget* w);

// When the focus of w's window lies on a control the user cannot see, hands it to the next
// control in the Tab order that is seen, else to the window itself.
void moveFocusToSeenControl(QWidget* window);

// From now on, for as long as `window` lives: whenever a control of it that the user cannot see
// gets the focus (by Tab, by a click the window passes on, by a layout that moved it away), the
// focus moves on as moveFocusToSeenControl does.
void keepFocusOnSeenControls(QWidget* window);

}  // namespace platform
