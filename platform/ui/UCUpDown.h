#pragma once
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;

namespace platform {

class RepeatTimer;
class Shape;

// The programs' stepper: two flat boxes, one stepping an integer value down and one up, by one
// at the press and then every 200 ms while the button is held. Values stop at the bounds and
// never wrap; every step, and only a step the user makes, raises UpDownClick. It shows no number:
// the owner shows the value. Box 0 steps down, box 1 up; side by side (down at the left) or, in
// the vertical look of the numeric boxes' arrows, stacked (up on top). Places are twips.
class UCUpDown : public QWidget {
    Q_OBJECT
public:
    enum class Look { Horizontal, Vertical };
    explicit UCUpDown(QWidget* parent = nullptr, Look look = Look::Horizontal);
    ~UCUpDown() override;

    int16_t UpDownVal = 0;

    // Value and bounds are stored as given: a value outside the bounds is stepped back towards
    // them by the box that points that way. None of these raises UpDownClick.
    void Inizialize(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal, bool tEnabled, float tWidth,
                    float tHeight);
    void Enabled(bool tEnabled);  // a disabled stepper takes no mouse input; it looks the same
    void SetValues(int16_t tUpDownVal);
    void SetRange(int16_t tUpDownMin, int16_t tUpDownMax, int16_t tUpDownVal);
    // As SetValues, the value first brought into the bounds: the editor's arrows never hold one
    // outside them.
    void SetValueClamped(int16_t tUpDownVal);
    int16_t lowerBound() const { return m_min; }
    int16_t upperBound() const { return m_max; }
    // The box that shows the pressed look, -1 when none does: a press at a bound presses none.
    int16_t pressedBox() const { return m_pressedLook; }

    std::array<Shape*, 2> Shape2{};     // the boxes
    std::array<QLabel*, 2> Image1{};    // their arrows
    std::array<QRectF, 2> Label1{};     // the press areas, each over its box
    void Label1_MouseDown(int16_t index);
    void Label1_MouseUp(int16_t index);
    void Timer1_Timer();

    static constexpr int kRepeatMs = 200;

signals:
    void UpDownClick(int16_t DecrIncr, int16_t UpDownValue);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutBoxes();
    bool step();

    Look m_look;
    int16_t m_min = 0;
    int16_t m_max = 0;
    bool m_enabled = true;
    bool m_held = false;
    int16_t m_direction = 0;
    int16_t m_pressedLook = -1;
    int16_t m_pressedBox = -1;  // the box the mouse went down on, which the release lets go
    std::unique_ptr<RepeatTimer> Timer1;
};

// A spin box's face as one picture, for a control that lays its value and its press areas over
// it: the numeric boxes' rounded frame with a stepper box at each end, `endWidth` pixels wide,
// carrying the stepper's arrows (down at the left, up at the right). Sizes in pixels.
QPixmap spinBoxPicture(QSize size, int endWidth);

}  // namespace platform
