#pragma once
#include <complex>
#include <span>
#include <vector>

// Fractional-octave smoothing of one-sided spectra on an evenly spaced axis (bin k at k times the
// bin width, bin 0 at 0 Hz). The room-EQ engine and the measurement import share it.
namespace platform::numeric {

// Mean over the bins [k 2^-w/2, k 2^w/2] with a width of w octaves per bin (0 leaves the bin as
// it is); widths must hold one value per bin, else the input comes back unchanged. Smoothing
// power (squared magnitude) keeps the energy of a band; smoothing complex values averages the
// phase with it.
std::vector<double> SmoothPower(std::span<const double> power, std::span<const double> widths);
// The bins [lo, hi] that bin k of `bins` averages over at a width of `width` octaves.
struct SmoothingSpan {
    size_t lo, hi;
};
SmoothingSpan SmoothingSpanOf(size_t k, double width, size_t bins);
// The lowest and highest power mean of SmoothPower's kind that a level read anywhere between
// bin k - 1/2 and k + 1/2 shows: there a window's ends, rounded out to whole bins as at a bin,
// move one bin at a time at different points, so a window between bins can be a bin narrower
// (or wider) than both of its neighbours'. Beside a feature narrower than the window (a notch
// inside a dip) that one bin moves the level by tenths of a dB.
struct PowerBounds {
    std::vector<double> low, high;
};
PowerBounds SmoothPowerBounds(std::span<const double> power, std::span<const double> widths);
std::vector<std::complex<double>> SmoothComplex(std::span<const std::complex<double>> values,
                                                std::span<const double> widths);

// The measurement import's smoothing of `magnitude` (linear) and `phase` (radians, continuous) on
// the axis of bin width rate / length, over the bins from fLo to fHi Hz by `fraction` of an
// octave; bins outside, and every bin for a fraction of 0 or less, are copied.
// `mode` -1: the magnitude smoothed as power, the phase taken from the complex mean of
// magnitude and phase, kept continuous: it stays within half a turn of the phase given.
// `mode` 0: the magnitude alone, the phase copied.
// Both inputs must be as long as each other; the outputs are as long as the inputs.
struct SmoothedResponse {
    std::vector<double> magnitude, phase;
};
SmoothedResponse fdSmoothing(std::span<const double> magnitude, std::span<const double> phase, double fraction,
                             int mode, double fLo, double fHi, int rate, int length);

}  // namespace platform::numeric
