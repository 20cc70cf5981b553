#pragma once
#include <QObject>
#include <QColor>
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "editor/editwindow/FamilyValues.h"

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class Shape;
class UCUpDown;
}  // namespace platform

// Small builders the parameter families of the SAT edit window share for their own controls.
namespace editor::FamilyControls {

// A lamp switch: the shape under a transparent click label of the same place, both named.
void makeSwitch(QWidget* parent, const QString& labelName, const QString& shapeName, const QString& caption, int l,
                int t, int w, int h, platform::ClickableLabel*& label, platform::Shape*& shape);
// The look every edit window shares: its background, dark entries, small font, framed frames;
// called once its controls are made, as it gives each of them the font and caption colour.
void applyEditWindowLook(QWidget* window, QColor background);
// Focus sinks 1..4 of a window's pages, beside sink 0 in the hidden holder; made once.
void loadTextFocus(std::array<QLineEdit*, 5>& sinks, QWidget* holder);
// After a modal box: the window's keyboard focus stays on a control the user still sees and can
// use, else the window itself takes it, so no key lands in a field the user did not choose.
void keepUsableFocus(QWidget* window);
// A section switch: "ON" or "OFF" and its lamp.
void showOnOff(platform::ClickableLabel* label, platform::Shape* shape, bool on);
// A fader at a position without raising its slider's signals, the knob in place.
void setFaderQuietly(platform::KnobFader* fader, int16_t position);
int16_t faderPosition(const platform::KnobFader* fader);
// The positions of a row of faders from element `first`; none while any of them is missing.
template <size_t N>
std::optional<std::array<int16_t, N>> faderPositionsOf(const std::array<platform::KnobFader*, N>& faders,
                                                        size_t first = 0) {
    std::array<int16_t, N> out{};
    for (size_t i = 0; i < N; ++i) {
        if (!faders[first + i]) return std::nullopt;
        out[i] = faderPosition(faders[first + i]);
    }
    return out;
}
// Sets a slider without raising its signals.
void setSliderQuietly(QSlider* slider, int position);
// A typed value of a fader's field, as an entry function read it: a refused text shows the
// wrong-value message and puts `restoreText` back; a clamped one shows its bound. The fader
// then stands at maximum - index. True when the fader took the value.
bool takeFaderEntry(QLineEdit* box, QSlider* slider, const std::optional<FamilyValues::Entry>& entry, int maximum,
                    const QString& restoreText);
// Up/down arrows of a numeric box, values 0..max.
platform::UCUpDown* makeUpDown(QWidget* parent, const QString& name, int l, int t, int w, int h, int16_t max);
// The service bar of an edit window (FrameBtnIcon) with its buttons ImageBtn(n) and captions
// LblBtn(n), n = 0-5, 12-15, 17, 18.
QFrame* makeButtonBar(QWidget* window, std::array<platform::ClickableImage*, 19>& ImageBtn,
                      std::array<platform::ClickableLabel*, 19>& LblBtn);
// The gain fader of PEQ band b: FaderEq(b) with Slider2(b) and its knob ImgEQGain(b), at 0 dB.
platform::KnobFader* makePeqFader(QWidget* parent, int b, int left, int top, int width);
// A button picture of the edit windows: a rounded face with a symbol or the first letters.
QPixmap buttonPicture(const QString& symbol, int wTwips, int hTwips, QColor face = QColor(60, 60, 60));
// The identify button of the title bar, 1080 x 330 twips: lit while it is held, so that the
// window answers the press even where the unit is out of sight.
QPixmap identifyPicture(bool pressed);
// The up or down arrow button of 450 x 330 twips, lit while pressed.
QPixmap arrowPicture(bool up, bool pressed);

// A frequency in whole hertz into its high and low parameter bytes.
void storeFrequency(uint8_t& hi, uint8_t& lo, double hz);
// A typed crossover frequency into its byte pair: a refused text shows the message and puts back
// the frequency the pair holds; one outside minHz..maxHz is taken at the limit, the box shows it.
// True when the pair took the value.
bool enterFrequency(QLineEdit* box, uint8_t& hi, uint8_t& lo, int minHz, int maxHz);
// A crossover box's text into its byte pair, as the box's filter is applied: a text that still
// shows the pair's frequency, as held or at the box's limit, keeps the pair, so a frequency a unit
// holds beyond minHz..maxHz stays until another is typed; another number is taken within the
// limits. The whole hertz the box shows.
int takeFrequencyText(const QString& text, uint8_t& hi, uint8_t& lo, int minHz, int maxHz);

// Runs each key of a numeric field through the key filter and calls onEnter after Enter. A click
// on the field while it is disabled takes the focus from the field that had it.
class NumericEntryFilter : public QObject {
public:
    NumericEntryFilter(QLineEdit* field, int16_t allowDecimal, std::function<void()> onEnter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    int16_t m_allowDecimal;
    std::function<void()> m_onEnter;
};

}  // namespace editor::FamilyControls
