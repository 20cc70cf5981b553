// The calculate page's option panels: the IR window (typed, dragged or automatic), the frequency
// range of each correction (typed, dragged or automatic), the FIR options with the max boost, and
// the IIR filter count with the list of the filters the engine designed. Each edit is held to its
// limits by the rules of zaz/state, written into the program's set and handed to the engine once.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/base/FlagScope.h"
#include "platform/base/Rounding.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCUpDown.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/PanelLook.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/frmImages.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace zaz {

namespace {

namespace S = state;
namespace Loc = platform::Locale;

using namespace PanelLook;

// Hands out a reference to the one shared set, so an edit through it is at once what the other
// handlers read. The engine learns of it when a handler passes the changed group on.
S::ZazSetupParams& setup() { return S::correctionState().ZazSetup; }
// Handlers of the up-down controls return at once while this flag is not zero. Code that sets such
// a control itself holds the flag at -1 meanwhile, so that its own change is not taken for a
// click.
int16_t& suppressFlag() { return plots::calcPlotShared().SuppressControlEvents; }

// A number as a box shows it: shortest form, the user's separator.
QString plain(double value) { return Loc::numberText(value); }
// A single-precision value in the general format: about seven significant digits.
QString single(float value) {
    // QString::number writes a point whatever the user's locale, so the separator is put in
    // afterwards. 12.345678 comes out as 12.34568. UCPlot1_UpdateIrCutWindow compares these texts
    // to tell whether a cut has moved, so the format also sets how small a move counts.
    QString text = QString::number(double(value), 'g', 7);
    text.replace(QLatin1Char('.'), Loc::decimalSeparator());
    return text;
}
// Empty when the text holds no number. Callers then either warn and put the stored value back, or
// quietly work with the stored value.
std::optional<double> numberIn(const QLineEdit* box) { return Loc::numberOf(box->text()); }

// The start and stop members of the mode's pair: mode 0 its own, any other mode the second.
double& modeStart(S::ZazSetupParams& set) { return set.mode == 0 ? set.irWindow.start0 : set.irWindow.start1; }
double& modeStop(S::ZazSetupParams& set) { return set.mode == 0 ? set.irWindow.stop0 : set.irWindow.stop1; }

// Index 0 is the magnitude range and any other index the phase range, so handlers that get an
// index from outside check it before they call this.
platform::audio::CorrRangeParams& rangeOf(int16_t index) {
    return index == 0 ? setup().corrRangeMagn : setup().corrRangePhase;
}

void warnWrongValue(const QString& title, platform::Icon icon) {
    platform::messageBoxes().show({title, langText("StrWrongValue"), platform::Buttons::Ok, icon});
}

}  // namespace

// ---- controls ----

