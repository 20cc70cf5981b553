#pragma once
#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QSlider;

namespace platform {

class ClickableImage;

// A fader as the edit windows draw it: a knob picture over a hidden vertical slider. Position 1
// puts the knob at the top of its travel, the slider's maximum at the bottom. The slider holds
// the value; the knob shows it.
//
// The fader runs its own drag: a press on the knob starts it, each move while it runs sets the
// slider to the position under the knob (without the slider's signals) and reports it, the
// release ends it. One knob is dragged at a time, so the drag flags are shared by every fader
// that is handed the same ones. The knob takes the keyboard focus on a press and hands the
// arrow, page, Home and End keys to the slider; while it has the focus it shows the focused
// picture.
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

    // The three pictures: normal, the one the user works on, greyed.
    enum class Look { Normal, Selected, Greyed };
    // The picture the knob rests on, normal or greyed (a fader whose value does not count now);
    // shown at once.
    void setKnobLook(bool normal);
    bool knobLookNormal() const { return m_resting == Look::Normal; }
    void setLook(Look look);
    Look look() const { return m_look; }
    // Pictures of another face in place of the drawn knob, by look (normal, selected, greyed); the
    // knob takes the size of the normal one. A face that draws its own track hides the groove.
    void setPictures(const std::array<QPixmap, 3>& pictures);
    void setGrooveVisible(bool visible);
    // What the knob shows when it loses the focus: by default the picture it rests on. A host
    // that decides it itself returns no value to leave the picture as it is.
    void setFocusOutLook(std::function<std::optional<Look>()> pick) { m_focusOutLook = std::move(pick); }

    // The drag flags this fader shares (-1 from a press on a knob to its release; the pointer's y
    // inside the knob at the press, twips); by default the fader's own. They must outlive it.
    void shareDrag(int16_t& dragActive, int& dragStartY);

    // Puts the knob at the top that the slider's position gives.
    void placeKnob();
    int knobTopTwips() const;
    // The position for a knob top in this fader's travel.
    int positionAt(int knobTopTwips) const;

    // (position - 1) / (maximum - 1) x span + top, twips, whole (truncated).
    static int knobTop(int position, int maximum, int topTwips, int spanTwips);
    // Int((maximum - 1) x (top - topTwips) / span) + 1 in single precision, the knob's top
    // first held inside the travel.
    static int positionFromKnobTop(int knobTopTwips, int maximum, int topTwips, int spanTwips);

signals:
    // A press on the knob, before the drag starts and the knob takes the focus.
    void knobPressed();
    // Each pointer move of a drag, also when the position stays; the slider and the knob are set.
    void knobDragged(int position);
    void knobReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(int yTwips);
    void drag(int yTwips);

    int m_top = 400;
    int m_span = 1960;
    const QPixmap& picture(Look look) const;

    Look m_look = Look::Normal;
    std::optional<std::array<QPixmap, 3>> m_pictures;
    bool m_groove = true;
    Look m_resting = Look::Normal;
    std::function<std::optional<Look>()> m_focusOutLook;
    int16_t m_ownDragActive = 0;
    int m_ownDragStartY = 0;
    int16_t* m_dragActive = &m_ownDragActive;
    int* m_dragStartY = &m_ownDragStartY;
};

}  // namespace platform
