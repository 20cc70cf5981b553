// The stored correction as the LISTEN page reads it back, and the rules of its INFO box and
// buttons.
#include "platform/roomeq/RoomEqEngine.h"
#include "tests/zaz/StateImagesFixture.h"
#include "zaz/sessions/ListenCorrection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace zaz::sessions;
namespace rq = platform::roomeq;
// Degrees per radian to 15 digits. The curve checks use exact equality, so this must stay the very
// same double: 180/pi worked out in code differs from it in the last bits.
constexpr double kDeg = 57.2957795130823;

// Scales a copy with one multiplication per value, leaving the engine's results in radians for the
// checks that follow.
std::vector<double> degrees(const std::vector<double>& radians) {
    std::vector<double> out = radians;
    for (double& v : out) v *= kDeg;
    return out;
}

// A room-like response with a few resonances, computed by the engine as a FIR + IIR correction.
rq::EngineResults engineResults() {
    auto response = std::make_shared<rq::ResponseInput>();
    // Each point lies 1% above the last, so the spacing is even on a log axis: 783 points from 10
    // Hz to just under 24000 Hz, about 70 an octave.
    for (double f = 10; f <= 24000; f *= 1.01) {
        response->freq.push_back(f);
        // Two bell shapes over octaves: +6 dB at 80 Hz and -4 dB at 900 Hz. Half an octave from 80
        // Hz the first is down to 6 * exp(-2), about 0.8 dB, so the two barely overlap.
        response->magnDb.push_back(6 * std::exp(-std::pow(std::log2(f / 80), 2) * 8) -
                                   4 * std::exp(-std::pow(std::log2(f / 900), 2) * 6));
        // A phase falling in proportion to frequency, 0.00072 degrees per Hz. It reaches only
        // -17.28 degrees at 24000 Hz, so the input itself never wraps.
        response->phaseDeg.push_back(-f * 0.36 * 0.002);
    }
    rq::EngineSettings settings;
    settings.response = response;
    settings.correctionType = rq::CorrectionType::FirIir;
    settings.iir.count = 6;
    rq::StagedComputation engine;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns results.
    EXPECT_TRUE(engine.Run(settings));
    return engine.TakeResults();
}

// What a save keeps of the results, written and read back as a file.
ZazFileContent savedAndRead(const rq::EngineResults& r, const zaz::state::StateImages& records) {
    ZazFileContent c;
    auto& a = c.curves.arrays;
    auto& v = c.curves.values;
    // Of each time axis only the first instant is saved. The full axes, the frequency axes, the dB
    // curves and the unwrapped phases are left out, so the reader has to rebuild them.
    a[IrCTimeLin] = r.irC->timeLin, v[IrCTimeStart] = r.irC->time.front();
    a[IrCMagn] = r.irC->magn, a[IrCPhaseRad] = r.irC->phase;
    a[IrCsMagn] = r.irCs->magn, a[IrCsPhaseRad] = r.irCs->phase;
    // Both pointers must be set, which needs a finished run. Their combination, targetPostEqMagn,
    // is not saved but has to come back exactly.
    a[TargetMagn] = *r.targetMagn, a[PostEqMagn] = *r.postEqMagn;
    a[ZazTimeLin] = r.zaz->timeLin, v[ZazTimeStart] = r.zaz->time.front();
    a[IrCEqTimeLin] = r.zaz->eqTimeLin, v[IrCEqTimeStart] = r.zaz->eqTime.front();
    a[ZazMagn] = r.zaz->correction.magn, a[IrCEqMagn] = r.zaz->irCEq.magn, a[IrCsEqMagn] = r.zaz->irCsEq.magn;
    a[ZazPhaseRad] = r.zaz->correction.phase, a[IrCEqPhaseRad] = r.zaz->irCEq.phase;
    a[IrCsEqPhaseRad] = r.zaz->irCsEq.phase;
    // Group delay is saved for the two equalised responses only; those of irC, irCs and the
    // correction are rebuilt from what is stored.
    a[IrCEqGroupDelay] = r.zaz->irCEq.groupDelay, a[IrCsEqGroupDelay] = r.zaz->irCsEq.groupDelay;
    v[IrTimeFirst] = -9, v[IrTimeLast] = 9;  // replaced by the three axes' extent
    v[PhaseResetMax] = 360, v[PhaseResetMin] = -720, v[GroupDelayResetMax] = 10, v[GroupDelayResetMin] = -20;
    DeviceBlockInput in;
    in.correctionType = 2;
    // Year, month, day, hour, minute. The single-digit day, hour and minute show the zero padding,
    // and 5 against 11 shows the day coming before the month in "05/11/2023 09:07".
    in.clock = {2023, 11, 5, 9, 7};
    in.firTaps = r.zaz->firTaps;
    in.iirFreq = r.zaz->iirFreq, in.iirQCode = r.zaz->iirQCode, in.iirGainCode = r.zaz->iirGainCode;
    c.deviceBlock = buildDeviceBlock(in).bytes;
    c.response = {{10, 100, 1000}, {0, 0, 0}, {0, 0, 0}, "room"};
    c.records = records;
    const auto bytes = encodeZazFile(c);
    EXPECT_TRUE(bytes);
    const auto read = decodeZazFile(*bytes);
    EXPECT_TRUE(read);
    return *read;
}