void FrmWizZunfeld::buildOptionControls() {
    // The boxes, checks and the latency switch made here are children of the calculate page, which
    // deletes them with itself. They start at the page's corner with just their size set.
    QWidget* calculate = FramePages[2];
    // The handler is copied into the filter's lambda because it runs on later key presses, long
    // after this function and its locals are gone.
    const auto box = [calculate](const QString& name, std::function<void(int16_t&)> keyPress) {
        auto* b = new QLineEdit(calculate);
        b->setObjectName(name);
        b->setAlignment(Qt::AlignCenter);
        platform::setTwipsGeometry(b, QRectF(0, 0, 1095, 285));
        // The key handler runs the key filter itself and acts when it reports Enter.
        new platform::KeyFilter(
            b,
            [keyPress](int16_t key) {
                // The handler takes the key by reference and may set it to 0, as it does after a
                // wrong value. The copy lets that change travel back to the filter as the return
                // value.
                int16_t typed = key;
                keyPress(typed);
                return typed;
            },
            [] {});
        return b;
    };
    // Starts with the unchecked picture whatever the stored option says. ShowFirOptions and
    // ShowIirResetOption paint the real state later.
    const auto check = [this, calculate](const QString& name, std::function<void()> click) {
        auto* c = new platform::ClickableLabel(calculate);
        c->setObjectName(name);
        platform::setTwipsGeometry(c, QRectF(0, 0, 195, 195));
        c->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, 0));
        connect(c, &platform::ClickableLabel::clicked, this, std::move(click));
        return c;
    };
    const auto captionClick = onCaptionClick;

    for (int i = 0; i < 2; ++i)
        TextIrCutWin[size_t(i)] = box(QStringLiteral("TextIrCutWin(%1)").arg(i),
                                      [this, i](int16_t& key) { TextIrCutWin_KeyPress(int16_t(i), key); });
    LabelIrCutWin = new QLabel(calculate);
    LabelIrCutWin->setObjectName(QStringLiteral("LabelIrCutWin"));
    LabelIrCutWin->setAlignment(Qt::AlignCenter);
    platform::setTwipsGeometry(LabelIrCutWin, QRectF(0, 0, 1095, 285));
    TextTaper = box(QStringLiteral("TextTaper"), [this](int16_t& key) { TextTaper_KeyPress(key); });
    platform::setTwipsWidth(TextTaper, 720);
    // Boxes 0 and 1 are the lower and upper bound of the magnitude range, 2 and 3 those of the
    // phase range. TextFreqMinMax_KeyPress and showRangeBoxes rely on this order when they compute
    // with the index.
    for (int i = 0; i < 4; ++i)
        TextFreqMinMax[size_t(i)] = box(QStringLiteral("TextFreqMinMax(%1)").arg(i),
                                        [this, i](int16_t& key) { TextFreqMinMax_KeyPress(int16_t(i), key); });
    TextBoost = box(QStringLiteral("TextBoost"), [this](int16_t& key) { TextBoost_KeyPress(key); });
    platform::setTwipsWidth(TextBoost, 720);
    TextTaps = box(QStringLiteral("TextTaps"), [this](int16_t& key) { TextTaps_KeyPress(key); });
    TextLatency = box(QStringLiteral("TextLatency"), [this](int16_t& key) { TextLatency_KeyPress(key); });
    TextnFilterIIR = box(QStringLiteral("TextnFilterIIR"), [this](int16_t& key) { TextnFilterIIR_KeyPress(key); });
    platform::setTwipsWidth(TextnFilterIIR, 720);

    AutoLatencySwitch = new platform::LampSwitch(calculate);
    AutoLatencySwitch->setObjectName(QStringLiteral("AutoLatencySwitch"));
    // The label and the lamp belong to the switch. These members are second names for them, not
    // objects to delete.
    LabelAutoLatency = AutoLatencySwitch->Label;
    LabelAutoLatency->setObjectName(QStringLiteral("LabelAutoLatency"));
    ShapeAutoLatency = AutoLatencySwitch->Lamp;
    ShapeAutoLatency->setObjectName(QStringLiteral("ShapeAutoLatency"));
    AutoLatencySwitch->setCaption(QStringLiteral("ENABLE"));
    platform::setTwipsGeometry(AutoLatencySwitch, QRectF(0, 0, 1095, 285));
    connect(LabelAutoLatency, &platform::ClickableLabel::clicked, this, [this] { LabelAutoLatency_Click(); });

    // A check's picture and its caption run the same method, so a change to a toggle reaches both
    // ways of clicking.
    ImgCheckMinPhase = check(QStringLiteral("ImgCheckMinPhase"), [this] { ToggleMinPhase(); });
    ImgCheckLinearPhase = check(QStringLiteral("ImgCheckLinearPhase"), [this] { ToggleLinearPhase(); });
    ImgCheckMinLatency = check(QStringLiteral("ImgCheckMinLatency"), [this] { ToggleMinLatency(); });
    ImgCheckMinError = check(QStringLiteral("ImgCheckMinError"), [this] { ToggleMinError(); });
    ImgOptionIIR = check(QStringLiteral("ImgOptionIIR"), [this] { ImgOptionIIR_Click(); });
    captionClick(LabelCheckMinPhase, [this] { ToggleMinPhase(); });
    captionClick(LabelCheckLinearPhase, [this] { ToggleLinearPhase(); });
    captionClick(LabelCheckMinLatency, [this] { ToggleMinLatency(); });
    captionClick(LabelCheckMinError, [this] { ToggleMinError(); });
    captionClick(LabelOptionIIR, [this] { LabelOptionIIR_Click(); });

    connect(UCLabelAutotIrCutWin, &platform::UCButton::Click, this, [this] { UCLabelAutotIrCutWin_ButtonClick(); });
    for (int i = 0; i < 2; ++i)
        connect(UCLabelAutoFreq[size_t(i)], &platform::UCButton::Click, this,
                [this, i] { UCLabelAutoFreq_ButtonClick(int16_t(i)); });
    connect(UCUpDownTaper, &platform::UCUpDown::UpDownClick, this,
            [this](int16_t d, int16_t v) { UCUpDownTaper_UpDownChange(d, v); });
    connect(UCUpDownBoost, &platform::UCUpDown::UpDownClick, this,
            [this](int16_t d, int16_t v) { UCUpDownBoost_UpDownChange(d, v); });
    connect(UCUpDownnFilterIIR, &platform::UCUpDown::UpDownClick, this,
            [this](int16_t d, int16_t v) { UCUpDownnFilterIIR_UpDownChange(d, v); });
}

// Brings the panels in line with the stored set without calling the engine. It may still change
// the set, because ShowFirOptions applies the phase rules to the FIR options.
void FrmWizZunfeld::ShowOptionControls() {
    auto& set = setup();
    auto& correction = S::correctionState();
    ShowIrCutWindow();
    for (int16_t i = 0; i < 2; ++i) {
        UCLabelAutoFreq[size_t(i)]->eStatus(rangeOf(i).autoRange ? 1 : 0, m_captions.StrENABLE);
        showRangeBoxes(i);
    }
    TextTaps->setText(plain(set.firOptions.taps));
    // ShowFirOptions leaves the latency box alone while automatic latency is on, so the box gets
    // its number here. Two decimals are shown and the stored value keeps its full precision:
    // 12.3456 reads 12.35.
    TextLatency->setText(plain(platform::roundHalfEvenTo(set.firOptions.latencyMs, 2)));
    // TextLatency_KeyPress limits typed values with this maximum, so it has to follow the stored
    // taps even before the user edits them.
    correction.MaxLatencyMs = S::maxLatencyMs(set.firOptions.taps);
    ShowFirOptions();
    // The number comes from the arrows, not from the set's maxBoost, so the up-down control must
    // hold the right value before this runs.
    TextBoost->setText(plain(UCUpDownBoost->UpDownVal));
    TextnFilterIIR->setText(plain(set.iirOptions.count));
    ShowIirResetOption();
}

