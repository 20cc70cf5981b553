/*
 * Provides the steps the room correction tests share. A test measures a simulated room, loads the
 * capture into engine settings and runs a design; it can then apply that design to the room's
 * impulse response and measure or verify the result. The comparison helpers reduce curves and
 * responses to decibel figures. Captures are cached for the whole run behind a mutex, while each
 * design starts from nothing.
 */
#include "RoomEqFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Fft.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Stages.h"

namespace roomeq_test {

std::vector<double> Measure(const std::vector<double>& roomIr, uint64_t seed, double latency, double noiseDbfs) {
    rq::SimulatedRoomSettings device;
    device.roomIr = roomIr;
    device.latencySamples = latency;
    device.noiseDbfs = noiseDbfs;
    device.seed = seed;
    return rq::measureThroughDevice(device).ir;
}

// Measures a room on first request and returns the stored capture afterwards. The lock is held
// while measuring, so two threads asking for one room cannot both compute it. The returned
// reference stays valid because map nodes do not move on later insertions and nothing is erased.
const std::vector<double>& SharedCapture(rq::RoomKind kind, uint64_t seed) {
    static std::mutex mutex;
    static std::map<std::pair<rq::RoomKind, uint64_t>, std::vector<double>> rooms;
    std::lock_guard lock(mutex);
    auto it = rooms.find({kind, seed});
    if (it == rooms.end()) it = rooms.emplace(std::pair{kind, seed}, Measure(rq::makeRoom(kind, seed), seed)).first;
    return it->second;
}

rq::EngineSettings Loaded(const std::vector<double>& capture) {
    auto input = std::make_shared<rq::ResponseInput>();
    rq::ComputeIrResponse(capture, 48000, input->freq, input->magnDb, input->phaseDeg);
    rq::EngineSettings settings;
    settings.response = input;
    return settings;
}

rq::EngineSettings RoomSettings(const std::vector<double>& capture) {
    rq::EngineSettings s = Loaded(capture);
    s.mode = 0;
    // Window and correction range are fixed here, so the automatic choices do not enter designs
    // made with these settings. The window runs from 20 ms before to 100 ms after.
    s.irWindow.automatic = false;
    s.irWindow.start0 = -0.02;
    s.irWindow.stop0 = 0.1;
    s.smoothMagn = Octaves(1.0 / 6);
    s.smoothPhase = Octaves(1.0 / 3);
    s.corrMagn.autoRange = false;
    s.corrMagn.userMin = 300;
    s.corrMagn.userMax = 8000;
    s.maxBoost = 6;
    return s;
}

rq::EngineResults Design(const rq::EngineSettings& settings) {
    // A new computation per call reuses no stage, which makes the result a reference for reused
    // computations.
    rq::StagedComputation computation;
    computation.Run(settings);
    return computation.TakeResults();
}

namespace {

std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b) {
    // The FFT product is a circular convolution, so the length must hold the full result or its
    // tail wraps onto the start. Lengths 3 and 4 give n = 8, later trimmed to 6.
    size_t n = 1;
    while (n < a.size() + b.size()) n <<= 1;
    std::vector<double> pa(n, 0.0), pb(n, 0.0);
    std::copy(a.begin(), a.end(), pa.begin());
    std::copy(b.begin(), b.end(), pb.begin());
    auto fa = rq::ForwardReal(pa), fb = rq::ForwardReal(pb);
    for (size_t k = 0; k < fa.size(); ++k) fa[k] *= fb[k];
    auto y = rq::InverseReal(fa, int(n));
    y.resize(a.size() + b.size() - 1);
    return y;
}

}  // namespace

