/*
 * Holds the whole state and arithmetic of a graph control that works either as a frequency graph
 * or as a time graph, and keeps no widgets itself. Set-up picks the graph type and clears its
 * loaded flags, the loads copy arrays and derive the phase views, and gestures change options,
 * zoom or shift. Most changes end in PlotAllGraph, which rebuilds the segments in drawing, while
 * shown collects the texts, ticks and visibilities to display. Loads and plain setters do not
 * redraw, so the caller asks for that. Drawing, labels, read-outs and the drag handle share the
 * same scale fields, so a change to one formula must be matched in its inverse.
 */
#include "editor/firwizard/UCWizardModel.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace editor::firwizard {

namespace {

// The constants as the drawing code has always written them: its phases are exact to these.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kDegPerRad = 57.2957795130823;

constexpr Rgb kIrColour{255, 0, 0}, kFirColour{0, 255, 0}, kIrFirColour{255, 255, 0};
constexpr Rgb kTargetColour{128, 128, 255}, kGridColour{80, 80, 80}, kIrOutsideColour{255, 128, 128};
constexpr std::array<Rgb, 3> kTraceColours{kIrColour, kFirColour, kIrFirColour};

// Labels for zoom step 2, from top to bottom. They are divided by kYLabelScale, so step 0 gives 10
// / 0.5 = 20 down to -40, which is the 60 dB that kDbSpan holds for that step. The two tables must
// agree or the labels drift from the traces.
constexpr std::array<double, 7> kDbLabels{10, 5, 0, -5, -10, -15, -20};
constexpr std::array<double, 7> kMsLabels{10, 7.5, 5, 2.5, 0, -2.5, -5};
constexpr std::array<double, 5> kYLabelScale{0.5, 2.0 / 3.0, 1, 4.0 / 3.0, 2};
constexpr std::array<double, 5> kDbSpan{60, 45, 30, 22.5, 15};
// These four tables go together per zoom step: the half span is half the span, one label step is a
// sixth of it and the shift unit is a third. For step 0 that is 600, 300, 100 and 200 degrees. The
// spans grow with the index, while the dB spans shrink.
constexpr std::array<int32_t, 5> kDegSpan{600, 3000, 6000, 30000, 60000};
constexpr std::array<int32_t, 5> kDegHalfSpan{300, 1500, 3000, 15000, 30000};
constexpr std::array<int32_t, 5> kDegShiftUnit{200, 1000, 2000, 10000, 20000};
constexpr std::array<int32_t, 5> kDegStep{100, 500, 1000, 5000, 10000};
constexpr std::array<double, 3> kXLeftF{20, 100, 1000}, kXRightF{20000, 2000, 20000};
// First and last index into kGridFreqLog for each frequency range. Entries 4 to 14 run from 100 to
// 2000 Hz and entries 13 to 23 from 1000 to 19800 Hz, so inserting a grid frequency shifts these
// indexes too.
constexpr std::array<int16_t, 3> kXGridFirst{0, 4, 13}, kXGridLast{23, 14, 23};
constexpr std::array<float, 3> kFreqMin{20, 100, 1000}, kFreqMax{20000, 2000, 20000};
constexpr std::array<double, 5> kTimeYLabels{1, 0.5, 0, -0.5, -1};
constexpr std::array<double, 6> kTimeXLabels{-20, -12, -4, 4, 12, 20};
constexpr std::array<double, 6> kTimeZoomFactors{0.25, 0.5, 1, 2, 4, 8};

// The last entry is 19800 instead of 20000 so that its line falls just inside the right edge.
constexpr std::array<double, 24> kGridFreqLog{20,   30,   40,   50,   100,  200,  300,  400,
                                               500,  600,  700,  800,  900,  1000, 2000, 3000,
                                               4000, 5000, 6000, 7000, 8000, 9000, 10000, 19800};
constexpr std::array<double, 30> kGridFreqLinWrapped{
    20,   100,  200,  300,  400,  500,   600,   700,   800,   900,   1000,  2000,  3000,  4000,  5000,
    6000, 7000, 8000, 9000, 10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000, 19960};

// One row per frequency range, indexed by XZoomF.
struct FreqLabelRow {
    std::array<PlacedLabel, 5> labels;
};
const std::array<FreqLabelRow, 3> kLogFreqLabels{{
    {{{{"20Hz", 345}, {"100Hz", 2040}, {"1kHz", 4500}, {"10kHz", 7020}, {"20kHz", 7800}}}},
    {{{{"100Hz", 345}, {"200Hz", 2040}, {"500Hz", 4280}, {"1kHz", 6000}, {"2kHz", 7800}}}},
    {{{{"1kHz", 345}, {"2kHz", 2040}, {"5kHz", 4280}, {"10kHz", 6000}, {"20kHz", 7800}}}},
}};
const std::array<FreqLabelRow, 3> kLinFreqLabels{{
    {{{{"20Hz", 345}, {"100Hz", -2040}, {"1kHz", 650}, {"10kHz", 4020}, {"20kHz", 7800}}}},
    {{{{"100Hz", 345}, {"200Hz", -2040}, {"500Hz", -4280}, {"1kHz", 3800}, {"2kHz", 7800}}}},
    {{{{"1kHz", 345}, {"2kHz", -2040}, {"5kHz", -4280}, {"10kHz", 3800}, {"20kHz", 7800}}}},
}};

// The unwrapped-phase labels are stored texts and always write ".".
std::string numberText(double value, int decimals) { return platform::decimalText(value, decimals, '.'); }

// The shortest text that reads back as the single-precision value.
std::string floatText(float value, char separator) {
    // 64 characters hold any float in fixed form: the longest shortest-form texts, near the
    // smallest magnitudes, need about 50.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    // A tiny offset can leave a negative zero, which would otherwise be shown with its sign.
    if (text == "-0") text = "0";
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// The limit itself counts as solid. Traces that follow this rule are dotted below dotFreq.
bool solidAt(double freq, double dotFreq) { return freq >= dotFreq; }

// Arrays that belong together are used only up to the shorter one, so no index runs past either.
size_t usable(const std::vector<double>& a, const std::vector<double>& b) { return std::min(a.size(), b.size()); }

}  // namespace

std::string UCWizardModel::numText(double value, int decimals) const {
    return platform::decimalText(value, decimals, DecimalSeparator);
}

double UCWizardModel::SafeLog10(double x) {
    // Zero and negative input gives -200 decades instead of minus infinity or NaN. A point at 0 Hz
    // then lands far left of the plot at a finite x, and the segment that starts there can still
    // be drawn.
    if (x <= 0) return -200;
    return std::log(x) * 0.434294481903252;
}

// Pulls only the last degree at either end inwards, so a wrapped trace resting at 180 stays
// visible beside the plot's edge: 179.6 becomes 179, while 178 and even 181 pass unchanged.
double UCWizardModel::ClampPhaseLimit(double phaseDeg) {
    if (phaseDeg >= -180 && phaseDeg <= -179) return -179;
    if (phaseDeg >= 179 && phaseDeg <= 180) return 179;
    return phaseDeg;
}

// Text of label k, counted from the top, for zoom step z and shift s. It must match the offset
// used by DrawUnwrappedPhase and FreqReadoutText.
std::string UCWizardModel::degLabelText(int z, int s, int k) {
    const int32_t step = kDegStep[size_t(z)];
    const double top = 3.5 * step;
    // With z = 0, s = 5 and k = 0 this is 350 - 250 - 0 = 100, and k = 3, the middle of the plot,
    // gives -200. One shift step moves the labels by half a label step. All values are whole
    // numbers, so the exact comparisons below are reliable.
    const double value = top - (10 - s) * step / 2.0 - k * double(step);
    // The label sets as they have always read, odd spellings included.
    if (z == 1 && value == -1750) return "-1.75k";
    if (z == 1 && value == -2000) return "-2k";
    if (z == 1 && value == -3000) return "-3.0K";
    if (z == 2 && value == 500) return "500";
    // numberText writes the minus sign itself, so only positive values need one added, and zero
    // stays bare.
    const std::string sign = value > 0 ? "+" : "";
    if (z == 0 || std::fabs(value) < 1000) return sign + numberText(value, 0);
    return sign + numberText(value / 1000.0, 3) + "K";
}

UCWizardModel::UCWizardModel(double screenScale) : ScreenScale(screenScale) {
    // A new model is already a usable frequency graph before any owner calls the set-up.
    SarnixWzGraphInitOcx(1, 200, 4096);
}

// ---------------------------------------------------------------- set-up

void UCWizardModel::SarnixWzGraphInitOcx(int32_t tType, double dotFreq, int32_t pointFFT) {
    // Type 1 is the frequency graph and any other value the time graph. Calling this again starts
    // that graph afresh: its loaded flags are cleared, so its data must be loaded again, although
    // the arrays themselves are kept.
    GraphType = tType;
    DotFreq = dotFreq;
    PointFFT = pointFFT;
    shown.LblFreqGain = shown.LblmsIR = false;
    TimeLeftMs = -20;
    TimeRightMs = 20;
    fZeroAdjust = 0;
    shown.FrameZeroAdjust = shown.DragHandle = false;
    // The plot size in pixels must be known before the set-up below, which divides it into pixels
    // per dB. A scale of 1.25 gives 625 by 422.5.
    PlotWidthPx = ScreenScale * 500;
    PlotHeightPx = ScreenScale * 338;
    if (tType == 1) setUpFrequency();
    else setUpTime();
}

void UCWizardModel::setUpFrequency() {
    fLatencyOption = fThrPhaseOption = 0;
    shown.FrameModPhase = shown.FrameLatency = false;
    PhaseOption = 1;
    shown.PhaseOptionOn = {false, true};
    fRemoveLatency = 0;
    shown.LatencyChecked = false;
    ThrIndex = 0;
    // Brings the label text and ThrPhaseDb in line with the index just reset, here -80.
    ShowThreshold();
    ScaleXOption = 1;
    shown.ScaleOptionOn = {false, true};
    shown.BackgroundF = 0;
    fIrLoaded = fFirLoaded = fIrFirLoaded = fTargetLoaded = 0;
    shown.PictureFToolTip.clear();
    YZoomF = 2;
    UpdateDbLabels();
    XZoomF = 0;
    YShiftF = 5;
    YShiftOffF = 0;
    // At zoom step 2 the height spans 30 dB, so 338 pixels give about 11.27 pixels per dB.
    PxPerDb = float(PlotHeightPx / 30);
    // The 0 dB line lies a third of the way down. The top label is a third of the span above zero
    // at each zoom step, so this stays right when SetFreqZoom changes PxPerDb, and it is not
    // computed again there. YZeroMs, at two thirds, holds for the same reason.
    YZeroDb = 10 * PxPerDb;
    YZeroMs = 20 * PxPerDb;
    IR.nMagn = FIR.nMagn = IRFIR.nMagn = Target.nMagn = nDefaultPoints;
    // SetView ignores a request for the view already on, so another one is put in first to make
    // the call run. That call also sets FreqMin, FreqMax and PxPerDecade, which the drawing
    // divides by.
    ViewMode = 1;
    SetView(0);
    LayFreqCheckBoxes();
    shown.FCheckVisible = {};
    // Undoes the marks that LayFreqCheckBoxes has just set, so it must come after it. A loaded
    // trace stays undrawn until SetCheckBox, ResetFlags or one of the toggles marks it as shown.
    for (int i = 0; i < 4; ++i) fShown[size_t(i)] = 0;
    shown.FrameFShift = shown.FrameFZoom = false;
    shown.FrameT = false;
    shown.FrameF = true;
}

void UCWizardModel::setUpTime() {
    shown.BackgroundF = 0;
    PlotWidthT = int32_t(kPictureWidthTw);
    PlotHeightT = int32_t(kPictureHeightTw);
    fIrTimeLoaded = fFirTimeLoaded = fIrFirTimeLoaded = 0;
    TimeXUnits = 1000;
    TimeYUnits = 200;
    nDefaultPoints = 511;
    shown.PictureTToolTip.clear();
    YZoomT = 2;
    UpdateTimeYLabels();
    XZoomT = 3;
    UpdateTimeXLabels();
    YShiftT = XShiftT = 5;
    YShiftOffT = XShiftOffT = 0;
    PxPerXUnitT = float(PlotWidthT) / TimeXUnits;
    // The height counts 200 units and an amplitude of 1 is 100 of them, so at factor 1 the range
    // from -1 to +1 fills the plot around YCentreT.
    PxPerYUnitT = float(PlotHeightT) / TimeYUnits;
    YCentreT = float(PlotHeightT) / 2;
    IRTime.n = FIRTime.n = IRFIRTime.n = nDefaultPoints;
    LayTimeCheckBoxes();
    // As in the frequency set-up, this follows the box layout, which would mark the traces as
    // shown again.
    for (int i = 0; i < 3; ++i) fShown[size_t(i)] = 0;
    shown.FrameF = false;
    shown.FrameT = true;
    shown.FrameTShift = shown.FrameTZoom = false;
}

// ---------------------------------------------------------------- small public methods

void UCWizardModel::ShowPhaseOption(int16_t fLatencyFlag, int16_t fThrPhaseFlag) {
    // The flags are only stored. SetView turns them into visible frames on entering view 2, so a
    // change made while that view is on waits for the next entry.
    if (GraphType != 1) return;
    fLatencyOption = fLatencyFlag;
    fThrPhaseOption = fThrPhaseFlag;
}

void UCWizardModel::ShowCheckBox(int16_t Index, int16_t fFlag) {
    // Changes only whether the box can be seen; whether its trace is drawn depends on fShown.
    if (GraphType == 1) {
        if (Index >= 0 && Index < 4) shown.FCheckVisible[size_t(Index)] = fFlag != 0;
    } else if (Index >= 0 && Index < 3) {
        shown.TCheckVisible[size_t(Index)] = fFlag != 0;
    }
}

void UCWizardModel::SetCheckBox(int16_t Index, int16_t fFlag) {
    const int limit = GraphType == 1 ? 4 : 3;
    if (Index < 0 || Index >= limit) return;
    // The value is kept as given and any non-zero value draws the trace, but the toggles compare
    // with -1, so pass -1 for on. Nothing is redrawn here.
    fShown[size_t(Index)] = fFlag;
    if (GraphType == 1) shown.FCheckOn[size_t(Index)] = fFlag != 0;
    else shown.TCheckOn[size_t(Index)] = fFlag != 0;
}

void UCWizardModel::ResetFlags(int16_t Index, int16_t fFlag) {
    if (GraphType == 1) {
        switch (Index) {
        case 0: fIrLoaded = fFlag; break;
        case 1: fFirLoaded = fFlag; break;
        case 2: fIrFirLoaded = fFlag; break;
        case 3: fTargetLoaded = fFlag; break;
        default: break;
        }
        // Laying out the boxes marks every trace as shown again, so choices made earlier through
        // SetCheckBox or a click are lost. Callers that need them set them again afterwards.
        LayFreqCheckBoxes();
    } else {
        switch (Index) {
        case 0: fIrTimeLoaded = fFlag; break;
        case 1: fFirTimeLoaded = fFlag; break;
        case 2: fIrFirTimeLoaded = fFlag; break;
        default: break;
        }
        LayTimeCheckBoxes();
    }
}

// Sets all four flags before a single layout and redraw, so no intermediate state is drawn.
void UCWizardModel::ResetAllFlagsF(int16_t ir, int16_t fir, int16_t irFir, int16_t target) {
    fIrLoaded = ir;
    fFirLoaded = fir;
    fIrFirLoaded = irFir;
    fTargetLoaded = target;
    LayFreqCheckBoxes();
    PlotAllGraph();
}

void UCWizardModel::ResetAllFlagsT(int16_t ir, int16_t fir, int16_t irFir) {
    fIrTimeLoaded = ir;
    fFirTimeLoaded = fir;
    fIrFirTimeLoaded = irFir;
    LayTimeCheckBoxes();
    PlotAllGraph();
}

void UCWizardModel::SarnixWzGraph_SetDotFreq(double dotFreq) { DotFreq = dotFreq; }

bool UCWizardModel::SarnixWzGraph_SetWinLen(double length) {
    // Written as a negation so that NaN is refused along with zero and negative lengths; the old
    // window and DotFreq then stay.
    if (!(length > 0)) return false;
    msWinLen = length;
    // The frequency whose single period fills the window, cut to whole Hz: 5 ms gives 200 and 7 ms
    // gives 142. It overrides an earlier SarnixWzGraph_SetDotFreq.
    DotFreq = std::trunc(1000.0 / length);
    return true;
}

void UCWizardModel::SarnixWzGraph_SetNameCheck(const std::string& ir, const std::string& fir,
                                               const std::string& irFir, const std::string& target) {
    // Both graphs get the captions whichever type is active; the target has no time trace and so
    // no caption there.
    shown.FCheckCaption = {ir, fir, irFir, target};
    shown.TCheckCaption = {ir, fir, irFir};
}

// ---------------------------------------------------------------- options and threshold

void UCWizardModel::ClickLatencyCheck() {
    // Flips between 0 and 1, not the -1 used by other flags, because the drawing tests for exactly
    // 1.
    fRemoveLatency = int16_t(1 - fRemoveLatency);
    ApplyLatencyCheck();
}

void UCWizardModel::ApplyLatencyCheck() {
    shown.LatencyChecked = fRemoveLatency == 1;
    PlotAllGraph();
}

void UCWizardModel::ClickPhaseOption(int16_t index) {
    if (index < 0 || index > 1 || index == PhaseOption) return;
    PhaseOption = index;
    ApplyPhaseOption();
}

void UCWizardModel::ApplyPhaseOption() {
    shown.PhaseOptionOn[size_t(1 - PhaseOption)] = false;
    shown.PhaseOptionOn[size_t(PhaseOption)] = true;
    // Only the unwrapped view, option 1, can be zoomed and shifted vertically. The wrapped view
    // always covers -180 to +180, so its buttons are hidden.
    const bool yButtons = PhaseOption == 1;
    shown.FZoomVisible[0] = shown.FZoomVisible[1] = yButtons;
    shown.FShiftVisible = {yButtons, yButtons};
    shown.FShiftResetVisible = yButtons;
    PlotAllGraph();
}

void UCWizardModel::ClickScaleOption(int16_t index) {
    if (index < 0 || index > 1 || index == ScaleXOption) return;
    ScaleXOption = index;
    ApplyScaleOption();
}

void UCWizardModel::ApplyScaleOption() {
    shown.ScaleOptionOn[size_t(1 - ScaleXOption)] = false;
    shown.ScaleOptionOn[size_t(ScaleXOption)] = true;
    // The redraw also brings the axis labels in line, because DrawPhaseGrid renews them for the
    // new scale.
    PlotAllGraph();
}

void UCWizardModel::StepThreshold(int16_t button) {
    // Button 0 raises and button 1 lowers the threshold. The index stays within 0 to 40, which is
    // -80 to -40 dB, and at either end a further step does nothing.
    if (button == 0 && ThrIndex < 40) {
        ++ThrIndex;
        ShowThreshold();
    } else if (button == 1 && ThrIndex > 0) {
        --ThrIndex;
        ShowThreshold();
    }
}

void UCWizardModel::ThresholdPressed(int16_t button) {
    StepThreshold(button);
    // Remembers which button is held, for the steps that repeat while it stays down.
    UpDownIndex = button;
}

// The graph is redrawn once, on release. While the button is held only the number changes, which
// keeps repeated steps cheap.
void UCWizardModel::ThresholdReleased() { PlotAllGraph(); }

void UCWizardModel::ShowThreshold() {
    shown.LblThrPhase = std::to_string(ThrIndex - 80);
    ThrPhaseDb = int16_t(ThrIndex - 80);
}

// ---------------------------------------------------------------- view, zoom and shift

void UCWizardModel::SetView(int16_t view) {
    // Asking for the present view does nothing at all, so it resets neither zoom nor shift. Views
    // 0, 1 and 2 are magnitude, group delay and phase.
    if (view == ViewMode || view < 0 || view > 2) return;
    shown.ViewOn = {false, false, false};
    shown.ViewOn[size_t(view)] = true;
    ViewMode = view;
    auto yButtons = [&](bool visible) {
        shown.FZoomVisible[0] = shown.FZoomVisible[1] = visible;
        shown.FShiftVisible = {visible, visible};
        shown.FShiftResetVisible = visible;
    };
    if (view == 1) {
        // The target has only a magnitude curve, so its box is hidden in the other two views.
        shown.FCheckVisible[3] = false;
        shown.FrameModPhase = shown.FrameLatency = false;
        shown.DragHandle = shown.FrameZeroAdjust = false;
        yButtons(true);
    } else if (view == 0) {
        shown.FCheckVisible[3] = fTargetLoaded != 0;
        shown.FrameModPhase = shown.FrameLatency = false;
        yButtons(true);
        // The zero adjust survives a visit to another view, because fZeroAdjust keeps the owner's
        // wish. The redraw at the end puts the handle in its place.
        shown.DragHandle = shown.FrameZeroAdjust = fZeroAdjust != 0;
    } else {
        shown.FCheckVisible[3] = false;
        shown.FrameModPhase = true;
        shown.FrameLatency = fLatencyOption != 0;
        shown.FrameThrPhase = fThrPhaseOption != 0;
        yButtons(PhaseOption == 1);
        shown.DragHandle = shown.FrameZeroAdjust = false;
    }
    // Must come after ViewMode is set: the labels, the background and the drawing units all depend
    // on it.
    ResetViewZoom();
}

void UCWizardModel::ResetViewZoom() {
    // SetFreqZoom updates only what differs from the present value. Moving both steps off their
    // targets first forces the labels, scales and background to be renewed for the new view, even
    // when the old view was at the same zoom.
    if (YZoomF == 2) YZoomF = 0;
    if (XZoomF == 0) XZoomF = 1;
    SetFreqZoom(2, 5, 0);
}

void UCWizardModel::renewYLabels() {
    if (ViewMode == 0) UpdateDbLabels();
    else if (ViewMode == 1) UpdateMsLabels();
    else if (ViewMode == 2) UpdateDegLabels();
}

// The single place where zoom and shift of the frequency graph change. Callers must keep yZoom
// within 0 to 4, yShift within 0 to 10 and xZoom within 0 to 2, as the tables are indexed without
// a check.
void UCWizardModel::SetFreqZoom(int16_t yZoom, int16_t yShift, int16_t xZoom) {
    if (yZoom != YZoomF) {
        YZoomF = yZoom;
        DbSpan = kDbSpan[size_t(yZoom)];
        PxPerDb = float(PlotHeightPx / DbSpan);
        renewYLabels();
    }
    if (yShift != YShiftF) {
        YShiftF = yShift;
        // Shift 5 is the middle. Shift 6 gives -1, which raises each dB or ms label by 5 and moves
        // the traces down by as much.
        YShiftOffF = int16_t(5 - yShift);
        renewYLabels();
    }
    if (xZoom != XZoomF) {
        XZoomF = xZoom;
        // The two narrower ranges both start at a power of ten and cover the same 1.3 decades, so
        // one background fits both. The phase view uses background 2 and draws its own grid lines.
        shown.BackgroundF = ViewMode == 2 ? 2 : (xZoom == 0 ? 0 : 1);
        FreqMin = kFreqMin[size_t(xZoom)];
        FreqMax = kFreqMax[size_t(xZoom)];
        // For 500 pixels the full range of three decades gives about 167 pixels per decade, and
        // either narrower range about 384.
        PxPerDecade = float(PlotWidthPx / (SafeLog10(FreqMax) - SafeLog10(FreqMin)));
        UpdateFreqLabels();
    }
    // The order is that of the buttons: Y step up, Y step down, X step up, X step down. These
    // flags are for display; the click handlers test the limits themselves.
    shown.FZoomEnabled = {YZoomF != 4, YZoomF != 0, XZoomF != 2, XZoomF != 0};
    shown.FShiftEnabled = {YShiftF != 0, YShiftF != 10};
    PlotAllGraph();
}

// Each button passes the other two settings on unchanged, so SetFreqZoom renews only the part that
// moved. At a limit the click is dropped without a redraw.
void UCWizardModel::ImgFZoom_Click(int16_t index) {
    switch (index) {
    case 0: if (YZoomF < 4) SetFreqZoom(int16_t(YZoomF + 1), YShiftF, XZoomF); break;
    case 1: if (YZoomF > 0) SetFreqZoom(int16_t(YZoomF - 1), YShiftF, XZoomF); break;
    case 2: if (XZoomF < 2) SetFreqZoom(YZoomF, YShiftF, int16_t(XZoomF + 1)); break;
    case 3: if (XZoomF > 0) SetFreqZoom(YZoomF, YShiftF, int16_t(XZoomF - 1)); break;
    default: break;
    }
}

void UCWizardModel::ImgFShift_Click(int16_t index) {
    if (index == 1 && YShiftF < 10) SetFreqZoom(YZoomF, int16_t(YShiftF + 1), XZoomF);
    else if (index == 0 && YShiftF > 0) SetFreqZoom(YZoomF, int16_t(YShiftF - 1), XZoomF);
}

// The zoom reset keeps the shift and the shift reset keeps the zoom; only the third call restores
// both.
void UCWizardModel::ImgFZoomReset_Click() { SetFreqZoom(2, YShiftF, 0); }
void UCWizardModel::ImgFShiftReset_Click() { SetFreqZoom(YZoomF, 5, XZoomF); }
void UCWizardModel::ZoomtoOriginalF_Click() { SetFreqZoom(2, 5, 0); }

// Time counterpart of SetFreqZoom. Both zoom steps must be valid indexes into kTimeZoomFactors and
// both shifts must lie within 0 to 10.
void UCWizardModel::SetTimeZoom(int16_t yZoom, int16_t yShift, int16_t xZoom, int16_t xShift) {
    if (yZoom != YZoomT) {
        YZoomT = yZoom;
        // At factor 2 the height covers 100 units instead of 200, so an amplitude of 0.5 reaches
        // the edge.
        PxPerYUnitT = float(PlotHeightT / (TimeYUnits / kTimeZoomFactors[size_t(yZoom)]));
        UpdateTimeYLabels();
    }
    if (yShift != YShiftT) {
        YShiftT = yShift;
        YShiftOffT = int16_t(5 - yShift);
        UpdateTimeYLabels();
    }
    // No horizontal scale is stored here. The traces and the read-out work it out from XZoomT and
    // XShiftOffT each time.
    if (xZoom != XZoomT) {
        XZoomT = xZoom;
        UpdateTimeXLabels();
    }
    if (xShift != XShiftT) {
        XShiftT = xShift;
        XShiftOffT = int16_t(5 - xShift);
        UpdateTimeXLabels();
    }
    shown.TZoomEnabled = {YZoomT != 4, YZoomT != 0, XZoomT != 4, XZoomT != 0};
    // Buttons 0 and 1 lower and raise the Y shift, but buttons 2 and 3 raise and lower the X
    // shift, so the limits appear in the opposite order for X.
    shown.TShiftEnabled = {YShiftT != 0, YShiftT != 10, XShiftT != 10, XShiftT != 0};
    PlotAllGraph();
}

void UCWizardModel::ImgTZoom_Click(int16_t index) {
    switch (index) {
    case 0: if (YZoomT < 4) SetTimeZoom(int16_t(YZoomT + 1), YShiftT, XZoomT, XShiftT); break;
    case 1: if (YZoomT > 0) SetTimeZoom(int16_t(YZoomT - 1), YShiftT, XZoomT, XShiftT); break;
    case 2: if (XZoomT < 4) SetTimeZoom(YZoomT, YShiftT, int16_t(XZoomT + 1), XShiftT); break;
    case 3: if (XZoomT > 0) SetTimeZoom(YZoomT, YShiftT, int16_t(XZoomT - 1), XShiftT); break;
    default: break;
    }
}

void UCWizardModel::ImgTShift_Click(int16_t index) {
    switch (index) {
    case 0: if (YShiftT > 0) SetTimeZoom(YZoomT, int16_t(YShiftT - 1), XZoomT, XShiftT); break;
    case 1: if (YShiftT < 10) SetTimeZoom(YZoomT, int16_t(YShiftT + 1), XZoomT, XShiftT); break;
    case 2: if (XShiftT < 10) SetTimeZoom(YZoomT, YShiftT, XZoomT, int16_t(XShiftT + 1)); break;
    case 3: if (XShiftT > 0) SetTimeZoom(YZoomT, YShiftT, XZoomT, int16_t(XShiftT - 1)); break;
    default: break;
    }
}

void UCWizardModel::ImgTZoomReset_Click() { SetTimeZoom(2, YShiftT, 2, XShiftT); }
void UCWizardModel::ImgTShiftReset_Click() { SetTimeZoom(YZoomT, 5, XZoomT, 5); }
void UCWizardModel::ZoomtoOriginal_Click() { SetTimeZoom(2, 5, 2, 5); }

// The menu tick and the button frame switch together. The graph itself does not change, so no
// redraw is needed.
void UCWizardModel::ZoomXYAxisF_Click() {
    shown.ZoomXYAxisFChecked = !shown.ZoomXYAxisFChecked;
    shown.FrameFZoom = shown.ZoomXYAxisFChecked;
}
void UCWizardModel::ShiftXYAxisF_Click() {
    shown.ShiftXYAxisFChecked = !shown.ShiftXYAxisFChecked;
    shown.FrameFShift = shown.ShiftXYAxisFChecked;
}
void UCWizardModel::ZoomXYAxisT_Click() {
    shown.ZoomXYAxisTChecked = !shown.ZoomXYAxisTChecked;
    shown.FrameTZoom = shown.ZoomXYAxisTChecked;
}
void UCWizardModel::ShiftXYAxisT_Click() {
    shown.ShiftXYAxisTChecked = !shown.ShiftXYAxisTChecked;
    shown.FrameTShift = shown.ShiftXYAxisTChecked;
}

// ---------------------------------------------------------------- labels

void UCWizardModel::UpdateDbLabels() {
    // Until the IR trace is loaded the label texts stay as they are. The other label methods,
    // apart from the frequency one, wait for it in the same way.
    if (fIrLoaded == 0) return;
    for (size_t k = 0; k < 7; ++k)
        shown.Lbl_YF[k] = numText(kDbLabels[k] / kYLabelScale[size_t(YZoomF)] - 5.0 * YShiftOffF, 1);
}

void UCWizardModel::UpdateMsLabels() {
    if (fIrLoaded == 0) return;
    // One shift step is 5 ms here, the same number as in the dB view, and printFreqTrace moves the
    // group delay curve by that amount.
    for (size_t k = 0; k < 7; ++k)
        shown.Lbl_YF[k] = numText(kMsLabels[k] / kYLabelScale[size_t(YZoomF)] - 5.0 * YShiftOffF, 2);
}

void UCWizardModel::UpdateDegLabels() {
    if (fIrLoaded == 0) return;
    // Wrapped phase has fixed labels 60 degrees apart, whatever the zoom and shift are.
    static constexpr std::array<const char*, 7> kWrapped{"+180", "+120", "+60", " 0", "-60", "-120", "-180"};
    for (int k = 0; k < 7; ++k)
        shown.Lbl_YF[size_t(k)] = PhaseOption == 1 ? degLabelText(YZoomF, YShiftF, k) : std::string(kWrapped[size_t(k)]);
}

void UCWizardModel::UpdateFreqLabels() {
    // Only the phase view can have a linear frequency axis. The other views use the logarithmic
    // labels even while the linear option is selected.
    const bool linear = ViewMode == 2 && ScaleXOption == 0;
    shown.Lbl_XF = (linear ? kLinFreqLabels : kLogFreqLabels)[size_t(XZoomF)].labels;
}

void UCWizardModel::UpdateTimeYLabels() {
    if (fIrTimeLoaded == 0) return;
    // The shift is added after the division, so one step is 0.1 at each zoom factor, as in the
    // trace formula.
    for (size_t k = 0; k < 5; ++k)
        shown.Lbl_Y[k] = numText(kTimeYLabels[k] / kTimeZoomFactors[size_t(YZoomT)] - 0.1 * YShiftOffT, 2);
}

void UCWizardModel::UpdateTimeXLabels() {
    if (fIrTimeLoaded == 0) return;
    // Here the shift is divided by the zoom factor too: at factor 2 and offset -1 the first label
    // is (-20 - 4) / 2 = -12 ms. One step is thus always a tenth of the visible width.
    for (size_t k = 0; k < 6; ++k)
        shown.Lbl_X[k] =
            numText((kTimeXLabels[k] + 4.0 * XShiftOffT) / kTimeZoomFactors[size_t(XZoomT)], 1) + " ms";
}

// ---------------------------------------------------------------- check boxes

void UCWizardModel::LayFreqCheckBoxes() {
    // The boxes appear only once all four traces are loaded, as there is then a choice to make.
    // The traces are marked as shown in either case, so a partial set is still drawn.
    const bool all = fIrLoaded && fFirLoaded && fIrFirLoaded && fTargetLoaded;
    for (size_t i = 0; i < 4; ++i) {
        shown.FCheckVisible[i] = all;
        shown.FCheckOn[i] = true;
        fShown[i] = -1;
    }
}

void UCWizardModel::LayTimeCheckBoxes() {
    const bool all = fIrTimeLoaded && fFirTimeLoaded && fIrFirTimeLoaded;
    for (size_t i = 0; i < 3; ++i) {
        shown.TCheckVisible[i] = all;
        shown.TCheckOn[i] = true;
        // fShown serves both graph types, so this also overwrites the marks of the first three
        // frequency traces.
        fShown[i] = -1;
    }
}

void UCWizardModel::ToggleFreqTrace(int16_t index) {
    if (index < 0 || index > 3) return;
    // Only -1 counts as on here; any other value becomes -1.
    fShown[size_t(index)] = fShown[size_t(index)] == -1 ? 0 : -1;
    ShowFreqCheck(index);
}

void UCWizardModel::ToggleTimeTrace(int16_t index) {
    if (index < 0 || index > 2) return;
    fShown[size_t(index)] = fShown[size_t(index)] == -1 ? 0 : -1;
    ShowTimeCheck(index);
}

void UCWizardModel::ShowFreqCheck(int16_t index) {
    // The index is not checked here; the toggles have already done that.
    shown.FCheckOn[size_t(index)] = fShown[size_t(index)] != 0;
    PlotAllGraph();
}

void UCWizardModel::ShowTimeCheck(int16_t index) {
    shown.TCheckOn[size_t(index)] = fShown[size_t(index)] != 0;
    PlotAllGraph();
}

// ---------------------------------------------------------------- zero adjust

void UCWizardModel::placeHandle(double dB) {
    // Uses the magnitude curve's own formula, so the line falls on the dB value the traces are
    // drawn against. At zoom step 2, no shift and 338 pixels, 3 dB lies at about 112.7 - 33.8 =
    // 78.9. The handle starts half its height above that, so its middle marks the value.
    const float y = float(YZeroDb - PxPerDb * dB - 5.0 * YShiftOffF * PxPerDb);
    shown.HandleTop = y - handleHeightPx() / 2;
}

void UCWizardModel::wzZeroAdjust(int16_t tVisible, double dB) {
    // The flag is stored before the view is checked, so SetView can bring the handle back later.
    // The dB value is taken only in view 0.
    fZeroAdjust = tVisible;
    if (tVisible == 0 || ViewMode != 0) {
        shown.DragHandle = shown.FrameZeroAdjust = false;
        return;
    }
    shown.DragHandle = true;
    placeHandle(dB);
    shown.TextZeroOffset = numText(dB, 1);
    shown.FrameZeroAdjust = true;
    // SendZeroAdjust is not called here. That lets PlotAllGraph and the owner call this method
    // without a report coming back.
    ZeroOffsetDb = dB;
}

void UCWizardModel::DragPressed(float y) {
    fDragZero = -1;
    // y is measured within the handle, so this is the spot where the user took hold of it.
    DragStartY = y;
}

void UCWizardModel::DragReleased() { fDragZero = 0; }

void UCWizardModel::DragMoved(float y) {
    if (fDragZero == 0) return;
    const float handle = handleHeightPx();
    // HandleTop follows each move while DragStartY stays, so the difference is the distance still
    // to go. The clamp keeps the whole handle inside the plot.
    const float top = std::clamp(shown.HandleTop + (y - DragStartY), 0.0f, float(PlotHeightPx) - handle);
    const float lineY = top + handle / 2;
    // Inverse of placeHandle: it turns the handle's middle back into dB.
    float v = (YZeroDb - lineY - 5.0f * YShiftOffF * PxPerDb) / PxPerDb;
    v = std::clamp(v, -30.0f, 30.0f);
    // The handle is placed again because the limit of 30 dB may have changed the value. With the
    // widest span and full shift the plot reaches 45 dB, and the handle must then stop at 30.
    placeHandle(v);
    shown.TextZeroOffset = numText(v, 1);
    // The box shows one decimal, but the value is kept and reported unrounded.
    ZeroOffsetDb = v;
    if (SendZeroAdjust) SendZeroAdjust(v);
}

std::string UCWizardModel::zeroOffsetFullText() const {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, ZeroOffsetDb);
    // The shortest text that reads back as the same double, so no digits are lost as they are in
    // the one-decimal text.
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    std::replace(text.begin(), text.end(), '.', DecimalSeparator);
    return text;
}

