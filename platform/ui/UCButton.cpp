#include "platform/ui/UCButton.h"

#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/TwipsGeometry.h"

#include <QLabel>
#include <QResizeEvent>

namespace platform {

UCButton::UCButton(QWidget* parent) : CaptionFace(parent, QStringLiteral("Label1Fix"), true) {
    Shape1 = new Shape(this, Shape::Kind::RoundedRectangle);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Label1Fix = captionLabel();
    Label1Fix->raise();
    // The design look, until the owner initialises the button.
    Initialize(QStringLiteral("EDIT"), 8, QString(), 0, 0x141414, 0x000000, true, 360, 1005);
}

void UCButton::Initialize(const QString& tCaption, int16_t tFontSize, const QString& ttoolTip, int16_t tStatus,
                          uint32_t tBackColor, uint32_t tForeColor, bool tEnable, float tHeight, float tWidth) {
    setTwipsGeometry(Shape1, QRectF(0, 0, tWidth, tHeight));
    setUp(ttoolTip, tEnable, tBackColor, tForeColor, tFontSize);
    eStatus(tStatus, tCaption);
    setTwipsGeometry(this, QRectF(twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
}

void UCButton::eStatus(int16_t tStatus, const QString& tCaption) {
    myStatus = tStatus;
    showStatusLook(tStatus == 1);
    cCaption(tCaption);
    centreCaption();
}

void UCButton::showStatusLook(bool on) {
    showSwitchLook(Shape1, on);
    // Each Initialize gives the caption its fore colour first; a caption the face keeps readable
    // takes the ink of the look again.
    Shape1->inkCaptions();
}

void UCButton::MousePointer(int16_t mpointer) { setPointerCode(this, mpointer); }

void UCButton::myWait(int16_t tMousePointer) { setPointerCode(this, tMousePointer); }

void UCButton::centreCaption() {
    const QRectF face = twipsGeometry(Shape1);
    const QRectF caption = twipsGeometry(Label1Fix);
    setTwipsGeometry(Label1Fix, QRectF(face.width() / 2 - caption.width() / 2, face.height() / 2 - caption.height() / 2,
                                       caption.width(), caption.height()));
}

void UCButton::resizeEvent(QResizeEvent* event) {
    // Showing the button delivers a resize to the size it already has: that is no resize.
    if (event->size() == Shape1->size()) return;
    const QRectF own = twipsGeometry(this);
    setTwipsGeometry(Shape1, QRectF(0, 0, own.width(), own.height()));
    centreCaption();
}

}  // namespace platform
