#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/roomeq/Stages.h"

// The pre-echo of a corrected room is the part of response * taps that comes ahead of its peak.
// With the peak at the modelling delay and a response that starts at its peak, only the taps ahead
// of the delay put energy there, so its quadratic form lives on those few taps: a small dense block beside
// the large Toeplitz matrix of the frequency fit. The taps follow from one Toeplitz solve, a
// solve of the block's size per weight and one more Toeplitz solve. A search tries a few weights
// on one block, three to five: each gets a Cholesky factor of the block at its weight, made in
// register-held blocks; a search that goes on asking has the block brought once to a symmetric
// tridiagonal form instead, in which each further weight costs a tridiagonal solve and a few
// products of the block's size. The second Toeplitz solve becomes a product with the inverse's
// first columns, kept with the block.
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
// Rows of a product's block held in registers: six rows of eight columns are twelve sums, with
// the two halves of a row loaded and one value broadcast, the sixteen registers of AVX2.
constexpr size_t kRows = 6;
size_t Padded(int k) { return (size_t(k) + kBlock - 1) / kBlock * kBlock; }
size_t ProductsWork(int k) { return 2 * size_t(k) * Padded(k); }

// Sum of a[i] b[i] in eight running sums, so it does not wait on one chain of additions.
[[gnu::always_inline]] inline double Dot8(const double* a, const double* b, size_t n) {
    double sum[8] = {};
    size_t l = 0;
    for (; l + 8 <= n; l += 8)
        for (size_t c = 0; c < 8; ++c) sum[c] += a[l + c] * b[l + c];
    for (; l < n; ++l) sum[0] += a[l] * b[l];
    return ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
}

// Four doubles; the plain build splits them in two halves. Copied in and out by memcpy, which
// needs no alignment (and passes no vector by value between functions). Eight: a register of
// AVX-512.
typedef double Four __attribute__((vector_size(32)));
typedef double Eight __attribute__((vector_size(64)));
template <class V> constexpr size_t kLanes = sizeof(V) / sizeof(double);

// Rows i0 .. i0 + R - 1, columns j0 .. j0 + C lanes - 1 of A B over the inner indices from .. to
// - 1, with A(i, l) = a[i * row + l * inner] and B(l, j) = b[l * kp + j] (B's padding zero): the
// block's products of triangular matrices (where a sum starts or ends at the block's edge, the
// terms it adds beyond a row's or column's own are exact zeros) and the Cholesky factor's update
// by the rows above. The block's sums stay in registers over the whole inner dimension: each row
// of B loaded serves R rows. Terms are added in the order of l, as a row-by-row product adds
// them, so the result does not depend on the blocking nor on the width of the registers.
template <int R, int C, class V>
[[gnu::always_inline]] inline void BlockOfProduct(const double* a, size_t row, size_t inner, const double* b, size_t kp,
                                                  size_t from, size_t to, double* out, size_t i0, size_t j0) {
    constexpr size_t lanes = kLanes<V>;
    V sum[R][C] = {};
    for (size_t l = from; l < to; ++l) {
        V x[C];
        for (int c = 0; c < C; ++c) __builtin_memcpy(&x[c], b + l * kp + j0 + size_t(c) * lanes, sizeof x[c]);
        for (int r = 0; r < R; ++r) {
            const double f = a[(i0 + size_t(r)) * row + l * inner];
            if constexpr (lanes == 4) {
                const V v = {f, f, f, f};
                for (int c = 0; c < C; ++c) sum[r][c] += v * x[c];
            } else {
                const V v = {f, f, f, f, f, f, f, f};
                for (int c = 0; c < C; ++c) sum[r][c] += v * x[c];
            }
        }
    }
    for (int r = 0; r < R; ++r) __builtin_memcpy(out + (i0 + size_t(r)) * kp + j0, sum[r], sizeof sum[r]);
}

// The kernel K<R> for R = rows (1 .. Max), each with its sums in registers.
template <template <int> class K, int Max>
[[gnu::always_inline]] inline void Rows(size_t rows, auto&&... args) {
    if constexpr (Max > 1)
        if (rows < size_t(Max)) return Rows<K, Max - 1>(rows, args...);
    K<Max>::run(args...);
}
// The kernels by the registers of a block's row, each taking the block's first column last.
// S L sums from that column (L is lower triangular) to the band's last row (so is S), L' W from
// the block's first row or column on, whichever is later (L' is upper, W = S L lower
// triangular), and the factor's update over the rows above.
template <int C, class V> struct LowerKernel {
    template <int R> struct K {
        [[gnu::always_inline]] static void run(const double* s, const double* lower, size_t kp, double* out, size_t i0,
                                               size_t j0) {
            BlockOfProduct<R, C, V>(s, kp, size_t(1), lower, kp, j0, i0 + size_t(R), out, i0, j0);
        }
    };
};
template <int C, class V> struct TransposedKernel {
    template <int R> struct K {
        [[gnu::always_inline]] static void run(const double* lower, const double* w, size_t n, size_t kp, double* out,
                                               size_t i0, size_t j0) {
            BlockOfProduct<R, C, V>(lower, size_t(1), kp, w, kp, std::max(i0, j0), n, out, i0, j0);
        }
    };
};
template <int C, class V> struct UpdateKernel {
    template <int R> struct K {
        [[gnu::always_inline]] static void run(const double* a, const double* b, size_t kp, size_t rowsAbove, double* out,
                                               size_t j0) {
            BlockOfProduct<R, C, V>(a, size_t(1), kp, b, kp, 0, rowsAbove, out, 0, j0);
        }
    };
};

// How the products and the factor's update are blocked: the rows of a block and the registers
// of a block's row, within the registers a build has. AVX2 (and the plain build) has sixteen:
// twelve sums of 6 x 8. AVX-512 has thirty-two of twice the width: 12 x 16 for the products,
// and the factor's six rows (its panel, which fixes how its sums are split) 24 wide. A row's last
// columns take a block of the widths that fit the padding.
struct Narrow {
    using V = Four;
    static constexpr int kProductRows = 6, kProductRegs = 2;
    static constexpr int kFactorRegs = 2;
};
struct Wide {
    using V = Eight;
    static constexpr int kProductRows = 12, kProductRegs = 2;
    static constexpr int kFactorRegs = 3;
};

// Columns j0 .. end - 1 of one band of rows, in blocks of up to Regs registers a row (never past
// kp, a whole number of blocks of eight).
template <class V, int Regs, template <int, class> class Kernel, int MaxRows, class... A>
[[gnu::always_inline]] inline void Band(size_t rows, size_t j0, size_t end, size_t kp, A... args) {
    constexpr size_t lanes = kLanes<V>;
    static_assert(Regs >= 2 && lanes * 2 >= kBlock);
    while (j0 < end) {
        const size_t room = (kp - j0) / lanes;
        if constexpr (Regs >= 3) {
            if (room >= 3) {
                Rows<Kernel<3, V>::template K, MaxRows>(rows, args..., j0);
                j0 += 3 * lanes;
                continue;
            }
        }
        if (room >= 2) {
            Rows<Kernel<2, V>::template K, MaxRows>(rows, args..., j0);
            j0 += 2 * lanes;
        } else {
            Rows<Kernel<1, V>::template K, MaxRows>(rows, args..., j0);
            j0 += lanes;
        }
    }
}

