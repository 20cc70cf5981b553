/*
 * Builds room impulse responses by calculation: a unit impulse is run through a chain of biquads,
 * then echoes and a decaying noise tail may be added, and the result is scaled to a known peak
 * gain. The draws come from generators created inside the functions from the seed, each function
 * mixing it with its own constants. So the dip and mode lists can be asked for separately and
 * match what makeRoom cut into the room of that seed. Rooms made of device bells take a second
 * path: makePeaksRoomModes draws codes, makePeaksRoom turns them into biquads. Scaling has to come
 * last, because the steps before it change the peak.
 */
#include "platform/roomeq/SyntheticRooms.h"

#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/MeasureFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace platform::roomeq {

namespace {
constexpr double kRate = 48000.0;

std::vector<double> impulse() {
    std::vector<double> x(kRoomLength, 0.0);
    x[0] = 1.0;
    return x;
}

// No random draw happens here, so rooms of different seeds share the same loudspeaker and differ
// only in what is added to it. A Q of sqrt(0.5) puts the two band limits 3 dB down at their
// corners, without a resonance.
std::vector<Biquad> speakerSections() {
    return {designHighPass(55.0, std::sqrt(0.5)), designLowPass(18000.0, std::sqrt(0.5)),
            designBell(350.0, 0.7, -4.0),         designBell(1200.0, 1.0, 4.0),
            designBell(3000.0, 2.0, -5.0),        designBell(5500.0, 3.0, 3.0),
            designBell(8000.0, 1.5, 4.0),         designBell(12000.0, 1.0, -3.0)};
}

// One-pole low-pass, so reflections lose their top as off-axis sound and absorption do.
std::vector<double> onePoleLowPass(const std::vector<double>& x, double hz) {
    // The pole a sets the corner, and the input weight 1 - a keeps the gain at 0 Hz at exactly
    // one. For 6000 Hz, a = exp(-0.785), about 0.456.
    const double a = std::exp(-2.0 * std::numbers::pi * hz / kRate);
    std::vector<double> y(x.size());
    double state = 0.0;
    for (size_t n = 0; n < x.size(); ++n) {
        state = (1.0 - a) * x[n] + a * state;
        y[n] = state;
    }
    return y;
}

// The loop bound drops whatever would land past the end of target. The delay must not be negative,
// and source needs at least target.size() - delay samples. Passing the same vector for both would
// feed echoes back into themselves.
void addDelayed(std::vector<double>& target, const std::vector<double>& source, int delay, double gain) {
    for (size_t n = 0; n + size_t(delay) < target.size(); ++n) target[n + size_t(delay)] += gain * source[n];
}

void addReflections(std::vector<double>& h, const std::vector<double>& delaysMs,
                    const std::vector<double>& gains, double lowPassHz) {
    // The dulled copy is taken before any echo is added and the sum is built apart from h, so the
    // reflections are copies of the direct response and not echoes of one another. gains must hold
    // an entry for each delay; 6.0 ms becomes 288 samples.
    const std::vector<double> dull = onePoleLowPass(h, lowPassHz);
    std::vector<double> sum = h;
    for (size_t i = 0; i < delaysMs.size(); ++i)
        addDelayed(sum, dull, int(std::lround(delaysMs[i] * kRate / 1000.0)), gains[i]);
    h.swap(sum);
}
}  // namespace

// Dividing by 40 makes A the square root of the centre gain: for +4 dB, A is about 1.259 and the
// gain at hz is A * A, about 1.585. Negating gainDb swaps numerator and denominator, so a cut
// exactly undoes the boost of the same hz and q. Needs q above zero and hz between 0 and half the
// sample rate.
Biquad designBell(double hz, double q, double gainDb) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha / A;
    Biquad s;
    s.b0 = (1.0 + alpha * A) / a0;
    s.b1 = -2.0 * std::cos(w) / a0;
    s.b2 = (1.0 - alpha * A) / a0;
    s.a1 = -2.0 * std::cos(w) / a0;
    s.a2 = (1.0 - alpha / A) / a0;
    return s;
}

