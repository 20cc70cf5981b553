#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {
namespace {

constexpr double kDbPerLn = 4.342944819032518;  // 10 / ln 10: dB of a power ratio per neper

struct Grid {
    std::vector<double> cos1, cos2;
    // Levels of single bells by their exact (f, Q, gain): coding and exchanging bands ask for
    // the same bells again and again while only a few of them move.
    mutable std::map<std::array<double, 3>, std::vector<double>> levels;
};

Grid MakeGrid(std::span<const double> hz) {
    Grid grid;
    grid.cos1.resize(hz.size());
    grid.cos2.resize(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) {
        const double w = 2.0 * kPi * hz[i] / kSampleRate;
        grid.cos1[i] = std::cos(w);
        grid.cos2[i] = std::cos(2.0 * w);
    }
    return grid;
}

// A section's squared magnitude as two polynomials in cos w and cos 2w:
// |H|^2 = (n0 + n1 cos w + n2 cos 2w) / (d0 + d1 cos w + d2 cos 2w). Linear in these six numbers,
// so a derivative of the level with respect to a band's parameters costs no logarithm per point.
struct Shape {
    double n0 = 1, n1 = 0, n2 = 0, d0 = 1, d1 = 0, d2 = 0;
};

Shape ShapeOf(double f, double q, double gain) {
    const dsp::BiquadCoefficients s = dsp::DesignPeakingBiquad(f, q, gain);
    if (s == dsp::kIdentitySection) return {};
    return {s.b0 * s.b0 + s.b1 * s.b1 + s.b2 * s.b2, 2.0 * (s.b0 * s.b1 + s.b1 * s.b2), 2.0 * s.b0 * s.b2,
            1.0 + s.a1 * s.a1 + s.a2 * s.a2, 2.0 * (-s.a1 + s.a1 * s.a2), -2.0 * s.a2};
}

// The device bell's level at every grid point; adds `sign` times it into `out`.
void AddShapeDb(const Grid& grid, const Shape& s, std::vector<double>& out, double sign = 1.0) {
    for (size_t i = 0; i < out.size(); ++i) {
        const double num = s.n0 + s.n1 * grid.cos1[i] + s.n2 * grid.cos2[i];
        const double den = s.d0 + s.d1 * grid.cos1[i] + s.d2 * grid.cos2[i];
        out[i] += sign * kDbPerLn * std::log(std::max(num, 1e-300) / std::max(den, 1e-300));
    }
}

void AddBellDb(const Grid& grid, double f, double q, double gain, std::vector<double>& out, double sign = 1.0) {
    if (gain == 0.0) return;
    const std::array<double, 3> key{f, q, gain};
    auto it = grid.levels.find(key);
    if (it == grid.levels.end()) {
        if (grid.levels.size() >= 4096) grid.levels.clear();
        std::vector<double> level(out.size(), 0.0);
        AddShapeDb(grid, ShapeOf(f, q, gain), level);
        it = grid.levels.emplace(key, std::move(level)).first;
    }
    // sign * level is exactly what AddShapeDb would add: the sign only flips the product.
    const std::vector<double>& level = it->second;
    for (size_t i = 0; i < out.size() && i < level.size(); ++i) out[i] += sign * level[i];
}

struct Params {
    double logF, gain, logQ;
};

struct Bounds {
    double logFLo, logFHi, gainLo, gainHi;
};
constexpr double kLogQLo = -0.916290731874155;  // ln 0.4
constexpr double kLogQHi = 3.688879454113936;   // ln 40

Params Clamp(Params p, const Bounds& b) {
    p.logF = std::clamp(p.logF, b.logFLo, b.logFHi);
    p.gain = std::clamp(p.gain, b.gainLo, b.gainHi);
    p.logQ = std::clamp(p.logQ, kLogQLo, kLogQHi);
    return p;
}

Shape ShapeOf(const Params& p) { return ShapeOf(std::exp(p.logF), std::exp(p.logQ), p.gain); }

void AddParamsDb(const Grid& grid, const Params& p, std::vector<double>& out, double sign = 1.0) {
    AddBellDb(grid, std::exp(p.logF), std::exp(p.logQ), p.gain, out, sign);
}

double SumSquares(const std::vector<double>& want, const std::vector<double>& model) {
    double cost = 0.0;
    for (size_t i = 0; i < want.size(); ++i) cost += (want[i] - model[i]) * (want[i] - model[i]);
    return cost;
}

// What the bands are fitted to: the wanted level, and the level their sum must stay under
// (empty: none). Both move together when the bands fitted are a part of the whole: the others'
// level is taken from both.
struct Aim {
    std::vector<double> want, ceil;
};

// A sum above the boost limit is stepped down after coding, which costs far more fit than it
// would have cost to stay under it: the fit pays for every dB above as for this many squared dB
// of error (a soft wall, so the bands can still lean on it where the room asks for the limit).
constexpr double kOverCeiling = 15.0;

// The error left, plus the price of going over the limit.
double Cost(const Aim& aim, const std::vector<double>& model) {
    double cost = SumSquares(aim.want, model);
    for (size_t i = 0; i < aim.ceil.size(); ++i)
        if (model[i] > aim.ceil[i]) cost += kOverCeiling * (model[i] - aim.ceil[i]) * (model[i] - aim.ceil[i]);
    return cost;
}

std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> d(a.size());
    for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
    return d;
}

// The aim for some bands when `other` is what the rest of them give.
Aim Less(const Aim& aim, const std::vector<double>& other) {
    return {Minus(aim.want, other), aim.ceil.empty() ? std::vector<double>() : Minus(aim.ceil, other)};
}

