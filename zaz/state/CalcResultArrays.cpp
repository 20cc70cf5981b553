/*
 * Builds the start state of the result store and hands out access to it. One builder makes that
 * state both at program start and on a reset, so the two cannot drift apart. Callers read and
 * write through a mutable reference, and a reset assigns a fresh value into the same object. A
 * comparison set can also be emptied on its own, through the same member list the builder uses.
 */
#include "zaz/state/CalcResultArrays.h"


#include <algorithm>
#include <cmath>

namespace zaz::state {

namespace {

std::vector<std::vector<double>*> comparisonArrays(ComparisonCurves& c) {
    // A vector added to ComparisonCurves must be added here too, or it starts empty and keeps its
    // old data when emptyComparisonCurves runs.
    return {&c.TimeAxis,       &c.IrcTimeLin,      &c.IrcTimeDb,      &c.ZazTimeAxis,     &c.ZazTimeLin,
            &c.ZazTimeDb,      &c.IrcEqTimeAxis,   &c.IrcEqTimeLin,   &c.IrcEqTimeDb,     &c.FreqAxisLog,
            &c.FreqAxisLin,    &c.ZazFreqAxisLog,  &c.ZazFreqAxisLin, &c.IrcMod,          &c.IrcPhase,
            &c.IrcPhaseUnWr,   &c.IrcGroupDly,     &c.IrcsMod,        &c.IrcsPhase,       &c.IrcsPhaseUnWr,
            &c.IrcsGroupDly,   &c.ZazMod,          &c.ZazPhase,       &c.ZazPhaseUnWr,    &c.ZazGroupDly,
            &c.IrcEqMod,       &c.IrcEqPhase,      &c.IrcEqPhaseUnWr, &c.IrcEqGroupDly,   &c.IrcsEqMod,
            &c.IrcsEqPhase,    &c.IrcsEqPhaseUnWr, &c.IrcsEqGroupDly, &c.TargetMod,       &c.PostEqMod,
            &c.TargetPostEqMod};
}

// The default member initialisers set the scalars, extremes and flags; this then sizes the
// vectors. A double vector missing from the list would stay empty, so reading its element 0 would
// be out of bounds.
CalcResultArrays oneElementEach() {
    CalcResultArrays store;
    for (std::vector<double>* array :
         {&store.IrTime, &store.IrTimeLin, &store.IrTimeLog, &store.IrCTime, &store.IrCTimeLin, &store.IrCTimeLog,
          &store.ZazTime, &store.ZazTimeLin, &store.ZazTimeLog, &store.IrCEqTime, &store.IrCEqTimeLin,
          &store.IrCEqTimeLog, &store.IrCWinTime, &store.IrCWinShape, &store.IrFreq, &store.IrFreqLog,
          &store.IrCFreq, &store.IrCFreqLog, &store.ZazFreq, &store.ZazFreqLog, &store.IrMagn, &store.IrPhase,
          &store.IrPhaseUnwrap, &store.IrGroupDelay, &store.IrCMagn, &store.IrCPhase, &store.IrCPhaseUnwrap,
          &store.IrCGroupDelay, &store.IrCsMagn, &store.IrCsPhase, &store.IrCsPhaseUnwrap, &store.IrCsGroupDelay,
          &store.ZazMagn, &store.ZazPhase, &store.ZazPhaseUnwrap, &store.ZazGroupDelay, &store.IrCEqMagn,
          &store.IrCEqPhase, &store.IrCEqPhaseUnwrap, &store.IrCEqGroupDelay, &store.IrCsEqMagn,
          &store.IrCsEqPhase, &store.IrCsEqPhaseUnwrap, &store.IrCsEqGroupDelay, &store.TargetMagn,
          &store.PostEqMagn, &store.TargetPostEqMagn, &store.ZazCorrCurveMagn, &store.ZazCorrCurvePhase,
          &store.IrCPhaseRad, &store.IrCsPhaseRad, &store.ZazPhaseRad, &store.IrCEqPhaseRad, &store.IrCsEqPhaseRad,
          &store.ZazFirTaps, &store.AutoBandFreqMagn, &store.AutoBandCorrMagn, &store.AutoBandWidthMagn,
          &store.AutoBandFreqPhase, &store.AutoBandCorrPhase, &store.AutoBandWidthPhase})
        array->assign(1, 0.0);
    // No band before a correction holds one: a band of zeros would be a 0 Hz, -15 dB band to the unit.
    for (std::vector<int32_t>* array : {&store.IirBandFreq, &store.IirBandGain, &store.IirBandQ}) array->clear();
    for (ComparisonCurves* set : {&store.ListenCurves, &store.VerifyCurves})
        for (std::vector<double>* array : comparisonArrays(*set)) array->assign(1, 0.0);
    return store;
}

CalcResultArrays g_store = oneElementEach();

}  // namespace

CalcResultArrays& calcResults() { return g_store; }
// A reference from calcResults stays valid, but spans, iterators and element pointers into its
// vectors do not. Window times and the peak index return to their initial values as well.
void resetCalcResults() { g_store = oneElementEach(); }

void emptyComparisonCurves(ComparisonCurves& curves) {
    for (std::vector<double>* array : comparisonArrays(curves)) array->assign(1, 0.0);
}

}  // namespace zaz::state
