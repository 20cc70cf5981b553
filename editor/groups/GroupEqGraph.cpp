#include "editor/groups/GroupEqGraph.h"

#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/FrequencyGrid.h"

#include <cmath>

namespace editor::GroupEqGraph {
namespace {

constexpr std::array<double, 28> kGridFrequencies{
    20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000,
    2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 19780};

bool validBand(int16_t group, int16_t band) {
    return group >= 0 && group < Groups::kGroupCount && band >= 0 && band < 5;
}

double log10OrFloor(double v) { return ParamBytes::Log10OrFloor(v); }

}  // namespace

State::State() { GroupEqTotal.fill(std::vector<double>(graphs::kGridPoints, 0.0)); }

State& state() {
    static State s;
    return s;
}

void reset() {
    State& s = state();
    for (auto& bands : s.GroupBandResponses)
        for (graphs::Curve& c : bands) {
            std::fill(c.magnitude.begin(), c.magnitude.end(), 0.0);
            std::fill(c.phase.begin(), c.phase.end(), 0.0);
        }
    for (auto& total : s.GroupEqTotal) std::fill(total.begin(), total.end(), 0.0);
}

graphs::GraphScale GroupGraphGeometry::handleScale() const {
    graphs::GraphScale s;
    s.XPerDecade = XScale;
    s.HandleXPerDecade = XScale;
    s.YPerDb = 60;
    // Top = HalfHeight - (g + 0.1) x 60 + HandleHalf for a handle of gain g.
    s.YZero = HalfHeight + 2 * HandleHalf - 6;
    s.HandleOffset = HandleHalf;
    s.PlotWidth = Width;
    s.PlotHeight = Height;
    s.HalfHeight = HalfHeight;
    return s;
}

GroupGraphGeometry groupGraphGeometry(double width, double height) {
    GroupGraphGeometry g;
    g.Width = width;
    g.Height = height;
    g.HalfHeight = height / 2;
    g.XScale = width / (std::log10(20000.0) - std::log10(20.0));
    g.YScale = height / 30;
    g.ZeroY = 15 * g.YScale;
    return g;
}

graphs::PeqBand ReadGroupBand(int16_t group, int16_t band) {
    if (!validBand(group, band)) {
        graphs::PeqBand none;
        none.bypass = 1;
        return none;
    }
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const size_t b = size_t(band);
    return graphs::DecodePeqBand(g.EqType[b], g.EqFreqHi[b], g.EqFreqLo[b], g.EqQ[b], g.EqGain[b]);
}

void ComputeGroupBandResponse(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    // The units keep their copies' phase in radians, not unwrapped: the hand-over is a plain copy.
    graphs::EvaluateBandResponse(state().GroupBandResponses[size_t(group)][size_t(band)], ReadGroupBand(group, band),
                                 graphs::PhaseForm::Radians);
}

void SumGroupEqBands(int16_t group) {
    if (group < 0 || group >= Groups::kGroupCount) return;
    std::vector<double>& total = state().GroupEqTotal[size_t(group)];
    std::fill(total.begin(), total.end(), 0.0);
    if (Groups::state().ZelvoGroups[size_t(group)].EqBypass & 1) return;
    for (const graphs::Curve& band : state().GroupBandResponses[size_t(group)])
        for (size_t i = 0; i < total.size(); ++i) total[i] += band.magnitude[i];
}

GroupGraphPlot BuildGroupGraphPlot(int16_t group, double width, double height, double areaLeft, double areaTop) {
    GroupGraphPlot plot;
    const GroupGraphGeometry geo = plot.geometry = groupGraphGeometry(width, height);
    // Every 2.5 dB from the top edge down; the lowest line just inside the bottom edge.
    for (int k = 0; k <= 12; ++k) {
        const double u = k == 0 ? -29.7 : k / 12.0 * 60 - 30;
        const double y = height / 2 - u * height / 60;
        plot.gridLines.push_back({width, y, 0, y});
    }
    for (double f : kGridFrequencies) {
        const double x = log10OrFloor(f / 20) * geo.XScale;
        plot.gridLines.push_back({x, height, x, 0});
    }
    // The labels centre on their lines: these offsets place them as the full-size area has them.
    constexpr std::array<double, 5> kLabelHz{20, 100, 1000, 10000, 20000};
    constexpr std::array<int, 5> kLabelBack{140, 220, 225, 280, 265};
    for (size_t i = 0; i < kLabelHz.size(); ++i)
        plot.freqLabelLeft[i] = int(std::lround(areaLeft + log10OrFloor(kLabelHz[i] / 20) * geo.XScale)) - kLabelBack[i];
    // On a narrow area the upper decades' labels meet (10 kHz runs into 20 kHz): the two ends
    // name the axis and stay, an inner label that would touch a kept neighbour is left out.
    const auto& left = plot.freqLabelLeft;
    plot.freqLabelShown.fill(true);
    size_t kept = 0;
    for (size_t i = 1; i + 1 < left.size(); ++i) {
        plot.freqLabelShown[i] = left[i] >= left[kept] + kFreqLabelWidth && left[i] + kFreqLabelWidth <= left.back();
        if (plot.freqLabelShown[i]) kept = i;
    }
    constexpr std::array<int, 7> kLabelUp{80, 70, 100, 110, 100, 90, 120};
    for (size_t i = 0; i < kLabelUp.size(); ++i)
        plot.levelLabelTop[i] = int(std::lround(areaTop + geo.ZeroY - geo.YScale * (15 - 5.0 * double(i)))) - kLabelUp[i];
    plot.levelCaptions = {"15", "10", "5", " 0", "-5", "-10", "-15"};
    if (group < 0 || group >= Groups::kGroupCount) return plot;

    SumGroupEqBands(group);
    const std::vector<double>& total = state().GroupEqTotal[size_t(group)];
    const auto& f = graphs::frequencyGrid().frequency;
    graphs::PlotCurve& curve = plot.curves.emplace_back();
    curve.rgb = 0x00FF00;
    curve.width = 2;
    // The first segment runs from the last point below 20 Hz across the left edge.
    size_t first = 1;
    while (first < f.size() && f[first] < 20) ++first;
    for (size_t i = first > 1 ? first - 1 : 1; i < f.size(); ++i) {
        if (f[i] <= 0) continue;
        curve.points.push_back({std::nearbyint(log10OrFloor(f[i] / 20) * geo.XScale),
                                     std::nearbyint(geo.ZeroY - geo.YScale * total[i])});
    }
    return plot;
}

}  // namespace editor::GroupEqGraph
