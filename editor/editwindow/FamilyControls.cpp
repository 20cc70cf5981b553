/*
 * Builds, styles and updates the controls that the edit windows have in common, and turns typed
 * text into slider positions or frequency bytes. A key press goes through NumericEntryFilter,
 * whose Enter callback belongs to the window; that callback can pass the text on to the entry
 * helpers here, which check it, limit it and store it. Sliders are moved with their signals
 * blocked, so showing a value does not look like a user's change. The helpers only store and show:
 * sending to the device is left to the caller. Frequencies are split through the shared ParamBytes
 * buffer, so its contents change with each one stored.
 */
#include "editor/editwindow/FamilyControls.h"

#include "editor/editwindow/PeqBands.h"
#include "platform/ui/UCUpDown.h"

#include <QPainter>

#include "editor/devicemodel/ParamBytes.h"
#include "editor/editwindow/BarPictures.h"
#include "editor/editwindow/FamilyValues.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FocusGuard.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace editor::FamilyControls {

using platform::twipsRect;

namespace {
// The window's light caption colour, for every caption that names no colour of its own.
const QColor kCaptionColor(192, 192, 192);
}  // namespace

// The label is created after the shape and covers the same rectangle, so it lies on top and takes
// the clicks, while its transparency lets the shape's on/off look show through.
void makeSwitch(QWidget* parent, const QString& labelName, const QString& shapeName, const QString& caption, int l,
                int t, int w, int h, platform::ClickableLabel*& label, platform::Shape*& shape) {
    shape = new platform::Shape(parent);
    shape->setObjectName(shapeName);
    shape->setGeometry(twipsRect(l, t, w, h));
    platform::showSwitchLook(shape, false);
    label = new platform::ClickableLabel(parent);
    label->setObjectName(labelName);
    label->setText(caption);
    label->setGeometry(twipsRect(l, t, w, h));
    label->setAlignment(Qt::AlignCenter);
    label->setTransparent(true);
    label->setHandCursor(true);
    shape->addCaption(label);
}

// The filter is a child of the field it watches and is deleted with it, so callers create it with
// new and keep no pointer.
NumericEntryFilter::NumericEntryFilter(QLineEdit* field, int16_t allowDecimal, std::function<void()> onEnter)
    : QObject(field), m_field(field), m_allowDecimal(allowDecimal), m_onEnter(std::move(onEnter)) {
    field->installEventFilter(this);
}

bool NumericEntryFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_field) return false;
    if (event->type() == QEvent::MouseButtonPress && !m_field->isEnabled()) {
        // A click on a field that takes no value must not leave the keys with the field the user
        // left: typing would land, unseen, in that other value.
        if (QWidget* focused = m_field->window()->focusWidget()) focused->clearFocus();
        // The press itself is not swallowed; it goes on as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    bool handled = false;
    const int16_t enter =
        platform::Locale::filterNumericKeyPress(*m_field, *static_cast<QKeyEvent*>(event), m_allowDecimal, 1, handled);
    // Enter is consumed after the callback, so neither the field nor a parent widget acts on it a
    // second time.
    if (enter == 1) {
        m_onEnter();
        return true;
    }
    // True stops a key that the numeric filter has already dealt with; other keys go on to the
    // field.
    return handled;
}

// Call this after the window's controls have been made: the loop at the end reaches the children
// that exist now, and one added later keeps Qt's default font and colours.
void applyEditWindowLook(QWidget* window, QColor background) {
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, kCaptionColor);
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    window->setPalette(p);
    QFont f = window->font();
    f.setPointSize(8);
    window->setFont(f);
    window->setStyleSheet(QStringLiteral(
        "QFrame[framed=\"true\"] { border: 1px solid rgb(82,99,131); border-radius: 4px; }"
        "QLineEdit { background: black; color: white; border: 1px solid rgb(130,129,132); padding: 0px; }"
        "QLineEdit:disabled { color: rgb(100,100,100); border: 1px solid rgb(60,60,60); }"
        "QRadioButton, QCheckBox { color: rgb(192,192,192); }"));
    // Under a style sheet Qt hands neither the window's font nor its colours down to its controls:
    // each control that chose none of its own takes them here, so captions are light and small.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Qt sets WA_SetFont when setFont() is called on a widget, so a control with its own size,
        // such as the 7-point bar captions, keeps it.
        if (!child->testAttribute(Qt::WA_SetFont)) child->setFont(f);
        auto* label = qobject_cast<QLabel*>(child);
        // A caption with its own style sheet or palette has chosen its colour and is left alone.
        if (label && label->styleSheet().isEmpty() && !label->testAttribute(Qt::WA_SetPalette)) {
            QPalette caption = label->palette();
            caption.setColor(QPalette::WindowText, kCaptionColor);
            label->setPalette(caption);
        }
    }
}