// The bands' summed level: one logarithm per point for the whole cascade (each section stays
// within +-15 dB, so the products of 50 of them stay far inside the double range).
std::vector<double> ModelDb(const Grid& grid, const std::vector<Params>& bands, size_t n) {
    std::vector<double> num(n, 1.0), den(n, 1.0);
    for (const Params& p : bands) {
        if (p.gain == 0.0) continue;
        const Shape s = ShapeOf(p);
        for (size_t i = 0; i < n; ++i) {
            num[i] *= std::max(s.n0 + s.n1 * grid.cos1[i] + s.n2 * grid.cos2[i], 1e-300);
            den[i] *= std::max(s.d0 + s.d1 * grid.cos1[i] + s.d2 * grid.cos2[i], 1e-300);
        }
    }
    std::vector<double> model(n);
    for (size_t i = 0; i < n; ++i) model[i] = kDbPerLn * std::log(num[i] / den[i]);
    return model;
}

// Cholesky solve of the small damped normal equations; false when not positive definite.
bool SolveSpd(std::vector<double> a, std::vector<double>& x, size_t m) {
    for (size_t c = 0; c < m; ++c) {
        double d = a[c * m + c];
        for (size_t k = 0; k < c; ++k) d -= a[c * m + k] * a[c * m + k];
        if (!(d > 0.0)) return false;
        d = std::sqrt(d);
        a[c * m + c] = d;
        // Four rows at a time: each row's sum still subtracts its terms in order, the four
        // chains only run side by side.
        const double* const ac = &a[c * m];
        size_t r = c + 1;
        for (; r + 4 <= m; r += 4) {
            const double* const a0 = &a[r * m];
            const double* const a1 = a0 + m;
            const double* const a2 = a1 + m;
            const double* const a3 = a2 + m;
            double v0 = a0[c], v1 = a1[c], v2 = a2[c], v3 = a3[c];
            for (size_t k = 0; k < c; ++k) {
                const double x = ac[k];
                v0 -= a0[k] * x, v1 -= a1[k] * x, v2 -= a2[k] * x, v3 -= a3[k] * x;
            }
            a[r * m + c] = v0 / d, a[(r + 1) * m + c] = v1 / d, a[(r + 2) * m + c] = v2 / d,
                          a[(r + 3) * m + c] = v3 / d;
        }
        for (; r < m; ++r) {
            double v = a[r * m + c];
            for (size_t k = 0; k < c; ++k) v -= a[r * m + k] * ac[k];
            a[r * m + c] = v / d;
        }
    }
    for (size_t r = 0; r < m; ++r) {
        double v = x[r];
        for (size_t k = 0; k < r; ++k) v -= a[r * m + k] * x[k];
        x[r] = v / a[r * m + r];
    }
    for (size_t r = m; r-- > 0;) {
        double v = x[r];
        for (size_t k = r + 1; k < m; ++k) v -= a[k * m + r] * x[k];
        x[r] = v / a[r * m + r];
    }
    return true;
}

double LargestMagnitude(const double* v, size_t n) {
    // Running maxima side by side: the order does not change a maximum (a NaN is passed over
    // either way, as std::max passes it over).
    double a = 0.0, b = 0.0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d m0 = _mm_setzero_pd(), m1 = _mm_setzero_pd();
    for (; i + 4 <= n; i += 4) {
        // maxpd keeps its second operand unless the first is larger, which is std::max(m, x).
        m0 = _mm_max_pd(_mm_andnot_pd(sign, _mm_loadu_pd(v + i)), m0);
        m1 = _mm_max_pd(_mm_andnot_pd(sign, _mm_loadu_pd(v + i + 2)), m1);
    }
    m0 = _mm_max_pd(m1, m0);
    a = _mm_cvtsd_f64(m0);
    b = _mm_cvtsd_f64(_mm_unpackhi_pd(m0, m0));
#endif
    for (; i + 2 <= n; i += 2) {
        a = std::max(a, std::fabs(v[i]));
        b = std::max(b, std::fabs(v[i + 1]));
    }
    if (i < n) a = std::max(a, std::fabs(v[i]));
    return std::max(a, b);
}

