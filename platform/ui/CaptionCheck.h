#pragma once
#include <QString>

#include <vector>

class QWidget;

// Captions that do not fit their controls. A caption drawn in a face this machine lacks comes
// out wider than its window was laid out for, and its end is cut off ("Minimum Phas").
namespace platform {

struct CutCaption {
    QString control;  // object name, or the class when it has none
    const QWidget* widget = nullptr;  // the control itself
    QString text;
    int needed = 0;     // pixels the text takes
    int available = 0;  // pixels the control gives it
};

// Every caption of the labels and buttons of `window` that the user could see (shown within the
// window, not a picture, not rich text) and that is wider than its control; a label that wraps
// its words counts when one word is wider than the label, or the lines taller than it.
std::vector<CutCaption> cutCaptions(const QWidget* window);

// Makes the cut captions of `window` fit: a label tall enough for two lines wraps its words,
// otherwise its face is drawn smaller, down to 70 % of its size; a caption that still does not
// fit keeps the smallest face.
void fitCaptions(QWidget* window);

}  // namespace platform
