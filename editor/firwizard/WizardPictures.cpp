/*
 * Paints the wizard's small control pictures with QPainter and creates its labels and clickable
 * images. The push-button pictures build on one another: buttonPicture draws the plain face, and
 * the glyph and caption versions paint over its result. The label makers share colourSheet for
 * their text colour, and the widgets they return belong to the parent they are given. A QPixmap
 * needs a running GUI application, so none of the pictures can be made before that exists.
 */
#include "editor/firwizard/WizardPictures.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"

#include <algorithm>

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace editor::firwizard {

QPixmap optionPicture(bool on) {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(192, 192, 192));
    g.setBrush(on ? QColor(255, 127, 39) : QColor(64, 64, 64));
    // The circle keeps one pixel free on each side of the 12-pixel picture, so its smoothed
    // outline is not cut off.
    g.drawEllipse(1, 1, 10, 10);
    return p;
}

QPixmap checkPicture(bool on) {
    QPixmap p(16, 16);
    p.fill(QColor(32, 32, 32));
    QPainter g(&p);
    g.setPen(QColor(192, 192, 192));
    // An unsmoothed one-pixel outline covers one pixel more than the given size: 13 from position
    // 1 reaches pixel 14, leaving an even border in the 16-pixel picture.
    g.drawRect(1, 1, 13, 13);
    if (on) {
        g.setPen(QPen(QColor(255, 127, 39), 2));
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 4);
    }
    return p;
}

QPixmap buttonPicture(int widthPx, int heightPx) {
    // A zero or negative size would make a null pixmap that cannot be painted on, so each side is
    // at least one pixel.
    QPixmap p(std::max(widthPx, 1), std::max(heightPx, 1));
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(120, 120, 120));
    g.setBrush(QColor(60, 60, 60));
    // The half-pixel inset centres the one-pixel pen on the edge pixels. At width 20 the outline
    // runs from 0.5 to 19.5, so its stroke fills exactly 0 to 20 and stays sharp.
    g.drawRoundedRect(QRectF(0.5, 0.5, p.width() - 1.0, p.height() - 1.0), 4, 4);
    return p;
}

QPixmap winLenHandlePicture(QSize size, bool lit) {
    // Three pixels a side is the least that leaves an inside between the two outlines, so the lit
    // colour can still show.
    QPixmap p(size.expandedTo(QSize(3, 3)));
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(192, 192, 192));
    g.setBrush(lit ? QColor(255, 127, 39) : QColor(64, 64, 64));
    g.drawRoundedRect(QRectF(0.5, 0.5, p.width() - 1.0, p.height() - 1.0), 2, 2);
    return p;
}

