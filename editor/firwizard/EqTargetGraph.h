#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The EQ-target window's graph as numbers: where its curves, grid lines, band markers and gain
// handles lie, what a marker drag and the pointer read-out give. The window paints and moves
// what these return; nothing here draws.
namespace editor::firwizard::EqTargetGraph {

// The picture, twips; the curves are drawn on it in pixels: 855 across three decades from
// 20 Hz, 273 down for +18 to -18 dB.
constexpr int kWidthTwips = 12830;
constexpr int kHeightTwips = 4090;
constexpr int kTwipsPerPixel = 15;
constexpr double kPixelsPerDecade = 285.0;
constexpr double kZeroDbPixel = 136.5;
constexpr double kPixelsPerDb = 273.0 / 36.0;
constexpr int kGridMarginTwips = 20;

// Gain rows of a band: the slider runs 1 (+12 dB) to 49 (-12 dB) in 0.5 dB steps; the gain
// handle beside it and the band's marker on the graph sit at the slider's position.
constexpr int kSliderPositions = 49;
constexpr int kZeroDbPosition = 25;
constexpr int kHandleTopTwips = 720, kHandleSpanTwips = 1220;
constexpr int kMarkerTopTwips = 620, kMarkerSpanTwips = 2720;
constexpr int kMarkerHalfWidthTwips = 60;
constexpr int kMarkerSizeTwips = 160;
// A marker's centre stays between about 50 Hz and 20 kHz.
constexpr int kMarkerCentreMinTwips = 1730;

double gainOfPosition(int position);  // (49 - position) / 2 - 12
// The nearest position to 24 - 2 gain, plus 1, halves to even; gains beyond +-12 dB are held.
int positionOfGain(double gainDb);
int markerTop(int position);  // twips, truncated
int markerLeft(double hz);    // twips: the frequency lies kMarkerHalfWidthTwips right of it

// The x of every whole hertz from 20 to 20000, built once, so drawing computes no logarithm.
// A frequency is looked up at its nearest whole hertz, held within the table.
double curveX(double hz);
int curveY(double db);  // pixels, rounded

enum Curve : int { Target = 0, Fir = 1, IrFir = 2 };

struct Segment {
    int x0, y0, x1, y1;
    bool thin;  // the dotted 1-pixel pen: IR x FIR below 200 Hz
};

// One redraw: the designer's points up to the first one above 20 kHz, each curve's values kept
// by whole hertz (a later point at the same hertz replaces an earlier one) and drawn point by
// point. A curve whose array does not hold a value for every frequency (the FIR and IR x FIR
// before any calculation) is not drawn.
class Curves {
public:
    void load(const std::vector<double>& freqHz, const std::vector<double>& target, const std::vector<double>& fir,
              const std::vector<double>& irFir);
    bool has(Curve curve) const { return m_has[size_t(curve)]; }
    size_t pointCount() const { return m_points; }
    double valueAt(Curve curve, double hz) const;  // the whole-hertz table, 0 where nothing was stored
    // The lines of a curve as the pen draws them: points below 20 Hz only move the pen (to x -10),
    // so the first drawn line starts at the left edge. Empty for a curve not held.
    std::vector<Segment> segments(Curve curve) const;

private:
    std::vector<double> m_freq;
    size_t m_points = 0;
    std::array<std::vector<double>, 3> m_byHertz;
    std::array<bool, 3> m_has{};
};

// The grid, twips: seven level lines (+18 to -18 dB) and the 28 frequency lines from 20 Hz to
// 20 kHz, inside a 20-twip margin.
struct Line {
    int x0, y0, x1, y1;
};
std::vector<Line> gridLines(int widthTwips = kWidthTwips, int heightTwips = kHeightTwips);

// A marker drag: the pointer moved by (dx, dy) twips from where the marker was pressed.
struct MarkerStep {
    int left = 0, top = 0;  // the marker, its top snapped to the slider grid
    int position = 0;       // the slider
    double gainDb = 0.0;
    double freqHz = 0.0;    // whole hertz, truncated
};
MarkerStep dragMarker(int left, int top, int dx, int dy);

// The read-out at a point of the picture (twips): level and frequency, each to one decimal.
struct Readout {
    double levelDb = 0.0, freqHz = 0.0;
    int x = 0, y = 0;  // the point, held inside the grid
};
Readout readout(int x, int y, int widthTwips = kWidthTwips, int heightTwips = kHeightTwips);
// Where the read-out label goes for that point: below or above the pointer by the level, right or
// left of it by the frequency, keeping its place where the bands overlap. Twips.
void placeReadout(const Readout& r, int labelWidth, int labelHeight, int& left, int& top);

}  // namespace editor::firwizard::EqTargetGraph
