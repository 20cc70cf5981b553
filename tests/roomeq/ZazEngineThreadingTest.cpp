// The engine object's threading: latest settings win, events on the window thread, new-data
// flags once per delivery. The computation is a stand-in with known stage times, so the
// behaviour under a burst does not depend on how fast the algorithms are.
#include "platform/audio/ZazEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace platform::audio;
using platform::roomeq::CancelCheck;
using platform::roomeq::EngineResults;
using platform::roomeq::EngineSettings;

namespace {

// Four stages of stageMs each; reports IR on a new response, IR-C on a new window or mode, ZAZ always.
class SteppedComputation : public ZazComputation {
public:
    explicit SteppedComputation(int stageMs) : m_stageMs(stageMs) {}
    // Asks for cancellation before each stage, so a cancel is noticed after one stage at the
    // latest, and one that comes during the fourth stage no longer stops the pass. An abandoned
    // pass returns before it touches the results or m_last.
    bool run(const EngineSettings& settings, const CancelCheck& cancelled) override {
        ++started;
        for (int stage = 0; stage < 4; ++stage) {
            if (cancelled && cancelled()) {
                ++abandoned;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(m_stageMs));
        }
        // The flags are or-ed in, so they gather over passes until takeResults clears them: a pass
        // with a new response followed by one with only a new window leaves both ir and irC set.
        m_results.changed.ir |= settings.response != m_last.response;
        m_results.changed.irC |= !(settings.irWindow == m_last.irWindow) || settings.mode != m_last.mode;
        m_results.changed.zaz = true;
        m_results.window = settings.irWindow;
        // Replaced only after the comparisons and only by a completed pass. A change first seen by
        // an abandoned pass is therefore still a change for the next one.
        m_last = settings;
        // Guards lastSettings alone, the copy a test reads from its own thread.
        std::lock_guard lock(mutex);
        lastSettings = settings;
        return true;
    }
    // Returns a copy and clears only the change flags; the window and the rest stay for the next
    // delivery.
    EngineResults takeResults() override {
        EngineResults r = m_results;
        m_results.changed = {};
        return r;
    }
    // Atomic because the tests read these counters while a pass runs on another thread.
    std::atomic<int> started{0}, abandoned{0};
    std::mutex mutex;
    EngineSettings lastSettings;

private:
    int m_stageMs;
    EngineSettings m_last;
    EngineResults m_results;
};

// Logs the engine's events in order of arrival. The connected lambdas hold a pointer to this
// object, so it must not be moved or copied once attached.
struct Recorder {
    std::vector<std::string> events;
    bool allOnWindowThread = true;
    int dataAvailable = 0;
    void attach(ZazEngine& engine) {
        auto note = [this](const char* name) {
            events.push_back(name);
            // The &= makes a failure stick: one event on a wrong thread leaves the flag false for
            // good.
            allOnWindowThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
        };
        QObject::connect(&engine, &ZazEngine::StartProcessing, [note] { note("start"); });
        QObject::connect(&engine, &ZazEngine::DataAvailable, [this, note] { note("data"); ++dataAvailable; });
        QObject::connect(&engine, &ZazEngine::EndProcessing, [note] { note("end"); });
    }
    // An empty log does not count as idle, so a wait begun before the first event keeps waiting.
    // Clearing the log re-arms it for the next round.
    bool idle() const { return !events.empty() && events.back() == "end"; }
};

// The raw pointer stays usable after the caller moves `owned` into an engine, but only as long as
// that engine keeps the object alive.
SteppedComputation* install(std::unique_ptr<SteppedComputation>& owned, int stageMs) {
    owned = std::make_unique<SteppedComputation>(stageMs);
    return owned.get();
}

// Runs the event loop until the condition holds. A timeout after 5 s marks the test failed but
// returns only from this helper, so the caller goes on to its next check.
void waitUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(QTest::qWaitFor(done, 5000));
}

IrWindowParams windowStartingAt(double start) {
    IrWindowParams w;
    w.automatic = false;
    w.start0 = start;
    return w;
}

}  // namespace

TEST(ZazEngineThreading, DragBurstComputesLessThanItHandsOverAndEndsOnTheLastSettings) {
    std::unique_ptr<SteppedComputation> owned;
    SteppedComputation* computation = install(owned, 6);  // 24 ms a pass, slower than the drag
    ZazEngine engine(std::move(owned));
    Recorder recorder;
    recorder.attach(engine);
    int deliveriesDuringDrag = 0;
    for (int step = 1; step <= 100; ++step) {
        engine.SetIrWindow(windowStartingAt(-0.001 * step));
        QTest::qWait(10);
        // Read inside the loop, so deliveries that come only after the drag do not count.
        if (step == 100) deliveriesDuringDrag = recorder.dataAvailable;
    }
    waitUntil([&] { return recorder.idle(); });
    EXPECT_LT(engine.computationCount(), 100u);
    EXPECT_GT(computation->abandoned.load(), 0);
    // Results keep coming during a drag that outpaces the computation.
    EXPECT_GE(deliveriesDuringDrag, 3);
    // The last step's value: -0.001 * 100.
    EXPECT_DOUBLE_EQ(engine.results().window.start0, -0.1);
    // One delivery may carry several passes, but no delivery comes without a pass.
    EXPECT_LE(recorder.dataAvailable, int(engine.computationCount()));
    EXPECT_TRUE(recorder.allOnWindowThread);
}

