#pragma once
#include <complex>
#include <cstddef>
#include <vector>

#include "platform/roomeq/Fft.h"

namespace platform::roomeq {

// One real transform of a fixed size for the measuring code, zero-padding or cutting its input,
// on the engine's shared plan cache (one planner lock for the whole process).
class MeasureFft {
public:
    explicit MeasureFft(int size);  // even, at least 2

    int size() const { return m_size; }
    // Spectrum of `samples` (zero-padded or cut to size()), size()/2 + 1 bins, unscaled.
    std::vector<std::complex<double>> forward(const double* samples, size_t count);
    std::vector<std::complex<double>> forward(const std::vector<double>& samples) {
        return forward(samples.data(), samples.size());
    }
    // Time signal of a size()/2 + 1 bin spectrum, scaled by 1/size() so forward then inverse is
    // the identity.
    std::vector<double> inverse(const std::vector<std::complex<double>>& spectrum);

private:
    int m_size;
    AlignedVector<double> m_buffer;
};

}  // namespace platform::roomeq
