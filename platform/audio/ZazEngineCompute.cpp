// The engine object's ties to the engine's algorithms, kept apart so tests that bring their own
// computation link the object alone.
#include "platform/audio/ZazEngine.h"

namespace platform::audio {

namespace {
// Adapts the staged computation to the interface the worker calls. One m_stages serves all passes,
// so a pass can build on what an earlier one left in it.
class StagedZazComputation : public ZazComputation {
public:
    bool run(const roomeq::EngineSettings& settings, const roomeq::CancelCheck& cancelled) override {
        return m_stages.Run(settings, cancelled);
    }
    roomeq::EngineResults takeResults() override { return m_stages.TakeResults(); }

private:
    roomeq::StagedComputation m_stages;
};
}  // namespace

// Gives each engine its own stages, since the worker uses them without a lock.
std::unique_ptr<ZazComputation> makeStagedComputation() { return std::make_unique<StagedZazComputation>(); }

// Delegates to the constructor that starts the worker, so the computation exists before the thread
// does.
ZazEngine::ZazEngine(QObject* parent) : ZazEngine(makeStagedComputation(), parent) {}

// Runs on the caller's thread. The sample rate comes last here, for its default, but second in the
// call.
roomeq::InputStatus ZazEngine::ComputeIrResponse(std::span<const double> samples, std::vector<double>& freq,
                                                 std::vector<double>& magnDb, std::vector<double>& phaseDeg,
                                                 int sampleRate) {
    return roomeq::ComputeIrResponse(samples, sampleRate, freq, magnDb, phaseDeg);
}

// Here the sample rate goes ahead of the output in the forwarded call.
roomeq::InputStatus ZazEngine::ComputeVerifyResult(std::span<const double> capture, int32_t mode,
                                                   const IrWindowParams& window, const SmoothingParams& smoothMagn,
                                                   const SmoothingParams& smoothPhase, roomeq::VerifyResult& out,
                                                   int sampleRate) {
    return roomeq::ComputeVerifyResult(capture, mode, window, smoothMagn, smoothPhase, sampleRate, out);
}


}  // namespace platform::audio
