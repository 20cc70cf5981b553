// A calculate plot's redraw against the bare floor: the same points mapped inline and drawn as
// one polyline a curve into a cleared image of the same size, in turns in one run. The drag
// timer steps every 10 ms, so a redraw must stay well under that.
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/ui/Units.h"
#include "zaz/plots/CurveSource.h"
#include "zaz/plots/MeasureRanges.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/plots/cursors/CursorWidgets.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;

using namespace zaz::plots;
namespace Tables = zaz::ModZAZPlotCalcolate;

QApplication& application() {
    static int argc = 1;
    static char name[] = "zaz_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

std::vector<double> wobble(size_t n, double level, double seed) {
    std::vector<double> v(n);
    for (size_t k = 0; k < n; ++k)
        v[k] = level + 6 * std::sin(double(k) * 0.0007 * seed) + 2.5 * std::sin(double(k) * 0.37 + seed);
    return v;
}

// Curves of the engine's sizes: axis A 32769 points, axes B and C 16385, an IR of 65536 samples.
void fillResults() {
    CalcResultArrays& s = calcResults();
    const auto axes = [](size_t n, std::vector<double>& hz, std::vector<double>& logHz) {
        hz.resize(n), logHz.resize(n);
        platform::roomeq::BuildFrequencyAxes(hz, logHz);
    };
    axes(32769, s.IrFreq, s.IrFreqLog);
    axes(16385, s.IrCFreq, s.IrCFreqLog);
    s.ZazFreq = s.IrCFreq, s.ZazFreqLog = s.IrCFreqLog;
    s.IrMagn = wobble(32769, -3, 1);
    s.IrCMagn = wobble(16385, -4, 2), s.IrCsMagn = wobble(16385, -5, 3);
    s.TargetMagn = wobble(16385, 0, 4), s.ZazMagn = wobble(16385, 2, 5), s.IrCEqMagn = wobble(16385, -1, 6);
    s.PostEqMagn = wobble(16385, 1, 7), s.TargetPostEqMagn = wobble(16385, 1.5, 8);
    s.IrCsEqMagn = wobble(16385, -0.5, 9);
    s.ZazCorrCurveMagn.resize(16385);
    for (size_t k = 0; k < 16385; ++k) s.ZazCorrCurveMagn[k] = 0.5 + 0.5 * std::sin(double(k) * 0.002);
    s.IrTime.resize(65536);
    platform::roomeq::BuildTimeAxis(s.IrTime, -0.1);
    s.IrTimeLog = wobble(65536, -60, 10);
    s.IrTimeLin = wobble(65536, 0, 11);
    for (size_t i = 0; i < 3; ++i) {
        plotRanges().PlotRangeMagnitude[i] = {10, 22000, 0, 0, -15, 15};
        plotRanges().PlotRangeTime[i] = {s.IrTime.front(), s.IrTime.back(), 0, 0, 0, 0};
    }
}

struct Scene {
    std::unique_ptr<UCPlotCalcolate> plot;
    QImage bareImage;
    std::vector<QPointF> barePoints;  // kept between turns, as the plot keeps its buffers
};

Scene makeScene(int16_t type, int width, int height) {
    application();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    resetCalcPlots();
    fillResults();
    calcPlotShared().CorrCurveView = {-1, 0};
    Scene scene;
    scene.plot = std::make_unique<UCPlotCalcolate>();
    UCPlotCalcolate& plot = *scene.plot;
    // A control whose picture is width x height: the labels and toolbar take 46 and 45 pixels.
    plot.show();
    plot.resize(int(width + 34 + 10.8) + 1, height + 45);
    plot.set_ucPlotIdx(0);
    plot.InitCurve(4, 9, 6, 6, 6);
    plot.set_ucPlotType(3);
    plot.InitPlot(0, 0, false);
    // Every trace a type can draw, not the default choice of two.
    for (size_t t = 0; t < 5; ++t)
        for (TraceRecord& record : plot.model().TraceTables[t]) record.visible = t == 0 || record.index != 2 ? -1 : 0;
    plot.set_ucPlotType(type);
    const auto& lists = Tables::traceLists(Tables::Family::Calculate);
    if (type == 1)
        for (int16_t trace = 0; trace <= 9; ++trace) plot.AddCurve(trace, 1, int32_t(lists.colours[1][size_t(trace)]));
    else
        plot.AddCurve(0, 0, int32_t(lists.colours[0][0]));
    plot.set_ucPlotEnabled(true);
    scene.bareImage = QImage(plot.image().size(), QImage::Format_RGB32);
    return scene;
}

// One curve of the floor: its points mapped in one loop and drawn as one one-pixel polyline, the
// cheapest line the painter draws.
void bareCurve(QPainter& painter, std::vector<QPointF>& points, const std::vector<double>& x,
               const std::vector<double>& y, double u0, double xScale, double zeroRow, double yScale, uint32_t colour) {
    points.resize(std::min(x.size(), y.size()));
    for (size_t i = 0; i < points.size(); ++i) points[i] = QPointF((x[i] - u0) * xScale, zeroRow - y[i] * yScale);
    painter.setPen(QPen(platform::bgrColor(colour), 0));
    painter.drawPolyline(points.data(), int(points.size()));
}

// The floor: every drawn curve's points mapped in one loop and drawn as one polyline.
void drawBare(const PlotCalcolateModel& m, QImage& image, std::vector<QPointF>& points) {
    const CalcResultArrays& s = calcResults();
    image.fill(Qt::black);
    QPainter painter(&image);
    const auto draw = [&](const std::vector<double>& x, const std::vector<double>& y, double u0, double xScale,
                          double zeroRow, double yScale, uint32_t colour) {
        bareCurve(painter, points, x, y, u0, xScale, zeroRow, yScale, colour);
    };
    const PlotMapping& map = m.Mapping;
    if (m.ucPlotType() == 1) {
        const double u0 = m.FrequencyScale.LogFMin, yScale = map.PlotHeight / 30.0, zero = map.PlotHeight / 2.0;
        const double xScale = map.PlotWidth * m.FrequencyScale.InvLogSpan;
        for (int16_t p = 9; p >= 0; --p) {
            const int16_t trace = m.TraceAtPosition(p);
            const CurveSource source = curveSource(s, 1, trace, 0);
            if (!source.y || !m.TraceTables[1][size_t(trace)].visible) continue;
            draw(*source.x, *source.y, u0, xScale, zero, yScale, uint32_t(m.CurveStores[1][size_t(trace)].colour));
        }
        draw(s.ZazFreqLog, s.ZazCorrCurveMagn, u0, xScale, map.PlotHeight * 0.75, map.PlotHeight / 2.0, kAccentColour);
    } else {
        const double spanS = s.IrTime.back() - s.IrTime.front();
        draw(s.IrTime, s.IrTimeLog, s.IrTime.front(), map.PlotWidth / spanS, 0, map.PlotHeight * 0.0083,
             uint32_t(m.CurveStores[0][0].colour));
    }
}



void BM_CalcPlotRedrawVsBare(benchmark::State& state) {
    const int16_t type = int16_t(state.range(0));
    Scene scene = makeScene(type, int(state.range(1)), int(state.range(2)));
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // Medians of the turns, so a turn that lost its core to another process does not count.
    std::vector<double> redraw, bare, model, redrawCpu, bareCpu;
    for (auto _ : state) {
        const double c0 = threadCpuMs();
        const auto t0 = Clock::now();
        scene.plot->RedrawPlot();
        const auto t1 = Clock::now();
        const double c1 = threadCpuMs();
        drawBare(scene.plot->model(), scene.bareImage, scene.barePoints);
        const auto t2 = Clock::now();
        const double c2 = threadCpuMs();
        scene.plot->model().RedrawPlot();  // the numbers alone, nothing painted
        model.push_back(ms(Clock::now() - t2));
        benchmark::DoNotOptimize(scene.plot->image().constBits());
        benchmark::DoNotOptimize(scene.bareImage.constBits());
        redraw.push_back(ms(t1 - t0));
        bare.push_back(ms(t2 - t1));
        redrawCpu.push_back(c1 - c0);
        bareCpu.push_back(c2 - c1);
    }
    const double redrawMs = median(redraw), bareMs = median(bare);
    const double redrawCpuMs = median(redrawCpu), bareCpuMs = median(bareCpu);
    state.counters["redraw_ms"] = redrawMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["model_ms"] = median(model);
    state.counters["redraw_over_bare"] = bareMs > 0 ? redrawMs / bareMs : 0;
    state.counters["redraw_cpu_ms"] = redrawCpuMs;
    state.counters["bare_cpu_ms"] = bareCpuMs;
    state.counters["cpu_redraw_over_bare"] = bareCpuMs > 0 ? redrawCpuMs / bareCpuMs : 0;
    state.counters["picture_width"] = scene.plot->image().width();
    state.counters["picture_height"] = scene.plot->image().height();
}


// One step of a drag as the drag timer runs it, against the bare floor in the same run: a shift
// step (offset, limit boxes, the whole redraw) and a zoom-box step (two lines and the label).
// Both must fit in the 10 ms tick.
void BM_CalcPlotDragStepVsBare(benchmark::State& state) {
    const bool shift = state.range(0) == 0;
    Scene scene = makeScene(1, 1038, 296);
    UCPlotCalcolate& plot = *scene.plot;
    if (shift) plot.ImageShift_Click();
    else plot.ImageZoom_Click();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(500, 100), QPointF(500, 100), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(plot.Pic, &press);
    std::vector<double> step, bare;
    float y = 100;
    for (auto _ : state) {
        y = y == 100 ? 140 : 100;  // back and forth, so the view stays where curves are
        const double c0 = threadCpuMs();
        plot.queueDrag({0, 1, 0, 500, y, kPlotDragKind});
        plot.Timer1_Timer();
        const double c1 = threadCpuMs();
        drawBare(plot.model(), scene.bareImage, scene.barePoints);
        const double c2 = threadCpuMs();
        benchmark::DoNotOptimize(plot.image().constBits());
        benchmark::DoNotOptimize(scene.bareImage.constBits());
        step.push_back(c1 - c0);
        bare.push_back(c2 - c1);
    }
    const double stepMs = median(step), bareMs = median(bare);
    state.counters["step_cpu_ms"] = stepMs;
    state.counters["bare_cpu_ms"] = bareMs;
    state.counters["step_over_bare"] = bareMs > 0 ? stepMs / bareMs : 0;
    state.counters["step_over_tick"] = stepMs / calcPlotSettings().dragTickMs;
}
// A row click of the trace selector on a magnitude plot of ten drawn traces (nine listed, the
// front one moving each turn): the reorder, the hand-back and the plot's one redraw, against the
// redraw alone in the same run.
void BM_SelectorRowClickVsRedraw(benchmark::State& state) {
    Scene scene = makeScene(1, 1038, 296);
    UCPlotCalcolate& plot = *scene.plot;
    const std::array<int16_t, 9> listed{0, 1, 3, 4, 5, 6, 7, 8, 9};
    size_t turn = 0;
    std::vector<double> click, redraw;
    for (auto _ : state) {
        const int16_t row = listed[turn++ % listed.size()];
        const double c0 = threadCpuMs();
        plot.UCSelTrace1->LabelTrace_Click(row);
        const double c1 = threadCpuMs();
        plot.RedrawPlot();
        const double c2 = threadCpuMs();
        benchmark::DoNotOptimize(plot.image().constBits());
        click.push_back(c1 - c0);
        redraw.push_back(c2 - c1);
    }
    const double clickMs = median(click), redrawMs = median(redraw);
    state.counters["click_cpu_ms"] = clickMs;
    state.counters["redraw_cpu_ms"] = redrawMs;
    state.counters["click_over_redraw"] = redrawMs > 0 ? clickMs / redrawMs : 0;
}

// One step of an IR-window drag on a 500 ms window, as the panel takes it: the window curve
// rebuilt (one point per sample) and handed to the three calculate plots as their time trace 2,
// each redrawing; against the three plots' bare floor in the same run. The drag timer steps
// every 10 ms.
void BM_IrWindowDragStepVsBare(benchmark::State& state) {
    std::array<Scene, 3> scenes{makeScene(0, 1038, 296), makeScene(0, 1038, 296), makeScene(0, 1038, 296)};
    const auto& lists = Tables::traceLists(Tables::Family::Calculate);
    const int32_t colour = int32_t(lists.colours[0][2]);
    CalcResultArrays& s = calcResults();
    std::vector<double> step, bare;
    float stop = 0.4f;
    for (auto _ : state) {
        stop = stop == 0.4f ? 0.39f : 0.4f;  // back and forth by half a millisecond's worth of points
        const double c0 = threadCpuMs();
        zaz::state::BuildIrWindowCurve(0, -0.1f, stop, 25, s.IrCWinTime, s.IrCWinShape);
        for (Scene& scene : scenes) scene.plot->AddCurve(2, 0, colour);
        const double c1 = threadCpuMs();
        for (Scene& scene : scenes) drawBare(scene.plot->model(), scene.bareImage, scene.barePoints);
        const double c2 = threadCpuMs();
        for (Scene& scene : scenes) benchmark::DoNotOptimize(scene.plot->image().constBits());
        step.push_back(c1 - c0);
        bare.push_back(c2 - c1);
    }
    const double stepMs = median(step), bareMs = median(bare);
    state.counters["step_cpu_ms"] = stepMs;
    state.counters["bare_cpu_ms"] = bareMs;
    state.counters["step_over_bare"] = bareMs > 0 ? stepMs / bareMs : 0;
    state.counters["step_over_tick"] = stepMs / 10.0;
    state.counters["window_points"] = double(s.IrCWinTime.size());
}

// A burst of 100 mouse moves on a cursor and the drag timer's one tick after it, as a user's
// quick drag arrives: the moves only record, the tick runs one step (the marker or line moved,
// the read-out written, the event raised). Against the bare floor in the same run: the same
// widget moved by the same offsets with no timer, read-out or event. Magnitude plot with its ten
// traces for the PEQ marker, the time plot for the IR window's stop line; 32769-point traces.
void BM_CursorDragBurstVsBare(benchmark::State& state) {
    const bool ir = state.range(0) == 1;
    Scene scene = makeScene(ir ? 0 : 1, 1038, 296);
    UCPlotCalcolate& plot = *scene.plot;
    QWidget* cursor = nullptr;
    if (ir) {
        auto& window = zaz::state::calcResults();
        window.IrPeakTime = 0, window.IrTimeFirst = -0.1, window.IrTimeLast = 0.5;
        calcPlotShared().IrCutStart = -0.02, calcPlotShared().IrCutStop = 0.2;
        plot.AddCurve(2, 0, int32_t(Tables::traceLists(Tables::Family::Calculate).colours[0][2]));
        cursor = plot.UCLabelDragWindow[1];
    } else {
        auto& row = zaz::state::gridTables().TabEQTarget.Rows[0];
        row = {"1000", "0", "1", -1, -1, -1};
        zaz::state::gridTables().TabEQTarget.LastRow = 0;
        auto& filters = zaz::state::correctionState().ZazSetup.target.filters;
        filters.resize(10);
        filters[0].frequency = 1000, filters[0].gain = 0, filters[0].on = true;
        plot.model().TraceTables[1][4].visible = -1;
        plot.set_ucShowCursor(true);
        cursor = plot.LabelTarget[0];
    }
    if (!cursor->isVisible()) {
        state.SkipWithError("the cursor is not shown");
        return;
    }
    const QPointF grip = ir ? QPointF(8, float(cursor->height()) * 0.1f + 4) : QPointF(4, 4);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, cursor->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(cursor, &event);
    };
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    std::vector<double> step, bare;
    double direction = 1;
    uint64_t events = 0;
    QObject::connect(&plot, &UCPlotCalcolate::SendPEQ, [&] { ++events; });
    QObject::connect(&plot, &UCPlotCalcolate::UpdateIrCutWindow, [&] { ++events; });
    for (auto _ : state) {
        direction = -direction;  // back and forth, so the cursor stays where it can move
        const uint64_t before = events;
        const double c0 = threadCpuMs();
        for (int k = 1; k <= 100; ++k) send(QEvent::MouseMove, grip + QPointF(direction * k * 0.3, 0), Qt::LeftButton);
        plot.Timer1_Timer();
        const double c1 = threadCpuMs();
        const QPoint home = cursor->pos();
        for (int k = 1; k <= 100; ++k) cursor->move(home + QPoint(int(direction * k * 0.3), 0));
        cursor->move(home);
        const double c2 = threadCpuMs();
        step.push_back(c1 - c0);
        bare.push_back(c2 - c1);
        state.counters["steps_per_burst"] = double(events - before);
    }
    send(QEvent::MouseButtonRelease, grip, Qt::NoButton);
    const double stepMs = median(step), bareMs = median(bare);
    state.counters["step_ms"] = stepMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["step_over_bare"] = bareMs > 0 ? stepMs / bareMs : 0;
    state.counters["step_over_tick"] = stepMs / calcPlotSettings().dragTickMs;
}

