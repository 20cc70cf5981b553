#pragma once
#include <complex>
#include <cstddef>
#include <new>
#include <vector>

// Real transforms on plans from one process-wide cache. Plans are made once per size under a
// mutex (the planner is not thread-safe) and then executed on the caller's arrays, which is.
// The plans are made for SIMD-aligned arrays; arrays that are not (rare: the allocator aligns
// large blocks anyway) go through an aligned per-thread copy, so a transform gives the same bits
// wherever its arrays sit.
namespace platform::roomeq {

using Complex = std::complex<double>;

// n real samples -> n/2 + 1 bins, unscaled.
void ForwardReal(int n, const double* in, Complex* out);
// n/2 + 1 bins -> n real samples, scaled by 1/n so Inverse(Forward(x)) == x.
void InverseReal(int n, const Complex* in, double* out);

std::vector<Complex> ForwardReal(const std::vector<double>& in);        // size = transform length
std::vector<double> InverseReal(const std::vector<Complex>& in, int n);  // in.size() == n/2 + 1

// Storage on the transform library's own alignment, for working buffers that are transformed
// again and again.
void* AllocateAligned(std::size_t bytes);
void FreeAligned(void* p) noexcept;

template <class T>
struct AlignedAllocator {
    using value_type = T;
    AlignedAllocator() = default;
    template <class U>
    AlignedAllocator(const AlignedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateAligned(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { FreeAligned(p); }
    template <class U>
    bool operator==(const AlignedAllocator<U>&) const noexcept { return true; }
};

template <class T>
using AlignedVector = std::vector<T, AlignedAllocator<T>>;

}  // namespace platform::roomeq
