/*
 * Turns what the user types, steps or picks on the calculate page into stored parameters.
 * Smoothing changes pass through the SetSmooth functions, which keep the packed SmoothCode in line
 * with the separate fields, and window changes end in ApplyWindowFloor(), which keeps the
 * frequency limits in order. After a calculation RecordLastCalc() copies the values, and Changed()
 * compares against those copies.
 */
#include "editor/firwizard/CalcParams.h"

#include <algorithm>
#include <cmath>

#include "editor/graphs/PhaseFolding.h"
#include "platform/base/Rounding.h"

namespace editor::firwizard::CalcParams {

namespace g = editor::graphs;

// Code 0 is 1 dB and 58, the last one Step() reaches, is 30 dB; dividing by 2.0 keeps the half
// decibels, so 3 gives 2.5.
double MaxBoostDb(int16_t code) { return code / 2.0 + 1.0; }

void SetSmoothType(WizardState& s, int16_t type) {
    s.SmoothType = type;
    s.SmoothCode = int16_t((s.SmoothCode & 0xFF) + type * 256);
}

void SetSmoothWidth(WizardState& s, int16_t width) {
    s.SmoothWidthIndex = width;
    // The mask clears bits 4..7 and the new width is added there: width 3 on 0x0215 gives 0x0235.
    // The width must lie in 0..15, or the sum spills into the type bits.
    s.SmoothCode = int16_t((s.SmoothCode & 0xFF0F) + width * 16);
}

void SetSmoothThr(WizardState& s, int16_t threshold) {
    s.SmoothThr = threshold;
    s.SmoothCode = int16_t((s.SmoothCode & 0xFFF0) + threshold);
}

void DeriveSmoothing(WizardState& s) {
    s.SmoothType = int16_t((s.SmoothCode >> 8) & 0xF);
    s.SmoothWidthIndex = int16_t((s.SmoothCode >> 4) & 0xF);
    s.SmoothThr = int16_t(s.SmoothCode & 0xF);
}

void SetFirMode(WizardState& s, int16_t mode) {
    s.FirMode = mode;
    // Goes through SetSmoothType() so that SmoothCode changes with the field. Leaving mode 1 later
    // does not bring the old type back.
    if (mode == 1 && s.SmoothType == 1) SetSmoothType(s, 0);
}

void ApplyWindowFloor(WizardState& s) {
    const int16_t floor = WizardModule::windowMinFreq(s.WinLenStep);
    if (s.MinFreq < floor) s.MinFreq = floor;
    if (s.MaxFreq < s.MinFreq) s.MaxFreq = s.MinFreq;
}

namespace {
int16_t WholeHz(double value) { return int16_t(platform::roundHalfEven(value)); }
double Tenth(int index, int offsetTenths) { return (index + offsetTenths) / 10.0; }
}  // namespace

void Enter(WizardState& s, Field field, double value, double maxLatencyMs) {
    switch (field) {
    case Field::SmoothThr:
        SetSmoothThr(s, g::ZeroToTenIndex(std::clamp(value, 0.0, 10.0)));
        break;
    case Field::MaxFreq:
        value = std::min(value, 20000.0);
        value = std::max(value, double(s.MinFreq));
        s.MaxFreq = WholeHz(value);
        break;
    case Field::MinFreq:
        value = std::min(value, double(s.MaxFreq));
        // The window floor comes second and wins: with a floor of 200 and MaxFreq 150, an entry of
        // 100 becomes 200, and ApplyWindowFloor() then lifts MaxFreq to 200.
        value = std::max(value, double(WizardModule::windowMinFreq(s.WinLenStep)));
        s.MinFreq = WholeHz(value);
        ApplyWindowFloor(s);
        break;
    case Field::Latency:
        // The inner max keeps the upper bound from falling below the lower one, for which
        // std::clamp is undefined.
        value = std::clamp(value, s.LatencyMinMs, std::max(s.LatencyMinMs, maxLatencyMs));
        s.LatencyMs = Tenth(g::TenthFromOneToIndex(value, maxLatencyMs), 10);
        break;
    case Field::Precision:
        s.Precision = g::OneToTenIndex(std::clamp(value, 1.0, 10.0));
        break;
    case Field::MaxBoost:
        s.MaxBoostCode = g::HalfStepToIndex(std::clamp(value, 1.0, 30.0));
        break;
    case Field::WinLen:
        s.WinLenStep = g::TenthFromTwoToIndex(std::clamp(value, 2.0, 40.0));
        ApplyWindowFloor(s);
        break;
    }
}

bool EnterSmoothWidth(WizardState& s, const std::string& text) {
    for (int16_t i = 0; i < 5; ++i) {
        if (text == kSmoothWidthNames[i]) {
            SetSmoothWidth(s, i);
            return true;
        }
    }
    return false;
}

void Step(WizardState& s, Stepper stepper, int16_t label, double maxLatencyMs) {
    const bool up = label == 0;
    auto stepped = [up](int16_t v, int16_t lo, int16_t hi) {
        if (up && v < hi) return int16_t(v + 1);
        if (!up && v > lo) return int16_t(v - 1);
        return v;
    };
    switch (stepper) {
    case Stepper::Latency:
        // Rounding to a tenth removes the binary error of the sum (1.1 + 0.1 comes out slightly
        // above 1.2). Changed() compares latencies exactly, so a step up and back must land on the
        // same number.
        if (up && s.LatencyMs < maxLatencyMs) s.LatencyMs = std::round((s.LatencyMs + 0.1) * 10.0) / 10.0;
        if (!up && s.LatencyMs > s.LatencyMinMs) s.LatencyMs = std::round((s.LatencyMs - 0.1) * 10.0) / 10.0;
        break;
    case Stepper::Precision:
        s.Precision = stepped(s.Precision, 1, 10);
        break;
    case Stepper::SmoothWidth:
        SetSmoothWidth(s, stepped(s.SmoothWidthIndex, 0, 4));
        break;
    case Stepper::SmoothThr:
        SetSmoothThr(s, stepped(s.SmoothThr, 0, 10));
        break;
    case Stepper::MaxBoost:
        s.MaxBoostCode = stepped(s.MaxBoostCode, 0, 58);
        break;
    case Stepper::WinLen:
        // The spare pair runs the other way round: label 0 shortens.
        if (label == 0 && s.WinLenStep > 0) --s.WinLenStep;
        // A longer length that was typed, say step 100, is not pulled back to 30: label 1 leaves
        // it and label 0 takes one off.
        if (label == 1 && s.WinLenStep < kWinLenStepKeys) ++s.WinLenStep;
        ApplyWindowFloor(s);
        break;
    }
}

bool Changed(const WizardState& s) {
    return s.MaxFreq != s.LastCalcMaxFreq || s.Precision != s.LastCalcPrecision || s.LatencyMs != s.LastCalcLatencyMs ||
           s.SmoothCode != s.LastCalcSmoothCode || s.FirMode != s.LastCalcFirMode || s.MinFreq != s.LastCalcMinFreq ||
           s.TapsChoice != s.LastCalcTapsChoice || s.MaxBoostCode != s.LastCalcMaxBoostCode ||
           s.ZeroAdjustDb != s.LastCalcZeroAdjustDb;
}

// A parameter that Changed() compares must be copied here as well, or it would go on reporting a
// difference after the calculation.
void RecordLastCalc(WizardState& s) {
    s.LastCalcPrecision = s.Precision;
    s.LastCalcMaxFreq = s.MaxFreq;
    s.LastCalcSmoothCode = s.SmoothCode;
    s.LastCalcLatencyMs = s.LatencyMs;
    s.LastCalcFirMode = s.FirMode;
    s.LastCalcTapsChoice = s.TapsChoice;
    s.LastCalcMaxBoostCode = s.MaxBoostCode;
    s.LastCalcZeroAdjustDb = s.ZeroAdjustDb;
    s.LastCalcMinFreq = s.MinFreq;
    s.LastCalcWinLenStep = s.WinLenStep;
}

}  // namespace editor::firwizard::CalcParams
