// The correction's end: its last taps far below its peak at every tap count, no echo after the
// main impulse, and 1024 taps never rougher than 512; and the boost limit used where the room
// needs it. Each figure is computed from the true room and the taps the unit gets, with code of
// the tests' own (CorrectionFigures), not from the engine's prediction.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Stages.h"
#include "tests/support/CorrectionFigures.h"
#include "tests/support/RoomEqFixture.h"

using namespace roomeq_test;
namespace cf = correctionfigures;

namespace {

// Solves a x = b (a is n x n, row-major), Gaussian elimination with partial pivoting.
std::vector<double> DenseSolve(std::vector<double> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        for (size_t j = 0; j < n; ++j) std::swap(a[c * n + j], a[p * n + j]);
        std::swap(b[c], b[p]);
        for (size_t r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            for (size_t j = c; j < n; ++j) a[r * n + j] -= f * a[c * n + j];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (size_t r = n; r-- > 0;) {
        double s = b[r];
        for (size_t j = r + 1; j < n; ++j) s -= a[r * n + j] * x[j];
        x[r] = s / a[r * n + r];
    }
    return x;
}

}  // namespace

// The end's shaping is the fit with a penalty on its last taps: of taps c solving T c = b it must
// give the solution of (T + M) c' = T c, M the penalty rising by four decades over the shaped
// taps, written out here as a dense system. On the whole system, and on its leading part (the
// taps behind a modelling delay, the ones ahead of it left as they are); the weight spans five
// decades as a fit's does, so the system is far from a multiple of the identity.
TEST(FirEnd, ShapingIsTheFitWithItsEndPenalised) {
    const size_t size = 160, count = 24;
    std::vector<rq::Complex> weight(513);
    for (size_t k = 0; k < weight.size(); ++k) weight[k] = 1.0 / (1.0 + double(k) * double(k) / 400.0) + 1e-5;
    const std::vector<double> full = rq::InverseReal(weight, 1024);
    const std::vector<double> r(full.begin(), full.begin() + long(size));
    const rq::stages::ToeplitzSystem system(r);
    ASSERT_TRUE(system.ok());
    std::mt19937 rng(3);
    std::normal_distribution<double> noise;
    for (size_t order : {size, size - 60}) {
        SCOPED_TRACE(order);
        std::vector<double> b(order), c(order);
        for (double& v : b) v = noise(rng);
        ASSERT_TRUE(system.Solve(b, c, order));
        const rq::stages::TapEndShaper shaper(system, order, count);
        ASSERT_TRUE(shaper.ok());
        for (double strength : {1e-2, 1.0, 1e3}) {
            SCOPED_TRACE(strength);
            std::vector<double> shaped;
            ASSERT_TRUE(shaper.Shape(c, strength, shaped));
            std::vector<double> a(order * order), rhs(order, 0.0);
            for (size_t i = 0; i < order; ++i)
                for (size_t j = 0; j < order; ++j) a[i * order + j] = r[i > j ? i - j : j - i];
            for (size_t i = 0; i < order; ++i)
                for (size_t j = 0; j < order; ++j) rhs[i] += a[i * order + j] * c[j];
            for (size_t j = 0; j < count; ++j) {
                const size_t i = order - count + j;
                a[i * order + i] += strength * r[0] * std::pow(10.0, -4.0 * (1.0 - double(j + 1) / double(count)));
            }
            const std::vector<double> want = DenseSolve(a, rhs);
            double worst = 0.0, largest = 0.0;
            for (size_t i = 0; i < order; ++i) {
                worst = std::max(worst, std::fabs(shaped[i] - want[i]));
                largest = std::max(largest, std::fabs(want[i]));
            }
            EXPECT_LT(worst, 1e-8 * largest);
            // The strongest penalty takes the end down (its last tap by more than 40 dB re the
            // taps'); the weakest leaves it nearly as it was.
            if (strength > 100.0) {
                EXPECT_LT(std::fabs(shaped.back()), 0.01 * std::fabs(c.back()));
            } else if (strength < 0.1) {
                EXPECT_GT(std::fabs(shaped.back()), 0.5 * std::fabs(c.back()));
            }
        }
    }
}

// The room the program's simulated card plays (the loudspeaker alone), handed to the engine
// object as the program starts it (its start-up settings: no smoothing, automatic window and
// range, the room's phase on, automatic latency, 20 dB boost), then the taps set to 256, 512 and
// 1024 as a user sets them. Before, 1024 taps ended at -33 dB (an echo 16 ms after the peak: late
// energy -27.4 dB against -28.8 at 512, 0.63 dB of spread against 0.36) and 256 at -29 dB.
TEST(FirEnd, TheProgramsRoomNeverRougherWithMoreTaps) {
    using namespace platform::audio;
    const std::vector<double> room = rq::makeRoom(rq::RoomKind::Speaker, 1);
    rq::SimulatedRoomSettings card;
    card.roomIr = room;
    const rq::SimulatedResponse measured = rq::measureResponseThroughDevice(card);
    ASSERT_EQ(measured.status, rq::InputStatus::Ok) << measured.measurement.error;

    ZazEngine engine;
    int ended = 0;
    QObject::connect(&engine, &ZazEngine::EndProcessing, [&] { ++ended; });
    const ZazSetupParams setup;
    engine.SetZazSetup(setup);
    engine.LoadIrResponse(measured.response.freq, measured.response.magnDb, measured.response.phaseDeg);
    std::map<int, cf::Figures> figures;
    for (int taps : {256, 512, 1024}) {
        SCOPED_TRACE(taps);
        FirOptionParams options = setup.firOptions;
        options.taps = taps;
        engine.SetFirOptions(options);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ended > 0 && engine.results().zaz && engine.results().zaz->firTaps.size() == size_t(taps); },
            30000));
        const cf::Figures f = cf::Judge(room, cf::DeviceTaps(engine.results().zaz->firTaps), 0.0);
        EXPECT_LE(f.tailDb, -40.0);  // -41.6, -47.1, -49.0 reached
        figures[taps] = f;
    }
    // -28.9 against -28.8 dB, and 0.11 against 0.36 dB.
    EXPECT_LE(figures[1024].lateDb, figures[512].lateDb);
    EXPECT_LE(figures[1024].spread, figures[512].spread);
}