// L' Q L into a (stride Padded(k), both triangles), from the penalty's block (q k x k,
// row-major; L lower triangular, stride Padded(k), zero above its diagonal and in the padding,
// which the blocks add as exact zeros). With Q = S + S' (S its lower triangle, the diagonal
// halved), L' Q L = X + X' for X = L' (S L): S L is lower triangular, a sixth of a cube, and X a
// third, where L' (Q L) took two thirds. X is made into a whole and then added to its
// transpose in place. work: ProductsWork(k),
// its contents need not be cleared.
template <class B>
[[gnu::always_inline]] inline void ProductsBody(const double* q, const double* lower, int k, double* a, double* work) {
    using V = typename B::V;
    const size_t n = size_t(k), kp = Padded(k);
    const double* lp = lower;
    double* sp = work;
    double* w = sp + n * kp;
    // S padded with zeros, as L is.
    for (size_t i = 0; i < n; ++i) {
        std::copy_n(q + i * n, i, sp + i * kp);
        sp[i * kp + i] = 0.5 * q[i * n + i];
        std::fill(sp + i * kp + i + 1, sp + (i + 1) * kp, 0.0);
    }
    constexpr size_t rows = size_t(B::kProductRows);
    // W = S L: a band of rows reaches only the blocks of columns up to its last row; W's rows
    // are read only there and below.
    for (size_t i0 = 0; i0 < n; i0 += rows) {
        const size_t band = std::min(rows, n - i0);
        Band<V, B::kProductRegs, LowerKernel, B::kProductRows>(band, 0, i0 + band, kp, static_cast<const double*>(sp),
                                                               lp, kp, w, i0);
    }
    for (size_t i0 = 0; i0 < n; i0 += rows)  // X = L' W, whole
        Band<V, B::kProductRegs, TransposedKernel, B::kProductRows>(std::min(rows, n - i0), 0, n, kp,
                                                                    lp, static_cast<const double*>(w), n, kp, a, i0);
    // X + X' into both triangles, in tiles of 8 x 8 and their mirror images: a factor then reads
    // its rows, where a column would cost a cache line per entry.
    for (size_t i0 = 0; i0 < n; i0 += kBlock)
        for (size_t j0 = 0; j0 <= i0; j0 += kBlock)
            for (size_t i = i0; i < std::min(n, i0 + kBlock); ++i) {
                double* row = a + i * kp;
                for (size_t j = j0; j < std::min(i, j0 + kBlock); ++j) {
                    const double sum = row[j] + a[j * kp + i];
                    row[j] = sum;
                    a[j * kp + i] = sum;
                }
                if (j0 == i0) row[i] += row[i];
            }
}

// The symmetric a (lower triangle, stride Padded(k), overwritten) reduced by Householder
// reflections to tridiagonal form U D U': D into diagonal and off, the reflectors into
// reflectors (row j: the one of column j, its entries from j + 1 on, scaled so that the reflector
// is I - v v'). vectors: 4 Padded(k). Only the lower triangle is kept, so each step reads and
// writes half of it; and each step's update of the trailing block makes the next step's product
// with it in the same pass, which reads the block once per step instead of twice.
[[gnu::always_inline]] inline void TridiagonalBody(double* a, int k, double* diagonal, double* off, double* reflectors,
                                                   double* vectors) {
    const size_t n = size_t(k), kp = Padded(k);
    double* v = vectors;
    double* p = v + kp;
    double* nextV = p + kp;
    double* nextP = nextV + kp;
    // The reflector of column j into out; false where the column needs none.
    auto reflector = [&](size_t j, double* out) {
        const size_t first = j + 1, len = n - first;
        double norm = 0.0;
        for (size_t i = first; i < n; ++i) norm += a[i * kp + j] * a[i * kp + j];
        norm = std::sqrt(norm);
        const double head = a[first * kp + j];
        if (!(norm > 0.0)) return false;  // nothing below the diagonal: no reflection, off stays 0
        const double alpha = head > 0.0 ? -norm : norm;
        // v = x - alpha e1, scaled to |v|^2 = 2.
        for (size_t i = 0; i < len; ++i) out[i] = a[(first + i) * kp + j];
        out[0] -= alpha;
        double vv = 0.0;
        for (size_t i = 0; i < len; ++i) vv += out[i] * out[i];
        if (!(vv > 0.0)) {
            off[j] = head;
            return false;
        }
        const double s = std::sqrt(2.0 / vv);
        for (size_t i = 0; i < len; ++i) out[i] *= s;
        off[j] = alpha;
        std::copy_n(out, len, reflectors + j * n);
        return true;
    };
    // Trailing block B: B - v w' - w v', p = B v, w = p - (v'p / 2) v; B's lower triangle gives
    // both halves of the product. A row's dot product runs in eight sums, so it does not wait on
    // one chain of additions.
    bool ready = false;  // v and p of this step were made by the step before
    for (size_t j = 0; j + 2 < n; ++j) {
        const size_t first = j + 1, len = n - first;
        if (!ready) {
            if (!reflector(j, v)) continue;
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
        }
        ready = false;
        double vp = 0.0;
        for (size_t i = 0; i < len; ++i) vp += v[i] * p[i];
        for (size_t i = 0; i < len; ++i) p[i] -= 0.5 * vp * v[i];
        // The block's first column first: the next step's reflector comes from it.
        for (size_t i = 0; i < len; ++i) a[(first + i) * kp + first] -= v[i] * p[0] + p[i] * v[0];
        const bool next = first + 2 < n && reflector(first, nextV);
        if (next) std::fill_n(nextP, len - 1, 0.0);
        for (size_t i = 1; i < len; ++i) {
            // The rest of row i, from column 1 on: row i - 1 of the next step's block.
            double* row = a + (first + i) * kp + first + 1;
            const double vi = v[i], pi = p[i];
            const double* p1 = p + 1;
            const double* v1 = v + 1;
            if (!next) {
                for (size_t l = 0; l < i; ++l) row[l] -= vi * p1[l] + pi * v1[l];
                continue;
            }
            const size_t at = i - 1;
            const double nextVi = nextV[at];
            double sum[kBlock] = {};
            size_t l = 0;
            for (; l + kBlock <= at; l += kBlock)
                for (size_t c = 0; c < kBlock; ++c) {
                    const double x = row[l + c] - (vi * p1[l + c] + pi * v1[l + c]);
                    row[l + c] = x;
                    sum[c] += x * nextV[l + c];
                    nextP[l + c] += x * nextVi;
                }
            for (; l < at; ++l) {
                const double x = row[l] - (vi * p1[l] + pi * v1[l]);
                row[l] = x;
                sum[0] += x * nextV[l];
                nextP[l] += x * nextVi;
            }
            row[at] -= vi * p1[at] + pi * v1[at];
            nextP[at] += (((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]))) +
                         row[at] * nextVi;
        }
        if (next) {
            std::swap(v, nextV);
            std::swap(p, nextP);
            ready = true;
        }
    }
    for (size_t i = 0; i < n; ++i) diagonal[i] = a[i * kp + i];
    if (n >= 2) off[n - 2] = a[(n - 1) * kp + n - 2];
}