// Fills places 1 to 4 with line edits of the same geometry as sinks[0], which must therefore exist
// already. Places that are taken are skipped, so a repeated call creates nothing twice.
void loadTextFocus(std::array<QLineEdit*, 5>& sinks, QWidget* holder) {
    for (int i = 1; i < 5; ++i) {
        if (sinks[size_t(i)]) continue;
        auto* sink = new QLineEdit(holder);
        sink->setObjectName(QStringLiteral("TextFocus(%1)").arg(i));
        sink->setGeometry(sinks[0]->geometry());
        sink->show();
        sink->raise();
        sinks[size_t(i)] = sink;
    }
}

void keepUsableFocus(QWidget* window) {
    if (!window) return;
    const QWidget* focus = window->focusWidget();
    // The focus may stay where it is as long as its holder is a control other than the window,
    // enabled and visible. Otherwise the window takes the focus itself.
    if (focus && focus != window && focus->isEnabled() && platform::seenInWindow(focus)) return;
    // Activated again, a window gives the focus back to what holds it only where that is visible,
    // else to the first control of its Tab order: a page's hidden sink would lose it there.
    window->setFocus(Qt::OtherFocusReason);
}

void showOnOff(platform::ClickableLabel* label, platform::Shape* shape, bool on) {
    platform::setTextIfChanged(label, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // The shape is optional; a null one leaves just the ON or OFF text.
    if (shape) platform::showSwitchLook(shape, on);
}

void setFaderQuietly(platform::KnobFader* fader, int16_t position) {
    if (!fader) return;
    setSliderQuietly(fader->Slider, position);
    // The blocked slider announces no change, so the knob has to be moved to the new position
    // explicitly.
    fader->placeKnob();
}

int16_t faderPosition(const platform::KnobFader* fader) { return int16_t(fader->Slider->value()); }

void setSliderQuietly(QSlider* slider, int position) {
    // The blocker restores the previous signal state when it goes out of scope. The slider still
    // limits the value to its own range.
    const QSignalBlocker block(slider);
    slider->setValue(position);
}

// Turns a parsed entry into a slider position, counted down from `maximum`: with 192, index 131
// gives position 61. Without an entry the user gets a message, the field gets `restoreText` back
// and the slider stays put. True tells the caller that there is a new position to store and send.
bool takeFaderEntry(QLineEdit* box, QSlider* slider, const std::optional<FamilyValues::Entry>& entry, int maximum,
                    const QString& restoreText) {
    if (!entry) {
        FamilyValues::ShowWrongValue();
        box->setText(restoreText);
        return false;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    setSliderQuietly(slider, maximum - entry->index);
    return true;
}

platform::UCUpDown* makeUpDown(QWidget* parent, const QString& name, int l, int t, int w, int h, int16_t max) {
    auto* arrows = new platform::UCUpDown(parent, platform::UCUpDown::Look::Vertical);
    arrows->setObjectName(name);
    arrows->setGeometry(platform::twipsRect(l, t, w, h));
    arrows->SetRange(0, max, 0);
    return arrows;
}

QFrame* makeButtonBar(QWidget* window, std::array<platform::ClickableImage*, 19>& ImageBtn,
                      std::array<platform::ClickableLabel*, 19>& LblBtn) {
    // The array index names the button and the place in this list gives its position on the bar.
    // Indices 6 to 11 and 16 get no button, and their entries in both arrays are not touched, so a
    // caller must not assume they are set.
    static constexpr std::array<int, 12> kBarButtons{0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 17, 18};
    static const std::array<const char*, 19> kBarCaptions{"Load", "Save", "Store", "Recall", "GUI", " Login", "", "", "",
                                                          "", "", "", "FW Update", "Settings", "Factory", "Panel", "",
                                                          "Restore", "Backup"};
    QFrame* bar = platform::makeFrame(window, "FrameBtnIcon", 60, 480, 9480, 900);
    for (size_t k = 0; k < kBarButtons.size(); ++k) {
        const int i = kBarButtons[k];
        // The seventh button, k = 6, is index 12 and starts at 90 + 6 * 780 = 4770 twips. The last
        // one starts at 8670 and its caption ends at 9420, just inside the 9480 of the bar.
        const int left = 90 + int(k) * 780;
        const QString caption = QString::fromLatin1(kBarCaptions[size_t(i)]);
        ImageBtn[size_t(i)] = platform::makeImage(bar, platform::indexed("ImageBtn", i),
                                                  BarPictures::barPicture(caption, 540, 450), left + 60, 60, 540, 450);
        // One caption carries a leading blank, which the tooltip drops.
        ImageBtn[size_t(i)]->setToolTip(caption.trimmed());
        LblBtn[size_t(i)] = platform::makeClickLabel(bar, platform::indexed("LblBtn", i), caption, left - 30, 540, 780, 285);
        LblBtn[size_t(i)]->setStyleSheet(QStringLiteral("color: rgb(192,192,192);"));
        QFont small = LblBtn[size_t(i)]->font();
        small.setPointSize(7);
        LblBtn[size_t(i)]->setFont(small);
    }
    return bar;
}

platform::KnobFader* makePeqFader(QWidget* parent, int b, int left, int top, int width) {
    auto* fader = new platform::KnobFader(parent);
    fader->setObjectName(platform::indexed("FaderEq", b));
    fader->setGeometry(platform::twipsRect(left, top, width, 2100));
    fader->Slider->setObjectName(platform::indexed("Slider2", b));
    fader->Knob->setObjectName(platform::indexed("ImgEQGain", b));
    fader->setTravel(PeqBands::kPeqKnobTopTwips, PeqBands::kPeqKnobSpanTwips, PeqBands::kPeqSliderMax);
    fader->Slider->setValue(31);
    // Comes last, once the travel and the starting value that decide the knob's place are set.
    fader->placeKnob();
    return fader;
}

QPixmap buttonPicture(const QString& symbol, int wTwips, int hTwips, QColor face) {
    QPixmap p(platform::twips(wTwips), platform::twips(hTwips));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(131, 99, 82));
    painter.setBrush(face);
    // Inset by half a pixel so that the outline is not cut off at the picture's edge.
    painter.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(p.rect(), Qt::AlignCenter, symbol);
    return p;
}

QPixmap identifyPicture(bool pressed) {
    return buttonPicture(QStringLiteral("Identify"), 1080, 330, pressed ? QColor(250, 160, 28) : QColor(60, 60, 60));
}

QPixmap arrowPicture(bool up, bool pressed) {
    QPixmap p(platform::twips(450), platform::twips(330));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(131, 99, 82));
    painter.setBrush(pressed ? QColor(250, 160, 28) : QColor(100, 100, 100));
    painter.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const qreal w = p.width(), h = p.height();
    QPolygonF arrow;
    // The corners are fractions of the picture, so the arrow scales with it: at 40 by 20 pixels
    // the upward one has its tip at (20,4) and its base from (10,15) to (30,15).
    if (up) arrow << QPointF(w / 2, h * 0.2) << QPointF(w * 0.75, h * 0.75) << QPointF(w * 0.25, h * 0.75);
    else arrow << QPointF(w * 0.25, h * 0.25) << QPointF(w * 0.75, h * 0.25) << QPointF(w / 2, h * 0.8);
    // Without a pen the triangle gets no outline and keeps exactly these corners.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawPolygon(arrow);
    return p;
}

