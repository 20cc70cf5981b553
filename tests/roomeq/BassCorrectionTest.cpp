// The bass: a correction from 40 Hz, judged on the true room as a listener hears it there (cut at
// 500 ms, where the modes have rung out) and above 300 Hz as before (cut at 100 ms), with the
// bands and taps the unit gets. Every figure comes from the tests' own code (CorrectionFigures),
// not from the engine's prediction. The rooms are of the comparison's three kinds (a mixed room,
// one with strong modes at 25-120 Hz, one with deep narrow dips), drawn apart from those the bass
// correction was shaped on (seeds 1 to 4 of each kind).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/dsp/DeviceFilters.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;
namespace cf = correctionfigures;

namespace {

struct Room {
    const char* name;
    rq::RoomKind kind;
    uint64_t seed;
};
const Room kRooms[] = {{"mixed room 5", rq::RoomKind::RoomMixed, 5},
                       {"room with low modes 6", rq::RoomKind::RoomLowModes, 6},
                       {"room with dips 7", rq::RoomKind::RoomDips, 7}};

// The correction as the unit plays it, judged on the true room.
cf::Figures Judged(const std::vector<double>& truth, const rq::ZazResult& zaz, rq::CorrectionType type) {
    const std::vector<double> bands = type == rq::CorrectionType::Fir ? std::vector<double>{}
                                                                      : Corrected({1.0}, zaz, rq::CorrectionType::Iir);
    return cf::Judge(truth, cf::DeviceTaps(zaz.firTaps), 1.0 / 6.0, bands);
}

}  // namespace

// FIR+IIR at 512 and 1024 taps. Taps alone leave 40-300 Hz at 1.6-2.5 dB rms on these rooms (they
// cannot place a correction at a mode below about 150 Hz); the bands, fitted to the room as its
// modes ring, take it to 0.4-0.7 dB (uncorrected 3.2-4.1), and DRC-FIR's presets reach 0.3-1.0
// dB there (bench/compare_drc.sh). Above 300 Hz bands and taps keep it at 1.1-1.4 dB max, 0.3-0.4
// dB rms with 512 taps and 0.9-1.0 dB, 0.3 dB with 1024 (uncorrected 5.2-11.9 dB max). No band leaves the device's codes, bands and taps together
// stay within the limit, and the taps end 40 dB below their peak.
TEST(BassCorrection, FirIirFlattensTheBassAndKeepsTheRest) {
    for (const Room& room : kRooms) {
        const std::vector<double> truth = rq::makeRoom(room.kind, room.seed);
        const std::vector<double>& capture = SharedCapture(room.kind, room.seed);
        const cf::Figures before = cf::Judge(truth, {1.0});
        for (int taps : {512, 1024}) {
            SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps");
            const rq::EngineResults both = Design(ComparisonSettings(capture, rq::CorrectionType::FirIir, taps));
            const rq::EngineResults alone = Design(ComparisonSettings(capture, rq::CorrectionType::Fir, taps));
            ASSERT_TRUE(both.zaz && alone.zaz);
            const cf::Figures f = Judged(truth, *both.zaz, rq::CorrectionType::FirIir);
            const cf::Figures firOnly = Judged(truth, *alone.zaz, rq::CorrectionType::Fir);
            EXPECT_LE(f.flat40to300Rms, 0.8);
            EXPECT_LE(f.flat40to300Rms, 0.25 * before.flat40to300Rms);
            EXPECT_LE(f.flat40to300Max, 2.5);
            EXPECT_LE(f.flat40to300Rms, 0.5 * firOnly.flat40to300Rms);
            EXPECT_LE(f.flat300to8kMax, 2.5);
            EXPECT_LE(f.flat300to8kRms, 0.6);
            // The bands take no more than the taps cannot resolve: above 300 Hz, FIR+IIR stays
            // within half a dB of the taps alone at the worst (with 1024 taps it was 1.1 dB less
            // flat on the mixed room while the bands kept 375-750 Hz).
            EXPECT_LE(f.flat300to8kMax, firOnly.flat300to8kMax + 0.5);
            // and no less flat on rms: the bands answer for the room as the taps see it above the
            // modes' region (fitted to the long cut up to 750 Hz, 512 taps with bands were 0.04 dB
            // less flat than alone on the mixed room).
            EXPECT_LE(f.flat300to8kRms, firOnly.flat300to8kRms + 0.02);
            EXPECT_LE(f.tailDb, -40.0);
            EXPECT_LE(f.peakGainDb, 20.05);

            const rq::ZazResult& z = *both.zaz;
            ASSERT_FALSE(z.iirFreq.empty());
            EXPECT_LE(z.iirFreq.size(), 10u);
            ASSERT_EQ(z.iirGainCode.size(), z.iirFreq.size());
            ASSERT_EQ(z.iirQCode.size(), z.iirFreq.size());
            for (size_t b = 0; b < z.iirFreq.size(); ++b) {
                EXPECT_GE(z.iirFreq[b], 20);
                EXPECT_LE(z.iirFreq[b], 20000);
                EXPECT_GE(z.iirGainCode[b], 0);  // -15 dB, the least gain
                EXPECT_LE(z.iirGainCode[b], 60);
                EXPECT_GE(z.iirQCode[b], 0);
                EXPECT_LE(z.iirQCode[b], int(platform::dsp::kPeqQCodeMax));
                if (b > 0) {
                    EXPECT_LE(z.iirFreq[b - 1], z.iirFreq[b]);
                }
            }
        }
    }
}

