// The tool row of a calculate plot: range histories behind undo and redo, the lin/log switch,
// the mode buttons, the limit boxes, auto range and back to original.
#include "zaz/plots/PlotCalcolateModel.h"

#include "platform/base/Rounding.h"
#include "zaz/plots/CurveSource.h"
#include "zaz/plots/MeasureRanges.h"
#include "zaz/widgets/LanguageTexts.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

// Tool tips of the scaled types: English, Chinese; time plot first, then the frequency plots.
struct Tip {
    const char* english;
    const char* chinese;
};
// The tables below fill these members by position, so a new or moved member means changing both
// full lists, kTime and kMagnitude.
struct TypeTips {
    Tip toOriginal, zoom, shift, zoomOut, zoomIn, zoomAll, minimum, maximum;
};
// The tables are built on the first call and then kept. The wrapped phase and any unknown type get
// the magnitude texts.
const TypeTips& tipsOf(int16_t type) {
    static const TypeTips kTime{{"X to original", "X 到原始"}, {"X Zoom", "缩放 X"},        {"X Shift", "移动 X"},
                                {"X Zoom Out", "缩放 X -"},   {"X Zoom In", "缩放 X +"},   {"X Zoom All", "缩放 X 全部"},
                                {"X Min [ms]", "最小 X [ms]"}, {"X Max [ms]", "最大 X [ms]"}};
    static const TypeTips kMagnitude{{"Y to original", "T 到原始"}, {"Y Zoom", "缩放 Y"},        {"Y Shift", "移动 Y"},
                                     {"Y Zoom Out", "缩放 Y -"},   {"Y Zoom In", "缩放 Y +"},   {"Y Zoom All", "缩放 Y 全部"},
                                     {"Y Min [dB]", "最小 Y [dB]"}, {"Y Max [dB]", "最大 Y [dB]"}};
    // Copies the magnitude texts and replaces only the two that name a unit, so kMagnitude has to
    // be defined above it.
    static const TypeTips kPhase = [] {
        TypeTips tips = kMagnitude;
        tips.minimum = {"Y Min [Deg]", "最小 Y [Deg]"};
        tips.maximum = {"Y Max [Deg]", "最大 Y [Deg]"};
        return tips;
    }();
    static const TypeTips kGroupDelay = [] {
        TypeTips tips = kMagnitude;
        tips.minimum = {"Y Min [ms]", "最小 Y [ms]"};
        tips.maximum = {"Y Max [ms]", "最大 Y [ms]"};
        return tips;
    }();
    switch (type) {
    case 0: return kTime;
    case 3: return kPhase;
    case 4: return kGroupDelay;
    default: return kMagnitude;
    }
}

// Only language flag 1 selects Chinese; every other value gives English.
std::string tipText(const Tip& tip) { return installedLanguageFlag() == 1 ? tip.chinese : tip.english; }

}  // namespace

// ---- Ranges and histories ------------------------------------------------------------------------

PlotRangeRecord& PlotCalcolateModel::rangeRow(RangeAxis axis) const {
    // An index outside the table is pulled to the nearest row, so -1 uses row 0 and 5 uses row 2.
    // The method is const yet returns a row that can be changed, because the tables are shared and
    // not part of this object.
    const size_t row = size_t(std::clamp<int16_t>(m_plotIdx, 0, kPlotCount - 1));
    return rangeTableOf(m_family, int(axis))[row];
}

// Returns the member itself, so callers add to the shift or clear it through the result. Time and
// group delay are in ms, magnitude in dB and phase in degrees.
double& PlotCalcolateModel::axisShift(RangeAxis axis) {
    switch (axis) {
    case RangeAxis::Time: return TimeShift;
    case RangeAxis::Magnitude: return MagnitudeShift;
    case RangeAxis::PhaseUnwrapped: return PhaseShift;
    case RangeAxis::GroupDelay: break;
    }
    return GroupDelayShift;
}

RangeHistory& PlotCalcolateModel::historyOf(RangeAxis axis) {
    switch (axis) {
    case RangeAxis::Time: return RangeHistoryTime;
    case RangeAxis::Magnitude: return RangeHistoryMagn;
    case RangeAxis::PhaseUnwrapped: return RangeHistoryPhaseUnWr;
    case RangeAxis::GroupDelay: break;
    }
    return RangeHistoryGroupDly;
}

