#pragma once
#include <cstdint>

class QWidget;

namespace platform {

// Fills the widget's background with a stored colour (&H00BBGGRR), as the dark frames of the
// room-EQ program are filled.
void setBackColor(QWidget* widget, uint32_t bgr);
// The colour of the widget's text, from the same stored form.
void setForeColor(QWidget* widget, uint32_t bgr);

}  // namespace platform
