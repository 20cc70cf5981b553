#include "zaz/state/CalcResultArrays.h"

#include "platform/roomeq/RoomEqEngine.h"

#include <algorithm>
#include <cmath>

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

constexpr double kMagnMaxStart = -20, kMagnMinStart = 20, kGroupDelayMaxStart = -30, kGroupDelayMinStart = 30;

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
    for (std::vector<int32_t>* array : {&store.IirBandFreq, &store.IirBandGain, &store.IirBandQ}) array->assign(1, 0);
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
    std::vector<double>* radians = nullptr;
};

void copyCurves(const std::vector<double>& magn, const std::vector<double>& phase,
                const std::vector<double>& unwrapped, const std::vector<double>& groupDelay, FourCurves to) {
    to.magn = magn;
    copyScaled(phase, to.phase, kDegreesPerRadian);
    copyScaled(unwrapped, to.unwrapped, kDegreesPerRadian);
    to.groupDelay = groupDelay;
    if (to.radians) *to.radians = phase;
}

void copyCurves(const platform::roomeq::CurveResult& from, FourCurves to) {
    copyCurves(from.magn, from.phase, from.phaseUnwrap, from.groupDelay, to);
}

// A refreshed magnitude curve's extremes, from their start values.
void magnExtremes(CalcResultArrays& s, size_t curve, const std::vector<double>& axis, const std::vector<double>& magn) {
    s.MagnMaxCurve[curve] = kMagnMaxStart, s.MagnMinCurve[curve] = kMagnMinStart;
    widenExtremes(axis, magn, s.MagnMaxCurve[curve], s.MagnMinCurve[curve]);
}

void phaseExtremes(CalcResultArrays& s, size_t curve, const std::vector<double>& axis,
                   const std::vector<double>& unwrapped, const std::vector<double>& groupDelay) {
    s.UnwrapMaxCurve[curve] = 0, s.UnwrapMinCurve[curve] = 0;
    widenExtremes(axis, unwrapped, s.UnwrapMaxCurve[curve], s.UnwrapMinCurve[curve]);
    s.GroupDelayMaxCurve[curve] = kGroupDelayMaxStart, s.GroupDelayMinCurve[curve] = kGroupDelayMinStart;
    widenExtremes(axis, groupDelay, s.GroupDelayMaxCurve[curve], s.GroupDelayMinCurve[curve]);
}

void autoBands(const platform::roomeq::CorrRangeSettings& range, std::vector<double>& freq, std::vector<double>& amount,
               std::vector<double>& width) {
    if (!range.autoBands) return;
    freq.clear(), amount.clear(), width.clear();
    for (const auto& band : range.bands) {
        freq.push_back(band.frequency);
        amount.push_back(band.amount);
        width.push_back(band.bandwidth);
    }
}

}  // namespace

CalcResultArrays& calcResults() { return g_store; }
void resetCalcResults() { g_store = oneElementEach(); }

void widenExtremes(const std::vector<double>& axis, const std::vector<double>& values, double& max, double& min) {
    const size_t n = std::min(axis.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(axis[i] >= 10 && axis[i] <= 22000) || !std::isfinite(values[i])) continue;
        max = std::max(max, values[i]);
        min = std::min(min, values[i]);
    }
}

