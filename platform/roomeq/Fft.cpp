#include "platform/roomeq/Fft.h"

#include <fftw3.h>

#include <algorithm>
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

// Plans live until the process ends: a few sizes are ever used. They are made on aligned arrays
// without FFTW_UNALIGNED, so the planner may choose its SIMD code; every array they later run on
// must then share that alignment (checked at each call).
const Plans& PlansFor(int n) {
    static std::map<int, Plans> cache;
    std::lock_guard lock(PlannerMutex());
    auto it = cache.find(n);
    if (it != cache.end()) return it->second;
    double* real = fftw_alloc_real(static_cast<size_t>(n));
    fftw_complex* spectrum = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    Plans plans;
    plans.forward = fftw_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE);
    plans.inverse = fftw_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE);
    fftw_free(real);
    fftw_free(spectrum);
    return cache.emplace(n, plans).first->second;
}

bool Aligned(const void* p) {
    return fftw_alignment_of(static_cast<double*>(const_cast<void*>(p))) == 0;
}

// Per-thread working arrays: kept between calls so that large transforms do not fault in fresh
// pages every time.
AlignedVector<double>& RealScratch() {
    thread_local AlignedVector<double> buffer;
    return buffer;
}
AlignedVector<Complex>& ComplexScratch() {
    thread_local AlignedVector<Complex> buffer;
    return buffer;
}

}  // namespace

void* AllocateAligned(std::size_t bytes) {
    void* p = fftw_malloc(std::max<std::size_t>(bytes, 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void FreeAligned(void* p) noexcept { fftw_free(p); }

void ForwardReal(int n, const double* in, Complex* out) {
    const Plans& plans = PlansFor(n);
    const size_t bins = size_t(n / 2 + 1);
    const bool inAligned = Aligned(in), outAligned = Aligned(out);
    // The r2c transform leaves its input alone, so the const cast only satisfies the signature.
    double* source = const_cast<double*>(in);
    if (!inAligned) {
        AlignedVector<double>& copy = RealScratch();
        copy.assign(in, in + n);
        source = copy.data();
    }
    Complex* target = out;
    if (!outAligned) {
        ComplexScratch().resize(bins);
        target = ComplexScratch().data();
    }
    fftw_execute_dft_r2c(plans.forward, source, reinterpret_cast<fftw_complex*>(target));
    if (!outAligned) std::copy_n(target, bins, out);
}

void InverseReal(int n, const Complex* in, double* out) {
    const Plans& plans = PlansFor(n);
    // The c2r transform overwrites its input: it always works on a copy.
    AlignedVector<Complex>& copy = ComplexScratch();
    copy.assign(in, in + n / 2 + 1);
    const bool outAligned = Aligned(out);
    double* target = out;
    if (!outAligned) {
        RealScratch().resize(size_t(n));
        target = RealScratch().data();
    }
    fftw_execute_dft_c2r(plans.inverse, reinterpret_cast<fftw_complex*>(copy.data()), target);
    const double scale = 1.0 / n;
    for (int i = 0; i < n; ++i) out[i] = target[i] * scale;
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
