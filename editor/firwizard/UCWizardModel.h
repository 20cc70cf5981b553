#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The FIR wizard's graph control as numbers: its state, tables, scales, labels and the segments
// a redraw draws. The widget (UCWizard) shows what this holds and forwards the user's gestures;
// nothing here knows Qt, so every label, scale and segment can be checked as data.
namespace editor::firwizard {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One straight line of a redraw. Units are the drawing's: pixels of the drawing area in the
// magnitude and group-delay views, twips in the phase view and on the time graph.
struct Segment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour;
    int16_t width = 1;
    bool dotted = false;
};

enum class DrawUnits { Pixels, Twips };

struct Drawing {
    DrawUnits units = DrawUnits::Pixels;
    std::vector<Segment> grid;    // the phase view's grid, drawn under the traces
    std::vector<Segment> traces;  // IR, FIR, IRxFIR, Target in drawing order
};

// A caption with its left edge in twips (negative: out of sight).
struct PlacedLabel {
    std::string text;
    int left = 0;
};

class UCWizardModel {
public:
    static constexpr int kPhasePoints = 6827;
    static constexpr double kPictureWidthTw = 7500, kPictureHeightTw = 5070;
    static constexpr double kHandleHeightTw = 240;

    // A new instance is an empty frequency graph (DotFreq 200, PointFFT 4096). screenScale is
    // the screen's dots per inch over 96; it sizes the drawing area in pixels.
    explicit UCWizardModel(double screenScale = 1.0);

