#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {
namespace {

double Finite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

constexpr size_t kSumBlock = 256;
constexpr double kLimitedSmoothing = 1.0 / 24.0;  // octaves

}  // namespace

void MakeLimited(const FirRequest& request, double ceiling, std::span<const double> lowered, LimitedCurve& c,
                 LimitedCurve* from) {
    const size_t bins = request.desiredDb.size();
    const bool whole = !from || from->limit.size() != bins;
    if (whole) {
        c.limit.assign(bins, 0.0);
        c.power.assign(bins, 0.0);
        c.running.assign(bins, 0.0);
        c.db.assign(bins, 0.0);
        c.magnitude.assign(bins, 0.0);
    } else {
        c = std::move(*from);
    }
    const size_t blocks = (bins + kSumBlock - 1) / kSumBlock;
    std::vector<char> changedBlock(blocks, whole ? 1 : 0);
    for (size_t k = 0; k < bins; ++k) {
        const double limit = k < lowered.size() ? ceiling - lowered[k] : ceiling;
        if (!whole && limit == c.limit[k]) continue;
        c.limit[k] = limit;
        const double percent = k < request.magnPercent.size() ? request.magnPercent[k] : 0.0;
        double v = Finite(request.desiredDb[k], 0.0) * percent;
        if (k < request.holdLimit.size() && request.holdLimit[k]) v = std::max(v, limit);
        c.power[k] = std::pow(10.0, std::clamp(v, -24.0, limit) / 10.0);
        changedBlock[k / kSumBlock] = 1;
    }
    // Blocks changed so far, for whether a window reaches one.
    std::vector<size_t> changedBefore(blocks + 1, 0);
    for (size_t b = 0; b < blocks; ++b) {
        changedBefore[b + 1] = changedBefore[b] + (changedBlock[b] ? 1 : 0);
        if (!changedBlock[b]) continue;
        double sum = 0.0;
        for (size_t k = b * kSumBlock; k < std::min(bins, (b + 1) * kSumBlock); ++k) c.running[k] = sum += c.power[k];
    }
    if (changedBefore[blocks] == 0) return;
    auto before = [&](size_t k) { return k % kSumBlock == 0 ? 0.0 : c.running[k - 1]; };
    auto blockSum = [&](size_t b) { return c.running[std::min(bins, (b + 1) * kSumBlock) - 1]; };
    const double factor = std::exp2(kLimitedSmoothing / 2.0);
    // The bins whose window may reach a run of changed blocks, from s to e: beyond these a window
    // ends before s (ceil(k f) < s) or starts after e (floor(k / f) > e). Each bin is still
    // checked below; a lowering touches a few blocks, and the rest of the axis is not visited.
    std::vector<std::pair<size_t, size_t>> reach;
    for (size_t b = 0; b < blocks;) {
        if (!changedBlock[b]) {
            ++b;
            continue;
        }
        size_t end = b;
        while (end + 1 < blocks && changedBlock[end + 1]) ++end;
        const double s = double(b * kSumBlock), e = double(std::min(bins, (end + 1) * kSumBlock) - 1);
        const size_t first = size_t(std::max(0.0, std::floor(s / factor) - 2.0));
        const size_t last = std::min(bins - 1, size_t(std::ceil(e * factor) + 2.0));
        if (!reach.empty() && first <= reach.back().second + 1) reach.back().second = std::max(reach.back().second, last);
        else reach.emplace_back(first, last);
        b = end + 1;
    }
    // The window of the octave smoothing around bin k, and whether it reaches a changed block.
    auto window = [&](size_t k) {
        const double kd = static_cast<double>(k);
        const size_t hi = std::min(static_cast<size_t>(std::ceil(kd * factor)), bins - 1);
        const size_t lo = std::min(static_cast<size_t>(std::floor(kd / factor)), hi);
        return std::pair{lo, hi};
    };
    auto other = [&](size_t k) { return k < request.otherDb.size() ? Finite(request.otherDb[k], 0.0) : 0.0; };
    auto levelAt = [&](size_t k) {
        const auto [lo, hi] = window(k);
        const size_t a = lo / kSumBlock, b = hi / kSumBlock;
        double sum;
        if (a == b) {
            sum = c.running[hi] - before(lo);
        } else {
            sum = blockSum(a) - before(lo);
            for (size_t m = a + 1; m < b; ++m) sum += blockSum(m);
            sum += c.running[hi];
        }
        const double smoothed = 10.0 * std::log10(std::max(sum / static_cast<double>(hi - lo + 1), 1e-30));
        const double post = k < request.postDb.size() ? Finite(request.postDb[k], 0.0) : 0.0;
        return std::min(std::min(smoothed, c.limit[k]) + post, c.limit[k] - other(k));
    };
    for (const auto& [first, last] : reach) {
        for (size_t k = first; k <= last; ++k) {
            const auto [lo, hi] = window(k);
            if (changedBefore[hi / kSumBlock + 1] == changedBefore[lo / kSumBlock]) continue;
            c.db[k] = levelAt(k);
            c.magnitude[k] = std::pow(10.0, c.db[k] / 20.0);
        }
    }
    // Below `resolutionBelowHz` the level is held to its average over `resolutionHz` (power,
    // evenly in frequency): a boost narrower than that is lowered to it, a cut is kept. Made from
    // the levels above on every call, so a curve remade where the limit moved comes out as one
    // made whole.
    if (!(request.resolutionHz > 0.0) || !(request.resolutionBelowHz > 0.0) || bins < 2) return;
    const double binHz = 0.5 * kSampleRate / double(bins - 1);
    const size_t low = std::min(bins, static_cast<size_t>(std::ceil(request.resolutionBelowHz / binHz)));
    const size_t half = std::max<size_t>(1, static_cast<size_t>(std::lround(0.5 * request.resolutionHz / binHz)));
    const size_t span = std::min(bins, low + half);
    std::vector<double> sums(span + 1, 0.0);
    std::vector<double> levels(span);
    for (size_t k = 0; k < span; ++k) {
        levels[k] = levelAt(k);
        sums[k + 1] = sums[k] + std::pow(10.0, levels[k] / 10.0);
    }
    for (size_t k = 0; k < low; ++k) {
        const size_t lo = k > half ? k - half : 0, hi = std::min(span - 1, k + half);
        const double mean = (sums[hi + 1] - sums[lo]) / static_cast<double>(hi - lo + 1);
        c.db[k] = std::min({levels[k], 10.0 * std::log10(std::max(mean, 1e-30)), c.limit[k] - other(k)});
        c.magnitude[k] = std::pow(10.0, c.db[k] / 20.0);
    }
}

