/*
 * Draws a tab as two layers: m_background, the plain picture for the current status, and
 * m_surface, a copy of it with the caption painted on. SelectPic rebuilds both and hands the
 * surface to the label that covers the control. The constructor and a real resize stop at the
 * plain background, so the caption appears with the next SelectPic or InitPic.
 */
#include "zaz/widgets/UCVerticalPic.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QResizeEvent>
#include <QPainter>
#include <cmath>

namespace zaz {

namespace {

constexpr int kFixWidth = 13, kFixHeight = 93, kCornerRadius = 10;

// One colour, the two left-hand corners cut away in black so the tab looks rounded against the
// black strip behind it.
QImage tabBackground(QColor fill) {
    QImage image(kFixWidth, kFixHeight, QImage::Format_RGB32);
    image.fill(fill);
    const double r = kCornerRadius;
    for (int y = 0; y < kCornerRadius; ++y) {
        for (int x = 0; x < kCornerRadius; ++x) {
            const double dx = r - (x + 0.5), dy = r - (y + 0.5);
            // A pixel keeps the fill when its centre lies within 10 of the point (10, 10): at (3,
            // 3) the sum is 84.5 against 100 and it stays, at (2, 2) it is 112.5 and turns black,
            // together with its mirror at the bottom.
            if (dx * dx + dy * dy <= r * r) continue;
            image.setPixelColor(x, y, Qt::black);
            image.setPixelColor(x, kFixHeight - 1 - y, Qt::black);
        }
    }
    return image;
}

// Gives the caption's length for centring only; the glyphs are drawn in the pixel-sized font set
// up in drawCaption.
QFont measuringFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

}  // namespace

UCVerticalPic::UCVerticalPic(QWidget* parent) : QWidget(parent) {
    PictureVerticalFix = {tabBackground(QColor(70, 70, 70)), tabBackground(QColor(250, 160, 28))};
    PictureVertical = new platform::ClickableLabel(this);
    PictureVertical->setObjectName(QStringLiteral("PictureVertical"));
    connect(PictureVertical, &platform::ClickableLabel::clicked, this, &UCVerticalPic::PictureVertical_Click);
    platform::setTwipsGeometry(this, QRectF(0, 0, 195, 1455));
    PictureVertical->setGeometry(rect());
    paintBackground();
    m_surface = m_background;
    showSurface();
}

int UCVerticalPic::captionFontHeight(double twipsPerPixel) {
    // 200 twips are 10 points; at 96 dpi a pixel is 15 twips, and -13.3 rounds to -13.
    return int(std::nearbyint(-200.0 / twipsPerPixel));
}

void UCVerticalPic::InitPic(const QString& caption, bool status) {
    tabCaption = caption;
    tabStatus = status;
    SelectPic(status);
}

void UCVerticalPic::SelectPic(bool status) {
    tabStatus = status;
    paintBackground();
    captionColor = tabStatus ? kCaptionOn : kCaptionOff;
    // The clearing pass puts the plain background back first, or the new caption would be painted
    // over the old one.
    drawCaption(captionColor, true);
    drawCaption(captionColor, false);
    showSurface();
}

void UCVerticalPic::showSurface() { PictureVertical->setPixmap(QPixmap::fromImage(m_surface)); }

void UCVerticalPic::paintBackground() {
    QImage background(size(), QImage::Format_RGB32);
    background.fill(Qt::black);
    QPainter painter(&background);
    painter.drawImage(QRect(QPoint(0, 0), size()), PictureVerticalFix[tabStatus ? 1 : 0]);
    painter.end();
    m_background = background;
}

void UCVerticalPic::drawCaption(uint32_t color, bool clearing) {
    if (clearing) {
        m_surface = m_background;
        return;
    }
    const double twipsPerPixel = 1440.0 / logicalDpiY();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(-captionFontHeight(twipsPerPixel));
    font.setBold(true);
    const double width = QFontMetricsF(measuringFont(), this).horizontalAdvance(tabCaption) * twipsPerPixel;
    const double height = this->height() * twipsPerPixel;  // the surface has no border
    const double offset = height * 0.5 - width * 0.5;
    // The text starts at the lower end of its centred span and runs upwards: a caption measured at
    // 600 twips on a 1455-twip tab starts at 1027.5 and ends at 427.5.
    const double y = height - offset;

    QPainter painter(&m_surface);
    painter.setFont(font);
    painter.setPen(platform::bgrColor(color));
    painter.translate(0, y / twipsPerPixel);
    painter.rotate(-90);  // upwards: the glyphs' tops face the tab's left edge
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), tabCaption);
}

void UCVerticalPic::PictureVertical_Click() {
    // The receiver of PicClick can undo the toggle, since SelectPic writes tabStatus again.
    tabStatus = !tabStatus;
    emit PicClick(tabStatus);
}

void UCVerticalPic::resizeEvent(QResizeEvent* event) {
    // Showing the tab delivers a resize of the size it already has: that is no resize.
    if (event->size() == m_surface.size()) return;
    PictureVertical->setGeometry(rect());
    paintBackground();
    m_surface = m_background;
    showSurface();
}

}  // namespace zaz