    // ---- public interface of the control ----
    void wzZeroAdjust(int16_t tVisible, double dB);
    void ShowPhaseOption(int16_t fLatencyFlag, int16_t fThrPhaseFlag);
    void ShowCheckBox(int16_t Index, int16_t fFlag);
    void SetCheckBox(int16_t Index, int16_t fFlag);
    void PlotAllGraph();
    void ResetFlags(int16_t Index, int16_t fFlag);
    void SarnixWzGraph_SetDotFreq(double dotFreq);
    // False (and nothing changes) for a length that is not above 0.
    bool SarnixWzGraph_SetWinLen(double msWinLen);
    void SarnixWzGraph_SetNameCheck(const std::string& ir, const std::string& fir,
                                    const std::string& irFir, const std::string& target);
    void SarnixWzGraphInitOcx(int32_t tType, double dotFreq, int32_t pointFFT);
    using Array = std::vector<double>;
    void LoadSamplesIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                       const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                       const Array& phaseFreq, double latencyToPrint);
    void LoadSamplesFIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                        const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                        const Array& phaseFreq, double latencyToPrint);
    void LoadSamplesIRFIR(int16_t nCurve, const Array& magn, const Array& magnFreq, const Array& gDly,
                          const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                          const Array& phaseFreq, double latencyToPrint);
    void LoadSamplesTarget(int16_t nCurve, const Array& magn, const Array& magnFreq);
    void ResetAllFlagsF(int16_t ir, int16_t fir, int16_t irFir, int16_t target);
    void ResetAllFlagsT(int16_t ir, int16_t fir, int16_t irFir);
    void LoadSamplesIRTime(int16_t nCurve, const Array& samples, const Array& timeMs, int16_t flagTwoColor);
    void LoadSamplesFIRTime(int16_t nCurve, const Array& samples, const Array& timeMs);
    void LoadSamplesIRFIRTime(int16_t nCurve, const Array& samples, const Array& timeMs);

    // Raised with the new zero-adjust offset (dB) by a drag of the handle or an accepted entry.
    std::function<void(double newdB)> SendZeroAdjust;

    // ---- the user's gestures, as the widget forwards them ----
    void ClickLatencyCheck();
    void ClickPhaseOption(int16_t index);
    void ClickScaleOption(int16_t index);
    void StepThreshold(int16_t button);
    void ThresholdPressed(int16_t button);  // steps once; the widget then repeats while held
    void ThresholdReleased();               // one redraw with the new threshold
    void SetView(int16_t view);
    void ImgFZoom_Click(int16_t index);
    void ImgFShift_Click(int16_t index);
    void ImgFZoomReset_Click();
    void ImgFShiftReset_Click();
    void ZoomtoOriginalF_Click();
    void ImgTZoom_Click(int16_t index);
    void ImgTShift_Click(int16_t index);
    void ImgTZoomReset_Click();
    void ImgTShiftReset_Click();
    void ZoomtoOriginal_Click();
    void ZoomXYAxisF_Click();
    void ShiftXYAxisF_Click();
    void ZoomXYAxisT_Click();
    void ShiftXYAxisT_Click();
    void ToggleFreqTrace(int16_t index);
    void ToggleTimeTrace(int16_t index);

    // Zero-adjust handle, positions in the drawing area's pixels (the handle's top edge).
    void DragPressed(float y);
    void DragMoved(float y);  // y in the handle's own coordinates, as a pointer on it reports
    void DragReleased();
    // Enter in the entry: the new offset, or nothing for a text that is no number (the entry
    // then shows ZeroOffsetDb in full again). The caller shows "Wrong value" for nothing.
    std::optional<double> ZeroOffsetEnter(const std::string& text);
    // The entry's text after a refused key or an unreadable one.
    std::string zeroOffsetFullText() const;

    // Read-outs, positions in the drawing's units; X and Y are clamped in place.
    std::string FreqReadoutText(float& X, float& Y) const;
    std::string TimeReadoutText(float& X, float& Y);
    // Mouse on the plots: left press shows the read-out, move renews it, release hides it.
    // A press of the right button asks for the popup menu (the result); nothing before the IR.
    bool FreqMousePressed(bool left, float X, float Y);
    void FreqMouseMoved(float X, float Y);
    void FreqMouseReleased();
    bool TimeMousePressed(bool left, float X, float Y);
    void TimeMouseMoved(float X, float Y);
    void TimeMouseReleased();

    // ---- helpers other code uses ----
    static double SafeLog10(double x);
    static double ClampPhaseLimit(double phaseDeg);
    // The unwrapped-phase label for zoom level z, shift position s and line k.
    static std::string degLabelText(int z, int s, int k);

    // ---- state (names as the control keeps them) ----
    double ScreenScale = 1.0;
    char DecimalSeparator = '.';  // the user's; labels and read-outs write numbers with it
    int32_t GraphType = 1;
    double DotFreq = 200, msWinLen = 0;
    int32_t PointFFT = 4096;
    double PlotWidthPx = 500, PlotHeightPx = 338;

    int16_t ViewMode = 0;
    float FreqMin = 20, FreqMax = 20000, PxPerDecade = 0;
    float PhaseXScale = 0, YZeroDeg = 0, PxPerDeg = 0;
    int32_t PhaseShiftUnit = 0;
    double DbSpan = 30;
    float PxPerDb = 0, YZeroDb = 0, YZeroMs = 0;
    int16_t YZoomF = 2, XZoomF = 0, YShiftF = 5, YShiftOffF = 0;
    int16_t PhaseOption = 1, ScaleXOption = 1;
    int16_t fRemoveLatency = 0;
    int16_t fLatencyOption = 0, fThrPhaseOption = 0;
    int16_t ThrIndex = 0, ThrPhaseDb = -80, UpDownIndex = 0;
    int16_t fZeroAdjust = 0;
    double ZeroOffsetDb = 0;
    int16_t fDragZero = 0, fReadout = 0;
    float DragStartY = 0;
    int32_t nDefaultPoints = 0;

    struct FreqTrace {
        Array magn, magnFreq, gDly, gDlyFreq;
        int32_t nMagn = 0, nGDly = 0;
        Array phaseWrap, phaseWrapNoLat, phaseUnwrap, phaseUnwrapNoLat, ampPhase;
    };
    FreqTrace IR, FIR, IRFIR, Target;  // Target uses magn and magnFreq only
    Array PhaseFreq;
    int16_t nPhase = -1;
    struct TimeTrace {
        Array samples, timeMs;
        int32_t n = 0;
    };
    TimeTrace IRTime, FIRTime, IRFIRTime;
    double FlagTwoColor = 0;

    int16_t fIrLoaded = 0, fFirLoaded = 0, fIrFirLoaded = 0, fTargetLoaded = 0;
    int16_t fIrTimeLoaded = 0, fFirTimeLoaded = 0, fIrFirTimeLoaded = 0;
    std::array<int16_t, 8> fShown{};

    int32_t PlotWidthT = 7500, PlotHeightT = 5070;
    float TimeXUnits = 1000, TimeYUnits = 200, PxPerXUnitT = 0, PxPerYUnitT = 0, YCentreT = 0;
    int16_t YZoomT = 2, XZoomT = 3, YShiftT = 5, XShiftT = 5, YShiftOffT = 0, XShiftOffT = 0;
    double TimeLeftMs = -20, TimeRightMs = 20;

    // ---- what the constituent controls show ----
    struct Shown {
        bool FrameF = true, FrameT = false;
        bool FrameZeroAdjust = false, DragHandle = false;  // DragHandle: ImageDrag and LineDrag
        float HandleTop = 0;                               // ImageDrag's top, drawing pixels
        std::string TextZeroOffset = "10";
        bool FrameModPhase = false, FrameLatency = false, FrameThrPhase = false;
        bool LatencyChecked = false;
        std::array<bool, 2> PhaseOptionOn{false, true}, ScaleOptionOn{false, true};
        std::string LblThrPhase = "10";
        std::array<bool, 3> ViewOn{true, false, false};
        std::array<bool, 4> FCheckVisible{}, FCheckOn{};
        std::array<std::string, 4> FCheckCaption{"IR  ", "FIR ", "IRxFIR  ", "Target  "};
        std::array<bool, 3> TCheckVisible{}, TCheckOn{};
        std::array<std::string, 3> TCheckCaption{"IR  ", "FIR  ", "IRxFIR"};
        std::array<PlacedLabel, 5> Lbl_XF{{{"20Hz", 345}, {"100Hz", 2040}, {"1kHz", 4275},
                                           {"10kHz", 6000}, {"20kHz", 7800}}};
        std::array<std::string, 7> Lbl_YF{"10", "5", "0", "-5", "-10", "-15", "-20"};
        std::array<std::string, 6> Lbl_X{"-10 ms", "-6 ms", "-2 ms", "2 ms", "6 ms", "10 ms"};
        std::array<std::string, 5> Lbl_Y{"1", "0.5", "0", "-0.5", "-1"};
        // Y zoom in/out, next/previous X range; shift up/down; the time plot's four and four.
        std::array<bool, 4> FZoomEnabled{true, true, true, true}, FZoomVisible{true, true, true, true};
        std::array<bool, 2> FShiftEnabled{true, true}, FShiftVisible{true, true};
        bool FShiftResetVisible = true;
        std::array<bool, 4> TZoomEnabled{true, true, true, true}, TShiftEnabled{true, true, true, true};
        bool FrameFZoom = false, FrameFShift = false, FrameTZoom = false, FrameTShift = false;
        bool ZoomXYAxisFChecked = false, ShiftXYAxisFChecked = false;
        bool ZoomXYAxisTChecked = false, ShiftXYAxisTChecked = false;
        bool LblFreqGain = false, LblmsIR = false;
        std::string FreqGainText, MsIRText;
        float MsIRTop = 4680, MsIRLeft = 6120;  // twips within the time plot
        std::string PictureFToolTip, PictureTToolTip;
        int BackgroundF = 0;  // ImgGraph index under the frequency plot
    };
    Shown shown;

    Drawing drawing;        // what the last PlotAllGraph drew
    int redrawCount = 0;    // PlotAllGraph calls, for callers that must not redraw twice

    float handleHeightPx() const { return float(kHandleHeightTw / 15.0 * ScreenScale); }

