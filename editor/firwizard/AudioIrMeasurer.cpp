/*
 * Hands the wizard's calls to a sweep measurement and an IR view, turning Qt strings into standard
 * ones and back. The state it adds is the windowed IR: windowIr() keeps it, currentIr() then gives
 * it in place of the measured one, and the next startMeasurement() drops it. setIr() and
 * windowIr() take 48 kHz alone and answer -1 to another rate.
 */
#include "editor/firwizard/AudioIrMeasurer.h"

#include "platform/audio/AudioIo.h"

#include <utility>

namespace editor::firwizard {

namespace {
constexpr int32_t kRate = 48000;
}

AudioIrMeasurer::AudioIrMeasurer(std::shared_ptr<platform::audio::AudioIo> io) : m_measurement(std::move(io)) {}

int32_t AudioIrMeasurer::initialise(int32_t) { return 0; }

QString AudioIrMeasurer::startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                                          int32_t lengthMs, const QString& sweepPath, const QString& inversePath) {
    // Cleared before the start, so even a start that fails gives up the windowed IR; startTest()
    // leaves it in force.
    m_hasWindowed = false;
    return QString::fromStdString(m_measurement.startMeasurement(card, input, output, sampleRate, lengthMs,
                                                                 sweepPath.toStdString(), inversePath.toStdString()));
}

QString AudioIrMeasurer::startTest(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                                   const QString& sweepPath) {
    return QString::fromStdString(m_measurement.startTest(card, input, output, sampleRate, sweepPath.toStdString()));
}

bool AudioIrMeasurer::currentIr(std::vector<double>& ir) {
    if (m_hasWindowed) {
        ir = m_windowed;
        return true;
    }
    // Before the sweep has finished `ir` stays as it was; afterwards it is overwritten, even by an
    // empty result, which gives false.
    if (m_measurement.state() != platform::audio::SweepMeasurement::Finished) return false;
    ir = m_measurement.impulseResponse();
    return !ir.empty();
}

int32_t AudioIrMeasurer::setIr(const std::vector<double>& ir, int32_t sampleRate) {
    if (sampleRate != kRate) return -1;
    m_view.setIr(ir);
    return 0;
}

int32_t AudioIrMeasurer::windowIr(const std::vector<double>& ir, int32_t shape, int32_t windowUs, int32_t sampleRate) {
    if (sampleRate != kRate) return -1;
    m_windowed = platform::audio::IrView::window(ir, shape, windowUs);
    // An empty result withdraws an earlier windowed IR too, and currentIr() falls back to the
    // measured one; a wrong rate returns before this and keeps it.
    m_hasWindowed = !m_windowed.empty();
    return m_hasWindowed ? 0 : -1;
}

bool AudioIrMeasurer::irFromResponse(const std::vector<double>& hz, const std::vector<double>& db,
                                     const std::vector<double>& degrees, std::vector<double>& ir) {
    ir = platform::audio::IrView::irFromResponse(hz, db, degrees);
    return !ir.empty();
}

}  // namespace editor::firwizard