// ---- The measure plot: one curve, the magnitude of 32769 points or the 65536-sample response ------

struct MeasureScene {
    std::unique_ptr<UCPlotMisure> plot;
    QImage bareImage;
    std::vector<QPointF> barePoints;
};

MeasureScene makeMeasureScene(int16_t type) {
    application();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    resetCalcPlots();
    CalcResultArrays& s = calcResults();
    s.IrFreq.resize(32769), s.IrFreqLog.resize(32769);
    platform::roomeq::BuildFrequencyAxes(s.IrFreq, s.IrFreqLog);
    s.IrMagn = wobble(32769, -3, 1);
    s.IrTime.resize(65536);
    platform::roomeq::BuildTimeAxis(s.IrTime, -0.1);
    s.IrTimeLog = wobble(65536, -60, 10);
    s.IrTimeLin = wobble(65536, 0, 11);
    setMeasureTimeRanges(s);
    setMeasureFrequencyRanges(s);
    MeasureScene scene;
    scene.plot = std::make_unique<UCPlotMisure>();
    UCPlotMisure& plot = *scene.plot;
    plot.show();
    plot.resize(int(1038 + 34 + 10.8) + 1, 296 + 45);  // a 1038 x 296 picture
    plot.set_ucPlotIdx(0);
    plot.InitCurve(0, 0, 0, 0, 0);
    plot.set_ucPlotType(3);
    plot.InitPlot(0, 0, false);
    plot.set_ucPlotType(type);
    for (int16_t t : {0, 1, 2, 4, 3}) plot.AddCurve(0, t, int32_t(Tables::traceLists(Tables::Family::Calculate).colours[0][0]));
    plot.set_ucPlotEnabled(true);
    scene.bareImage = QImage(plot.image().size(), QImage::Format_RGB32);
    return scene;
}

