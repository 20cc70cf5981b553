#pragma once
#include "CalcPlotFixture.h"

#include "zaz/plots/CurveSource.h"
#include "zaz/plots/PlotScales.h"

#include <cmath>
#include <vector>

namespace comparisonplot {

// Curves of one set on a log-spaced 10..22000 Hz axis of `bins` points (the same for the
// equalized ones) and a response of `samples` samples from -10 ms at 48 kHz; every curve of the
// set sits at its own level `level + k` so that the traces differ.
inline void fill(zaz::plots::ComparisonCurves& c, double level, size_t bins = 513, size_t samples = 960) {
    c.FreqAxisLin.resize(bins), c.FreqAxisLog.resize(bins);
    for (size_t i = 0; i < bins; ++i) {
        c.FreqAxisLog[i] = 1 + std::log10(2200.0) * double(i) / double(bins - 1);
        c.FreqAxisLin[i] = std::pow(10.0, c.FreqAxisLog[i]);
    }
    c.ZazFreqAxisLin = c.FreqAxisLin, c.ZazFreqAxisLog = c.FreqAxisLog;
    std::vector<std::vector<double>*> curves{&c.IrcMod,     &c.IrcsMod,      &c.ZazMod,        &c.IrcEqMod,
                                             &c.IrcsEqMod,  &c.TargetMod,    &c.PostEqMod,     &c.TargetPostEqMod,
                                             &c.IrcPhase,   &c.IrcsPhase,    &c.ZazPhase,      &c.IrcEqPhase,
                                             &c.IrcsEqPhase, &c.IrcPhaseUnWr, &c.IrcsPhaseUnWr, &c.ZazPhaseUnWr,
                                             &c.IrcEqPhaseUnWr, &c.IrcsEqPhaseUnWr, &c.IrcGroupDly, &c.IrcsGroupDly,
                                             &c.ZazGroupDly, &c.IrcEqGroupDly, &c.IrcsEqGroupDly};
    for (size_t k = 0; k < curves.size(); ++k) curves[k]->assign(bins, level + double(k % 5));
    for (auto* axis : {&c.TimeAxis, &c.ZazTimeAxis, &c.IrcEqTimeAxis}) {
        axis->resize(samples);
        for (size_t i = 0; i < samples; ++i) (*axis)[i] = -0.01 + double(i) / 48000;
    }
    for (auto* lin : {&c.IrcTimeLin, &c.ZazTimeLin, &c.IrcEqTimeLin}) {
        lin->resize(samples);
        for (size_t i = 0; i < samples; ++i) (*lin)[i] = i == 480 ? 1 : 0;  // peak-normalised
    }
    for (auto* db : {&c.IrcTimeDb, &c.ZazTimeDb, &c.IrcEqTimeDb}) {
        db->resize(samples);
        for (size_t i = 0; i < samples; ++i) (*db)[i] = i == 480 ? 0 : -150;
    }
}

// Sets every curve of one plot type (1, 3 or 4) of the set to values from `low` to `high`.
inline void spread(zaz::plots::ComparisonCurves& c, int type, double low, double high) {
    const auto set = [&](std::vector<double>& y) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = low + (high - low) * double(i) / double(y.size() - 1);
    };
    if (type == 1)
        for (auto* y : {&c.IrcMod, &c.IrcsMod, &c.ZazMod, &c.IrcEqMod, &c.IrcsEqMod, &c.TargetMod, &c.PostEqMod,
                        &c.TargetPostEqMod})
            set(*y);
    if (type == 3)
        for (auto* y : {&c.IrcPhaseUnWr, &c.IrcsPhaseUnWr, &c.ZazPhaseUnWr, &c.IrcEqPhaseUnWr, &c.IrcsEqPhaseUnWr}) set(*y);
    if (type == 4)
        for (auto* y : {&c.IrcGroupDly, &c.IrcsGroupDly, &c.ZazGroupDly, &c.IrcEqGroupDly, &c.IrcsEqGroupDly}) set(*y);
}

// The window's start-up of a plot of a family, then the type it is to show, drawing off.
inline void startUp(zaz::plots::PlotCalcolateModel& model, int16_t index, int16_t type,
                    const std::array<int16_t, 5>& counts) {
    model.set_ucPlotIdx(index);
    EXPECT_TRUE(model.InitCurve(counts[0], counts[1], counts[2], counts[3], counts[4]));
    model.set_ucPlotType(3);
    model.InitPlot(index, 0, false);
    model.set_ucPlotType(type);
}

// The LISTEN page's order on one model: drawing off, every trace of the types 0, 1, 2, 4, 3
// added, drawing on, the histories restarted.
template <typename Add>
void feedModel(zaz::plots::PlotCalcolateModel& model, Add add) {
    model.set_ucPlotEnabled(false);
    for (int16_t type : {0, 1, 2, 4, 3})
        for (int16_t trace = 0; trace <= model.TraceCounts[size_t(type)]; ++trace) add(model, trace, type);
    model.set_ucPlotEnabled(true);
    model.ReInitUndo();
}

// The LISTEN page's order for a family's plots: drawing off, every trace of the types 0, 1, 2, 4,
// 3 added, drawing on (one redraw), the histories restarted.
template <typename Plot, typename Add>
void feed(const std::vector<Plot*>& plots, Add add) {
    for (Plot* plot : plots)
        if (plot->ucPlotEnabled()) plot->set_ucPlotEnabled(false);
    for (Plot* plot : plots)
        for (int16_t type : {0, 1, 2, 4, 3})
            for (int16_t trace = 0; trace <= plot->model().TraceCounts[size_t(type)]; ++trace) add(*plot, trace, type);
    for (Plot* plot : plots)
        if (!plot->ucPlotEnabled()) plot->set_ucPlotEnabled(true);
    for (Plot* plot : plots) plot->ReInitUndo();
}

}  // namespace comparisonplot
