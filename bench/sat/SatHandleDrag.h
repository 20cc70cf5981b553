#pragma once
#include "bench/sat/SimulatedUnits.h"

#include <QObject>
#include <benchmark/benchmark.h>
#include <QPoint>

#include <cstddef>

class QWidget;

namespace editor {
class FrmEditSat;
}

namespace satbench {

// Counts the paints of a widget it is installed on.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};

// Simulated SAT units on 127.0.0.2.. as devices 1.., all in link group 0, ten Bell bands active
// on their INPUT page; unit 1's edit window open with its plot's paints counted.
class SatWindowOnUnits {
public:
    bool start(int units);
    ~SatWindowOnUnits();
    size_t framesReceived() const { return m_units.framesReceived(); }
    void clear() { m_units.clear(); }

    editor::FrmEditSat* window = nullptr;
    PaintCounter counter;

private:
    SimulatedUnits m_units;
};

// The SAT window's band-handle drag step on `units` linked units, in ms, averaged over `steps`
// steps: the baseline the other windows' drags are compared with. 0 when the units or the window
// did not start.
double satHandleStepMs(int units = 1, int steps = 60);

// The timed loop of a drag benchmark: presses `handle` at `grab` (a point on it), moves it once
// per iteration through dragPoint over a w x h plot, releases it. Milliseconds per step; 0 when
// the benchmark ran no iteration.
double dragOncePerIteration(benchmark::State& state, QWidget* handle, QPoint grab, int w, int h);

// A mouse event on a handle at a point of the plot it lies on (pixels).
void moveHandleTo(QWidget* handle, QPoint plotPoint, Qt::MouseButtons held, int type);
// The plot point of drag step `step`: back and forth over a third of a w x h plot, up and down
// by a few dB, so that every step is a new band.
QPoint dragPoint(int step, int w, int h);

}  // namespace satbench
