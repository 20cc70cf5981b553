#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the SAT response graph shows, computed as numbers: the scale, the frame (grid lines,
// labels, notes) and the curves in plot units (pixels of the plot area, y = 0 at the top).
// The widget only paints this.
namespace editor::graphs {

// How one graph maps frequency, dB and degrees to its plot area and back. Each graph keeps the
// scale of its own last frame; band handles and read-outs ask the graph they lie on.
struct GraphScale {
    double XPerDecade = 0;        // plot units per decade; 20 Hz at x = 0
    double HandleXPerDecade = 0;  // the band handles' copy of it
    double YZero = 0;             // y of 0 dB or 0 degrees
    float YPerDb = 0;
    float YPerDegree = 0;
    double PlotWidth = 0, PlotHeight = 0, HalfHeight = 0;
    double HandleOffset = 0;      // plot units from a handle's point to its label's top

    double x(double hz) const;                 // 20 Hz at 0, 20 kHz at the right edge
    double yMagnitude(double db) const { return YZero - YPerDb * db; }
    double yPhase(double degrees) const { return YZero - YPerDegree * degrees; }
    // The other way: the frequency at x (20 Hz at 0), the level or phase at y.
    double hzAt(double x) const;
    double dbAt(double y) const { return (YZero - y) / double(YPerDb); }
    double degreesAt(double y) const { return (YZero - y) / double(YPerDegree); }

    // A band handle's label: its top-left for a point of the magnitude view.
    double handleLeft(double hz) const;
    double handleTop(double db) const { return yMagnitude(db) - HandleOffset; }
};

// One step of a band handle dragged on the magnitude view: the label's new top-left, and the
// frequency (whole Hz, cut) and level its point now stands for. The point stays inside the plot;
// with `withGain` the level is held within -15..+15 dB and the label sits on it, without the
// label keeps its height.
struct HandleStep {
    double left = 0, top = 0;
    double hz = 0;
    double db = 0;
};
HandleStep dragBandHandle(const GraphScale& scale, double left, double top, double dx, double dy, bool withGain);

// The scale every response graph of the editor sets for view 0 (magnitude) or phase, zoom 0..3
// ("x4" .. "x1") and shift 0..5, for a plot area of width x height units.
GraphScale ResponseGraphScale(int16_t view, int zoom, int shift, double width, double height);

// The scale a frame of the SAT graph sets for view 0 (magnitude) or phase, for a plot area of
// width x height units, with the device's zoom and shift.
GraphScale SatGraphScale(int16_t view, int16_t device, double width, double height);

struct PlotLine { double x1, y1, x2, y2; };

struct PlotCurve {
    std::vector<std::array<double, 2>> points;  // joined in order
    uint32_t rgb = 0;                           // 0xRRGGBB
    int width = 1;                              // pixels
};

struct SatGraphFrame {
    GraphScale scale;                           // what the curves and handles map with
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
// Half the side of a band handle's label: its centre, not its corner, sits on the band's point.
inline constexpr double kHandleOffsetPixels = 9;

// A colour of the value tables (blue * 65536 + green * 256 + red) as 0xRRGGBB.
uint32_t RgbOfBgr(int32_t colour);

// The frame every response graph shares (grid lines, label places and captions) with the scale it
// sets; zoom and shift only move the captions and the scale.
SatGraphFrame DrawResponseGraphGrid(int16_t view, int zoom, int shift, double width, double height);
// A channel total as a 2-pixel curve on the scale: one point per grid point from the last one below
// 20 Hz, x and a magnitude's y on whole units, the phase (degrees) as it is.
PlotCurve DrawResponseCurve(const GraphScale& scale, std::span<const double> values, uint32_t rgb, bool phase);

// The frame for view 0 (magnitude) or phase, for a plot area of width x height units, with the
// device's zoom and shift, and the scale it sets.
SatGraphFrame DrawSatGraphGrid(int16_t view, int16_t device, double width, double height);

// Curves of one channel in the device's view on the frame's scale, the page's external IR first.
std::vector<PlotCurve> DrawSatGraphCurves(const GraphScale& scale, int16_t device, int16_t channel);
PlotCurve DrawSatChannelMagnitude(const GraphScale& scale, int16_t channel, int16_t device);
PlotCurve DrawSatChannelPhase(const GraphScale& scale, int16_t channel, int16_t device);
PlotCurve DrawExtIrMagnitude(const GraphScale& scale, int16_t device, int16_t slot);
PlotCurve DrawExtIrPhase(const GraphScale& scale, int16_t device, int16_t slot);

// Frame, channel totals and curves of one redraw: channel 0 the input side, 1 or 2 the output
// page (both outputs unless bridged); any other channel the frame alone.
SatGraphPlot BuildSatGraphPlot(int16_t device, int16_t channel, double width, double height);

}  // namespace editor::graphs
