/*
 * Converts the correction settings between the stored state images and the one live
 * CorrectionState, in both directions. At start, startCorrectionSets must run before
 * startGridTables: it marks the tables of several unread files with LastRow -1, and
 * startGridTables reads that mark to choose default rows. The preset lists in the state have to be
 * filled before startGridTables too, since stored preset names are looked up in them. At close,
 * captureStateImages goes the other way and overwrites the images from the live set, tables and
 * presets. The small record converters come in pairs, so a field added to one direction needs its
 * counterpart in the other.
 */
#include "zaz/state/CorrectionState.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace zaz::state {

namespace {

CorrectionState g_state;

using platform::roomeq::CorrBand;
using platform::roomeq::CorrRangeSettings;
using platform::roomeq::PeqFilter;
using platform::roomeq::SmoothingRow;
using platform::roomeq::SmoothingSettings;
using platform::roomeq::TargetSegment;

// Flags in the records are 16-bit with -1 for true. Reading back tests for nonzero, so a stored 1
// counts as true as well.
int16_t flagOf(bool value) { return value ? -1 : 0; }

PeqFilter filterOf(const PeqFilterRecord& r) {
    return {r.Enabled != 0, int(r.FilterType), r.Frequency, r.Gain, r.Q};
}
PeqFilterRecord recordOf(const PeqFilter& f) {
    return {flagOf(f.on), int32_t(f.type), f.frequency, f.gain, f.q};
}

// The count of ten has to match PeqDefaultFrequencies, which is indexed by the same i. With
// postStart the frequencies are evenly spaced instead: i = 0 gives 100 Hz, i = 9 gives 1900 Hz.
// Gain is 0 in both cases.
std::vector<PeqFilter> defaultFilters(bool on, bool postStart) {
    std::vector<PeqFilter> filters(10);
    for (size_t i = 0; i < filters.size(); ++i)
        filters[i] = {on, 0, postStart ? 100.0 + 200.0 * double(i) : PeqDefaultFrequencies[i], 0.0, 0.5};
    return filters;
}

// The three arrays are read in parallel up to the shortest, so arrays of 4, 4 and 3 entries give 3
// rows and no read runs past an end. An empty result becomes one default row, so the settings hold
// at least one range after a load.
SmoothingSettings smoothingOf(const ThreeArrays& arrays) {
    SmoothingSettings s;
    const size_t n = std::min({arrays.a.size(), arrays.b.size(), arrays.c.size()});
    s.rows.resize(n);
    for (size_t i = 0; i < n; ++i) s.rows[i] = {arrays.a[i], arrays.b[i], arrays.c[i]};
    if (s.rows.empty()) s.rows.push_back(SmoothingRow{});
    return s;
}
ThreeArrays arraysOf(const SmoothingSettings& s) {
    ThreeArrays arrays;
    for (const SmoothingRow& row : s.rows)
        arrays.a.push_back(row.start), arrays.b.push_back(row.stop), arrays.c.push_back(row.width);
    return arrays;
}

// Every stored band is taken over, used or not; which of them the grid lists is kept separately in
// the band rows.
CorrRangeSettings correctionOf(const CorrStateRecord& r) {
    CorrRangeSettings c;
    c.on = r.Enabled != 0, c.autoRange = r.AutoRange != 0, c.autoBands = r.AutoBands != 0;
    c.userMin = r.MinFreq, c.userMax = r.MaxFreq;
    for (const auto& band : r.Bands) c.bands.push_back({band[0], band[1], band[2]});
    return c;
}
CorrStateRecord recordOf(const CorrRangeSettings& c) {
    CorrStateRecord r;
    r.Enabled = flagOf(c.on), r.AutoRange = flagOf(c.autoRange), r.AutoBands = flagOf(c.autoBands);
    r.MinFreq = c.userMin, r.MaxFreq = c.userMax;
    // The record decides how many bands are written: missing ones are filled with a default
    // CorrBand, and bands beyond the record's size are dropped.
    for (size_t i = 0; i < r.Bands.size(); ++i) {
        const CorrBand band = i < c.bands.size() ? c.bands[i] : CorrBand{};
        r.Bands[i] = {band.frequency, band.amount, band.bandwidth};
    }
    return r;
}


// Rows 0..saved.LastRow as the grids keep them at start: in use as stored (or `added` when given),
// none selected; the rest blank.
void copyStoredRows(const ZazGridTable& saved, ZazGridTable& to, bool forceAdded) {
    // Rebuilding the table with its own MaxRow blanks it but keeps its limit, so the caller must
    // have sized it beforehand.
    to = makeGridTable(to.MaxRow);
    // A stored LastRow beyond the table's limit is cut to it: 14 stored against a MaxRow of 9
    // gives 9. With -1 the loop copies nothing and the table ends with LastRow -1.
    const int16_t last = std::min<int16_t>(saved.LastRow, to.MaxRow);
    for (int16_t i = 0; i <= last && size_t(i) < saved.Rows.size(); ++i) {
        const ZazGridRow& row = saved.Rows[size_t(i)];
        to.Rows[size_t(i)] = {row.Col1, row.Col2, row.Col3, forceAdded ? int16_t(-1) : row.RowAdded, row.RowEnabled, 0};
    }
    to.LastRow = last;
}

// An index outside the list gives an empty name, which presetNow reads at the next start as no
// preset chosen and answers with 0.
std::string entryOf(const std::vector<std::string>& list, int16_t index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : std::string();
}

// The stored preset's place in the list as it is now: the stored index while it still names the
// preset, else where the name moved to (a preset file saved since sorts before it), -1 when the
// preset is gone. No name at all is the first start's: no preset was chosen, FLAT stands.
int16_t presetNow(const std::vector<std::string>& list, int16_t index, const std::string& name) {
    if (name.empty()) return 0;
    if (index >= 0 && size_t(index) < list.size() && list[size_t(index)] == name) return index;
    const auto at = std::find(list.begin(), list.end(), name);
    return at == list.end() ? int16_t(-1) : int16_t(at - list.begin());
}

}  // namespace