// The numerator has a double zero at 0 Hz, and the gain at half the sample rate is one. At hz
// itself the gain equals q. The returned list depends on the field order b0, b1, b2, a1, a2.
Biquad designHighPass(double hz, double q) {
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// Mirror image of the high-pass: the double zero sits at half the sample rate and the gain at 0 Hz
// is one.
Biquad designLowPass(double hz, double q) {
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    return {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// The sections run in series, each from a zero state over the whole signal. The feedback terms are
// subtracted, so coefficients kept with the opposite sign must be negated before they get here.
void applyBiquads(const std::vector<Biquad>& sections, std::vector<double>& x) {
    for (const Biquad& s : sections) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1; x1 = v; y2 = y1; y1 = y;
            v = y;
        }
    }
}

void normalizeRoom(std::vector<double>& ir, double peakDb) {
    MeasureFft fft(int(std::max<size_t>(ir.size(), 2) + (ir.size() % 2)));
    const auto spectrum = fft.forward(ir);
    double peak = 0.0;
    for (size_t k = 0; k < spectrum.size(); ++k) {
        const double hz = double(k) * kRate / fft.size();
        // Bins below 10 Hz do not count towards the peak. At 65536 samples the bins are 0.73 Hz
        // apart, so the search begins at bin 14, about 10.25 Hz.
        if (hz >= 10.0) peak = std::max(peak, std::abs(spectrum[k]));
    }
    // A silent response is left as it is, since the scale below would divide by zero.
    if (peak <= 0.0) return;
    const double scale = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& v : ir) v *= scale;
}

std::vector<double> makeRoomFromBiquads(const std::vector<Biquad>& sections) {
    std::vector<double> h = impulse();
    applyBiquads(sections, h);
    normalizeRoom(h);
    return h;
}

// One generator feeds the modes, then the reflections, then the tail, so a draw inserted early
// shifts those after it. The kinds with a tail take the same draws for the same seed and differ
// only in the dips or modes applied afterwards, which use generators of their own.
std::vector<double> makeRoom(RoomKind kind, uint64_t seed) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 0x5EEDull);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };

    std::vector<Biquad> sections = speakerSections();
    const bool mixed = kind == RoomKind::RoomMixed || kind == RoomKind::RoomDips || kind == RoomKind::RoomLowDip ||
                       kind == RoomKind::RoomLowModes;
    const bool room = kind == RoomKind::RoomMinPhase || mixed;
    if (room) {
        const double modes[] = {38, 52, 67, 85, 112, 140, 190};
        for (double f : modes)
            sections.push_back(designBell(f * uniform(0.95, 1.05), uniform(4.0, 9.0), uniform(-7.0, 10.0)));
    }
    std::vector<double> h = impulse();
    if (kind == RoomKind::Lr4Speaker) {
        // Both branches of a 4th-order Linkwitz-Riley crossover at 2 kHz summed: an all-pass.
        std::vector<double> low = h, high = h;
        // Each branch runs its section twice, 3 dB down each time, so both are 6 dB down at 2 kHz.
        // They are in phase there and add up to full level.
        const Biquad lp = designLowPass(2000.0, std::sqrt(0.5)), hp = designHighPass(2000.0, std::sqrt(0.5));
        applyBiquads({lp, lp}, low);
        applyBiquads({hp, hp}, high);
        for (size_t n = 0; n < h.size(); ++n) h[n] = low[n] + high[n];
    }
    // Filtering comes before the reflections, so the echoes carry the colour of the speaker and
    // the modes too.
    applyBiquads(sections, h);

    if (kind == RoomKind::Lr4Speaker) {
        addReflections(h, {6.0}, {uniform(0.25, 0.45)}, 6000.0);
    } else if (room) {
        // Gains sum to less than one, so the reflections keep the response minimum phase.
        std::vector<double> delays = {2.9, 5.3, 8.1, 13.0}, gains;
        // A 7 % jitter is too small to change the order of the delays: the first ends at 3.10 ms,
        // the second starts at 4.93 ms.
        for (double& d : delays) d *= uniform(0.93, 1.07);
        double total = 0.0;
        for (size_t i = 0; i < delays.size(); ++i) {
            gains.push_back(uniform(0.15, 0.3) * (uniform(0.0, 1.0) < 0.3 ? -1.0 : 1.0));
            total += std::abs(gains.back());
        }
        // Four gains of up to 0.3 can reach 1.2 in total; they are then multiplied by 0.75, which
        // brings the sum to 0.9.
        if (total > 0.9)
            for (double& g : gains) g *= 0.9 / total;
        addReflections(h, delays, gains, 5000.0);
    }
    if (mixed) {
        // A diffuse tail from 15 ms, RT60 0.45 s, band-limited to 40 Hz..8 kHz, holding a quarter
        // of the early part's energy.
        const double rt60 = 0.45;
        const int onset = int(0.015 * kRate);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::vector<double> tail(h.size(), 0.0);
        for (size_t n = size_t(onset); n < tail.size(); ++n) {
            const double t = double(n - size_t(onset)) / kRate;
            // The noise fades in over 2 ms (96 samples) instead of starting with a step.
            const double rise = std::min(1.0, t / 0.002);
            // The exponent reaches -6.907755, a factor of 0.001 or -60 dB, when t equals rt60.
            tail[n] = gauss(rng) * rise * std::exp(-6.907755 * t / rt60);
        }
        applyBiquads({designHighPass(40.0, std::sqrt(0.5)), designLowPass(8000.0, std::sqrt(0.5))}, tail);
        double early = 0.0, diffuse = 0.0;
        for (double v : h) early += v * v;
        for (double v : tail) diffuse += v * v;
        // The root converts an energy ratio into an amplitude factor: with early = 4 and diffuse =
        // 100 the scale is 0.1, and the tail's energy becomes 1.
        const double scale = std::sqrt(0.25 * early / diffuse);
        for (size_t n = 0; n < h.size(); ++n) h[n] += scale * tail[n];
    }
    if (kind == RoomKind::RoomDips || kind == RoomKind::RoomLowDip) {
        const std::vector<RoomDip> dips = kind == RoomKind::RoomDips ? roomDips(seed) : std::vector{lowRoomDip(seed)};
        for (const RoomDip& dip : dips) {
            Biquad cut = designBell(dip.frequencyHz, dip.q, dip.gainDb);
            // The reversed numerator has the reciprocal zeros and, on the unit circle, the same
            // magnitude.
            if (dip.maximumPhase) std::swap(cut.b0, cut.b2);
            applyBiquads({cut}, h);
        }
    }
    // These bells are applied after the tail is added, so the diffuse part rings with them as
    // well.
    if (kind == RoomKind::RoomLowModes) {
        std::vector<Biquad> modes;
        for (const RoomMode& mode : lowRoomModes(seed)) modes.push_back(designBell(mode.frequencyHz, mode.q, mode.gainDb));
        applyBiquads(modes, h);
    }
    normalizeRoom(h);
    return h;
}

