/*
 * Paints a control's look as palette indexes into an 8-bit image and decides when that painting
 * runs. A SkinFace holds nothing until reset gives it a size; row, column and frame then all write
 * through setPixel, which clips and flips the bottom-up row number. FaceRedraw keeps a mark that
 * request sets and guard clears once the draw callback has run.
 */
#include "zaz/widgets/skin/SkinFace.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace zaz {

const QList<QRgb>& skinPalette() {
    static const QList<QRgb> palette = [] {
        QList<QRgb> colours(256, qRgb(0, 0, 0));
        const struct { int index, r, g, b; } filled[] = {
            {0, 20, 20, 20},    {1, 64, 64, 64},    {2, 192, 192, 192}, {3, 57, 87, 128},   {4, 78, 119, 175},
            {5, 32, 32, 32},    {10, 57, 87, 128},  {11, 255, 0, 255},  {12, 0, 255, 0},    {13, 255, 0, 0},
            {14, 255, 255, 0},  {15, 255, 128, 0},  {16, 0, 0, 0},      {17, 130, 129, 132}, {18, 250, 160, 28},
            {19, 250, 160, 28}, {20, 82, 99, 131},  {21, 100, 100, 100}, {22, 36, 39, 49},  {23, 70, 70, 70}};
        for (const auto& entry : filled) colours[entry.index] = qRgb(entry.r, entry.g, entry.b);
        return colours;
    }();
    return palette;
}

// An inner size of 13 x 9 gives a face of 11 x 8. A width below 4 gives -1 column, which reset
// turns into an empty face.
QSize skinFaceSize(int innerWidth, int innerHeight) {
    // Floors of negative sizes are never needed: a control has no size below 0.
    return QSize(4 * (std::max(innerWidth, 0) / 4) - 1, 2 * (std::max(innerHeight, 0) / 2));
}

void SkinFace::reset(QSize size) {
    if (size.width() <= 0 || size.height() <= 0) {
        m_size = QSize(0, 0);
        m_image = QImage();
        return;
    }
    m_size = size;
    m_image = QImage(size, QImage::Format_Indexed8);
    m_image.setColorTable(skinPalette());
    m_image.fill(uint(skin::kBackground));
}

void SkinFace::setPixel(int x, int y, uint8_t index) {
    if (x < 0 || x >= W() || y < 0 || y >= H()) return;
    m_image.scanLine(H() - 1 - y)[x] = index;
}

uint8_t SkinFace::pixel(int x, int y) const {
    if (x < 0 || x >= W() || y < 0 || y >= H()) return 0;
    return m_image.constScanLine(H() - 1 - y)[x];
}

void SkinFace::row(int x0, int x1, int y, uint8_t index) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) setPixel(x, y, index);
}

void SkinFace::column(int x, int y0, int y1, uint8_t index) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) setPixel(x, y, index);
}

void SkinFace::frame(uint8_t border, uint8_t inside) {
    for (int y = 0; y < H(); ++y) {
        const bool edgeRow = y == 0 || y == H() - 1;
        for (int x = 0; x < W(); ++x) {
            const bool edgeColumn = x == 0 || x == W() - 1;
            // Skipped, not written: the corners show the background only if reset ran just before.
            if (edgeRow && edgeColumn) continue;
            setPixel(x, y, edgeRow || edgeColumn ? border : inside);
        }
    }
}

void SkinFace::draw(QPainter& painter, QPoint at) const {
    if (!m_image.isNull()) painter.drawImage(at, m_image);
}

FaceRedraw::FaceRedraw(QWidget* control, int minimum, std::function<void(QSize inner)> draw)
    : m_control(control), m_minimum(minimum), m_draw(std::move(draw)) {}

void FaceRedraw::request() {
    m_needed = true;
    guard();
}

void FaceRedraw::guard() {
    // The mark survives an early return, so a later guard still draws. Releasing the hold draws
    // nothing by itself.
    if (m_held || !m_needed || m_control->width() <= 0 || m_control->height() <= 0) return;
    m_draw(QSize(std::max(m_control->width(), m_minimum), std::max(m_control->height(), m_minimum)));
    // Cleared only after the callback, which therefore must not call request: guard would enter it
    // again.
    m_needed = false;
    m_control->update();
}

}  // namespace zaz