void drawMeasureBare(const PlotCalcolateModel& m, QImage& image, std::vector<QPointF>& points) {
    const CalcResultArrays& s = calcResults();
    image.fill(Qt::black);
    QPainter painter(&image);
    const PlotMapping& map = m.Mapping;
    const uint32_t colour = uint32_t(m.CurveStores[size_t(m.ucPlotType())][0].colour);
    if (m.ucPlotType() == 1) {
        bareCurve(painter, points, s.IrFreqLog, s.IrMagn, m.FrequencyScale.LogFMin,
                  map.PlotWidth * m.FrequencyScale.InvLogSpan, map.PlotHeight / 2.0, map.PlotHeight / 30.0, colour);
    } else {
        const double spanS = s.IrTime.back() - s.IrTime.front();
        bareCurve(painter, points, s.IrTime, s.IrTimeLog, s.IrTime.front(), map.PlotWidth / spanS, 0,
                  map.PlotHeight * 0.0083, colour);
    }
}

// The redraw, or a shift step as the drag timer runs it, of a plot against its floor drawn right
// after it in the same turn; the medians of the turns' thread times and their ratio.
template <typename Plot, typename Bare>
void workVsBare(benchmark::State& state, Plot& plot, Bare bare, bool shift) {
    if (shift) {
        plot.ImageShift_Click();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(500, 100), QPointF(500, 100), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(plot.Pic, &press);
    }
    std::vector<double> work, floor;
    float y = 100;
    for (auto _ : state) {
        y = y == 100 ? 140 : 100;  // back and forth, so the view stays where the curves are
        const double c0 = threadCpuMs();
        if (shift) {
            plot.queueDrag({0, 1, 0, 500, y, kPlotDragKind});
            plot.Timer1_Timer();
        } else {
            plot.RedrawPlot();
        }
        const double c1 = threadCpuMs();
        bare();
        const double c2 = threadCpuMs();
        benchmark::DoNotOptimize(plot.image().constBits());
        work.push_back(c1 - c0);
        floor.push_back(c2 - c1);
    }
    const double workMs = median(work), bareMs = median(floor);
    state.counters["work_cpu_ms"] = workMs;
    state.counters["bare_cpu_ms"] = bareMs;
    state.counters["work_over_bare"] = bareMs > 0 ? workMs / bareMs : 0;
    if (shift) state.counters["step_over_tick"] = workMs / calcPlotSettings().dragTickMs;
}

