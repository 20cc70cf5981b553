// The FIR wizard's designer on simulated loudspeakers: its corrections measured again through the
// simulated card, and each of its parameters moving the design the way its header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/RoomEqFixture.h"
#include "WizardView.h"
#include "platform/audio/FirDesigner.h"
#include "platform/audio/IrView.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Fft.h"
#include "platform/roomeq/Stages.h"

using namespace roomeq_test;
using platform::audio::FirDesigner;
namespace dsp = platform::dsp;

namespace {

// The wizard's defaults: window 5.0 ms, latency 4 ms, 250..10000 Hz, precision 10, 20 dB boost;
// smoothing "Magn && Phase" over 1/5 octave with an 8 dB threshold.
FirDesigner::Params Defaults(const std::vector<double>& capture, int32_t windowUs = 5000) {
    FirDesigner::Params p;
    p.windowedIr = platform::audio::IrView::window(capture, 1, windowUs);
    p.smoothType = 2;
    p.smoothWidthIndex = 1;
    return p;
}

struct Target {
    std::vector<FirDesigner::Band> bands;  // the rest at 0 dB
    int32_t smoothing = 0;
};
Target Bell(double hz, double gainDb, double q) { return {{{0, gainDb, hz, q}}, 0}; }

// As a calculation calls it: new designer, initialisation, mode, ten bands, compute, target
// smoothing, compute again.
int32_t Calculate(FirDesigner& d, const FirDesigner::Params& p, const Target& t, int32_t mode = 0) {
    int32_t bands = 0, taps = 0;
    d.initialise(1, bands, taps);
    EXPECT_EQ(bands, 10);
    EXPECT_EQ(taps, 1024);
    d.setMode(mode);
    for (int32_t i = 0; i < 10; ++i) {
        FirDesigner::Band b{0, 0.0, 1000.0, 1.0};
        if (size_t(i) < t.bands.size()) b = t.bands[size_t(i)];
        d.setBand(i, b);
    }
    d.compute(p);
    d.setTargetSmoothing(t.smoothing);
    return d.compute(p);
}

// The taps as the device holds them: 24 bits over +-4.
std::vector<double> Quantised(std::vector<double> taps) {
    const double step = 4.0 / 8388608.0;
    for (double& t : taps) t = std::nearbyint(t / step) * step;
    return taps;
}

std::vector<double> ThroughTaps(const std::vector<double>& room, const std::vector<double>& taps) {
    rq::ZazResult zaz;
    zaz.firTaps = taps;
    return Corrected(room, zaz, rq::CorrectionType::Fir);
}

// Gain (dB) of x at each frequency, by a transform of its own.
std::vector<double> GainDb(const std::vector<double>& x, const std::vector<double>& hz) {
    size_t n = 1;
    while (n < x.size() || n < 65536) n <<= 1;
    std::vector<double> padded(n, 0.0);
    std::copy(x.begin(), x.end(), padded.begin());
    const std::vector<rq::Complex> bins = rq::ForwardReal(padded);
    std::vector<double> out;
    for (double f : hz) {
        const size_t k = size_t(std::lround(f * double(n) / 48000.0));
        out.push_back(20.0 * std::log10(std::max(std::abs(bins[k]), 1e-15)));
    }
    return out;
}

std::vector<double> LogPoints(double lo, double hi) { return rq::stages::LogGrid(lo, hi, 24); }

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / double(v.size());
}

// Where a flat target lies on the IR's scale: the drawn target's offset for this IR.
double FlatTargetDb(const std::vector<double>& capture) {
    FirDesigner d;
    Calculate(d, Defaults(capture), {});
    return d.targetMagnDb().front();
}

double At(const std::vector<double>& curve, const std::vector<double>& hz, double f) {
    const size_t k = size_t(std::lower_bound(hz.begin(), hz.end(), f) - hz.begin());
    return curve[std::min(k, curve.size() - 1)];
}

}  // namespace