// Fills only the pair of limits that belongs to the axis and leaves the other at 0; stepHistory
// reads back the same pair. Limits are narrowed to float, so an undone range can differ from the
// typed one in the last digits.
RangeEntry PlotCalcolateModel::currentEntry(RangeAxis axis) const {
    const PlotRangeRecord& row = rangeRow(axis);
    if (axis == RangeAxis::Time) return {float(row.XMin), float(row.XMax), 0, 0};
    return {0, 0, float(row.YMin), float(row.YMax)};
}

// Takes the ranges as they stand in the tables, so it belongs after new ranges are stored, not
// before.
void PlotCalcolateModel::ReInitUndo() {
    for (RangeAxis axis : {RangeAxis::Time, RangeAxis::Magnitude, RangeAxis::PhaseUnwrapped, RangeAxis::GroupDelay})
        historyOf(axis).reset(currentEntry(axis));
    RefreshRangeTexts();
}

// Records the range after a change, so callers store the new limits in the row first. It also
// rewrites the limit boxes, which means a shift that is to be cleared must be cleared before this
// call.
void PlotCalcolateModel::pushUndo(RangeAxis axis) {
    historyOf(axis).push(currentEntry(axis));
    RefreshRangeTexts();
}

void PlotCalcolateModel::stepHistory(RangeAxis axis, bool forward) {
    RangeHistory& history = historyOf(axis);
    std::optional<RangeEntry> step;
    if (forward) step = history.redo();
    else step = history.undo();
    // No entry in that direction: the range stays and nothing is redrawn.
    if (!step) return;
    const RangeEntry entry = *step;
    PlotRangeRecord& row = rangeRow(axis);
    if (axis == RangeAxis::Time) {
        // Only the limits come back from the entry; the axis shift is not recorded and stays as it
        // is.
        row.XMin = entry.XMin;
        row.XMax = entry.XMax;
    } else {
        row.YMin = entry.YMin;
        row.YMax = entry.YMax;
    }
    // No pushUndo here, because going back or forward is not a new change and must not be recorded
    // as one.
    RedrawPlot();
    RefreshRangeTexts();
}

void PlotCalcolateModel::ImageUndoRedo_MouseDown(int16_t index) {
    if ((index != 0 && index != 1) || !ImageUndoRedoTool[size_t(index)].enabled) return;
    ImageUndoRedoTool[size_t(index)].picture = 1;
    // Index 0 steps back and index 1 steps forward.
    if (const std::optional<RangeAxis> axis = rangeAxisOf(m_plotType)) stepHistory(*axis, index == 1);
}

// The release does not say which button it belongs to, so both are raised. Disabled buttons are
// passed over to keep their disabled picture.
void PlotCalcolateModel::ImageUndoRedo_MouseUp() {
    for (ToolButton& button : ImageUndoRedoTool)
        if (button.enabled) button.picture = 0;
}

void PlotCalcolateModel::setLinLogPictures() {
    // A flag of 0 means logarithmic and anything else linear. A type outside the flag table counts
    // as logarithmic.
    const int16_t flag = m_plotType >= 0 && m_plotType < 6 ? LinLogFlags[size_t(m_plotType)] : 0;
    logButtonLit = flag == 0;
    linButtonLit = flag != 0;
    ImageLinLogTool[0].picture = logButtonLit ? 1 : 0;
    ImageLinLogTool[1].picture = linButtonLit ? 1 : 0;
}

