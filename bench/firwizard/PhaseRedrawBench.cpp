// The phase view of the wizard's graph with its three traces: the control's full redraw (the
// grid, a segment per pair of points with its style, painted) against the same points painted
// as one polyline per trace, in turns in one run.
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/UCWizardModel.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

using editor::firwizard::UCWizardModel;

namespace {

constexpr int kPoints = 6827;

// Three traces on the response grid: a measured-looking IR, a FIR with a latency, their product.
void loadTraces(UCWizardModel& m) {
    std::vector<double> f(kPoints), amp(kPoints), ir(kPoints), fir(kPoints), both(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        f[size_t(i)] = i * 48000.0 / 16384.0;
        const double delay = -360.0 * f[size_t(i)] * 4096 / 48000;
        ir[size_t(i)] = delay + 40 * std::sin(i / 300.0) - f[size_t(i)] * 0.02;
        fir[size_t(i)] = delay - 360.0 * f[size_t(i)] * 96 / 48000;
        both[size_t(i)] = ir[size_t(i)] + fir[size_t(i)] - delay;
        amp[size_t(i)] = -60 + 30 * std::cos(i / 500.0);
    }
    const std::vector<double> mf{20, 20000}, mv{0, 0};
    m.LoadSamplesIR(0, mv, mf, mv, mf, ir, amp, f, 0);
    m.LoadSamplesFIR(0, mv, mf, mv, mf, fir, amp, f, 2.0);
    m.LoadSamplesIRFIR(0, mv, mf, mv, mf, both, amp, f, 2.0);
    m.ResetFlags(0, -1);
    m.SetView(2);
}

}  // namespace

static void BM_PhaseRedrawVsPolylines(benchmark::State& state) {
    UCWizardModel model;
    loadTraces(model);
    QImage image(500, 338, QImage::Format_RGB32);
    // The peer: the same drawn points of each trace, one polyline each.
    model.PlotAllGraph();
    std::vector<QPolygonF> lines(3);
    for (const auto& s : model.drawing.traces) {
        const size_t k = s.colour.g == 0 ? 0 : (s.colour.r == 0 ? 1 : 2);
        if (lines[k].isEmpty()) lines[k] << QPointF(s.x1, s.y1);
        lines[k] << QPointF(s.x2, s.y2);
    }
    using Clock = std::chrono::steady_clock;
    double full = 0, peer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            model.PlotAllGraph();
            QPainter painter(&image);
            image.fill(QColor(32, 32, 32));
            editor::firwizard::paintDrawing(painter, model.drawing, 1.0 / 15);
        }
        const auto t1 = Clock::now();
        {
            QPainter painter(&image);
            image.fill(QColor(32, 32, 32));
            painter.scale(1.0 / 15, 1.0 / 15);
            for (const QPolygonF& line : lines) {
                QPen pen(Qt::red, 2);
                pen.setCosmetic(true);
                painter.setPen(pen);
                painter.drawPolyline(line);
            }
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(image.bits());
        full += std::chrono::duration<double, std::milli>(t1 - t0).count();
        peer += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["redraw_ms"] = full / n;
    state.counters["polylines_ms"] = peer / n;
    state.counters["redraw_over_polylines"] = peer > 0 ? full / peer : 0;
}
BENCHMARK(BM_PhaseRedrawVsPolylines)->Unit(benchmark::kMillisecond);
