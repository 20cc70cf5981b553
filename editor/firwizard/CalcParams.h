#pragma once
#include <cstdint>
#include <string>

#include "editor/firwizard/WizardState.h"

// The calculation parameters of the wizard's calculate page: what an entry, a step or a choice
// does to them, and whether they differ from those of the last calculation. The window shows
// the values and calls these; nothing here reaches the unit.
namespace editor::firwizard::CalcParams {

inline constexpr const char* kSmoothWidthNames[5] = {"1/6", "1/5", "1/4", "1/3", "1/2"};
// The highest window-length step the spare up/down and the arrow keys reach (5.0 ms); typing and
// dragging reach 380 (40.0 ms).
inline constexpr int16_t kWinLenStepKeys = 30;
inline constexpr int16_t kWinLenStepLast = 380;

double MaxBoostDb(int16_t code);  // code / 2 + 1

// Each rewrites its bits of SmoothCode: type bits 8..11, width 4..7, threshold 0..3.
void SetSmoothType(WizardState& s, int16_t type);
void SetSmoothWidth(WizardState& s, int16_t width);
void SetSmoothThr(WizardState& s, int16_t threshold);
// The three fields from SmoothCode (a wizard file read it back).
void DeriveSmoothing(WizardState& s);
// Phase Only turns "Magn" smoothing into "Disabled"; magnitude and phase stays.
void SetFirMode(WizardState& s, int16_t mode);

// Enter in a box whose text read as `value`: clamped, put on its scale and stored.
enum class Field { SmoothThr, MinFreq, MaxFreq, Latency, Precision, MaxBoost, WinLen };
void Enter(WizardState& s, Field field, double value, double maxLatencyMs);
// The width box takes one of kSmoothWidthNames exactly; false (nothing changed) otherwise.
bool EnterSmoothWidth(WizardState& s, const std::string& text);
// The lowest frequency the IR window resolves is the floor of MinFreq, and MaxFreq never lies
// below MinFreq: a raised MinFreq takes MaxFreq with it.
void ApplyWindowFloor(WizardState& s);

// One step of an up/down pair; label 0 or 1 as the window's pair numbers them.
enum class Stepper { Latency, Precision, SmoothWidth, SmoothThr, WinLen, MaxBoost };
void Step(WizardState& s, Stepper stepper, int16_t label, double maxLatencyMs);

// The blink check's comparison: a parameter differs from its last-calculation copy (the window
// length is not compared).
bool Changed(const WizardState& s);
// The last-calculation copies take the current values.
void RecordLastCalc(WizardState& s);

}  // namespace editor::firwizard::CalcParams
