#include <algorithm>
#include <cmath>

#include "platform/roomeq/Stages.h"

// The pre-echo of a corrected room is the part of response * taps that comes ahead of its peak.
// With the peak at the modelling delay and a response that starts at its peak, only the taps ahead
// of the delay put energy there, so its quadratic form lives on those few taps: a small dense block beside
// the large Toeplitz matrix of the frequency fit. The taps follow from one Toeplitz solve, a
// solve of the block's size per weight and one more Toeplitz solve. A search tries many weights
// on one block: the block is brought once to a symmetric tridiagonal form, in which each weight
// costs a tridiagonal solve and a few products of the block's size instead of a dense factoring.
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

// a = L L' in place (lower triangle holds L, the upper is cleared); false unless a is positive
// definite in working precision.
bool Cholesky(std::vector<double>& a, int k) {
    for (int j = 0; j < k; ++j) {
        double* rj = &a[size_t(j) * k];
        double d = rj[j];
        for (int l = 0; l < j; ++l) d -= rj[l] * rj[l];
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        d = std::sqrt(d);
        rj[j] = d;
        for (int i = j + 1; i < k; ++i) {
            double* ri = &a[size_t(i) * k];
            double s = ri[j];
            for (int l = 0; l < j; ++l) s -= ri[l] * rj[l];
            ri[j] = s / d;
        }
    }
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j) a[size_t(i) * k + j] = 0.0;
    return true;
}

// Rows of the working arrays are padded to whole blocks of the products below, so their loads
// never straddle a row's end.
constexpr size_t kBlock = 8;
size_t Padded(int k) { return (size_t(k) + kBlock - 1) / kBlock * kBlock; }
size_t ReduceWork(int k) { return 3 * size_t(k) * Padded(k) + 2 * Padded(k); }

// Four doubles; the plain build splits them in two halves. Copied in and out by memcpy, which
// needs no alignment (and passes no vector by value between functions).
typedef double Four __attribute__((vector_size(32)));

// Rows i0 .. i0 + R - 1, columns j0 .. j0 + 7 of Q L (q: k x k; lower and out: stride kp, lower
// zero above its diagonal and in its padding). The block's sums stay in registers over the whole
// inner dimension: each element of L loaded serves R rows. Terms are added in the order of l, as
// a row-by-row product adds them, so the result does not depend on the blocking.
template <int R>
[[gnu::always_inline]] inline void BlockOfQL(const double* q, const double* lower, size_t k, size_t kp, double* out,
                                             size_t i0, size_t j0) {
    Four sum[R][2] = {};
    for (size_t l = j0; l < k; ++l) {
        Four x0, x1;
        __builtin_memcpy(&x0, lower + l * kp + j0, sizeof x0);
        __builtin_memcpy(&x1, lower + l * kp + j0 + 4, sizeof x1);
        for (int r = 0; r < R; ++r) {
            const double f = q[(i0 + size_t(r)) * k + l];
            const Four b = {f, f, f, f};
            sum[r][0] += b * x0;
            sum[r][1] += b * x1;
        }
    }
    for (int r = 0; r < R; ++r) __builtin_memcpy(out + (i0 + size_t(r)) * kp + j0, sum[r], sizeof sum[r]);
}

// The same block of L' W, its lower triangle only (W = Q L, stride kp).
template <int R>
[[gnu::always_inline]] inline void BlockOfLtW(const double* lower, const double* w, size_t k, size_t kp, double* out,
                                              size_t i0, size_t j0) {
    Four sum[R][2] = {};
    for (size_t l = i0; l < k; ++l) {
        Four x0, x1;
        __builtin_memcpy(&x0, w + l * kp + j0, sizeof x0);
        __builtin_memcpy(&x1, w + l * kp + j0 + 4, sizeof x1);
        for (int r = 0; r < R; ++r) {
            const double f = lower[l * kp + i0 + size_t(r)];
            const Four b = {f, f, f, f};
            sum[r][0] += b * x0;
            sum[r][1] += b * x1;
        }
    }
    for (int r = 0; r < R; ++r) {
        const size_t i = i0 + size_t(r);
        double row[kBlock];
        __builtin_memcpy(row, sum[r], sizeof row);
        for (size_t c = 0; c < kBlock && j0 + c <= i; ++c) out[i * kp + j0 + c] = row[c];
    }
}

