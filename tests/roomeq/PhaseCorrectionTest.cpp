#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <string>

#include "tests/support/RoomEqFixture.h"
#include "platform/roomeq/Stages.h"

using namespace roomeq_test;

namespace {

// The sum of a fourth-order crossover's two outputs at 2 kHz: flat, with the phase of a
// second-order all-pass.
std::vector<double> Lr4AllPass() {
    std::vector<double> low(rq::kRoomLength, 0.0), high(rq::kRoomLength, 0.0);
    low[0] = high[0] = 0.5;
    const double q = std::sqrt(0.5);
    rq::applyBiquads({rq::designLowPass(2000, q), rq::designLowPass(2000, q)}, low);
    rq::applyBiquads({rq::designHighPass(2000, q), rq::designHighPass(2000, q)}, high);
    for (size_t i = 0; i < low.size(); ++i) low[i] += high[i];
    return low;
}

struct Range {
    double lo, hi;
};

// Largest minus smallest group delay (ms) over the range, on the 1/96-octave grid.
double Ripple(const std::vector<double>& groupDelay, Range r) {
    const Stats spread = Deviation(groupDelay, std::vector<double>(groupDelay.size(), 0.0), r.lo, r.hi, true);
    return 2.0 * spread.max;  // the largest distance from the mean, both ways at most
}

rq::EngineSettings PhaseSetup(const std::vector<double>& capture, double start, double stop, int taps, double latencyMs,
                              Range range, double smoothing) {
    rq::EngineSettings s = Loaded(capture);
    s.mode = 1;
    s.irWindow.automatic = false;
    s.irWindow.start1 = start;
    s.irWindow.stop1 = stop;
    s.smoothMagn = Octaves(smoothing);
    s.smoothPhase = Octaves(smoothing);
    for (rq::CorrRangeSettings* c : {&s.corrMagn, &s.corrPhase}) {
        c->on = true;
        c->autoRange = false;
        c->userMin = range.lo;
        c->userMax = range.hi;
    }
    s.maxBoost = 6;
    s.fir.taps = taps;
    s.fir.autoLatency = false;
    s.fir.latencyMs = latencyMs;
    return s;
}

double ExcessDelayRms(const rq::VerifyResult& v, double lo, double hi) { return ExcessDelay(v, lo, hi).rms; }

}  // namespace

TEST(PhaseCorrection, StraightensACrossoverAllPass) {
    const std::vector<double> room = Lr4AllPass();
    const std::vector<double> capture = Measure(room, 3);
    const Range band{300, 6000};
    for (int latency : {48, 96, 192, 384}) {
        SCOPED_TRACE(latency);
        const rq::EngineSettings s = PhaseSetup(capture, -0.005, 0.01, 1024, latency / 48.0, band, 0.0);
        const rq::EngineResults r = Design(s);
        EXPECT_EQ(r.zaz->latencySamples, latency);
        const rq::VerifyResult before = Verify(capture, s);
        const rq::VerifyResult after = Verify(Measure(Corrected(room, *r.zaz, rq::CorrectionType::Fir), 4, 800), s);
        // The delay at the band's low edge keeps what the short cut does to it there.
        EXPECT_GT(Ripple(before.groupDelay, band), 0.2);
        EXPECT_LE(Ripple(after.groupDelay, band), 0.7 * Ripple(before.groupDelay, band));
        EXPECT_LE(Ripple(after.groupDelay, {600, 6000}), 0.075);
        EXPECT_LE(Deviation(after.magn, std::vector<double>(after.magn.size(), 0.0), band.lo, band.hi, true).max, 0.5);
    }
}

TEST(PhaseCorrection, NearFieldLoudspeakerMagnitudeAndPhase) {
    double worstMagnitude = 0.0, worstRippleShare = 0.0, worstExcess = 0.0, worstPreRinging = -1e9;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::Lr4Speaker, seed);
        const std::vector<double>& capture = SharedCapture(rq::RoomKind::Lr4Speaker, seed);
        rq::EngineSettings s = PhaseSetup(capture, -0.001, 0.005, 1024, 4.0, {250, 10000}, 0.2);
        rq::PeqFilter bell;
        bell.on = true;
        bell.frequency = 1000;
        bell.gain = -2;
        bell.q = 1.0;
        s.target.filters = {bell};
        const rq::EngineResults r = Design(s);
        const std::vector<double> corrected = Corrected(room, *r.zaz, rq::CorrectionType::Fir);
        rq::EngineSettings third = s;
        third.smoothPhase = Octaves(0.333);
        const std::vector<double> remeasured = Measure(corrected, seed + 9, 1500);
        const rq::VerifyResult before = Verify(capture, third);
        const rq::VerifyResult after = Verify(remeasured, third);
        const rq::VerifyResult afterMagn = Verify(remeasured, s);
        const double magnitude = Deviation(afterMagn.smoothMagn, *r.targetMagn, 250, 10000).max;
        EXPECT_LE(magnitude, 0.75);
        const double rippleBefore = Ripple(before.smoothGroupDelay, {500, 5000});
        const double rippleAfter = Ripple(after.smoothGroupDelay, {500, 5000});
        EXPECT_LE(rippleAfter, 0.6 * rippleBefore);
        // The total delay above keeps what the magnitude asks for (the target's bell is minimum
        // phase too); the phase correction is judged on the excess delay: 0.33 -> 0.04 ms reached,
        // pre-echo -46.5 dB.
        const double excessBefore = 2.0 * ExcessDelay(before, 500, 5000).max;
        const double excessAfter = 2.0 * ExcessDelay(after, 500, 5000).max;
        EXPECT_GT(excessBefore, 0.25);
        EXPECT_LE(excessAfter, 0.15);
        const double preRinging = PreRingingDb(corrected);
        EXPECT_LE(preRinging, -40.0);
        worstMagnitude = std::max(worstMagnitude, magnitude);
        worstRippleShare = std::max(worstRippleShare, rippleAfter / rippleBefore);
        worstExcess = std::max(worstExcess, excessAfter);
        worstPreRinging = std::max(worstPreRinging, preRinging);
    }
    RecordProperty("worst_magnitude_db", std::to_string(worstMagnitude));
    RecordProperty("worst_ripple_share", std::to_string(worstRippleShare));
    RecordProperty("worst_excess_delay_ms", std::to_string(worstExcess));
    RecordProperty("worst_pre_ringing_db", std::to_string(worstPreRinging));
}

