// A change of the measurement import's smoothing to 1/12 octave, against the same change with
// the smoothing OFF (interpolation, level, folding and the grid walk alone), in one run.
#include "editor/firimport/ModImportFdt.h"
#include "bench/support/BenchStats.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

using editor::firimport::ModImportFdt::state;

namespace {

// An analyser's response export: a 10 ms comb every 2.9 Hz from 10 Hz to 24 kHz.
void keepMeasurement() {
    auto& m = state().measurement;
    m = {};
    for (double f = 10; f <= 24000; f += 2.9296875) {
        m.MeasuredFrequency.push_back(f);
        m.MeasuredMagnitude.push_back(20 * std::log10(1 + 0.5 * std::cos(2 * std::numbers::pi * f * 0.010)));
        m.MeasuredPhase.push_back(-360 * f * 0.0001);
        m.MeasuredExtra.push_back(1);
    }
    state().ExtIrLoaded = -1;
}

}  // namespace

static void BM_SmoothingTwelfthOctaveVsOff(benchmark::State& bench) {
    keepMeasurement();
    using Clock = std::chrono::steady_clock;
    std::vector<double> twelfth, off;
    for (auto _ : bench) {
        const auto t0 = Clock::now();
        editor::firimport::ModImportFdt::SmoothExternalIr(0.083);
        benchmark::DoNotOptimize(state().ImportMagnitudeDb.data());
        const auto t1 = Clock::now();
        editor::firimport::ModImportFdt::SmoothExternalIr(0.0);
        benchmark::DoNotOptimize(state().ImportMagnitudeDb.data());
        const auto t2 = Clock::now();
        twelfth.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        off.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double a = benchsupport::median(twelfth), b = benchsupport::median(off);
    bench.counters["twelfth_ms"] = a;
    bench.counters["off_ms"] = b;
    bench.counters["twelfth_over_off"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_SmoothingTwelfthOctaveVsOff)->Unit(benchmark::kMillisecond)->Iterations(30);
