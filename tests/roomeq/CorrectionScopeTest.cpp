// What a correction may do and where: nothing below the range's start (beyond the percent curve's
// half-octave roll-off), and bands that never leave a room less flat than the taps alone. Each correction is played on the true room as the unit plays it
// and judged by the tests' own code (CorrectionFigures: the bass 40-300 Hz cut at 500 ms,
// 300-8000 Hz cut at 100 ms, both at a sixth of an octave). The rooms are mixed rooms of seeds the
// engine was not shaped on, each with two strong modes at 40-120 Hz, a dip of 6-8 dB between
// modes at 150-250 Hz and a deep narrow dip just below where one tap count's bands used to hand
// over to the taps (8 x 48000 / taps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Stages.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;
namespace cf = correctionfigures;

namespace {

struct ScopeRoom {
    uint64_t seed;
    int splitTaps;  // the tap count whose hand-over the narrow dip sits just below
    std::vector<double> truth;
    const std::vector<double>* capture = nullptr;
    std::string name;
};

ScopeRoom Drawn(uint64_t seed, int splitTaps) {
    ScopeRoom r;
    r.seed = seed;
    r.splitTaps = splitTaps;
    r.truth = RoomWithModesAndDips(seed, splitTaps);
    r.name = "room " + std::to_string(seed);
    return r;
}

const std::vector<ScopeRoom>& Rooms() {
    static const std::vector<ScopeRoom> rooms = {Drawn(301, 1024), Drawn(302, 512), Drawn(303, 1024), Drawn(304, 512)};
    return rooms;
}

const std::vector<double>& CaptureOf(const ScopeRoom& room) {
    static std::map<uint64_t, std::vector<double>> captures;
    auto it = captures.find(room.seed);
    if (it == captures.end()) it = captures.emplace(room.seed, Measure(room.truth, room.seed)).first;
    return it->second;
}

struct Outcome {
    cf::Figures figures;
    double belowRangeDb = 0.0;  // largest |gain| of the correction, a sixth of an octave, below the range
    cf::Spread bass;            // the bass where the range holds it (40-300 Hz from the range's start), cut at 500 ms
};

Outcome Judge(const ScopeRoom& room, const rq::EngineSettings& s) {
    const rq::EngineResults r = Design(s);
    Outcome o;
    if (!r.zaz) {
        ADD_FAILURE() << "no correction";
        return o;
    }
    const std::vector<double> bands =
        s.correctionType == rq::CorrectionType::Fir ? std::vector<double>{} : Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir);
    const std::vector<double> taps = s.correctionType == rq::CorrectionType::Iir ? std::vector<double>{1.0} : r.zaz->firTaps;
    o.figures = cf::Judge(room.truth, cf::DeviceTaps(taps), 1.0 / 6.0, bands);
    o.bass = cf::SpreadOver(cf::CorrectedLevel(room.truth, cf::DeviceTaps(taps), bands), std::max(40.0, s.corrMagn.userMin), 300.0);
    const std::vector<double> gain = rq::stages::SmoothDb(DeviceGainDb(*r.zaz, s.correctionType), 1.0 / 6.0);
    const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
    const double edge = s.corrMagn.userMin * std::exp2(-0.5);
    for (size_t k = 0; k < gain.size(); ++k)
        if (freq[k] >= 30.0 && freq[k] <= edge) o.belowRangeDb = std::max(o.belowRangeDb, std::fabs(gain[k]));
    return o;
}

}  // namespace

// Below a range starting at 200 Hz (as an automatic range may) the correction stays within a dB
// of unity (a sixth of an octave, 30 Hz up to the half octave of the range's roll-off), taps alone
// and with bands. Before, 512 taps left a notch of 7-15 dB at 110-140 Hz in these rooms, 1024 taps
// up to 7 dB, and bands up to 10 dB.
TEST(CorrectionScope, NothingBelowTheRange) {
    for (const ScopeRoom& room : Rooms()) {
        for (int taps : {512, 1024}) {
            for (rq::CorrectionType type : {rq::CorrectionType::Fir, rq::CorrectionType::FirIir}) {
                SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps, type " << int(type));
                const Outcome o = Judge(room, ComparisonSettings(CaptureOf(room), type, taps, 200.0));
                EXPECT_LE(o.belowRangeDb, 1.0);
                EXPECT_LE(o.figures.tailDb, -40.0);
            }
        }
    }
}

