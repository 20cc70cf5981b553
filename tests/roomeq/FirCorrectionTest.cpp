#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>

#include "RoomEqFixture.h"
#include "platform/roomeq/Stages.h"

using namespace roomeq_test;

namespace {

constexpr uint64_t kSeeds[] = {11, 23, 37};

// The room and its first measurement, made once per seed for all the cases below.
struct Measured {
    std::vector<double> room, capture;
};
const Measured& MixedRoom(uint64_t seed) {
    static std::map<uint64_t, Measured> cache;
    auto it = cache.find(seed);
    if (it == cache.end()) {
        Measured m;
        m.room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        m.capture = Measure(m.room, seed * 7 + 1);
        it = cache.emplace(seed, std::move(m)).first;
    }
    return it->second;
}

// The setup the acceptance numbers were agreed on: room window -20/+100 ms, 1/6-octave
// magnitude smoothing, 300..8000 Hz, flat target, 6 dB boost at most, magnitude only.
rq::EngineSettings FirSetup(const std::vector<double>& capture, int taps, int phase) {
    rq::EngineSettings s = RoomSettings(capture);
    s.irWindow.taperPercent = 25;
    s.corrPhase.on = false;
    s.fir.taps = taps;
    s.fir.minimumPhase = phase == 0;
    s.fir.linearPhase = phase == 1;
    s.fir.autoLatency = phase == 2;
    return s;
}

const char* PhaseName(int phase) { return phase == 0 ? "min" : phase == 1 ? "linear" : "auto"; }

}  // namespace

// Each case must improve the room clearly; the medians over all cases must meet the agreed
// flatness. Single cases may miss it where a dip near the band's low edge is narrower than the
// taps can resolve or deeper than the boost limit allows.
TEST(FirCorrection, FlattensTheMeasuredRoomInTheBand) {
    std::vector<double> third, p95, sixth, ratio;
    for (uint64_t seed : kSeeds) {
        const Measured& room = MixedRoom(seed);
        for (int taps : {512, 1024}) {
            for (int phase : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << " taps " << taps << " " << PhaseName(phase));
                const rq::EngineSettings s = FirSetup(room.capture, taps, phase);
                const rq::EngineResults r = Design(s);
                ASSERT_EQ(r.zaz->firTaps.size(), size_t(taps));
                const Stats before = Deviation(r.irCs->magn, *r.targetMagn, 300, 8000);

                const std::vector<double> corrected = Corrected(room.room, *r.zaz, rq::CorrectionType::Fir);
                const std::vector<double> after = Measure(corrected, seed + 1000, 987);
                const rq::VerifyResult sixthResult = Verify(after, s);
                rq::EngineSettings thirdSettings = s;
                thirdSettings.smoothMagn = Octaves(0.333);
                const rq::VerifyResult thirdResult = Verify(after, thirdSettings);
                const Stats dev6 = Deviation(sixthResult.smoothMagn, *r.targetMagn, 300, 8000);
                const Stats dev3 = Deviation(thirdResult.smoothMagn, *r.targetMagn, 300, 8000);
                EXPECT_LE(dev3.max, 2.25);
                EXPECT_LE(dev6.p95, 1.5);
                EXPECT_LE(dev6.max, 4.0);
                EXPECT_GE(before.rms, 2.5 * dev6.rms) << before.rms << " -> " << dev6.rms;
                third.push_back(dev3.max);
                p95.push_back(dev6.p95);
                sixth.push_back(dev6.max);
                ratio.push_back(before.rms / dev6.rms);
                if (phase == 1) {
                    EXPECT_EQ(r.zaz->latencySamples, taps / 2);
                }
                if (phase == 0) {
                    EXPECT_LE(r.zaz->latencySamples, 2);
                    EXPECT_LE(PreRingingDb(corrected), -60.0);
                }
                // The prediction is what the measurement shows.
                EXPECT_LE(Deviation(r.zaz->irCsEq.magn, sixthResult.smoothMagn, 300, 8000).max, 0.1);
            }
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    EXPECT_LE(median(third), 1.0);   // 0.90 reached
    EXPECT_LE(median(p95), 1.0);     // 0.81 reached
    EXPECT_LE(median(sixth), 2.5);   // 2.43 reached (2.48 before the reweighted refits)
    EXPECT_GE(median(ratio), 3.0);
}

TEST(FirCorrection, NeverBoostsBeyondTheLimitYetUsesIt) {
    struct Case {
        double dipDb, maxBoost;
        int taps, phase;
    };
    const Case cases[] = {{-14, 0, 512, 0},  {-10, 3, 1024, 1}, {-18, 6, 512, 2},  {-20, 12, 1024, 0},
                          {-14, 6, 1024, 1}, {-18, 12, 512, 2}, {-14, 6, 512, 3}, {-20, 3, 1024, 3}};
    const uint64_t seed = kSeeds[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dip " << c.dipDb << " boost " << c.maxBoost << " taps " << c.taps << " "
                                        << PhaseName(c.phase));
        std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        rq::applyBiquads({rq::designBell(2000, 1.0, c.dipDb), rq::designBell(600, 4.0, -12)}, room);
        const std::vector<double> capture = Measure(room, 5);
        // Phase 3: FIR and IIR together, the limit covering both.
        rq::EngineSettings s = FirSetup(capture, c.taps, c.phase == 3 ? 0 : c.phase);
        s.maxBoost = c.maxBoost;
        if (c.phase == 3) s.correctionType = rq::CorrectionType::FirIir;
        const rq::EngineResults r = Design(s);
        // Realised gain of the taps the device gets.
        rq::ZazResult quantised = *r.zaz;
        std::vector<double> unit{1.0};
        std::vector<double> taps = Corrected(unit, quantised, s.correctionType);
        taps.resize(std::min<size_t>(taps.size(), rq::kSizeB));
        const std::vector<double> gain = rq::stages::FirMagnitudeDb(taps);
        const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
        double maxGain = -1e9;
        for (size_t k = 0; k < gain.size(); ++k)
            if (freq[k] >= 20 && freq[k] <= 20000) maxGain = std::max(maxGain, gain[k]);
        EXPECT_LE(maxGain, c.maxBoost + 0.05);
        // The broad dip asks for more than the limit: the limit must be used, not given up.
        double atDip = -1e9;
        for (size_t k = 0; k < gain.size(); ++k)
            if (freq[k] >= 2000 / 1.12 && freq[k] <= 2000 * 1.12) atDip = std::max(atDip, gain[k]);
        // With bands beside the taps, part of the allowance near the split is the bands'.
        EXPECT_GE(atDip, c.maxBoost - (c.phase == 3 ? 1.5 : 1.0));
    }
}