private:
    void setUpFrequency();
    void setUpTime();
    void ApplyLatencyCheck();
    void ApplyPhaseOption();
    void ApplyScaleOption();
    void ShowThreshold();
    void ResetViewZoom();
    void SetFreqZoom(int16_t yZoom, int16_t yShift, int16_t xZoom);
    void SetTimeZoom(int16_t yZoom, int16_t yShift, int16_t xZoom, int16_t xShift);
    void renewYLabels();
    void UpdateDbLabels();
    void UpdateMsLabels();
    void UpdateDegLabels();
    void UpdateFreqLabels();
    void UpdateTimeYLabels();
    void UpdateTimeXLabels();
    void LayFreqCheckBoxes();
    void LayTimeCheckBoxes();
    void ShowFreqCheck(int16_t index);
    void ShowTimeCheck(int16_t index);
    void placeHandle(double dB);

    void loadPhaseTrace(FreqTrace& t, const Array& magn, const Array& magnFreq, const Array& gDly,
                        const Array& gDlyFreq, const Array& phase, const Array& ampPhase,
                        const Array& phaseFreq, double latency, bool removeLatency);
    double DelayPhaseDeg(size_t i) const;
    double LatencyPhaseDeg(double latencyMs, size_t i) const;
    double DelayPhaseRad(size_t i) const;

    void DrawPhaseGrid();
    void printFreqTrace(FreqTrace& t, int index, int16_t loaded);
    std::string numText(double value, int decimals) const;
    void PrintPlotTarget();
    void DrawUnwrappedPhase(const Array& view, int index);
    void DrawWrappedPhase(const Array& view, const Array& amp, int index);
    void printTimeTrace(const TimeTrace& t, int index, int16_t loaded);
};

// The unwrapping of a whole phase curve (radians): steps above pi lose whole turns.
std::vector<double> UnwrapTracePhase(const std::vector<double>& r);

}  // namespace editor::firwizard
