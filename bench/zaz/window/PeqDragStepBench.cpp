// One drag step of a target PEQ marker in the running window, on the calculate page of a room
// the engine has corrected: the plot's step, the grid row, the markers of all three plots and the
// hand-over of the target to the engine. Against the plot's own step in the same run (the same
// marker moved by the same offsets, its events going nowhere): what the window's side adds.
#include "bench/zaz/window/BenchWindow.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/cursors/CursorWidgets.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;
namespace S = zaz::state;
using zaz::plots::UCPlotCalcolate;

void BM_PeqDragStepInWindowVsPlot(benchmark::State& state) {
    QTemporaryDir dir;
    auto window = benchwindow::openOnRoom(dir.path(), platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1));
    if (!window) {
        state.SkipWithError("the engine gave no correction");
        return;
    }
    // Every plot on magnitude with its Target trace; PEQ row 0 at 1 kHz, 0 dB, selected.
    auto& row = S::gridTables().TabEQTarget.Rows[0];
    row = {"1000", "0", "1", -1, -1, -1};
    S::gridTables().TabEQTarget.LastRow = 0;
    auto& filter = S::correctionState().ZazSetup.target.filters[0];
    filter.frequency = 1000, filter.gain = 0, filter.q = 1, filter.on = true;
    for (UCPlotCalcolate* plot : window->UCPlot1) {
        plot->MenuPlotType(1);
        plot->model().TraceTables[1][4].visible = -1;
        plot->set_ucShowCursor(true);
        plot->SetFocusPEQ(0);
    }
    UCPlotCalcolate& plot = *window->UCPlot1[1];
    QWidget* marker = plot.LabelTarget[0];
    if (!marker->isVisible()) {
        state.SkipWithError("the marker is not shown");
        return;
    }
    // The hand stays where the user holds it while the marker moves under it.
    QPointF hand = QPointF(marker->pos()) + QPointF(4, 4);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        const QPointF local = hand - QPointF(marker->pos());
        QMouseEvent event(type, local, marker->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(marker, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    const auto step = [&](double dx) {
        hand += QPointF(dx, -dx / 4);
        send(QEvent::MouseMove, Qt::LeftButton);
        plot.Timer1_Timer();
    };
    std::vector<double> inWindow, own;
    double direction = 6;
    uint64_t handOvers = 0;
    for (auto _ : state) {
        direction = -direction;  // back and forth, so the marker stays where it can move
        window->gAudio().gZaz()->clearJournal();
        double c0 = threadCpuMs();
        step(direction);
        inWindow.push_back(threadCpuMs() - c0);
        handOvers += !window->gAudio().gZaz()->journal().empty();
        plot.blockSignals(true);
        c0 = threadCpuMs();
        step(-direction);
        own.push_back(threadCpuMs() - c0);
        plot.blockSignals(false);
    }
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    const double stepMs = median(inWindow), ownMs = median(own);
    state.counters["step_ms"] = stepMs;
    state.counters["plot_own_ms"] = ownMs;
    state.counters["step_over_own"] = ownMs > 0 ? stepMs / ownMs : 0;
    state.counters["step_over_tick"] = stepMs / 10;
    state.counters["handed_over_share"] = double(handOvers) / double(inWindow.size());
    window->abandon();
    window.release();
}

}  // namespace

BENCHMARK(BM_PeqDragStepInWindowVsPlot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
