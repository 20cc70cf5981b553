#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tests/support/RoomEqFixture.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Stages.h"

using namespace roomeq_test;
namespace dsp = platform::dsp;

namespace {

// A flat speaker and room modes made of the device's own bells: a perfect correction exists.
std::vector<double> PeaksRoom(uint64_t seed, int peaks, int dips) {
    std::vector<rq::Biquad> sections{rq::designHighPass(25.0, std::sqrt(0.5))};
    for (const rq::DeviceMode& m : rq::makePeaksRoomModes(seed, peaks, dips)) {
        const auto s = dsp::DesignPeakingBiquad(m.frequencyHz, dsp::PeqQFromCode(0, uint8_t(m.qCode)),
                                                dsp::PeqGainDbFromCode(uint8_t(m.gainCode)));
        sections.push_back({s.b0, s.b1, s.b2, -s.a1, -s.a2});  // the rooms use y = b x - a y
    }
    return rq::makeRoomFromBiquads(sections);
}

// What a room of these modes asks the fit for on `hz`: each mode's bell taken off.
std::vector<double> UndoModesDb(const std::vector<rq::DeviceMode>& modes, const std::vector<double>& hz) {
    std::vector<double> db(hz.size(), 0.0);
    for (const rq::DeviceMode& m : modes) {
        const auto bell = dsp::DesignPeakingBiquad(m.frequencyHz, dsp::PeqQFromCode(0, uint8_t(m.qCode)),
                                                   dsp::PeqGainDbFromCode(uint8_t(m.gainCode)));
        for (size_t i = 0; i < hz.size(); ++i) db[i] -= dsp::BiquadMagnitudeDb(bell, hz[i]);
    }
    return db;
}

// The level the fitted bands' codes give at `hz`, through the device's own bell.
double CodedBandsDb(const std::vector<rq::stages::IirBand>& bands, double hz) {
    double db = 0;
    for (const auto& b : bands)
        db += dsp::BiquadMagnitudeDb(
            dsp::DesignPeakingBiquad(b.freq, dsp::PeqQFromCode(0, uint8_t(b.qCode)), b.gainCode * 0.5 - 15), hz);
    return db;
}

// A room and its first measurement through the simulated card. The sweep costs more than a fit,
// so the cases that start from the same room share one: the peaks rooms by their modes here, the
// mixed rooms through the fixture's MeasuredMixedRoom (the band-count, whole-band and boost-limit
// cases all start from them).
struct MeasuredRoom {
    std::vector<double> room, capture;
};

const MeasuredRoom& MeasuredPeaksRoom(uint64_t seed, int peaks, int dips) {
    static std::map<std::tuple<uint64_t, int, int>, MeasuredRoom> rooms;
    auto it = rooms.find({seed, peaks, dips});
    if (it == rooms.end()) {
        MeasuredRoom m;
        m.room = PeaksRoom(seed, peaks, dips);
        m.capture = Measure(m.room, seed);
        it = rooms.emplace(std::make_tuple(seed, peaks, dips), std::move(m)).first;
    }
    return it->second;
}

// The mixed room itself, which the corrected rooms are made from.
const std::vector<double>& MixedRoom(uint64_t seed) {
    static std::map<uint64_t, std::vector<double>> rooms;
    auto it = rooms.find(seed);
    if (it == rooms.end()) it = rooms.emplace(seed, rq::makeRoom(rq::RoomKind::RoomMixed, seed)).first;
    return it->second;
}

// The peaks rooms' seeds; the mixed rooms run on the fixture's kRoomSeeds, whose measurements
// every test file shares.
constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

// Level of a loaded response over 500 Hz..2 kHz, where the peaks room is its flat speaker alone.
double SpeakerLevel(const rq::EngineSettings& s) {
    double sum = 0;
    int count = 0;
    for (size_t k = 0; k < s.response->freq.size(); ++k)
        if (s.response->freq[k] >= 500 && s.response->freq[k] <= 2000) sum += s.response->magnDb[k], ++count;
    return count ? sum / count : 0.0;
}

// Largest gain of the returned bands together, each through the editor's bell, on a log grid
// fine enough (1/1536 octave) that no peak of a Q-40 bell falls between two points.
double BandsPeakDb(const rq::ZazResult& zaz) {
    std::vector<dsp::BiquadCoefficients> bells;
    for (size_t b = 0; b < zaz.iirFreq.size(); ++b)
        bells.push_back(dsp::DesignPeakingBiquad(zaz.iirFreq[b], dsp::PeqQFromCode(0, uint8_t(zaz.iirQCode[b])),
                                                 zaz.iirGainCode[b] * 0.5 - 15));
    double peak = -1e9;
    for (double hz = 20; hz <= 20000; hz *= std::exp2(1.0 / 1536)) {
        double db = 0;
        for (const auto& bell : bells) db += dsp::BiquadMagnitudeDb(bell, hz);
        peak = std::max(peak, db);
    }
    return peak;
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

// The mixed rooms' modal region as the band-count and boost-limit cases correct it.
rq::EngineSettings ModalSetup(uint64_t seed, int bands, double maxBoost) {
    rq::EngineSettings s = IirSetup(MeasuredMixedRoom(seed), bands, 40, 300, 1.0 / 12, 0.3);
    s.maxBoost = maxBoost;
    return s;
}

// Ten bands at a 6 dB limit serve both cases: designed once per room.
rq::EngineResults ModalDesign(uint64_t seed, int bands, double maxBoost) {
    if (bands != 10 || maxBoost != 6) return Design(ModalSetup(seed, bands, maxBoost));
    static std::map<uint64_t, rq::EngineResults> designs;
    auto it = designs.find(seed);
    if (it == designs.end()) it = designs.emplace(seed, Design(ModalSetup(seed, bands, maxBoost))).first;
    return it->second;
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
    // The boost limit holds for the bands together, not only band by band.
    EXPECT_LE(BandsPeakDb(zaz), s.maxBoost + 0.05);
}

}  // namespace

// The target sits at the flat speaker's level: the modes in 200..280 Hz lift the mean the
// response is normalised on, so a target at 0 dB would ask the bands for a broad boost besides
// the modes' inverse, which no set of bells gives exactly.
TEST(IirCorrection, RemovesModesTheDeviceCanRealise) {
    struct Case {
        int peaks, dips, bands;
        double maxDb, rmsDb;
    };
    const Case cases[] = {{6, 0, 6, 1.0, 0.5}, {6, 0, 10, 1.0, 0.5}, {6, 2, 10, 1.5, 0.6}, {9, 2, 10, 1.5, 0.6}};
    for (const Case& c : cases) {
        for (uint64_t seed : kSeeds) {
            SCOPED_TRACE(testing::Message() << c.peaks << " peaks, " << c.dips << " dips, " << c.bands << " bands, seed "
                                            << seed);
            const MeasuredRoom& measured = MeasuredPeaksRoom(seed, c.peaks, c.dips);
            rq::EngineSettings s = IirSetup(measured.capture, c.bands, 40, 280, 1.0 / 24, 0.5);
            s.target.level = SpeakerLevel(s);
            const Outcome o = Correct(measured.room, s, 40, 280, seed);
            EXPECT_LE(o.after.max, c.maxDb) << "before " << o.before.max;
            EXPECT_LE(o.after.rms, c.rmsDb) << "before " << o.before.rms;
            EXPECT_LE(o.after.rms, 0.2 * o.before.rms);
            ExpectDeviceBands(s, *o.results.zaz);
        }
    }
}

// The fit alone, on the curve a room of device bells asks for: an exact answer in device codes
// exists, and the greedy start must not end in a neighbouring local minimum (two close modes
// taken as one wide band, a mode left without a band).
TEST(IirCorrection, FitFindsTheDeviceBellsThatInvertTheModes) {
    const std::vector<double> hz = rq::stages::LogGrid(40, 280, 96);
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<rq::DeviceMode> modes = rq::makePeaksRoomModes(seed, 6);
        rq::stages::IirRequest request;
        request.gridHz = hz;
        request.desiredDb = UndoModesDb(modes, hz);
        request.count = 6;
        request.minGain = -15;
        request.maxGain = 15;
        const std::vector<rq::stages::IirBand> bands = rq::stages::FitIir(request);
        double worst = 0;
        for (size_t i = 0; i < hz.size(); ++i)
            worst = std::max(worst, std::fabs(CodedBandsDb(bands, hz[i]) - request.desiredDb[i]));
        EXPECT_LE(worst, 0.25);
        EXPECT_EQ(bands.size(), modes.size());
    }
}

