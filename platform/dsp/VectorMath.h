#pragma once
#include <cstddef>

// Natural logarithm and arc tangent over arrays, four at a time with the SLEEF library where the
// build has it and the processor runs AVX2, else one by one with the C library. Each result is
// within one unit in the last place of the exact value, as std::log and std::atan are, but the
// two may differ in that last place: callers that round further check their results.
namespace platform::dsp {

void LogInPlace(double* values, std::size_t count);
void AtanInPlace(double* values, std::size_t count);
bool VectorMathIsVectorised();  // true when the four-wide path runs on this machine

}  // namespace platform::dsp