namespace {

struct Problem {
    std::shared_ptr<const ToeplitzSystem> system;  // shared by the problems of equal weights
    int order = 0;               // the taps fitted, a leading part of the system's (0: all)
    std::vector<double> g;       // circular cross term, shifted by the delay to give b
    double energy = 0.0;         // weighted energy of the desired response
};

// The Toeplitz side of the normal equations: the autocorrelation of the weight.
std::shared_ptr<const ToeplitzSystem> NormalMatrix(const std::vector<Complex>& w, int taps) {
    const int n = static_cast<int>(2 * (w.size() - 1));
    const std::vector<double> full = InverseReal(w, n);
    std::vector<double> r(full.begin(), full.begin() + taps);
    r[0] *= 1.0 + 1e-9;  // keeps the system positive definite when the weight is nearly bare
    return std::make_shared<const ToeplitzSystem>(r);
}

// `powerWeighted`: the error is weighed by the desired power as well. A correction is judged on
// its smoothed power, where an error of the taps counts in proportion to the power it multiplies,
// so the boosts at dips get the accuracy they need. This suits the minimum-phase fit; a delayed
// zero-phase fit spreads its truncation ripple worse under it.
// `plain`: the factored matrix of `weight` alone, made by the first problem that is not
// power-weighted and shared by all the others.
Problem BuildProblem(const std::vector<Complex>& desired, const std::vector<double>& weight, int taps,
                     bool powerWeighted, std::shared_ptr<const ToeplitzSystem>& plain) {
    const size_t bins = desired.size();
    const int n = static_cast<int>(2 * (bins - 1));
    std::vector<Complex> w(bins), wd(bins);
    double energy = 0.0;
    for (size_t k = 0; k < bins; ++k) {
        const double wk = powerWeighted ? weight[k] * std::norm(desired[k]) : weight[k];
        w[k] = Complex(wk, 0.0);
        wd[k] = wk * desired[k];
        const double e = wk * std::norm(desired[k]);
        energy += (k == 0 || k + 1 == bins) ? e : 2.0 * e;
    }
    Problem p;
    if (powerWeighted) p.system = NormalMatrix(w, taps);
    else p.system = plain ? plain : (plain = NormalMatrix(w, taps));
    p.g = InverseReal(wd, n);
    p.energy = energy / n;
    return p;
}

// The right-hand side of the normal equations for one modelling delay.
std::vector<double> RightHandSide(const Problem& p, int delay) {
    const int count = p.order > 0 ? std::min(p.order, int(p.system->size())) : int(p.system->size());
    const long n = static_cast<long>(p.g.size());
    std::vector<double> b(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        long index = (static_cast<long>(i) - delay) % n;
        if (index < 0) index += n;
        b[static_cast<size_t>(i)] = p.g[static_cast<size_t>(index)];
    }
    return b;
}

// Residual energy ratio of taps that solve the normal equations, less `penalty` (the weighted
// pre-echo energy of a penalised solve, which the error b'c leaves out).
double Residual(const Problem& p, const std::vector<double>& b, const std::vector<double>& taps, double penalty = 0.0) {
    double explained = 0.0;
    for (size_t i = 0; i < taps.size() && i < b.size(); ++i) explained += b[i] * taps[i];
    if (p.energy <= 0.0) return 0.0;
    return std::max(p.energy - explained - penalty, 0.0) / p.energy;
}

// Solves for one modelling delay; returns the residual energy ratio.
double SolveForDelay(const Problem& p, int delay, std::vector<double>& taps) {
    const std::vector<double> b = RightHandSide(p, delay);
    taps.assign(b.size(), 0.0);
    if (!p.system->Solve(b, taps, b.size())) return 1.0;
    return Residual(p, b, taps);
}

// The weight per octave a first hold below the range adds, re the range's own.
constexpr double kBelowRangeWeight = 4.0;
// Ranges starting below this (Hz) are held so: those reach into the bass, where the room's modes
// below the start are heard as they are. A range from 300 Hz up keeps the light hold its
// flatness in the range was tuned with (held where it strayed, a 512-tap design from 300 Hz
// lost up to a fifth of a dB of its 95th percentile there).
constexpr double kHeldRangesBelowHz = 300.0;
// Strays are sought from here up (Hz): below it the loudspeaker has rolled off, and a range from
// 40 Hz rolls off into it.
constexpr double kStrayFromHz = 30.0;

std::vector<double> Weight(const FirRequest& request, const std::vector<double>& freq) {
    std::vector<double> w(freq.size());
    size_t firstAsked = 0;
    while (firstAsked < freq.size() && firstAsked < request.magnPercent.size() && !(request.magnPercent[firstAsked] > 0.0))
        ++firstAsked;
    for (size_t k = 0; k < freq.size(); ++k) {
        const double f = std::max(freq[k], 20.0);
        const double percent = k < request.magnPercent.size() ? request.magnPercent[k] : 0.0;
        // Equal weight per octave, more inside the band.
        const double held = (k < firstAsked && k < request.holdAtUnity.size() ? request.holdAtUnity[k] : 0.0) +
                            (k < request.heldInside.size() ? request.heldInside[k] : 0.0);
        double v = (1.0 / f) * (0.02 + percent + held);
        // Above `highFrequency` a hundredth of the weight, a tenth for a minimum-phase fit: held by
        // a hundredth, 512 taps let their ripple rise there to 6-9 dB where nothing is asked, above
        // every boost the correction range asks, which the speaker pays for in headroom and
        // which takes the place of the range's own boost under a limit counted over the band.
        if (freq[k] > request.highFrequency) v *= request.minimumPhase ? 0.1 : 0.01;
        if (k < request.weightScale.size() && request.weightScale[k] > 0.0) v *= request.weightScale[k];
        w[k] = v;
    }
    return w;
}

}  // namespace

namespace {

// Sum of a[i] b[i] with eight running sums, so the loop is not held up by the latency of one
// chain of additions (the order of a long sum is no more exact one way than another).
[[gnu::always_inline]] inline double Dot(const double* a, const double* b, size_t n) {
    double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (size_t j = 0; j < 8; ++j) s[j] += a[i + j] * b[i + j];
    for (; i < n; ++i) s[0] += a[i] * b[i];
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

// The solve with the kept predictors, x[0] given: each order corrects the last by the backward
// predictor. A design solves its normal equations some twenty times; the build targets plain
// x86-64, so this is also compiled for AVX2 and run so where the processor has it. Not with fused
// multiply-adds: each product and sum rounds as in the plain build, so a design comes out the same
// to the bit on either.
[[gnu::always_inline]] inline void SolveKeptBody(const double* reversed, size_t size, const double* backward, const double* b,
                                                 double* x, size_t m) {
    for (size_t n = 1; n < m; ++n) {
        const double correction = b[n] - Dot(&reversed[size - 1 - n], x, n);
        const double* predictor = &backward[n * (n + 1) / 2];
        x[n] = 0.0;
        for (size_t i = 0; i <= n; ++i) x[i] += correction * predictor[i];
    }
}
void SolveKeptPlain(const double* reversed, size_t size, const double* backward, const double* b, double* x, size_t m) {
    SolveKeptBody(reversed, size, backward, b, x, m);
}
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void SolveKeptAvx2(const double* reversed, size_t size, const double* backward,
                                                   const double* b, double* x, size_t m) {
    SolveKeptBody(reversed, size, backward, b, x, m);
}
void SolveKept(const double* reversed, size_t size, const double* backward, const double* b, double* x, size_t m) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) SolveKeptAvx2(reversed, size, backward, b, x, m);
    else SolveKeptPlain(reversed, size, backward, b, x, m);
}
#else
void SolveKept(const double* reversed, size_t size, const double* backward, const double* b, double* x, size_t m) {
    SolveKeptPlain(reversed, size, backward, b, x, m);
}
#endif

constexpr size_t kKeptOrders = 2048;
// Zero-phase corrections of at least these taps make their detail ringing ahead of the delay
// minimum phase to keep their pre-echo within the limit; shorter ones pay for it with a penalty.
constexpr int kFoldedTaps = 1024;
// The correction's end: its last millisecond stays this far below its largest tap, brought down
// over the last kEndShapedTaps (TapEndShaper) where the fit leaves it higher. A fit of a wanted
// curve that rings longer than the taps puts its truncation in its last taps, a few tens of them
// up to -20..-30 dB, and that is an echo as late as the taps are long (16 ms at 1024 taps with 5
// ms of look-ahead). It is also what holds back the fill of a dip narrower than the taps can fill
// without ringing past their end (a boost of bandwidth B decays by 40 dB in about 1.5 / B s: about
// 140 Hz at 512 taps, 70 Hz at 1024): asking more of it only rang beside the dip, and a larger
// boost limit made such a room less flat. Measured on the mixed and dip rooms of the tests,
// 256..1024 taps, each 1/6-octave figure at 1024 taps moved by 0.02 dB or less; 512 taps with
// linear phase, whose half after the delay holds the most of the ringing, lost 0.08 dB on
// average and up to 0.7 dB (mixed room 1).
constexpr size_t kEndTaps = 48;
constexpr double kEndLevelDb = -41.0;
constexpr size_t kEndShapedTaps = 64;
// A modelling delay leaves at least this many taps after it (and a quarter of the taps), so the
// end can be brought down behind the main impulse.
constexpr int kLeastTapsAfterDelay = 2 * int(kEndShapedTaps);
// Below the frequency at which the taps' resolution, kSampleRate / taps, is half an octave wide
// (three times it), the wanted curve is held to its average over three times that resolution: a
// boost narrower than that rings longer than the taps (it decays by 40 dB in about 1.5 /
// bandwidth), and asking for it (an unsmoothed response, a speaker's low roll-off) makes the fit
// ring to its last tap: an echo that smoothing hides and a re-measurement shows as a comb (the
// speaker the simulated card plays, 1024 taps, the program's defaults: 0.66 dB of 1/48-octave
// spread over 300..8000 Hz before, 0.11 after). Cuts are kept as asked: a room mode's cut rings
// as the mode does, and averaging it away left the modes of 40..140 Hz standing, 1024 taps less
// flat there than 512 (mixed room 4 from 40 Hz: 2.56 against 2.06 dB rms over 40..300 Hz cut at
// 500 ms; 1.32 with the cuts kept). Only where that frequency lies below kResolvedBelowMostHz
// (1024 taps and more): with fewer taps it reaches the correction range's default low end, where
// their refits still fill dips the average takes away (dip room 5 at 512 taps ended 0.4 dB less
// flat at a 15 dB limit than at 12).
constexpr double kResolvedMultiple = 3.0, kResolvedWidth = 3.0;
constexpr double kResolvedBelowMostHz = 150.0;
// The rates (dB a decade) a refit's weight search takes over from its design; a rate outside them
// is a measurement across a bend, and the search steps by the usual ten dB.
constexpr double kLeastPreEchoRate = 2.5, kMostPreEchoRate = 40.0;

// Predictor arrays of systems that ended, for the next ones to fill: a recompute factors several
// systems, and a fresh array of megabytes faults in every page it writes, which under load costs
// as much as the factoring. A design holds two or three systems at once; a few arrays are kept.
class PredictorShelf {
public:
    // Never destroyed: a system may end after the statics do.
    static PredictorShelf& instance() {
        static PredictorShelf* const shelf = new PredictorShelf;
        return *shelf;
    }
    // An array of at least `count` elements and its capacity.
    std::pair<double*, size_t> take(size_t count) {
        {
            std::lock_guard lock(m_mutex);
            auto best = m_kept.end();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->second >= count && (best == m_kept.end() || it->second < best->second)) best = it;
            if (best != m_kept.end()) {
                const std::pair<double*, size_t> found = *best;
                m_bytes -= found.second * sizeof(double);
                m_kept.erase(best);
                return found;
            }
        }
        return {new double[count], count};
    }
    void give(double* p, size_t capacity) noexcept {
        {
            std::lock_guard lock(m_mutex);
            if (m_kept.size() < kArrays && m_bytes + capacity * sizeof(double) <= kBytes) {
                m_kept.emplace_back(p, capacity);
                m_bytes += capacity * sizeof(double);
                return;
            }
        }
        delete[] p;
    }

