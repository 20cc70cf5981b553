// The wizard's graph control as numbers: defaults, labels, scales and the segments it draws, at
// the two screen scales the control is sized for.
#include "editor/firwizard/UCWizardModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using editor::firwizard::DrawUnits;
using editor::firwizard::Rgb;
using editor::firwizard::Segment;
using editor::firwizard::UCWizardModel;

namespace {

// 48 kHz over 16384 points gives 2.93 Hz per point; 6827 of them reach 19998 Hz, and one more
// would pass 20 kHz.
constexpr double kGridStepHz = 48000.0 / 16384.0;  // the response grid of a 16384-point transform
constexpr int kPoints = 6827;

std::vector<double> gridFrequencies() {
    std::vector<double> f(kPoints);
    for (int i = 0; i < kPoints; ++i) f[size_t(i)] = i * kGridStepHz;
    return f;
}

// Phase in degrees of a delay of `samples` samples at 48 kHz, worked out from the definition.
double delayDeg(double hz, double samples) { return -360.0 * hz * samples / 48000.0; }

std::vector<double> constant(size_t n, double v) { return std::vector<double>(n, v); }

class AtScale : public ::testing::TestWithParam<double> {};

// The defaults fix the geometry the other tests count on: 500 by 338 pixels at scale 1, three
// decades from 20 Hz across, 30 dB down with +10 dB at the top, so 0 dB sits a third of the way
// down.
TEST_P(AtScale, NewInstanceIsAnEmptyMagnitudeGraph) {
    const double scale = GetParam();
    UCWizardModel m(scale);
    EXPECT_EQ(m.GraphType, 1);
    EXPECT_EQ(m.DotFreq, 200);
    EXPECT_EQ(m.PointFFT, 4096);
    EXPECT_EQ(m.ViewMode, 0);
    EXPECT_EQ(m.FreqMin, 20.0f);
    EXPECT_EQ(m.FreqMax, 20000.0f);
    EXPECT_EQ(m.YZoomF, 2);
    EXPECT_EQ(m.YShiftF, 5);
    EXPECT_EQ(m.XZoomF, 0);
    EXPECT_EQ(m.DbSpan, 30);
    EXPECT_DOUBLE_EQ(m.PlotWidthPx, 500 * scale);
    EXPECT_DOUBLE_EQ(m.PlotHeightPx, 338 * scale);
    EXPECT_FLOAT_EQ(m.PxPerDecade, float(500 * scale / 3));
    EXPECT_FLOAT_EQ(m.PxPerDb, float(338 * scale / 30));
    EXPECT_FLOAT_EQ(m.YZeroDb, float(338 * scale / 3));
    EXPECT_TRUE(m.shown.PhaseOptionOn[1]);
    EXPECT_FALSE(m.shown.PhaseOptionOn[0]);
    EXPECT_TRUE(m.shown.ScaleOptionOn[1]);
    EXPECT_EQ(m.fRemoveLatency, 0);
    EXPECT_EQ(m.shown.LblThrPhase, "-80");
    EXPECT_EQ(m.ThrPhaseDb, -80);
    for (bool visible : m.shown.FCheckVisible) EXPECT_FALSE(visible);
    EXPECT_TRUE(m.shown.FrameF);
    EXPECT_FALSE(m.shown.FrameT);
    EXPECT_TRUE(m.drawing.traces.empty());
}

// Three states of the time axis: after set-up the labels read -10 to 10 ms while the range is
// already -20 to 20; drawing a loaded IR narrows the range to match them; the original zoom widens
// both to 20 ms.
TEST_P(AtScale, TimeSetUpShowsDesignLabelsUntilTheIrIsDrawn) {
    UCWizardModel m(GetParam());
    const int redraws = m.redrawCount;
    m.SarnixWzGraphInitOcx(0, 200, 4096);
    EXPECT_EQ(m.redrawCount, redraws) << "a time set-up does not redraw";
    EXPECT_EQ(m.shown.Lbl_X, (std::array<std::string, 6>{"-10 ms", "-6 ms", "-2 ms", "2 ms", "6 ms", "10 ms"}));
    EXPECT_EQ(m.shown.Lbl_Y, (std::array<std::string, 5>{"1", "0.5", "0", "-0.5", "-1"}));
    EXPECT_EQ(m.TimeLeftMs, -20);
    EXPECT_EQ(m.TimeRightMs, 20);
    EXPECT_TRUE(m.shown.FrameT);
    EXPECT_FALSE(m.shown.FrameF);
    for (bool visible : m.shown.TCheckVisible) EXPECT_FALSE(visible);

    m.LoadSamplesIRTime(0, {0, 1, 0}, {-1, 0, 1}, 0);
    // The first argument picks the trace (0 IR, 1 FIR, 2 IR with FIR, 3 target) and -1 marks it as
    // loaded; 0 would keep it out of the plot.
    m.ResetFlags(0, -1);
    m.PlotAllGraph();
    EXPECT_EQ(m.TimeLeftMs, -10);
    EXPECT_EQ(m.TimeRightMs, 10);
    // The drawing is in twips, 7500 by 5070 at either screen scale, so the same numbers hold for
    // both parameters.
    EXPECT_EQ(m.drawing.units, DrawUnits::Twips);
    ASSERT_EQ(m.drawing.traces.size(), 2u);
    // 0 ms sits in the middle of 7500 twips; amplitude 1 half the height above the centre.
    EXPECT_FLOAT_EQ(m.drawing.traces[0].x1, 3750);
    // The segment's first end is the later point, 0 ms at amplitude 1, and its second end the one
    // before it, -1 ms at amplitude 0.
    EXPECT_NEAR(m.drawing.traces[0].y1, 0, 1e-3);
    EXPECT_FLOAT_EQ(m.drawing.traces[0].y2, 2535);

    m.ZoomtoOriginal_Click();
    EXPECT_EQ(m.shown.Lbl_X, (std::array<std::string, 6>{"-20 ms", "-12 ms", "-4 ms", "4 ms", "12 ms", "20 ms"}));
    EXPECT_EQ(m.TimeLeftMs, -20);
    EXPECT_EQ(m.TimeRightMs, 20);
}

// Zoom changes the dB per label, shift moves the labels by one step. Two zoom-outs go from 5 to 10
// dB per label; one shift from the original view moves the top from 10 to 15 dB.
TEST_P(AtScale, MagnitudeLabelsFollowZoomAndShift) {
    UCWizardModel m(GetParam());
    m.LoadSamplesIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, {0, 0}, {0, 0}, {0, 1}, 0);
    m.ZoomtoOriginalF_Click();
    EXPECT_EQ(m.shown.Lbl_YF, (std::array<std::string, 7>{"10", "5", "0", "-5", "-10", "-15", "-20"}));
    m.ImgFZoom_Click(1);
    m.ImgFZoom_Click(1);
    EXPECT_EQ(m.YZoomF, 0);
    EXPECT_EQ(m.shown.Lbl_YF, (std::array<std::string, 7>{"20", "10", "0", "-10", "-20", "-30", "-40"}));
    EXPECT_FALSE(m.shown.FZoomEnabled[1]) << "zoom out is disabled at level 0";
    m.ImgFZoom_Click(1);
    EXPECT_EQ(m.YZoomF, 0);
    m.ZoomtoOriginalF_Click();
    m.ImgFShift_Click(1);
    EXPECT_EQ(m.YShiftF, 6);
    EXPECT_EQ(m.shown.Lbl_YF, (std::array<std::string, 7>{"15", "10", "5", "0", "-5", "-10", "-15"}));
}

