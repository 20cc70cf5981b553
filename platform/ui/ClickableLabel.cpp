#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MousePointer.h"

#include <QMouseEvent>

namespace platform {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

void ClickableLabel::setTransparent(bool transparent) {
    // A child that paints no background lets its siblings below show; no translucent window is
    // needed for that (and one would turn the whole dialog into an alpha window).
    setAttribute(Qt::WA_NoSystemBackground, transparent);
    setAutoFillBackground(!transparent);
}

void ClickableLabel::setHandCursor(bool hand) {
    if (hand) setPointerCode(this, 99); else unsetCursor();
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    m_pressInside = true;
    emit pressed(event->button(), event->position().toPoint());
    event->accept();
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event) {
    emit moved(event->buttons(), event->position().toPoint());
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit released(event->button(), pos);
    // A click is a press and a release on the label, as the window system counts it.
    if (m_pressInside && event->button() == Qt::LeftButton && rect().contains(pos)) emit clicked();
    m_pressInside = false;
    event->accept();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    event->accept();
}

ClickableImage::ClickableImage(QWidget* parent) : ClickableLabel(parent) {
    setScaledContents(true);
}

void ClickableImage::setPicture(const QPixmap& picture) {
    m_picture = picture;
    setPixmap(picture);
}

}  // namespace platform