// Columns from .. end - 1 of the panel's row s divided by root into R's row ri, and each such
// entry times R's entry above the diagonal of a panel row below (rows first .. last - 1 of the
// panel, at below, stride kp) taken off that row: R's row is read once for all of them.
template <class V, size_t Count>
[[gnu::always_inline]] inline size_t TakeOffBelowVectors(const double* s, double* ri, double* below, size_t kp,
                                                         const double* f, double root, size_t j, size_t end) {
    constexpr size_t lanes = kLanes<V>;
    V fv[Count > 0 ? Count : 1] = {};
    for (size_t u = 0; u < Count; ++u) fv[u] += f[u];
    const V rootv = V{} + root;
    for (; j + lanes <= end; j += lanes) {
        V x;
        __builtin_memcpy(&x, s + j, sizeof x);
        x /= rootv;
        __builtin_memcpy(ri + j, &x, sizeof x);
        for (size_t u = 0; u < Count; ++u) {
            V y;
            __builtin_memcpy(&y, below + u * kp + j, sizeof y);
            y -= fv[u] * x;
            __builtin_memcpy(below + u * kp + j, &y, sizeof y);
        }
    }
    return j;
}
// (No lambdas here: a lambda does not take its enclosing function's target, and where it is not
// inlined it runs in the plain build, rounding otherwise.)
template <class V>
[[gnu::always_inline]] inline void TakeOffBelow(const double* s, double* ri, double* below, size_t kp, size_t first,
                                                size_t last, double root, size_t from, size_t end) {
    const size_t count = last - first;
    double f[kRows] = {};
    for (size_t u = 0; u < count; ++u) f[u] = ri[first + u];
    size_t j = from;
    switch (count) {
        case 0: j = TakeOffBelowVectors<V, 0>(s, ri, below, kp, f, root, j, end); break;
        case 1: j = TakeOffBelowVectors<V, 1>(s, ri, below, kp, f, root, j, end); break;
        case 2: j = TakeOffBelowVectors<V, 2>(s, ri, below, kp, f, root, j, end); break;
        case 3: j = TakeOffBelowVectors<V, 3>(s, ri, below, kp, f, root, j, end); break;
        case 4: j = TakeOffBelowVectors<V, 4>(s, ri, below, kp, f, root, j, end); break;
        default: j = TakeOffBelowVectors<V, 5>(s, ri, below, kp, f, root, j, end); break;
    }
    for (; j < end; ++j) {
        const double x = s[j] / root;
        ri[j] = x;
        for (size_t u = 0; u < count; ++u) below[u * kp + j] -= f[u] * x;
    }
}

// The Cholesky factor of I + weight m as R' R into r (R upper triangular, row-major, stride
// Padded(k); m the lower triangle of a symmetric matrix, same stride). r's entries below the
// diagonal and in the padding must be zero (a factor made into the same array again keeps them
// so). Six rows of R at a time: what the rows above take off them is summed in blocks of six rows
// held in registers (8 columns wide, 24 with AVX-512), each row above loaded once for the six,
// and their own small triangle follows. panel: kRows Padded(k). False unless positive definite
// in working precision.
template <class B>
[[gnu::always_inline]] inline bool FactorBody(const double* m, int k, double weight, double* r, double* panel) {
    using V = typename B::V;
    const size_t n = size_t(k), kp = Padded(k);
    for (size_t l0 = 0; l0 < n; l0 += kRows) {
        const size_t rows = std::min(kRows, n - l0);
        // Row t of the panel: row l0 + t of I + w m, less the rows of R above, from its diagonal
        // on (the blocks start on whole blocks of columns; what they make left of it is unused).
        Band<V, B::kFactorRegs, UpdateKernel, int(kRows)>(rows, l0 / kBlock * kBlock, n, kp,
                                                          static_cast<const double*>(r + l0), static_cast<const double*>(r),
                                                          kp, l0, panel);
        for (size_t t = 0; t < rows; ++t) {
            const size_t i = l0 + t;
            double* s = panel + t * kp;
            const double* mi = m + i * kp;
            s[i] = (1.0 + weight * mi[i]) - s[i];
            for (size_t j = i + 1; j < n; ++j) s[j] = (0.0 + weight * mi[j]) - s[j];
        }
        // Row by row of the panel: its row of R, and what it takes off the panel's rows below it,
        // in one pass over the columns right of the panel (each row below loses the terms of the
        // rows above it in their order, as one row at a time would take them).
        const size_t right = l0 + rows;
        for (size_t t = 0; t < rows; ++t) {
            const size_t i = l0 + t;
            const double* s = panel + t * kp;
            const double d = s[i];
            if (!(d > 0.0) || !std::isfinite(d)) return false;
            const double root = std::sqrt(d);
            double* ri = r + i * kp;
            ri[i] = root;
            for (size_t j = i + 1; j < right; ++j) ri[j] = s[j] / root;
            for (size_t u = t + 1; u < rows; ++u) {
                const size_t iu = l0 + u;
                const double f = ri[iu];
                double* su = panel + u * kp;
                for (size_t j = iu; j < right; ++j) su[j] -= f * ri[j];
            }
            TakeOffBelow<V>(s, ri, panel + (t + 1) * kp, kp, l0 + t + 1, l0 + rows, root, right, n);
        }
    }
    return true;
}

// work: ProductsWork(k); a: k Padded(k). vectors: 4 Padded(k).
void ProductsPlain(const double* q, const double* lower, int k, double* a, double* work) {
    ProductsBody<Narrow>(q, lower, k, a, work);
}
void TridiagonalPlain(double* a, int k, double* diagonal, double* off, double* reflectors, double* vectors) {
    TridiagonalBody(a, k, diagonal, off, reflectors, vectors);
}
bool FactorPlain(const double* m, int k, double weight, double* r, double* panel) {
    return FactorBody<Narrow>(m, k, weight, r, panel);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The build targets plain x86-64; the block's products, its reduction and its factors are cubic
// in the block and the largest share of a penalised design, so they are also compiled for AVX2
// and run so on a processor that has it.
__attribute__((target("avx2,fma"))) void ProductsAvx2(const double* q, const double* lower, int k, double* a,
                                                      double* work) {
    ProductsBody<Narrow>(q, lower, k, a, work);
}
__attribute__((target("avx2,fma"))) void TridiagonalAvx2(double* a, int k, double* diagonal, double* off,
                                                         double* reflectors, double* vectors) {
    TridiagonalBody(a, k, diagonal, off, reflectors, vectors);
}
__attribute__((target("avx2,fma"))) bool FactorAvx2(const double* m, int k, double weight, double* r, double* panel) {
    return FactorBody<Narrow>(m, k, weight, r, panel);
}
// The products and the factors keep their sums in registers and are bound by the multiply-adds:
// twice the registers of twice the width hold blocks that each load and broadcast serves four
// times as many of. Every sum adds the same fused terms in the same order as the AVX2 build, so
// the results are the same to the bit.
#define NAXO_AVX512 __attribute__((target("avx512f,avx512vl,avx512dq,avx2,fma")))
NAXO_AVX512 void ProductsAvx512(const double* q, const double* lower, int k, double* a, double* work) {
    ProductsBody<Wide>(q, lower, k, a, work);
}
NAXO_AVX512 bool FactorAvx512(const double* m, int k, double weight, double* r, double* panel) {
    return FactorBody<Wide>(m, k, weight, r, panel);
}
#undef NAXO_AVX512
bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2;
}
bool HasAvx512() {
    static const bool avx512 = HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                               __builtin_cpu_supports("avx512dq");
    return avx512;
}
#else
bool HasAvx2() { return false; }
bool HasAvx512() { return false; }
#endif

void Products(const double* q, const double* lower, int k, double* a, double* work) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx512()) return ProductsAvx512(q, lower, k, a, work);
    if (HasAvx2()) return ProductsAvx2(q, lower, k, a, work);
#endif
    ProductsPlain(q, lower, k, a, work);
}
void Tridiagonal(double* a, int k, double* diagonal, double* off, double* reflectors, double* vectors) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return TridiagonalAvx2(a, k, diagonal, off, reflectors, vectors);
#endif
    TridiagonalPlain(a, k, diagonal, off, reflectors, vectors);
}
bool Factor(const double* m, int k, double weight, double* r, double* panel) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx512()) return FactorAvx512(m, k, weight, r, panel);
    if (HasAvx2()) return FactorAvx2(m, k, weight, r, panel);
