// A delivery of the engine with every group new, taken into the store and drawn by the following
// tick on the six calculate and measure plots, against the six plots' redraw alone, in turns in
// one run: what taking over the results and marking the traces add to drawing them.
#include "bench/zaz/window/BenchWindow.h"
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/ResultDelivery.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;
using zaz::FrmWizZunfeld;
namespace S = zaz::state;

void BM_DeliveryToSixPlotsVsRedraw(benchmark::State& state) {
    QTemporaryDir dir;
    auto window = benchwindow::openOnRoom(dir.path(), platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1));
    if (!window) {
        state.SkipWithError("the engine gave no correction");
        return;
    }
    const platform::roomeq::EngineResults results = window->gAudio().gZaz()->results();
    platform::roomeq::ResultFlags all;
    all.ir = all.irC = all.irCs = all.target = all.postEq = all.targetPostEq = all.zaz = all.corrCurveMagn =
        all.corrCurvePhase = true;
    const std::array<zaz::plots::UCPlotCalcolate*, 6> plots{window->UCPlot1[0],   window->UCPlot1[1],
                                                            window->UCPlot1[2],   window->UCPlotMis[0],
                                                            window->UCPlotMis[1], window->UCPlotMis[2]};
    std::vector<double> delivered, redrawn;
    for (auto _ : state) {
        double c0 = threadCpuMs();
        S::takeDelivery(results, all, S::correctionState().ZazSetup, S::gridTables(), S::calcResults(), false);
        window->TimerPlot_Timer();
        delivered.push_back(threadCpuMs() - c0);
        c0 = threadCpuMs();
        for (zaz::plots::UCPlotCalcolate* plot : plots) plot->RedrawPlot();
        redrawn.push_back(threadCpuMs() - c0);
    }
    const double deliveredMs = median(delivered), redrawnMs = median(redrawn);
    state.counters["delivery_cpu_ms"] = deliveredMs;
    state.counters["redraw_cpu_ms"] = redrawnMs;
    state.counters["delivery_over_redraw"] = redrawnMs > 0 ? deliveredMs / redrawnMs : 0;
    window->abandon();
    window.release();
}

}  // namespace

BENCHMARK(BM_DeliveryToSixPlotsVsRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
