#include "platform/roomeq/MeasureFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace platform::roomeq {

namespace {
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

struct MeasureFft::Plans {
    double* time = nullptr;
    fftw_complex* freq = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

MeasureFft::MeasureFft(int size) : m_size(size), m_plans(new Plans) {
    if (size < 2 || size % 2 != 0) {
        delete m_plans;
        throw std::invalid_argument("transform size must be even and at least 2");
    }
    std::lock_guard<std::mutex> guard(plannerLock());
    m_plans->time = fftw_alloc_real(static_cast<size_t>(size));
    m_plans->freq = fftw_alloc_complex(static_cast<size_t>(size / 2 + 1));
    if (m_plans->time && m_plans->freq) {
        m_plans->forward = fftw_plan_dft_r2c_1d(size, m_plans->time, m_plans->freq, FFTW_ESTIMATE);
        m_plans->inverse = fftw_plan_dft_c2r_1d(size, m_plans->freq, m_plans->time, FFTW_ESTIMATE);
    }
    if (!m_plans->forward || !m_plans->inverse) {
        if (m_plans->forward) fftw_destroy_plan(m_plans->forward);
        if (m_plans->inverse) fftw_destroy_plan(m_plans->inverse);
        fftw_free(m_plans->time);
        fftw_free(m_plans->freq);
        delete m_plans;
        throw std::bad_alloc();
    }
}

MeasureFft::~MeasureFft() {
    std::lock_guard<std::mutex> guard(plannerLock());
    fftw_destroy_plan(m_plans->forward);
    fftw_destroy_plan(m_plans->inverse);
    fftw_free(m_plans->time);
    fftw_free(m_plans->freq);
    delete m_plans;
}

std::vector<std::complex<double>> MeasureFft::forward(const double* samples, size_t count) {
    const size_t n = static_cast<size_t>(m_size);
    const size_t used = std::min(count, n);
    if (used > 0) std::memcpy(m_plans->time, samples, used * sizeof(double));
    std::fill(m_plans->time + used, m_plans->time + n, 0.0);
    fftw_execute(m_plans->forward);
    std::vector<std::complex<double>> out(n / 2 + 1);
    for (size_t k = 0; k < out.size(); ++k) out[k] = {m_plans->freq[k][0], m_plans->freq[k][1]};
    return out;
}

std::vector<double> MeasureFft::inverse(const std::vector<std::complex<double>>& spectrum) {
    const size_t bins = static_cast<size_t>(m_size / 2 + 1);
    for (size_t k = 0; k < bins; ++k) {
        const std::complex<double> v = k < spectrum.size() ? spectrum[k] : std::complex<double>();
        m_plans->freq[k][0] = v.real();
        m_plans->freq[k][1] = v.imag();
    }
    fftw_execute(m_plans->inverse);
    const double scale = 1.0 / m_size;
    std::vector<double> out(static_cast<size_t>(m_size));
    for (size_t i = 0; i < out.size(); ++i) out[i] = m_plans->time[i] * scale;
    return out;
}

}  // namespace platform::roomeq
