#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a unit can hold, field by field, for the SAT and SUB parameter images (record layout), the
// info block and the group values a group gives its members. Load Project, the program loads and
// Restore judge what comes from outside by this one table, and Save Project and Save Program refuse
// what it refuses. A block read from a unit is never judged: the unit is the truth,
// and a value it holds beyond a control is shown at the control's end and kept until changed.
//
// The ranges are the units' own, wider than a control's where a unit is known to keep more than
// its control offers: level codes to 255 (source and channel gains), loudness to the 7 bits its
// byte has for it, the room correction's percentage, the noise generator's level code, the
// compressor ratio's 33:1 that the typed entry converts to, output delays past the 40 ms and 47
// steps of their controls, a SUB's dynamics codes past their lists and its pass filters' frequencies
// below 20 Hz and above 20000 Hz, input FIR tap counts up to the 1024 taps an input set holds, and
// unequal makeup gains with the L/H link on. A type byte takes only the types its lists offer or its
// filters design (never the crossover list's two "---" entries). Bytes every value of which means
// something (switch and source bits, locks, mutes and polarities, which the windows read as on for
// any value but 0, names, bytes carried unchanged) have no range.
namespace common::UnitValues {

// How a window shows a field's value, so that a refusal can name it as the user knows it.
enum class Shown : uint8_t {
    Number,     // as it stands
    Level,      // a level code in dB
    Percent,
    Ms,         // whole milliseconds
    Steps,      // 1/48 ms
    Hz,
    Taps,
    TenthsDb,   // tenths of a dB
    HundredthsDb,
    CompDb,     // code / 5 - 40 dB
    PeqGainDb,  // code / 2 - 15 dB
    NoiseDb,    // code - 50 dB
    Shape,      // a PEQ type code
    FilterType, // a crossover or HP/LP type code
    Index,      // a position in a list of times or levels
};

// What a field is, as the control that sets it: a refusal names it in the user's words.
enum class Setting : uint8_t {
    Image,  // the image as a whole (one too short)
    SourceGain, Gain, Delay, DelayFine,
    GateThreshold, GateAttack, GateRelease, LoudnessHigh, LoudnessLow,
    InputFilterType, InputFilterFrequency,
    BandShape, BandFrequency, BandQ, BandGain,
    FirTaps,
    CompThreshold, CompRatio, CompKnee, CompRelease, CompAttack, CompMakeup,
    HighPassType, HighPassFrequency, LowPassType, LowPassFrequency,
    LimThreshold, LimRelease, LimAttack, HardLimiter, MakeupGain, MakeupGainHundredths,
    FirLowPassFrequency, FirHighPassFrequency, FirWindow, MirHighPassType, MirLowPassType,
    MakeupLink, RoomCorrection, XoverMode,
    LanMode, WlanOn, WlanMode, WlanSsidLength, WlanSecurity, WlanKeyLength,
    ApOn, ApSsidLength, ApSecurity, ApKeyLength,
    NoiseOn, NoiseType, NoiseLevel,
    SleepOn, SleepTime, StandbyOn, StandbyTime,
    GroupGain, GroupDelay, GroupDelayFine, GroupBandShape, GroupBandFrequency, GroupBandQ, GroupBandGain,
    GroupMute,
    SpeakerLoad, PowerLimiter,
};

// Where a user sets a field: a page of the unit's edit window, the row above its pages, its
// settings window, or the window of its group.
enum class Place : uint8_t {
    EditWindow,
    InputPage,     // a SAT's or a SUB's INPUT
    LowPage,       // a SAT's output 1
    HighPage,      // a SAT's output 2
    RoomEqPage,
    PreXoverPage,
    OutputPage,    // a SUB's OUTPUT
    Settings,
    Group,
};

// The top of the group gain offset, +12 dB: the MASTER fader's top.
constexpr int kGroupGainCodeLast = 191;

// The whole milliseconds a channel's delay control takes (channel 0 the input, then the outputs).
constexpr int satDelayLastMs(int channel) { return channel == 0 ? 300 : 40; }
constexpr int subDelayLastMs(int channel) { return channel == 0 ? 200 : 40; }
// The whole milliseconds a group delay takes: what a SAT keeps (the L/R delay) and the SUB's.
constexpr int groupDelayLastMs(bool sat) { return sat ? 70 : 249; }

struct Field {
    std::string name;   // "input gain", "PEQ band 34 of the input Q"
    int at = 0;         // the value's byte; of a two-byte value the high one
    int low = -1;       // the low byte of a two-byte value, -1 for one byte
    int scale = 256;    // a two-byte value is byte at x scale + byte low
    uint8_t mask = 0xFF;  // the bits that carry the value (a switch bit aside)
    int first = 0, last = 255;
    Shown shown = Shown::Number;
    uint32_t refused = 0;  // values below 32 within first..last that the field still refuses, one bit each
    Place place = Place::EditWindow;
    Setting setting = Setting::Image;
    // The channel: 0 the input, then the outputs (a speaker load's way); of a group's own delay 0
    // L/R, 1 SUB; -1 none.
    int8_t channel = -1;
    int8_t band = 0;  // a band or source as its page numbers it, from 1; 0 none
};

struct Fault {
    std::string field;  // the field's name
    int at = -1;        // its byte in the image, -1 outside one
    int value = 0;      // as the field takes it (two-byte values whole, the switch bit aside)
    Shown shown = Shown::Number;
    Place place = Place::EditWindow;  // where the user sets it
    Setting setting = Setting::Image;
    int8_t channel = -1;
    int8_t band = 0;
    bool operator==(const Fault&) const = default;
};

// The value of `field` in `image`.
int valueOf(const Field& field, std::span<const uint8_t> image);
// The first field of `fields` whose value in `image` lies beyond its range.
std::optional<Fault> firstFault(std::span<const Field> fields, std::span<const uint8_t> image);
// Every field of `fields` whose value in `image` lies beyond its range, in the order of `fields`.
std::vector<Fault> faults(std::span<const Field> fields, std::span<const uint8_t> image);
// `value` judged as the value of `field`.
std::optional<Fault> judge(const Field& field, int value);
// Whether `value` (its field's bits alone) is one a unit can hold in the one-byte field of `fields`
// at byte `at`; true for a byte no such field ranges.
bool holds(std::span<const Field> fields, int at, int value);

// Every range-bearing field of a SAT parameter image in record layout on a unit of `kind` (kinds
// 6 and 7 have no makeup gain and no L/H link: their bytes carry whatever they hold).
const std::vector<Field>& satFields(int kind);
const std::vector<Field>& subFields();
// The info block's fields on a SAT (`sat`) or a SUB. A SAT keeps at most 70 ms of group delay.
const std::vector<Field>& infoFields(bool sat);

std::optional<Fault> firstSatFault(std::span<const uint8_t> record, int kind);
std::optional<Fault> firstSubFault(std::span<const uint8_t> image);
std::optional<Fault> firstInfoFault(std::span<const uint8_t> info, bool sat);
// Every value of an image beyond its field's range; an image too short is one fault.
std::vector<Fault> satFaults(std::span<const uint8_t> record, int kind);
std::vector<Fault> subFaults(std::span<const uint8_t> image);
std::vector<Fault> infoFaults(std::span<const uint8_t> info, bool sat);

// Blocks as a unit sends them (reads, backups): an info block, of which a SAT's group delay is
// taken as the editor keeps it (at most 70 ms), and a parameter image in device layout of a unit
// of `kind` (1 a SUB).
std::optional<Fault> firstInfoFaultAsSent(std::span<const uint8_t> info, bool sat);
std::optional<Fault> firstParamsFaultAsSent(std::span<const uint8_t> params, int kind);

// Each value of `image` beyond its field's range folded into it (first + value mod the range's
// width), the switch bits kept: a byte pattern made into one a unit can hold, its bytes still
// differing from their neighbours where they did.
void foldIntoRanges(std::span<uint8_t> image, std::span<const Field> fields);

// The values a group record holds for its members; the EQ and gain take the info block's fields.
struct GroupValues {
    uint8_t mute = 0;
    uint8_t gainOffset = 0;
    uint8_t satDelay[3]{};  // b, c, d as the LEFT and RIGHT members hold it
    uint8_t subDelay[3]{};  // as the SUB member holds it
    uint8_t eqType[5]{}, eqFreqHigh[5]{}, eqFreqLow[5]{}, eqQ[5]{}, eqGain[5]{};
};
std::optional<Fault> firstGroupFault(const GroupValues& group);
// Every value of the group beyond what its members hold: gain and EQ once, the delay as the L/R
// members and as the SUB member hold it.
std::vector<Fault> groupFaults(const GroupValues& group);

}  // namespace common::UnitValues
