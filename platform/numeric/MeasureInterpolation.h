#pragma once
#include <span>
#include <vector>

// A measured response resampled onto the evenly spaced axis of a transform, where the smoothing
// works (platform/numeric/OctaveSmoothing.h).
namespace platform::numeric {

// The P points given (frequency in Hz, magnitude in dB, phase in degrees; P the shortest of the
// three) taken in order of frequency onto k * rate / length Hz for k = 0 .. length / 2 + 1: the
// magnitude interpolated in dB over log frequency and handed back linear, the phase unwrapped,
// interpolated over frequency and handed back in radians. Below and above the measured range the
// end values hold. Empty outputs for no point or a length or rate below 2.
struct InterpolatedMeasure {
    std::vector<double> magnitude, phase;
};
InterpolatedMeasure fdInterpolateMeasure(std::span<const double> frequency, std::span<const double> magnitudeDb,
                                         std::span<const double> phaseDegrees, int length, int rate);

// 20 log10 of each magnitude, the magnitude taken as at least 1e-10 (-200 dB).
std::vector<double> fdMagnToMagndB(std::span<const double> magnitude);

}  // namespace platform::numeric
