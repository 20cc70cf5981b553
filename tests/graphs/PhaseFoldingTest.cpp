/*
 * Checks folding of phase curves into half a turn either side of zero, the converters from values
 * to list indices, and the threshold slider's rules. Folding handles one point at a time and
 * depends on the point before it, so points must arrive in order and flag 0 must start each curve.
 * That memory is shared by default, while a second form takes a state of the caller's own. The
 * converters and slider functions are checked purely by argument and result.
 */
#include "editor/graphs/PhaseFolding.h"

#include <gtest/gtest.h>

#include <vector>

using namespace editor::graphs;

namespace {
std::vector<double> fold(const std::vector<double>& in) {
    std::vector<double> out;
    // The index doubles as the flag: 0 restarts the folding, and later points continue from the
    // one before.
    for (size_t i = 0; i < in.size(); ++i) out.push_back(FoldPhasePoint(in[i], int32_t(i)));
    return out;
}
}  // namespace

// Folding follows steps between points. 170 to 190 passes the limit and becomes 190 - 360 = -170.
// Only one turn is removed per step, so 600 becomes 240. A first point passes unchanged, even 180,
// but a later one landing exactly on 180 or -180 is pulled in to 179 or -179.
TEST(FoldPhasePoint, CurvesFromTheWorkedExamples) {
    resetPhaseFolding();
    struct Case { std::vector<double> in, out; };
    for (const Case& c : {Case{{170, 190, 200}, {170, -170, -160}}, Case{{0, 600}, {0, 240}},
                          Case{{180}, {180}}, Case{{0, 180}, {0, 179}}, Case{{0, -180}, {0, -179}},
                          Case{{-170, -190, -200, -10}, {-170, 170, 160, -10}}}) {
        EXPECT_EQ(fold(c.in), c.out);
    }
}

TEST(FoldPhasePoint, TheStateIsSharedAndRestartedByFlagZero) {
    resetPhaseFolding();
    FoldPhasePoint(100, 0);
    // 290 - 360 = -70. The state keeps both the raw input and the folded output.
    EXPECT_EQ(FoldPhasePoint(290, 1), -70);
    EXPECT_EQ(phaseFoldingState().previousInput, 290);
    EXPECT_EQ(phaseFoldingState().previousOutput, -70);
    EXPECT_EQ(FoldPhasePoint(5, 0), 5);
}

// Results are list positions, not values. HalfStepToIndex starts at 1.0 in steps of 0.5, so 30
// gives 29 / 0.5 = 58, and 32.5 stays on that last entry. A tie such as 1.25 goes to the lower
// index there. MinusEightyToIndex counts whole steps up from -80 and stops at 0 and 40.
TEST(NearestStepConverters, WorkedExamplesIncludingTies) {
    struct Case { int16_t (*convert)(double); double value; int16_t expected; const char* name; };
    const Case cases[] = {
        {OneToTenIndex, 0.4, 0, "1-10"},   {OneToTenIndex, 0.6, 1, "1-10"},   {OneToTenIndex, 1.5, 1, "1-10"},
        {OneToTenIndex, 1.75, 2, "1-10"},  {OneToTenIndex, 9.8, 10, "1-10"},  {OneToTenIndex, 15, 10, "1-10"},
        {HalfStepToIndex, 1.0, 0, "half"}, {HalfStepToIndex, 1.125, 0, "half"}, {HalfStepToIndex, 1.25, 0, "half"},
        {HalfStepToIndex, 1.375, 1, "half"}, {HalfStepToIndex, 1.75, 1, "half"}, {HalfStepToIndex, 30, 58, "half"},
        {HalfStepToIndex, 32.5, 58, "half"},
        {ZeroToTenIndex, -3, 0, "0-10"},   {ZeroToTenIndex, 4.5, 4, "0-10"},  {ZeroToTenIndex, 4.51, 5, "0-10"},
        {TenthFromTwoToIndex, 2.075, 1, "2-40"}, {TenthFromTwoToIndex, 21.05, 190, "2-40"},
        {TenthFromTwoToIndex, 40.5, 380, "2-40"},
        {TwentiethToIndex, 0.14, 1, "q"},  {TwentiethToIndex, 5.075, 100, "q"}, {TwentiethToIndex, 10.25, 198, "q"},
        {MinusEightyToIndex, -80, 0, "-80"}, {MinusEightyToIndex, -79, 1, "-80"}, {MinusEightyToIndex, -79.25, 1, "-80"},
        {MinusEightyToIndex, -59.5, 20, "-80"}, {MinusEightyToIndex, -40, 40, "-80"}, {MinusEightyToIndex, -35, 40, "-80"},
        {MinusEightyToIndex, -83, 0, "-80"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.value), c.expected) << c.name << " " << c.value;
}

