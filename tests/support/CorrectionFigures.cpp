/*
 * Measures what a correction filter does to a room: it convolves the two, cuts a tapered window
 * around the strongest sample, and reads smoothed levels, energies and delays from the results.
 * Judge gives the whole set of figures, CorrectedLevel the level curve alone, and SpreadOver
 * condenses a stretch of such a curve. The first two take a long cut for the bass beside the short
 * one. Times are counted in samples at 48 kHz, 48 to the millisecond.
 */
#include "tests/support/CorrectionFigures.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace correctionfigures {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;
constexpr int kCutSize = 32768;

// Gives the n / 2 + 1 bins of a real signal, zero-padded to n or truncated to it. Bin k lies at k
// * 48000 / n Hz.
std::vector<std::complex<double>> Spectrum(const std::vector<double>& x, int n) {
    std::vector<double> in(static_cast<size_t>(n), 0.0);
    std::copy_n(x.begin(), std::min(x.size(), size_t(n)), in.begin());
    std::vector<std::complex<double>> out(static_cast<size_t>(n / 2 + 1));
    // FFTW_ESTIMATE leaves the arrays alone while planning; a measuring plan would overwrite the
    // input filled in above.
    fftw_plan p = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    return out;
}

// The bins come by value because FFTW's complex-to-real transform may overwrite its input.
std::vector<double> Inverse(std::vector<std::complex<double>> bins, int n) {
    std::vector<double> out(static_cast<size_t>(n));
    fftw_plan p = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(bins.data()), out.data(), FFTW_ESTIMATE);
    fftw_execute(p);
    fftw_destroy_plan(p);
    // FFTW leaves out the 1 / n factor, so without this a round trip would come back n times too
    // large.
    for (double& v : out) v /= n;
    return out;
}

// Multiplies spectra. n has to cover the full result, or its tail would wrap round onto the start:
// lengths 3 and 4 give n = 8 and 6 samples. Neither input may be empty; the callers check.
std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b) {
    int n = 2;
    while (size_t(n) < a.size() + b.size()) n *= 2;
    std::vector<std::complex<double>> s = Spectrum(a, n);
    const std::vector<std::complex<double>> t = Spectrum(b, n);
    for (size_t k = 0; k < s.size(); ++k) s[k] *= t[k];
    std::vector<double> out = Inverse(std::move(s), n);
    out.resize(a.size() + b.size() - 1);
    return out;
}

size_t PeakOf(const std::vector<double>& x) {
    return size_t(std::max_element(x.begin(), x.end(), [](double p, double q) { return std::abs(p) < std::abs(q); }) -
                  x.begin());
}

// The level at f smoothed by `octaves` (power mean over f 2^-w/2 .. f 2^w/2), dB.
double LevelAt(const std::vector<std::complex<double>>& h, int n, double f, double octaves) {
    const double binHz = kRate / n;
    // The band edges round outwards to whole bins. At 20 Hz with 1/6 octave and 65536 points, 18.9
    // and 21.2 Hz give bins 25 to 29.
    const size_t a = size_t(std::floor(f * std::pow(2.0, -octaves / 2.0) / binHz));
    const size_t b = std::max(a, size_t(std::ceil(f * std::pow(2.0, octaves / 2.0) / binHz)));
    double p = 0.0;
    for (size_t k = a; k <= b && k < h.size(); ++k) p += std::norm(h[k]);
    // The 1e-30 keeps the logarithm finite: silence reads -300 dB.
    return 10.0 * std::log10(p / double(b - a + 1) + 1e-30);
}

// The level smoothed by `octaves` on a 1/48-octave grid from lo to hi (dB).
std::vector<double> Levels(const std::vector<std::complex<double>>& h, int n, double lo, double hi, double octaves) {
    std::vector<double> levels;
    // The slack of 0.01 % keeps the last point when repeated multiplication lands just above hi.
    for (double f = lo; f <= hi * 1.0001; f *= std::pow(2.0, 1.0 / 48.0)) levels.push_back(LevelAt(h, n, f, octaves));
    return levels;
}

// Largest and rms deviation of the levels from their own mean.
void Deviation(const std::vector<double>& levels, double& maxDev, double& rmsDev) {
    double mean = 0.0;
    for (double l : levels) mean += l;
    // The list must not be empty: Levels yields at least the point at lo, and SpreadOver checks
    // before it calls.
    mean /= double(levels.size());
    maxDev = 0.0;
    double sq = 0.0;
    for (double l : levels) {
        maxDev = std::max(maxDev, std::abs(l - mean));
        sq += (l - mean) * (l - mean);
    }
    rmsDev = std::sqrt(sq / double(levels.size()));
}

}  // namespace

