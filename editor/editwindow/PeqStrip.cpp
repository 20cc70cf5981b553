/*
 * Builds the controls of one PEQ band and moves values between them and the band: text fields, Q
 * arrows, fader, bypass switch and graph handle. A strip only points at its widgets, so what the
 * functions share is the widgets' own state. controlsOf reads them, setControls writes them back,
 * and paint shows the texts, handle and enabled state worked out for Send. A typed gain and a drag
 * of a shape with gain both go through setFader, which moves the slider without its handlers; a
 * true result tells the caller to apply the band.
 */
#include "editor/editwindow/PeqStrip.h"

#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace editor::PeqStrips {

namespace {
using platform::indexed;
using platform::setEnabledIfChanged;
using platform::setTextIfChanged;
// Has to agree with PeqBands::kPeqSliderZeroDb: dragHandle counts from here, two positions to the
// dB, with higher gain at lower positions.
constexpr int kSliderZeroDb = 31;
}  // namespace

// The functions that test this do nothing on a partly filled strip. setFader, handlePressX and the
// enter functions use the pointers untested, so their caller must hand them a filled strip.
bool PeqStrip::complete() const {
    return type && fader && gain && frequency && q && qArrows && bypassShape && bypass && handle;
}

PeqStrip makePeqStrip(QWidget* strip, QWidget* switchParent, QWidget* plot, int b, int switchLeft, int width,
                      int number, const StripRows& rows) {
    PeqStrip s;
    s.type = platform::makeClickLabel(strip, indexed("LblEQType", b), QStringLiteral("Bell"), 0, rows.type, width, 240);
    s.type->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
    s.fader = FamilyControls::makePeqFader(strip, b, 0, 0, width);
    // The fader is created after the caption in the same frame and would lie above it, so the
    // caption is raised again.
    s.type->raise();
    // Fields placed in the section need the strip's left edge there as their x; inside the strip's
    // own frame they start at 0.
    QWidget* fields = rows.fieldsInSection ? switchParent : strip;
    const int x = rows.fieldsInSection ? switchLeft : 0;
    s.gain = platform::makeEntry(fields, indexed("TxtEqGain", b), x, rows.gain, width, 270, QStringLiteral("0"));
    s.frequency = platform::makeEntry(fields, indexed("TxtEqFreq", b), x, rows.frequency, width, 270, QStringLiteral("20000"));
    // The Q field gives up 150 twips on the right to its arrows: with a width of 600 the field
    // takes 450 and the arrows start at 450.
    s.q = platform::makeEntry(fields, indexed("TxtEqQ", b), x, rows.q, width - 150, 270, QStringLiteral("1.05"));
    QFont small = s.gain->font();
    small.setPointSize(7);
    for (QLineEdit* field : {s.gain, s.frequency, s.q}) {
        field->setFont(small);
        field->setTextMargins(0, 0, 0, 0);
    }
    s.qArrows = new platform::UCUpDown(fields, platform::UCUpDown::Look::Vertical);
    s.qArrows->setObjectName(indexed("UDEqQ", b));
    s.qArrows->setGeometry(platform::twipsRect(x + width - 150, rows.q, 150, 270));
    s.qArrows->SetRange(0, PeqBands::kPeqQCodeLast, 0);
    s.bypassShape = platform::makeShape(switchParent, indexed("ShapeEQSByps", b), switchLeft + 60, 3810, width - 120, 300, true);
    s.bypass = platform::makeClickLabel(switchParent, indexed("LblEQsByp", b), QStringLiteral("ON"), switchLeft + 60, 3840,
                                        width - 120, 240);
    s.bypassShape->addCaption(s.bypass);
    s.handle = platform::makeClickLabel(plot, indexed("Label5", b), QString::number(number), 0, 0, 270, 270);
    // The side is twice the handle offset, so the point that far in from the top-left corner is
    // the handle's middle.
    const int side = int(2 * graphs::kHandleOffsetPixels);
    s.handle->resize(side, side);
    s.handle->setTransparent(false);
    s.handle->setStyleSheet(QStringLiteral("background: rgb(250,160,28); color: black; border-radius: 3px;"));
    // A new handle starts hidden, and neither paint nor dragHandle shows it; both only move it.
    s.handle->hide();
    return s;
}

// The two classes share no shape and together cover 0 to 16. Shape 17 and negative values are in
// neither, which is how restingLook and dragHandle recognise a shape without a rule.
bool shapeHasGain(int shape) { return (shape >= 0 && shape <= 6) || shape == 13; }
bool shapeWithoutGain(int shape) { return (shape >= 7 && shape <= 12) || (shape >= 14 && shape <= 16); }