// The nine products of the Jacobian columns of band `rb` (rows) with those of band `cb`, each
// over the points where both columns matter, into the normal matrix `a` (both halves). One pass
// runs the nine sums side by side, each still adding its terms in point order.
void BandProducts(const double* jacobian, size_t n, const std::pair<size_t, size_t>* support, size_t rb, size_t cb,
                  double* a, size_t m) {
    const double* jr[3] = {&jacobian[(3 * rb) * n], &jacobian[(3 * rb + 1) * n], &jacobian[(3 * rb + 2) * n]};
    const double* jc[3] = {&jacobian[(3 * cb) * n], &jacobian[(3 * cb + 1) * n], &jacobian[(3 * cb + 2) * n]};
    size_t lo[9], hi[9];
    size_t first = n, last = 0;
    for (size_t x = 0; x < 3; ++x)
        for (size_t y = 0; y < 3; ++y) {
            const auto& sr = support[3 * rb + x];
            const auto& sc = support[3 * cb + y];
            lo[3 * x + y] = std::max(sr.first, sc.first);
            hi[3 * x + y] = std::max(lo[3 * x + y], std::min(sr.second, sc.second));
            if (hi[3 * x + y] > lo[3 * x + y]) {
                first = std::min(first, lo[3 * x + y]);
                last = std::max(last, hi[3 * x + y]);
            }
        }
    double sum[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Each sum adds its own terms in point order; between two consecutive ends of the nine spans
    // the same sums take part. Where all nine do (most of the overlap) they run side by side;
    // elsewhere each that takes part runs on its own over the stretch, which adds the same terms
    // in the same order.
    size_t cuts[20];
    size_t count = 0;
    cuts[count++] = first;
    for (size_t p = 0; p < 9; ++p)
        if (hi[p] > lo[p]) cuts[count++] = lo[p], cuts[count++] = hi[p];
    std::sort(cuts, cuts + count);
    for (size_t k = 0; k + 1 < count; ++k) {
        const size_t from = cuts[k], to = cuts[k + 1];
        if (to <= from) continue;
        bool all = true;
        bool in[9];
        for (size_t p = 0; p < 9; ++p) {
            in[p] = lo[p] <= from && to <= hi[p];
            all = all && in[p];
        }
        if (all) {
            double s0 = sum[0], s1 = sum[1], s2 = sum[2], s3 = sum[3], s4 = sum[4], s5 = sum[5], s6 = sum[6],
                   s7 = sum[7], s8 = sum[8];
            for (size_t i = from; i < to; ++i) {
                const double r0 = jr[0][i], r1 = jr[1][i], r2 = jr[2][i];
                const double c0 = jc[0][i], c1 = jc[1][i], c2 = jc[2][i];
                s0 += r0 * c0, s1 += r0 * c1, s2 += r0 * c2;
                s3 += r1 * c0, s4 += r1 * c1, s5 += r1 * c2;
                s6 += r2 * c0, s7 += r2 * c1, s8 += r2 * c2;
            }
            sum[0] = s0, sum[1] = s1, sum[2] = s2, sum[3] = s3, sum[4] = s4, sum[5] = s5, sum[6] = s6, sum[7] = s7,
            sum[8] = s8;
            continue;
        }
        for (size_t p = 0; p < 9; ++p) {
            if (!in[p]) continue;
            const double* r = jr[p / 3];
            const double* c = jc[p % 3];
            double v = sum[p];
            for (size_t i = from; i < to; ++i) v += r[i] * c[i];
            sum[p] = v;
        }
    }
    for (size_t x = 0; x < 3; ++x)
        for (size_t y = 0; y < 3; ++y) {
            const size_t r = 3 * rb + x, c = 3 * cb + y;
            a[r * m + c] = a[c * m + r] = sum[3 * x + y];
        }
}

// Levenberg-Marquardt on (ln f, gain, ln Q) of all `bands` together against `want` (dB), the
// bounds enforced by projection, going over the ceiling priced as Cost does. Returns that cost.
double Refine(const Grid& grid, const Aim& aim, std::vector<Params>& bands, const Bounds& bounds, int iterations) {
    const std::vector<double>& want = aim.want;
    const size_t n = want.size(), nb = bands.size(), m = 3 * nb;
    std::vector<double> model = ModelDb(grid, bands, n);
    double cost = Cost(aim, model);
    if (nb == 0) return cost;
    // The Jacobian of 12 bands on a wide grid is a few hundred kB, which a fresh allocation per
    // call gets from the system and clears, page by page: it is kept per thread instead (every
    // element used is written before it is read).
    thread_local std::vector<double> jacobianStore;
    if (jacobianStore.size() < m * n) jacobianStore.resize(m * n);
    double* const jacobian = jacobianStore.data();
    std::vector<double> a(m * m), g(m), delta(m);
    std::vector<double> error(n);
    std::vector<std::pair<size_t, size_t>> support(m);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        for (size_t b = 0; b < nb; ++b) {
            const Shape s = ShapeOf(bands[b]);
            // Central differences of the six polynomial coefficients; a gain step never crosses
            // 0 dB, where the bell changes form.
            double dn[3][3], dd[3][3];
            for (size_t j = 0; j < 3; ++j) {
                const double h = j == 1 ? 1e-4 : 1e-5;
                Params up = bands[b], down = bands[b];
                double* upValue = j == 0 ? &up.logF : j == 1 ? &up.gain : &up.logQ;
                double* downValue = j == 0 ? &down.logF : j == 1 ? &down.gain : &down.logQ;
                double width = 2.0 * h;
                if (j == 1 && std::fabs(bands[b].gain) < h) {
                    const double side = bands[b].gain >= 0.0 ? 1.0 : -1.0;
                    *downValue = side * 1e-9;
                    *upValue = side * 2.0 * h;
                    width = std::fabs(*upValue - *downValue);
                    if (side < 0.0) std::swap(up, down);
                } else {
                    *upValue += h;
                    *downValue -= h;
                }
                const Shape su = ShapeOf(up), sd = ShapeOf(down);
                dn[j][0] = (su.n0 - sd.n0) / width, dn[j][1] = (su.n1 - sd.n1) / width, dn[j][2] = (su.n2 - sd.n2) / width;
                dd[j][0] = (su.d0 - sd.d0) / width, dd[j][1] = (su.d1 - sd.d1) / width, dd[j][2] = (su.d2 - sd.d2) / width;
            }
            // The three columns in one pass over the points, each point's bell level shared.
            double* __restrict c0 = &jacobian[(3 * b) * n];
            double* __restrict c1 = &jacobian[(3 * b + 1) * n];
            double* __restrict c2 = &jacobian[(3 * b + 2) * n];
            const double* __restrict cos1 = grid.cos1.data();
            const double* __restrict cos2 = grid.cos2.data();
            for (size_t i = 0; i < n; ++i) {
                const double x1 = cos1[i], x2 = cos2[i];
                const double nu = std::max(s.n0 + s.n1 * x1 + s.n2 * x2, 1e-300);
                const double de = std::max(s.d0 + s.d1 * x1 + s.d2 * x2, 1e-300);
                c0[i] = kDbPerLn * ((dn[0][0] + dn[0][1] * x1 + dn[0][2] * x2) / nu -
                                    (dd[0][0] + dd[0][1] * x1 + dd[0][2] * x2) / de);
                c1[i] = kDbPerLn * ((dn[1][0] + dn[1][1] * x1 + dn[1][2] * x2) / nu -
                                    (dd[1][0] + dd[1][1] * x1 + dd[1][2] * x2) / de);
                c2[i] = kDbPerLn * ((dn[2][0] + dn[2][1] * x1 + dn[2][2] * x2) / nu -
                                    (dd[2][0] + dd[2][1] * x1 + dd[2][2] * x2) / de);
            }
            for (size_t j = 0; j < 3; ++j) {
                const double* column = &jacobian[(3 * b + j) * n];
                const double largest = LargestMagnitude(column, n);
                // A bell acts over a few octaves: the products below skip the points where its
                // derivative is negligible (only the step, never the error, is approximated).
                size_t lo = 0, hi = n;
                while (lo < hi && std::fabs(column[lo]) <= 1e-3 * largest) ++lo;
                while (hi > lo && std::fabs(column[hi - 1]) <= 1e-3 * largest) --hi;
                support[3 * b + j] = {lo, hi};
            }
        }
        // Over the ceiling a point counts twice, as an error and as the excess: Gauss-Newton on
        // both is Gauss-Newton on one term, its Jacobian rows scaled by sqrt(1 + k).
        for (size_t i = 0; i < n; ++i) error[i] = want[i] - model[i];
        for (size_t i = 0; i < aim.ceil.size(); ++i) {
            if (!(model[i] > aim.ceil[i])) continue;
            const double scale = std::sqrt(1.0 + kOverCeiling);
            error[i] = (error[i] - kOverCeiling * (model[i] - aim.ceil[i])) / scale;
            for (size_t r = 0; r < m; ++r) jacobian[r * n + i] *= scale;
        }
        for (size_t r = 0; r < m; ++r) {
            const double* jr = &jacobian[r * n];
            double gr = 0.0;
            for (size_t i = support[r].first; i < support[r].second; ++i) gr += jr[i] * error[i];
            g[r] = gr;
        }
        for (size_t rb = 0; rb < nb; ++rb)
            for (size_t cb = 0; cb <= rb; ++cb) BandProducts(jacobian, n, support.data(), rb, cb, a.data(), m);
        bool improved = false;
        for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
            std::vector<double> damped = a;
            for (size_t r = 0; r < m; ++r) damped[r * m + r] += lambda * a[r * m + r] + 1e-9;
            delta = g;
            if (!SolveSpd(std::move(damped), delta, m)) {
                lambda *= 4.0;
                continue;
            }
            std::vector<Params> trial = bands;
            for (size_t b = 0; b < nb; ++b)
                trial[b] = Clamp({bands[b].logF + delta[3 * b], bands[b].gain + delta[3 * b + 1],
                                  bands[b].logQ + delta[3 * b + 2]},
                                 bounds);
            std::vector<double> trialModel = ModelDb(grid, trial, n);
            const double trialCost = Cost(aim, trialModel);
            if (std::isfinite(trialCost) && trialCost < cost) {
                const double gained = cost - trialCost;
                bands = std::move(trial);
                model = std::move(trialModel);
                cost = trialCost;
                lambda = std::max(lambda / 3.0, 1e-9);
                improved = true;
                if (gained < 1e-5 * (cost + 1e-12)) return cost;
            } else {
                lambda *= 4.0;
            }
        }
        if (!improved) break;
    }
    return cost;
}

