/*
 * Wraps the real transforms for callers with plain vectors; forward writes the member buffer, so
 * one object must not run two forward calls at once.
 */
#include "platform/roomeq/MeasureFft.h"

#include "platform/roomeq/Fft.h"

#include <algorithm>
#include <stdexcept>

namespace platform::roomeq {

MeasureFft::MeasureFft(int size) : m_size(size) {
    if (size < 2 || size % 2 != 0) throw std::invalid_argument("transform size must be even and at least 2");
}

std::vector<std::complex<double>> MeasureFft::forward(const double* samples, size_t count) {
    // Refilled on each call, so a shorter input is followed by zeros and not by the last call's
    // samples.
    m_buffer.assign(size_t(m_size), 0.0);
    std::copy_n(samples, std::min(count, size_t(m_size)), m_buffer.begin());
    std::vector<std::complex<double>> out(static_cast<size_t>(m_size / 2 + 1));
    ForwardReal(m_size, m_buffer.data(), out.data());
    return out;
}

std::vector<double> MeasureFft::inverse(const std::vector<std::complex<double>>& spectrum) {
    const size_t bins = static_cast<size_t>(m_size / 2 + 1);
    std::vector<double> out(static_cast<size_t>(m_size));
    if (spectrum.size() == bins) {
        InverseReal(m_size, spectrum.data(), out.data());
        return out;
    }
    // A spectrum of another length is fitted to the bin count: at size 8 (5 bins), 3 bins gain two
    // zeros and 7 lose their last two.
    std::vector<std::complex<double>> padded(bins);
    std::copy_n(spectrum.begin(), std::min(spectrum.size(), bins), padded.begin());
    InverseReal(m_size, padded.data(), out.data());
    return out;
}

}  // namespace platform::roomeq
