/*
 * Adapts the shared sweep measurement to the interface the measuring dialogs poll, and holds the
 * one measurer the program uses. Calls go straight through to the sweep, with texts converted
 * between QString and std::string on the way. The holder starts empty, so audioMeasurer() gives
 * null until something is installed.
 */
#include "zaz/measure/AudioMeasurer.h"

#include "platform/audio/SweepMeasurement.h"

namespace zaz {
namespace {

class SweepMeasurer final : public AudioMeasurer {
public:
    explicit SweepMeasurer(std::shared_ptr<platform::audio::AudioIo> cards)
        : m_sweep(std::make_unique<platform::audio::SweepMeasurement>(std::move(cards))) {}

    // rate goes through by reference, so the rate the sweep settles on reaches the caller.
    QString StartIrMeasurement(int32_t driver, int32_t input, int32_t output, int32_t& rate, int32_t lengthMs,
                               const QString& sweepPath, const QString& inversePath) override {
        return QString::fromStdString(m_sweep->startMeasurement(driver, input, output, rate, lengthMs,
                                                                sweepPath.toStdString(), inversePath.toStdString()));
    }
    QString StartMicTest(int32_t driver, int32_t input, int32_t output, int32_t& rate, const QString& sweepPath) override {
        return QString::fromStdString(m_sweep->startTest(driver, input, output, rate, sweepPath.toStdString()));
    }
    int32_t State() override { return m_sweep->state(); }
    int32_t TestRunning() override { return m_sweep->testRunning() ? 1 : 0; }
    float Peak() override { return m_sweep->peak(); }
    int32_t Progress() override { return m_sweep->progress(); }
    // The sweep reports a missing result as an empty vector; here that becomes nullopt, so a
    // caller never receives an IR without samples.
    std::optional<std::vector<double>> Samples() override {
        std::vector<double> ir = m_sweep->impulseResponse();
        if (ir.empty()) return std::nullopt;
        return ir;
    }
    QString ErrorText() override { return QString::fromStdString(m_sweep->error()); }
    void Stop() override { m_sweep->stop(); }

private:
    std::unique_ptr<platform::audio::SweepMeasurement> m_sweep;
};

std::unique_ptr<AudioMeasurer> g_measurer;

}  // namespace

std::unique_ptr<AudioMeasurer> makeSweepMeasurer(std::shared_ptr<platform::audio::AudioIo> cards) {
    return std::make_unique<SweepMeasurer>(std::move(cards));
}

// The pointer is borrowed: the next install destroys the object behind it, so fetch it anew
// instead of keeping it.
AudioMeasurer* audioMeasurer() { return g_measurer.get(); }
void installAudioMeasurer(std::unique_ptr<AudioMeasurer> measurer) {
    // The old measurer is stopped while it is still whole, before the assignment destroys it.
    // Installing nullptr therefore also ends a running measurement.
    if (g_measurer) g_measurer->Stop();
    g_measurer = std::move(measurer);
}

}  // namespace zaz