void PlotCalcolateModel::ImageLinLog_Click(int16_t index) {
    if (m_plotType < 0 || m_plotType >= 6 || (index != 0 && index != 1)) return;
    // The button index is stored as the flag itself: 0 for log, 1 for linear.
    LinLogFlags[size_t(m_plotType)] = index;
    setLinLogPictures();
    // Comes before the cursor calls below, which place frequencies on the axis just redrawn.
    RedrawPlot();
    // On the time plot the switch changes the value axis, so no frequency cursor has to move.
    if (m_plotType == 0 || !calculateFamily()) return;
    // The correction limits are frequencies: on the new axis they lie elsewhere.
    const CalcPlotShared& shared = calcPlotShared();
    // The first pair of limits is used only on the magnitude plot with its view on. In all other
    // cases, including a magnitude plot with that view off, the second pair is used if its own
    // view is on.
    if (shared.CorrCurveView[0] != 0 && m_plotType == 1) {
        const CalcPlotHooks& hooks = calcPlotHooks();
        // An installed hook replaces the plot's own method; the two are never both run. The limits
        // are set before the cursor is shown, here and in the branch below.
        if (hooks.SetCursorCorr) hooks.SetCursorCorr(*this, 0, shared.TextFreqMinMax[0], shared.TextFreqMinMax[1]);
        else SetCursorCorr(0, shared.TextFreqMinMax[0], shared.TextFreqMinMax[1]);
        if (hooks.ShowCursorZazCorrCur) hooks.ShowCursorZazCorrCur(*this);
        else ShowCursorZazCorrCur();
    } else if (shared.CorrCurveView[1] != 0) {
        const CalcPlotHooks& hooks = calcPlotHooks();
        if (hooks.SetCursorCorr) hooks.SetCursorCorr(*this, 1, shared.TextFreqMinMax[2], shared.TextFreqMinMax[3]);
        else SetCursorCorr(1, shared.TextFreqMinMax[2], shared.TextFreqMinMax[3]);
        if (hooks.ShowCursorZazCorrCurPhase) hooks.ShowCursorZazCorrCurPhase(*this);
        else ShowCursorZazCorrCurPhase();
    }
}

// ---- Tool row ------------------------------------------------------------------------------------

void PlotCalcolateModel::setModePictures() {
    if (ImageShiftTool.enabled) {
        const int16_t base = m_plotType == 0 ? 2 : 0;  // the time plot shifts along X
        // Pictures 0 and 1 are the raised and pressed states for a shift along Y, 2 and 3 the same
        // for X. A disabled tool is skipped so that it keeps the picture SetPlotToolbar gave it.
        ImageShiftTool.picture = int16_t(base + (ShiftMode ? 1 : 0));
    }
    if (ImageZoomTool.enabled) ImageZoomTool.picture = ZoomMode ? 1 : 0;
}

// Depends on the plot type, the family and the two modes, so it has to run again after the type
// changes, as MenuPlotType does at its end.
void PlotCalcolateModel::SetPlotToolbar() {
    const PlotFamilyDescription& description = describe(m_family);
    const bool yNames = m_plotType == 0 || description.yNamedLinLog;
    ImageLinLogTool[0].tip = yNames ? "Y Log" : "X Log";
    ImageLinLogTool[1].tip = yNames ? "Y Lin" : "X Lin";
    for (ToolButton& button : ImageLinLogTool) button.enabled = true;
    setLinLogPictures();
    // The tools that act on a range and so have no use on a plot whose range is fixed.
    ToolButton* const fixedRange[] = {&ImageToOriginalTool, &ImageZoomTool,        &ImageShiftTool,
                                      &ImageZoomXTool[0],   &ImageZoomXTool[1],    &ImageAdaptTool,
                                      &ImageUndoRedoTool[0], &ImageUndoRedoTool[1]};
    if (m_plotType == 2) {
        // The wrapped phase always shows -180..180: nothing to zoom, shift or restore.
        for (ToolButton* button : fixedRange) button->enabled = false, button->picture = 2;
        // Set after the loop because the shift tool has its own disabled picture, unlike the
        // others.
        ImageShiftTool.picture = 4;
        Text1Visible = false;
        // The whole button is assigned at once, so its present tip is passed back in to keep it.
        Image1Tool[0] = {false, 3, Image1Tool[0].tip};
        Image1Tool[1] = {false, 4, Image1Tool[1].tip};
        RefreshRangeTexts();
        return;
    }
    for (ToolButton* button : fixedRange) button->enabled = true, button->picture = 0;
    // Must follow the loop above, which enables the tools but also wipes the pressed look of an
    // active zoom or shift mode.
    setModePictures();
    Text1Visible = true;
    for (ToolButton& background : Image1Tool) background.enabled = true, background.picture = 0;
    // Some families use the dB texts on every frequency plot. The time plot always keeps its own.
    const TypeTips& tips = tipsOf(description.decibelTipsOnAllTypes && m_plotType != 0 ? int16_t(1) : m_plotType);
    // On the frequency plots the English text comes from the type and the Chinese one from the
    // family's description.
    ImageToOriginalTool.tip = tipText(m_plotType == 0 ? tips.toOriginal
                                                      : Tip{tips.toOriginal.english, description.frequencyToOriginalChinese});
    ImageZoomTool.tip = tipText(tips.zoom);
    ImageShiftTool.tip = tipText(tips.shift);
    ImageZoomXTool[0].tip = tipText(tips.zoomOut);
    ImageZoomXTool[1].tip = tipText(tips.zoomIn);
    ImageAdaptTool.tip = tipText(tips.zoomAll);
    ImageUndoRedoTool[0].tip = tipText({"Undo", "撤消"});
    ImageUndoRedoTool[1].tip = tipText({"Redo", "重做"});
    // A limit box and the image behind it show the same tip.
    Text1Tip[0] = Image1Tool[0].tip = tipText(tips.minimum);
    Text1Tip[1] = Image1Tool[1].tip = tipText(tips.maximum);
    RefreshRangeTexts();
}

