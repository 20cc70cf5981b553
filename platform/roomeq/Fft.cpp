#include "platform/roomeq/Fft.h"

#include <fftw3.h>

#include <map>
#include <mutex>

namespace platform::roomeq {
namespace {

struct Plans {
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

// Plans live until the process ends: a few sizes are ever used.
const Plans& PlansFor(int n) {
    static std::map<int, Plans> cache;
    std::lock_guard lock(PlannerMutex());
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    double* real = fftw_alloc_real(static_cast<size_t>(n));
    fftw_complex* spectrum = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    Plans plans;
    // Unaligned: the plans run later on vectors whose alignment the planner cannot know.
    plans.forward = fftw_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE | FFTW_UNALIGNED);
    plans.inverse = fftw_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE | FFTW_UNALIGNED);
    fftw_free(real);
    fftw_free(spectrum);
    return cache.emplace(n, plans).first->second;
}

}  // namespace

void ForwardReal(int n, const double* in, Complex* out) {
    const Plans& plans = PlansFor(n);
    // The r2c transform leaves its input alone, so the const cast only satisfies the signature.
    fftw_execute_dft_r2c(plans.forward, const_cast<double*>(in), reinterpret_cast<fftw_complex*>(out));
}

void InverseReal(int n, const Complex* in, double* out) {
    const Plans& plans = PlansFor(n);
    // The c2r transform overwrites its input: work on a copy, kept per thread so that large
    // transforms do not fault in fresh pages on every call.
    thread_local std::vector<Complex> copy;
    copy.assign(in, in + n / 2 + 1);
    fftw_execute_dft_c2r(plans.inverse, reinterpret_cast<fftw_complex*>(copy.data()), out);
    const double scale = 1.0 / n;
    for (int i = 0; i < n; ++i) out[i] *= scale;
}

std::vector<Complex> ForwardReal(const std::vector<double>& in) {
    std::vector<Complex> out(in.size() / 2 + 1);
    if (!in.empty()) ForwardReal(static_cast<int>(in.size()), in.data(), out.data());
    return out;
}

std::vector<double> InverseReal(const std::vector<Complex>& in, int n) {
    std::vector<double> out(static_cast<size_t>(n));
    if (n > 0 && in.size() == static_cast<size_t>(n / 2 + 1)) InverseReal(n, in.data(), out.data());
    return out;
}

}  // namespace platform::roomeq
