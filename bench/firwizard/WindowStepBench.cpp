// One step of the IR window length on the measure page: the IR windowed again, its plot arrays,
// the response on the frequency grid and both graphs drawn, against the bare redraw of the two
// graphs, in turns in one run. The goal is 30 ms a step.
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardState.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace editor::firwizard;

static void BM_WindowStepVsBareRedraw(benchmark::State& state) {
    WizardModule::reset();
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    // A measured loudspeaker as the measurement returns it: peak 100 ms in, 1.1 s long.
    const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 1);
    s.MeasuredIr.assign(52800, 0.0);
    for (size_t i = 0; i < room.size() && 4800 + i < s.MeasuredIr.size(); ++i) s.MeasuredIr[4800 + i] = room[i];
    s.MeasurePath = -1;
    QImage time(w.UC_GraphIRFIRTime->size(), QImage::Format_RGB32);
    QImage frequency(w.UC_GraphIRFIRFreq->size(), QImage::Format_RGB32);
    auto drawBoth = [&] {
        w.UC_GraphIRFIRTime->render(&time);
        w.UC_GraphIRFIRFreq->render(&frequency);
    };
    using Clock = std::chrono::steady_clock;
    double step = 0, bare = 0;
    int16_t length = 30;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.WinLenStep = length = length == 30 ? 31 : 30;
        w.ApplyIrWindow();
        drawBoth();
        const auto t1 = Clock::now();
        w.UC_GraphIRFIRTime->PlotAllGraph();
        w.UC_GraphIRFIRFreq->PlotAllGraph();
        drawBoth();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(time.bits());
        benchmark::DoNotOptimize(frequency.bits());
        step += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bare += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["step_ms"] = step / n;
    state.counters["bare_redraw_ms"] = bare / n;
    state.counters["step_over_bare"] = bare > 0 ? step / bare : 0;
}
BENCHMARK(BM_WindowStepVsBareRedraw)->Unit(benchmark::kMillisecond);
