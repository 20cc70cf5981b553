/*
 * Turns a decoded correction file and its device block into what the LISTEN page plots, verifies
 * and stores, and decides which buttons and label colours apply. readListenCorrection builds a
 * fresh result and leaves the shared g_listen alone; callers reach that one through
 * listenCorrection(). The Info it fills feeds listenInfoTexts and, inside MatchInput,
 * checkDeviceMatch. Neither of these keeps state, so the blink phase travels in with the input and
 * back out with the outcome.
 */
#include "zaz/sessions/ListenCorrection.h"

#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/state/CorrectionState.h"

#include <algorithm>
#include <cstdio>

namespace zaz::sessions {

namespace {

namespace RQ = platform::roomeq;
constexpr double kDegreesPerRadian = 57.2957795130823;

// One axis point per sample; an empty response gives an empty axis, which the extent loop in
// readListenCorrection skips.
std::vector<double> times(const std::vector<double>& samples, double start) {
    std::vector<double> axis(samples.size());
    RQ::BuildTimeAxis(axis, start);
    return axis;
}

std::vector<double> logScale(const std::vector<double>& linear) {
    std::vector<double> out(linear.size());
    RQ::IrToLogScale(linear, out);
    return out;
}

void axes(size_t length, std::vector<double>& hz, std::vector<double>& logX) {
    hz.assign(length, 0.0);
    logX.assign(length, 0.0);
    RQ::BuildFrequencyAxes(hz, logX);
}

void toDegrees(std::vector<double>& values) {
    for (double& v : values) v *= kDegreesPerRadian;
}

// A stored phase: wrapped and unwrapped in degrees, and its group delay on `freq` when asked. A
// frequency axis of another length than the phase (a damaged file) gives the group delay on an
// axis of the phase's own length, so every element is filled.
void phaseCurves(const std::vector<double>& radians, const std::vector<double>& freq, std::vector<double>& wrapped,
                 std::vector<double>& unwrapped, std::vector<double>* groupDelay) {
    wrapped = radians;
    unwrapped.assign(radians.size(), 0.0);
    RQ::UnwrapPhase(radians, unwrapped);
    if (groupDelay) {
        groupDelay->assign(radians.size(), 0.0);
        if (freq.size() == radians.size()) {
            RQ::ComputeGroupDelay(freq, unwrapped, *groupDelay);
        } else {
            std::vector<double> hz, logX;
            axes(radians.size(), hz, logX);
            RQ::ComputeGroupDelay(hz, unwrapped, *groupDelay);
        }
    }
    // Degrees come last: the unwrapping and the group delay above work on radians, and converting
    // earlier would scale their input by about 57.3.
    toDegrees(wrapped);
    toDegrees(unwrapped);
}

// Pads 0 to 9 with one zero: 7 gives "07", 12 stays "12", and -3 stays "-3". Sixteen characters
// hold any 32-bit int.
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value < 10 && value >= 0 ? "0%d" : "%d", value);
    return text;
}

ListenCorrection g_listen;

}  // namespace

ListenCorrection& listenCorrection() { return g_listen; }