TEST_P(AtScale, FrequencyReadOutReadsValueAndFrequency) {
    UCWizardModel m(GetParam());
    m.LoadSamplesIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, {0, 0}, {0, 0}, {0, 1}, 0);
    float X = float(m.PlotWidthPx / 3 * std::log10(1000.0 / 20.0));
    // At scale 1 the 0 dB line is at 112.67 pixels and one dB is 11.27 pixels high, so -3.2 dB
    // lies at 148.72.
    float Y = float(m.PlotHeightPx / 3 + 3.2 * m.PlotHeightPx / 30);
    EXPECT_EQ(m.FreqReadoutText(X, Y), "-3.2dB; 1000Hz");
    // A pointer outside the plot reads as the nearest edge. The arguments are changed in place to
    // that edge, which is why they are variables.
    float right = 1e6f, top = -50;
    EXPECT_EQ(m.FreqReadoutText(right, top), "10dB; 20000Hz");
    EXPECT_FLOAT_EQ(right, float(m.PlotWidthPx));
    EXPECT_FLOAT_EQ(top, 0);
    float left = -3;
    float mid = float(m.PlotHeightPx / 3);
    EXPECT_EQ(m.FreqReadoutText(left, mid), "0dB; 20Hz");
    m.SetView(1);
    // Two thirds across is two decades above 20 Hz, thus 2000 Hz; in the group-delay view 0 ms
    // lies two thirds down, not one third like 0 dB in the magnitude view.
    float gdX = float(m.PlotWidthPx / 3 * 2), gdY = float(2 * m.PlotHeightPx / 3);
    EXPECT_EQ(m.FreqReadoutText(gdX, gdY), "0ms; 2000Hz");

    // A press shows the read-out only once the IR is there.
    UCWizardModel empty(GetParam());
    empty.FreqMousePressed(true, 10, 10);
    EXPECT_FALSE(empty.shown.LblFreqGain);
    m.SetView(0);
    m.FreqMousePressed(true, X, Y);
    EXPECT_TRUE(m.shown.LblFreqGain);
    EXPECT_EQ(m.shown.FreqGainText, "-3.2dB; 1000Hz");
    m.FreqMouseReleased();
    EXPECT_FALSE(m.shown.LblFreqGain);
}

