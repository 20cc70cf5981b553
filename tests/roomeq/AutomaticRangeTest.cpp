// The automatic correction range at the program's start-up settings (room mode, automatic window,
// no smoothing): it ends where the loudspeaker rolls off, not at a dip of the room. The rooms'
// loudspeaker rolls off with a second-order high-pass at 55 Hz; where, is read from its own
// response (SimulatedSpeakerRollOff), not from the engine. A room adds its gain at the bottom
// (its early reflections sum in phase there), so the room's level there may fall 6 dB later than
// the loudspeaker's: the low end may lie down to the loudspeaker's own -12 dB point, and no more
// than a third of an octave above its -6 dB point. The rooms are drawn apart from those the
// engine was tuned on (seeds from 301).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/roomeq/Stages.h"
#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;

namespace {

struct RangeRoom {
    std::string name;
    std::vector<double> ir;
    // Where the rule of the loudspeaker mode (the first 6 dB fall of the third-octave level) ends
    // the range at a dip: in the bass, in the treble.
    bool dipInTheBass = false, dipInTheTreble = false;
};

std::vector<RangeRoom> RangeRooms() {
    std::vector<RangeRoom> rooms;
    // A dip of 6-8 dB between two modes at 150-250 Hz.
    const struct {
        uint64_t seed;
        double hz, db;
    } between[] = {{301, 160.0, -7.0}, {302, 200.0, -8.0}, {303, 240.0, -6.0}};
    for (const auto& d : between)
        rooms.push_back({"mixed room " + std::to_string(d.seed) + ", " + std::to_string(int(d.db)) +
                             " dB between modes at " + std::to_string(int(d.hz)) + " Hz",
                         RoomWithDipBetweenModes(d.seed, d.hz, d.db), true});
    // Strong modes at 40-120 Hz: the first two such rooms from 301.
    int found = 0;
    for (uint64_t seed = 301; found < 2; ++seed) {
        const std::vector<rq::RoomMode> modes = rq::lowRoomModes(seed);
        if (modes.front().frequencyHz < 40.0 || modes.back().frequencyHz > 120.0) continue;
        ++found;
        rooms.push_back({"room with modes at 40-120 Hz " + std::to_string(seed), rq::makeRoom(rq::RoomKind::RoomLowModes, seed)});
    }
    // A deep narrow dip: the first two rooms from 301 with one 10 dB deep or more at Q 5 or more,
    // and a room with one at 300-450 Hz.
    found = 0;
    for (uint64_t seed = 301; found < 2; ++seed) {
        const std::vector<rq::RoomDip> dips = rq::roomDips(seed);
        if (std::none_of(dips.begin(), dips.end(), [](const rq::RoomDip& d) { return d.gainDb <= -10.0 && d.q >= 5.0; }))
            continue;
        ++found;
        rooms.push_back({"room with a deep narrow dip " + std::to_string(seed), rq::makeRoom(rq::RoomKind::RoomDips, seed)});
    }
    rooms.push_back({"room with a dip at 300-450 Hz 301", rq::makeRoom(rq::RoomKind::RoomLowDip, 301)});
    // An octave-wide dip of 10 dB at the bottom of the bass, above the loudspeaker's knee, with a
    // mode above it: the room's level averaged over an octave falls 6 dB below its mean there
    // and stays below down to the roll-off (the rule alone ended these ranges at 85 and 103 Hz).
    // A dip over the knee itself moves the system's own -6 dB point up with it, so these lie
    // clear of it.
    for (const auto& [seed, hz] : {std::pair<uint64_t, double>{305, 72.0}, {306, 80.0}}) {
        std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
        rq::applyBiquads({rq::designBell(hz, 1.4, -10.0), rq::designBell(hz * 1.6, 5.0, 6.0)}, room);
        rq::normalizeRoom(room);
        rooms.push_back({"mixed room " + std::to_string(seed) + " with an octave-wide dip at " + std::to_string(int(hz)) + " Hz",
                         std::move(room), true});
    }
    // A 10 dB dip in the treble, most of an octave wide at half its depth.
    std::vector<double> treble = rq::makeRoom(rq::RoomKind::RoomMixed, 304);
    rq::applyBiquads({rq::designBell(3500.0, 2.0, -10.0)}, treble);
    rq::normalizeRoom(treble);
    rooms.push_back({"mixed room 304 with a 10 dB dip at 3.5 kHz", std::move(treble), false, true});
    return rooms;
}

}  // namespace

TEST(AutomaticRange, EndsWhereTheLoudspeakerRollsOffNotAtADip) {
    const SpeakerRollOff& speaker = SimulatedSpeakerRollOff();
    // The loudspeaker as built: -3 dB at 55 Hz, 12 dB an octave below; its top near 18 kHz.
    ASSERT_GT(speaker.low6, 36.0);
    ASSERT_LT(speaker.low6, 46.0);
    ASSERT_GT(speaker.high6, 16000.0);
    const double lowest = speaker.low12, highest = speaker.low6 * std::exp2(1.0 / 3.0);
    std::printf("[ speaker  ] -6 dB at %.1f Hz, -12 dB at %.1f Hz, -6 dB at %.0f Hz\n", speaker.low6, speaker.low12,
                speaker.high6);
    uint64_t seed = 3010;
    for (const RangeRoom& room : RangeRooms()) {
        SCOPED_TRACE(room.name);
        // The program's start-up settings with the room measured.
        const rq::EngineResults r = Design(Loaded(Measure(room.ir, ++seed)));
        ASSERT_TRUE(r.irCs && r.irC);
        // The room shows the fault: the loudspeaker mode's rule ends the range at a dip.
        const rq::stages::Range firstFall = rq::stages::AutomaticMagnitudeRange(r.irC->freq, r.irCs->magn, 1);
        if (room.dipInTheBass) {
            EXPECT_GT(firstFall.lo, highest);
        }
        if (room.dipInTheTreble) {
            EXPECT_LT(firstFall.hi, 5000.0);
        }
        EXPECT_GE(r.rangeMagn.autoMin, lowest);
        EXPECT_LE(r.rangeMagn.autoMin, highest);
        EXPECT_GE(r.rangeMagn.autoMax, speaker.high6 * std::exp2(-1.0 / 3.0));
        EXPECT_LE(r.rangeMagn.autoMax, 20000.0);
        // The design uses that range: fully corrected from its start up.
        ASSERT_TRUE(r.corrCurveMagn);
        const std::vector<double>& percent = *r.corrCurveMagn;
        for (size_t k = 0; k < percent.size(); ++k)
            if (r.irC->freq[k] >= r.rangeMagn.autoMin && r.irC->freq[k] <= 1000.0) {
                ASSERT_EQ(percent[k], 1.0) << r.irC->freq[k];
            }
        std::printf("[ range    ] %s: %.1f-%.0f Hz\n", room.name.c_str(), r.rangeMagn.autoMin, r.rangeMagn.autoMax);
    }
}

// A loudspeaker measured near by keeps its rule: the first 6 dB fall of its third-octave level.
TEST(AutomaticRange, TheLoudspeakerModeEndsAtTheFirstFall) {
    const SpeakerRollOff& speaker = SimulatedSpeakerRollOff();
    rq::EngineSettings s = Loaded(Measure(rq::makeRoom(rq::RoomKind::Speaker, 1), 3101));
    s.mode = 1;
    const rq::EngineResults r = Design(s);
    EXPECT_NEAR(std::log2(r.rangeMagn.autoMin / speaker.low6), 0.0, 1.0 / 6.0);
    EXPECT_GE(r.rangeMagn.autoMax, speaker.high6 * std::exp2(-1.0 / 6.0));
}