std::optional<double> UCWizardModel::ZeroOffsetEnter(const std::string& text) {
    std::string t = text;
    // Both "," and "." are accepted as the decimal mark, whatever DecimalSeparator is. A text with
    // two marks, such as "1,000.5", then fails to parse completely and is refused.
    std::replace(t.begin(), t.end(), ',', '.');
    double value = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // from_chars may stop early, so the end must be the end of the text: "3 dB" is refused, and so
    // are a leading space or plus sign. It also accepts "inf" and "nan", hence the test for a
    // finite value. On refusal the box returns to the held value and nothing is reported.
    if (t.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
        shown.TextZeroOffset = zeroOffsetFullText();
        return std::nullopt;
    }
    value = std::clamp(value, -30.0, 30.0);
    // The model is brought up to date before the owner is told, so the callback finds the new
    // state. An entry of "40" arrives here as 30.
    wzZeroAdjust(-1, value);
    if (SendZeroAdjust) SendZeroAdjust(value);
    return value;
}

// ---------------------------------------------------------------- read-outs

std::string UCWizardModel::FreqReadoutText(float& X, float& Y) const {
    if (ViewMode == 0 || ViewMode == 1) {
        // X and Y are clamped in the caller's variables, so a drag beyond the plot reads the value
        // at its edge. These two views count in pixels, the phase view below in twips, as the
        // drawing does.
        Y = std::clamp(Y, 0.0f, float(PlotHeightPx) - 1);
        X = std::clamp(X, 0.0f, float(PlotWidthPx));
        float value;
        if (ViewMode == 0) value = (YZeroDb - Y - 5.0f * YShiftOffF * PxPerDb) / PxPerDb;
        else value = (YZeroMs - Y - 2 * PxPerDb * 5 * YShiftOffF) / (2 * PxPerDb);
        // Inverse of the logarithmic x: in the full range the middle, 250 of 500 pixels, gives 20
        // * 10^1.5, about 632.5 Hz.
        const float f = float(FreqMin * std::pow(10.0, X / PxPerDecade));
        return numText(float(platform::roundHalfEvenTo(value, 1)), 1) + (ViewMode == 0 ? "dB; " : "ms; ") +
               numText(float(platform::roundHalfEvenTo(f, 1)), 1) + "Hz";
    }
    if (ViewMode == 2) {
        Y = std::clamp(Y, 0.0f, float(kPictureHeightTw) - 1);
        X = std::clamp(X, 0.0f, float(kPictureWidthTw));
        // YZeroDeg, PxPerDeg and PhaseXScale come from the last DrawPhaseGrid, so the phase view
        // must have been drawn before it is read.
        float value = (YZeroDeg - Y) / PxPerDeg;
        // Takes off the offset that DrawUnwrappedPhase adds. Without shift at zoom step 0 the
        // middle of the plot reads -200 degrees.
        if (PhaseOption == 1) value -= float(kDegShiftUnit[size_t(YZoomF)] * (1 + YShiftOffF / 4.0));
        const double f0 = kXLeftF[size_t(XZoomF)];
        const float f = ScaleXOption == 1 ? float(f0 * std::pow(10.0, X / PhaseXScale)) : float(f0 + X / PhaseXScale);
        return numText(float(platform::roundHalfEvenTo(value, 1)), 1) + "deg; " +
               numText(float(platform::roundHalfEvenTo(f, 1)), 1) + "Hz";
    }
    return {};
}

