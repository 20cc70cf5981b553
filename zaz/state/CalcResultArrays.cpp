#include "zaz/state/CalcResultArrays.h"

#include "platform/roomeq/RoomEqEngine.h"

namespace zaz::state {

namespace {

std::vector<std::vector<double>*> comparisonArrays(ComparisonCurves& c) {
    return {&c.TimeAxis,       &c.IrcTimeLin,      &c.IrcTimeDb,      &c.ZazTimeAxis,     &c.ZazTimeLin,
            &c.ZazTimeDb,      &c.IrcEqTimeAxis,   &c.IrcEqTimeLin,   &c.IrcEqTimeDb,     &c.FreqAxisLog,
            &c.FreqAxisLin,    &c.ZazFreqAxisLog,  &c.ZazFreqAxisLin, &c.IrcMod,          &c.IrcPhase,
            &c.IrcPhaseUnWr,   &c.IrcGroupDly,     &c.IrcsMod,        &c.IrcsPhase,       &c.IrcsPhaseUnWr,
            &c.IrcsGroupDly,   &c.ZazMod,          &c.ZazPhase,       &c.ZazPhaseUnWr,    &c.ZazGroupDly,
            &c.IrcEqMod,       &c.IrcEqPhase,      &c.IrcEqPhaseUnWr, &c.IrcEqGroupDly,   &c.IrcsEqMod,
            &c.IrcsEqPhase,    &c.IrcsEqPhaseUnWr, &c.IrcsEqGroupDly, &c.TargetMod,       &c.PostEqMod,
            &c.TargetPostEqMod};
}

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
          &store.MeasTimeAxis, &store.MeasIrLin, &store.MeasIrLog, &store.MeasFreqHz, &store.MeasFreqLog,
          &store.MeasMagnitude, &store.MeasPhase, &store.MeasPhaseUnWr, &store.MeasGroupDelay})
        array->assign(1, 0.0);
    for (ComparisonCurves* set : {&store.ListenCurves, &store.VerifyCurves})
        for (std::vector<double>* array : comparisonArrays(*set)) array->assign(1, 0.0);
    return store;
}

CalcResultArrays g_store = oneElementEach();

constexpr double kDegreesPerRadian = 57.2957795130823;

void copyScaled(const std::vector<double>& from, std::vector<double>& to, double factor) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) to[i] = from[i] * factor;
}

struct FourCurves {
    std::vector<double>&magn, &phase, &unwrapped, &groupDelay;
};

void copyCurves(const std::vector<double>& magn, const std::vector<double>& phase,
                const std::vector<double>& unwrapped, const std::vector<double>& groupDelay, FourCurves to) {
    to.magn = magn;
    copyScaled(phase, to.phase, kDegreesPerRadian);
    copyScaled(unwrapped, to.unwrapped, kDegreesPerRadian);
    to.groupDelay = groupDelay;
}

void copyCurves(const platform::roomeq::CurveResult& from, FourCurves to) {
    copyCurves(from.magn, from.phase, from.phaseUnwrap, from.groupDelay, to);
}

}  // namespace

CalcResultArrays& calcResults() { return g_store; }
void resetCalcResults() { g_store = oneElementEach(); }

void copyEngineGroups(const platform::roomeq::EngineResults& results, const platform::roomeq::ResultFlags& groups,
                      CalcResultArrays& store) {
    if (groups.ir && results.ir) {
        const auto& ir = *results.ir;
        store.IrTime = ir.time, store.IrTimeLin = ir.timeLin, store.IrTimeLog = ir.timeLog;
        store.IrFreq = ir.freq, store.IrFreqLog = ir.freqLog;
        copyCurves(ir.magn, ir.phase, ir.phaseUnwrap, ir.groupDelay,
                   {store.IrMagn, store.IrPhase, store.IrPhaseUnwrap, store.IrGroupDelay});
    }
    if (groups.irC && results.irC) {
        const auto& irC = *results.irC;
        store.IrCTime = irC.time, store.IrCTimeLin = irC.timeLin, store.IrCTimeLog = irC.timeLog;
        store.ZazFreq = irC.zazFreq, store.ZazFreqLog = irC.zazFreqLog;
        store.IrCFreq = irC.freq, store.IrCFreqLog = irC.freqLog;
        copyCurves(irC.magn, irC.phase, irC.phaseUnwrap, irC.groupDelay,
                   {store.IrCMagn, store.IrCPhase, store.IrCPhaseUnwrap, store.IrCGroupDelay});
    }
    if (groups.irCs && results.irCs)
        copyCurves(*results.irCs, {store.IrCsMagn, store.IrCsPhase, store.IrCsPhaseUnwrap, store.IrCsGroupDelay});
    if (groups.target && results.targetMagn) store.TargetMagn = *results.targetMagn;
    if (groups.postEq && results.postEqMagn) store.PostEqMagn = *results.postEqMagn;
    if (groups.targetPostEq && results.targetPostEqMagn) store.TargetPostEqMagn = *results.targetPostEqMagn;
    if (groups.zaz && results.zaz) {
        const auto& zaz = *results.zaz;
        store.ZazTime = zaz.time, store.ZazTimeLin = zaz.timeLin, store.ZazTimeLog = zaz.timeLog;
        copyCurves(zaz.correction, {store.ZazMagn, store.ZazPhase, store.ZazPhaseUnwrap, store.ZazGroupDelay});
        store.IrCEqTime = zaz.eqTime, store.IrCEqTimeLin = zaz.eqTimeLin, store.IrCEqTimeLog = zaz.eqTimeLog;
        copyCurves(zaz.irCEq, {store.IrCEqMagn, store.IrCEqPhase, store.IrCEqPhaseUnwrap, store.IrCEqGroupDelay});
        copyCurves(zaz.irCsEq,
                   {store.IrCsEqMagn, store.IrCsEqPhase, store.IrCsEqPhaseUnwrap, store.IrCsEqGroupDelay});
    }
    if (groups.corrCurveMagn && results.corrCurveMagn) store.ZazCorrCurveMagn = *results.corrCurveMagn;
    if (groups.corrCurvePhase && results.corrCurvePhase) store.ZazCorrCurvePhase = *results.corrCurvePhase;
}

}  // namespace zaz::state