// Through the wizard's own calls on eight near-field loudspeakers with a crossover: designed,
// stored in 24 bits, played and measured again.
TEST(FirDesigner, CorrectsNearFieldLoudspeakersToTheTarget) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::Lr4Speaker, seed);
        const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, seed);
        FirDesigner d;
        ASSERT_NE(Calculate(d, Defaults(capture), Bell(1000, -2, 1.0)), FirDesigner::kRefused);
        ASSERT_EQ(d.taps().size(), 1024u);
        const std::vector<double> corrected = ThroughTaps(room, Quantised(d.taps()));
        const std::vector<double> remeasured = Measure(corrected, seed + 9, 1500);

        // Judged as the wizard shows it: cut with its 5 ms window, smoothed 1/5 octave.
        const rq::VerifyResult after = WizardView(remeasured, 0.2);
        const Stats magnitude = Deviation(after.smoothMagn, BellOnAxisC(1000, -2, 1.0), 250, 10000, true);
        EXPECT_LE(magnitude.max, 0.75);
        const double before = 2.0 * ExcessDelay(WizardView(capture, 1.0 / 3), 500, 5000).max;
        const double excess = 2.0 * ExcessDelay(WizardView(remeasured, 1.0 / 3), 500, 5000).max;
        EXPECT_GT(before, 0.25);
        EXPECT_LE(excess, 0.15);
        RecordProperty("magnitude_" + std::to_string(seed), std::to_string(magnitude.max));
        RecordProperty("excess_delay_" + std::to_string(seed), std::to_string(excess));
        EXPECT_LE(PreRingingDb(corrected), -40.0);
    }
}

// At zero adjust 0 the corrected response keeps the loudspeaker's level (its mean over 200 Hz..
// 2 kHz), the target's shape on it; zero adjust moves that level by its value.
TEST(FirDesigner, ZeroAdjustMovesTheCorrectedLevel) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 2);
    const std::vector<double> band = LogPoints(300, 2000);  // inside the correction range
    std::vector<double> level;
    std::vector<double> ir;
    for (double zero : {0.0, 3.0, -6.0}) {
        SCOPED_TRACE(zero);
        FirDesigner d;
        FirDesigner::Params p = Defaults(capture);
        p.zeroAdjustDb = zero;
        ASSERT_EQ(Calculate(d, p, Bell(1000, -2, 1.0)), FirDesigner::kDone);
        ir = p.windowedIr;
        level.push_back(Mean(GainDb(ThroughTaps(ir, Quantised(d.taps())), band)));
        // The drawn target lies on the corrected response.
        EXPECT_NEAR(At(d.targetMagnDb(), d.magnFreqHz(), 1000), At(d.irFirMagnDb(), d.magnFreqHz(), 1000), 0.75);
    }
    std::vector<double> target;
    for (double f : band) target.push_back(dsp::BiquadMagnitudeDb(dsp::DesignPeakingBiquad(1000, 1.0, -2), f));
    // The level the engine keeps: the log-weighted mean over 200 Hz..2 kHz.
    EXPECT_NEAR(level[0], Mean(GainDb(ir, LogPoints(200, 2000))) + Mean(target), 0.3);
    EXPECT_NEAR(level[1] - level[0], 3.0, 0.1);
    EXPECT_NEAR(level[2] - level[0], -6.0, 0.1);
}

// A loudspeaker with a deep broad dip asks more boost than allowed: the stored taps stay within
// the limit, and the limit is used.
TEST(FirDesigner, NeverBoostsBeyondTheLimit) {
    std::vector<double> room = rq::makeRoom(rq::RoomKind::Lr4Speaker, 3);
    rq::applyBiquads({rq::designBell(2000, 1.0, -26.0)}, room);
    const std::vector<double> capture = Measure(room, 3);
    const std::vector<double> audible = LogPoints(20, 20000);
    struct Case {
        double boost;
        bool reached;  // the dip asks clearly more: the limit is given in full
    };
    for (const auto& [boost, reached] : {Case{1.0, true}, Case{6.0, true}, Case{20.0, false}}) {
        SCOPED_TRACE(boost);
        FirDesigner d;
        FirDesigner::Params p = Defaults(capture);
        p.smoothType = 0;  // no threshold: the dip is asked filled
        p.maxBoostDb = boost;
        ASSERT_NE(Calculate(d, p, {}), FirDesigner::kRefused);
        const std::vector<double> gain = GainDb(Quantised(d.taps()), audible);
        EXPECT_LE(*std::max_element(gain.begin(), gain.end()), boost + 0.05);
        if (reached) {
            EXPECT_GE(*std::max_element(gain.begin(), gain.end()), boost - 1.0);
        }
    }
}

