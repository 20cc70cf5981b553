/*
 * Converts between picture pixels and the values that cursors edit, with free functions that keep
 * no state. The frequency pair shares one axis description and checks it through usable(); the
 * segment functions build on that pair and on SegmentSlope. For an IR window drag, irDragFrame
 * comes first, irDragLimits turns its times into columns, and irDraggedTime turns the held column
 * back into a time using the same frame.
 */
#include "zaz/plots/cursors/CursorGeometry.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zaz::plots {

namespace {

bool linearAxis(const FrequencyAxisPixels& axis) { return axis.linLog == 1; }
double spanOf(const FrequencyAxisPixels& axis) { return linearAxis(axis) ? axis.scale.LinSpan : axis.scale.LogSpan; }

// Whole numbers up to 1e7 fit a single exactly, so a rounded column survives the narrowing.
double clipped(double pixels) { return std::clamp(pixels, -kCursorPixelClip, kCursorPixelClip); }

// The g format drops trailing zeros: 1234.50 with a comma separator becomes "1234,5". A negative
// zero is written as "0".
std::string shortText(double value, int digits, char separator) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    std::string text = buffer;
    if (text == "-0") text = "0";
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = separator;
    return text;
}

}  // namespace

bool FrequencyAxisPixels::usable() const {
    const double span = spanOf(*this);
    return std::isfinite(span) && span > 0 && std::isfinite(width) && width > 0;
}

// On a logarithmic axis with LogFMin 1, LogSpan 3 and width 600, 1000 Hz lands at (3 - 1) * 600 /
// 3 = 400.
std::optional<float> FreqToPixelX(const FrequencyAxisPixels& axis, double hz) {
    if (!axis.usable() || !std::isfinite(hz)) return std::nullopt;
    const double offset = linearAxis(axis) ? hz - axis.scale.LinFMin : SafeLog10(hz) - axis.scale.LogFMin;
    return float(platform::roundHalfEven(clipped(offset * axis.width / spanOf(axis))));
}

std::optional<double> PixelXToFreq(const FrequencyAxisPixels& axis, double x) {
    if (!axis.usable() || !std::isfinite(x)) return std::nullopt;
    const double part = x * spanOf(axis) / axis.width;
    const double hz = linearAxis(axis) ? axis.scale.LinFMin + part : std::pow(10.0, axis.scale.LogFMin + part);
    // A column far to the right can overflow the power of ten, and that gives no frequency.
    if (!std::isfinite(hz)) return std::nullopt;
    return hz;
}

// At height 300, 6 dB is row 150 - 60 * 0.5 = 120, and PixelYToGain(300, 120) leads back to 6.
double GainToPixelY(double height, double gainDb) { return height / 2 - gainDb * 10 * (height / 600); }

std::optional<double> PixelYToGain(double height, double row) {
    if (!(height > 0) || !std::isfinite(row)) return std::nullopt;
    return (height / 2 - row) / (height / 600) * 0.1;
}

double PercentToPixelY(double height, double percent) {
    // At height 400 a percent is 2 pixels, so 50 % is row 300 - 100 = 200. The factor passes
    // through a single here but not in PixelYToPercent, so a round trip may differ in the last
    // digits.
    return 0.75 * height - percent * double(float(height / 200));
}

std::optional<double> PixelYToPercent(double height, double row) {
    if (!(height > 0) || !std::isfinite(row)) return std::nullopt;
    return (0.75 * height - row) * 200 / height;
}

float SegmentLevelOfRow(double zeroRow, double pixelsPerDb, double yShift, double row) {
    // With no usable scale the answer is the level that row zeroRow would have.
    if (!(pixelsPerDb > 0)) return float(-yShift);
    return float(platform::roundHalfEvenTo((zeroRow - row) / pixelsPerDb - yShift, 2));
}

std::optional<float> SegmentFreqOfColumn(const FrequencyAxisPixels& axis, double x) {
    const std::optional<double> hz = PixelXToFreq(axis, x);
    if (!hz) return std::nullopt;
    // The clamp keeps the value within a single's range. A result of 0 is replaced because
    // SegmentSlope divides by the start frequency and takes a logarithm of the ratio.
    const auto whole = float(platform::roundHalfEven(std::clamp(*hz, -1.0e30, 1.0e30)));
    return whole == 0 ? 0.1f : whole;
}