std::optional<platform::KnobFader::Look> restingLook(int shape) {
    if (shapeHasGain(shape)) return platform::KnobFader::Look::Normal;
    if (shapeWithoutGain(shape)) return platform::KnobFader::Look::Greyed;
    return std::nullopt;
}

// The gain comes from the slider and the Q from the arrows, not from their text boxes, so text
// typed there but not yet entered does not count. The frequency has no other control and is taken
// as text.
std::optional<PeqBands::PeqControls> controlsOf(const PeqStrip& s) {
    if (!s.complete()) return std::nullopt;
    PeqBands::PeqControls c;
    c.frequencyText = s.frequency->text();
    c.qCode = s.qArrows->UpDownVal;
    c.gainPosition = int16_t(s.fader->Slider->value());
    return c;
}

// With the slider's signals blocked nothing connected to it can move the knob, so the knob is
// placed by hand afterwards. The inner braces end the block before that.
void setFader(const PeqStrip& s, int position) {
    {
        const QSignalBlocker block(s.fader->Slider);
        s.fader->Slider->setValue(position);
    }
    s.fader->placeKnob();
}

// The slider's signals are blocked in setFader, but the frequency field and the arrows are set
// openly. A caller that wants no handler to act holds SuppressControlEvents around the call, as
// startShape does.
void setControls(const PeqStrip& s, const PeqBands::PeqControls& controls) {
    if (!s.complete()) return;
    setTextIfChanged(s.frequency, controls.frequencyText);
    s.qArrows->SetValueClamped(controls.qCode);
    setFader(s, controls.gainPosition);
}

void startShape(const PeqStrip& s, int storedHz) {
    const std::optional<PeqBands::PeqControls> controls = controlsOf(s);
    if (!controls) return;
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    setControls(s, PeqBands::peqControlsForShape(*controls, storedHz));
}

// The caption reads "Byp" in both states; only the look of the shape behind it tells them apart.
void paintBypass(const PeqStrip& s, bool bypassed) {
    if (!s.complete()) return;
    setTextIfChanged(s.bypass, QStringLiteral("Byp"));
    platform::showSwitchLook(s.bypassShape, bypassed);
}

// The slider itself is not set here: the knob goes where the slider already stands, and
// look.knobTopTwips is not read. A new gain must therefore reach the slider through setFader or
// setControls before this runs.
void paint(const PeqStrip& s, const PeqBands::PeqLook& look) {
    if (!s.complete()) return;
    setTextIfChanged(s.type, look.shapeName);
    setTextIfChanged(s.q, look.qText);
    setTextIfChanged(s.gain, look.gainText);
    setTextIfChanged(s.frequency, look.frequencyText);
    s.fader->placeKnob();
    // The handle's point sits on the band's frequency and gain on the window's own scale.
    const QPoint at(int(std::lround(look.handleLeft)), int(std::lround(look.handleTop)));
    if (s.handle->pos() != at) s.handle->move(at);
    setEnabledIfChanged(s.type, true);
    setEnabledIfChanged(s.frequency, true);
    paintBypass(s, look.bypassed);
    // An empty value is not the same as false: it leaves the controls as the previous shape had
    // them.
    if (look.qEnabled) {
        setEnabledIfChanged(s.q, *look.qEnabled);
        setEnabledIfChanged(s.qArrows, *look.qEnabled);
    }
    if (look.gainEnabled) {
        setEnabledIfChanged(s.gain, *look.gainEnabled);
        setEnabledIfChanged(s.fader->Slider, *look.gainEnabled);
        setEnabledIfChanged(s.fader->Knob, *look.gainEnabled);
    }
}

void showReadout(QLabel* readout, const QString& frequencyText, const QString& gainText) {
    readout->setText(QStringLiteral("Freq=") + frequencyText + QStringLiteral("Hz; Gain=") + gainText + QStringLiteral("dB"));
    readout->show();
    readout->raise();
}

