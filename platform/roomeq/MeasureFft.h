#pragma once
#include <complex>
#include <cstddef>
#include <vector>

namespace platform::roomeq {

// One real transform of a fixed size for the measuring code: forward r2c and inverse c2r on
// buffers it owns. Plans are made under one process-wide lock, since the FFTW planner is not
// re-entrant and measurements may run beside the engine's worker.
class MeasureFft {
public:
    explicit MeasureFft(int size);
    ~MeasureFft();
    MeasureFft(const MeasureFft&) = delete;
    MeasureFft& operator=(const MeasureFft&) = delete;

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
    struct Plans;
    int m_size;
    Plans* m_plans;
};

}  // namespace platform::roomeq
