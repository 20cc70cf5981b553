// Apply in "ZAZ Settings" with the nine calculate, listen and verify plots drawn from curves of the
// engine's sizes (the palette taken, the nine recolourings with their redraws, the colour file
// written), against the nine plots' redraws alone, in turns in one run: what applying adds to
// drawing the plots once.
#include "BenchWindow.h"

#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/FrmZAZSettings.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;
using zaz::FrmWizZunfeld;
namespace PC = zaz::ModZAZPlotCalcolate;
namespace S = zaz::state;

// Returns n values within 8 of level: a slow wave of 6 plus a ripple of 2. The seed scales the
// slow wave's frequency and shifts the ripple's phase, so different seeds give different curves. A
// level of -3 stays between -11 and 5.
std::vector<double> wobble(size_t n, double level, double seed) {
    std::vector<double> v(n);
    for (size_t k = 0; k < n; ++k) v[k] = level + 6 * std::sin(double(k) * 0.0007 * seed) + 2 * std::sin(double(k) * 0.37 + seed);
    return v;
}

// Axes of 16385 points and responses of 65536 samples for every curve of the three families.
void fillCurves() {
    S::CalcResultArrays& s = S::calcResults();
    // The pairs hold pointers, so the resize and the fill act on the shared arrays themselves.
    for (auto [hz, logHz] : {std::pair{&s.IrFreq, &s.IrFreqLog}, std::pair{&s.IrCFreq, &s.IrCFreqLog},
                             std::pair{&s.ZazFreq, &s.ZazFreqLog}}) {
        hz->resize(16385), logHz->resize(16385);
        platform::roomeq::BuildFrequencyAxes(*hz, *logHz);
    }
    // Counts on through all the groups below and is never reset, so no two curves share a seed:
    // IrMagn gets 1, IrCMagn 2, and the first time curve, IrTimeLin, 28.
    double seed = 1;
    for (auto* y : {&s.IrMagn, &s.IrCMagn, &s.IrCsMagn, &s.ZazMagn, &s.IrCEqMagn, &s.IrCsEqMagn, &s.TargetMagn,
                    &s.PostEqMagn, &s.TargetPostEqMagn, &s.IrPhase, &s.IrCPhase, &s.IrCsPhase, &s.ZazPhase,
                    &s.IrCEqPhase, &s.IrCsEqPhase, &s.IrPhaseUnwrap, &s.IrCPhaseUnwrap, &s.IrCsPhaseUnwrap,
                    &s.ZazPhaseUnwrap, &s.IrCEqPhaseUnwrap, &s.IrCsEqPhaseUnwrap, &s.IrGroupDelay, &s.IrCGroupDelay,
                    &s.IrCsGroupDelay, &s.ZazGroupDelay, &s.IrCEqGroupDelay, &s.IrCsEqGroupDelay})
        *y = wobble(16385, -3, seed++);
    for (auto* t : {&s.IrTime, &s.IrCTime, &s.IrCWinTime, &s.ZazTime, &s.IrCEqTime}) {
        t->resize(65536);
        platform::roomeq::BuildTimeAxis(*t, -0.1);
    }
    for (auto* y : {&s.IrTimeLin, &s.IrCTimeLin, &s.ZazTimeLin, &s.IrCEqTimeLin}) *y = wobble(65536, 0, seed++);
    for (auto* y : {&s.IrTimeLog, &s.IrCTimeLog, &s.ZazTimeLog, &s.IrCEqTimeLog}) *y = wobble(65536, -60, seed++);
    s.IrCWinShape.assign(65536, 1.0);
    // Both comparison sets copy their axes from the arrays filled above, so this loop has to come
    // after them.
    for (S::ComparisonCurves* c : {&s.ListenCurves, &s.VerifyCurves}) {
        c->FreqAxisLin = s.IrCFreq, c->FreqAxisLog = s.IrCFreqLog;
        c->ZazFreqAxisLin = s.IrCFreq, c->ZazFreqAxisLog = s.IrCFreqLog;
        for (auto* y : {&c->IrcMod, &c->IrcsMod, &c->ZazMod, &c->IrcEqMod, &c->IrcsEqMod, &c->TargetMod, &c->PostEqMod,
                        &c->TargetPostEqMod, &c->IrcPhase, &c->IrcsPhase, &c->ZazPhase, &c->IrcEqPhase, &c->IrcsEqPhase,
                        &c->IrcPhaseUnWr, &c->IrcsPhaseUnWr, &c->ZazPhaseUnWr, &c->IrcEqPhaseUnWr, &c->IrcsEqPhaseUnWr,
                        &c->IrcGroupDly, &c->IrcsGroupDly, &c->ZazGroupDly, &c->IrcEqGroupDly, &c->IrcsEqGroupDly})
            *y = wobble(16385, -5, seed++);
        for (auto* t : {&c->TimeAxis, &c->ZazTimeAxis, &c->IrcEqTimeAxis}) *t = s.IrTime;
        for (auto* y : {&c->IrcTimeLin, &c->ZazTimeLin, &c->IrcEqTimeLin}) *y = wobble(65536, 0, seed++);
        for (auto* y : {&c->IrcTimeDb, &c->ZazTimeDb, &c->IrcEqTimeDb}) *y = wobble(65536, -60, seed++);
    }
    // front() and back() need the time axis already filled; on an empty vector they would be
    // undefined.
    s.IrTimeFirst = s.IrTime.front(), s.IrTimeLast = s.IrTime.back();
    for (size_t i = 0; i < 3; ++i) {
        zaz::plots::plotRanges().PlotRangeMagnitude[i] = {10, 22000, 0, 0, -15, 15};
        zaz::plots::plotRanges().PlotRangeTime[i] = {s.IrTime.front(), s.IrTime.back(), 0, 0, 0, 0};
    }
}

