/*
 * Moves settings from the owning thread to one worker and results back again. Each setter journals
 * its call, then edits m_settings under m_mutex and raises m_generation. The worker copies both,
 * computes without the lock, parks the outcome in the m_undelivered fields and queues deliver() on
 * the owner's event loop. That copies it into the m_delivered fields, which only the owner's
 * thread touches and so reads without a lock.
 */
#include "platform/audio/ZazEngine.h"

#include <QMetaObject>

#include <chrono>
#include <cmath>
#include <utility>

namespace platform::audio {

namespace {
// How long a drag may hold back new results before a pass is let run to its end.
constexpr std::chrono::milliseconds kLongestWithoutResults(100);

// ORs instead of assigning, so a group changed by a pass that was never delivered stays flagged
// when a later pass replaces its results. If one pass changed ir and the next only target, a
// single delivery reports both. A flag left out here would never reach the new-data methods.
void mergeFlags(roomeq::ResultFlags& into, const roomeq::ResultFlags& from) {
    into.ir |= from.ir;
    into.irC |= from.irC;
    into.irCs |= from.irCs;
    into.target |= from.target;
    into.postEq |= from.postEq;
    into.targetPostEq |= from.targetPostEq;
    into.zaz |= from.zaz;
    into.corrCurveMagn |= from.corrCurveMagn;
    into.corrCurvePhase |= from.corrCurvePhase;
}
}  // namespace

ZazComputation::~ZazComputation() = default;

ZazEngine::ZazEngine(std::unique_ptr<ZazComputation> computation, QObject* parent)
    : QObject(parent), m_computation(std::move(computation)) {
    // Started in the body, when every member is initialised, because the worker locks m_mutex and
    // reads the settings at once.
    m_worker = std::thread([this] { workerLoop(); });
}

// Joins the worker before any member it uses is destroyed. Calls still queued on this object are
// dropped by Qt along with it.
ZazEngine::~ZazEngine() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        m_quit = true;
    }
    // Reaches a pass under way, whose cancel check reads atomics and not the guarded m_quit.
    m_stopping = true;
    m_wake.notify_all();
    m_worker.join();
}

// Runs the change under the non-recursive m_mutex, so it must not call anything that locks it
// again. Every call counts as a new generation, even when the values stay equal.
template <typename Change> void ZazEngine::handOver(Change&& change) {
    {
        std::lock_guard lock(m_mutex);
        change(m_settings);
        ++m_generation;
        m_generationSeen = m_generation;
    }
    m_wake.notify_one();
}

// Takes no lock, so hand-overs belong on the one thread that also reads the journal.
template <typename Argument> void ZazEngine::record(const char* member, Argument&& argument) {
    if (m_journal.size() >= kJournalLength) m_journal.pop_front();
    m_journal.push_back({member, std::forward<Argument>(argument)});
}

// Applies the whole setup as one generation, so no pass sees half of it. An unusable correction
// type or boost keeps its earlier value while the rest is taken, and the loaded response is
// untouched.
void ZazEngine::SetZazSetup(const ZazSetupParams& setup) {
    record("SetZazSetup", setup);
    handOver([&](roomeq::EngineSettings& s) {
        s.mode = setup.mode == 1 ? 1 : 0;
        if (setup.correctionType >= 0 && setup.correctionType <= 2)
            s.correctionType = roomeq::CorrectionType(setup.correctionType);
        if (std::isfinite(setup.maxBoost)) s.maxBoost = setup.maxBoost;
        s.irWindow = setup.irWindow;
        s.smoothMagn = setup.smoothingMagn;
        s.smoothPhase = setup.smoothingPhase;
        s.target = setup.target;
        s.postEq = setup.postEq;
        s.corrMagn = setup.corrRangeMagn;
        s.corrPhase = setup.corrRangePhase;
        s.fir = setup.firOptions;
        s.iir = setup.iirOptions;
    });
}