// DragMoved takes a distance, not a position, and the one press stays in force across the zoom
// changes until DragReleased. The handle's centre marks the offset, so its upper edge meets the
// plot's edge half a handle earlier.
TEST_P(AtScale, ZeroAdjustDragStopsAtTheEdgesAndAtThirtyDb) {
    const double scale = GetParam();
    UCWizardModel m(scale);
    std::vector<double> events;
    m.SendZeroAdjust = [&](double dB) { events.push_back(dB); };
    m.wzZeroAdjust(-1, 2.0);
    EXPECT_TRUE(m.shown.DragHandle);
    EXPECT_EQ(m.shown.TextZeroOffset, "2");
    const float handle = float(16 * scale), H = float(338 * scale);

    // Zoom 4 shows +5 dB at the top: the handle stops at the top edge, a little under 5 dB.
    for (int i = 0; i < 2; ++i) m.ImgFZoom_Click(0);
    ASSERT_EQ(m.YZoomF, 4);
    m.DragPressed(0);
    m.DragMoved(-10000);
    ASSERT_EQ(events.size(), 1u);
    // Zoom 4 spans 15 dB. At scale 1 that is 22.53 pixels per dB, and (112.67 - 8) / 22.53 gives
    // 4.65 dB.
    const float atTop = (H / 3 - handle / 2) / (H / 15);
    EXPECT_FLOAT_EQ(float(events[0]), atTop);
    EXPECT_NEAR(events[0], 5.0, 0.5);
    EXPECT_NEAR(m.shown.HandleTop, 0, 1e-3);

    // Zoom 0 shows -40 dB at the bottom: the handle stops at -30 dB above it.
    m.ZoomtoOriginalF_Click();
    m.ImgFZoom_Click(1);
    m.ImgFZoom_Click(1);
    m.DragMoved(10000);
    ASSERT_EQ(events.size(), 2u);
    // Here the -30 dB limit acts, not the plot's edge: the view goes on to -40 dB. On a 60 dB span
    // from +20, -30 dB is 50/60 of the height.
    EXPECT_EQ(events[1], -30);
    EXPECT_NEAR(m.shown.HandleTop, 5 * H / 6 - handle / 2, 1e-3);
    EXPECT_EQ(m.shown.TextZeroOffset, "-30");

    // One event per move, carrying the unrounded value; the entry shows it to one decimal.
    m.DragMoved(-7);
    ASSERT_EQ(events.size(), 3u);
    // At scale 1 seven pixels are 1.24 dB and the text is -28.8. At 1.25 they are 0.99 dB, giving
    // -29.0, which the entry shows without the decimal; the trimming below mirrors that.
    const float expected = -30 + 7 / (H / 60);
    EXPECT_FLOAT_EQ(float(events[2]), expected);
    EXPECT_NE(events[2], std::round(events[2] * 10) / 10);
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", double(expected));
    std::string shortest = text;
    if (shortest.ends_with(".0")) shortest.resize(shortest.size() - 2);
    EXPECT_EQ(m.shown.TextZeroOffset, shortest);
    m.DragReleased();
    m.DragMoved(5);
    EXPECT_EQ(events.size(), 3u) << "no drag after the release";
}

INSTANTIATE_TEST_SUITE_P(ScreenScales, AtScale, ::testing::Values(1.0, 1.25));

