// Command-line side of bench/compare_drc.sh: makes the shared input, designs our corrections
// from it, and judges any correction filter (ours or another tool's) on the true room the same way.
//
//   roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip]
//   roomeq_compare design <measured.f32> <taps> <min|lin|auto> <filter.f32> [max boost dB, 6]
//   roomeq_compare evaluate <room.f32> <filter.f32>
//
// Files are raw 32-bit float, 48 kHz, mono. The measured IR has 262144 samples with its peak at
// 9600; evaluate prints one line of key=value figures.
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <fftw3.h>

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
constexpr double kPi = 3.14159265358979323846;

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

std::vector<std::complex<double>> spectrum(const std::vector<double>& x, int n) {
    std::vector<double> in(static_cast<size_t>(n), 0.0);
    std::copy_n(x.begin(), std::min(x.size(), size_t(n)), in.begin());
    std::vector<std::complex<double>> out(static_cast<size_t>(n / 2 + 1));
    fftw_plan p = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    return out;
}

std::vector<double> convolve(const std::vector<double>& a, const std::vector<double>& b) {
    int n = 2;
    while (size_t(n) < a.size() + b.size()) n *= 2;
    auto A = spectrum(a, n);
    const auto B = spectrum(b, n);
    for (size_t k = 0; k < A.size(); ++k) A[k] *= B[k] / double(n);
    std::vector<double> out(static_cast<size_t>(n));
    fftw_plan p = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(A.data()), out.data(), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    out.resize(a.size() + b.size() - 1);
    return out;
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

// 1/6-octave power-smoothed level on a 1/48-octave grid; max and rms deviation from its own mean
// over [lo, hi] (flat target, level free).
void flatness(const std::vector<std::complex<double>>& h, int n, double lo, double hi, double& maxDev, double& rmsDev) {
    std::vector<double> levels;
    const double binHz = 48000.0 / n;
    for (double f = lo; f <= hi * 1.0001; f *= std::pow(2.0, 1.0 / 48.0)) {
        const size_t a = size_t(std::floor(f * std::pow(2.0, -1.0 / 12.0) / binHz));
        const size_t b = std::max(a, size_t(std::ceil(f * std::pow(2.0, 1.0 / 12.0) / binHz)));
        double p = 0.0;
        for (size_t k = a; k <= b && k < h.size(); ++k) p += std::norm(h[k]);
        levels.push_back(10.0 * std::log10(p / double(b - a + 1) + 1e-30));
    }
    double mean = 0.0;
    for (double l : levels) mean += l;
    mean /= double(levels.size());
    maxDev = 0.0;
    double sq = 0.0;
    for (double l : levels) {
        maxDev = std::max(maxDev, std::abs(l - mean));
        sq += (l - mean) * (l - mean);
    }
    rmsDev = std::sqrt(sq / double(levels.size()));
}

int evaluate(const std::string& roomPath, const std::string& filterPath) {
    const std::vector<double> room = readFloats(roomPath), filter = readFloats(filterPath);
    if (room.empty() || filter.empty()) {
        std::fprintf(stderr, "roomeq_compare: empty room or filter\n");
        return 1;
    }
    const std::vector<double> corrected = convolve(room, filter);
    const long pr = long(peakOf(room)), pc = long(peakOf(corrected));

    // Peak-aligned window -20 / +100 ms with 25 % Tukey tapers, as the engine cuts a room response.
    const long nl = 960, nr = 4800;
    std::vector<double> cut(size_t(nl + nr + 1), 0.0);
    for (long i = -nl; i <= nr; ++i) {
        const long j = pc + i;
        double w = 1.0;
        const long rise = nl / 4, fall = nr / 4;
        if (i < -nl + rise) w = 0.5 - 0.5 * std::cos(kPi * double(i + nl) / double(rise));
        if (i > nr - fall) w = 0.5 - 0.5 * std::cos(kPi * double(nr - i) / double(fall));
        if (j >= 0 && j < long(corrected.size())) cut[size_t(i + nl)] = corrected[size_t(j)] * w;
    }
    const int n = 32768;
    const auto h = spectrum(cut, n);
    double max1, rms1, max2, rms2;
    flatness(h, n, 300.0, 8000.0, max1, rms1);
    flatness(h, n, 40.0, 16000.0, max2, rms2);

    double pre = 0.0, total = 0.0;
    for (size_t i = 0; i < corrected.size(); ++i) {
        const double e = corrected[i] * corrected[i];
        total += e;
        const long t = long(i) - pc;
        if (t >= -4800 && t <= -48) pre += e;
    }

    const int nf = 1 << 17;
    const auto fh = spectrum(filter, nf);
    double inBand = 0.0, count = 0.0, peakGain = -1e9;
    for (size_t k = 1; k < fh.size(); ++k) {
        const double f = double(k) * 48000.0 / nf;
        const double db = 10.0 * std::log10(std::norm(fh[k]) + 1e-30);
        if (f >= 20.0 && f <= 20000.0) peakGain = std::max(peakGain, db);
        if (f >= 300.0 && f <= 8000.0) { inBand += db; count += 1.0; }
    }
    // boost_db: the largest gain over the filter's own mean level in 300-8000 Hz (dB averaged over
    // the bins), the same measure for every filter; peak_gain_db: the largest gain as such, which
    // our boost limit bounds.
    char preRing[32] = "none";  // nothing at all before the peak: a causal, minimum-phase result
    if (pre > 0) std::snprintf(preRing, sizeof preRing, "%.1f", 10.0 * std::log10(pre / total));
    std::printf("flat300_8k_max=%.2f flat300_8k_rms=%.2f flat40_16k_max=%.2f flat40_16k_rms=%.2f "
                "prering_db=%s latency_ms=%.2f boost_db=%.2f peak_gain_db=%.2f taps=%zu\n",
                max1, rms1, max2, rms2, preRing, double(pc - pr) / 48.0, peakGain - inBand / count, peakGain, filter.size());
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
    if (command == "evaluate" && argc == 4) return evaluate(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip]\n"
                 "       roomeq_compare design <measured.f32> <taps> <min|lin|auto> <filter.f32> [max boost dB]\n"
                 "       roomeq_compare evaluate <room.f32> <filter.f32>\n");
    return 2;
}
