#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the SAT response graph shows, computed as numbers: the scale, the frame (grid lines,
// labels, notes) and the curves in plot units (pixels of the plot area, y = 0 at the top).
// The widget only paints this.
namespace editor::graphs {

// The scale of the graph drawn last; band handles and read-outs read it.
struct GraphScale {
    double XPerDecade = 0;        // plot units per decade; 20 Hz at x = 0
    double HandleXPerDecade = 0;  // kept by the edit windows' own graphs only
    double YZero = 0;             // y of 0 dB or 0 degrees
    float YPerDb = 0;
    float YPerDegree = 0;
    double PlotWidth = 0, PlotHeight = 0, HalfHeight = 0;
    double HandleOffset = 0;      // plot units from a handle's point to its label's top

    double x(double hz) const;                 // 20 Hz at 0, 20 kHz at the right edge
    double yMagnitude(double db) const { return YZero - YPerDb * db; }
    double yPhase(double degrees) const { return YZero - YPerDegree * degrees; }
};
GraphScale& graphScale();
void resetGraphScale();

struct PlotLine { double x1, y1, x2, y2; };

struct PlotCurve {
    std::vector<std::array<double, 2>> points;  // joined in order
    uint32_t rgb = 0;                           // 0xRRGGBB
    int width = 1;                              // pixels
};

struct SatGraphFrame {
    std::vector<PlotLine> gridLines;            // pen 1, RGB(80, 80, 80)
    bool delayNoteVisible = false;              // "Delay's phase not shown"
    bool firNoteVisible = false;                // "FIR's phase not shown"
    std::array<double, 5> freqLabelLeft{};      // twips in the graph frame
    std::array<std::string, 7> levelCaptions;   // top to bottom, both columns
    std::array<int, 7> levelLabelTop{};         // twips in the graph frame
};

struct SatGraphPlot {
    SatGraphFrame frame;
    std::vector<PlotCurve> curves;  // in drawing order
};

inline constexpr uint32_t kFrameRgb = 0x505050;
inline constexpr uint32_t kExtIrRgb = 0xA0A0A0;
inline constexpr double kHandleOffsetPixels = 4;  // 60 twips

// The frame for view 0 (magnitude) or phase, for a plot area of width x height units, with the
// device's zoom and shift; writes graphScale().
SatGraphFrame DrawSatGraphGrid(int16_t view, int16_t device, double width, double height);

// Curves of one channel in the device's view, the page's external IR first.
std::vector<PlotCurve> DrawSatGraphCurves(int16_t device, int16_t channel);
PlotCurve DrawSatChannelMagnitude(int16_t channel, int16_t device);
PlotCurve DrawSatChannelPhase(int16_t channel, int16_t device);
PlotCurve DrawExtIrMagnitude(int16_t device, int16_t slot);
PlotCurve DrawExtIrPhase(int16_t device, int16_t slot);

// Frame, channel totals and curves of one redraw: channel 0 the input side, 1 or 2 the output
// page (both outputs unless bridged); any other channel the frame alone.
SatGraphPlot BuildSatGraphPlot(int16_t device, int16_t channel, double width, double height);

}  // namespace editor::graphs