// More taps never less flat than fewer, over the whole range from 40 Hz: in the bass (cut at
// 500 ms) and above 300 Hz (cut at 100 ms), taps alone at 256, 512 and 1024 and with the bands at
// 512 and 1024. Before, 1024 taps alone were less flat in the bass than 512 on most rooms (the
// wanted curve was averaged over 94 Hz below 141 Hz, taking the modes' cuts away: mixed room 4,
// 2.56 against 2.06 dB rms). A tenth of a dB of rms is allowed for the rest of the range moving.
// Also the program's own room (the loudspeaker the simulated card plays) at its start-up settings.
TEST(BassCorrection, MoreTapsNeverLessFlat) {
    struct Case {
        std::string name;
        const std::vector<double>* truth;
        rq::EngineSettings settings;
        std::vector<rq::CorrectionType> types;
    };
    std::vector<std::vector<double>> truths;
    truths.reserve(std::size(kRooms) + 1);
    std::vector<Case> cases;
    for (const Room& room : kRooms) {
        truths.push_back(rq::makeRoom(room.kind, room.seed));
        cases.push_back({room.name, &truths.back(), ComparisonSettings(SharedCapture(room.kind, room.seed), rq::CorrectionType::Fir, 0),
                         {rq::CorrectionType::Fir, rq::CorrectionType::FirIir}});
    }
    // The program's start-up settings: automatic window and range, no smoothing, the room's phase
    // corrected with automatic latency, 20 dB.
    truths.push_back(rq::makeRoom(rq::RoomKind::Speaker, 1));
    cases.push_back({"the program's room", &truths.back(), Loaded(Measure(truths.back(), 1)), {rq::CorrectionType::Fir}});
    for (const Case& c : cases) {
        for (rq::CorrectionType type : c.types) {
            std::map<int, cf::Figures> figures;
            for (int taps : {256, 512, 1024}) {
                if (type == rq::CorrectionType::FirIir && taps == 256) continue;
                SCOPED_TRACE(testing::Message() << c.name << (type == rq::CorrectionType::Fir ? ", taps alone, " : ", with bands, ")
                                                << taps << " taps");
                rq::EngineSettings s = c.settings;
                s.correctionType = type;
                s.fir.taps = taps;
                const rq::EngineResults r = Design(s);
                ASSERT_TRUE(r.zaz);
                figures[taps] = Judged(*c.truth, *r.zaz, type);
                EXPECT_LE(figures[taps].tailDb, -40.0);
                if (figures.size() < 2) continue;
                const cf::Figures& fewer = std::prev(figures.end(), 2)->second;
                EXPECT_LE(figures[taps].flat40to300Rms, fewer.flat40to300Rms + 0.1);
                EXPECT_LE(figures[taps].flat300to8kRms, fewer.flat300to8kRms + 0.1);
            }
        }
    }
}

// A strong mode just below the range's start: the smoothed level at 40 Hz reaches down to
// 37.8 Hz, where such a mode stands at nearly its full height, so it has to be corrected although
// its centre lies outside the range. The rooms are the first two of the comparison's modes rooms
// whose lowest mode lies within a sixth of an octave below 40 Hz (rooms 1 and 9, modes at 39.7
// and 37.2 Hz): with the bands fitted from 40 Hz only, 512 taps left 3.7 and 7.7 dB at 40 Hz;
// now about 2.5 dB, where DRC-FIR's best preset leaves 2.7 and 1.2 dB.
TEST(BassCorrection, AModeJustBelowTheRangeIsCorrected) {
    int found = 0;
    for (uint64_t seed = 1; seed < 200 && found < 2; ++seed) {
        const std::vector<rq::RoomMode> modes = rq::lowRoomModes(seed);
        if (modes.empty() || modes.front().frequencyHz >= 40.0 || modes.front().frequencyHz < 40.0 * std::exp2(-1.0 / 6.0))
            continue;
        ++found;
        SCOPED_TRACE(testing::Message() << "modes room " << seed << ", lowest mode at " << modes.front().frequencyHz << " Hz");
        const std::vector<double> truth = rq::makeRoom(rq::RoomKind::RoomLowModes, seed);
        const cf::Figures before = cf::Judge(truth, {1.0});
        const rq::EngineResults r =
            Design(ComparisonSettings(SharedCapture(rq::RoomKind::RoomLowModes, seed), rq::CorrectionType::FirIir, 512));
        ASSERT_TRUE(r.zaz);
        const cf::Figures f = Judged(truth, *r.zaz, rq::CorrectionType::FirIir);
        EXPECT_GE(before.flat40to300Max, 8.0);  // the room shows the fault at all
        EXPECT_LE(f.flat40to300Max, 3.5);
        EXPECT_LE(f.flat40to300Rms, 1.0);
        EXPECT_LE(f.flat300to8kMax, 2.5);
    }
    EXPECT_EQ(found, 2);
}
