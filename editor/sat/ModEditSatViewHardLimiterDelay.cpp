// The hard-limiter, makeup, L/H link and delay controls as the parameter families see them.
#include "editor/sat/ModEditSatView.h"
#include "editor/sat/SatHelpers.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCUpDown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace editor::ModEditSat::View {

namespace {

using platform::setTextIfChanged;

using SatHelpers::windowOf;
// Control 0 is the hard limiter and 1 the makeup; the same number indexes the fader, slider and
// text arrays. The check comes before the cast to size_t, which would turn -1 into a huge index.
bool validControl(int16_t control) { return control == 0 || control == 1; }
bool validFrame(int16_t index) { return index == 0 || index == 1; }

}  // namespace

std::optional<int16_t> hardLimiterFader(int16_t device, int16_t control) {
    FrmEditSat* w = windowOf(device);
    // The fader entry is tested but the slider entry is read, so the two arrays have to be filled
    // together.
    if (!w || !validControl(control) || !w->FaderHLim[size_t(control)]) return std::nullopt;
    return int16_t(w->SliderHLim[size_t(control)]->value());
}

void setHardLimiterFader(int16_t device, int16_t control, int16_t position) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validControl(control) || !w->FaderHLim[size_t(control)]) return;
    platform::KnobFader* fader = w->FaderHLim[size_t(control)];
    // Blocks until the function returns, so the knob is also placed with the slider's signals held
    // back.
    const QSignalBlocker block(fader->Slider);
    fader->Slider->setValue(position);
    fader->placeKnob();
}

void paintHardLimiter(int16_t device, int16_t control, int16_t position, const QString& text) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validControl(control) || !w->FaderHLim[size_t(control)]) return;
    setTextIfChanged(w->HLimText[size_t(control)], text);
    platform::KnobFader* fader = w->FaderHLim[size_t(control)];
    // An unchanged slider is not written again, but the knob is placed in either case because that
    // call stands outside the condition.
    if (fader->Slider->value() != position) {
        const QSignalBlocker block(fader->Slider);
        fader->Slider->setValue(position);
    }
    fader->placeKnob();
}

std::optional<int16_t> lhLinkCheck(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->CheckLHLink) return std::nullopt;
    return int16_t(w->CheckLHLink->isChecked() ? 1 : 0);
}

void setLhLinkCheck(int16_t device, int16_t ticked) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->CheckLHLink) return;
    // setChecked still emits toggled when the state changes; the flag marks that change as the
    // program's own.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->CheckLHLink->setChecked(ticked != 0);
}

void copyMakeupControls(int16_t from, int16_t to, bool withFader) {
    FrmEditSat* source = windowOf(from);
    FrmEditSat* target = windowOf(to);
    // Copying a window onto itself would do nothing useful, so it ends here, as it does when
    // either window is absent.
    if (!source || !target || source == target) return;
    // The link box is copied on its own terms: if it is absent in one window, the makeup fader can
    // still be copied below.
    if (source->CheckLHLink && target->CheckLHLink) {
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        target->CheckLHLink->setChecked(source->CheckLHLink->isChecked());
    }
    // With withFader false only the tick is carried over and the target keeps its own makeup
    // value.
    if (!withFader || !source->FaderHLim[1] || !target->FaderHLim[1]) return;
    // Going through the setter for control 1 blocks the target slider's signals and places its
    // knob. The text is then copied as it stands in the source window instead of being worked out
    // from the position.
    setHardLimiterFader(to, 1, int16_t(source->SliderHLim[1]->value()));
    setTextIfChanged(target->HLimText[1], source->HLimText[1]->text());
}

std::optional<std::array<int16_t, 2>> delayUpDowns(int16_t device, int16_t index) {
    FrmEditSat* w = windowOf(device);
    // The whole up-down is tested on behalf of the pair, so a frame must have both its whole and
    // its fine control.
    if (!w || !validFrame(index) || !w->UpDownDlyA[size_t(index)]) return std::nullopt;
    return std::array<int16_t, 2>{w->UpDownDlyA[size_t(index)]->UpDownVal, w->UpDownDlyF[size_t(index)]->UpDownVal};
}

void setDelayUpDowns(int16_t device, int16_t index, int16_t whole, int16_t fine) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validFrame(index) || !w->UpDownDlyA[size_t(index)]) return;
    // One scope spans both calls, so no handler acts on the new whole part combined with the old
    // fine part.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownDlyA[size_t(index)]->SetValueClamped(whole);
    w->UpDownDlyF[size_t(index)]->SetValueClamped(fine);
}

void paintDelayText(int16_t device, int16_t index, const QString& text) {
    FrmEditSat* w = windowOf(device);
    // An index other than 0 or 1 is ignored, as in the up-down functions above.
    if (w && validFrame(index)) setTextIfChanged(w->TextDly[size_t(index)], text);
}

void paintDelayGroupOffset(int16_t device, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(w->LabelDelayGroup, text);
}

void paintDelayUnitCaptions(int16_t device, const QString& caption) {
    if (FrmEditSat* w = windowOf(device))
        for (platform::ClickableLabel* label : w->LabelUnitDelay) setTextIfChanged(label, caption);
}

}  // namespace editor::ModEditSat::View
