#pragma once
#include "zaz/plots/CurveSource.h"
#include "zaz/plots/CurvePointMapper.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/PlotTools.h"
#include "zaz/plots/SelTraceModel.h"
#include "zaz/plots/cursors/CursorGeometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Everything a calculate plot shows, computed as numbers: its properties and state, trace tables,
// the places of its child controls (pixels of the control; the side scales' contents in twips),
// and the picture of the last redraw as lines and polylines. The widget UCPlotCalcolate paints
// this and moves its children to match. No Qt.
namespace zaz::plots {

constexpr int16_t PercentCurveTrace = 255;
constexpr uint32_t kAccentColour = 0x001CA0FA;  // &H00BBGGRR
constexpr uint32_t kGridColour = 0x00404040;
constexpr int kLabelXCount = 21;
constexpr int kLabelYCount = 16;

struct CurveSlot {
    int32_t colour = 0;
    int16_t present = 0;  // -1 once the window has handed the curve over
};

// Flags and limits of the correction set-up that the plots read.
struct CalcPlotShared {
    std::array<int16_t, 2> CorrCurveView{};  // -1 while the magnitude (0) / phase (1) correction curve shows
    double IrCutStart = 0, IrCutStop = 0;    // the IR window as last applied, s
    // The correction's frequency limits as typed, Hz: magnitude minimum and maximum, then phase.
    std::array<double, 4> TextFreqMinMax{};
    int16_t SuppressControlEvents = 0;  // -1 while the program itself fills controls
};
CalcPlotShared& calcPlotShared();

// A child control: pixels in the control (or in Pic for those inside the picture).
struct Place {
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};
struct Caption {
    Place place;
    std::string text;
};
constexpr double kHandleSize = 8;  // the PEQ and segment handles and their marks, pixels
struct CursorShape {
    Place place{0, 0, kHandleSize, kHandleSize, true};
    uint32_t fill = 0, border = 0x0000FFFF;
};

// A side scale inside Pic: the frame in pixels, its contents in twips of the frame.
struct SideScale {
    Place frame;
    double shapeHeight = 0;                  // twips
    std::array<double, 3> labelTop{};        // twips: top, middle, bottom label
    double lineY1 = 0, lineY2 = 0;           // the vertical line, twips
    std::array<double, 4> tickY{};           // twips
    uint32_t lineColour = 0, textColour = 0;
    std::array<std::string, 3> captions;
};
constexpr double kSideScaleLabelHeightTwips = 195;

// One drawing pass of the picture, painted in this order over the cleared back colour.
struct PlotLine {
    double x1, y1, x2, y2;
};
struct PlotPolyline {
    MappedCurve curve;
    uint32_t colour = 0;  // &H00BBGGRR
    int width = 1;        // pixels
};
struct PlotPicture {
    uint32_t backColour = 0;
    std::vector<PlotLine> gridLines;  // 1 pixel, kGridColour
    std::vector<PlotPolyline> curves;
};

// 80 % of each of blue, green and red, rounded.
uint32_t DimColor(uint32_t colour);

// State of a PEQ table the side scale reads: its last row in use (-1 none), whether row 0 is
// enabled and whether any of rows 0..9 is selected.
struct PeqTableState {
    int16_t lastRow = -1;
    bool row0Enabled = false;
    bool anySelected = false;
};

// The PEQ table (0 target, 1 post EQ) as the grids' rows hold it.
PeqTableState gridPeqTable(int mode);

class PlotCalcolateModel;

// A family's default display position of each trace of a type 0..4, trace 0 first.
const std::vector<int16_t>& defaultTracePositions(int16_t type, PlotFamily family = PlotFamily::Calculate);

// The last mouse state a drag left for the drag timer: kind 2 is a plot drag, the others are
// cursor drags, which also say which cursor.
struct PendingDrag {
    int16_t cursor = 0, button = 0, shift = 0;
    float x = 0, y = 0;
    int16_t kind = 0;
};
constexpr int16_t kPlotDragKind = 2;

// The cursor families of a calculate plot, numbered by the drag kind their moves arm.
enum class CursorFamily : int16_t {
    DragWindow = 0, Target = 1, TargetPost = 3, SmoothMagn = 4, SmoothPhase = 5,
    CorrMagn = 6, CorrPhase = 7, CorrCur = 8, CorrCurPhase = 9, Segment = 10
};

// Set by a press on a cursor of any calculate plot until its release: the window's grids then
// keep their selection when the press takes the focus from them.
struct CursorDragFlags {
    bool SegmentDragActive = false;
    bool SmoothMagnDragActive = false, SmoothPhaseDragActive = false;
    bool ZazCorrCurDragActive = false, ZazCorrCurPhaseDragActive = false;
};
CursorDragFlags& cursorDragFlags();

// What a plot's cursors tell the window, in the order of the plot's event list; the widget raises
// each as its signal. Unset members are not told.
struct CursorEvents {
    std::function<void(float xStart, float xStop)> UpdateIrCutWindow;
    std::function<void(int16_t nFiltro, double myF, double myG)> SendPEQ, SendPEQPost;
    std::function<void(int16_t nFiltro)> SendPEQSelected, SendPEQSelectedPost;
    std::function<void(int16_t nFiltro)> SendZazCorrCurSelected, SendZazCorrCurPhaseSelected;
    std::function<void(int16_t ntype, double myF, double myG)> SendZazCorrCurVal, SendZazCorrCurPhaseVal;
    std::function<void(int16_t ntype, double myF, double myG)> SendSmoothVal, SendSmoothPhaseVal;
    std::function<void(int16_t ntype, double myF, double myG)> SendCorrMagnVal, SendCorrPhaseVal;
    std::function<void(int16_t Item)> SendFocusToTargetPEQ, SendFocusToTargetPEQPost;
    std::function<void(int16_t Item)> SendFocusToGridSmoothMagn, SendFocusToGridSmoothPhase;
    std::function<void(int16_t Item)> SendFocusToCorrMagn, SendFocusToCorrPhase;
    std::function<void(int16_t Item)> SendFocusToZazCorrCur, SendFocusToZazCorrCurPhase;
    std::function<void(int16_t Item, const std::string& Col1, const std::string& Col2, const std::string& Col3)>
        CursorSegChanged;
    std::function<void(int16_t Item)> SendFocusToGridSeg;
    // A correction point lost the input focus: its grid (0 magnitude, 1 phase) drops the row's mark.
    std::function<void(int16_t family, int16_t Item)> ZazCorrCurLostFocus;
};

// What other parts of the program plug into a calculate plot. Unset members take the built-in
// behaviour: the plot's own cursors on the correction's rows and filters, the PEQ tables of the
// grids, no selector to set, no position file, the plot-type names of the language. The range
// sources of auto range and back to original leave the range as it is while unset.
struct CalcPlotHooks {
    std::function<void(PlotCalcolateModel&, bool show)> ShowCursor, ShowCursorPost;
    std::function<void(PlotCalcolateModel&, bool show, int16_t smoothKind)> ShowCursorSmooth;
    std::function<void(PlotCalcolateModel&, int i)> RefreshCursorZazCorrCur, RefreshCursorZazCorrCurPhase;
    std::function<PeqTableState(int mode)> peqTable;  // 0 the target PEQs, 1 the post-EQ PEQs
    std::function<double()> IrTimeFirst, IrTimeLast;  // s, the current response's first and last sample
    // (largest, smallest) of the magnitude curves' extremes, dB.
    std::function<std::pair<double, double>()> GetPeqGainRange;
    // Set the shown range of all three rows of their table from the curves.
    std::function<void()> CheckMinMaxPlotUnWrap, CheckMinMaxPlotGroupDly;
    // Places the correction-range cursors of kind 0 (magnitude) or 1 (phase) at fMin and fMax, Hz.
    std::function<void(PlotCalcolateModel&, int16_t kind, double fMin, double fMax)> SetCursorCorr;
    std::function<void(PlotCalcolateModel&)> ShowCursorZazCorrCur, ShowCursorZazCorrCurPhase;
    std::function<void(PlotCalcolateModel&, const PendingDrag&)> ProcessCursorDrag;
    // Place the correction-range cursors from the typed limits of the magnitude or phase part.
    std::function<void(PlotCalcolateModel&)> SetFocusCorrMagn, SetFocusCorrPhase;
    std::function<std::string(int16_t plotType)> PlotTypeNames;
    // The program's data root, whose Tmp folder holds the trace files; unset or empty, no trace
    // file is read (the defaults hold) or written.
    std::function<std::string()> ZazRootPath;
    // Writes the trace files of every plot that keeps them; the selector of a calculate or listen
    // plot calls it after each change.
    std::function<void()> SaveAllPlotTraces;
};
CalcPlotHooks& calcPlotHooks();

// Which plot opened the window's plot-type pop-up. Family: 0 calculate, 1 measure, 2 listen,
// 3 verify plot; the window's other pop-ups write their own owner codes into it.
struct PlotMenuOwner {
    int16_t family = 0;
    int16_t plotIndex = 0;  // of a calculate or measure plot
    int16_t listenIndex = 0, verifyIndex = 0;
};
PlotMenuOwner& plotMenuOwner();
// Hooks, the selector list, the menu owner, the shared flags, the range tables and the result
// store as at start.
void resetCalcPlots();

// A picture tool of the tool row: the element of its picture array shown, and its tool tip.
struct ToolButton {
    bool enabled = true;
    int16_t picture = 0;
    std::string tip;
};

// What sets a family of plots apart on the one design: its range policy, its texts and its
// time view. The range tables, curves and arrays of a family are chosen by its PlotFamily.
struct PlotFamilyDescription {
    bool traceSelector;       // the plot carries a trace selector
    bool refusedKeyWarns;     // a key outside the limit boxes' filter brings the warning
    bool fixedWarning;        // the warning reads " Wrong value" / "PLOT" without icon, in every language
    bool timeZoomOutLimited;  // a time zoom step out stops at a span of 10 s
    bool yNamedLinLog;        // the lin/log pair reads "Y Log" / "Y Lin" on every type
    bool decibelTipsOnAllTypes;  // the range boxes of types 3 and 4 carry the magnitude's tips
    const char* frequencyToOriginalChinese;  // the back-to-original tip of types 1, 3, 4
    double timeLevelScale;    // of the picture height per dB in the time plot's level view
    int timeLevelBottom;      // dB at the bottom of that view
    int frontWidth;           // pixels of the pen of the trace drawn in front
    double labelXWidth;       // pixels of every X label once set up
    bool typedTimeInTenMs;    // a typed time limit is stored in whole hundredths of a second
};
const PlotFamilyDescription& describe(PlotFamily family);

// One design serves the four plot families. A family differs only in its description: the range
// tables it reads, the curves of each type and the arrays they draw, its axis table, and its
// range policy (auto range and original sources, the limits of the zoom steps, the warning).
class PlotCalcolateModel {
public:
    // A new instance of a family: the design's children, arranged, nothing drawn.
    explicit PlotCalcolateModel(PlotFamily family = PlotFamily::Calculate);
    PlotFamily family() const { return m_family; }

