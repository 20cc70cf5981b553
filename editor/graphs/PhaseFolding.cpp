/*
 * Folds phase curves point by point and turns typed values into step indices or slider positions.
 * Folding carries the last input and output from call to call, so points must arrive in curve
 * order, while the converters keep no state and share one nearest-step search.
 */
#include "editor/graphs/PhaseFolding.h"

#include <cmath>

namespace editor::graphs {
namespace {

PhaseFoldingState g_folding;

// The search walks up to the first step not below the value; an equal step wins, else the step
// above wins only when strictly nearer than the last step below.
template <typename Scale>
int16_t nearestStep(double x, int first, int last, Scale value) {
    if (std::isnan(x)) return int16_t(first > 0 ? 0 : first);
    int p = 0;
    for (int i = first; i <= last; ++i) {
        const double v = value(i);
        if (x > v) { p = i; continue; }
        if (x == v) return int16_t(i);
        return int16_t(v - x < x - value(p) ? i : p);
    }
    return int16_t(last);
}

}  // namespace

PhaseFoldingState& phaseFoldingState() { return g_folding; }
void resetPhaseFolding() { g_folding = {}; }

double FoldPhasePoint(double value, int32_t flag) { return FoldPhasePoint(g_folding, value, flag); }

double FoldPhasePoint(PhaseFoldingState& s, double value, int32_t flag) {
    if (flag == 0) {
        s.previousInput = value;
        s.previousOutput = value;
        return value;
    }
    // The step between raw inputs is added to the last folded output. After 170 an input of 190
    // gives 190, folded to -170; a following 200 then gives -160. One turn at most is taken off,
    // so the steps between neighbours must stay below a full turn.
    double v = value - s.previousInput + s.previousOutput;
    if (v > 180) v -= 360;
    else if (v < -180) v += 360;
    else if (v == -180) v = -179;
    else if (v == 180) v = 179;
    s.previousInput = value;
    s.previousOutput = v;
    return v;
}

int16_t TenthFromOneToIndex(double value, double maxLatencyMs) {
    // A maximum of 2.5 ms gives top index 25, which stands for 3.5. The negated test also catches
    // NaN, and the cap keeps the index within int16_t.
    double top = std::nearbyint(10 * maxLatencyMs);
    if (!(top >= 0)) top = 0;
    if (top > 30000) top = 30000;
    return nearestStep(value, 0, int(top), [](int i) { return i * 0.1 + 1; });
}
int16_t OneToTenIndex(double value) { return nearestStep(value, 1, 10, [](int i) { return double(i); }); }
int16_t HalfStepToIndex(double value) { return nearestStep(value, 0, 58, [](int i) { return i * 0.5 + 1; }); }
int16_t ZeroToTenIndex(double value) { return nearestStep(value, 0, 10, [](int i) { return double(i); }); }
int16_t TenthFromTwoToIndex(double value) { return nearestStep(value, 0, 380, [](int i) { return i * 0.1 + 2; }); }
int16_t TwentiethToIndex(double value) { return nearestStep(value, 0, 198, [](int i) { return i * 0.05 + 0.1; }); }
int16_t MinusEightyToIndex(double value) { return nearestStep(value, 0, 40, [](int i) { return i - 80.0; }); }

int thresholdDragStep(int position, float lastY, float y) {
    if (y < lastY && position > 0) return position - 1;
    if (y > lastY && position < kThresholdSliderMax) return position + 1;
    return position;
}

ThresholdKey classifyThresholdKey(int16_t k) {
    if ((k >= '0' && k <= '9') || k == 3 || k == 8 || k == 22 || k == 24 || k == 26 || k == '+' || k == '-')
        return ThresholdKey::Pass;
    if (k == '.' || k == ',') return ThresholdKey::DecimalMark;
    return k == 13 ? ThresholdKey::Enter : ThresholdKey::Refused;
}

int thresholdSliderOfTyped(double typedDb) {
    const double value = typedDb > -40 ? -40 : typedDb < -80 ? -80 : typedDb;
    // The slider runs opposite to the index: -63.4 is nearest to -63, index 17, so the position is
    // 23. NaN passes both limits, gets index 0 and ends at position 40, which is -80 dB.
    return kThresholdSliderMax - MinusEightyToIndex(value);
}

}  // namespace editor::graphs
