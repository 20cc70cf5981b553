#pragma once
#include <QWidget>

namespace platform {

class ClickableLabel;
class Shape;

// A switch drawn as a lamp (a rounded shape) with a transparent caption label over it, as the
// edit windows build their ON/OFF, curve and tab switches. The host keeps the state: it wires
// Label's clicked() and calls setOn() with what the state became.
class LampSwitch : public QWidget {
    Q_OBJECT
public:
    explicit LampSwitch(QWidget* parent = nullptr);

    Shape* Lamp = nullptr;           // fills the widget
    ClickableLabel* Label = nullptr; // the caption and the click area, over the lamp

    void setCaption(const QString& caption);
    void setOn(bool on);  // the on or off look; nothing is repainted when it is already shown
    bool isOn() const { return m_on; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_on = false;
};

}  // namespace platform
