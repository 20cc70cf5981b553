#pragma once
#include "platform/roomeq/RoomEqEngine.h"

#include <array>
#include <cstdint>
#include <vector>

// The engine's calculate results as the room-EQ program keeps them and its plots draw them: times
// in s, frequencies in Hz (the ...FreqLog axes in log10 Hz), magnitudes in dB, phases in degrees,
// group delays in ms, correction curves 0..1. Element i of a curve belongs to element i of its
// axis. No Qt.
namespace zaz::state {

// 1/48000 as the program writes it: a sample at 48 kHz, in seconds.
inline constexpr double kSampleSeconds = 2.08333333333333E-05;

// A stored correction's curves as the LISTEN page compares them (ListenCurves), and a
// verification's new measurement (VerifyCurves, of which the response and its smoothed form are
// used): times in s, the ...Db curves in dB, frequency axes in Hz and log10 Hz.
struct ComparisonCurves {
    std::vector<double> TimeAxis, IrcTimeLin, IrcTimeDb;
    std::vector<double> ZazTimeAxis, ZazTimeLin, ZazTimeDb;
    std::vector<double> IrcEqTimeAxis, IrcEqTimeLin, IrcEqTimeDb;
    std::vector<double> FreqAxisLog, FreqAxisLin, ZazFreqAxisLog, ZazFreqAxisLin;
    std::vector<double> IrcMod, IrcPhase, IrcPhaseUnWr, IrcGroupDly;
    std::vector<double> IrcsMod, IrcsPhase, IrcsPhaseUnWr, IrcsGroupDly;
    std::vector<double> ZazMod, ZazPhase, ZazPhaseUnWr, ZazGroupDly;
    std::vector<double> IrcEqMod, IrcEqPhase, IrcEqPhaseUnWr, IrcEqGroupDly;
    std::vector<double> IrcsEqMod, IrcsEqPhase, IrcsEqPhaseUnWr, IrcsEqGroupDly;
    std::vector<double> TargetMod, PostEqMod, TargetPostEqMod;
};
// Every array one element 0, as before anything was read or measured.
void emptyComparisonCurves(ComparisonCurves& curves);

struct CalcResultArrays {
    // Time results: axis, linear samples, samples in dB.
    std::vector<double> IrTime, IrTimeLin, IrTimeLog;
    std::vector<double> IrCTime, IrCTimeLin, IrCTimeLog;
    std::vector<double> ZazTime, ZazTimeLin, ZazTimeLog;
    std::vector<double> IrCEqTime, IrCEqTimeLin, IrCEqTimeLog;
    // The IR window: its sample times and its weight 0..1.
    std::vector<double> IrCWinTime, IrCWinShape;
    // Frequency axes A (IR), B (IR-C, IR-CS) and C (target and correction curves).
    std::vector<double> IrFreq, IrFreqLog, IrCFreq, IrCFreqLog, ZazFreq, ZazFreqLog;
    std::vector<double> IrMagn, IrPhase, IrPhaseUnwrap, IrGroupDelay;
    std::vector<double> IrCMagn, IrCPhase, IrCPhaseUnwrap, IrCGroupDelay;
    std::vector<double> IrCsMagn, IrCsPhase, IrCsPhaseUnwrap, IrCsGroupDelay;
    std::vector<double> ZazMagn, ZazPhase, ZazPhaseUnwrap, ZazGroupDelay;
    std::vector<double> IrCEqMagn, IrCEqPhase, IrCEqPhaseUnwrap, IrCEqGroupDelay;
    std::vector<double> IrCsEqMagn, IrCsEqPhase, IrCsEqPhaseUnwrap, IrCsEqGroupDelay;
    std::vector<double> TargetMagn, PostEqMagn, TargetPostEqMagn;
    std::vector<double> ZazCorrCurveMagn, ZazCorrCurvePhase;
    ComparisonCurves ListenCurves, VerifyCurves;