private:
    PredictorShelf() { m_kept.reserve(kArrays); }  // giving back never allocates

    static constexpr size_t kArrays = 4;
    static constexpr size_t kBytes = size_t(48) << 20;
    std::mutex m_mutex;
    std::vector<std::pair<double*, size_t>> m_kept;
    size_t m_bytes = 0;
};

}  // namespace

void ToeplitzSystem::Shelve::operator()(double* p) const noexcept {
    if (p) PredictorShelf::instance().give(p, capacity);
}

ToeplitzSystem::ToeplitzSystem(std::span<const double> r)
    : m_r(r.begin(), r.end()), m_reversed(r.rbegin(), r.rend()) {
    const size_t m = r.size();
    if (m == 0 || !(r[0] > 0.0)) return;
    m_kept = m <= kKeptOrders;
    if (!m_kept) {
        m_ok = true;  // checked by each solve
        return;
    }
    const auto [array, capacity] = PredictorShelf::instance().take(m * (m + 1) / 2);
    m_backward = std::unique_ptr<double[], Shelve>(array, Shelve{capacity});
    std::vector<double> f(m, 0.0), next(m, 0.0);
    f[0] = 1.0 / r[0];
    m_backward[0] = f[0];
    for (size_t n = 1; n < m; ++n) {
        // f holds the forward predictor of order n - 1; f[n] is still zero.
        const double ef = Dot(&m_reversed[m - 1 - n], f.data(), n);
        const double denominator = 1.0 - ef * ef;
        if (!(std::fabs(denominator) > 1e-300)) return;
        for (size_t i = 0; i <= n; ++i) next[i] = (f[i] - ef * f[n - i]) / denominator;
        std::swap(f, next);
        double* backward = &m_backward[n * (n + 1) / 2];
        for (size_t i = 0; i <= n; ++i) backward[i] = f[n - i];
    }
    m_ok = true;
}

