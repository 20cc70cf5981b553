// The axes of a calculate plot: the picture cleared, the mapping of the shown type, grid lines
// and the places and captions of the axis labels.
#include "zaz/plots/PlotCalcolateModel.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

struct FrequencyMark {
    double hz;
    const char* text;  // labelled marks only
};
// 20..90 Hz, 100..900 Hz, 1..9 kHz, 10 kHz, 20 kHz.
constexpr std::array<FrequencyMark, 28> kFrequencyMarks{{
    {20, "20"}, {30, nullptr}, {40, nullptr}, {50, nullptr}, {60, nullptr}, {70, nullptr}, {80, nullptr},
    {90, nullptr}, {100, "100"}, {200, nullptr}, {300, nullptr}, {400, nullptr}, {500, nullptr},
    {600, nullptr}, {700, nullptr}, {800, nullptr}, {900, nullptr}, {1000, "1K"}, {2000, nullptr},
    {3000, nullptr}, {4000, nullptr}, {5000, nullptr}, {6000, nullptr}, {7000, nullptr}, {8000, nullptr},
    {9000, nullptr}, {10000, "10K"}, {20000, "20K"},
}};
constexpr const char* kWrappedPhaseTexts[7] = {"-180", "-120", "-60", "0", "+60", "+120", "+180"};

// Steps by span, first row whose limit the span does not pass.
struct StepRow {
    double upTo, step;
};
constexpr StepRow kTimeSteps[] = {{20, 0.001}, {100, 0.005}, {200, 0.01},  {500, 0.025},
                                  {1000, 0.05}, {2000, 0.1},  {4000, 0.2}, {INFINITY, 0.4}};  // ms, s
constexpr StepRow kUnwrappedSteps[] = {{360, 45},   {720, 60},    {2700, 180},
                                       {5400, 360}, {10800, 720}, {INFINITY, 1440}};  // degrees

template <size_t N>
double stepFor(const StepRow (&rows)[N], double span) {
    for (const StepRow& row : rows)
        if (span <= row.upTo) return row.step;
    return rows[N - 1].step;
}

// Multiples of `step`, every one from 0 up to hi first and then those below 0 down to lo, at
// most `count` of them. They count from 0 whatever the range, as every plot family reads time and
// group delay: a range away from 0 spends labels on multiples beyond its other limit, which fall
// outside the picture, and may show none inside it. A multiple on a limit counts as inside it.
std::vector<double> gridValues(double lo, double hi, double step, int count) {
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
    const double slack = step * 1e-6;
    for (double k = 0; int(ticks.size()) < count; ++k) {
        const double v = k * step;
        if (v > hi + slack) break;
        ticks.push_back(v);
    }
    for (double m = 1; int(ticks.size()) < count; ++m) {
        const double v = -m * step;
        if (v < lo - slack) break;
        ticks.push_back(v);
    }
    return ticks;
}

// A row that no result has written yet (every field 0) is drawn on the range the first result
// would give it, so that a plot without curves shows a readable frame instead of labels piled on
// each other. The table itself is left as it is.
bool unwritten(const PlotRangeRecord& r) {
    return r.XMin == 0 && r.XMax == 0 && r.YMinOriginal == 0 && r.YMaxOriginal == 0 && r.YMin == 0 && r.YMax == 0;
}

PlotRangeRecord startRange(RangeAxis axis) {
    switch (axis) {
    case RangeAxis::Time: return {0, 0.1, 0, 0, 0, 0};  // seconds
    case RangeAxis::Magnitude: return {10, 22000, 0, 0, -15, 15};
    case RangeAxis::PhaseUnwrapped: return {0, 0, -180, 180, -180, 180};
    case RangeAxis::GroupDelay: return {0, 0, -10, 10, -10, 10};
    }
    return {};
}

}  // namespace

PlotRangeRecord PlotCalcolateModel::rangeToDraw(RangeAxis axis) const {
    const PlotRangeRecord& row = rangeRow(axis);
    return unwritten(row) ? startRange(axis) : row;
}

std::string PlotCalcolateModel::text(double value, int decimals) const {
    return platform::decimalText(value, decimals, decimalSeparator);
}

void PlotCalcolateModel::horizontalLine(double row) {
    picture.gridLines.push_back({Mapping.PlotWidth, row, 0, row});
}