// The mean of a - b over lo..hi Hz (signed: a level offset, which the spread tests above hide).
double MeanOffset(const std::vector<double>& a, const std::vector<double>& b, double lo, double hi) {
    double sum = 0.0, count = 0.0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
        const double f = 24000.0 * double(k) / double(a.size() - 1);
        if (f < lo || f > hi) continue;
        sum += a[k] - b[k];
        count += 1.0;
    }
    return count > 0.0 ? sum / count : 0.0;
}

// A measured room with nothing changed but the phase options: the phase-correction range is on
// by default, so this is what a user gets before touching anything. The response is unsmoothed
// by default, so single narrow dips stay; the level and the trend must be right.
TEST(PhaseCorrection, DefaultSettingsCorrectAMeasuredRoom) {
    struct Case {
        const char* name;
        bool minimumPhase, autoLatency;
    };
    std::vector<uint64_t> seeds{17};  // a room this table first ran on, then the shared ones
    seeds.insert(seeds.end(), std::begin(kRoomSeeds), std::end(kRoomSeeds));
    for (uint64_t seed : seeds) {
        const std::vector<double>& capture = MeasuredMixedRoom(seed);
        for (const Case& c : {Case{"defaults", false, true}, Case{"minimum phase", true, false}}) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            rq::EngineSettings s = Loaded(capture);
            s.fir.minimumPhase = c.minimumPhase;
            s.fir.autoLatency = c.autoLatency;
            const rq::EngineResults r = Design(s);
            ASSERT_TRUE(r.zaz && r.targetPostEqMagn && r.irCs);
            if (c.minimumPhase) {
                EXPECT_LE(r.zaz->latencySamples, 12);
            }
            const std::vector<double> zero(r.zaz->correction.magn.size(), 0.0);
            // The room sits near 0 dB in the band and its unsmoothed dips are filled up to the
            // boost limit, so the correction's mean level may rise but never sink well below unity.
            EXPECT_GE(MeanOffset(r.zaz->correction.magn, zero, 1000, 4000), -3.0);
            // Within 3.3 dB: -3.06 in room 23 at 3-8 kHz, where the correction (its end brought
            // below -41 dB) fills more of the unsmoothed notches, 7.8 dB of mean gain over
            // 300-3000 Hz against 5.9 before, and the prediction's normalisation on its 200 Hz-2 kHz
            // power takes that off the rest; its deviation from the target fell, rms 5.8 -> 5.1 dB.
            // -3.28 in room 7 at minimum phase, since its automatic range starts near the
            // loudspeaker's roll-off (about 32 Hz) instead of at a dip above it (47 Hz).
            for (auto [lo, hi] : {std::pair{300.0, 3000.0}, std::pair{3000.0, 8000.0}}) {
                SCOPED_TRACE(lo);
                EXPECT_NEAR(MeanOffset(r.zaz->irCsEq.magn, *r.targetPostEqMagn, lo, hi), 0.0, 3.3);
            }
        }
    }
}

