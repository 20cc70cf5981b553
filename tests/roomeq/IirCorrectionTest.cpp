#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RoomEqFixture.h"
#include "platform/dsp/DeviceFilters.h"

using namespace roomeq_test;
namespace dsp = platform::dsp;

namespace {

// A flat speaker and room modes made of the device's own bells: a perfect correction exists.
std::vector<double> PeaksRoom(uint64_t seed, int modes) {
    std::vector<rq::Biquad> sections{rq::designHighPass(25.0, std::sqrt(0.5))};
    for (const rq::DeviceMode& m : rq::makePeaksRoomModes(seed, modes)) {
        const auto s = dsp::DesignPeakingBiquad(m.frequencyHz, dsp::PeqQFromCode(0, uint8_t(m.qCode)),
                                                dsp::PeqGainDbFromCode(uint8_t(m.gainCode)));
        sections.push_back({s.b0, s.b1, s.b2, -s.a1, -s.a2});  // the rooms use y = b x - a y
    }
    return rq::makeRoomFromBiquads(sections);
}

rq::EngineSettings IirSetup(const std::vector<double>& capture, int bands, double lo, double hi, double smoothing,
                            double windowStop) {
    rq::EngineSettings s = Loaded(capture);
    s.correctionType = rq::CorrectionType::Iir;
    s.irWindow.automatic = false;
    s.irWindow.start0 = -0.02;
    s.irWindow.stop0 = windowStop;
    s.smoothMagn = Octaves(smoothing);
    s.corrMagn.autoRange = false;
    s.corrMagn.userMin = lo;
    s.corrMagn.userMax = hi;
    s.corrPhase.on = false;
    s.maxBoost = 6;
    s.iir.count = bands;
    return s;
}

struct Outcome {
    Stats before, after;
    rq::EngineResults results;
};

Outcome Correct(const std::vector<double>& room, const rq::EngineSettings& s, double lo, double hi, uint64_t seed) {
    Outcome o;
    o.results = Design(s);
    o.before = Deviation(o.results.irCs->magn, *o.results.targetMagn, lo, hi);
    const auto after = Measure(Corrected(room, *o.results.zaz, rq::CorrectionType::Iir), seed + 500, 2001);
    o.after = Deviation(Verify(after, s).smoothMagn, *o.results.targetMagn, lo, hi, true);
    return o;
}

void ExpectDeviceBands(const rq::EngineSettings& s, const rq::ZazResult& zaz) {
    const size_t n = zaz.iirFreq.size();
    ASSERT_EQ(zaz.iirGainCode.size(), n);
    ASSERT_EQ(zaz.iirQCode.size(), n);
    EXPECT_LE(int(n), s.iir.count);
    const double gainCeiling = std::min(s.iir.maxGain, s.maxBoost);
    for (size_t b = 0; b < n; ++b) {
        EXPECT_GE(zaz.iirFreq[b], 20);
        EXPECT_LE(zaz.iirFreq[b], 20000);
        EXPECT_GE(zaz.iirGainCode[b], 0);
        EXPECT_LE(zaz.iirGainCode[b], 60);
        EXPECT_GE(zaz.iirQCode[b], 0);
        EXPECT_LE(zaz.iirQCode[b], 100);
        const double gain = zaz.iirGainCode[b] * 0.5 - 15;
        EXPECT_LE(gain, gainCeiling + 1e-9);
        EXPECT_GE(gain, s.iir.minGain - 1e-9);
        if (b > 0) {
            EXPECT_LE(zaz.iirFreq[b - 1], zaz.iirFreq[b]);
        }
    }
    // The curve the engine shows is the device's: the editor's bell summed band by band.
    std::vector<double> freq(zaz.correction.magn.size()), logX(freq.size());
    rq::BuildFrequencyAxes(freq, logX);
    double worst = 0;
    for (size_t k = 1; k < freq.size(); k += 7) {
        double db = 0;
        for (size_t b = 0; b < n; ++b)
            db += dsp::BiquadMagnitudeDb(dsp::DesignPeakingBiquad(zaz.iirFreq[b], dsp::PeqQFromCode(0, uint8_t(zaz.iirQCode[b])),
                                                                  zaz.iirGainCode[b] * 0.5 - 15),
                                         freq[k]);
        worst = std::max(worst, std::fabs(db - zaz.correction.magn[k]));
    }
    EXPECT_LE(worst, 1e-6);
}

}  // namespace

// Modes narrower than the smoothing are fitted as the smoothed curve shows them, so the
// re-measured room keeps some of their edges: the bound on the largest deviation is wider than on
// the rms.
TEST(IirCorrection, RemovesModesTheDeviceCanRealise) {
    struct Case {
        int modes, bands;
        double maxDb, rmsDb;
    };
    for (const Case& c : {Case{6, 6, 3.0, 0.75}, Case{6, 10, 3.0, 0.75}, Case{8, 10, 3.0, 0.75}, Case{11, 10, 4.0, 0.85}}) {
        for (uint64_t seed : {3u, 4u}) {
            SCOPED_TRACE(testing::Message() << c.modes << " modes, " << c.bands << " bands, seed " << seed);
            const std::vector<double> room = PeaksRoom(seed, c.modes);
            const rq::EngineSettings s = IirSetup(Measure(room, seed), c.bands, 40, 280, 1.0 / 24, 0.5);
            const Outcome o = Correct(room, s, 40, 280, seed);
            EXPECT_LE(o.after.max, c.maxDb) << "before " << o.before.max;
            EXPECT_LE(o.after.rms, c.rmsDb) << "before " << o.before.rms;
            EXPECT_LE(o.after.rms, 0.3 * o.before.rms);
            ExpectDeviceBands(s, *o.results.zaz);
        }
    }
}

TEST(IirCorrection, MoreBandsNeverWorseInTheModalRegion) {
    const uint64_t seed = 5;
    const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    const std::vector<double> capture = Measure(room, seed);
    double previous = 1e9, before = 0, ten = 0;
    for (int bands : {4, 8, 10, 31}) {
        SCOPED_TRACE(bands);
        const rq::EngineSettings s = IirSetup(capture, bands, 40, 300, 1.0 / 12, 0.3);
        const Outcome o = Correct(room, s, 40, 300, seed);
        before = o.before.rms;
        if (bands == 10) ten = o.after.rms;
        EXPECT_LE(o.after.rms, previous + 0.1);
        previous = o.after.rms;
        ExpectDeviceBands(s, *o.results.zaz);
    }
    EXPECT_LE(ten, 0.6 * before);
}

TEST(IirCorrection, ThirtyOneBandsOverTheWholeBand) {
    for (uint64_t seed : {6u, 7u}) {
        SCOPED_TRACE(seed);
        const std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        rq::EngineSettings s = IirSetup(Measure(room, seed), 31, 40, 8000, 1.0 / 6, 0.1);
        const Outcome o = Correct(room, s, 40, 8000, seed);
        EXPECT_LE(o.after.rms, 0.85) << "before " << o.before.rms;
        ExpectDeviceBands(s, *o.results.zaz);
    }
}
