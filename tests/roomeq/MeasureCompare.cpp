/*
 * Compares a measured IR with the room it came from, in the frequency domain. A caller shifts the
 * room to where the measurement should hold it, optionally passes it through the sweep chain's own
 * response, and takes the band energy of the difference. The transforms share one cache of plans,
 * which has no lock, so calls belong on one thread.
 */
#include "tests/roomeq/MeasureCompare.h"

#include "platform/roomeq/Sweep.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

using namespace platform::roomeq;

namespace roomeqtest {

namespace {
// An independent transform for judging (plain FFTW, not the code under test). Its plans are made
// once per size: planning 2^21 points costs more than running it.
fftw_plan planFor(int size, bool inverse) {
    static std::map<std::pair<int, bool>, fftw_plan> plans;
    fftw_plan& plan = plans[{size, inverse}];
    if (!plan) {
        std::vector<double> real(size_t(size), 0.0);
        std::vector<std::complex<double>> bins(size_t(size) / 2 + 1);
        auto* c = reinterpret_cast<fftw_complex*>(bins.data());
        // Later calls run the plan on other vectors, so it must not assume these buffers'
        // alignment; estimating leaves their contents alone.
        plan = inverse ? fftw_plan_dft_c2r_1d(size, c, real.data(), FFTW_ESTIMATE | FFTW_UNALIGNED)
                       : fftw_plan_dft_r2c_1d(size, real.data(), c, FFTW_ESTIMATE | FFTW_UNALIGNED);
    }
    return plan;
}
}  // namespace

std::vector<std::complex<double>> spectrum(const std::vector<double>& x, int size) {
    std::vector<double> in(size_t(size), 0.0);
    // Shorter input is padded with zeros, longer input is cut at size.
    std::copy_n(x.begin(), std::min<size_t>(x.size(), size_t(size)), in.begin());
    std::vector<std::complex<double>> out(size_t(size) / 2 + 1);
    fftw_execute_dft_r2c(planFor(size, false), in.data(), reinterpret_cast<fftw_complex*>(out.data()));
    return out;
}

// Holds only for spectra of the default size, with bins about 0.73 Hz apart.
double hzOf(size_t k) { return double(k) * 48000.0 / kSpectrumSize; }

std::vector<double> alignedTruth(const std::vector<double>& room, const SimulatedMeasurement& m, int delay) {
    std::vector<double> t(m.ir.size() + room.size(), 0.0);
    // With the peak at delay + room peak + kLength - 1, this is room peak - kPreSamples: a room
    // peaking at 10 gives -4790, so t[4800] takes room[10].
    const long offset = long(m.deconvolvedPeak) - sweep::kPreSamples - (sweep::kLength - 1) - delay;
    for (size_t i = 0; i < t.size(); ++i) {
        const long j = long(i) + offset;
        if (j >= 0 && j < long(room.size())) t[i] = room[size_t(j)];
    }
    return t;
}

double bandLimitedErrorDb(const std::vector<double>& measured, const std::vector<double>& truth) {
    const auto m = spectrum(measured), t = spectrum(truth);
    double error = 0.0, reference = 0.0;
    for (size_t k = 0; k < m.size(); ++k) {
        const double f = hzOf(k);
        if (f < 20.0 || f > 20000.0) continue;
        error += std::norm(m[k] - t[k]);
        reference += std::norm(t[k]);
    }
    // An error energy of a millionth gives -60 dB; identical inputs give minus infinity.
    return 10.0 * std::log10(error / reference);
}

size_t peakOf(const std::vector<double>& x) {
    // The first of equal peaks wins; empty input gives 0.
    return size_t(std::max_element(x.begin(), x.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }) -
                  x.begin());
}

std::vector<double> bandLimited(const std::vector<double>& truth, size_t length) {
    const int size = 1 << 21;  // the whole reference and the truth, without wrapping round
    static const std::vector<std::complex<double>> reference = [] {
        SweepDeconvolver deconvolver;
        return spectrum(deconvolver.deconvolve(makeSweep()), size);
    }();
    std::vector<std::complex<double>> product = spectrum(truth, size);
    for (size_t k = 0; k < product.size(); ++k) product[k] *= reference[k];
    std::vector<double> out(static_cast<size_t>(size));
    // The inverse transform overwrites product and is unscaled, hence the division by size below.
    fftw_execute_dft_c2r(planFor(size, true), reinterpret_cast<fftw_complex*>(product.data()), out.data());
    std::vector<double> cut(length);
    // Skipping the reference's peak position keeps cut[i] in line with truth[i]; length + kLength
    // - 1 must not exceed size.
    for (size_t i = 0; i < length; ++i) cut[i] = out[i + sweep::kLength - 1] / size;
    return cut;
}

}  // namespace roomeqtest
