#pragma once
#include <complex>
#include <vector>

// Real transforms on plans from one process-wide cache. Plans are made once per size under a
// mutex (the planner is not thread-safe) and then executed on the caller's arrays, which is.
namespace platform::roomeq {

using Complex = std::complex<double>;

// n real samples -> n/2 + 1 bins, unscaled.
void ForwardReal(int n, const double* in, Complex* out);
// n/2 + 1 bins -> n real samples, scaled by 1/n so Inverse(Forward(x)) == x.
void InverseReal(int n, const Complex* in, double* out);

std::vector<Complex> ForwardReal(const std::vector<double>& in);        // size = transform length
std::vector<double> InverseReal(const std::vector<Complex>& in, int n);  // in.size() == n/2 + 1

}  // namespace platform::roomeq
