/*
 * Turns a level in dB into lit pixel rows. A resize builds the row table B from the height and
 * prints a dark bar; printMeter reads that table, rebuilds the face and asks for a repaint, and
 * paintEvent only copies the face. The level is not kept, so after a new layout the bar stays dark
 * until the next printMeter.
 */
#include "zaz/widgets/skin/UCBarMeterHCtrl.h"

#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/TwipsGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zaz {

UCBarMeterHCtrl::UCBarMeterHCtrl(QWidget* parent) : QWidget(parent) {
    platform::setBackColor(this, 0x805739);
    platform::setTwipsGeometry(this, QRectF(0, 0, 60, 3600));
}

void UCBarMeterHCtrl::resizeEvent(QResizeEvent*) {
    m_redrawNeeded = true;
    if (height() <= 20) return;
    if (width() < 2) resize(2, height());  // 30 twips
    // The resize above can run this handler again before it returns; that inner run has then laid
    // out the bar and cleared the flag.
    if (!m_redrawNeeded) return;
    layOut();
    m_redrawNeeded = false;
}

void UCBarMeterHCtrl::layOut() {
    H = 2 * (height() / 2);
    W = 7;
    oddHeight = height() != H;
    // With an even height row 0 is the bottom row and never lights. With an odd one row 0 lies
    // above bottom and can turn green, while setPixel drops the write to row -1.
    bottom = oddHeight ? -1 : 0;
    e = float(H) / 13;
    for (int k = 1; k <= 12; ++k) B[size_t(k)] = int(platform::roundHalfEven(H - k * double(e)));
    printMeter(-61);
}

int UCBarMeterHCtrl::litRow(float valdB) const {
    const double v = std::clamp(double(valdB), -60.0, 0.0);
    double L = 0;
    if (v == 0) {
        L = H;
    } else if (v > -2) {
        // With H = 130, B[1] is 120 and -1 dB gives row 125.
        L = H + v * (H - B[1]) / 2;
    } else if (v > -35) {
        // Segment k runs from -(2 + 3(k - 1)) dB at row Bk down to -(2 + 3k) dB at row B(k+1).
        const int k = std::clamp(int(std::floor((-v - 2) / 3)) + 1, 1, 11);
        const int upper = B[size_t(k)], lower = B[size_t(k + 1)];
        // With H = 130, -3.5 dB falls in segment 1, from row 120 to 110, and gives 120 - 1.5 * 10
        // / 3 = 115.
        L = upper + (v + 2 + 3 * (k - 1)) * (upper - lower) / 3;
    } else if (v > -50) {
        L = B[12] + (v + 35) * (B[12] - bottom) / 15;
    } else {
        L = bottom;
    }
    return int(platform::roundHalfEven(L));
}

void UCBarMeterHCtrl::printMeter(float valdB) {
    if (H <= 0) return;
    m_face.reset(QSize(W, H));
    const int L = litRow(valdB);
    for (int j = H - 1; j >= bottom; --j) {
        uint8_t index = skin::kUnlitRow;
        // The colour follows the row, not the level, so a bar lit into the red keeps its green and
        // orange parts below.
        if (j > B[1]) index = L >= j ? skin::kRed : skin::kUnlitRow;
        else if (j > B[3]) index = L >= j ? skin::kOrange : skin::kUnlitRow;
        else if (j > bottom) index = L >= j ? skin::kGreen : skin::kUnlitRow;
        m_face.row(0, W, j, index);
    }
    update();
}

void UCBarMeterHCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_face.draw(painter, QPoint(0, 0));
}

}  // namespace zaz
