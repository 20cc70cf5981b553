/*
 * Holds the layout, the visibility and the redraw sequence of one plot, for all four plot
 * families. The constructor and InitPlot set the defaults, ApplyPlotType refreshes what depends on
 * the shown type, and ArrangePlot sizes the parts; both of the latter end in RedrawPlot. That lays
 * the axes first, because doing so clears the picture and sets the mapping the curves are placed
 * with, and then draws the curves in the way of the family. Menu owner, selector list, drag flags,
 * hooks and correction views are single objects shared by all instances, so a change there reaches
 * every plot at its next redraw.
 */
#include "zaz/plots/PlotCalcolateModel.h"

#include "zaz/plots/CurveSource.h"
#include "zaz/widgets/LanguageTexts.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

TraceSelectorList g_selectorList;
PlotMenuOwner g_menuOwner;
CalcPlotShared g_shared;
// Each hook may be empty. The calls below test for that and otherwise run the built-in procedure.
CalcPlotHooks g_hooks;
CursorDragFlags g_dragFlags;

constexpr double kLabelXWidth = 54, kLabelXHeight = 13, kLabelYWidth = 29, kLabelYHeight = 13;
constexpr double kVerticalCursorWidth = 16, kPointCursorSize = 9;
constexpr double kSideScaleWidth = 26;

std::string languagePlotTypeName(int16_t type) {
    static constexpr const char* kKeys[] = {"StrUcMenu_0", "StrMAGNITUDE", "StrPHASE", "StrUcMenu_3",
                                            "StrUcMenu_4", "StrUcMenu_5"};
    // A type outside 0..5 gets an empty name instead of reading past the key table.
    if (type < 0 || type > 5) return {};
    return GetLangString(kKeys[type]);
}

void show(Place& place, bool visible) { place.visible = visible; }

// Runs `f` on every place of each group.
template <typename F, typename... Groups>
void eachPlace(F&& f, Groups&... groups) {
    (std::for_each(groups.begin(), groups.end(), f), ...);
}

}  // namespace

TraceSelectorList& traceSelectorList() { return g_selectorList; }
PlotMenuOwner& plotMenuOwner() { return g_menuOwner; }
CalcPlotShared& calcPlotShared() { return g_shared; }
CalcPlotHooks& calcPlotHooks() { return g_hooks; }
CursorDragFlags& cursorDragFlags() { return g_dragFlags; }

// Assigns fresh values to the shared objects, so references handed out by the accessors stay
// valid. The hooks are emptied as well and must be installed again afterwards. Existing plot
// instances are not touched and keep their own picture until they redraw.
void resetCalcPlots() {
    g_selectorList = {};
    g_menuOwner = {};
    g_shared = {};
    g_hooks = {};
    g_dragFlags = {};
    resetPlotRanges();
    state::resetCalcResults();
}

// The entries are positional, so a new field must be added to all four in the same place. Time
// level scale and bottom belong together: the scale is the share of the picture height per unit of
// level, so 0.005 * 200 puts the bottom at the full height and 0.0083 * 120 at 0.996 of it.
// Calculate also serves as the answer for a value outside the enum.
const PlotFamilyDescription& describe(PlotFamily family) {
    static const PlotFamilyDescription kCalculate{true, true, false, true, false, false, "T 到原始", 0.0083, -120, 2, 54, false};
    static const PlotFamilyDescription kMeasure{false, false, false, true, true, true, "Y 到原始", 0.0083, -120, 1, 54, true};
    static const PlotFamilyDescription kListen{true, false, true, false, true, true, "Y 到原始", 0.005, -200, 2, 68, true};
    static const PlotFamilyDescription kVerify{true, true, true, false, true, true, "T 到原始", 0.005, -200, 2, 68, false};
    switch (family) {
    case PlotFamily::Measure: return kMeasure;
    case PlotFamily::Listen: return kListen;
    case PlotFamily::Verify: return kVerify;
    case PlotFamily::Calculate: break;
    }
    return kCalculate;
}

uint32_t DimColor(uint32_t colour) {
    // Scales each of the three low bytes to 80 % by itself, so no carry runs into the next one:
    // 0xC0 is 192, gives 153.6 and rounds to 154, or 0x9A. The top byte is dropped.
    const auto part = [colour](int shift) { return uint32_t(std::lrint(double((colour >> shift) & 0xFF) * 0.8)); };
    return part(0) | (part(8) << 8) | (part(16) << 16);
}

