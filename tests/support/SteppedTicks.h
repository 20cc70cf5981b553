#pragma once
#include "platform/ui/TickSource.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// A clock that moves only when the test says so. Installed for its lifetime; timers made while
// it is installed tick in the order of their due times as advance() passes them, a tick that
// restarts or stops timers (its own included) taking effect for the rest of the step.
class SteppedTicks : public platform::TickSource {
public:
    SteppedTicks();
    ~SteppedTicks() override;
    SteppedTicks(const SteppedTicks&) = delete;
    SteppedTicks& operator=(const SteppedTicks&) = delete;

    std::unique_ptr<platform::RepeatTimer> makeTimer(std::function<void()> onTick) override;
    void advance(int64_t ms);
    int64_t now() const { return m_now; }

    class Timer;

private:
    friend class Timer;
    int64_t m_now = 0;
    uint64_t m_sequence = 0;
    std::vector<Timer*> m_timers;
};

}  // namespace testsupport
