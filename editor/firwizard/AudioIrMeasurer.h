/*
 * Puts the wizard's measurer interface over two objects held by value: one runs the sweep and the
 * microphone test, the other works out the plots. The getters defined here pass values straight
 * through and store nothing. setIr() has to come before the plot getters for them to show the
 * wizard's IR; windowIr() feeds currentIr() and leaves the plots alone.
 */
#pragma once
#include "editor/firwizard/WizardObjects.h"
#include "platform/audio/IrView.h"
#include "platform/audio/SweepMeasurement.h"

#include <memory>

namespace platform::audio {
// A declaration is enough here, as this header names the type just inside a shared_ptr.
class AudioIo;
}

namespace editor::firwizard {

// The wizard's IR measurer on the sound-card layer: the measurement and microphone test of the
// shared sweep measurement, and the window and plots of the IR the wizard hands it.
class AudioIrMeasurer final : public IrMeasurer {
public:
    explicit AudioIrMeasurer(std::shared_ptr<platform::audio::AudioIo> io);

    int32_t initialise(int32_t value) override;
    QString startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& sampleRate, int32_t lengthMs,
                             const QString& sweepPath, const QString& inversePath) override;
    QString startTest(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                      const QString& sweepPath) override;
    int32_t state() override { return m_measurement.state(); }
    int32_t testRunning() override { return m_measurement.testRunning() ? 1 : 0; }
    float peak() override { return m_measurement.peak(); }
    int32_t progress() override { return m_measurement.progress(); }
    bool currentIr(std::vector<double>& ir) override;
    int32_t setIr(const std::vector<double>& ir, int32_t sampleRate) override;
    int32_t windowIr(const std::vector<double>& ir, int32_t shape, int32_t windowUs, int32_t sampleRate) override;
    std::vector<double> timeSamples() override { return m_view.timeSamples(); }
    std::vector<double> timeAxis() override { return m_view.timeAxisMs(); }
    std::vector<double> magnitude() override { return m_view.magnitudeDb(); }
    // The same axis as groupDelayFreq(): both plots lie on the view's one frequency grid.
    std::vector<double> magnitudeFreq() override { return m_view.gridHz(); }
    std::vector<double> groupDelay() override { return m_view.groupDelayMs(); }
    std::vector<double> groupDelayFreq() override { return m_view.gridHz(); }
    bool irFromResponse(const std::vector<double>& hz, const std::vector<double>& db,
                        const std::vector<double>& degrees, std::vector<double>& ir) override;
    void stop() override { m_measurement.stop(); }
    QString failure() override { return QString::fromStdString(m_measurement.error()); }

private:
    platform::audio::SweepMeasurement m_measurement;
    platform::audio::IrView m_view;
    std::vector<double> m_windowed;  // once an IR was windowed, what currentIr() gives
    // Tells whether m_windowed is in force. The vector can still hold an old IR after a new
    // measurement has started, so test this flag and not its size.
    bool m_hasWindowed = false;
};

}  // namespace editor::firwizard