PlotCalcolateModel::PlotCalcolateModel(PlotFamily family) : m_family(family) {
    // All labels exist from the start, but only the first five are shown; CreateXLabel brings in
    // the rest.
    for (int i = 0; i < kLabelXCount; ++i) LabelX[size_t(i)].place = {0, 0, kLabelXWidth, kLabelXHeight, i < 5};
    LabelX[0].text = "20Hz", LabelX[1].text = "100Hz", LabelX[2].text = "1kHz";
    LabelX[3].text = "20kHz", LabelX[4].text = "20kHz";
    for (Caption& label : LabelY) label.place = {0, 0, kLabelYWidth, kLabelYHeight, true};
    LabelPlotTypeFix = {{38, 4, 1019, 19, true}, "IR TIME"};
    FrameScaleInternal.frame = {2, 70, kSideScaleWidth, 154, true};
    FrameScaleZAZ.frame = {36, 70, kSideScaleWidth, 154, true};
    FrameScaleInternal.lineColour = 0x00008000, FrameScaleInternal.textColour = 0x0000C000;
    FrameScaleInternal.captions = {"+15", "0", "-15"};
    FrameScaleZAZ.lineColour = FrameScaleZAZ.textColour = kAccentColour;
    FrameScaleZAZ.captions = {"100", "50", "0"};
    eachPlace([&](Place& line) { line = {0, 0, kVerticalCursorWidth, Pic.height, true}; },
              UCLabelSmooth, UCLabelSmoothPhase, UCLabelCorrMagn, UCLabelCorrPhase, UCLabelDragWindow);
    eachPlace([&](Place& point) { point = {0, 0, kPointCursorSize, kPointCursorSize, true}; },
              UCLabelCorrCur, UCLabelCorrCurPhase);
    const Place handle{0, 0, kHandleSize, kHandleSize, true};
    LabelTarget.fill(handle), LabelTargetPost.fill(handle), LabelSeg.fill(handle);

    // A new instance: the defaults of the properties, the lines put at the top (their visibility
    // as designed), the cursors hidden, arranged; no X labels are added and nothing is drawn.
    m_plotType = 1, m_plotIdx = 0;
    // Set directly and not through the property setters, which would already redraw or call the
    // cursor procedures before the parts are arranged.
    m_plotEnabled = m_showCursor = m_showCursorPost = m_showCursorSmooth = false;
    eachPlace([&](Place& line) { line.top = 1; },
              UCLabelSmooth, UCLabelSmoothPhase, UCLabelCorrMagn, UCLabelCorrPhase);
    setUpCommon();
    SetPlotToolbar();
    ArrangePlot();
}

// The steps a new instance and InitPlot share.
void PlotCalcolateModel::setUpCommon() {
    // The type must be set and the cursor places must have their sizes before this runs, since the
    // caption and the half widths are derived from them. In the smoothing kinds, 255 stands at the
    // time plot and is also what callShowCursorSmooth passes for a type outside the table.
    SmoothKindByType = {255, 0, 1, 1, 1};
    Dragging = false;
    LineAreaSelectVisible = {false, false};
    SmoothCursorHalfWidth = float(UCLabelSmooth[0].width * 0.5);
    CorrCursorHalfWidth = float(UCLabelCorrMagn[0].width * 0.5);
    DragWindowCursorHalfWidth = float(UCLabelDragWindow[0].width * 0.5);
    PeqCursorHalfWidth = float(LabelTarget[0].width * 0.5);
    for (size_t i = 0; i < LabelTarget.size(); ++i) show(LabelTarget[i], false), show(ShapeTarget[i].place, false);
    for (size_t i = 0; i < LabelTargetPost.size(); ++i)
        show(LabelTargetPost[i], false), show(ShapeTargetPost[i].place, false);
    for (size_t i = 0; i < LabelSeg.size(); ++i) show(LabelSeg[i], false), show(ShapeSeg[i].place, false);
    LineSegVisible = false;
    LinLogFlags.fill(0);
    eachPlace([&](Place& point) { show(point, false); }, UCLabelCorrCur, UCLabelCorrCurPhase);
    // The point cursor is 9 wide, so 4 on either side leaves one pixel in the middle.
    PointCursorHalfSize = 4;
    MagnitudeShift = PhaseShift = TimeShift = 0;
    ZoomMode = ShiftMode = false;
    PicBackColour = 0;
    LabelPlotTypeFix.text = plotTypeName(m_plotType);
    show(LabelShowAxis, false);
}