std::string UCWizardModel::TimeReadoutText(float& X, float& Y) {
    const float H = float(kPictureHeightTw), W = float(kPictureWidthTw);
    Y = std::clamp(Y, 0.0f, H - 1);
    const float s = float(YShiftOffT / 10.0 * PxPerYUnitT);
    // Inverse of the y formula in printTimeTrace, where an amplitude of 1 is 100 units high.
    const double amplitude = platform::roundHalfEvenTo((YCentreT - Y - 100 * s) / (100 * PxPerYUnitT), 2);
    X = std::clamp(X, 0.0f, W);
    const double f = kTimeZoomFactors[size_t(XZoomT)];
    // Factor 2 and offset -1 give a window from -12 to 8 ms, always 40 ms divided by the factor
    // wide.
    TimeLeftMs = (4 * XShiftOffT - 20) / f;
    TimeRightMs = (4 * XShiftOffT + 20) / f;
    const float t = float(X / (W / (TimeRightMs - TimeLeftMs)) + TimeLeftMs);
    // The label keeps clear of the pointer and of the plot's edges.
    const float labelH = 195, labelW = 1320;
    // Near the bottom the label moves above the pointer. Between 94 and 95 per cent of the height
    // neither branch runs and the old position stays, so the label does not flicker between the
    // two places.
    if (Y > 0.95f * H) shown.MsIRTop = Y - labelH;
    else if (Y < 0.94f * H) shown.MsIRTop = Y + 10;
    shown.MsIRLeft = X > W - labelW - 20 ? X - labelW : X + 40;
    return numText(amplitude, 2) + " ; " + floatText(t, DecimalSeparator) + "ms";
}

