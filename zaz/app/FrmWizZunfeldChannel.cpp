// The correction's mode, type and MAGN/PHASE switches, the channel's limits in the DEVICE panel,
// and the LISTEN page's Enable buttons that switch the unit's IIR and FIR correction through the
// editor.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/PanelLook.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/ChannelLimits.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/frmImages.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

namespace zaz {

namespace {

namespace S = state;

using namespace PanelLook;

// The owner code of the ZAZ MODE combo in the window's shared pop-up menus.
constexpr int16_t kZazModeMenuOwner = 14;

// Read afresh from the shared state on each call, so the limits, the allowed type and the FIR
// bypass bit follow the output mode the image holds at that moment.
uint8_t outputMode() { return ZazMain::state().ZazSatParams[S::kOutputModeByte]; }
// A view, not a copy: a bypass bit set through this span changes the shared image itself.
std::span<uint8_t> satParams() { return ZazMain::state().ZazSatParams; }

}  // namespace

// Needs LabelOptionCorr, UCBtnByp and UCComboZAZMode built beforehand: the new labels take their
// parents from the first two. The rectangles at 0, 0 give sizes only, so the labels still have to
// be placed. Each label belongs to its Qt parent, which deletes it.
void FrmWizZunfeld::buildCorrectionControls() {
    QWidget* calculate = LabelOptionCorr[0]->parentWidget();
    const std::array<const char*, 3> types{"FIR", "IIR", "FIR+IIR"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new platform::ClickableLabel(calculate);
        label->setObjectName(QStringLiteral("LabelSelCorr(%1)").arg(i));
        label->setText(QLatin1String(types[size_t(i)]));
        label->setAlignment(Qt::AlignCenter);
        platform::setTwipsGeometry(label, QRectF(0, 0, 1005, 285));
        setShape(label, kUnselectedFill, kUnselectedBorder);
        connect(label, &platform::ClickableLabel::clicked, this, [this, i] { LabelSelCorr_Click(int16_t(i)); });
        LabelSelCorr[size_t(i)] = label;
    }
    for (int i = 0; i < 2; ++i) {
        auto* check = new platform::ClickableLabel(calculate);
        check->setObjectName(QStringLiteral("ImgOptionCorr(%1)").arg(i));
        platform::setTwipsGeometry(check, QRectF(0, 0, 195, 195));
        // Both boxes start ticked whatever the correction's state; showOptionCorr and
        // ToggleCorrOption set the picture from the real switches.
        check->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, 1));
        connect(check, &platform::ClickableLabel::clicked, this, [this, i] { ImgOptionCorr_Click(int16_t(i)); });
        ImgOptionCorr[size_t(i)] = check;
        onCaptionClick(LabelOptionCorr[size_t(i)], [this, i] { LabelOptionCorr_Click(int16_t(i)); });
    }
    ImageBypBtnLink = new platform::ClickableLabel(UCBtnByp[0]->parentWidget());
    ImageBypBtnLink->setObjectName(QStringLiteral("ImageBypBtnLink"));
    platform::setTwipsGeometry(ImageBypBtnLink, QRectF(0, 0, 195, 195));
    connect(ImageBypBtnLink, &platform::ClickableLabel::clicked, this, [this] { ImageBypBtnLink_Click(); });
    showBypassLink();
    connect(UCComboZAZMode, &platform::UCCombo::Click, this, [this] { UCComboZAZMode_ComboClick(); });
    for (int i = 0; i < 2; ++i)
        connect(UCBtnByp[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnByp_ButtonClick(int16_t(i)); });
}

// Connects the actions the menu holds at this moment, by position. An action added later would
// have no handler, and a second call would run the handler twice for one pick.
void FrmWizZunfeld::wireGenericMenu() {
    const QList<QAction*> items = GenericMenu->actions();
    for (qsizetype i = 0; i < items.size(); ++i)
        connect(items[i], &QAction::triggered, this, [this, i] { GenericMenuItem_Click(int16_t(i)); });
}