// Gain reduced is reported when the taps had to be scaled into the device's range, not otherwise.
TEST(FirDesigner, ReportsAGainReductionOnlyWhenScaled) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 4);
    struct Case {
        const char* name;
        double zeroAdjust, boost;
        bool reduced;
    };
    for (const Case& c : {Case{"level", 0.0, 20.0, false}, Case{"30 dB up", 30.0, 30.0, true}}) {
        SCOPED_TRACE(c.name);
        FirDesigner::Params p = Defaults(capture);
        p.zeroAdjustDb = c.zeroAdjust;
        p.maxBoostDb = c.boost;
        FirDesigner d;
        const int32_t result = Calculate(d, p, {});
        double largest = 0.0;
        for (double t : d.taps()) largest = std::max(largest, std::fabs(t));
        EXPECT_EQ(result, c.reduced ? FirDesigner::kGainReduced : FirDesigner::kDone);
        if (c.reduced) EXPECT_DOUBLE_EQ(largest, 4.0 * 8388607.0 / 8388608.0);
        else EXPECT_LT(largest, 4.0);
    }
}

TEST(FirDesigner, LargestTapSitsAtTheLatency) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 5);
    for (double latency : {2.0, 4.0, 10.0}) {
        SCOPED_TRACE(latency);
        FirDesigner::Params p = Defaults(capture);
        p.latencyMs = latency;
        FirDesigner d;
        Calculate(d, p, Bell(1000, -2, 1.0));
        const auto& taps = d.taps();
        const long peak = long(std::max_element(taps.begin(), taps.end(), [](double a, double b) {
                                   return std::fabs(a) < std::fabs(b);
                               }) - taps.begin());
        EXPECT_LE(std::labs(peak - std::lround(latency * 48)), 2);
        EXPECT_EQ(d.latencySamples(), std::lround(latency * 48));
    }
}

// The result arrays the wizard's graphs take.
TEST(FirDesigner, ResultArraysSpanTheGraphs) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 1);
    FirDesigner d;
    const FirDesigner::Params p = Defaults(capture);
    Calculate(d, p, Bell(1000, -2, 1.0));
    const auto& hz = d.magnFreqHz();
    ASSERT_GT(hz.size(), 100u);
    EXPECT_LT(hz.front(), 20.0);
    EXPECT_GT(hz.back(), 20000.0);
    EXPECT_TRUE(std::is_sorted(hz.begin(), hz.end()));
    EXPECT_EQ(d.groupDelayFreqHz(), hz);
    for (const auto* curve : {&d.firMagnDb(), &d.irFirMagnDb(), &d.firGroupDelayMs(), &d.irFirGroupDelayMs()})
        EXPECT_EQ(curve->size(), hz.size());
    EXPECT_EQ(d.targetMagnDb().size(), hz.size());
    ASSERT_EQ(d.firTimeMs().size(), 1024u);
    EXPECT_DOUBLE_EQ(d.firTimeMs()[48], 1.0);

    // IR x FIR: the IR's peak at sample 4096, the samples those of the convolution.
    ASSERT_EQ(d.irFirSamples().size(), 16384u);
    ASSERT_EQ(d.irFirTimeMs().size(), 16384u);
    EXPECT_DOUBLE_EQ(d.irFirTimeMs()[4096], 0.0);
    const auto& ir = p.windowedIr;
    const size_t peak = size_t(std::max_element(ir.begin(), ir.end(), [](double a, double b) {
                                   return std::fabs(a) < std::fabs(b);
                               }) - ir.begin());
    for (size_t n : {4096u, 4096u + 192u, 4200u, 5000u}) {
        double y = 0;
        const size_t at = peak - 4096 + n;
        for (size_t k = 0; k < 1024 && k <= at; ++k) y += ir[at - k] * d.taps()[k];
        EXPECT_NEAR(d.irFirSamples()[n], y / std::fabs(ir[peak]), 1e-9) << n;
    }
    // The corrected response peaks where the latency puts it.
    const auto& y = d.irFirSamples();
    const long corrected = long(std::max_element(y.begin(), y.end(), [](double a, double b) {
                                    return std::fabs(a) < std::fabs(b);
                                }) - y.begin());
    EXPECT_LE(std::labs(corrected - (4096 + 192)), 4);
}

