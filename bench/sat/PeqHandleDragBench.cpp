// One step of a band-handle drag in a SAT edit window (offscreen): the mouse move on the handle,
// the band's command 5 to a simulated unit over loopback and its reply (and to a linked unit when
// the argument is 1), the band's response, the channel total, the graph's rebuild and the repaint
// of what changed. The goal is one screen frame, 16 ms.
#include "bench/sat/SatHandleDrag.h"
#include "editor/graphs/SatGraph.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace editor;
using satbench::dragPoint;
using satbench::moveHandleTo;

void BM_PeqHandleDragStep(benchmark::State& state) {
    satbench::SatWindowOnUnits units;
    if (!units.start(int(state.range(0)) + 1)) {
        state.SkipWithError("simulated units or the window did not start");
        return;
    }
    constexpr int16_t kBand = 4;
    QWidget* handle = units.window->Label5[kBand];
    const int w = units.window->Picture1->width(), h = units.window->Picture1->height();
    moveHandleTo(handle, handle->pos() + QPoint(4, 4), Qt::LeftButton, QEvent::MouseButtonPress);
    units.clear();
    units.counter.paints = 0;
    int step = 0;
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        moveHandleTo(handle, dragPoint(step++, w, h), Qt::LeftButton, QEvent::MouseMove);
        QApplication::processEvents();
    }
    const double steps = double(state.iterations());
    moveHandleTo(handle, handle->pos() + QPoint(4, 4), Qt::NoButton, QEvent::MouseButtonRelease);
    if (steps == 0) return;
    const double stepMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStart).count() / steps;
    state.counters["step_ms"] = stepMs;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
    state.counters["plot_paints_per_step"] = double(units.counter.paints) / steps;
}
BENCHMARK(BM_PeqHandleDragStep)->Arg(0)->Arg(1)->ArgName("linked")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
