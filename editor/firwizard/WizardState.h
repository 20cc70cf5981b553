#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace editor::firwizard {

class IrMeasurer;
class FirDesigner;

// The wizard's choices that outlive its window for the whole run: the sound card and its
// channels (-1 none), the welcome page's check items and the geometry confirmation.
struct WizardGlobals {
    std::array<int16_t, 3> WizardAsioSelection{-1, -1, -1};  // card, output, input
    std::array<int16_t, 3> WizardCheckFlags{};                 // 1 or 0
    int16_t WizardGeometryConfirmed = 0;                       // 1 or 0
    double MaxLatencyMs = 0;                                   // upper bound of LatencyMs
    std::string LastIrFileName;  // what the IR file dialog offers next: the name last chosen
    std::string LastFirFileName;  // and the FIR text dialog
};

// The wizard window's state: made at the first opening and kept for the run; each load of the
// window sets the fields its load sets and keeps the others.
struct WizardState {
    int32_t FirTaps = 0;
    int32_t EqBandCount = 10;
    int32_t DesignerBandCount = 10;
    int32_t SampleRate = 48000;
    double LatencyMinMs = 1.0;

    int16_t CurrentPage = 0;
    int16_t GeometryChoice = 0;
    int16_t ConfigWorthSaving = 0;
    int16_t MeasurePath = 0;
    int16_t IrFromStartPage = 0;
    int16_t IrAvailable = 0;
    int16_t IrTaken = 0;
    int16_t CalcAllowed = 0;
    int16_t FirCalculated = 0;
    int16_t FirStoredMatches = 0;
    int16_t VerifyDone = 0;
    int16_t VerifyIrAvailable = 0;
    int16_t VerifyLoaded = 0;
    int16_t RunningMeasurement = 0;
    int16_t ParamsChanged = 0;
    int16_t MeasureLenFactor = 1;

    // Calculation parameters and their copies for the last calculation.
    int16_t Precision = 10, LastCalcPrecision = 10;
    int16_t MaxFreq = 10000, LastCalcMaxFreq = 10000;
    int16_t SmoothCode = 24, LastCalcSmoothCode = 24;
    int16_t SmoothType = 0, SmoothWidthIndex = 1, SmoothThr = 8;
    double LatencyMs = 4.0, LastCalcLatencyMs = 4.0;
    int16_t MinFreq = 250, LastCalcMinFreq = 250;
    int16_t WinLenStep = 30, LastCalcWinLenStep = 30;
    int16_t MaxBoostCode = 38, LastCalcMaxBoostCode = 38;
    double ZeroAdjustDb = 0.0, LastCalcZeroAdjustDb = 0.0;
    int16_t TapsChoice = 1, LastCalcTapsChoice = 1;
    int16_t FirMode = 0, LastCalcFirMode = 0;

    // The impulse response as measured or read, after the IR window, and what is shown of it:
    // time-plot samples and times (ms), magnitude (dB) and group delay (ms) with their
    // frequencies, the phase (degrees) on the frequency grid; the graphs' dot frequency.
    std::vector<double> MeasuredIr;
    int32_t MeasuredIrLast = -1;
    std::vector<double> WindowedIr;
    int32_t WindowedIrLast = -1;
    std::vector<double> IrTimeSamples, IrTimeAxis;
    std::vector<double> IrMagn, IrMagnFreq, IrGDly, IrGDlyFreq;
    std::vector<double> IrPhaseDeg;
    double FreqStep = 200;
    // The verification's IR as measured or read, and its windowed copy.
    std::vector<double> VerifyIr, VerifyWindowedIr;
    std::vector<double> VerifyTimeSamples, VerifyTimeAxis, VerifyMagn, VerifyMagnFreq, VerifyGDly, VerifyGDlyFreq;
    int32_t VerifyIrLast = -1;

    // What the last calculation delivered and drew: the time and frequency curves of the FIR and
    // of the IR through it, the EQ target, and the phases (degrees) on the frequency grid. The
    // trace check boxes are ticked by the first calculation only.
    std::vector<double> FirTimeAxis, IrFirTimeSamples, IrFirTimeAxis;
    std::vector<double> FirMagn, IrFirMagn, CalcMagnFreq, FirGDly, IrFirGDly, CalcGDlyFreq, CalcTargetMagn;
    std::vector<double> FirPhaseDeg, IrFirPhaseDeg;
    int16_t TimeChecksShown = 0, FreqChecksShown = 0;

    // The FIR of the last calculation (1.0 is unity) and the one last stored into the unit.
    std::vector<double> CalculatedFir;
    std::vector<double> StoredFir;

    // Made by each load of the window, kept until the next.
    std::shared_ptr<IrMeasurer> Measurer;
    std::shared_ptr<FirDesigner> Designer;
};

namespace WizardModule {
WizardState& state();
WizardGlobals& globals();
// The whole module as at program start (the main window's load sets the globals so).
void reset();
// The globals as the main window's load sets them at program start.
void resetGlobals();
// The IR window in ms for a window-length step, and the lowest frequency it can resolve.
double windowLengthMs(int16_t step);
int16_t windowMinFreq(int16_t step);
// Round(taps / 48 - 1) to one decimal: the longest latency a FIR of that length can give.
double maxLatencyFor(int32_t taps);
}  // namespace WizardModule

}  // namespace editor::firwizard