// Phase correction of a room at the listening position: the excess phase comes from the diffuse
// tail, and undoing it fully makes a pre-echo of -24 to -34 dB. The fit pays for the pre-echo of
// the corrected room, so it keeps it within its budget (-43.2 to -44.7 dB in every room here) and
// the magnitude stays corrected. What the budget leaves of the excess delay to undo varies: 5.2 to
// 13.2 % of its rms on nine of these sixteen rooms (undoing one share of the excess phase
// everywhere reached 1.8 to 4.2 %). A phase correction never leaves more than the room had.
// Named exceptions, rooms 1, 3, 5, 8, 44, 58 and 71: 1.2, 4.0, 0.9, 4.8, 4.7, 2.0 and 1.3 %. The
// budget does not bind there: with no pre-echo limit at all rooms 1, 5 and 71 still gain under
// 2 %, and a smooth phase that the taps ahead of the delay can follow gains no more. Their excess
// delay sits below 600 Hz, where undoing it takes more look-ahead than 1024 taps can give beside
// the magnitude correction (a delay of 360 samples gains up to 6 % more, still under 5 % in rooms
// 1 and 71, and the magnitude then misses its bounds in rooms 5 and 11). Room 5 is held by the
// magnitude correction itself, which adds 5 % of excess delay there (the cut of the corrected
// room ends on a changed tail): its phase design takes that back only with a quarter more
// look-ahead, to 0.9 % below the room's own, a narrow margin.
TEST(PhaseCorrection, RoomPhaseKeepsThePreEchoWithinItsBudget) {
    double worstPreRinging = -1e9, worstExcessShare = 0.0, worstMax = 0.0, worstRms = 0.0, worstPrediction = 0.0;
    for (uint64_t seed : kRoomSeeds) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        const std::vector<double>& capture = MeasuredMixedRoom(seed);
        rq::EngineSettings s = RoomSettings(capture);
        s.corrPhase.on = true;
        // The room's phase over the whole range up to 2 kHz (the automatic range takes it only
        // where the taps are 32 periods long).
        s.corrPhase.autoRange = false;
        s.corrPhase.userMin = 300.0;
        s.corrPhase.userMax = 2000.0;
        s.fir.taps = 1024;
        s.fir.autoLatency = true;
        const rq::EngineResults r = Design(s);
        ASSERT_TRUE(r.zaz && r.targetMagn);
        EXPECT_LE(r.rangePhase.autoMax, 2000.0);
        // A phase design, not the minimum-phase one it falls back to when the phase cannot be had.
        EXPECT_GE(r.zaz->latencySamples, 48);
        const std::vector<double> corrected = Corrected(room, *r.zaz, rq::CorrectionType::Fir);
        const double preRinging = PreRingingDb(corrected);
        EXPECT_LE(preRinging, -40.0);
        const rq::VerifyResult before = Verify(capture, s);
        const rq::VerifyResult after = Verify(Measure(corrected, seed + 1000, 987), s);
        const double excessShare = ExcessDelayRms(after, 300, 2000) / ExcessDelayRms(before, 300, 2000);
        const bool smallGain = seed == 1 || seed == 3 || seed == 5 || seed == 8 || seed == 44 || seed == 58 ||
                               seed == 71;
        EXPECT_LE(excessShare, smallGain ? 1.0 : 0.95);
        const Stats flat = Deviation(after.smoothMagn, *r.targetMagn, 300, 8000);
        EXPECT_LE(flat.max, 3.0);
        EXPECT_LE(flat.rms, 0.5);
        const double prediction = Deviation(r.zaz->irCsEq.magn, after.smoothMagn, 300, 8000).max;
        EXPECT_LE(prediction, 0.1);
        worstPreRinging = std::max(worstPreRinging, preRinging);
        if (!smallGain) worstExcessShare = std::max(worstExcessShare, excessShare);
        worstMax = std::max(worstMax, flat.max);
        worstRms = std::max(worstRms, flat.rms);
        worstPrediction = std::max(worstPrediction, prediction);
    }
    RecordProperty("worst_pre_ringing_db", std::to_string(worstPreRinging));
    RecordProperty("worst_excess_delay_share", std::to_string(worstExcessShare));
    RecordProperty("worst_max_db", std::to_string(worstMax));
    RecordProperty("worst_rms_db", std::to_string(worstRms));
    RecordProperty("worst_prediction_db", std::to_string(worstPrediction));
}

// The same on the rooms with deep narrow dips, where the boost limit binds and the boost guard
// designs again with more weight where the taps overshoot: the refit it keeps pays for its
// pre-echo as the design it replaces did (once it was left unpaid, on a matrix already freed, and
// rooms 2, 6 and 8 rang ahead at -17 to -22 dB), so the budget and the limit hold together:
// -42.5 to -47.2 dB here.
TEST(PhaseCorrection, DipRoomsKeepThePreEchoBudgetAndTheLimit) {
    for (uint64_t seed : kDipRoomSeeds) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomDips, seed);
        rq::EngineSettings s = RoomSettings(SharedCapture(rq::RoomKind::RoomDips, seed));
        s.corrPhase.on = true;
        s.corrPhase.autoRange = false;
        s.corrPhase.userMin = 300.0;
        s.corrPhase.userMax = 2000.0;
        s.fir.taps = 1024;
        s.fir.autoLatency = true;
        const rq::EngineResults r = Design(s);
        ASSERT_TRUE(r.zaz);
        const double preRinging = PreRingingDb(Corrected(room, *r.zaz, rq::CorrectionType::Fir));
        EXPECT_LE(preRinging, -40.0);
        const std::vector<double> gain = rq::stages::FirMagnitudeDb(r.zaz->firTaps);
        const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
        double peak = -1e9;
        for (size_t k = 0; k < gain.size(); ++k)
            if (freq[k] >= 20.0 && freq[k] <= 20000.0) peak = std::max(peak, gain[k]);
        EXPECT_LE(peak, s.maxBoost + 0.05);
    }
}