std::vector<RoomMode> lowRoomModes(uint64_t seed) {
    std::mt19937_64 rng(seed * 0xC2B2AE3D27D4EB4Full + 0x10EEull);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int count = uniform(0.0, 1.0) < 0.5 ? 2 : 3;
    std::vector<RoomMode> modes;
    for (int attempt = 0; attempt < 100 && int(modes.size()) < count; ++attempt) {
        RoomMode mode;
        // Uniform in log frequency, so octaves are equally likely: a draw of 0.5 gives about 54.8
        // Hz, not the midpoint of 72.5 Hz.
        mode.frequencyHz = 25.0 * std::pow(120.0 / 25.0, uniform(0.0, 1.0));
        mode.gainDb = uniform(10.0, 16.0);
        mode.q = 4.0 * std::pow(3.0, uniform(0.0, 1.0));
        // A candidate too close to an accepted mode is discarded and drawn afresh; a mode at 50 Hz
        // rules out roughly 39.7 to 63 Hz. The attempt limit guarantees that the loop ends.
        const bool apart = std::all_of(modes.begin(), modes.end(), [&](const RoomMode& other) {
            return std::fabs(std::log2(other.frequencyHz / mode.frequencyHz)) >= 1.0 / 3.0;
        });
        if (apart) modes.push_back(mode);
    }
    std::sort(modes.begin(), modes.end(), [](const RoomMode& a, const RoomMode& b) { return a.frequencyHz < b.frequencyHz; });
    return modes;
}

std::vector<RoomDip> roomDips(uint64_t seed) {
    std::mt19937_64 rng(seed * 0xA0761D6478BD642Full + 0xD1Bull);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int count = uniform(0.0, 1.0) < 0.5 ? 1 : 2;
    std::vector<RoomDip> dips;
    // This loop needs no attempt limit: one accepted dip blocks at most one octave of the two
    // available, so at least half of the candidates pass.
    while (int(dips.size()) < count) {
        RoomDip dip;
        dip.frequencyHz = 150.0 * std::pow(4.0, uniform(0.0, 1.0));
        dip.gainDb = uniform(-12.0, -6.0);
        dip.q = 2.5 * std::pow(4.0, uniform(0.0, 1.0));
        dip.maximumPhase = uniform(0.0, 1.0) < 0.5;
        const bool apart = std::all_of(dips.begin(), dips.end(), [&](const RoomDip& other) {
            return std::fabs(std::log2(other.frequencyHz / dip.frequencyHz)) >= 0.5;
        });
        if (apart) dips.push_back(dip);
    }
    std::sort(dips.begin(), dips.end(), [](const RoomDip& a, const RoomDip& b) { return a.frequencyHz < b.frequencyHz; });
    return dips;
}

