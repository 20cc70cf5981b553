#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// What the parameter families of every device kind share about their values: the fader scales
// and the texts of the dynamics, gain and delay fields, the typed entries and what they refuse,
// the delay unit, and the calls the families make of the windows above them. No device is
// written here; the kinds' procedures store and send.
namespace editor::FamilyValues {

// The fader position of a stored index (maximum - index), held within 1..maximum so that a
// device byte out of range shows the nearest end.
int16_t positionOfIndex(int index, int16_t maximum);
// What a control gives for the value it shows: the stored value itself while the control still
// stands where showing that value put it (`placedAt`), else the control's own value. A value a unit
// holds beyond the control's travel, or beyond what any table says a unit holds, is shown at its
// nearest end, and showing it must not change it: only a move of the control does.
int keptUnlessMoved(int stored, int placedAt, int standsAt, int controlValue);
// A typed value into its byte (the bits of `mask`) before the control that shows it is sent: what
// the user types replaces a value beyond the control's travel even where the control, already at
// its end, does not move.
void storeTyped(uint8_t& byte, int index, uint8_t mask = 0xFF);

// The user's decimal separator, no trailing zeros: -39.8, 0, 12, 0.1.
QString decimalText(double value);

// ---- Noise generator ---------------------------------------------------------------------------

constexpr int16_t kNoiseLevelMax = 40;  // level code: -10 dB; the code is the level + 50 dB

// ---- Noise gate ---------------------------------------------------------------------------------

constexpr std::array<int16_t, 3> kGateSliderMax{7, 26, 17};  // threshold, attack, release
QString gateText(int16_t k, int index);  // the table entry, index held within the table

// ---- Compressors --------------------------------------------------------------------------------

// Fields in the order of the faders: threshold, ratio, knee, release, attack, makeup.
constexpr std::array<int16_t, 6> kCompSliderMax{201, 31, 101, 30, 49, 121};
QString compText(int field, int index);

// How a window shows the AUTO switches of a compressor: lamp k (0 AUTO CMP, 1 AUTO KNEE, 2 AUTO
// MAKEUP), the two switches that AUTO CMP brings, the knee field, the makeup caption.
struct AutoSwitchDisplay {
    std::function<void(int16_t k, bool lit)> paintSwitch;
    std::function<void(bool visible)> showSubSwitches;
    std::function<void(bool enabled)> enableKnee;
    std::function<void(const QString& caption)> setMakeupCaption;
};
// Lamp k from the switch byte.
void showAutoSwitchLamp(const AutoSwitchDisplay& display, uint8_t switches, int16_t k);
// What switch k does to the knee field and the makeup caption.
void showAutoSwitchEffect(const AutoSwitchDisplay& display, uint8_t switches, int16_t k);
// Switch k with its effects; AUTO CMP shows or hides the other two and shows all three.
void showAutoSwitches(const AutoSwitchDisplay& display, uint8_t switches, int16_t k);

// ---- Peak limiters ------------------------------------------------------------------------------

// Threshold, release, attack.
constexpr std::array<int16_t, 3> kLimSliderMax{201, 21, 37};
QString limText(int field, int index);

// ---- Gain, loudness and source gains --------------------------------------------------------------

constexpr int16_t kGainFaderMax = 192;       // position 1 is +12 dB (code 191), the bottom is off
constexpr int16_t kLoudnessSliderMax = 101;  // position p is 101 - p percent
constexpr int16_t kSourceGainMax = 131;      // the up-downs' top code, 0 dB
QString gainText(int code);                  // the level code as the fader's text
// A group gain offset code as its label shows it; no value for code 131, no offset.
std::optional<QString> groupGainOffsetText(uint8_t code);
// An input gain code on the device's member fader of every group window in use that holds it.
void paintGroupMemberGain(int16_t device, uint8_t code);

// ---- Delay --------------------------------------------------------------------------------------

// Whole milliseconds and fine steps of 1/48 ms.
struct DelaySteps {
    int16_t whole = 0;
    int16_t fine = 0;
    bool operator==(const DelaySteps&) const = default;
};
constexpr int16_t kDelayFineMax = 47;  // the fine up-down's top: 47/48 ms
// A delay's three bytes at `at` of `image` as its up-downs and text show it: whole milliseconds up
// to `wholeLimit`, fine steps up to 47. A delay a unit holds beyond them shows at their end.
DelaySteps shownDelay(const uint8_t* image, const std::array<int, 3>& at, int wholeLimit);
// A delay into its three bytes at `at` of `image` (whole milliseconds high and low, fine steps).
void storeDelay(uint8_t* image, const std::array<int, 3>& at, DelaySteps delay);
// What the up-downs give for the delay they show: the bytes as they are while the up-downs still
// stand where showing them put them (`placed`), so a delay a unit holds beyond their travel stays,
// else the up-downs' delay.
void takeShownDelay(uint8_t* image, const std::array<int, 3>& at, DelaySteps placed, DelaySteps controls);
// The delay as the window shows it, cut (not rounded) to 1 us, or to 1 mm with `unit` 1 (metres).
QString delayText(DelaySteps delay, int16_t unit);
// A group delay offset (info bytes b, c, d from `offset`) as its label shows it: empty for no
// offset, else "+" and the offset in the unit.
QString groupDelayOffsetText(const uint8_t* offset, int16_t unit);
// What a typed delay may reach: in milliseconds, in metres, whole milliseconds; whether fine
// steps that round up to 48 carry into the next millisecond or stay at 47.
struct DelayLimits {
    double milliseconds = 0;
    double metres = 0;
    int16_t whole = 0;
    bool carryFine = true;
};
// A typed delay in the unit (text after its first space ignored), limited and quantised to whole
// steps; no value when the text is not a number.
std::optional<DelaySteps> DelayEntry(const QString& text, const DelayLimits& limits, int16_t unit);
// Word 38 of the device's view record: 1 metres, anything else milliseconds.
int16_t storedDelayUnit(int16_t device);
int16_t delayUnit(int16_t device);  // 0 milliseconds, 1 metres
// The caption of both unit labels for the device's unit, in the user's language.
QString delayUnitCaption(int16_t device);

// ---- Typed entries ------------------------------------------------------------------------------

// What a typed entry gives: the index to take and, when the text was clamped, the text the field
// shows before it is applied. No value: the text is not a number or lies outside what the field
// can hold; the window shows the wrong-value message and puts the stored value back.
struct Entry {
    int16_t index = 0;
    std::optional<QString> clampedText;
};
std::optional<double> parseEntryNumber(const QString& text);  // trimmed; the user's separator or "."
std::optional<Entry> NoiseLevelEntry(const QString& text);    // index = level code 0..40
std::optional<Entry> GateEntry(int16_t k, const QString& text);
std::optional<Entry> CompressorEntry(int field, const QString& text);
std::optional<Entry> LimiterEntry(int field, const QString& text);
// A typed gain in dB for the gain fader (index = level code 0..191, held within -90.5..12 dB)
// and for a source gain (0..131, held within -90.5..0 dB).
std::optional<Entry> InputGainEntry(const QString& text);
std::optional<Entry> SourceGainEntry(const QString& text);
// A typed loudness percentage: held within 0..100, the whole part taken.
std::optional<Entry> LoudnessEntry(const QString& text);
// The wrong-value message of the entries, in the user's language; some entries name what is
// wrong in their Chinese text, the English one stays "Wrong value".
void ShowWrongValue();
void ShowWrongValue(const QString& chineseText);

// What the parameter families need from the layers above them; the main window installs these.
struct Hooks {
    // The device's firmware as one number (v0.3.5 = 35); 0 when unknown.
    std::function<int32_t(int16_t device)> firmwareVersion = [](int16_t) { return 0; };
    // The delay unit word of the device's view record: 0 milliseconds, 1 metres.
    std::function<int16_t(int16_t device)> delayUnit = storedDelayUnit;
    // The group windows install these once they exist: the fader of `role` (0 LEFT, 1 RIGHT,
    // 2 SUB) on group g's window, and the recomputation of every group window's mute picture.
    std::function<void(int16_t group, int16_t role, int16_t position, const QString& text)> paintGroupGain =
        [](int16_t, int16_t, int16_t, const QString&) {};
    std::function<void()> refreshGroupMuteState = [] {};
};
Hooks& hooks();

}  // namespace editor::FamilyValues
