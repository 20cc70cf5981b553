// Command-line side of bench/compare_drc.sh: makes the shared input, designs our corrections
// from it, and judges any correction filter (ours or another tool's) on the true room the same way.
//
//   roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip|modes]
//   roomeq_compare design <measured.f32> <taps> <min|lin|auto|program> <filter.f32> [max boost dB, 20]
//                         [--type fir|iir|firiir] [--range auto|<low Hz> <high Hz>] [--bands <bands.json>]
//   roomeq_compare evaluate <room.f32> <filter.f32> [octaves the spread is read at, 1/6] [--bands <bands.json>]
//   roomeq_compare sweep <kind:seed> [--quick|--auto] [--type fir|firiir]
//
// Files are raw 32-bit float, 48 kHz, mono. The measured IR has 262144 samples with its peak at
// 9600; evaluate prints one line of key=value figures. The range defaults to 40-8000 Hz, where the
// loudspeaker of the simulated rooms rolls off and the treble the comparison judges ends.
// `program` designs at the program's own start-up settings (the room mode, automatic window and
// range, no smoothing, the room's phase corrected with automatic latency): only the taps, the
// type, the limit and a --range given are the command line's. A design prints where its range
// started and ended (range_low=, range_high=). A design with bands writes them as the unit
// receives them: a JSON list of [frequency Hz, gain code, Q code], gain dB = code * 0.5 - 15, Q =
// the device's bell Q table at the code; evaluate plays them through the device's own bell before
// the taps. A design without taps (--type iir) writes the single tap 1.0. A design also prints
// where the boost limit leaves a dip short (unfilled=).
// `simulate` also takes a room named as `sweep` does (kind:seed, Sweep.h) in place of the seed.
// `sweep` prints a room's corrections at the program's start-up settings from the automatic range
// and from ranges a few Hz away (Sweep.cpp; bench/roomeq/sweep.sh reads it).
#include "bench/roomeq/compare/Sweep.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/BandsFile.h"
#include "tests/support/CorrectionFigures.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform::roomeq;
namespace dsp = platform::dsp;

