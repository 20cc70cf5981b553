// One 100 ms meter tick over 24 units that sit in 8 group windows (three members each, every
// window showing its members' states and meters), against the same tick over the same units in
// no group, alternating in the same run: the groups should add at most a tenth to the tick.
#include "bench/sat/SimulatedUnits.h"
#include "bench/support/BenchStats.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/ProgramHooks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

using namespace editor;

constexpr int kUnits = 24;

// Groups 0..7 of units 3g + 1, 3g + 2, 3g + 3, their windows open.
void formGroups() {
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        GroupRecord& r = Groups::state().ZelvoGroups[size_t(g)];
        r.InUse = -1;
        r.Layout = 1;
        r.Name = QStringLiteral("G%1").arg(g);
        for (int k = 0; k < 3; ++k) {
            const int16_t d = int16_t(3 * g + k + 1);
            r.Role[size_t(k)] = d;
            r.Member[size_t(d)] = -1;
        }
        ModGroups::ShowGroupWindow(g);
    }
    QCoreApplication::processEvents();
}

double timedTickUs() {
    const auto start = std::chrono::steady_clock::now();
    ModVuMeter::PollDevices();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_MeterTickEightGroupWindows(benchmark::State& state) {
    satbench::SimulatedUnits units;
    if (!units.start(kUnits)) {
        state.SkipWithError("simulated devices did not start");
        return;
    }
    installHooks();
    formGroups();
    ModVuMeter::PollDevices();  // the first tick lays the windows out
    const int16_t kNotInUse = 0;
    std::vector<double> grouped, bare;
    for (auto _ : state) {
        // Ticks with and without the groups alternate, so both see the same load of the machine.
        grouped.push_back(timedTickUs());
        for (GroupRecord& g : Groups::state().ZelvoGroups) g.InUse = kNotInUse;
        bare.push_back(timedTickUs());
        for (GroupRecord& g : Groups::state().ZelvoGroups) g.InUse = -1;
    }
    if (grouped.empty()) return;
    const double groupedUs = std::accumulate(grouped.begin(), grouped.end(), 0.0);
    const double bareUs = std::accumulate(bare.begin(), bare.end(), 0.0);
    const double ticks = double(grouped.size());
    state.counters["tick_with_groups_us"] = groupedUs / ticks;
    state.counters["tick_without_groups_us"] = bareUs / ticks;
    state.counters["grouped_over_bare"] = groupedUs / bareUs;
    // Each tick waits on 24 loopback exchanges, whose stalls on a loaded machine weigh more in
    // the sums than the groups do.
    state.counters["median_grouped_over_bare"] = benchsupport::median(grouped) / benchsupport::median(bare);
}
BENCHMARK(BM_MeterTickEightGroupWindows)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

}  // namespace
