/*
 * Translates what a plot wants to show, given as type, trace number and scale, into the pair of
 * arrays to draw, values first and axis second. There is one lookup each for the calculation,
 * measuring, verification and listening plots, and all of them only read the store passed in. They
 * hand on addresses of its vectors, so the store must outlive their use. An unknown type or trace
 * yields a default CurveSource instead of an error, and callers have to expect that.
 */
#include "zaz/plots/CurveSource.h"

namespace zaz::plots {

// Time traces swap their values with the scale and keep the axis; frequency traces keep the values
// and swap the axis. Type 2, trace 4, linLog 0 gives ZazPhase over ZazFreqLog.
CurveSource curveSource(const state::CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
    const bool linear = linLog == 1;
    if (plotType == 0) {
        switch (trace) {
        case 0: return {linear ? &s.IrTimeLin : &s.IrTimeLog, &s.IrTime};
        case 1: return {linear ? &s.IrCTimeLin : &s.IrCTimeLog, &s.IrCTime};
        // The window has one stored form, so linLog makes no difference to what is returned.
        case 2: return {&s.IrCWinShape, &s.IrCWinTime};  // the dB form is made when drawn
        case 3: return {linear ? &s.ZazTimeLin : &s.ZazTimeLog, &s.ZazTime};
        case 4: return {linear ? &s.IrCEqTimeLin : &s.IrCEqTimeLog, &s.IrCEqTime};
        default: return {};
        }
    }
    // Must come before pick, whose default case would treat any stray type as group delay.
    if (plotType < 1 || plotType > 4) return {};
    const std::vector<double>* axisA = linear ? &s.IrFreq : &s.IrFreqLog;
    const std::vector<double>* axisB = linear ? &s.IrCFreq : &s.IrCFreqLog;
    // Shared by the Zaz curve, both equalized responses and the target and post-EQ magnitudes.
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
    // All six are looked up before the trace is known; this costs only a few addresses.
    const auto ir = pick(s.IrMagn, s.IrPhase, s.IrPhaseUnwrap, s.IrGroupDelay);
    const auto irC = pick(s.IrCMagn, s.IrCPhase, s.IrCPhaseUnwrap, s.IrCGroupDelay);
    const auto irCs = pick(s.IrCsMagn, s.IrCsPhase, s.IrCsPhaseUnwrap, s.IrCsGroupDelay);
    const auto zaz = pick(s.ZazMagn, s.ZazPhase, s.ZazPhaseUnwrap, s.ZazGroupDelay);
    const auto irCEq = pick(s.IrCEqMagn, s.IrCEqPhase, s.IrCEqPhaseUnwrap, s.IrCEqGroupDelay);
    const auto irCsEq = pick(s.IrCsEqMagn, s.IrCsEqPhase, s.IrCsEqPhaseUnwrap, s.IrCsEqGroupDelay);
    // Only magnitude has target and post-EQ traces, at 4, 7 and 8, which shifts the numbers of the
    // curves around them.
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
    // Trace 4 is the Zaz curve here but the target in the magnitude plot, so a trace number cannot
    // be carried over when the type changes.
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

// Shows the store's Ir arrays, the same ones curveSource returns for trace 0, so both plots follow
// the same data.
CurveSource measureCurveSource(const state::CalcResultArrays& s, int16_t plotType, int16_t linLog) {
    const bool linear = linLog == 1;
    const std::vector<double>* axis = linear ? &s.IrFreq : &s.IrFreqLog;
    switch (plotType) {
    case 0: return {linear ? &s.IrTimeLin : &s.IrTimeLog, &s.IrTime};
    case 1: return {&s.IrMagn, axis};
    case 2: return {&s.IrPhase, axis};
    case 3: return {&s.IrPhaseUnwrap, axis};
    case 4: return {&s.IrGroupDelay, axis};
    default: return {};
    }
}

namespace {

// The four frequency curves of one response by plot type 1..4.
const std::vector<double>* byType(int16_t plotType, const std::vector<double>& magn, const std::vector<double>& phase,
                                  const std::vector<double>& unwrapped, const std::vector<double>& groupDelay) {
    switch (plotType) {
    case 1: return &magn;
    case 2: return &phase;
    case 3: return &unwrapped;
    case 4: return &groupDelay;
    // Not reached from this file: both callers reject types outside 1 to 4 first.
    default: return nullptr;
    }
}

// The axis is the same for both scales; only the values differ.
CurveSource timeTrace(const std::vector<double>& axis, const std::vector<double>& lin, const std::vector<double>& db,
                      bool linear) {
    return {linear ? &lin : &db, &axis};
}

}  // namespace

// Traces 0 and 1 set the listening and verification responses against each other, and traces 2 and
// 3 do so for the Ircs curves in the frequency types. In the time type trace 2 is instead the
// equalized response of the listening set.
CurveSource verifyCurveSource(const state::CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
    const bool linear = linLog == 1;
    const ComparisonCurves& before = s.ListenCurves;
    const ComparisonCurves& after = s.VerifyCurves;
    if (plotType == 0) {
        switch (trace) {
        case 0: return timeTrace(before.TimeAxis, before.IrcTimeLin, before.IrcTimeDb, linear);
        case 1: return timeTrace(after.TimeAxis, after.IrcTimeLin, after.IrcTimeDb, linear);
        case 2: return timeTrace(before.IrcEqTimeAxis, before.IrcEqTimeLin, before.IrcEqTimeDb, linear);
        default: return {};
        }
    }
    if (plotType < 1 || plotType > 4) return {};
    // The two flags choose one of four responses and plotType one of its four curves. equalized
    // also decides the axis, smooth does not.
    const auto curves = [&](const ComparisonCurves& c, bool equalized, bool smooth) -> CurveSource {
        const std::vector<double>* axis = equalized ? (linear ? &c.ZazFreqAxisLin : &c.ZazFreqAxisLog)
                                                    : (linear ? &c.FreqAxisLin : &c.FreqAxisLog);
        if (equalized && smooth) return {byType(plotType, c.IrcsEqMod, c.IrcsEqPhase, c.IrcsEqPhaseUnWr, c.IrcsEqGroupDly), axis};
        if (equalized) return {byType(plotType, c.IrcEqMod, c.IrcEqPhase, c.IrcEqPhaseUnWr, c.IrcEqGroupDly), axis};
        if (smooth) return {byType(plotType, c.IrcsMod, c.IrcsPhase, c.IrcsPhaseUnWr, c.IrcsGroupDly), axis};
        return {byType(plotType, c.IrcMod, c.IrcPhase, c.IrcPhaseUnWr, c.IrcGroupDly), axis};
    };
    switch (trace) {
    case 0: return curves(before, false, false);
    case 1: return curves(after, false, false);
    case 2: return curves(before, false, true);
    case 3: return curves(after, false, true);
    case 4: return curves(before, true, false);
    case 5: return curves(before, true, true);
    default: return {};
    }
}

// Works on ListenCurves only, so the plot does not change when the verification set is refilled.
CurveSource listenCurveSource(const state::CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
    const bool linear = linLog == 1;
    const ComparisonCurves& c = s.ListenCurves;
    if (plotType == 0) {
        switch (trace) {
        case 0: return timeTrace(c.TimeAxis, c.IrcTimeLin, c.IrcTimeDb, linear);
        case 1: return timeTrace(c.ZazTimeAxis, c.ZazTimeLin, c.ZazTimeDb, linear);
        case 2: return timeTrace(c.IrcEqTimeAxis, c.IrcEqTimeLin, c.IrcEqTimeDb, linear);
        default: return {};
        }
    }
    if (plotType < 1 || plotType > 4) return {};
    // Trace 0 and the Ircs trace 1 use the set's own axis; every later frequency trace uses the
    // Zaz axis.
    const std::vector<double>* axis = linear ? &c.FreqAxisLin : &c.FreqAxisLog;
    const std::vector<double>* zazAxis = linear ? &c.ZazFreqAxisLin : &c.ZazFreqAxisLog;
    if (plotType == 1) {
        switch (trace) {
        case 0: return {&c.IrcMod, axis};
        case 1: return {&c.IrcsMod, axis};
        case 2: return {&c.TargetMod, zazAxis};
        case 3: return {&c.ZazMod, zazAxis};
        case 4: return {&c.IrcEqMod, zazAxis};
        case 5: return {&c.PostEqMod, zazAxis};
        case 6: return {&c.TargetPostEqMod, zazAxis};
        case 7: return {&c.IrcsEqMod, zazAxis};
        default: return {};
        }
    }
    // Type 1 has already returned, so byType never picks the Mod arrays passed here. They fill the
    // first place so that types 2 to 4 find theirs.
    switch (trace) {
    case 0: return {byType(plotType, c.IrcMod, c.IrcPhase, c.IrcPhaseUnWr, c.IrcGroupDly), axis};
    case 1: return {byType(plotType, c.IrcsMod, c.IrcsPhase, c.IrcsPhaseUnWr, c.IrcsGroupDly), axis};
    case 2: return {byType(plotType, c.ZazMod, c.ZazPhase, c.ZazPhaseUnWr, c.ZazGroupDly), zazAxis};
    case 3: return {byType(plotType, c.IrcEqMod, c.IrcEqPhase, c.IrcEqPhaseUnWr, c.IrcEqGroupDly), zazAxis};
    case 4: return {byType(plotType, c.IrcsEqMod, c.IrcsEqPhase, c.IrcsEqPhaseUnWr, c.IrcsEqGroupDly), zazAxis};
    default: return {};
    }
}

}  // namespace zaz::plots
