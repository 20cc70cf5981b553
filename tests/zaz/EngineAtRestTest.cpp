// Waiting for the engine's answer to a step: by what the step handed over, not by a count of
// computations. The computation is a stand-in that can be held, so that a burst is folded into
// one pass for certain and no case depends on how fast the machine is.
#include "tests/zaz/EngineAtRest.h"

#include "platform/audio/ZazEngine.h"

#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using platform::audio::ZazComputation;
using platform::audio::ZazEngine;
namespace rq = platform::roomeq;

// Computes nothing; while held, a pass waits until let go (or the engine stops).
class HeldComputation : public ZazComputation {
public:
    bool run(const rq::EngineSettings& settings, const rq::CancelCheck& cancelled) override {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_held || (cancelled && cancelled()); });
        if (m_held) return false;
        lastBoost = settings.maxBoost;
        return true;
    }
    rq::EngineResults takeResults() override {
        rq::EngineResults results;
        results.changed.zaz = true;
        return results;
    }
    void hold(bool held) {
        {
            std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_changed.notify_all();
    }
    std::atomic<double> lastBoost{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
};

class EngineAtRest : public ::testing::Test {
protected:
    EngineAtRest() {
        auto held = std::make_unique<HeldComputation>();
        computation = held.get();
        engine = std::make_unique<ZazEngine>(std::move(held));
    }
    ~EngineAtRest() override {
        computation->hold(false);
        engine.reset();
    }
    HeldComputation* computation = nullptr;
    std::unique_ptr<ZazEngine> engine;
    QTimer drawing;  // as a window's plot timer: started by each delivery, idle once it ran out
    bool idle() const { return !drawing.isActive(); }
};

TEST_F(EngineAtRest, AHandOverTheEngineIgnoresLeavesNothingToWaitFor) {
    // Recorded, but the settings keep what they had: no computation follows.
    engine->setCorrectionType(7);
    engine->setMaxBoost(std::nan(""));
    EXPECT_EQ(engine->journal().size(), 2u);
    EXPECT_TRUE(zaz::test::waitForEngineAtRest(*engine, [&] { return idle(); }, 5000));
    EXPECT_EQ(engine->computationCount(), 0u);
}

TEST_F(EngineAtRest, RestWaitsForTheDrawingThatFollowsAComputationAlreadyCounted) {
    drawing.setSingleShot(true);
    drawing.setInterval(150);
    QObject::connect(engine.get(), &ZazEngine::DataAvailable, &drawing, qOverload<>(&QTimer::start));
    engine->setMaxBoost(3);
    // The computation is counted before its results are delivered and drawn; a wait that then
    // asked for a further computation would never end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->computationCount() == 1; }, 60000));
    ASSERT_TRUE(zaz::test::waitForEngineAtRest(*engine, [&] { return idle(); }, 60000));
    EXPECT_EQ(engine->deliveredGeneration(), 1u);
    EXPECT_EQ(engine->computationCount(), 1u);
}

TEST_F(EngineAtRest, ABurstFoldedIntoOnePassIsAnsweredWhole) {
    computation->hold(true);
    engine->setMaxBoost(1);  // its pass is held while the newer settings arrive
    engine->setMaxBoost(2);
    engine->setMaxBoost(4);
    EXPECT_EQ(engine->handedOverGeneration(), 3u);
    EXPECT_FALSE(zaz::test::waitForEngineAtRest(*engine, [&] { return idle(); }, 200)) << "nothing computed yet";
    computation->hold(false);
    ASSERT_TRUE(zaz::test::waitForEngineAtRest(*engine, [&] { return idle(); }, 60000));
    EXPECT_EQ(engine->deliveredGeneration(), 3u);
    EXPECT_EQ(computation->lastBoost.load(), 4.0);
    EXPECT_LT(engine->computationCount(), 3u) << "the burst was folded";
}

TEST_F(EngineAtRest, AHandOverMadeOnTheResultsIsWaitedForToo) {
    // As a window that hands the engine's automatic values back once the first results arrive.
    int deliveries = 0;
    QObject::connect(engine.get(), &ZazEngine::DataAvailable, [&] {
        if (++deliveries == 1) engine->setMaxBoost(5);
    });
    engine->setMaxBoost(2);
    ASSERT_TRUE(zaz::test::waitForEngineAtRest(*engine, [&] { return idle(); }, 60000));
    EXPECT_EQ(deliveries, 2);
    EXPECT_EQ(engine->deliveredGeneration(), 2u);
    EXPECT_EQ(computation->lastBoost.load(), 5.0);
}

}  // namespace