#endif
    return FactorPlain(m, k, weight, r, panel);
}

// (I + w D) y = b in place, D symmetric tridiagonal (diagonal, off): positive definite for the
// weights asked, so no pivoting. c: k entries of scratch.
[[gnu::always_inline]] inline bool ShiftedBody(const double* diagonal, const double* off, int k, double weight,
                                               double* b, double* c) {
    double denominator = 1.0 + weight * diagonal[0];
    if (!(denominator > 0.0)) return false;
    c[0] = k > 1 ? weight * off[0] / denominator : 0.0;
    b[0] /= denominator;
    for (int i = 1; i < k; ++i) {
        const double sub = weight * off[i - 1];
        denominator = 1.0 + weight * diagonal[i] - sub * c[i - 1];
        if (!(std::fabs(denominator) > 1e-300)) return false;
        c[i] = i + 1 < k ? weight * off[i] / denominator : 0.0;
        b[i] = (b[i] - sub * b[i - 1]) / denominator;
    }
    for (int i = k - 2; i >= 0; --i) b[i] -= c[i] * b[i + 1];
    return true;
}

// b = U b, U = H_0 ... H_(k-3), H_j = I - v v' with v row j of reflectors (entries j + 1 on).
[[gnu::always_inline]] inline void ApplyUBody(const double* reflectors, int k, double* b) {
    for (int j = k - 3; j >= 0; --j) {
        const double* v = reflectors + size_t(j) * size_t(k);
        const size_t len = size_t(k - j - 1);
        double* tail = b + j + 1;
        const double d = Dot8(v, tail, len);
        for (size_t i = 0; i < len; ++i) tail[i] -= d * v[i];
    }
}

// (R' R) y = b in place, R upper triangular (row-major, stride kp).
[[gnu::always_inline]] inline void FactorSolveBody(const double* r, size_t k, size_t kp, double* b) {
    for (size_t m = 0; m < k; ++m) {  // R' z = b, a row of R at a time
        const double* row = r + m * kp;
        const double z = b[m] / row[m];
        b[m] = z;
        for (size_t j = m + 1; j < k; ++j) b[j] -= row[j] * z;
    }
    for (size_t i = k; i-- > 0;) {  // R y = z
        const double* row = r + i * kp;
        b[i] = (b[i] - Dot8(row + i + 1, b + i + 1, k - i - 1)) / row[i];
    }
}

// The solves and products of a penalty at one known weight (the boost guard's held fit), each
// a sum per row in its own order. A row's sum waits on its additions, one after the other:
// four rows are summed side by side, each in its own order, so the results are the same to the
// bit and the additions no longer wait on each other.

// b = L^-1 b, L lower triangular (k x k, row-major, stride Padded(k)).
[[gnu::always_inline]] inline void LowerSolveRowsBody(const double* lower, int k, double* b) {
    const size_t kp = Padded(k);
    for (size_t i = 0; i < size_t(k); ++i) {
        const double* row = lower + i * kp;
        b[i] = (b[i] - Dot8(row, b, i)) / row[i];
    }
}
// b = L b in place, from the last row up.
[[gnu::always_inline]] inline void LowerTimesBody(const double* lower, int k, double* b) {
    const size_t n = size_t(k), kp = Padded(k);
    size_t i = n;
    for (; i >= 4; i -= 4) {
        const double* r0 = lower + (i - 1) * kp;
        const double *r1 = r0 - kp, *r2 = r1 - kp, *r3 = r2 - kp;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        size_t j = 0;
        for (; j + 3 < i; ++j) {
            s0 += r0[j] * b[j];
            s1 += r1[j] * b[j];
            s2 += r2[j] * b[j];
            s3 += r3[j] * b[j];
        }
        // From j = i - 3 on, rows i - 1 .. i - 3 go on alone, each to its diagonal.
        s0 += r0[j] * b[j];
        s1 += r1[j] * b[j];
        s2 += r2[j] * b[j];
        s0 += r0[j + 1] * b[j + 1];
        s1 += r1[j + 1] * b[j + 1];
        s0 += r0[j + 2] * b[j + 2];
        b[i - 1] = s0;
        b[i - 2] = s1;
        b[i - 3] = s2;
        b[i - 4] = s3;
    }
    for (; i > 0; --i) {
        const double* row = lower + (i - 1) * kp;
        double s = 0.0;
        for (size_t j = 0; j < i; ++j) s += row[j] * b[j];
        b[i - 1] = s;
    }
}
// out = Q x, Q square (k x k, row-major).
[[gnu::always_inline]] inline void SquareTimesBody(const double* q, int k, const double* x, double* out) {
    const size_t n = size_t(k);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double* r0 = q + i * n;
        const double *r1 = r0 + n, *r2 = r1 + n, *r3 = r2 + n;
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        for (size_t j = 0; j < n; ++j) {
            s0 += r0[j] * x[j];
            s1 += r1[j] * x[j];
            s2 += r2[j] * x[j];
            s3 += r3[j] * x[j];
        }
        out[i] = s0;
        out[i + 1] = s1;
        out[i + 2] = s2;
        out[i + 3] = s3;
    }
    for (; i < n; ++i) {
        const double* row = q + i * n;
        double s = 0.0;
        for (size_t j = 0; j < n; ++j) s += row[j] * x[j];
        out[i] = s;
    }
}
void LowerSolveRowsPlain(const double* lower, int k, double* b) { LowerSolveRowsBody(lower, k, b); }
void LowerTimesPlain(const double* lower, int k, double* b) { LowerTimesBody(lower, k, b); }
void SquareTimesPlain(const double* q, int k, const double* x, double* out) { SquareTimesBody(q, k, x, out); }
void FactorSolvePlain(const double* r, size_t k, size_t kp, double* b) { FactorSolveBody(r, k, kp, b); }
#if defined(__x86_64__) && defined(__GNUC__)
// Also built for AVX2 without fused multiply-adds: every product and sum rounds as in the plain
// build, in twice its lanes.
#define NAXO_AVX2_UNFUSED __attribute__((target("avx2")))
NAXO_AVX2_UNFUSED void LowerSolveRowsAvx2(const double* lower, int k, double* b) { LowerSolveRowsBody(lower, k, b); }
NAXO_AVX2_UNFUSED void LowerTimesAvx2(const double* lower, int k, double* b) { LowerTimesBody(lower, k, b); }
NAXO_AVX2_UNFUSED void SquareTimesAvx2(const double* q, int k, const double* x, double* out) {
    SquareTimesBody(q, k, x, out);
}
NAXO_AVX2_UNFUSED void FactorSolveAvx2(const double* r, size_t k, size_t kp, double* b) {
    FactorSolveBody(r, k, kp, b);
}
#undef NAXO_AVX2_UNFUSED
#endif
void LowerSolveRows(const double* lower, int k, double* b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return LowerSolveRowsAvx2(lower, k, b);
#endif
    LowerSolveRowsPlain(lower, k, b);
}
void LowerTimes(const double* lower, int k, double* b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return LowerTimesAvx2(lower, k, b);
#endif
    LowerTimesPlain(lower, k, b);
}
void SquareTimes(const double* q, int k, const double* x, double* out) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return SquareTimesAvx2(q, k, x, out);
#endif
    SquareTimesPlain(q, k, x, out);
}
void FactorSolve(const double* r, size_t k, size_t kp, double* b) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return FactorSolveAvx2(r, k, kp, b);
#endif
    FactorSolvePlain(r, k, kp, b);
}