TEST(FirDesigner, RefusesWhatIsNoImpulseResponse) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 1);
    struct Case {
        const char* name;
        FirDesigner::Params params;
    };
    FirDesigner::Params empty = Defaults(capture), silent = empty, broken = empty, rate = empty;
    empty.windowedIr.clear();
    std::fill(silent.windowedIr.begin(), silent.windowedIr.end(), 0.0);
    broken.windowedIr[4800] = std::nan("");
    rate.sampleRate = 44100;
    for (const Case& c : {Case{"empty", empty}, Case{"silent", silent}, Case{"not finite", broken}, Case{"rate", rate}}) {
        SCOPED_TRACE(c.name);
        FirDesigner d;
        Calculate(d, Defaults(capture), {});
        ASSERT_EQ(d.taps().size(), 1024u);
        EXPECT_EQ(d.compute(c.params), FirDesigner::kRefused);
        EXPECT_TRUE(d.taps().empty());
        EXPECT_TRUE(d.irFirSamples().empty());
    }
}

// Each parameter moves the design as the header says it does.
TEST(FirDesigner, ParametersMoveTheDesignTheirStatedWay) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 6);
    const std::vector<double> band = LogPoints(400, 6000);
    auto firGain = [&](const FirDesigner& d) { return GainDb(d.taps(), band); };
    const double flat = FlatTargetDb(capture);

    {
        SCOPED_TRACE("precision: p/10 of the way");
        FirDesigner full, half;
        FirDesigner::Params p = Defaults(capture);
        Calculate(full, p, Bell(1500, -6, 1.0));
        p.precision = 5;
        Calculate(half, p, Bell(1500, -6, 1.0));
        const std::vector<double> a = firGain(full), b = firGain(half);
        double along = 0, whole = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            along += a[i] * b[i];
            whole += a[i] * a[i];
        }
        EXPECT_NEAR(along / whole, 0.5, 0.1);
    }
    {
        SCOPED_TRACE("target smoothing: a narrow band asked broader and shallower");
        const Target narrow = Bell(1000, -8, 8.0);
        double shown[3], asked[3];
        for (int32_t mode = 0; mode < 3; ++mode) {
            FirDesigner d;
            Target t = narrow;
            t.smoothing = mode;
            Calculate(d, Defaults(capture), t);
            shown[mode] = At(d.targetMagnDb(), d.magnFreqHz(), 1000) - flat;
            asked[mode] = GainDb(d.taps(), {1000})[0] - Mean(GainDb(d.taps(), {600, 1600}));
        }
        EXPECT_NEAR(shown[0], -8.0, 0.2);
        EXPECT_GT(shown[1], shown[0] + 1.0);
        EXPECT_GT(shown[2], shown[1] + 1.0);
        EXPECT_GT(asked[1], asked[0] + 1.0);
        EXPECT_GT(asked[2], asked[1] + 1.0);
    }
    {
        SCOPED_TRACE("high and low shelves: the device's own");
        FirDesigner d;
        Target t{{{1, 4.0, 3000.0, 0.7}, {2, -3.0, 300.0, 0.7}}, 0};
        Calculate(d, Defaults(capture), t);
        const auto hi = dsp::DesignShelvingBiquad(3, 3000.0, 0.7, 4.0), lo = dsp::DesignShelvingBiquad(6, 300.0, 0.7, -3.0);
        for (double f : {100.0, 300.0, 1000.0, 3000.0, 12000.0}) {
            SCOPED_TRACE(f);
            EXPECT_NEAR(At(d.targetMagnDb(), d.magnFreqHz(), f) - flat,
                        dsp::BiquadMagnitudeDb(hi, f) + dsp::BiquadMagnitudeDb(lo, f), 0.15);
        }
        // The corrected response follows the shelves (judged level-free on IR x FIR).
        const double rise = At(d.irFirMagnDb(), d.magnFreqHz(), 8000) - At(d.irFirMagnDb(), d.magnFreqHz(), 1000);
        EXPECT_NEAR(rise, dsp::BiquadMagnitudeDb(hi, 8000) - dsp::BiquadMagnitudeDb(hi, 1000), 1.0);
    }
    {
        SCOPED_TRACE("live target edits show at once; the FIR waits for the next compute");
        FirDesigner d;
        Calculate(d, Defaults(capture), Bell(1000, -2, 1.0));
        const std::vector<double> taps = d.taps();
        EXPECT_NEAR(At(d.targetMagnDb(), d.magnFreqHz(), 1000) - flat, -2.0, 0.05);
        EXPECT_EQ(d.setBandGain(0, -5.0), FirDesigner::kDone);
        EXPECT_NEAR(At(d.targetMagnDb(), d.magnFreqHz(), 1000) - flat, -5.0, 0.05);
        EXPECT_EQ(d.setBandFreq(0, 2000.0), FirDesigner::kDone);
        EXPECT_NEAR(At(d.targetMagnDb(), d.magnFreqHz(), 2000) - flat, -5.0, 0.05);
        EXPECT_EQ(d.setBandType(0, 3), FirDesigner::kRefused);
        EXPECT_EQ(d.setBandQ(10, 1.0), FirDesigner::kRefused);
        EXPECT_EQ(d.taps(), taps);
    }
}