// ---- mode ----

void FrmWizZunfeld::UCComboZAZMode_ComboClick() {
    const QList<QAction*> items = GenericMenu->actions();
    const int32_t mode = S::correctionState().ZazSetup.mode;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The menu is shared, so its entries are reused: the first two become the modes, the rest
        // are hidden. Visibility, text and tick are set at each opening because another owner may
        // have changed them.
        items[i]->setVisible(i < 2);
        if (i >= 2) continue;
        items[i]->setText(m_captions.ZazModeNames.value(i));
        items[i]->setCheckable(true);
        // Qt flips the tick of a checkable action when it is picked, even if the pick changes
        // nothing here; setting it from the stored mode at each opening puts it right.
        items[i]->setChecked(i == mode);
    }
    // Must be set before the popup opens: popup() returns at once, and the pick arrives later in
    // GenericMenuItem_Click, which knows its owner only by this code.
    plots::plotMenuOwner().family = kZazModeMenuOwner;
    // The combo's geometry is in twips and relative to its parent, so its lower left corner is
    // turned into pixels and mapped to the screen from the parent, not from the combo.
    const QRectF combo = platform::twipsGeometry(UCComboZAZMode);
    GenericMenu->popup(UCComboZAZMode->parentWidget()->mapToGlobal(
        QPoint(platform::pixelsOf(combo.left()), platform::pixelsOf(combo.bottom()))));
}

void FrmWizZunfeld::GenericMenuItem_Click(int16_t index) {
    // The handler runs for a pick by any owner of the shared menu; one that does not carry the ZAZ
    // MODE code is ignored here.
    if (plots::plotMenuOwner().family == kZazModeMenuOwner) ZAZModeItemSelected(index);
}

void FrmWizZunfeld::ZAZModeItemSelected(int16_t index) {
    auto& set = S::correctionState().ZazSetup;
    // Picking the mode already set ends here, so neither the pages nor the engine are disturbed
    // for nothing.
    if (index < 0 || index > 1 || set.mode == index) return;
    set.mode = index;
    UCComboZAZMode->cCaption(m_captions.ZazModeNames.value(index));
    ArrangeIntroPage();
    ShowIrCutWindow();
    // Without an engine the mode is still kept in ZazSetup and shown in the combo.
    if (auto* engine = m_audio->gZaz()) engine->setZazMode(index);
}

// ---- type and switches ----

int32_t FrmWizZunfeld::GetAllowedCorrType() const {
    // As LabelSelCorr_Click reads the result, 0 permits FIR alone, 1 permits IIR alone, and 2
    // permits all three types.
    return S::allowedCorrType(ZazMain::state().ZazKind, outputMode());
}

void FrmWizZunfeld::showOptionCorr(int16_t index) {
    const auto& set = S::correctionState().ZazSetup;
    const bool on = (index == 0 ? set.corrRangeMagn : set.corrRangePhase).on;
    // Index 0 is magnitude, which applies to each type; index 1 is phase, which type 1 (IIR alone)
    // cannot correct. With phase on and type 1 the box is shown unticked and disabled, but
    // corrRangePhase.on stays true, so going back to type 0 shows it ticked again.
    const bool applies = index == 0 || set.correctionType != 1;
    ImgOptionCorr[size_t(index)]->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, on && applies ? 1 : 0));
    ImgOptionCorr[size_t(index)]->setEnabled(applies);
    LabelOptionCorr[size_t(index)]->setEnabled(applies);
    setForeColor(LabelOptionCorr[size_t(index)], on && applies ? kOrange : kNotApplying);
}

void FrmWizZunfeld::showSelCorr() {
    const int32_t type = S::correctionState().ZazSetup.correctionType;
    // All three labels are repainted, so the one chosen before loses its orange.
    for (int i = 0; i < 3; ++i)
        setShape(LabelSelCorr[size_t(i)], i == type ? kOrange : kUnselectedFill, i == type ? kOrange : kUnselectedBorder);
}