// What the penalty's search asks of one weight (see PreEchoPenalty::SolveWhole): y holds the
// reduced right-hand side and is overwritten; u and c are k entries of scratch. With the block
// reduced, y = U' L^-1 c0, taps = plain - w F U D y with F the inverse's factor's first k
// columns (lower above below), energy = y' D y. With a factor R' R = I + w L' Q L at the weight
// instead (factor set), y = L^-1 c0 solves (I + w L' Q L) y' = y, so w L' Q L y' is y - y': taps =
// plain - F (y - y'), energy = y'' (y - y') / w, with no product by L' Q L.
struct WeightArgs {
    const double *diagonal, *off, *reflectors, *lower, *below, *plain;
    const double* factor;
    int k;
    size_t n, kp;
    double weight;
    double *y, *u, *c, *taps, *energy;
};
[[gnu::always_inline]] inline bool WeightBody(const WeightArgs& a) {
    const int k = a.k;
    const size_t kk = size_t(k);
    double energy = 0.0;
    // u carries w times what it holds in the reduced form: the weight is applied to it once.
    double weight = a.weight;
    if (a.factor) {
        std::copy_n(a.y, kk, a.u);
        FactorSolveBody(a.factor, kk, a.kp, a.y);
        for (size_t i = 0; i < kk; ++i) a.u[i] -= a.y[i];
        for (size_t i = 0; i < kk; ++i) energy += a.y[i] * a.u[i];
        energy /= a.weight;
        weight = 1.0;
    } else {
        if (!ShiftedBody(a.diagonal, a.off, k, a.weight, a.y, a.c)) return false;
        for (int i = 0; i < k; ++i) {  // u = D y
            double s = a.diagonal[i] * a.y[i];
            if (i > 0) s += a.off[i - 1] * a.y[i - 1];
            if (i + 1 < k) s += a.off[i] * a.y[i + 1];
            a.u[i] = s;
            energy += a.y[i] * s;
        }
        ApplyUBody(a.reflectors, k, a.u);
    }
    for (size_t i = 0; i < kk; ++i) a.taps[i] = a.plain[i] - weight * Dot8(a.lower + i * a.kp, a.u, i + 1);
    // The rows below, a column at a time (four together, so each pass reads and writes the taps
    // once for four columns).
    const size_t rest = a.n - kk;
    double* out = a.taps + kk;
    std::fill_n(out, rest, 0.0);
    size_t j = 0;
    for (; j + 4 <= kk; j += 4) {
        const double* c0 = a.below + j * rest;
        const double *c1 = c0 + rest, *c2 = c1 + rest, *c3 = c2 + rest;
        const double u0 = a.u[j], u1 = a.u[j + 1], u2 = a.u[j + 2], u3 = a.u[j + 3];
        for (size_t i = 0; i < rest; ++i) out[i] += (u0 * c0[i] + u1 * c1[i]) + (u2 * c2[i] + u3 * c3[i]);
    }
    for (; j < kk; ++j) {
        const double* c0 = a.below + j * rest;
        for (size_t i = 0; i < rest; ++i) out[i] += a.u[j] * c0[i];
    }
    for (size_t i = 0; i < rest; ++i) out[i] = a.plain[kk + i] - weight * out[i];
    *a.energy = energy;
    return true;
}
bool WeightPlain(const WeightArgs& a) { return WeightBody(a); }
#if defined(__x86_64__) && defined(__GNUC__)
// The products of a weight are twice the block's size per tap; a search runs a dozen of them.
__attribute__((target("avx2,fma"))) bool WeightAvx2(const WeightArgs& a) { return WeightBody(a); }
#endif
bool Weight(const WeightArgs& a) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return WeightAvx2(a);
#endif
    return WeightPlain(a);
}

}  // namespace

// What a penalty holds, shared with the next penalty of the same matrix, response and delay.
struct PreEchoPenalty::Block {
    int k = 0;                                      // taps ahead of the pre-echo's end
    std::shared_ptr<const std::vector<double>> q;   // the penalty's matrix, k x k
    double scale = 0.0;
    enum class Form { Tridiagonal, Factored, PerWeight, Dense } form = Form::Dense;
    // The inverse's leading block G = L L' (L: k rows of Padded(k), zero above its diagonal and in
    // the padding, as the products read it).
    std::vector<double> lower;
    // Where the factoring kept its predictors: rows k .. n - 1 of the inverse's whole factor's
    // first k columns (k columns of n - k, each whole, as the factoring gives them). The inverse's
    // first k columns are these rows and L under L', so a weight's correction of the taps is one
    // product instead of a Toeplitz solve.
    std::vector<double> below;
    bool whole = false;
    // Tridiagonal: L' Q L = U D U' (D tridiagonal, U by reflectors), for any weight. A PerWeight
    // block makes them when it has factored as many weights as the reduction costs.
    mutable std::vector<double> reflectors, diagonal, off;
    // Factored and PerWeight: L' Q L (both triangles, stride Padded(k)). Factored: the Cholesky
    // factor R' R of I + w L' Q L at the one weight w expected. PerWeight (a search's block):
    // such a factor for each weight the search asks, the last few kept, as a search returns to
    // a weight it tried (and a refit of the same fit asks its design's weights again). Both
    // keep them in the slots below.
    std::vector<double> product;
    double factored = 0.0;
    // The factors live in slots kept per thread for blocks of a room filter's size (a fresh
    // array faults in its pages on every block) and in the block's own beyond that; a slot is
    // the block's while it holds its id.
    struct WeightFactor {
        unsigned long owner = 0;
        int k = 0;
        double weight = 0.0;
        std::vector<double> r;  // entries below the diagonal stay zero
        long used = 0;
    };
    using Factors = std::array<WeightFactor, 4>;
    mutable Factors own;
    unsigned long id = 0;
    mutable int factorings = 0;
    mutable bool reduced = false;
    // The factor of I + w L' Q L for a search's weight, made if need be; null once the factors made
    // would cost more than the reduction, or where one is not positive definite: the reduction
    // (reduced) serves then.
    const double* FactorAt(double weight) const;
    void Reduce() const;
    // Dense: where G is not positive definite in working precision, G Q for a dense solve.
    std::vector<double> gq;
    ~Block();
};

namespace {

// A recompute designs its correction several times over one response and delay, and the first
// refit with the weights of the design before it: the penalty's matrix, and a whole reduced
// block, are kept for the next penalty to find (per thread, for blocks of a room filter's size).
constexpr int kKeptTaps = 360;

struct KeptQ {
    std::vector<Complex> response;
    int delay = -1, k = 0;
    // Handed out as const; its storage, or that of the matrix before it (spare), is made over for
    // the next matrix once no block holds it.
    std::shared_ptr<std::vector<double>> q, spare;
};

// Found again by its Toeplitz column and its penalty's matrix: the kept matrix is handed out
// only for the response, delay and taps it was made for.
// A recompute also makes a block for each of its other penalised designs, each with arrays of a
// few hundred kilobytes (L, the rows below it, L' Q L) that are written whole or read in their
// lower triangle only: a fresh array faults in its pages and is cleared, only to be written
// again. A freed block's arrays are kept here for the next block instead (the spares, declared
// ahead of the kept block so that they outlive it when the thread ends).
struct KeptBlock {
    std::vector<std::vector<double>> spares;
    std::vector<double> column;
    std::shared_ptr<const PreEchoPenalty::Block> block;
};

KeptQ& keptQ() {
    thread_local KeptQ kept;
    return kept;
}
KeptBlock& keptBlock() {
    thread_local KeptBlock kept;
    return kept;
}

}  // namespace

void ForgetKeptPenalties() {
    keptQ() = KeptQ{};
    KeptBlock& block = keptBlock();
    block.block.reset();
    block.column.clear();
}