bool ToeplitzSystem::Solve(std::span<const double> b, std::span<double> x, size_t order) const {
    const size_t m = order > 0 ? std::min(order, m_r.size()) : m_r.size();
    if (!m_ok || b.size() < m || x.size() < m) return false;
    x[0] = b[0] / m_r[0];
    if (m_kept) {
        SolveKept(m_reversed.data(), m_r.size(), m_backward.get(), b.data(), x.data(), m);
    } else {
        std::vector<double> f(m, 0.0), next(m, 0.0);
        f[0] = 1.0 / m_r[0];
        for (size_t n = 1; n < m; ++n) {
            const double ef = Dot(&m_reversed[m_r.size() - 1 - n], f.data(), n);
            const double ex = Dot(&m_reversed[m_r.size() - 1 - n], x.data(), n);
            const double denominator = 1.0 - ef * ef;
            if (!(std::fabs(denominator) > 1e-300)) return false;
            for (size_t i = 0; i <= n; ++i) next[i] = (f[i] - ef * f[n - i]) / denominator;
            std::swap(f, next);
            const double correction = b[n] - ex;
            x[n] = 0.0;
            for (size_t i = 0; i <= n; ++i) x[i] += correction * f[n - i];
        }
    }
    for (size_t i = 0; i < m; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

std::span<const double> ToeplitzSystem::LastColumnOfInverse(size_t order) const {
    if (!m_ok || !m_kept || order == 0 || order > m_r.size()) return {};
    // The backward predictor of an order is the inverse's last column, the first reversed.
    return {&m_backward[(order - 1) * order / 2], order};
}

TapEndShaper::TapEndShaper(const ToeplitzSystem& system, size_t order, size_t count) {
    const size_t n = order;
    if (n < 2 || n > system.size() || count < 1 || count > n / 2) return;
    // x: the first column of the inverse of the leading n x n matrix.
    std::vector<double> x(n, 0.0);
    const std::span<const double> last = system.LastColumnOfInverse(n);
    if (last.size() == n) {
        for (size_t i = 0; i < n; ++i) x[i] = last[n - 1 - i];
    } else {
        std::vector<double> e(n, 0.0);
        e[0] = 1.0;
        if (!system.Solve(e, x, n)) return;
    }
    const double x0 = x[0];
    if (!(x0 > 0.0) || !std::isfinite(x0)) return;
    // B = T^-1 is symmetric and persymmetric, and B(i, j) = B(i - 1, j - 1) + (x_i x_j -
    // x_(n-i) x_(n-j)) / x0 for i, j >= 1: its last column is x reversed, and each column before
    // follows from the one after it.
    m_columns.assign(n * count, 0.0);
    double* lastColumn = &m_columns[(count - 1) * n];
    for (size_t i = 0; i < n; ++i) lastColumn[i] = x[n - 1 - i];
    for (size_t j = count - 1; j-- > 0;) {
        const size_t q = n - count + j;  // this column's index in B
        const double* next = &m_columns[(j + 1) * n];
        double* here = &m_columns[j * n];
        const double a = x[q + 1] / x0, b = x[n - 1 - q] / x0;
        for (size_t i = 1; i < n; ++i) here[i - 1] = next[i] - (x[i] * a - x[n - i] * b);
        here[n - 1] = x[n - 1 - q];
    }
    const double diagonal = system.diagonal();
    m_profile.resize(count);
    for (size_t j = 0; j < count; ++j)
        m_profile[j] = diagonal * std::pow(10.0, -kEndRampDecades * (1.0 - double(j + 1) / double(count)));
    m_order = n;
    m_count = count;
}

bool TapEndShaper::Shape(std::span<const double> taps, double strength, std::vector<double>& out) const {
    const size_t n = m_order, k = m_count;
    if (k == 0 || taps.size() != n || !(strength > 0.0)) return false;
    // (T + P M P') c' = T c gives c' = c - Y z with Y = T^-1 P, (M^-1 + P' Y) z = P' c; scaled by
    // s = sqrt(M) into (I + S G S) w = S P' c, z = S w, which is positive definite.
    std::vector<double> s(k), a(k * k), w(k);
    for (size_t j = 0; j < k; ++j) s[j] = std::sqrt(strength * m_profile[j]);
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j <= i; ++j) {
            // G = P' Y, symmetric: the mean of both halves keeps rounding from breaking that.
            const double g = 0.5 * (m_columns[j * n + (n - k + i)] + m_columns[i * n + (n - k + j)]);
            a[i * k + j] = s[i] * g * s[j] + (i == j ? 1.0 : 0.0);
        }
    for (size_t j = 0; j < k; ++j) {
        double d = a[j * k + j];
        for (size_t l = 0; l < j; ++l) d -= a[j * k + l] * a[j * k + l];
        if (!(d > 0.0) || !std::isfinite(d)) return false;
        d = std::sqrt(d);
        a[j * k + j] = d;
        for (size_t i = j + 1; i < k; ++i) {
            double v = a[i * k + j];
            for (size_t l = 0; l < j; ++l) v -= a[i * k + l] * a[j * k + l];
            a[i * k + j] = v / d;
        }
    }
    for (size_t i = 0; i < k; ++i) {
        double v = s[i] * taps[n - k + i];
        for (size_t l = 0; l < i; ++l) v -= a[i * k + l] * w[l];
        w[i] = v / a[i * k + i];
    }
    for (size_t i = k; i-- > 0;) {
        double v = w[i];
        for (size_t l = i + 1; l < k; ++l) v -= a[l * k + i] * w[l];
        w[i] = v / a[i * k + i];
    }
    std::vector<double> shaped(taps.begin(), taps.end());
    for (size_t j = 0; j < k; ++j) {
        const double z = s[j] * w[j];
        const double* column = &m_columns[j * n];
        for (size_t i = 0; i < n; ++i) shaped[i] -= column[i] * z;
    }
    if (!std::all_of(shaped.begin(), shaped.end(), [](double v) { return std::isfinite(v); })) return false;
    out = std::move(shaped);
    return true;
}

int LatestAutomaticDelay(int taps) { return std::max(0, taps - std::max(taps / 4, kLeastTapsAfterDelay)); }

double TapEndLevelDb(std::span<const double> taps, size_t count) {
    double peak = 0.0, end = 0.0;
    for (size_t i = 0; i < taps.size(); ++i) {
        peak = std::max(peak, std::fabs(taps[i]));
        if (i + count >= taps.size()) end = std::max(end, std::fabs(taps[i]));
    }
    return peak > 0.0 ? 20.0 * std::log10(std::max(end / peak, 1e-15)) : -300.0;
}

bool SolveToeplitz(std::span<const double> r, std::span<const double> b, std::span<double> x) {
    const size_t m = r.size();
    if (m == 0 || b.size() < m || x.size() < m) return false;
    return ToeplitzSystem(r).Solve(b, x);
}

namespace {

// The spectrum of taps zero-padded to axis C's length, in working arrays kept per thread: the
// searches and the boost guard ask for it many times per design, and fresh arrays of this size
// fault in new pages each time. Only what the last taps wrote is cleared again.
AlignedVector<Complex>& TapSpectrum(std::span<const double> taps) {
    thread_local AlignedVector<double> padded(kSizeB, 0.0);
    thread_local size_t written = 0;
    thread_local AlignedVector<Complex> spectrum(kBinsB);
    const size_t count = std::min(taps.size(), padded.size());
    std::copy_n(taps.begin(), count, padded.begin());
    if (written > count) std::fill(padded.begin() + long(count), padded.begin() + long(written), 0.0);
    written = count;
    ForwardReal(kSizeB, padded.data(), spectrum.data());
    return spectrum;
}

}  // namespace

std::vector<double> FirMagnitudeDb(std::span<const double> taps) {
    const AlignedVector<Complex>& spectrum = TapSpectrum(taps);
    std::vector<double> db(kBinsB);
    for (size_t k = 0; k < db.size(); ++k) db[k] = 20.0 * std::log10(std::max(std::abs(spectrum[k]), 1e-15));
    return db;
}

double FirGainNearLimit(std::span<const double> taps, std::span<const double> otherDb, double floorDb,
                        std::vector<double>& gain) {
    const AlignedVector<Complex>& spectrum = TapSpectrum(taps);
    const size_t bins = spectrum.size();
    static const std::vector<double> freq = AxisFrequencies(kBinsB);
    auto inBand = [&](size_t k) { return freq[k] >= 20.0 && freq[k] <= 20000.0; };
    auto exact = [&](size_t k) {
        const double db = 20.0 * std::log10(std::max(std::abs(spectrum[k]), 1e-15));
        return k < otherDb.size() ? db + otherDb[k] : db;
    };
    // The boost guard asks the gain only where it nears the limit, and the logarithm of every bin
    // costs as much as the transform: a bin whose power stays below the floor's, less the most the
    // other gain adds, is not taken (the power floored as the magnitude is). The margin is far
    // above any rounding of the power.
    double otherMost = otherDb.size() < bins ? 0.0 : -std::numeric_limits<double>::infinity();
    for (const double o : otherDb) otherMost = std::max(otherMost, o);
    const double floorPower = std::pow(10.0, (floorDb - 1e-6 - otherMost) / 10.0);
    gain.assign(bins, -std::numeric_limits<double>::infinity());
    double peak = -std::numeric_limits<double>::infinity();
    bool peakTaken = false;
    for (size_t k = 0; k < bins; ++k) {
        if (!(std::max(std::norm(spectrum[k]), 1e-30) >= floorPower)) continue;
        gain[k] = exact(k);
        if (inBand(k)) peak = std::max(peak, gain[k]), peakTaken = true;
    }
    // Nowhere near the floor: the peak from the whole band.
    if (!peakTaken)
        for (size_t k = 0; k < bins; ++k)
            if (inBand(k)) peak = std::max(peak, gain[k] = exact(k));
    return peak;
}

double PreEchoDb(std::span<const Complex> response, std::span<const double> taps) {
    AlignedVector<Complex>& spectrum = TapSpectrum(taps);
    // Written out: the library's product checks every bin for infinities, and searches ask this
    // many times per design.
    for (size_t k = 0; k < spectrum.size() && k < response.size(); ++k) {
        const double re = spectrum[k].real(), im = spectrum[k].imag();
        spectrum[k] = Complex(re * response[k].real() - im * response[k].imag(), re * response[k].imag() + im * response[k].real());
    }
    thread_local AlignedVector<double> y(kSizeB);
    InverseReal(kSizeB, spectrum.data(), y.data());
    return PreEchoOfSpan(y.data(), static_cast<long>(y.size()), 0);
}

namespace {

// A recompute designs several times against one response (a first design, its refits, a second
// way for a room): the meter made for it, kept per thread with a copy of the response it
// measures, serves each design that judges the same response.
const PreEchoMeter& MeterFor(std::span<const Complex> response) {
    struct Kept {
        std::vector<Complex> response;
        std::optional<PreEchoMeter> meter;
    };
    thread_local Kept kept;
    if (!kept.meter || !std::equal(response.begin(), response.end(), kept.response.begin(), kept.response.end())) {
        kept.meter.reset();
        kept.response.assign(response.begin(), response.end());
        kept.meter.emplace(kept.response);
    }
    return *kept.meter;
}

// `penalised`: a room's pre-echo budget is met by the penalty at a fixed look-ahead; otherwise by
// the latency search and one share of the excess phase.
FirDesign DesignFirWith(const FirRequest& request, bool penalised) {
    FirDesign design;
    const int taps = std::clamp(request.taps, 16, 8192);
    const std::vector<double> freq = AxisFrequencies(kBinsB);
    FirRequest req = request;
    req.desiredDb.resize(kBinsB, 0.0);
    if (const double below = kResolvedMultiple * kSampleRate / taps; below <= kResolvedBelowMostHz) {
        req.resolutionHz = kResolvedWidth * kSampleRate / taps;
        req.resolutionBelowHz = below;
    }
    // A minimum-phase filter cannot undo excess phase: asking for one turns the phase range off.
    const bool phase = !req.minimumPhase && !req.phasePercent.empty() && req.excessPhase.size() == static_cast<size_t>(kBinsB) &&
                       std::any_of(req.phasePercent.begin(), req.phasePercent.end(), [](double c) { return c > 0; });
    const double maxBoost = std::clamp(Finite(req.maxBoost, 0.0), 0.0, 60.0);
    std::vector<double> weight = Weight(req, freq);
    // Every problem with the plain weight has the same matrix: factored once for the design.
    // (Not kept for the next design: holding one matrix of 4 MB beyond its design makes every
    // later one fault in fresh pages, which costs more than factoring it again.)
    std::shared_ptr<const ToeplitzSystem> plain;

    // The searches below measure many taps against the one response: its meter is made when
    // first asked, or kept from the last design that judged the same response.
    const PreEchoMeter* meter = nullptr;
    auto preEchoDb = [&](std::span<const double> c) {
        if (!meter) meter = &MeterFor(req.response);
        return (*meter)(c);
    };

    // The excess phase to undo, less its pure delay (fitted through the origin: a real system has
    // no constant phase to remove).
    std::vector<double> phaseToUndo;
    if (phase) {
        // Below the range the unwrapped phase has gathered whatever whole turns the room's modes
        // give it, so the delay is the slope of a fit with its own offset; only the slope is
        // taken out, as the phase to undo is built from steps and starts at zero.
        double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        for (size_t k = 1; k < freq.size(); ++k) {
            if (req.phasePercent[k] <= 0.0) continue;
            const double omega = 2.0 * kPi * freq[k];
            const double w = 1.0 / freq[k];
            sw += w;
            sx += w * omega;
            sy += w * req.excessPhase[k];
            sxx += w * omega * omega;
            sxy += w * omega * req.excessPhase[k];
        }
        const double den = sw * sxx - sx * sx;
        const double tau = den > 0.0 ? (sw * sxy - sx * sy) / den : 0.0;
        // The percent curve weights the excess group delay, not the phase: scaling the phase
        // itself would add the slope of the curve's roll-off as a delay bump at the band edges.
        phaseToUndo.assign(freq.size(), 0.0);
        for (size_t k = 1; k < freq.size(); ++k) {
            const double step = (req.excessPhase[k] - req.excessPhase[k - 1]) - tau * 2.0 * kPi * (freq[k] - freq[k - 1]);
            const double percent = std::clamp(0.5 * (req.phasePercent[k] + req.phasePercent[k - 1]), 0.0, 1.0);
            phaseToUndo[k] = phaseToUndo[k - 1] + percent * step;
        }
    }

    double phaseShare = std::clamp(Finite(req.phaseShare, 1.0), 0.0, 1.0);
    enum class Shape { Minimum, Zero, Phase };
    // The limited magnitude and its minimum phase depend on the ceiling alone (and on where the
    // boost guard lowered it, counted by `loweredVersion`), and the searches below ask for many
    // shapes and shares of the phase at one ceiling: each is made once.
    std::vector<double> lowered;
    int loweredVersion = 0;
    struct Limited {
        double ceiling;
        int version;
        LimitedCurve curve;
        const std::vector<double>& db() const { return curve.db; }
        const std::vector<double>& magnitude() const { return curve.magnitude; }
        std::vector<Complex> minimum;  // made when first asked for
        std::vector<double> cepstrum;  // of the magnitude, for a zero-phase correction's detail
        std::vector<std::pair<int, std::vector<Complex>>> folds;  // that correction, per evenBelow
    };
    std::deque<Limited> limited;  // references stay valid as it grows
    auto limitedFor = [&](double ceiling, bool minimum) -> Limited& {
        auto it = std::find_if(limited.begin(), limited.end(),
                               [&](const Limited& l) { return l.ceiling == ceiling && l.version == loweredVersion; });
        if (it == limited.end()) {
            // A lowering remakes the curve before it where the limit moved.
            const auto last = std::find_if(limited.begin(), limited.end(), [&](const Limited& l) {
                return l.ceiling == ceiling && l.version == loweredVersion - 1;
            });
            LimitedCurve* from = last == limited.end() ? nullptr : &last->curve;
            limited.push_back({ceiling, loweredVersion, {}, {}, {}, {}});
            MakeLimited(req, ceiling, lowered, limited.back().curve, from);
            it = limited.end() - 1;
        }
        if (minimum && it->minimum.empty()) it->minimum = MinimumPhase(it->magnitude(), kSizeB);
        return *it;
    };
    // A zero-phase correction's detail may be made minimum phase from quefrency `evenBelow` on
    // (0: none), when its ringing ahead of the delay is heard as pre-echo.
    int evenBelow = std::max(0, req.evenBelow);
    auto desiredFor = [&](Shape shape, double ceiling) {
        Limited& l = limitedFor(ceiling, shape != Shape::Zero);
        std::vector<Complex> desired;
        if (shape == Shape::Zero && evenBelow > 0) {
            auto folded = [&](const Limited& of) {
                auto it = std::find_if(of.folds.begin(), of.folds.end(), [&](const auto& f) { return f.first == evenBelow; });
                return it == of.folds.end() ? nullptr : &it->second;
            };
            if (const std::vector<Complex>* made = folded(l)) return *made;
            // The boost guard lowers the ceiling by tenths of a dB over the few bins where the
            // taps overshot: the detail's phase barely moves, and the fold before the lowering
            // lends its phase to the new magnitude.
            const std::vector<Complex>* before = nullptr;
            int beforeVersion = -1;
            for (const Limited& other : limited)
                if (other.ceiling == l.ceiling && other.version < l.version && other.version > beforeVersion && folded(other))
                    before = folded(other), beforeVersion = other.version;
            if (before) {
                desired.resize(l.magnitude().size());
                for (size_t k = 0; k < desired.size(); ++k) {
                    const double m = std::abs((*before)[k]);
                    desired[k] = m > 0.0 ? (*before)[k] * (l.magnitude()[k] / m) : Complex(l.magnitude()[k], 0.0);
                }
            } else {
                // The search asks for one magnitude at several quefrencies.
                if (l.cepstrum.empty()) l.cepstrum = RealCepstrum(l.magnitude(), kSizeB);
                desired = MinimumPhaseOfCepstrum(l.cepstrum, evenBelow);
            }
            l.folds.emplace_back(evenBelow, desired);
        } else if (shape == Shape::Zero) {
            desired.assign(l.magnitude().begin(), l.magnitude().end());
        } else {
            desired = l.minimum;
            if (shape == Shape::Phase)
                for (size_t k = 0; k < desired.size(); ++k) desired[k] *= std::polar(1.0, -phaseShare * phaseToUndo[k]);
        }
        return desired;
    };

    // A zero-phase correction may keep its first `skip` taps at zero (pre-echo, below): the fit
    // then has the rest, its delay counted from the first of them. The matrix is factored for
    // all the taps once: a shorter fit solves a leading part of it.
    int skip = 0, fitTaps = taps;
    auto build = [&](Shape sh, double c) {
        Problem p = BuildProblem(desiredFor(sh, c), weight, taps, sh == Shape::Minimum, plain);
        p.order = fitTaps;
        return p;
    };
    Shape shape;
    int delay = 0;
    double ceiling = maxBoost;
    Problem problem;
    std::vector<double> coefficients;
    double residual = 1.0;
    const int manual = std::clamp(req.latencySamples, 0, taps - 1);

    if (phase) {
        shape = Shape::Phase;
        problem = build(shape, ceiling);
        delay = manual;
    } else if (req.minimumPhase) {
        shape = Shape::Minimum;
        problem = build(shape, ceiling);
    } else if (req.linearPhase) {
        shape = Shape::Zero;
        problem = build(shape, ceiling);
        delay = taps / 2;
    } else {
        shape = Shape::Zero;
        problem = build(shape, ceiling);
        delay = manual;
    }

    // Undoing a room's excess phase needs the taps ahead of the delay, and their pre-echo gets a
    // budget below: the delay is a fixed look-ahead, long enough for the excess phase's one-third
    // octave detail down to 300 Hz and short enough to leave the taps after it the room's dips.
    const bool budget = penalised && phase && !req.response.empty();
    if (budget && req.autoLatency) delay = std::clamp(kSampleRate / 200, std::min(48, taps / 4), taps / 4);

    if (req.autoLatency && !budget && !(req.minimumPhase && !phase) && !(req.linearPhase && !phase)) {
        // Latency search: a coarse grid, then around the best; the Toeplitz side is shared.
        struct Candidate {
            int delay;
            bool minimum;
            double residual;
        };
        std::vector<Candidate> candidates;
        Problem minimumProblem;
        std::vector<Complex> minimumDesired;
        if (!phase) {
            // Judged with the same weights as the delayed candidates, designed with its own.
            minimumDesired = desiredFor(Shape::Minimum, ceiling);
            minimumProblem = BuildProblem(minimumDesired, weight, taps, false, plain);
            candidates.push_back({0, true, SolveForDelay(minimumProblem, 0, coefficients)});
        }
        const int lo = std::min(48, taps / 4), hi = std::max(lo, LatestAutomaticDelay(taps));
        const int step = std::max(1, (hi - lo) / 16);
        int bestDelay = lo;
        double best = 2.0;
        for (int d = lo; d <= hi; d += step) {
            const double e = SolveForDelay(problem, d, coefficients);
            candidates.push_back({d, false, e});
            if (e < best) best = e, bestDelay = d;
        }
        const int fine = std::max(1, step / 8);
        for (int d = std::max(lo, bestDelay - step + fine); d < std::min(hi, bestDelay + step); d += fine) {
            if (d == bestDelay) continue;
            candidates.push_back({d, false, SolveForDelay(problem, d, coefficients)});
        }
        double minimum = 2.0;
        for (const Candidate& c : candidates) minimum = std::min(minimum, c.residual);
        double tolerance = 1.25;
        if (req.minimizeError && !req.minimizeLatency) tolerance = 1.0;
        else if (req.minimizeLatency && !req.minimizeError) tolerance = 2.0;
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.delay != b.delay ? a.delay < b.delay : a.minimum > b.minimum;
        });
        for (const Candidate& c : candidates) {
            if (c.residual <= minimum * tolerance + 1e-15) {
                delay = c.delay;
                if (c.minimum) {
                    shape = Shape::Minimum;
                    problem = BuildProblem(minimumDesired, weight, taps, true, plain);
                }
                break;
            }
        }
    }

    residual = SolveForDelay(problem, delay, coefficients);
    // Pre-echo budget: the excess phase the taps undo at one point is, a step away, a pre-echo
    // heard before the sound. The fit pays for the energy the corrected response puts ahead of its
    // peak, at the least weight that keeps it within the limit, so it gives up the parts of the
    // excess phase that cost the most pre-echo and keeps the rest.
    std::unique_ptr<PreEchoPenalty> penalty;
    double penaltyWeight = 0.0, penaltyLog = -99.0, penaltySlope = 0.0;
    auto penalise = [&](std::vector<double>& c) {
        const std::vector<double> b = RightHandSide(problem, delay);
        if (!penalty || !(penaltyWeight > 0.0)) return Residual(problem, b, c);
        const std::vector<double> plain = c;
        double energy = 0.0;
        if (!penalty->Solve(plain, penaltyWeight, c, &energy)) {
            c = plain;
            return Residual(problem, b, c);
        }
        return Residual(problem, b, c, energy);
    };
    // The taps last judged and the verdict: taps a search kept, or that the boost guard leaves
    // as the search ended them, are not convolved again.
    std::vector<double> judgedTaps;
    bool judgedEchoing = false;
    auto judged = [&](bool verdict) {
        judgedTaps = coefficients;
        judgedEchoing = verdict;
        return verdict;
    };
    // Pays for the pre-echo of `coefficients` at the least relative weight of the penalty that
    // keeps it within the limit, found to 8 / 2^`halvings` decades; `nearDesign`: a refit starts
    // next to the weight of the design it refines. Without a penalty to be had, or a weight that
    // is enough, no penalty is left and the taps stay as they were.
    auto payForPreEcho = [&](int halvings, bool nearDesign) {
        if (!penalty || !penalty->ok()) {
            penalty.reset();
            return;
        }
        const std::vector<double> plain = coefficients;
        std::vector<double> trial;
        // Whether a relative weight 10^x keeps the pre-echo within the limit; the smallest that
        // does is kept.
        double bestLog = 99.0, bestEnergy = 0.0, bestMiss = 0.0, energy = 0.0;
        std::vector<double> best;
        auto within = [&](double x) {
            if (!penalty->Solve(plain, penalty->scale() * std::pow(10.0, x), trial, &energy)) return false;
            if (preEchoDb(trial) > req.preEchoLimitDb) return false;
            if (x < bestLog) bestLog = x, best = trial, bestEnergy = energy;
            return true;
        };
        double lo = -4.0, hi = 4.0;
        if (nearDesign && req.preEchoWeight > -20.0) {
            const double start = std::clamp(req.preEchoWeight, lo, hi);
            int steps = 3;
            if (within(start)) lo = std::max(lo, start - 1.0), hi = start;
            else lo = start, hi = std::min(4.0, start + 2.0);
            if (hi == 4.0 && !within(hi)) steps = 0;  // no weight is enough
            for (int step = 0; step < steps; ++step) {
                const double mid = 0.5 * (lo + hi);
                (within(mid) ? hi : lo) = mid;
            }
        } else {
            // The weights halving [lo, hi] would try, and the least of them that passes, found in
            // fewer trials: the pre-echo falls smoothly with the log weight, about ten dB a decade
            // where it meets the limit. A refit starts from the weight of the design it refines, a
            // first design a decade above the weight at which penalty and fit weigh alike. A
            // refit's pre-echo falls about as fast as its design's did where that met the limit:
            // its first step goes by that rate, which spares the trial a step by the usual rate
            // takes short of the change (or beyond it) where the rate is further from ten dB.
            const int cells = 1 << halvings;
            const double cell = (hi - lo) / cells;
            const double start = req.preEchoWeight > -20.0 ? std::clamp(req.preEchoWeight, lo, hi) : 1.0;
            const double rate = req.preEchoSlope <= -kLeastPreEchoRate && req.preEchoSlope >= -kMostPreEchoRate
                                    ? req.preEchoSlope
                                    : -10.0;
            // The failing trial nearest below the change, for the rate there.
            int failed = -1;
            double failedMiss = 0.0;
            const int found = LeastPassingCell(cells, (start - lo) / cell, rate * cell, [&](int j) {
                const double x = lo + j * cell;
                if (!penalty->Solve(plain, penalty->scale() * std::pow(10.0, x), trial, &energy))
                    return std::numeric_limits<double>::infinity();
                const double miss = preEchoDb(trial) - req.preEchoLimitDb;
                if (!(miss > 0.0) && x < bestLog) bestLog = x, best = trial, bestEnergy = energy, bestMiss = miss;
                if (miss > 0.0 && j > failed) failed = j, failedMiss = miss;
                return miss;
            });
            if (!best.empty() && failed >= 0 && failed < found)
                penaltySlope = (bestMiss - failedMiss) / ((found - failed) * cell);
        }
        if (best.empty()) {
            penalty.reset();
            return;
        }
        penaltyLog = bestLog;
        penaltyWeight = penalty->scale() * std::pow(10.0, bestLog);
        coefficients = std::move(best);
        judged(false);  // the weight kept passed its trial
        residual = Residual(problem, RightHandSide(problem, delay), coefficients, bestEnergy);
    };
    if (phase && shape == Shape::Phase && !req.response.empty() && preEchoDb(coefficients) > req.preEchoLimitDb) {
        if (budget) penalty = std::make_unique<PreEchoPenalty>(*problem.system, req.response, delay);
        payForPreEcho(6, true);
        if (!penalty && phase && preEchoDb(coefficients) > req.preEchoLimitDb) {
            // No penalty to be had (no taps ahead of the pre-echo's end, or a singular block): undo
            // less of the excess phase everywhere (halving the interval: it grows with the share).
            double lo = 0.0, hi = phaseShare;
            std::vector<double> trial;
            for (int step = 0; step < 6; ++step) {
                phaseShare = 0.5 * (lo + hi);
                problem = build(shape, ceiling);
                SolveForDelay(problem, delay, trial);
                if (preEchoDb(trial) > req.preEchoLimitDb) hi = phaseShare;
                else lo = phaseShare;
            }
            phaseShare = lo;
            problem = build(shape, ceiling);
            residual = SolveForDelay(problem, delay, coefficients);
        }
    }
    const bool echoes = shape == Shape::Zero && !phase && !req.response.empty();
    // Ahead of the delay only `lead` taps may differ from zero (a refit keeps its design's). The
    // fit of the other taps solves a leading part of the same factored system.
    auto setLead = [&](int taken) {
        const int whole = delay + skip;
        skip = std::clamp(whole - taken, 0, whole);
        delay = whole - skip;
        fitTaps = taps - skip;
        problem.order = fitTaps;
    };
    if (echoes && req.lead > 0 && req.lead < delay) {
        setLead(req.lead);
        residual = SolveForDelay(problem, delay, coefficients);
    }
    auto echoing = [&] {
        if (!judgedTaps.empty() && judgedTaps == coefficients) return judgedEchoing;
        return judged(preEchoDb(coefficients) > req.preEchoLimitDb);
    };
    // What a search step tried, so that a value it meets again (the rounding repeats some) and the
    // one it ends on are not made again.
    // Three halvings for each search below, not six: the refits that follow make up most of what
    // a coarser first step gives away (on sixteen mixed rooms the 1/6-octave flatness moves by
    // 0.02 dB or less, 0.11 dB in one), and the pre-echo lands a little further under the limit.
    constexpr int kHalvings = 3;
    struct Tried {
        int value;
        bool echoing;
        double residual;
        std::vector<double> taps;
        Problem problem;
    };
    // A zero-phase correction rings as long ahead of its delay as after it: the narrow boosts and
    // cuts ring longest, and ahead of the sound that is pre-echo. Their detail (the cepstrum from
    // a quefrency on) is made minimum phase, so it rings after the sound only; the broad shape
    // stays zero phase. The quefrency is the highest that keeps the pre-echo within the limit
    // (halving on a log scale: the pre-echo grows with it); at 1 the whole correction is minimum
    // phase behind the delay. Returns whether the pre-echo still passes the limit.
    auto lowerFold = [&] {
        double lo = 0.0, hi = std::log2(double(evenBelow > 0 ? evenBelow : std::max(2, taps / 2)));
        std::vector<Tried> tried;
        auto at = [](double x) { return std::max(1, int(std::lround(std::exp2(x)))); };
        auto trial = [&](double x) -> Tried& {
            const int value = at(x);
            for (Tried& t : tried)
                if (t.value == value) return t;
            evenBelow = value;
            Tried t{value, false, 0.0, {}, build(shape, ceiling)};
            t.residual = SolveForDelay(t.problem, delay, t.taps);
            t.echoing = preEchoDb(t.taps) > req.preEchoLimitDb;
            tried.push_back(std::move(t));
            return tried.back();
        };
        // A refit comes here when its design's quefrency and a shorter reach ahead were not
        // enough, and often nothing is: the whole correction behind the delay is tried first.
        const int steps = req.evenBelow > 0 && trial(0.0).echoing ? 0 : kHalvings;
        for (int step = 0; step < steps; ++step) {
            const double mid = 0.5 * (lo + hi);
            (trial(mid).echoing ? hi : lo) = mid;
        }
        Tried& kept = trial(lo);
        evenBelow = kept.value;
        problem = std::move(kept.problem);
        coefficients = std::move(kept.taps);
        residual = kept.residual;
        return judged(kept.echoing);
    };
    // The fit, free ahead of the delay, also puts energy there to follow what the taps behind it
    // cannot (a refit leaning on a narrow dip does): fewer taps ahead of it then, the most that
    // keep within the limit (the last millisecond ahead is not pre-echo).
    auto lowerLead = [&] {
        int few = std::min(delay, kSampleRate / 1000), many = delay;
        std::vector<Tried> tried;
        auto trial = [&](int value) -> Tried& {
            for (Tried& t : tried)
                if (t.value == value) return t;
            setLead(value);
            Tried t{value, false, 0.0, {}, {}};
            t.residual = SolveForDelay(problem, delay, t.taps);
            t.echoing = preEchoDb(t.taps) > req.preEchoLimitDb;
            tried.push_back(std::move(t));
            return tried.back();
        };
        for (int step = 0; step < kHalvings && many - few > 1; ++step) {
            const int mid = (few + many) / 2;
            (trial(mid).echoing ? many : few) = mid;
        }
        Tried& kept = trial(few);
        setLead(few);
        coefficients = std::move(kept.taps);
        residual = kept.residual;
        return judged(kept.echoing);
    };
    // Folded, the detail rings behind the delay only, on half the taps: 1024 resolve the rooms'
    // detail there, 512 lose up to 0.8 dB of flatness. Shorter filters keep their detail linear
    // phase and pay for its pre-echo with the penalty, giving up only what rings ahead the most.
    // (Its block grows with the taps ahead of the delay and is solved at a cubic cost per weight,
    // which the fold's few transforms undercut at 1024 taps.) A design with a fold or a shorter
    // reach ahead of the delay folds again in its refits.
    // Each design searches the whole range of weights, to a thirtieth of a decade: the block is
    // small at these taps, and starting a refit next to its design's weight, or halving fewer
    // times, gave up 0.1-0.2 dB of flatness in three rooms that the refits did not make up.
    if (echoes && taps < kFoldedTaps && req.evenBelow == 0 && req.lead == 0 && echoing()) {
        penalty = std::make_unique<PreEchoPenalty>(*problem.system, req.response, delay);
        payForPreEcho(8, false);
    }
    // A first design finds how much of the detail must ring after the sound; a refit, asked the
    // same detail, keeps that and first holds the fit's own reach ahead of the delay.
    if (echoes && echoing()) {
        if (req.evenBelow > 0) {
            if (lowerLead()) lowerFold();
        } else {
            if (lowerFold()) lowerLead();
        }
    }
    // The end brought down (kEndLevelDb) on the taps from `at` on, at the least strength that does
    // it: found by decades, then to an eighth of a decade.
    auto shapeEnd = [&](const Problem& p, std::vector<double>& c, int at) {
        if (c.empty() || TapEndLevelDb(c, kEndTaps) <= kEndLevelDb) return;
        const size_t from = size_t(std::clamp(at, 0, int(c.size()) - 1)), after = c.size() - from;
        const TapEndShaper shaper(*p.system, after, std::min(kEndShapedTaps, (after - 1) / 2));
        if (!shaper.ok()) return;
        const std::span<const double> tail(c.data() + from, after);
        std::vector<double> shaped, whole, best;
        auto passes = [&](double x) {
            if (!shaper.Shape(tail, std::pow(10.0, x), shaped)) return false;
            whole.assign(c.begin(), c.begin() + long(from));
            whole.insert(whole.end(), shaped.begin(), shaped.end());
            if (TapEndLevelDb(whole, kEndTaps) > kEndLevelDb) return false;
            best = whole;
            return true;
        };
        double fails = -4.0, holds = 7.0;
        for (double x = -3.0; x <= 6.0; x += 1.0) {
            if (passes(x)) {
                holds = x;
                break;
            }
            fails = x;
        }
        if (best.empty()) return;
        for (int step = 0; step < 3 && fails > -4.0; ++step) {
            const double mid = 0.5 * (fails + holds);
            (passes(mid) ? holds : fails) = mid;
        }
        c = std::move(best);
    };
    // Before the phase fallback below: a phase correction that only fits by ringing to its last
    // tap is then judged as what it becomes.
    shapeEnd(problem, coefficients, delay);
    if (phase) {
        // An excess phase the taps cannot follow (an unsmoothed room) makes the least-squares fit
        // give up level instead: then correct the magnitude alone, at minimum phase.
        std::vector<double> fallback;
        Problem minimumProblem = build(Shape::Minimum, ceiling);
        const double fallbackResidual = SolveForDelay(minimumProblem, 0, fallback);
        shapeEnd(minimumProblem, fallback, 0);
        const std::vector<double>& want = limitedFor(ceiling, false).db();
        auto magnitudeError = [&](const std::vector<double>& c) {
            const std::vector<double> db = FirMagnitudeDb(c);
            double sum = 0.0, count = 0.0;
            for (size_t k = 0; k < db.size(); ++k) {
                if (k >= req.magnPercent.size() || req.magnPercent[k] < 0.5) continue;
                sum += (db[k] - want[k]) * (db[k] - want[k]);
                count += 1.0;
            }
            return count > 0.0 ? std::sqrt(sum / count) : 0.0;
        };
        if (magnitudeError(coefficients) > magnitudeError(fallback) + 1.0) {
            shape = Shape::Minimum;
            problem = std::move(minimumProblem);
            coefficients = std::move(fallback);
            residual = fallbackResidual;
            delay = 0;
            penalty.reset();
            penaltyLog = -99.0;
            penaltySlope = 0.0;
        }
    }
    // Boost guard: truncation ripple can overshoot the limit; lower the ceiling by the overshoot
    // and design again, then scale as a last resort. Where the taps pass the limit although the
    // wanted curve stays well below it (a bulge above the weighted band, or beside a steep edge),
    // the fit only strays there: more weight there may hold it and keep every boost elsewhere.
    // That is tried first and kept only when the overshoot shrinks, as the bulge can also move.
    // The taps last measured and their overshoot: the guard's last check is the final one when
    // it ends within the limit.
    std::vector<double> measuredTaps;
    double measuredOver = 0.0;
    // The guard looks at the gain only where it passes maxBoost - 1 dB (below).
    auto overshoot = [&](const std::vector<double>& c, std::vector<double>* gainOut) {
        std::vector<double> gain;
        const double peak = FirGainNearLimit(c, req.otherDb, maxBoost - 1.0, gain);
        if (gainOut) *gainOut = std::move(gain);
        measuredTaps = c;
        measuredOver = peak - maxBoost;
        return measuredOver;
    };
    int holds = req.guardBoost ? 3 : 0;
    for (int attempt = 0; attempt < (req.guardBoost ? 4 : 0); ++attempt) {
        std::vector<double> gain;
        double over = overshoot(coefficients, &gain);
        if (!(over > 0.01)) break;
        while (holds > 0 && over > 0.01) {
            --holds;
            const std::vector<double>& want = limitedFor(ceiling, false).db();
            std::vector<double> held = weight;
            bool strays = false;
            for (size_t k = 0; k < gain.size(); ++k) {
                // Where the correction holds the limit over a dip, the taps passing it are the
                // fit's ripple on that boost: a little more weight there holds the boost flat at
                // the limit, where lowering it would give up boost the dip is allowed. Only for
                // a minimum-phase fit: a zero-phase one pays for its ripple in pre-echo too, and
                // there it cost flatness; a fit that undoes phase would make a new penalty.
                const bool atLimit = shape == Shape::Minimum && gain[k] > maxBoost && k < req.holdLimit.size() && req.holdLimit[k];
                if (!(gain[k] > maxBoost - 1.0 && want[k] < ceiling - 1.0) && !atLimit) continue;
                held[k] *= atLimit ? 3.0 : 10.0;
                strays = strays || (gain[k] > maxBoost && freq[k] >= 20.0 && freq[k] <= 20000.0);
            }
            if (!strays) break;
            std::swap(weight, held);
            // The pre-echo penalty was made with the matrix the problem has now: that matrix
            // lives as long as the penalty does, and the held fit pays for its pre-echo at the
            // same relative weight on a penalty of its own matrix.
            const std::shared_ptr<const ToeplitzSystem> unheld = std::exchange(plain, nullptr);
            Problem heldProblem = build(shape, ceiling);
            std::vector<double> heldTaps;
            double heldResidual = SolveForDelay(heldProblem, delay, heldTaps);
            std::unique_ptr<PreEchoPenalty> heldPenalty;
            bool paid = true;
            if (penalty) {
                // Solved at that one weight: factored for it alone, not reduced for a search.
                heldPenalty = std::make_unique<PreEchoPenalty>(*heldProblem.system, req.response, delay,
                                                               std::pow(10.0, penaltyLog));
                const std::vector<double> unpenalised = heldTaps;
                double energy = 0.0;
                paid = heldPenalty->ok() &&
                       heldPenalty->Solve(unpenalised, heldPenalty->scale() * std::pow(10.0, penaltyLog), heldTaps, &energy);
                if (paid) heldResidual = Residual(heldProblem, RightHandSide(heldProblem, delay), heldTaps, energy);
            }
            shapeEnd(heldProblem, heldTaps, delay);
            std::vector<double> heldGain;
            const double heldOver = paid ? overshoot(heldTaps, &heldGain) : over;
            if (!(heldOver < over - 0.01)) {
                std::swap(weight, held);
                plain = unheld;
                holds = 0;
                break;
            }
            problem = std::move(heldProblem);
            if (heldPenalty) {
                penalty = std::move(heldPenalty);
                penaltyWeight = penalty->scale() * std::pow(10.0, penaltyLog);
            }
            coefficients = std::move(heldTaps);
            residual = heldResidual;
            gain = std::move(heldGain);
            over = heldOver;
        }
        if (!(over > 0.01)) break;
        // Lowered only where the taps overshoot, by the overshoot there: elsewhere every boost
        // stays whole. An overshoot on a boost held at the limit is its ripple's crest, and
        // lowering the boost over the ringing's whole span took the limit from the flanks too,
        // which a narrow dip's smoothed level shows: a minimum-phase fit is lowered over half its
        // resolution either side (the fit follows that only in part, and the next attempt lowers
        // the rest). The other fits keep the whole span: a zero-phase one pays for its boosts in
        // pre-echo as well, and the narrower lowering made none of its corrections flatter; one
        // that undoes phase pays for each attempt with a penalised solve.
        const double span = (shape == Shape::Minimum ? 0.5 : 2.0) * kSampleRate / taps;
        const double binHz = freq.size() > 1 ? freq[1] : 1.0;
        const long reach = std::max(1L, std::lround(span / binHz));
        std::vector<double> more(freq.size(), 0.0);
        for (size_t k = 0; k < gain.size(); ++k) {
            if (!(gain[k] > maxBoost && freq[k] >= 20.0 && freq[k] <= 20000.0)) continue;
            const double excess = gain[k] - maxBoost + 0.005;
            const size_t a = size_t(std::max(0L, long(k) - reach)), b = std::min(freq.size() - 1, k + size_t(reach));
            for (size_t j = a; j <= b; ++j) more[j] = std::max(more[j], excess);
        }
        lowered.resize(freq.size(), 0.0);
        for (size_t k = 0; k < freq.size(); ++k) lowered[k] += more[k];
        ++loweredVersion;
        problem = build(shape, ceiling);
        SolveForDelay(problem, delay, coefficients);
        residual = penalise(coefficients);
        shapeEnd(problem, coefficients, delay);
    }
    double over = 0.0;
    if (req.guardBoost) over = !measuredTaps.empty() && measuredTaps == coefficients ? measuredOver : overshoot(coefficients, nullptr);
    if (over > 0.01) {
        const double scale = std::pow(10.0, -(over + 0.005) / 20.0);
        for (double& c : coefficients) c *= scale;
        design.gainReduced = true;
    }

    design.phaseShare = shape == Shape::Phase ? phaseShare : 0.0;
    design.preEchoWeight = penaltyLog;
    design.preEchoSlope = penaltyLog > -20.0 ? penaltySlope : 0.0;
    design.evenBelow = shape == Shape::Zero ? evenBelow : 0;
    design.lead = skip > 0 ? delay : 0;
    design.preEchoOver = echoes && echoing();
    coefficients.insert(coefficients.begin(), size_t(skip), 0.0);
    design.taps = std::move(coefficients);
    design.minimumPhase = shape == Shape::Minimum;
    design.latency = delay + skip;
    if (design.minimumPhase) {
        size_t best = 0;
        for (size_t i = 1; i < design.taps.size(); ++i)
            if (std::fabs(design.taps[i]) > std::fabs(design.taps[best])) best = i;
        design.latency = static_cast<int>(best);
    }
    design.residualDb = 10.0 * std::log10(std::max(residual, 1e-30));
    return design;
}

}  // namespace

