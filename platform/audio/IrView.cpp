/*
 * Windows a measured impulse response and derives its time, magnitude and group delay curves for
 * display. setIr fills the time curve at once and marks the response as stale; the first getter
 * that needs the response runs one transform for all of them, and later calls reuse it. window and
 * irFromResponse stand apart from that state: one cuts an IR, the other builds one from magnitude
 * and phase.
 */
#include "platform/audio/IrView.h"

#include "platform/roomeq/MeasureFft.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Stages.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace platform::audio {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kSamplesPerMs = roomeq::kSampleRate / 1000.0;

size_t peakIndex(const std::vector<double>& x) {
    size_t best = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (std::abs(x[i]) > std::abs(x[best])) best = i;
    return best;
}

// Linear interpolation of a curve sampled every binHz at f.
double atHz(const std::vector<double>& curve, double binHz, double f) {
    const double k = f / binHz;
    // Stops one short of the end so that lo + 1 exists, which needs a curve of at least two
    // points. Beyond the last point t is held at 1, giving the last value.
    const size_t lo = std::min(size_t(k), curve.size() - 2);
    const double t = std::clamp(k - double(lo), 0.0, 1.0);
    return curve[lo] + t * (curve[lo + 1] - curve[lo]);
}
}  // namespace

std::vector<double> IrView::window(const std::vector<double>& ir, int32_t, int32_t windowUs) {
    if (ir.empty() || windowUs <= 0) return {};
    const long peak = long(peakIndex(ir));
    // The width counts from the peak onwards; the lead before it is a fifth of that, at most 1 ms.
    // At 48 kHz, 5000 us give 240 samples after the peak, 48 before it, a rise of 12 and a fall of
    // 48.
    const long after = std::lround(windowUs * kSamplesPerMs / 1000.0);
    const long before = std::min(long(kSamplesPerMs), after / 5);
    const long rise = std::min(before, std::lround(0.25 * kSamplesPerMs));
    const long fall = std::lround(0.2 * double(after));
    std::vector<double> out(ir.size(), 0.0);
    const long first = std::max(0L, peak - before), last = std::min(long(ir.size()) - 1, peak + after);
    for (long i = first; i <= last; ++i) {
        double w = 1.0;
        // Measured from the unclipped edges, so a peak close to the start of the IR does not get
        // its rise squeezed in. Neither distance is negative, so a rise or fall of 0 skips its
        // taper and the division with it.
        const long fromStart = i - (peak - before), toEnd = (peak + after) - i;
        if (fromStart < rise) w *= 0.5 * (1.0 - std::cos(kPi * double(fromStart) / double(rise)));
        if (toEnd < fall) w *= 0.5 * (1.0 - std::cos(kPi * double(toEnd) / double(fall)));
        out[size_t(i)] = ir[size_t(i)] * w;
    }
    return out;
}

void IrView::setIr(const std::vector<double>& ir) {
    m_ir = ir;
    m_responseDone = false;
    m_timeSamples.assign(kTimeSamples, 0.0);
    m_timeAxisMs.resize(kTimeSamples);
    for (int i = 0; i < kTimeSamples; ++i) m_timeAxisMs[size_t(i)] = (i - kTimeLeadSamples) / kSamplesPerMs;
    // An empty IR still leaves a full time axis and a flat zero curve to draw.
    if (ir.empty()) return;
    const size_t peak = peakIndex(ir);
    const double scale = ir[peak] != 0.0 ? 1.0 / std::abs(ir[peak]) : 1.0;
    for (int i = 0; i < kTimeSamples; ++i) {
        // Puts the peak at kTimeLeadSamples, time 0 on the axis. Positions outside the IR keep
        // their zero.
        const long j = long(peak) - kTimeLeadSamples + i;
        if (j >= 0 && j < long(ir.size())) m_timeSamples[size_t(i)] = ir[size_t(j)] * scale;
    }
}

const std::vector<double>& IrView::magnitudeDb() {
    computeResponse();
    return m_magnitudeDb;
}

const std::vector<double>& IrView::groupDelayMs() {
    computeResponse();
    return m_groupDelayMs;
}