// Ends the display of a correction curve that no longer applies: the phase curve when the type
// becomes IIR, or either curve when its switch goes off. A view already off returns early and
// leaves the plots alone.
void FrmWizZunfeld::turnCorrCurveViewOff(int16_t index) {
    auto& view = plots::calcPlotShared().CorrCurveView;
    if (view[size_t(index)] == 0) return;
    view[size_t(index)] = 0;
    UCLabelShow[size_t(index)]->eStatus(0, m_captions.StrMainBtn_5);
    // The plots are all enabled again, whichever curve was on view.
    for (auto* plot : UCPlot1) plot->set_ucPlotEnabled(true);
}

void FrmWizZunfeld::LabelSelCorr_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    const int32_t allowed = GetAllowedCorrType();
    struct Refusal {
        bool refused;
        const char* key;
        const char* title;
    };
    // One entry per type, in the order of the labels. With allowed at 1, entries 0 and 2 refuse
    // and only IIR passes; with allowed at 2, none refuses. The check comes before any change, so
    // a refused click leaves the type as it was.
    const std::array<Refusal, 3> refusals{{{allowed == 1, "StrMsgBox_8", "FIR"},
                                           {allowed == 0, "StrMsgBox_9", "IIR"},
                                           {allowed != 2, "StrMsgBox_10", "FIR"}}};
    const Refusal& r = refusals[size_t(index)];
    if (r.refused) {
        platform::messageBoxes().show(
            {QLatin1String(r.title), langText(r.key), platform::Buttons::Ok, platform::Icon::Warning});
        return;
    }
    auto& set = S::correctionState().ZazSetup;
    if (set.correctionType == index) return;
    set.correctionType = index;
    if (index == 1) turnCorrCurveViewOff(1);
    // Reads the type stored just above, so it must follow it. Only phase is redrawn, as magnitude
    // applies to each type.
    showOptionCorr(1);
    // The part the new type adds may hold more taps or bands than the channel takes: the design
    // the type change starts must not.
    applyChannelLimits();
    if (auto* engine = m_audio->gZaz()) engine->setCorrectionType(index);
    showSelCorr();
    ShowFirOptions();
    ArrangeZazPanel();
}

void FrmWizZunfeld::ToggleCorrOption(int16_t index) {
    if (index < 0 || index > 1) return;
    auto& set = S::correctionState().ZazSetup;
    // A reference to the live record: the flip below changes the shared state, and the engine
    // later gets the same record whole.
    auto& correction = index == 0 ? set.corrRangeMagn : set.corrRangePhase;
    correction.on = !correction.on;
    ImgOptionCorr[size_t(index)]->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, correction.on ? 1 : 0));
    setForeColor(LabelOptionCorr[size_t(index)], correction.on ? kOrange : kSwitchedOff);
    // Switching off also ends the curve's view; switching on again does not bring the view back.
    if (!correction.on) turnCorrCurveViewOff(index);
    ShowFirOptions();
    ArrangeZazPanel();
    if (auto* engine = m_audio->gZaz()) {
        if (index == 0) engine->SetCorrRangeMagn(correction);
        else engine->SetCorrRangePhase(correction);
    }
}

// ---- the channel ----

void FrmWizZunfeld::ShowChannelLimits() {
    const int16_t kind = ZazMain::state().ZazKind;
    const S::ChannelLimits limits = S::channelLimits(kind, ZazLink::state().ZazDeviceRecord.Kind, outputMode());
    const auto& names = ModZAZPlotCalcolate::state().ZazDestinationNames;
    // A kind outside the name list, negative or too large, leaves the caption empty.
    UCComboLabelChannel->cCaption(kind >= 0 && size_t(kind) < names.size() ? QString::fromStdString(names[size_t(kind)])
                                                                           : QString());
    UCComboLabelIIRMax->cCaption(QStringLiteral("Max %1 PEQ").arg(limits.peq));
    // A limit of zero taps means the channel has no FIR, so the text for "not available" replaces
    // the number.
    UCComboLabelFIRMax->cCaption(limits.taps != 0 ? QStringLiteral("Max %1 Taps").arg(limits.taps)
                                                  : langText("StrNotAvailable"));
}

