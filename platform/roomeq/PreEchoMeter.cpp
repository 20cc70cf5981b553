#include <algorithm>
#include <cmath>
#include <initializer_list>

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

}  // namespace

// The whole axis is the span of all its samples from 0: peak and window are taken one way for
// both.
double PreEchoOfSpan(const double* y, long count, long first) {
    const long n = kSizeB;
    auto valueAt = [&](long i) {  // axis C index -> sample
        long j = (i - first) % n;
        if (j < 0) j += n;
        return j < count ? y[j] : 0.0;
    };
    // The whole axis is scanned from index 0 for the first largest magnitude: the part of the
    // span that wrapped past the end comes first.
    long peak = 0;
    double top = std::fabs(valueAt(0)), total = 0.0;
    auto scan = [&](long from, long to) {  // span indices
        for (long j = from; j < to; ++j) {
            const double v = y[j];
            total += v * v;
            const long i = (first + j) % n;
            if (std::fabs(v) > top) top = std::fabs(v), peak = i;
        }
    };
    const long wrapped = std::max(0L, first + count - n);  // span indices from n - first on
    scan(count - wrapped, count);
    scan(0, count - wrapped);
    double pre = 0.0;
    for (long d = kSampleRate / 1000; d <= kSampleRate / 10 && d < n; ++d) {
        const double v = valueAt(peak - d);
        pre += v * v;
    }
    return 10.0 * std::log10(std::max(pre, 1e-300) / std::max(total, 1e-300));
}

PreEchoMeter::PreEchoMeter(std::span<const Complex> response) : m_response(response) {
    if (response.size() != size_t(kBinsB)) return;
    const std::vector<Complex> spectrum(response.begin(), response.end());
    const std::vector<double> h = InverseReal(spectrum, kSizeB);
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
    for (long j = 0; j < m_length; ++j) m_cut[size_t(j)] = h[size_t((m_first + j) % n)];
}

double PreEchoMeter::operator()(std::span<const double> taps) const {
    const long count = m_length + long(taps.size()) - 1;
    const int size = TransformSize(count);
    if (m_cut.empty() || taps.empty() || size >= kSizeB) return PreEchoDb(m_response, taps);
    auto it = std::find_if(m_spectra.begin(), m_spectra.end(), [&](const auto& s) { return s.first == size; });
    if (it == m_spectra.end()) {
        AlignedVector<double> padded(size_t(size), 0.0);
        std::copy(m_cut.begin(), m_cut.end(), padded.begin());
        AlignedVector<Complex> spectrum(size_t(size / 2 + 1));
        ForwardReal(size, padded.data(), spectrum.data());
        m_spectra.emplace_back(size, std::move(spectrum));
        it = m_spectra.end() - 1;
    }
    const AlignedVector<Complex>& cut = it->second;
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
