#pragma once
#include "platform/audio/ZazSetupParams.h"
#include "zaz/state/GridTables.h"
#include "zaz/state/StateFiles.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The correction the room-EQ program sets up, as one set below every view: what the start builds
// from the state files, what the panels edit and hand to the engine part by part, and what the
// close writes back. No Qt.
namespace zaz::state {

using platform::audio::IrWindowParams;
using platform::audio::ZazSetupParams;

// The frequencies the PEQ filters sit at until a file or the user moves them.
inline constexpr std::array<double, 10> PeqDefaultFrequencies{31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

struct CorrectionState {
    // The program's set: its target filters are the target PEQs, its post filters the post PEQs,
    // its bands the correction bands, its smoothing rows the smoothing arrays, its target segments
    // the target curve. Created by the start, edited in place for the whole run.
    ZazSetupParams ZazSetup;
    int16_t ResetUnusedFilters = 1;  // 1: the IIR filters the design leaves unused are reset
    int16_t CurTargetPeq = 0, CurPostPeq = 0;
    double MaxLatencyMs = 9.7;  // ms, the most latency the FIR taps allow
    // The target and post-EQ presets: the lists as the folders gave them, the chosen entries and
    // whether the curve was edited since.
    std::vector<std::string> TargetPresetList{"FLAT", "AUTO"}, PostPresetList{"FLAT"};
    int16_t TargetPresetIndex = 0, TargetKind = 0, TargetPresetModified = 0;
    int16_t PostPresetIndex = 0, PostPresetModified = 0;
};
CorrectionState& correctionState();
void resetCorrectionState();

// Which of the eleven correction state files the start read whole.
struct LoadedStateFiles {
    bool Device = false, Peq = false, PostPeq = false, SmoothMagn = false, SmoothPhase = false, IrCutParam = false,
         MagnCorr = false, PhaseCorr = false, ZazFir = false, ZazIir = false, Param = false;
};

// The largest FIR latency `taps` allow, ms to one decimal.
double maxLatencyMs(int32_t taps);

// A taper as a file stores it (a Double, percent) as the window takes it: whole percent, halves to
// even, within 0..100; not a number gives 0.
int taperOfStored(double percent);
// A cut start or stop as a file stores it (s, around the peak): within a second either side, which
// holds every window the panel allows; one that is not finite gives `fallback`.
inline constexpr double kMostCutSeconds = 1.0;
double cutOfStored(double seconds, double fallback);

// Builds the program's set from the images of the files that were read and the defaults for the
// rest, and answers the set the engine is started with: the same, except that its PEQ filters are
// all on and, without a post-EQ file, sit at 100, 300, ..., 1900 Hz. A file not read also drops
// the stored rows of its grid tables; the device image gets three plots (and `modelVariant`)
// when not read, and the correction curves are never shown after a start.
ZazSetupParams startCorrectionSets(StateImages& images, const LoadedStateFiles& loaded, int16_t modelVariant,
                                   CorrectionState& state);

// The grid tables as the start shows them: the stored rows where the images hold some (the
// target's and the post EQ's only while their preset is still the one stored), else each grid's
// default rows. Sets the preset indexes and the target kind from the lists in `state`.
void startGridTables(const StateImages& images, std::string_view offText, CorrectionState& state,
                     ZazGridTables& tables);

// The images as the close writes them: from the program's set, the live tables and the presets.
void captureStateImages(const CorrectionState& state, const ZazGridTables& tables, int16_t modelVariant,
                        StateImages& images);

}  // namespace zaz::state