// The excess delay's spread as a phase correction is judged, against the group delay of all-pass
// sections written out from their poles: (1 - r^2) / |e^jw - p|^2 per pole. A minimum-phase factor
// (a dip whose own delay strays by 0.2 ms rms) and a pure delay add nothing to it.
TEST(PhaseCorrection, ExcessDelaySpreadOfAllPassSections) {
    struct Case {
        const char* name;
        double radius, poleHz;  // radius 0: no all-pass section
        double lo, hi;           // weighted band
        double zeroRadius, zeroHz;  // minimum-phase factor: a pair of zeros inside the unit circle (0: none)
        int delay;               // samples
    };
    const Case cases[] = {
        {"section at 500 Hz", 0.99, 500, 300, 2000, 0.0, 0, 0},
        {"sharper at 1 kHz, delayed", 0.995, 1000, 300, 2000, 0.0, 0, 120},
        {"with a minimum-phase dip at 1.5 kHz", 0.99, 700, 200, 3000, 0.97, 1500, 0},
        {"minimum phase alone, delayed", 0.0, 0, 300, 2000, 0.97, 800, 240},
    };
    const size_t bins = rq::kBinsB;
    const std::vector<double> f = rq::stages::AxisFrequencies(bins);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double theta = 2.0 * std::numbers::pi * c.poleHz / rq::kSampleRate;
        const double a1 = -2.0 * c.radius * std::cos(theta), a2 = c.radius * c.radius;
        std::vector<rq::Complex> response(bins);
        std::vector<double> weight(bins, 0.0);
        double total = 0.0, mean = 0.0;
        std::vector<double> truth(bins, 0.0);
        for (size_t k = 0; k < bins; ++k) {
            const double w = 2.0 * std::numbers::pi * f[k] / rq::kSampleRate;
            const rq::Complex z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
            rq::Complex h = c.radius > 0.0 ? (a2 + a1 * z1 + z2) / (1.0 + a1 * z1 + a2 * z2) : rq::Complex(1.0, 0.0);
            const double phi = 2.0 * std::numbers::pi * c.zeroHz / rq::kSampleRate;
            h *= (1.0 - 2.0 * c.zeroRadius * std::cos(phi) * z1 + c.zeroRadius * c.zeroRadius * z2) * std::polar(1.0, -w * c.delay);
            response[k] = h;
            if (f[k] < c.lo || f[k] > c.hi) continue;
            weight[k] = 1.0;
            double samples = 0.0;
            for (double sign : {1.0, -1.0})
                if (c.radius > 0.0) samples += (1.0 - a2) / std::norm(std::polar(1.0, w) - std::polar(c.radius, sign * theta));
            truth[k] = samples / rq::kSampleRate;
            total += 1.0 / f[k];
            mean += truth[k] / f[k];
        }
        mean /= total;
        double expected = 0.0;
        for (size_t k = 0; k < bins; ++k)
            if (weight[k] > 0.0) expected += (truth[k] - mean) * (truth[k] - mean) / f[k];
        expected = std::sqrt(expected / total);
        const double spread = rq::stages::ExcessDelaySpread(response, std::vector<double>(bins, 0.0), weight);
        EXPECT_NEAR(spread, expected, 0.005 * expected + 1e-9);
        if (c.radius > 0.0) {
            EXPECT_GT(spread, 1e-4);  // a tenth of a millisecond at least
        }
    }
    // Nothing weighted, or a response too short to have a delay: no spread.
    EXPECT_EQ(rq::stages::ExcessDelaySpread(std::vector<rq::Complex>(bins, 1.0), std::vector<double>(bins, 0.0),
                                            std::vector<double>(bins, 0.0)),
              0.0);
    EXPECT_EQ(rq::stages::ExcessDelaySpread({}, {}, {}), 0.0);
}

