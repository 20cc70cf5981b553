// The traces of a calculate plot: tables, display positions, curve slots and colours.
#include "zaz/plots/PlotCalcolateModel.h"

#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <algorithm>

namespace zaz::plots {

namespace Tables = zaz::ModZAZPlotCalcolate;

namespace {

constexpr double kTwipsPerPixel = 15;  // the selector is laid out in twips at 96 dpi

// Front to back: position 0 is drawn last and listed first. The verify plots list their traces
// in order.
const std::array<std::vector<int16_t>, 5>& defaultPositions(PlotFamily family = PlotFamily::Calculate) {
    // The index is the trace number and the value its display position: here trace 6 holds
    // position 0 and trace 0 holds position 4. The tables are static because callers receive
    // references to them.
    static const std::vector<int16_t> phase{4, 3, 6, 1, 5, 2, 0};
    static const std::array<std::vector<int16_t>, 5> calculate{
        std::vector<int16_t>{3, 2, 0, 4, 1}, std::vector<int16_t>{4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, phase, phase, phase};
    static const std::vector<int16_t> listenPhase{3, 1, 4, 2, 0};
    static const std::array<std::vector<int16_t>, 5> listen{
        std::vector<int16_t>{1, 2, 0}, std::vector<int16_t>{3, 1, 5, 4, 2, 6, 7, 0}, listenPhase, listenPhase,
        listenPhase};
    static const std::vector<int16_t> inOrder{0, 1, 2, 3, 4, 5};
    static const std::array<std::vector<int16_t>, 5> verify{std::vector<int16_t>{0, 1, 2}, inOrder, inOrder,
                                                            inOrder, inOrder};
    switch (family) {
    case PlotFamily::Listen: return listen;
    case PlotFamily::Verify: return verify;
    default: return calculate;
    }
}

// Families other than Listen and Verify fall back to the Calculate lists, so code handling Measure
// has to branch off before it relies on them.
Tables::Family listsFamily(PlotFamily family) {
    switch (family) {
    case PlotFamily::Listen: return Tables::Family::Listen;
    case PlotFamily::Verify: return Tables::Family::Verify;
    default: return Tables::Family::Calculate;
    }
}

// The highest trace number a type can take: one less than the shortest of its lists.
int16_t highestTrace(int type, PlotFamily family = PlotFamily::Calculate) {
    // The result is an index, not a number of traces: the listen time type has three positions, so
    // it can never exceed 2 there. InitCurve and BuildDefaultTraceTables both rely on this limit
    // to index the name, colour and position lists without further checks.
    if (family == PlotFamily::Measure) return 0;  // one curve per type, no trace lists
    const Tables::TraceLists& lists = Tables::traceLists(listsFamily(family));
    const size_t shortest = std::min({lists.names[size_t(type)].size(),
                                      lists.colours[size_t(Tables::colourListOfType(type))].size(),
                                      defaultPositions(family)[size_t(type)].size()});
    return int16_t(shortest) - 1;
}

}  // namespace

// Returns a reference, so the empty answer for a type outside 0 to 4 must be static too.
// LoaPlotPosTraces compares a position file with these values and accepts it only if it holds the
// same numbers in some order.
const std::vector<int16_t>& defaultTracePositions(int16_t type, PlotFamily family) {
    static const std::vector<int16_t> none;
    return type >= 0 && type < 5 ? defaultPositions(family)[size_t(type)] : none;
}

// Sizes the curve slots, trace records and positions of all five types together. Each argument is
// the highest trace number of its type, so 2 means three slots, and a Measure plot accepts only 0.
bool PlotCalcolateModel::InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr,
                                   int16_t nGroupDly) {
    const std::array<int16_t, 5> counts{nTime, nMod, nPhase, nPhaseUnWr, nGroupDly};
    const bool measure = m_family == PlotFamily::Measure;
    // All counts are checked before anything is stored, so a refused call leaves the previous
    // tables and TraceCounts as they were.
    for (int t = 0; t < 5; ++t)
        if (counts[size_t(t)] < 0 || counts[size_t(t)] > highestTrace(t, m_family)) return false;
    TraceCounts = counts;
    for (size_t t = 0; t < 5; ++t) {
        const size_t n = size_t(counts[t]) + 1;
        CurveStores[t].resize(n);
        TraceTables[t].resize(n);
        DisplayPositions[t].assign(n, 0);
    }
    // Must come after the sizing above, because the builder writes by index and SetTraceRecord
    // ignores a trace beyond its table. Measure has no lists to build from, so its positions stay
    // 0.
    if (!measure) BuildTraceTables();
    SetFrequencyAxisRange(FrequencyScale, 10, 22000);
    return true;
}

// Fills records and positions from the family's lists without resizing anything or changing
// TraceCounts. Counts that are too large are cut to fit, a negative one skips its type, and rows
// above the given count keep their old contents.
void PlotCalcolateModel::BuildDefaultTraceTables(const std::array<int16_t, 5>& counts) {
    const auto& defaults = defaultPositions(m_family);
    const Tables::TraceLists& lists = Tables::traceLists(listsFamily(m_family));
    for (int16_t t = 0; t < 5; ++t) {
        const auto& colours = lists.colours[size_t(Tables::colourListOfType(t))];
        // Never beyond the tables InitCurve sized nor the lists of names, colours and positions.
        const int16_t last = std::min({counts[size_t(t)], TraceCounts[size_t(t)], highestTrace(t, m_family)});
        for (int16_t i = 0; i <= last; ++i) {
            // The calculate plots' frequency types have no "IR-S" curve to show.
            const int16_t visible = !calculateFamily() || t == 0 || i != 2 ? -1 : 0;
            SetTraceRecord(t, i, visible, lists.names[size_t(t)][size_t(i)], int32_t(colours[size_t(i)]));
            DisplayPositions[size_t(t)][size_t(i)] = defaults[size_t(t)][size_t(i)];
        }
    }
}

// The defaults go in first and a valid position file then replaces them. When loading fails,
// SavedPositions is not copied and the default order stays.
void PlotCalcolateModel::BuildTraceTables() {
    BuildDefaultTraceTables(TraceCounts);
    if (!keepsTraceFiles()) return;  // every trace shown, in order
    if (LoaPlotPosTraces(m_plotIdx))
        for (size_t t = 0; t < 5; ++t) DisplayPositions[t] = SavedPositions[t];
    // Until the visibility file is read the user sees the default choice, not every trace.
    setDefaultVisibility();
}

// Flags are -1 for shown and 0 for hidden. The choice goes by the record's own index, so listed
// traces that a shorter table lacks are simply skipped: a calculate magnitude table with traces 0
// to 5 shows only trace 3 of the pair 3 and 9.
void PlotCalcolateModel::setDefaultVisibility() {
    static const std::array<std::vector<int16_t>, 5> calculate{
        std::vector<int16_t>{0, 1, 2}, std::vector<int16_t>{3, 9}, std::vector<int16_t>{3, 6},
        std::vector<int16_t>{3, 6}, std::vector<int16_t>{3, 6}};
    // The listen plots: the whole response on the time type, the smoothed and its equalized form
    // on the others.
    static const std::array<std::vector<int16_t>, 5> listen{
        std::vector<int16_t>{0, 1, 2}, std::vector<int16_t>{1, 7}, std::vector<int16_t>{1, 4},
        std::vector<int16_t>{1, 4}, std::vector<int16_t>{1, 4}};
    if (m_family == PlotFamily::Verify) {
        for (auto& table : TraceTables)
            for (TraceRecord& record : table) record.visible = -1;
        return;
    }
    const auto& shown = m_family == PlotFamily::Listen ? listen : calculate;
    for (size_t t = 0; t < 5; ++t)
        for (TraceRecord& record : TraceTables[t])
            record.visible = std::find(shown[t].begin(), shown[t].end(), record.index) != shown[t].end() ? -1 : 0;
}

// Passes on the flags of the current plot type only, in table order. Call it after changing
// TraceTables, or the checks would still show the earlier choice.
void PlotCalcolateModel::checksToSelector() {
    if (m_plotType < 0 || m_plotType > 4) return;
    std::vector<int16_t> flags;
    for (const TraceRecord& record : TraceTables[size_t(m_plotType)]) flags.push_back(record.visible);
    SelTrace.setCheckbox(flags);
}

// Changes the tables and the checks but neither redraws nor saves, so the caller has to follow up,
// as ReInitPosTrace does with ApplyPlotType.
void PlotCalcolateModel::ResetTraceVisibility() {
    setDefaultVisibility();
    checksToSelector();
}

// The order matters: the rebuild writes its own visibility flags, which the reset then replaces
// with the default choice before the plot type is applied.
void PlotCalcolateModel::ReInitPosTrace(int16_t NCurveTime, int16_t NCurveMod, int16_t NCurvePhase,
                                        int16_t NCurvePhaseUnWr, int16_t NCurveGroupDly) {
    BuildDefaultTraceTables({NCurveTime, NCurveMod, NCurvePhase, NCurvePhaseUnWr, NCurveGroupDly});
    ResetTraceVisibility();
    ApplyPlotType();
}

void PlotCalcolateModel::SetTraceRecord(int16_t type, int16_t trace, int16_t visible, const std::string& name,
                                        int32_t colour) {
    if (type < 0 || type > 4 || trace < 0 || size_t(trace) >= TraceTables[size_t(type)].size()) return;
    // The record stores its own trace number, which lets UpdateTraceOrder find the right table
    // entry again from a selector row. The colour is kept as the decimal text of the signed 32-bit
    // value.
    TraceTables[size_t(type)][size_t(trace)] = {trace, visible, name, std::to_string(colour)};
}

// Hands the selector copies of the current type's records and positions. Edits made in that list
// reach this plot's own tables through UpdateTraceOrder.
void PlotCalcolateModel::LoadTraceSelector() {
    const int16_t type = m_plotType;
    if (type < 0 || type > 4 || m_family == PlotFamily::Measure) return;
    TraceSelectorList& list = traceSelectorList();
    list.records = TraceTables[size_t(type)];
    list.positions = DisplayPositions[size_t(type)];
    // The trace at position 0 is the front one, so it becomes the selected one. With the calculate
    // time defaults 3, 2, 0, 4, 1 that is trace 2.
    for (size_t i = 0; i < list.positions.size(); ++i)
        if (list.positions[i] == 0) list.selected = int16_t(i);
    if (calculateFamily()) plotMenuOwner().plotIndex = m_plotIdx;
    SelTrace.listsEveryRow = !calculateFamily();
    SelTrace.InizializeTraceSelector(m_plotIdx, type);
    placeSelector();
}

// The selector's size is in twips; it stands at the top right corner of Pic.
void PlotCalcolateModel::placeSelector() {
    UCSelTrace1.width = SelTrace.width / kTwipsPerPixel;
    UCSelTrace1.height = SelTrace.height / kTwipsPerPixel;
    // Needs the new pixel width from above. A selector of 3000 twips is 200 pixels wide, so in an
    // 800 pixel Pic its left edge lands at 800 - 200 - 2 = 598.
    UCSelTrace1.left = Pic.width - UCSelTrace1.width - 2;
}

void PlotCalcolateModel::UCSelTrace1_LabelTraceClick(int16_t index) {
    if (SelTrace.LabelTrace_Click(index)) UpdateTraceList(SelTrace.idPlot, SelTrace.selected);
}

void PlotCalcolateModel::UCSelTrace1_ImgSingleViewClick(int16_t index) {
    if (SelTrace.ImgSingleView_Click(index)) UpdateTraceList(SelTrace.idPlot, SelTrace.selected);
}

void PlotCalcolateModel::UCSelTrace1_Fold() {
    SelTrace.ToggleSelectorFold();
    // Folding can change the selector's size, so its pixel size and right alignment are worked out
    // again.
    placeSelector();
}

// Copies the selector list back into the tables of the given type. A type outside 0 to 4 skips the
// copying, yet the save and the redraw still take place.
void PlotCalcolateModel::UpdateTraceOrder(int16_t tplotType, int16_t /*nTraceSel*/) {
    if (tplotType >= 0 && tplotType <= 4) {
        const size_t t = size_t(tplotType);
        const TraceSelectorList& list = traceSelectorList();
        for (int16_t row = 0; row <= TraceCounts[t] && size_t(row) < DisplayPositions[t].size(); ++row) {
            const size_t i = size_t(row);
            if (i < list.records.size()) {
                // Visibility follows the index stored in the record, while positions below are
                // copied row by row. Both are bounded separately, since the list may be shorter
                // than the tables.
                const int16_t index = list.records[i].index;
                if (index >= 0 && size_t(index) < TraceTables[t].size())
                    TraceTables[t][size_t(index)].visible = list.records[i].visible;
            }
            if (i < list.positions.size()) DisplayPositions[t][i] = list.positions[i];
        }
    }
    // Every change is kept at once, in all the trace files, before the new picture: the files are
    // read back whenever a page lays out its plots, so a choice only held here would be lost.
    if (keepsTraceFiles() && calcPlotHooks().SaveAllPlotTraces) calcPlotHooks().SaveAllPlotTraces();
    RedrawPlot();
}

// Reverse lookup of DisplayPositions: with positions 3, 2, 0, 4, 1, position 3 gives trace 0 and
// position 4 gives trace 3. The answer 0 also stands for a position nobody holds, so it does not
// prove a match.
int16_t PlotCalcolateModel::TraceAtPosition(int16_t position) const {
    if (m_plotType < 0 || m_plotType > 4) return 0;
    const auto& positions = DisplayPositions[size_t(m_plotType)];
    for (size_t i = 0; i < positions.size(); ++i)
        if (positions[i] == position) return int16_t(i);
    return 0;
}

void PlotCalcolateModel::AddCurve(int16_t trace, int16_t nTypePlot, int32_t colour) {
    if (nTypePlot < 0 || nTypePlot > 4) return;
    auto& curveSlots = CurveStores[size_t(nTypePlot)];
    if (trace < 0 || size_t(trace) >= curveSlots.size()) return;
    curveSlots[size_t(trace)] = {colour, -1};
    // A curve of another type is only stored; redrawing is limited to the type on display.
    if (nTypePlot == m_plotType) RedrawPlot();
}

void PlotCalcolateModel::addListedCurve(int16_t trace, int16_t nTypePlot) {
    if (nTypePlot < 0 || nTypePlot > 4) return;
    const auto& colours = Tables::traceLists(listsFamily(m_family)).colours[size_t(Tables::colourListOfType(nTypePlot))];
    // Checked here because the colour is read before AddCurve makes its own check against the
    // curve slots.
    if (trace < 0 || size_t(trace) >= colours.size()) return;
    AddCurve(trace, nTypePlot, int32_t(colours[size_t(trace)]));
}

void PlotCalcolateModel::RefreshColorCurve() {
    if (m_family == PlotFamily::Measure) return;  // its colour comes with the curve
    const Tables::TraceLists& lists = Tables::traceLists(listsFamily(m_family));
    // A colour lives twice, as a number in the curve slot and as text in the trace record, and
    // both must change together. Each table has its own size check because their lengths need not
    // agree with the list.
    const auto recolour = [this](size_t type, const std::vector<uint32_t>& colours, size_t last) {
        for (size_t i = 0; i <= last && i < colours.size(); ++i) {
            if (i < CurveStores[type].size()) CurveStores[type][i].colour = int32_t(colours[i]);
            if (i < TraceTables[type].size()) TraceTables[type][i].colour = std::to_string(int32_t(colours[i]));
        }
    };
    // A negative count is raised to 0 before the cast; -1 as size_t would become a huge limit.
    for (size_t type = 0; type <= 4; ++type)
        recolour(type, lists.colours[size_t(Tables::colourListOfType(int(type)))], size_t(std::max<int16_t>(TraceCounts[type], 0)));
    if (calculateFamily()) ColorSideScale(0);
    ApplyPlotType();  // the selector's squares and one redraw in the new colours
}

// Mode 0 takes palette entry 8 and the ShapeTarget shapes, any other mode entry 9 and
// ShapeTargetPost. Both modes write the same FrameScaleInternal colours, so the last one applied
// determines the scale's look.
void PlotCalcolateModel::ColorSideScale(int mode) {
    const uint32_t c = Tables::state().CurvePalette[mode == 0 ? 8 : 9];
    if (FrameScaleInternal.lineColour == c) return;
    FrameScaleInternal.lineColour = FrameScaleInternal.textColour = c;
    CursorShape* shapes = mode == 0 ? ShapeTarget.data() : ShapeTargetPost.data();
    for (size_t i = 0; i < 10; ++i) shapes[i].fill = 0, shapes[i].border = c;
}

}  // namespace zaz::plots
