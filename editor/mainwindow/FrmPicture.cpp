/*
 * Paints the editor's small pictures in code with QPainter. Each public drawing call builds a new
 * pixmap and returns it, so calls share no state and a caller may ask for the same picture again.
 * Button and lamp pictures start from a transparent pixmap, while the model picture and the meter
 * LED cover their whole area with an opaque background. The model picture takes the lamps' place
 * from linkFrameTwips and arranges cabinet and name around it, so a change to that table also
 * moves the drawing.
 */
#include "editor/mainwindow/FrmPicture.h"

#include "editor/devicemodel/ValueTables.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace editor::FrmPicture {
namespace {

// A new QPixmap holds undefined pixels, so the fill must come before a painter draws on it. Pixels
// left unpainted let the control's background show through.
QPixmap blank(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

// The half-pixel offset centres the one-pixel pen on whole pixels: the outline runs from 0.5 to
// 8.5 and so covers pixels 0 to 8 of the 9 by 9 picture. Lit and dark lamps share size and
// outline, so swapping them does not shift the lamp.
QPixmap lamp(QColor lit, bool on, bool round) {
    QPixmap p = blank(9, 9);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(on ? lit : QColor(70, 70, 70));
    if (round) painter.drawEllipse(QRectF(0.5, 0.5, 8, 8)); else painter.drawRect(QRectF(0.5, 0.5, 8, 8));
    return p;
}

}  // namespace

// Each row is x, y, width, height. Kind 5 comes to x 68, y 100 and 81 by 17 pixels at 15 twips a
// pixel. A kind without its own case gets the default place.
QRect linkFrameTwips(int kind) {
    switch (kind) {
        case 1: return {1650, 900, 615, 555};
        case 5: return {1020, 1500, 1215, 255};
        case 7: return {270, 1230, 1215, 255};
        default: return {1130, 1440, 1215, 255};
    }
}

QPixmap ImageDevFix(int kind) {
    QPixmap p(196, 137);
    QPainter painter(&p);
    QLinearGradient shade(0, 0, 0, 137);
    const bool sub = kind == 1;
    shade.setColorAt(0, sub ? QColor(70, 60, 50) : QColor(55, 62, 72));
    shade.setColorAt(1, QColor(28, 28, 30));
    painter.fillRect(p.rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is 15 twips a pixel; the link frame's place, with a margin, stays plain. The
    // rows above 20 and below 118 belong to the tile's own labels.
    const QRect t = linkFrameTwips(kind);
    // Kind 1 gives 110, 60, 41 by 37 pixels; with the margin the area kept plain starts at 107, 57
    // and measures 47 by 43.
    const QRect link = QRect(t.x() / 15, t.y() / 15, t.width() / 15, t.height() / 15).adjusted(-3, -3, 3, 3);
    // A loudspeaker front, at the right where the link leaves room, else lower or at the left.
    QRect cabinet(118, 22, 60, 92);
    if (cabinet.intersects(link)) {
        // For the default place the link starts at row 93, so the cabinet is cut to 93 - 24 = 69
        // rows and ends at row 88. For kind 1 it starts at row 57, which leaves 33 rows, fewer
        // than 50, so the narrower cabinet at the left is used.
        const QRect shorter(118, 20, 60, std::min(92, link.top() - 24));
        cabinet = shorter.height() >= 50 && !shorter.intersects(link) ? shorter : QRect(8, 22, 50, 92);
    }
    painter.setPen(QPen(QColor(120, 120, 128), 2));
    painter.setBrush(QColor(36, 36, 40));
    painter.drawRoundedRect(QRectF(cabinet), 6, 6);
    painter.setBrush(QColor(58, 58, 64));
    const QPointF centre = QRectF(cabinet).center();
    const double w = cabinet.width(), h = cabinet.height();
    if (sub) {
        painter.drawEllipse(centre, std::min(w, h) * 0.4, std::min(w, h) * 0.4);
    } else {
        // The lower cone is limited by height too, so it shrinks with a shortened cabinet: at 60
        // by 69 its radius is 13.8 instead of 18.
        painter.drawEllipse(QPointF(centre.x(), cabinet.top() + h * 0.28), w * 0.15, w * 0.15);
        painter.drawEllipse(QPointF(centre.x(), cabinet.top() + h * 0.68), std::min(w * 0.3, h * 0.2), std::min(w * 0.3, h * 0.2));
    }
    // The model's name beside the cabinet, above the link where they would meet.
    QRect name = cabinet.left() > 60 ? QRect(8, 20, cabinet.left() - 16, 98) : QRect(cabinet.right() + 9, 20, 196 - cabinet.right() - 17, 98);
    // The text is centred in whatever height remains. For kind 7 the plain area starts at row 79,
    // so the name's box ends at row 77.
    if (name.intersects(link)) name.setBottom(link.top() - 2);
    painter.setPen(QColor(200, 200, 205));
    QFont font("Arial", 9, QFont::Bold);
    painter.setFont(font);
    // Kind is signed, so the test against 0 must come before the cast: a negative number would
    // turn into a huge index. A kind outside the table gets the picture with an empty name.
    const char* model = kind >= 0 && kind < int(ValueTables::ModelNames.size()) ? ValueTables::ModelNames[size_t(kind)] : "";
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, QString::fromLatin1(model));
    return p;
}

QPixmap ImageEdit(int index) {
    QPixmap p = blank(12, 12);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(index == 1 ? QColor(250, 160, 28) : QColor(190, 190, 190));
    painter.drawRoundedRect(QRectF(0, 0, 12, 12), 2, 2);
    painter.setPen(QPen(QColor(30, 30, 30), 1.5));
    painter.drawLine(QPointF(3, 9), QPointF(9, 3));
    painter.drawLine(QPointF(3, 9), QPointF(3.5, 7));
    return p;
}

QPixmap ImageRemove() {
    QPixmap p = blank(12, 12);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(190, 60, 50));
    painter.drawRoundedRect(QRectF(0, 0, 12, 12), 2, 2);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
    painter.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
    return p;
}

