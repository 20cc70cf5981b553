#pragma once
#include "zaz/plots/CurveSource.h"
#include "zaz/plots/MeasureRanges.h"
#include "zaz/plots/PlotScales.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace measureplot {

// A measurement with known extremes: `samples` response samples from `firstSecond` at 48 kHz, and
// curves on a linear 0..24000 Hz axis of `bins` points that run from `low` to `high` between
// 10 Hz and 22000 Hz (the magnitude, unwrapped phase and group delay each their own pair).
struct Measurement {
    size_t samples = 4800, bins = 2049;
    double firstSecond = -0.01;
    double magnitudeLow = -12, magnitudeHigh = 6;
    double unwrappedLow = -700, unwrappedHigh = 40;
    double delayLow = 1, delayHigh = 8;
};

inline std::vector<double> ramp(const std::vector<double>& hz, double low, double high) {
    std::vector<double> y(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        const double f = std::clamp(hz[i], 10.0, 22000.0);
        y[i] = low + (high - low) * (f - 10) / 21990;
    }
    return y;
}

inline void fill(const Measurement& m, zaz::plots::CalcResultArrays& s = zaz::plots::calcResults()) {
    s.IrTime.resize(m.samples), s.IrTimeLin.resize(m.samples), s.IrTimeLog.resize(m.samples);
    for (size_t i = 0; i < m.samples; ++i) {
        const double t = m.firstSecond + double(i) / 48000;
        s.IrTime[i] = t;
        s.IrTimeLin[i] = t < 0 ? 0 : 0.8 * std::exp(-t * 300) * std::cos(t * 6000);
        s.IrTimeLog[i] = 20 * zaz::plots::SafeLog10(std::abs(s.IrTimeLin[i]));
    }
    s.IrFreq.resize(m.bins), s.IrFreqLog.resize(m.bins);
    for (size_t i = 0; i < m.bins; ++i) {
        s.IrFreq[i] = 24000.0 * double(i) / double(m.bins - 1);
        s.IrFreqLog[i] = zaz::plots::SafeLog10(s.IrFreq[i]);
    }
    s.IrMagn = ramp(s.IrFreq, m.magnitudeLow, m.magnitudeHigh);
    s.IrPhaseUnwrap = ramp(s.IrFreq, m.unwrappedLow, m.unwrappedHigh);
    s.IrPhase.resize(m.bins);
    for (size_t i = 0; i < m.bins; ++i) s.IrPhase[i] = std::remainder(s.IrPhaseUnwrap[i], 360.0);
    s.IrGroupDelay = ramp(s.IrFreq, m.delayLow, m.delayHigh);
}

// What the window does with a measurement, in its order: the time ranges and a restart of every
// history, the frequency ranges and another restart, then drawing off, the five curves of types
// 0, 1, 2, 4, 3 in slot 0, and drawing on, which draws each plot once.
template <typename Plot>
void show(const Measurement& m, const std::vector<Plot*>& plots, int32_t colour) {
    fill(m);
    zaz::plots::setMeasureTimeRanges(zaz::plots::calcResults());
    for (Plot* plot : plots) plot->ReInitUndo();
    zaz::plots::setMeasureFrequencyRanges(zaz::plots::calcResults());
    for (Plot* plot : plots) plot->ReInitUndo();
    for (Plot* plot : plots)
        if (plot->ucPlotEnabled()) plot->set_ucPlotEnabled(false);
    for (Plot* plot : plots)
        for (int16_t type : {0, 1, 2, 4, 3}) plot->AddCurve(0, type, colour);
    for (Plot* plot : plots)
        if (!plot->ucPlotEnabled()) plot->set_ucPlotEnabled(true);
}

}  // namespace measureplot
