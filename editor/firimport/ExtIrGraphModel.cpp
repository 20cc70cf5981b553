#include "editor/firimport/ExtIrGraphModel.h"

#include "platform/dsp/DeviceFilters.h"

#include <algorithm>
#include <cmath>

namespace editor::firimport {
namespace {

constexpr uint32_t kGreen = 0x00FF00, kCyan = 0x00FFFF;

constexpr std::array<double, 28> kLineFrequencies{20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                                  300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                                  4000, 5000, 6000, 7000, 8000, 9000, 10000, 19880};
constexpr std::array<const char*, 7> kMagnitudeCaptions{"+40", "+20", "0", "-20", "-40", "-60", "-80"};
constexpr std::array<const char*, 7> kPhaseCaptions{"+180", "+120", "+60", "0", "-60", "-120", "-180"};

bool isMagnitude(int16_t code) { return code == 0 || code == 2; }

double yOf(bool magnitude, const ExtIrScale& s, double v) {
    return magnitude ? (s.GraphZeroY - s.GraphUnitMag * 20) - v * s.GraphUnitMag : s.GraphZeroY - v * s.ExtIrUnitPhase;
}

// Whole twips, half to even, held within what a 32-bit coordinate holds.
double wholeTwips(double v) { return std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0); }

}  // namespace

ExtIrGrid DrawExtIrGrid(int16_t graph, double width, double height, double pictureTop, double labelHeight) {
    ExtIrGrid grid;
    const bool magnitude = graph == 0;
    ExtIrScale& s = grid.scale;
    // The units are single-precision values, as the labels and curves of the window expect.
    if (magnitude) {
        const float unit = float(height / 120);
        s.GraphUnitMag = unit;
        s.GraphZeroY = float(60.0f * unit);
    } else {
        const float unit = float(height / 360);
        s.ExtIrUnitPhase = unit;
        s.GraphZeroY = float(180.0f * unit);
    }
    s.GraphXScale = width / (platform::dsp::Log10OrFloor(20000) - platform::dsp::Log10OrFloor(20));

    const auto across = [&](double value) {
        const double y = yOf(magnitude, s, value);
        grid.lines.push_back({width, y, 0, y});
    };
    across(magnitude ? -79.6 : -179.0);
    for (int n = 1; n <= 12; ++n) across(magnitude ? 10.0 * n - 80 : 30.0 * n - 180);
    for (double f : kLineFrequencies) {
        const double x = platform::dsp::Log10OrFloor(f / 20) * s.GraphXScale;
        grid.lines.push_back({x, height, x, 0});
    }

    grid.freqLabelLefts = {280, 3220, 7460, 11600, 12800};
    grid.freqLabelTop = 5310;
    grid.captions = magnitude ? kMagnitudeCaptions : kPhaseCaptions;
    const double base = pictureTop - labelHeight * 0.5;
    for (int k = 0; k < 7; ++k) grid.labelTops[size_t(k)] = float(base + height * k / 6);
    return grid;
}

graphs::PlotCurve DrawExternalIrCurve(int16_t code, const ExtIrScale& scale, std::span<const double> frequencies,
                                      std::span<const double> values) {
    graphs::PlotCurve curve;
    curve.rgb = code == 0 || code == 1 ? kGreen : kCyan;
    curve.width = 1;
    const bool magnitude = isMagnitude(code);
    const size_t count = std::min(frequencies.size(), values.size());
    curve.points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double f = frequencies[i], v = values[i];
        if (!std::isfinite(f) || !std::isfinite(v)) continue;
        const double x = f == 0 ? -1.0 : wholeTwips(platform::dsp::Log10OrFloor(f * 0.05) * scale.GraphXScale);
        curve.points.push_back({x, wholeTwips(yOf(magnitude, scale, v))});
    }
    return curve;
}

ExtIrShown ShownSlotResponse(std::span<const float> magnitude, std::span<const float> phaseDegrees) {
    ExtIrShown shown;
    shown.ExtIrShownMagnitude.assign(magnitude.begin(), magnitude.end());
    shown.ExtIrShownPhase.reserve(phaseDegrees.size());
    for (float p : phaseDegrees) shown.ExtIrShownPhase.push_back(std::clamp(double(p), -179.0, 179.0));
    return shown;
}

}  // namespace editor::firimport
