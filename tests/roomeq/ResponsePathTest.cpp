/*
 * Checks the road from a captured impulse response to the engine's curves, and the numeric helpers
 * along it. ComputeIrResponse turns a capture into frequency, dB and degree arrays; wrapped in a
 * ResponseInput, those go through a staged computation whose results hold the impulse (ir), its
 * windowed cut (irC), the smoothed curves (irCs) and the correction (zaz). Inputs are mostly flat
 * responses or single impulses, whose right answer is known without the engine, and otherwise a
 * synthetic capture or random systems checked by multiplying back. The window cut and the Toeplitz
 * solver are also called directly, outside a run. The tests share no state: engine runs go through
 * RunOnce, which builds a new computation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Stages.h"

namespace rq = platform::roomeq;

namespace {

// An impulse response built independently of the engine: a decaying two-pole resonance plus an
// echo, placed `delay` samples into a capture of `length` samples.
std::vector<double> SyntheticCapture(size_t length, size_t delay) {
    // The impulse at `delay` drives the recursion and is also added directly, so x[delay] is 1.3.
    // The resonance then builds up before it decays: its largest sample, near 10.6, comes about 66
    // samples after `delay`, so the peak is not at `delay` itself. A capture no longer than delay
    // + 300 gets no echo, and one no longer than `delay` stays silent.
    std::vector<double> x(length, 0.0);
    const double r = 0.995, w = 2 * M_PI * 150.0 / 48000.0;
    double y1 = 0, y2 = 0;
    for (size_t n = delay; n < length; ++n) {
        const double in = (n == delay ? 1.0 : 0.0) + (n == delay + 300 ? -0.4 : 0.0);
        const double y = in + 2 * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        x[n] += 0.3 * y + (n == delay ? 1.0 : 0.0);
    }
    return x;
}

// Points lie 4 Hz apart from 0 to 24000 Hz, both ends included, at 0 dB and zero phase. Whatever
// the engine makes of it should therefore be a unit impulse.
std::shared_ptr<const rq::ResponseInput> Flat6001() {
    auto input = std::make_shared<rq::ResponseInput>();
    for (int i = 0; i <= 6000; ++i) {
        input->freq.push_back(i * 4.0);
        input->magnDb.push_back(0.0);
        input->phaseDeg.push_back(0.0);
    }
    return input;
}

// A new computation for each call keeps one run's stages from reaching the next. EXPECT is used
// because ASSERT cannot return from a function with a result, so a failed run is recorded and the
// results are still taken.
rq::EngineResults RunOnce(const rq::EngineSettings& settings) {
    rq::StagedComputation computation;
    EXPECT_TRUE(computation.Run(settings));
    return computation.TakeResults();
}

// Covers the half-open range [from, to), cut to the vector's size. An empty range gives 0, and a
// NaN leaves the maximum as it was, so callers that may meet either check sizes or finiteness
// first.
double MaxAbs(const std::vector<double>& v, size_t from = 0, size_t to = std::numeric_limits<size_t>::max()) {
    double m = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

}  // namespace

TEST(ComputeIrResponse, DeltaGivesFlatZeroPhaseAndAxisA) {
    std::vector<double> capture(20000, 0.0);
    // Neither the level nor the place of the impulse may show: 0.25 would read about -12 dB
    // without normalising, and 7000 samples of delay would turn the phase.
    capture[7000] = 0.25;
    std::vector<double> f, db, deg;
    EXPECT_EQ(rq::ComputeIrResponse(capture, 48000, f, db, deg), rq::InputStatus::Ok);
    ASSERT_EQ(f.size(), size_t(rq::kBinsA));
    ASSERT_EQ(db.size(), f.size());
    ASSERT_EQ(deg.size(), f.size());
    EXPECT_EQ(f.back(), 24000.0);
    EXPECT_LT(MaxAbs(db), 1e-9);   // normalised to 0 dB
    EXPECT_LT(MaxAbs(deg), 1e-9);  // the peak is t = 0
}

TEST(ComputeIrResponse, BadInputHasADefinedResult) {
    // The same three vectors serve all the cases. The 44100 Hz case runs after others have filled
    // them, so its check on `f` also shows that a refused rate leaves no old axis behind.
    std::vector<double> f, db, deg;
    struct Case {
        std::vector<double> samples;
        int rate;
        rq::InputStatus status;
    };
    // With the NaN and the infinity counted as nothing, a lone 1.0 remains, which is why this case
    // too must come out flat.
    std::vector<double> withNan(1000, 0.0);
    withNan[10] = 1.0;
    withNan[20] = std::numeric_limits<double>::quiet_NaN();
    withNan[30] = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {{}, 48000, rq::InputStatus::Empty},
        {std::vector<double>(5000, 0.0), 48000, rq::InputStatus::Silent},
        {withNan, 48000, rq::InputStatus::NonFinite},
        {std::vector<double>(5000, 1.0), 44100, rq::InputStatus::BadRate},
        {{1.0}, 48000, rq::InputStatus::Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rq::ComputeIrResponse(c.samples, c.rate, f, db, deg), c.status);
        if (c.status == rq::InputStatus::BadRate) {
            EXPECT_TRUE(f.empty());
            continue;
        }
        ASSERT_EQ(db.size(), size_t(rq::kBinsA));
        // Finiteness comes before the MaxAbs check, which would pass over a NaN.
        for (size_t k = 0; k < db.size(); ++k) ASSERT_TRUE(std::isfinite(db[k]) && std::isfinite(deg[k]));
        EXPECT_LT(MaxAbs(db), 1e-9);  // each of these is a flat response
    }
}

TEST(LoadIrResponse, DefaultFlatResponseIsADeltaAndFlatEverywhere) {
    rq::EngineSettings settings;
    settings.response = Flat6001();
    settings.smoothMagn.rows = {{0, 24000, 1.0 / 6}};
    settings.smoothPhase.rows = {{0, 24000, 1.0 / 3}};
    const rq::EngineResults r = RunOnce(settings);
    ASSERT_TRUE(r.ir && r.irC && r.irCs);
    // The peak index is 0 although the unit sample sits at kPreSamples in timeLin: the array
    // begins that many samples ahead of time zero.
    EXPECT_EQ(r.ir->peakIndex, 0);
    ASSERT_EQ(r.ir->timeLin.size(), size_t(rq::kSizeA));
    for (size_t i = 0; i < r.ir->timeLin.size(); ++i)
        ASSERT_NEAR(r.ir->timeLin[i], i == size_t(rq::kPreSamples) ? 1.0 : 0.0, 1e-9) << i;
    EXPECT_LT(MaxAbs(r.ir->magn), 1e-6);
    EXPECT_LT(MaxAbs(r.irC->magn), 1e-6);
    EXPECT_LT(MaxAbs(r.irCs->magn), 1e-6);
}

TEST(LoadIrResponse, UnsortedAndDuplicatedPointsGiveTheSortedResult) {
    // A smooth response on a coarse grid, then shuffled with duplicates appended after the first.
    auto sorted = std::make_shared<rq::ResponseInput>();
    for (int i = 0; i <= 400; ++i) {
        const double f = i * 60.0;
        sorted->freq.push_back(f);
        sorted->magnDb.push_back(3.0 * std::sin(f / 900.0));
        sorted->phaseDeg.push_back(std::fmod(-f * 0.01, 360.0));
    }
    auto shuffled = std::make_shared<rq::ResponseInput>(*sorted);
    std::vector<size_t> order(sorted->freq.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The fixed seed keeps the order the same from run to run.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    rq::ResponseInput mixed;
    for (size_t i : order) {
        mixed.freq.push_back(sorted->freq[i]);
        mixed.magnDb.push_back(sorted->magnDb[i]);
        mixed.phaseDeg.push_back(sorted->phaseDeg[i]);
    }
    // The 20 extra points repeat indices 0, 7, ... 133, that is 0 to 7980 Hz. Their 40 dB stands
    // far outside the curve's 3 dB, so replacing or averaging with them would show at once. They
    // are appended after the shuffle so that the true point comes first at each repeated
    // frequency.
    for (size_t i = 0; i < 20; ++i) {  // later duplicates are ignored
        mixed.freq.push_back(sorted->freq[i * 7]);
        mixed.magnDb.push_back(40.0);
        mixed.phaseDeg.push_back(90.0);
    }
    rq::EngineSettings a, b;
    a.response = sorted;
    b.response = std::make_shared<rq::ResponseInput>(mixed);
    const auto ra = RunOnce(a), rb = RunOnce(b);
    for (size_t k = 0; k < ra.ir->magn.size(); k += 17) {
        ASSERT_NEAR(ra.ir->magn[k], rb.ir->magn[k], 1e-9);
        ASSERT_NEAR(ra.ir->phaseUnwrap[k], rb.ir->phaseUnwrap[k], 1e-9);
    }
}

TEST(LoadIrResponse, BadResponsesGiveAFlatOrRepairedResponse) {
    struct Case {
        rq::ResponseInput input;
        bool flat;
    };
    // The spoilt points are at 400 Hz (level) and 800 Hz (phase). Their neighbours are all 0, so a
    // repair from them gives the flat response back.
    rq::ResponseInput nonFinite = *Flat6001();
    nonFinite.magnDb[100] = std::numeric_limits<double>::quiet_NaN();
    nonFinite.phaseDeg[200] = std::numeric_limits<double>::infinity();
    // The 3 dB in the second and third cases must not reach the result: with fewer than two
    // distinct frequencies the input is dropped for a flat response, not stretched into a constant
    // level. The fourth case keeps its first two points, both at 0 dB.
    const std::vector<Case> cases{
        {{}, true},
        {{{1000.0}, {3.0}, {0.0}}, true},          // too short
        {{{1000.0, 1000.0}, {3.0, 2.0}, {0.0, 0.0}}, true},  // one distinct frequency
        {{{0, 100, 200}, {0, 0}, {0, 0, 0}}, true},          // arrays of unequal length use the common part
        {nonFinite, true},
    };
    for (const Case& c : cases) {
        rq::EngineSettings s;
        s.response = std::make_shared<rq::ResponseInput>(c.input);
        const auto r = RunOnce(s);
        ASSERT_TRUE(r.ir && r.zaz);
        for (double v : r.ir->magn) ASSERT_TRUE(std::isfinite(v));
        for (double v : r.zaz->firTaps) ASSERT_TRUE(std::isfinite(v));
        if (c.flat) {
            EXPECT_LT(MaxAbs(r.ir->magn), 1e-6);
        }
    }
}

TEST(LoadIrResponse, RoundTripThroughComputeIrResponse) {
    const std::vector<double> capture = SyntheticCapture(60000, 9000);
    std::vector<double> f, db, deg;
    ASSERT_EQ(rq::ComputeIrResponse(capture, 48000, f, db, deg), rq::InputStatus::Ok);
    rq::EngineSettings s;
    s.response = std::make_shared<rq::ResponseInput>(rq::ResponseInput{f, db, deg});
    const auto r = RunOnce(s);
    // Comparing bin by bin relies on the engine's response having the same frequency axis as
    // ComputeIrResponse.
    for (size_t k = 0; k < f.size(); ++k) {
        if (f[k] < 20 || f[k] > 20000) continue;
        ASSERT_NEAR(r.ir->magn[k], db[k], 0.01) << f[k];
        // The engine's phase is in radians and the input's in degrees. The remainder folds whole
        // turns away, so 179.99 against -179.99 counts as 0.02 degrees apart, not 359.98.
        ASSERT_NEAR(std::remainder(r.ir->phase[k] * 180 / M_PI - deg[k], 360.0), 0.0, 0.1) << f[k];
    }
}

TEST(IrWindow, CutFollowsTheProgramsWindowCurve) {
    // Peak at sample 2400, start 0.04 s, stop 0.1 s: 480 before, 2400 after, 2882 points.
    std::vector<double> h(rq::kSizeA, 1.0);
    rq::stages::CutWindow window{0.04, 0.1, 25};
    const auto cut = rq::stages::CutImpulse(h, 2400, window);
    EXPECT_EQ(cut.nl, 480);
    EXPECT_EQ(cut.nr, 2400);
    // 480 points before the peak, the peak itself, 2400 after it and one more ahead of the start
    // make 2882. That extra point puts the first time one sample before 0.04 s: the cut runs from
    // sample 1919 to 4800.
    ASSERT_EQ(cut.samples.size(), 2882u);
    EXPECT_DOUBLE_EQ(cut.startTime, 0.04 - 1.0 / 48000);
    EXPECT_EQ(cut.firstOffset, 2400 - 480 - 1);
    // Taper: 25 % of 480 = 120 rising points, 25 % of 2400 = 600 falling points, 0 at both ends.
    EXPECT_EQ(cut.weights.front(), 0.0);
    EXPECT_EQ(cut.weights.back(), 0.0);
    // The rise passes one half at 60 of its 120 points and is over by index 121. The fall is
    // counted back from the last index, 2881: one half at 2581, still full at 2280.
    EXPECT_NEAR(cut.weights[60], 0.5, 1e-12);
    EXPECT_EQ(cut.weights[121], 1.0);
    EXPECT_NEAR(cut.weights[2881 - 300], 0.5, 1e-12);
    EXPECT_EQ(cut.weights[2881 - 601], 1.0);
    // No taper: only the end points are zero.
    const auto rectangular = rq::stages::CutImpulse(h, 2400, {0.04, 0.1, 0});
    EXPECT_EQ(rectangular.weights[1], 1.0);
    EXPECT_EQ(rectangular.weights[2880], 1.0);
}

TEST(IrWindow, EngineIrCAxisMatchesTheWindowFormula) {
    struct Case {
        bool automatic;
        int mode;
        double start, stop;
    };
    // The first case gives 960 + 4800 + 2 = 5762 points. The last one's limits fall between
    // samples: -590.4 rounds to 590 before and 21921.6 to 22522 - 600 = 21922 after, giving 22514
    // points.
    for (const Case& c : {Case{false, 0, -0.02, 0.1}, Case{false, 1, -0.005, 0.005}, Case{false, 0, -0.0123, 0.4567}}) {
        rq::EngineSettings s;
        s.response = Flat6001();
        // The mode decides which pair of limits the window takes, so the case's start and stop are
        // written to the pair that belongs to its mode.
        s.mode = c.mode;
        s.irWindow.automatic = c.automatic;
        (c.mode == 0 ? s.irWindow.start0 : s.irWindow.start1) = c.start;
        (c.mode == 0 ? s.irWindow.stop0 : s.irWindow.stop1) = c.stop;
        const auto r = RunOnce(s);
        // The flat response peaks at time zero, hence the 0 in both terms. Only the counts are
        // rounded; the axis checked below starts from the start as asked, less one sample.
        const int nl = int(std::nearbyint(0 - c.start * 48000)), nr = int(std::nearbyint(c.stop * 48000 - 0));
        ASSERT_EQ(r.irC->time.size(), size_t(nl + nr + 2));
        for (size_t i = 0; i < r.irC->time.size(); i += 101)
            ASSERT_NEAR(r.irC->time[i], c.start - 1.0 / 48000 + i / 48000.0, 1e-12);
        EXPECT_EQ(r.irC->timeLin.size(), r.irC->time.size());
        EXPECT_EQ(r.irC->timeLog.size(), r.irC->time.size());
    }
}

// The result store rebuilds curves from stored arrays with the helpers: they must give back the
// engine's own arrays exactly.
TEST(CurveHelpers, ReproduceTheEnginesDerivedArraysBitForBit) {
    const std::vector<double> capture = SyntheticCapture(60000, 9000);
    std::vector<double> f, db, deg;
    rq::ComputeIrResponse(capture, 48000, f, db, deg);
    rq::EngineSettings s;
    s.response = std::make_shared<rq::ResponseInput>(rq::ResponseInput{f, db, deg});
    s.smoothMagn.rows = {{0, 24000, 1.0 / 6}};
    s.smoothPhase.rows = {{0, 24000, 1.0 / 3}};
    const auto r = RunOnce(s);
    // Group delay is computed from the phase unwrapped here, not from the stored one, so the
    // wrapped phase and the axis alone must be enough to rebuild both arrays. Equality is exact,
    // so even a change in the order of the arithmetic on one side fails.
    const auto check = [](const std::vector<double>& freq, const rq::CurveResult& c) {
        std::vector<double> unwrap(c.phase.size()), gd(c.phase.size());
        rq::UnwrapPhase(c.phase, unwrap);
        rq::ComputeGroupDelay(freq, unwrap, gd);
        EXPECT_EQ(unwrap, c.phaseUnwrap);
        EXPECT_EQ(gd, c.groupDelay);
    };
    // The helpers fill vectors the caller has already sized, so the lengths come from the engine's
    // arrays.
    std::vector<double> hz(r.irC->freq.size()), logX(r.irC->freq.size());
    rq::BuildFrequencyAxes(hz, logX);
    EXPECT_EQ(hz, r.irC->freq);
    EXPECT_EQ(logX, r.irC->freqLog);
    EXPECT_EQ(hz, r.irC->zazFreq);
    check(r.irC->freq, rq::CurveResult{r.irC->magn, r.irC->phase, r.irC->phaseUnwrap, r.irC->groupDelay});
    check(r.irC->freq, *r.irCs);
    check(r.irC->freq, r.zaz->irCEq);
    check(r.irC->freq, r.zaz->irCsEq);
    check(r.irC->freq, r.zaz->correction);
    std::vector<double> t(r.irC->time.size()), log(r.irC->timeLin.size());
    // The first time and the length are all that is needed to rebuild the axis.
    rq::BuildTimeAxis(t, r.irC->time[0]);
    EXPECT_EQ(t, r.irC->time);
    rq::IrToLogScale(r.irC->timeLin, log);
    EXPECT_EQ(log, r.irC->timeLog);
    std::vector<double> te(r.zaz->eqTime.size());
    rq::BuildTimeAxis(te, r.zaz->eqTime[0]);
    EXPECT_EQ(te, r.zaz->eqTime);
}

TEST(Toeplitz, LevinsonMatchesADenseSolve) {
    std::mt19937 rng(3);
    std::normal_distribution<double> noise;
    // 2100 unknowns: too many to keep the predictors, so each solve runs the whole recursion.
    for (size_t m : {size_t(1), size_t(2), size_t(7), size_t(40), size_t(2100)}) {
        // Autocorrelation of a random sequence: positive definite.
        std::vector<double> seq(200);
        for (double& v : seq) v = noise(rng);
        // Beyond lag 199 the 200-value sequence has no overlap and r stays 0, so the system of
        // 2100 unknowns is a banded one.
        std::vector<double> r(m, 0.0), b(m), x(m);
        for (size_t k = 0; k < m; ++k)
            for (size_t i = 0; i + k < seq.size(); ++i) r[k] += seq[i] * seq[i + k];
        // Multiplies the symmetric matrix, whose entry is r at |i - j|, by the current x and
        // compares with the current b. The indices are unsigned, so the smaller is taken from the
        // larger. A failed ASSERT leaves only this lambda, at the first bad row.
        auto expectSolved = [&] {
            for (size_t i = 0; i < m; ++i) {
                double row = 0;
                for (size_t j = 0; j < m; ++j) row += r[i > j ? i - j : j - i] * x[j];
                ASSERT_NEAR(row, b[i], 1e-9 * (1 + std::fabs(b[i]))) << "m " << m << " row " << i;
            }
        };
        for (double& v : b) v = noise(rng);
        ASSERT_TRUE(rq::stages::SolveToeplitz(r, b, x));
        expectSolved();
        // One kept system serves several right-hand sides, as the latency search uses it.
        const rq::stages::ToeplitzSystem system(r);
        for (int rhs = 0; rhs < 2; ++rhs) {
            for (double& v : b) v = noise(rng);
            ASSERT_TRUE(system.Solve(b, x));
            expectSolved();
        }
    }
    // An all-zero matrix has no solution for this right-hand side, and the solver must say so by
    // returning false.
    std::vector<double> zero{0.0, 0.0}, b{1.0, 1.0}, x(2);
    EXPECT_FALSE(rq::stages::SolveToeplitz(zero, b, x));
}