ListenCorrection readListenCorrection(const ZazFileContent& content, const BlockContent& block) {
    ListenCorrection out;
    const auto& a = content.curves.arrays;
    const auto& v = content.curves.values;
    state::ComparisonCurves& c = out.Curves;

    c.IrcTimeLin = a[IrCTimeLin];
    c.IrcTimeDb = logScale(c.IrcTimeLin);
    c.TimeAxis = times(c.IrcTimeLin, v[IrCTimeStart]);
    c.IrcMod = a[IrCMagn];
    // The phase array sets the length of this axis pair, which must exist before phaseCurves takes
    // it for the two group delays below.
    axes(a[IrCPhaseRad].size(), c.FreqAxisLin, c.FreqAxisLog);
    phaseCurves(a[IrCPhaseRad], c.FreqAxisLin, c.IrcPhase, c.IrcPhaseUnWr, &c.IrcGroupDly);
    c.IrcsMod = a[IrCsMagn];
    phaseCurves(a[IrCsPhaseRad], c.FreqAxisLin, c.IrcsPhase, c.IrcsPhaseUnWr, &c.IrcsGroupDly);

    c.TargetMod = a[TargetMagn];
    axes(c.TargetMod.size(), c.ZazFreqAxisLin, c.ZazFreqAxisLog);
    c.PostEqMod = a[PostEqMagn];
    // Sums dB values: a target of -3 with a post EQ of +2 gives -1. The target's length rules, so
    // TargetMod[i] stays in range; a shorter post EQ counts as 0 dB past its end and a longer one
    // is cut.
    c.TargetPostEqMod.assign(c.ZazFreqAxisLin.size(), 0.0);
    for (size_t i = 0; i < c.TargetPostEqMod.size(); ++i)
        c.TargetPostEqMod[i] = (i < c.PostEqMod.size() ? c.PostEqMod[i] : 0.0) + c.TargetMod[i];

    c.ZazTimeLin = a[ZazTimeLin];
    c.ZazTimeDb = logScale(c.ZazTimeLin);
    c.ZazTimeAxis = times(c.ZazTimeLin, v[ZazTimeStart]);
    c.IrcEqTimeLin = a[IrCEqTimeLin];
    c.IrcEqTimeDb = logScale(c.IrcEqTimeLin);
    c.IrcEqTimeAxis = times(c.IrcEqTimeLin, v[IrCEqTimeStart]);

    c.ZazMod = a[ZazMagn];
    c.IrcEqMod = a[IrCEqMagn];
    c.IrcsEqMod = a[IrCsEqMagn];
    phaseCurves(a[ZazPhaseRad], c.ZazFreqAxisLin, c.ZazPhase, c.ZazPhaseUnWr, &c.ZazGroupDly);
    // No group delay is computed here because the file stores this one, copied on the next line;
    // the same goes for IrcsEq.
    phaseCurves(a[IrCEqPhaseRad], c.ZazFreqAxisLin, c.IrcEqPhase, c.IrcEqPhaseUnWr, nullptr);
    c.IrcEqGroupDly = a[IrCEqGroupDelay];
    phaseCurves(a[IrCsEqPhaseRad], c.ZazFreqAxisLin, c.IrcsEqPhase, c.IrcsEqPhaseUnWr, nullptr);
    c.IrcsEqGroupDly = a[IrCsEqGroupDelay];

    out.PhaseResetMax = v[PhaseResetMax], out.PhaseResetMin = v[PhaseResetMin];
    out.DelayResetMax = v[GroupDelayResetMax], out.DelayResetMin = v[GroupDelayResetMin];
    // The extent of the three time axes replaces the response's stored one.
    out.TimeFirst = v[IrTimeFirst], out.TimeLast = v[IrTimeLast];
    // The first axis with points overwrites the stored extent instead of being merged with it.
    // Axes of -0.01 to 0.5 and -0.02 to 0.3 give -0.02 to 0.5, even if -1 to 1 was stored. With
    // all three empty the stored pair stays. front() and back() are the extremes only while the
    // axes ascend.
    bool first = true;
    for (const std::vector<double>* axis : {&c.TimeAxis, &c.IrcEqTimeAxis, &c.ZazTimeAxis}) {
        if (axis->empty()) continue;
        out.TimeFirst = first ? axis->front() : std::min(out.TimeFirst, axis->front());
        out.TimeLast = first ? axis->back() : std::max(out.TimeLast, axis->back());
        first = false;
    }

    // The settings as a load would hand them to the engine, from a copy: the program's own set
    // and images stay as they are.
    state::StateImages records = content.records;
    state::LoadedStateFiles loaded;
    // All eleven flags are set because decodeZazFile rejects a file unless all eleven records
    // decode.
    loaded.Device = loaded.Peq = loaded.PostPeq = loaded.SmoothMagn = loaded.SmoothPhase = loaded.IrCutParam = true;
    loaded.MagnCorr = loaded.PhaseCorr = loaded.ZazFir = loaded.ZazIir = loaded.Param = true;
    state::CorrectionState scratch;
    const platform::audio::ZazSetupParams set =
        state::startCorrectionSets(records, loaded, records.DeviceState.ModelVariant, scratch);
    ListenContext& x = out.Context;
    // The automatic cut too, as the start takes it: within what the window holds.
    x.IrWindow = set.irWindow;
    x.SmoothMagn = set.smoothingMagn;
    x.SmoothPhase = set.smoothingPhase;
    // Read from `content`, not from the copy handed to startCorrectionSets, so these are the
    // file's own values whatever that call did to the copy.
    x.ZazMode = content.records.ParamState.ZazMode;
    x.CorrType = content.records.ParamState.CorrType;
    const state::ZazFirStateRecord& fir = content.records.ZazFirState;
    // Both branches end in seconds: 4800 samples at 48 kHz and a manual 100 ms each give 0.1.
    x.Latency = fir.AutoLatency != 0 ? double(content.records.DeviceState.LatencySamples) / 48000.0
                                     : fir.LatencyMs * 0.001;

    // Without taps a single 1.0 is sent, which passes the signal unchanged; the band lists may
    // simply be empty.
    out.Taps = block.firTaps > 0 ? block.tapPatterns : std::vector<int32_t>{kUnityTap};
    out.IirFreq = block.iirFreq, out.IirQCode = block.iirQCode, out.IirGainCode = block.iirGainCode;

    ListenInfo& info = out.Info;
    info.CorrType = x.CorrType;
    // Any non-zero switch becomes 1, so an Info filled here always matches one of the modes in
    // listenInfoTexts.
    info.MagnOn = content.records.MagnCorr.Range.Enabled != 0 ? 1 : 0;
    info.PhaseOn = content.records.PhaseCorr.Range.Enabled != 0 ? 1 : 0;
    info.FirTaps = block.firTaps, info.IirCount = block.iirCount;
    info.Year = block.year, info.Month = block.month, info.Day = block.day;
    info.Hour = block.hour, info.Minute = block.minute;
    return out;
}

