#pragma once
#include <span>

// Phase arrays are radians held in single precision; the arithmetic runs in double and each
// element is stored back as float, so results match the editor's stored curves bit for bit.
namespace platform::numeric {

inline constexpr double kPi = 3.14159265358979;       // the fifteen-digit constant, on purpose
inline constexpr double kTwoPi = 6.28318530717958;

// Largest whole number not above x. Negative values below the 32-bit range clamp instead of
// overflowing, so a corrupt phase cannot bring the program down.
double FloorValue(double x);

// Every element into [-pi, pi).
void WrapPhaseSingle(std::span<float> phase);
// The same fold for curves kept in double precision.
void WrapPhase(std::span<double> phase);

// Removes whole-turn jumps between neighbours in place. The step into the last element is not
// examined: the last element takes the corrected value of the one before it. Arrays of fewer
// than three elements are left as they are.
void UnwrapPhaseSingle(std::span<float> phase);

// The same unwrap over every step, the last one included, for curves whose last point is read
// (a group delay at the top of the grid).
void UnwrapPhaseAll(std::span<float> phase);
void UnwrapPhaseAll(std::span<double> phase);

}  // namespace platform::numeric