namespace {
std::vector<double> readFloats(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<double> out;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(double(v));
    return out;
}

// Whole or not at all: the text goes to a file beside `path`, which then takes its place.
bool writeWhole(const std::string& path, const std::string& bytes) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            std::remove(part.c_str());
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

bool writeFloats(const std::string& path, const std::vector<double>& x) {
    std::string bytes(x.size() * sizeof(float), '\0');
    for (size_t i = 0; i < x.size(); ++i) {
        const float v = float(x[i]);
        std::memcpy(bytes.data() + i * sizeof v, &v, sizeof v);
    }
    return writeWhole(path, bytes);
}

size_t peakOf(const std::vector<double>& x) {
    return size_t(std::max_element(x.begin(), x.end(), [](double p, double q) { return std::abs(p) < std::abs(q); }) -
                  x.begin());
}

int simulate(uint64_t seed, const std::string& measuredPath, const std::string& roomPath, std::vector<double> room) {
    SimulatedRoomSettings s;
    s.roomIr = std::move(room);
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

struct DesignOptions {
    CorrectionType type = CorrectionType::Fir;
    // 40 Hz, where the loudspeakers of the comparison's rooms roll off; 8000 Hz is the top the
    // comparison has always judged the taps to. `--range auto` takes the engine's automatic range
    // instead, as the program does at its start-up settings.
    bool autoRange = false;
    bool rangeGiven = false;
    double low = 40.0, high = 8000.0;
    std::string bandsPath;
};

bool writeBands(const std::string& path, const ZazResult& zaz) {
    std::vector<bandsfile::Band> bands;
    for (size_t b = 0; b < zaz.iirFreq.size(); ++b) bands.push_back({zaz.iirFreq[b], zaz.iirGainCode[b], zaz.iirQCode[b]});
    return writeWhole(path, bandsfile::Format(bands));
}

bool readBands(const std::string& path, std::vector<bandsfile::Band>& bands) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bandsfile::Parse(text, bands);
}

// The impulse of the bands as the unit plays them (its own bell), long enough for them to ring out.
std::vector<double> bandsImpulse(const std::vector<bandsfile::Band>& bands) {
    if (bands.empty()) return {};
    std::vector<double> x(48000, 0.0);
    x[0] = 1.0;
    for (const bandsfile::Band& b : bands) {
        const dsp::BiquadCoefficients band[] = {dsp::DesignPeakingBiquad(
            b[0], dsp::PeqQFromCode(0, uint8_t(b[2])), dsp::PeqGainDbFromCode(uint8_t(b[1])))};
        dsp::RunSections(band, x);
    }
    return x;
}

// The dips the limit leaves short: the stretches of the range where the correction stands at the
// limit (within half a dB) and the smoothed prediction of the corrected room is still a dB or more
// below the target. The correction holds the limit there rather than spending boost beside them,
// so a flatness figure with such a stretch is read as the limit's, not the design's. "none", or
// "<from>-<to>:<most short dB>" per stretch, comma-separated (Hz whole).
std::string unfilled(const EngineResults& r, double maxBoost) {
    if (!r.zaz || !r.irC || !r.targetMagn || !r.corrCurveMagn) return "none";
    const std::vector<double>& freq = r.irC->zazFreq;
    const std::vector<double>& gain = r.zaz->correction.magn;
    const std::vector<double>& got = r.zaz->irCsEq.magn;
    const std::vector<double>& target = *r.targetMagn;
    const std::vector<double>& percent = *r.corrCurveMagn;
    const size_t n = std::min({freq.size(), gain.size(), got.size(), target.size(), percent.size()});
    std::string text;
    size_t from = 0;
    double shortest = 0.0;
    bool open = false;
    for (size_t k = 0; k <= n; ++k) {
        const bool limited = k < n && percent[k] >= 0.999 && gain[k] >= maxBoost - 0.5 && target[k] - got[k] >= 1.0;
        if (limited && !open) open = true, from = k, shortest = 0.0;
        if (limited) shortest = std::max(shortest, target[k] - got[k]);
        if (!limited && open) {
            open = false;
            char span[64];
            std::snprintf(span, sizeof span, "%s%.0f-%.0f:%.1f", text.empty() ? "" : ",", freq[from], freq[k - 1], shortest);
            text += span;
        }
    }
    return text.empty() ? "none" : text;
}

int design(const std::string& measuredPath, int taps, const std::string& kind, const std::string& filterPath,
           double maxBoost, const DesignOptions& options) {
    const std::vector<double> ir = readFloats(measuredPath);
    const auto start = std::chrono::steady_clock::now();
    auto response = std::make_shared<ResponseInput>();
    if (ComputeIrResponse(ir, kSampleRate, response->freq, response->magnDb, response->phaseDeg) != InputStatus::Ok) {
        std::fprintf(stderr, "roomeq_compare: the IR gives no response\n");
        return 1;
    }
    // The settings' own defaults are the set the program hands over as it starts.
    EngineSettings s;
    s.response = response;
    s.correctionType = options.type;
    s.maxBoost = maxBoost;
    s.fir.taps = taps;
    const bool program = kind == "program";
    const bool autoRange = program ? !options.rangeGiven || options.autoRange : options.autoRange;
    s.corrMagn.autoRange = autoRange;
    s.corrMagn.userMin = options.low;
    s.corrMagn.userMax = options.high;
    if (!program) {
        s.mode = 0;
        s.irWindow.automatic = false;
        s.irWindow.start0 = -0.02;
        s.irWindow.stop0 = 0.1;
        s.smoothMagn.rows = {SmoothingRow{0.0, 24000.0, 0.166}};
        s.corrPhase.on = false;
        s.fir.autoLatency = kind == "auto";
        s.fir.minimumPhase = kind == "min";
        s.fir.linearPhase = kind == "lin";
    }
    // One design per process, so the process's time is the time of one correction (the transform
    // plans made on the way count, as they would in a program started for it).
    StagedComputation computation;
    computation.Run(s);
    const EngineResults r = computation.TakeResults();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const bool withTaps = options.type != CorrectionType::Iir;
    if (!r.zaz || (withTaps && r.zaz->firTaps.empty())) {
        std::fprintf(stderr, "roomeq_compare: no correction designed\n");
        return 1;
    }
    const double low = autoRange ? r.rangeMagn.autoMin : options.low;
    const double high = autoRange ? r.rangeMagn.autoMax : options.high;
    std::printf("design_ms=%.2f latency_samples=%d bands=%zu range_low=%.1f range_high=%.1f unfilled=%s\n", ms,
                r.zaz->latencySamples, r.zaz->iirFreq.size(), low, high, unfilled(r, maxBoost).c_str());
    if (!options.bandsPath.empty() && !writeBands(options.bandsPath, *r.zaz)) return 1;
    return writeFloats(filterPath, withTaps ? r.zaz->firTaps : std::vector<double>{1.0}) ? 0 : 1;
}

int evaluate(const std::string& roomPath, const std::string& filterPath, double spreadOctaves,
             const std::string& bandsPath) {
    const std::vector<double> room = readFloats(roomPath), filter = readFloats(filterPath);
    if (room.empty() || filter.empty()) {
        std::fprintf(stderr, "roomeq_compare: empty room or filter\n");
        return 1;
    }
    std::vector<bandsfile::Band> bands;
    if (!bandsPath.empty() && !readBands(bandsPath, bands)) {
        std::fprintf(stderr, "roomeq_compare: %s is no list of [frequency Hz, gain code, Q code]\n", bandsPath.c_str());
        return 1;
    }
    const correctionfigures::Figures f = correctionfigures::Judge(room, filter, spreadOctaves, bandsImpulse(bands));
    // boost_db: the largest gain over the filter's own mean level in 300-8000 Hz (dB averaged over
    // the bins), the same measure for every filter; peak_gain_db: the largest gain as such, which
    // our boost limit bounds. spread_db, late_db, tail_db: the correction's end (see
    // CorrectionFigures.h).
    char preRing[32] = "none";  // nothing at all before the peak: a causal, minimum-phase result
    if (f.preRingDb > -290.0) std::snprintf(preRing, sizeof preRing, "%.1f", f.preRingDb);
    // lf40_300: 40-300 Hz over a 500 ms cut (CorrectionFigures.h).
    std::printf("flat300_8k_max=%.2f flat300_8k_rms=%.2f flat40_16k_max=%.2f flat40_16k_rms=%.2f "
                "lf40_300_max=%.2f lf40_300_rms=%.2f hf10_20k_pp=%.2f "
                "prering_db=%s latency_ms=%.2f boost_db=%.2f peak_gain_db=%.2f taps=%zu bands=%zu "
                "spread_db=%.2f late_db=%.2f tail_db=%.1f\n",
                f.flat300to8kMax, f.flat300to8kRms, f.flat40to16kMax, f.flat40to16kRms, f.flat40to300Max,
                f.flat40to300Rms, f.ripple10to20k, preRing, f.latencyMs, f.boostDb, f.peakGainDb, f.taps, bands.size(), f.spread,
                f.lateDb, f.tailDb);
    return 0;
}


int usage() {
    std::fprintf(stderr,
                 "usage: roomeq_compare simulate <seed> <measured.f32> <room.f32> [mixed|dips|lowdip|modes]\n"
                 "       roomeq_compare design <measured.f32> <taps> <min|lin|auto|program> <filter.f32> [max boost dB]\n"
                 "                             [--type fir|iir|firiir] [--range auto|<low Hz> <high Hz>] [--bands <bands.json>]\n"
                 "       roomeq_compare evaluate <room.f32> <filter.f32> [spread octaves] [--bands <bands.json>]\n"
                 "       roomeq_compare sweep <kind:seed> [--quick|--auto] [--type fir|firiir]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The options after the positional arguments.
    DesignOptions options;
    bool optionsOk = true;
    roomeqsweep::Moves moves = roomeqsweep::Moves::Every;
    bool typeGiven = false;
    for (size_t i = 0; i < args.size();) {
        if (args[i].rfind("--", 0) != 0) {
            ++i;
            continue;
        }
        const std::string name = args[i];
        size_t used = 1;
        if (name == "--type" && i + 1 < args.size()) {
            const std::string& t = args[i + 1];
            options.type = t == "iir" ? CorrectionType::Iir : t == "firiir" ? CorrectionType::FirIir : CorrectionType::Fir;
            typeGiven = true;
            optionsOk = optionsOk && (t == "fir" || t == "iir" || t == "firiir");
            used = 2;
        } else if (name == "--range" && i + 1 < args.size() && args[i + 1] == "auto") {
            options.autoRange = options.rangeGiven = true;
            used = 2;
        } else if (name == "--range" && i + 2 < args.size()) {
            options.autoRange = false;
            options.rangeGiven = true;
            options.low = std::atof(args[i + 1].c_str());
            options.high = std::atof(args[i + 2].c_str());
            optionsOk = optionsOk && options.low >= 20.0 && options.high <= 20000.0 && options.low < options.high;
            used = 3;
        } else if (name == "--quick" || name == "--auto") {
            moves = name == "--quick" ? roomeqsweep::Moves::Quick : roomeqsweep::Moves::None;
        } else if (name == "--bands" && i + 1 < args.size()) {
            options.bandsPath = args[i + 1];
            used = 2;
        } else {
            optionsOk = false;
        }
        args.erase(args.begin() + long(i), args.begin() + long(i + used));
    }
    if (!optionsOk) return usage();
    const std::string command = args.empty() ? "" : args[0];
    const size_t n = args.size();
    if (command == "simulate" && n == 4 && args[1].find(':') != std::string::npos) {
        std::vector<double> room;
        uint64_t seed = 0;
        if (!roomeqsweep::MakeRoom(args[1], room, seed)) return usage();
        return simulate(seed, args[2], args[3], std::move(room));
    }
    if (command == "sweep" && n == 2 && !(typeGiven && options.type == CorrectionType::Iir))
        return roomeqsweep::Run(args[1], moves, typeGiven ? std::optional(options.type) : std::nullopt);
    if (command == "simulate" && (n == 4 || n == 5)) {
        const std::string kind = n == 5 ? args[4] : "mixed";
        if (kind != "mixed" && kind != "dips" && kind != "lowdip" && kind != "modes") {
            std::fprintf(stderr, "roomeq_compare: room kind is mixed, dips, lowdip or modes\n");
            return 2;
        }
        const uint64_t seed = std::strtoull(args[1].c_str(), nullptr, 10);
        return simulate(seed, args[2], args[3],
                        makeRoom(kind == "dips"     ? RoomKind::RoomDips
                                 : kind == "lowdip" ? RoomKind::RoomLowDip
                                 : kind == "modes"  ? RoomKind::RoomLowModes
                                                    : RoomKind::RoomMixed,
                                 seed));
    }
    // The boost limit is absolute while other tools limit it against their own level: a room
    // whose dips need more is compared at equal boost by giving the other tool's figure here.
    if (command == "design" && (n == 5 || n == 6) && args[3] != "min" && args[3] != "lin" && args[3] != "auto" &&
        args[3] != "program")
        return usage();
    if (command == "design" && (n == 5 || n == 6))
        return design(args[1], std::atoi(args[2].c_str()), args[3], args[4], n == 6 ? std::atof(args[5].c_str()) : 20.0,
                      options);
    if (command == "evaluate" && (n == 3 || n == 4))
        return evaluate(args[1], args[2], n == 4 ? std::atof(args[3].c_str()) : 1.0 / 6.0, options.bandsPath);
    return usage();
}
