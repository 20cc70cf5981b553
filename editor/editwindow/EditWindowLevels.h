#pragma once
#include "editor/editwindow/EditWindowFrame.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class UCUpDown;
}  // namespace platform

namespace editor {

// What the SAT and SUB edit windows' level controls share: the gain fader of the page shown
// (FrameInput(0)) with its knob, dB field, group offset and handlers, the knob faders' drag
// wiring, and the mute picture and delay frames both windows have. The kind's window gives the
// procedure that sends and links the fader's gain; every handler makes the window's device
// current first.
class EditWindowLevels : public EditWindowFrame {
public:
    std::array<QFrame*, 1> FrameInput{};
    std::array<platform::KnobFader*, 1> FaderInGain{};       // holds Slider1(0) and ImgSlInGain(0)
    std::array<QSlider*, 1> Slider1{};                       // the page's gain: code 192 - position
    std::array<platform::ClickableImage*, 1> ImgSlInGain{};
    std::array<QLineEdit*, 1> TextInGain{};
    std::array<QLabel*, 1> LabelGainGroup{};                 // group gain offset
    platform::ClickableImage* ImgMuteG = nullptr;            // FrameParam(4); its handler is the kind's

    // The delay frames, 0 the input, 1 the output shown; the kind makes and handles them.
    std::array<QFrame*, 2> FrameDly{};
    std::array<platform::UCUpDown*, 2> UpDownDlyA{};         // whole ms, up to the kind's limit
    std::array<platform::UCUpDown*, 2> UpDownDlyF{};         // steps of 1/48 ms, 0..47
    std::array<QLineEdit*, 2> TextDly{};
    std::array<platform::ClickableLabel*, 2> LabelUnitDelay{};   // a click opens the unit menu
    QLabel* LabelDelayGroup = nullptr;                           // group delay offset (input frame)

    // The mute button's pictures: muted (red) and not.
    static QPixmap ImgMuteON();
    static QPixmap ImgMuteOFF();

    void Slider1_Change();        // the user moved the fader
    void ImgSlInGain_DblClick();  // 0 dB
    void TextInGain_Enter();      // Enter after the key filter

protected:
    explicit EditWindowLevels(QWidget* parent);

    // The gain fader in FrameInput(0), which must exist, at `left` (twips): Slider1(0) with its
    // knob ImgSlInGain(0) travelling 1060..3520 twips below `top`, the dB field TextInGain(0) and
    // the hidden group offset LabelGainGroup(0) above the knob, wired to the handlers above.
    void createGainFader(int left, int top);
    // A knob of the window: its press makes the window's device the current one, each drag step
    // runs `applyStep` (the fader's Load, or Send and Link).
    void wireKnob(platform::KnobFader* fader, std::function<void()> applyStep);
    // The kind's gain procedure for `channel`: the fader's gain sent to the device and its
    // linked units.
    virtual void loadGain(int16_t device, int16_t channel) = 0;
    // A typed gain code into the channel's byte before it is sent: what is typed replaces a gain
    // beyond the fader even where the fader already stands at its end.
    virtual void storeTypedGain(int16_t device, int16_t channel, int code) = 0;
};

}  // namespace editor
