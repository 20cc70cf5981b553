#pragma once
#include <QColor>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// Whether a window's texts can be read: the contrast of each visible text against what lies
// behind it where the window is drawn (desktop guidance asks at least 4.5:1 for normal text).
namespace testsupport {

// The contrast ratio of two colours, 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

struct TextOnGround {
    std::string where;  // the control's place in the window (pathOf)
    QString text;
    QColor ink;         // the colour the control draws its text in
    QColor ground;      // the colour most of the text's box shows in the drawn window
    double ratio = 0;
};

// Every visible text of `window` (labels, buttons, check boxes, option buttons, text boxes) with
// its ink and ground. The ground is read from the window as drawn, so shapes, frames and pictures
// beneath a transparent label count; the ink is the control's own text colour.
std::vector<TextOnGround> textsOnGround(QWidget* window);

// The texts of `window` below `least`, as "where "text": ink on ground (ratio:1)".
std::vector<std::string> unreadableTexts(QWidget* window, double least = 4.5);

}  // namespace testsupport
