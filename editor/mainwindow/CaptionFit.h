#pragma once

class QAbstractButton;
class QLabel;

// A caption in a face this machine lacks is drawn in a wider fallback face, which would cut off
// its end. These narrow the face (family and point size stay as designed) just enough for the
// caption to fit the place its window gives it; a caption that fits is left untouched.
namespace editor::CaptionFit {

void fitLabel(QLabel* label);
// Leaves room for the option's or check box's indicator.
void fitButton(QAbstractButton* button);

}  // namespace editor::CaptionFit
