#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

// The graph of the crossover-mode window as numbers: the plot's layout inside its frame, the
// mapping between values and plot coordinates of each view, the grid, the read-out that inverts
// the mapping, and the curves as polylines. All coordinates are twips, origin at the plot's top
// left, y growing downwards. The window paints what these give; nothing here draws.
namespace editor::XoverGraph {

// The three unwrapped phase ranges: span, half span and offset in degrees.
inline constexpr std::array<int32_t, 3> PhaseRangeSpans{600, 6000, 60000};
inline constexpr std::array<int32_t, 3> PhaseRangeHalfSpans{300, 3000, 30000};
inline constexpr std::array<int32_t, 3> PhaseRangeOffsets{200, 2000, 20000};
extern const std::array<const char*, 21> PhaseRangeLabels;  // 7 captions per range, top to bottom
extern const std::array<const char*, 3> PhaseRangeNames;
extern const std::array<const char*, 2> ScaleXNames;
extern const std::array<const char*, 2> PhaseViewNames;

// What the graph shows.
struct View {
    int16_t GraphView = 0;        // 0 magnitude, 1 phase, 2 group delay
    int16_t PhaseUnwrapped = 0;   // phase view: 0 wrapped, 1 unwrapped
    int16_t ScaleXLog = 1;        // phase view: 0 linear frequency axis
    int16_t PhaseRangeIndex = 2;  // unwrapped range 0..2
};

// The mapping the grid routine leaves for the curves and the read-out.
struct Mapping {
    double W = 0, H = 0;          // plot size
    bool logAxis = true;
    double GraphOriginY = 0;
    double GraphScaleX = 0;       // twips per decade (log axis) or per Hz (linear axis)
    double GraphScaleYMagn = 0;   // twips per dB
    double GraphScaleYPhase = 0;  // twips per degree
    double GroupDelayScaleY = 0;  // twips per ms
    int32_t PhaseOffset = 0;      // unwrapped view only

    double x(double hz) const;  // on the view's axis; 20 Hz at 0
    // y of a curve value of the mapping's view (dB, degrees or ms); offset in degrees.
    double yMagnitude(double db) const { return GraphOriginY - db * GraphScaleYMagn - 40 * GraphScaleYMagn; }
    double yPhase(double degrees, int32_t offset) const {
        return GraphOriginY - degrees * GraphScaleYPhase - offset * GraphScaleYPhase;
    }
    double yGroupDelay(double ms) const { return GraphOriginY + 4 * GroupDelayScaleY - ms * GroupDelayScaleY; }
};
Mapping mapView(const View& view, double W, double H);

// Sizes of the frame and its labels that the layout starts from (twips).
struct FrameSizes {
    double frameWidth = 0, frameHeight = 0;
    double ampLabelLeft = 0, ampLabelWidth = 0, ampLabelHeight = 0;  // LblAmpGraph(0); 10 as wide
    double freqLabelWidth = 0, freqLabelHeight = 0;
    double px = 15, py = 15;                                          // twips per pixel
};

struct Line {
    double x1, y1, x2, y2;
};

// One drawing of the grid: plot place, lines and the places and captions of the labels.
struct Grid {
    double plotLeft = 0, plotTop = 0, plotWidth = 0, plotHeight = 0;  // in the frame
    Mapping mapping;
    std::vector<Line> lines;                         // frame first, then grid, in drawing order
    std::array<QString, 7> levelCaptions;            // LblAmpGraph(k) and (10 + k)
    std::array<double, 7> levelTop{};                // both columns
    double leftColumnLeft = 0, rightColumnLeft = 0;
    std::array<double, 5> freqLabelLeft{};           // 20, 100, 1000, 10000, 20000 Hz
    double freqLabelTop = 0;
};
Grid DrawXoverGraphGrid(const View& view, const FrameSizes& sizes);

// The read-out for a point of the plot, clamped into it first; an empty text for an unknown view.
QString XoverReadoutText(const View& view, const Mapping& mapping, double x, double y);
// The short single-precision form in the user's locale: "-12.5", "1000", "10009.98".
QString shortNumber(double value);

// A curve: connected runs of points.
using Polyline = std::vector<std::array<double, 2>>;
// Magnitude on the log axis, a phase on the view's axis (offset in degrees), a group delay on the
// log axis. With `gate`, a group-delay point is drawn only where `magnitude` is at or above
// `threshold`, and a run that starts again comes in flat from the grid point before it.
std::vector<Polyline> magnitudeTrace(const Mapping& m, const std::vector<float>& magnitude);
std::vector<Polyline> phaseTrace(const Mapping& m, const std::vector<float>& degrees, int32_t offset);
std::vector<Polyline> groupDelayTrace(const Mapping& m, const std::vector<float>& ms,
                                      const std::vector<float>* magnitude, float threshold);

// Picture1(0): paints the last grid and traces it was given; reports the mouse in twips.
class XoverGraphPicture : public QWidget {
    Q_OBJECT
public:
    struct Trace {
        std::vector<Polyline> runs;
        uint32_t bgr = 0;
    };
    explicit XoverGraphPicture(QWidget* parent = nullptr);
    void setPlot(std::vector<Line> grid, std::vector<Trace> traces);
    const std::vector<Trace>& traces() const { return m_traces; }
    const std::vector<Line>& gridLines() const { return m_grid; }

signals:
    void mouseDown(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<Line> m_grid;
    std::vector<Trace> m_traces;
};

}  // namespace editor::XoverGraph
