/*
 * Holds the wizard's window state and run-long choices as two globals, reset together or the
 * choices alone, plus the window and latency formulas.
 */
#include "editor/firwizard/WizardState.h"

#include "editor/firwizard/WizardObjects.h"
#include "platform/base/Rounding.h"

namespace editor::firwizard::WizardModule {

namespace {
WizardState g_state;
WizardGlobals g_globals;
}  // namespace

WizardState& state() { return g_state; }
WizardGlobals& globals() { return g_globals; }

void reset() {
    g_state = WizardState{};
    g_globals = WizardGlobals{};
}

void resetGlobals() { g_globals = WizardGlobals{}; }

double windowLengthMs(int16_t step) { return 2 + 0.1 * step; }

// Step 30 gives 5 ms, hence 200 Hz.
int16_t windowMinFreq(int16_t step) { return int16_t(platform::roundHalfEven(1000.0 / windowLengthMs(step))); }

// At 48 samples per ms, 512 taps give 9.7.
double maxLatencyFor(int32_t taps) { return platform::roundHalfEvenTo(taps / 48.0 - 1, 1); }

}  // namespace editor::firwizard::WizardModule