    // ---- Properties: each setter stores, then does what the property's let does.
    int16_t ucPlotType() const { return m_plotType; }
    int16_t ucPlotIdx() const { return m_plotIdx; }
    bool ucPlotEnabled() const { return m_plotEnabled; }
    bool ucShowCursor() const { return m_showCursor; }
    bool ucShowCursorPost() const { return m_showCursorPost; }
    bool ucShowCursorSmooth() const { return m_showCursorSmooth; }
    void set_ucPlotType(int16_t type);
    void set_ucPlotIdx(int16_t index) { m_plotIdx = index; }
    void set_ucPlotEnabled(bool enabled);
    void set_ucShowCursor(bool show);
    void set_ucShowCursorPost(bool show);
    void set_ucShowCursorSmooth(bool show);

    // ---- Set-up and layout.
    void InitPlot(int16_t tPlotIdx, int16_t tplotType, bool tPlotEnabled);
    // Adds X label n (5..20), shown and in front; labels 0..4 exist from the start.
    void CreateXLabel(int16_t n);
    void setControlSize(double width, double height);  // inner size in pixels
    void ArrangePlot();
    void ApplyPlotType();

    // ---- Traces. InitCurve refuses (false, nothing changed) counts below 0 or beyond what the
    // name, colour and default position lists hold: 4, 9, 6, 6, 6.
    bool InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr, int16_t nGroupDly);
    void AddCurve(int16_t trace, int16_t nTypePlot, int32_t colour);
    // A trace's data has arrived: its curve takes the trace's colour as the family's list holds it.
    void AddCurve_Verify(int16_t trace, int16_t nTypePlot) { addListedCurve(trace, nTypePlot); }
    void AddCurve_Listen(int16_t trace, int16_t nTypePlot) { addListedCurve(trace, nTypePlot); }
    void RefreshColorCurve();
    // The selector's lists decide the order and visibility; its selected trace is not needed.
    void UpdateTraceOrder(int16_t tplotType, int16_t /*nTraceSel*/);
    void UpdateTraceList(int16_t /*tplot*/, int16_t tsel) { UpdateTraceOrder(m_plotType, tsel); }
    int16_t TraceAtPosition(int16_t position) const;
    void SetTraceRecord(int16_t type, int16_t trace, int16_t visible, const std::string& name, int32_t colour);
    void ColorSideScale(int mode);
    // The selector's handlers: each change comes back through UpdateTraceList.
    void UCSelTrace1_LabelTraceClick(int16_t index);
    void UCSelTrace1_ImgSingleViewClick(int16_t index);
    void UCSelTrace1_Fold();

