/*
 * Pads a tap set with zeros, runs a real FFT over it and turns the bins into decibels, angles and
 * frequencies. compute() makes its checks and prepares the plan before it touches a result array,
 * so a refused call leaves the previous response readable. The plan and its two buffers live
 * together in Plan, because FFTW ties a plan to the arrays it was made with.
 */
#include "platform/dsp/ResponseCalculator.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace platform::dsp {

struct ResponseCalculator::Plan {
    int size = 0;
    double* input = nullptr;
    fftw_complex* output = nullptr;
    fftw_plan plan = nullptr;

    ~Plan() { release(); }
    void release() {
        if (plan) fftw_destroy_plan(plan);
        if (input) fftw_free(input);
        if (output) fftw_free(output);
        plan = nullptr; input = nullptr; output = nullptr; size = 0;
    }
    bool prepare(int n) {
        if (n == size && plan) return true;
        release();
        input = fftw_alloc_real(static_cast<size_t>(n));
        // A real input has a mirrored spectrum, so n / 2 + 1 bins hold it all: 9 for 16 points.
        output = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
        if (!input || !output) { release(); return false; }
        plan = fftw_plan_dft_r2c_1d(n, input, output, FFTW_ESTIMATE);
        if (!plan) { release(); return false; }
        size = n;
        return true;
    }
};

ResponseCalculator::ResponseCalculator() : m_plan(std::make_unique<Plan>()) {}
ResponseCalculator::~ResponseCalculator() = default;

bool ResponseCalculator::compute(std::span<const double> taps, int size, double sampleRate, int wanted) {
    if (size < 16 || size > (1 << 20) || (size & (size - 1)) != 0) return false;
    if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return false;
    if (taps.size() > static_cast<size_t>(size)) return false;
    for (double t : taps)
        if (!std::isfinite(t)) return false;
    if (!m_plan->prepare(size)) return false;

    double* in = m_plan->input;
    for (size_t i = 0; i < taps.size(); ++i) in[i] = taps[i];
    // The buffer may still hold the taps of the previous call, which a shorter set does not
    // overwrite.
    for (size_t i = taps.size(); i < static_cast<size_t>(size); ++i) in[i] = 0.0;
    fftw_execute(m_plan->plan);

    const int bins = wanted > 0 ? std::min(wanted, size / 2 + 1) : size / 2 + 1;
    m_phase.resize(bins);
    m_magnitudeDb.resize(bins);
    m_frequencies.resize(bins);
    const fftw_complex* out = m_plan->output;
    for (int k = 0; k < bins; ++k) {
        const double re = out[k][0], im = out[k][1];
        const double power = re * re + im * im;
        // Ten times the log of the power equals twenty times the log of the magnitude, without a
        // square root: a power of 0.25 gives -6.02 dB.
        m_magnitudeDb[k] = power > 0 ? 10.0 * std::log10(power) : -400.0;
        m_phase[k] = std::atan2(im, re);
        m_frequencies[k] = k * sampleRate / size;
    }
    return true;
}

}  // namespace platform::dsp
