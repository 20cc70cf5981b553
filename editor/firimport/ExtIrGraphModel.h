#pragma once
#include "editor/graphs/GraphFrame.h"
#include "editor/graphs/SatGraphModel.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The two graphs of the External IR window as numbers, in twips of their pictures (y down): graph 0
// the magnitude (+40 dB at the top, -80 dB at the bottom), graph 1 the phase (+180 to -180
// degrees), 20 Hz to 20 kHz on a log axis. Each graph keeps its own scale; neither touches the
// SAT graph's.
namespace editor::firimport {

// The pictures as the window lays them out inside their frames.
inline constexpr double kExtIrPictureLeft = 480, kExtIrPictureTop = 390;
inline constexpr double kExtIrPictureWidth = 12600, kExtIrPictureHeight = 4800;
inline constexpr double kExtIrValueLabelHeight = 195;

struct ExtIrScale {
    double GraphZeroY = 0;      // y of 0 degrees; 0 dB lies 20 dB lower on the magnitude graph
    double GraphXScale = 0;     // twips per decade
    double GraphUnitMag = 0;    // twips per dB (magnitude graph)
    double ExtIrUnitPhase = 0;  // twips per degree (phase graph)
};

// One graph's frame: its scale and grid lines. Its scale labels are written into the window's
// label model (graphs::ScaleLabels), only where a caption or place changes.
struct ExtIrGrid {
    ExtIrScale scale;
    std::vector<graphs::PlotLine> lines;
};

// The scale labels of both graphs as the window lays them out, twips in each graph's frame:
// "LblAmpGraph(k)" left and "(k + 10)" right of the magnitude graph, "(k + 20)" and "(k + 30)"
// of the phase graph, "LblFreqGraph(0..4)" and "(10..14)" under them.
void LayExtIrLabels(graphs::ScaleLabels& labels);

// The grid of graph 0 or 1 for a picture of width x height twips whose top lies at pictureTop in
// its frame, the value labels labelHeight twips high; the labels' writes go into `labels`.
ExtIrGrid DrawExtIrGrid(int16_t graph, double width, double height, graphs::ScaleLabels& labels,
                        double pictureTop = kExtIrPictureTop, double labelHeight = kExtIrValueLabelHeight);

// A curve of code 0 (magnitude, green), 1 (phase, green), 2 (magnitude, cyan) or 3 (phase, cyan)
// on its graph's scale, one point per frequency, whole twips, half to even; 0 Hz at x = -1.
// Points whose value or frequency is no finite number are left out.
graphs::PlotCurve DrawExternalIrCurve(int16_t code, const ExtIrScale& scale, std::span<const double> frequencies,
                                      std::span<const double> values);

// A slot's stored response as the window shows it when it opens: the level as stored, the phase
// (degrees) held within -179 .. +179.
struct ExtIrShown {
    std::vector<double> ExtIrShownMagnitude, ExtIrShownPhase;
};
ExtIrShown ShownSlotResponse(std::span<const float> magnitude, std::span<const float> phaseDegrees);

}  // namespace editor::firimport