TEST(ZazEngineThreading, EventsComeOnTheWindowThreadStartDataEnd) {
    std::unique_ptr<SteppedComputation> owned;
    install(owned, 1);
    ZazEngine engine(std::move(owned));
    Recorder recorder;
    recorder.attach(engine);
    // A single hand-over gives a single pass, so the log can be compared as a whole.
    engine.LoadIrResponse({0.0, 24000.0}, {0.0, 0.0}, {0.0, 0.0});
    waitUntil([&] { return recorder.idle(); });
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start", "data", "end"}));
    EXPECT_TRUE(recorder.allOnWindowThread);
}

TEST(ZazEngineThreading, FlagsAnswerOncePerDeliveryAndGatherUndeliveredPasses) {
    std::unique_ptr<SteppedComputation> owned;
    install(owned, 1);
    ZazEngine engine(std::move(owned));
    Recorder recorder;
    recorder.attach(engine);

    engine.LoadIrResponse({0.0, 24000.0}, {0.0, 0.0}, {0.0, 0.0});
    waitUntil([&] { return recorder.idle(); });
    EXPECT_TRUE(engine.IrNew());
    EXPECT_FALSE(engine.IrNew());  // read once
    EXPECT_TRUE(engine.ZazNew());  // reading one flag leaves the others
    EXPECT_FALSE(engine.ZazNew());

    // Two passes finish while the window thread is busy: one delivery carries both changes.
    recorder.events.clear();
    engine.LoadIrResponse({0.0, 24000.0}, {1.0, 1.0}, {0.0, 0.0});
    // Sleeping instead of QTest::qWait keeps the event loop still, so finished passes stay
    // undelivered. The loop gives up after about 1 s.
    for (int i = 0; i < 500 && engine.computationCount() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Handed over only once the second pass is counted, so it cannot cancel that pass.
    engine.SetIrWindow(windowStartingAt(-0.03));
    for (int i = 0; i < 500 && engine.computationCount() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The first response, the second response and the window.
    ASSERT_EQ(engine.computationCount(), 3u);
    const int before = recorder.dataAvailable;
    waitUntil([&] { return recorder.idle(); });
    EXPECT_EQ(recorder.dataAvailable - before, 1);
    // The last pass changed only the window, yet this flag is up because the undelivered pass
    // before it set it.
    EXPECT_TRUE(engine.IrNew());
    EXPECT_TRUE(engine.IrCNew());
    EXPECT_DOUBLE_EQ(engine.results().window.start0, -0.03);

    // A pass that changes only the window leaves the IR flag down.
    engine.SetIrWindow(windowStartingAt(-0.04));
    // Two deliveries since `before`: the gathered one and this one.
    waitUntil([&] { return recorder.dataAvailable - before == 2; });
    EXPECT_FALSE(engine.IrNew());
    EXPECT_TRUE(engine.IrCNew());
}

// The type 7 and the NaN boost come after good values and must leave those in place, both in the
// getters and in the settings that reach the computation.
TEST(ZazEngineThreading, PropertiesRefuseValuesOutsideTheirRange) {
    std::unique_ptr<SteppedComputation> owned;
    SteppedComputation* computation = install(owned, 1);
    ZazEngine engine(std::move(owned));
    Recorder recorder;
    recorder.attach(engine);
    engine.setZazMode(1);
    engine.setCorrectionType(2);
    engine.setMaxBoost(6.0);
    engine.setCorrectionType(7);
    engine.setMaxBoost(std::nan(""));
    EXPECT_EQ(engine.ZazMode(), 1);
    EXPECT_EQ(engine.CorrectionType(), 2);
    EXPECT_EQ(engine.MaxBoost(), 6.0);
    waitUntil([&] { return recorder.idle() && engine.computationCount() > 0; });
    // lastSettings is written by the computing thread, so it is read under the same lock.
    std::lock_guard lock(computation->mutex);
    EXPECT_EQ(computation->lastSettings.mode, 1);
    EXPECT_EQ(computation->lastSettings.correctionType, platform::roomeq::CorrectionType::FirIir);
    EXPECT_EQ(computation->lastSettings.maxBoost, 6.0);
}

TEST(ZazEngineThreading, ClosingDuringAComputationCancelsIt) {
    std::unique_ptr<SteppedComputation> owned;
    SteppedComputation* computation = install(owned, 200);
    QElapsedTimer timer;
    {
        ZazEngine engine(std::move(owned));
        engine.setMaxBoost(3.0);
        while (computation->started.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Started once a pass is running, so it times the engine's destructor at the end of the
        // block. With stages of 200 ms a cancel should be seen within about that time, well below
        // the limit of 500.
        timer.start();
    }
    EXPECT_LT(timer.elapsed(), 500);  // one stage at most, not the whole 800 ms pass
}
