#pragma once
#include "editor/graphs/FilterMath.h"
#include "editor/graphs/FrequencyGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Stored responses of every PEQ band, crossover filter and group-EQ band of each SAT device on the
// frequency grid (magnitude in dB, phase in radians), the channel totals, and the per-device view
// switches of the SAT graph that the edit window sets. A change re-evaluates only its element; the
// channel sum reads what is stored.
namespace editor::graphs {

inline constexpr int kDevices = 25;       // devices 1..24; 0 stays empty
inline bool validDevice(int16_t device) { return device >= 0 && device < kDevices; }
inline constexpr int kBandSlots = 67;     // 0..50 input, 51..58 output 1, 59..66 output 2
inline constexpr int kXoverSlots = 5;     // 0 out-1 HP, 1 out-1 LP, 2 out-2 HP, 3 out-2 LP, 4 input HP
inline constexpr int kGroupBands = 5;
inline constexpr int kExtIrSlots = 5;     // 0 input, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER

// One response curve: magnitude and phase at every grid point.
struct Curve {
    std::vector<double> magnitude = std::vector<double>(kGridPoints, 0.0);
    std::vector<double> phase = std::vector<double>(kGridPoints, 0.0);
};

// An imported measurement shown under a page's curve. Reset: "Flat", off, 0 dB and 0 degrees.
struct ExternalIrSlot {
    int16_t Imported = 0;
    int16_t On = 0;  // 1 drawn and summed
    std::string Name = "Flat";
    std::vector<float> magnitude = std::vector<float>(kGridPoints, 0.0f);     // dB
    std::vector<float> phase = std::vector<float>(kGridPoints, 0.0f);         // radians
    std::vector<float> phaseDegrees = std::vector<float>(kGridPoints, 0.0f);  // wrapped, for drawing
};

struct SatDeviceResponses {
    std::array<Curve, kBandSlots> SatBandResponses;
    std::array<Curve, kXoverSlots> SatXoverResponses;
    std::array<Curve, kGroupBands> SatGroupEqBandResponses;
    Curve SatGroupEqResponse;
    // Channels 0..2: dB; phase in degrees folded into -180..180 after a sum.
    std::array<Curve, 3> SatChannel;
    std::array<ExternalIrSlot, kExtIrSlots> ExternalIrSlots;
    std::array<double, 2> MirLatencyMs{};  // outputs 1, 2 at 0, 1
};

// What the SAT edit window shows, per device; the window writes these, the graph reads them.
struct SatGraphSettings {
    std::array<int16_t, 3> SatInputCurveFlags{1, 1, 1};  // INPUT, ROOM EQ, PRE X-OVER
    int16_t SatGroupCurveFlags = 0;
    int16_t SatInputViewFlag = 1;                        // 1: output curves include output gain
    std::array<int16_t, 3> SatOutputCurveFlags{1, 1, 1}; // GAINS, LOW, HIGH
    int16_t SatGraphPhase = 0;                           // 0 magnitude, else phase
    int16_t SatGraphZoom = 1;                            // 0..3: "x4", "x3", "x2", "x1"
    int16_t SatGraphShift = 0;                           // 0..5
    int16_t EditPage = 0;                                // 0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER
};

struct SatResponsesState {
    std::array<std::unique_ptr<SatDeviceResponses>, kDevices> devices;  // made on first use
    std::array<SatGraphSettings, kDevices> settings{};
    // Working sections: 0 the band being evaluated, 1..4 the crossover cascade.
    std::array<BiquadCoefficients, 5> SatXoverSections{};
};

SatResponsesState& satResponses();
void resetSatResponses();
// The device's tables, created zeroed on first use; nullptr for a device outside 0..24.
SatDeviceResponses* deviceResponses(int16_t device);
SatGraphSettings* graphSettings(int16_t device);

struct PeqBand {
    double frequency = 0;  // Hz
    double gain = 0;       // dB
    double q = 0;
    int16_t type = 0;      // 0..17
    int16_t bypass = 0;    // 1 bypassed
};
struct XoverParams {
    double frequency = 0;
    int16_t type = 0;      // 0..22
};

// Band b of channel c (0 input bands 0..50; 1, 2 output bands 51..58). A band or device out of
// range reads as a bypassed Bell at 0 Hz.
PeqBand ReadPeqBand(int16_t device, int16_t band, int16_t channel);
// Selector 0 an output's high-pass, 1 its low-pass (channel 1, 2); 2 the input high-pass (channel 0).
XoverParams ReadXoverParams(int16_t device, int16_t selector, int16_t channel);
PeqBand ReadGroupEqBand(int16_t device, int16_t band);
// Slot of a band or crossover, -1 when the arguments name none.
int bandSlot(int16_t band, int16_t channel);
int xoverSlot(int16_t selector, int16_t channel);
// Q of a Q code by band type.
using platform::dsp::PeqQFromCode;

void ComputeSatPeqBandResponse(int16_t device, int16_t band, int16_t channel);
void ComputeSatXoverResponse(int16_t device, int16_t selector, int16_t channel);
void ComputeSatGroupEqBandResponse(int16_t device, int16_t band);
void SumSatGroupEqResponse(int16_t device);
// The external-IR slot's degree curve from its radian curve.
void WrapSlotPhaseDegrees(int16_t device, int16_t slot);
// Every external-IR slot of the device back to "Flat": flags 0, name "Flat", zero curves.
void ResetExternalIrSlots(int16_t device);
// A device's full evaluation: all 67 bands, five crossover filters and the group EQ.
void ComputeAllSatResponses(int16_t device);

// Design of one PEQ type's section; false (and no section) for types that design none.
bool DesignPeqSection(const PeqBand& band, BiquadCoefficients& section);

// ---- What the SAT and SUB responses share ------------------------------------------------------

// The five stored bytes of a PEQ or group-EQ band, decoded.
PeqBand DecodePeqBand(uint8_t type, uint8_t hi, uint8_t lo, uint8_t qCode, uint8_t gainCode);

// The unit each kind keeps its phase curves in: a SAT's band curves are unwrapped radians, its
// group-EQ bands plain radians; every SUB curve is in degrees, each section within +/-180.
enum class PhaseForm { RadiansUnwrapped, Radians, Degrees };

// One band at every grid point: 0 dB and 0 at 0 Hz; a bypassed band or a type that designs no
// section is flat; an all-pass band has a phase only.
void EvaluateBandResponse(Curve& out, const PeqBand& band, PhaseForm form);

// One pass filter's cascade of first- and second-order sections, section 1 first.
struct XoverStage { int16_t order; double q; };
// The cascades of the slope codes 1..12; none (flat) for bypass and every other code.
std::vector<XoverStage> XoverCascade(int16_t type);
// The cascade's summed dB and phase at every grid point (0 at 0 Hz); flat without stages.
// pass: 1 low-pass, else high-pass.
void EvaluateXoverCascade(Curve& out, const std::vector<XoverStage>& stages, int16_t pass, double frequency,
                          PhaseForm form);

}  // namespace editor::graphs
