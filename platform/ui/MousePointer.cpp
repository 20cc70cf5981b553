#include "platform/ui/MousePointer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace platform {

namespace {

// A right hand seen from its back, the index finger up: white with a black outline on a
// transparent ground, the tip of the finger at (12, 1).
QPixmap drawHand() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(9.5, 1, 5, 16), 2.5, 2.5);     // index finger
    hand.addRoundedRect(QRectF(14.5, 9, 4.5, 10), 2, 2);      // middle finger
    hand.addRoundedRect(QRectF(19, 10, 4.5, 9), 2, 2);        // ring finger
    hand.addRoundedRect(QRectF(23.5, 12, 4, 8), 2, 2);        // little finger
    hand.addRoundedRect(QRectF(9.5, 14, 18, 12), 4, 4);       // palm
    hand.addPolygon(QPolygonF({{9.5, 21}, {4.5, 15.5}, {2.5, 17.5}, {9.5, 26.5}, {9.5, 21}}));  // thumb
    hand.addRect(QRectF(12, 25, 13, 5));                      // wrist
    hand.setFillRule(Qt::WindingFill);
    const QPainterPath outline = hand.simplified();

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    // The gaps between the fingers.
    painter.drawLine(QPointF(14.5, 11), QPointF(14.5, 16));
    painter.drawLine(QPointF(19, 12), QPointF(19, 17));
    painter.drawLine(QPointF(23.5, 13), QPointF(23.5, 17));
    return pixmap;
}

}  // namespace

const QCursor& handPointer() {
    static const QCursor hand(drawHand(), 12, 1);
    return hand;
}

}  // namespace platform
