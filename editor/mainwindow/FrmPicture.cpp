#include "editor/mainwindow/FrmPicture.h"

#include "editor/devicemodel/ValueTables.h"

#include <QLinearGradient>
#include <QPainter>

namespace editor::FrmPicture {
namespace {

QPixmap blank(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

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

QPixmap ImageDevFix(int kind) {
    QPixmap p(196, 137);
    QPainter painter(&p);
    QLinearGradient shade(0, 0, 0, 137);
    const bool sub = kind == 1;
    shade.setColorAt(0, sub ? QColor(70, 60, 50) : QColor(55, 62, 72));
    shade.setColorAt(1, QColor(28, 28, 30));
    painter.fillRect(p.rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing);
    // A loudspeaker front: cabinet with drivers, smaller for the full-range models.
    painter.setPen(QPen(QColor(120, 120, 128), 2));
    painter.setBrush(QColor(36, 36, 40));
    painter.drawRoundedRect(QRectF(118, 26, 60, 92), 6, 6);
    painter.setBrush(QColor(58, 58, 64));
    if (sub) {
        painter.drawEllipse(QPointF(148, 72), 24, 24);
    } else {
        painter.drawEllipse(QPointF(148, 52), 9, 9);
        painter.drawEllipse(QPointF(148, 90), 18, 18);
    }
    painter.setPen(QColor(200, 200, 205));
    QFont font("Arial", 9, QFont::Bold);
    painter.setFont(font);
    const char* name = kind >= 0 && kind < int(ValueTables::ModelNames.size()) ? ValueTables::ModelNames[size_t(kind)] : "";
    painter.drawText(QRect(8, 40, 108, 60), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, QString::fromLatin1(name));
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
    painter.setBrush(QColor(kColours[index >= 0 && index < 5 ? index : 0]));
    painter.drawEllipse(QRectF(0.5, 0.5, 5, 5));
    return p;
}

QPixmap ToolbarPicture(const QString& name) {
    QPixmap p = blank(32, 32);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(228, 228, 228));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    painter.setPen(QPen(QColor(40, 40, 40), 3));
    if (name.contains("Add")) {
        painter.drawLine(16, 8, 16, 24);
        painter.drawLine(8, 16, 24, 16);
    } else if (name.contains("Search")) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(7, 7, 12, 12));
        painter.drawLine(18, 18, 25, 25);
    } else if (name.contains("Save")) {
        painter.drawRect(QRectF(8, 8, 16, 16));
        painter.drawLine(12, 8, 12, 14);
    } else if (name.contains("Load")) {
        painter.drawLine(16, 7, 16, 22);
        painter.drawLine(10, 16, 16, 22);
        painter.drawLine(22, 16, 16, 22);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(9, 9, 14, 14));
    }
    return p;
}

}  // namespace editor::FrmPicture
