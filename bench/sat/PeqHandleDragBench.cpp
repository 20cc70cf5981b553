// One step of a band-handle drag in a SAT edit window (offscreen): the mouse move on the handle,
// the band's command 5 to a simulated unit over loopback and its reply (and to a linked unit when
// the argument is 1), the band's response, the channel total, the graph's rebuild and the repaint
// of what changed. The goal is one screen frame, 16 ms.
#include "bench/sat/SimulatedUnits.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/EditState.h"
#include "editor/graphs/SatGraph.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace editor;

// Counts the paints of the graph's plot area.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Simulated SAT units on 127.0.0.2.. as devices 1.., all in link group 0; unit 1's window open.
class WindowOnUnits {
public:
    bool start(int units) {
        satbench::SimulatedUnits::resetModules();
        installHooks();
        if (!m_units.connect(units)) return false;
        for (int16_t d = 1; d <= units; ++d) {
            DeviceImages::state().SatInfoBlocks[size_t(d)][261] = 0;
            auto& p = DeviceImages::state().SatParams[size_t(d)];
            // Ten active Bell bands on the INPUT page, spread over the range.
            for (int b = 0; b < 10; ++b) {
                const int hz = 40 + b * 1800;
                p[size_t(35 + b)] = 0;
                p[size_t(86 + b)] = uint8_t(hz >> 8);
                p[size_t(137 + b)] = uint8_t(hz & 255);
                p[size_t(188 + b)] = 19;
                p[size_t(239 + b)] = uint8_t(30 + (b % 2 ? 8 : -6));
            }
            p[34] = 0;
        }
        EditWindows::OpenEditWindow(1);
        window = EditSatTables::windowOf(1);
        if (!window) return false;
        window->Picture1->installEventFilter(&counter);
        QApplication::processEvents();
        return true;
    }
    ~WindowOnUnits() {
        EditState::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    size_t framesReceived() const { return m_units.framesReceived(); }
    void clear() { m_units.clear(); }

    FrmEditSat* window = nullptr;
    PaintCounter counter;

private:
    satbench::SimulatedUnits m_units;
};

void moveTo(QWidget* handle, QPoint plotPoint, Qt::MouseButtons held, QEvent::Type type) {
    const QPoint at = plotPoint - handle->pos();
    QMouseEvent e(type, at, handle->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
}

void BM_PeqHandleDragStep(benchmark::State& state) {
    WindowOnUnits units;
    if (!units.start(int(state.range(0)) + 1)) {
        state.SkipWithError("simulated units or the window did not start");
        return;
    }
    constexpr int16_t kBand = 4;
    QWidget* handle = units.window->Label5[kBand];
    const int w = units.window->Picture1->width(), h = units.window->Picture1->height();
    moveTo(handle, handle->pos() + QPoint(4, 4), Qt::LeftButton, QEvent::MouseButtonPress);
    units.clear();
    units.counter.paints = 0;
    int step = 0;
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Back and forth over a third of the plot, up and down by a few dB: every step a new band.
        const int k = step++ % 40;
        const int phase = k < 20 ? k : 40 - k;
        moveTo(handle, QPoint(w / 3 + phase * w / 60, h / 2 - (phase - 10) * h / 80), Qt::LeftButton,
               QEvent::MouseMove);
        QApplication::processEvents();
    }
    const double steps = double(state.iterations());
    moveTo(handle, handle->pos() + QPoint(4, 4), Qt::NoButton, QEvent::MouseButtonRelease);
    if (steps == 0) return;
    const double stepMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loopStart).count() / steps;
    state.counters["step_ms"] = stepMs;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
    state.counters["plot_paints_per_step"] = double(units.counter.paints) / steps;
}
BENCHMARK(BM_PeqHandleDragStep)->Arg(0)->Arg(1)->ArgName("linked")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