    // ---- Trace files of plot n in the data root's Tmp folder: 16-bit values per trace, types 0
    // to 4. A writer that fails leaves the old file whole and says false; nothing is shown.
    bool SavePlotTraces(int16_t n) const;
    bool SavePlotPosTraces(int16_t n) const;
    // True once a whole good file was taken. A missing, short or damaged file reads as missing:
    // the visibility defaults (LoaPlotTraces), or SavedPositions untouched (LoaPlotPosTraces).
    // Flags that change what the shown type draws redraw it.
    bool LoaPlotTraces(int16_t n);
    bool LoaPlotPosTraces(int16_t n);
    // The default traces, order and visibility of every type, shown at once; no file written.
    void ReInitPosTrace(int16_t NCurveTime, int16_t NCurveMod, int16_t NCurvePhase, int16_t NCurvePhaseUnWr,
                        int16_t NCurveGroupDly);
    void BuildDefaultTraceTables(const std::array<int16_t, 5>& counts);
    void ResetTraceVisibility();

    // ---- Plot type: the chooser marks this plot as the pop-up's owner; the pop-up's choice
    // switches the type, each type keeping its ranges, history and lin/log choice.
    void LabelPlotType_Click();
    void MenuPlotType(int16_t type);
    std::string plotTypeName(int16_t type) const;  // the caption of a type's pop-up item