CorrectionState& correctionState() { return g_state; }
// Assigns into the existing object, so references handed out by correctionState() stay valid and
// see the defaults. References to elements inside its vectors do not survive this.
void resetCorrectionState() { g_state = CorrectionState{}; }

// Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. The range tests come before
// the conversion to int, which would be undefined for a value too large for it.
int taperOfStored(double percent) {
    // Not a number reads as no taper; the comparisons are written so that NaN fails them.
    if (!(percent > 0.0)) return 0;
    if (!(percent < 100.0)) return 100;
    return int(platform::roundHalfEven(percent));
}

// The finite test has to come first, because clamp would turn an infinity into a full second
// instead of the fallback and would pass NaN through. A stored 3.0 becomes 1.0.
double cutOfStored(double seconds, double fallback) {
    if (!std::isfinite(seconds)) return fallback;
    return std::clamp(seconds, -kMostCutSeconds, kMostCutSeconds);
}

// 512 taps give 464 * 0.0208333... = 9.67, so 9.7 ms. Fewer than 48 taps give a negative latency:
// 0 taps give -1.0.
double maxLatencyMs(int32_t taps) {
    // The factor is the program's own decimal, a little below 1/48: 276 taps give 4.7, not 4.8.
    // In double: a tap count from a damaged state file may lie anywhere in 32 bits.
    return platform::roundHalfEvenTo((double(taps) - 48) * 0.0208333333333333, 1);
}