// The trials on one side of the change the line through them leads before the bracket's width
// may hand the search to halving.
constexpr int kOneSidedTrials = 3;

int LeastPassingCell(int cells, double guess, double slope, const std::function<double(int)>& trial) {
    if (cells < 1) return 1;
    // The bracket: a fails (0 is taken to), b passes (cells + 1 until a trial does).
    int a = 0, b = cells + 1;
    struct Point {
        int j = -1;
        double miss = 0.0;
    };
    // The trials with a value nearest the change on either side, and the one before each.
    Point fail, failBefore, pass, passBefore, last;
    int valued = 0;
    // The bracket's width after each trial: from the third trial on, two trials that do not halve
    // it hand the next to halving. While the trials have all passed (or all failed), one end of
    // the bracket is only taken to be there, and its width says nothing of how fast the line
    // through the trials closes in, and halving would send a search that starts beyond the
    // change (a refit starting from the weight the one before needed) to the far end. The line
    // leads for a few such trials first.
    std::vector<int> widths;
    int oneSided = 0;
    int j = std::clamp(int(std::ceil(guess)), 1, cells);
    while (b - a > 1) {
        const double miss = trial(j);
        const bool passes = !(miss > 0.0);
        if (passes) b = j;
        else a = j;
        if (std::isfinite(miss)) {
            ++valued;
            last = {j, miss};
            if (passes) passBefore = pass, pass = last;
            else failBefore = fail, fail = last;
        }
        if (b - a <= 1) break;
        // Where the misses cross 0: between the two sides when both have a value, else along the
        // line through one side's last two, else along the given slope.
        double u = std::numeric_limits<double>::quiet_NaN();
        auto along = [](const Point& p, const Point& q) {  // the line through p and q, at 0
            const double s = (q.miss - p.miss) / double(q.j - p.j);
            return s < 0.0 ? double(p.j) - p.miss / s : std::numeric_limits<double>::quiet_NaN();
        };
        if (fail.j >= 0 && pass.j >= 0) u = double(fail.j) + double(pass.j - fail.j) * fail.miss / (fail.miss - pass.miss);
        else if (fail.j >= 0 && failBefore.j >= 0) u = along(fail, failBefore);
        else if (pass.j >= 0 && passBefore.j >= 0) u = along(pass, passBefore);
        else if (valued == 1 && slope < 0.0) u = double(last.j) - last.miss / slope;
        if ((a > 0 && b <= cells) || ++oneSided > kOneSidedTrials) widths.push_back(b - a);
        const size_t t = widths.size();
        const bool slow = t >= 3 && 2 * widths[t - 1] > widths[t - 3];
        // The first cell expected to pass, inside the bracket (and no further than the last cell).
        const int top = std::min(b - 1, cells);
        // Without a crossing in sight and nothing passing yet, the last cell says whether any does.
        if (!std::isfinite(u) && b > cells && !slow) j = cells;
        else if (slow || !std::isfinite(u)) j = a + (b - a) / 2;
        else j = int(std::clamp(std::ceil(u), double(a + 1), double(top)));
        j = std::clamp(j, a + 1, top);
    }
    return b;
}