    // ---- Drawing.
    void RedrawPlot();
    void DrawPlotAxes();
    // A plot that was never drawn shows the axes of its type all the same, on the range a first
    // result would give where its row of the range table is still empty: no curve, no cursor,
    // and neither count of a redraw grows.
    void DrawEmptyAxes();
    void DrawCurvePolyline(int16_t trace, const std::vector<double>& yValues, const std::vector<double>& xValues,
                           uint32_t colour);
    void UpdateSideScales();

    // ---- Ranges: histories, undo and redo, lin/log. Each works on the shown type's axis.
    void ReInitUndo();
    void PushUndoTime() { pushUndo(RangeAxis::Time); }
    void PushUndoMagn() { pushUndo(RangeAxis::Magnitude); }
    void PushUndoPhaseUnWr() { pushUndo(RangeAxis::PhaseUnwrapped); }
    void PushUndoGroupDly() { pushUndo(RangeAxis::GroupDelay); }
    void UndoTime() { stepHistory(RangeAxis::Time, false); }
    void UndoMagn() { stepHistory(RangeAxis::Magnitude, false); }
    void UndoPhaseUnWr() { stepHistory(RangeAxis::PhaseUnwrapped, false); }
    void UndoGroupDly() { stepHistory(RangeAxis::GroupDelay, false); }
    void RedoTime() { stepHistory(RangeAxis::Time, true); }
    void RedoMagn() { stepHistory(RangeAxis::Magnitude, true); }
    void RedoPhaseUnWr() { stepHistory(RangeAxis::PhaseUnwrapped, true); }
    void RedoGroupDly() { stepHistory(RangeAxis::GroupDelay, true); }
    void ImageUndoRedo_MouseDown(int16_t index);
    void ImageUndoRedo_MouseUp();
    void ImageLinLog_Click(int16_t index);
    RangeHistory& historyOf(RangeAxis axis);