// Works on two sets: `program`, which stays in the state and is edited, and the returned copy for
// the engine. They differ at most in their PEQ filters, collected on the side in startTarget and
// startPost while the files are gone through. The images are changed as well, so the caller has to
// pass on the same ones to startGridTables.
ZazSetupParams startCorrectionSets(StateImages& images, const LoadedStateFiles& loaded, int16_t modelVariant,
                                   CorrectionState& state) {
    ZazSetupParams& program = state.ZazSetup;
    // Starting from a fresh set matters because the filters below are appended; a second start
    // would otherwise add to those of the first.
    program = ZazSetupParams{};

    if (!loaded.Device) {
        images.DeviceState.PlotView = 2;
        images.DeviceState.ModelVariant = modelVariant;
    }
    // Done outside the branch above, so the flags are cleared even when the device file was read
    // and had them set.
    images.DeviceState.ShowCorrCurveMagn = images.DeviceState.ShowCorrCurvePhase = 0;

    std::vector<PeqFilter> startTarget, startPost;
    if (loaded.Peq) {
        for (const auto& record : images.Peq.Filters) program.target.filters.push_back(filterOf(record));
        startTarget = program.target.filters;
    } else {
        // The edited set holds these filters switched off while the engine's copy has them on.
        // Both have gain 0.
        program.target.filters = defaultFilters(false, false);
        startTarget = defaultFilters(true, false);
        // LastRow -1 means no stored rows; copyStoredRows then leaves the segment table blank.
        images.Peq.SegRows.LastRow = -1;
    }
    if (loaded.PostPeq) {
        for (const auto& record : images.PostPeq.Filters) program.postEq.filters.push_back(filterOf(record));
        startPost = program.postEq.filters;
    } else {
        program.postEq.filters = defaultFilters(false, false);
        startPost = defaultFilters(true, true);
    }

    // An unread file leaves the set's own default smoothing in place, and the -1 makes
    // startGridTables show the default row.
    if (loaded.SmoothMagn) program.smoothingMagn = smoothingOf(images.SmoothMagn.Ranges);
    else images.SmoothMagn.Rows.LastRow = -1;
    if (loaded.SmoothPhase) program.smoothingPhase = smoothingOf(images.SmoothPhase.Ranges);
    else images.SmoothPhase.Rows.LastRow = -1;

    program.target.on = true;
    if (loaded.Peq) {
        program.target.level = images.Peq.Header.TargetLevel;
        program.target.kind = images.Peq.Header.TargetBase;
        const ThreeArrays& curve = images.Peq.StoredTargetCurve;
        // Stored segments replace what the set begins with instead of being added after it. Should
        // the file hold none, one default segment is put in so that the curve is not empty.
        program.target.segments.clear();
        for (size_t i = 0; i < std::min({curve.a.size(), curve.b.size(), curve.c.size()}); ++i)
            program.target.segments.push_back({curve.a[i], curve.b[i], curve.c[i]});
        if (program.target.segments.empty()) program.target.segments.push_back(TargetSegment{});
    }

    if (loaded.IrCutParam) {
        const IrCutStateRecord& c = images.IrCutState;
        auto& w = program.irWindow;
        // Each cut that is not finite falls back to its own default, so one damaged number does
        // not cost the others.
        const IrWindowParams defaults;
        w.automatic = c.AutoWindow != 0;
        w.start0 = cutOfStored(c.WindowStart0, defaults.start0), w.stop0 = cutOfStored(c.WindowStop0, defaults.stop0);
        w.start1 = cutOfStored(c.WindowStart1, defaults.start1), w.stop1 = cutOfStored(c.WindowStop1, defaults.stop1);
        w.taperPercent = taperOfStored(c.TaperPercent);
        // What the engine cut the same response to last time, shown until it cuts it again.
        w.autoStart0 = cutOfStored(c.AutoWindowStart0, defaults.autoStart0);
        w.autoStop0 = cutOfStored(c.AutoWindowStop0, defaults.autoStop0);
        w.autoStart1 = cutOfStored(c.AutoWindowStart1, defaults.autoStart1);
        w.autoStop1 = cutOfStored(c.AutoWindowStop1, defaults.autoStop1);
        w.autoTaperPercent = taperOfStored(c.AutoTaperPercent);
    }

    // Ten default bands, used for magnitude and phase alike when their file was not read. A set
    // built from a file takes its band count from the record instead.
    const CorrRangeSettings defaults = [] {
        CorrRangeSettings c;
        c.bands.assign(10, CorrBand{});
        return c;
    }();
    if (loaded.MagnCorr) program.corrRangeMagn = correctionOf(images.MagnCorr.Range);
    else program.corrRangeMagn = defaults, images.MagnCorr.BandRows.LastRow = -1;
    if (loaded.PhaseCorr) program.corrRangePhase = correctionOf(images.PhaseCorr.Range);
    else program.corrRangePhase = defaults, images.PhaseCorr.BandRows.LastRow = -1;

    // Set on each start, whether or not a FIR file was read; the branch below does not touch it.
    program.firOptions.highFrequency = 18000.0;
    if (loaded.ZazFir) {
        const ZazFirStateRecord& f = images.ZazFirState;
        auto& o = program.firOptions;
        o.taps = f.Taps, o.latencyMs = f.LatencyMs;
        o.minimumPhase = f.MinPhase != 0, o.linearPhase = f.LinearPhase != 0, o.autoLatency = f.AutoLatency != 0;
        o.minimizeLatency = f.MinLatency != 0, o.minimizeError = f.MinError != 0;
    }
    if (loaded.ZazIir) {
        const ZazIirStateRecord& i = images.ZazIir.Record;
        auto& o = program.iirOptions;
        o.sampleRate = i.SampleRate, o.count = i.FilterCount, o.maxGain = i.MaxGain, o.minGain = i.MinGain;
        state.ResetUnusedFilters = images.ZazIir.ResetUnusedFilters;
    }
    if (loaded.Param) {
        program.mode = images.ParamState.ZazMode;
        program.correctionType = images.ParamState.CorrType;
        program.maxBoost = images.ParamState.MaxBoost;
    }

    state.CurTargetPeq = state.CurPostPeq = 0;
    // Has to follow the FIR branch, because the limit is derived from the taps just loaded.
    state.MaxLatencyMs = maxLatencyMs(program.firOptions.taps);

    // The copy is taken last so that it carries everything set above; from then on only the filter
    // lists are exchanged.
    ZazSetupParams start = program;
    start.target.filters = std::move(startTarget);
    start.postEq.filters = std::move(startPost);
    return start;
}

