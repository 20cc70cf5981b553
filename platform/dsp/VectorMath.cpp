#include "platform/dsp/VectorMath.h"

#include <cmath>

#if defined(NAXO_HAVE_SLEEF) && defined(__x86_64__)
// The build targets plain x86-64; the four-wide routines are compiled for AVX2 and run only on a
// processor that has it. sleef.h declares them only when the whole file is built for AVX, so the
// two used are declared here, as sleef.h has them.
#include <immintrin.h>
extern "C" {
__attribute__((target("avx2,fma"))) __m256d Sleef_logd4_u10avx2(__m256d);
__attribute__((target("avx2,fma"))) __m256d Sleef_atand4_u10avx2(__m256d);
}
#define NAXO_SLEEF_AVX2 1
#endif

namespace platform::dsp {
namespace {

#ifdef NAXO_SLEEF_AVX2
bool avx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

__attribute__((target("avx2,fma"))) std::size_t logAvx2(double* v, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(v + i, Sleef_logd4_u10avx2(_mm256_loadu_pd(v + i)));
    return i;
}

__attribute__((target("avx2,fma"))) std::size_t atanAvx2(double* v, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(v + i, Sleef_atand4_u10avx2(_mm256_loadu_pd(v + i)));
    return i;
}
#endif

}  // namespace

bool VectorMathIsVectorised() {
#ifdef NAXO_SLEEF_AVX2
    return avx2();
#else
    return false;
#endif
}

void LogInPlace(double* v, std::size_t n) {
    std::size_t i = 0;
#ifdef NAXO_SLEEF_AVX2
    if (avx2()) i = logAvx2(v, n);
#endif
    for (; i < n; ++i) v[i] = std::log(v[i]);
}

void AtanInPlace(double* v, std::size_t n) {
    std::size_t i = 0;
#ifdef NAXO_SLEEF_AVX2
    if (avx2()) i = atanAvx2(v, n);
#endif
    for (; i < n; ++i) v[i] = std::atan(v[i]);
}

}  // namespace platform::dsp