void PlotCalcolateModel::ImageZoom_Click() {
    // The two modes exclude each other, but both may be off; a press on the picture then starts no
    // drag.
    ZoomMode = !ZoomMode;
    if (ZoomMode) ShiftMode = false;
    setModePictures();
}

void PlotCalcolateModel::ImageShift_Click() {
    ShiftMode = !ShiftMode;
    if (ShiftMode) ZoomMode = false;
    setModePictures();
}

// ---- Limit boxes ---------------------------------------------------------------------------------

void PlotCalcolateModel::RefreshRangeTexts() {
    ++rangeTextsCount;
    // The stored limit is rounded first and the shift taken off afterwards: 12.346 with a shift of
    // 2 gives 12.35 - 2 = 10.35. What the boxes show is therefore the limit as seen with the
    // shift, not the stored one.
    const auto shown = [this](double stored, double shift, int decimals) {
        return text(platform::roundHalfEvenTo(stored, decimals) - shift, decimals);
    };
    switch (m_plotType) {
    case 0: {
        const PlotRangeRecord& row = rangeRow(RangeAxis::Time);
        // The row is in seconds and the boxes in ms: -0.1 s with a TimeShift of 20 shows as -120.
        Text1Text = {shown(row.XMin * 1000, TimeShift, 2), shown(row.XMax * 1000, TimeShift, 2)};
        return;
    }
    case 1: {
        const PlotRangeRecord& row = rangeRow(RangeAxis::Magnitude);
        Text1Text = {shown(row.YMin, MagnitudeShift, 2), shown(row.YMax, MagnitudeShift, 2)};
        return;
    }
    // The wrapped phase has no range row, so its texts are constants.
    case 2: Text1Text = {"-180", "180"}; return;
    case 3: {
        const PlotRangeRecord& row = rangeRow(RangeAxis::PhaseUnwrapped);
        Text1Text = {shown(row.YMin, PhaseShift, 1), shown(row.YMax, PhaseShift, 1)};
        return;
    }
    case 4: {
        const PlotRangeRecord& row = rangeRow(RangeAxis::GroupDelay);
        Text1Text = {shown(row.YMin, GroupDelayShift, 1), shown(row.YMax, GroupDelayShift, 1)};
        return;
    }
    default: return;
    }
}

LimitKey PlotCalcolateModel::Text1_KeyPress(int16_t /*index*/, int16_t& key) const {
    if (calcPlotShared().SuppressControlEvents == -1) return LimitKey::Pass;
    return limitBoxKey(key, decimalSeparator == ',');
}