// The number is ignored, so each lamp of a row looks alike. The colour given to the dark variants
// has no effect, because lamp paints grey when off.
QPixmap ImageDCAEnableOn(int) { return lamp(QColor(28, 160, 250), true, true); }
QPixmap ImageDCAEnableOff(int) { return lamp(QColor(28, 160, 250), false, true); }
QPixmap ImageSoloGroupOn(int) { return lamp(QColor(250, 200, 40), true, false); }
QPixmap ImageSoloGroupOff(int) { return lamp(QColor(250, 200, 40), false, false); }

QPixmap ImageArrow() {
    QPixmap p = blank(17, 9);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    const QPointF tri[3] = {{2, 1}, {15, 1}, {8.5, 8}};
    painter.drawPolygon(tri, 3);
    return p;
}

QPixmap ImageClip(int index) {
    static constexpr QRgb kColours[5] = {qRgb(57, 87, 128), qRgb(255, 0, 255), qRgb(0, 255, 0),
                                         qRgb(255, 0, 0), qRgb(255, 255, 0)};
    QPixmap p(6, 6);
    p.fill(QColor(24, 32, 48));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // An index outside 0 to 4 falls back to the first colour, the one for off, instead of reading
    // past the table.
    painter.setBrush(QColor(kColours[index >= 0 && index < 5 ? index : 0]));
    painter.drawEllipse(QRectF(0.5, 0.5, 5, 5));
    return p;
}

namespace {

// A loudspeaker cabinet, the toolbar's picture of one device.
void drawCabinet(QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(90, 90, 96));
    painter.drawRoundedRect(box, 1.5, 1.5);
    painter.setBrush(QColor(200, 200, 205));
    const qreal w = box.width();
    // Both radii follow the width, so the box must be clearly taller than wide or the cones
    // overlap. At 13 by 21 the centres lie 8.2 apart and the radii add up to 6.1.
    painter.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.28), w * 0.17, w * 0.17);
    painter.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.67), w * 0.3, w * 0.3);
}

// The green "add" mark in the lower right corner.
void drawAddBadge(QPainter& painter) {
    // The badge must be drawn after the cabinets, because it covers the lower right corner of the
    // nearest one.
    painter.setPen(QPen(QColor(20, 90, 30), 1));
    painter.setBrush(QColor(60, 170, 70));
    painter.drawEllipse(QRectF(18, 18, 12, 12));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(24, 20.5), QPointF(24, 27.5));
    painter.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
}

}  // namespace

// The name is compared with the English captions, so a translated or reworded caption falls
// through to the plain ring at the end. The search test accepts any name that contains the word.
QPixmap ToolbarPicture(const QString& name) {
    QPixmap p = blank(32, 32);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(228, 228, 228));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    if (name == QLatin1String("Add Device")) {
        drawCabinet(painter, QRectF(7, 4, 13, 21));
        drawAddBadge(painter);
    } else if (name == QLatin1String("Add Group")) {
        drawCabinet(painter, QRectF(3.5, 6, 9, 15));
        drawCabinet(painter, QRectF(13, 6, 9, 15));
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.drawLine(QPointF(5, 24), QPointF(21, 24));  // the bracket that joins them
        painter.drawLine(QPointF(5, 22.5), QPointF(5, 24));
        painter.drawLine(QPointF(21, 22.5), QPointF(21, 24));
        drawAddBadge(painter);
    } else if (name.contains(QLatin1String("Search"))) {
        painter.setPen(QPen(QColor(40, 40, 40), 3));
        painter.setBrush(QColor(200, 225, 245));
        painter.drawEllipse(QRectF(6, 6, 14, 14));
        painter.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(19, 19), QPointF(26, 26));
    } else if (name == QLatin1String("Save Project")) {
        // A disk: body, metal shutter at the top, label at the bottom.
        painter.setPen(QPen(QColor(30, 40, 70), 1.5));
        painter.setBrush(QColor(60, 90, 160));
        painter.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
        painter.setBrush(QColor(210, 210, 215));
        painter.drawRect(QRectF(10, 6, 12, 7));
        painter.setBrush(QColor(60, 90, 160));
        painter.drawRect(QRectF(18, 7.5, 2.5, 4));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 16, 14, 8));
    } else if (name == QLatin1String("Load Project")) {
        // An open folder.
        painter.setPen(QPen(QColor(120, 85, 10), 1.5));
        painter.setBrush(QColor(225, 180, 60));
        QPolygonF back;
        back << QPointF(5, 9) << QPointF(12, 9) << QPointF(14, 11) << QPointF(25, 11) << QPointF(25, 25)
             << QPointF(5, 25);
        painter.drawPolygon(back);
        // The front is drawn after the back and shares its two bottom corners, so it hides the
        // back's lower part and the folder looks open.
        painter.setBrush(QColor(245, 205, 95));
        QPolygonF front;
        front << QPointF(8, 15) << QPointF(28, 15) << QPointF(25, 25) << QPointF(5, 25);
        painter.drawPolygon(front);
    } else {
        painter.setPen(QPen(QColor(40, 40, 40), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(9, 9, 14, 14));
    }
    return p;
}

}  // namespace editor::FrmPicture