namespace {

// A block's three arrays, and one more: a recompute's next block finds all it needs.
constexpr size_t kSpareArrays = 4;

// An array of `size` doubles, its contents as a spare left them: the smallest spare that holds
// it, or a new one.
std::vector<double> ArrayOf(size_t size) {
    std::vector<std::vector<double>>& spares = keptBlock().spares;
    auto best = spares.end();
    for (auto it = spares.begin(); it != spares.end(); ++it)
        if (it->capacity() >= size && (best == spares.end() || it->capacity() < best->capacity())) best = it;
    std::vector<double> array;
    if (best != spares.end()) {
        array = std::move(*best);
        spares.erase(best);
    }
    array.resize(size);  // a spare is kept at its whole capacity: it only shrinks here
    return array;
}

void GiveBack(std::vector<double>& array) {
    std::vector<std::vector<double>>& spares = keptBlock().spares;
    if (array.capacity() == 0 || spares.size() >= kSpareArrays) return;
    array.resize(array.capacity());
    spares.push_back(std::move(array));
}

// q (k x k) from the response's line, first and last its indices of the window's ends: the
// first row directly, then each diagonal from its predecessor by the two terms that enter and
// leave, and the lower triangle mirrored in tiles of 8 x 8 (a column at a time, every entry is a
// cache line of its own).
[[gnu::always_inline]] inline void PenaltyRowsBody(const double* line, long first, long last, int k, double* q) {
    const size_t n = size_t(k);
    const size_t span = size_t(last - first + 1);
    const double* a = line + first;
    // Each entry's four sums wait on their additions, one after the other: four entries are
    // summed side by side, each in its own order.
    size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        Four s[4] = {};
        size_t m = 0;
        for (; m + 4 <= span; m += 4) {
            Four x;
            __builtin_memcpy(&x, a + m, sizeof x);
            for (size_t r = 0; r < 4; ++r) {
                Four y;
                __builtin_memcpy(&y, line + first - long(j + r) + long(m), sizeof y);
                s[r] += x * y;
            }
        }
        for (size_t r = 0; r < 4; ++r) {
            const double* b = line + first - long(j + r);
            double tail = s[r][0];
            for (size_t t = m; t < span; ++t) tail += a[t] * b[t];
            q[j + r] = (tail + s[r][1]) + (s[r][2] + s[r][3]);
        }
    }
    for (; j < n; ++j) {
        const double* b = line + first - long(j);
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        size_t m = 0;
        for (; m + 4 <= span; m += 4)
            for (size_t u = 0; u < 4; ++u) s[u] += a[m + u] * b[m + u];
        for (; m < span; ++m) s[0] += a[m] * b[m];
        q[j] = (s[0] + s[1]) + (s[2] + s[3]);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const double enters = line[first - 1 - long(i)], leaves = line[last - long(i)];
        const double* above = q + i * n;
        double* row = q + (i + 1) * n + 1;
        const double* entering = line + first - 1;
        const double* leaving = line + last;
        for (size_t j = i; j + 1 < n; ++j) row[j] = above[j] + enters * entering[-long(j)] - leaves * leaving[-long(j)];
    }
    for (size_t i0 = 0; i0 < n; i0 += kBlock)
        for (size_t j0 = 0; j0 <= i0; j0 += kBlock)
            for (size_t i = i0; i < std::min(n, i0 + kBlock); ++i)
                for (size_t j = j0; j < std::min(i, j0 + kBlock); ++j) q[i * n + j] = q[j * n + i];
}
void PenaltyRowsPlain(const double* line, long first, long last, int k, double* q) {
    PenaltyRowsBody(line, first, last, k, q);
}
#if defined(__x86_64__) && defined(__GNUC__)
// Its sums take a sixth of a penalty's set-up in the plain build's two lanes. AVX2 without fused
// multiply-adds: each lane rounds its product and its sum as the plain build does, so the matrix
// is the same to the bit on any processor.
__attribute__((target("avx2"))) void PenaltyRowsAvx2(const double* line, long first, long last, int k, double* q) {
    PenaltyRowsBody(line, first, last, k, q);
}
#endif
void PenaltyRows(const double* line, long first, long last, int k, double* q) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return PenaltyRowsAvx2(line, first, last, k, q);
#endif
    PenaltyRowsPlain(line, first, last, k, q);
}

// L by rows into lower (k rows of Padded(k), zero above the diagonal and in the padding) and,
// where below is given, the rows under it (k columns of n - k each). Column j of L is the first
// column of inverse(T_n-j), read reversed where the factoring keeps it, shifted down by j and
// scaled by its first element's root. L is written in tiles of 8 x 8, each a few cache lines,
// read from eight columns at a time (written down a column, every entry of L is a cache line of
// its own). scales: k entries. False where the factoring kept no such column or its first
// element is not positive.
[[gnu::always_inline]] inline bool GatherLowerBody(const ToeplitzSystem& system, int k, double* scales, double* lower,
                                                   double* below) {
    const size_t n = system.size(), kk = size_t(k), kp = Padded(k);
    // Entry t of column j (row j + t of L) is last_j[n - j - 1 - t] scales[j].
    for (size_t j = 0; j < kk; ++j) {
        const std::span<const double> last = system.LastColumnOfInverse(n - j);
        if (last.empty() || !(last[n - j - 1] > 0.0)) return false;
        scales[j] = 1.0 / std::sqrt(last[n - j - 1]);
        if (below && n > kk) {
            const double* rest = last.data() + (n - kk - 1);
            double* out = below + j * (n - kk);
            for (size_t t = 0; t < n - kk; ++t) out[t] = rest[-long(t)] * scales[j];
        }
    }
    for (size_t j0 = 0; j0 < kp; j0 += kBlock) {
        // Row i of the tiles at column j0, for j of the tile: last_j[n - 1 - i].
        const double* column[kBlock] = {};
        for (size_t j = j0; j < std::min(kk, j0 + kBlock); ++j) column[j - j0] = system.LastColumnOfInverse(n - j).data();
        for (size_t i0 = 0; i0 < kk; i0 += kBlock)
            for (size_t i = i0; i < std::min(kk, i0 + kBlock); ++i) {
                double* row = lower + i * kp;
                for (size_t j = j0; j < j0 + kBlock; ++j)
                    row[j] = j <= i ? column[j - j0][n - 1 - i] * scales[j] : 0.0;
            }
    }
    return true;
}
bool GatherLowerPlain(const ToeplitzSystem& system, int k, double* scales, double* lower, double* below) {
    return GatherLowerBody(system, k, scales, lower, below);
}
#if defined(__x86_64__) && defined(__GNUC__)
// A product per entry, rounded alike in any width; the plain build's two lanes and its reversal
// of each pair took a fifth of a penalty's set-up.
__attribute__((target("avx2"))) bool GatherLowerAvx2(const ToeplitzSystem& system, int k, double* scales,
                                                     double* lower, double* below) {
    return GatherLowerBody(system, k, scales, lower, below);
}
#endif
bool GatherLower(const ToeplitzSystem& system, int k, double* scales, double* lower, double* below) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasAvx2()) return GatherLowerAvx2(system, k, scales, lower, below);
#endif
    return GatherLowerPlain(system, k, scales, lower, below);
}