// The measure plot's one curve: its redraw or a shift step, against the floor.
void BM_MeasurePlotVsBare(benchmark::State& state) {
    MeasureScene scene = makeMeasureScene(int16_t(state.range(0)));
    workVsBare(state, *scene.plot, [&] { drawMeasureBare(scene.plot->model(), scene.bareImage, scene.barePoints); },
               state.range(1) == 1);
}

// ---- The verify plot: six magnitude traces, before and after on 32769 points, equalized on 16385 -

struct VerifyScene {
    std::unique_ptr<UCPlotVerify> plot;
    QImage bareImage;
    std::vector<QPointF> barePoints;
};

VerifyScene makeVerifyScene() {
    application();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    resetCalcPlots();
    for (ComparisonCurves* set : {&calcResults().ListenCurves, &calcResults().VerifyCurves}) {
        ComparisonCurves& c = *set;
        c.FreqAxisLin.resize(32769), c.FreqAxisLog.resize(32769);
        platform::roomeq::BuildFrequencyAxes(c.FreqAxisLin, c.FreqAxisLog);
        c.ZazFreqAxisLin.resize(16385), c.ZazFreqAxisLog.resize(16385);
        platform::roomeq::BuildFrequencyAxes(c.ZazFreqAxisLin, c.ZazFreqAxisLog);
        const double level = set == &calcResults().ListenCurves ? -3 : 0;
        c.IrcMod = wobble(32769, level, 1), c.IrcsMod = wobble(32769, level - 1, 2);
        c.IrcEqMod = wobble(16385, level + 1, 3), c.IrcsEqMod = wobble(16385, level + 0.5, 4);
    }
    VerifyScene scene;
    scene.plot = std::make_unique<UCPlotVerify>();
    UCPlotVerify& plot = *scene.plot;
    plot.show();
    plot.resize(int(1038 + 34 + 13.6) + 1, 296 + 45);  // a 1038 x 296 picture with 68-pixel labels
    plot.set_ucPlotIdx(0);
    plot.InitCurve(2, 5, 5, 5, 5);
    plot.set_ucPlotType(3);
    plot.InitPlot(0, 0, false);
    plot.set_ucPlotType(1);
    for (int16_t trace = 0; trace <= 5; ++trace) plot.AddCurve_Verify(trace, 1);
    plot.set_ucPlotEnabled(true);
    scene.bareImage = QImage(plot.image().size(), QImage::Format_RGB32);
    return scene;
}