// A hook replaces the language lookup entirely and receives the type unchecked; the range test
// applies to the fallback alone.
std::string PlotCalcolateModel::plotTypeName(int16_t type) const {
    return g_hooks.PlotTypeNames ? g_hooks.PlotTypeNames(type) : languagePlotTypeName(type);
}

// ---- Properties ----------------------------------------------------------------------------------

void PlotCalcolateModel::set_ucPlotType(int16_t type) {
    // The cursors come after ApplyPlotType, whose redraw sets their visibility too. Leaving
    // magnitude turns them off without clearing the stored flags, so going back to type 1 brings
    // them up again as they were requested.
    m_plotType = type;
    LabelPlotTypeFix.text = plotTypeName(type);
    ApplyPlotType();
    if (type == 1) {
        callShowCursor(m_showCursor);
        callShowCursorPost(m_showCursorPost);
    } else {
        callShowCursor(false);
        callShowCursorPost(false);
    }
}

void PlotCalcolateModel::set_ucPlotEnabled(bool enabled) {
    // Switching off after a first drawing leaves the last picture as it is; RedrawPlot then does
    // nothing but hide the trace selector.
    m_plotEnabled = enabled;
    RedrawPlot();
}

void PlotCalcolateModel::set_ucShowCursor(bool value) {
    m_showCursor = value;
    callShowCursor(value);
}

void PlotCalcolateModel::set_ucShowCursorPost(bool value) {
    m_showCursorPost = value;
    callShowCursorPost(value);
}

void PlotCalcolateModel::set_ucShowCursorSmooth(bool value) {
    m_showCursorSmooth = value;
    callShowCursorSmooth(value);
}

// ---- Set-up and layout ---------------------------------------------------------------------------

void PlotCalcolateModel::InitPlot(int16_t tPlotIdx, int16_t tplotType, bool tPlotEnabled) {
    SmoothKindByType = {255, 0, 1, 1, 1};
    for (int16_t i = 0; i < kLabelXCount; ++i) {
        CreateXLabel(i);
        LabelX[size_t(i)].place.width = describe(m_family).labelXWidth;
    }
    // Needed before the first drawing: layAxes sets this scale for the magnitude type alone, while
    // types 2 to 4 just read it. A plot opened on phase would otherwise have no frequency span to
    // map.
    SetFrequencyAxisRange(FrequencyScale, 10, 22000);
    m_plotType = tplotType, m_plotEnabled = tPlotEnabled, m_plotIdx = tPlotIdx;
    show(FrameScaleZAZ.frame, false);
    eachPlace([&](Place& line) { line.top = 1, line.visible = false; },
              UCLabelSmooth, UCLabelSmoothPhase, UCLabelCorrMagn, UCLabelCorrPhase);
    setUpCommon();
    if (!calculateFamily()) {
        // The side scales and the IR window's cursors belong to the calculate plots alone.
        show(FrameScaleInternal.frame, false);
        eachPlace([&](Place& line) { show(line, false); }, UCLabelDragWindow);
    }
    ApplyPlotType();
    // Must follow ApplyPlotType's redraw, which still used the earlier picture size. ArrangePlot
    // computes the size and draws once more, and that picture is the one that stays.
    ArrangePlot();
}

void PlotCalcolateModel::CreateXLabel(int16_t n) {
    // Labels 0 to 4 are there already. The count only grows, so a repeated or out-of-order call
    // does no harm.
    if (n < 5 || n >= kLabelXCount) return;
    labelXCount = std::max(labelXCount, n + 1);
    LabelX[size_t(n)].place.visible = true;
}

// Just stores the size; it takes effect at the next ArrangePlot.
void PlotCalcolateModel::setControlSize(double width, double height) {
    controlWidth = width;
    controlHeight = height;
}

