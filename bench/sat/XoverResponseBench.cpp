// The response computation the crossover-mode window runs for each shown output at every redraw,
// per output mode: the IIR pair with the output's loaded FIR (mode 0), the designed FIR crossover
// with its IIR filter (mode 1, the FIR designed again each time), and the MIR designed beside its
// IIR pair (mode 2). Each in the group-delay view, which computes the most.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/XoverModeCurves.h"

#include <benchmark/benchmark.h>

namespace {

using namespace editor;
constexpr int16_t kDevice = 1;

void prepare(uint8_t mode, int16_t graphView) {
    DeviceImages::reset();
    FirTaps::reset();
    graphs::resetSatResponses();
    graphs::resetPhaseFolding();
    graphs::InitDspCalculators();
    XoverModeCurves::reset();
    auto& p = DeviceImages::state().SatParams[kDevice];
    p[520] = mode;
    p[344] = 7;   // LR-24 high pass at 100 Hz
    p[346] = 0;
    p[348] = 100;
    p[350] = 7;   // LR-24 low pass at 1 kHz
    p[352] = 3;
    p[354] = 232;
    p[470] = 2;   // 512 taps, Kaiser -61 dB at 1 kHz
    p[472] = 0;
    p[505] = 3;
    p[507] = 232;
    p[513] = 40;
    p[515] = 1;
    p[521] = 7;
    p[523] = 7;
    graphs::SetFirFlat(kDevice, 1, 2);
    graphs::ComputeSatXoverResponse(kDevice, 0, 1);
    graphs::ComputeSatXoverResponse(kDevice, 1, 1);
    XoverModeCurves::state().view.GraphView = graphView;
}

void BM_ComputeXoverResponse_Iir(benchmark::State& state) {
    prepare(0, int16_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(XoverModeCurves::ComputeXoverResponse(kDevice, 1));
}
void BM_ComputeXoverResponse_Fir(benchmark::State& state) {
    prepare(1, int16_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(XoverModeCurves::ComputeXoverResponse(kDevice, 1));
}
void BM_MIR_CalcolaFDT(benchmark::State& state) {
    prepare(2, int16_t(state.range(0)));
    for (auto _ : state) {
        XoverModeCurves::MIR_CalcolaFDT(kDevice, 1);
        benchmark::ClobberMemory();
    }
}

// Argument: the view, 0 magnitude, 1 phase, 2 group delay.
BENCHMARK(BM_ComputeXoverResponse_Iir)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeXoverResponse_Fir)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MIR_CalcolaFDT)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