// Both tests come before the first change, so a refused step leaves fields, fader and handle as
// they were.
bool dragHandle(const PeqStrip& s, QLabel* readout, const graphs::GraphScale& scale, int shape, double x, double y,
                int pressX) {
    const bool withGain = shapeHasGain(shape);
    // "Ext" has no rule for its handle: it stays, and nothing is sent.
    if (!s.complete() || (!withGain && !shapeWithoutGain(shape))) return false;
    if (scale.XPerDecade <= 0 || scale.YPerDb <= 0) return false;
    const graphs::HandleStep step = graphs::dragBandHandle(scale, s.handle->x(), s.handle->y(), x, y, withGain);
    QString gainText = s.gain->text();
    if (withGain) {
        // The read-out shows tenths cut toward minus infinity; the band takes the fader's 0.5 dB.
        const double tenths = std::floor(step.db * 10.0 + 1e-9) / 10.0;
        gainText = FamilyValues::decimalText(tenths);
        s.gain->setText(gainText);
        setFader(s, int(std::clamp<long>(std::lround(kSliderZeroDb - 2 * tenths), 1, PeqBands::kPeqSliderMax)));
    }
    // A handle sits on the nearest pixel of its frequency, so a pointer that has not moved sideways
    // since the press keeps the band's frequency rather than the one of that pixel.
    const bool sideways = s.handle->x() + int(x) != pressX;
    // The limits are applied before the cut to whole Hz, so 1234.9 shows as 1234 and a pointer
    // beyond the graph's end shows the limit.
    const QString frequencyText =
        sideways ? QString::number(int(std::clamp(step.hz, double(platform::dsp::kPeqFrequencyMinHz),
                                                  double(platform::dsp::kPeqFrequencyMaxHz))))
                 : s.frequency->text();
    s.frequency->setText(frequencyText);
    showReadout(readout, frequencyText, gainText);
    s.handle->move(sideways ? int(std::lround(step.left)) : s.handle->x(), int(std::lround(step.top)));
    return true;
}

int handlePressX(const PeqStrip& s, QPoint at) { return s.handle->x() + at.x(); }

namespace {
// A refused text shows the message and puts back what the band holds; an accepted one is shown as
// the band takes it.
bool takeTyped(QLineEdit* box, const std::optional<FamilyValues::Entry>& entry, const QString& held) {
    if (!entry) {
        FamilyValues::ShowWrongValue();
        box->setText(held);
        return false;
    }
    // Without a clampedText the box keeps the text just as the user typed it.
    if (entry->clampedText) box->setText(*entry->clampedText);
    return true;
}
}  // namespace

// A refused text is replaced by the gain of the slider's present position, and neither the fader
// nor gainByte changes.
bool enterGain(const PeqStrip& s, uint8_t& gainByte) {
    const std::optional<FamilyValues::Entry> entry = PeqBands::PeqGainEntry(s.gain->text());
    if (!takeTyped(s.gain, entry, PeqBands::peqGainText(int16_t(s.fader->Slider->value())))) return false;
    setFader(s, entry->index);
    // The byte runs opposite to the slider: position 1 (+15 dB) stores 60, 31 (0 dB) stores 30 and
    // 61 (-15 dB) stores 0. The mask leaves bit 7, the bypass, out of the write.
    FamilyValues::storeTyped(gainByte, PeqBands::kPeqSliderMax - entry->index, 0x7F);
    return true;
}

// No byte is written, unlike gain and Q: the accepted text stays in the field, where controlsOf
// picks it up.
bool enterFrequency(const PeqStrip& s, int storedHz) {
    return takeTyped(s.frequency, PeqBands::PeqFrequencyEntry(s.frequency->text()), QString::number(storedHz));
}

bool askFlat() {
    // The flag is held until the answer is in, since the scope ends only after the return value is
    // worked out.
    platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
    return platform::showMessage(QString::fromUtf8(tr2("Are you sure?", "您确定吗?")),
                                 QString::fromUtf8(tr2("Flat PEQ", "PEQ 平直")), platform::Buttons::YesNo,
                                 platform::Icon::Question) == platform::Answer::Yes;
}

bool enterQ(const PeqStrip& s, int shape, uint8_t& qByte, int readChars) {
    const QString text = s.q->text().trimmed();
    // Blanks are trimmed before the cut, so they do not use up the character count: with readChars
    // 4, "  1.052" is read as "1.05".
    const std::optional<int16_t> code = PeqBands::PeqQEntry(shape, readChars > 0 ? text.left(readChars) : text);
    if (!code) {
        FamilyValues::ShowWrongValue(QStringLiteral("  不正确的 Q 值"));
        s.q->setText(PeqBands::peqQText(shape, s.qArrows->UpDownVal));
        return false;
    }
    // The comparison is with the band's byte, not the arrows, which stop at 100. With a byte of
    // 120 the arrows stand at 100; typing the Q of code 100 does not move them, yet 100 differs
    // from 120 and the byte is replaced.
    if (*code == qByte) {
        // The band already has that Q: nothing to send, the box shows the Q it has.
        s.q->setText(PeqBands::peqQText(shape, *code));
        return false;
    }
    s.qArrows->SetValueClamped(*code);
    qByte = uint8_t(*code);
    return true;
}

}  // namespace editor::PeqStrips