void ZazEngine::LoadIrResponse(std::vector<double> freq, std::vector<double> magnDb, std::vector<double> phaseDeg) {
    auto response = std::make_shared<roomeq::ResponseInput>();
    response->freq = std::move(freq);
    response->magnDb = std::move(magnDb);
    response->phaseDeg = std::move(phaseDeg);
    // Const from here on: the journal keeps this same object, and the worker reads the response
    // without the lock.
    std::shared_ptr<const roomeq::ResponseInput> shared = std::move(response);
    record("LoadIrResponse", shared);
    handOver([&](roomeq::EngineSettings& s) { s.response = shared; });
}

void ZazEngine::SetIrWindow(const IrWindowParams& p) {
    record("SetIrWindow", p);
    handOver([&](roomeq::EngineSettings& s) { s.irWindow = p; });
}
void ZazEngine::SetSmoothingMagn(const SmoothingParams& p) {
    record("SetSmoothingMagn", p);
    handOver([&](roomeq::EngineSettings& s) { s.smoothMagn = p; });
}
void ZazEngine::SetSmoothingPhase(const SmoothingParams& p) {
    record("SetSmoothingPhase", p);
    handOver([&](roomeq::EngineSettings& s) { s.smoothPhase = p; });
}
void ZazEngine::SetTarget(const TargetParams& p) {
    record("SetTarget", p);
    handOver([&](roomeq::EngineSettings& s) { s.target = p; });
}
void ZazEngine::SetPostTarget(const PostEqParams& p) {
    record("SetPostTarget", p);
    handOver([&](roomeq::EngineSettings& s) { s.postEq = p; });
}
void ZazEngine::SetCorrRangeMagn(const CorrRangeParams& p) {
    record("SetCorrRangeMagn", p);
    handOver([&](roomeq::EngineSettings& s) { s.corrMagn = p; });
}
void ZazEngine::SetCorrRangePhase(const CorrRangeParams& p) {
    record("SetCorrRangePhase", p);
    handOver([&](roomeq::EngineSettings& s) { s.corrPhase = p; });
}
void ZazEngine::SetFirOptions(const FirOptionParams& p) {
    record("SetFirOptions", p);
    handOver([&](roomeq::EngineSettings& s) { s.fir = p; });
}
void ZazEngine::SetIirOptions(const IirOptionParams& p) {
    record("SetIirOptions", p);
    handOver([&](roomeq::EngineSettings& s) { s.iir = p; });
}

void ZazEngine::setZazMode(int32_t mode) {
    record("setZazMode", mode);
    handOver([&](roomeq::EngineSettings& s) { s.mode = mode == 1 ? 1 : 0; });
}
// Answers from the newest hand-over, which the delivered results may not include yet.
int32_t ZazEngine::ZazMode() const {
    std::lock_guard lock(m_mutex);
    return m_settings.mode;
}
// Journals the value before checking it, so a rejected 5 shows up in the journal but starts no
// pass.
void ZazEngine::setCorrectionType(int32_t type) {
    record("setCorrectionType", type);
    if (type < 0 || type > 2) return;
    handOver([&](roomeq::EngineSettings& s) { s.correctionType = roomeq::CorrectionType(type); });
}
int32_t ZazEngine::CorrectionType() const {
    std::lock_guard lock(m_mutex);
    return int32_t(m_settings.correctionType);
}
void ZazEngine::setMaxBoost(double db) {
    record("setMaxBoost", db);
    if (!std::isfinite(db)) return;
    handOver([&](roomeq::EngineSettings& s) { s.maxBoost = db; });
}
double ZazEngine::MaxBoost() const {
    std::lock_guard lock(m_mutex);
    return m_settings.maxBoost;
}

