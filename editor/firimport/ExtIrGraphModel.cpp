/*
 * Turns the magnitude and phase of an impulse response into grid lines, labels and curve points.
 * LayExtIrLabels gives the labels of both graphs their starting text and places, and DrawExtIrGrid
 * then rewrites those of one graph and returns its scale. That scale has to be handed to
 * DrawExternalIrCurve for curves of the same graph, since both place values through yOf. Nothing
 * is kept here between calls; the only lasting state is the caller's label model.
 */
#include "editor/firimport/ExtIrGraphModel.h"

#include "platform/dsp/DeviceFilters.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace editor::firimport {
namespace {

constexpr uint32_t kGreen = 0x00FF00, kCyan = 0x00FFFF;

constexpr std::array<const char*, 5> kFrequencyCaptions{"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
constexpr std::array<float, 5> kFrequencyLabelLefts{280, 3220, 7460, 11600, 12800};
constexpr float kFrequencyLabelTop = 5310;
// Starting text for both graphs; DrawExtIrGrid replaces it with the magnitude or phase captions.
constexpr std::array<const char*, 7> kLaidOutCaptions{"+30", "+20", "+10", "0", "-10", "-20", "-30"};
constexpr float kRightLabelLeft = 13110;
constexpr std::array<const char*, 7> kMagnitudeCaptions{"+40", "+20", "0", "-20", "-40", "-60", "-80"};
constexpr std::array<const char*, 7> kPhaseCaptions{"+180", "+120", "+60", "0", "-60", "-120", "-180"};

bool isMagnitude(int16_t code) { return code == 0 || code == 2; }

// GraphZeroY is the middle of the picture on both graphs. For magnitude the middle stands for -20
// dB, hence the shift: at 4800 twips high the unit is 40 and GraphZeroY 2400, so 0 dB lies at
// 1600, +40 dB at 0 and -80 dB at 4800.
double yOf(bool magnitude, const ExtIrScale& s, double v) {
    return magnitude ? (s.GraphZeroY - s.GraphUnitMag * 20) - v * s.GraphUnitMag : s.GraphZeroY - v * s.ExtIrUnitPhase;
}

// Whole twips, half to even, held within what a 32-bit coordinate holds.
double wholeTwips(double v) { return std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0); }

}  // namespace

void LayExtIrLabels(graphs::ScaleLabels& labels) {
    for (int graph = 0; graph < 2; ++graph) {
        for (int k = 0; k < 7; ++k) {
            // The 800 is a sixth of the picture height and 98 is half the label height of 195,
            // rounded up. The first label gets 390 - 98 = 292, while DrawExtIrGrid computes 292.5
            // at the default size.
            const float top = float(kExtIrPictureTop + k * 800 - 98);
            labels.lay(graphs::indexedName("LblAmpGraph", 20 * graph + k), kLaidOutCaptions[size_t(k)], 0, top);
            labels.lay(graphs::indexedName("LblAmpGraph", 20 * graph + 10 + k), kLaidOutCaptions[size_t(k)],
                       kRightLabelLeft, top);
        }
        for (int i = 0; i < 5; ++i)
            labels.lay(graphs::indexedName("LblFreqGraph", 10 * graph + i), kFrequencyCaptions[size_t(i)],
                       kFrequencyLabelLefts[size_t(i)], kFrequencyLabelTop);
    }
}