ListenInfoTexts listenInfoTexts(const ListenInfo& info, std::string_view magnText, std::string_view phaseText) {
    ListenInfoTexts t;
    // Every code other than 0 and 1 reads as both kinds.
    t.Type = info.CorrType == 0 ? "FIR" : info.CorrType == 1 ? "IIR" : "FIR + IIR";
    // IIR bands correct the magnitude only: a phase range left on in the set does not make an IIR
    // correction correct the phase.
    const int32_t phaseOn = info.CorrType == 1 && (info.PhaseOn == 0 || info.PhaseOn == 1) ? 0 : info.PhaseOn;
    // With both ranges on, a FIR correction shows both texts, while an IIR one has phaseOn 0 and
    // shows magnText alone. MagnOn 1 with phaseOn 2 matches no branch and leaves Mode unset.
    if (info.MagnOn == 0 && phaseOn == 0) t.Mode = std::string(kNoValue);
    else if (info.MagnOn == 0 && phaseOn == 1) t.Mode = std::string(phaseText);
    else if (info.MagnOn == 1 && phaseOn == 0) t.Mode = std::string(magnText);
    else if (info.MagnOn == 1 && phaseOn == 1) t.Mode = std::string(magnText) + " + " + std::string(phaseText);
    t.Taps = std::to_string(info.FirTaps);
    t.Filters = info.IirCount > 0 ? std::to_string(info.IirCount) : "0";
    // Day first, and the year is not padded; hour 9 and minute 5 end the text with "09:05".
    t.Date = twoDigits(info.Day) + "/" + twoDigits(info.Month) + "/" + std::to_string(info.Year) + " " +
             twoDigits(info.Hour) + ":" + twoDigits(info.Minute);
    return t;
}

MatchOutcome checkDeviceMatch(const MatchInput& in) {
    MatchOutcome o;
    // Carried over first so that the early returns keep the blink phase; only the last path flips
    // it.
    o.StoreBlink = in.StoreBlink;
    const auto offerNothing = [&o] {
        o.Store = false, o.StoreStatus = 0;
        o.Verify = false, o.VerifyView = false, o.VerifyViewOff = true;
    };
    if (!in.Loaded) {
        o.TapsRed = false, o.FiltersRed = false;
        o.Edit = false;
        offerNothing();
        return o;
    }
    o.Refusal = checkChannel(in.Info.CorrType, in.Info.FirTaps, in.Info.IirCount, in.Allowed, in.ZazKind);
    // checkChannel reports just the first refusal, in the order type, taps, bands. A type refusal
    // therefore says nothing about the counts, and their colours stay unset.
    switch (o.Refusal) {
    case ChannelRefusal::FirOnIirChannel:
    case ChannelRefusal::IirNotAllowed:
    case ChannelRefusal::BothNotAllowed: o.TypeRed = true; break;
    case ChannelRefusal::TooManyTaps: o.TapsRed = true, o.FiltersRed = false; break;
    case ChannelRefusal::TooManyBands: o.FiltersRed = true, o.TapsRed = false; break;
    case ChannelRefusal::None: o.TypeRed = o.TapsRed = o.FiltersRed = false; break;
    }
    // Set before the refusal exit: a correction this channel cannot take can still be deleted or
    // renamed.
    o.DeleteRename = true;
    if (o.Refusal != ChannelRefusal::None) {
        o.ErrorShown = true;
        o.Edit = false;
        offerNothing();
        return o;
    }
    o.Edit = true;
    o.IsCurrent = in.IsCurrent;
    if (!in.ListedIsListen || in.IsCurrent) {
        o.Store = false, o.StoreStatus = 0;
        // What the unit already holds needs no store but can be verified, whichever session is
        // listed. Until a verification is loaded, VerifyView stays unset and the button keeps its
        // state.
        if (in.IsCurrent) {
            o.Verify = true;
            if (in.VerifyDone) o.VerifyView = true;
        } else {
            o.Verify = false, o.VerifyView = false, o.VerifyViewOff = true;
        }
        return o;
    }
    o.Store = true;
    // The caller must pass this phase into the next check to make the button blink: false in gives
    // true and status 1, then true in gives false and status 0.
    o.StoreBlink = !in.StoreBlink;
    o.StoreStatus = o.StoreBlink ? 1 : 0;
    o.Verify = false, o.VerifyView = false, o.VerifyViewOff = true;
    return o;
}

}  // namespace zaz::sessions