// ---- IR window ----

void FrmWizZunfeld::showCutBoxes(float xStart, float xStop) {
    // Both ends arrive in seconds and are shown in milliseconds: 0.005 becomes 5 in the box. The
    // curve and the shared cut positions stay in seconds.
    auto& store = S::calcResults();
    const bool automatic = setup().irWindow.automatic;
    // The curve shows the taper the engine cuts with: the automatic one while the window is.
    const int taper = automatic ? int(platform::roundHalfEven(store.AutoTaperPercent)) : setup().irWindow.taperPercent;
    S::BuildIrWindowCurve(store.IrPeakIndex, xStart, xStop, taper, store.IrCWinTime, store.IrCWinShape);
    const auto& colours = ModZAZPlotCalcolate::state().CalcTraces.colours[0];
    // The window's curve takes the third trace colour. A shorter colour list gives 0 instead of a
    // read past its end.
    const int32_t colour = colours.size() > 2 ? int32_t(colours[2]) : 0;
    for (plots::UCPlotCalcolate* plot : UCPlot1)
        if (plot) plot->AddCurve(2, 0, colour);
    TextIrCutWin[0]->setText(single(xStart * 1000.0f));
    TextIrCutWin[1]->setText(single(xStop * 1000.0f));
    auto& shared = plots::calcPlotShared();
    shared.IrCutStart = xStart;
    shared.IrCutStop = xStop;
}

// Just shows a window: the boxes, the curve and the length between the cuts. ApplyIrCutWindow is
// the counterpart that also stores the window as manual and hands it to the engine.
void FrmWizZunfeld::DrawIrWindow(float xStart, float xStop) {
    showCutBoxes(xStart, xStop);
    LabelIrCutWin->setText(single((xStop - xStart) * 1000.0f));
}

void FrmWizZunfeld::ApplyIrCutWindow(float xStart, float xStop) {
    // Runs while the automatic flag still stands, so a window that was automatic is drawn with the
    // automatic taper. The same percentage is then read from the taper box below and stored as the
    // manual one.
    showCutBoxes(xStart, xStop);
    auto& set = setup();
    set.irWindow.automatic = false;
    // The box holds its number except while it is being edited: the stored taper stands then.
    if (const auto taper = numberIn(TextTaper))
        set.irWindow.taperPercent = std::clamp(int(platform::roundHalfEven(*taper)), 0, 100);
    UCLabelAutotIrCutWin->eStatus(0, m_captions.StrENABLE);
    // Writes the current mode's pair and leaves the other pair alone, so the two keep separate
    // manual windows.
    modeStart(set) = xStart;
    modeStop(set) = xStop;
    auto& store = S::calcResults();
    store.IrWindowStart = xStart, store.IrWindowStop = xStop;
    // Without an engine the edit still stands in the set. The same test guards the other
    // hand-overs in these panels.
    if (auto* engine = m_audio->gZaz()) engine->SetIrWindow(set.irWindow);
    LabelIrCutWin->setText(single((xStop - xStart) * 1000.0f));
}

void FrmWizZunfeld::TextIrCutWin_KeyPress(int16_t index, int16_t& keyAscii) {
    if (index < 0 || index > 1) return;
    QLineEdit* box = TextIrCutWin[size_t(index)];
    // Ordinary keys end here, after the validation has had its chance to change them. What follows
    // runs on Enter, so half-typed numbers do not reach the set from this box.
    if (Loc::ValidateNumericKeyZaz(*box, keyAscii, 1, 1, 1) != 1) return;
    auto& set = setup();
    const std::optional<double> typed = numberIn(box);
    if (!typed) {
        keyAscii = 0;
        warnWrongValue(langText("StrIRCutWin"), platform::Icon::Warning);
        const double stored = index == 0 ? modeStart(set) : modeStop(set);
        // The set keeps seconds and the box shows milliseconds to three decimals: a stored
        // 0.0051234 comes back as 5.123.
        box->setText(plain(platform::roundHalfEvenTo(stored * 1000, 3)));
        return;
    }
    const auto& store = S::calcResults();
    // Rounding comes before the limit, so the limit has the last word on the value that is stored.
    double ms = platform::roundHalfEvenTo(*typed, 3);
    ms = index == 0 ? S::LimitCutStartMs(ms, store.IrTimeFirst) : S::LimitCutStopMs(ms, store.IrTimeLast);
    box->setText(plain(ms));
    // The other box may be in the middle of an edit: its stored value stands then.
    const auto other = numberIn(TextIrCutWin[size_t(1 - index)]);
    // Both ends are stored, not just the typed one. While the window is automatic the other box
    // shows the automatic end, and reading it makes the window on show the manual one instead of
    // mixing in an older stored end.
    if (index == 0) {
        modeStart(set) = ms * 0.001;
        if (other) modeStop(set) = *other * 0.001;
    } else {
        modeStop(set) = ms * 0.001;
        if (other) modeStart(set) = *other * 0.001;
    }
    // ApplyIrCutWindow writes the same pair again from its single-precision arguments, rewrites
    // both boxes in the seven-digit format and calls the engine.
    ApplyIrCutWindow(float(modeStart(set)), float(modeStop(set)));
}