bool UCWizardModel::FreqMousePressed(bool left, float X, float Y) {
    if (fIrLoaded == 0) return false;
    // True is returned only for a press with another button while the IR trace is loaded. The
    // model does nothing more with it, so the caller must act on the result.
    if (!left) return true;
    shown.LblFreqGain = true;
    shown.FreqGainText = FreqReadoutText(X, Y);
    fReadout = -1;
    return false;
}

void UCWizardModel::FreqMouseMoved(float X, float Y) {
    // Movement counts only between a left press and its release, which fReadout marks.
    if (fIrLoaded == 0 || fReadout == 0) return;
    shown.FreqGainText = FreqReadoutText(X, Y);
}

void UCWizardModel::FreqMouseReleased() {
    if (fIrLoaded == 0) return;
    fReadout = 0;
    shown.LblFreqGain = false;
}

bool UCWizardModel::TimeMousePressed(bool left, float X, float Y) {
    if (fIrTimeLoaded == 0) return false;
    if (!left) return true;
    shown.LblmsIR = true;
    // The call also places the label next to the pointer, so moves and presses both keep it in
    // position.
    shown.MsIRText = TimeReadoutText(X, Y);
    fReadout = -1;
    return false;
}

void UCWizardModel::TimeMouseMoved(float X, float Y) {
    if (fIrTimeLoaded == 0 || fReadout == 0) return;
    shown.MsIRText = TimeReadoutText(X, Y);
}