// The floor of a comparison plot (verify, listen): its magnitude traces, last position first,
// drawn from the store as bare lines.
using SourceOf = CurveSource (*)(const CalcResultArrays&, int16_t, int16_t, int16_t);
void drawComparisonBare(const PlotCalcolateModel& m, QImage& image, std::vector<QPointF>& points, int16_t lastPosition,
                        SourceOf sourceOf) {
    image.fill(Qt::black);
    QPainter painter(&image);
    const PlotMapping& map = m.Mapping;
    const double u0 = m.FrequencyScale.LogFMin, xScale = map.PlotWidth * m.FrequencyScale.InvLogSpan;
    for (int16_t p = lastPosition; p >= 0; --p) {
        const int16_t trace = m.TraceAtPosition(p);
        const CurveSource source = sourceOf(calcResults(), 1, trace, 0);
        bareCurve(painter, points, *source.x, *source.y, u0, xScale, map.PlotHeight / 2.0, map.PlotHeight / 30.0,
                  uint32_t(m.CurveStores[1][size_t(trace)].colour));
    }
}

void drawVerifyBare(const PlotCalcolateModel& m, QImage& image, std::vector<QPointF>& points) {
    drawComparisonBare(m, image, points, 5, verifyCurveSource);
}

// The redraw or a shift step of six verify magnitude traces against the floor.
void BM_VerifyPlotVsBare(benchmark::State& state) {
    VerifyScene scene = makeVerifyScene();
    workVsBare(state, *scene.plot, [&] { drawVerifyBare(scene.plot->model(), scene.bareImage, scene.barePoints); },
               state.range(0) == 1);
}