void FrmWizZunfeld::UCPlot1_UpdateIrCutWindow(int16_t, float xStart, float xStop) {
    std::tie(xStart, xStop) = S::LimitDraggedCut(xStart, xStop);
    S::calcResults().IrWindowDragged = true;
    // If both texts match the boxes, nothing visible has moved. Applying anyway would switch an
    // automatic window to manual and call the engine for no change.
    if (single(xStart * 1000.0f) != TextIrCutWin[0]->text() || single(xStop * 1000.0f) != TextIrCutWin[1]->text())
        ApplyIrCutWindow(xStart, xStop);
}

void FrmWizZunfeld::UCLabelAutotIrCutWin_ButtonClick() {
    auto& set = setup();
    // The manual pair is not touched while the window is automatic, so switching automatic off
    // brings back the cuts last stored for this mode.
    set.irWindow.automatic = !set.irWindow.automatic;
    ShowIrCutWindow();
    if (auto* engine = m_audio->gZaz()) engine->SetIrWindow(set.irWindow);
}

void FrmWizZunfeld::ShowIrCutWindow() {
    auto& set = setup();
    auto& store = S::calcResults();
    UCLabelAutotIrCutWin->eStatus(set.irWindow.automatic ? 1 : 0, m_captions.StrENABLE);
    // Turns the peak's sample index into seconds, the unit of the window's ends.
    store.IrPeakTime = store.IrPeakIndex * S::kSampleSeconds;
    if (set.irWindow.automatic) {
        // The window on show is also kept in the results, where ApplyIrTaper falls back on it if a
        // cut box holds no number.
        store.IrWindowStart = set.mode == 0 ? store.AutoWindowStart0 : store.AutoWindowStart1;
        store.IrWindowStop = set.mode == 0 ? store.AutoWindowStop0 : store.AutoWindowStop1;
        RefreshTaperAndWindow();
    } else {
        store.IrWindowStart = modeStart(set);
        store.IrWindowStop = modeStop(set);
        RefreshManualTaperAndWindow();
    }
}

void FrmWizZunfeld::RefreshTaperAndWindow() {
    const auto& store = S::calcResults();
    TextTaper->setText(plain(store.AutoTaperPercent));
    {
        // Without the flag, setting the arrows could run UCUpDownTaper_UpDownChange, and its
        // ApplyIrTaper would turn the automatic window off just because it was being shown.
        platform::FlagScope quiet(suppressFlag(), -1);
        // The arrows count in steps of five percent: a taper of 12 gives 12 / 5 = 2, while the box
        // goes on showing 12.
        UCUpDownTaper->SetValues(int16_t(int(platform::roundHalfEven(store.AutoTaperPercent)) / 5));
    }
    // Modes 0 and 1 redraw the window. In another mode the cut boxes, the length and the curve
    // stay as they were.
    const int32_t mode = setup().mode;
    if (mode == 0) DrawIrWindow(float(store.AutoWindowStart0), float(store.AutoWindowStop0));
    else if (mode == 1) DrawIrWindow(float(store.AutoWindowStart1), float(store.AutoWindowStop1));
}

void FrmWizZunfeld::RefreshManualTaperAndWindow() {
    auto& set = setup();
    TextTaper->setText(plain(set.irWindow.taperPercent));
    {
        platform::FlagScope quiet(suppressFlag(), -1);
        // Integer division drops what does not fit the five-percent steps: 37 puts the arrows at
        // 7. The stored 37 stays until an arrow click replaces it with a multiple of five.
        UCUpDownTaper->SetValues(int16_t(set.irWindow.taperPercent / 5));
    }
    if (set.mode == 0) DrawIrWindow(float(set.irWindow.start0), float(set.irWindow.stop0));
    else if (set.mode == 1) DrawIrWindow(float(set.irWindow.start1), float(set.irWindow.stop1));
}

void FrmWizZunfeld::ApplyIrTaper(int32_t taper) {
    auto& set = setup();
    if (set.irWindow.automatic) {
        // The automatic window on show becomes the manual one.
        const auto& store = S::calcResults();
        const auto start = numberIn(TextIrCutWin[0]), stop = numberIn(TextIrCutWin[1]);
        // The boxes hold milliseconds, hence the factor, while the fallback from the results is
        // already in seconds. Each end falls back separately, so an edit in one box does not
        // discard the other.
        modeStart(set) = start ? *start * 0.001 : store.IrWindowStart;
        modeStop(set) = stop ? *stop * 0.001 : store.IrWindowStop;
        LabelIrCutWin->setText(single(float((modeStop(set) - modeStart(set)) * 1000)));
        set.irWindow.automatic = false;
    }
    set.irWindow.taperPercent = taper;
    UCLabelAutotIrCutWin->eStatus(set.irWindow.automatic ? 1 : 0, m_captions.StrENABLE);
    TextTaper->setText(plain(taper));
    if (auto* engine = m_audio->gZaz()) engine->SetIrWindow(set.irWindow);
}