// Runs the engine, saves a part of its results, reads the file back and compares the rebuilt
// curves with the ones the engine still holds.
TEST(ListenCorrection, RebuiltCurvesAreTheEnginesBitForBit) {
    const rq::EngineResults r = engineResults();
    zaz::state::StateImages records = zaz::test::everyFieldSet();
    // The same 2 that savedAndRead puts in the device block, so the records, the block and the FIR
    // + IIR run agree on the type.
    records.ParamState.CorrType = 2;
    const ZazFileContent file = savedAndRead(r, records);
    const auto block = readDeviceBlock(file.deviceBlock);
    ASSERT_TRUE(block);
    const ListenCorrection listen = readListenCorrection(file, *block);
    const zaz::state::ComparisonCurves& c = listen.Curves;

    // No tolerance here: EXPECT_EQ on vectors compares the length and then each double with ==. A
    // rebuild that does the same sums in another order can differ in the last bit and fail.
    EXPECT_EQ(c.TimeAxis, r.irC->time);
    EXPECT_EQ(c.IrcTimeDb, r.irC->timeLog);
    EXPECT_EQ(c.FreqAxisLin, r.irC->freq);
    EXPECT_EQ(c.FreqAxisLog, r.irC->freqLog);
    EXPECT_EQ(c.IrcPhase, degrees(r.irC->phase));
    EXPECT_EQ(c.IrcPhaseUnWr, degrees(r.irC->phaseUnwrap));
    EXPECT_EQ(c.IrcGroupDly, r.irC->groupDelay);
    EXPECT_EQ(c.IrcsPhaseUnWr, degrees(r.irCs->phaseUnwrap));
    EXPECT_EQ(c.IrcsGroupDly, r.irCs->groupDelay);
    EXPECT_EQ(c.ZazFreqAxisLin, r.irC->zazFreq);
    EXPECT_EQ(c.ZazFreqAxisLog, r.irC->zazFreqLog);
    EXPECT_EQ(c.TargetPostEqMod, *r.targetPostEqMagn);
    EXPECT_EQ(c.ZazTimeAxis, r.zaz->time);
    EXPECT_EQ(c.ZazTimeDb, r.zaz->timeLog);
    EXPECT_EQ(c.IrcEqTimeAxis, r.zaz->eqTime);
    EXPECT_EQ(c.IrcEqTimeDb, r.zaz->eqTimeLog);
    EXPECT_EQ(c.ZazPhaseUnWr, degrees(r.zaz->correction.phaseUnwrap));
    EXPECT_EQ(c.ZazGroupDly, r.zaz->correction.groupDelay);
    EXPECT_EQ(c.IrcEqPhaseUnWr, degrees(r.zaz->irCEq.phaseUnwrap));
    EXPECT_EQ(c.IrcsEqPhaseUnWr, degrees(r.zaz->irCsEq.phaseUnwrap));
    EXPECT_EQ(c.IrcsEqGroupDly, r.zaz->irCsEq.groupDelay);

    // The time plots span the earliest start to the latest end of the three axes.
    EXPECT_EQ(listen.TimeFirst, std::min({r.irC->time.front(), r.zaz->time.front(), r.zaz->eqTime.front()}));
    EXPECT_EQ(listen.TimeLast, std::max({r.irC->time.back(), r.zaz->time.back(), r.zaz->eqTime.back()}));
    // Unlike the stored time extent, these limits come through as savedAndRead wrote them.
    EXPECT_EQ(listen.PhaseResetMin, -720);
    EXPECT_EQ(listen.DelayResetMax, 10);

    EXPECT_EQ(listen.Info.CorrType, 2);
    EXPECT_EQ(listen.Info.FirTaps, int32_t(r.zaz->firTaps.size()));
    EXPECT_EQ(listen.Info.IirCount, int32_t(r.zaz->iirFreq.size()));
    EXPECT_EQ(listen.IirFreq, r.zaz->iirFreq);
    EXPECT_EQ(listen.Taps, block->tapPatterns);
    EXPECT_EQ(listenInfoTexts(listen.Info, "Magn", "Phase").Date, "05/11/2023 09:07");
}