// In these cases the top label is (shift - 3) times half the label step, with steps of 100, 500,
// 1000, 5000 and 10000 degrees for zoom 0 to 4. Zoom 1, shift 10 gives 7 * 250 = 1750. One shift
// thus moves half a step, where the magnitude labels move a full one.
TEST(UCWizardModel, UnwrappedPhaseLabelGroups) {
    struct Case {
        int z, s;
        std::array<const char*, 7> labels;
    };
    const Case cases[] = {
        {0, 5, {"+100", "0", "-100", "-200", "-300", "-400", "-500"}},
        {1, 10, {"+1.75K", "+1.25K", "+750", "+250", "-250", "-750", "-1.25K"}},
        {4, 0, {"-15K", "-25K", "-35K", "-45K", "-55K", "-65K", "-75K"}},
        // Level 3 follows its traces: top 3.5 steps of 5000.
        {3, 5, {"+5K", "0", "-5K", "-10K", "-15K", "-20K", "-25K"}},
        {3, 10, {"+17.5K", "+12.5K", "+7.5K", "+2.5K", "-2.5K", "-7.5K", "-12.5K"}},
        {1, 1, {"-500", "-1K", "-1.5K", "-2k", "-2.5K", "-3.0K", "-3.5K"}},
        {1, 2, {"-250", "-750", "-1.25K", "-1.75k", "-2.25K", "-2.75K", "-3.25K"}},
        {2, 9, {"+3K", "+2K", "+1K", "0", "-1K", "-2K", "-3K"}},
        {2, 8, {"+2.5K", "+1.5K", "500", "-500", "-1.5K", "-2.5K", "-3.5K"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.z << " shift " << c.s);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(UCWizardModel::degLabelText(c.z, c.s, k), c.labels[size_t(k)]) << k;
    }
}

// Zero and negative input have no finite logarithm, so -200 stands in for it. The phase clamp
// pulls -179.5 to -179 and leaves 178.99 as it is.
TEST(UCWizardModel, SafeLog10AndClampPhaseLimit) {
    EXPECT_NEAR(UCWizardModel::SafeLog10(1000), 3, 1e-12);
    EXPECT_EQ(UCWizardModel::SafeLog10(0), -200);
    EXPECT_EQ(UCWizardModel::SafeLog10(-5), -200);
    const std::pair<double, double> clamps[] = {{-179.5, -179}, {-180, -179}, {-179, -179}, {180, 179},
                                                {179, 179},     {178.99, 178.99}, {0, 0}, {-178.5, -178.5}};
    for (auto [in, out] : clamps) {
        SCOPED_TRACE(in);
        EXPECT_EQ(UCWizardModel::ClampPhaseLimit(in), out);
    }
}

// The dot frequency is one period per window length: 1000 / 5 ms gives 200 Hz, 1000 / 3 ms gives
// 333. Setting it directly leaves the window length alone, and a length of 0 is refused with both
// values kept.
TEST(UCWizardModel, WindowLengthSetsTheDotFrequency) {
    UCWizardModel m;
    EXPECT_TRUE(m.SarnixWzGraph_SetWinLen(5));
    EXPECT_EQ(m.DotFreq, 200);
    EXPECT_TRUE(m.SarnixWzGraph_SetWinLen(3));
    EXPECT_EQ(m.DotFreq, 333);
    m.SarnixWzGraph_SetDotFreq(150);
    EXPECT_EQ(m.DotFreq, 150);
    EXPECT_FALSE(m.SarnixWzGraph_SetWinLen(0));
    EXPECT_EQ(m.DotFreq, 150);
    EXPECT_EQ(m.msWinLen, 3);
}

// The loader takes out a fixed delay of 4096 samples, so a curve with just that delay must come
// out flat in the four phase views. A further latency is removed in the NoLat views of IRFIR but
// stays in the same views of the IR.
TEST(UCWizardModel, PureDelayReadsZeroInEveryViewAndIrLatencyViewsAreCopies) {
    const auto f = gridFrequencies();
    std::vector<double> phase(kPoints), withLatency(kPoints);
    const double latencyMs = 2.0;
    for (int i = 0; i < kPoints; ++i) {
        phase[size_t(i)] = delayDeg(f[size_t(i)], 4096);
        // The latency is turned into samples with 0.0208 ms per sample, so 2 ms are 96.15 samples
        // and not 96. The model must use the same figure: the difference alone is 23 degrees at 20
        // kHz, against a tolerance of 1e-6.
        withLatency[size_t(i)] = phase[size_t(i)] + delayDeg(f[size_t(i)], latencyMs / 0.0208);
    }
    const auto amp = constant(kPoints, 0);
    UCWizardModel m;
    m.LoadSamplesFIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, phase, amp, f, 0);
    // nPhase is the last index, one less than the number of points.
    ASSERT_EQ(m.nPhase, kPoints - 1);
    for (const auto* view : {&m.FIR.phaseWrap, &m.FIR.phaseWrapNoLat, &m.FIR.phaseUnwrap, &m.FIR.phaseUnwrapNoLat}) {
        ASSERT_EQ(view->size(), size_t(kPoints));
        for (int i = 0; i < kPoints; i += 97) ASSERT_NEAR((*view)[size_t(i)], 0, 1e-6) << i;
    }

    m.LoadSamplesIRFIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, withLatency, amp, f, latencyMs);
    for (int i = 0; i < kPoints; i += 97) {
        const double own = delayDeg(f[size_t(i)], latencyMs / 0.0208);
        ASSERT_NEAR(m.IRFIR.phaseWrapNoLat[size_t(i)], 0, 1e-6) << i;
        ASSERT_NEAR(m.IRFIR.phaseUnwrapNoLat[size_t(i)], 0, 1e-6) << i;
        ASSERT_NEAR(m.IRFIR.phaseUnwrap[size_t(i)], own, 1e-6) << i;
        const double wrapped = m.IRFIR.phaseWrap[size_t(i)];
        ASSERT_LE(std::fabs(wrapped), 180.0 + 1e-9);
        // The wrapped curve may differ from the true phase by whole turns, so the difference is
        // checked to be a whole number of them.
        const double turns = (wrapped - own) / 360.0;
        ASSERT_NEAR(turns, std::round(turns), 1e-6) << i;
    }

    m.LoadSamplesIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, withLatency, amp, f, latencyMs);
    EXPECT_EQ(m.IR.phaseWrapNoLat, m.IR.phaseWrap);
    EXPECT_EQ(m.IR.phaseUnwrapNoLat, m.IR.phaseUnwrap);
    EXPECT_NEAR(m.IR.phaseUnwrap[6000], delayDeg(f[6000], latencyMs / 0.0208), 1e-6);
}