template <template <int> class Kernel>
[[gnu::always_inline]] inline void Rows(size_t rows, auto&&... args) {
    switch (rows) {
    case 4: Kernel<4>::run(args...); break;
    case 3: Kernel<3>::run(args...); break;
    case 2: Kernel<2>::run(args...); break;
    default: Kernel<1>::run(args...); break;
    }
}
template <int R> struct QLKernel {
    [[gnu::always_inline]] static void run(auto... a) { BlockOfQL<R>(a...); }
};
template <int R> struct LtWKernel {
    [[gnu::always_inline]] static void run(auto... a) { BlockOfLtW<R>(a...); }
};

// L' Q L of the penalty's block (q and lower k x k, row-major, L lower triangular), reduced by
// Householder reflections to tridiagonal form U D U': D into diagonal and off, the reflectors
// into reflectors (row j: the one of column j, its entries from j + 1 on, scaled so that the
// reflector is I - v v'). work: ReduceWork(k), its contents need not be cleared. Only the lower triangle of the symmetric
// matrix is kept, so each step reads and writes half of it.
[[gnu::always_inline]] inline void ReduceBody(const double* q, const double* lower, int k, double* diagonal, double* off,
                                              double* reflectors, double* work) {
    const size_t n = size_t(k), kp = Padded(k);
    double* lp = work;
    double* ql = lp + n * kp;
    double* a = ql + n * kp;
    double* v = a + n * kp;
    double* p = v + kp;
    for (size_t i = 0; i < n; ++i) {
        std::copy_n(lower + i * n, i + 1, lp + i * kp);
        std::fill(lp + i * kp + i + 1, lp + (i + 1) * kp, 0.0);
    }
    for (size_t i0 = 0; i0 < n; i0 += 4)  // Q L
        for (size_t j0 = 0; j0 < n; j0 += kBlock) Rows<QLKernel>(std::min<size_t>(4, n - i0), q, lp, n, kp, ql, i0, j0);
    for (size_t i0 = 0; i0 < n; i0 += 4)  // L' (Q L), lower triangle
        for (size_t j0 = 0; j0 < i0 + 4 && j0 < n; j0 += kBlock)
            Rows<LtWKernel>(std::min<size_t>(4, n - i0), lp, ql, n, kp, a, i0, j0);
    for (size_t j = 0; j + 2 < n; ++j) {
        const size_t first = j + 1, len = n - first;
        double norm = 0.0;
        for (size_t i = first; i < n; ++i) norm += a[i * kp + j] * a[i * kp + j];
        norm = std::sqrt(norm);
        const double head = a[first * kp + j];
        if (!(norm > 0.0)) continue;  // nothing below the diagonal: no reflection, off stays 0
        const double alpha = head > 0.0 ? -norm : norm;
        // v = x - alpha e1, scaled to |v|^2 = 2.
        for (size_t i = 0; i < len; ++i) v[i] = a[(first + i) * kp + j];
        v[0] -= alpha;
        double vv = 0.0;
        for (size_t i = 0; i < len; ++i) vv += v[i] * v[i];
        if (!(vv > 0.0)) {
            off[j] = head;
            continue;
        }
        const double s = std::sqrt(2.0 / vv);
        for (size_t i = 0; i < len; ++i) v[i] *= s;
        off[j] = alpha;
        std::copy_n(v, len, reflectors + j * n);
        // Trailing block B: B - v w' - w v', p = B v, w = p - (v'p / 2) v; B's lower triangle
        // gives both halves of the product. The row's dot product runs in eight sums, so it does
        // not wait on one chain of additions.
        std::fill_n(p, len, 0.0);
        for (size_t i = 0; i < len; ++i) {
            const double* row = a + (first + i) * kp + first;
            const double vi = v[i];
            double sum[kBlock] = {};
            size_t l = 0;
            for (; l + kBlock <= i; l += kBlock)
                for (size_t c = 0; c < kBlock; ++c) {
                    sum[c] += row[l + c] * v[l + c];
                    p[l + c] += row[l + c] * vi;
                }
            for (; l < i; ++l) {
                sum[0] += row[l] * v[l];
                p[l] += row[l] * vi;
            }
            p[i] += (((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]))) + row[i] * vi;
        }
        double vp = 0.0;
        for (size_t i = 0; i < len; ++i) vp += v[i] * p[i];
        for (size_t i = 0; i < len; ++i) p[i] -= 0.5 * vp * v[i];
        for (size_t i = 0; i < len; ++i) {
            double* row = a + (first + i) * kp + first;
            const double vi = v[i], pi = p[i];
            for (size_t l = 0; l <= i; ++l) row[l] -= vi * p[l] + pi * v[l];
        }
    }
    for (size_t i = 0; i < n; ++i) diagonal[i] = a[i * kp + i];
    if (n >= 2) off[n - 2] = a[(n - 1) * kp + n - 2];
}