    // ---- Tool row.
    void SetPlotToolbar();
    void ImageZoom_Click();
    void ImageShift_Click();

    // ---- Limit boxes, auto range, back to original.
    void RefreshRangeTexts();
    // The key filter of both boxes; the key passes (perhaps replaced), applies the box, or is
    // refused, which the window answers with the warning.
    LimitKey Text1_KeyPress(int16_t index, int16_t& key) const;
    // Enter in box `index` with the values of both boxes (nothing for a text that is no number).
    // False when the warning is due: nothing was stored. The window then shows it and calls
    // RefreshRangeTexts.
    bool Text1_Apply(int16_t index, std::optional<double> typed, std::optional<double> other);
    void Text1_LostFocus(int16_t /*index*/) { RefreshRangeTexts(); }
    void ImageAdapt_MouseDown();
    void ImageAdapt_MouseUp();
    void ImageToOriginal_Click();

    // ---- Mouse on Pic: read-out, zoom box, shift, and the zoom steps.
    struct PointValue {
        double x, y;  // ms or Hz; the unit of the type's Y axis
    };
    // The values under pixel (x, y) of Pic; nothing while the shown range gives none.
    std::optional<PointValue> valueAtPixel(double x, double y) const;
    std::optional<std::string> readOutText(double x, double y) const;
    void Pic_MouseDown(int16_t button, int16_t shift, float x, float y);
    // True when the move was left for the drag timer, which is to run.
    bool Pic_MouseMove(int16_t button, int16_t shift, float x, float y);
    void Pic_MouseUp(int16_t button, int16_t shift, float x, float y);
    // One step of a plot drag with the stored mouse state; the drag timer calls it.
    void ProcessPlotDrag(int16_t button, int16_t shift, float x, float y);
    void hideLabelShowAxis();
    void ApplyZoomBoxTime(double p0, double p1);
    void ApplyZoomBoxMagnitude(double p0, double p1) { applyZoomBoxValues(RangeAxis::Magnitude, p0, p1); }
    void ApplyZoomBoxPhase(double p0, double p1) { applyZoomBoxValues(RangeAxis::PhaseUnwrapped, p0, p1); }
    void ApplyZoomBoxGroupDelay(double p0, double p1) { applyZoomBoxValues(RangeAxis::GroupDelay, p0, p1); }
    void ImageZoomX_MouseDown(int16_t index);
    void ImageZoomX_MouseUp(int16_t index);
    void ZoomStep(int16_t zoomIn);

    // ---- Cursors: PEQ markers (target, or post EQ with `post`), segment markers, smoothing and
    // correction range lines, correction points (magnitude, or phase with `phase`) and the IR
    // window lines. Each reads the correction's rows and filters afresh; the window calls them.
    void hideTargetCursors(bool post);
    void ShowCursor(bool fmode) { showPeqCursors(false, fmode); }
    void ShowCursorPost(bool fmode) { showPeqCursors(true, fmode); }
    void SetCursor(int16_t nCursor, double CurFreq, double CurGain) { setPeqCursor(false, nCursor, CurFreq, CurGain); }
    void SetCursorPost(int16_t nCursor, double CurFreq, double CurGain) { setPeqCursor(true, nCursor, CurFreq, CurGain); }
    void SetFocusPEQ(int16_t Index) { setFocusPeq(false, Index); }
    void SetFocusPEQPost(int16_t Index) { setFocusPeq(true, Index); }
    void LostFocusPEQ() { lostFocusPeq(false); }
    void LostFocusPEQPost() { lostFocusPeq(true); }
    bool IsAnyPEQOn() const { return anyPeqSelected(false); }
    bool IsAnyPEQPostOn() const { return anyPeqSelected(true); }
    void HideCursorSeg();
    void SetCursorSeg(int16_t indexSeg);
    void ShowCursorSmooth(bool fmode, int16_t tipeGrid);
    void SetCursorSmooth(int16_t modeSmooth, double CurFreqS, double CurFreqE);
    void SetFocusSmoothMagn(int16_t Index) { setFocusSmooth(false, Index); }
    void SetFocusSmoothPhase(int16_t Index) { setFocusSmooth(true, Index); }
    void LostFocusSmoothMagn();
    void LostFocusSmoothPhase();
    void SetCursorCorr(int16_t modeSmooth, double CurFreqS, double CurFreqE);
    void SetFocusCorrMagn();
    void SetFocusCorrPhase();
    void ShowCursorZazCorrCur() { showCorrPoints(false); }
    void ShowCursorZazCorrCurPhase() { showCorrPoints(true); }
    void SetFocusZazCorrCur(int16_t Index) { setFocusCorrPoint(false, Index); }
    void SetFocusZazCorrCurPhase(int16_t Index) { setFocusCorrPoint(true, Index); }
    void LostFocusZazCorrCur() { setFocusCorrPoint(false, -1); }
    void LostFocusZazCorrCurPhase() { setFocusCorrPoint(true, -1); }
    void SetCursorZazCorrCur(int16_t nCursor, double CurFreq, double CurGain) { setCorrPoint(false, nCursor, CurFreq, CurGain); }
    void SetCursorZazCorrCurPhase(int16_t nCursor, double CurFreq, double CurGain) { setCorrPoint(true, nCursor, CurFreq, CurGain); }
    void RefreshCursorZazCorrCur(int16_t i) { refreshCorrPoint(false, i); }
    void RefreshCursorZazCorrCurPhase(int16_t i) { refreshCorrPoint(true, i); }
    void HideCursorZazCorrCur(int16_t i);
    void HideCursorZazCorrCurPhase(int16_t i);
    // A correction point lost the input focus.
    void ZazCorrCurLostFocus(bool phase, int16_t i);

