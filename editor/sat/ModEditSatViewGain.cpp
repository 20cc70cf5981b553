// The window side of the gain, mute, polarity, loudness, source gain and room correction
// families: the fader, the mute picture, the INV switches, the loudness faders, the source gain
// and room correction fields. Group windows are reached only through the hooks they install.
#include "editor/sat/ModEditSatView.h"
#include "editor/sat/SatHelpers.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace editor::ModEditSat::View {

namespace {

using SatHelpers::windowOf;

// Texts are repainted at once, so a drag shows every step it sends.
void showText(QLineEdit* box, const QString& text) {
    // Setting the same text again would still move the cursor and drop the selection in a
    // QLineEdit, so an unchanged box is left alone.
    if (!box || box->text() == text) return;
    box->setText(text);
    box->repaint();
}

// Moves slider and knob together. The slider's signals are blocked, so nothing connected to it can
// react or move the knob, and the knob has to be placed explicitly. QSlider keeps the value within
// its own range.
void setPosition(platform::KnobFader* fader, int16_t position) {
    if (!fader) return;
    {
        // The inner braces end the blocking before the knob is placed.
        const QSignalBlocker block(fader->Slider);
        fader->Slider->setValue(position);
    }
    fader->placeKnob();
}

// Must be tested before the index is cast: -1 as size_t would become a huge index.
bool validSource(int16_t source) { return source == 0 || source == 1; }

}  // namespace

std::optional<int16_t> gainFader(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->Slider1[0]) return std::nullopt;
    return int16_t(w->Slider1[0]->value());
}

void setGainFader(int16_t device, int16_t position) {
    if (FrmEditSat* w = windowOf(device)) setPosition(w->FaderInGain[0], position);
}

// Sets the fader as well as the text, so no separate setGainFader call is needed. The caller
// supplies both, and nothing here checks that they agree.
void paintGain(int16_t device, int16_t position, const QString& text) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    setPosition(w->FaderInGain[0], position);
    showText(w->TextInGain[0], text);
}

void paintGroupGainOffset(int16_t device, const std::optional<QString>& caption) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->LabelGainGroup[0]) return;
    QLabel* label = w->LabelGainGroup[0];
    // The text is replaced before the label is shown, so an old offset does not appear first.
    // Without a caption the old text stays in the hidden label.
    if (caption && label->text() != *caption) label->setText(*caption);
    // Compares the label's own shown state, which holds even while its page is off screen.
    if (label->isVisibleTo(label->parentWidget()) != caption.has_value()) label->setVisible(caption.has_value());
}

// Group and role are passed on unchecked; the installed hook has to deal with their range.
void paintGroupGain(int16_t group, int16_t role, int16_t position, const QString& text) {
    ModEditSat::hooks().paintGroupGain(group, role, position, text);
}

void paintMute(int16_t device, bool muted) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->ImgMuteG) return;
    const QPixmap picture = muted ? FrmEditSat::ImgMuteON() : FrmEditSat::ImgMuteOFF();
    // Copies of a QPixmap share one cache key, so equal keys mean the picture is already shown and
    // the control need not be updated.
    if (w->ImgMuteG->picture().cacheKey() != picture.cacheKey()) w->ImgMuteG->setPicture(picture);
}

void refreshGroupMuteState() { ModEditSat::hooks().refreshGroupMuteState(); }

void paintPolarity(int16_t device, int16_t k, bool inverted) {
    FrmEditSat* w = windowOf(device);
    if (!w || k < 0 || k > 1 || !w->ShapeCheckPhase[size_t(k)]) return;
    platform::showSwitchLook(w->ShapeCheckPhase[size_t(k)], inverted);
}

std::optional<std::array<int16_t, 2>> loudnessSliders(int16_t device) {
    FrmEditSat* w = windowOf(device);
    // Both sliders must exist, as the result is a pair with no way to mark one half as absent.
    if (!w || !w->SliderDLF[0] || !w->SliderDLF[1]) return std::nullopt;
    return std::array<int16_t, 2>{int16_t(w->SliderDLF[0]->value()), int16_t(w->SliderDLF[1]->value())};
}

void setLoudnessSliders(int16_t device, const std::array<int16_t, 2>& positions) {
    if (FrmEditSat* w = windowOf(device))
        for (size_t n = 0; n < 2; ++n) setPosition(w->FaderDLF[n], positions[n]);
}

void paintLoudness(int16_t device, bool off) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->LabelDLFEn) return;
    const QString caption = off ? QStringLiteral("OFF") : QStringLiteral("ON");
    if (w->LabelDLFEn->text() != caption) w->LabelDLFEn->setText(caption);
    // The parameter says off while the switch look expects on, hence the negation.
    platform::showSwitchLook(w->ShapeDLFEn, !off);
    for (size_t n = 0; n < 2; ++n) {
        if (!w->FaderDLF[n]) continue;
        // The percentage runs against the slider: at kLoudnessSliderMax the text is "0", and ten
        // positions lower it is "10". It is read from the slider, so new positions must be set
        // with setLoudnessSliders before this painter runs.
        showText(w->TextDLF[n], QString::number(kLoudnessSliderMax - w->SliderDLF[n]->value()));
        w->FaderDLF[n]->placeKnob();
    }
}

std::optional<int16_t> sourceGainUpDown(int16_t device, int16_t source) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validSource(source) || !w->UpDownGainSrc[size_t(source)]) return std::nullopt;
    // Returns the raw code; the dB text is made by the caller and shown through
    // paintSourceGainText.
    return w->UpDownGainSrc[size_t(source)]->UpDownVal;
}

void setSourceGainUpDown(int16_t device, int16_t source, int16_t code) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validSource(source) || !w->UpDownGainSrc[size_t(source)]) return;
    // Suppression lasts until the function returns and so covers the whole value change. The text
    // field is not touched here and needs its own call.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownGainSrc[size_t(source)]->SetValueClamped(code);
}

void paintSourceGainText(int16_t device, int16_t source, const QString& text) {
    FrmEditSat* w = windowOf(device);
    if (w && validSource(source)) showText(w->TextGainSrc[size_t(source)], text);
}

std::optional<int16_t> roomCorrectionUpDown(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->UpDownRoomCorrection) return std::nullopt;
    return w->UpDownRoomCorrection->UpDownVal;
}

void setRoomCorrectionUpDown(int16_t device, int16_t value) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->UpDownRoomCorrection) return;
    // Keeps a value set by the program from running the handler meant for the user's changes.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownRoomCorrection->SetValueClamped(value);
}

void paintRoomCorrectionText(int16_t device, const QString& text) {
    // Takes the finished text, so the up-down and the text can differ until the caller has updated
    // both.
    if (FrmEditSat* w = windowOf(device)) showText(w->TextRoomCorrection, text);
}

}  // namespace editor::ModEditSat::View