// The pre-echo penalty against the normal equations written out in full: the penalty's matrix
// summed from its definition (energy of response * taps from 100 ms to 1 ms ahead of the delay,
// over the taps that reach there) and the Toeplitz matrix from its first column. A system of
// room-filter size keeps its factors, and the penalty takes the inverse's leading block from
// them; a longer one does not, and the block comes from the inverse's first column. A penalty
// made for one known weight is factored for it, and still solves at any other; a penalty of the
// same system, response and delay as the one before shares its reduced block, and one whose
// matrix or response differs does not.
TEST(PreEchoPenalty, SolvesThePenalisedNormalEquations) {
    for (const int n : {160, 2100}) {
        SCOPED_TRACE(n);
        std::mt19937 rng(5);
        std::normal_distribution<double> noise;
        // Taps 0..62 reach the pre-echo, and 24 more through the response's lead ahead of its peak.
        const int delay = 110, reach = delay - 47 + 24;
        std::vector<double> seq(300), r(n, 0.0), b(n);
        for (double& v : seq) v = noise(rng);
        for (int k = 0; k < n; ++k)
            for (size_t i = 0; i + size_t(k) < seq.size(); ++i) r[size_t(k)] += seq[i] * seq[i + size_t(k)];
        for (double& v : b) v = noise(rng);
        // The same fit with other weights: a refit's matrix.
        std::vector<double> reweighted = r;
        for (int k = 0; k < n; ++k) reweighted[size_t(k)] *= 1.0 + 0.3 * std::exp(-k / 20.0);
        // A decaying response with a little before its peak (wrapped to the end), and another.
        std::vector<double> h(rq::kSizeB, 0.0), other(rq::kSizeB, 0.0);
        h[0] = 1.0;
        for (int i = 1; i < 3000; ++i) h[size_t(i)] = 0.3 * noise(rng) * std::exp(-i / 400.0);
        for (int i = 1; i < 30; ++i) h[h.size() - size_t(i)] = 0.01 * noise(rng);
        for (size_t i = 0; i < h.size(); ++i) other[i] = h[i] * (i % 2 ? 0.5 : 1.0);
        const std::vector<rq::Complex> response = rq::ForwardReal(h), otherResponse = rq::ForwardReal(other);
        auto penaltyMatrix = [&](const std::vector<double>& of) {
            auto at = [&](long i) { return of[size_t(((i % rq::kSizeB) + rq::kSizeB) % rq::kSizeB)]; };
            std::vector<double> q(size_t(reach) * reach, 0.0);
            for (int i = 0; i < reach; ++i)
                for (int j = 0; j < reach; ++j)
                    for (long m = delay - 4800; m <= delay - 48; ++m) q[size_t(i) * reach + j] += at(m - i) * at(m - j);
            return q;
        };
        const std::vector<double> q = penaltyMatrix(h), otherQ = penaltyMatrix(other);

        struct Case {
            const char* name;
            const std::vector<double>* column;
            const std::vector<rq::Complex>* response;
            const std::vector<double>* q;
            std::optional<double> oneWeight;
        };
        // In this order: the second and fourth find the block the one before them left.
        const Case cases[] = {
            {"many weights", &r, &response, &q, std::nullopt},
            {"many weights, same system again", &r, &response, &q, std::nullopt},
            {"other weights", &reweighted, &response, &q, std::nullopt},
            {"other response", &reweighted, &otherResponse, &otherQ, std::nullopt},
            {"one weight known", &reweighted, &response, &q, 1.0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto preEnergy = [&](const std::vector<double>& taps) {
                double e = 0;
                for (int i = 0; i < reach; ++i)
                    for (int j = 0; j < reach; ++j) e += taps[size_t(i)] * (*c.q)[size_t(i) * reach + j] * taps[size_t(j)];
                return e;
            };
            const std::vector<double>& column = *c.column;
            const rq::stages::ToeplitzSystem system(column);
            std::vector<double> plain(n);
            ASSERT_TRUE(system.Solve(b, plain));
            const rq::stages::PreEchoPenalty penalty(system, *c.response, delay, c.oneWeight);
            ASSERT_TRUE(penalty.ok());
            // (T + w S Q S') taps = rhs, row by row.
            auto expectSolves = [&](const std::vector<double>& rhs, double weight, const std::vector<double>& taps) {
                ASSERT_EQ(taps.size(), size_t(n));
                for (int i = 0; i < n; ++i) {
                    double row = 0.0;
                    for (int j = 0; j < n; ++j) row += column[size_t(std::abs(i - j))] * taps[size_t(j)];
                    if (i < reach)
                        for (int j = 0; j < reach; ++j) row += weight * (*c.q)[size_t(i) * reach + j] * taps[size_t(j)];
                    ASSERT_NEAR(row, rhs[size_t(i)], 1e-7 * (1.0 + std::fabs(rhs[size_t(i)]))) << "row " << i;
                }
            };
            double last = preEnergy(plain);
            for (double relative : {1e-3, 1.0, 1e3}) {
                SCOPED_TRACE(relative);
                const double weight = relative * penalty.scale();
                std::vector<double> taps;
                double reported = 0.0;
                ASSERT_TRUE(penalty.Solve(plain, weight, taps, &reported));
                ASSERT_NO_FATAL_FAILURE(expectSolves(b, weight, taps));
                const double energy = preEnergy(taps);
                EXPECT_NEAR(reported, weight * energy, 1e-6 * weight * energy);
                // A heavier penalty never leaves more pre-echo.
                EXPECT_LT(energy, last);
                last = energy;
            }
            std::vector<double> same;
            ASSERT_TRUE(penalty.Solve(plain, 0.0, same));
            EXPECT_EQ(same, plain);
            // A search reuses what it made of its unpenalised taps for each next weight: another
            // right-hand side (its lead differing in one tap alone, then everywhere) and the first
            // again each solve their own equations.
            std::vector<double> nearPlain = plain, nearB(n), otherB(n), otherPlain(n);
            nearPlain[size_t(reach / 2)] += 0.25;
            for (int i = 0; i < n; ++i) {
                double row = 0.0;
                for (int j = 0; j < n; ++j) row += column[size_t(std::abs(i - j))] * nearPlain[size_t(j)];
                nearB[size_t(i)] = row;
            }
            for (double& v : otherB) v = noise(rng);
            ASSERT_TRUE(system.Solve(otherB, otherPlain));
            const std::pair<const std::vector<double>*, const std::vector<double>*> turns[] = {
                {&b, &plain}, {&nearB, &nearPlain}, {&otherB, &otherPlain}, {&b, &plain}};
            for (const double relative : {1.0, 30.0})
                for (const auto& [rhs, start] : turns) {
                    SCOPED_TRACE(testing::Message() << "turn at " << relative);
                    const double weight = relative * penalty.scale();
                    std::vector<double> taps;
                    double reported = 0.0;
                    ASSERT_TRUE(penalty.Solve(*start, weight, taps, &reported));
                    ASSERT_NO_FATAL_FAILURE(expectSolves(*rhs, weight, taps));
                    EXPECT_NEAR(reported, weight * preEnergy(taps), 1e-6 * weight * preEnergy(taps));
                }
            // A search asking more weights of one block than it factors one by one is served by
            // the reduced block from then on: every weight solves its equations either way, and
            // the first weight asked again (its factor long dropped) gives the taps it gave.
            if (!c.oneWeight) {
                std::vector<double> first;
                for (int step = 0; step <= 15; ++step) {
                    SCOPED_TRACE(testing::Message() << "weight " << step);
                    const double weight = std::pow(10.0, -2.0 + 0.3 * step) * penalty.scale();
                    std::vector<double> taps;
                    ASSERT_TRUE(penalty.Solve(otherPlain, weight, taps));
                    ASSERT_NO_FATAL_FAILURE(expectSolves(otherB, weight, taps));
                    if (step == 0) first = taps;
                }
                std::vector<double> again;
                ASSERT_TRUE(penalty.Solve(otherPlain, 1e-2 * penalty.scale(), again));
                for (int i = 0; i < n; ++i) EXPECT_NEAR(again[size_t(i)], first[size_t(i)], 1e-9 * (1.0 + std::fabs(first[size_t(i)])));
            }
        }
        // No tap reaches the pre-echo when the delay is within its last millisecond.
        EXPECT_FALSE(rq::stages::PreEchoPenalty(rq::stages::ToeplitzSystem(r), response, 40).ok());
    }
}

// The meter measures on a transform only as long as the response's cut and the taps need, and
// often on one of the corrected response's head alone, and must find what PreEchoDb finds on the
// whole axis: for cuts of several lengths (transforms of 1024 to 27 648 points; the longest cut
// with the longest taps falls back to the whole axis), one that does not wrap past the axis's
// end, a response with no cut at all, taps whose peak is not where a design puts it (the window
// then wraps), and taps whose response the head does not settle.
TEST(PreEchoMeter, MeasuresWhatTheWholeAxisMeasures) {
    const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, 3);
    const int peak = rq::stages::PeakOffset(room);
    struct Case {
        const char* name;
        rq::stages::CutWindow window;
        int reference;  // where t = 0 of the cut's spectrum lies, from the peak
    };
    const Case cases[] = {{"room", {-0.02, 0.1, 25}, 0},
                          {"near field", {-0.005, 0.005, 25}, 0},
                          {"longer than a quarter", {-0.02, 0.25, 25}, 0},
                          {"long", {-0.02, 0.5, 25}, 0},
                          {"longest", {-0.1, 0.5, 25}, 0},
                          {"not wrapped", {-0.02, 0.1, 25}, -2000}};
    std::mt19937 rng(9);
    std::normal_distribution<double> noise;
    // A correction-like filter: a peak at its middle with decaying detail on both sides.
    auto filter = [&](int n, int at) {
        std::vector<double> c(size_t(n), 0.0);
        for (int i = 0; i < n; ++i) c[size_t(i)] = 0.05 * noise(rng) * std::exp(-std::abs(i - at) / 60.0);
        c[size_t(at)] = 1.0;
        return c;
    };
    // Taps with no peak of their own spread the response's energy over its whole length, and
    // taps whose largest value comes first give a response that peaks where the second does.
    std::vector<double> spreadTaps(512), latePeak = filter(512, 0);
    for (double& v : spreadTaps) v = noise(rng);
    latePeak[400] = -0.95;
    std::vector<std::vector<double>> tapSets = {filter(512, 256), filter(1024, 512), filter(300, 150), filter(4096, 2048),
                                                filter(512, 0), filter(512, 505), {0.7}, spreadTaps, latePeak};
    auto check = [&](const std::vector<rq::Complex>& response, const char* name) {
        SCOPED_TRACE(name);
        const rq::stages::PreEchoMeter meter(response);
        for (const std::vector<double>& taps : tapSets) {
            SCOPED_TRACE(taps.size());
            const double whole = rq::stages::PreEchoDb(response, taps);
            ASSERT_TRUE(std::isfinite(whole));
            const double measured = meter(taps);
            // Energies re the whole: equal to 1e-9 of themselves, or both rounding (-120 dB).
            const double a = std::pow(10.0, measured / 10.0), b = std::pow(10.0, whole / 10.0);
            EXPECT_NEAR(a, b, 1e-12 + 1e-9 * b) << measured << " against " << whole;
        }
    };
    for (const Case& c : cases) {
        const rq::stages::Cut cut = rq::stages::CutImpulse(room, peak, c.window);
        check(rq::stages::CutSpectrum(cut, peak + c.reference), c.name);
    }
    std::vector<double> spread(rq::kSizeB);
    for (double& v : spread) v = noise(rng);
    spread[0] = 40.0;
    check(rq::ForwardReal(spread), "no cut");
    // A meter kept for one response while the count of taps changes (a search over the reach
    // ahead of the delay) keeps only a few of the transforms it made, and still agrees.
    const rq::stages::Cut cut = rq::stages::CutImpulse(room, peak, cases[0].window);
    const std::vector<rq::Complex> response = rq::stages::CutSpectrum(cut, peak);
    const rq::stages::PreEchoMeter meter(response);
    for (int round = 0; round < 2; ++round)
        for (int n = 200; n <= 700; n += 20) {
            SCOPED_TRACE(testing::Message() << n << " taps, round " << round);
            const std::vector<double> taps = filter(n, n / 2);
            const double b = std::pow(10.0, rq::stages::PreEchoDb(response, taps) / 10.0);
            EXPECT_NEAR(std::pow(10.0, meter(taps) / 10.0), b, 1e-12 + 1e-9 * b);
        }
}