// Bands beside the taps never leave the bass (cut at 500 ms, where the range holds it) less flat
// than the taps alone at the same settings, at the worst and on rms, within 0.05 dB (0.1 at the
// bass's worst point, where the choice's prediction errs by that much); above it (300-8000 Hz, cut
// at 100 ms) they cost no more than they gain in the bass, at the worst and on rms (0.05 dB
// either way); at 1, 3, 10 and 31 bands, 512 and 1024 taps, from 40 and from 200 Hz. Before, a
// band or three left 300-8000 Hz up to 7 dB less flat at the worst than the taps alone (room 303,
// 512 taps: 8.78 against 1.58 dB) and the bass up to 5 dB (room 303, 1024 taps, one band: 8.05
// against 2.70 dB).
TEST(CorrectionScope, BandsNeverLessFlatThanTapsAlone) {
    for (const ScopeRoom& room : Rooms()) {
        for (double lo : {40.0, 200.0}) {
            for (int taps : {512, 1024}) {
                const Outcome alone = Judge(room, ComparisonSettings(CaptureOf(room), rq::CorrectionType::Fir, taps, lo));
                for (int count : {1, 3, 10, 31}) {
                    SCOPED_TRACE(testing::Message() << room.name << " from " << lo << " Hz, " << taps << " taps, " << count
                                                    << " bands");
                    rq::EngineSettings s = ComparisonSettings(CaptureOf(room), rq::CorrectionType::FirIir, taps, lo);
                    s.iir.count = count;
                    const Outcome both = Judge(room, s);
                    // The choice is made on the engine's prediction, which errs by up to a tenth
                    // of a dB at the bass's worst point against the true room.
                    EXPECT_LE(both.bass.max, alone.bass.max + 0.1);
                    EXPECT_LE(both.bass.rms, alone.bass.rms + 0.05);
                    const double gainedWorst = std::max(0.05, alone.bass.max - both.bass.max);
                    const double gainedRms = std::max(0.05, alone.bass.rms - both.bass.rms);
                    EXPECT_LE(both.figures.flat300to8kMax, alone.figures.flat300to8kMax + gainedWorst);
                    EXPECT_LE(both.figures.flat300to8kRms, alone.figures.flat300to8kRms + gainedRms);
                }
            }
        }
    }
}

// At the program's start-up settings (the room mode, automatic window and range, no smoothing,
// the room's phase ticked with automatic latency, ten bands) FIR+IIR keeps its bands and leaves
// the bass flatter than uncorrected, at its worst and on rms, at 512 and 1024 taps; with PHASE
// unticked (magnitude only) it is as flat as with it, in the bass, over 300-8000 Hz and at the top
// octave. Before, the correction was designed on the unsmoothed response with the room's phase
// taken from 100 Hz: the bands lost to the taps alone in every room and the bass ended about as
// uneven as the room's own or worse (room 302 at 512 taps: 13.3 / 6.5 dB max / rms against 13.3 /
// 6.2 uncorrected); magnitude only at 1024 taps then went minimum phase and stayed less flat than
// with the phase (room 301: 2.5 against 1.7 dB at the worst over 300-8000 Hz).
TEST(CorrectionScope, AtTheStartUpSettingsTheBandsFlattenTheBass) {
    for (const ScopeRoom& room : Rooms()) {
        const cf::Figures uncorrected = cf::Judge(room.truth, {1.0});
        for (int taps : {512, 1024}) {
            cf::Figures withPhase;
            for (bool phase : {true, false}) {
                SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps, phase " << phase);
                rq::EngineSettings s = Loaded(CaptureOf(room));
                s.correctionType = rq::CorrectionType::FirIir;
                s.fir.taps = taps;
                s.corrPhase.on = phase;
                const rq::EngineResults r = Design(s);
                ASSERT_TRUE(r.zaz);
                EXPECT_FALSE(r.zaz->iirFreq.empty());
                const cf::Figures both = cf::Judge(room.truth, cf::DeviceTaps(r.zaz->firTaps), 1.0 / 6.0,
                                                   Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir));
                EXPECT_LT(both.flat40to300Max, uncorrected.flat40to300Max);
                EXPECT_LT(both.flat40to300Rms, 0.5 * uncorrected.flat40to300Rms);
                EXPECT_LE(both.flat300to8kRms, uncorrected.flat300to8kRms);
                if (phase) {
                    withPhase = both;
                } else {
                    // The two settle on their own latencies (at 1024 taps the phase design may
                    // take less look-ahead to keep its pre-echo in budget), which moves a worst
                    // point by up to a tenth in the bass and two tenths above it.
                    EXPECT_LE(both.flat40to300Max, withPhase.flat40to300Max + 0.1);
                    EXPECT_LE(both.flat40to300Rms, withPhase.flat40to300Rms + 0.05);
                    EXPECT_LE(both.flat300to8kMax, withPhase.flat300to8kMax + 0.2);
                    EXPECT_LE(both.flat300to8kRms, withPhase.flat300to8kRms + 0.05);
                    EXPECT_LE(both.ripple10to20k, withPhase.ripple10to20k + 0.1);
                }
                RecordProperty("room_" + std::to_string(room.seed) + "_" + std::to_string(taps) + (phase ? "_phase" : "_magnitude"),
                               std::to_string(both.flat40to300Max) + "/" + std::to_string(both.flat40to300Rms) + " " +
                                   std::to_string(both.flat300to8kMax) + "/" + std::to_string(both.flat300to8kRms) + " " +
                                   std::to_string(both.ripple10to20k));
            }
        }
    }
}