const std::vector<double>& IrView::gridHz() {
    computeResponse();
    return m_gridHz;
}

void IrView::computeResponse() {
    if (m_responseDone) return;
    // Set before the work so that the early returns count as done too; an empty or silent IR then
    // keeps the -200 dB and 0 ms filled in below.
    m_responseDone = true;
    if (m_gridHz.empty()) m_gridHz = roomeq::stages::LogGrid(kGridLowHz, kGridHighHz, kGridPerOctave);
    m_magnitudeDb.assign(m_gridHz.size(), -200.0);
    m_groupDelayMs.assign(m_gridHz.size(), 0.0);
    if (m_ir.empty()) return;

    // The spectrum about the peak, so that the group delay reads 0 for the direct sound. A
    // windowed IR is zero outside its window: the transform covers only what is not.
    const size_t peak = peakIndex(m_ir);
    const auto nonZero = [](double v) { return v != 0.0; };
    const size_t first = size_t(std::find_if(m_ir.begin(), m_ir.end(), nonZero) - m_ir.begin());
    // Must come before last is worked out, which would wrap below zero for an IR of zeros only.
    if (first == m_ir.size()) return;
    const size_t last = m_ir.size() - 1 - size_t(std::find_if(m_ir.rbegin(), m_ir.rend(), nonZero) - m_ir.rbegin());
    int size = kTimeSamples;
    while (size_t(size) < last - first + 1) size *= 2;
    std::vector<double> rotated(size_t(size), 0.0);
    // The peak goes to index 0 and earlier samples wrap to the end: three samples before the peak
    // become size - 3. Adding size first keeps the unsigned sum from going negative.
    for (size_t i = first; i <= last; ++i) rotated[(i + size_t(size) - peak) % size_t(size)] = m_ir[i];
    roomeq::MeasureFft fft(size);
    const std::vector<std::complex<double>> bins = fft.forward(rotated);
    std::vector<double> db(bins.size()), phase(bins.size()), hz(bins.size()), delay(bins.size());
    const double binHz = double(roomeq::kSampleRate) / size;
    for (size_t k = 0; k < bins.size(); ++k) {
        // The floor of 1e-10 is -200 dB, the same value an empty IR shows, and keeps the logarithm
        // away from zero.
        db[k] = 20.0 * std::log10(std::max(std::abs(bins[k]), 1e-10));
        phase[k] = std::arg(bins[k]);
        hz[k] = double(k) * binHz;
    }
    // arg jumps by a full turn at +-pi. Left in, each jump would become a false spike in the group
    // delay, which is the slope of the phase.
    roomeq::UnwrapPhase(phase, phase);
    roomeq::ComputeGroupDelay(hz, phase, delay);
    for (size_t g = 0; g < m_gridHz.size(); ++g) {
        m_magnitudeDb[g] = atHz(db, binHz, m_gridHz[g]);
        m_groupDelayMs[g] = atHz(delay, binHz, m_gridHz[g]);
    }
}

std::vector<double> IrView::irFromResponse(const std::vector<double>& hz, const std::vector<double>& db,
                                           const std::vector<double>& degrees) {
    // Refused input gives an empty IR, which setIr accepts.
    if (hz.empty() || hz.size() != db.size() || hz.size() != degrees.size()) return {};
    const auto finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    if (!finite(hz) || !finite(db) || !finite(degrees)) return {};
    roomeq::ResponseInput input{hz, db, degrees};
    std::vector<std::complex<double>> spectrum;
    roomeq::stages::ResponseSpectrum(input, spectrum);
    roomeq::MeasureFft fft(roomeq::kSizeA);
    const std::vector<double> h = fft.inverse(spectrum);
    const int peak = roomeq::stages::PeakOffset(h);
    std::vector<double> ir(kResponseIrLength);
    // The peak lands at kResponsePeakIndex. Reading circularly picks up the samples before it even
    // when they sit at the end of h.
    for (int i = 0; i < kResponseIrLength; ++i)
        ir[size_t(i)] = roomeq::stages::CircularAt(h, long(peak) - kResponsePeakIndex + i);
    return ir;
}

}  // namespace platform::audio
