/*
 * Keeps the program's one store of calculated curves, fills it from the engine's results and tells
 * the plots which array to draw over which axis. copyEngineGroups writes the chosen result groups
 * into a store, turning the response phases from radians to degrees on the way. The four source
 * functions then map plot type, trace number and axis scale to a pair of vectors, values first and
 * axis second. They pass on addresses of the store's own vectors and copy no samples, so a later
 * copy or reset changes what those addresses show.
 */
#include "zaz/plots/CalcResultArrays.h"

#include "platform/roomeq/RoomEqEngine.h"

namespace zaz::plots {

namespace {

// Lists the arrays of one comparison set so they can be reset in a loop. The pointers lead into c
// and are good only while c lives. An array added to ComparisonCurves has to be added here too, or
// oneElementEach leaves it out.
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

// Builds the blank state: each listed array holds a single 0.0, so values and axis have equal
// length and neither is empty before the first calculation. Arrays missing from the lists keep
// whatever their type starts with.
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
    // Both sets need the same treatment, as verifyCurveSource reads the two side by side.
    for (ComparisonCurves* set : {&store.ListenCurves, &store.VerifyCurves})
        for (std::vector<double>* array : comparisonArrays(*set)) array->assign(1, 0.0);
    return store;
}

// Filled during static initialisation, so it is ready when main starts; static initialisers in
// other source files must not count on it.
CalcResultArrays g_store = oneElementEach();

constexpr double kDegreesPerRadian = 57.2957795130823;

// Gives the target the source's length, so an older, longer curve leaves no tail behind and an
// empty source empties the target.
void copyScaled(const std::vector<double>& from, std::vector<double>& to, double factor) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) to[i] = from[i] * factor;
}

// Destination of copyCurves. The members are references, so passing the struct by value still
// writes into the store's arrays. Each name needs its own &; without it that member would be a
// separate vector and the copied curve would be lost.
struct FourCurves {
    std::vector<double>&magn, &phase, &unwrapped, &groupDelay;
};

// Only the two phase curves are scaled: a phase of pi is stored as 180. Magnitude and group delay
// are taken over unchanged.
void copyCurves(const std::vector<double>& magn, const std::vector<double>& phase,
                const std::vector<double>& unwrapped, const std::vector<double>& groupDelay, FourCurves to) {
    to.magn = magn;
    copyScaled(phase, to.phase, kDegreesPerRadian);
    copyScaled(unwrapped, to.unwrapped, kDegreesPerRadian);
    to.groupDelay = groupDelay;
}

// Unpacks an engine CurveResult for the overload above, so both forms share one conversion to
// degrees.
void copyCurves(const platform::roomeq::CurveResult& from, FourCurves to) {
    copyCurves(from.magn, from.phase, from.phaseUnwrap, from.groupDelay, to);
}

}  // namespace

CalcResultArrays& calcResults() { return g_store; }
// Assigns into the existing object, so references from calcResults stay valid and show the blank
// state. Iterators or data pointers into the old samples do not survive it.
void resetCalcResults() { g_store = oneElementEach(); }

// Copies a group only if its flag is set and the engine delivered it; otherwise the store keeps
// what it had, be it an earlier result or the single zero. The window arrays, the Meas arrays and
// both comparison sets are not touched here.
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
        // The Zaz frequency axes arrive with the irC group, not with zaz. The target, post-EQ and
        // equalized curves are drawn over them as well, so copying those groups without irC pairs
        // them with the axis already in the store.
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
        // The zaz group fills three curve sets, the correction itself and the two equalized
        // responses, along with two sets of time arrays, so these always change together.
        copyCurves(zaz.correction, {store.ZazMagn, store.ZazPhase, store.ZazPhaseUnwrap, store.ZazGroupDelay});
        store.IrCEqTime = zaz.eqTime, store.IrCEqTimeLin = zaz.eqTimeLin, store.IrCEqTimeLog = zaz.eqTimeLog;
        copyCurves(zaz.irCEq, {store.IrCEqMagn, store.IrCEqPhase, store.IrCEqPhaseUnwrap, store.IrCEqGroupDelay});
        copyCurves(zaz.irCsEq,
                   {store.IrCsEqMagn, store.IrCsEqPhase, store.IrCsEqPhaseUnwrap, store.IrCsEqGroupDelay});
    }
    // The correction curve's magnitude and phase have separate flags and may be updated one
    // without the other. Both are stored as delivered, with no conversion to degrees.
    if (groups.corrCurveMagn && results.corrCurveMagn) store.ZazCorrCurveMagn = *results.corrCurveMagn;
    if (groups.corrCurvePhase && results.corrCurvePhase) store.ZazCorrCurvePhase = *results.corrCurvePhase;
}