// Taps alone at the program's start-up settings never leave the bass less flat than the room
// uncorrected, at its worst (within 0.1 dB, what the engine's prediction errs by there) or on the
// whole (within 0.05 dB), at 512 and 1024 taps. Before, rooms 302 (512 taps) and 304 ended 0.7-2.1
// dB above the room's own at the worst (13.99 against 13.32, 11.02 and 11.68 against 9.60), where
// the engine's prediction of the long cut, read on the design's own axis, put them below it; and
// before that (the design on the unsmoothed response, the room's phase from 100 Hz) 512 taps
// left room 302's at 6.45 dB rms against 6.20.
TEST(CorrectionScope, AtTheStartUpSettingsTapsAloneNeverLeaveTheBassLessFlat) {
    for (const ScopeRoom& room : Rooms()) {
        const cf::Figures uncorrected = cf::Judge(room.truth, {1.0});
        for (int taps : {512, 1024}) {
            SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps");
            rq::EngineSettings s = Loaded(CaptureOf(room));
            s.fir.taps = taps;
            const rq::EngineResults r = Design(s);
            ASSERT_TRUE(r.zaz);
            const cf::Figures alone = cf::Judge(room.truth, cf::DeviceTaps(r.zaz->firTaps));
            EXPECT_LE(alone.flat40to300Max, uncorrected.flat40to300Max + 0.1);
            EXPECT_LE(alone.flat40to300Rms, uncorrected.flat40to300Rms + 0.05);
            RecordProperty("room_" + std::to_string(room.seed) + "_" + std::to_string(taps) + "_taps",
                           std::to_string(alone.flat40to300Max) + "/" + std::to_string(alone.flat40to300Rms) + " of " +
                               std::to_string(uncorrected.flat40to300Max) + "/" + std::to_string(uncorrected.flat40to300Rms));
        }
    }
}

// The plots' smoothing narrower than a sixth of an octave leaves a room's correction and its
// automatic range as they are (the design's floor); wider smoothing still reaches the design. The
// plots show the smoothing asked for. In the loudspeaker mode the design takes the plots' own.
TEST(CorrectionScope, TheDesignInARoomIsSmoothedAtLeastASixthOfAnOctave) {
    const ScopeRoom& room = Rooms().front();
    struct Case {
        int mode;
        double width;
        bool sameAsUnsmoothed;
    };
    const Case cases[] = {{0, 1.0 / 12, true}, {0, 1.0 / 24, true}, {0, 1.0 / 3, false}, {1, 1.0 / 12, false}};
    for (int mode : {0, 1}) {
        rq::EngineSettings plain = Loaded(CaptureOf(room));
        plain.mode = mode;
        plain.correctionType = rq::CorrectionType::FirIir;
        const rq::EngineResults unsmoothed = Design(plain);
        ASSERT_TRUE(unsmoothed.zaz && unsmoothed.irCs);
        for (const Case& c : cases) {
            if (c.mode != mode) continue;
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", width " << c.width);
            rq::EngineSettings s = plain;
            s.smoothMagn = Octaves(c.width);
            const rq::EngineResults r = Design(s);
            ASSERT_TRUE(r.zaz && r.irCs);
            EXPECT_NE(r.irCs->magn, unsmoothed.irCs->magn);
            EXPECT_EQ(r.zaz->firTaps == unsmoothed.zaz->firTaps && r.zaz->iirFreq == unsmoothed.zaz->iirFreq &&
                          r.zaz->iirGainCode == unsmoothed.zaz->iirGainCode,
                      c.sameAsUnsmoothed);
            if (mode == 0) {
                EXPECT_EQ(r.rangeMagn.autoMin, unsmoothed.rangeMagn.autoMin);
            }
        }
    }
}