void FrmWizZunfeld::LoadInfoDevice() {
    const int32_t allowed = GetAllowedCorrType();
    // Kept as a copy, because LabelSelCorr_Click may change the stored type and the last test
    // compares the two. The type clicked is the allowed one, so no refusal appears: with current 2
    // and allowed 0, type 0 passes its check and is set. With allowed 2 nothing is switched.
    const int32_t current = S::correctionState().ZazSetup.correctionType;
    if (current == 0 && allowed == 1) LabelSelCorr_Click(1);
    else if (current == 1 && allowed == 0) LabelSelCorr_Click(0);
    else if (current == 2 && allowed == 1) LabelSelCorr_Click(1);
    else if (current == 2 && allowed == 0) LabelSelCorr_Click(0);
    // A type switched above has applied the limits already.
    if (S::correctionState().ZazSetup.correctionType == current) applyChannelLimits();
}

// Both limits, whatever the type: the state files are one set for every channel, so a count the
// current type does not use may still come from a channel that took more, and the next type
// change would design with it.
void FrmWizZunfeld::applyChannelLimits() {
    SetLimitFIRTap();
    SetLimitNrIIR();
}

void FrmWizZunfeld::showBypassLink() {
    ImageBypBtnLink->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, BypassLinked ? 1 : 0));
    ImageBypBtnLink->setProperty("Linked", BypassLinked != 0);
}

void FrmWizZunfeld::UpdateBypassButtons() {
    const int16_t kind = ZazMain::state().ZazKind;
    const auto iir = S::iirBypassBit(kind);
    // A kind without an IIR bypass bit leaves the buttons exactly as they were.
    if (!iir) return;
    const auto fir = S::firBypassBit(kind, outputMode());
    UCBtnByp[1]->setVisible(fir.has_value());
    // The Link joins two corrections, so it and its caption go when the FIR button does.
    ImageBypBtnLink->setVisible(fir.has_value());
    LabelInfosFix[5]->setVisible(fir.has_value());
    // The bit means bypass while the button means Enable, so they are opposites: a set bit gives
    // status 0, a clear bit status 1.
    UCBtnByp[0]->eStatus(iir->isSet(satParams()) ? 0 : 1, QStringLiteral("IIR"));
    if (!fir) return;
    UCBtnByp[1]->eStatus(fir->isSet(satParams()) ? 0 : 1, QStringLiteral("FIR"));
    showBypassLink();
}

void FrmWizZunfeld::ImageBypBtnLink_Click() {
    // Toggles between 0 and -1; readers test only for nonzero. The click sends nothing to the unit
    // and does not bring the two corrections into line; the Link takes effect at the next Enable
    // click.
    BypassLinked = BypassLinked ? 0 : -1;
    showBypassLink();
}

// Switches one bypass bit in the image and in the unit; a unit that did not take it gets the
// bit and the button put back, and the user is told, so the button never shows what the unit
// does not do.
bool FrmWizZunfeld::sendBypass(int16_t button, const S::BypassBit& bit, bool bypass) {
    // Taken before the change, since a failed command restores both the bit and the button from
    // it.
    const bool before = bit.isSet(satParams());
    bit.set(satParams(), bypass);
    const QString caption = button == 0 ? QStringLiteral("IIR") : QStringLiteral("FIR");
    UCBtnByp[size_t(button)]->eStatus(bypass ? 0 : 1, caption);
    const auto& link = ZazLink::state();
    if (ZazLink::SendEditorCommand(link.ClientId, link.LinkMarker, bit.command, 0, bypass ? 1 : 0)) return true;
    bit.set(satParams(), before);
    UCBtnByp[size_t(button)]->eStatus(before ? 0 : 1, caption);
    platform::messageBoxes().show({langText("StrZAZ"),
                                   langText(before ? "StrMsgBypassLeftOff" : "StrMsgBypassLeftOn").arg(caption),
                                   platform::Buttons::Ok, platform::Icon::Warning});
    // The caller stops on this result, so a first switch that fails never reaches the linked
    // correction.
    return false;
}