// Takes a typed limit into the range. False means that it was refused and nothing was changed,
// true that the boxes now show what the plot uses.
bool PlotCalcolateModel::Text1_Apply(int16_t index, std::optional<double> typed, std::optional<double> other) {
    const std::optional<RangeAxis> axis = rangeAxisOf(m_plotType);
    // Without a range axis there is nothing to set, so the boxes get their own texts back and the
    // entry counts as dealt with.
    if (!axis) {
        RefreshRangeTexts();
        return true;
    }
    // Both numbers are needed, since the typed limit is checked against the other one; a box that
    // holds no number refuses the entry.
    if (!typed || !other || (index != 0 && index != 1)) return false;
    const std::optional<double> limit = typedLimit(m_plotType, index, *typed, *other);
    if (!limit) return false;
    PlotRangeRecord& row = rangeRow(*axis);
    const bool time = *axis == RangeAxis::Time;
    // The boxes show time in ms while the row stores seconds, so 123 becomes 0.123.
    double stored = time ? *limit * 0.001 : *limit;
    // Two decimals of a second are steps of 10 ms, so a typed 123 ms is stored as 0.12 s.
    if (time && describe(m_family).typedTimeInTenMs) stored = platform::roundHalfEvenTo(stored, 2);
    double& min = time ? row.XMin : row.YMin;
    double& max = time ? row.XMax : row.YMax;
    // The typed value was kept a step from the other limit as shown; with an offset, or clamped
    // at a bound, it can still reach the stored one: a range left empty or reversed is refused.
    if (index == 0 ? !(stored < max) : !(min < stored)) return false;
    (index == 0 ? min : max) = stored;
    Text1Text[size_t(index)] = text(*limit, limitRuleOf(m_plotType)->decimals);
    // The typed number is the limit itself, so the shift goes. This must precede pushUndo, which
    // rewrites both boxes from the row and would otherwise take the old shift off the new limit.
    axisShift(*axis) = 0;
    pushUndo(*axis);
    RedrawPlot();
    return true;
}

// ---- Auto range and back to original -------------------------------------------------------------

void PlotCalcolateModel::resetAxisAfterRangeTool(RangeAxis axis) {
    axisShift(axis) = 0;
    historyOf(axis).reset(currentEntry(axis));
    RedrawPlot();
    RefreshRangeTexts();
}

void PlotCalcolateModel::ImageAdapt_MouseDown() {
    if (!ImageAdaptTool.enabled) return;
    ImageAdaptTool.picture = 1;
    const std::optional<RangeAxis> axis = rangeAxisOf(m_plotType);
    if (!axis) return;
    // The other families fit their ranges from their own curves; the hooks below serve the
    // calculate plots alone.
    if (!calculateFamily()) {
        familyAutoRange(*axis);
        resetAxisAfterRangeTool(*axis);
        return;
    }
    const CalcPlotHooks& hooks = calcPlotHooks();
    switch (*axis) {
    case RangeAxis::Time:
        // Both ends are needed for a range, so with either hook not installed the limits stay. The
        // shift and the history are still reset at the end.
        if (hooks.IrTimeFirst && hooks.IrTimeLast) {
            PlotRangeRecord& row = rangeRow(RangeAxis::Time);
            row.XMin = hooks.IrTimeFirst();
            row.XMax = hooks.IrTimeLast();
        }
        break;
    case RangeAxis::Magnitude:
        if (hooks.GetPeqGainRange) {
            // The pair comes largest first. One dB is added on each side before rounding to whole
            // dB: 6.3 and -4.2 give 7 and -5.
            const auto [largest, smallest] = hooks.GetPeqGainRange();
            PlotRangeRecord& row = rangeRow(RangeAxis::Magnitude);
            row.YMin = platform::roundHalfEven(smallest - 1);
            row.YMax = platform::roundHalfEven(largest + 1);
        }
        break;
    case RangeAxis::PhaseUnwrapped:
        // Nothing is returned here, so the row changes only by what the hook itself writes to it.
        if (hooks.CheckMinMaxPlotUnWrap) hooks.CheckMinMaxPlotUnWrap();
        break;
    case RangeAxis::GroupDelay:
        if (hooks.CheckMinMaxPlotGroupDly) hooks.CheckMinMaxPlotGroupDly();
        break;
    }
    resetAxisAfterRangeTool(*axis);
}