// In a room the automatic phase range starts where the taps are 32 periods long (1500 Hz at 1024
// taps; at 512 nothing is left below the 2 kHz top), beside bands or alone; the loudspeaker mode
// keeps it from 100 Hz. The plotted phase-correction curve says the same. From 100 Hz, 512 taps
// alone left a mixed room's bass at 15.3 dB at the worst (9.3 uncorrected).
TEST(CorrectionScope, RoomPhaseStartsWhereTheTapsResolveIt) {
    const ScopeRoom& room = Rooms().front();
    struct Case {
        int mode;
        rq::CorrectionType type;
        int taps;
        double from;  // 0: no phase range
    };
    const Case cases[] = {
        {0, rq::CorrectionType::FirIir, 1024, 1500.0},
        {0, rq::CorrectionType::FirIir, 512, 0.0},
        {0, rq::CorrectionType::Fir, 1024, 1500.0},
        {0, rq::CorrectionType::Fir, 512, 0.0},
        {1, rq::CorrectionType::FirIir, 1024, 100.0},
        {1, rq::CorrectionType::Fir, 512, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", type " << int(c.type) << ", " << c.taps << " taps");
        rq::EngineSettings s = Loaded(CaptureOf(room));
        s.mode = c.mode;
        s.correctionType = c.type;
        s.fir.taps = c.taps;
        s.corrMagn.autoRange = false;
        s.corrMagn.userMin = 40.0;
        s.corrMagn.userMax = 16000.0;
        const rq::EngineResults r = Design(s);
        ASSERT_TRUE(r.corrCurvePhase && r.irC);
        const std::vector<double>& freq = r.irC->zazFreq;
        double firstFull = 0.0;
        for (size_t k = 0; k < freq.size() && firstFull == 0.0; ++k)
            if ((*r.corrCurvePhase)[k] >= 0.999) firstFull = freq[k];
        if (c.from == 0.0) {
            EXPECT_GE(r.rangePhase.autoMin, r.rangePhase.autoMax);
            EXPECT_EQ(*std::max_element(r.corrCurvePhase->begin(), r.corrCurvePhase->end()), 0.0);
        } else {
            EXPECT_DOUBLE_EQ(r.rangePhase.autoMin, c.from);
            EXPECT_NEAR(firstFull, c.from, 0.02 * c.from);
        }
    }
}

// Where undoing the room's phase beside bands costs the level more than the bands gain, the same
// bands are played with taps that correct the level alone, before the bands are given up. In a
// room of deep dips at 1024 taps the phase design beside the bands rose 6 dB at 2.2-2.8 kHz,
// where the phase range rolls off within its pre-echo budget: the bands were dropped and the
// taps alone left the bass at 7.7 dB from flat at its worst, 6.5 uncorrected. Measured as the
// program measures, judged on the true room against the taps alone at the same settings and
// against the room uncorrected.
TEST(CorrectionScope, BesideBandsThePhaseGivesWayBeforeTheBands) {
    const std::vector<double> truth = rq::makeRoom(rq::RoomKind::RoomDips, 212);
    rq::SimulatedRoomSettings card;
    card.roomIr = truth;
    card.seed = 1212;
    const rq::SimulatedMeasurement measured = rq::measureThroughDevice(card);
    ASSERT_TRUE(measured.error.empty()) << measured.error;
    const cf::Figures uncorrected = cf::Judge(truth, {1.0});
    rq::EngineSettings s = Loaded(measured.ir);
    s.fir.taps = 1024;
    const rq::EngineResults alone = Design(s);
    s.correctionType = rq::CorrectionType::FirIir;
    const rq::EngineResults both = Design(s);
    ASSERT_TRUE(alone.zaz && both.zaz);
    EXPECT_FALSE(both.zaz->iirFreq.empty());
    const cf::Figures a = cf::Judge(truth, cf::DeviceTaps(alone.zaz->firTaps));
    const cf::Figures b =
        cf::Judge(truth, cf::DeviceTaps(both.zaz->firTaps), 1.0 / 6.0, Corrected({1.0}, *both.zaz, rq::CorrectionType::Iir));
    EXPECT_LT(b.flat40to300Max, a.flat40to300Max - 1.0);
    EXPECT_LT(b.flat40to300Rms, a.flat40to300Rms);
    EXPECT_LE(b.flat300to8kMax, a.flat300to8kMax + 0.25);
    EXPECT_LE(b.flat300to8kRms, a.flat300to8kRms + 0.05);
    EXPECT_LT(b.flat40to300Max, uncorrected.flat40to300Max);
    RecordProperty("bass", std::to_string(b.flat40to300Max) + "/" + std::to_string(b.flat40to300Rms) + " against " +
                               std::to_string(a.flat40to300Max) + "/" + std::to_string(a.flat40to300Rms) + " alone");
    RecordProperty("above", std::to_string(b.flat300to8kMax) + " against " + std::to_string(a.flat300to8kMax) + " alone");
}

