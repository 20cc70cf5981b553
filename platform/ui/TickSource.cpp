/*
 * Hands out repeating timers through one replaceable source: the installed one, or the
 * QTimer-backed default while the pointer is null. A timer stays with the source that made it, so
 * installing another affects later makeTimer calls, not existing timers.
 */
#include "platform/ui/TickSource.h"

#include <QTimer>

namespace platform {

namespace {

class EventLoopTimer : public RepeatTimer {
public:
    explicit EventLoopTimer(std::function<void()> onTick) {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTick));
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    void setInterval(int intervalMs) override { m_timer.setInterval(intervalMs); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

class EventLoopTicks : public TickSource {
public:
    std::unique_ptr<RepeatTimer> makeTimer(std::function<void()> onTick) override {
        return std::make_unique<EventLoopTimer>(std::move(onTick));
    }
};

EventLoopTicks g_eventLoop;
TickSource* g_installedTickSource = nullptr;

}  // namespace

TickSource& tickSource() { return g_installedTickSource ? *g_installedTickSource : g_eventLoop; }

// The source is not owned, so it must outlive the time it is installed.
void installTickSource(TickSource* source) { g_installedTickSource = source; }

}  // namespace platform