// A stored correction of one type, with these records, read back.
ListenCorrection stored(int32_t type, const zaz::state::StateImages& records) {
    // The curves stay empty, since the tests that call this look only at the taps, the bands, Info
    // and Context. The struct is read directly, with no trip through the file's bytes.
    ZazFileContent c;
    DeviceBlockInput in;
    in.correctionType = type;
    const std::vector<double> taps{1.0, 0.5, -0.25};
    const std::vector<int32_t> freq{100, 2000}, code{10, 20};
    // Type 0 gets the three taps alone, type 1 the two bands alone, any other type both.
    if (type != 1) in.firTaps = taps;
    if (type != 0) in.iirFreq = freq, in.iirQCode = code, in.iirGainCode = code;
    c.deviceBlock = buildDeviceBlock(in).bytes;
    c.records = records;
    // Has to follow the copy of the records, which would overwrite it.
    c.records.ParamState.CorrType = type;
    return readListenCorrection(c, *readDeviceBlock(c.deviceBlock));
}

TEST(ListenCorrection, TypesLatencyAndSwitches) {
    zaz::state::StateImages records;
    // With AutoLatency at -1 the latency comes from the samples: 480 at 48000 a second is 0.01 s.
    // With 0, set further down, it comes from LatencyMs, 12.5 ms or 0.0125 s, and the 480 samples
    // no longer count.
    records.ZazFirState.AutoLatency = -1;
    records.DeviceState.LatencySamples = 480;
    // On is -1 in the records but 1 in Info, so this reads back as MagnOn 1.
    records.MagnCorr.Range.Enabled = -1;
    records.PhaseCorr.Range.Enabled = 0;
    records.IrCutState.WindowStart0 = -0.03;
    records.ParamState.ZazMode = 1;

    const ListenCorrection iirOnly = stored(1, records);
    // With no FIR stored, Taps holds a single unity tap while Info.FirTaps stays 0, so the size of
    // Taps is not the count to show.
    EXPECT_EQ(iirOnly.Taps, std::vector<int32_t>{kUnityTap});
    EXPECT_EQ(iirOnly.Info.FirTaps, 0);
    EXPECT_EQ(iirOnly.Info.IirCount, 2);
    EXPECT_DOUBLE_EQ(iirOnly.Context.Latency, 0.01);
    EXPECT_EQ(iirOnly.Context.ZazMode, 1);
    EXPECT_EQ(iirOnly.Context.IrWindow.start0, -0.03);
    EXPECT_EQ(iirOnly.Info.MagnOn, 1);
    EXPECT_EQ(iirOnly.Info.PhaseOn, 0);

    records.ZazFirState.AutoLatency = 0;
    records.ZazFirState.LatencyMs = 12.5;
    const ListenCorrection firOnly = stored(0, records);
    EXPECT_DOUBLE_EQ(firOnly.Context.Latency, 0.0125);
    EXPECT_EQ(firOnly.Info.FirTaps, 3);
    EXPECT_EQ(firOnly.Info.IirCount, 0);
    // No band, not a band at 0 Hz that a store would send.
    EXPECT_TRUE(firOnly.IirFreq.empty());
    EXPECT_TRUE(firOnly.IirQCode.empty());
    EXPECT_TRUE(firOnly.IirGainCode.empty());
    EXPECT_EQ(firOnly.Taps.size(), 3u);
}