void PlotCalcolateModel::ImageAdapt_MouseUp() {
    if (ImageAdaptTool.enabled) ImageAdaptTool.picture = 0;
}

void PlotCalcolateModel::ImageToOriginal_Click() {
    if (const std::optional<RangeAxis> axis = rangeAxisOf(m_plotType)) {
        PlotRangeRecord& row = rangeRow(*axis);
        const CalcPlotHooks& hooks = calcPlotHooks();
        switch (*axis) {
        case RangeAxis::Time:
            if (!calculateFamily()) familyAutoRange(RangeAxis::Time);
            else if (hooks.IrTimeFirst && hooks.IrTimeLast) row.XMin = hooks.IrTimeFirst(), row.XMax = hooks.IrTimeLast();
            break;
        // Fixed limits, because the start tables leave the original Y limits of the magnitude rows
        // at 0. The phase and group delay rows do carry originals and return to those.
        case RangeAxis::Magnitude: row.YMin = -15, row.YMax = 15; break;
        case RangeAxis::PhaseUnwrapped:
        case RangeAxis::GroupDelay: row.YMin = row.YMinOriginal, row.YMax = row.YMaxOriginal; break;
        }
        resetAxisAfterRangeTool(*axis);
    }
    // Runs for the wrapped phase too, where it changes nothing because the tools are disabled.
    setModePictures();
}

// Both callers deal with the calculate family themselves, so whatever is not measure here is
// listen or verify.
void PlotCalcolateModel::familyAutoRange(RangeAxis axis) {
    if (m_family == PlotFamily::Measure) measureAutoRange(axis);
    else comparisonAutoRange(axis);
}

