/*
 * Checks the engine's curve helpers and its real FFT against signals whose answers are known in
 * closed form. The curve tests build a frequency axis, feed it to phase unwrapping and then group
 * delay, so an error in the axis shows in the later results too. The FFT tests go forward and
 * back, first on a unit impulse and then from several threads on shifted buffers. Tolerances are
 * tight for computed curves, while the threaded test demands exact equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/roomeq/Fft.h"
#include "platform/roomeq/RoomEqEngine.h"

namespace rq = platform::roomeq;

TEST(CurveHelpers, FrequencyAxisIsFixedByItsLength) {
    for (size_t length : {size_t(2), size_t(6001), size_t(16385), size_t(32769)}) {
        std::vector<double> hz(length), logX(length);
        rq::BuildFrequencyAxes(hz, logX);
        EXPECT_EQ(hz.front(), 0.0);
        EXPECT_EQ(hz.back(), 24000.0);
        const double step = 24000.0 / double(length - 1);
        for (size_t k = 1; k < length; ++k) ASSERT_NEAR(hz[k] - hz[k - 1], step, 1e-9 * step);
        // Zero hertz has no logarithm, so the first point takes half a step instead: at length
        // 6001 the step is 4 Hz and logX[0] is log10(2).
        EXPECT_DOUBLE_EQ(logX[0], std::log10(step / 2));
        EXPECT_DOUBLE_EQ(logX[length - 1], std::log10(24000.0));
    }
}

TEST(CurveHelpers, TimeAxisAndLogScale) {
    std::vector<double> t(5);
    rq::BuildTimeAxis(t, -0.1);
    EXPECT_DOUBLE_EQ(t[0], -0.1);
    EXPECT_DOUBLE_EQ(t[4], -0.1 + 4.0 / 48000.0);
    std::vector<double> lin{1.0, -0.1, 0.0, NAN}, log(4);
    rq::IrToLogScale(lin, log);
    EXPECT_DOUBLE_EQ(log[0], 0.0);
    EXPECT_NEAR(log[1], -20.0, 1e-12);
    // Zero and NaN both land on the -200 dB floor, so no infinity or NaN gets into the curve.
    EXPECT_EQ(log[2], -200.0);
    EXPECT_EQ(log[3], -200.0);
}

// A pure delay of d seconds has phase -2 pi f d: wrapped, unwrapped back, its group delay is d.
TEST(CurveHelpers, UnwrapAndGroupDelayOfADelay) {
    const size_t n = 16385;
    std::vector<double> hz(n), logX(n), wrapped(n), unwrapped(n), gd(n);
    rq::BuildFrequencyAxes(hz, logX);
    const double delay = 0.0123;
    // Bins are about 1.46 Hz apart, so the phase moves about 0.113 rad per bin, far below pi, and
    // unwrapping has only one answer.
    for (size_t k = 0; k < n; ++k) wrapped[k] = std::remainder(-2 * std::numbers::pi * hz[k] * delay, 2 * std::numbers::pi);
    rq::UnwrapPhase(wrapped, unwrapped);
    for (size_t k = 0; k < n; k += 97) ASSERT_NEAR(unwrapped[k], -2 * std::numbers::pi * hz[k] * delay, 1e-6);
    rq::ComputeGroupDelay(hz, unwrapped, gd);
    // The axis is in hertz but the group delay comes out in milliseconds: 0.0123 s reads 12.3.
    for (size_t k = 0; k < n; k += 97) ASSERT_NEAR(gd[k], 12.3, 1e-6);
    // in place
    rq::UnwrapPhase(wrapped, wrapped);
    // The last bin carries the sum of some 295 turns, so a turn missed anywhere before it shows
    // here.
    EXPECT_NEAR(wrapped[n - 1], unwrapped[n - 1], 1e-9);
}

TEST(CurveHelpers, EmptyAndTinyArraysAreSafe) {
    std::vector<double> none;
    rq::BuildFrequencyAxes(none, none);
    rq::UnwrapPhase(none, none);
    rq::ComputeGroupDelay(none, none, none);
    std::vector<double> one{1.0}, out(1, 7.0);
    rq::ComputeGroupDelay(one, one, out);
    // A single point has no slope; the 7.0 put there beforehand proves that the zero was written.
    EXPECT_EQ(out[0], 0.0);
}

TEST(Fft, RoundTripAndDelta) {
    std::vector<double> x(1024, 0.0);
    x[3] = 1.0;
    const auto spectrum = rq::ForwardReal(x);
    ASSERT_EQ(spectrum.size(), 513u);
    for (size_t k = 0; k < spectrum.size(); k += 31) ASSERT_NEAR(std::abs(spectrum[k]), 1.0, 1e-12);
    const auto back = rq::InverseReal(spectrum, 1024);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(back[i], x[i], 1e-12);
}

// The plans are made for aligned arrays; arrays that are not go through an aligned copy, so the
// same plan runs and the result does not depend on where the caller's arrays sit. Several
// threads transform at once, as the engine's worker and the window thread do.
TEST(Fft, MisalignedArraysGiveTheAlignedResultBitForBit) {
    for (int n : {1024, rq::kSizeB}) {
        SCOPED_TRACE(n);
        std::vector<double> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(0.37 * i) + 0.25 * std::cos(0.0011 * i * i);
        const std::vector<rq::Complex> aligned = rq::ForwardReal(x);
        const std::vector<double> back = rq::InverseReal(aligned, n);
        // offset 0: aligned arrays; 1: one double in, 8 bytes off the 16-byte alignment.
        auto mismatches = [&](int offset) {
            std::vector<double> inStore(x.size() + 1), outStore(x.size() + 1);
            std::vector<rq::Complex> binStore(aligned.size() + 1);
            double* in = inStore.data() + offset;
            std::copy(x.begin(), x.end(), in);
            // Shifts the bins by one double, half a complex value; the spare element in each store
            // keeps the shifted array within bounds.
            auto* bins = reinterpret_cast<rq::Complex*>(reinterpret_cast<double*>(binStore.data()) + offset);
            int count = 0;
            for (int pass = 0; pass < 20; ++pass) {
                rq::ForwardReal(n, in, bins);
                for (size_t k = 0; k < aligned.size(); ++k) count += bins[k] != aligned[k];
                double* out = outStore.data() + offset;
                rq::InverseReal(n, bins, out);
                for (int i = 0; i < n; ++i) count += out[i] != back[size_t(i)];
            }
            return count;
        };
        // Starts at -1 so that a slot no thread has filled cannot pass for zero mismatches.
        std::vector<int> counts(4, -1);
        std::vector<std::thread> threads;
        // Threads 0 and 2 run aligned, 1 and 3 shifted; each writes only its own slot, so no lock
        // is needed.
        for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { counts[size_t(t)] = mismatches(t % 2); });
        for (std::thread& t : threads) t.join();
        for (int t = 0; t < 4; ++t) EXPECT_EQ(counts[size_t(t)], 0) << "thread " << t;
    }
}