void FrmWizZunfeld::UCUpDownTaper_UpDownChange(int16_t, int16_t upDownValue) {
    if (suppressFlag() != 0) return;
    // Turns the arrows' step back into percent: position 4 means a taper of 20.
    ApplyIrTaper(upDownValue * 5);
}

void FrmWizZunfeld::TextTaper_KeyPress(int16_t& keyAscii) {
    if (Loc::ValidateNumericKeyZaz(*TextTaper, keyAscii, 0, 1, 0) != 1) return;
    const std::optional<double> typed = numberIn(TextTaper);
    // A number outside the 16-bit range, such as 40000, is refused like text without a number.
    // This also keeps the conversion to an integer below from overflowing.
    if (!typed || *typed > std::numeric_limits<int16_t>::max() || *typed < std::numeric_limits<int16_t>::min()) {
        keyAscii = 0;
        warnWrongValue(langText("StrLabelIRWin_3"), platform::Icon::Warning);
        TextTaper->setText(plain(setup().irWindow.taperPercent));
        return;
    }
    const int taper = S::TaperOfTyped(int32_t(platform::roundHalfEven(*typed)));
    {
        // Were the flag not held, the arrows' handler could apply its multiple of five before the
        // exact taper is applied below.
        platform::FlagScope quiet(suppressFlag(), -1);
        UCUpDownTaper->SetValues(int16_t(taper / 5));
    }
    ApplyIrTaper(taper);
}

// ---- Correction ranges ----

void FrmWizZunfeld::showRangeBoxes(int16_t index) {
    const auto& range = rangeOf(index);
    // Automatic bounds are shown as whole numbers with halves going to the even one, so 20.5 reads
    // 20 and 21.5 reads 22. The user's own bounds are shown as stored.
    const double min = range.autoRange ? platform::roundHalfEven(range.autoMin) : range.userMin;
    const double max = range.autoRange ? platform::roundHalfEven(range.autoMax) : range.userMax;
    TextFreqMinMax[size_t(2 * index)]->setText(plain(min));
    TextFreqMinMax[size_t(2 * index + 1)]->setText(plain(max));
    // The plots' shared state gets the numbers on show, including the rounding of automatic
    // bounds. Handlers that move the range cursors call this first.
    auto& shown = plots::calcPlotShared().TextFreqMinMax;
    shown[size_t(2 * index)] = min;
    shown[size_t(2 * index + 1)] = max;
}

void FrmWizZunfeld::FocusCorrRangeCursors(int16_t index) {
    for (plots::UCPlotCalcolate* plot : UCPlot1) {
        if (!plot) continue;
        if (index == 1) plot->SetFocusCorrPhase();
        else plot->SetFocusCorrMagn();
    }
}

void FrmWizZunfeld::UCLabelAutoFreq_ButtonClick(int16_t index) {
    if (index < 0 || index > 1) return;
    auto& range = rangeOf(index);
    // The user's bounds stay stored while the range is automatic, so switching back shows them
    // again.
    range.autoRange = !range.autoRange;
    UCLabelAutoFreq[size_t(index)]->eStatus(range.autoRange ? 1 : 0, m_captions.StrENABLE);
    showRangeBoxes(index);
    FocusCorrRangeCursors(index);
    if (auto* engine = m_audio->gZaz()) {
        if (index == 0) engine->SetCorrRangeMagn(range);
        else engine->SetCorrRangePhase(range);
    }
}

void FrmWizZunfeld::UCPlot1_SendCorrMagnVal(int16_t index, int16_t, double myF, double myG) {
    const S::FrequencyRange dragged = S::DraggedRange(myF, myG);
    auto& range = rangeOf(0);
    // The lines put back where they were change nothing.
    if (!range.autoRange && dragged.min == range.userMin && dragged.max == range.userMax) return;
    // With an automatic range even equal bounds get this far, because the drag still has to switch
    // the range to manual.
    range.userMin = dragged.min, range.userMax = dragged.max;
    range.autoRange = false;
    UCLabelAutoFreq[0]->eStatus(0, m_captions.StrENABLE);
    showRangeBoxes(0);
    if (auto* engine = m_audio->gZaz()) engine->SetCorrRangeMagn(range);
    // The plot that sent the drag is left out, and the others move their cursors to the new range.
    for (int16_t p = 0; p < 3; ++p)
        if (p != index && UCPlot1[size_t(p)]) UCPlot1[size_t(p)]->SetFocusCorrMagn();
}

// Takes the same steps as UCPlot1_SendCorrMagnVal for the phase range, with its own engine call
// and cursors. A change to the order in one belongs in the other too.
void FrmWizZunfeld::UCPlot1_SendCorrPhaseVal(int16_t index, int16_t, double myF, double myG) {
    const S::FrequencyRange dragged = S::DraggedRange(myF, myG);
    auto& range = rangeOf(1);
    if (!range.autoRange && dragged.min == range.userMin && dragged.max == range.userMax) return;
    range.userMin = dragged.min, range.userMax = dragged.max;
    range.autoRange = false;
    UCLabelAutoFreq[1]->eStatus(0, m_captions.StrENABLE);
    showRangeBoxes(1);
    if (auto* engine = m_audio->gZaz()) engine->SetCorrRangePhase(range);
    for (int16_t p = 0; p < 3; ++p)
        if (p != index && UCPlot1[size_t(p)]) UCPlot1[size_t(p)]->SetFocusCorrPhase();
}