// Up to this many bands every step refines them all together; beyond, only the neighbours.
constexpr size_t kJointBands = 12;
// The most points the search for the jointly refined bands runs on.
constexpr size_t kSearchPoints = 288;

// Refine only the (at most) `keep` bands nearest to `centre` in log frequency, the others held:
// a change at one frequency hardly moves bands octaves away, and this keeps a step's cost
// independent of the band count.
void RefineNear(const Grid& grid, const Aim& aim, std::vector<Params>& bands, double centre,
                size_t keep, const Bounds& bounds, int iterations) {
    std::vector<size_t> order(bands.size());
    for (size_t b = 0; b < order.size(); ++b) order[b] = b;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return std::fabs(bands[x].logF - centre) < std::fabs(bands[y].logF - centre);
    });
    order.resize(std::min(keep, order.size()));
    if (order.empty()) return;
    std::vector<Params> near, far;
    std::vector<bool> chosen(bands.size(), false);
    for (size_t b : order) chosen[b] = true;
    for (size_t b = 0; b < bands.size(); ++b) (chosen[b] ? near : far).push_back(bands[b]);
    Refine(grid, Less(aim, ModelDb(grid, far, aim.want.size())), near, bounds, iterations);
    size_t k = 0;
    for (size_t b = 0; b < bands.size(); ++b)
        if (chosen[b]) bands[b] = near[k++];
}

// A band for the deviation `residual` shows at point `best`, its first Q from the deviation's
// width: its narrower side counts, as a neighbouring deviation of the same sign can merge into
// the other. A few widths are tried, each refined alone, and the best is kept.
void PlaceBandAt(const Grid& grid, std::span<const double> hz, const Aim& rest, size_t best, const Bounds& bounds,
                 Params& placed) {
    const std::vector<double>& residual = rest.want;
    const size_t n = residual.size();
    const double peak = residual[best];
    size_t lo = best, hi = best;
    while (lo > 0 && std::fabs(residual[lo]) > std::fabs(peak) / 2 && residual[lo] * peak > 0) --lo;
    while (hi + 1 < n && std::fabs(residual[hi]) > std::fabs(peak) / 2 && residual[hi] * peak > 0) ++hi;
    const double left = std::log2(hz[best] / hz[lo]), right = std::log2(hz[hi] / hz[best]);
    double half = std::min(left, right);
    if (lo == 0 && right > 0.0) half = right;
    if (hi + 1 == n && left > 0.0) half = left;
    const double octaves = std::max(2.0 * half, 1.0 / 48.0);
    const double q = std::exp2(octaves / 2.0) / (std::exp2(octaves) - 1.0);
    double bestCost = std::numeric_limits<double>::infinity();
    for (double factor : {0.5, 1.0, 2.0}) {
        std::vector<Params> one{Clamp({std::log(hz[best]), peak, std::log(q * factor)}, bounds)};
        const double cost = Refine(grid, rest, one, bounds, 15);
        if (cost < bestCost) bestCost = cost, placed = one.front();
    }
}

// A new band for the largest deviation `residual` still shows: cuts count fully, boosts by
// `boostWeight` (half on the first start: a dip moves with the listener). Nothing when every
// score is below 0.5 dB.
bool PlaceBand(const Grid& grid, std::span<const double> hz, const Aim& left, const Bounds& bounds, double boostWeight,
               Params& placed) {
    const std::vector<double>& residual = left.want;
    const size_t n = residual.size();
    size_t best = 0;
    double bestScore = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double score = residual[i] < 0.0 ? -residual[i] : boostWeight * residual[i];
        if (score > bestScore) bestScore = score, best = i;
    }
    if (bestScore < 0.5) return false;
    PlaceBandAt(grid, hz, left, best, bounds, placed);
    return true;
}