void startGridTables(const StateImages& images, std::string_view offText, CorrectionState& state,
                     ZazGridTables& tables) {
    // The rows are the target and post EQ the engine computes with, whatever the preset lists
    // hold now: only the preset they are named after is looked up again.
    tables.TabEQTarget = makeGridTable(9);
    tables.TabTargetSeg = makeGridTable(39);
    copyStoredRows(images.Peq.EqRows, tables.TabEQTarget, true);
    copyStoredRows(images.Peq.SegRows, tables.TabTargetSeg, true);
    const int16_t target = presetNow(state.TargetPresetList, images.Peq.PresetIndex, images.Peq.PresetName);
    if (target >= 0) {
        state.TargetPresetIndex = target;
        // Indexes 0 and 1 are the built-in FLAT and AUTO and are their own kind; every later entry
        // is kind 2, so index 5 gives kind 2.
        state.TargetKind = target > 1 ? 2 : target;
        state.TargetPresetModified = images.Peq.TargetModified;
    } else {
        // The preset's file is gone: the target stands as an edit of the base it was drawn on
        // (AUTO for a file of the automatic kind, FLAT for the others), so that the next edit
        // hands the engine the same kind and a save names no other preset.
        const int32_t base = images.Peq.Header.TargetBase;
        // A stored base of 2 gives index 0 with kind 2, a combination that the lookup branch above
        // never produces.
        state.TargetPresetIndex = base == 1 ? 1 : 0;
        state.TargetKind = int16_t(base == 1 ? 1 : base == 0 ? 0 : 2);
        state.TargetPresetModified = -1;
    }

    tables.TabEQpostTarget = makeGridTable(9);
    copyStoredRows(images.PostPeq.PostRows, tables.TabEQpostTarget, true);
    const int16_t post = presetNow(state.PostPresetList, images.PostPeq.PresetIndex, images.PostPeq.PresetName);
    // A post preset that is gone falls back to entry 0 but is marked as modified, since the copied
    // rows need not match that entry.
    state.PostPresetIndex = post >= 0 ? post : int16_t(0);
    state.PostPresetModified = post >= 0 ? images.PostPeq.PostTargetModified : int16_t(-1);

    const auto smoothing = [offText](const SmoothState& saved, ZazGridTable& table) {
        table = makeGridTable(30);
        if (saved.Rows.LastRow != -1) {
            copyStoredRows(saved.Rows, table, false);
        } else {
            // The default is one row over 0 to 24000 Hz with the caller's text for no smoothing,
            // added, enabled and selected.
            table.Rows[0] = {"0", "24000", std::string(offText), -1, -1, -1};
            table.LastRow = 0;
        }
    };
    smoothing(images.SmoothMagn, tables.TabSmoothMagn);
    smoothing(images.SmoothPhase, tables.TabSmoothPhase);

    // The automatic table begins blank whatever was stored; only the user's own table has saved
    // rows.
    const auto bands = [](const CorrState& saved, ZazGridTable& table, ZazGridTable& automatic) {
        table = makeGridTable(9);
        automatic = makeGridTable(9);
        if (saved.BandRows.LastRow != -1) {
            copyStoredRows(saved.BandRows, table, false);
        } else {
            table.Rows[0] = {"1000", "1/3", "100", -1, -1, -1};
            table.LastRow = 0;
        }
    };
    bands(images.MagnCorr, tables.TabZAZMagn, tables.TabAutoZAZMagn);
    bands(images.PhaseCorr, tables.TabZAZPhase, tables.TabAutoZAZPhase);
    tables.TabIIRZaz = makeGridTable(49);
}