// A row click of the verify selector (reorder, hand-back, redraw) against the redraw alone.
void BM_VerifySelectorClickVsRedraw(benchmark::State& state) {
    VerifyScene scene = makeVerifyScene();
    UCPlotVerify& plot = *scene.plot;
    int16_t row = 0;
    std::vector<double> click, redraw;
    for (auto _ : state) {
        row = int16_t((row + 1) % 6);
        const double c0 = threadCpuMs();
        plot.UCSelTrace1->LabelTrace_Click(row);
        const double c1 = threadCpuMs();
        plot.RedrawPlot();
        const double c2 = threadCpuMs();
        benchmark::DoNotOptimize(plot.image().constBits());
        click.push_back(c1 - c0);
        redraw.push_back(c2 - c1);
    }
    const double clickMs = median(click), redrawMs = median(redraw);
    state.counters["click_cpu_ms"] = clickMs;
    state.counters["redraw_cpu_ms"] = redrawMs;
    state.counters["click_over_redraw"] = redrawMs > 0 ? clickMs / redrawMs : 0;
}


// ---- The listen plot: eight magnitude traces, the measured on 32769 points, the others on 16385 --

struct ListenScene {
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<UCPlotListen> plot;
    std::array<PlotCalcolateModel, 3> calculatePlots;  // their six trace files go with every save
    QImage bareImage;
    std::vector<QPointF> barePoints;
};

