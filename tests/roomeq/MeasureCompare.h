#pragma once
#include "platform/roomeq/SimulatedRoomDevice.h"

#include <complex>
#include <cstddef>
#include <vector>

// Judging a measured IR against the room it came from, with a transform of its own (plain FFTW,
// not the code under test): for the measurement tests on the simulated card and through JACK.
namespace roomeqtest {

constexpr int kSpectrumSize = 65536;

std::vector<std::complex<double>> spectrum(const std::vector<double>& x, int size = kSpectrumSize);
double hzOf(size_t k);
// The room IR where the measurement should have put it: returned sample i is deconvolved sample
// peak - 4800 + i, which holds the room at that index minus the sweep's own offset and the delay.
std::vector<double> alignedTruth(const std::vector<double>& room, const platform::roomeq::SimulatedMeasurement& m,
                                 int delay);
// Energy of (measured - truth) over the truth's, both limited to 20 Hz..20 kHz, in dB.
double bandLimitedErrorDb(const std::vector<double>& measured, const std::vector<double>& truth);
size_t peakOf(const std::vector<double>& x);
// The room as a noiseless, distortion-free measurement sees it: convolved with the whole response
// of the sweep and its inverse (whose peak is at sweep length - 1), then cut like the IR.
std::vector<double> bandLimited(const std::vector<double>& truth, size_t length);

}  // namespace roomeqtest
