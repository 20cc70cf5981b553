#include "platform/ui/UCButton.h"

#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

UCButton::UCButton(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void UCButton::Initialize(const QString& caption, const QString& toolTip, uint32_t backColor,
                          uint32_t foreColor, int widthTwips, int heightTwips, int fontSize) {
    m_caption = caption;
    m_back = backColor;
    m_fore = foreColor;
    m_status = 0;
    setToolTip(toolTip);
    QFont f = font();
    f.setPointSize(fontSize);
    setFont(f);
    resize(twips(widthTwips), twips(heightTwips));
    setEnabled(true);
    update();
}

void UCButton::setCaption(const QString& caption) {
    if (caption == m_caption) return;
    m_caption = caption;
    update();
}

void UCButton::setStatus(int16_t status) {
    if (status == m_status) return;
    m_status = status;
    update();
}

void UCButton::eEnabled(int16_t enable) { setEnabled(enable != 0); }

void UCButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), bgrColor(m_back));
    const bool on = m_status != 0;
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(bgrColor(on ? kSwitchOnColor : kSwitchOffBorder));
    QColor fill = bgrColor(on ? kSwitchOnColor : kSwitchOffFill);
    if (m_pressed) fill = fill.darker(130);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 4, 4);
    painter.setPen(isEnabled() ? bgrColor(m_fore) : QColor(128, 128, 128));
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

void UCButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void UCButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint())) emit Click();
}

}  // namespace platform
