#pragma once
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

namespace platform {
class ClickableLabel;
class ClickableImage;
}

// The pictures of the wizard and its graph control (option buttons, check boxes, the wizard's
// push buttons, drawn rather than stored) and the makers of their labels and images.
namespace editor::firwizard {

QPixmap optionPicture(bool on);
QPixmap checkPicture(bool on);
QPixmap buttonPicture(int widthPx, int heightPx);
// The window-length handle, lit (ImageWinLenghtON) while the arrow keys move it, else unlit
// (ImageWinLenghtOFF).
QPixmap winLenHandlePicture(QSize size, bool lit);
// A square push button with a drawn picture on it, for the buttons that carry no caption.
enum class Glyph { Save, Open, Store, Target, Measure };
QPixmap glyphButtonPicture(int sizePx, Glyph glyph);
// A push button with a short caption drawn on it (the EQ target's "Flat").
QPixmap captionButtonPicture(int widthPx, int heightPx, const QString& caption);

// Controls placed in twips, transparent, in a colour &H00BBGGRR; the clickable ones show the hand.
QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr, bool wrap = false);
platform::ClickableLabel* makeLink(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr,
                                   bool wrap = false);
platform::ClickableImage* makeImage(QWidget* parent, const QString& name, QRect twips);
QString colourSheet(uint32_t bgr);
QString indexedName(const char* name, int index);  // "Name(index)", as control arrays are named

}  // namespace editor::firwizard
