#pragma once
#include <QWidget>

#include <array>
#include <cstdint>

namespace platform {
class ClickableImage;
class Shape;
}  // namespace platform

namespace zaz {

class NumberTextBox;

// A routing cell: a gain from -30 to 0 dB in whole steps, changed by dragging the box up or
// down or by typing, and an on/off switch picture. Places are twips.
class UCRout : public QWidget {
    Q_OBJECT
public:
    explicit UCRout(QWidget* parent = nullptr);

    NumberTextBox* Text1 = nullptr;
    platform::ClickableImage* Image1 = nullptr;
    std::array<platform::Shape*, 1> ShapeMixIn{};

    int16_t ucValue = 0;   // 0 to 30: the box shows ucValue - 30
    int16_t ucStatus = 0;  // 1 on

    void Inizialize(int16_t tucValue, int16_t tucStatus);
    void SetValues(int16_t tucValue, int16_t tucStatus);

    void Image1_Click();
    // The box's text taken as a gain: above 0 dB is 0, below -30 is -30, then the nearest whole
    // step, a half going up. Text that is no number warns and leaves the value as it was.
    void Text1_Enter();
    // A pointer move while the box is dragged, y in the box's pixels: one step per move.
    void Text1_MouseMove(int y);

    static constexpr int16_t kSteps = 30;

signals:
    void RoutStatusChanged(int16_t ucStatus);
    void RoutValueChanged(int16_t ucValue);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue();
    void warn();

    bool m_dragging = false;
    int m_lastY = 0;
};

}  // namespace zaz
