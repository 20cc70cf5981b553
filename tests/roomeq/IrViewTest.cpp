// What the FIR wizard's measurer shows of an IR: the window, the time plot, magnitude and group
// delay on the log grid, and an IR made from a response; against hand-worked values.
#include "platform/audio/IrView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using platform::audio::IrView;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

TEST(IrView, WindowCutsAboutThePeakWithItsTapers) {
    // 2600 us: 125 samples after the peak, 25 before (a fifth), rises over 12, falls over 25.
    struct Row { int32_t us; long before, after, rise, fall; };
    const Row rows[] = {{2600, 25, 125, 12, 25}, {5000, 48, 240, 12, 48}, {40000, 48, 1920, 12, 384}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.us);
        std::vector<double> ir(4000, 1.0);
        ir[1000] = 2.0;
        const std::vector<double> w = IrView::window(ir, 1, r.us);
        ASSERT_EQ(w.size(), ir.size());
        for (long i = 0; i < long(ir.size()); ++i) {
            const long fromStart = i - (1000 - r.before), toEnd = 1000 + r.after - i;
            double expected = 0.0;
            if (fromStart >= 0 && toEnd >= 0) {
                expected = ir[size_t(i)];
                if (fromStart < r.rise) expected *= 0.5 * (1.0 - std::cos(kPi * double(fromStart) / double(r.rise)));
                if (toEnd < r.fall) expected *= 0.5 * (1.0 - std::cos(kPi * double(toEnd) / double(r.fall)));
            }
            ASSERT_NEAR(w[size_t(i)], expected, 1e-12) << i;
        }
    }
    EXPECT_TRUE(IrView::window({}, 1, 5000).empty());
    EXPECT_TRUE(IrView::window({1.0}, 1, 0).empty());
}

TEST(IrView, TimePlotMagnitudeAndDelayOfAnEcho) {
    // A direct sound of 0.5 at sample 6000 and an echo of 0.25 one ms later: |H| = 0.5 |1 + 0.5
    // e^(-j w 48)|, and a group delay about the direct sound of the echo's share.
    std::vector<double> ir(20000, 0.0);
    ir[6000] = 0.5;
    ir[6048] = 0.25;
    IrView view;
    view.setIr(ir);
    ASSERT_EQ(view.timeSamples().size(), size_t(IrView::kTimeSamples));
    EXPECT_DOUBLE_EQ(view.timeSamples()[IrView::kTimeLeadSamples], 1.0);
    EXPECT_DOUBLE_EQ(view.timeSamples()[IrView::kTimeLeadSamples + 48], 0.5);
    EXPECT_DOUBLE_EQ(view.timeAxisMs()[IrView::kTimeLeadSamples], 0.0);
    EXPECT_DOUBLE_EQ(view.timeAxisMs()[IrView::kTimeLeadSamples + 48], 1.0);
    EXPECT_DOUBLE_EQ(view.timeAxisMs()[0], -4096.0 / 48.0);
    const std::vector<double>& hz = view.gridHz();
    ASSERT_EQ(view.magnitudeDb().size(), hz.size());
    EXPECT_NEAR(hz.front(), 10.0, 1e-9);
    EXPECT_LE(hz.back(), 24000.0);
    EXPECT_NEAR(std::log2(hz[1] / hz[0]), 1.0 / 48.0, 1e-9);
    for (size_t g = 0; g < hz.size(); g += 37) {
        SCOPED_TRACE(hz[g]);
        const double w = 2.0 * kPi * hz[g] / 48000.0;
        const std::complex<double> h = 0.5 * (1.0 + 0.5 * std::polar(1.0, -w * 48.0));
        EXPECT_NEAR(view.magnitudeDb()[g], 20.0 * std::log10(std::abs(h)), 0.05);
        // -d(arg H)/dw of 1 + a e^(-jwd), in ms.
        const double a = 0.5, d = 48.0;
        const double delay = a * d * (a + std::cos(w * d)) / (1.0 + a * a + 2.0 * a * std::cos(w * d)) / 48.0;
        EXPECT_NEAR(view.groupDelayMs()[g], delay, 0.02);
    }
}

TEST(IrView, ResponseBecomesAnIrPeakingAtFortyEight) {
    // A flat response with the phase of a 2 ms delay: the IR is one impulse, at sample 48.
    std::vector<double> hz, db, deg;
    for (int k = 0; k <= 2400; ++k) {
        hz.push_back(10.0 * k);
        db.push_back(0.0);
        deg.push_back(-360.0 * 10.0 * k * 0.002);
    }
    const std::vector<double> ir = IrView::irFromResponse(hz, db, deg);
    ASSERT_EQ(ir.size(), size_t(IrView::kResponseIrLength));
    const auto peak = std::max_element(ir.begin(), ir.end(), [](double x, double y) { return std::abs(x) < std::abs(y); });
    EXPECT_EQ(peak - ir.begin(), IrView::kResponsePeakIndex);
    double rest = 0.0;
    for (size_t i = 0; i < ir.size(); ++i)
        if (long(i) != IrView::kResponsePeakIndex) rest = std::max(rest, std::abs(ir[i]));
    EXPECT_LT(rest, 1e-3 * std::abs(*peak));

    db[5] = std::nan("");
    EXPECT_TRUE(IrView::irFromResponse(hz, db, deg).empty());
    EXPECT_TRUE(IrView::irFromResponse({1.0, 2.0}, {0.0}, {0.0, 0.0}).empty());
    EXPECT_TRUE(IrView::irFromResponse({}, {}, {}).empty());
}