void PlotCalcolateModel::verticalLine(double x) {
    picture.gridLines.push_back({x, Mapping.PlotHeight - 1.0, x, 0});
}

void PlotCalcolateModel::twelfthGrid() {
    for (int k = 0; k <= 12; ++k) horizontalLine(double(float(k / 12.0) * (Mapping.PlotHeight - 1)));
}

void PlotCalcolateModel::sixRowLabel(int k, const std::string& caption) {
    Caption& label = LabelY[size_t(k)];
    label.place.top = Pic.top + k * 0.166666666666666 * Mapping.PlotHeight - LabelY[0].place.height / 2;
    label.place.left = 0;
    label.text = caption;
}

void PlotCalcolateModel::placeYLabel(int k, double row, const std::string& caption) {
    Caption& label = LabelY[size_t(k)];
    label.place.visible = true;
    label.place.top = Pic.top + row - LabelY[0].place.height / 2;
    label.place.left = 0;
    label.text = caption;
}

void PlotCalcolateModel::placeXLabel(int i, double x, const std::string& caption) {
    Caption& label = LabelX[size_t(i)];
    label.place.left = Pic.left + x - LabelX[0].place.width / 2;
    label.place.top = Pic.top + Mapping.PlotHeight + 3;
    label.text = caption;
}

bool PlotCalcolateModel::mapYRange(const PlotRangeRecord& range, double shift) {
    const double span = range.YMax - range.YMin;
    if (!usableSpan(span)) return false;
    Mapping.YScale = Mapping.PlotHeight / span;
    Mapping.YValueOffset = platform::roundHalfEvenTo(shift, 1);
    Mapping.YZeroRow = range.YMax * Mapping.YScale;
    return true;
}

void PlotCalcolateModel::labelledLines(const std::vector<double>& values) {
    for (size_t k = 0; k < size_t(kLabelYCount); ++k) {
        if (k >= values.size()) {
            LabelY[k].place.visible = false;
            continue;
        }
        const double row = Mapping.YZeroRow - values[k] * Mapping.YScale;
        horizontalLine(row);
        placeYLabel(int(k), row, text(values[k] - Mapping.YValueOffset, 1));
    }
}

void PlotCalcolateModel::DrawPlotAxes() {
    ++drawCount;
    layAxes();
}

void PlotCalcolateModel::DrawEmptyAxes() {
    ++emptyAxesCount;
    layAxes();
    mappingReady = false;  // nothing is to be placed on these axes
}