std::vector<double> Corrected(const std::vector<double>& roomIr, const rq::ZazResult& zaz, rq::CorrectionType type) {
    std::vector<double> out = roomIr;
    if (type != rq::CorrectionType::Fir) {
        // One second of zeros at 48 kHz gives the bands' ringing somewhere to decay instead of
        // being cut at the room's end.
        out.resize(out.size() + 48000, 0.0);
        for (size_t b = 0; b < zaz.iirFreq.size(); ++b) {
            const double gain = platform::dsp::PeqGainDbFromCode(uint8_t(zaz.iirGainCode[b]));
            const double q = platform::dsp::PeqQFromCode(0, uint8_t(zaz.iirQCode[b]));
            const auto s = platform::dsp::DesignPeakingBiquad(zaz.iirFreq[b], q, gain);
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : out) {
                // Feedback terms are added, so a1 and a2 must come with their signs already
                // negated. The loop works in place: x1 has to take the input before v is
                // overwritten.
                const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = y;
                v = y;
            }
        }
    }
    if (type != rq::CorrectionType::Iir) {
        // The device block: scaled into +-4 when larger, then 24 bits over that range.
        std::vector<double> taps = zaz.firTaps;
        double peak = 0;
        for (double t : taps) peak = std::max(peak, std::fabs(t));
        // The scale is not undone, so taps peaking at 8 are halved and the response comes out
        // about 6 dB lower.
        const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
        const double step = 4.0 / 8388608.0;
        for (double& t : taps) t = std::nearbyint(t * scale / step) * step;
        out = Convolve(out, taps);
    }
    return out;
}

rq::VerifyResult Verify(const std::vector<double>& capture, const rq::EngineSettings& settings) {
    rq::VerifyResult result;
    rq::ComputeVerifyResult(capture, settings.mode, settings.irWindow, settings.smoothMagn, settings.smoothPhase, 48000,
                            result);
    return result;
}

rq::SmoothingSettings Octaves(double width) {
    rq::SmoothingSettings s;
    s.rows = {{0.0, 24000.0, width}};
    return s;
}

Stats Deviation(const std::vector<double>& a, const std::vector<double>& b, double lo, double hi, bool levelFree) {
    const std::vector<double> grid = rq::stages::LogGrid(lo, hi, 96);
    const auto ia = rq::stages::InterpolateAxisC(a, grid), ib = rq::stages::InterpolateAxisC(b, grid);
    std::vector<double> d(grid.size());
    Stats s;
    double mean = 0;
    if (levelFree && !grid.empty()) {
        for (size_t i = 0; i < grid.size(); ++i) mean += ia[i] - ib[i];
        mean /= double(grid.size());
    }
    for (size_t i = 0; i < grid.size(); ++i) {
        // With levelFree the mean difference is removed first: curves 3 dB apart everywhere then
        // deviate by 0, otherwise by 3.
        d[i] = std::fabs(ia[i] - ib[i] - mean);
        s.max = std::max(s.max, d[i]);
        s.rms += d[i] * d[i];
    }
    if (d.empty()) return s;
    s.rms = std::sqrt(s.rms / double(d.size()));
    std::sort(d.begin(), d.end());
    // The index is truncated: 11 sorted values give 9.5, hence index 9, the second largest.
    s.p95 = d[size_t(0.95 * double(d.size() - 1))];
    return s;
}

double PreRingingDb(const std::vector<double>& ir) {
    size_t peak = 0;
    for (size_t i = 0; i < ir.size(); ++i)
        if (std::fabs(ir[i]) > std::fabs(ir[peak])) peak = i;
    double pre = 0, total = 0;
    for (size_t i = 0; i < ir.size(); ++i) {
        total += ir[i] * ir[i];
        // Counts energy from 100 ms to 1 ms before the peak at 48 kHz; a peak at 5000 takes
        // samples 200 to 4952. Adding to i avoids unsigned wrap when the peak is early.
        if (i + 48 <= peak && i + 4800 >= peak) pre += ir[i] * ir[i];
    }
    return 10 * std::log10(std::max(pre, 1e-300) / total);
}

}  // namespace roomeq_test