// At the program's start-up settings the taps beside the bands leave the bass to them: bands and
// taps leave it no less flat than the bands alone would (a tenth of a dB at the worst, the
// prediction's error, and 0.05 dB on rms), at 512 and 1024 taps. Before, 1024 taps were held at
// unity below their share by a light weight only and rang into the bass: room 304 at 3.49 / 1.17
// dB max / rms against 3.07 / 0.90 for its bands alone, room 301 at 0.71 dB rms against 0.64.
TEST(CorrectionScope, TapsBesideBandsLeaveTheBassToThem) {
    for (const ScopeRoom& room : Rooms()) {
        for (int taps : {512, 1024}) {
            SCOPED_TRACE(testing::Message() << room.name << ", " << taps << " taps");
            rq::EngineSettings s = Loaded(CaptureOf(room));
            s.correctionType = rq::CorrectionType::FirIir;
            s.fir.taps = taps;
            const rq::EngineResults r = Design(s);
            ASSERT_TRUE(r.zaz);
            ASSERT_FALSE(r.zaz->iirFreq.empty());
            const std::vector<double> bands = Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir);
            const cf::Figures both = cf::Judge(room.truth, cf::DeviceTaps(r.zaz->firTaps), 1.0 / 6.0, bands);
            const cf::Figures alone = cf::Judge(room.truth, {1.0}, 1.0 / 6.0, bands);
            EXPECT_LE(both.flat40to300Max, alone.flat40to300Max + 0.1);
            EXPECT_LE(both.flat40to300Rms, alone.flat40to300Rms + 0.05);
        }
    }
}

// A room's phase is undone (at 1024 taps over 1.5-2 kHz, as the program starts) only where that
// leaves the level no less flat than taps on the level alone (PHASE unticked) would: never less
// flat both in the bass (by more than the prediction's tenth of a dB) and over 300-8000 Hz at the
// worst, taps alone or beside bands. Before, the phase design, which keeps its pre-echo in a
// budget rather than leaning on its worst errors, was played whatever it cost: taps alone left
// room 307's bass at 11.23 dB at the worst and 300-8000 Hz at 1.71 (on the level alone 8.67 and
// 1.55), room 309's at 7.48 and 2.24 (6.54 and 1.43); beside bands, room 304's at 3.49 and 1.40
// (2.41 and 1.16).
TEST(CorrectionScope, TheRoomsPhaseNeverCostsTheLevelEverywhere) {
    std::vector<ScopeRoom> rooms = Rooms();
    rooms.push_back(Drawn(307, 1024));
    rooms.push_back(Drawn(309, 1024));
    for (const ScopeRoom& room : rooms) {
        for (rq::CorrectionType type : {rq::CorrectionType::Fir, rq::CorrectionType::FirIir}) {
            cf::Figures figures[2];
            for (bool phase : {false, true}) {
                rq::EngineSettings s = Loaded(CaptureOf(room));
                s.correctionType = type;
                s.fir.taps = 1024;
                s.corrPhase.on = phase;
                const rq::EngineResults r = Design(s);
                ASSERT_TRUE(r.zaz);
                const std::vector<double> bands =
                    type == rq::CorrectionType::Fir ? std::vector<double>{} : Corrected({1.0}, *r.zaz, rq::CorrectionType::Iir);
                figures[phase] = cf::Judge(room.truth, cf::DeviceTaps(r.zaz->firTaps), 1.0 / 6.0, bands);
            }
            SCOPED_TRACE(testing::Message() << room.name << ", type " << int(type) << ": bass " << figures[1].flat40to300Max
                                            << " against " << figures[0].flat40to300Max << ", 300-8000 Hz "
                                            << figures[1].flat300to8kMax << " against " << figures[0].flat300to8kMax);
            EXPECT_FALSE(figures[1].flat40to300Max > figures[0].flat40to300Max + 0.1 &&
                         figures[1].flat300to8kMax > figures[0].flat300to8kMax + 0.05);
        }
    }
}
