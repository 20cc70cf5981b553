#pragma once
#include <span>
#include <vector>

// The response of a FIR as the import windows show it, before any drawing: the four phase curves
// (wrapped or unwrapped, with the FIR's latency or without), the group delay, and which piece of
// a curve the magnitude threshold lets through at each frequency-grid point.
namespace editor::firimport {

inline constexpr double kMsPerTap = 0.0208;  // one tap at 48000 Hz, as the units count latency

// Magnitude (dB) and phase (degrees) of a tap set at each grid point, at 48000 Hz through a
// 16384-point transform; empty when the taps cannot be analysed (none, or not finite).
struct FirResponse {
    std::vector<double> magnitudeDb, phaseDeg;
};
FirResponse ComputeTapResponse(std::span<const double> taps);

// The latency of a tap set: the index of its first largest tap, in ms.
double GetTapLatency(std::span<const double> taps);

// The phase in degrees of a pure delay of `latencyMs` at grid point i.
double GetLatencyPhase(double latencyMs, int i);

// Degrees, one value per grid point. The wrapped curves start at 0 and fold each step once into
// -180..180; the unwrapped ones remove every whole-turn jump.
struct FirPhaseCurves {
    std::vector<double> wrapped, wrappedNoLatency, unwrapped, unwrappedNoLatency;
};
FirPhaseCurves PrepareSamplesFIRPhase(std::span<const double> phaseDeg, double latencyMs);

// Group delay in ms between grid points i and i + 1 (one value fewer than the grid), and the
// frequency it is shown at, (i + 1) grid steps.
struct FirGroupDelay {
    std::vector<double> delayMs, frequency;
};
FirGroupDelay ComputeGroupDelay(std::span<const double> phaseDeg);

// What the threshold lets a phase or group-delay curve draw at a point: the segment from the
// point before when both are visible, a flat step in when only this one is, else nothing. A
// magnitude equal to the threshold is visible.
enum class CurvePiece { None, Segment, StepIn };
CurvePiece ThresholdPiece(double previousMagnitudeDb, double magnitudeDb, double thresholdDb);

}  // namespace editor::firimport