void copyEngineGroups(const platform::roomeq::EngineResults& results, const platform::roomeq::ResultFlags& groups,
                      CalcResultArrays& store, int32_t correctionType) {
    auto& flags = store.NewFlags;
    if (groups.ir && results.ir) {
        const auto& ir = *results.ir;
        store.IrTime = ir.time, store.IrTimeLin = ir.timeLin, store.IrTimeLog = ir.timeLog;
        store.IrFreq = ir.freq, store.IrFreqLog = ir.freqLog;
        copyCurves(ir.magn, ir.phase, ir.phaseUnwrap, ir.groupDelay,
                   {store.IrMagn, store.IrPhase, store.IrPhaseUnwrap, store.IrGroupDelay});
        if (!ir.time.empty()) store.IrTimeFirst = ir.time.front(), store.IrTimeLast = ir.time.back();
        store.IrPeakIndex = ir.peakIndex;
        store.IrPeakTime = ir.peakIndex * 2.08333333333333E-05;
        magnExtremes(store, 0, ir.freq, ir.magn);
        phaseExtremes(store, 0, ir.freq, store.IrPhaseUnwrap, ir.groupDelay);
        flags.NewIr = -1;
    }
    if (groups.irC && results.irC) {
        const auto& irC = *results.irC;
        store.IrCTime = irC.time, store.IrCTimeLin = irC.timeLin, store.IrCTimeLog = irC.timeLog;
        store.ZazFreq = irC.zazFreq, store.ZazFreqLog = irC.zazFreqLog;
        store.IrCFreq = irC.freq, store.IrCFreqLog = irC.freqLog;
        copyCurves(irC.magn, irC.phase, irC.phaseUnwrap, irC.groupDelay,
                   {store.IrCMagn, store.IrCPhase, store.IrCPhaseUnwrap, store.IrCGroupDelay, &store.IrCPhaseRad});
        magnExtremes(store, 1, irC.freq, irC.magn);
        phaseExtremes(store, 1, irC.freq, store.IrCPhaseUnwrap, irC.groupDelay);
        const auto& w = results.window;
        store.AutoWindowStart0 = w.autoStart0, store.AutoWindowStop0 = w.autoStop0;
        store.AutoWindowStart1 = w.autoStart1, store.AutoWindowStop1 = w.autoStop1;
        store.AutoTaperPercent = w.autoTaperPercent;
        flags.NewIrC = flags.NewIrCWin = -1;
    }
    if (groups.irCs && results.irCs) {
        copyCurves(*results.irCs,
                   {store.IrCsMagn, store.IrCsPhase, store.IrCsPhaseUnwrap, store.IrCsGroupDelay, &store.IrCsPhaseRad});
        magnExtremes(store, 3, store.IrCFreq, store.IrCsMagn);
        phaseExtremes(store, 3, store.IrCFreq, store.IrCsPhaseUnwrap, store.IrCsGroupDelay);
        flags.NewIrCs = -1;
    }
    if (groups.target && results.targetMagn) {
        store.TargetMagn = *results.targetMagn;
        magnExtremes(store, 4, store.ZazFreq, store.TargetMagn);
        flags.NewTarget = -1;
    }
    if (groups.postEq && results.postEqMagn) {
        store.PostEqMagn = *results.postEqMagn;
        magnExtremes(store, 7, store.ZazFreq, store.PostEqMagn);
        flags.NewPostEq = -1;
    }
    if (groups.targetPostEq && results.targetPostEqMagn) {
        store.TargetPostEqMagn = *results.targetPostEqMagn;
        magnExtremes(store, 8, store.ZazFreq, store.TargetPostEqMagn);
        flags.NewTargetPostEq = -1;
    }
    if (groups.zaz && results.zaz) {
        const auto& zaz = *results.zaz;
        store.ZazTime = zaz.time, store.ZazTimeLin = zaz.timeLin, store.ZazTimeLog = zaz.timeLog;
        copyCurves(zaz.correction,
                   {store.ZazMagn, store.ZazPhase, store.ZazPhaseUnwrap, store.ZazGroupDelay, &store.ZazPhaseRad});
        store.IrCEqTime = zaz.eqTime, store.IrCEqTimeLin = zaz.eqTimeLin, store.IrCEqTimeLog = zaz.eqTimeLog;
        copyCurves(zaz.irCEq, {store.IrCEqMagn, store.IrCEqPhase, store.IrCEqPhaseUnwrap, store.IrCEqGroupDelay,
                               &store.IrCEqPhaseRad});
        copyCurves(zaz.irCsEq, {store.IrCsEqMagn, store.IrCsEqPhase, store.IrCsEqPhaseUnwrap, store.IrCsEqGroupDelay,
                                &store.IrCsEqPhaseRad});
        const std::vector<double>& axis = store.ZazFreq;
        magnExtremes(store, 5, axis, store.ZazMagn);
        magnExtremes(store, 6, axis, store.IrCEqMagn);
        magnExtremes(store, 9, axis, store.IrCsEqMagn);
        phaseExtremes(store, 4, axis, store.ZazPhaseUnwrap, store.ZazGroupDelay);
        phaseExtremes(store, 5, axis, store.IrCEqPhaseUnwrap, store.IrCEqGroupDelay);
        if (correctionType != 1) store.ZazFirTaps = zaz.firTaps;
        if (correctionType != 0) {
            store.IirBandFreq = zaz.iirFreq, store.IirBandGain = zaz.iirGainCode, store.IirBandQ = zaz.iirQCode;
            flags.NewIirBands = -1;
        }
        store.ZazLatencyMs = zaz.latencyMs;
        store.ZazLatencySamples = zaz.latencySamples;
        autoBands(results.rangeMagn, store.AutoBandFreqMagn, store.AutoBandCorrMagn, store.AutoBandWidthMagn);
        autoBands(results.rangePhase, store.AutoBandFreqPhase, store.AutoBandCorrPhase, store.AutoBandWidthPhase);
        flags.NewZaz = -1;
    }
    if (groups.corrCurveMagn && results.corrCurveMagn) store.ZazCorrCurveMagn = *results.corrCurveMagn;
    if (groups.corrCurvePhase && results.corrCurvePhase) store.ZazCorrCurvePhase = *results.corrCurvePhase;
}

}  // namespace zaz::state