std::vector<char> HeldAtLimit(std::span<const double> wanted, std::span<const double> limit,
                              std::span<const double> percent, std::span<const double> widths) {
    const size_t bins = std::min({wanted.size(), limit.size(), percent.size(), widths.size()});
    std::vector<char> hold;
    auto full = [&](size_t k) { return percent[k] >= 0.999; };
    for (size_t k = 1; k < bins; ++k) {
        const double excess = wanted[k] - limit[k];
        if (!full(k) || !(excess >= 0.0) || !(widths[k] > 0.0)) continue;
        // A bin that asks only a little beyond the limit holds it over a part of the window: the
        // hold grows with the excess, so a correction does not jump as the limit is dragged.
        // At the edge of the range the window reaches where only a share is asked: left as it is.
        const double window = std::pow(2.0, 0.5 * widths[k]);
        if (!full(size_t(std::floor(double(k) / window))) || !full(std::min(bins - 1, size_t(std::ceil(double(k) * window)))))
            continue;
        const double reach = std::pow(2.0, 0.5 * widths[k] * std::min(1.0, excess / kHoldRampDb));
        const size_t a = size_t(std::floor(double(k) / reach));
        const size_t b = std::min(bins - 1, size_t(std::ceil(double(k) * reach)));
        if (hold.empty()) hold.assign(bins, 0);
        for (size_t j = a; j <= b; ++j)
            if (full(j) && wanted[j] >= 0.0) hold[j] = 1;
    }
    return hold;
}