void PlotCalcolateModel::layAxes() {
    for (int k = 0; k < kLabelYCount; ++k) LabelY[size_t(k)].place.visible = k <= 6;
    for (int i = 0; i < kLabelXCount; ++i) LabelX[size_t(i)].place.visible = i <= 4;
    Mapping.PlotHeight = float(Pic.height);
    Mapping.PlotWidth = float(Pic.width);
    picture = PlotPicture{PicBackColour, {}, {}};
    mappingReady = false;
    percentCurveDrawn = false;
    const double height = Mapping.PlotHeight, width = Mapping.PlotWidth;

    switch (m_plotType) {
    case 0: {
        const PlotFamilyDescription& description = describe(m_family);
        if (LinLogFlags[0] == 1) {
            Mapping.YScale = height * 0.005;
            Mapping.YZeroRow = Mapping.YScale * 100;
        } else {
            Mapping.YScale = height * description.timeLevelScale;
            Mapping.YZeroRow = 0;
        }
        Mapping.YValueOffset = 0;
        twelfthGrid();
        for (int k = 0; k <= 6; ++k) {
            const int j = 6 - k;
            const double level = platform::roundHalfEven(j / 6.0 * -description.timeLevelBottom + description.timeLevelBottom);
            sixRowLabel(k, LinLogFlags[0] == 1 ? text(j / 3.0 - 1, 2) : text(level, 0));
        }
        const PlotRangeRecord range = rangeToDraw(RangeAxis::Time);
        const double spanMs = (range.XMax - range.XMin) * 1000;
        if (!usableSpan(spanMs)) return;
        Mapping.XScale = width / spanMs;
        const double step = stepFor(kTimeSteps, spanMs);
        const std::vector<double> ticks = gridValues(range.XMin, range.XMax, step, kLabelXCount);
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double x = float((ticks[i] - range.XMin) * 1000 * Mapping.XScale);
            verticalLine(x);
            LabelX[i].place.visible = true;
            placeXLabel(int(i), x, text((ticks[i] - TimeShift * 0.001) * 1000, 3));
        }
        for (size_t i = ticks.size(); i < size_t(kLabelXCount); ++i) LabelX[i].place.visible = false;
        mappingReady = true;
        return;
    }
    case 1: {
        const PlotRangeRecord range = rangeToDraw(RangeAxis::Magnitude);
        if (!SetFrequencyAxisRange(FrequencyScale, range.XMin, range.XMax)) return;
        Mapping.PeqGainUnit = Pic.height / 600;
        Mapping.PeqGainZeroRow = Pic.height / 2;
        const double span = range.YMax - range.YMin;
        if (!usableSpan(span)) return;
        Mapping.YScale = height / span;
        Mapping.YZeroRow = (1.0 - (0.0 - range.YMin) / span) * height;  // the row of 0 dB
        Mapping.YValueOffset = MagnitudeShift;
        twelfthGrid();
        const int decimals = span < 20 ? 2 : 1;
        for (int k = 0; k <= 6; ++k) {
            const int j = 6 - k;
            const double value = platform::roundHalfEvenTo(range.YMin + span * j * 0.166666666666666, 2);
            sixRowLabel(k, text(value - Mapping.YValueOffset, decimals));
        }
        drawFrequencyAxis(1);
        return;
    }
    case 2:
        Mapping.YScale = height / 360;
        Mapping.YZeroRow = Mapping.YScale * 180;
        Mapping.YValueOffset = 0;
        twelfthGrid();
        for (int k = 0; k <= 6; ++k) sixRowLabel(k, kWrappedPhaseTexts[6 - k]);
        drawFrequencyAxis(2);
        return;
    case 3: {
        const PlotRangeRecord range = rangeToDraw(RangeAxis::PhaseUnwrapped);
        if (!mapYRange(range, PhaseShift)) return;
        const double step = stepFor(kUnwrappedSteps, range.YMax - range.YMin);
        std::vector<double> values;
        for (int k = 0; k < kLabelYCount && range.YMax - k * step >= range.YMin; ++k)
            values.push_back(range.YMax - k * step);
        labelledLines(values);  // no twelfth grid: the labelled lines are the only ones
        drawFrequencyAxis(3);
        return;
    }
    case 4: {
        const PlotRangeRecord range = rangeToDraw(RangeAxis::GroupDelay);
        if (!mapYRange(range, GroupDelayShift)) return;
        double step = std::floor(0.1 * (range.YMax - range.YMin));
        if (step == 0) step = 1;
        labelledLines(gridValues(range.YMin, range.YMax, step, kLabelYCount));
        drawFrequencyAxis(4);
        return;
    }
    default: return;  // a cleared picture, no grid
    }
}

void PlotCalcolateModel::drawFrequencyAxis(int16_t type) {
    const bool linear = LinLogFlags[size_t(type)] == 1;
    const double u0 = linear ? FrequencyScale.LinFMin : FrequencyScale.LogFMin;
    Mapping.XScale = Mapping.PlotWidth * (linear ? FrequencyScale.InvLinSpan : FrequencyScale.InvLogSpan);
    int label = 0;
    for (size_t i = 0; i < kFrequencyMarks.size(); ++i) {
        const FrequencyMark& mark = kFrequencyMarks[i];
        // 30..90 Hz would crowd the left edge of a linear axis.
        if (linear && i >= 1 && i <= 7) continue;
        const double u = linear ? mark.hz - u0 : platform::roundHalfEvenTo(std::log10(mark.hz), 14) - u0;
        double x = platform::roundHalfEven(u * Mapping.XScale);
        if (i == kFrequencyMarks.size() - 1) x -= 1;  // 20 kHz stays inside the picture
        verticalLine(x);
        if (mark.text) {
            placeXLabel(label, x, mark.text);
            ++label;
        }
    }
    if (linear) LabelX[1].place.visible = false;
    mappingReady = true;
}

}  // namespace zaz::plots