// With boosts weighed half, and with fewer bands than modes, what is left largest can be a dip
// passed over for a deviation hardly larger that a neighbour's skirt now half covers. Every band
// in turn moves to the largest deviation left; the move that lowers it most is kept, as long as
// the sum of squares does not grow. Returns the sum of squares left.
double MoveToWorst(const Grid& grid, std::span<const double> hz, const Aim& desired, const Bounds& bounds, double cost,
                   std::vector<Params>& bands) {
    const size_t n = desired.want.size();
    for (int attempt = 0; attempt < 3 && !bands.empty() && bands.size() <= kJointBands; ++attempt) {
        const std::vector<double> residual = Minus(desired.want, ModelDb(grid, bands, n));
        size_t at = 0;
        for (size_t i = 1; i < n; ++i)
            if (std::fabs(residual[i]) > std::fabs(residual[at])) at = i;
        const double worst = std::fabs(residual[at]);
        if (worst < 0.5) break;
        double bestWorst = worst - 0.05;
        std::vector<Params> best;
        double bestCost = 0.0;
        for (size_t b = 0; b < bands.size(); ++b) {
            std::vector<Params> trial = bands;
            trial.erase(trial.begin() + static_cast<long>(b));
            Params placed{};
            PlaceBandAt(grid, hz, Less(desired, ModelDb(grid, trial, n)), at, bounds, placed);
            trial.push_back(placed);
            const double trialCost = Refine(grid, desired, trial, bounds, 40);
            if (!(trialCost <= cost)) continue;
            const std::vector<double> left = Minus(desired.want, ModelDb(grid, trial, n));
            const double trialWorst = LargestMagnitude(left.data(), n);
            if (trialWorst < bestWorst) bestWorst = trialWorst, best = std::move(trial), bestCost = trialCost;
        }
        if (best.empty()) break;
        bands = std::move(best);
        cost = bestCost;
    }
    return cost;
}

// The band whose removal costs the fit least.
size_t WeakestBand(const Grid& grid, const Aim& desired, const std::vector<Params>& bands) {
    const std::vector<double> model = ModelDb(grid, bands, desired.want.size());
    size_t weakest = 0;
    double weakestCost = std::numeric_limits<double>::infinity();
    for (size_t b = 0; b < bands.size(); ++b) {
        std::vector<double> without = model;
        AddParamsDb(grid, bands[b], without, -1.0);
        const double c = Cost(desired, without);
        if (c < weakestCost) weakestCost = c, weakest = b;
    }
    return weakest;
}

// A set of bands and what it costs.
struct Priced {
    double cost = std::numeric_limits<double>::infinity();
    std::vector<Params> bands;
};

// Greedy placement, joint refinement and band exchange, for at most kJointBands bands; returns
// the sum of squares left. The cheapest set it passed through on the way that has fewer bands
// than it ends with goes into `fewer` when that is cheaper than what `fewer` holds.
double Greedy(const Grid& grid, std::span<const double> hz, const Aim& desired, int count, const Bounds& bounds,
              double boostWeight, std::vector<Params>& bands, Priced& fewer) {
    const size_t n = desired.want.size();
    count = std::min(count, static_cast<int>(kJointBands));
    bands.clear();
    Priced passed;
    for (int b = 0; b < count; ++b) {
        Params placed{};
        if (!PlaceBand(grid, hz, Less(desired, ModelDb(grid, bands, n)), bounds, boostWeight, placed)) break;
        if (!bands.empty()) {
            const double c = Cost(desired, ModelDb(grid, bands, n));
            if (c < passed.cost) passed = {c, bands};
        }
        bands.push_back(placed);
        Refine(grid, desired, bands, bounds, 4);
    }
    if (passed.cost < fewer.cost) fewer = std::move(passed);
    double cost = Refine(grid, desired, bands, bounds, 40);
    // Exchange: the band that does least moves to what is left worst, while that pays.
    for (int attempt = 0; attempt < 4 && !bands.empty(); ++attempt) {
        const size_t weakest = WeakestBand(grid, desired, bands);
        std::vector<Params> trial = bands;
        trial.erase(trial.begin() + static_cast<long>(weakest));
        Params placed{};
        if (!PlaceBand(grid, hz, Less(desired, ModelDb(grid, trial, n)), bounds, boostWeight, placed)) break;
        trial.push_back(placed);
        const double trialCost = Refine(grid, desired, trial, bounds, 40);
        if (!(trialCost < cost * 0.98)) break;
        bands = std::move(trial);
        cost = trialCost;
    }
    // Two neighbouring modes can end as one wide band and a small one beside it, a local
    // minimum no single move leaves: each pair of neighbours is placed again from scratch on
    // what the others leave, kept when that pays.
    for (int accepted = 0; accepted < 3 && bands.size() >= 2;) {
        std::sort(bands.begin(), bands.end(), [](const Params& a, const Params& b) { return a.logF < b.logF; });
        bool improved = false;
        for (size_t b = 0; b + 1 < bands.size() && !improved; ++b) {
            std::vector<Params> trial = bands;
            trial.erase(trial.begin() + static_cast<long>(b), trial.begin() + static_cast<long>(b) + 2);
            bool placedBoth = true;
            for (int k = 0; k < 2 && placedBoth; ++k) {
                Params placed{};
                placedBoth = PlaceBand(grid, hz, Less(desired, ModelDb(grid, trial, n)), bounds, boostWeight, placed);
                if (placedBoth) trial.push_back(placed), Refine(grid, desired, trial, bounds, 4);
            }
            if (!placedBoth) continue;
            const double trialCost = Refine(grid, desired, trial, bounds, 40);
            if (trialCost < cost * 0.98) {
                bands = std::move(trial);
                cost = trialCost;
                improved = true;
            }
        }
        if (!improved) break;
        ++accepted;
    }
    return cost;
}

