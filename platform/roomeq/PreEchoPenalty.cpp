#include <algorithm>
#include <cmath>

#include "platform/roomeq/Stages.h"

// The pre-echo of a corrected room is the part of response * taps that comes ahead of its peak.
// With the peak at the modelling delay and a response that starts at its peak, only the taps ahead
// of the delay put energy there, so its quadratic form lives on those few taps: a small dense block beside
// the large Toeplitz matrix of the frequency fit. The taps follow from one Toeplitz solve, a
// dense solve of the block's size per weight and one more Toeplitz solve.
namespace platform::roomeq::stages {
namespace {

// Solves a x = b in place (a is k x k, row-major, overwritten), partial pivoting.
bool SolveDense(std::vector<double>& a, std::vector<double>& b, int k) {
    for (int col = 0; col < k; ++col) {
        int pivot = col;
        for (int row = col + 1; row < k; ++row)
            if (std::fabs(a[size_t(row) * k + col]) > std::fabs(a[size_t(pivot) * k + col])) pivot = row;
        const double p = a[size_t(pivot) * k + col];
        if (!(std::fabs(p) > 1e-300)) return false;
        if (pivot != col) {
            std::swap_ranges(a.begin() + long(col) * k, a.begin() + long(col + 1) * k, a.begin() + long(pivot) * k);
            std::swap(b[size_t(col)], b[size_t(pivot)]);
        }
        const double* top = &a[size_t(col) * k];
        for (int row = col + 1; row < k; ++row) {
            double* line = &a[size_t(row) * k];
            const double f = line[col] / p;
            if (f == 0.0) continue;
            for (int j = col + 1; j < k; ++j) line[j] -= f * top[j];
            line[col] = 0.0;
            b[size_t(row)] -= f * b[size_t(col)];
        }
    }
    for (int row = k - 1; row >= 0; --row) {
        const double* line = &a[size_t(row) * k];
        double s = b[size_t(row)];
        for (int j = row + 1; j < k; ++j) s -= line[j] * b[size_t(j)];
        b[size_t(row)] = s / line[row];
    }
    return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

PreEchoPenalty::PreEchoPenalty(const ToeplitzSystem& system, std::span<const Complex> response, int delay)
    : m_system(&system) {
    const int n = static_cast<int>(system.size());
    // The last millisecond before the peak is not pre-echo (it is the direct sound's own onset).
    // The taps just after the pre-echo's end reach into it through what the response has ahead
    // of its own peak (its band limits ring a little before it): half a millisecond of those too.
    if (delay - kSampleRate / 1000 + 1 <= 0) return;
    const int k = std::clamp(delay - kSampleRate / 1000 + 1 + kSampleRate / 2000, 0, n);
    if (!system.ok() || k == 0 || response.empty()) return;
    std::vector<Complex> spectrum(response.begin(), response.end());
    spectrum.resize(kBinsB, Complex(0.0, 0.0));
    const std::vector<double> h = InverseReal(spectrum, kSizeB);
    const long first = delay - kSampleRate / 10, last = delay - kSampleRate / 1000;
    // The response over every index the sums below reach, unwrapped: h(i) = line[i - origin].
    const long origin = first - k;
    std::vector<double> line(size_t(last - origin + 1));
    for (size_t i = 0; i < line.size(); ++i) line[i] = CircularAt(h, origin + long(i));
    auto at = [&](long i) { return line[size_t(i - origin)]; };

    // Energy of response * taps over [first, last]: q_ij = sum_m h(m - i) h(m - j). The first row
    // directly, then each diagonal from its predecessor by the two terms that enter and leave.
    m_k = k;
    m_q.assign(size_t(k) * k, 0.0);
    const size_t span = size_t(last - first + 1);
    for (int j = 0; j < k; ++j) {
        const double* a = &line[size_t(first - origin)];
        const double* b = &line[size_t(first - j - origin)];
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        size_t m = 0;
        for (; m + 4 <= span; m += 4)
            for (size_t u = 0; u < 4; ++u) s[u] += a[m + u] * b[m + u];
        for (; m < span; ++m) s[0] += a[m] * b[m];
        m_q[size_t(j)] = (s[0] + s[1]) + (s[2] + s[3]);
    }
    for (int i = 0; i + 1 < k; ++i)
        for (int j = i; j + 1 < k; ++j)
            m_q[size_t(i + 1) * k + j + 1] =
                m_q[size_t(i) * k + j] + at(first - 1 - i) * at(first - 1 - j) - at(last - i) * at(last - j);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) m_q[size_t(i) * k + j] = m_q[size_t(j) * k + i];

    // The leading block of the inverse Toeplitz matrix from its first column alone (Gohberg and
    // Semencul): inverse = (L(x) L(x)' - L(y) L(y)') / x0, L(v) lower-triangular Toeplitz with first
    // column v, y = (0, x[n-1], ..., x[1]). Both products grow along their diagonals.
    std::vector<double> unit(size_t(n), 0.0), x(size_t(n), 0.0);
    unit[0] = 1.0;
    if (!system.Solve(unit, x) || !(x[0] > 0.0)) return;
    auto y = [&](int i) { return i == 0 ? 0.0 : x[size_t(n - i)]; };
    std::vector<double> g(size_t(k) * k, 0.0);
    for (int i = 0; i < k; ++i)
        for (int j = i; j < k; ++j) {
            const double term = x[size_t(i)] * x[size_t(j)] - y(i) * y(j);
            g[size_t(i) * k + j] = (i > 0 ? g[size_t(i - 1) * k + j - 1] : 0.0) + term;
        }
    for (int i = 0; i < k; ++i)
        for (int j = i; j < k; ++j) g[size_t(j) * k + i] = g[size_t(i) * k + j] /= x[0];

    // G Q, which every weight scales.
    m_gq.assign(size_t(k) * k, 0.0);
    for (int i = 0; i < k; ++i) {
        double* out = &m_gq[size_t(i) * k];
        for (int l = 0; l < k; ++l) {
            const double f = g[size_t(i) * k + l];
            const double* q = &m_q[size_t(l) * k];
            for (int j = 0; j < k; ++j) out[j] += f * q[j];
        }
    }
    double traceQ = 0.0;
    for (int i = 0; i < k; ++i) traceQ += m_q[size_t(i) * k + i];
    if (!(traceQ > 0.0)) return;
    m_scale = double(k) * system.diagonal() / traceQ;
    m_ok = true;
}

bool PreEchoPenalty::Solve(std::span<const double> plain, double weight, std::vector<double>& taps,
                           double* penalty) const {
    const size_t n = m_system->size();
    taps.assign(plain.begin(), plain.end());
    if (penalty) *penalty = 0.0;
    if (!m_ok || plain.size() != n) return false;
    if (!(weight > 0.0)) return true;
    // (T + w S Q S') c = b with c0 = T^-1 b: the leading taps x solve (I + w G Q) x = c0's, the
    // rest follows as c = c0 - w T^-1 S Q x.
    const int k = m_k;
    std::vector<double> a(size_t(k) * k), lead(plain.begin(), plain.begin() + k);
    for (size_t i = 0; i < a.size(); ++i) a[i] = weight * m_gq[i];
    for (int i = 0; i < k; ++i) a[size_t(i) * k + i] += 1.0;
    if (!SolveDense(a, lead, k)) return false;
    std::vector<double> push(n, 0.0), back(n, 0.0);
    double energy = 0.0;
    for (int i = 0; i < k; ++i) {
        double s = 0.0;
        for (int j = 0; j < k; ++j) s += m_q[size_t(i) * k + j] * lead[size_t(j)];
        push[size_t(i)] = s;
        energy += lead[size_t(i)] * s;
    }
    if (!m_system->Solve(push, back)) return false;
    for (size_t i = 0; i < n; ++i) taps[i] = plain[i] - weight * back[i];
    if (penalty) *penalty = weight * energy;
    return true;
}

}  // namespace platform::roomeq::stages