// Energy of response * taps over [first, last] ahead of the delay, as a k x k matrix:
// q_ij = sum_m h(m - i) h(m - j).
std::shared_ptr<const std::vector<double>> PenaltyMatrix(std::span<const Complex> response, int delay, int k) {
    KeptQ& kept = keptQ();
    if (kept.q && kept.delay == delay && kept.k == k && SameResponse(kept.response, response)) return kept.q;
    const std::vector<double>& h = ResponseImpulse(response);
    const long first = delay - kSampleRate / 10, last = delay - kSampleRate / 1000;
    // The response over every index the sums below reach, unwrapped: h(i) = line[i - origin].
    const long origin = first - k;
    std::vector<double> line(size_t(last - origin + 1));
    for (size_t i = 0; i < line.size(); ++i) line[i] = CircularAt(h, origin + long(i));

    // Every entry is written: the kept matrix's storage serves again where nothing else holds it.
    std::shared_ptr<std::vector<double>> made;
    if (k <= kKeptTaps)
        for (std::shared_ptr<std::vector<double>>* held : {&kept.spare, &kept.q})
            if (*held && held->use_count() == 1) {
                made = std::move(*held);
                held->reset();
                break;
            }
    if (made)
        made->resize(size_t(k) * k);
    else
        made = std::make_shared<std::vector<double>>(size_t(k) * k);
    PenaltyRows(line.data(), first - origin, last - origin, k, made->data());
    if (k <= kKeptTaps) {
        if (kept.q) kept.spare = std::move(kept.q);
        kept.response.assign(response.begin(), response.end());
        kept.delay = delay;
        kept.k = k;
        kept.q = made;
    }
    return made;
}

}  // namespace

PreEchoPenalty::PreEchoPenalty(const ToeplitzSystem& system, std::span<const Complex> response, int delay,
                               std::optional<double> relativeWeight)
    : m_system(&system) {
    const int n = static_cast<int>(system.size());
    // The last millisecond before the peak is not pre-echo (it is the direct sound's own onset).
    // The taps just after the pre-echo's end reach into it through what the response has ahead
    // of its own peak (its band limits ring a little before it): half a millisecond of those too.
    if (delay - kSampleRate / 1000 + 1 <= 0) return;
    const int k = std::clamp(delay - kSampleRate / 1000 + 1 + kSampleRate / 2000, 0, n);
    if (!system.ok() || k == 0 || response.empty()) return;
    const bool many = !relativeWeight;
    std::shared_ptr<const std::vector<double>> matrix = PenaltyMatrix(response, delay, k);
    if (many) {
        const KeptBlock& kept = keptBlock();
        if (kept.block && kept.block->q == matrix && std::ranges::equal(kept.column, system.column())) {
            m_block = kept.block;
            return;
        }
    }
    auto block = std::make_shared<Block>();
    static std::atomic<unsigned long> blocks{0};
    block->id = blocks.fetch_add(1, std::memory_order_relaxed) + 1;
    block->k = k;
    block->q = std::move(matrix);
    const std::vector<double>& q = *block->q;

    // The leading block G of the inverse Toeplitz matrix. Bordering the matrix from its top left,
    // inverse(T_m) = [0 0; 0 inverse(T_m-1)] + f f' / f0 with f the first column of inverse(T_m):
    // so G = L L' with column j of L the first column of inverse(T_n-j) shifted down by j, scaled
    // by its first element's root. The factoring kept those columns; G itself is needed only
    // where it did not (then from its first column alone, Gohberg and Semencul).
    std::vector<double> g;
    // L' Q L's entries above its diagonal are never read: its array is not cleared. L's are
    // written (as zeros, which the products add).
    const size_t kp = Padded(k);
    std::vector<double>& lower = block->lower;
    lower = ArrayOf(size_t(k) * kp);
    {
        // A search's many weights each need the rows below the block too; one weight does not.
        std::vector<double>& below = block->below;
        if (many) below = ArrayOf(size_t(n - k) * k);
        std::vector<double> scales(static_cast<size_t>(k));
        if (!GatherLower(system, k, scales.data(), lower.data(), many ? below.data() : nullptr)) lower.clear();
        block->whole = many && !lower.empty();
        if (!block->whole) std::vector<double>().swap(below);
    }
    if (lower.empty()) {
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
        std::vector<double> factor = g;
        lower.clear();
        if (Cholesky(factor, k)) {
            lower.assign(size_t(k) * kp, 0.0);
            for (int i = 0; i < k; ++i) std::copy_n(&factor[size_t(i) * k], i + 1, &lower[size_t(i) * kp]);
        }
    }

    double traceQ = 0.0;
    for (int i = 0; i < k; ++i) traceQ += q[size_t(i) * k + i];
    if (!(traceQ > 0.0)) return;
    block->scale = double(k) * system.diagonal() / traceQ;

    // I + w G Q is similar to the symmetric I + w L' Q L (G = L L'). A search asks a few weights,
    // rarely more than five per block: for each a Cholesky factor at that weight costs a seventh
    // of bringing the block to I + w D with D tridiagonal (Householder), which serves every
    // weight; that is done only for a search that keeps on asking. A block without the rows
    // below is reduced at once.
    if (!lower.empty()) {
        // Kept per thread: a fresh array of this size faults in its pages on every design.
        thread_local std::vector<double> work;
        work.resize(ProductsWork(k));
        block->product = ArrayOf(size_t(k) * kp);
        Products(q.data(), lower.data(), k, block->product.data(), work.data());
        if (many && block->whole) {
            block->form = Block::Form::PerWeight;
        } else if (many) {
            block->Reduce();
            block->form = Block::Form::Tridiagonal;
            std::vector<double>().swap(block->product);
        } else {
            // In a slot of the search's factors, which keep their zeros below the diagonal: a
            // fresh array for the one weight was cleared whole first.
            block->factored = block->scale * *relativeWeight;
            if (!(block->factored > 0.0) || !block->FactorAt(block->factored)) return;
            block->form = Block::Form::Factored;
        }
        // The block of a room filter's look-ahead (a few hundred taps) is kept; the rare larger
        // one of a long typed latency is not held beyond its design.
        if (work.capacity() > ProductsWork(kKeptTaps)) std::vector<double>().swap(work);
        if (many && k <= kKeptTaps) {
            KeptBlock& kept = keptBlock();
            kept.column.assign(system.column().begin(), system.column().end());
            kept.block = block;
        }
        m_block = std::move(block);
        return;
    }
    // Not positive definite in working precision: the dense solve per weight.
    block->gq.assign(size_t(k) * k, 0.0);
    for (int i = 0; i < k; ++i) {
        double* out = &block->gq[size_t(i) * k];
        for (int l = 0; l < k; ++l) {
            const double f = g[size_t(i) * k + l];
            const double* row = &q[size_t(l) * k];
            for (int j = 0; j < k; ++j) out[j] += f * row[j];
        }
    }
    block->form = Block::Form::Dense;
    m_block = std::move(block);
}

namespace {

// b = L^-1 b over the block's taps.
void LowerSolve(const PreEchoPenalty::Block& block, double* b) { LowerSolveRows(block.lower.data(), block.k, b); }

// b = U' b, U' = H_(k-3) ... H_0.
void ApplyUt(const PreEchoPenalty::Block& block, double* b) {
    const int k = block.k;
    for (int j = 0; j + 2 < k; ++j) {
        const double* v = &block.reflectors[size_t(j) * size_t(k)];
        const size_t len = size_t(k - j - 1);
        double* tail = b + j + 1;
        const double d = Dot8(v, tail, len);
        for (size_t i = 0; i < len; ++i) tail[i] -= d * v[i];
    }
}

}  // namespace

// A search that asks more weights than this of one block has it reduced instead. A factor costs
// about a seventh of the reduction at a room filter's look-ahead, but most blocks are asked
// three to five and the rest rarely more than ten: the reduction serves only searches that keep
// on asking.
constexpr int kFactorings = 12;