ExtIrGrid DrawExtIrGrid(int16_t graph, double width, double height, graphs::ScaleLabels& labels, double pictureTop,
                        double labelHeight) {
    ExtIrGrid grid;
    // Graph 0 is the magnitude and any other number is drawn as phase, but the number also forms
    // the label indices, so only 0 and 1 match the labels laid out above.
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
    // 20 Hz to 20 kHz is three decades, so a width of 12600 gives 4200 twips per decade.
    s.GraphXScale = width / (platform::dsp::Log10OrFloor(20000) - platform::dsp::Log10OrFloor(20));

    // The first argument lies just inside the bottom edge: at 4800 twips high, -79.6 dB falls at y
    // = 4784.
    const std::array<double, 13> levels = magnitude ? graphs::GridLevels(-79.6, -80, 40) : graphs::GridLevels(-179, -180, 180);
    std::array<double, 13> ys{};
    for (size_t i = 0; i < levels.size(); ++i) ys[i] = yOf(magnitude, s, levels[i]);
    graphs::addLevelLines(grid.lines, width, ys);
    std::array<double, 28> xs = graphs::LogGridFrequencies(19880);
    // Dividing by 20 puts 20 Hz at x = 0; 200 Hz comes out at 4200 on a picture 12600 wide. The
    // curve uses the same mapping, so the two must change together.
    for (double& x : xs) x = platform::dsp::Log10OrFloor(x / 20) * s.GraphXScale;
    graphs::addFrequencyLines(grid.lines, xs, height, 0);

    // The row of frequency labels moves together, and only when its first label stands elsewhere.
    const int freq = 10 * graph;
    for (int i = 0; i < 5; ++i) labels.setLeft(graphs::indexedName("LblFreqGraph", freq + i), kFrequencyLabelLefts[size_t(i)]);
    const graphs::ScaleLabels::Label* first = labels.find(graphs::indexedName("LblFreqGraph", freq));
    if (!first || first->top != kFrequencyLabelTop)
        for (int i = 0; i < 5; ++i) labels.setTop(graphs::indexedName("LblFreqGraph", freq + i), kFrequencyLabelTop);

    const std::array<const char*, 7>& captions = magnitude ? kMagnitudeCaptions : kPhaseCaptions;
    const double base = pictureTop - labelHeight * 0.5;
    for (int k = 0; k < 7; ++k) {
        const std::string left = graphs::indexedName("LblAmpGraph", 20 * graph + k);
        const std::string right = graphs::indexedName("LblAmpGraph", 20 * graph + 10 + k);
        labels.setCaption(left, captions[size_t(k)]);
        labels.setCaption(right, captions[size_t(k)]);
    }
    // Each pair is centred on the line of its value; the right label follows the left one.
    for (int k = 0; k < 7; ++k) {
        // The label tops divide the height into six equal steps, matching the seven captions from
        // top to bottom.
        const float top = float(base + height * k / 6);
        const std::string left = graphs::indexedName("LblAmpGraph", 20 * graph + k);
        const graphs::ScaleLabels::Label* laid = labels.find(left);
        // The test is exact, on the single-precision value that setTop is given. Only the left
        // label is looked at, so code that moves a right label alone would not see it put back
        // here.
        if (laid && laid->top == top) continue;
        labels.setTop(left, top);
        labels.setTop(graphs::indexedName("LblAmpGraph", 20 * graph + 10 + k), top);
    }
    return grid;
}

graphs::PlotCurve DrawExternalIrCurve(int16_t code, const ExtIrScale& scale, std::span<const double> frequencies,
                                      std::span<const double> values) {
    graphs::PlotCurve curve;
    curve.rgb = code == 0 || code == 1 ? kGreen : kCyan;
    curve.width = 1;
    const bool magnitude = isMagnitude(code);
    // Surplus entries of the longer array are ignored.
    const size_t count = std::min(frequencies.size(), values.size());
    curve.points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double f = frequencies[i], v = values[i];
        if (!std::isfinite(f) || !std::isfinite(v)) continue;
        // Multiplying by 0.05 is the grid's division by 20. On a scale of 4200, 1 kHz gives
        // log10(50) * 4200 = 7135.7, stored as 7136. 0 Hz has no logarithm and is set just left of
        // the picture.
        const double x = f == 0 ? -1.0 : wholeTwips(platform::dsp::Log10OrFloor(f * 0.05) * scale.GraphXScale);
        // The scale must come from the graph of the same kind: a phase scale has GraphUnitMag 0,
        // which would flatten a magnitude curve into a level line.
        curve.points.push_back({x, wholeTwips(yOf(magnitude, scale, v))});
    }
    return curve;
}

ExtIrShown ShownSlotResponse(std::span<const float> magnitude, std::span<const float> phaseDegrees) {
    ExtIrShown shown;
    shown.ExtIrShownMagnitude.assign(magnitude.begin(), magnitude.end());
    shown.ExtIrShownPhase.reserve(phaseDegrees.size());
    // A stored 180 becomes 179, which keeps the curve one degree inside the graph's edges.
    for (float p : phaseDegrees) shown.ExtIrShownPhase.push_back(std::clamp(double(p), -179.0, 179.0));
    return shown;
}

}  // namespace editor::firimport