std::unique_ptr<ListenScene> makeListenScene() {
    application();
    zaz::ModZAZPlotCalcolate::reset();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    resetCalcPlots();
    auto scene = std::make_unique<ListenScene>();
    scene->root = std::make_unique<QTemporaryDir>();
    const std::string root = scene->root->path().toStdString();
    calcPlotHooks().ZazRootPath = [root] { return root; };
    ComparisonCurves& c = calcResults().ListenCurves;
    c.FreqAxisLin.resize(32769), c.FreqAxisLog.resize(32769);
    platform::roomeq::BuildFrequencyAxes(c.FreqAxisLin, c.FreqAxisLog);
    c.ZazFreqAxisLin.resize(16385), c.ZazFreqAxisLog.resize(16385);
    platform::roomeq::BuildFrequencyAxes(c.ZazFreqAxisLin, c.ZazFreqAxisLog);
    c.IrcMod = wobble(32769, -3, 1), c.IrcsMod = wobble(32769, -4, 2);
    c.TargetMod = wobble(16385, 0, 3), c.ZazMod = wobble(16385, 2, 4), c.IrcEqMod = wobble(16385, -1, 5);
    c.PostEqMod = wobble(16385, 1, 6), c.TargetPostEqMod = wobble(16385, 1.5, 7), c.IrcsEqMod = wobble(16385, -0.5, 8);
    for (int16_t n = 0; n < 3; ++n) {
        scene->calculatePlots[size_t(n)].set_ucPlotIdx(n);
        scene->calculatePlots[size_t(n)].InitCurve(4, 9, 6, 6, 6);
    }
    scene->plot = std::make_unique<UCPlotListen>();
    UCPlotListen& plot = *scene->plot;
    plot.show();
    plot.resize(int(1038 + 34 + 13.6) + 1, 296 + 45);
    plot.set_ucPlotIdx(0);
    plot.InitCurve(2, 7, 4, 4, 4);
    plot.set_ucPlotType(3);
    plot.InitPlot(0, 0, false);
    for (TraceRecord& record : plot.model().TraceTables[1]) record.visible = -1;  // all eight drawn
    plot.set_ucPlotType(1);  // the selector takes them as shown
    for (int16_t trace = 0; trace <= 7; ++trace) plot.AddCurve_Listen(trace, 1);
    plot.set_ucPlotEnabled(true);
    // The window's save-all: three listen plots' and three calculate plots' two files each.
    ListenScene* s = scene.get();
    calcPlotHooks().SaveAllPlotTraces = [s] {
        for (int16_t n = 0; n < 3; ++n) {
            s->plot->SavePlotTraces(n), s->plot->SavePlotPosTraces(n);
            s->calculatePlots[size_t(n)].SavePlotTraces(n), s->calculatePlots[size_t(n)].SavePlotPosTraces(n);
        }
    };
    scene->bareImage = QImage(plot.image().size(), QImage::Format_RGB32);
    return scene;
}

