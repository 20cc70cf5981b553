/*
 * Copies the engine's results into the store group by group, widening the extremes of curves in
 * the same pass, and reports what was taken. A group counts only when its fresh flag is set and
 * its result is present. Order matters: frequency axes go in first because later curves are
 * checked against the stored axis, and the peak and window must be stored before the window curve
 * is built from them. The set-up is written too, with the automatic windows and limits. Two small
 * functions at the end serve the latency box.
 */
#include "zaz/state/ResultDelivery.h"

#include "zaz/state/CorrectionOptions.h"

#include "platform/base/Rounding.h"
#include "platform/roomeq/Stages.h"

#include <algorithm>
#include <cmath>

namespace zaz::state {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130823;
// The band whose extremes a delivered curve reports.
constexpr double kExtremesLowHz = 10, kExtremesHighHz = 22000;
constexpr int kMaxWindowPoints = 48000;

// The extremes of one curve: which entries, and the values they start from.
struct Extremes {
    // Null means that no extremes are gathered; the copy then needs no axis either.
    double* largest = nullptr;
    double* smallest = nullptr;
    double largestStart = 0, smallestStart = 0;
    const std::vector<double>* axis = nullptr;
};

// The largest starts low and the smallest high, so a curve between -3 and 5 reports exactly those.
// One lying wholly between -35 and -25 still reports -20 as its largest. The index counts
// magnitude curves only; unwrapped phase and group delay have their own numbering.
Extremes magnitudeOf(CalcResultArrays& s, size_t curve, const std::vector<double>& axis) {
    return {&s.MagnMaxCurve[curve], &s.MagnMinCurve[curve], -20, 20, &axis};
}
// Starting both at 0 keeps zero inside the reported range, even for a phase that is negative
// throughout.
Extremes unwrappedOf(CalcResultArrays& s, size_t curve, const std::vector<double>& axis) {
    return {&s.UnwrapMaxCurve[curve], &s.UnwrapMinCurve[curve], 0, 0, &axis};
}
Extremes groupDelayOf(CalcResultArrays& s, size_t curve, const std::vector<double>& axis) {
    return {&s.GroupDelayMaxCurve[curve], &s.GroupDelayMinCurve[curve], -30, 30, &axis};
}

// Makes `to` as long as `from` (its memory kept when the length is the same) and copies element by
// element, times `factor`, widening the extremes over the finite points whose frequency lies in
// 10..22000 Hz. An empty array, or one longer than its axis, is not taken.
void copyCurve(const std::vector<double>& from, std::vector<double>& to, double factor = 1.0,
               const Extremes& extremes = {}) {
    if (from.empty()) return;
    // The loop reads the axis at every index of the curve, so a longer curve would run past its
    // end. A shorter one is accepted.
    if (extremes.axis && from.size() > extremes.axis->size()) return;
    if (to.size() != from.size()) to.assign(from.size(), 0.0);
    // Reset only after both refusals above, so a curve that is not taken keeps its old extremes
    // along with its old points. When no point falls in the band, the start values remain.
    if (extremes.largest) *extremes.largest = extremes.largestStart, *extremes.smallest = extremes.smallestStart;
    for (size_t i = 0; i < from.size(); ++i) {
        // Scaled before the comparison below, so the extremes are in the stored unit, degrees for
        // a phase.
        to[i] = from[i] * factor;
        if (!extremes.largest) continue;
        const double hz = (*extremes.axis)[i];
        // A non-finite point would make the automatic range unusable.
        if (hz >= kExtremesLowHz && hz <= kExtremesHighHz && std::isfinite(to[i])) {
            if (to[i] > *extremes.largest) *extremes.largest = to[i];
            if (to[i] < *extremes.smallest) *extremes.smallest = to[i];
        }
    }
}

// A wrapped phase kept in radians as returned, and in degrees from that copy.
void copyPhase(const std::vector<double>& from, std::vector<double>& radians, std::vector<double>& degrees) {
    // Plain assignment would empty the stored radians, whereas copyCurve leaves the degrees alone;
    // the check keeps the two arrays in step.
    if (from.empty()) return;
    radians = from;
    copyCurve(radians, degrees, kDegreesPerRadian);
}

// Unlike a curve, a band array is re-dimensioned to the result's bands each time, none included:
// bands kept from an earlier result would be uploaded as this one's.
void copyBands(const std::vector<int32_t>& from, std::vector<int32_t>& to) { to = from; }

// The automatic bands of one correction into its arrays and its table's rows.
void takeAutoBands(const std::vector<platform::roomeq::CorrBand>& bands, std::vector<double>& freq,
                   std::vector<double>& amount, std::vector<double>& width, ZazGridTable& table) {
    // Without bands the three value arrays keep their old contents, but the table below still ends
    // with no row in use.
    if (!bands.empty()) {
        freq.assign(bands.size(), 0.0), amount.assign(bands.size(), 0.0), width.assign(bands.size(), 0.0);
        for (size_t i = 0; i < bands.size(); ++i)
            freq[i] = bands[i].frequency, amount[i] = bands[i].amount, width[i] = bands[i].bandwidth;
    }
    // The table lists as many bands as it has rows.
    const size_t listed = std::min(bands.size(), table.Rows.size());
    // Twelve bands in a 10-row table list ten and give LastRow 9, while the value arrays hold all
    // twelve. No bands give -1.
    table.LastRow = int16_t(int(listed) - 1);
    table.SelRow = -1;
    for (size_t i = 0; i < table.Rows.size(); ++i) {
        ZazGridRow& row = table.Rows[i];
        // Only the flags are set here; the row texts stay as they were.
        row.RowAdded = row.RowEnabled = i < listed ? -1 : 0;
        row.RowSelected = 0;
    }
}

}  // namespace

