#pragma once
#include "platform/audio/ZazSetupParams.h"
#include "platform/roomeq/RoomEqEngine.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace platform::audio {

// One hand-over as the engine received it: the member called and a copy of its argument.
struct ZazHandOver {
    std::string member;  // "SetZazSetup", "SetTarget", "setZazMode", ...
    std::variant<ZazSetupParams, IrWindowParams, SmoothingParams, TargetParams, PostEqParams, CorrRangeParams,
                 FirOptionParams, IirOptionParams, int32_t, double, std::shared_ptr<const roomeq::ResponseInput>>
        argument;
};

// What computes the results: the engine's staged computation, or a stand-in in tests.
class ZazComputation {
public:
    virtual ~ZazComputation();
    // Recomputes for `settings`; false when `cancelled` answered true (nothing published).
    virtual bool run(const roomeq::EngineSettings& settings, const roomeq::CancelCheck& cancelled) = 0;
    virtual roomeq::EngineResults takeResults() = 0;
};
std::unique_ptr<ZazComputation> makeStagedComputation();

// The room-EQ engine object of the correction program. Hand-overs and properties only record
// the settings and return at once; one worker thread computes with the newest settings, dropping
// any it has not reached and restarting between stages when newer ones arrive (but never holding
// results back for more than 100 ms, so a long drag still redraws). StartProcessing,
// DataAvailable and EndProcessing are delivered on the thread that owns this object, each
// DataAvailable with an immutable snapshot of the results and the groups that changed since the
// previous DataAvailable.
class ZazEngine : public QObject {
    Q_OBJECT
public:
    explicit ZazEngine(QObject* parent = nullptr);  // computes with the engine's algorithms
    explicit ZazEngine(std::unique_ptr<ZazComputation> computation, QObject* parent = nullptr);
    ~ZazEngine() override;  // stops the worker; a computation under way is cancelled

    // Hand-overs.
    void SetZazSetup(const ZazSetupParams& setup);
    void LoadIrResponse(std::vector<double> freq, std::vector<double> magnDb, std::vector<double> phaseDeg);
    void SetIrWindow(const IrWindowParams& params);
    void SetSmoothingMagn(const SmoothingParams& params);
    void SetSmoothingPhase(const SmoothingParams& params);
    void SetTarget(const TargetParams& params);
    void SetPostTarget(const PostEqParams& params);
    void SetCorrRangeMagn(const CorrRangeParams& params);
    void SetCorrRangePhase(const CorrRangeParams& params);
    void SetFirOptions(const FirOptionParams& params);
    void SetIirOptions(const IirOptionParams& params);

    // Properties.
    void setZazMode(int32_t mode);
    int32_t ZazMode() const;
    void setCorrectionType(int32_t type);  // 0 FIR, 1 IIR, 2 FIR+IIR; others are ignored
    int32_t CorrectionType() const;
    void setMaxBoost(double db);           // non-finite values are ignored
    double MaxBoost() const;

    // New-data flags of the last DataAvailable: each answers true at most once per delivery.
    bool IrNew();
    bool IrCNew();
    bool IrCsNew();
    bool TargetNew();
    bool PostEqNew();
    bool TargetPostEqNew();
    bool ZazNew();
    bool ZazCorrCurveMagnNew();
    bool ZazCorrCurvePhaseNew();

    // The results of the last DataAvailable (empty groups before the first), window thread only.
    const roomeq::EngineResults& results() const { return m_delivered; }
    // The engine's own window and ranges, with the automatic values it computed.
    const IrWindowParams& EngineIrWindow() const { return m_delivered.window; }
    const CorrRangeParams& EngineCorrRangeMagn() const { return m_delivered.rangeMagn; }
    const CorrRangeParams& EngineCorrRangePhase() const { return m_delivered.rangePhase; }

    // Synchronous operations: the caller's data only, no engine state.
    static roomeq::InputStatus ComputeIrResponse(std::span<const double> samples, std::vector<double>& freq,
                                                 std::vector<double>& magnDb, std::vector<double>& phaseDeg,
                                                 int sampleRate = 48000);
    static roomeq::InputStatus ComputeVerifyResult(std::span<const double> capture, int32_t mode,
                                                   const IrWindowParams& window, const SmoothingParams& smoothMagn,
                                                   const SmoothingParams& smoothPhase, roomeq::VerifyResult& out,
                                                   int sampleRate = 48000);

    // The latest hand-overs, oldest first (window thread): what the program told the engine, in
    // order, so a start or an edit can be checked by what reached the engine. Only the last
    // kJournalLength are kept.
    const std::deque<ZazHandOver>& journal() const { return m_journal; }
    void clearJournal() { m_journal.clear(); }
    static constexpr size_t kJournalLength = 256;

    // Completed computations so far (any thread): how much of a burst was actually computed.
    uint64_t computationCount() const { return m_computations.load(); }
    // How many hand-overs changed the settings so far (any thread), and of those how many the
    // results of the last DataAvailable include (window thread). Equal once the results shown
    // answer everything handed over; a burst the worker coalesced into one computation counts
    // whole, so a caller can wait for what it handed over rather than for a count of passes.
    uint64_t handedOverGeneration() const { return m_generationSeen.load(); }
    uint64_t deliveredGeneration() const { return m_deliveredGeneration; }

signals:
    void StartProcessing();
    void DataAvailable();
    void EndProcessing();

private:
    template <typename Change> void handOver(Change&& change);
    template <typename Argument> void record(const char* member, Argument&& argument);
    void workerLoop();
    void deliver();
    static bool takeFlag(bool& flag);

    std::unique_ptr<ZazComputation> m_computation;  // used by the worker only

    mutable std::mutex m_mutex;  // guards the fields down to m_undeliveredGeneration
    std::condition_variable m_wake;
    roomeq::EngineSettings m_settings;
    uint64_t m_generation = 0;
    bool m_quit = false;
    roomeq::EngineResults m_undelivered;
    roomeq::ResultFlags m_undeliveredFlags;
    bool m_undeliveredReady = false;
    uint64_t m_undeliveredGeneration = 0;

    std::atomic<uint64_t> m_generationSeen{0};  // mirrors m_generation for the cancel check
    std::atomic<bool> m_stopping{false};
    std::atomic<uint64_t> m_computations{0};

    std::deque<ZazHandOver> m_journal;  // window thread only
    roomeq::EngineResults m_delivered;  // window thread only
    roomeq::ResultFlags m_deliveredFlags;
    uint64_t m_deliveredGeneration = 0;
    std::thread m_worker;
};

}  // namespace platform::audio