RoomDip lowRoomDip(uint64_t seed) {
    std::mt19937_64 rng(seed * 0xE7037ED1A0B428DBull + 0x10DFull);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    RoomDip dip;
    dip.frequencyHz = 300.0 * std::pow(1.5, uniform(0.0, 1.0));
    dip.gainDb = uniform(-10.0, -8.0);
    // Q of a bell whose half-depth points lie `octaves` apart.
    const double octaves = uniform(0.2, 0.5);
    // A width of 0.2 octave gives a Q of about 7.2, and 0.5 octave about 2.9.
    dip.q = 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * octaves));
    dip.maximumPhase = uniform(0.0, 1.0) < 0.5;
    return dip;
}

std::vector<DeviceMode> makePeaksRoomModes(uint64_t seed, int peaks, int dips, double lowHz, double highHz) {
    std::mt19937_64 rng(seed * 0xD1B54A32D192ED03ull + 0xBE11ull);
    auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    peaks = std::clamp(peaks, 0, 64);
    dips = std::clamp(dips, 0, 64);
    const int count = peaks + dips;
    std::vector<DeviceMode> modes;
    // Written as negated comparisons so that a NaN limit is refused too; the caller then gets an
    // empty list.
    if (count == 0 || !(lowHz > 0.0) || !(highHz > lowHz)) return modes;

    // Which slots hold the dips: never two side by side, so their fills do not add up beyond
    // one band's boost (with too few slots for that, every other slot from the bottom).
    std::vector<bool> dip(size_t(count), false);
    if (dips > 0) {
        bool placed = false;
        for (int attempt = 0; attempt < 200 && !placed; ++attempt) {
            std::fill(dip.begin(), dip.end(), false);
            // The counter advances only when a free slot is taken, so exactly `dips` slots are
            // marked however often a draw repeats.
            for (int d = 0; d < dips;) {
                const int slot = integer(0, count - 1);
                if (!dip[size_t(slot)]) dip[size_t(slot)] = true, ++d;
            }
            placed = true;
            for (int i = 0; i + 1 < count; ++i) placed = placed && !(dip[size_t(i)] && dip[size_t(i + 1)]);
        }
        if (!placed) {
            std::fill(dip.begin(), dip.end(), false);
            // Fills even slots first, then odd ones: four dips in five slots take 0, 2, 4 and 1.
            for (int d = 0, i = 0; d < dips; ++d, i = i + 2 < count ? i + 2 : 1) dip[size_t(i)] = true;
        }
    }

    // Log-spaced slots with jitter, so modes never sit on top of each other.
    const double ratio = std::pow(highHz / lowHz, 1.0 / count);
    // Keeps modes off the slot edges. The quarter power caps the margin in narrow slots, leaving
    // at least the middle half of the slot on a log scale. With 7 slots over 40..280 Hz the margin
    // is 1.05 and the first mode falls between 42 and about 50.3 Hz.
    const double margin = std::min(1.05, std::pow(ratio, 0.25));
    for (int i = 0; i < count; ++i) {
        const double lo = lowHz * std::pow(ratio, i), hi = lo * ratio;
        DeviceMode m;
        m.frequencyHz = int(std::lround(std::uniform_real_distribution<double>(lo * margin, hi / margin)(rng)));
        // Peaks +3..+13 dB; dips -5.5..-3 dB, which a 6 dB boost limit still fills exactly.
        m.gainCode = dip[size_t(i)] ? integer(19, 24) : integer(36, 56);
        m.qCode = integer(40, 54);
        modes.push_back(m);
    }
    return modes;
}

std::vector<double> makePeaksRoom(const std::vector<DeviceMode>& modes) {
    std::vector<Biquad> sections = {designHighPass(25.0, std::sqrt(0.5))};
    for (const DeviceMode& m : modes) {
        // Clamping keeps the table index valid for codes a caller made up itself.
        const int qCode = std::clamp(m.qCode, 0, int(dsp::kPeqQCodeMax));
        const dsp::BiquadCoefficients s = dsp::DesignPeakingBiquad(
            double(m.frequencyHz), dsp::BellQTable[size_t(qCode)], m.gainCode * 0.5 - 15.0);
        // The device's feedback terms carry the sign of the difference equation.
        sections.push_back({s.b0, s.b1, s.b2, -s.a1, -s.a2});
    }
    return makeRoomFromBiquads(sections);
}

}  // namespace platform::roomeq