    // The wrapped phases of IR-C, IR-CS, ZAZ and the two equalized responses as the engine gave
    // them, in radians: not drawn, kept for the correction file.
    std::vector<double> IrCPhaseRad, IrCsPhaseRad, ZazPhaseRad, IrCEqPhaseRad, IrCsEqPhaseRad;
    // The correction: the FIR coefficients (1.0 unity) and the IIR bands, element i of the three
    // band arrays one band (frequency Hz, gain code: dB = code x 0.5 - 15, Q code). Each keeps the
    // last result of its kind while the other kind is computed; the bands are exactly those of the
    // last result with bands in it, none before one and none when it had none.
    std::vector<double> ZazFirTaps;
    std::vector<int32_t> IirBandFreq, IirBandGain, IirBandQ;
    // The engine's own bands while automatic bands are on: Hz, amount 0..1, bandwidth in octaves.
    std::vector<double> AutoBandFreqMagn, AutoBandCorrMagn, AutoBandWidthMagn;
    std::vector<double> AutoBandFreqPhase, AutoBandCorrPhase, AutoBandWidthPhase;

    // The response's time extent (calculate and measure plots), its peak and the IR window on
    // show, s, as the result handler and the IR window panel write them; the IR window cursor
    // takes its drag limits from them. Before the first response: the span every response of the
    // engine has, and the window and taper the engine holds until it first answers.
    static constexpr platform::roomeq::IrWindowSettings kEngineStartWindow{};
    double IrTimeFirst = -0.1, IrTimeLast = -0.1 + (platform::roomeq::kSizeA - 1) * kSampleSeconds;
    double IrTimeFirstMis = 0, IrTimeLastMis = 0;
    int32_t IrPeakIndex = 0;  // at 48000 Hz
    double IrPeakTime = 0;
    double IrWindowStart = kEngineStartWindow.autoStart0, IrWindowStop = kEngineStartWindow.autoStop0;
    double AutoWindowStart0 = kEngineStartWindow.autoStart0, AutoWindowStop0 = kEngineStartWindow.autoStop0;
    double AutoWindowStart1 = kEngineStartWindow.autoStart1, AutoWindowStop1 = kEngineStartWindow.autoStop1;
    double AutoTaperPercent = kEngineStartWindow.autoTaperPercent;
    double ZazLatencyMs = 0, ZazLatencySamples = 0;

    // Per-curve extremes over 10..22000 Hz for the automatic ranges, by the calculate plots'
    // curve numbers (magnitude 0..9, phase 0..5). Entry 2 ("IR-S") keeps its start values.
    std::array<double, 10> MagnMaxCurve{-20, -20, -20, -20, -20, -20, -20, -20, -20, -20};
    std::array<double, 10> MagnMinCurve{20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    std::array<double, 6> UnwrapMaxCurve{0, 0, -180, 0, 0, 0}, UnwrapMinCurve{0, 0, 180, 0, 0, 0};
    std::array<double, 6> GroupDelayMaxCurve{-30, -30, -30, -30, -30, -30};
    std::array<double, 6> GroupDelayMinCurve{30, 30, 30, 30, 30, 30};

    // What the last result refreshed, for the next drawing (-1 set, 0 clear); the drawing clears
    // them all.
    struct NewResultFlags {
        int16_t NewIr = 0, NewIrC = 0, NewIrCs = 0, NewIrCWin = 0, NewTarget = 0, NewPostEq = 0,
                NewTargetPostEq = 0, NewZaz = 0, NewIirBands = 0;
        bool operator==(const NewResultFlags&) const = default;
    } NewFlags;
    // Set by a drag of the IR window cursor, cleared by the drawing: the next result leaves the
    // window curve as the drag drew it.
    bool IrWindowDragged = false;
};

// The program's one store; reset dimensions every curve array with one element 0 and empties the
// band arrays, as before any result, and clears the new-data flags.
CalcResultArrays& calcResults();
void resetCalcResults();

}  // namespace zaz::state