// Finds the arrays for one trace of the calculation plots. Type 0 is time and types 1 to 4 are the
// frequency curves; any other type or an unlisted trace gives a default CurveSource. Trace numbers
// depend on the type: for type 1 trace 4 is the target, for type 2 it is the Zaz phase.
CurveSource curveSource(const CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
    // Only 1 means linear; every other value selects the logarithmic arrays.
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
    // Three axes because the results come on different frequency grids; a curve paired with the
    // wrong one would be drawn at wrong frequencies.
    const std::vector<double>* axisA = linear ? &s.IrFreq : &s.IrFreqLog;
    const std::vector<double>* axisB = linear ? &s.IrCFreq : &s.IrCFreqLog;
    const std::vector<double>* axisC = linear ? &s.ZazFreq : &s.ZazFreqLog;
    // Per result its four frequency curves by type 1..4.
    const auto pick = [plotType](const std::vector<double>& magn, const std::vector<double>& phase,
                                 const std::vector<double>& unwrapped, const std::vector<double>& groupDelay) {
        // The parameters are references, so the returned address is that of the store's vector.
        // The default case can only be type 4, as the range was checked above.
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
    // Magnitude has its own numbering because target, post-EQ and their combination exist only as
    // magnitudes. Trace 2, the window of the time plot, has no frequency curve and falls to the
    // default.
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
    // Without the three magnitude-only curves the numbers close up: magnitude traces 5, 6 and 9
    // are 4, 5 and 6 here.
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

// The measuring plot has one trace, so the type alone selects the curve. In the frequency types
// linLog changes only the axis; in the time type it changes the values and the axis stays.
CurveSource measureCurveSource(const CalcResultArrays& s, int16_t plotType, int16_t linLog) {
    const bool linear = linLog == 1;
    const std::vector<double>* axis = linear ? &s.MeasFreqHz : &s.MeasFreqLog;
    switch (plotType) {
    case 0: return {linear ? &s.MeasIrLin : &s.MeasIrLog, &s.MeasTimeAxis};
    case 1: return {&s.MeasMagnitude, axis};
    case 2: return {&s.MeasPhase, axis};
    case 3: return {&s.MeasPhaseUnWr, axis};
    case 4: return {&s.MeasGroupDelay, axis};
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
    default: return nullptr;
    }
}

// Takes the axis first but returns it second. All three vectors have the same type, so the
// compiler would not notice a swap.
CurveSource timeTrace(const std::vector<double>& axis, const std::vector<double>& lin, const std::vector<double>& db,
                      bool linear) {
    return {linear ? &lin : &db, &axis};
}

}  // namespace

// Compares the listening set (before) with the verification set (after). For example, type 3,
// trace 5, linLog 1 gives before.IrcsEqPhaseUnWr over before.ZazFreqAxisLin.
CurveSource verifyCurveSource(const CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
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
    const auto curves = [&](const ComparisonCurves& c, bool equalized, bool smooth) -> CurveSource {
        // The axis comes from the same set c as the values, since before and after may differ in
        // length. Equalized curves lie on the Zaz axis, the others on the set's own.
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
    // Equalized curves are offered from the before set only.
    case 4: return curves(before, true, false);
    case 5: return curves(before, true, true);
    default: return {};
    }
}

// Reads the listening set alone. Types 2 to 4 number their traces differently from magnitude, so a
// trace number has to be chosen together with its type.
CurveSource listenCurveSource(const CalcResultArrays& s, int16_t plotType, int16_t trace, int16_t linLog) {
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
    // Target and the two post-EQ curves drop out here, so magnitude traces 3, 4 and 7 become 2, 3
    // and 4. Type 4, trace 2 is thus ZazGroupDly over the Zaz axis.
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
