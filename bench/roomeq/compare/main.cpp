// Command-line side of bench/compare_drc.sh: makes the shared input, designs our corrections
// from it, and judges any correction filter (ours or another tool's) on the true room the same way.
//
//   roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip]
//   roomeq_compare design <measured.f32> <taps> <min|lin|auto> <filter.f32> [max boost dB, 6]
//   roomeq_compare evaluate <room.f32> <filter.f32> [octaves the spread is read at, 1/6]
//
// Files are raw 32-bit float, 48 kHz, mono. The measured IR has 262144 samples with its peak at
// 9600; evaluate prints one line of key=value figures.
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/CorrectionFigures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::roomeq;

namespace {
std::vector<double> readFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<double> out;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(double(v));
    return out;
}

bool writeFloats(const std::string& path, const std::vector<double>& x) {
    std::ofstream out(path, std::ios::binary);
    for (double d : x) {
        const float v = float(d);
        out.write(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return bool(out);
}

size_t peakOf(const std::vector<double>& x) {
    return size_t(std::max_element(x.begin(), x.end(), [](double p, double q) { return std::abs(p) < std::abs(q); }) -
                  x.begin());
}

int simulate(uint64_t seed, const std::string& measuredPath, const std::string& roomPath, RoomKind kind) {
    SimulatedRoomSettings s;
    s.roomIr = makeRoom(kind, seed);
    s.seed = seed + 1000;
    const std::vector<double> capture = SimulatedRoomDevice(s).playAndRecord(makeSweep(), kCaptureExtraSamples);
    SweepDeconvolver deconvolver;
    const std::vector<double>& full = deconvolver.deconvolve(capture);
    const long peak = long(peakOf(full));
    std::vector<double> ir(262144, 0.0);
    for (size_t i = 0; i < ir.size(); ++i) {
        const long j = peak - 9600 + long(i);
        if (j >= 0 && j < long(full.size())) ir[i] = full[size_t(j)];
    }
    return writeFloats(measuredPath, ir) && writeFloats(roomPath, s.roomIr) ? 0 : 1;
}

int design(const std::string& measuredPath, int taps, const std::string& kind, const std::string& filterPath,
           double maxBoost) {
    const std::vector<double> ir = readFloats(measuredPath);
    const auto start = std::chrono::steady_clock::now();
    auto response = std::make_shared<ResponseInput>();
    if (ComputeIrResponse(ir, kSampleRate, response->freq, response->magnDb, response->phaseDeg) != InputStatus::Ok) {
        std::fprintf(stderr, "roomeq_compare: the IR gives no response\n");
        return 1;
    }
    EngineSettings s;
    s.response = response;
    s.mode = 0;
    s.maxBoost = maxBoost;
    s.irWindow.automatic = false;
    s.irWindow.start0 = -0.02;
    s.irWindow.stop0 = 0.1;
    s.smoothMagn.rows = {SmoothingRow{0.0, 24000.0, 0.166}};
    s.corrMagn.autoRange = false;
    s.corrMagn.userMin = 300.0;
    s.corrMagn.userMax = 8000.0;
    s.corrPhase.on = false;
    s.fir.taps = taps;
    s.fir.autoLatency = kind == "auto";
    s.fir.minimumPhase = kind == "min";
    s.fir.linearPhase = kind == "lin";
    // One design per process, so the process's time is the time of one correction (the transform
    // plans made on the way count, as they would in a program started for it).
    StagedComputation computation;
    computation.Run(s);
    const EngineResults r = computation.TakeResults();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!r.zaz || r.zaz->firTaps.empty()) {
        std::fprintf(stderr, "roomeq_compare: no taps designed\n");
        return 1;
    }
    std::printf("design_ms=%.2f latency_samples=%d\n", ms, r.zaz->latencySamples);
    return writeFloats(filterPath, r.zaz->firTaps) ? 0 : 1;
}

int evaluate(const std::string& roomPath, const std::string& filterPath, double spreadOctaves) {
    const std::vector<double> room = readFloats(roomPath), filter = readFloats(filterPath);
    if (room.empty() || filter.empty()) {
        std::fprintf(stderr, "roomeq_compare: empty room or filter\n");
        return 1;
    }
    const correctionfigures::Figures f = correctionfigures::Judge(room, filter, spreadOctaves);
    // boost_db: the largest gain over the filter's own mean level in 300-8000 Hz (dB averaged over
    // the bins), the same measure for every filter; peak_gain_db: the largest gain as such, which
    // our boost limit bounds. spread_db, late_db, tail_db: the correction's end (see
    // CorrectionFigures.h).
    char preRing[32] = "none";  // nothing at all before the peak: a causal, minimum-phase result
    if (f.preRingDb > -290.0) std::snprintf(preRing, sizeof preRing, "%.1f", f.preRingDb);
    std::printf("flat300_8k_max=%.2f flat300_8k_rms=%.2f flat40_16k_max=%.2f flat40_16k_rms=%.2f "
                "prering_db=%s latency_ms=%.2f boost_db=%.2f peak_gain_db=%.2f taps=%zu "
                "spread_db=%.2f late_db=%.2f tail_db=%.1f\n",
                f.flat300to8kMax, f.flat300to8kRms, f.flat40to16kMax, f.flat40to16kRms, preRing, f.latencyMs, f.boostDb,
                f.peakGainDb, f.taps, f.spread, f.lateDb, f.tailDb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "simulate" && (argc == 5 || argc == 6)) {
        const std::string kind = argc == 6 ? argv[5] : "mixed";
        if (kind != "mixed" && kind != "dips" && kind != "lowdip") {
            std::fprintf(stderr, "roomeq_compare: room kind is mixed, dips or lowdip\n");
            return 2;
        }
        return simulate(std::strtoull(argv[2], nullptr, 10), argv[3], argv[4],
                        kind == "dips"     ? RoomKind::RoomDips
                        : kind == "lowdip" ? RoomKind::RoomLowDip
                                           : RoomKind::RoomMixed);
    }
    // The boost limit is absolute while other tools limit it against their own level: a room
    // whose dips need more is compared at equal boost by giving the other tool's figure here.
    if (command == "design" && (argc == 6 || argc == 7))
        return design(argv[2], std::atoi(argv[3]), argv[4], argv[5], argc == 7 ? std::atof(argv[6]) : 6.0);
    if (command == "evaluate" && (argc == 4 || argc == 5)) return evaluate(argv[2], argv[3], argc == 5 ? std::atof(argv[4]) : 1.0 / 6.0);
    std::fprintf(stderr,
                 "usage: roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip]\n"
                 "       roomeq_compare design <measured.f32> <taps> <min|lin|auto> <filter.f32> [max boost dB]\n"
                 "       roomeq_compare evaluate <room.f32> <filter.f32> [spread octaves]\n");
    return 2;
}
