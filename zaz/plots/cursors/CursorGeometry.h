#pragma once
#include "zaz/plots/PlotScales.h"

#include <cstdint>
#include <optional>
#include <string>

// How the calculate plots' editing cursors turn values into pixels of the picture and back: the
// frequency columns, the PEQ gain rows, the percent rows of the correction points, the dB rows
// of the segment markers, the slope limit of a segment and the IR window's limits. Every function
// answers nothing, rather than a pixel, where an axis has no positive span or a value is not
// finite, and clips in double before it narrows to a single. No Qt.
namespace zaz::plots {

// Pixels far enough outside any picture to stand for "off the picture" in a single.
constexpr double kCursorPixelClip = 1.0e7;

// The X axis of a frequency type: the extent SetFrequencyAxisRange stored, its mode (1 linear,
// any other value logarithmic) and the picture width in pixels.
struct FrequencyAxisPixels {
    FrequencyAxisScale scale;
    int16_t linLog = 0;
    double width = 0;
    bool usable() const;
};

// Column of `hz`, rounded half to even: 0 at the axis minimum, `width` at its maximum.
std::optional<float> FreqToPixelX(const FrequencyAxisPixels& axis, double hz);
// Frequency at column `x`, unrounded.
std::optional<double> PixelXToFreq(const FrequencyAxisPixels& axis, double x);

// The fixed PEQ gain scale: 0 dB at half the height, 30 dB over half of it.
double GainToPixelY(double height, double gainDb);
std::optional<double> PixelYToGain(double height, double row);

// The correction points' percent scale: 0 % at 0.75 of the height, 100 % at 0.25.
double PercentToPixelY(double height, double percent);
std::optional<double> PixelYToPercent(double height, double row);

// The segment markers' dB rows on the plot's magnitude range: zeroRow = row of 0 dB,
// pixelsPerDb from the range's span; the level is rounded to two decimals as a single.
float SegmentLevelOfRow(double zeroRow, double pixelsPerDb, double yShift, double row);
// The frequency of a segment marker's column: whole Hz as a single, 0 taken as 0.1.
std::optional<float> SegmentFreqOfColumn(const FrequencyAxisPixels& axis, double x);

// A segment's slope in dB per octave from its two ends, one decimal; 0 for a zero span.
double SegmentSlope(double f1, double f2, double level1, double level2);
// Where a dragged marker goes when the slope would pass 100 dB per octave: the frequency that
// makes it +-100 (whole Hz rounded down) and, for the stop marker, its rise in whole dB. Nothing
// while the slope is within the limit.
struct SlopeLimited {
    double slope;      // +100 or -100
    double frequency;  // the new start (start marker) or stop (stop marker), Hz
    double rise;       // stop marker: whole dB above the start; start marker: 0
};
std::optional<SlopeLimited> LimitSegmentSlope(bool stopMarker, double f1, double f2, double level1, double level2);

// The IR window drag's pixel frame: the time at the picture's left edge and pixels per second.
struct IrDragFrame {
    double t0 = 0;
    double pixelsPerSecond = 0;
};
// The frame of a time range xMin..xMax s shifted by shiftMs, on a picture `width` pixels wide.
// Nothing when the span is not positive.
std::optional<IrDragFrame> irDragFrame(double xMin, double xMax, double shiftMs, double width);
// The inner limit (on the reference side, 2 ms from it) and the outer one (the response's first
// sample, not before -0.1 s, or its last, not after 0.5 s), in pixels as singles.
struct IrDragLimits {
    float inner = 0, outer = 0;
};
IrDragLimits irDragLimits(int16_t line, const IrDragFrame& frame, double refTime, double timeStart, double timeEnd);
// A dragged line's column `p` held within its limits (the outer one winning), then its time to
// whole microseconds held on the picture; the line's new time, s.
double irDraggedTime(int16_t line, const IrDragFrame& frame, const IrDragLimits& limits, double p, double xMax,
                     double shiftMs);

// The read-out of the IR window: "x0=...ms; x1=...ms; Lenght=...ms".
std::string IrWindowReadOut(double start, double stop, char separator);

// A number as the program writes a Double (at most 15 significant digits) or a Single (7), in
// the shortest form with the given separator.
std::string doubleShortText(double value, char separator);
std::string singleShortText(float value, char separator);

}  // namespace zaz::plots