void UCWizardModel::TimeMouseReleased() {
    if (fIrTimeLoaded == 0) return;
    fReadout = 0;
    shown.LblmsIR = false;
}

// ---------------------------------------------------------------- loads

double UCWizardModel::DelayPhaseDeg(size_t i) const {
    // A straight phase line that falls in proportion to frequency and FFT length: with 4096 points
    // it is -30720 degrees at 1000 Hz. The loads subtract it, which removes that delay from the
    // trace. PhaseFreq must be filled first.
    return PhaseFreq[i] * (-kPi) * PointFFT / 24000 * kDegPerRad;
}

double UCWizardModel::DelayPhaseRad(size_t i) const { return PhaseFreq[i] * (-kPi) * PointFFT / 24000; }

double UCWizardModel::LatencyPhaseDeg(double latencyMs, size_t i) const {
    // The latency is counted in samples of 20.8 us, as the designer reports it.
    return PhaseFreq[i] * kPi * (latencyMs / 20.8 * 1000) / 24000 * (-kDegPerRad);
}

// Input and result are in radians. Jumps of pi or more between neighbours are taken as wraps, and
// their corrections add up along the trace. The first value stays as it is, and an empty array
// returns empty.
std::vector<double> UnwrapTracePhase(const std::vector<double>& r) {
    std::vector<double> out(r);
    double sum = 0;
    for (size_t k = 0; k + 1 < r.size(); ++k) {
        const double d = r[k + 1] - r[k];
        // Brings the step into the range from -pi up to pi. From 3.0 to -3.0 the step is -6, which
        // becomes about 0.283, so the correction is one full turn and the second value turns into
        // 3.283.
        double m = d - kTwoPi * std::floor((d + kPi) / kTwoPi);
        // A rise of exactly pi would come out as a fall; this keeps its direction.
        if (m == -kPi && d > 0) m = kPi;
        double c = m - d;
        if (std::fabs(d) < kPi) c = 0;
        sum += c;
        out[k + 1] = r[k + 1] + sum;
    }
    return out;
}