// The search for the least weight that passes must end where halving ends for every way the
// misses may fall (smooth, steep, a step, failed trials, all failing, all passing), from any
// start and at any rate a refit takes over from its design (2.5 to 40 a decade), and smooth
// misses must take fewer trials than halving's at the search's own rate.
TEST(PreEchoSearch, FindsTheCellHalvingFindsInFewerTrials) {
    const int cells = 256;
    const double slope = -10.0 / 32.0;  // the search's own guess: ten a decade, 32 cells a decade
    const double rates[] = {slope, -2.5 / 32.0, -40.0 / 32.0, -17.0 / 32.0};
    auto halving = [&](const std::function<double(int)>& miss, int& trials) {
        trials = 1;
        if (miss(cells) > 0.0) return cells + 1;
        int lo = 0, hi = cells;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            ++trials;
            (miss(mid) > 0.0 ? lo : hi) = mid;
        }
        return hi;
    };
    struct Case {
        std::string name;
        std::function<double(int)> miss;
        bool smooth;
    };
    std::vector<Case> cases;
    for (double at : {0.5, 1.0, 37.5, 128.2, 200.0, 255.9}) {
        for (double s : {0.5, 1.0, 3.0})
            cases.push_back({"line " + std::to_string(at) + " x" + std::to_string(s),
                             [=](int j) { return s * slope * (j - at); }, true});
        cases.push_back({"curve " + std::to_string(at),
                         [=](int j) { return 20.0 * std::tanh(slope * (j - at) / 8.0) + 0.02 * (j - at) * slope; }, true});
        cases.push_back({"step " + std::to_string(at), [=](int j) { return j < at ? 4.0 : -4.0; }, false});
        cases.push_back({"failed below " + std::to_string(at),
                         [=](int j) { return j < at ? std::numeric_limits<double>::infinity() : slope * (j - at); }, false});
        cases.push_back({"flat then falling " + std::to_string(at),
                         [=](int j) { return j < at ? 6.0 : 6.0 + 2.0 * slope * (j - at) - 0.01; }, false});
    }
    cases.push_back({"none passes", [](int) { return 3.0; }, false});
    cases.push_back({"all pass", [](int) { return -3.0; }, false});
    int smoothTrials = 0, smoothHalvingTrials = 0;
    for (const Case& c : cases) {
        for (double guess : {0.0, 64.0, 160.0, 300.0}) {
            for (double rate : rates) {
                SCOPED_TRACE(c.name + " from " + std::to_string(guess) + " at " + std::to_string(rate));
                int reference = 0, trials = 0;
                const int expected = halving(c.miss, reference);
                const int found = rq::stages::LeastPassingCell(cells, guess, rate, [&](int j) {
                    EXPECT_GE(j, 1);
                    EXPECT_LE(j, cells);
                    ++trials;
                    return c.miss(j);
                });
                EXPECT_EQ(found, expected);
                // Halving takes 9 trials at most; the search hands over to it when it does not close in.
                EXPECT_LE(trials, 2 * 9);
                if (c.smooth && rate == slope) smoothTrials += trials, smoothHalvingTrials += reference;
            }
        }
    }
    EXPECT_LT(smoothTrials, smoothHalvingTrials / 2) << smoothTrials << " against " << smoothHalvingTrials;
}