// Bands beyond kJointBands go onto the finished joint fit, so a fit with more of them starts from
// what the fit with fewer ends with: each new band at the largest deviation left, refined with
// its neighbours, and kept only when it lowers the cost (the first one that does not ends the
// adding). Then all of them are refined together and the exchange runs again; each step only
// lowers the cost. Returns the cost.
double Extend(const Grid& grid, std::span<const double> hz, const Aim& desired, int count, const Bounds& bounds,
              double cost, std::vector<Params>& bands) {
    const size_t n = desired.want.size();
    const size_t before = bands.size();
    while (bands.size() < static_cast<size_t>(count)) {
        Params placed{};
        if (!PlaceBand(grid, hz, Less(desired, ModelDb(grid, bands, n)), bounds, 0.5, placed)) break;
        std::vector<Params> trial = bands;
        trial.push_back(placed);
        RefineNear(grid, desired, trial, placed.logF, 5, bounds, 4);
        const double trialCost = Cost(desired, ModelDb(grid, trial, n));
        if (!(trialCost < cost)) break;
        bands = std::move(trial);
        cost = trialCost;
    }
    if (bands.size() == before) return cost;
    cost = std::min(cost, Refine(grid, desired, bands, bounds, 40));
    // The band that does least moves to what is left worst, while that pays.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const size_t weakest = WeakestBand(grid, desired, bands);
        std::vector<Params> trial = bands;
        const double freed = trial[weakest].logF;
        trial.erase(trial.begin() + static_cast<long>(weakest));
        Params placed{};
        if (!PlaceBand(grid, hz, Less(desired, ModelDb(grid, trial, n)), bounds, 0.5, placed)) break;
        trial.push_back(placed);
        RefineNear(grid, desired, trial, freed, 5, bounds, 10);
        RefineNear(grid, desired, trial, placed.logF, 5, bounds, 10);
        const double trialCost = Cost(desired, ModelDb(grid, trial, n));
        if (!(trialCost < cost * 0.98)) break;
        bands = std::move(trial);
        cost = trialCost;
    }
    return cost;
}

}  // namespace

std::optional<std::pair<size_t, size_t>> CancellingPair(const std::vector<IirBand>& bands) {
    if (bands.size() < 2) return std::nullopt;
    const std::vector<double> hz = LogGrid(20.0, 20000.0, 48);
    const Grid grid = MakeGrid(hz);
    std::vector<std::vector<double>> levels;
    std::vector<double> gains;
    for (const IirBand& band : bands) {
        const PeqFilter filter = BandFilter(band);
        std::vector<double> db(hz.size(), 0.0);
        if (filter.gain != 0.0) AddShapeDb(grid, ShapeOf(filter.frequency, filter.q, filter.gain), db);
        levels.push_back(std::move(db));
        gains.push_back(filter.gain);
    }
    for (size_t a = 0; a < bands.size(); ++a)
        for (size_t b = a + 1; b < bands.size(); ++b) {
            if (!(gains[a] * gains[b] < 0.0) ||
                std::fabs(std::log2(static_cast<double>(bands[a].freq) / bands[b].freq)) > kCancelNeighbourOctaves)
                continue;
            double most = 0.0;
            for (size_t i = 0; i < hz.size(); ++i) most = std::max(most, std::fabs(levels[a][i] + levels[b][i]));
            if (most <= kCancelWithinDb) return std::make_pair(a, b);
        }
    return std::nullopt;
}

PeqFilter BandFilter(const IirBand& band) {
    PeqFilter filter;
    filter.on = true;
    filter.type = 0;
    filter.frequency = band.freq;
    filter.gain = dsp::PeqGainDbFromCode(static_cast<uint8_t>(std::clamp(band.gainCode, 0, 60)));
    filter.q = dsp::PeqQFromCode(0, static_cast<uint8_t>(std::clamp(band.qCode, 0, 100)));
    return filter;
}

std::vector<double> LogGrid(double lo, double hi, int perOctave) {
    std::vector<double> grid;
    if (!(lo > 0.0) || !(hi >= lo) || perOctave <= 0) return grid;
    const int count = static_cast<int>(std::floor(std::log2(hi / lo) * perOctave)) + 1;
    for (int i = 0; i < count; ++i) grid.push_back(lo * std::exp2(static_cast<double>(i) / perOctave));
    return grid;
}

std::vector<double> InterpolateAxisC(std::span<const double> curve, std::span<const double> hz) {
    std::vector<double> out(hz.size(), 0.0);
    if (curve.size() < 2) return out;
    const double binHz = 24000.0 / static_cast<double>(curve.size() - 1);
    for (size_t i = 0; i < hz.size(); ++i) {
        const double x = std::clamp(hz[i] / binHz, 0.0, static_cast<double>(curve.size() - 1));
        const size_t k = std::min(static_cast<size_t>(x), curve.size() - 2);
        const double u = x - static_cast<double>(k);
        out[i] = curve[k] * (1.0 - u) + curve[k + 1] * u;
    }
    return out;
}

