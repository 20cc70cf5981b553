// The SUB edit window on simulated SUB units over loopback (offscreen), each figure timed beside
// its baseline in the same run:
// - one step of a band-handle drag with one linked SUB: the mouse move, command 5 to both units
//   and their replies, the band's response, the channel total and the redraw; against the SAT
//   window's step with one linked SAT, the goal is at most 1.1 times it;
// - the automatic update after one band changed on the unit, its reads included; against the
//   update after a program recalled on the unit, the goal is at most half of it.
#include "bench/sat/SatHandleDrag.h"
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSubView.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "platform/ui/ClickableLabel.h"
#include "tools/devicesim/SimDevice.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace editor;
using Clock = std::chrono::steady_clock;
namespace SubParam = common::SubParam;
namespace Protocol = common::Protocol;

double msSince(Clock::time_point start, double steps) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / steps;
}

// SUB units as devices 1.., linked through bit 0, their images read; unit 1's window open on the
// INPUT page with the EQ on and the band handles shown.
class SubWindowOnUnits {
public:
    bool start(int units) {
        satbench::SimulatedUnits::resetModules();
        installHooks();
        if (!m_units.connect(units, 1)) return false;
        for (int16_t d = 1; d <= units; ++d) {
            if (ModBlockTransfer::ReadInfoBlock(d, DeviceImages::Live) != -1 ||
                ModBlockTransfer::ReadParams(d, DeviceImages::Live) != -1)
                return false;
            // Linked through bit 0 again: the read took the unit's own link bits.
            DeviceImages::state().SubInfoBlocks[size_t(d)][common::Info::LinkGroups] = 0x01;
            auto& p = DeviceImages::state().SubParams[size_t(d)];
            p[SubParam::InputEqBypass] = 1;
            for (int b = 0; b < SubParam::InputPeqBands; ++b) p[size_t(SubParam::InputPeqType + b)] = 0;
        }
        EditWindows::OpenEditWindow(1);
        window = ModEditSub::View::windowOf(1);
        if (!window) return false;
        ViewStates::record(1)->ViewWords[0] = 0;
        window->LabelCursor_Click();
        window->LabelEqByp_Click(0);
        QApplication::processEvents();
        return window->EqStrip[0].handle->isVisibleTo(window);
    }
    ~SubWindowOnUnits() {
        EditState::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    devicesim::SimDevice& unit(size_t i) { return m_units.sim(i); }
    size_t framesReceived() const { return m_units.framesReceived(); }
    void clear() { m_units.clear(); }

    FrmEditSub* window = nullptr;

private:
    satbench::SimulatedUnits m_units;
};

void BM_SubHandleDragStep(benchmark::State& state) {
    const double satMs = satbench::satHandleStepMs(2);
    SubWindowOnUnits units;
    if (satMs <= 0 || !units.start(2)) {
        state.SkipWithError("simulated units or the windows did not start");
        return;
    }
    QWidget* handle = units.window->EqStrip[0].handle;
    QWidget* plot = handle->parentWidget();
    const int w = plot->width(), h = plot->height();
    units.clear();
    const double stepMs =
        satbench::dragOncePerIteration(state, handle, QPoint(handle->width() / 2, handle->height() / 2), w, h);
    if (stepMs <= 0) return;
    const double steps = double(state.iterations());
    state.counters["step_ms"] = stepMs;
    state.counters["sat_step_ms"] = satMs;
    state.counters["ratio_to_sat"] = stepMs / satMs;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
}
BENCHMARK(BM_SubHandleDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The update the meter poll starts after the unit reported a change of its images.
void updateFromUnit() {
    auto& s = ModAutoUpdate::state();
    s.AutoUpdateDevice = 1;
    s.SubRereadBlocks = 1;
    ModAutoUpdate::AutoUpdateSub();
}

void BM_SubSectionUpdate(benchmark::State& state) {
    SubWindowOnUnits units;
    if (!units.start(1)) {
        state.SkipWithError("simulated unit or the window did not start");
        return;
    }
    devicesim::SimDevice& unit = units.unit(0);
    // Programs 1 and 2 stored on the unit, a band apart, recalled in turn for the baseline.
    std::vector<uint8_t> program = unit.read(common::kSubParamsAddress, common::kSubParamsSize);
    for (uint8_t p : {1, 2}) {
        program[SubParam::InputPeqGain + 1] = uint8_t(20 + 10 * p);
        unit.write(Protocol::kProgramBase + p * Protocol::kProgramStride + common::kSubParamsAddress, program);
    }
    constexpr int kRecalls = 20;
    const auto recallStart = Clock::now();
    for (int k = 0; k < kRecalls; ++k) {
        unit.frontPanelRecall(uint8_t(1 + k % 2));
        updateFromUnit();
    }
    const double programChangeMs = msSince(recallStart, kRecalls);

    int step = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        // Band 1 between 1000 and 1234 Hz.
        const bool odd = step++ % 2 != 0;
        const std::vector<uint8_t> hz{uint8_t(odd ? 4 : 3), uint8_t(odd ? 210 : 232)};
        unit.frontPanelWrite(common::kSubParamsAddress + SubParam::InputPeqFreqHigh, std::vector<uint8_t>{hz[0]}, 0);
        unit.frontPanelWrite(common::kSubParamsAddress + SubParam::InputPeqFreqLow, std::vector<uint8_t>{hz[1]}, 0x02);
        updateFromUnit();
    }
    const double steps = double(state.iterations());
    if (steps == 0) return;
    const double sectionMs = msSince(start, steps);
    state.counters["section_ms"] = sectionMs;
    state.counters["program_change_ms"] = programChangeMs;
    state.counters["ratio_to_program_change"] = sectionMs / programChangeMs;
}
BENCHMARK(BM_SubSectionUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
