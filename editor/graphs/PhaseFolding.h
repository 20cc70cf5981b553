#pragma once
#include <cstdint>

// Folding of one phase curve into -180..180 degrees point by point, and the nearest-step
// converters of the FIR, EQ-target, import and crossover windows' typed values.
namespace editor::graphs {

struct PhaseFoldingState {
    double previousInput = 0;
    double previousOutput = 0;
};
PhaseFoldingState& phaseFoldingState();
void resetPhaseFolding();

// continueFlag 0 starts a curve. One curve must be folded from its first point to its last
// before another starts: the state is shared.
double FoldPhasePoint(double degrees, int32_t continueFlag);

// Value -> index of the nearest step; a value half-way goes to the lower step.
int16_t TenthFromOneToIndex(double value, double maxLatencyMs);  // i * 0.1 + 1, 0 .. round(10 * max)
int16_t OneToTenIndex(double value);        // i, 1..10 (0 below 0.5)
int16_t HalfStepToIndex(double value);      // i * 0.5 + 1, 0..58
int16_t ZeroToTenIndex(double value);       // i, 0..10
int16_t TenthFromTwoToIndex(double value);  // i * 0.1 + 2, 0..380
int16_t TwentiethToIndex(double value);     // i * 0.05 + 0.1, 0..198
int16_t MinusEightyToIndex(double value);   // i - 80, 0..40

}  // namespace editor::graphs
