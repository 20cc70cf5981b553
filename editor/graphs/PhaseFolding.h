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
// The same on a graph's own state, for a graph whose curve must not depend on what another
// graph folded last.
double FoldPhasePoint(PhaseFoldingState& state, double degrees, int32_t continueFlag);

// Value -> index of the nearest step; a value half-way goes to the lower step.
int16_t TenthFromOneToIndex(double value, double maxLatencyMs);  // i * 0.1 + 1, 0 .. round(10 * max)
int16_t OneToTenIndex(double value);        // i, 1..10 (0 below 0.5)
int16_t HalfStepToIndex(double value);      // i * 0.5 + 1, 0..58
int16_t ZeroToTenIndex(double value);       // i, 0..10
int16_t TenthFromTwoToIndex(double value);  // i * 0.1 + 2, 0..380
int16_t TwentiethToIndex(double value);     // i * 0.05 + 0.1, 0..198
int16_t MinusEightyToIndex(double value);   // i - 80, 0..40

// The phase threshold of the response windows: a slider 0..40 stands for -40..-80 dB.
constexpr int kThresholdSliderMax = 40;
constexpr int thresholdOfSlider(int position) { return -position - 40; }
// One mouse move of a drag on the threshold text: one step up the range (towards -40 dB) when the
// pointer moved up, one down when it moved down, held to the slider's range however far it went.
int thresholdDragStep(int position, float lastY, float y);
// Enter in the threshold text: the slider position of the typed value, held to -40..-80 dB and
// taken to the nearest whole dB (a value half-way to the lower one).
int thresholdSliderOfTyped(double typedDb);
// What the threshold text does with a typed character code: digits, signs and the editing codes
// (copy, backspace, paste, cut, undo) pass; "." and "," become the user's decimal mark; Enter
// takes the text; anything else is refused.
enum class ThresholdKey { Pass, DecimalMark, Enter, Refused };
ThresholdKey classifyThresholdKey(int16_t keyAscii);

}  // namespace editor::graphs