void FrmWizZunfeld::TextFreqMinMax_KeyPress(int16_t index, int16_t& keyAscii) {
    if (index < 0 || index > 3) return;
    QLineEdit* box = TextFreqMinMax[size_t(index)];
    if (Loc::ValidateNumericKeyZaz(*box, keyAscii, 0, 1, 0) != 1) return;
    // Two boxes per range: index 3 gives 3 / 2 = 1 and an odd remainder, which is the upper bound
    // of the phase range.
    const auto kind = int16_t(index / 2);
    const bool typedMax = index % 2 == 1;
    auto& range = rangeOf(kind);
    const std::optional<double> typed = numberIn(box);
    if (!typed) {
        keyAscii = 0;
        warnWrongValue(langText("StrFrequencylc"), platform::Icon::Warning);
        box->setText(plain(typedMax ? range.userMax : range.userMin));
        return;
    }
    // The other box may be in the middle of an edit: its stored bound stands then.
    const auto other = numberIn(TextFreqMinMax[size_t(typedMax ? index - 1 : index + 1)]);
    // While the range is automatic the other box shows the rounded automatic bound, and that
    // number becomes the manual one. Typing a minimum of 50 beside a shown 18000 asks for 50 to
    // 18000.
    const double min = typedMax ? other.value_or(range.userMin) : *typed;
    const double max = typedMax ? *typed : other.value_or(range.userMax);
    const S::FrequencyRange bounded = S::TypedRange(min, max, typedMax);
    range.userMin = bounded.min, range.userMax = bounded.max;
    // Must go off before showRangeBoxes, which would otherwise write the automatic bounds over the
    // ones just typed.
    range.autoRange = false;
    UCLabelAutoFreq[size_t(kind)]->eStatus(0, m_captions.StrENABLE);
    showRangeBoxes(kind);
    FocusCorrRangeCursors(kind);
    if (auto* engine = m_audio->gZaz()) {
        if (kind == 0) engine->SetCorrRangeMagn(range);
        else engine->SetCorrRangePhase(range);
    }
}

// ---- IIR options and results ----

void FrmWizZunfeld::FillIirResultGrid() {
    auto& store = S::calcResults();
    S::ZazGridTable& table = S::gridTables().TabIIRZaz;
    // The table's fixed row count caps the list, so a row index found below is valid in the table
    // and, for the filled rows, in the list.
    const auto rows = S::ListIirBands(store.IirBandFreq, store.IirBandGain, store.IirBandQ,
                                      table.Rows.size());
    // Stays -1 when the engine designed no filters. Otherwise the loop leaves it at the last
    // filled row, which is 4 for five filters.
    table.LastRow = -1;
    for (size_t i = 0; i < table.Rows.size(); ++i) {
        S::ZazGridRow& row = table.Rows[i];
        if (i < rows.size()) {
            // The flags use -1 for yes and 0 for no, and the grid call below tests them against
            // zero.
            row = {plain(rows[i].frequency).toStdString(), plain(rows[i].gainDb).toStdString(),
                   plain(rows[i].q).toStdString(), -1, -1, 0};
            table.LastRow = int16_t(i);
        } else {
            // Emptying the remaining rows removes filters left from an earlier, longer result. The
            // cleared rows go to the grid as well.
            row = {};
        }
    }
    // The table is filled even if there is no grid yet. With a grid, the rows are written first
    // and refreshed once at the end.
    if (GridTab* grid = calculateGrids[ModZAZHook::GridIir]) {
        for (size_t i = 0; i < table.Rows.size(); ++i) {
            const S::ZazGridRow& row = table.Rows[i];
            grid->AddAllRowUsed(int16_t(i), QString::fromStdString(row.Col1), QString::fromStdString(row.Col2),
                                QString::fromStdString(row.Col3), row.RowAdded != 0, row.RowEnabled != 0,
                                row.RowSelected != 0);
        }
        grid->refreshGrid();
    }
    // A selection from the previous result would point at a different filter now, so none is kept.
    table.SelRow = -1;
}

void FrmWizZunfeld::ImgOptionIIR_Click() {
    auto& correction = S::correctionState();
    // Swaps 0 and 1. The choice is stored and shown here without an engine call.
    correction.ResetUnusedFilters = int16_t(1 - correction.ResetUnusedFilters);
    ShowIirResetOption();
}

void FrmWizZunfeld::ShowIirResetOption() {
    const bool on = S::correctionState().ResetUnusedFilters == 1;
    ImgOptionIIR->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, on ? 1 : 0));
    setForeColor(LabelOptionIIR, on ? kOrange : kSwitchedOff);
}