// Every trace of every type handed over, drawing off meanwhile.
template <typename Plot, typename Add> void feed(Plot* plot, Add add) {
    plot->set_ucPlotEnabled(false);
    // TraceCounts is used as the highest trace index, not a count: a value of 5 hands over the six
    // traces 0 to 5.
    for (int16_t type : {0, 1, 2, 4, 3})
        for (int16_t trace = 0; trace <= plot->model().TraceCounts[size_t(type)]; ++trace) add(*plot, trace, type);
    plot->set_ucPlotEnabled(true);
}

// Draws nine plots once as preparation, then in each turn times one Apply and one plain redraw of
// the same nine. Everything the plots need is in place before the loop, so a turn contains only
// these two steps and the choice of palette.
void BM_ApplyColoursToNinePlotsVsRedraw(benchmark::State& state) {
    QTemporaryDir dir;
    benchwindow::prepare(dir.path());
    // Curves of the benchmark's own: no response for the engine, no delivery to draw.
    auto& h = zaz::windowHooks();
    // The hooks are replaced before the window is built, so that whatever its construction or the
    // page change calls already meets these versions.
    h.CreateAudioMeasurer = [](FrmWizZunfeld&) {};
    h.LoadLastIr = [](FrmWizZunfeld&) { return false; };
    h.DataAvailable = [](FrmWizZunfeld&) {};
    auto window = std::make_unique<FrmWizZunfeld>();
    window->resize(1600, 1000);
    window->show();
    window->SelectPage(2);
    // Has to come before the feeding below, which passes trace and type numbers but no samples.
    fillCurves();
    for (zaz::plots::UCPlotCalcolate* plot : window->UCPlot1)
        feed(plot, [](zaz::plots::UCPlotCalcolate& p, int16_t trace, int16_t type) {
            // The type selects a colour list and the trace number is the index into it. The listen
            // and verify plots below are given no colour with their curves.
            const auto& colours = PC::state().CalcTraces.colours[size_t(PC::colourListOfType(type))];
            p.AddCurve(trace, type, int32_t(colours[size_t(trace)]));
        });
    for (zaz::plots::UCPlotListen* plot : window->UCPlotListen1)
        feed(plot, [](zaz::plots::UCPlotListen& p, int16_t trace, int16_t type) { p.AddCurve_Listen(trace, type); });
    for (zaz::plots::UCPlotVerify* plot : window->UCPlotVerify1)
        feed(plot, [](zaz::plots::UCPlotVerify& p, int16_t trace, int16_t type) { p.AddCurve_Verify(trace, type); });
    // Three plots of each kind, gathered through the base type so that one loop can redraw them
    // all. The window keeps owning them, so the pointers are good only until it is destroyed.
    std::vector<zaz::plots::UCPlotCalcolate*> nine(window->UCPlot1.begin(), window->UCPlot1.end());
    nine.insert(nine.end(), window->UCPlotListen1.begin(), window->UCPlotListen1.end());
    nine.insert(nine.end(), window->UCPlotVerify1.begin(), window->UCPlotVerify1.end());

    // Destroyed before the window that owns it.
    auto settings = std::make_unique<zaz::FrmZAZSettings>(*window);
    PC::CurvePaletteColours other = PC::kDefaultCurvePalette;
    // The exclusive or flips bits in each of the three low bytes, so no entry can equal its
    // default: 0x00FFFFFF becomes 0x00EFDFCF. The top byte stays as it is.
    for (uint32_t& c : other) c ^= 0x00102030;
    std::vector<double> applied, redrawn;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;  // every Apply is a change
        // The first turn applies the changed palette, the second the default one, and so on. The
        // assignment is made before the clock is read, so only the applying is timed.
        settings->WorkColors = flip ? other : PC::kDefaultCurvePalette;
        double c0 = threadCpuMs();
        settings->ApplyTraceColorSettings();
        applied.push_back(threadCpuMs() - c0);
        c0 = threadCpuMs();
        // Runs after the Apply in the same turn, so both measurements draw the same curves in the
        // same colours.
        for (zaz::plots::UCPlotCalcolate* plot : nine) plot->RedrawPlot();
        redrawn.push_back(threadCpuMs() - c0);
    }
    const double appliedMs = median(applied), redrawnMs = median(redrawn);
    state.counters["apply_cpu_ms"] = appliedMs;
    state.counters["redraw_cpu_ms"] = redrawnMs;
    // A ratio of 1 would mean that applying costs no more than one redraw of the nine plots; 30 ms
    // against 20 ms gives 1.5.
    state.counters["apply_over_redraw"] = redrawnMs > 0 ? appliedMs / redrawnMs : 0;
    // The dialog was built on a reference to the window, so it goes first. The window follows
    // while the temporary folder still exists, since dir is declared earlier and is destroyed at
    // the end of the function.
    settings.reset();
    window->close();
    window.reset();
}

}  // namespace

// Twenty turns apply each of the two palettes ten times.
BENCHMARK(BM_ApplyColoursToNinePlotsVsRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
