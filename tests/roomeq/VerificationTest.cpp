#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/RoomEqFixture.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Sweep.h"

using namespace roomeq_test;

namespace {

size_t PeakIndex(const std::vector<double>& v) {
    size_t best = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
    return best;
}

// What the noise of one room's captures used of its allowance, for the test's record.
std::string NoiseUse(uint64_t seed, const NoiseBoundCheck& c) {
    if (c.binsOverBase == 0) return {};
    return "room " + std::to_string(seed) + ": " + std::to_string(c.binsOverBase) + " of " + std::to_string(c.bins) +
           " bins, at most " + std::to_string(c.largestOverBase) + " dB of " + std::to_string(c.allowanceThere) +
           " at " + std::to_string(int(c.hzThere)) + " Hz, " + std::to_string(c.depthThere) + " dB deep; ";
}

}  // namespace

TEST(AutomaticWindow, StopsBeforeTheFirstReflectionOfALoudspeaker) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        rq::EngineSettings s = Loaded(SharedCapture(rq::RoomKind::Lr4Speaker, seed));
        s.mode = 1;
        const rq::EngineResults r = Design(s);
        EXPECT_GE(r.window.autoStop1, 0.0045);
        EXPECT_LE(r.window.autoStop1, 0.0060);
        EXPECT_GE(r.window.autoStart1, -0.005);
        EXPECT_LE(r.window.autoStart1, -0.001);
        // With the automatic window on, the cut is the automatic pair.
        const int nl = int(std::nearbyint(-r.window.autoStart1 * 48000)), nr = int(std::nearbyint(r.window.autoStop1 * 48000));
        EXPECT_EQ(r.irC->time.size(), size_t(nl + nr + 2));
    }
}

// At -80 dBFS the tail meets the noise near the 500 ms limit. In noisier captures the stop comes
// earlier, and 10 dB more noise moves it by the time the tail takes to decay 10 dB: 75 ms at the
// rooms' RT60 of 0.45 s.
TEST(AutomaticWindow, RoomWindowEndsWhereTheDecayMeetsTheNoise) {
    for (uint64_t seed : kRoomSeeds) {
        SCOPED_TRACE(seed);
        const rq::EngineResults r = Design(Loaded(MeasuredMixedRoom(seed)));
        EXPECT_GE(r.window.autoStop0, 0.150);
        EXPECT_LE(r.window.autoStop0, 0.500);
        EXPECT_LE(r.window.autoStart0, -0.002);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        const double at60 = Design(Loaded(Measure(room, seed + 300, 1234, -60))).window.autoStop0;
        const double at50 = Design(Loaded(Measure(room, seed + 400, 1234, -50))).window.autoStop0;
        EXPECT_GE(at60, 0.150);
        EXPECT_LT(at60, 0.450);
        EXPECT_NEAR(at60 - at50, 0.45 * 10.0 / 60.0, 0.020);
    }
}

// The noise bounds below rest on this: the card adds its noise after the room, so a capture is the
// noiseless capture plus the capture of a silent room with the same seed, whatever the latency,
// distortion or input gain; and the fixture cuts that noise where the measurement was cut.
TEST(Verification, MeasurementIsTheNoiselessOnePlusTheCardsNoise) {
    struct Case {
        rq::RoomKind kind;
        uint64_t seed;
        double latency, h2, h3, gain;
    };
    const std::vector<double> sweep = rq::makeSweep();
    for (const Case& c : {Case{rq::RoomKind::RoomMixed, 3, 1234, 0, 0, 1},
                          Case{rq::RoomKind::RoomMinPhase, 5, 517.25, 0, 0, 1},
                          Case{rq::RoomKind::RoomMixed, 9, 4321, 0.05, 0.03, 0.5}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " latency " << c.latency);
        rq::SimulatedRoomSettings card;
        card.roomIr = rq::makeRoom(c.kind, c.seed);
        card.latencySamples = c.latency;
        card.h2 = c.h2;
        card.h3 = c.h3;
        card.inputGain = c.gain;
        card.seed = c.seed;
        const std::vector<double> noisy = rq::SimulatedRoomDevice(card).playAndRecord(sweep, rq::kCaptureExtraSamples);
        card.noiseDbfs = -400;
        const std::vector<double> clean = rq::SimulatedRoomDevice(card).playAndRecord(sweep, rq::kCaptureExtraSamples);
        card.noiseDbfs = -80;
        card.roomIr = {0.0};
        const std::vector<double> silent = rq::SimulatedRoomDevice(card).playAndRecord(sweep, rq::kCaptureExtraSamples);
        ASSERT_EQ(noisy.size(), clean.size());
        ASSERT_EQ(noisy.size(), silent.size());
        double worst = 0.0, noise = 0.0;
        for (size_t i = 0; i < noisy.size(); ++i) {
            worst = std::max(worst, std::fabs(noisy[i] - clean[i] - silent[i]));
            noise += silent[i] * silent[i];
        }
        EXPECT_LE(worst, 1e-15);
        EXPECT_NEAR(10 * std::log10(noise / double(noisy.size())), -80 + 20 * std::log10(c.gain), 0.1);
        if (c.h2 != 0 || c.gain != 1) continue;  // the fixture measures without distortion, at 0 dB gain
        const std::vector<double> room = rq::makeRoom(c.kind, c.seed);
        const NoisyMeasurement m = MeasureWithNoise(room, c.seed, c.latency);
        EXPECT_EQ(m.ir, Measure(room, c.seed, c.latency));
        const std::vector<double> noiseless = Measure(room, c.seed, c.latency, -400);
        ASSERT_EQ(m.noise.size(), m.ir.size());
        ASSERT_EQ(noiseless.size(), m.ir.size());
        double peak = 0.0, left = 0.0, noiseEnergy = 0.0;
        worst = 0.0;
        for (size_t i = 0; i < m.ir.size(); ++i) {
            peak = std::max(peak, std::fabs(m.ir[i]));
            worst = std::max(worst, std::fabs(m.ir[i] - m.noise[i] - noiseless[i]));
            left += std::pow(m.ir[i] - noiseless[i], 2);
            noiseEnergy += m.noise[i] * m.noise[i];
        }
        EXPECT_LE(worst, 1e-12 * peak);
        // The noise is really there: what separates the two measurements is all of it.
        EXPECT_NEAR(left / noiseEnergy, 1.0, 1e-6);
    }
}