// A fit that passes the limit only where nothing is asked of it (a bulge above the weighted
// band) must be held there, not paid for by lowering the boost the room's dips are allowed
// everywhere. Room seed 5 asks for more than the limit at the band's low edge, and a 512-tap
// linear-phase fit bulges above 18 kHz: the filter must still boost the dip nearly to the limit
// (the taps resolve the narrow dip only so far) and pass the limit nowhere.
TEST(FirCorrection, BoostGuardKeepsTheBoostTheDipsAreAllowed) {
    const uint64_t seed = 5;
    for (int phase : {0, 1}) {
        SCOPED_TRACE(PhaseName(phase));
        const rq::EngineSettings s = FirSetup(MixedRoom(seed).capture, 512, phase);
        const rq::EngineResults r = Design(s);
        const std::vector<double> gain = rq::stages::FirMagnitudeDb(r.zaz->firTaps);
        const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
        double asked = -1e9, inRange = -1e9, anywhere = -1e9;
        for (size_t k = 0; k < gain.size(); ++k) {
            if (freq[k] >= 300 && freq[k] <= 8000) {
                asked = std::max(asked, (*r.targetMagn)[k] - r.irCs->magn[k]);
                inRange = std::max(inRange, gain[k]);
            }
            if (freq[k] >= 20 && freq[k] <= 20000) anywhere = std::max(anywhere, gain[k]);
        }
        ASSERT_GT(asked, s.maxBoost);
        EXPECT_LE(anywhere, s.maxBoost + 0.05);
        EXPECT_GE(inRange, s.maxBoost - 1.5);  // 2.9 dB when the bulge lowered the whole ceiling
    }
}

// The refits lean on where the last design strayed most through the fit's weight: more weight
// on a band must bring the taps closer to the wanted curve there. The wanted curve has narrow
// bumps the taps can follow only in part.
TEST(FirCorrection, MoreWeightOnABandFitsItCloser) {
    const std::vector<double> freq = rq::stages::AxisFrequencies(rq::kBinsB);
    rq::stages::FirRequest request;
    request.taps = 128;
    request.minimumPhase = true;
    request.maxBoost = 20;
    request.desiredDb.assign(freq.size(), 0.0);
    request.magnPercent.assign(freq.size(), 0.0);
    for (size_t k = 0; k < freq.size(); ++k) {
        if (freq[k] < 300 || freq[k] > 8000) continue;
        request.magnPercent[k] = 1.0;
        double sign = 1;
        for (double centre : {700.0, 1400.0, 2800.0, 5600.0}) {
            const double x = std::log2(freq[k] / centre) / 0.1;
            request.desiredDb[k] += sign * 5.0 * std::exp(-x * x);
            sign = -sign;
        }
    }
    // Rms error (dB) over the band around `centre`.
    const auto errorNear = [&](const std::vector<double>& taps, double centre) {
        const std::vector<double> db = rq::stages::FirMagnitudeDb(taps);
        double sum = 0, count = 0;
        for (size_t k = 0; k < freq.size(); ++k) {
            if (freq[k] < centre / 1.25 || freq[k] > centre * 1.25) continue;
            sum += (db[k] - request.desiredDb[k]) * (db[k] - request.desiredDb[k]);
            count += 1;
        }
        return std::sqrt(sum / count);
    };
    const rq::stages::FirDesign plain = rq::stages::DesignFir(request);
    for (double centre : {1400.0, 2800.0, 5600.0}) {
        SCOPED_TRACE(centre);
        rq::stages::FirRequest leaning = request;
        leaning.weightScale.assign(freq.size(), 1.0);
        for (size_t k = 0; k < freq.size(); ++k)
            if (freq[k] >= centre / 1.25 && freq[k] <= centre * 1.25) leaning.weightScale[k] = 30.0;
        const rq::stages::FirDesign leant = rq::stages::DesignFir(leaning);
        // 0.33..0.66 of the plain fit's error reached
        EXPECT_LT(errorNear(leant.taps, centre), 0.8 * errorNear(plain.taps, centre));
    }
}
