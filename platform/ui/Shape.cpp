/*
 * Draws a plain or rounded box from a stored border colour, fill colour, fill style and border
 * width, and keeps attached labels readable on it. The setters store a value and request a
 * repaint, and paintEvent reads that state back. Changes to the fill also pass through
 * inkCaptions.
 */
#include "platform/ui/Shape.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QPainter>

namespace platform {

Shape::Shape(QWidget* parent, Kind kind) : QWidget(parent), m_kind(kind) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBorderColor(uint32_t bgr) { m_border = bgr; update(); }
void Shape::setFillColor(uint32_t bgr) {
    m_fill = bgr;
    m_fillStyle = Fill::Solid;
    inkCaptions();
    update();
}
void Shape::setTransparentFill() { setFillStyle(Fill::Transparent); }
void Shape::setFillStyle(Fill style) {
    if (style == m_fillStyle) return;
    m_fillStyle = style;
    inkCaptions();
    update();
}

void Shape::addCaption(QLabel* caption) {
    if (!caption) return;
    m_captions.emplace_back(caption);
    inkCaptions();
}

void Shape::inkCaptions() {
    // On a hatched or transparent face the captions keep the ink they last had.
    if (m_fillStyle != Fill::Solid) return;
    const QColor ink = readableInk(bgrColor(m_fill));
    // A label deleted elsewhere leaves a null QPointer, which is skipped.
    for (const QPointer<QLabel>& caption : m_captions)
        if (caption) setTextInk(caption, ink);
}
void Shape::setBorderWidth(int pixels) { m_borderWidth = pixels < 1 ? 1 : pixels; update(); }

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_kind == Kind::RoundedRectangle);
    QPen pen(bgrColor(m_border));
    pen.setWidth(m_borderWidth);
    painter.setPen(pen);
    switch (m_fillStyle) {
    case Fill::Transparent: painter.setBrush(Qt::NoBrush); break;
    case Fill::Solid: painter.setBrush(QBrush(bgrColor(m_fill))); break;
    case Fill::DownwardDiagonal: painter.setBrush(QBrush(bgrColor(m_fill), Qt::FDiagPattern)); break;
    }
    // The pen straddles its path, so insetting by half its width keeps the whole border inside the
    // widget.
    const qreal half = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (m_kind == Kind::RoundedRectangle) {
        // A 200 x 40 widget with a 1 pixel border leaves 199 x 39, giving a radius of 9.75.
        const qreal radius = std::min(r.width(), r.height()) / 4.0;
        painter.drawRoundedRect(r, radius, radius);
    } else {
        painter.drawRect(r);
    }
}

}  // namespace platform