// The file keeps tapers and cuts as Doubles, any of them: the window takes whole percent within
// 0..100 and cuts within a second of the peak, the default cut for one that is not finite.
TEST(ListenCorrection, StoredTapersAndCutsAreHeldToTheWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double stored;
        int taper;
        double cut;  // a cut stored as `stored`
    };
    const rq::IrWindowSettings defaults;
    // Each value is tried as a taper and as a cut. Halves round to the even percent: 27.5 gives 28
    // but 26.5 gives 26. Infinity is held to 100 as a taper, yet as a cut it takes the default and
    // not 1.0. As a cut, 27.5 is far beyond a second and becomes 1.0.
    const Case cases[] = {
        {nan, 0, defaults.autoStart0}, {inf, 100, defaults.autoStart0},       {1e12, 100, 1.0}, {-1e12, 0, -1.0},
        {27.5, 28, 1.0},               {26.5, 26, 1.0},       {-0.004, 0, -0.004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        zaz::state::StateImages records;
        // The automatic and the manual window get the same value, so one row checks both.
        records.IrCutState.AutoTaperPercent = records.IrCutState.TaperPercent = c.stored;
        records.IrCutState.AutoWindowStart0 = records.IrCutState.WindowStart0 = c.stored;
        const ListenCorrection listen = stored(2, records);
        EXPECT_EQ(listen.Context.IrWindow.autoTaperPercent, c.taper);
        EXPECT_EQ(listen.Context.IrWindow.taperPercent, c.taper);
        EXPECT_EQ(listen.Context.IrWindow.autoStart0, c.cut);
        // The table's cut for a value that is not finite is the automatic window's default; the
        // manual window falls back to its own.
        EXPECT_EQ(listen.Context.IrWindow.start0, std::isfinite(c.stored) ? c.cut : defaults.start0);
    }
}

TEST(ListenCorrection, InfoTexts) {
    struct Case {
        int32_t type, magn, phase, taps, iir;
        const char *typeText, *mode, *tapsText, *filters;
    };
    // Any type other than 0 and 1 reads as FIR + IIR, as the 7 shows, and a negative band count of
    // -3 is shown as 0.
    const Case cases[] = {
        {0, 0, 0, 1024, 0, "FIR", "--", "1024", "0"},
        // IIR bands correct no phase, whatever the phase range was left at.
        {1, 0, 1, 0, 10, "IIR", "--", "0", "10"},
        {1, 1, 1, 0, 10, "IIR", "Magn", "0", "10"},
        {0, 0, 1, 512, 0, "FIR", "Phase", "512", "0"},
        {2, 1, 0, 0, -3, "FIR + IIR", "Magn", "0", "0"},
        {7, 1, 1, 5, 1, "FIR + IIR", "Magn + Phase", "5", "1"},
    };
    for (const Case& c : cases) {
        ListenInfo info;
        info.CorrType = c.type, info.MagnOn = c.magn, info.PhaseOn = c.phase, info.FirTaps = c.taps, info.IirCount = c.iir;
        const ListenInfoTexts t = listenInfoTexts(info, "Magn", "Phase");
        EXPECT_EQ(t.Type, c.typeText);
        EXPECT_EQ(t.Mode, c.mode);
        EXPECT_EQ(t.Taps, c.tapsText);
        EXPECT_EQ(t.Filters, c.filters);
    }
    ListenInfo odd;
    // A switch that is neither 0 nor 1 leaves Mode without a value, which is not the same as the
    // "--" for both switches off.
    odd.MagnOn = 2;
    EXPECT_FALSE(listenInfoTexts(odd, "M", "P").Mode);
    odd.Day = 5, odd.Month = 11, odd.Year = 2023, odd.Hour = 12, odd.Minute = 0;
    EXPECT_EQ(listenInfoTexts(odd, "M", "P").Date, "05/11/2023 12:00");
}

