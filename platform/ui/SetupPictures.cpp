/*
 * Draws the pictures and builds the texts that show where to put loudspeaker and microphone, how
 * much clear space they need and how to set the input gain. The picture functions start from
 * canvas(), lay their parts out mostly as fractions of the requested size and share the small
 * drawing helpers. cabinet() returns the middle of its front, from which the setup pictures place
 * the microphone and the dimension line. Texts and pictures take the distances from the same
 * constants, so their figures agree.
 */
#include "platform/ui/SetupPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace platform::SetupPictures {
namespace {

const QColor kLine(220, 220, 220);
const QColor kCabinet(90, 90, 98);
const QColor kMeasure(255, 127, 39);
const QColor kFloor(150, 120, 80);

// Whole values lose the decimal: 1 gives "1 m", 1.5 gives "1.5 m".
QString metres(double m) { return QStringLiteral("%1 m").arg(m, 0, 'f', m == std::floor(m) ? 0 : 1); }
QString atLeast(double m) { return QString::fromUtf8("\u2265 ") + metres(m); }

QPixmap canvas(QSize size, QPainter& painter) {
    QPixmap p(size);
    p.fill(QColor(24, 24, 28));
    painter.begin(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f = painter.font();
    // The letters scale with the picture but stay readable in a small one: 360 high gives 20
    // pixels, 120 high would give 6 and is raised to 10.
    f.setPixelSize(std::max(10, size.height() / 18));
    f.setBold(true);
    painter.setFont(f);
    return p;
}

// A dimension line from a to b with arrow heads and its text beside the middle.
void dimension(QPainter& painter, QPointF a, QPointF b, const QString& text, QPointF textOffset = {0, -8}) {
    painter.setPen(QPen(kMeasure, 2));
    painter.drawLine(a, b);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Points this close give no usable direction, and equal ones would divide by zero; the heads
    // and the text are left out.
    if (len < 1) return;
    // u runs along the line and n across it: from (0, 0) to (100, 0) they are (1, 0) and (0, 1),
    // and the head at a has the corners (0, 0), (9, 4) and (9, -4).
    const QPointF u = d / len, n(-u.y(), u.x());
    // Each head widens from its tip back into the line, hence -u at the far end.
    for (const auto& [tip, dir] : {std::pair{a, u}, std::pair{b, -u}}) {
        painter.setBrush(kMeasure);
        painter.drawPolygon(QPolygonF{tip, tip + dir * 9 + n * 4, tip + dir * 9 - n * 4});
    }
    const QPointF mid = (a + b) / 2 + textOffset;
    const QRectF box(mid.x() - 60, mid.y() - 12, 120, 24);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A cabinet whose front faces `facing` (degrees from pointing right), centred at c.
QPointF cabinet(QPainter& painter, QPointF c, double w, double h, double facing) {
    // Keeps the shift and rotation from reaching whatever the caller draws next.
    painter.save();
    painter.translate(c);
    // QPainter turns clockwise for positive angles because y runs down, so the minus makes a
    // positive `facing` tilt the front upwards.
    painter.rotate(-facing);
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(kCabinet);
    painter.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), 4, 4);
    painter.setBrush(QColor(40, 40, 44));
    painter.drawEllipse(QPointF(w / 2 - 4, -h * 0.22), h * 0.08, h * 0.08);
    painter.drawEllipse(QPointF(w / 2 - 4, h * 0.15), h * 0.18, h * 0.18);
    painter.restore();
    // Worked out in the picture's own coordinates, since the rotation is already undone: facing 0
    // with w 40 gives the point 20 pixels right of c.
    const double rad = facing * M_PI / 180;
    return c + QPointF(std::cos(rad), -std::sin(rad)) * (w / 2);  // the middle of the front
}

// `tip` is the centre of the head; the body ends 22 pixels to its right, where the stand drops to
// floorY. Without a stand floorY is not used.
void microphone(QPainter& painter, QPointF tip, bool onStand, double floorY) {
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(kLine);
    painter.drawEllipse(tip, 5, 5);
    painter.drawLine(tip + QPointF(4, 0), tip + QPointF(22, 0));
    if (onStand) painter.drawLine(tip + QPointF(22, 0), QPointF(tip.x() + 22, floorY));
}

void floorLine(QPainter& painter, QSize s, double y) {
    painter.setPen(QPen(kFloor, 3));
    painter.drawLine(QPointF(10, y), QPointF(s.width() - 10, y));
}

void caption(QPainter& painter, QSize s, const QString& text) {
    if (text.isEmpty()) return;
    painter.setPen(kLine);
    painter.drawText(QRectF(0, 4, s.width(), 24), Qt::AlignCenter, text);
}

}  // namespace

