#pragma once
#include <QWidget>

class QSlider;

namespace platform {

class ClickableImage;

// A fader as the edit windows draw it: a knob picture over a hidden vertical slider. Position 1
// puts the knob at the top of its travel, the slider's maximum at the bottom. The slider holds
// the value; the knob shows it. A drag is the host's business: it moves the knob, asks
// positionFromKnobTop() and sets the slider.
class KnobFader : public QWidget {
    Q_OBJECT
public:
    explicit KnobFader(QWidget* parent = nullptr);

    QSlider* Slider = nullptr;       // hidden; range 1..maximum
    ClickableImage* Knob = nullptr;  // the picture the user drags

    // Travel of the knob's top in twips inside this widget, and the slider's range 1..maximum.
    void setTravel(int topTwips, int spanTwips, int maximum);
    int maximum() const;
    int travelTop() const { return m_top; }
    int travelSpan() const { return m_span; }

    // The normal knob picture, or the greyed one of a fader whose value does not count now.
    void setKnobLook(bool normal);
    bool knobLookNormal() const { return m_look == Look::Normal; }
    // The three pictures: normal, the one the user works on, greyed.
    enum class Look { Normal, Selected, Greyed };
    void setLook(Look look);
    Look look() const { return m_look; }

    // Puts the knob at the top that the slider's position gives.
    void placeKnob();
    int knobTopTwips() const;

    // (position - 1) / (maximum - 1) x span + top, twips, whole (truncated).
    static int knobTop(int position, int maximum, int topTwips, int spanTwips);
    // Int((maximum - 1) x (top - topTwips) / span) + 1 in single precision, the knob's top
    // first held inside the travel.
    static int positionFromKnobTop(int knobTopTwips, int maximum, int topTwips, int spanTwips);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_top = 400;
    int m_span = 1960;
    Look m_look = Look::Normal;
};

}  // namespace platform
