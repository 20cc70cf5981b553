#pragma once
#include <vector>

#include "tests/support/RoomEqFixture.h"

// Corrections the FIR wizard designs, judged as the wizard shows them: the tables of its designer
// and those of the whole wizard on a simulated unit read the same numbers.
namespace roomeq_test {

// A capture as the wizard's 5 ms window cuts it, on the engine's axis: the cut taken whole,
// magnitude and phase smoothed over `octaves`.
rq::VerifyResult WizardView(const std::vector<double>& capture, double octaves);

// The device's bell on axis C (dB): the target, computed apart from the designer.
std::vector<double> BellOnAxisC(double hz, double gainDb, double q);

}  // namespace roomeq_test