    // The cursors' mouse: x and y in twips within the cursor, as its widget reports them. A move
    // answers true when it was left for the drag timer, which is to run.
    void CursorMouseDown(CursorFamily family, int16_t index, int16_t button, int16_t shift, float x, float y);
    bool CursorMouseMove(CursorFamily family, int16_t index, int16_t button, int16_t shift, float x, float y);
    void CursorMouseUp(CursorFamily family, int16_t index, int16_t button, int16_t shift, float x, float y);
    // One step of the cursor drag the pending move names; the drag timer calls it.
    void ProcessCursorDrag(const PendingDrag& pending);
    CursorEvents events;

    // ---- State members.
    std::array<int16_t, 6> LinLogFlags{};  // by plot type: 0 logarithmic, 1 linear
    RangeHistory RangeHistoryTime, RangeHistoryMagn, RangeHistoryPhaseUnWr, RangeHistoryGroupDly;
    PendingDrag Pending;
    float ZoomStartX = 0, ZoomStartY = 0;  // pixels of the press that began the zoom box
    double ZoomBoxA = 0, ZoomBoxB = 0;     // the values of box lines 0 and 1
    double ZoomTimeScale = 0;              // pixels per ms, taken at the press
    double ZoomYScale = 0, ZoomYOrigin = 0;  // pixels per Y unit and the row of 0, taken at the press
    double ShiftReference = 0;             // pixel of the press, then of the last shift step
    double LastShiftStep = 0;              // in the axis unit
    float ReadOutY = 0;                    // the last Y value shown
    std::array<PlotLine, 2> LineAreaSelectLine{};  // the zoom box's edges, pixels of Pic
    std::array<int16_t, 5> SmoothKindByType{255, 0, 1, 1, 1};
    bool Dragging = false, ZoomMode = false, ShiftMode = false;
    double TimeShift = 0, MagnitudeShift = 0, PhaseShift = 0, GroupDelayShift = 0;
    float PixelsPerTwipX = 1.0f / 15, PixelsPerTwipY = 1.0f / 15;
    float PeqCursorHalfWidth = 0, SmoothCursorHalfWidth = 0, CorrCursorHalfWidth = 0,
          DragWindowCursorHalfWidth = 0, PointCursorHalfSize = 0;
    int16_t FrontTraceFlag = 0;
    PlotMapping Mapping;
    bool mappingReady = false;  // the last axes drawing placed the shown type; curves need it
    bool percentCurveDrawn = false;  // the magnitude percent curve is in this redraw's picture
    FrequencyAxisScale FrequencyScale;
    char decimalSeparator = '.';  // of label texts

