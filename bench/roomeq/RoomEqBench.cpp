// Speed of the room-EQ engine against its goals (ms, one core): full recompute after a load
// 120 (FIR) / 300 (FIR + 31 IIR bands), a correction at the program's start-up settings with
// 1024 taps and bands 333, response of a 5.5 s capture 50, the measurement's 2^20-point
// deconvolution 150. Each benchmark reports its goal as the counter goal_ms.
#include "platform/roomeq/Fft.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform::roomeq;

namespace {

const SimulatedResponse& measuredRoom(uint64_t seed) {
    static const SimulatedResponse rooms[2] = {
        [] { SimulatedRoomSettings s; s.roomIr = makeRoom(RoomKind::RoomMixed, 1); s.seed = 11; return measureResponseThroughDevice(s); }(),
        [] { SimulatedRoomSettings s; s.roomIr = makeRoom(RoomKind::RoomMixed, 2); s.seed = 12; return measureResponseThroughDevice(s); }(),
    };
    return rooms[seed % 2];
}

// The comparison setup: room mode, 1/6-octave magnitude smoothing, flat target, 6 dB boost.
EngineSettings roomSettings(CorrectionType type, int taps, bool autoLatency) {
    EngineSettings s;
    s.correctionType = type;
    s.maxBoost = 6.0;
    s.smoothMagn.rows = {SmoothingRow{0.0, 24000.0, 0.166}};
    s.smoothPhase.rows = {SmoothingRow{0.0, 24000.0, 0.333}};
    s.corrPhase.on = false;
    s.fir.taps = taps;
    s.fir.autoLatency = autoLatency;
    s.fir.minimumPhase = !autoLatency;
    s.iir.count = 31;
    return s;
}

// Two rooms taken in turn, so every pass starts from a new response.
void fullRecompute(benchmark::State& state, EngineSettings settings, double goalMs) {
    const std::shared_ptr<const ResponseInput> responses[2] = {
        std::make_shared<ResponseInput>(measuredRoom(0).response),
        std::make_shared<ResponseInput>(measuredRoom(1).response)};
    StagedComputation computation;
    int turn = 0;
    for (auto _ : state) {
        settings.response = responses[turn++ % 2];
        computation.Run(settings);
        benchmark::DoNotOptimize(computation.TakeResults());
    }
    state.counters["goal_ms"] = goalMs;
}

void BM_FullRecompute_Fir512MinPhase(benchmark::State& state) {
    fullRecompute(state, roomSettings(CorrectionType::Fir, 512, false), 120);
}
void BM_FullRecompute_Fir1024AutoLatency(benchmark::State& state) {
    fullRecompute(state, roomSettings(CorrectionType::Fir, 1024, true), 120);
}
// Linear phase, with the searches that keep its pre-echo within the budget.
void BM_FullRecompute_Fir1024LinearPhase(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 1024, false);
    settings.fir.minimumPhase = false;
    settings.fir.linearPhase = true;
    fullRecompute(state, settings, 120);
}
// The same at 512 taps, which pays for its pre-echo with the penalty, for the instruction counts.
void BM_FullRecompute_Fir512LinearPhase(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 512, false);
    settings.fir.minimumPhase = false;
    settings.fir.linearPhase = true;
    fullRecompute(state, settings, 120);
}
// The peer alone, for the instruction counts.
void BM_FullRecompute_Fir1024ZeroPhaseHalfDelay(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 1024, false);
    settings.fir.minimumPhase = false;
    settings.fir.latencyMs = 512 / 48.0;
    fullRecompute(state, settings, 120);
}
void BM_FullRecompute_Fir512ZeroPhaseHalfDelay(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 512, false);
    settings.fir.minimumPhase = false;
    settings.fir.latencyMs = 256 / 48.0;
    fullRecompute(state, settings, 120);
}
// Against its peer without the searches, in the same run: a zero-phase design delayed by half
// the taps is the same filter before its pre-echo is paid for, and was the whole linear-phase
// design before the searches came. The ratio is what they add on the code of the day: a cost
// that is meant, held by the instruction counts recorded for both designs, and watched here so
// that it does not grow unnoticed (thread CPU time: the machine is shared with builds). The
// argument is the taps: 1024 fold their detail, 512 pay with the penalty.
void BM_LinearPhaseOverZeroPhaseHalfDelay(benchmark::State& state) {
    const int taps = int(state.range(0));
    EngineSettings linear = roomSettings(CorrectionType::Fir, taps, false);
    linear.fir.minimumPhase = false;
    linear.fir.linearPhase = true;
    EngineSettings peer = roomSettings(CorrectionType::Fir, taps, false);
    peer.fir.minimumPhase = false;
    peer.fir.latencyMs = taps / 2 / 48.0;
    const std::shared_ptr<const ResponseInput> responses[2] = {
        std::make_shared<ResponseInput>(measuredRoom(0).response),
        std::make_shared<ResponseInput>(measuredRoom(1).response)};
    StagedComputation linearComputation, peerComputation;
    double linearMs = 0.0, peerMs = 0.0;
    int turn = 0;
    for (auto _ : state) {
        linear.response = peer.response = responses[turn++ % 2];
        const double t0 = benchsupport::threadCpuMs();
        linearComputation.Run(linear);
        benchmark::DoNotOptimize(linearComputation.TakeResults());
        const double t1 = benchsupport::threadCpuMs();
        peerComputation.Run(peer);
        benchmark::DoNotOptimize(peerComputation.TakeResults());
        const double t2 = benchsupport::threadCpuMs();
        linearMs += t1 - t0;
        peerMs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["linear_ms"] = linearMs / n;
    state.counters["peer_ms"] = peerMs / n;
    state.counters["ratio"] = peerMs > 0.0 ? linearMs / peerMs : 0.0;
}
// Phase correction on (up to 2 kHz in a room), with the pre-echo budget's extra designs.
void BM_FullRecompute_Fir1024Phase(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 1024, true);
    settings.corrPhase.on = true;
    fullRecompute(state, settings, 120);
}
// The same where the phase design at the usual look-ahead would leave more excess delay than the
// room had, so a second design with a longer look-ahead runs: the costliest phase recompute.
// Room 5 measured with its own noise seed is such a room; the latency counter shows the longer
// look-ahead (300 samples, against 240) was taken.
void BM_FullRecompute_Fir1024PhaseLongerLookAhead(benchmark::State& state) {
    SimulatedRoomSettings device;
    device.roomIr = makeRoom(RoomKind::RoomMixed, 5);
    device.seed = 5;
    EngineSettings settings = roomSettings(CorrectionType::Fir, 1024, true);
    settings.response = std::make_shared<ResponseInput>(measureResponseThroughDevice(device).response);
    settings.irWindow.automatic = false;
    settings.irWindow.start0 = -0.02;
    settings.irWindow.stop0 = 0.1;
    settings.corrMagn.autoRange = false;
    settings.corrMagn.userMin = 300;
    settings.corrMagn.userMax = 8000;
    settings.corrPhase.on = true;
    settings.corrPhase.autoRange = true;
    StagedComputation computation;
    int latency = 0;
    for (auto _ : state) {
        // Each pass from the response on, as after a load.
        settings.response = std::make_shared<ResponseInput>(*settings.response);
        computation.Run(settings);
        const EngineResults results = computation.TakeResults();
        if (results.zaz) latency = results.zaz->latencySamples;
        benchmark::DoNotOptimize(results);
    }
    state.counters["goal_ms"] = 120;
    state.counters["latency"] = latency;
}
// A measurement corrected as the program starts (room mode, automatic window and range, no
// smoothing, the room's phase with automatic latency, 10 bands) with 1024 taps and the bands:
// what a user waits for after measuring, held under a third of a second.
void BM_FullRecompute_ProgramStartFirIir1024(benchmark::State& state) {
    EngineSettings settings;
    settings.correctionType = CorrectionType::FirIir;
    settings.fir.taps = 1024;
    fullRecompute(state, settings, 333);
}
void BM_FullRecompute_Fir512Iir31(benchmark::State& state) {
    fullRecompute(state, roomSettings(CorrectionType::FirIir, 512, false), 300);
}
void BM_FullRecompute_Iir31(benchmark::State& state) {
    fullRecompute(state, roomSettings(CorrectionType::Iir, 512, false), 300);
}

