#pragma once
#include "zaz/widgets/skin/SkinFace.h"

#include <QWidget>

#include <array>

namespace zaz {

// A level meter: a bar seven pixels wide lit from the bottom up to a level in dB, green below
// -8 dB, orange from -8 to -2 dB and red above. A bar of 20 pixels or less is never laid out.
class UCBarMeterHCtrl : public QWidget {
    Q_OBJECT
public:
    explicit UCBarMeterHCtrl(QWidget* parent = nullptr);

    int W = 7;
    int H = 0;
    float e = 0;                 // the segment height, H / 13
    std::array<int, 13> B{};     // B[1] to B[12]: the -2, -5, -8 ... -35 dB rows; B[0] unused
    int bottom = 0;              // the -50 dB row: -1 when the height is odd
    bool oddHeight = false;

    // Draws the bar for a level in dB (0 and above fill it, -50 and below leave it dark); stores
    // nothing.
    void printMeter(float valdB);

    const SkinFace& face() const { return m_face; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    int litRow(float valdB) const;

    bool m_redrawNeeded = false;
    SkinFace m_face;
};

}  // namespace zaz