void drawListenBare(const PlotCalcolateModel& m, QImage& image, std::vector<QPointF>& points) {
    drawComparisonBare(m, image, points, 7, listenCurveSource);
}

// The redraw of eight listen magnitude traces against the floor.
void BM_ListenPlotRedrawVsBare(benchmark::State& state) {
    auto scene = makeListenScene();
    workVsBare(state, *scene->plot, [&] { drawListenBare(scene->plot->model(), scene->bareImage, scene->barePoints); },
               false);
    calcPlotHooks() = {};
}

// A row click of the listen selector (reorder, the twelve trace files, redraw) against the redraw.
void BM_ListenSelectorClickVsRedraw(benchmark::State& state) {
    auto scene = makeListenScene();
    UCPlotListen& plot = *scene->plot;
    int16_t row = 0;
    std::vector<double> click, redraw;
    for (auto _ : state) {
        row = int16_t((row + 1) % 8);
        const auto t0 = std::chrono::steady_clock::now();
        plot.UCSelTrace1->LabelTrace_Click(row);
        const auto t1 = std::chrono::steady_clock::now();
        plot.RedrawPlot();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plot.image().constBits());
        click.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        redraw.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double clickMs = median(click), redrawMs = median(redraw);
    state.counters["click_ms"] = clickMs;
    state.counters["redraw_ms"] = redrawMs;
    state.counters["click_over_redraw"] = redrawMs > 0 ? clickMs / redrawMs : 0;
    calcPlotHooks() = {};
}

}  // namespace

BENCHMARK(BM_SelectorRowClickVsRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrWindowDragStepVsBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CursorDragBurstVsBare)->Arg(0)->Arg(1)->ArgNames({"ir"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Magnitude with nine traces and the percent curve at the design size and a large window; the
// time type with the whole 65536-sample IR.
BENCHMARK(BM_CalcPlotRedrawVsBare)
    ->Args({1, 1038, 296})
    ->Args({1, 1900, 700})
    ->Args({0, 1038, 296})
    ->ArgNames({"type", "width", "height"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A shift step (the whole redraw of ten magnitude traces) and a zoom-box step at the design size.
BENCHMARK(BM_CalcPlotDragStepVsBare)->Arg(0)->Arg(1)->ArgNames({"box"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The measure plot at the design size: magnitude (32769 points) and time (65536 samples).
BENCHMARK(BM_MeasurePlotVsBare)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->ArgNames({"type", "shift"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Six verify magnitude traces at the design size: the redraw and a shift step; a selector click.
BENCHMARK(BM_VerifyPlotVsBare)->Arg(0)->Arg(1)->ArgNames({"shift"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifySelectorClickVsRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight listen magnitude traces at the design size; a selector click that writes twelve files
// (wall time: the files are written by the system as much as by the thread).
BENCHMARK(BM_ListenPlotRedrawVsBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListenSelectorClickVsRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
