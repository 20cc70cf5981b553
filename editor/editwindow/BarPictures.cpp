/*
 * Paints the button pictures of the edit window's bar in code instead of loading image files.
 * barPicture makes a transparent pixmap, draws the button face in pixels, then scales the painter
 * to a 36 x 30 grid and picks a glyph by caption. The glyph helpers draw in grid units and set the
 * pen and brush they need, so they can be combined; whatever is drawn later covers what came
 * before.
 */
#include "editor/editwindow/BarPictures.h"

#include "platform/ui/Units.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace editor::BarPictures {
namespace {

// Drawn on a 36 x 30 grid and scaled to the button: pale glyphs on the bar's dark face.
constexpr qreal kGridW = 36, kGridH = 30;
const QColor kInk(225, 225, 225);
const QColor kAccent(250, 160, 28);

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    // Without a length there is no direction, and the division below would be by zero.
    if (length <= 0) return;
    // u points along the arrow and n across it. From (18, 2) to (18, 12), u is (0, 1) and n is
    // (-1, 0), so the tip lies at (18, 13.5) and the rear corners at (14.5, 8) and (21.5, 8). The
    // tip reaches past the line's end to cover its round cap.
    const QPointF u = d / length, n(-u.y(), u.x());
    QPolygonF head;
    head << to + u * 1.5 << to - u * 4 + n * 3.5 << to - u * 4 - n * 3.5;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// The unit itself: a flat rack box with a display and two knobs.
void unit(QPainter& p, QRectF r) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    // The display keeps 2.5 units free above and below, so a box has to be more than 5 high to
    // show one.
    p.drawRect(QRectF(r.left() + 2.5, r.top() + 2.5, r.width() * 0.35, r.height() - 5));
    p.setBrush(kInk);
    const qreal y = r.center().y();
    p.drawEllipse(QPointF(r.right() - 8, y), 1.8, 1.8);
    p.drawEllipse(QPointF(r.right() - 3.5, y), 1.8, 1.8);
}

void folder(QPainter& p) {
    p.setPen(QPen(QColor(120, 85, 10), 1.2));
    p.setBrush(QColor(225, 180, 60));
    QPolygonF back;
    back << QPointF(6, 8) << QPointF(13, 8) << QPointF(15, 10) << QPointF(27, 10) << QPointF(27, 24) << QPointF(6, 24);
    p.drawPolygon(back);
    p.setBrush(QColor(245, 205, 95));
    QPolygonF front;
    // Shares its bottom edge with the back and leans to the right, which makes the folder look
    // open. It must be drawn second to cover the back.
    front << QPointF(9, 14) << QPointF(30, 14) << QPointF(27, 24) << QPointF(6, 24);
    p.drawPolygon(front);
}

void disk(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(30, 40, 70), 1.2));
    p.setBrush(QColor(70, 110, 190));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(QColor(210, 210, 215));
    // Label and shutter are fractions of the box, so the disk works both large for Save and small
    // beside a unit.
    p.drawRect(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.33));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.38));
}

void padlock(QPainter& p, QPointF at) {
    p.setPen(QPen(kAccent, 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so this
    // is the upper half. The ellipse's centre lies at y - 3, the top edge of the body, where the
    // shackle's ends meet it.
    p.drawArc(QRectF(at.x() - 3, at.y() - 7, 6, 8), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(at.x() - 4.5, at.y() - 3, 9, 7), 1, 1);
}

void gear(QPainter& p, QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    constexpr int kTeeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth and gap. Both ends of a step use one
    // radius, 10 or 7.8 for an outer radius of 10, which gives flat teeth with steep sides.
    for (int i = 0; i < 2 * kTeeth; ++i) {
        const qreal a0 = std::numbers::pi * i / kTeeth, a1 = std::numbers::pi * (i + 1) / kTeeth;
        const qreal r = (i % 2 == 0) ? outer : outer * 0.78;
        const QPointF p0 = c + QPointF(std::cos(a0), std::sin(a0)) * r;
        const QPointF p1 = c + QPointF(std::cos(a1), std::sin(a1)) * r;
        if (i == 0) path.moveTo(p0);
        else path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(c, inner, inner);
    // With the odd-even rule the inner ellipse becomes a hole through which the button face shows.
    path.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(path);
}

void person(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(15, 10), 4.5, 4.5);
    QPainterPath body;
    body.moveTo(6, 25);
    // Both control points lie at y = 15, but the curve rises only to 17.5, which leaves a gap
    // below the head that ends at 14.5.
    body.cubicTo(6, 15, 24, 15, 24, 25);
    body.closeSubpath();
    p.drawPath(body);
    // The key of the administrator.
    p.setPen(QPen(kAccent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(27, 12), 3, 3);
    p.drawLine(QPointF(27, 15), QPointF(27, 24));
    p.drawLine(QPointF(27, 21), QPointF(30, 21));
}

void screen(QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(40, 60, 90));
    p.drawRoundedRect(QRectF(5, 6, 22, 15), 1.5, 1.5);
    p.drawLine(QPointF(16, 21), QPointF(16, 24));
    p.drawLine(QPointF(11, 24.5), QPointF(21, 24.5));
    // Comes last, as the lock overlaps the lower right corner of the screen.
    padlock(p, QPointF(27.5, 20));
}

void panel(QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(70, 70, 70));
    p.drawRoundedRect(QRectF(4, 7, 24, 14), 1.5, 1.5);
    p.setBrush(kInk);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(9 + 7 * i, 14), 2.2, 2.2);
    padlock(p, QPointF(28, 22));
}