// Phase Only keeps the magnitude and straightens the excess delay.
TEST(FirDesigner, PhaseOnlyKeepsTheMagnitude) {
    const std::vector<double> room = rq::makeRoom(rq::RoomKind::Lr4Speaker, 7);
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 7);
    FirDesigner d;
    ASSERT_NE(Calculate(d, Defaults(capture), Bell(1000, -6, 1.0), 1), FirDesigner::kRefused);
    const std::vector<double> gain = GainDb(d.taps(), LogPoints(300, 8000));
    for (double g : gain) EXPECT_NEAR(g, 0.0, 0.5);
    rq::EngineSettings s = Loaded(capture);
    s.mode = 1;
    s.irWindow.automatic = false;
    s.irWindow.start1 = -0.001;
    s.irWindow.stop1 = 0.005;
    s.smoothPhase = Octaves(1.0 / 3);
    const double before = 2.0 * ExcessDelay(Verify(capture, s), 500, 5000).max;
    const double after = 2.0 * ExcessDelay(Verify(Measure(ThroughTaps(room, Quantised(d.taps())), 8, 1500), s), 500, 5000).max;
    EXPECT_LE(after, 0.5 * before);
}

// Dips deeper than the threshold below the octave envelope are filled only to that depth.
TEST(FirDesigner, ThresholdLimitsHowFarDipsAreFilled) {
    std::vector<double> room = rq::makeRoom(rq::RoomKind::Lr4Speaker, 8);
    rq::applyBiquads({rq::designBell(2500, 6.0, -15.0)}, room);
    const std::vector<double> capture = Measure(room, 8);
    double fill[3];
    const double thresholds[3] = {0.0, 5.0, 10.0};
    for (int i = 0; i < 3; ++i) {
        FirDesigner::Params p = Defaults(capture);
        p.smoothWidthIndex = 0;
        p.smoothThr = thresholds[i];
        FirDesigner d;
        Calculate(d, p, {});
        fill[i] = GainDb(d.taps(), {2500})[0] - Mean(GainDb(d.taps(), {1000, 6000}));
    }
    EXPECT_GT(fill[1], fill[0] + 2.0);
    EXPECT_GT(fill[2], fill[1] + 2.0);
    // Smoothing off: the threshold is not used, the dip is filled as far as the taps resolve it.
    FirDesigner::Params off = Defaults(capture);
    off.smoothType = 0;
    off.smoothThr = 0;
    FirDesigner d;
    Calculate(d, off, {});
    EXPECT_GT(GainDb(d.taps(), {2500})[0] - Mean(GainDb(d.taps(), {1000, 6000})), fill[0] + 4.0);
}

// A second compute with nothing changed gives the same design.
TEST(FirDesigner, RepeatedComputeIsTheSame) {
    const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, 1);
    FirDesigner d;
    const FirDesigner::Params p = Defaults(capture);
    Calculate(d, p, Bell(1000, -2, 1.0));
    const std::vector<double> first = d.taps();
    d.compute(p);
    EXPECT_EQ(d.taps(), first);
}