void FrmWizZunfeld::UCBtnByp_ButtonClick(int16_t index) {
    const int16_t kind = ZazMain::state().ZazKind;
    const auto iir = S::iirBypassBit(kind);
    const auto fir = S::firBypassBit(kind, outputMode());
    const auto own = index == 0 ? iir : index == 1 ? fir : std::nullopt;
    if (!own) return;
    const bool bypass = !own->isSet(satParams());
    // True only if this click would start an IIR now bypassed. Clicking a bypassed FIR with the
    // Link on and the IIR bit set gives true; if the IIR already plays, it gives false and the
    // taps are not checked.
    const bool iirComesOn = !bypass && (index == 0 || (BypassLinked && iir && iir->isSet(satParams())));
    // Switched on under taps that came without bands, the IIR would play an earlier correction's
    // bands, whichever correction the list shows.
    const ModZAZDevice::TapsRule rule =
        iirComesOn ? ModZAZDevice::SectionHoldsTapsWithoutBands(kind) : ModZAZDevice::TapsRule::None;
    const QString caption = index == 0 ? QStringLiteral("IIR") : QStringLiteral("FIR");
    if (rule == ModZAZDevice::TapsRule::UnitOffLine) {
        // The unit could not be read for being off line, and would not take the switch either.
        platform::messageBoxes().show(
            {langText("StrZAZ"), langText("StrMsgBypassOffLine").arg(caption), platform::Buttons::Ok, platform::Icon::Warning});
        return;
    }
    const bool iirStaysOff = rule != ModZAZDevice::TapsRule::None;
    const auto tellRule = [kind] {
        platform::messageBoxes().show({langText("StrZAZ"), ModZAZDevice::TapsWithoutBandsText(kind),
                                       platform::Buttons::Ok, platform::Icon::Information});
    };
    // The IIR's own click ends here with nothing sent; a FIR click goes on, and its message waits
    // until the FIR has been switched.
    if (index == 0 && iirStaysOff) {
        tellRule();
        return;
    }
    if (!sendBypass(index, *own, bypass)) return;
    // The linked correction gets the same value rather than a toggle, so the two end up equal. If
    // the IIR plays and the FIR is bypassed, a click on IIR sends bypass to both.
    const auto linked = index == 0 ? fir : iir;
    if (!BypassLinked || !linked) return;
    // The FIR went on alone: the Link would have brought the IIR with it.
    if (iirStaysOff) tellRule();
    else sendBypass(int16_t(1 - index), *linked, bypass);
}

void FrmWizZunfeld::RefreshDeviceInfo() {
    if (CurrentPage != 2 && CurrentPage != 3) return;
    const auto& flags = ZazLink::state().EditorRefreshFlags;
    // Any flags other than -1 and 0 bring a warning, but the refresh still goes on with the state
    // at hand.
    if (!(flags[0] == -1 && flags[1] == 0)) {
        const QString text = langText("StrMsgBox_21") + QStringLiteral("\r\n") + langText("StrMsgBox_22");
        platform::messageBoxes().show({langText("StrZAZ"), text, platform::Buttons::Ok, platform::Icon::Warning});
    }
    ShowChannelLimits();
    LoadInfoDevice();
    UpdateBypassButtons();
}

}  // namespace zaz