// The listen and verify plots fit their own row to every trace of the shown type, shown or not,
// from the start values 0 / 0 (magnitude, unwrapped phase) and -30 / +30 ms (group delay). A scan
// that finds no value keeps the range: the start values alone would give one upside down.
void PlotCalcolateModel::comparisonAutoRange(RangeAxis axis) {
    PlotRangeRecord& row = rangeRow(axis);
    if (axis == RangeAxis::Time) {
        const PlotRanges& ranges = plotRanges();
        const std::array<double, 2>& original =
            m_family == PlotFamily::Verify ? ranges.VerifyTimeRangeOriginal : ranges.ListenTimeRangeOriginal;
        // An original extent that is empty or reversed is ignored and the shown range stays.
        if (original[0] < original[1]) row.XMin = original[0], row.XMax = original[1];
        return;
    }
    // Turns the axis back into a plot type for the curve lookup; type 2, the wrapped phase, has no
    // axis and so does not occur.
    const int16_t type = axis == RangeAxis::Magnitude ? 1 : axis == RangeAxis::PhaseUnwrapped ? 3 : 4;
    const bool delay = type == 4;
    double hi = delay ? -30 : 0, lo = delay ? 30 : 0;
    bool any = false;
    for (int16_t trace = 0; trace <= TraceCounts[size_t(type)]; ++trace) {
        const CurveSource source = familyCurveSource(type, trace);
        if (!source.y) continue;
        for (double v : *source.y) {
            // One infinite sample would otherwise stretch the range without end.
            if (!std::isfinite(v)) continue;
            any = true;
            // With start values of 0 the magnitude and phase ranges always reach 0: a curve
            // between -20 and -5 dB ends up as -21..1.
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
    if (!any) return;
    if (type == 1) {
        row.YMin = platform::roundHalfEven(lo - 1);
        row.YMax = platform::roundHalfEven(hi + 1);
        return;
    }
    const double step = delay ? 10 : 180;
    // Goes to the next full step beyond the extremes, even when one lies exactly on a step. A
    // phase from -400 to 200 degrees gives -540..360, and a group delay from 2 to 5 ms gives
    // -10..10.
    const double high = (std::floor(hi / step) + 1) * step;
    const double low = lo < 0 ? -(std::floor(std::abs(lo) / step) + 1) * step : (std::floor(lo / step) - 1) * step;
    // Values so large that one step no longer changes them could make the limits equal; the old
    // range is then kept.
    if (!(low < high)) return;
    row.YMin = low;
    row.YMax = high;
}

// The measurement side's ranges: the time plot returns to the measured response, the magnitude
// fits the result curves, the unwrapped phase and the group delay fit the measured curve in all
// three rows.
void PlotCalcolateModel::measureAutoRange(RangeAxis axis) {
    const CalcResultArrays& store = calcResults();
    PlotRangeRecord& row = rangeRow(axis);
    switch (axis) {
    case RangeAxis::Time: {
        const std::array<double, 2>& original = plotRanges().MeasureTimeRangeOriginal;
        // Until a measured response has set the extent, both ends are 0 and the range is left
        // alone.
        if (original[0] < original[1]) row.XMin = original[0], row.XMax = original[1];
        return;
    }
    case RangeAxis::Magnitude: {
        // The pair comes largest first, and one dB of room is added on each side before rounding.
        const auto [largest, smallest] = measureMagnitudeExtremes(store);
        row.YMin = platform::roundHalfEven(smallest - 1);
        row.YMax = platform::roundHalfEven(largest + 1);
        return;
    }
    // Here and for the group delay the single row fetched above is not used, since the called
    // function works on the tables itself.
    case RangeAxis::PhaseUnwrapped: CheckMinMaxMeasurePlotUnWrap(store); return;
    case RangeAxis::GroupDelay: CheckMinMaxMeasurePlotGroupDly(store); return;
    }
}

// Notes which plot the type menu is for. The family tells calculate and measure apart, as those
// two share plotIndex, and the indexes of the other families keep their last value.
void PlotCalcolateModel::LabelPlotType_Click() {
    PlotMenuOwner& owner = plotMenuOwner();
    owner.family = int16_t(m_family);
    switch (m_family) {
    case PlotFamily::Listen: owner.listenIndex = m_plotIdx; break;
    case PlotFamily::Verify: owner.verifyIndex = m_plotIdx; break;
    default: owner.plotIndex = m_plotIdx; break;
    }
}

void PlotCalcolateModel::MenuPlotType(int16_t type) {
    // Choosing the shown type again does nothing, so it costs no redraw.
    if (type == m_plotType || type < 0 || type > 4) return;
    // Set first, because everything called below reads the type from here.
    m_plotType = type;
    LabelPlotTypeFix.text = plotTypeName(type);
    ApplyPlotType();
    RedrawPlot();
    // The cursors below belong to the calculate plots, so the other families need only their tool
    // row brought up to date.
    if (!calculateFamily()) {
        SetPlotToolbar();
        return;
    }
    const CalcPlotHooks& hooks = calcPlotHooks();
    // Runs the installed hook in place of the plot's own method, or that method when there is no
    // hook.
    const auto call = [this](const std::function<void(PlotCalcolateModel&)>& hook, void (PlotCalcolateModel::*own)()) {
        if (hook) hook(*this);
        else (this->*own)();
    };
    if (type == 1) {
        // Only the magnitude plot gives all three cursors their stored on or off state. The time
        // plot turns all three off, and the phase and delay plots keep just the smoothing one.
        callShowCursor(m_showCursor);
        callShowCursorPost(m_showCursorPost);
        callShowCursorSmooth(m_showCursorSmooth);
        call(hooks.SetFocusCorrMagn, &PlotCalcolateModel::SetFocusCorrMagn);
    } else if (type == 0) {
        callShowCursor(false);
        callShowCursorPost(false);
        callShowCursorSmooth(false);
    } else {
        callShowCursor(false);
        callShowCursorPost(false);
        callShowCursorSmooth(m_showCursorSmooth);
        call(hooks.SetFocusCorrPhase, &PlotCalcolateModel::SetFocusCorrPhase);
    }
    // Run for every type and after the focus calls, so both correction cursors are brought into
    // line with the new plot.
    call(hooks.ShowCursorZazCorrCur, &PlotCalcolateModel::ShowCursorZazCorrCur);
    call(hooks.ShowCursorZazCorrCurPhase, &PlotCalcolateModel::ShowCursorZazCorrCurPhase);
    SetPlotToolbar();
}

}  // namespace zaz::plots
