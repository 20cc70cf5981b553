#pragma once
#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;

namespace platform {
class ClickableLabel;
class RepeatTimer;
class Shape;
}  // namespace platform

namespace zaz {

// The room-EQ program's dark vertical scroll bar: a position 0..ucmMax shown by a thumb that
// divides the track into ucmMax + 1 slots, two arrows that step it (one step at the press, the
// first repeat 400 ms later, then every repeat interval) and a thumb to drag. Arrows report
// with ValueChanged, a drag with ValueScrollChanged; writing a property reports nothing and the
// value is never clamped. Places are twips.
class UCvScroll : public QWidget {
    Q_OBJECT
public:
    explicit UCvScroll(QWidget* parent = nullptr);
    ~UCvScroll() override;

    int32_t ucmMax() const { return m_max; }
    int32_t ucmMin() const { return m_min; }
    int32_t ucmValue() const { return m_value; }
    bool ucmEnabled() const { return m_enabled; }
    void setUcmMax(int32_t max);
    void setUcmMin(int32_t min);
    void setUcmValue(int32_t value);
    void setUcmEnabled(bool enabled);  // stored only: a press under way goes on to its release

    void InitUCvScroll(int32_t max, int32_t min, int32_t value, bool enabled, int32_t repeatIntervalMs);

    platform::Shape* Shape1 = nullptr;                   // outline
    std::array<platform::Shape*, 2> Shape2{};            // 1 top arrow box, 0 bottom arrow box
    std::array<QLabel*, 2> ImageShift{};                 // 1 up arrow, 0 down arrow
    std::array<platform::ClickableLabel*, 2> Label2{};   // press areas over the arrow boxes
    platform::ClickableLabel* LabelVal = nullptr;        // the thumb
    std::array<QPixmap, 2> ImageUp;                      // 0 normal, 1 pressed
    std::array<QPixmap, 2> ImageDown;

    // Handlers; y is twips from the top of the thumb.
    void Label2_MouseDown(int16_t index);
    void Label2_MouseUp(int16_t index);
    void Timer1_Timer();
    void LabelVal_MouseDown(float y);
    void LabelVal_MouseMove(float y);
    void LabelVal_MouseUp();

    static constexpr uint32_t kThumbColor = 0x606060;          // at start and while dragged
    static constexpr uint32_t kThumbReleasedColor = 0x505050;  // after the first drag ends
    static constexpr int kFirstRepeatMs = 400;

signals:
    void ValueChanged(int32_t value);
    void ValueScrollChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutElements();
    void refreshThumb();
    void setThumbColor(uint32_t bgr);
    void stepBy(int32_t delta);

    int32_t m_max = 100;
    int32_t m_min = 0;
    int32_t m_value = 0;
    bool m_enabled = true;
    float m_trackTop = 0;
    float m_trackBottom = 0;
    bool m_dragging = false;
    float m_grabY = 0;
    bool m_repeatDown = false;
    int32_t m_repeatInterval = 10;
    std::unique_ptr<platform::RepeatTimer> Timer1;
};

}  // namespace zaz