void PlotCalcolateModel::ArrangePlot() {
    // Smaller controls are laid out as if they were 822 by 154. Both picture sizes are rounded
    // down to even numbers, a remainder of 301 giving 300, so that half the height, the zero row
    // for the gain handles, is a whole number.
    const double w = std::max(controlWidth, 822.0), h = std::max(controlHeight, 154.0);
    Pic.height = 2 * std::floor((h - (LabelX[0].place.height + Pic.top + 6)) / 2);
    Pic.width = 2 * std::floor((w - (0.2 * LabelX[0].place.width + Pic.left)) / 2);
    LabelPlotTypeFix.place.width = Pic.width;
    const double c = LabelPlotTypeFix.place.left + LabelPlotTypeFix.place.width / 2 - LabelPlotType.width / 2;
    LabelPlotType.left = c;
    ImagePlotType.left = c;
    UCSelTrace1.top = 2;
    UCSelTrace1.left = Pic.width - UCSelTrace1.width - 2;
    // The control has no border: its inner size is its outer size, held in twips by the window.
    PixelsPerTwipX = controlWidth > 0 ? float(controlWidth / (controlWidth * 15)) : 1.0f / 15;
    PixelsPerTwipY = controlHeight > 0 ? float(controlHeight / (controlHeight * 15)) : 1.0f / 15;
    arrangeSideScale(FrameScaleInternal);
    arrangeSideScale(FrameScaleZAZ);
    for (Place& line : UCLabelDragWindow) line.height = Pic.height, line.top = 0;
    eachPlace([&](Place& line) { line.height = Pic.height; },
              UCLabelSmooth, UCLabelSmoothPhase, UCLabelCorrMagn, UCLabelCorrPhase);
    RedrawPlot();
}

// Labels at 12.5, 50 and 87.5 % of the scale, ticks at 25, 37.5, 62.5 and 75 %.
void PlotCalcolateModel::arrangeSideScale(SideScale& scale) const {
    // The frame is in pixels, its contents in twips. For a picture 120 high the frame is 80 high
    // and starts at 20; t is 1200 twips, the labels are centred on 150, 600 and 1050, and the
    // ticks lie at 300, 450, 750 and 900.
    const float frameHeight = float(Pic.height) * 8 / 12;
    scale.shapeHeight = (frameHeight - 1) / PixelsPerTwipY;
    scale.frame.height = frameHeight;
    scale.frame.top = float(Pic.height) / 2 - frameHeight / 2;
    scale.frame.left = 2;
    const float t = frameHeight / PixelsPerTwipY;
    const float half = float(kSideScaleLabelHeightTwips) / 2;
    scale.labelTop = {t * 1.5f / 12 - half, t * 0.5f - half, t * 10.5f / 12 - half};
    scale.lineY1 = scale.labelTop[0];
    scale.lineY2 = scale.labelTop[2] + kSideScaleLabelHeightTwips;
    scale.tickY = {t * 3 / 12, t * 4.5f / 12, t * 7.5f / 12, t * 9 / 12};
}

void PlotCalcolateModel::ApplyPlotType() {
    setLinLogPictures();
    SetPlotToolbar();
    LoadTraceSelector();
    RedrawPlot();
}

// ---- Redraw --------------------------------------------------------------------------------------

bool PlotCalcolateModel::traceVisible(int16_t type, int16_t trace) const {
    // Checks both indices, so callers may ask for a trace that the table of this family does not
    // have and get false.
    if (type < 0 || type > 4 || trace < 0 || size_t(trace) >= TraceTables[size_t(type)].size()) return false;
    return TraceTables[size_t(type)][size_t(trace)].visible != 0;
}

void PlotCalcolateModel::RedrawPlot() {
    if (m_plotEnabled) {
        DrawPlotAxes();
        if (m_plotType >= 0 && m_plotType <= 4) {
            if (m_family == PlotFamily::Measure) redrawMeasureCurve();
            else if (calculateFamily()) redrawCurves();
            else redrawComparisonCurves();
        }
    } else if (drawCount == 0) {
        // Before the first results the picture would otherwise stay blank with every axis label
        // piled where it was created; a batch that switches drawing off later keeps its image.
        DrawEmptyAxes();
    }
    UCSelTrace1.visible = m_plotEnabled && describe(m_family).traceSelector;
    if (m_plotEnabled) ++presentCount;
}

// A measure plot draws slot 0 of the shown type, the last measurement, in its own colour.
void PlotCalcolateModel::redrawMeasureCurve() {
    const size_t t = size_t(m_plotType);
    // The index is within range because RedrawPlot calls this for types 0 to 4 only.
    if (CurveStores[t].empty() || !CurveStores[t][0].present) return;
    const CurveSource source = measureCurveSource(calcResults(), m_plotType, LinLogFlags[t]);
    FrontTraceFlag = 1;
    if (source.y) DrawCurvePolyline(0, *source.y, *source.x, uint32_t(CurveStores[t][0].colour));
}

