#pragma once
#include <functional>
#include <memory>

namespace platform {

// A repeating timer as the windows use them: while active it ticks every interval.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // Starts or restarts the count: the first tick comes intervalMs from now.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    // A running timer counts the new interval from now on; a stopped one stays stopped.
    virtual void setInterval(int intervalMs) = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
};

// Where the controls' timers get their ticks: the event loop, or a clock that a test steps so
// that held arrows repeat without anybody waiting.
class TickSource {
public:
    virtual ~TickSource() = default;
    // The timer starts stopped; onTick runs on the window thread.
    virtual std::unique_ptr<RepeatTimer> makeTimer(std::function<void()> onTick) = 0;
};

TickSource& tickSource();                    // the event loop's unless a test installed another
void installTickSource(TickSource* source);  // nullptr puts the event loop's back

}  // namespace platform
