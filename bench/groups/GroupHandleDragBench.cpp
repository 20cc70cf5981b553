// One step of a band-handle drag on a group window (offscreen): the mouse move on the handle, the
// band stored and redrawn on the group graph, command 5 to each member that differs (simulated
// LEFT, RIGHT and SUB over loopback) and, with the argument 1, to a linked group's three members.
// In the same run the SAT window's own drag step is timed first: the group step should take one
// screen frame (16 ms) and at most three SAT steps.
#include "bench/sat/SatHandleDrag.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/graphs/SatGraph.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupGraph.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"

#include <QApplication>
#include <benchmark/benchmark.h>


namespace {

using namespace editor;

// Group g of units first (LEFT), first + 1 (RIGHT), first + 2 (SUB taking the EQ), window open.
void formGroup(int16_t g, int16_t first, int16_t link) {
    GroupRecord& r = Groups::state().ZelvoGroups[size_t(g)];
    r.InUse = -1;
    r.Layout = 1;
    r.EqOnSub = -1;
    r.Name = QStringLiteral("G%1").arg(g);
    r.Link[1] = link;
    for (int k = 0; k < 3; ++k) {
        const int16_t d = int16_t(first + k);
        r.Role[size_t(k)] = d;
        r.Member[size_t(d)] = -1;
    }
    ModGroups::ShowGroupWindow(g);
}

void BM_GroupHandleDragStep(benchmark::State& state) {
    const double satMs = satbench::satHandleStepMs();
    const bool linked = state.range(0) == 1;
    satbench::SimulatedUnits units;
    satbench::SimulatedUnits::resetModules();
    installHooks();
    const bool connected = units.connect(2, 0, 1) && units.connect(1, 1, 3) &&
                           (!linked || (units.connect(2, 0, 4) && units.connect(1, 1, 6)));
    if (satMs <= 0 || !connected) {
        state.SkipWithError("simulated units or the windows did not start");
        return;
    }
    formGroup(0, 1, linked ? -1 : 0);
    if (linked) formGroup(1, 4, -1);
    FrmEditZelvoGroup* window = ModGroups::View::windowOf(0);
    window->ImgWinBtn_Click(1);
    window->LabelCursor_Click();
    QApplication::processEvents();
    constexpr int16_t kBand = 2;
    QWidget* handle = window->Label5[kBand];
    const int w = window->Picture1->width(), h = window->Picture1->height();
    units.clear();
    const double stepMs = satbench::dragOncePerIteration(state, handle, QPoint(4, 4), w, h);
    if (stepMs <= 0) return;
    const double steps = double(state.iterations());
    state.counters["step_ms"] = stepMs;
    state.counters["sat_step_ms"] = satMs;
    state.counters["ratio_to_sat"] = stepMs / satMs;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
    ModGroups::reset();
}
BENCHMARK(BM_GroupHandleDragStep)->Arg(0)->Arg(1)->ArgName("linked")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