// A verification of the uncorrected room gives back the stored curves; two verifications agree.
// The unsmoothed curves hold the same bound once each capture's -80 dBFS noise is given what it
// can move them by: at a deep notch that noise alone is a fair part of the response.
TEST(Verification, UncorrectedRoomReproducesTheStoredCurves) {
    double worstStored = 0.0, worstRepeat = 0.0, worstRawExcess = -1e9;
    std::string noiseUse;
    for (uint64_t seed : kRoomSeeds) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        const NoisyMeasurement measured = MeasuredMixedRoomWithNoise(seed);
        rq::EngineSettings s = Loaded(measured.ir);
        s.irWindow.automatic = false;
        s.smoothMagn = Octaves(1.0 / 6);
        s.smoothPhase = Octaves(1.0 / 3);
        const rq::EngineResults r = Design(s);
        const NoisyMeasurement again = MeasureWithNoise(room, seed + 100, 3000);
        const rq::VerifyResult first = Verify(again.ir, s);
        const rq::VerifyResult second = Verify(Measure(room, seed + 200, 555), s);
        ASSERT_EQ(first.timeLin.size(), r.irC->time.size());
        ASSERT_EQ(first.timeLog.size(), r.irC->time.size());
        for (const auto* v : {&first.freq, &first.freqLog, &first.magn, &first.phase, &first.phaseUnwrap,
                              &first.groupDelay, &first.smoothMagn, &first.smoothPhase, &first.smoothPhaseUnwrap,
                              &first.smoothGroupDelay})
            EXPECT_EQ(v->size(), r.irC->freq.size());
        EXPECT_EQ(first.freq, r.irC->freq);
        const double stored = Deviation(first.smoothMagn, r.irCs->magn, 40, 16000).max;
        const double repeat = Deviation(first.smoothMagn, second.smoothMagn, 40, 16000).max;
        EXPECT_LE(stored, 0.05);
        EXPECT_LE(repeat, 0.05);
        const WindowedParts storedParts = StoredParts(measured, s), firstParts = VerifiedParts(again, s);
        ASSERT_LE(PartsMismatchDb(r.irC->magn, storedParts, 40, 16000), 1e-6);
        ASSERT_LE(PartsMismatchDb(first.magn, firstParts, 40, 16000), 1e-6);
        const NoiseBoundCheck raw =
            DeviationWithinNoise(first.magn, firstParts, r.irC->magn, storedParts, 40, 16000, 0.05);
        EXPECT_LE(raw.worstExcess, 0.0) << "at " << raw.worstHz << " Hz";
        worstStored = std::max(worstStored, stored);
        worstRepeat = std::max(worstRepeat, repeat);
        worstRawExcess = std::max(worstRawExcess, raw.worstExcess);
        noiseUse += NoiseUse(seed, raw);
    }
    RecordProperty("worst_stored_db", std::to_string(worstStored));
    RecordProperty("worst_repeat_db", std::to_string(worstRepeat));
    RecordProperty("worst_unsmoothed_excess_db", std::to_string(worstRawExcess));
    RecordProperty("unsmoothed_noise_allowance_used", noiseUse);
}

TEST(Verification, BadCapturesGetADefinedResult) {
    rq::EngineSettings s;
    rq::VerifyResult v;
    EXPECT_EQ(rq::ComputeVerifyResult({}, 0, s.irWindow, s.smoothMagn, s.smoothPhase, 48000, v), rq::InputStatus::Empty);
    EXPECT_EQ(v.freq.size(), size_t(rq::kBinsB));
    for (double m : v.magn) ASSERT_TRUE(std::isfinite(m));
    const std::vector<double> zeros(1000, 0.0);
    EXPECT_EQ(rq::ComputeVerifyResult(zeros, 1, s.irWindow, s.smoothMagn, s.smoothPhase, 48000, v), rq::InputStatus::Silent);
    EXPECT_EQ(rq::ComputeVerifyResult(zeros, 0, s.irWindow, s.smoothMagn, s.smoothPhase, 44100, v), rq::InputStatus::BadRate);
    EXPECT_TRUE(v.magn.empty());
}

