/*
 * Reads and paints the controls of a SUB's edit window for callers that know only a device number.
 * The window is looked up through windowOf at each access, so with no window open a read gives
 * nullopt and a paint does nothing, and callers fall back on the stored values. The gain, delay
 * and slope setters hold back signals or control events, so that placing a stored value does not
 * come back as a user's change.
 */
#include "editor/sub/ModEditSubView.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/EditWindowLevels.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace editor::ModEditSub::View {
namespace {

bool validChannel(int16_t channel) { return channel == 0 || channel == 1; }

// Texts are repainted at once, so a drag shows every step it sends.
void showText(QLineEdit* box, const QString& text) {
    // An unchanged text is left alone, because setText moves the cursor to the end and drops the
    // selection.
    if (!box || box->text() == text) return;
    box->setText(text);
    box->repaint();
}

}  // namespace

// The cast gives null for a window of another type as well as for no window, so callers need just
// one check.
FrmEditSub* windowOf(int16_t device) { return qobject_cast<FrmEditSub*>(EditState::windowOf(device)); }

// One slider serves both pages, so the value belongs to whichever page is being edited.
std::optional<int16_t> gainFader(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return std::nullopt;
    return int16_t(w->Slider1[0]->value());
}

void setGainFader(int16_t device, int16_t position) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    // Blocked signals mean that the slider's listeners hear nothing of the new value, so the knob
    // is placed by an explicit call.
    const QSignalBlocker block(w->Slider1[0]);
    w->Slider1[0]->setValue(position);
    w->FaderInGain[0]->placeKnob();
}

void paintGain(int16_t device, int16_t position, const QString& text) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    setGainFader(device, position);
    showText(w->TextInGain[0], text);
}

// Without a caption the label is hidden and keeps its last text.
void paintGroupGainOffset(int16_t device, const std::optional<QString>& caption) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    QLabel* label = w->LabelGainGroup[0];
    if (caption) platform::setTextIfChanged(label, *caption);
    // isVisibleTo asks for the label's own state relative to its parent; isVisible would also be
    // false whenever the window itself is hidden.
    if (label->isVisibleTo(label->parentWidget()) != caption.has_value()) label->setVisible(caption.has_value());
}

void paintMute(int16_t device, bool muted) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    const QPixmap picture = muted ? EditWindowLevels::ImgMuteON() : EditWindowLevels::ImgMuteOFF();
    // Copies of one pixmap share a cache key, so comparing keys avoids setting the same picture
    // again without looking at pixels.
    if (w->ImgMuteG->picture().cacheKey() != picture.cacheKey()) w->ImgMuteG->setPicture(picture);
}

void paintPolarity(int16_t device, bool inverted) {
    if (FrmEditSub* w = windowOf(device)) platform::showSwitchLook(w->ShapeCheckPhase[0], inverted);
}

// Element 0 is the whole steps and element 1 the fine ones. The values are handed over unchecked;
// SendDelay_SUB tests their range.
std::optional<std::array<int16_t, 2>> delayUpDowns(int16_t device, int16_t channel) {
    FrmEditSub* w = windowOf(device);
    if (!w || !validChannel(channel)) return std::nullopt;
    return std::array<int16_t, 2>{w->UpDownDlyA[size_t(channel)]->UpDownVal, w->UpDownDlyF[size_t(channel)]->UpDownVal};
}

void setDelayUpDowns(int16_t device, int16_t channel, int16_t whole, int16_t fine) {
    FrmEditSub* w = windowOf(device);
    if (!w || !validChannel(channel)) return;
    // The flag covers both assignments, so no handler that honours it sees a new whole value
    // paired with an old fine one.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownDlyA[size_t(channel)]->SetValueClamped(whole);
    w->UpDownDlyF[size_t(channel)]->SetValueClamped(fine);
}

void paintDelayText(int16_t device, int16_t channel, const QString& text) {
    FrmEditSub* w = windowOf(device);
    if (w && validChannel(channel)) showText(w->TextDly[size_t(channel)], text);
}