// More modes than twelve bands can take, at a 6 dB boost limit: a fit with more bands is never
// worse by its own measure (what the coded bands leave on the fit grid) than the twelve-band fit,
// the largest that refines every band together.
TEST(IirCorrection, FitWithMoreThanTwelveBandsNeverWorseThanTwelve) {
    const std::vector<double> hz = rq::stages::LogGrid(40, 400, 96);
    auto left = [&](const rq::stages::IirRequest& request, const std::vector<rq::stages::IirBand>& bands) {
        double sum = 0;
        for (size_t i = 0; i < hz.size(); ++i) {
            const double error = request.desiredDb[i] - CodedBandsDb(bands, hz[i]);
            sum += error * error;
        }
        return sum;
    };
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        rq::stages::IirRequest request;
        request.gridHz = hz;
        request.desiredDb = UndoModesDb(rq::makePeaksRoomModes(seed, 18, 4, 40, 400), hz);
        request.minGain = -15;
        request.maxGain = 6;
        request.boostCeiling = 6;
        request.count = 12;
        const double twelve = left(request, rq::stages::FitIir(request));
        for (int count : {14, 16, 20, 31}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << count << " bands");
            request.count = count;
            const std::vector<rq::stages::IirBand> bands = rq::stages::FitIir(request);
            EXPECT_LE(int(bands.size()), count);
            EXPECT_LE(left(request, bands), twelve * 1.001) << "twelve bands " << twelve;
        }
    }
}