// One step of a window drag: a new manual stop time, everything downstream of the window redone.
void BM_DragHandOver_IrWindow(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::Fir, 512, false);
    settings.response = std::make_shared<ResponseInput>(measuredRoom(0).response);
    settings.irWindow.automatic = false;
    StagedComputation computation;
    computation.Run(settings);
    computation.TakeResults();
    int step = 0;
    for (auto _ : state) {
        settings.irWindow.stop0 = 0.1 + 0.0001 * (++step % 50);
        computation.Run(settings);
        benchmark::DoNotOptimize(computation.TakeResults());
    }
}

// A FIR option handed over beside 31 bands (the phase type switched back and forth): the bands'
// fit has the same input and is kept, the taps are designed again.
void BM_HandOver_FirOptionBeside31Bands(benchmark::State& state) {
    EngineSettings settings = roomSettings(CorrectionType::FirIir, 512, false);
    settings.response = std::make_shared<ResponseInput>(measuredRoom(0).response);
    StagedComputation computation;
    computation.Run(settings);
    computation.TakeResults();
    for (auto _ : state) {
        settings.fir.minimumPhase = !settings.fir.minimumPhase;
        settings.fir.linearPhase = !settings.fir.minimumPhase;
        computation.Run(settings);
        benchmark::DoNotOptimize(computation.TakeResults());
    }
}