void captureStateImages(const CorrectionState& state, const ZazGridTables& tables, int16_t modelVariant,
                        StateImages& images) {
    const ZazSetupParams& s = state.ZazSetup;
    images.DeviceState.ModelVariant = modelVariant;
    images.ParamState = {s.mode, s.correctionType, s.maxBoost};

    const auto& w = s.irWindow;
    // These records are filled by position, and the two windows are interleaved with their
    // automatic cuts. Swapping two of the doubles still compiles, so the order must follow the
    // record's declaration.
    images.IrCutState = {flagOf(w.automatic), w.start0, w.stop0, w.autoStart0, w.autoStop0, w.start1, w.stop1,
                         w.autoStart1, w.autoStop1, double(w.taperPercent), double(w.autoTaperPercent)};

    const auto& f = s.firOptions;
    images.ZazFirState = {f.taps, f.latencyMs, flagOf(f.minimumPhase), flagOf(f.linearPhase), flagOf(f.autoLatency),
                          flagOf(f.minimizeLatency), flagOf(f.minimizeError)};
    const auto& i = s.iirOptions;
    images.ZazIir = {{int32_t(i.sampleRate), i.count, i.maxGain, i.minGain}, state.ResetUnusedFilters};

    PeqState& peq = images.Peq;
    peq.Header = {-1, s.target.level, s.target.kind};
    // Writes every filter slot of the image; slots past the live list are reset so that no older
    // filter remains in them.
    for (size_t k = 0; k < peq.Filters.size(); ++k)
        peq.Filters[k] = k < s.target.filters.size() ? recordOf(s.target.filters[k]) : PeqFilterRecord{};
    peq.EqRows = tables.TabEQTarget;
    peq.SegRows = tables.TabTargetSeg;
    peq.TargetModified = state.TargetPresetModified;
    peq.PresetIndex = state.TargetPresetIndex;
    peq.PresetName = entryOf(state.TargetPresetList, state.TargetPresetIndex);
    // Emptied first because the loop appends; a second capture into the same images would
    // otherwise double the curve.
    peq.StoredTargetCurve = {};
    for (const auto& segment : s.target.segments)
        peq.StoredTargetCurve.a.push_back(segment.start), peq.StoredTargetCurve.b.push_back(segment.stop),
            peq.StoredTargetCurve.c.push_back(segment.slope);
    // A target without segments is stored as one entry starting at -1, so the arrays are never
    // written empty.
    if (peq.StoredTargetCurve.a.empty()) peq.StoredTargetCurve = {{-1.0}, {0.0}, {0.0}};

    PostPeqState& post = images.PostPeq;
    for (size_t k = 0; k < post.Filters.size(); ++k)
        post.Filters[k] = k < s.postEq.filters.size() ? recordOf(s.postEq.filters[k]) : PeqFilterRecord{};
    post.PostRows = tables.TabEQpostTarget;
    post.PostTargetModified = state.PostPresetModified;
    post.PresetIndex = state.PostPresetIndex;
    post.PresetName = entryOf(state.PostPresetList, state.PostPresetIndex);

    // Pairs the engine's values with the user's live table. The automatic tables are not stored.
    images.MagnCorr = {recordOf(s.corrRangeMagn), tables.TabZAZMagn};
    images.PhaseCorr = {recordOf(s.corrRangePhase), tables.TabZAZPhase};
    images.SmoothMagn = {arraysOf(s.smoothingMagn), tables.TabSmoothMagn};
    images.SmoothPhase = {arraysOf(s.smoothingPhase), tables.TabSmoothPhase};
}

}  // namespace zaz::state