std::vector<double> DeviceTaps(const std::vector<double>& taps) {
    std::vector<double> out = taps;
    double peak = 0.0;
    for (double t : out) peak = std::max(peak, std::fabs(t));
    const double scale = peak > 4.0 ? 4.0 / peak : 1.0;
    // 8388608 is 2^23, so the step is 2^-21. With a peak of 8 the scale is 0.5, and a tap of 1
    // ends as 0.5.
    const double step = 4.0 / 8388608.0;
    for (double& t : out) t = std::nearbyint(t * scale / step) * step;
    return out;
}

namespace {

// The samples from nl before the peak to nr after it, with 25 % Tukey tapers.
std::vector<double> CutAround(const std::vector<double>& x, long peak, long nl, long nr) {
    std::vector<double> cut(size_t(nl + nr + 1), 0.0);
    for (long i = -nl; i <= nr; ++i) {
        const long j = peak + i;
        double w = 1.0;
        const long rise = nl / 4, fall = nr / 4;
        // The weight rises from 0 at the first sample over a quarter of nl, 240 samples for 960;
        // the fall at the other end mirrors this with nr.
        if (i < -nl + rise) w = 0.5 - 0.5 * std::cos(kPi * double(i + nl) / double(rise));
        if (i > nr - fall) w = 0.5 - 0.5 * std::cos(kPi * double(nr - i) / double(fall));
        // Places beyond either end of x stay zero, so the peak sits at index nl however near the
        // start it was.
        if (j >= 0 && j < long(x.size())) cut[size_t(i + nl)] = x[size_t(j)] * w;
    }
    return cut;
}

// Twice the short size makes bins of 0.73 Hz, so that a 1/6-octave band at 20 Hz, only 2.3 Hz
// wide, still spans several.
constexpr int kLongSize = 65536;

// The spectrum of the cut -20 / +500 ms around `peak`, where the bass is judged.
std::vector<std::complex<double>> LongCutSpectrum(const std::vector<double>& corrected, long peak) {
    return Spectrum(CutAround(corrected, peak, 960, 24000), kLongSize);
}

}  // namespace

Level CorrectedLevel(const std::vector<double>& room, const std::vector<double>& filter, const std::vector<double>& bands) {
    Level level;
    if (room.empty() || filter.empty()) return level;
    const std::vector<double> corrected = Convolve(room, bands.empty() ? filter : Convolve(bands, filter));
    const long pc = long(PeakOf(corrected));
    const std::vector<std::complex<double>> longCut = LongCutSpectrum(corrected, pc);
    const std::vector<std::complex<double>> h = Spectrum(CutAround(corrected, pc, 960, 4800), kCutSize);
    for (int i = 0;; ++i) {
        // Computed from i rather than by repeated multiplication, so rounding does not build up; i
        // runs to 414, about 7896 Hz.
        const double hz = 20.0 * std::pow(2.0, i / 48.0);
        if (hz > 8000.0 * 1.0001) break;
        level.hz.push_back(hz);
        // The change of cut falls between i = 187 (297.7 Hz) and i = 188 (302 Hz).
        level.db.push_back(hz <= 300.0 * 1.0001 ? LevelAt(longCut, kLongSize, hz, 1.0 / 6.0) : LevelAt(h, kCutSize, hz, 1.0 / 6.0));
    }
    return level;
}

Spread SpreadOver(const Level& level, double lo, double hi) {
    std::vector<double> within;
    for (size_t i = 0; i < level.hz.size(); ++i)
        if (level.hz[i] >= lo * 0.9999 && level.hz[i] <= hi * 1.0001) within.push_back(level.db[i]);
    Spread s;
    // With no point in the range both figures stay 0.
    if (!within.empty()) Deviation(within, s.max, s.rms);
    return s;
}

