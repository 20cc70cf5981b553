#pragma once
#include <cstdint>
#include <vector>

// Every acoustic measurement of the FIR wizard is taken with the unit's dynamics switched off
// (and, for the measurements of the uncorrected system, the FIR the wizard works on), so that
// the loudspeaker's linear response is measured. The unit's parameter image never changes:
// preparing sends the stored values with the off bit added, restoring sends them as stored,
// and a block already off is left alone both ways.
namespace editor::firwizard {

enum class BypassKind {
    Measure,  // the microphone test and the impulse-response measurement: dynamics and FIR
    Verify,   // the verification: dynamics only (the verify page switches the FIR itself)
};

// A preparation that restores on every exit: hold it for as long as the measurement runs.
// Each command blocks until the unit's reply (the transport's time-out and retries included).
class MeasurementPreparation {
public:
    // device 1..24, the FIR slot the wizard works on (0 input, 1 pre-crossover).
    MeasurementPreparation(int16_t device, int16_t firIndex, BypassKind kind);
    ~MeasurementPreparation();  // restores when still prepared
    MeasurementPreparation(const MeasurementPreparation&) = delete;
    MeasurementPreparation& operator=(const MeasurementPreparation&) = delete;

    // False when a command failed; the blocks already switched off and the failed one have then
    // been put back (one try each, last first, even though the failure marked the unit
    // off-line) and nothing is left to restore.
    bool prepare();
    // False as soon as a command fails; the blocks after it are not sent. Done once.
    bool restore();
    bool prepared() const { return m_prepared; }

private:
    int16_t m_device;
    int16_t m_firIndex;
    BypassKind m_kind;
    bool m_prepared = false;
};

}  // namespace editor::firwizard