bool buildWindowCurve(CalcResultArrays& s, int taperPercent) {
    // The window is in seconds and the peak in samples, so both sides are counted in samples at
    // 48000 per second. With the peak at 480, start 0.005 and stop 0.02, nl is 480 - 240 = 240 and
    // nr is 960 - 480 = 480.
    const double nl = platform::roundHalfEven(s.IrPeakIndex - s.IrWindowStart * 48000);
    const double nr = platform::roundHalfEven(s.IrWindowStop * 48000 - s.IrPeakIndex);
    // Written as a negated condition so that a NaN, which fails every comparison, is refused as
    // well. A peak outside the window makes one side negative and is refused too.
    if (!(nl >= 0 && nr >= 0 && nl + nr + 2 <= kMaxWindowPoints)) return false;
    BuildIrWindowCurve(s.IrPeakIndex, s.IrWindowStart, s.IrWindowStop, taperPercent, s.IrCWinTime,
                       s.IrCWinShape);
    return true;
}

DeliveryOutcome takeDelivery(const platform::roomeq::EngineResults& results, const platform::roomeq::ResultFlags& fresh,
                             platform::audio::ZazSetupParams& setup, ZazGridTables& tables, CalcResultArrays& s,
                             bool windowDragged) {
    DeliveryOutcome out;
    // A reference into the store: flags raised by an earlier delivery and not yet lowered are
    // still seen below.
    CalcResultArrays::NewResultFlags& flags = s.NewFlags;
    const bool automaticWindow = setup.irWindow.automatic;
    const int32_t mode = setup.mode;

    if (fresh.ir && results.ir) {
        const platform::roomeq::IrResult& ir = *results.ir;
        flags.NewIr = -1;
        out.newIr = true;
        copyCurve(ir.time, s.IrTime);
        // An empty result leaves the stored times alone, so they can still be empty here, and
        // front() and back() need an element.
        if (!s.IrTime.empty()) {
            s.IrTimeLast = s.IrTime.back(), s.IrTimeFirst = s.IrTime.front();
            s.IrTimeFirstMis = s.IrTimeFirst, s.IrTimeLastMis = s.IrTimeLast;
        }
        copyCurve(ir.timeLin, s.IrTimeLin);
        copyCurve(ir.timeLog, s.IrTimeLog);
        copyCurve(ir.freq, s.IrFreq);
        copyCurve(ir.freqLog, s.IrFreqLog);
        // Measured against the axis copied just above; taken earlier, it would be checked against
        // the previous response's frequencies.
        copyCurve(ir.magn, s.IrMagn, 1.0, magnitudeOf(s, 0, s.IrFreq));
        copyCurve(ir.phase, s.IrPhase, kDegreesPerRadian);
        copyCurve(ir.phaseUnwrap, s.IrPhaseUnwrap, kDegreesPerRadian, unwrappedOf(s, 0, s.IrFreq));
        copyCurve(ir.groupDelay, s.IrGroupDelay, 1.0, groupDelayOf(s, 0, s.IrFreq));
        s.IrPeakIndex = ir.peakIndex;
        const platform::audio::IrWindowParams& engine = results.window;
        s.AutoWindowStart0 = engine.autoStart0, s.AutoWindowStop0 = engine.autoStop0;
        s.AutoWindowStart1 = engine.autoStart1, s.AutoWindowStop1 = engine.autoStop1;
        s.AutoTaperPercent = engine.autoTaperPercent;
        // The set keeps them too: the close stores them, and the next start shows them until the
        // engine has cut the same response again.
        auto& kept = setup.irWindow;
        kept.autoStart0 = engine.autoStart0, kept.autoStop0 = engine.autoStop0;
        kept.autoStart1 = engine.autoStart1, kept.autoStop1 = engine.autoStop1;
        kept.autoTaperPercent = engine.autoTaperPercent;
        if (automaticWindow) {
            // Mode 0 uses the first automatic pair, any other mode the second. Both pairs are
            // stored whatever the mode.
            s.IrWindowStart = mode == 0 ? s.AutoWindowStart0 : s.AutoWindowStart1;
            s.IrWindowStop = mode == 0 ? s.AutoWindowStop0 : s.AutoWindowStop1;
            s.IrPeakTime = s.IrPeakIndex * kSampleSeconds;
            out.autoWindowTaken = true;
        }
    }

    if (fresh.irC && results.irC) {
        const platform::roomeq::IrCResult& irC = *results.irC;
        // The second flag drives the window step further down, which runs only for a window that
        // is not automatic.
        flags.NewIrC = -1, flags.NewIrCWin = -1;
        copyCurve(irC.time, s.IrCTime);
        copyCurve(irC.timeLin, s.IrCTimeLin);
        copyCurve(irC.timeLog, s.IrCTimeLog);
        // This axis also serves the target, post-EQ and correction curves, so this group has to
        // come before theirs.
        copyCurve(irC.zazFreq, s.ZazFreq);
        copyCurve(irC.zazFreqLog, s.ZazFreqLog);
        copyCurve(irC.freq, s.IrCFreq);
        copyCurve(irC.freqLog, s.IrCFreqLog);
        copyCurve(irC.magn, s.IrCMagn, 1.0, magnitudeOf(s, 1, s.IrCFreq));
        copyPhase(irC.phase, s.IrCPhaseRad, s.IrCPhase);
        copyCurve(irC.phaseUnwrap, s.IrCPhaseUnwrap, kDegreesPerRadian, unwrappedOf(s, 1, s.IrCFreq));
        copyCurve(irC.groupDelay, s.IrCGroupDelay, 1.0, groupDelayOf(s, 1, s.IrCFreq));
    }

    if (fresh.irCs && results.irCs) {
        const platform::roomeq::CurveResult& irCs = *results.irCs;
        flags.NewIrCs = -1;
        // This group brings no axis of its own and relies on the one stored with the irC group,
        // from this delivery or an earlier one.
        copyCurve(irCs.magn, s.IrCsMagn, 1.0, magnitudeOf(s, 3, s.IrCFreq));
        copyPhase(irCs.phase, s.IrCsPhaseRad, s.IrCsPhase);
        copyCurve(irCs.phaseUnwrap, s.IrCsPhaseUnwrap, kDegreesPerRadian, unwrappedOf(s, 3, s.IrCFreq));
        copyCurve(irCs.groupDelay, s.IrCsGroupDelay, 1.0, groupDelayOf(s, 3, s.IrCFreq));
    }

    // Tests the store's flag rather than this delivery's, so a flag still raised from before also
    // leads here.
    if (flags.NewIrCWin && !automaticWindow) {
        if (windowDragged) {
            // The drag drew the window already.
            flags.NewIrCWin = 0;
        } else {
            const platform::audio::IrWindowParams& engine = results.window;
            s.IrWindowStart = mode == 0 ? engine.start0 : engine.start1;
            s.IrWindowStop = mode == 0 ? engine.stop0 : engine.stop1;
            s.IrPeakTime = s.IrPeakIndex * kSampleSeconds;
            // Reads the start and stop just stored. If it refuses them, they stay stored, the old
            // curve remains and the outcome says false.
            out.windowCurveBuilt = buildWindowCurve(s, setup.irWindow.taperPercent);
        }
    }

    if (fresh.target && results.targetMagn) {
        flags.NewTarget = -1;
        copyCurve(*results.targetMagn, s.TargetMagn, 1.0, magnitudeOf(s, 4, s.ZazFreq));
    }
    if (fresh.postEq && results.postEqMagn) {
        flags.NewPostEq = -1;
        copyCurve(*results.postEqMagn, s.PostEqMagn, 1.0, magnitudeOf(s, 7, s.ZazFreq));
    }
    if (fresh.targetPostEq && results.targetPostEqMagn) {
        flags.NewTargetPostEq = -1;
        copyCurve(*results.targetPostEqMagn, s.TargetPostEqMagn, 1.0, magnitudeOf(s, 8, s.ZazFreq));
    }

    if (fresh.zaz && results.zaz) {
        const platform::roomeq::ZazResult& zaz = *results.zaz;
        flags.NewZaz = -1;
        out.zaz = true;
        const int32_t type = setup.correctionType;
        // Type 0 takes only the taps, type 1 only the bands and type 2 both. The part that is not
        // taken keeps what an earlier correction left.
        if (type == 0 || type == 2) copyCurve(zaz.firTaps, s.ZazFirTaps);
        if (type == 1 || type == 2) {
            copyBands(zaz.iirFreq, s.IirBandFreq);
            copyBands(zaz.iirGainCode, s.IirBandGain);
            copyBands(zaz.iirQCode, s.IirBandQ);
            // Raised even when the result has no bands, because the emptied arrays are news as
            // well.
            flags.NewIirBands = -1;
        }
        s.ZazLatencyMs = zaz.latencyMs;
        s.ZazLatencySamples = zaz.latencySamples;
        copyCurve(zaz.time, s.ZazTime);
        copyCurve(zaz.timeLin, s.ZazTimeLin);
        copyCurve(zaz.timeLog, s.ZazTimeLog);
        copyCurve(zaz.correction.magn, s.ZazMagn, 1.0, magnitudeOf(s, 5, s.ZazFreq));
        copyPhase(zaz.correction.phase, s.ZazPhaseRad, s.ZazPhase);
        // Slot 4 here belongs to the same curve as magnitude slot 5, as the target has a magnitude
        // but no phase or group delay.
        copyCurve(zaz.correction.phaseUnwrap, s.ZazPhaseUnwrap, kDegreesPerRadian, unwrappedOf(s, 4, s.ZazFreq));
        copyCurve(zaz.correction.groupDelay, s.ZazGroupDelay, 1.0, groupDelayOf(s, 4, s.ZazFreq));
        copyCurve(zaz.eqTime, s.IrCEqTime);
        copyCurve(zaz.eqTimeLin, s.IrCEqTimeLin);
        copyCurve(zaz.eqTimeLog, s.IrCEqTimeLog);
        copyCurve(zaz.irCEq.magn, s.IrCEqMagn, 1.0, magnitudeOf(s, 6, s.ZazFreq));
        copyPhase(zaz.irCEq.phase, s.IrCEqPhaseRad, s.IrCEqPhase);
        copyCurve(zaz.irCEq.phaseUnwrap, s.IrCEqPhaseUnwrap, kDegreesPerRadian, unwrappedOf(s, 5, s.ZazFreq));
        copyCurve(zaz.irCEq.groupDelay, s.IrCEqGroupDelay, 1.0, groupDelayOf(s, 5, s.ZazFreq));
        copyCurve(zaz.irCsEq.magn, s.IrCsEqMagn, 1.0, magnitudeOf(s, 9, s.ZazFreq));
        copyPhase(zaz.irCsEq.phase, s.IrCsEqPhaseRad, s.IrCsEqPhase);
        // No extremes are passed for this phase and the group delay below, so their length is not
        // checked against the axis either.
        copyCurve(zaz.irCsEq.phaseUnwrap, s.IrCsEqPhaseUnwrap, kDegreesPerRadian);
        copyCurve(zaz.irCsEq.groupDelay, s.IrCsEqGroupDelay);

        const std::array<platform::audio::CorrRangeParams*, 2> ranges{&setup.corrRangeMagn, &setup.corrRangePhase};
        const std::array<const platform::audio::CorrRangeParams*, 2> engineRanges{&results.rangeMagn,
                                                                                   &results.rangePhase};
        // Index 0 is magnitude and 1 is phase, the same order as in the outcome's arrays. A range
        // that is not automatic is left untouched.
        for (size_t k = 0; k < 2; ++k) {
            if (!ranges[k]->autoRange) continue;
            ranges[k]->autoMin = engineRanges[k]->autoMin;
            ranges[k]->autoMax = engineRanges[k]->autoMax;
            out.autoRangeTaken[k] = true;
        }
        // These curves are looked at only inside a new correction, and each needs its own fresh
        // flag as well.
        if (fresh.corrCurveMagn && results.corrCurveMagn) copyCurve(*results.corrCurveMagn, s.ZazCorrCurveMagn);
        if (fresh.corrCurvePhase && results.corrCurvePhase) copyCurve(*results.corrCurvePhase, s.ZazCorrCurvePhase);
        if (setup.corrRangeMagn.autoBands) {
            takeAutoBands(results.rangeMagn.bands, s.AutoBandFreqMagn, s.AutoBandCorrMagn, s.AutoBandWidthMagn,
                          tables.TabAutoZAZMagn);
            out.autoBandsTaken[0] = true;
        }
        if (setup.corrRangePhase.autoBands) {
            takeAutoBands(results.rangePhase.bands, s.AutoBandFreqPhase, s.AutoBandCorrPhase, s.AutoBandWidthPhase,
                          tables.TabAutoZAZPhase);
            out.autoBandsTaken[1] = true;
        }
    }
    return out;
}

bool latencyFollowsEngine(const platform::audio::ZazSetupParams& setup) {
    const auto& fir = setup.firOptions;
    // Phase correction cancels only the first half: a linear phase design with it on follows the
    // engine only if the automatic latency is set.
    return ((fir.linearPhase || fir.minimumPhase) && !setup.corrRangePhase.on) || fir.autoLatency;
}

std::optional<std::string> latencyText(std::optional<double> shown, double latencyMs, char decimalSeparator) {
    // Compares the exact numbers, not the texts: a box showing 5.33 differs from 5.3333, so the
    // text 5.33 is returned again.
    if (shown && *shown == latencyMs) return std::nullopt;
    return platform::decimalText(latencyMs, 2, decimalSeparator);
}

}  // namespace zaz::state