void FrmWizZunfeld::UCUpDownnFilterIIR_UpDownChange(int16_t, int16_t) {
    if (suppressFlag() != 0) return;
    auto& options = setup().iirOptions;
    const int16_t limit = ModZAZDevice::SetIirEngineLimits(options);
    // The arrows can go past what the engine currently allows. They are set back with the flag
    // held, so the correction does not come in as a second click.
    if (UCUpDownnFilterIIR->UpDownVal > limit) {
        platform::FlagScope quiet(suppressFlag(), -1);
        UCUpDownnFilterIIR->SetValues(limit);
    }
    const int32_t count = UCUpDownnFilterIIR->UpDownVal;
    // Comes before the early return, so the box agrees with the arrows again even when the count
    // did not change, for example after an unfinished edit.
    TextnFilterIIR->setText(plain(count));
    // An arrow held at the channel's limit changes nothing.
    if (count == options.count) return;
    options.count = count;
    if (auto* engine = m_audio->gZaz()) engine->SetIirOptions(options);
}

void FrmWizZunfeld::TextnFilterIIR_KeyPress(int16_t& keyAscii) {
    if (Loc::ValidateNumericKeyZaz(*TextnFilterIIR, keyAscii, 0, 1, 0) != 1) return;
    if (!numberIn(TextnFilterIIR)) {
        keyAscii = 0;
        warnWrongValue(langText("StrNumberFilters"), platform::Icon::Warning);
        TextnFilterIIR->setText(plain(setup().iirOptions.count));
        return;
    }
    // SetLimitNrIIR reads the box again itself, so the number is tested here and not passed on.
    SetLimitNrIIR();
}

void FrmWizZunfeld::SetLimitNrIIR() {
    auto& options = setup().iirOptions;
    const int16_t limit = ModZAZDevice::SetIirEngineLimits(options);
    S::deviceZazLimits().iirBands = limit;
    // A box emptied without Enter keeps the stored count.
    const double typed = numberIn(TextnFilterIIR).value_or(double(options.count));
    const int32_t count = S::FilterCountOfTyped(typed, limit);
    TextnFilterIIR->setText(plain(count));
    {
        // The arrows' handler would store and send the count itself. With the flag held, the one
        // hand-over is the call below, which is made even if the count is unchanged.
        platform::FlagScope quiet(suppressFlag(), -1);
        options.count = count;
        UCUpDownnFilterIIR->SetValues(int16_t(count));
    }
    if (auto* engine = m_audio->gZaz()) engine->SetIirOptions(options);
}

// ---- FIR options and max boost ----

void FrmWizZunfeld::showFirCheck(platform::ClickableLabel* image, QLabel* label, bool available, bool on) {
    // An unavailable option looks unchecked even if it is stored as on. The stored value is not
    // changed here, so it shows again once the option is available.
    image->setPixmap(m_images->Picture(frmImages::Tool::ImgCheck, available && on ? 1 : 0));
    image->setEnabled(available);
    setForeColor(label, !available ? kNotApplying : on ? kOrange : kSwitchedOff);
}

void FrmWizZunfeld::ShowFirOptions() {
    auto& set = setup();
    auto& fir = set.firOptions;
    const bool phaseOn = set.corrRangePhase.on;
    // Has to come before the drawing, since it may change the options that the checks below read.
    S::EnforcePhaseOptions(fir, phaseOn);
    // The two phase choices can be clicked while the phase correction is off. The latency and
    // error choices further down depend on automatic latency instead.
    showFirCheck(ImgCheckMinPhase, LabelCheckMinPhase, !phaseOn, fir.minimumPhase);
    showFirCheck(ImgCheckLinearPhase, LabelCheckLinearPhase, !phaseOn, fir.linearPhase);
    AutoLatencySwitch->setOn(fir.autoLatency);
    showFirCheck(ImgCheckMinLatency, LabelCheckMinLatency, fir.autoLatency, fir.minimizeLatency);
    showFirCheck(ImgCheckMinError, LabelCheckMinError, fir.autoLatency, fir.minimizeError);
    // Under automatic latency the box keeps whatever it showed.
    if (!fir.autoLatency) TextLatency->setText(plain(platform::roundHalfEvenTo(fir.latencyMs, 2)));
}

// Sends the whole FIR group. The click handlers call ShowFirOptions first, so whatever the phase
// rules changed goes to the engine in the same call.
void FrmWizZunfeld::handOverFirOptions() {
    if (auto* engine = m_audio->gZaz()) engine->SetFirOptions(setup().firOptions);
}

void FrmWizZunfeld::SetLimitFIRTap() {
    auto& correction = S::correctionState();
    auto& fir = correction.ZazSetup.firOptions;
    const int16_t limit = ModZAZDevice::CurrentFirTapLimit();
    S::deviceZazLimits().firTaps = limit;
    // A box without a number stands for the stored taps, so this can also run when no one has
    // typed anything.
    const int32_t taps = S::TapsOfTyped(numberIn(TextTaps).value_or(double(fir.taps)), limit);
    TextTaps->setText(plain(taps));
    fir.taps = taps;
    // Follows from the taps just limited and has to be up to date before the latency is compared
    // with it below.
    correction.MaxLatencyMs = S::maxLatencyMs(taps);
    // Fewer taps hold the latency kept under automatic latency too: it is the one shown, designed
    // with and kept for the next start once automatic latency goes off.
    S::holdLatencyToTaps(fir);
    if (!fir.autoLatency) {
        // A box without a number, also when the device information calls, means the stored latency.
        const double latency = numberIn(TextLatency).value_or(fir.latencyMs);
        // With a maximum of 50 ms, a box showing 60 becomes 50 in both box and set. A box showing
        // 40 is left as it is, and its number is not stored here.
        if (latency > correction.MaxLatencyMs) {
            fir.latencyMs = platform::roundHalfEvenTo(correction.MaxLatencyMs, 2);
            TextLatency->setText(plain(fir.latencyMs));
        } else if (!numberIn(TextLatency)) {
            TextLatency->setText(plain(platform::roundHalfEvenTo(fir.latencyMs, 2)));
        }
    }
    handOverFirOptions();
}