QString setupText(int setup) {
    const QString mic = QStringLiteral("Microphone %1 in front of the cabinet, on its axis").arg(metres(kMicrophoneMetres));
    switch (setup) {
        case 0: return QStringLiteral("P.A. suspended loudspeaker: ") + mic;
        case 1: return QStringLiteral("P.A. loudspeaker on the ground: ") + mic;
        default: return QStringLiteral("Ground monitor loudspeaker: ") + mic + QStringLiteral(", along its tilted axis");
    }
}

// Keeps what precedes the first colon, so the kind's name in setupText must not contain one.
QString setupCaption(int setup) { return setupText(setup).section(QLatin1Char(':'), 0, 0); }

QString obstacleCaption(int kind) {
    return kind == 0 ? QStringLiteral("Obstacles: suspended or on the ground, ceiling too")
                     : QStringLiteral("Obstacles: ground monitor");
}

QString obstacleText(int kind) {
    const QString d = atLeast(kObstacleMetres);
    return kind == 0 ? QStringLiteral("Walls, ceiling and objects %1 from the cabinet and the microphone").arg(d)
                     : QStringLiteral("Walls and objects %1 from the monitor and the microphone").arg(d);
}

QPixmap setupPicture(int setup, QSize s, const QString& title) {
    QPainter painter;
    QPixmap p = canvas(s, painter);
    const double w = s.width(), h = s.height();
    const double floorY = h * 0.88;
    // Applies to the gap between cabinet and microphone only: in a picture 500 wide, a metre of it
    // takes 200 pixels. The cabinet is sized straight from w and h.
    const double scale = w * 0.4;  // pixels a metre
    floorLine(painter, s, floorY);
    const double cw = w * 0.1, ch = h * 0.34;
    if (setup == 2) {
        // A wedge on the floor, its axis tilted up towards the microphone.
        const double tilt = 35;
        // The wedge lies on its back: its extent along the axis comes from ch, the one across it
        // from cw.
        const QPointF front = cabinet(painter, QPointF(w * 0.22, floorY - cw * 0.9), ch * 0.7, cw * 1.6, tilt);
        const double rad = tilt * M_PI / 180;
        // Follows the tilted axis, so the drawn gap keeps its length: 200 pixels at 35 degrees go
        // about 164 right and 115 up.
        const QPointF mic = front + QPointF(std::cos(rad), -std::sin(rad)) * (kMicrophoneMetres * scale);
        microphone(painter, mic, true, floorY);
        dimension(painter, front, mic, metres(kMicrophoneMetres), QPointF(-24, -14));
    } else {
        // Half the height above the floor makes the cabinet stand on the line: with h 500 the
        // floor is at 440, ch is 170, the centre at 355 and the bottom at 440 again.
        const double centreY = setup == 0 ? h * 0.42 : floorY - ch / 2;
        const QPointF front = cabinet(painter, QPointF(w * 0.2, centreY), cw, ch, 0);
        if (setup == 0) {
            painter.setPen(QPen(kLine, 1, Qt::DashLine));
            // The suspension line stops at 30, just below the title's strip, which ends at 28.
            painter.drawLine(QPointF(w * 0.2, centreY - ch / 2), QPointF(w * 0.2, 30));
        }
        const QPointF mic = front + QPointF(kMicrophoneMetres * scale, 0);
        microphone(painter, mic, true, floorY);
        dimension(painter, front, mic, metres(kMicrophoneMetres));
    }
    caption(painter, s, title);
    // The painter was declared before the pixmap and is destroyed after it, so it must let go of
    // the pixmap here.
    painter.end();
    return p;
}