void factory(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(150, 150, 150));
    QPolygonF hall;
    // The points at 11 and 15 alternate to form the saw-tooth roof.
    hall << QPointF(5, 25) << QPointF(5, 15) << QPointF(11, 11) << QPointF(11, 15) << QPointF(17, 11)
         << QPointF(17, 15) << QPointF(23, 11) << QPointF(23, 25);
    p.drawPolygon(hall);
    p.drawRect(QRectF(24, 6, 4, 19));  // the chimney
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(7.5 + 5 * i, 19, 3, 3));
}

void chip(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(9, 9, 14, 14));
    for (int i = 0; i < 4; ++i) {
        // One position serves all four sides because the body is square and starts at 9 in both
        // directions; the pins lie at 11, 14.3, 17.6 and 20.9.
        const qreal at = 11 + 3.3 * i;
        p.drawLine(QPointF(at, 6), QPointF(at, 9));
        p.drawLine(QPointF(at, 23), QPointF(at, 26));
        p.drawLine(QPointF(6, at), QPointF(9, at));
        p.drawLine(QPointF(23, at), QPointF(26, at));
    }
    arrow(p, QPointF(16, 20), QPointF(16, 12), kAccent);
}

// The fallback glyph for a caption that barPicture does not know.
void ring(QPainter& p) {
    p.setPen(QPen(kInk, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(kGridW / 2, kGridH / 2), 7, 7);
}

}  // namespace

QPixmap barPicture(const QString& caption, int wTwips, int hTwips) {
    QPixmap picture(platform::twips(wTwips), platform::twips(hTwips));
    // A new pixmap's content is undefined, and the corners outside the rounded face are not
    // painted over.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(131, 99, 82));
    p.setBrush(QColor(60, 60, 60));
    // The half-pixel inset keeps the outline inside the pixmap. This comes before the scaling, so
    // the border and corner radius stay in pixels at any button size.
    p.drawRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // Width and height scale separately, so a 72 x 30 pixel button draws its glyphs twice as wide
    // but no taller.
    p.scale(picture.width() / kGridW, picture.height() / kGridH);

    // Blanks around the caption are ignored, but the comparison is case-sensitive and knows the
    // English words only.
    const QString name = caption.trimmed();
    if (name == QLatin1String("Load")) {
        folder(p);
        arrow(p, QPointF(18, 2), QPointF(18, 12), kAccent);
    } else if (name == QLatin1String("Save")) {
        disk(p, QRectF(9, 5, 18, 20));
    } else if (name == QLatin1String("Store")) {
        unit(p, QRectF(4, 17, 28, 9));
        // y grows downwards, so this arrow points into the unit; the one for Recall runs upwards,
        // out of it.
        arrow(p, QPointF(18, 2), QPointF(18, 13), kAccent);
    } else if (name == QLatin1String("Recall")) {
        unit(p, QRectF(4, 17, 28, 9));
        arrow(p, QPointF(18, 14), QPointF(18, 3), kInk);
    } else if (name == QLatin1String("GUI")) {
        screen(p);
    } else if (name == QLatin1String("Login") || name == QLatin1String("Logout")) {
        person(p);
    } else if (name == QLatin1String("FW Update")) {
        chip(p);
    } else if (name == QLatin1String("Settings")) {
        gear(p, QPointF(18, 15), 10, 3.5);
    } else if (name == QLatin1String("Factory")) {
        factory(p);
    } else if (name == QLatin1String("Panel")) {
        panel(p);
    } else if (name == QLatin1String("Restore")) {
        disk(p, QRectF(3, 12, 12, 13));
        unit(p, QRectF(18, 16, 15, 8));
        // From the disk on the left to the unit on the right. Backup swaps the two boxes, so its
        // arrow also runs left to right but ends at the disk.
        arrow(p, QPointF(9, 9), QPointF(25, 12), kAccent);
    } else if (name == QLatin1String("Backup")) {
        unit(p, QRectF(3, 16, 15, 8));
        disk(p, QRectF(21, 12, 12, 13));
        arrow(p, QPointF(10, 12), QPointF(27, 9), kAccent);
    } else {
        ring(p);
    }
    return picture;
}

}  // namespace editor::BarPictures
