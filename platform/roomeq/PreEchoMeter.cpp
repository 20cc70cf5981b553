#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "platform/roomeq/Stages.h"

// A corrected response is the response convolved with the taps. The response a design judges is
// the spectrum of a cut impulse (a few thousand samples of axis C's 32768, at most some 25 000),
// and the taps are a few hundred: their product is nonzero over little more than the cut, so one
// transform just long enough for both gives every sample the long one gives, at a fraction of
// the work. A search measures many taps against one response, which is why the cut is found once.
namespace platform::roomeq::stages {
namespace {

// Samples this far below the impulse's largest are the transform's rounding, not the cut.
constexpr double kNegligible = 1e-13;

// The shortest transform of at least `count` points among lengths the transform library runs
// fast: powers of two, and three, 25 or 27 times one (on this kind of machine 25 600 points take
// half the time of axis C's 32 768, which is slow for its length).
int TransformSize(long count) {
    long best = long(kSizeB);
    for (long factor : {1L, 3L, 25L, 27L})
        for (long size = factor * 32; size < best; size *= 2)
            if (size >= std::max(count, 1024L)) best = size;
    return int(best);
}

// The corrected response peaks where the cut does, delayed by about the taps' largest: the
// transform of its head is made this much longer than that, so the peak and what follows it
// usually settle the measurement in one.
constexpr long kHeadMargin = 256;
constexpr size_t kKeptSpectra = 16;

// The first largest magnitude of a span of `count` samples at circular positions first, first + 1,
// ... of axis C, scanning the whole axis from index 0 (the part of the span that wrapped past the
// end comes first), and the energy of the samples scanned. Only the first `known` samples of the
// span are read.
struct Scanned {
    long peak = 0;  // axis C index
    double top = 0.0, energy = 0.0;
};
Scanned ScanSpan(const double* y, long known, long count, long first) {
    const long n = kSizeB;
    Scanned s;
    long start = (0 - first) % n;  // span index of axis index 0
    if (start < 0) start += n;
    s.top = start < known ? std::fabs(y[start]) : 0.0;
    auto scan = [&](long from, long to) {  // span indices
        for (long j = from; j < std::min(to, known); ++j) {
            const double v = y[j];
            s.energy += v * v;
            if (std::fabs(v) > s.top) s.top = std::fabs(v), s.peak = (first + j) % n;
        }
    };
    const long wrapped = std::max(0L, first + count - n);  // span indices from n - first on
    scan(count - wrapped, count);
    scan(0, count - wrapped);
    return s;
}

// The energy from 100 ms to 1 ms ahead of `peak`, or NaN when the window reaches a sample of the
// span beyond the first `known`.
double WindowEnergy(const double* y, long known, long count, long first, long peak) {
    const long n = kSizeB;
    double pre = 0.0;
    // The span index of each sample, one back per step (wrapping at the axis' start).
    long j = (peak - kSampleRate / 1000 - first) % n;
    if (j < 0) j += n;
    for (long d = kSampleRate / 1000; d <= kSampleRate / 10 && d < n; ++d, j = j == 0 ? n - 1 : j - 1) {
        if (j >= count) continue;  // outside the span: zero
        if (j >= known) return std::numeric_limits<double>::quiet_NaN();
        pre += y[j] * y[j];
    }
    return pre;
}

double PreEchoRatioDb(double pre, double total) {
    return 10.0 * std::log10(std::max(pre, 1e-300) / std::max(total, 1e-300));
}

}  // namespace

double PreEchoOfSpan(const double* y, long count, long first) {
    const Scanned s = ScanSpan(y, count, count, first);
    return PreEchoRatioDb(WindowEnergy(y, count, count, first, s.peak), s.energy);
}

bool SameResponse(const std::vector<Complex>& kept, std::span<const Complex> response) {
    return kept.size() == response.size() &&
           (kept.empty() || std::memcmp(kept.data(), response.data(), kept.size() * sizeof(Complex)) == 0);
}

const std::vector<double>& ResponseImpulse(std::span<const Complex> response) {
    struct Kept {
        std::vector<Complex> response;
        std::vector<double> impulse;
    };
    thread_local Kept kept;
    if (kept.impulse.empty() || !SameResponse(kept.response, response)) {
        std::vector<Complex> spectrum(response.begin(), response.begin() + long(std::min(response.size(), size_t(kBinsB))));
        spectrum.resize(size_t(kBinsB), Complex(0.0, 0.0));
        // The response is kept only with the impulse made from it.
        kept.impulse.clear();
        kept.impulse = InverseReal(spectrum, kSizeB);
        kept.response.assign(response.begin(), response.end());
    }
    return kept.impulse;
}

PreEchoMeter::PreEchoMeter(std::span<const Complex> response) : m_response(response) {
    if (response.size() != size_t(kBinsB)) return;
    const std::vector<double>& h = ResponseImpulse(response);
    double top = 0.0;
    for (double v : h) top = std::max(top, std::fabs(v));
    if (!(top > 0.0) || !std::isfinite(top)) return;
    // The cut is what lies outside the longest circular run of negligible samples.
    const double floor = top * kNegligible;
    const long n = kSizeB;
    // Scanned for one turn from a sample that is not negligible, so that no run crosses the start.
    long origin = 0;
    while (std::fabs(h[size_t(origin)]) <= floor) ++origin;
    long bestStart = 0, bestLength = 0, start = -1;
    for (long t = 1; t <= n; ++t) {
        const long i = origin + t;
        if (t < n && std::fabs(h[size_t(i % n)]) <= floor) {
            if (start < 0) start = i;
        } else if (start >= 0) {
            if (i - start > bestLength) bestLength = i - start, bestStart = start;
            start = -1;
        }
    }
    m_first = (bestStart + bestLength) % n;
    m_length = n - bestLength;
    m_cut.resize(size_t(m_length));
    for (long j = 0; j < m_length; ++j) {
        m_cut[size_t(j)] = h[size_t((m_first + j) % n)];
        if (std::fabs(m_cut[size_t(j)]) > std::fabs(m_cut[size_t(m_peak)])) m_peak = j;
    }
}

// The spectrum of the cut's first `samples` samples on a transform of `size` points (valid until
// the next spectrum is made).
const AlignedVector<Complex>& PreEchoMeter::SpectrumOfCut(int size, long samples) const {
    for (const CutSpectrum& s : m_spectra)
        if (s.size == size && s.samples == samples) return s.spectrum;
    // A meter kept for one response meets a head of its own for every count of taps (a search
    // over the reach ahead of the delay tries several): the oldest goes beyond a few.
    if (m_spectra.size() >= kKeptSpectra) m_spectra.erase(m_spectra.begin());
    AlignedVector<double> padded(size_t(size), 0.0);
    std::copy_n(m_cut.begin(), std::min(samples, m_length), padded.begin());
    AlignedVector<Complex> spectrum(size_t(size / 2 + 1));
    ForwardReal(size, padded.data(), spectrum.data());
    m_spectra.push_back({size, samples, std::move(spectrum)});
    return m_spectra.back().spectrum;
}

// The cut's autocorrelation at the lags a transform of `size` points gives without wrapping
// (those below size - length + 1: every lag the taps it serves can have).
const std::vector<double>& PreEchoMeter::AutocorrelationOfCut(int size) const {
    for (const auto& [s, lags] : m_autocorrelations)
        if (s == size) return lags;
    const AlignedVector<Complex>& cut = SpectrumOfCut(size, m_length);
    AlignedVector<Complex> power(cut.size());
    for (size_t k = 0; k < cut.size(); ++k) power[k] = std::norm(cut[k]);
    AlignedVector<double> all(static_cast<size_t>(size));
    InverseReal(size, power.data(), all.data());
    const long valid = std::max(0L, std::min(long(size), long(size) - m_length + 1));
    m_autocorrelations.emplace_back(size, std::vector<double>(all.begin(), all.begin() + valid));
    return m_autocorrelations.back().second;
}

// The window ahead of the peak lies in the corrected response's first few thousand samples, and
// its whole energy is the taps' autocorrelation against the cut's. A short transform of the
// cut's head and the taps gives that head exactly; the rest of the response is not needed when
// its energy, all together, is less than the head's largest sample squared (none of it can be
// the peak then), and the window does not reach it.
double PreEchoMeter::FromHead(std::span<const double> taps, int size) const {
    constexpr double kUnsettled = std::numeric_limits<double>::quiet_NaN();
    const long t = long(taps.size()), count = m_length + t - 1;
    long largest = 0;
    for (long j = 1; j < t; ++j)
        if (std::fabs(taps[size_t(j)]) > std::fabs(taps[size_t(largest)])) largest = j;
    const int head = TransformSize(std::max(m_peak + largest + t + kHeadMargin, 2 * t));
    if (head >= size) return kUnsettled;
    // The circular product of the cut's first `known` samples and the taps wraps nothing onto
    // its first `known` samples, which are then those of the whole response.
    const long known = std::min(long(head) - t + 1, count);
    const std::vector<double>& cutLags = AutocorrelationOfCut(size);
    if (long(cutLags.size()) < t) return kUnsettled;
    const AlignedVector<Complex>& cut = SpectrumOfCut(head, std::min(known, m_length));
    const size_t bins = size_t(head / 2 + 1);
    m_samples.assign(size_t(head), 0.0);
    std::copy(taps.begin(), taps.end(), m_samples.begin());
    m_taps.resize(bins);
    ForwardReal(head, m_samples.data(), m_taps.data());
    // The taps' autocorrelation (head >= 2t: no lag wraps).
    m_product.resize(bins);
    for (size_t k = 0; k < bins; ++k) m_product[k] = std::norm(m_taps[k]);
    m_lags.resize(size_t(head));
    InverseReal(head, m_product.data(), m_lags.data());
    double total = cutLags[0] * m_lags[0], sides = 0.0;
    for (long l = 1; l < t; ++l) sides += cutLags[size_t(l)] * m_lags[size_t(l)];
    total += 2.0 * sides;
    for (size_t k = 0; k < bins; ++k) {
        const double re = m_taps[k].real(), im = m_taps[k].imag();
        m_product[k] = Complex(re * cut[k].real() - im * cut[k].imag(), re * cut[k].imag() + im * cut[k].real());
    }
    InverseReal(head, m_product.data(), m_samples.data());
    const Scanned s = ScanSpan(m_samples.data(), known, count, m_first);
    // The rest's energy is a difference of sums of a few thousand terms each: a millionth of the
    // whole covers their rounding many times over.
    const double rest = total - s.energy;
    if (!(s.top > 0.0) || !(rest + 1e-6 * total < s.top * s.top)) return kUnsettled;
    const double pre = WindowEnergy(m_samples.data(), known, count, m_first, s.peak);
    if (!std::isfinite(pre)) return kUnsettled;
    return PreEchoRatioDb(pre, total);
}

double PreEchoMeter::operator()(std::span<const double> taps) const {
    const long count = m_length + long(taps.size()) - 1;
    const int size = TransformSize(count);
    if (m_cut.empty() || taps.empty() || size >= kSizeB) return PreEchoDb(m_response, taps);
    if (const double db = FromHead(taps, size); std::isfinite(db)) return db;
    const AlignedVector<Complex>& cut = SpectrumOfCut(size, m_length);
    m_samples.assign(size_t(size), 0.0);
    std::copy(taps.begin(), taps.end(), m_samples.begin());
    m_product.resize(cut.size());
    ForwardReal(size, m_samples.data(), m_product.data());
    for (size_t k = 0; k < cut.size(); ++k) {
        const double re = m_product[k].real(), im = m_product[k].imag();
        m_product[k] = Complex(re * cut[k].real() - im * cut[k].imag(), re * cut[k].imag() + im * cut[k].real());
    }
    InverseReal(size, m_product.data(), m_samples.data());
    return PreEchoOfSpan(m_samples.data(), count, m_first);
}

}  // namespace platform::roomeq::stages
