// The engine object on the real computation: a room measured through the simulated card,
// handed over as the program does at start-up, and the synchronous operations beside it.
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace platform::audio;
using namespace platform::roomeq;

namespace {
// Largest absolute gap between curve and target over the bins from 300 to 8000 Hz, both ends
// included. The loop stops at the shortest vector, and input with no bin in that band gives 0.
double worstDeviation(const std::vector<double>& freq, const std::vector<double>& curve,
                      const std::vector<double>& target) {
    double worst = 0.0;
    for (size_t k = 0; k < freq.size() && k < curve.size() && k < target.size(); ++k)
        if (freq[k] >= 300.0 && freq[k] <= 8000.0) worst = std::max(worst, std::abs(curve[k] - target[k]));
    return worst;
}
}  // namespace

TEST(ZazEngineEndToEnd, DesignsFromAMeasuredRoomAndSyncOperationsLeaveItAlone) {
    SimulatedRoomSettings room;
    room.roomIr = makeRoom(RoomKind::RoomMixed, 3);
    room.seed = 7;
    const SimulatedResponse measured = measureResponseThroughDevice(room);
    ASSERT_EQ(measured.status, InputStatus::Ok) << measured.measurement.error;

    ZazEngine engine;
    int deliveries = 0;
    bool ended = false;
    QObject::connect(&engine, &ZazEngine::DataAvailable, [&] { ++deliveries; });
    QObject::connect(&engine, &ZazEngine::EndProcessing, [&] { ended = true; });
    ZazSetupParams setup;
    setup.maxBoost = 6.0;
    setup.smoothingMagn.rows = {SmoothingRow{0.0, 24000.0, 0.166}};
    setup.firOptions.taps = 512;
    setup.firOptions.minimumPhase = false;
    setup.firOptions.autoLatency = true;
    setup.corrRangePhase.on = true;  // the program's default: the room's phase up to 2 kHz
    engine.SetZazSetup(setup);
    engine.LoadIrResponse(measured.response.freq, measured.response.magnDb, measured.response.phaseDeg);
    // qWaitFor runs the event loop while it waits, so the two lambdas above can fire; it gives up
    // after 20 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended && deliveries > 0; }, 20000));

    const EngineResults& r = engine.results();
    // Stops the test here if a part is absent, since the checks below dereference these pointers.
    ASSERT_TRUE(r.ir && r.irC && r.irCs && r.zaz && r.targetPostEqMagn);
    EXPECT_TRUE(engine.IrNew());
    EXPECT_TRUE(engine.ZazNew());
    EXPECT_EQ(r.zaz->firTaps.size(), 512u);
    // 48 samples are 1 ms at 48 kHz.
    EXPECT_GE(r.zaz->latencySamples, 48);  // a phase design, with its modelling delay
    const std::vector<double>& freq = r.irC->zazFreq;
    // A relative check: the corrected curve has to lie closer to the target than the uncorrected
    // one, with no fixed limit in dB.
    EXPECT_LT(worstDeviation(freq, r.zaz->irCsEq.magn, *r.targetPostEqMagn),
              worstDeviation(freq, r.irCs->magn, *r.targetPostEqMagn));

    // The synchronous operations work on the caller's data: no computation, no event, same results.
    const uint64_t computations = engine.computationCount();
    // These snapshots are taken before the static calls and compared after them. The raw pointer
    // serves only as an identity: the same address at the end means that no later delivery has
    // replaced the result object.
    const int deliveriesBefore = deliveries;
    const IrResult* irBefore = r.ir.get();
    std::vector<double> f, m, p;
    EXPECT_EQ(ZazEngine::ComputeIrResponse(measured.measurement.ir, f, m, p), InputStatus::Ok);
    // Exact equality without a tolerance, so the recomputation from the impulse response has to
    // give the very numbers the measurement gave.
    EXPECT_EQ(m, measured.response.magnDb);
    VerifyResult verify;
    EXPECT_EQ(ZazEngine::ComputeVerifyResult(measured.measurement.ir, 0, setup.irWindow, setup.smoothingMagn,
                                             setup.smoothingPhase, verify),
              InputStatus::Ok);
    EXPECT_EQ(verify.timeLin.size(), r.irC->time.size());
    std::vector<double> refused;
    // One vector can stand for all three outputs because only the refusal of the 44100 rate
    // matters here.
    EXPECT_EQ(ZazEngine::ComputeIrResponse(measured.measurement.ir, refused, refused, refused, 44100),
              InputStatus::BadRate);
    // Gives a pass or an event started by mistake 100 ms to show up before the counts are
    // compared.
    QTest::qWait(100);
    EXPECT_EQ(engine.computationCount(), computations);
    EXPECT_EQ(deliveries, deliveriesBefore);
    EXPECT_EQ(engine.results().ir.get(), irBefore);
}

// Moves one window edge in a hundred small steps with the real computation behind it. Intermediate
// steps may be skipped, but the last one has to arrive in the results.
TEST(ZazEngineEndToEnd, WindowDragOfAHundredStepsEndsOnTheLastStep) {
    SimulatedRoomSettings room;
    room.roomIr = makeRoom(RoomKind::RoomMixed, 4);
    const SimulatedResponse measured = measureResponseThroughDevice(room);
    ASSERT_EQ(measured.status, InputStatus::Ok) << measured.measurement.error;

    ZazEngine engine;
    int deliveries = 0;
    bool ended = false;
    QObject::connect(&engine, &ZazEngine::DataAvailable, [&] { ++deliveries; });
    QObject::connect(&engine, &ZazEngine::EndProcessing, [&] { ended = true; });
    ZazSetupParams setup;
    setup.irWindow.automatic = false;
    setup.corrRangePhase.on = false;
    engine.SetZazSetup(setup);
    engine.LoadIrResponse(measured.response.freq, measured.response.magnDb, measured.response.phaseDeg);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));

    // Taken after the first computation has ended, so the difference below covers the drag alone.
    const uint64_t before = engine.computationCount();
    IrWindowParams window = setup.irWindow;
    for (int step = 1; step <= 100; ++step) {
        // Runs from 0.101 to 0.2. At step 100 the product rounds to the double 0.1 and the sum is
        // exactly 0.2, which is why the wait below can compare with ==.
        window.stop0 = 0.1 + 0.001 * step;
        engine.SetIrWindow(window);
        QTest::qWait(10);  // the plots' drag timer
    }
    // The last hand-over's settings reach the window thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.results().window.stop0 == 0.2; }, 20000));
    // At most one pass for each hand-over; fewer when newer settings overtake older ones.
    EXPECT_LE(engine.computationCount() - before, 100u);
    EXPECT_TRUE(engine.IrCNew());
}
