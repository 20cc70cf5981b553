#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/graphs/SatResponses.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The group EQ's responses and its graph as numbers: each band of each group on the frequency
// grid, the group's total, and what the group graph shows (frame, curve, handle places) in the
// drawing area's own units (twips, y down). The group window's graph only paints this.
namespace editor::GroupEqGraph {

struct State {
    // Per group and band: dB and, as the units' copies keep it, radians.
    std::array<std::array<graphs::Curve, 5>, 8> GroupBandResponses;
    std::array<std::vector<double>, 8> GroupEqTotal;  // dB per grid point
    State();
};
State& state();
void reset();

// The geometry of a drawing area of W x H units: 20 Hz to 20 kHz across, +15 dB at the top.
struct GroupGraphGeometry {
    double Width = 0, Height = 0, HalfHeight = 0;
    double HandleHalf = 60;  // half a handle's side
    double XScale = 0;       // units per decade
    double ZeroY = 0;        // y of 0 dB
    double YScale = 0;       // units per dB of the curve
    // The handles' mapping: their own 60 units per dB, offset so that a handle stands near the
    // curve; left and top are a handle's top-left corner.
    graphs::GraphScale handleScale() const;
};
GroupGraphGeometry groupGraphGeometry(double width, double height);

// Band b of group g as the filter designs take it.
graphs::PeqBand ReadGroupBand(int16_t group, int16_t band);
// The band's rows from the group record; a type outside 0..16 gives a flat band.
void ComputeGroupBandResponse(int16_t group, int16_t band);
// The group's total: 0 dB everywhere while the whole group EQ is bypassed.
void SumGroupEqBands(int16_t group);

constexpr int kFreqLabelWidth = 600;  // a frequency label's box, "20 kHz" whole

struct GroupGraphPlot {
    GroupGraphGeometry geometry;
    std::vector<graphs::PlotLine> gridLines;    // pen 1, RGB(80, 80, 80)
    std::vector<graphs::PlotCurve> curves;      // the total alone, green, width 2; none for a frame
    std::array<int, 5> freqLabelLeft{};         // in the units of the frame holding the area
    std::array<bool, 5> freqLabelShown{};       // false for one that would run into a neighbour
    std::array<std::string, 7> levelCaptions;   // top to bottom, both columns
    std::array<int, 7> levelLabelTop{};
};
// The frame for an area of width x height whose top-left stands at areaLeft, areaTop in the
// frame holding it (the labels' units), and the group's total (summed first) on it.
GroupGraphPlot BuildGroupGraphPlot(int16_t group, double width, double height, double areaLeft = 420,
                                   double areaTop = 240);

}  // namespace editor::GroupEqGraph
