/*
 * Sets up simulated SAT units with a live edit window and drives its band handle with synthetic
 * mouse events to time a drag. start() connects the units and writes their parameter images before
 * opening the window. The timing functions then press, move and release through moveHandleTo, with
 * dragPoint giving each target. Event processing after each move puts the resulting repaints
 * inside the measured time, while press and release stay outside it.
 */
#include "bench/sat/SatHandleDrag.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/SatGraph.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"

#include <QApplication>
#include <QMouseEvent>

#include <chrono>

namespace satbench {

using namespace editor;

bool PaintCounter::eventFilter(QObject*, QEvent* event) {
    // Counted before the widget handles it; returning false lets the paint go ahead.
    if (event->type() == QEvent::Paint) ++paints;
    return false;
}

bool SatWindowOnUnits::start(int units) {
    SimulatedUnits::resetModules();
    installHooks();
    if (!m_units.connect(units)) return false;
    for (int16_t d = 1; d <= units; ++d) {
        DeviceImages::state().SatInfoBlocks[size_t(d)][261] = 0;
        auto& p = DeviceImages::state().SatParams[size_t(d)];
        // Ten active Bell bands on the INPUT page, spread over the range.
        for (int b = 0; b < 10; ++b) {
            // Band fields lie 51 bytes apart, so band 4 uses 39, 90, 141, 192 and 243. Its 7240 Hz
            // is stored high byte first, as 28 and 72.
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

SatWindowOnUnits::~SatWindowOnUnits() {
    // Runs before the members are destroyed, so the counter and the units still exist while
    // pending deleteLater deletions are carried out here.
    EditState::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double satHandleStepMs(int units, int steps) {
    SatWindowOnUnits sats;
    if (!sats.start(units) || steps <= 0) return 0;
    QWidget* handle = sats.window->Label5[4];
    const int w = sats.window->Picture1->width(), h = sats.window->Picture1->height();
    moveHandleTo(handle, handle->pos() + QPoint(4, 4), Qt::LeftButton, QEvent::MouseButtonPress);
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < steps; ++step) {
        moveHandleTo(handle, dragPoint(step, w, h), Qt::LeftButton, QEvent::MouseMove);
        QApplication::processEvents();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / steps;
    moveHandleTo(handle, handle->pos() + QPoint(4, 4), Qt::NoButton, QEvent::MouseButtonRelease);
    return ms;
}

double dragOncePerIteration(benchmark::State& state, QWidget* handle, QPoint grab, int w, int h) {
    moveHandleTo(handle, handle->pos() + grab, Qt::LeftButton, QEvent::MouseButtonPress);
    int step = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        moveHandleTo(handle, dragPoint(step++, w, h), Qt::LeftButton, QEvent::MouseMove);
        QApplication::processEvents();
    }
    const auto end = std::chrono::steady_clock::now();
    moveHandleTo(handle, handle->pos() + grab, Qt::NoButton, QEvent::MouseButtonRelease);
    // Without iterations step stays 0, and the division is skipped.
    return step == 0 ? 0 : std::chrono::duration<double, std::milli>(end - start).count() / step;
}

void moveHandleTo(QWidget* handle, QPoint plotPoint, Qt::MouseButtons held, int type) {
    // The handle may move during a drag, so its current position is subtracted each time: plot
    // point (104, 54) on a handle at (100, 50) becomes (4, 4).
    const QPoint at = plotPoint - handle->pos();
    const auto t = QEvent::Type(type);
    QMouseEvent e(t, at, handle->mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
}

QPoint dragPoint(int step, int w, int h) {
    // A triangle wave of 40 steps: phase climbs to 20, then falls back. On a 600 x 400 plot, step
    // 25 has phase 15 and gives (350, 175).
    const int k = step % 40;
    const int phase = k < 20 ? k : 40 - k;
    return {w / 3 + phase * w / 60, h / 2 - (phase - 10) * h / 80};
}

}  // namespace satbench