QPixmap obstaclePicture(QSize s, const QString& title) {
    QPainter painter;
    QPixmap p = canvas(s, painter);
    const double w = s.width(), h = s.height();
    // A plan from above: the cabinet and the microphone, the clear zone around both.
    const QRectF zone(w * 0.18, h * 0.2, w * 0.64, h * 0.62);
    painter.setPen(QPen(kLine, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(zone, 12, 12);
    const double midY = zone.center().y();
    // Cabinet and microphone stand at 30 and 70 percent of the zone's width: with w 500 the zone
    // runs from 90 to 410 and they are at 186 and 314.
    const QPointF front = cabinet(painter, QPointF(zone.left() + zone.width() * 0.3, midY), w * 0.06, h * 0.16, 0);
    microphone(painter, QPointF(zone.left() + zone.width() * 0.7, midY), false, 0);
    painter.setPen(QPen(kLine, 1));
    // Ends 6 pixels short of the microphone's centre, clear of its head of radius 5.
    painter.drawLine(front, QPointF(zone.left() + zone.width() * 0.7 - 6, midY));
    const QString d = atLeast(kObstacleMetres);
    // The lines start outside the drawn objects: at the cabinet's back (half its width of 0.06 w),
    // 24 pixels past the microphone's tip because its body ends at 22, and 0.09 h above and below
    // the middle because the cabinet reaches 0.08 h. Only the labels come from kObstacleMetres;
    // the zone's size does not depend on it.
    dimension(painter, QPointF(zone.left() + zone.width() * 0.3 - w * 0.03, midY), QPointF(zone.left(), midY), d, {0, -14});
    dimension(painter, QPointF(zone.left() + zone.width() * 0.7 + 24, midY), QPointF(zone.right(), midY), d, {0, -14});
    dimension(painter, QPointF(zone.center().x(), midY - h * 0.09), QPointF(zone.center().x(), zone.top()), d, {46, 0});
    dimension(painter, QPointF(zone.center().x(), midY + h * 0.09), QPointF(zone.center().x(), zone.bottom()), d, {46, 0});
    caption(painter, s, title);
    painter.end();
    return p;
}

QPixmap micTestPicture(QSize s) {
    QPainter painter;
    QPixmap p = canvas(s, painter);
    const double w = s.width(), h = s.height();
    // Top half: the microphone, its cable, and the card with its input gain knob turned up.
    // A measuring microphone seen from the side: its capsule, its slim body, the cable's plug.
    const QPointF mic(w * 0.08, h * 0.3);
    // The lower limit keeps the capsule visible in a small picture.
    const double radius = std::max(4.0, h * 0.03), length = w * 0.16;
    painter.setPen(QPen(kLine, 2));
    painter.setBrush(kCabinet);
    painter.drawRoundedRect(QRectF(mic.x(), mic.y() - radius * 0.7, length, radius * 1.4), 3, 3);
    painter.setBrush(kLine);
    painter.drawEllipse(mic, radius, radius);
    const QPointF plug = mic + QPointF(length, 0);
    painter.setBrush(Qt::NoBrush);
    const QRectF card(w * 0.42, h * 0.14, w * 0.5, h * 0.32);
    QPainterPath cable;
    cable.moveTo(plug);
    // The first control point lets the cable sag below the plug; the second lies level with the
    // card's middle, so the cable enters the card horizontally.
    cable.cubicTo(plug + QPointF(w * 0.06, h * 0.12), QPointF(card.left() - w * 0.08, card.center().y()),
                  QPointF(card.left(), card.center().y()));
    painter.drawPath(cable);
    painter.setBrush(kCabinet);
    painter.drawRoundedRect(card, 6, 6);
    const QPointF knob(card.left() + card.width() * 0.3, card.center().y());
    const double knobRadius = card.height() * 0.28;
    painter.setBrush(QColor(40, 40, 44));
    painter.drawEllipse(knob, knobRadius, knobRadius);
    // The knob's pointer at about two o'clock, and the turn that took it there.
    const double pointer = 30 * M_PI / 180;
    painter.setPen(QPen(kMeasure, 3, Qt::SolidLine, Qt::RoundCap));
    // sin is negated because y runs down; 0.85 keeps the pointer inside the knob's rim.
    painter.drawLine(knob, knob + QPointF(std::cos(pointer), -std::sin(pointer)) * knobRadius * 0.85);
    painter.setPen(QPen(kMeasure, 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF turn(knob.x() - knobRadius * 1.45, knob.y() - knobRadius * 1.45, knobRadius * 2.9, knobRadius * 2.9);
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock: the arc starts at
    // 225, lower left, and turns 195 clockwise to end at 30, the pointer's angle. A new pointer
    // angle needs a new span.
    painter.drawArc(turn, 225 * 16, -195 * 16);
    // Uses the arc's radius of 1.45 knob radii, so the arrow head sits on the arc's end.
    const QPointF head = knob + QPointF(std::cos(pointer), -std::sin(pointer)) * knobRadius * 1.45;
    painter.setBrush(kMeasure);
    painter.drawPolygon(QPolygonF{head + QPointF(6, 2), head + QPointF(-4, -5), head + QPointF(-2, 6)});
    painter.setPen(kLine);
    QFont small = painter.font();
    small.setPixelSize(std::max(9, int(h / 24)));
    painter.setFont(small);
    painter.drawText(QRectF(card.left() + card.width() * 0.52, card.top(), card.width() * 0.46, card.height()),
                     Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("INPUT\nGAIN"));

    // Bottom half: the meter from -40 to 0 dBFS, its bar reaching the mark short of clipping.
    const QRectF meter(w * 0.08, h * 0.64, w * 0.84, h * 0.08);
    // Maps -40 to the meter's left edge and 0 to its right one; -10 falls at three quarters of the
    // width. Values outside that range would land outside the meter.
    const auto at = [&meter](double db) { return meter.left() + (db + 40) / 40 * meter.width(); };
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawRect(meter);
    painter.setBrush(QColor(0, 192, 0));
    painter.drawRect(QRectF(meter.left(), meter.top(), at(kTestPeakDbfs) - meter.left(), meter.height()));
    painter.setBrush(QColor(200, 40, 40));
    // Marks the last decibel, a fortieth of the width, in red.
    painter.drawRect(QRectF(at(-1), meter.top(), meter.right() - at(-1), meter.height()));
    painter.setPen(kLine);
    for (double db : {-40.0, -30.0, -20.0, -10.0, -6.0, 0.0}) {
        const double x = at(db);
        painter.drawLine(QPointF(x, meter.bottom() + 2), QPointF(x, meter.bottom() + 7));
        // Still in the small font set for the knob's label, whose pixel size also gives the box
        // its height.
        painter.drawText(QRectF(x - 24, meter.bottom() + 8, 48, small.pixelSize() + 6), Qt::AlignCenter,
                         QString::number(int(db)));
    }
    // The arrow runs from 34 to 4 pixels above the meter, so its middle is at 19; the offset of 30
    // centres the text at 49, and its box, 12 pixels either way, clears the upper head.
    dimension(painter, QPointF(at(kTestPeakDbfs), meter.top() - 34), QPointF(at(kTestPeakDbfs), meter.top() - 4),
              QStringLiteral("%1 dBFS").arg(int(kTestPeakDbfs)), QPointF(0, -30));
    painter.end();
    return p;
}

}  // namespace platform::SetupPictures