void ReducePlain(const double* q, const double* lower, int k, double* diagonal, double* off, double* reflectors,
                 double* work) {
    ReduceBody(q, lower, k, diagonal, off, reflectors, work);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The build targets plain x86-64; the reduction is cubic in the block and the largest share of a
// penalised design, so it is also compiled for AVX2 and runs so on a processor that has it.
__attribute__((target("avx2,fma"))) void ReduceAvx2(const double* q, const double* lower, int k, double* diagonal,
                                                    double* off, double* reflectors, double* work) {
    ReduceBody(q, lower, k, diagonal, off, reflectors, work);
}
#endif

void Reduce(const double* q, const double* lower, int k, double* diagonal, double* off, double* reflectors,
            double* work) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2) return ReduceAvx2(q, lower, k, diagonal, off, reflectors, work);
#endif
    ReducePlain(q, lower, k, diagonal, off, reflectors, work);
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

    // The leading block G of the inverse Toeplitz matrix. Bordering the matrix from its top left,
    // inverse(T_m) = [0 0; 0 inverse(T_m-1)] + f f' / f0 with f the first column of inverse(T_m):
    // so G = L L' with column j of L the first column of inverse(T_n-j) shifted down by j, scaled
    // by its first element's root. The factoring kept those columns; G itself is needed only
    // where it did not (then from its first column alone, Gohberg and Semencul).
    std::vector<double> g;
    m_lower.assign(size_t(k) * k, 0.0);
    {
        std::vector<double> f(static_cast<size_t>(n));
        for (int j = 0; j < k && !m_lower.empty(); ++j) {
            if (!system.FirstColumnOfInverse(size_t(n - j), f) || !(f[0] > 0.0)) {
                m_lower.clear();
                break;
            }
            const double s = 1.0 / std::sqrt(f[0]);
            for (int i = j; i < k; ++i) m_lower[size_t(i) * k + j] = f[size_t(i - j)] * s;
        }
    }
    if (m_lower.empty()) {
        // inverse = (L(x) L(x)' - L(y) L(y)') / x0, L(v) lower-triangular Toeplitz with first
        // column v, y = (0, x[n-1], ..., x[1]). Both products grow along their diagonals.
        std::vector<double> unit(size_t(n), 0.0), x(size_t(n), 0.0);
        unit[0] = 1.0;
        if (!system.Solve(unit, x) || !(x[0] > 0.0)) return;
        auto y = [&](int i) { return i == 0 ? 0.0 : x[size_t(n - i)]; };
        g.assign(size_t(k) * k, 0.0);
        for (int i = 0; i < k; ++i)
            for (int j = i; j < k; ++j) {
                const double term = x[size_t(i)] * x[size_t(j)] - y(i) * y(j);
                g[size_t(i) * k + j] = (i > 0 ? g[size_t(i - 1) * k + j - 1] : 0.0) + term;
            }
        for (int i = 0; i < k; ++i)
            for (int j = i; j < k; ++j) g[size_t(j) * k + i] = g[size_t(i) * k + j] /= x[0];
        m_lower = g;
        if (!Cholesky(m_lower, k)) m_lower.clear();
    }

    double traceQ = 0.0;
    for (int i = 0; i < k; ++i) traceQ += m_q[size_t(i) * k + i];
    if (!(traceQ > 0.0)) return;
    m_scale = double(k) * system.diagonal() / traceQ;

    // I + w G Q is similar to the symmetric I + w L' Q L (G = L L'), and that to I + w D with D
    // tridiagonal (Householder): D and the reflectors serve every weight.
    if (!m_lower.empty()) {
        m_diagonal.assign(size_t(k), 0.0);
        m_off.assign(size_t(std::max(k - 1, 0)), 0.0);
        m_reflectors.assign(size_t(k) * k, 0.0);
        // Kept per thread: a fresh array of this size faults in its pages on every design.
        thread_local std::vector<double> work;
        work.resize(ReduceWork(k));
        Reduce(m_q.data(), m_lower.data(), k, m_diagonal.data(), m_off.data(), m_reflectors.data(), work.data());
        // The block of a room filter's look-ahead (a few hundred taps) is kept; the rare larger
        // one of a long typed latency is not held beyond its design.
        if (work.capacity() > ReduceWork(360)) std::vector<double>().swap(work);
        m_tridiagonal = true;
        m_ok = true;
        return;
    }
    // Not positive definite in working precision: the dense solve per weight.
    m_gq.assign(size_t(k) * k, 0.0);
    for (int i = 0; i < k; ++i) {
        double* out = &m_gq[size_t(i) * k];
        for (int l = 0; l < k; ++l) {
            const double f = g[size_t(i) * k + l];
            const double* q = &m_q[size_t(l) * k];
            for (int j = 0; j < k; ++j) out[j] += f * q[j];
        }
    }
    m_ok = true;
}