void UCWizardModel::loadPhaseTrace(FreqTrace& t, const Array& magn, const Array& magnFreq, const Array& gDly,
                                   const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                                   const Array& phaseFreq, double latency, bool removeLatency) {
    // A value array shorter than its frequencies is taken only as far as both reach.
    t.magnFreq.assign(magnFreq.begin(), magnFreq.begin() + std::ptrdiff_t(usable(magn, magnFreq)));
    t.magn.assign(magn.begin(), magn.begin() + std::ptrdiff_t(t.magnFreq.size()));
    // These counts are last indexes, not sizes, so the drawing loops run up to and including them.
    // An empty array gives -1 and the loop never starts.
    t.nMagn = int32_t(t.magnFreq.size()) - 1;
    t.gDlyFreq.assign(gDlyFreq.begin(), gDlyFreq.begin() + std::ptrdiff_t(usable(gDly, gDlyFreq)));
    t.gDly.assign(gDly.begin(), gDly.begin() + std::ptrdiff_t(t.gDlyFreq.size()));
    t.nGDly = int32_t(t.gDlyFreq.size()) - 1;

    // nPhase is 16 bits wide, so the number of points is capped to fit it.
    const size_t n = std::min({phaseFreq.size(), phase.size(), ampPhase.size(), size_t(INT16_MAX)});
    // PhaseFreq is shared by all traces and each load replaces it, so the traces must come with
    // the same phase frequencies. It has to be filled before the delay and latency helpers below
    // are called.
    PhaseFreq.assign(phaseFreq.begin(), phaseFreq.begin() + std::ptrdiff_t(n));
    nPhase = int16_t(int(n) - 1);
    t.ampPhase.assign(ampPhase.begin(), ampPhase.begin() + std::ptrdiff_t(n));
    t.phaseWrap.assign(n, 0.0);
    t.phaseWrapNoLat.assign(n, 0.0);

    // Builds the wrapped phase by adding up the changes of the corrected phase, starting from 0 at
    // the first point. Only changes count, so the phase of point 0 has no effect on the result.
    auto wrapInto = [&](Array& out, bool withLatency) {
        double p = 0;
        for (size_t b = 1; b < n; ++b) {
            double c = phase[b] - DelayPhaseDeg(b);
            if (withLatency) c -= LatencyPhaseDeg(latency, b);
            // At most one turn is added or removed per point: from 170, a step of 20 gives 190,
            // which becomes -170. A step of up to 360 degrees always ends within -180 to 180.
            double v = out[b - 1] + c - p;
            if (v > 180) v -= 360;
            else if (v < -180) v += 360;
            out[b] = v;
            p = c;
        }
    };
    wrapInto(t.phaseWrap, false);

    Array plain(n), noLat(n);
    for (size_t i = 0; i < n; ++i) {
        plain[i] = phase[i] / kDegPerRad;
        if (removeLatency) noLat[i] = (phase[i] - LatencyPhaseDeg(latency, i)) / kDegPerRad;
    }
    // Unwrapping comes before the delay line is removed, because steps of pi or more from that
    // line would be mistaken for wraps. The latency, in contrast, is taken out before unwrapping.
    const Array unwrapped = UnwrapTracePhase(plain);
    t.phaseUnwrap.resize(n);
    for (size_t i = 0; i < n; ++i) t.phaseUnwrap[i] = (unwrapped[i] - DelayPhaseRad(i)) * kDegPerRad;

    if (removeLatency) {
        // Both latency views are worked out at load time, so the latency check box only switches
        // between finished arrays.
        wrapInto(t.phaseWrapNoLat, true);
        const Array unwrappedNoLat = UnwrapTracePhase(noLat);
        t.phaseUnwrapNoLat.resize(n);
        for (size_t i = 0; i < n; ++i) t.phaseUnwrapNoLat[i] = (unwrappedNoLat[i] - DelayPhaseRad(i)) * kDegPerRad;
    } else {
        // The measurement carries no latency of ours: its latency views are its plain views.
        t.phaseWrapNoLat = t.phaseWrap;
        t.phaseUnwrapNoLat = t.phaseUnwrap;
    }
}