QPixmap glyphButtonPicture(int sizePx, Glyph glyph) {
    QPixmap p = buttonPicture(sizePx, sizePx);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Shapes are given as fractions of the side, so they scale with the button. At 32 pixels the
    // pen is 2 wide and the disk starts at about 7; below 16 pixels the pen stays at 1.
    const double s = sizePx;
    const QColor ink(235, 235, 235), accent(250, 160, 28);
    g.setPen(QPen(ink, std::max(1.0, s / 16)));
    g.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Save:  // a disk
        g.drawRect(QRectF(s * 0.22, s * 0.22, s * 0.56, s * 0.56));
        g.setBrush(ink);
        g.drawRect(QRectF(s * 0.34, s * 0.22, s * 0.32, s * 0.18));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(s * 0.32, s * 0.52, s * 0.36, s * 0.26));
        break;
    case Glyph::Open: {  // an open folder
        g.drawRect(QRectF(s * 0.2, s * 0.3, s * 0.55, s * 0.45));
        g.setBrush(accent);
        const QPointF flap[4] = {{s * 0.28, s * 0.45}, {s * 0.84, s * 0.45}, {s * 0.75, s * 0.75}, {s * 0.2, s * 0.75}};
        g.drawPolygon(flap, 4);
        break;
    }
    case Glyph::Store: {  // an arrow down into the unit
        g.drawRect(QRectF(s * 0.22, s * 0.62, s * 0.56, s * 0.16));
        g.setBrush(accent);
        // The tray above is already outlined; dropping the pen now leaves the arrow as plain
        // accent colour.
        g.setPen(Qt::NoPen);
        const QPointF arrow[7] = {{s * 0.5, s * 0.58}, {s * 0.3, s * 0.4}, {s * 0.42, s * 0.4}, {s * 0.42, s * 0.18},
                                  {s * 0.58, s * 0.18}, {s * 0.58, s * 0.4}, {s * 0.7, s * 0.4}};
        g.drawPolygon(arrow, 7);
        break;
    }
    case Glyph::Target: {  // a response curve over its axis
        g.drawLine(QPointF(s * 0.2, s * 0.78), QPointF(s * 0.8, s * 0.78));
        // Pixel y grows downwards, so the control point at 0.25 lifts the curve into a peak and
        // the one at 0.62 pulls it into a shallow dip before it levels out at 0.5.
        QPainterPath curve(QPointF(s * 0.2, s * 0.5));
        curve.cubicTo(QPointF(s * 0.4, s * 0.5), QPointF(s * 0.45, s * 0.25), QPointF(s * 0.55, s * 0.5));
        curve.cubicTo(QPointF(s * 0.62, s * 0.62), QPointF(s * 0.7, s * 0.5), QPointF(s * 0.8, s * 0.5));
        g.setPen(QPen(accent, std::max(1.5, s / 12)));
        g.drawPath(curve);
        break;
    }
    case Glyph::Measure:  // a microphone
        g.drawRoundedRect(QRectF(s * 0.4, s * 0.18, s * 0.2, s * 0.36), s * 0.1, s * 0.1);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 180 and sweeping 180 more draws the lower half, whose lowest point at 0.66
        // is where the stem begins.
        g.drawArc(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.36), 180 * 16, 180 * 16);
        g.drawLine(QPointF(s * 0.5, s * 0.66), QPointF(s * 0.5, s * 0.8));
        g.drawLine(QPointF(s * 0.38, s * 0.8), QPointF(s * 0.62, s * 0.8));
        break;
    }
    return p;
}

QPixmap captionButtonPicture(int widthPx, int heightPx, const QString& caption) {
    QPixmap p = buttonPicture(widthPx, heightPx);
    QPainter g(&p);
    QFont face(QStringLiteral("Arial"));
    // Integer arithmetic gives six tenths of the height, with a floor of 8 pixels: height 20 gives
    // 12, height 10 gives 8 instead of 6. The width is not considered, so a long caption can be
    // cut off.
    face.setPixelSize(std::max(8, heightPx * 6 / 10));
    face.setBold(true);
    g.setFont(face);
    g.setPen(QColor(235, 235, 235));
    g.drawText(p.rect(), Qt::AlignCenter, caption);
    return p;
}

QString colourSheet(uint32_t bgr) {
    // QColor::name() starts with '#', which the format already has, so mid(1) drops it. 0x277FFF,
    // blue first, becomes #ff7f27.
    return QStringLiteral("color: #%1; background: transparent;").arg(platform::bgrColor(bgr).name().mid(1));
}

QString indexedName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel* makeCaption(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(twips);
    label->setWordWrap(wrap);
    label->setStyleSheet(colourSheet(bgr));
    return label;
}

platform::ClickableLabel* makeLink(QWidget* parent, const QString& name, const QString& text, QRect twips, uint32_t bgr,
                                   bool wrap) {
    auto* label = new platform::ClickableLabel(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setGeometry(twips);
    label->setWordWrap(wrap);
    label->setStyleSheet(colourSheet(bgr));
    label->setHandCursor(true);
    return label;
}

// The image comes back without a picture; the caller sets one.
platform::ClickableImage* makeImage(QWidget* parent, const QString& name, QRect twips) {
    auto* picture = new platform::ClickableImage(parent);
    picture->setObjectName(name);
    picture->setGeometry(twips);
    picture->setHandCursor(true);
    return picture;
}

}  // namespace editor::firwizard