// A refit's search starts from the weight the refit before it needed, which may be more than its
// own needs: started beyond the change on misses that fall smoothly (a line at the rate given,
// or steeper or shallower, a bend), every trial passes until it crosses, and the search must
// follow the line through its trials there, not halve towards the far end of the range.
TEST(PreEchoSearch, StartedBeyondTheChangeItWalksBackAlongTheLine) {
    const int cells = 256;
    const double rate = -10.0 / 32.0;
    struct Case {
        const char* name;
        double at, guess, scale;
    };
    const Case cases[] = {
        {"a cell beyond", 150.3, 152.0, 1.0},  {"six cells beyond", 150.3, 157.0, 1.0},
        {"shallower", 140.6, 152.0, 0.6},      {"steeper", 140.6, 152.0, 1.8},
        {"twenty beyond, shallower", 120.2, 140.0, 0.7}, {"bend", 100.5, 112.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto miss = [&](int j) {
            const double x = j - c.at;
            return c.scale > 0.0 ? c.scale * rate * x : 3.0 * std::tanh(rate * x / 3.0);
        };
        int trials = 0, lowest = cells;
        const int found = rq::stages::LeastPassingCell(cells, c.guess, rate, [&](int j) {
            ++trials;
            lowest = std::min(lowest, j);
            return miss(j);
        });
        EXPECT_EQ(found, int(std::ceil(c.at)));
        EXPECT_LE(trials, 5);
        // No trial goes far below the change: halving from the assumed end went to cell 70 or so.
        EXPECT_GE(lowest, int(c.at) - 8);
    }
}

// A refit of a linear-phase correction searches the least penalty weight that keeps its
// pre-echo within the limit, starting from the weight of the design before it and stepping at
// the rate that design's pre-echo fell: where it starts and the rate it takes must not change
// where it ends. A 512-tap design of a decaying response that rings a little ahead of its peak,
// asked for a rough correction whose pre-echo passes the limit unpaid; its refit is asked again
// from several weights and rates, and each gives the same weight and the same taps, to the bit.
TEST(PreEchoSearch, ARefitEndsOnTheSameWeightFromAnyStartAndRate) {
    std::mt19937 rng(11);
    std::normal_distribution<double> noise;
    std::vector<double> h(rq::kSizeB, 0.0);
    h[0] = 1.0;
    for (int i = 1; i < 3000; ++i) h[size_t(i)] = 0.3 * noise(rng) * std::exp(-i / 400.0);
    for (int i = 1; i < 30; ++i) h[h.size() - size_t(i)] = 0.01 * noise(rng);
    const std::vector<rq::Complex> response = rq::ForwardReal(h);
    const std::vector<double> freq = rq::stages::AxisFrequencies(rq::kBinsB);
    rq::stages::FirRequest first;
    first.taps = 512;
    first.linearPhase = true;
    first.maxBoost = 12;
    first.guardBoost = false;
    first.response = response;
    first.desiredDb.assign(freq.size(), 0.0);
    first.magnPercent.assign(freq.size(), 0.0);
    for (size_t k = 0; k < freq.size(); ++k) {
        if (freq[k] < 300 || freq[k] > 8000) continue;
        first.magnPercent[k] = 1.0;
        first.desiredDb[k] = std::clamp(-20.0 * std::log10(std::abs(response[k]) + 1e-12), -12.0, 12.0);
    }
    const rq::stages::FirDesign trial = rq::stages::DesignFir(first);
    ASSERT_GT(trial.preEchoWeight, -20.0) << "the correction must need the penalty";
    EXPECT_LE(trial.preEchoSlope, -2.5);
    EXPECT_GE(trial.preEchoSlope, -40.0);
    // The refit, as the engine asks it: the trial's delay, guarded, a leaning weight on the band.
    rq::stages::FirRequest refit = first;
    refit.linearPhase = false;
    refit.latencySamples = trial.latency;
    refit.guardBoost = true;
    refit.weightScale.assign(freq.size(), 1.0);
    for (size_t k = 0; k < freq.size(); ++k)
        if (freq[k] >= 1000 && freq[k] <= 3000) refit.weightScale[k] = 4.0;
    refit.preEchoWeight = -99.0;  // from the first design's start, at the usual rate
    const rq::stages::FirDesign reference = rq::stages::DesignFir(refit);
    ASSERT_GT(reference.preEchoWeight, -20.0);
    const double cell = 8.0 / 256;  // the search's cells: 256 over eight decades
    const struct {
        double start, rate;
    } asked[] = {{trial.preEchoWeight, trial.preEchoSlope}, {trial.preEchoWeight, 0.0},
                 {reference.preEchoWeight, -2.5},       {reference.preEchoWeight - cell, -40.0},
                 {reference.preEchoWeight + 20 * cell, -3.0}, {reference.preEchoWeight - 40 * cell, -30.0},
                 {-3.9, -10.0},                          {3.9, -100.0}};
    for (const auto& a : asked) {
        SCOPED_TRACE(testing::Message() << "from " << a.start << " at " << a.rate << " dB a decade");
        rq::stages::FirRequest r = refit;
        r.preEchoWeight = a.start;
        r.preEchoSlope = a.rate;
        const rq::stages::FirDesign d = rq::stages::DesignFir(r);
        EXPECT_EQ(d.preEchoWeight, reference.preEchoWeight);
        EXPECT_EQ(d.latency, reference.latency);
        EXPECT_EQ(d.gainReduced, reference.gainReduced);
        EXPECT_EQ(d.preEchoOver, reference.preEchoOver);
        EXPECT_TRUE(d.taps == reference.taps);
    }
}