void UCWizardModel::LoadSamplesIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                                  const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                                  const Array& phaseFreq, double latencyToPrint) {
    if (nCurve != 0) return;
    loadPhaseTrace(IR, magn, magnFreq, gDly, gDlyFreq, phase, ampPhase, phaseFreq, latencyToPrint, false);
    // This flag opens more than the trace: the vertical axis labels and the mouse read-out of the
    // frequency graph wait for it too. Nothing is drawn until the next PlotAllGraph.
    fIrLoaded = -1;
    shown.PictureFToolTip = "Click Right button to Zoom";
}

void UCWizardModel::LoadSamplesFIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                                   const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                                   const Array& phaseFreq, double latencyToPrint) {
    if (nCurve != 0) return;
    // The last argument asks for a second set of phase views without the latency; the IR load
    // passes false and gets copies.
    loadPhaseTrace(FIR, magn, magnFreq, gDly, gDlyFreq, phase, ampPhase, phaseFreq, latencyToPrint, true);
    fFirLoaded = -1;
}

void UCWizardModel::LoadSamplesIRFIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                                     const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                                     const Array& phaseFreq, double latencyToPrint) {
    if (nCurve != 0) return;
    loadPhaseTrace(IRFIR, magn, magnFreq, gDly, gDlyFreq, phase, ampPhase, phaseFreq, latencyToPrint, true);
    fIrFirLoaded = -1;
}

void UCWizardModel::LoadSamplesTarget(int16_t nCurve, const Array& magn, const Array& magnFreq) {
    if (nCurve != 0) return;
    Target.magnFreq.assign(magnFreq.begin(), magnFreq.begin() + std::ptrdiff_t(usable(magn, magnFreq)));
    Target.magn.assign(magn.begin(), magn.begin() + std::ptrdiff_t(Target.magnFreq.size()));
    // The target has magnitudes only, so it leaves the shared PhaseFreq alone.
    Target.nMagn = int32_t(Target.magnFreq.size()) - 1;
    fTargetLoaded = -1;
}

namespace {
void loadTime(UCWizardModel::TimeTrace& t, const std::vector<double>& samples, const std::vector<double>& timeMs) {
    const size_t n = std::min(samples.size(), timeMs.size());
    // Samples without a time, or times without a sample, are dropped from the end.
    t.samples.assign(samples.begin(), samples.begin() + std::ptrdiff_t(n));
    t.timeMs.assign(timeMs.begin(), timeMs.begin() + std::ptrdiff_t(n));
    t.n = int32_t(n) - 1;
}
}  // namespace

void UCWizardModel::LoadSamplesIRTime(int16_t nCurve, const Array& samples, const Array& timeMs, int16_t flagTwoColor) {
    if (nCurve != 0) return;
    loadTime(IRTime, samples, timeMs);
    fIrTimeLoaded = -1;
    // The value -1 gives samples outside the window their own colour in printTimeTrace.
    FlagTwoColor = flagTwoColor;
    shown.PictureTToolTip = "Click Right button to Zoom";
}

void UCWizardModel::LoadSamplesFIRTime(int16_t nCurve, const Array& samples, const Array& timeMs) {
    if (nCurve != 0) return;
    loadTime(FIRTime, samples, timeMs);
    fFirTimeLoaded = -1;
}

void UCWizardModel::LoadSamplesIRFIRTime(int16_t nCurve, const Array& samples, const Array& timeMs) {
    if (nCurve != 0) return;
    loadTime(IRFIRTime, samples, timeMs);
    fIrFirTimeLoaded = -1;
}

// ---------------------------------------------------------------- redraw

void UCWizardModel::PlotAllGraph() {
    ++redrawCount;
    // The drawing is rebuilt from nothing each time, so no segment of an earlier view or zoom
    // remains.
    drawing.grid.clear();
    drawing.traces.clear();
    if (GraphType == 1) {
        drawing.units = ViewMode == 2 ? DrawUnits::Twips : DrawUnits::Pixels;
        // Must precede the traces: it sets the scale and zero line that the phase curves are drawn
        // with.
        if (ViewMode == 2) DrawPhaseGrid();
        printFreqTrace(IR, 0, fIrLoaded);
        printFreqTrace(FIR, 1, fFirLoaded);
        printFreqTrace(IRFIR, 2, fIrFirLoaded);
        PrintPlotTarget();
        // The zoom or shift may have moved the dB scale, so the handle is placed again at the held
        // value. Outside view 0 this call hides it. It does not redraw, so there is no recursion.
        if (fZeroAdjust != 0) wzZeroAdjust(fZeroAdjust, ZeroOffsetDb);
    } else {
        drawing.units = DrawUnits::Twips;
        printTimeTrace(IRTime, 0, fIrTimeLoaded);
        printTimeTrace(FIRTime, 1, fFirTimeLoaded);
        printTimeTrace(IRFIRTime, 2, fIrFirTimeLoaded);
    }
}

void UCWizardModel::DrawPhaseGrid() {
    const double W = kPictureWidthTw, H = kPictureHeightTw;
    const double F0 = kXLeftF[size_t(XZoomF)], F1 = kXRightF[size_t(XZoomF)];
    auto horizontal = [&](double y) { drawing.grid.push_back({0, float(y), float(W), float(y), kGridColour, 1, false}); };
    if (PhaseOption == 0) {
        PxPerDeg = float(H / 360);
        YZeroDeg = 180 * PxPerDeg;
        // The line for -180 would fall on the bottom edge, so it is drawn at -179. The loop then
        // adds a line each 30 degrees from -150 to 180.
        horizontal(YZeroDeg - (-179) * PxPerDeg);
        for (int k = 1; k <= 12; ++k) horizontal(YZeroDeg - (k * 30 - 180) * PxPerDeg);
    } else if (PhaseOption == 1) {
        const double S = kDegSpan[size_t(YZoomF)], S2 = kDegHalfSpan[size_t(YZoomF)];
        PxPerDeg = float(H / S);
        YZeroDeg = float(S2 * PxPerDeg);
        PhaseShiftUnit = kDegShiftUnit[size_t(YZoomF)];
        for (int k = 1; k <= 12; ++k) horizontal(YZeroDeg - (k * S / 12 - S2) * PxPerDeg);
        // The bottom line's distance from the edge, in degrees. Each value is 1/600 of its span,
        // so the line looks the same at each zoom step.
        static constexpr std::array<double, 5> kBottomInset{1, 5, 10, 50, 100};
        horizontal(YZeroDeg + (S2 - kBottomInset[size_t(YZoomF)]) * PxPerDeg);
    }
    // Twips per decade on the logarithmic axis, twips per Hz on the linear one. phaseX and the
    // read-out must follow the same option.
    if (ScaleXOption == 1) PhaseXScale = float(W / (SafeLog10(F1) - SafeLog10(F0)));
    else PhaseXScale = float(W / (F1 - F0));
    auto vertical = [&](double f) {
        const double x = ScaleXOption == 1 ? PhaseXScale * SafeLog10(f / F0) : (f - F0) * PhaseXScale;
        drawing.grid.push_back({float(x), 0, float(x), float(H), kGridColour, 1, false});
    };
    if (ScaleXOption == 0 && PhaseOption == 0) {
        // The linear wrapped grid has its own, finer table: each of its lines within the range,
        // the right edge's line moved just inside as on every other grid.
        for (double f : kGridFreqLinWrapped) {
            if (f < F0 || f >= F1) continue;
            vertical(f);
        }
        // The table loop leaves out the right edge itself, so this range gets its last line
        // separately.
        if (F1 == 2000) vertical(1998);
    } else {
        for (int j = kXGridFirst[size_t(XZoomF)]; j <= kXGridLast[size_t(XZoomF)]; ++j) {
            double f = kGridFreqLog[size_t(j)];
            if (ScaleXOption == 0 && j == 23) f = 19960;
            // The last line of each range is moved slightly inside the right edge, by an amount
            // that suits the scale in use. The full logarithmic range needs no case, as its table
            // entry is already 19800.
            if (j == kXGridLast[size_t(XZoomF)]) {
                if (ScaleXOption == 1 && F1 == 2000) f = 1990;
                else if (ScaleXOption == 1 && F1 == 20000 && F0 == 1000) f = 19900;
                else if (ScaleXOption == 0 && F1 == 2000) f = 1998;
            }
            vertical(f);
        }
    }
    // Option clicks only redraw, so the labels that depend on the scale and phase options are
    // renewed here.
    UpdateFreqLabels();
    UpdateDegLabels();
}