// Judged on the engine's own prediction of the corrected room, which the ten-band case ties to a
// re-measurement: measuring every band count again would cost more than the rest of the test.
TEST(IirCorrection, MoreBandsNeverWorseInTheModalRegion) {
    for (uint64_t seed : kRoomSeeds) {
        double previous = 1e9;
        for (int bands : {4, 8, 10, 12, 16, 20, 31}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << bands << " bands");
            const rq::EngineSettings s = ModalSetup(seed, bands, 6);
            const rq::EngineResults r = ModalDesign(seed, bands, 6);
            ASSERT_TRUE(r.zaz && r.irCs && r.targetMagn);
            ExpectDeviceBands(s, *r.zaz);
            const double predicted = Deviation(r.zaz->irCsEq.magn, *r.targetMagn, 40, 300, true).rms;
            EXPECT_LE(predicted, previous + 0.1);
            previous = predicted;
            if (bands == 10) {
                const Stats before = Deviation(r.irCs->magn, *r.targetMagn, 40, 300);
                const auto capture = Measure(Corrected(MixedRoom(seed), *r.zaz, rq::CorrectionType::Iir),
                                             seed + 500, 2001);
                const rq::VerifyResult after = Verify(capture, s);
                EXPECT_LE(Deviation(after.smoothMagn, *r.targetMagn, 40, 300, true).rms, 0.6 * before.rms);
                EXPECT_LE(Deviation(r.zaz->irCsEq.magn, after.smoothMagn, 40, 300, true).max, 0.1);
            }
        }
    }
}

// These rooms have modal dips that need 10..13 dB: a 6 dB limit, which the bands together now
// keep, leaves them 5 dB deep whatever the fit does, so the limit here is one that lets them be
// filled.
TEST(IirCorrection, ThirtyOneBandsOverTheWholeBand) {
    for (uint64_t seed : kRoomSeeds) {
        SCOPED_TRACE(seed);
        rq::EngineSettings s = IirSetup(MeasuredMixedRoom(seed), 31, 40, 8000, 1.0 / 6, 0.1);
        s.maxBoost = 12;
        const Outcome o = Correct(MixedRoom(seed), s, 40, 8000, seed);
        // 0.30-0.77 dB reached; rooms 23 and 44 come closest, 0.73-0.77 dB with either of the
        // transforms' code paths (SIMD or scalar).
        EXPECT_LE(o.after.rms, 0.8) << "before " << o.before.rms;
        ExpectDeviceBands(s, *o.results.zaz);
    }
}

// The boost limit protects amplifier and drivers, so it holds for the bands together wherever
// their skirts overlap; and where the room asks for more, the bands still go up to the limit
// instead of giving the boost up.
TEST(IirCorrection, BandsTogetherKeepTheBoostLimit) {
    std::vector<double> freq(16385), logX(16385);
    rq::BuildFrequencyAxes(freq, logX);
    for (uint64_t seed : kRoomSeeds) {
        for (double maxBoost : {0.0, 3.0, 6.0, 12.0}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", max boost " << maxBoost);
            const rq::EngineSettings s = ModalSetup(seed, 10, maxBoost);
            const rq::EngineResults r = ModalDesign(seed, 10, maxBoost);
            ASSERT_TRUE(r.zaz && r.irCs && r.targetMagn);
            ExpectDeviceBands(s, *r.zaz);
            double shown = -1e9, need = -1e9;
            for (size_t k = 0; k < freq.size(); ++k) {
                if (freq[k] >= 20 && freq[k] <= 20000) shown = std::max(shown, r.zaz->correction.magn[k]);
                if (freq[k] >= 40 && freq[k] <= 300) need = std::max(need, (*r.targetMagn)[k] - r.irCs->magn[k]);
            }
            EXPECT_LE(shown, maxBoost + 0.05);
            if (maxBoost > 0 && need > maxBoost + 1) {
                EXPECT_GE(BandsPeakDb(*r.zaz), maxBoost - 1) << "needed " << need;
            }
        }
    }
}