// Holds the lock except while computing. With done at 0, five quick hand-overs make the generation
// 5 and cost one pass; a sixth during that pass leaves the two numbers unequal, so the next wait
// returns at once.
void ZazEngine::workerLoop() {
    using Clock = std::chrono::steady_clock;
    uint64_t done = 0;
    bool busy = false;
    Clock::time_point lastProgress = Clock::now();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_quit || m_generation != done; });
        if (m_quit) return;
        // Copied under the same lock as the settings, so the number names exactly what this pass
        // computes.
        const uint64_t generation = m_generation;
        const roomeq::EngineSettings settings = m_settings;
        lock.unlock();

        if (!busy) {
            busy = true;
            // Restarts the clock after an idle spell; otherwise the first pass of a new burst
            // could not be abandoned.
            lastProgress = Clock::now();
            QMetaObject::invokeMethod(this, [this] { emit StartProcessing(); }, Qt::QueuedConnection);
        }
        // Newer settings abandon this pass between stages and the next pass finishes whatever
        // this one left undone. During a drag that outpaces the computation that would starve
        // the plots, so once nothing has been published for a while the pass runs to its end.
        const Clock::time_point since = lastProgress;
        // The time runs from the last completed pass, across abandoned ones. A newer hand-over
        // seen after 40 ms cancels; one seen after 120 ms lets the pass finish.
        const roomeq::CancelCheck cancelled = [this, generation, since] {
            if (m_stopping.load()) return true;
            return m_generationSeen.load() != generation && Clock::now() - since < kLongestWithoutResults;
        };
        const bool completed = m_computation->run(settings, cancelled);
        roomeq::EngineResults results;
        if (completed) {
            results = m_computation->takeResults();
            ++m_computations;
            lastProgress = Clock::now();
        }

        lock.lock();
        if (completed) {
            // Takes the generation computed, not the current one, so settings that arrived
            // meanwhile still get their pass.
            done = generation;
            m_undeliveredGeneration = generation;
            mergeFlags(m_undeliveredFlags, results.changed);
            m_undelivered = std::move(results);
            // Keeps one deliver() queued at most; further passes replace the results it will pick
            // up.
            if (!m_undeliveredReady) {
                m_undeliveredReady = true;
                QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
            }
        }
        // Ends the busy spell only when nothing newer waits, so a burst gives one start and one
        // end. Queued after deliver(), the end follows its data.
        if (m_generation == done && busy && !m_quit) {
            busy = false;
            QMetaObject::invokeMethod(this, [this] { emit EndProcessing(); }, Qt::QueuedConnection);
        }
    }
}

void ZazEngine::deliver() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_undeliveredReady) return;
        m_delivered = m_undelivered;
        // Replaces the old flags, so those nobody asked for since the last delivery are dropped.
        m_deliveredFlags = m_undeliveredFlags;
        m_delivered.changed = m_undeliveredFlags;
        m_undeliveredFlags = {};
        m_undeliveredReady = false;
        m_deliveredGeneration = m_undeliveredGeneration;
    }
    // Emitted after the lock is released, so a slot may call setters and properties without
    // deadlock.
    emit DataAvailable();
}

// Clears only m_deliveredFlags; results().changed keeps the full set of the delivery.
bool ZazEngine::takeFlag(bool& flag) {
    const bool value = flag;
    flag = false;
    return value;
}

bool ZazEngine::IrNew() { return takeFlag(m_deliveredFlags.ir); }
bool ZazEngine::IrCNew() { return takeFlag(m_deliveredFlags.irC); }
bool ZazEngine::IrCsNew() { return takeFlag(m_deliveredFlags.irCs); }
bool ZazEngine::TargetNew() { return takeFlag(m_deliveredFlags.target); }
bool ZazEngine::PostEqNew() { return takeFlag(m_deliveredFlags.postEq); }
bool ZazEngine::TargetPostEqNew() { return takeFlag(m_deliveredFlags.targetPostEq); }
bool ZazEngine::ZazNew() { return takeFlag(m_deliveredFlags.zaz); }
bool ZazEngine::ZazCorrCurveMagnNew() { return takeFlag(m_deliveredFlags.corrCurveMagn); }
bool ZazEngine::ZazCorrCurvePhaseNew() { return takeFlag(m_deliveredFlags.corrCurvePhase); }

}  // namespace platform::audio