// From 1000 to 4000 Hz with a rise of 24 dB the span is 2 octaves and the slope 12. Equal
// frequencies give 0 instead of a division by zero.
double SegmentSlope(double f1, double f2, double level1, double level2) {
    const double span = SafeLog2(f2 / f1);
    if (span == 0 || !std::isfinite(span)) return 0;
    return platform::roundHalfEvenTo((level2 - level1) / span, 1);
}

// Take 1000 to 2000 Hz with a rise of 150 dB: the limit of 100 needs 1.5 octaves. A dragged start
// goes to floor(2000 / 2.828) = 707 Hz. A dragged stop goes to 2828 Hz, and its rise is recomputed
// from that whole frequency: 149.98, cut to 149 dB. The test uses the slope rounded to one
// decimal, so 100.04 still passes.
std::optional<SlopeLimited> LimitSegmentSlope(bool stopMarker, double f1, double f2, double level1, double level2) {
    const double slope = SegmentSlope(f1, f2, level1, level2);
    if (std::abs(slope) <= 100) return std::nullopt;
    const double limited = slope > 0 ? 100 : -100;
    const double octaves = (level2 - level1) / limited;
    if (!stopMarker) return SlopeLimited{limited, std::floor(f2 / std::pow(2.0, octaves)), 0};
    const double stop = std::floor(std::pow(2.0, octaves) * f1);
    return SlopeLimited{limited, stop, std::trunc(limited * SafeLog2(stop / f1))};
}

std::optional<IrDragFrame> irDragFrame(double xMin, double xMax, double shiftMs, double width) {
    const double span = xMax - xMin;
    if (!std::isfinite(span) || !(span > 0) || !(width > 0) || !std::isfinite(shiftMs)) return std::nullopt;
    // A positive shift moves the left edge to an earlier time: xMin 0 with 5 ms gives t0 = -0.005.
    return IrDragFrame{xMin - shiftMs / 1000, width / span};
}

IrDragLimits irDragLimits(int16_t line, const IrDragFrame& frame, double refTime, double timeStart, double timeEnd) {
    const auto column = [&](double t) { return float(clipped((t - frame.t0) * frame.pixelsPerSecond)); };
    if (line == 0) return {column(refTime - 0.002), column(timeStart < -0.1 ? -0.1 : timeStart)};
    return {column(refTime + 0.002), column(timeEnd > 0.5 ? 0.5 : timeEnd)};
}

double irDraggedTime(int16_t line, const IrDragFrame& frame, const IrDragLimits& limits, double p, double xMax,
                     double shiftMs) {
    if (line == 0) {
        if (limits.inner < p) p = limits.inner;
        if (limits.outer > p) p = limits.outer;
        const double start = platform::roundHalfEvenTo(frame.t0 + p / frame.pixelsPerSecond, 6);
        return start < frame.t0 ? frame.t0 : start;
    }
    if (limits.inner > p) p = limits.inner;
    if (limits.outer < p) p = limits.outer;
    const double stop = platform::roundHalfEvenTo(frame.t0 + p / frame.pixelsPerSecond, 6);
    const double rightEdge = xMax - shiftMs / 1000;
    return stop > rightEdge ? rightEdge : stop;
}

std::string IrWindowReadOut(double start, double stop, char separator) {
    return "x0=" + doubleShortText(start * 1000, separator) + "ms; x1=" + doubleShortText(stop * 1000, separator) +
           "ms; Lenght=" + doubleShortText((stop - start) * 1000, separator) + "ms";
}

std::string doubleShortText(double value, char separator) { return shortText(value, 15, separator); }
// Seven digits hide the widening to double: 0.1f is about 0.10000000149 as a double but is written
// "0.1".
std::string singleShortText(float value, char separator) { return shortText(double(value), 7, separator); }

}  // namespace zaz::plots
