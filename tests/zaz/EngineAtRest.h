#pragma once
#include "platform/audio/ZazEngine.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace zaz::test {

// Waits until the results the window was given answer every hand-over made so far and `idle`
// holds, and no further hand-over follows while the events still queued run (a window may hand
// over again when results arrive). What it waits for is what was handed over, not a number of
// computations: the engine may fold a burst into one computation, and a step that handed over
// nothing has nothing to wait for. False when the engine was not at rest within `timeoutMs`.
inline bool waitForEngineAtRest(platform::audio::ZazEngine& engine, const std::function<bool()>& idle,
                                int timeoutMs = 120000) {
    const QDeadlineTimer deadline(timeoutMs);
    const auto answered = [&] { return engine.deliveredGeneration() == engine.handedOverGeneration() && idle(); };
    for (;;) {
        if (!QTest::qWaitFor(answered, int(deadline.remainingTime()))) return false;
        const uint64_t handed = engine.handedOverGeneration();
        QTest::qWait(30);
        if (engine.handedOverGeneration() == handed && answered()) return true;
        if (deadline.hasExpired()) return false;
    }
}

// The window's engine at rest, its processing mark stopped and its drawing of the answer done.
inline bool waitForWindowAtRest(zaz::FrmWizZunfeld& w, int timeoutMs = 120000) {
    return waitForEngineAtRest(*w.gAudio().gZaz(), [&w] { return !w.processingActive() && !w.plotTimerActive(); },
                               timeoutMs);
}

}  // namespace zaz::test
