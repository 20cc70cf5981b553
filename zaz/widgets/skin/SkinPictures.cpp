/*
 * Paints the small control pictures with QPainter and returns them as lists in which the position
 * is the picture's index. Each call paints a new set, and QPixmap needs the GUI application to
 * exist first.
 */
#include "zaz/widgets/skin/SkinPictures.h"

#include <QPainter>

namespace zaz {

namespace {

QPixmap thumb(const QColor& grip, const QColor& body) {
    QPixmap picture(15, 28);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(body);
    // The one-pixel pen adds a column and a row to the rectangle, so 14 x 27 covers the full 15 x
    // 28.
    painter.drawRect(0, 0, 14, 27);
    painter.fillRect(QRect(2, 13, 11, 2), grip);  // the line the scale is read at
    return picture;
}

QPixmap lamp(const QColor& colour) {
    QPixmap picture(9, 9);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(20, 20, 20));
    painter.setBrush(colour);
    // The half-pixel inset centres the pen on the outline, so the ring spans exactly 0 to 9 and is
    // not cut.
    painter.drawEllipse(QRectF(0.5, 0.5, 8, 8));
    return picture;
}

}  // namespace

std::vector<QPixmap> thumbPictures() {
    const QPixmap normal = thumb(QColor(192, 192, 192), QColor(70, 70, 70));
    // The repeated normal picture keeps the focused one at 4 and the disabled one at 5.
    return {normal, normal, normal, normal, thumb(QColor(250, 160, 28), QColor(90, 90, 90)),
            thumb(QColor(100, 100, 100), QColor(50, 50, 50))};
}

std::vector<QPixmap> ledPictures() {
    return {lamp(QColor(32, 32, 32)), lamp(QColor(0, 255, 0)), lamp(QColor(255, 128, 0)), lamp(QColor(255, 0, 0))};
}

std::vector<QPixmap> routingPictures() {
    std::vector<QPixmap> pictures;
    for (const bool on : {false, true}) {
        QPixmap picture(16, 16);
        picture.fill(QColor(20, 20, 20));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(on ? QColor(250, 160, 28) : QColor(100, 100, 100), 2));
        painter.setBrush(on ? QColor(250, 160, 28) : Qt::transparent);
        painter.drawEllipse(QRectF(3, 3, 10, 10));
        pictures.push_back(picture);
    }
    return pictures;
}

}  // namespace zaz
