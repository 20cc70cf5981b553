#include "platform/ui/Shape.h"

#include "platform/ui/Units.h"

#include <QPainter>

namespace platform {

Shape::Shape(QWidget* parent, Kind kind) : QWidget(parent), m_kind(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBorderColor(uint32_t bgr) { m_border = bgr; update(); }
void Shape::setFillColor(uint32_t bgr) { m_fill = bgr; m_filled = true; update(); }
void Shape::setTransparentFill() { m_filled = false; update(); }
void Shape::setBorderWidth(int pixels) { m_borderWidth = pixels < 1 ? 1 : pixels; update(); }

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_kind == Kind::RoundedRectangle);
    QPen pen(bgrColor(m_border));
    pen.setWidth(m_borderWidth);
    painter.setPen(pen);
    painter.setBrush(m_filled ? QBrush(bgrColor(m_fill)) : Qt::NoBrush);
    const qreal half = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (m_kind == Kind::RoundedRectangle) {
        const qreal radius = std::min(r.width(), r.height()) / 4.0;
        painter.drawRoundedRect(r, radius, radius);
    } else {
        painter.drawRect(r);
    }
}

}  // namespace platform
