// One step of a gate fader on a SAT unit linked to two others, over loopback: the edited unit
// gets its command 9 and each linked unit its own, every one waiting for its reply. The bare
// exchange of one command 9, measured in the same run, is the peer: the step should cost about
// three of them and nothing more.
#include "bench/sat/SimulatedUnits.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModTxRx.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace editor;

void BM_GateFaderStepTwoLinked(benchmark::State& state) {
    // Three units, devices 1..3.
    satbench::SimulatedUnits units;
    if (!units.start(3)) {
        state.SkipWithError("simulated devices did not start");
        return;
    }
    units.clear();
    auto& params = DeviceImages::state().SatParams[1];
    int step = 0;
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // What a drag does per mouse move: the gate's threshold moves one step, then Send and Link.
        params[26] = uint8_t(step++ % 7);
        ModEditSat::SendNoiseGate_SAT(1, 0);
        ModEditSat::LinkNoiseGate_SAT(1);
    }
    const double steps = double(state.iterations());
    if (steps == 0) return;
    const double stepUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - loopStart).count() / steps;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
    // The bare exchange in the same run, so the ratio holds whatever the machine's load.
    constexpr int kBare = 300;
    const auto bareStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kBare; ++i) ModTxRx::TxCommand(1, 9, 0, 3, 4, 5, 0, 0, 0, 0);
    const double bareUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - bareStart).count() / kBare;
    state.counters["bare_command_us"] = bareUs;
    state.counters["step_over_bare"] = stepUs / bareUs;
}
BENCHMARK(BM_GateFaderStepTwoLinked)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same gate step on a SUB linked to two SUBs, against the SAT's step with two linked SATs in
// the same run: both walk the one link walk and the one section skeleton, so the ratio stays
// near 1.
void BM_SubGateStepOverSatStep(benchmark::State& state) {
    satbench::SimulatedUnits units;
    units.resetModules();
    if (!units.connect(3, 0, 1) || !units.connect(3, 1, 4)) {
        state.SkipWithError("simulated devices did not start");
        return;
    }
    units.clear();
    auto& sat = DeviceImages::state().SatParams[1];
    auto& sub = DeviceImages::state().SubParams[4];
    int step = 0;
    double satUs = 0;
    double subUs = 0;
    for (auto _ : state) {
        const auto satStart = std::chrono::steady_clock::now();
        sat[26] = uint8_t(step % 7);
        ModEditSat::SendNoiseGate_SAT(1, 0);
        ModEditSat::LinkNoiseGate_SAT(1);
        const auto subStart = std::chrono::steady_clock::now();
        sub[26] = uint8_t(step++ % 7);
        ModEditSub::SendNoiseGate_SUB(4, 0);
        ModEditSub::LinkNoiseGate_SUB(4);
        const auto end = std::chrono::steady_clock::now();
        satUs += std::chrono::duration<double, std::micro>(subStart - satStart).count();
        subUs += std::chrono::duration<double, std::micro>(end - subStart).count();
    }
    const double steps = double(state.iterations());
    if (steps == 0) return;
    state.counters["frames_per_pair"] = double(units.framesReceived()) / steps;
    state.counters["sat_step_us"] = satUs / steps;
    state.counters["sub_step_us"] = subUs / steps;
    state.counters["sub_over_sat"] = subUs / satUs;
}
BENCHMARK(BM_SubGateStepOverSatStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
