#pragma once
#include "zaz/state/CalcResultArrays.h"

#include <cstdint>
#include <vector>

namespace zaz::plots {

// The store lives below the views; the plots name it as their own.
using state::CalcResultArrays;
using state::ComparisonCurves;
using state::calcResults;
using state::resetCalcResults;

// Which arrays a trace of a plot type draws; both null where the trace has no source ("IR-S",
// any trace the type does not have). The lin/log flag of the type picks the Y array of a time
// trace and the version of a frequency axis.
struct CurveSource {
    const std::vector<double>* y = nullptr;
    const std::vector<double>* x = nullptr;
};
CurveSource curveSource(const state::CalcResultArrays& store, int16_t plotType, int16_t trace, int16_t linLog);
// The one curve of a measure plot of type 0..4; both null for another type.
CurveSource measureCurveSource(const state::CalcResultArrays& store, int16_t plotType, int16_t linLog);
// A trace of a verify plot: "Before" and "Equalized" from ListenCurves, "After" from VerifyCurves.
CurveSource verifyCurveSource(const state::CalcResultArrays& store, int16_t plotType, int16_t trace, int16_t linLog);
// A trace of a listen plot, from ListenCurves.
CurveSource listenCurveSource(const state::CalcResultArrays& store, int16_t plotType, int16_t trace, int16_t linLog);

}  // namespace zaz::plots