CurveSource PlotCalcolateModel::familyCurveSource(int16_t type, int16_t trace) const {
    const CalcResultArrays& store = calcResults();
    // The flag is read before the family is looked at, so the type must be a valid index. A trace
    // without a source comes back with both pointers null, and callers test y before using either.
    const int16_t linLog = LinLogFlags[size_t(type)];
    switch (m_family) {
    case PlotFamily::Measure: return trace == 0 ? measureCurveSource(store, type, linLog) : CurveSource{};
    case PlotFamily::Listen: return listenCurveSource(store, type, trace, linLog);
    case PlotFamily::Verify: return verifyCurveSource(store, type, trace, linLog);
    case PlotFamily::Calculate: break;
    }
    return curveSource(store, type, trace, linLog);
}

// The listen and verify plots: back to front, the trace at position 0 last, in its own colour
// and wide; the others dimmed. A curve of fewer than two points has no line to draw.
void PlotCalcolateModel::redrawComparisonCurves() {
    const int16_t type = m_plotType;
    const size_t t = size_t(type);
    // TraceCounts holds the highest position, not a number of traces: a value of 3 visits
    // positions 3, 2, 1 and 0.
    for (int16_t p = TraceCounts[t]; p >= 0; --p) {
        FrontTraceFlag = p == 0 ? 1 : 0;
        const int16_t trace = TraceAtPosition(p);
        // A negative trace turns into a huge index in the cast and is skipped by the same test.
        if (size_t(trace) >= CurveStores[t].size() || !CurveStores[t][size_t(trace)].present) continue;
        if (!traceVisible(type, trace)) continue;
        const CurveSource source = familyCurveSource(type, trace);
        if (!source.y || source.y->size() < 2 || source.x->size() < 2) continue;
        DrawCurvePolyline(trace, *source.y, *source.x, uint32_t(CurveStores[t][size_t(trace)].colour));
    }
    FrontTraceFlag = 0;
}

void PlotCalcolateModel::redrawCurves() {
    const int16_t type = m_plotType;
    const size_t t = size_t(type);
    // Puts away the lines that belong to other types, since a change of type does not hide them
    // itself.
    if (type >= 1) show(UCLabelDragWindow[0], false), show(UCLabelDragWindow[1], false);
    if (type == 1) show(UCLabelCorrPhase[0], false), show(UCLabelCorrPhase[1], false);
    if (type >= 2) show(UCLabelCorrMagn[0], false), show(UCLabelCorrMagn[1], false);

    const state::CalcResultArrays& store = state::calcResults();
    for (int16_t p = TraceCounts[t]; p >= 0; --p) {
        FrontTraceFlag = p == 0 ? 1 : 0;
        const int16_t trace = TraceAtPosition(p);
        if (size_t(trace) >= CurveStores[t].size() || !CurveStores[t][size_t(trace)].present) continue;
        const CurveSource source = curveSource(store, type, trace, LinLogFlags[t]);
        if (traceVisible(type, trace) && source.y)
            DrawCurvePolyline(trace, *source.y, *source.x, uint32_t(CurveStores[t][size_t(trace)].colour));
        // Trace 2 of the time plot decides whether the window lines show. The step lies behind the
        // continue above, so without any present time curve they keep their visibility.
        if (type == 0) {
            const bool windowShown = traceVisible(0, 2);
            show(UCLabelDragWindow[0], windowShown), show(UCLabelDragWindow[1], windowShown);
        }
    }

    const bool magnitudeView = g_shared.CorrCurveView[0] != 0, phaseView = g_shared.CorrCurveView[1] != 0;
    if (type == 0) {
        show(FrameScaleInternal.frame, false);
        show(FrameScaleZAZ.frame, false);
        callShowCursor(false);
        callShowCursorPost(false);
        eachPlace([&](Place& line) { show(line, false); }, UCLabelCorrMagn, UCLabelCorrPhase);
    } else if (type == 1) {
        // Runs after the traces so that the percent curve lies on top of them.
        UpdateSideScales();
        for (Place& line : UCLabelCorrMagn) show(line, magnitudeView);
        for (int i = 0; i < 10; ++i) {
            // With the view off the cursors are hidden here; with it on, showing and placing them
            // is left to the refresh procedure.
            if (!magnitudeView) show(UCLabelCorrCur[size_t(i)], false);
            else if (g_hooks.RefreshCursorZazCorrCur) g_hooks.RefreshCursorZazCorrCur(*this, i);
            else RefreshCursorZazCorrCur(int16_t(i));
        }
        // Traces 4 and 7 are the target and post-EQ magnitudes. Hiding one hides its cursor but
        // leaves the stored flag, so the cursor returns with the trace.
        callShowCursor(traceVisible(1, 4) ? m_showCursor : false);
        callShowCursorPost(traceVisible(1, 7) ? m_showCursorPost : false);
    } else {
        show(FrameScaleInternal.frame, false);
        callShowCursor(false);
        callShowCursorPost(false);
        if (phaseView) {
            // The axis has to match the mapping laid by drawFrequencyAxis: plain frequencies when
            // the flag is 1, the logarithmic array otherwise.
            const std::vector<double>& axis = LinLogFlags[t] == 1 ? store.ZazFreq : store.ZazFreqLog;
            DrawCurvePolyline(PercentCurveTrace, store.ZazCorrCurvePhase, axis, kAccentColour);
        }
        show(FrameScaleZAZ.frame, phaseView);
        for (Place& line : UCLabelCorrPhase) show(line, phaseView);
        for (int i = 0; i < 10; ++i) {
            if (!phaseView) show(UCLabelCorrCurPhase[size_t(i)], false);
            else if (g_hooks.RefreshCursorZazCorrCurPhase) g_hooks.RefreshCursorZazCorrCurPhase(*this, i);
            else RefreshCursorZazCorrCurPhase(int16_t(i));
        }
    }
}