TEST(NearestStepConverters, LatencyScaleEndsAtTheWizardMaximum) {
    struct Case { double value; int16_t expected; };
    for (const Case& c : {Case{1.0, 0}, Case{1.05, 0}, Case{1.06, 1}, Case{10.0, 90}, Case{20.25, 192},
                          Case{20.3, 193}, Case{25, 203}}) {
        EXPECT_EQ(TenthFromOneToIndex(c.value, 20.3), c.expected) << c.value;
    }
}

// The 5000 folded in between would become the previous point if both curves used one state.
TEST(FoldPhasePoint, AGraphsOwnStateIsApartFromTheSharedOne) {
    resetPhaseFolding();
    PhaseFoldingState own;
    FoldPhasePoint(own, 100, 0);
    FoldPhasePoint(5000, 0);  // another graph folds meanwhile
    EXPECT_EQ(FoldPhasePoint(own, 290, 1), -70);
    EXPECT_EQ(phaseFoldingState().previousInput, 5000);
}

// The threshold slider 0..40 against the dB it stands for: drag steps and typed values.
TEST(PhaseThreshold, SliderStepsAndTypedValues) {
    // The dB value is -40 minus the position, so a higher position means a lower threshold.
    EXPECT_EQ(thresholdOfSlider(0), -40);
    EXPECT_EQ(thresholdOfSlider(40), -80);
    // Only the direction of the movement counts: 300 units down still moves one position. Moving
    // up lowers the position, and the ends 0 and 40 hold.
    struct Drag { int position; float lastY, y; int expected; };
    for (const Drag& d : {Drag{40, 100, 99, 39}, Drag{40, 100, 101, 40}, Drag{0, 100, 50, 0}, Drag{0, 100, 400, 1},
                          Drag{20, 100, 100, 20}}) {
        SCOPED_TRACE(testing::Message() << d.position << " " << d.lastY << "->" << d.y);
        EXPECT_EQ(thresholdDragStep(d.position, d.lastY, d.y), d.expected);
    }
    // Typed values are limited to -80..-40 dB, and halves round away from zero: -54.5 counts as
    // -55 and gives position 15.
    struct Typed { double db; int slider; };
    for (const Typed& t : {Typed{-35, 0}, Typed{-95, 40}, Typed{-55, 15}, Typed{-55.5, 16}, Typed{-54.5, 15},
                           Typed{-40, 0}, Typed{-80, 40}}) {
        SCOPED_TRACE(t.db);
        EXPECT_EQ(thresholdSliderOfTyped(t.db), t.slider);
    }
    // Codes 8, 13 and 22 are the control characters for backspace, Enter and Ctrl+V. Both the
    // point and the comma count as a decimal mark.
    struct Key { int16_t key; ThresholdKey kind; };
    for (const Key& k : {Key{'0', ThresholdKey::Pass}, Key{'9', ThresholdKey::Pass}, Key{'-', ThresholdKey::Pass},
                         Key{'+', ThresholdKey::Pass}, Key{8, ThresholdKey::Pass}, Key{22, ThresholdKey::Pass},
                         Key{'.', ThresholdKey::DecimalMark}, Key{',', ThresholdKey::DecimalMark},
                         Key{13, ThresholdKey::Enter}, Key{'a', ThresholdKey::Refused}, Key{' ', ThresholdKey::Refused}}) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(classifyThresholdKey(k.key), k.kind);
    }
}
