#pragma once
#include <cstdint>

class QColor;
class QLabel;
class QWidget;

namespace platform {

// Fills the widget's background with a stored colour (&H00BBGGRR), as the dark frames of the
// room-EQ program are filled.
void setBackColor(QWidget* widget, uint32_t bgr);
// The colour of the widget's text, from the same stored form.
void setForeColor(QWidget* widget, uint32_t bgr);

// Black or white, whichever reads better on `ground` (the one of larger luminance contrast).
QColor readableInk(const QColor& ground);
// The label's text colour, whether it was given by palette or by style sheet: a colour its
// style sheet names is replaced, its other declarations are kept.
void setTextInk(QLabel* label, const QColor& ink);

}  // namespace platform