Figures Judge(const std::vector<double>& room, const std::vector<double>& taps, double spreadOctaves,
              const std::vector<double>& bands) {
    Figures f;
    if (room.empty() || taps.empty()) return f;
    f.taps = taps.size();
    // Kept apart from taps, since the tail figure below looks at the taps alone.
    const std::vector<double> filter = bands.empty() ? taps : Convolve(bands, taps);
    const std::vector<double> corrected = Convolve(room, filter);
    const long pr = long(PeakOf(room)), pc = long(PeakOf(corrected));

    // Peak-aligned window -20 / +100 ms.
    const long nl = 960, nr = 4800;
    const std::vector<double> cut = CutAround(corrected, pc, nl, nr);
    const std::vector<std::complex<double>> h = Spectrum(cut, kCutSize);
    const std::vector<std::complex<double>> longCut = LongCutSpectrum(corrected, pc);
    Deviation(Levels(longCut, kLongSize, 40.0, 300.0, 1.0 / 6.0), f.flat40to300Max, f.flat40to300Rms);
    Deviation(Levels(h, kCutSize, 300.0, 8000.0, 1.0 / 6.0), f.flat300to8kMax, f.flat300to8kRms);
    Deviation(Levels(h, kCutSize, 40.0, 16000.0, 1.0 / 6.0), f.flat40to16kMax, f.flat40to16kRms);
    const std::vector<double> top = Levels(h, kCutSize, 10000.0, 20000.0, 1.0 / 6.0);
    f.ripple10to20k = *std::max_element(top.begin(), top.end()) - *std::min_element(top.begin(), top.end());
    const std::vector<double> levels = Levels(h, kCutSize, 300.0, 8000.0, std::max(spreadOctaves, 1.0 / 48.0));
    f.spread = *std::max_element(levels.begin(), levels.end()) - *std::min_element(levels.begin(), levels.end());

    // The cut over 300..8000 Hz (its spectrum with the rest taken out), then its energy after
    // the peak's first 5 ms.
    std::vector<std::complex<double>> band = h;
    for (size_t k = 0; k < band.size(); ++k) {
        const double hz = double(k) * kRate / kCutSize;
        if (hz < 300.0 || hz > 8000.0) band[k] = 0.0;
    }
    // Back in time the cut keeps its place with the peak at index nl, so 5 ms later is index 1200.
    const std::vector<double> banded = Inverse(std::move(band), kCutSize);
    double late = 0.0, whole = 0.0;
    for (size_t i = 0; i < cut.size(); ++i) {
        const double e = banded[i] * banded[i];
        whole += e;
        if (long(i) - nl >= 240) late += e;
    }
    f.lateDb = 10.0 * std::log10(std::max(late, 1e-300) / std::max(whole, 1e-300));

    double peakTap = 0.0, endTap = 0.0;
    for (size_t i = 0; i < taps.size(); ++i) {
        peakTap = std::max(peakTap, std::fabs(taps[i]));
        // Written as a sum because taps.size() - 48 would wrap for a filter shorter than 48 taps;
        // there all of them count.
        if (i + 48 >= taps.size()) endTap = std::max(endTap, std::fabs(taps[i]));
    }
    f.tailDb = peakTap > 0.0 ? 20.0 * std::log10(std::max(endTap / peakTap, 1e-15)) : -300.0;

    double pre = 0.0, total = 0.0;
    for (size_t i = 0; i < corrected.size(); ++i) {
        const double e = corrected[i] * corrected[i];
        total += e;
        const long t = long(i) - pc;
        if (t >= -4800 && t <= -48) pre += e;
    }
    // A pre above zero means total is too, so the ratio is defined; otherwise the default of -300
    // stands.
    if (pre > 0.0) f.preRingDb = 10.0 * std::log10(pre / total);
    // A corrected peak 480 samples later than the room's reads 10 ms.
    f.latencyMs = double(pc - pr) / 48.0;

    // 131072 points give bins of 0.37 Hz; Spectrum would truncate a filter longer than that.
    const int nf = 1 << 17;
    const std::vector<std::complex<double>> fh = Spectrum(filter, nf);
    double inBand = 0.0, count = 0.0;
    f.peakGainDb = -1e9;
    for (size_t k = 1; k < fh.size(); ++k) {
        const double hz = double(k) * kRate / nf;
        const double db = 10.0 * std::log10(std::norm(fh[k]) + 1e-30);
        if (hz >= 20.0 && hz <= 20000.0) f.peakGainDb = std::max(f.peakGainDb, db);
        // This averages dB values over evenly spaced bins, so the upper octaves weigh more than
        // the lower.
        if (hz >= 300.0 && hz <= 8000.0) inBand += db, count += 1.0;
    }
    // A peak gain of 6 dB over a mean of -2 dB gives a boost of 8 dB.
    f.boostDb = f.peakGainDb - inBand / count;
    return f;
}

}  // namespace correctionfigures
