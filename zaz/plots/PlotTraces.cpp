// The traces of a calculate plot: tables, display positions, curve slots and colours.
#include "zaz/plots/PlotCalcolateModel.h"

#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <algorithm>

namespace zaz::plots {

namespace Tables = zaz::ModZAZPlotCalcolate;

namespace {

// Front to back: position 0 is drawn last and listed first.
const std::array<std::vector<int16_t>, 5>& defaultPositions() {
    static const std::vector<int16_t> phase{4, 3, 6, 1, 5, 2, 0};
    static const std::array<std::vector<int16_t>, 5> positions{
        std::vector<int16_t>{3, 2, 0, 4, 1}, std::vector<int16_t>{4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, phase, phase, phase};
    return positions;
}

// The highest trace number a type can take: one less than the shortest of its lists.
int16_t highestTrace(int type) {
    const Tables::TraceLists& lists = Tables::traceLists(Tables::Family::Calculate);
    const size_t shortest = std::min({lists.names[size_t(type)].size(),
                                      lists.colours[size_t(Tables::colourListOfType(type))].size(),
                                      defaultPositions()[size_t(type)].size()});
    return int16_t(shortest) - 1;
}

}  // namespace

bool PlotCalcolateModel::InitCurve(int16_t nTime, int16_t nMod, int16_t nPhase, int16_t nPhaseUnWr,
                                   int16_t nGroupDly) {
    const std::array<int16_t, 5> counts{nTime, nMod, nPhase, nPhaseUnWr, nGroupDly};
    for (int t = 0; t < 5; ++t)
        if (counts[size_t(t)] < 0 || counts[size_t(t)] > highestTrace(t)) return false;
    TraceCounts = counts;
    for (size_t t = 0; t < 5; ++t) {
        const size_t n = size_t(counts[t]) + 1;
        CurveStores[t].resize(n);
        TraceTables[t].resize(n);
        DisplayPositions[t].assign(n, 0);
    }
    BuildTraceTables();
    SetFrequencyAxisRange(FrequencyScale, 10, 22000);
    return true;
}

void PlotCalcolateModel::BuildTraceTables() {
    const auto& defaults = defaultPositions();
    const bool saved = calcPlotHooks().LoaPlotPosTraces && calcPlotHooks().LoaPlotPosTraces(*this);
    const Tables::TraceLists& lists = Tables::traceLists(Tables::Family::Calculate);
    for (int16_t t = 0; t < 5; ++t) {
        const auto& colours = lists.colours[size_t(Tables::colourListOfType(t))];
        for (int16_t i = 0; i <= TraceCounts[size_t(t)]; ++i) {
            const int16_t visible = t == 0 || i != 2 ? -1 : 0;
            SetTraceRecord(t, i, visible, lists.names[size_t(t)][size_t(i)], int32_t(colours[size_t(i)]));
            const auto& file = SavedPositions[size_t(t)];
            DisplayPositions[size_t(t)][size_t(i)] =
                saved && size_t(i) < file.size() ? file[size_t(i)] : defaults[size_t(t)][size_t(i)];
        }
    }
}

void PlotCalcolateModel::SetTraceRecord(int16_t type, int16_t trace, int16_t visible, const std::string& name,
                                        int32_t colour) {
    if (type < 0 || type > 4 || trace < 0 || size_t(trace) >= TraceTables[size_t(type)].size()) return;
    TraceTables[size_t(type)][size_t(trace)] = {trace, visible, name, std::to_string(colour)};
}

void PlotCalcolateModel::LoadTraceSelector() {
    const int16_t type = m_plotType;
    if (type < 0 || type > 4) return;
    TraceSelectorList& list = traceSelectorList();
    list.records = TraceTables[size_t(type)];
    list.positions = DisplayPositions[size_t(type)];
    for (size_t i = 0; i < list.positions.size(); ++i)
        if (list.positions[i] == 0) list.selected = int16_t(i);
    if (calcPlotHooks().InizializeTraceSelector) calcPlotHooks().InizializeTraceSelector(*this);
}

void PlotCalcolateModel::UpdateTraceOrder(int16_t tplotType, int16_t /*nTraceSel*/) {
    if (tplotType >= 0 && tplotType <= 4) {
        const size_t t = size_t(tplotType);
        const TraceSelectorList& list = traceSelectorList();
        for (int16_t row = 0; row <= TraceCounts[t] && size_t(row) < DisplayPositions[t].size(); ++row) {
            const size_t i = size_t(row);
            if (i < list.records.size()) {
                const int16_t index = list.records[i].index;
                if (index >= 0 && size_t(index) < TraceTables[t].size())
                    TraceTables[t][size_t(index)].visible = list.records[i].visible;
            }
            if (i < list.positions.size()) DisplayPositions[t][i] = list.positions[i];
        }
    }
    RedrawPlot();
}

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
    if (nTypePlot == m_plotType) RedrawPlot();
}

void PlotCalcolateModel::RefreshColorCurve() {
    const Tables::TraceLists& lists = Tables::traceLists(Tables::Family::Calculate);
    const auto recolour = [this](size_t type, const std::vector<uint32_t>& colours, size_t last) {
        for (size_t i = 0; i <= last && i < colours.size(); ++i) {
            if (i < CurveStores[type].size()) CurveStores[type][i].colour = int32_t(colours[i]);
            if (i < TraceTables[type].size()) TraceTables[type][i].colour = std::to_string(int32_t(colours[i]));
        }
    };
    recolour(0, lists.colours[0], 4);
    recolour(1, lists.colours[1], 9);
    for (size_t type = 2; type <= 4; ++type) recolour(type, lists.colours[2], 6);
    ColorSideScale(0);
    ApplyPlotType();
    RedrawPlot();
}

void PlotCalcolateModel::ColorSideScale(int mode) {
    const uint32_t c = Tables::state().CurvePalette[mode == 0 ? 8 : 9];
    if (FrameScaleInternal.lineColour == c) return;
    FrameScaleInternal.lineColour = FrameScaleInternal.textColour = c;
    CursorShape* shapes = mode == 0 ? ShapeTarget.data() : ShapeTargetPost.data();
    for (size_t i = 0; i < 10; ++i) shapes[i].fill = 0, shapes[i].border = c;
}

}  // namespace zaz::plots
