#pragma once
#include <cstdint>
#include <vector>

namespace platform::roomeq {
struct EngineResults;
struct ResultFlags;
}

// The engine's calculate results as the room-EQ program keeps them and its plots draw them: times
// in s, frequencies in Hz (the ...FreqLog axes in log10 Hz), magnitudes in dB, phases in degrees,
// group delays in ms, correction curves 0..1. Element i of a curve belongs to element i of its
// axis. No Qt.
namespace zaz::state {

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
    // The last measurement as the measure plots draw it: its impulse response (amplitude and dB)
    // over MeasTimeAxis, and its frequency curves over MeasFreqHz (MeasFreqLog in log10 Hz).
    std::vector<double> MeasTimeAxis, MeasIrLin, MeasIrLog;
    std::vector<double> MeasFreqHz, MeasFreqLog, MeasMagnitude, MeasPhase, MeasPhaseUnWr, MeasGroupDelay;
    ComparisonCurves ListenCurves, VerifyCurves;
};

// The program's one store; reset dimensions every array with one element 0, as before any result.
CalcResultArrays& calcResults();
void resetCalcResults();

// Copies the groups `groups` names from the engine's results, each array resized to the engine's
// length and its phases turned from radians into degrees. Groups the results do not hold are
// left as they were. The IR window is not among them: it is built from the window's limits.
void copyEngineGroups(const platform::roomeq::EngineResults& results, const platform::roomeq::ResultFlags& groups,
                      CalcResultArrays& store);

}  // namespace zaz::state