// x = L U (I + w D)^-1 U' L^-1 b, in place.
bool PreEchoPenalty::SolveTridiagonal(std::vector<double>& b, double weight) const {
    const int k = m_k;
    // L^-1 b
    for (int i = 0; i < k; ++i) {
        const double* row = &m_lower[size_t(i) * k];
        double s = b[size_t(i)];
        for (int j = 0; j < i; ++j) s -= row[j] * b[size_t(j)];
        b[size_t(i)] = s / row[i];
    }
    auto reflect = [&](int j) {
        const int first = j + 1, len = k - first;
        const double* v = &m_reflectors[size_t(j) * k];
        double d = 0.0;
        for (int i = 0; i < len; ++i) d += v[i] * b[size_t(first + i)];
        for (int i = 0; i < len; ++i) b[size_t(first + i)] -= d * v[i];
    };
    for (int j = 0; j + 2 < k; ++j) reflect(j);  // U' = H_(k-3) ... H_0
    // (I + w D) y = b: symmetric positive definite and tridiagonal, no pivoting needed.
    std::vector<double> c(static_cast<size_t>(k));
    double denominator = 1.0 + weight * m_diagonal[0];
    if (!(denominator > 0.0)) return false;
    c[0] = k > 1 ? weight * m_off[0] / denominator : 0.0;
    b[0] /= denominator;
    for (int i = 1; i < k; ++i) {
        const double sub = weight * m_off[size_t(i - 1)];
        denominator = 1.0 + weight * m_diagonal[size_t(i)] - sub * c[size_t(i - 1)];
        if (!(std::fabs(denominator) > 1e-300)) return false;
        c[size_t(i)] = i + 1 < k ? weight * m_off[size_t(i)] / denominator : 0.0;
        b[size_t(i)] = (b[size_t(i)] - sub * b[size_t(i - 1)]) / denominator;
    }
    for (int i = k - 2; i >= 0; --i) b[size_t(i)] -= c[size_t(i)] * b[size_t(i + 1)];
    for (int j = k - 3; j >= 0; --j) reflect(j);  // U = H_0 ... H_(k-3)
    // L z
    for (int i = k - 1; i >= 0; --i) {
        const double* row = &m_lower[size_t(i) * k];
        double s = 0.0;
        for (int j = 0; j <= i; ++j) s += row[j] * b[size_t(j)];
        b[size_t(i)] = s;
    }
    return std::all_of(b.begin(), b.begin() + k, [](double v) { return std::isfinite(v); });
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
    std::vector<double> lead(plain.begin(), plain.begin() + k);
    if (m_tridiagonal) {
        if (!SolveTridiagonal(lead, weight)) return false;
    } else {
        std::vector<double> a(size_t(k) * k);
        for (size_t i = 0; i < a.size(); ++i) a[i] = weight * m_gq[i];
        for (int i = 0; i < k; ++i) a[size_t(i) * k + i] += 1.0;
        if (!SolveDense(a, lead, k)) return false;
    }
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