// The rooms bench/compare_drc.sh compares on by default (mixed room 1; with --dips the rooms with a
// deep dip at 300-450 Hz drawn apart from those the engine was tuned on), in its setup (1/6-octave
// smoothing, 300-8000 Hz, 6 dB), minimum and linear phase. Every tap count ends 40 dB below its
// peak (before: up to -15 dB at 512 linear-phase taps, -18 dB at 1024). At 1024 taps the
// 1/6-octave level spreads no wider than at 512. The energy after 5 ms is the room's own here
// (-4.5 to -4.9 dB re the whole, its reflections and diffuse tail), which the corrections move by
// hundredths of a dB either way: held to a tenth.
TEST(FirEnd, ComparisonRoomsEndLowAndNeverRougherWithMoreTaps) {
    struct Room {
        rq::RoomKind kind;
        uint64_t seed;
    };
    std::vector<Room> rooms{{rq::RoomKind::RoomMixed, 1}};
    for (uint64_t seed : kLowDipHeldOutSeeds) rooms.push_back({rq::RoomKind::RoomLowDip, seed});
    for (const Room& room : rooms) {
        const std::vector<double> truth = rq::makeRoom(room.kind, room.seed);
        for (int phase : {0, 1}) {
            std::map<int, cf::Figures> figures;
            for (int taps : {256, 512, 1024}) {
                SCOPED_TRACE(testing::Message() << (room.kind == rq::RoomKind::RoomMixed ? "mixed room " : "dip room ")
                                                << room.seed << (phase == 0 ? " minimum" : " linear") << " phase, taps "
                                                << taps);
                rq::EngineSettings s = RoomSettings(SharedCapture(room.kind, room.seed));
                s.corrPhase.on = false;
                s.fir.taps = taps;
                s.fir.minimumPhase = phase == 0;
                s.fir.linearPhase = phase == 1;
                s.fir.autoLatency = false;
                const rq::EngineResults r = Design(s);
                ASSERT_TRUE(r.zaz);
                figures[taps] = cf::Judge(truth, cf::DeviceTaps(r.zaz->firTaps));
                EXPECT_LE(figures[taps].tailDb, -40.0);
            }
            SCOPED_TRACE(testing::Message() << "room " << room.seed << " phase " << phase);
            EXPECT_LE(figures[1024].spread, figures[512].spread);
            EXPECT_LE(figures[1024].lateDb, figures[512].lateDb + 0.1);
        }
    }
}

// Max Boost is honoured up to the limit where the room needs it: a broad dip deep enough to ask
// more than the limit gets the limit, at 15, 20 and 30 dB, and never more; past what the room
// asks (the smoothed dip's depth) the correction stops, at most a dB above it, however high the
// limit. The dip asks 20.5 dB at a sixth of an octave.
TEST(FirEnd, BoostLimitUsedWhereTheRoomNeedsIt) {
    std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, 11);
    rq::applyBiquads({rq::designBell(2000, 1.0, -30.0)}, room);
    const std::vector<double> capture = Measure(room, 5);
    for (int taps : {512, 1024}) {
        for (double limit : {15.0, 20.0, 30.0}) {
            SCOPED_TRACE(testing::Message() << "taps " << taps << " limit " << limit);
            rq::EngineSettings s = RoomSettings(capture);
            s.corrPhase.on = false;
            s.maxBoost = limit;
            s.fir.taps = taps;
            s.fir.minimumPhase = true;
            s.fir.autoLatency = false;
            const rq::EngineResults r = Design(s);
            const std::vector<double> gain = DeviceGainDb(*r.zaz, rq::CorrectionType::Fir);
            const std::vector<double> freq = rq::stages::AxisFrequencies(gain.size());
            double atDip = -1e9, anywhere = -1e9, asked = -1e9;
            for (size_t k = 0; k < gain.size(); ++k) {
                if (freq[k] >= 20 && freq[k] <= 20000) anywhere = std::max(anywhere, gain[k]);
                if (freq[k] < 2000 / 1.12 || freq[k] > 2000 * 1.12) continue;
                atDip = std::max(atDip, gain[k]);
                asked = std::max(asked, (*r.targetMagn)[k] - r.irCs->magn[k]);
            }
            ASSERT_GT(asked, 15.0);
            EXPECT_LE(anywhere, limit + 0.05);
            EXPECT_GE(atDip, std::min(limit, asked) - 1.0);
            EXPECT_LE(atDip, asked + 1.05);
        }
    }
}