    std::array<int16_t, 5> TraceCounts{-1, -1, -1, -1, -1};  // highest trace number; -1 none yet
    std::array<std::vector<TraceRecord>, 5> TraceTables;
    std::array<std::vector<int16_t>, 5> DisplayPositions, SavedPositions;
    std::array<std::vector<CurveSlot>, 5> CurveStores;
    SelTraceModel SelTrace;  // the selector UCSelTrace1 shows

    // ---- Children (design places; see the layout).
    double controlWidth = 1084, controlHeight = 341;
    Place Pic{34, 26, 1024, 286, true};
    uint32_t PicBackColour = 0x00202020;
    int labelXCount = 5;  // LabelX 0..labelXCount - 1 exist
    std::array<Caption, kLabelXCount> LabelX;
    std::array<Caption, kLabelYCount> LabelY;
    Caption LabelPlotTypeFix;
    Place LabelPlotType{470, 4, 172, 21, true}, ImagePlotType{468, 2, 174, 22, true};
    Place LabelShowAxis{1004, 4, 0, 0, false};  // right-aligned on Pic by the widget, which knows its width
    std::string LabelShowAxisText;
    bool logButtonLit = true, linButtonLit = false;  // the pictures of the lin/log buttons
    // The tool row: pictures index ImageLog and ImageLin, ImageZoomMeno and ImageZoomPiu,
    // ImageUndo and ImageRedo, ImageText for the limit boxes' backgrounds.
    std::array<ToolButton, 2> ImageLinLogTool, ImageZoomXTool, ImageUndoRedoTool, Image1Tool;
    ToolButton ImageToOriginalTool, ImageZoomTool, ImageShiftTool, ImageAdaptTool;
    std::array<std::string, 2> Text1Text, Text1Tip;
    bool Text1Visible = true;
    uint64_t rangeTextsCount = 0;  // grows with every RefreshRangeTexts, so the boxes are rewritten
    Place UCSelTrace1{0, 2, 145, 211, true};         // in Pic, as are the controls below
    SideScale FrameScaleInternal, FrameScaleZAZ;
    std::array<Place, 2> UCLabelSmooth, UCLabelSmoothPhase, UCLabelCorrMagn, UCLabelCorrPhase, UCLabelDragWindow;
    std::array<Place, 10> UCLabelCorrCur, UCLabelCorrCurPhase;
    std::array<Place, 31> LabelTarget;
    std::array<CursorShape, 31> ShapeTarget;
    std::array<Place, 10> LabelTargetPost;
    std::array<CursorShape, 10> ShapeTargetPost;
    std::array<Place, 2> LabelSeg;
    std::array<CursorShape, 2> ShapeSeg;
    bool LineSegVisible = false;
    PlotLine LineSegLine{};  // from the start marker's centre to the stop marker's
    std::array<int16_t, 10> CorrCurFill{}, CorrCurPhaseFill{};  // picture 0 outline, 1 filled

    // The drag state of the cursors, shared by all kinds of a plot.
    float CursorPressX = 0, CursorPressY = 0, CursorLastX = 0;
    float CursorDraggedX = 0, CursorDraggedY = 0;  // pixels: the dragged cursor's place
    double DragValue1 = 0, DragValue2 = 0;
    // The segment markers: their row, the values last placed or reported, the dB rows taken at
    // the press.
    int16_t SegRow = 0;
    bool SegPressed = false;  // this plot's marker set SegmentDragActive and has not been released
    double SegStart = 0, SegStop = 0, SegSpan = 0, SegRise = 0;
    double SegZeroRow = 0, SegPixelsPerDb = 0, SegRowPlus100 = 0, SegRowMinus100 = 0;
    // The IR window drag, fixed at the press.
    IrDragFrame IrFrame;
    IrDragLimits IrLimits;
    bool IrPressed = false;
    std::array<bool, 2> LineAreaSelectVisible{};