std::vector<IirBand> FitIir(const IirRequest& request, const std::vector<IirBand>* start) {
    const size_t n = std::min(request.gridHz.size(), request.desiredDb.size());
    const int count = std::clamp(request.count, 0, 50);
    if (n < 4 || count == 0) return {};
    const std::vector<double> hz(request.gridHz.begin(), request.gridHz.begin() + static_cast<long>(n));
    std::vector<double> desired(request.desiredDb.begin(), request.desiredDb.begin() + static_cast<long>(n));
    // No band may lift the sum above the ceiling, so asking for more only bends the fit.
    const double ceiling = std::isnan(request.boostCeiling) ? std::numeric_limits<double>::infinity()
                                                             : std::max(request.boostCeiling, 0.0);
    for (double& d : desired) {
        if (!std::isfinite(d)) d = 0.0;
        d = std::min(d, ceiling);
    }
    const Grid grid = MakeGrid(hz);
    const double gainLo = std::clamp(std::min(request.minGain, 0.0), -15.0, 0.0);
    const double gainHi = std::clamp(std::max(request.maxGain, 0.0), 0.0, 15.0);
    const double lowest = std::clamp(std::isfinite(request.lowestHz) ? request.lowestHz : 0.0, hz.front(), hz.back());
    const Bounds bounds{std::log(std::max(lowest, 20.0)), std::log(std::min(hz.back(), 20000.0)), gainLo, gainHi};
    const bool capped = std::isfinite(ceiling);
    const Aim aim{desired, capped ? std::vector<double>(n, ceiling) : std::vector<double>()};

    std::vector<Params> bands;
    Priced fewer;
    if (start) {
        for (const IirBand& band : *start) {
            const PeqFilter filter = BandFilter(band);
            if (filter.gain != 0.0)
                bands.push_back(Clamp({std::log(filter.frequency), filter.gain, std::log(filter.q)}, bounds));
        }
        Refine(grid, aim, bands, bounds, 20);
    } else {
        // Greedy: a band at the largest remaining deviation, then all bands refined together so
        // a later band can take over part of an earlier one's work. A second start weighs boosts
        // like cuts, since two neighbouring dips can otherwise end as one wide boost with a cut
        // inside; the better of the two is kept. Bands beyond what is refined jointly are added
        // to the better one afterwards.
        //
        // The search tries many sets, each refined on every point, so over a wide range it runs
        // on every few points, never coarser than a third of them (1/32 octave on the usual
        // 1/96-octave grid, about the width of the narrowest bell), and the set it finds is
        // refined on all of them.
        const size_t stride = std::min<size_t>((n + kSearchPoints - 1) / kSearchPoints, 3);
        std::vector<double> searchHz;
        Aim searchAim;
        for (size_t i = 0; i < n; i += stride) {
            searchHz.push_back(hz[i]);
            searchAim.want.push_back(aim.want[i]);
            if (capped) searchAim.ceil.push_back(aim.ceil[i]);
        }
        const Grid searchGrid = stride > 1 ? MakeGrid(searchHz) : Grid{};
        const Grid& onGrid = stride > 1 ? searchGrid : grid;
        double best = std::numeric_limits<double>::infinity();
        for (double boostWeight : {0.5, 1.0}) {
            std::vector<Params> startBands;
            const double c = Greedy(onGrid, searchHz, searchAim, count, bounds, boostWeight, startBands, fewer);
            if (c < best) best = c, bands = std::move(startBands);
        }
        best = MoveToWorst(onGrid, searchHz, searchAim, bounds, best, bands);
        if (stride > 1) {
            best = Refine(grid, aim, bands, bounds, 40);
            if (!fewer.bands.empty()) fewer.cost = Cost(aim, ModelDb(grid, fewer.bands, n));
        }
        if (count > static_cast<int>(kJointBands)) {
            Priced joint{best, bands};
            best = Extend(grid, hz, aim, count, bounds, best, bands);
            if (bands.size() > joint.bands.size()) fewer = std::move(joint);
        }
    }

    // Device codes, one band at a time, the largest first: each takes the best codes around its
    // fitted values, and the bands not yet coded are refined again around it, so they absorb
    // what its rounding left.
    const int codeLo = std::clamp(static_cast<int>(std::ceil((gainLo + 15.0) / 0.5 - 1e-9)), 0, 60);
    const int codeHi = std::clamp(static_cast<int>(std::floor((gainHi + 15.0) / 0.5 + 1e-9)), 0, 60);
    auto codedDb = [&](const IirBand& band) {
        std::vector<double> db(n, 0.0);
        const PeqFilter filter = BandFilter(band);
        AddBellDb(grid, filter.frequency, filter.q, filter.gain, db);
        return db;
    };
    // Codes for the fitted `fit`; `error` gets what the coded set costs.
    auto code = [&](std::vector<Params> fit, double& error) {
        std::vector<IirBand> result;
        std::vector<double> fixed(n, 0.0);
        std::vector<std::vector<double>> coded;
        while (!fit.empty()) {
            size_t pick = 0;
            for (size_t b = 1; b < fit.size(); ++b)
                if (std::fabs(fit[b].gain) > std::fabs(fit[pick].gain)) pick = b;
            const Params p = fit[pick];
            fit.erase(fit.begin() + static_cast<long>(pick));
            std::vector<double> others = fixed;
            for (const Params& other : fit) AddParamsDb(grid, other, others);
            const Aim left = Less(aim, others);
            const double f = std::exp(p.logF);
            const int fBase = static_cast<int>(std::floor(f));
            const int qBase = dsp::BellQCodeNearest(std::exp(p.logQ));
            const int gBase = static_cast<int>(std::floor((p.gain + 15.0) / 0.5));
            IirBand best;
            std::vector<double> bestDb;
            double bestCost = std::numeric_limits<double>::infinity();
            for (int df = 0; df <= 1; ++df) {
                const int freq = std::clamp(fBase + df, dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz);
                for (int dq = -1; dq <= 1; ++dq) {
                    for (int dg = 0; dg <= 1; ++dg) {
                        const IirBand candidate{freq, std::clamp(gBase + dg, codeLo, codeHi),
                                                std::clamp(qBase + dq, 0, 100)};
                        std::vector<double> db = codedDb(candidate);
                        const double c = Cost(left, db);
                        if (c < bestCost) bestCost = c, best = candidate, bestDb = std::move(db);
                    }
                }
            }
            for (size_t i = 0; i < n; ++i) fixed[i] += bestDb[i];
            result.push_back(best);
            coded.push_back(std::move(bestDb));
            if (fit.size() <= kJointBands)
                Refine(grid, Less(aim, fixed), fit, bounds, 4);
            else
                RefineNear(grid, Less(aim, fixed), fit, p.logF, 5, bounds, 4);
        }

        std::vector<double>& model = fixed;
        auto errorWith = [&](size_t b, const std::vector<double>& candidate) {
            double e = 0.0;
            for (size_t i = 0; i < n; ++i) {
                const double r = desired[i] - (model[i] - coded[b][i] + candidate[i]);
                e += r * r;
            }
            return e;
        };
        // The limit holds for the bands together. Sampled 384 points per octave, so the sum's true
        // peak between two points stays within a few hundredths of a dB of the largest sample.
        const std::vector<double> checkHz = capped ? LogGrid(20.0, 20000.0, 384) : std::vector<double>();
        const Grid check = MakeGrid(checkHz);
        auto checkDbOf = [&](const IirBand& band) {
            std::vector<double> db(checkHz.size(), 0.0);
            const PeqFilter filter = BandFilter(band);
            if (filter.gain != 0.0) AddShapeDb(check, ShapeOf(filter.frequency, filter.q, filter.gain), db);
            return db;
        };
        std::vector<std::vector<double>> checkDb;
        std::vector<double> checkSum(checkHz.size(), 0.0);
        for (size_t b = 0; capped && b < result.size(); ++b) {
            checkDb.push_back(checkDbOf(result[b]));
            for (size_t i = 0; i < checkSum.size(); ++i) checkSum[i] += checkDb.back()[i];
        }
        auto peakWith = [&](size_t b, const std::vector<double>& candidate, size_t* at = nullptr) {
            double peak = -std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < checkSum.size(); ++i) {
                const double v = checkSum[i] - checkDb[b][i] + candidate[i];
                if (v > peak) {
                    peak = v;
                    if (at) *at = i;
                }
            }
            return peak;
        };
        auto take = [&](size_t b, const IirBand& band, std::vector<double> fitDb, std::vector<double> checkedDb) {
            for (size_t i = 0; i < n; ++i) model[i] += fitDb[i] - coded[b][i];
            coded[b] = std::move(fitDb);
            if (capped) {
                for (size_t i = 0; i < checkSum.size(); ++i) checkSum[i] += checkedDb[i] - checkDb[b][i];
                checkDb[b] = std::move(checkedDb);
            }
            result[b] = band;
        };
        // Where boosts add up beyond the limit, one steps down half a dB at a time: the one that
        // costs the fit least for each dB it takes off the peak (a wide boost that only grazes the
        // peak would cost the whole band its level for a hundredth of a dB there). Ends: every step
        // lowers a boost, and with no boost left the sum is <= 0 dB.
        for (size_t step = 0; capped && !result.empty() && step < 61 * result.size(); ++step) {
            size_t at = 0;
            const double peak = peakWith(0, checkDb[0], &at);  // band 0 in place of itself: the sum as it is
            if (peak <= ceiling) break;
            const double error = errorWith(0, coded[0]);
            size_t pick = result.size();
            double pickPrice = std::numeric_limits<double>::infinity();
            std::vector<double> pickDb;
            for (size_t b = 0; b < result.size(); ++b) {
                if (result[b].gainCode <= 30 || checkDb[b][at] <= 0.0) continue;
                IirBand lower = result[b];
                --lower.gainCode;
                const PeqFilter filter = BandFilter(lower);
                const Shape shape = ShapeOf(filter.frequency, filter.q, filter.gain);
                const double num = shape.n0 + shape.n1 * check.cos1[at] + shape.n2 * check.cos2[at];
                const double den = shape.d0 + shape.d1 * check.cos1[at] + shape.d2 * check.cos2[at];
                const double drop = checkDb[b][at] - 10.0 * std::log10(std::max(num, 1e-300) / std::max(den, 1e-300));
                if (!(drop > 0.0)) continue;
                std::vector<double> db = codedDb(lower);
                const double price = (errorWith(b, db) - error) / drop;
                if (price < pickPrice) pickPrice = price, pick = b, pickDb = std::move(db);
            }
            if (pick == result.size()) break;
            IirBand lower = result[pick];
            --lower.gainCode;
            take(pick, lower, std::move(pickDb), checkDbOf(lower));
        }
        // Then single code steps while any lowers the error and keeps the sum under the limit.
        for (int pass = 0; pass < 4; ++pass) {
            bool moved = false;
            for (size_t b = 0; b < result.size(); ++b) {
                const IirBand original = result[b];
                const int fStep =
                    std::max(1, static_cast<int>(std::lround(original.freq * (std::exp2(1.0 / 96.0) - 1.0))));
                std::vector<IirBand> moves;
                for (int d : {-1, 1}) {
                    IirBand m = original;
                    m.gainCode = std::clamp(original.gainCode + d, codeLo, codeHi);
                    moves.push_back(m);
                    m = original;
                    m.qCode = std::clamp(original.qCode + d, 0, 100);
                    moves.push_back(m);
                    m = original;
                    m.freq = std::clamp(original.freq + d * fStep, dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz);
                    moves.push_back(m);
                }
                double error = errorWith(b, coded[b]);
                for (const IirBand& m : moves) {
                    std::vector<double> candidate = codedDb(m);
                    const double e = errorWith(b, candidate);
                    if (e < error * (1.0 - 1e-9)) {
                        std::vector<double> checked;
                        if (capped) {
                            checked = checkDbOf(m);
                            if (peakWith(b, checked) > ceiling) continue;
                        }
                        error = e;
                        take(b, m, std::move(candidate), std::move(checked));
                        moved = true;
                    }
                }
            }
            if (!moved) break;
        }
        error = Cost(aim, model);
        return result;
    };

    double error = 0.0;
    std::vector<IirBand> result = code(bands, error);
    // Coding and the limit can cost a set more than the band it gained over a smaller set the
    // placement passed through: that set, coded, is taken instead when it costs less.
    if (fewer.cost < error) {
        double fewerError = 0.0;
        std::vector<IirBand> smaller = code(fewer.bands, fewerError);
        if (fewerError < error) result = std::move(smaller);
    }
    // A band that ended at 0 dB does nothing: drop it.
    std::erase_if(result, [](const IirBand& b) { return b.gainCode == 30; });
    // Nor do two that cancel: a cut and a boost of one width on one spot (the fit can leave a
    // pair as a local minimum, 400 Hz -2.5 dB beside 401 Hz +2.5 dB) take two slots and switch the
    // bands on for nothing. Both go, and the others are polished again without them.
    if (const auto pair = CancellingPair(result)) {
        result.erase(result.begin() + static_cast<long>(pair->second));
        result.erase(result.begin() + static_cast<long>(pair->first));
        return FitIir(request, &result);
    }
    std::sort(result.begin(), result.end(), [](const IirBand& a, const IirBand& b) { return a.freq < b.freq; });
    return result;
}

}  // namespace platform::roomeq::stages