void PlotCalcolateModel::UpdateSideScales() {
    bool internal = false;
    // A table counts when it has a row, its first row is enabled and something is selected. Table
    // 0 is asked first, so with both in use the scale takes its colour from that one.
    const auto tableOn = [](int mode) {
        const PeqTableState table = g_hooks.peqTable ? g_hooks.peqTable(mode) : gridPeqTable(mode);
        return table.lastRow >= 0 && table.row0Enabled && table.anySelected;
    };
    if (traceVisible(1, 4) && tableOn(0)) {
        internal = true;
        ColorSideScale(0);
    } else if (traceVisible(1, 7) && tableOn(1)) {
        internal = true;
        ColorSideScale(1);
    }
    show(FrameScaleInternal.frame, internal);
    if (g_shared.CorrCurveView[0] == 0) {
        show(FrameScaleZAZ.frame, false);
        return;
    }
    // The cursor procedures run this again in the same redraw; the curve they would paint over
    // itself is already in the picture.
    if (!percentCurveDrawn) {
        const state::CalcResultArrays& store = state::calcResults();
        const bool linear = m_plotType >= 0 && m_plotType < 6 && LinLogFlags[size_t(m_plotType)] == 1;
        DrawCurvePolyline(PercentCurveTrace, store.ZazCorrCurveMagn, linear ? store.ZazFreq : store.ZazFreqLog,
                          kAccentColour);
        // layAxes clears this flag, which allows one percent curve for each fresh picture.
        percentCurveDrawn = true;
    }
    show(FrameScaleZAZ.frame, true);
    // Beside the internal scale this one moves to 2 + 26 + 4 = 32; alone it takes the left edge at
    // 2.
    const double left = internal ? float(FrameScaleInternal.frame.left + FrameScaleInternal.frame.width + 4) : 2.0;
    FrameScaleZAZ.frame.left = left;
}

// Only the calculate plots have cursors; the other families keep theirs hidden.
void PlotCalcolateModel::callShowCursor(bool value) {
    if (!calculateFamily()) return;
    if (g_hooks.ShowCursor) g_hooks.ShowCursor(*this, value);
    else ShowCursor(value);
}

void PlotCalcolateModel::callShowCursorPost(bool value) {
    if (!calculateFamily()) return;
    if (g_hooks.ShowCursorPost) g_hooks.ShowCursorPost(*this, value);
    else ShowCursorPost(value);
}

void PlotCalcolateModel::callShowCursorSmooth(bool value) {
    if (!calculateFamily()) return;
    // The kind follows the type shown at the time of the call: 0 for magnitude, 1 for both phases
    // and group delay.
    const int16_t kind = m_plotType >= 0 && m_plotType <= 4 ? SmoothKindByType[size_t(m_plotType)] : int16_t(255);
    if (g_hooks.ShowCursorSmooth) g_hooks.ShowCursorSmooth(*this, value, kind);
    else ShowCursorSmooth(value, kind);
}

}  // namespace zaz::plots
