#include "zaz/plots/CalcResultArrays.h"

#include "platform/roomeq/RoomEqEngine.h"

namespace zaz::plots {

namespace {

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
          &store.PostEqMagn, &store.TargetPostEqMagn, &store.ZazCorrCurveMagn, &store.ZazCorrCurvePhase})
        array->assign(1, 0.0);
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

CurveSource curveSource(const CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
    const bool linear = linLog == 1;
    if (plotType == 0) {
        switch (trace) {
        case 0: return {linear ? &s.IrTimeLin : &s.IrTimeLog, &s.IrTime};
        case 1: return {linear ? &s.IrCTimeLin : &s.IrCTimeLog, &s.IrCTime};
        case 2: return {&s.IrCWinShape, &s.IrCWinTime};  // the dB form is made when drawn
        case 3: return {linear ? &s.ZazTimeLin : &s.ZazTimeLog, &s.ZazTime};
        case 4: return {linear ? &s.IrCEqTimeLin : &s.IrCEqTimeLog, &s.IrCEqTime};
        default: return {};
        }
    }
    if (plotType < 1 || plotType > 4) return {};
    const std::vector<double>* axisA = linear ? &s.IrFreq : &s.IrFreqLog;
    const std::vector<double>* axisB = linear ? &s.IrCFreq : &s.IrCFreqLog;
    const std::vector<double>* axisC = linear ? &s.ZazFreq : &s.ZazFreqLog;
    // Per result its four frequency curves by type 1..4.
    const auto pick = [plotType](const std::vector<double>& magn, const std::vector<double>& phase,
                                 const std::vector<double>& unwrapped, const std::vector<double>& groupDelay) {
        switch (plotType) {
        case 1: return &magn;
        case 2: return &phase;
        case 3: return &unwrapped;
        default: return &groupDelay;
        }
    };
    const auto ir = pick(s.IrMagn, s.IrPhase, s.IrPhaseUnwrap, s.IrGroupDelay);
    const auto irC = pick(s.IrCMagn, s.IrCPhase, s.IrCPhaseUnwrap, s.IrCGroupDelay);
    const auto irCs = pick(s.IrCsMagn, s.IrCsPhase, s.IrCsPhaseUnwrap, s.IrCsGroupDelay);
    const auto zaz = pick(s.ZazMagn, s.ZazPhase, s.ZazPhaseUnwrap, s.ZazGroupDelay);
    const auto irCEq = pick(s.IrCEqMagn, s.IrCEqPhase, s.IrCEqPhaseUnwrap, s.IrCEqGroupDelay);
    const auto irCsEq = pick(s.IrCsEqMagn, s.IrCsEqPhase, s.IrCsEqPhaseUnwrap, s.IrCsEqGroupDelay);
    if (plotType == 1) {
        switch (trace) {
        case 0: return {ir, axisA};
        case 1: return {irC, axisB};
        case 3: return {irCs, axisB};
        case 4: return {&s.TargetMagn, axisC};
        case 5: return {zaz, axisC};
        case 6: return {irCEq, axisC};
        case 7: return {&s.PostEqMagn, axisC};
        case 8: return {&s.TargetPostEqMagn, axisC};
        case 9: return {irCsEq, axisC};
        default: return {};
        }
    }
    switch (trace) {
    case 0: return {ir, axisA};
    case 1: return {irC, axisB};
    case 3: return {irCs, axisB};
    case 4: return {zaz, axisC};
    case 5: return {irCEq, axisC};
    case 6: return {irCsEq, axisC};
    default: return {};
    }
}

}  // namespace zaz::plots