// Splits a frequency into the two bytes that the readers join again as hi * 256 + lo, so 1000 Hz
// is 3 and 232. The split leaves them in the shared CmdParamBuffer, and they are copied out at
// once, before another use of the buffer overwrites them.
void storeFrequency(uint8_t& hi, uint8_t& lo, double hz) {
    ParamBytes::SplitLongToBytes(hz, 0);
    hi = ParamBytes::state().CmdParamBuffer[2];
    lo = ParamBytes::state().CmdParamBuffer[3];
}

// Takes the field's text as a frequency after Enter. Text that is no number brings a message, puts
// the stored frequency back in the field and leaves both bytes alone. A number beyond a limit is
// replaced by that limit in the field and in the bytes: with a maximum of 20000, typing 25000
// stores 78 and 32. True means that the bytes were written.
bool enterFrequency(QLineEdit* box, uint8_t& hi, uint8_t& lo, int minHz, int maxHz) {
    const std::optional<double> value = FamilyValues::parseEntryNumber(box->text());
    if (!value) {
        FamilyValues::ShowWrongValue(QStringLiteral("  不正确的频率值"));
        box->setText(QString::number(hi * 256 + lo));
        return false;
    }
    double hz = *value;
    if (hz > maxHz) {
        hz = maxHz;
        box->setText(QString::number(maxHz));
    } else if (hz < minHz) {
        hz = minHz;
        box->setText(QString::number(minHz));
    }
    storeFrequency(hi, lo, hz);
    return true;
}

// The quiet counterpart of enterFrequency(): it shows no message and touches no field, but returns
// the frequency the caller should show.
int takeFrequencyText(const QString& text, uint8_t& hi, uint8_t& lo, int minHz, int maxHz) {
    const int storedHz = hi * 256 + lo;
    const int shownHz = std::clamp(storedHz, minHz, maxHz);
    const std::optional<double> typed = FamilyValues::parseEntryNumber(text);
    // Text equal to the stored or the shown frequency counts as not edited, so merely showing a
    // value outside the limits does not overwrite it. With 30 Hz stored and a minimum of 50, the
    // text "50" returns 50 and the bytes keep 30.
    if (!typed || text == QString::number(storedHz) || text == QString::number(shownHz)) return shownHz;
    // Limited before the conversion, because a huge number would not fit an int. Fractions are cut
    // off: 60.7 becomes 60.
    const int hz = int(std::floor(std::clamp(*typed, double(minHz), double(maxHz))));
    storeFrequency(hi, lo, hz);
    return hz;
}

}  // namespace editor::FamilyControls
