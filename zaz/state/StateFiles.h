#pragma once
#include "zaz/state/GridTables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

// The thirteen state files of the room-EQ program's Tmp folder: their records, the images the
// program keeps of them, and their bytes. A file is a 16-bit marker and one record, little-endian,
// no padding; the correction files carry the same records. Reading is bounded and checked: a file
// that is short, has another marker or holds a value the program could not have written reads as
// missing and leaves the image as it was. File access itself is the caller's. No Qt.
namespace zaz::state {

enum class StateFile : int16_t {
    Device, Param, IrCutParam, ZazFir, ZazIir, Peq, PostPeq, MagnCorr, PhaseCorr, SmoothMagn, SmoothPhase, Extra, Asio
};
inline constexpr int kStateFileCount = 13;
const char* stateFileName(StateFile file);  // "Device.tmp" ...
int16_t stateFileMarker(StateFile file);
// The order in which the close writes them.
extern const std::array<StateFile, kStateFileCount> kSaveOrder;

struct DeviceStateRecord {
    int16_t PlotView = 0;  // 0..2: one to three plots
    int16_t Spare1 = 0, Spare2 = 0;
    int16_t LatencySamples = 0;
    int16_t ShowCorrCurveMagn = 0, ShowCorrCurvePhase = 0;  // the correction curves shown (-1)
    int16_t ModelVariant = 0;
    bool operator==(const DeviceStateRecord&) const = default;
};

struct ParamStateRecord {
    int32_t ZazMode = 0;
    int32_t CorrType = 0;
    double MaxBoost = 20.0;
    bool operator==(const ParamStateRecord&) const = default;
};

struct IrCutStateRecord {
    int16_t AutoWindow = -1;
    double WindowStart0 = -0.02, WindowStop0 = 0.1, AutoWindowStart0 = 0, AutoWindowStop0 = 0;
    double WindowStart1 = -0.005, WindowStop1 = 0.005, AutoWindowStart1 = 0, AutoWindowStop1 = 0;
    double TaperPercent = 25, AutoTaperPercent = 0;
    bool operator==(const IrCutStateRecord&) const = default;
};

struct ZazFirStateRecord {
    int32_t Taps = 512;
    double LatencyMs = 5.0;
    int16_t MinPhase = 0, LinearPhase = 0, AutoLatency = -1, MinLatency = -1, MinError = -1;
    bool operator==(const ZazFirStateRecord&) const = default;
};

struct ZazIirStateRecord {
    int32_t SampleRate = 48000, FilterCount = 10;
    double MaxGain = 15.0, MinGain = -15.0;
    bool operator==(const ZazIirStateRecord&) const = default;
};

struct TargetHeaderRecord {
    int16_t TargetOn = -1;
    double TargetLevel = 0.0;
    int32_t TargetBase = 0;  // 0 FLAT, 1 AUTO, 2 a preset file's own
    bool operator==(const TargetHeaderRecord&) const = default;
};

struct PeqFilterRecord {
    int16_t Enabled = 0;
    int32_t FilterType = 0;
    double Frequency = 1000.0, Gain = 0.0, Q = 0.5;
    bool operator==(const PeqFilterRecord&) const = default;
};

struct CorrStateRecord {
    int16_t Enabled = -1, AutoRange = -1, AutoBands = 0;
    double MinFreq = 300.0, MaxFreq = 8000.0;
    std::array<std::array<double, 3>, 10> Bands{};  // frequency Hz, amount 0..1, bandwidth octaves
    bool operator==(const CorrStateRecord&) const = default;
};

// Three arrays of equal length: a curve of segments or of smoothing ranges.
struct ThreeArrays {
    std::vector<double> a, b, c;
    bool operator==(const ThreeArrays&) const = default;
};

struct PeqState {
    TargetHeaderRecord Header;
    std::array<PeqFilterRecord, 10> Filters{};
    ZazGridTable EqRows = makeGridTable(9), SegRows = makeGridTable(39);
    int16_t TargetModified = 0;
    int16_t PresetIndex = 0;
    std::string PresetName;
    ThreeArrays StoredTargetCurve{{-1.0}, {0.0}, {0.0}};  // start Hz, stop Hz, slope dB/oct
    bool operator==(const PeqState&) const = default;
};

struct PostPeqState {
    std::array<PeqFilterRecord, 10> Filters{};
    ZazGridTable PostRows = makeGridTable(9);
    int16_t PostTargetModified = 0;
    int16_t PresetIndex = 0;
    std::string PresetName;
    bool operator==(const PostPeqState&) const = default;
};

struct CorrState {
    CorrStateRecord Range;
    ZazGridTable BandRows = makeGridTable(9);
    bool operator==(const CorrState&) const = default;
};

struct SmoothState {
    ThreeArrays Ranges{{0.0}, {24000.0}, {0.0}};  // start Hz, stop Hz, width octaves
    ZazGridTable Rows = makeGridTable(30);
    bool operator==(const SmoothState&) const = default;
};

struct ZazIirState {
    ZazIirStateRecord Record;
    int16_t ResetUnusedFilters = 1;  // 1 on, 0 off
    bool operator==(const ZazIirState&) const = default;
};

// The program's images of its state files, alive for the whole run. DeviceState is at the same
// time the live record of the plot view and the correction curves shown.
struct StateImages {
    DeviceStateRecord DeviceState;
    ParamStateRecord ParamState;
    IrCutStateRecord IrCutState;
    ZazFirStateRecord ZazFirState;
    ZazIirState ZazIir;
    PeqState Peq;
    PostPeqState PostPeq;
    CorrState MagnCorr, PhaseCorr;
    SmoothState SmoothMagn, SmoothPhase;
    std::string SavedSessionName;                         // extra.tmp
    std::array<int16_t, 3> AsioSelection{-1, -1, -1};     // driver, input, output
    bool operator==(const StateImages&) const = default;
};
StateImages& stateImages();
void resetStateImages();

// The bytes of one file from its image (marker first).
std::vector<uint8_t> encodeStateFile(StateFile file, const StateImages& images);
// Reads one file's bytes into its image; false (image untouched) when the marker differs or the
// content is short or damaged. Bytes after the record are not read, except by extra.tmp, whose
// name runs to the end.
bool decodeStateFile(StateFile file, std::span<const uint8_t> bytes, StateImages& images);

// A correction file carries the records of the correction's files (Device to SmoothPhase) with
// two differences: the target curve's and the smoothing ranges' arrays are counted by a 32-bit
// upper bound, and the ZazIir record leaves its reset-unused flag to the file's end.
enum class RecordForm { StateFile, CorrectionFile };
// One record without its marker, appended to `out`.
void encodeStateRecord(StateFile file, const StateImages& images, RecordForm form, platform::ByteWriter& out);
// One record without its marker, read from `in` at its position; false (image untouched) as
// decodeStateFile. In the correction file's form ZazIir keeps the image's reset-unused flag.
bool decodeStateRecord(StateFile file, platform::ByteReader& in, RecordForm form, StateImages& images);

// The largest a state file may be to be read at all.
inline constexpr int64_t kMaxStateFileBytes = 1 << 20;

}  // namespace zaz::state
