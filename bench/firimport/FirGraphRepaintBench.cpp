// One step of a threshold drag in the FIR import window's phase view: the threshold moves, the
// graph's grid and curve are rebuilt and painted. Against it, in turns in one run, the same curve
// points painted as one polyline. The step should stay within a frame (16 ms).
#include "bench/support/BenchStats.h"
#include "editor/firimport/FormExternalFIRPhase.h"
#include "editor/sat/FrmOutXoverModeGraph.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QSlider>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

using editor::firimport::FormExternalFIRPhase;

namespace {

// A 1024-tap low pass, its peak at tap 200: a response that falls under the threshold in the top
// octaves, so the phase curve breaks and steps back in as the threshold moves.
std::vector<double> lowPassTaps() {
    std::vector<double> taps(1024, 0.0);
    for (int n = 0; n < 1024; ++n) {
        const double t = n - 200.0;
        const double sinc = t == 0 ? 1.0 : std::sin(std::numbers::pi * 0.25 * t) / (std::numbers::pi * 0.25 * t);
        const double window = n < 400 ? 0.5 - 0.5 * std::cos(std::numbers::pi * n / 400.0) : 0.0;
        taps[size_t(n)] = 0.25 * sinc * window;
    }
    return taps;
}

}  // namespace

static void BM_ThresholdDragStepVsPolyline(benchmark::State& state) {
    FormExternalFIRPhase window(1, 0);
    auto& model = window.model();
    const std::vector<double> taps = lowPassTaps();
    model.FirShown = editor::firimport::ComputeTapResponse(taps);
    model.FirLatencyMs = editor::firimport::GetTapLatency(taps);
    model.PhaseCurves = editor::firimport::PrepareSamplesFIRPhase(model.FirShown.phaseDeg, model.FirLatencyMs);
    model.GroupDelay = editor::firimport::ComputeGroupDelay(model.FirShown.phaseDeg);
    window.OptionGraph_Click(1);
    window.TextThrPhase_MouseDown(1000);

    QImage image(window.Picture1->size(), QImage::Format_RGB32);
    // The peer: every point the view draws, joined as one polyline.
    QPolygonF line;
    for (const auto& run : window.graph().curves)
        for (const auto& p : run.points) line << QPointF(p[0], p[1]);

    using Clock = std::chrono::steady_clock;
    std::vector<double> steps, peers;
    float y = 1000;
    bool up = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Up and down the middle of the range, one decibel a move.
        y += up ? -15.0f : 15.0f;
        window.TextThrPhase_MouseMove(y);
        window.Picture1->render(&image);
        const auto t1 = Clock::now();
        {
            QPainter painter(&image);
            image.fill(Qt::black);
            painter.scale(1.0 / 15, 1.0 / 15);
            QPen pen(Qt::red);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.drawPolyline(line);
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(image.bits());
        if (window.SliderThrPhase->value() <= 10) up = false;
        if (window.SliderThrPhase->value() >= 30) up = true;
        steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        peers.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double step = benchsupport::median(steps), peer = benchsupport::median(peers);
    state.counters["drag_step_ms"] = step;
    state.counters["polyline_ms"] = peer;
    state.counters["step_over_polyline"] = peer > 0 ? step / peer : 0;
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_ThresholdDragStepVsPolyline)->Unit(benchmark::kMillisecond);
