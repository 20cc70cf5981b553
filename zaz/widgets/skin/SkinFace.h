#pragma once
#include <QImage>
#include <QList>
#include <QSize>

#include <cstdint>
#include <functional>

class QPainter;
class QWidget;

namespace zaz {

// The skin's colours by palette index, as the skinned faces use them. Indexes the skin does not
// fill (6 to 9, 24 to 255) are black.
namespace skin {
constexpr uint8_t kBackground = 0;  // every face starts in it; the cut corners of the frames
constexpr uint8_t kScaleMark = 3;
constexpr uint8_t kUnlitRow = 5;
constexpr uint8_t kGreen = 12;
constexpr uint8_t kRed = 13;
constexpr uint8_t kOrange = 15;
constexpr uint8_t kInside = 16;  // inside of a text frame, the slider's track, arrow glyphs
constexpr uint8_t kFrame = 17;
constexpr uint8_t kActiveBorder = 18;
constexpr uint8_t kActiveInside = 19;
constexpr uint8_t kInactiveBorder = 20;
constexpr uint8_t kInactiveInside = 21;
}  // namespace skin

// The 256 colours of the skin.
const QList<QRgb>& skinPalette();

// The face a control of that inner size in pixels shows: an even number of rows, H = 2 x
// floor(h / 2), and W = 4 x floor(w / 4) - 1 columns, so that a row with its spare column is a
// whole number of 4-byte words.
QSize skinFaceSize(int innerWidth, int innerHeight);

// One control's skinned face: W x H palette indexes, row 0 at the bottom. Each control keeps its
// own, so drawing one never disturbs another.
class SkinFace {
public:
    // A face of W x H, every pixel the background; a size of 0 or less gives an empty face.
    void reset(QSize size);
    int W() const { return m_size.width(); }
    int H() const { return m_size.height(); }

    // The one way a face is written. Column W is the row's spare byte, which the face never
    // shows: a write there, or anywhere outside the face, does nothing.
    void setPixel(int x, int y, uint8_t index);
    // 0 outside the face.
    uint8_t pixel(int x, int y) const;
    // Columns x0 to x1 of row y, rows y0 to y1 of column x; either end may be the larger.
    void row(int x0, int x1, int y, uint8_t index);
    void column(int x, int y0, int y1, uint8_t index);

    // The frame rule: the four corner pixels stay the background, the rest of the edge takes
    // `border`, everything inside `inside`.
    void frame(uint8_t border, uint8_t inside);

    // Draws the face with its top left corner at `at`; what lies outside the painter's device is
    // clipped.
    void draw(QPainter& painter, QPoint at) const;

    // The rows as stored: top row first, W + 1 bytes each, colour table the skin's.
    const QImage& image() const { return m_image; }

private:
    QSize m_size{0, 0};
    QImage m_image;
};

// When a skinned face is drawn: each change of the look marks the face, and the face is drawn
// once the control has a size, never on a mere repaint. `draw` gets the size it draws for.
class FaceRedraw {
public:
    // `minimum`: a control smaller than this many pixels either way is drawn as if it had this
    // size, and clipped.
    FaceRedraw(QWidget* control, int minimum, std::function<void(QSize inner)> draw);
    // Marks the face and draws it if the control can show it.
    void request();
    // Draws a marked face if the control can show it.
    void guard();
    void hold(bool held) { m_held = held; }
    bool pending() const { return m_needed; }

private:
    QWidget* m_control;
    int m_minimum;
    std::function<void(QSize)> m_draw;
    bool m_needed = false;
    bool m_held = false;
};

}  // namespace zaz