TEST(UCWizardModel, UnwrapKeepsHalfTurnsAndRemovesWholeTurns) {
    const double pi = 3.14159265358979;
    // Steps of exactly +-pi stay; 2 pi + 1 loses its turn; -2 pi gives it back.
    const auto out = editor::firwizard::UnwrapTracePhase({0, pi, 0, -pi, 0, 2 * pi + 1, 1, 1 + 4 * pi + 0.5});
    // The last step, 4 pi + 0.5, loses two turns at once; taking a single turn off that point
    // would leave 2 pi + 1.5.
    const std::vector<double> expected{0, pi, 0, -pi, 0, 1, 1, 1.5};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
}

// Curve 0 is the one that takes data. For 1, 2 or -1 the load must stop before it touches the
// flags, the samples, the shared phase frequencies or the tool tip.
TEST(UCWizardModel, LoadWithCurveOtherThanZeroChangesNothing) {
    UCWizardModel m;
    m.LoadSamplesFIR(1, {1, 2}, {20, 20000}, {1, 2}, {20, 20000}, {0, 0}, {0, 0}, {0, 1}, 0);
    m.LoadSamplesIR(2, {1, 2}, {20, 20000}, {1, 2}, {20, 20000}, {0, 0}, {0, 0}, {0, 1}, 0);
    m.LoadSamplesTarget(-1, {1, 2}, {20, 20000});
    EXPECT_EQ(m.fFirLoaded, 0);
    EXPECT_EQ(m.fIrLoaded, 0);
    EXPECT_EQ(m.fTargetLoaded, 0);
    EXPECT_TRUE(m.FIR.magn.empty());
    EXPECT_TRUE(m.PhaseFreq.empty());
    EXPECT_TRUE(m.shown.PictureFToolTip.empty());
}

