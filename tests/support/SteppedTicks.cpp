/*
 * Drives repeating timers from a hand-moved clock: time passes only in advance(), which runs the
 * ticks that fall due on the way. Callers own the timers, while the clock keeps plain pointers to
 * them. A timer therefore takes itself off the clock's list when it is destroyed, and a destroyed
 * clock clears the back pointers, so either may go first.
 */
#include "tests/support/SteppedTicks.h"

#include <algorithm>

namespace testsupport {

class SteppedTicks::Timer : public platform::RepeatTimer {
public:
    Timer(SteppedTicks* clock, std::function<void()> onTick) : m_clock(clock), m_onTick(std::move(onTick)) {}
    ~Timer() override {
        if (!m_clock) return;
        auto& timers = m_clock->m_timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    void start(int intervalMs) override {
        m_interval = intervalMs;
        arm();
    }
    void stop() override { m_active = false; }
    void setInterval(int intervalMs) override {
        m_interval = intervalMs;
        if (m_active) arm();
    }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    SteppedTicks* m_clock;
    std::function<void()> m_onTick;
    int m_interval = 0;
    bool m_active = false;
    int64_t m_due = 0;
    uint64_t m_armed = 0;  // breaks ties between timers due at the same moment

private:
    void arm() {
        m_active = true;
        // An interval below 1 counts as 1 ms, so a due time lies ahead of the clock and advance()
        // cannot spin on one moment: interval 0 started at 100 is due at 101.
        m_due = (m_clock ? m_clock->m_now : 0) + std::max(m_interval, 1);
        if (m_clock) m_armed = ++m_clock->m_sequence;
    }
};

SteppedTicks::SteppedTicks() { platform::installTickSource(this); }

SteppedTicks::~SteppedTicks() {
    for (Timer* timer : m_timers) timer->m_clock = nullptr;
    platform::installTickSource(nullptr);
}

std::unique_ptr<platform::RepeatTimer> SteppedTicks::makeTimer(std::function<void()> onTick) {
    auto timer = std::make_unique<Timer>(this, std::move(onTick));
    m_timers.push_back(timer.get());
    return timer;
}

void SteppedTicks::advance(int64_t ms) {
    const int64_t end = m_now + ms;
    for (;;) {
        // Searched afresh after each tick, since a callback may have changed the list. A timer
        // started with 10 at time 0 ticks at 10 and 20 during advance(25), then waits for 30.
        Timer* next = nullptr;
        for (Timer* timer : m_timers) {
            if (!timer->m_active || timer->m_due > end) continue;
            if (!next || timer->m_due < next->m_due || (timer->m_due == next->m_due && timer->m_armed < next->m_armed))
                next = timer;
        }
        if (!next) break;
        m_now = next->m_due;
        // The next tick is counted before this one runs, so a tick that restarts its timer wins.
        next->m_due += std::max(next->m_interval, 1);
        next->m_onTick();  // may stop, restart or even delete timers: nothing of next is used after
    }
    m_now = end;
}

}  // namespace testsupport