void PreEchoPenalty::Block::Reduce() const {
    const size_t kp = Padded(k);
    // Kept per thread for blocks of a room filter's size, as the products' working array.
    thread_local std::vector<double> work;
    work.resize(size_t(k) * kp + 4 * kp);
    std::copy(product.begin(), product.end(), work.begin());
    diagonal.assign(size_t(k), 0.0);
    off.assign(size_t(std::max(k - 1, 0)), 0.0);
    reflectors.assign(size_t(k) * k, 0.0);
    Tridiagonal(work.data(), k, diagonal.data(), off.data(), reflectors.data(), work.data() + size_t(k) * kp);
    if (work.capacity() > ProductsWork(kKeptTaps)) std::vector<double>().swap(work);
    reduced = true;
}

const double* PreEchoPenalty::Block::FactorAt(double weight) const {
    thread_local Factors kept;
    thread_local long uses = 0;
    Factors& factors = k <= kKeptTaps ? kept : own;
    for (WeightFactor& f : factors)
        if (f.owner == id && f.weight == weight) {
            f.used = ++uses;
            return f.r.data();
        }
    if (reduced || factorings >= kFactorings) return nullptr;
    ++factorings;
    WeightFactor* slot = &factors[0];
    for (WeightFactor& f : factors)
        if (f.used < slot->used) slot = &f;
    const size_t kp = Padded(k);
    if (slot->k != k) slot->r.assign(size_t(k) * kp, 0.0);
    slot->k = k;
    slot->owner = 0;
    thread_local std::vector<double> panel;
    panel.resize(kRows * kp);
    if (!Factor(product.data(), k, weight, slot->r.data(), panel.data())) {
        slot->used = 0;
        return nullptr;
    }
    slot->owner = id;
    slot->weight = weight;
    slot->used = ++uses;
    return slot->r.data();
}

PreEchoPenalty::Block::~Block() {
    // Only the arrays of a room filter's look-ahead are kept; a long typed latency's are freed.
    if (k > kKeptTaps) return;
    GiveBack(lower);
    GiveBack(below);
    GiveBack(product);
}

PreEchoPenalty::~PreEchoPenalty() = default;

double PreEchoPenalty::scale() const { return m_block ? m_block->scale : 0.0; }

// x = L y with (I + w L' Q L) y = L^-1 b, in place: through U (I + w D)^-1 U' where the block was
// reduced, through the Cholesky factor at its weight where it was factored.
bool PreEchoPenalty::SolveReduced(std::vector<double>& b, double weight) const {
    const Block& block = *m_block;
    const int k = block.k;
    LowerSolve(block, b.data());
    if (block.form == Block::Form::Factored) {
        const size_t kp = Padded(k);
        // The factor made for the weight expected, found again (or made again where a search's
        // factors took its slot since), or one for another weight asked.
        const double* c = block.FactorAt(weight);
        std::vector<double> other;
        if (!c) {
            other.assign(size_t(k) * kp, 0.0);
            std::vector<double> panel(kRows * kp);
            if (!Factor(block.product.data(), k, weight, other.data(), panel.data())) return false;
            c = other.data();
        }
        FactorSolve(c, size_t(k), kp, b.data());
    } else {
        ApplyUt(block, b.data());
        std::vector<double> c(static_cast<size_t>(k));
        if (!ShiftedBody(block.diagonal.data(), block.off.data(), k, weight, b.data(), c.data())) return false;
        ApplyUBody(block.reflectors.data(), k, b.data());
    }
    LowerTimes(block.lower.data(), k, b.data());
    return std::all_of(b.begin(), b.begin() + k, [](double v) { return std::isfinite(v); });
}

// (T + w S Q S') c = b with c0 = T^-1 b: the inverse's first k columns are F L' (F the first k
// columns of its whole factor: L over the rows below), so c = c0 - w F L' Q x with x the leading
// taps. In the reduced form y = (I + w D)^-1 U' L^-1 c0, x = L U y, L' Q x = U D y and x' Q x =
// y' D y: a weight costs the tridiagonal solve, one pass of the reflectors and the product with F,
// and U' L^-1 c0, the same for every weight of a search, is made once.
bool PreEchoPenalty::SolveWhole(std::span<const double> plain, double weight, std::vector<double>& taps,
                                double* penalty) const {
    const Block& block = *m_block;
    const int k = block.k;
    const size_t n = plain.size();
    if (m_lead.size() != size_t(k) || !std::equal(m_lead.begin(), m_lead.end(), plain.begin())) {
        m_lead.clear();
        m_reduced.assign(plain.begin(), plain.begin() + k);
        LowerSolve(block, m_reduced.data());
        m_rotated.clear();
        m_lead.assign(plain.begin(), plain.begin() + k);
    }
    const double* factor = block.form == Block::Form::PerWeight ? block.FactorAt(weight) : nullptr;
    if (!factor) {
        if (!block.reduced) block.Reduce();
        if (m_rotated.empty()) {
            m_rotated = m_reduced;
            ApplyUt(block, m_rotated.data());
        }
    }
    thread_local std::vector<double> y, u, c;
    y = factor ? m_reduced : m_rotated;
    u.resize(size_t(k));
    c.resize(size_t(k));
    double energy = 0.0;
    const WeightArgs args{block.diagonal.data(), block.off.data(), block.reflectors.data(), block.lower.data(),
                          block.below.data(), plain.data(), factor, k, n, Padded(k), weight,
                          y.data(), u.data(), c.data(), taps.data(), &energy};
    if (!Weight(args)) return false;
    if (!std::all_of(taps.begin(), taps.end(), [](double v) { return std::isfinite(v); })) return false;
    if (penalty) *penalty = weight * energy;
    return true;
}

bool PreEchoPenalty::Solve(std::span<const double> plain, double weight, std::vector<double>& taps,
                           double* penalty) const {
    const size_t n = m_system->size();
    taps.assign(plain.begin(), plain.end());
    if (penalty) *penalty = 0.0;
    if (!m_block || plain.size() != n) return false;
    if (!(weight > 0.0)) return true;
    const Block& block = *m_block;
    if ((block.form == Block::Form::Tridiagonal || block.form == Block::Form::PerWeight) && block.whole) {
        if (SolveWhole(plain, weight, taps, penalty)) return true;
        taps.assign(plain.begin(), plain.end());
        return false;
    }
    // (T + w S Q S') c = b with c0 = T^-1 b: the leading taps x solve (I + w G Q) x = c0's, the
    // rest follows as c = c0 - w T^-1 S Q x.
    const int k = block.k;
    const std::vector<double>& q = *block.q;
    std::vector<double> lead(plain.begin(), plain.begin() + k);
    if (block.form != Block::Form::Dense) {
        if (!SolveReduced(lead, weight)) return false;
    } else {
        std::vector<double> a(size_t(k) * k);
        for (size_t i = 0; i < a.size(); ++i) a[i] = weight * block.gq[i];
        for (int i = 0; i < k; ++i) a[size_t(i) * k + i] += 1.0;
        if (!SolveDense(a, lead, k)) return false;
    }
    std::vector<double> push(n, 0.0), back(n, 0.0);
    SquareTimes(q.data(), k, lead.data(), push.data());
    double energy = 0.0;
    for (int i = 0; i < k; ++i) energy += lead[size_t(i)] * push[size_t(i)];
    if (!m_system->Solve(push, back)) return false;
    for (size_t i = 0; i < n; ++i) taps[i] = plain[i] - weight * back[i];
    if (penalty) *penalty = weight * energy;
    return true;
}

}  // namespace platform::roomeq::stages