TEST(UCWizardModel, LoadsKeepTheirOwnCopies) {
    UCWizardModel m;
    std::vector<double> magn{1, 2, 3}, freq{20, 1000, 20000};
    m.LoadSamplesTarget(0, magn, freq);
    magn.assign(3, 99);
    EXPECT_EQ(m.Target.magn, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(m.Target.nMagn, 2);
}

TEST(UCWizardModel, WrappedPhaseMasksPointsBelowTheThreshold) {
    // Points 1..4 at amplitudes -90, -70, -70, -90 with the threshold at -80.
    const std::vector<double> f{0, 100, 200, 300, 400};
    const std::vector<double> amp{-90, -90, -70, -70, -90};
    std::vector<double> phase(5);
    for (size_t i = 0; i < 5; ++i) phase[i] = delayDeg(f[i], 4096) + 10.0 * double(i);
    UCWizardModel m;
    m.LoadSamplesFIR(0, {0, 0}, {20, 20000}, {0, 0}, {20, 20000}, phase, amp, f, 0);
    m.ResetFlags(1, -1);
    m.SetView(2);
    m.ClickPhaseOption(0);
    ASSERT_EQ(m.ThrPhaseDb, -80);
    const float pxPerDeg = float(5070.0 / 360);
    // 360 degrees fill 5070 twips with +180 at the top, so 20 degrees lie at 2253.3.
    auto y = [&](double deg) { return float(180 * pxPerDeg - pxPerDeg * deg); };
    // x is rounded to whole twips: 100 Hz comes to 1747.4 and is drawn at 1747.
    auto x = [&](double hz) { return float(std::nearbyint(float(7500.0 / 3) * std::log10(hz / 20))); };
    // Five points leave two segments: 0 to 100 Hz lies below the threshold at both ends, and 300
    // to 400 Hz ends below it. The segment that enters from below is drawn flat, at the phase of
    // the point it reaches.
    ASSERT_EQ(m.drawing.traces.size(), 2u);
    const Segment& enter = m.drawing.traces[0];
    EXPECT_FLOAT_EQ(enter.x1, x(100));
    EXPECT_FLOAT_EQ(enter.x2, x(200));
    EXPECT_FLOAT_EQ(enter.y1, y(20));
    EXPECT_FLOAT_EQ(enter.y2, y(20));
    const Segment& inside = m.drawing.traces[1];
    EXPECT_FLOAT_EQ(inside.x1, x(200));
    EXPECT_FLOAT_EQ(inside.x2, x(300));
    EXPECT_FLOAT_EQ(inside.y1, y(20));
    EXPECT_FLOAT_EQ(inside.y2, y(30));
    EXPECT_EQ(inside.colour, (Rgb{0, 255, 0}));
}

// The expected position is worked out from the axis: log over the full range puts 19800 Hz at
// 7489.1, linear puts 19960 Hz at 7485.0, both short of 7500.
TEST(UCWizardModel, LastPhaseGridLineSitsJustLeftOfTheRightEdge) {
    struct Case {
        const char* name;
        int16_t scale, phase, xZoom;
        double f0, f1, lastHz;
    };
    const Case cases[] = {
        {"log full", 1, 1, 0, 20, 20000, 19800},
        {"log 100 Hz to 2 kHz", 1, 1, 1, 100, 2000, 1990},
        {"log 1 kHz to 20 kHz", 1, 1, 2, 1000, 20000, 19900},
        {"lin 100 Hz to 2 kHz", 0, 1, 1, 100, 2000, 1998},
        {"lin wrapped full", 0, 0, 0, 20, 20000, 19960},
        {"lin wrapped 100 Hz to 2 kHz", 0, 0, 1, 100, 2000, 1998},
        {"lin wrapped 1 kHz to 20 kHz", 0, 0, 2, 1000, 20000, 19960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UCWizardModel m;
        // SetView goes first because switching the view resets the zoom.
        m.SetView(2);
        m.ClickScaleOption(c.scale);
        m.ClickPhaseOption(c.phase);
        for (int i = 0; i < c.xZoom; ++i) m.ImgFZoom_Click(2);
        ASSERT_EQ(m.XZoomF, c.xZoom);
        ASSERT_FALSE(m.drawing.grid.empty());
        const Segment& last = m.drawing.grid.back();
        const double x = c.scale == 1 ? 7500 / std::log10(c.f1 / c.f0) * std::log10(c.lastHz / c.f0)
                                      : (c.lastHz - c.f0) * 7500 / (c.f1 - c.f0);
        EXPECT_NEAR(last.x1, x, 0.01);
        EXPECT_LT(last.x1, 7500);
        EXPECT_FLOAT_EQ(last.y2, 5070);
    }
}

// An IR segment's style follows its later point: 100 and 199 Hz are below the dot frequency of 200
// and dotted, 200 and 300 Hz solid and thicker. The segment from 199 to 200 Hz is therefore solid.
TEST(UCWizardModel, LineStyleSwitchesAtTheDotFrequency) {
    UCWizardModel m;
    const std::vector<double> f{20, 100, 199, 200, 300};
    m.LoadSamplesIR(0, {0, 1, 2, 3, 4}, f, {0, 0, 0, 0, 0}, f, {0, 0}, {0, 0}, {0, 1}, 0);
    m.ResetFlags(0, -1);
    m.PlotAllGraph();
    ASSERT_EQ(m.drawing.traces.size(), 4u);
    const std::pair<int16_t, bool> expected[] = {{1, true}, {1, true}, {2, false}, {2, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(f[i + 1]);
        EXPECT_EQ(m.drawing.traces[i].width, expected[i].first);
        EXPECT_EQ(m.drawing.traces[i].dotted, expected[i].second);
        EXPECT_EQ(m.drawing.traces[i].colour, (Rgb{255, 0, 0}));
    }
    // The full range puts the trace's first point on the left edge.
    EXPECT_FLOAT_EQ(m.drawing.traces[0].x2, 0);
    // The FIR is always solid.
    m.LoadSamplesFIR(0, {0, 1, 2, 3, 4}, f, {0, 0, 0, 0, 0}, f, {0, 0}, {0, 0}, {0, 1}, 0);
    m.ResetFlags(1, -1);
    m.PlotAllGraph();
    ASSERT_EQ(m.drawing.traces.size(), 8u);
    EXPECT_EQ(m.drawing.traces[4].width, 2);
    EXPECT_FALSE(m.drawing.traces[4].dotted);
}

// With a 5 ms window the part after +5 ms turns pale, provided the flag is -1. The segment from -7
// to -5 ms stays red either way.
TEST(UCWizardModel, TimeIrIsDrawnInTwoColoursOutsideItsWindow) {
    for (int16_t twoColour : {int16_t(0), int16_t(-1)}) {
        SCOPED_TRACE(twoColour);
        UCWizardModel m;
        m.SarnixWzGraphInitOcx(0, 200, 4096);
        m.SarnixWzGraph_SetWinLen(5);
        m.LoadSamplesIRTime(0, {0, 0.5, 1, 0.5, 0}, {-7, -5, 0, 5, 7}, twoColour);
        m.ResetFlags(0, -1);
        m.PlotAllGraph();
        ASSERT_EQ(m.drawing.traces.size(), 4u);
        const Rgb red{255, 0, 0}, pale{255, 128, 128};
        EXPECT_EQ(m.drawing.traces[0].colour, red);
        EXPECT_EQ(m.drawing.traces[1].colour, red);
        EXPECT_EQ(m.drawing.traces[2].colour, red) << "a segment ending exactly at the window edge is red";
        EXPECT_EQ(m.drawing.traces[3].colour, twoColour == -1 ? pale : red);
    }
}

TEST(UCWizardModel, TimeReadOutLabelKeepsItsPlaceBetweenTheTwoEdges) {
    UCWizardModel m;
    m.SarnixWzGraphInitOcx(0, 200, 4096);
    m.LoadSamplesIRTime(0, {0, 1}, {0, 1}, 0);
    float X = 3750, Y = 2535;
    EXPECT_EQ(m.TimeReadoutText(X, Y), "0 ; 0ms");
    // The label hangs 10 twips below the pointer, and near the bottom it moves to 195 above.
    // Between the two limits it keeps its last place, so small movements there do not make it
    // jump.
    EXPECT_FLOAT_EQ(m.shown.MsIRTop, 2545);
    const float H = 5070;
    float y1 = 0.96f * H;
    m.TimeReadoutText(X, y1);
    EXPECT_FLOAT_EQ(m.shown.MsIRTop, y1 - 195);
    float y2 = 0.945f * H;
    m.TimeReadoutText(X, y2);
    EXPECT_FLOAT_EQ(m.shown.MsIRTop, y1 - 195) << "between 94 % and 95 % the label stays";
    float right = 7500;
    m.TimeReadoutText(right, Y);
    EXPECT_FLOAT_EQ(m.shown.MsIRLeft, 7500 - 1320);
    float a = 0, b = 0;
    EXPECT_EQ(m.TimeReadoutText(a, b), "1 ; -10ms");
}

// Boxes and traces depend on the loaded flags, not on the samples: the target's data is in the
// model, but its flag at 0 hides the four boxes and leaves its trace out.
TEST(UCWizardModel, CheckBoxesShowOnlyWhenEveryTraceOfTheKindIsLoaded) {
    UCWizardModel m;
    const std::vector<double> f{20, 20000}, v{0, 0};
    m.LoadSamplesIR(0, v, f, v, f, v, v, {0, 1}, 0);
    m.LoadSamplesFIR(0, v, f, v, f, v, v, {0, 1}, 0);
    m.LoadSamplesIRFIR(0, v, f, v, f, v, v, {0, 1}, 0);
    m.LoadSamplesTarget(0, v, f);
    m.ResetFlags(3, 0);
    m.ResetFlags(0, -1);
    m.ResetFlags(1, -1);
    m.ResetFlags(2, -1);
    for (bool visible : m.shown.FCheckVisible) EXPECT_FALSE(visible);
    m.PlotAllGraph();
    EXPECT_EQ(m.drawing.traces.size(), 3u) << "the target is not drawn while flagged as not loaded";
    EXPECT_EQ(m.fShown[2], -1) << "hidden boxes still draw every loaded trace";
    m.ResetFlags(3, -1);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(m.shown.FCheckVisible[i]);
        EXPECT_TRUE(m.shown.FCheckOn[i]);
    }
    m.PlotAllGraph();
    const size_t all = m.drawing.traces.size();
    m.ToggleFreqTrace(1);
    EXPECT_FALSE(m.shown.FCheckOn[1]);
    EXPECT_EQ(m.drawing.traces.size(), all - 1);
    m.SetView(1);
    EXPECT_FALSE(m.shown.FCheckVisible[3]) << "no target in the group-delay view";
}

// Zoom and shift belong to the view being shown, so changing the view must put back zoom 2, shift
// 5 and 20 Hz to 20 kHz. The background index follows the view.
TEST(UCWizardModel, ViewSwitchBringsBackTheFullRange) {
    UCWizardModel m;
    m.SetView(2);
    m.ImgFZoom_Click(0);
    m.ImgFZoom_Click(2);
    m.ImgFShift_Click(1);
    EXPECT_EQ(m.shown.BackgroundF, 2);
    m.SetView(0);
    EXPECT_EQ(m.YZoomF, 2);
    EXPECT_EQ(m.YShiftF, 5);
    EXPECT_EQ(m.XZoomF, 0);
    EXPECT_EQ(m.FreqMin, 20.0f);
    EXPECT_EQ(m.shown.BackgroundF, 0);
    m.ImgFZoom_Click(2);
    m.ImgFZoom_Click(2);
    EXPECT_EQ(m.FreqMin, 1000.0f);
    EXPECT_EQ(m.FreqMax, 20000.0f);
    EXPECT_FALSE(m.shown.FZoomEnabled[2]);
}

TEST(UCWizardModel, OptionsRedrawOnlyWhenTheyChange) {
    UCWizardModel m;
    int redraws = m.redrawCount;
    // Scale 1 and phase 1 are the defaults, so clicking them is no change. The latency box flips
    // with each click and costs one redraw each time.
    m.ClickScaleOption(1);
    m.ClickPhaseOption(1);
    EXPECT_EQ(m.redrawCount, redraws);
    m.ClickLatencyCheck();
    m.ClickLatencyCheck();
    EXPECT_EQ(m.fRemoveLatency, 0);
    EXPECT_EQ(m.redrawCount, redraws + 2);
    // Allowing the latency and threshold options does not show them yet; their frames appear once
    // the phase view is chosen. A time graph ignores the request.
    m.ShowPhaseOption(-1, -1);
    EXPECT_FALSE(m.shown.FrameLatency);
    m.SetView(2);
    EXPECT_TRUE(m.shown.FrameLatency);
    EXPECT_TRUE(m.shown.FrameThrPhase);
    m.ClickPhaseOption(0);
    EXPECT_FALSE(m.shown.FShiftVisible[0]) << "the wrapped phase has fixed labels";
    UCWizardModel time;
    time.SarnixWzGraphInitOcx(0, 200, 4096);
    time.ShowPhaseOption(-1, -1);
    EXPECT_EQ(time.fLatencyOption, 0);
}

TEST(UCWizardModel, ThresholdStaysBetweenMinusEightyAndMinusForty) {
    UCWizardModel m;
    // Sixty steps are more than the range holds, so the limit and not the step count decides the
    // end. Index 0 raises, 1 lowers, and 7 does nothing.
    for (int i = 0; i < 60; ++i) m.StepThreshold(0);
    EXPECT_EQ(m.shown.LblThrPhase, "-40");
    for (int i = 0; i < 60; ++i) m.StepThreshold(1);
    EXPECT_EQ(m.shown.LblThrPhase, "-80");
    m.StepThreshold(7);
    EXPECT_EQ(m.ThrPhaseDb, -80);
}

TEST(UCWizardModel, NameCheckRenamesBothKinds) {
    UCWizardModel m;
    m.SarnixWzGraph_SetNameCheck("Before", "After", "IRxFIR", "Target");
    EXPECT_EQ(m.shown.FCheckCaption[0], "Before");
    EXPECT_EQ(m.shown.TCheckCaption[1], "After");
    EXPECT_EQ(m.shown.FCheckCaption[3], "Target");
}

}  // namespace