void BM_ComputeIrResponse_5_5s(benchmark::State& state) {
    SimulatedRoomSettings s;
    s.roomIr = makeRoom(RoomKind::RoomMixed, 1);
    const SimulatedMeasurement m = measureThroughDevice(s, 5400);  // 264000 samples
    std::vector<double> freq, magn, phase;
    for (auto _ : state) {
        ComputeIrResponse(m.ir, kSampleRate, freq, magn, phase);
        benchmark::DoNotOptimize(magn.data());
    }
    state.counters["goal_ms"] = 50;
    state.counters["samples"] = double(m.ir.size());
}

void BM_Deconvolution_2p20(benchmark::State& state) {
    SimulatedRoomSettings s;
    s.roomIr = makeRoom(RoomKind::RoomMixed, 1);
    const std::vector<double> capture = SimulatedRoomDevice(s).playAndRecord(makeSweep(), kCaptureExtraSamples);
    SweepDeconvolver deconvolver;
    for (auto _ : state) {
        const std::vector<double>& full = deconvolver.deconvolve(capture);
        benchmark::DoNotOptimize(cutImpulseResponse(full, 1000));
    }
    state.counters["goal_ms"] = 150;
}

// The engine's real transforms, forward and back, at the sizes it runs: the cut response, the
// current response, the measurement's deconvolution.
void BM_RealTransformPair(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    std::vector<Complex> bins(static_cast<size_t>(n / 2 + 1));
    for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(0.001 * i * i / n);
    for (auto _ : state) {
        ForwardReal(n, x.data(), bins.data());
        InverseReal(n, bins.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
}

}  // namespace

BENCHMARK(BM_RealTransformPair)->Arg(kSizeB)->Arg(kSizeA)->Arg(sweep::kDeconvolutionSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRecompute_Fir512MinPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir1024AutoLatency)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir1024LinearPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir512LinearPhase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir1024ZeroPhaseHalfDelay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir512ZeroPhaseHalfDelay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearPhaseOverZeroPhaseHalfDelay)->Arg(1024)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir1024Phase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir1024PhaseLongerLookAhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_ProgramStartFirIir1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Fir512Iir31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRecompute_Iir31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragHandOver_IrWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOver_FirOptionBeside31Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeIrResponse_5_5s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deconvolution_2p20)->Unit(benchmark::kMillisecond);