    // The picture of the last redraw; `drawCount` grows with every clear, `presentCount` with
    // every refresh that shows it.
    PlotPicture picture;
    uint64_t drawCount = 0, presentCount = 0;
    uint64_t emptyAxesCount = 0;  // grows with every drawing of the empty axes

private:
    void layAxes();
    PlotRangeRecord rangeToDraw(RangeAxis axis) const;  // the row, or a first result's range while it is empty
    void setUpCommon();
    PlotRangeRecord& rangeRow(RangeAxis axis) const;
    double& axisShift(RangeAxis axis);
    double axisShift(RangeAxis axis) const { return const_cast<PlotCalcolateModel*>(this)->axisShift(axis); }
    RangeEntry currentEntry(RangeAxis axis) const;
    void pushUndo(RangeAxis axis);
    void stepHistory(RangeAxis axis, bool forward);
    void resetAxisAfterRangeTool(RangeAxis axis);
    void familyAutoRange(RangeAxis axis);
    void measureAutoRange(RangeAxis axis);
    void comparisonAutoRange(RangeAxis axis);
    void addListedCurve(int16_t trace, int16_t nTypePlot);
    CurveSource familyCurveSource(int16_t type, int16_t trace) const;
    void setLinLogPictures();
    void setModePictures();
    void showReadOut(double x, double y);
    void showAxisLabel(std::string text);
    void beginZoomBox(float x, float y);
    void zoomBoxStep(float x, float y);
    double zoomBoxValue(double position) const;
    void applyZoomBoxValues(RangeAxis axis, double p0, double p1);
    void shiftStep(float x, float y);
    void redrawCurves();
    void redrawMeasureCurve();
    void redrawComparisonCurves();
    bool calculateFamily() const { return m_family == PlotFamily::Calculate; }
    void BuildTraceTables();
    void LoadTraceSelector();
    void placeSelector();
    void setDefaultVisibility();
    void checksToSelector();
    std::vector<uint8_t> traceFileBytes(bool positions) const;
    std::string traceFilePath(const char* stem, int16_t n) const;
    bool keepsTraceFiles() const;
    void arrangeSideScale(SideScale& scale) const;
    bool traceVisible(int16_t type, int16_t trace) const;
    void callShowCursor(bool show);
    void callShowCursorPost(bool show);
    void callShowCursorSmooth(bool show);
    FrequencyAxisPixels frequencyAxis() const;
    std::optional<float> freqColumn(double hz) const { return FreqToPixelX(frequencyAxis(), hz); }
    std::optional<double> columnFreq(double x) const { return PixelXToFreq(frequencyAxis(), x); }
    void showPeqCursors(bool post, bool fmode);
    void setPeqCursor(bool post, int16_t n, double hz, double gain);
    void setFocusPeq(bool post, int16_t index);
    void lostFocusPeq(bool post);
    bool anyPeqSelected(bool post) const;
    void setFocusSmooth(bool phase, int16_t index);
    void showCorrPoints(bool phase);
    void setFocusCorrPoint(bool phase, int16_t index);
    void setCorrPoint(bool phase, int16_t n, double hz, double percent);
    void refreshCorrPoint(bool phase, int16_t i);
    void placeSegLine();
    void releaseSegmentFlag();
    std::optional<double> segmentRow(double db) const;
    void readOut(std::string caption);
    void peqDrag(bool post, int16_t i, float x, float y);
    void segmentDrag(int16_t i, float x, float y);
    void smoothDrag(bool phase, int16_t i, float x);
    void corrDrag(bool phase, int16_t i, float x);
    void corrPointDrag(bool phase, int16_t i, float x, float y);
    void irWindowDrag(int16_t i, float x);
    void pressPeq(bool post, int16_t i, float x, float y);
    void pressSegment(float x, float y);
    void pressSmooth(bool phase, float x);
    void pressCorr(bool phase, int16_t i, float x);
    void pressCorrPoint(bool phase, int16_t i, float x, float y);
    void pressIrWindow(int16_t i, float x);
    void drawFrequencyAxis(int16_t type);
    bool mapYRange(const PlotRangeRecord& range, double shift);
    void labelledLines(const std::vector<double>& values);
    void sixRowLabel(int k, const std::string& caption);
    void twelfthGrid();
    void horizontalLine(double row);
    void verticalLine(double x);
    void placeXLabel(int i, double x, const std::string& caption);
    void placeYLabel(int k, double row, const std::string& caption);
    std::string text(double value, int decimals) const;

    PlotFamily m_family = PlotFamily::Calculate;
    int16_t m_plotType = 1, m_plotIdx = 0;
    bool m_plotEnabled = false, m_showCursor = false, m_showCursorPost = false, m_showCursorSmooth = false;
};

}  // namespace zaz::plots