void paintDelayGroupOffset(int16_t device, const QString& text) {
    if (FrmEditSub* w = windowOf(device)) platform::setTextIfChanged(w->LabelDelayGroup, text);
}

void paintDelayUnitCaptions(int16_t device, const QString& caption) {
    if (FrmEditSub* w = windowOf(device))
        for (auto* label : w->LabelUnitDelay) platform::setTextIfChanged(label, caption);
}

// ---- Filter sections -----------------------------------------------------------------------------

std::optional<HpLpControls> hpLpControls(int16_t device, int16_t filter) {
    FrmEditSub* w = windowOf(device);
    // Filters run from 0 to 2, and one that has no combo box in this window is treated like a
    // closed window.
    if (!w || filter < 0 || filter > 2 || !w->ComboHpLp[size_t(filter)]) return std::nullopt;
    // currentIndex is -1 while the list shows no slope, and that -1 is passed on as the type.
    return HpLpControls{int16_t(w->ComboHpLp[size_t(filter)]->currentIndex()), w->TextHpLpF[size_t(filter)]->text()};
}

void setHpLpControls(int16_t device, int16_t filter, const HpLpControls& controls) {
    FrmEditSub* w = windowOf(device);
    if (!w || filter < 0 || filter > 2 || !w->ComboHpLp[size_t(filter)]) return;
    QComboBox* combo = w->ComboHpLp[size_t(filter)];
    const QSignalBlocker block(combo);
    // A slope the list has not shows none, and Send then keeps the stored code.
    combo->setCurrentIndex(controls.type >= 0 && controls.type < combo->count() ? controls.type : -1);
    showText(w->TextHpLpF[size_t(filter)], controls.frequencyText);
}

void paintHpLpFrequency(int16_t device, int16_t filter, const QString& text) {
    FrmEditSub* w = windowOf(device);
    if (w && filter >= 0 && filter <= 2) showText(w->TextHpLpF[size_t(filter)], text);
}

// The table is built once, on the first call, and shared by all devices. Its callbacks capture
// nothing and look the window up each time they run, so the table stays valid when windows close
// and open again. Without a window, controls gives nullopt and handleScale a default GraphScale.
PeqBands::PeqView& peqView() {
    static PeqBands::PeqView view = [] {
        PeqBands::PeqView v;
        v.controls = [](int16_t device, int16_t band) -> std::optional<PeqBands::PeqControls> {
            const FrmEditSub* w = windowOf(device);
            return w ? w->peqControls(band) : std::nullopt;
        };
        v.setControls = [](int16_t device, int16_t band, const PeqBands::PeqControls& controls) {
            if (FrmEditSub* w = windowOf(device)) w->setPeqControls(band, controls);
        };
        v.paint = [](int16_t device, int16_t band, const PeqBands::PeqLook& look) {
            if (FrmEditSub* w = windowOf(device)) w->paintPeqBand(band, look);
        };
        v.paintBypass = [](int16_t device, int16_t band, bool bypassed) {
            if (FrmEditSub* w = windowOf(device)) w->paintPeqBandBypass(band, bypassed);
        };
        v.handleScale = [](int16_t device) {
            const FrmEditSub* w = windowOf(device);
            return w ? w->handleScale() : graphs::GraphScale{};
        };
        return v;
    }();
    return view;
}

// The caption names the state of the EQ, not of the bypass: bypassed true shows OFF with the
// switch off, and false shows ON with the switch on. An index other than 0 or 1, or one without a
// label, is ignored.
void paintEqBypass(int16_t device, int16_t index, bool bypassed) {
    FrmEditSub* w = windowOf(device);
    if (!w || index < 0 || index > 1 || !w->LabelEqByp[size_t(index)]) return;
    platform::setTextIfChanged(w->LabelEqByp[size_t(index)], bypassed ? QStringLiteral("OFF") : QStringLiteral("ON"));
    platform::showSwitchLook(w->ShapeEqByp[size_t(index)], !bypassed);
}

void updateCursorView(int16_t device, int16_t page) {
    if (FrmEditSub* w = windowOf(device)) w->UpdateCursorView_SUB(device, page);
}

}  // namespace editor::ModEditSub::View
