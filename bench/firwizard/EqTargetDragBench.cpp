// One step of a marker drag on the EQ-target window's graph (the band handed to the engine's
// designer, the target taken back, every curve redrawn and painted) against the bare redraw of
// the same graph with nothing changed, in turns in one run. The goal: a step within 15 ms.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/FrmFIREq.h"
#include "editor/firwizard/WizardObjects.h"
#include "platform/audio/IrView.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace editor;
using namespace editor::firwizard;

static void BM_EqTargetDragStepVsRedraw(benchmark::State& state) {
    constexpr int16_t kDevice = 1;
    EditState::state().CurrentDevice = kDevice;
    DeviceImages::SetDefaultFirEqTarget(kDevice);
    DeviceImages::state().FirEqTargets[kDevice].EqBypass = 0;
    // A designed FIR, so that all three curves are drawn.
    std::unique_ptr<FirDesigner> designer = WizardObjects::makeFirDesigner();
    std::vector<double> ir(52800, 0.0);
    const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Lr4Speaker, 1);
    std::copy(room.begin(), room.begin() + 48000, ir.begin() + 4800);
    std::vector<double> windowed = platform::audio::IrView::window(ir, 1, 5000);
    int32_t rate = 48000;
    double latency = 4.0, zero = 0.0;
    designer->compute(windowed, rate, 10, 250, 10000, latency, 2, 1, 8.0, 20.0, zero);
    FrmFIREq w(*designer);
    w.ImgShowCursor_Click();
    w.Label5_MouseDown(3, 80, 80);

    // Painted into an image: the window is never shown, so a repaint would draw nothing.
    QImage canvas(w.Picture1->size(), QImage::Format_RGB32);
    using Clock = std::chrono::steady_clock;
    double drag = 0, redraw = 0;
    int step = 0;
    for (auto _ : state) {
        // Up and down across the gain range, one slider step at a time.
        const int dy = (step++ % 40 < 20) ? -57 : 57;
        const auto t0 = Clock::now();
        w.Label5_MouseMove(3, 80 + 7, 80 + dy);
        w.Picture1->render(&canvas);
        const auto t1 = Clock::now();
        w.RedrawEqTargetGraph();
        w.Picture1->render(&canvas);
        const auto t2 = Clock::now();
        drag += std::chrono::duration<double, std::milli>(t1 - t0).count();
        redraw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    w.Label5_MouseUp(3);
    const double n = double(state.iterations());
    state.counters["drag_step_ms"] = drag / n;
    state.counters["bare_redraw_ms"] = redraw / n;
    state.counters["drag_over_redraw"] = redraw > 0 ? drag / redraw : 0;
}
BENCHMARK(BM_EqTargetDragStepVsRedraw)->Unit(benchmark::kMillisecond)->Iterations(200);
