/*
 * Gives the crossover logic access to the controls of a device's open edit window without exposing
 * the widgets. Each function below the helpers asks windowOf for the window and does nothing when
 * there is none, while the two readers answer with an empty optional, so callers need no window
 * check of their own. Numbered controls are reached through at, frames through frameOf, and both
 * can yield null. Nothing is stored or sent here: values come in ready to show.
 */
#include "editor/sat/ModEditSatView.h"
#include "editor/sat/SatHelpers.h"

#include "editor/devicemodel/SmallHelpers.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

// The crossover controls of the SAT edit window: every painter writes a control only when what
// it shows changes, so the refreshes that run on each read-back do not repaint.
namespace editor::ModEditSat::View {

namespace {

using platform::setTextIfChanged;

using SatHelpers::windowOf;

// An index outside the array gives null instead of a read past its end: with N = 3, index 2 gives
// the last control, 3 and -1 give null. The public functions pass their caller's number on
// unchecked and rely on this.
template <typename T, size_t N>
T* at(const std::array<T*, N>& controls, int index) {
    return index >= 0 && size_t(index) < N ? controls[size_t(index)] : nullptr;
}

// isHidden is the widget's own flag, while isVisible is also false when only a parent is hidden.
// Testing isHidden keeps the comparison right for a control on a page that is not showing: hidden
// and wanted visible, or the reverse, leads to setVisible.
void setShown(QWidget* w, bool visible) {
    if (w && w->isHidden() == visible) w->setVisible(visible);
}

void caption(platform::UCCombo* combo, const QString& text) {
    if (combo) combo->cCaption(text);
}

// Caption and status are compared separately, because either may be out of step alone. Only status
// 1 counts as on.
void onOff(platform::UCButton* button, bool on) {
    if (!button) return;
    const QString text = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    if (button->MyCaption != text || (button->myStatus == 1) != on) button->eStatus(on ? 1 : 0, text);
}

// The frames lie scattered over two arrays, so the enumerator cannot serve as an index. A value
// outside the enumerators falls through to null, which both callers accept.
QFrame* frameOf(FrmEditSat* w, XoverColumn::Frame frame) {
    using XoverColumn::Frame;
    switch (frame) {
    case Frame::ModeBar: return w->FrameParam[8];
    case Frame::FirBar: return w->FrameParam[0];
    case Frame::MirBar: return w->FrameParam[10];
    case Frame::HighPass: return w->FrameHpLp[0];
    case Frame::LowPass: return w->FrameHpLp[1];
    case Frame::FirXover: return w->FrameHpLp[3];
    case Frame::Cover: return w->FrameHpLp[5];
    }
    return nullptr;
}

}  // namespace

// An empty optional means there is no box to read, which differs from a box holding empty text;
// the caller can then fall back on the stored frequency.
std::optional<QString> xoverFrequencyText(int16_t device, int16_t k) {
    FrmEditSat* w = windowOf(device);
    QLineEdit* box = w ? at(w->TextHpLpF, k) : nullptr;
    if (!box) return std::nullopt;
    return box->text();
}

void setXoverFrequencyText(int16_t device, int16_t k, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(at(w->TextHpLpF, k), text);
}

void paintXoverSlope(int16_t device, int16_t k, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) caption(at(w->UCComboHpLp, k), text);
}

// The label number indexes Label1, the array that also holds the latency captions at 17 and 19.
void showLobeAttLabel(int16_t device, int16_t label, bool visible) {
    if (FrmEditSat* w = windowOf(device)) setShown(at(w->Label1, label), visible);
}

// Sets visibility and geometry in one call, with height and top in twips; showXoverFrame changes
// visibility alone and leaves the frame where it was placed.
void placeXoverFrame(int16_t device, XoverColumn::Frame frame, bool visible, int heightTwips, int topTwips) {
    FrmEditSat* w = windowOf(device);
    QFrame* f = w ? frameOf(w, frame) : nullptr;
    if (!f) return;
    SmallHelpers::PlaceFrame(f, visible ? -1 : 0, heightTwips, 0, topTwips, 4035);
}

void showXoverFrame(int16_t device, XoverColumn::Frame frame, bool visible) {
    if (FrmEditSat* w = windowOf(device)) setShown(frameOf(w, frame), visible);
}

void paintXoverModeCaption(int16_t device, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(w->LabelXoverModeFix, text);
}

void paintXoverTitle(int16_t device, int16_t label, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(at(w->Label13, label), text);
}

void paintFirEnable(int16_t device, int16_t button, bool on) {
    if (FrmEditSat* w = windowOf(device)) onOff(at(w->UCBtnFirEn, button), on);
}

void paintFirTaps(int16_t device, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) caption(w->UCComboNtaps, text);
}

void paintFirWindow(int16_t device, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) caption(w->UCComboWinType, text);
}

void setFirFrequencyText(int16_t device, const QString& text) {
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(w->TextFirFreq, text);
}

// Three answers: enabled, disabled, or empty when there is no window or control. Any nonzero
// eEnable counts as enabled, which matches the -1 that setWinAttEnabled passes.
std::optional<bool> winAttEnabled(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->UCWinAtt) return std::nullopt;
    return w->UCWinAtt->eEnable != 0;
}

void setWinAttEnabled(int16_t device, bool enabled) {
    if (FrmEditSat* w = windowOf(device); w && w->UCWinAtt) w->UCWinAtt->eEnabled(enabled ? -1 : 0);
}

void setWinAttValues(int16_t device, const QString& text, int16_t value) {
    if (FrmEditSat* w = windowOf(device); w && w->UCWinAtt) w->UCWinAtt->SetValues(text, value);
}

void paintMirMinLatency(int16_t device, bool on) {
    if (FrmEditSat* w = windowOf(device)) onOff(w->UCBtnMirMinLatency, on);
}

void paintXoverLatencies(int16_t device, const QString& mir, const QString& fir) {
    if (FrmEditSat* w = windowOf(device)) {
        setTextIfChanged(at(w->Label1, 19), mir);
        setTextIfChanged(at(w->Label1, 17), fir);
    }
}

}  // namespace editor::ModEditSat::View