void FrmWizZunfeld::TextTaps_KeyPress(int16_t& keyAscii) {
    if (Loc::ValidateNumericKeyZaz(*TextTaps, keyAscii, 0, 1, 0) != 1) return;
    if (!numberIn(TextTaps)) {
        keyAscii = 0;
        warnWrongValue(langText("StrTapslc"), platform::Icon::None);
        TextTaps->setText(plain(setup().firOptions.taps));
        return;
    }
    SetLimitFIRTap();
}

void FrmWizZunfeld::TextLatency_KeyPress(int16_t& keyAscii) {
    if (Loc::ValidateNumericKeyZaz(*TextLatency, keyAscii, 1, 1, 0) != 1) return;
    auto& set = setup();
    const std::optional<double> typed = numberIn(TextLatency);
    if (!typed) {
        keyAscii = 0;
        warnWrongValue(langText("StrLatencylc"), platform::Icon::None);
        TextLatency->setText(plain(platform::roundHalfEvenTo(set.firOptions.latencyMs, 2)));
        return;
    }
    // The maximum was set from the taps by ShowOptionControls or SetLimitFIRTap, so one of them
    // must have run before a latency is typed.
    const double latency = S::LatencyOfTyped(*typed, S::correctionState().MaxLatencyMs);
    TextLatency->setText(plain(latency));
    // Typing a latency counts as one of the FIR clicks. The number is stored after it, so the
    // typed latency stands whatever the click's rules did to the options.
    S::ApplyFirClick(set.firOptions, set.corrRangePhase.on, S::FirClick::Latency);
    set.firOptions.latencyMs = latency;
    ShowFirOptions();
    handOverFirOptions();
}

void FrmWizZunfeld::LabelAutoLatency_Click() {
    // The result is not looked at, unlike in the four toggles below, so this click redraws the
    // options and calls the engine in either case.
    S::ApplyFirClick(setup().firOptions, setup().corrRangePhase.on, S::FirClick::AutoLatency);
    ShowFirOptions();
    handOverFirOptions();
}

namespace {

// A false result makes the toggles stop without a redraw or an engine call.
bool clickFir(S::FirClick click) {
    auto& set = S::correctionState().ZazSetup;
    return S::ApplyFirClick(set.firOptions, set.corrRangePhase.on, click);
}

}  // namespace

void FrmWizZunfeld::ToggleMinPhase() {
    // showFirCheck disables the picture but not its caption, so a click on the caption still
    // arrives here while the option does not apply. The result of clickFir decides whether it goes
    // further.
    if (!clickFir(S::FirClick::MinimumPhase)) return;
    ShowFirOptions();
    handOverFirOptions();
}

void FrmWizZunfeld::ToggleLinearPhase() {
    if (!clickFir(S::FirClick::LinearPhase)) return;
    ShowFirOptions();
    handOverFirOptions();
}

void FrmWizZunfeld::ToggleMinLatency() {
    if (!clickFir(S::FirClick::MinimizeLatency)) return;
    ShowFirOptions();
    handOverFirOptions();
}

void FrmWizZunfeld::ToggleMinError() {
    if (!clickFir(S::FirClick::MinimizeError)) return;
    ShowFirOptions();
    handOverFirOptions();
}

void FrmWizZunfeld::UCUpDownBoost_UpDownChange(int16_t, int16_t upDownValue) {
    if (suppressFlag() == 0) SendMaxBoost(upDownValue);
}

void FrmWizZunfeld::TextBoost_KeyPress(int16_t& keyAscii) {
    if (Loc::ValidateNumericKeyZaz(*TextBoost, keyAscii, 0, 1, 0) != 1) return;
    const std::optional<double> typed = numberIn(TextBoost);
    if (!typed) {
        keyAscii = 0;
        warnWrongValue(langText("StrMaxBoostlc"), platform::Icon::Warning);
        TextBoost->setText(plain(UCUpDownBoost->UpDownVal));
        return;
    }
    const int boost = S::BoostOfTyped(*typed);
    {
        // Holding the flag keeps the arrows from sending the boost themselves, so the engine gets
        // it once, from the call below.
        platform::FlagScope quiet(suppressFlag(), -1);
        UCUpDownBoost->SetValues(int16_t(boost));
    }
    SendMaxBoost(boost);
}

void FrmWizZunfeld::SendMaxBoost(int32_t value) {
    TextBoost->setText(plain(value));
    // The boost is stored beside the FIR options, not inside them, and has its own engine call, so
    // handOverFirOptions does not carry it.
    setup().maxBoost = value;
    if (auto* engine = m_audio->gZaz()) engine->setMaxBoost(value);
}

}  // namespace zaz