void UCWizardModel::printFreqTrace(FreqTrace& t, int index, int16_t loaded) {
    if (loaded == 0 || fShown[size_t(index)] == 0) return;
    const Rgb colour = kTraceColours[size_t(index)];
    // The FIR trace, index 1, is solid throughout; the other two are dotted below DotFreq.
    const bool byDot = index != 1;
    if (ViewMode == 0 || ViewMode == 1) {
        Array& freq = ViewMode == 0 ? t.magnFreq : t.gDlyFreq;
        const Array& value = ViewMode == 0 ? t.magn : t.gDly;
        const int32_t n = ViewMode == 0 ? t.nMagn : t.nGDly;
        // Without this, the write to the first frequency below would touch an empty array.
        if (freq.empty()) return;
        // Drawing the full range puts the first point on the left edge, in the control's own copy.
        if (XZoomF == 0) freq[0] = FreqMin;
        auto x = [&](double f) { return float(PxPerDecade * float(SafeLog10(f / FreqMin))); };
        auto y = [&](double v) {
            if (ViewMode == 0) return float(YZeroDb - PxPerDb * float(v) - PxPerDb * 5 * YShiftOffF);
            // One ms is as high as two dB, so both views can share PxPerDb.
            return float(YZeroMs - 2 * PxPerDb * float(v) - 2 * PxPerDb * 5 * YShiftOffF);
        };
        for (int32_t i = 1; i <= n; ++i) {
            // The test looks only at a segment's right end. In the range from 100 Hz, points at 90
            // and 110 Hz still give a segment that starts left of the plot, so the curve reaches
            // the edge without a gap.
            if (!(float(freq[size_t(i)]) > FreqMin)) continue;
            const bool solid = !byDot || solidAt(freq[size_t(i)], DotFreq);
            drawing.traces.push_back({x(freq[size_t(i)]), y(value[size_t(i)]), x(freq[size_t(i - 1)]),
                                      y(value[size_t(i - 1)]), colour, int16_t(solid ? 2 : 1), !solid});
        }
        return;
    }
    if (ViewMode != 2) return;
    if (PhaseOption == 1) DrawUnwrappedPhase(fRemoveLatency == 1 ? t.phaseUnwrapNoLat : t.phaseUnwrap, index);
    else if (PhaseOption == 0) DrawWrappedPhase(fRemoveLatency == 1 ? t.phaseWrapNoLat : t.phaseWrap, t.ampPhase, index);
}

void UCWizardModel::PrintPlotTarget() {
    if (fTargetLoaded == 0 || fShown[3] == 0 || ViewMode != 0 || Target.magnFreq.empty()) return;
    // As for the other magnitude curves, the first point is moved to the left edge in the stored
    // copy.
    if (XZoomF == 0) Target.magnFreq[0] = FreqMin;
    auto x = [&](double f) { return float(PxPerDecade * float(SafeLog10(f / FreqMin))); };
    auto y = [&](double v) { return float(YZeroDb - PxPerDb * float(v) - PxPerDb * 5 * YShiftOffF); };
    for (int32_t i = 1; i <= Target.nMagn; ++i) {
        const auto k = size_t(i);
        if (!(float(Target.magnFreq[k]) > FreqMin)) continue;
        drawing.traces.push_back({x(Target.magnFreq[k]), y(Target.magn[k]), x(Target.magnFreq[k - 1]),
                                  y(Target.magn[k - 1]), kTargetColour, 1, false});
    }
}

namespace {
float phaseX(double f, double f0, float scale, int16_t scaleOption) {
    const double x = scaleOption == 0 ? (f - f0) * scale : scale * UCWizardModel::SafeLog10(f / f0);
    // Phase curves lie on whole twips, while their heights keep fractions.
    return float(platform::roundHalfEven(x));
}
}  // namespace

void UCWizardModel::DrawUnwrappedPhase(const Array& view, int index) {
    const double f0 = kXLeftF[size_t(XZoomF)];
    const double U = PhaseShiftUnit;
    const Rgb colour = kTraceColours[size_t(index)];
    auto y = [&](double phi) {
        // The middle of the plot stands for -U degrees, not zero: at zoom step 0 without shift a
        // phase of -200 lands on YZeroDeg. One shift step is a quarter of U, here 50 degrees,
        // which matches degLabelText.
        return float(YZeroDeg - PxPerDeg * phi - PxPerDeg * U - U * (YShiftOffF / 4.0) * PxPerDeg);
    };
    // PhaseFreq belongs to the latest load and may have another length than this view.
    const size_t n = std::min(view.size(), PhaseFreq.size());
    for (size_t i = 1; i < n; ++i) {
        const double f = PhaseFreq[i];
        if (f == 0 || f < f0) continue;
        const bool solid = index == 1 || solidAt(f, DotFreq);
        drawing.traces.push_back({phaseX(PhaseFreq[i - 1], f0, PhaseXScale, ScaleXOption), y(view[i - 1]),
                                  phaseX(f, f0, PhaseXScale, ScaleXOption), y(view[i]), colour,
                                  int16_t(solid ? 2 : 1), !solid});
    }
}

void UCWizardModel::DrawWrappedPhase(const Array& view, const Array& amp, int index) {
    const double f0 = kXLeftF[size_t(XZoomF)];
    const Rgb colour = kTraceColours[size_t(index)];
    // Zoom and shift play no part here, as the wrapped scale is fixed.
    auto y = [&](double phi) { return float(YZeroDeg - PxPerDeg * ClampPhaseLimit(phi)); };
    const double T = ThrPhaseDb;
    const size_t n = std::min({view.size(), PhaseFreq.size(), amp.size()});
    for (size_t i = 1; i < n; ++i) {
        const double f = PhaseFreq[i];
        if (f == 0 || f < f0) continue;
        const bool solid = index == 1 || solidAt(f, DotFreq);
        const int16_t width = int16_t(solid ? 2 : 1);
        const float x1 = phaseX(PhaseFreq[i - 1], f0, PhaseXScale, ScaleXOption);
        const float x2 = phaseX(f, f0, PhaseXScale, ScaleXOption);
        const double a = amp[i - 1], b = amp[i];
        // A point is drawn only when its level reaches the threshold. If the one before it was too
        // low, its phase is not used and a level line at the new phase starts the curve; a drop
        // below the threshold leaves a gap. With T = -80, levels of -90 and then -70 give the
        // level line.
        if (a < T && b >= T) drawing.traces.push_back({x1, y(view[i]), x2, y(view[i]), colour, width, !solid});
        else if (a >= T && b >= T) drawing.traces.push_back({x1, y(view[i - 1]), x2, y(view[i]), colour, width, !solid});
    }
}

void UCWizardModel::printTimeTrace(const TimeTrace& t, int index, int16_t loaded) {
    if (loaded == 0 || fShown[size_t(index)] == 0) return;
    const float z = float(kTimeZoomFactors[size_t(XZoomT)]);
    TimeLeftMs = float(4 * XShiftOffT - 20) / z;
    TimeRightMs = float(4 * XShiftOffT + 20) / z;
    // Twips per ms: at factor 2 without shift the width covers 20 ms, from -10 to 10.
    const double k = kPictureWidthTw / (TimeRightMs - TimeLeftMs);
    auto x = [&](double ms) { return float((ms - TimeLeftMs) * k); };
    auto y = [&](double s) {
        // The factor of 100 turns an amplitude of 1 into 100 height units. The shift moves the
        // curve by 0.1 per step, as the labels say.
        return float(YCentreT - float(100 * float(PxPerYUnitT * s)) - float(100 * float(YShiftOffT / 10.0 * PxPerYUnitT)));
    };
    Rgb colour = kTraceColours[size_t(index)];
    for (int32_t i = 1; i <= t.n; ++i) {
        const auto c = size_t(i);
        // Only the IR trace is split by the window, both limits included, and each segment takes
        // the colour of its later point. When FlagTwoColor is not -1 the colour is never changed,
        // so the whole trace stays the same.
        if (index == 0) {
            if (t.timeMs[c] >= -msWinLen && t.timeMs[c] <= msWinLen) colour = kIrColour;
            else if (FlagTwoColor == -1) colour = kIrOutsideColour;
        }
        drawing.traces.push_back({x(t.timeMs[c]), y(t.samples[c]), x(t.timeMs[c - 1]), y(t.samples[c - 1]), colour, 2, false});
    }
}

}  // namespace editor::firwizard