TEST(ListenCorrection, DeviceMatchRules) {
    const auto info = [](int32_t type, int32_t taps, int32_t iir) {
        ListenInfo i;
        i.CorrType = type, i.FirTaps = taps, i.IirCount = iir;
        return i;
    };
    // Starts from a loaded correction for section kind 0; each check below varies only its type
    // and counts, what the section allows, whether the unit holds it and whether its session is
    // the one listed.
    const auto input = [](ListenInfo i, int32_t allowed, bool current, bool sameSession = true) {
        MatchInput in;
        in.Loaded = true, in.Info = i, in.Allowed = allowed, in.ZazKind = 0;
        in.IsCurrent = current, in.ListedIsListen = sameSession;
        return in;
    };
    // Type mismatch: FIR + IIR where the crossover uses the FIR.
    MatchOutcome o = checkDeviceMatch(input(info(2, 10, 2), 1, false));
    // TypeRed can be true, false or without a value, the last leaving the label's colour alone.
    // EXPECT_EQ checks the value, EXPECT_FALSE that there is none, so the two cannot be swapped.
    EXPECT_EQ(o.TypeRed, true);
    EXPECT_FALSE(o.TapsRed);
    EXPECT_TRUE(o.ErrorShown);
    EXPECT_TRUE(o.DeleteRename);
    EXPECT_FALSE(o.Store || o.Edit || o.Verify);
    EXPECT_TRUE(o.VerifyViewOff);
    // Taps over the section's limit, then bands over it.
    o = checkDeviceMatch(input(info(0, 1024, 0), 2, false));
    EXPECT_EQ(o.TapsRed, true);
    EXPECT_EQ(o.FiltersRed, false);
    EXPECT_FALSE(o.TypeRed);  // keeps red from an earlier type problem
    // One band too many: 11 turns red here, while 10 passes in the good correction below.
    o = checkDeviceMatch(input(info(1, 0, 11), 2, false));
    EXPECT_EQ(o.FiltersRed, true);
    EXPECT_EQ(o.TapsRed, false);
    // A good correction not in the unit: STORE offered, blinking 1, 0, 1.
    MatchInput good = input(info(2, 512, 10), 2, false);
    std::vector<int16_t> blink;
    for (int k = 0; k < 3; ++k) {
        o = checkDeviceMatch(good);
        // The blink state is carried by the caller: each outcome's StoreBlink goes into the next
        // input, and that is what makes the status alternate.
        good.StoreBlink = o.StoreBlink;
        blink.push_back(o.StoreStatus);
        EXPECT_TRUE(o.Store && o.Edit && !o.Verify);
        EXPECT_EQ(o.TypeRed, false);
    }
    EXPECT_EQ(blink, (std::vector<int16_t>{1, 0, 1}));
    // The one in the unit: no STORE, VERIFY; the view only after a verification.
    o = checkDeviceMatch(input(info(2, 512, 10), 2, true));
    EXPECT_TRUE(!o.Store && o.Verify && o.IsCurrent);
    EXPECT_FALSE(o.VerifyView);
    MatchInput verified = input(info(2, 512, 10), 2, true);
    verified.VerifyDone = true;
    EXPECT_EQ(checkDeviceMatch(verified).VerifyView, true);
    // Of another session than the one listed: nothing to store or verify.
    o = checkDeviceMatch(input(info(0, 10, 0), 2, false, false));
    // EDIT stays on, as it needs neither the listed session nor the unit.
    EXPECT_TRUE(!o.Store && !o.Verify && o.Edit && o.VerifyViewOff);
    // Nothing loaded: everything off, the type's colour kept.
    o = checkDeviceMatch(MatchInput{});
    EXPECT_TRUE(!o.Store && !o.Edit && !o.DeleteRename && !o.Verify && !o.ErrorShown);
    EXPECT_FALSE(o.TypeRed);
    // The taps' colour is actively cleared here, whereas TypeRed above carries no value.
    EXPECT_EQ(o.TapsRed, false);
}

}  // namespace