// The predicted curves are what a measurement of the corrected room shows, for taps and bands;
// the shortcut (cut response times correction) would not be. The unsmoothed curves are given what
// the noise of the stored capture (carried through the correction) and of the re-measurement can
// move them by.
TEST(Verification, PredictionMatchesTheRemeasuredRoom) {
    struct Case {
        rq::CorrectionType type;
        int bands;
        double stop, lo, hi;
        bool linear;
    };
    double worstSmoothed = 0.0, worstRawExcess = -1e9, leastShortcut = 1e9;
    std::string noiseUse;
    for (uint64_t seed : kRoomSeeds) {
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        const NoisyMeasurement measured = MeasuredMixedRoomWithNoise(seed);
        const std::vector<double>& capture = measured.ir;
        for (const Case& c : {Case{rq::CorrectionType::Fir, 0, 0.1, 300, 8000, true},
                              Case{rq::CorrectionType::Fir, 0, 0.1, 300, 8000, false},
                              Case{rq::CorrectionType::Iir, 10, 0.3, 40, 300, false},
                              Case{rq::CorrectionType::FirIir, 10, 0.3, 40, 8000, false}}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " type " << int(c.type) << " linear " << c.linear);
            rq::EngineSettings s = Loaded(capture);
            s.correctionType = c.type;
            s.irWindow.automatic = false;
            s.irWindow.stop0 = c.stop;
            s.smoothMagn = Octaves(1.0 / 6);
            s.corrMagn.autoRange = false;
            s.corrMagn.userMin = c.lo;
            s.corrMagn.userMax = c.hi;
            s.corrPhase.on = false;
            s.maxBoost = 6;
            s.iir.count = c.bands;
            s.fir.autoLatency = false;
            s.fir.linearPhase = c.linear;
            s.fir.minimumPhase = !c.linear;
            const rq::EngineResults r = Design(s);
            const NoisyMeasurement remeasured = MeasureWithNoise(Corrected(room, *r.zaz, c.type), seed + 1, 4321);
            const rq::VerifyResult after = Verify(remeasured.ir, s);
            const double smoothed = Deviation(r.zaz->irCsEq.magn, after.smoothMagn, c.lo, c.hi).max;
            EXPECT_LE(smoothed, 0.1);
            const WindowedParts predicted = PredictedParts(measured, s, *r.zaz);
            const WindowedParts afterParts = VerifiedParts(remeasured, s);
            ASSERT_LE(PartsMismatchDb(r.zaz->irCEq.magn, predicted, c.lo, c.hi), 1e-6);
            ASSERT_LE(PartsMismatchDb(after.magn, afterParts, c.lo, c.hi), 1e-6);
            const NoiseBoundCheck raw =
                DeviationWithinNoise(r.zaz->irCEq.magn, predicted, after.magn, afterParts, c.lo, c.hi, 0.1);
            EXPECT_LE(raw.worstExcess, 0.0) << "at " << raw.worstHz << " Hz";
            std::vector<double> shortcut(r.irCs->magn.size());
            for (size_t k = 0; k < shortcut.size(); ++k) shortcut[k] = r.irCs->magn[k] + r.zaz->correction.magn[k];
            const double shortcutError = Deviation(shortcut, after.smoothMagn, c.lo, c.hi).max;
            EXPECT_GT(shortcutError, 0.1);
            worstSmoothed = std::max(worstSmoothed, smoothed);
            worstRawExcess = std::max(worstRawExcess, raw.worstExcess);
            if (raw.binsOverBase > 0)
                noiseUse += "type " + std::to_string(int(c.type)) + (c.linear ? " linear " : " ") + NoiseUse(seed, raw);
            leastShortcut = std::min(leastShortcut, shortcutError);
            // The program draws the verification on its window axis moved by the latency.
            ASSERT_EQ(after.timeLin.size(), r.irC->time.size());
            ASSERT_EQ(r.zaz->eqTime.size(), r.irC->time.size());
            const double afterPeak = r.irC->time[PeakIndex(after.timeLin)] + r.zaz->latencySamples / 48000.0;
            const double predictedPeak = r.zaz->eqTime[PeakIndex(r.zaz->eqTimeLin)];
            EXPECT_NEAR(afterPeak, predictedPeak, 1.01 / 48000);
        }
    }
    RecordProperty("worst_smoothed_db", std::to_string(worstSmoothed));
    RecordProperty("worst_unsmoothed_excess_db", std::to_string(worstRawExcess));
    RecordProperty("unsmoothed_noise_allowance_used", noiseUse);
    RecordProperty("least_shortcut_error_db", std::to_string(leastShortcut));
}
