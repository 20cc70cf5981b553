#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
    EXPECT_EQ(log[2], -200.0);
    EXPECT_EQ(log[3], -200.0);
}

// A pure delay of d seconds has phase -2 pi f d: wrapped, unwrapped back, its group delay is d.
TEST(CurveHelpers, UnwrapAndGroupDelayOfADelay) {
    const size_t n = 16385;
    std::vector<double> hz(n), logX(n), wrapped(n), unwrapped(n), gd(n);
    rq::BuildFrequencyAxes(hz, logX);
    const double delay = 0.0123;
    for (size_t k = 0; k < n; ++k) wrapped[k] = std::remainder(-2 * std::numbers::pi * hz[k] * delay, 2 * std::numbers::pi);
    rq::UnwrapPhase(wrapped, unwrapped);
    for (size_t k = 0; k < n; k += 97) ASSERT_NEAR(unwrapped[k], -2 * std::numbers::pi * hz[k] * delay, 1e-6);
    rq::ComputeGroupDelay(hz, unwrapped, gd);
    for (size_t k = 0; k < n; k += 97) ASSERT_NEAR(gd[k], 12.3, 1e-6);
    // in place
    rq::UnwrapPhase(wrapped, wrapped);
    EXPECT_NEAR(wrapped[n - 1], unwrapped[n - 1], 1e-9);
}

TEST(CurveHelpers, EmptyAndTinyArraysAreSafe) {
    std::vector<double> none;
    rq::BuildFrequencyAxes(none, none);
    rq::UnwrapPhase(none, none);
    rq::ComputeGroupDelay(none, none, none);
    std::vector<double> one{1.0}, out(1, 7.0);
    rq::ComputeGroupDelay(one, one, out);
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