namespace {

FirDesign DesignFirOnce(const FirRequest& request) {
    FirDesign design = DesignFirWith(request, true);
    // A room's excess phase the taps cannot follow at the look-ahead with its pre-echo paid for
    // gives a minimum-phase design; the shorter delay of the latency search may still hold some.
    const bool room = !request.minimumPhase && !request.response.empty() && !request.phasePercent.empty();
    if (room && design.minimumPhase) {
        FirDesign second = DesignFirWith(request, false);
        if (!second.minimumPhase) design = std::move(second);
    }
    return design;
}

// Where taps stray below the range (past its roll-off, up to the first bin asked anything) by
// more than kBelowRangeStrayDb at a sixth of an octave: the weight `hold` adds there (per octave,
// re the range's 1) to hold them at unity, over the smoothing window around each such bin. False
// where they stray nowhere.
bool HoldWhereStraying(const FirRequest& request, std::span<const double> taps, std::vector<double>& hold) {
    size_t firstAsked = 0;
    while (firstAsked < request.magnPercent.size() && !(request.magnPercent[firstAsked] > 0.0)) ++firstAsked;
    if (firstAsked == 0 || firstAsked >= request.magnPercent.size()) return false;
    const std::vector<double> freq = AxisFrequencies(request.magnPercent.size());
    if (freq[firstAsked] >= kHeldRangesBelowHz * std::exp2(-0.5)) return false;
    const std::vector<double> gain = SmoothDb(FirMagnitudeDb(taps), 1.0 / 6.0);
    const double reach = std::exp2(1.0 / 12.0);
    bool strays = false;
    hold.resize(gain.size(), 0.0);
    for (size_t k = 1; k < std::min(firstAsked, gain.size()); ++k) {
        if (!(freq[k] >= kStrayFromHz) || std::fabs(gain[k]) <= kBelowRangeStrayDb) continue;
        strays = true;
        const size_t a = size_t(std::floor(double(k) / reach)), b = std::min(firstAsked - 1, size_t(std::ceil(double(k) * reach)));
        for (size_t j = a; j <= b; ++j) hold[j] = std::max(hold[j], hold[j] > 0.0 ? 2.0 * hold[j] : kBelowRangeWeight);
    }
    return strays;
}

}  // namespace

FirDesign DesignFir(const FirRequest& request) {
    FirDesign design = DesignFirOnce(request);
    // Taps beside bands come with their own hold below their share and are judged with the bands
    // (Engine.cpp): the holds below where taps alone stray are not theirs.
    if (!request.otherDb.empty()) return design;
    // Below the range the correction is to stay at unity. Held there by a light weight, a fit
    // may stray there (512 taps from 200 Hz left a notch of 25 dB an octave below, where nothing
    // was asked): it is made again, held at unity where it strayed, twice at most. Held firmly
    // over the whole low end from the start, designs that stay there anyway lost flatness in the
    // range.
    FirRequest held = request;
    for (int pass = 0; pass < 2; ++pass) {
        if (!HoldWhereStraying(held, design.taps, held.holdAtUnity)) break;
        design = DesignFirOnce(held);
    }
    return design;
}

}  // namespace platform::roomeq::stages
