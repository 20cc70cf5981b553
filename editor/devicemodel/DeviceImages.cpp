/*
 * Holds the editor's copies of device settings in one static State and moves bytes between them
 * and a single transfer buffer. After a read, the start of TransferBuffer is unpacked into the
 * copy a selector names; before a write, a pack puts a copy there. SAT parameters change layout on
 * the way, SAT info has its group delay limited, and SUB data passes byte for byte. Info and
 * parameters both start at buffer index 0, so one block must be used before the next replaces it.
 * The factory setters write the same copies directly. Nothing here takes a lock, so callers must
 * order access from several threads.
 */
#include "editor/devicemodel/DeviceImages.h"

#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FactorySecrets.h"
#include "editor/devicemodel/ValueTables.h"

#include <algorithm>
#include <cstring>

namespace editor::DeviceImages {
namespace {

// Kept apart from g_state, so reset() leaves installed hooks in place; only resetHooks() puts the
// defaults back.
Hooks g_hooks;

// Slot 0 passes as well as 1 to 24, so a caller using 0 reads and writes real storage, the entry
// meant to stay empty.
bool validDevice(int16_t device) { return device >= 0 && device < kDeviceSlots; }

// Does no range check of its own. Callers in this file first test the device with validDevice() or
// through a non-null copy pointer; a new caller must do the same.
int16_t kindOf(int16_t device) { return int16_t(Devices::record(device).Kind); }

// Device addresses of the info-block fields, in the order of InfoOffset.
namespace Info = common::Info;
namespace SatParam = common::SatParam;
namespace SubParam = common::SubParam;
// The enum values are used as indexes, so an entry moved here without moving its enumerator
// silently points at another field. The two SAT-only entries must stay last, because the SUB table
// is made from the first 25. An initializer left out would still compile and leave a zero address
// at the end.
constexpr std::array<int32_t, kSatInfoOffsetCount> kSatInfoOffsets = {
    Info::FirmwareDigits, Info::Name, Info::Unused21, Info::LanMode, Info::WlanEnable,
    Info::ApEnable, Info::CurrentProgram, Info::AdminPassword, Info::ProjectFlag,
    Info::Unused210, Info::UserPassword, Info::GuiLock, Info::PanelLock, Info::RecallMode,
    Info::Unused221, Info::NoiseOn, Info::SleepEnable, Info::SleepTime, Info::StandbyEnable,
    Info::StandbyTime, Info::GroupGain, Info::GroupDelay, Info::GroupEqBypass, Info::GroupEqType,
    Info::LinkGroups, Info::SpeakerLoads, Info::PowerLimiter};

// Device addresses (384 + record offset) of the parameter fields, in the order of ParamOffset.
constexpr int32_t kAt = common::kSatParamsAddress;
// These are addresses in device memory, not record offsets: the FIR design block at record byte
// 503 becomes 384 + 503 = 887. The entry with + 1 picks the second output's byte of that field.
constexpr std::array<int32_t, kSatParamOffsetCount> kSatParamOffsets = {
    kAt + SatParam::InputFirNames, kAt + SatParam::InputFirTapsHigh, kAt + SatParam::OutputHighPassType,
    kAt + SatParam::OutputHighPassFreqHigh, kAt + SatParam::OutputLowPassType, kAt + SatParam::OutputLowPassFreqHigh,
    kAt + SatParam::OutputFirEnable, kAt + SatParam::OutputFirNames, kAt + SatParam::OutputFirTapsHigh,
    kAt + SatParam::MakeupLink, kAt + SatParam::FirDesign, kAt + SatParam::FirLowPassFreqHigh,
    kAt + SatParam::FirHighPassFreqHigh, kAt + SatParam::FirHighPassFreqLow + 1, kAt + SatParam::FirWindowType,
    kAt + SatParam::ProgramOutputMode, kAt + SatParam::MirHighPassType, kAt + SatParam::InputFirSource};

// The factory FIR design of one output: design byte, low pass 20000 Hz, high pass 250 Hz,
// window attenuation code 59, window type 1.
void putFirDesign(SatParamImage& p, int o) {
    // The two outputs lie side by side in each field, so adding o (0 or 1) selects the output. The
    // seven fields set here make up the 14 design bytes of both outputs.
    p[size_t(SatParam::FirDesign + o)] = 4;
    // The high byte counts 256 Hz steps: 78 * 256 + 32 = 20000.
    p[size_t(SatParam::FirLowPassFreqHigh + o)] = 78;
    p[size_t(SatParam::FirLowPassFreqLow + o)] = 32;
    // 0 * 256 + 250 = 250 Hz. Both frequencies must stay nonzero, since FixSatFirDesignDefaults()
    // takes a zero as an empty design and would fill it again.
    p[size_t(SatParam::FirHighPassFreqHigh + o)] = 0;
    p[size_t(SatParam::FirHighPassFreqLow + o)] = 250;
    p[size_t(SatParam::FirWindowAttenuation + o)] = 59;
    p[size_t(SatParam::FirWindowType + o)] = 1;
}

// Writes exactly `length` bytes: longer text is cut, shorter text is padded with blanks, and no
// terminating zero is stored. The caller must have `length` bytes of room at `out`.
void putText(uint8_t* out, const char* text, int length) {
    const size_t n = std::strlen(text);
    for (int i = 0; i < length; ++i) out[i] = i < int(n) ? uint8_t(text[i]) : uint8_t(' ');
}

// Same cut and blank padding as putText(), but the size comes from the array, so a zero byte
// inside it is copied and does not end the text.
void putBytes(uint8_t* out, const QByteArray& bytes, int length) {
    for (int i = 0; i < length; ++i) out[i] = i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(' ');
}

void putOctets(DeviceInfoBlock& b, int at, uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4) {
    b[size_t(at)] = o1;
    b[size_t(at + 1)] = o2;
    b[size_t(at + 2)] = o3;
    b[size_t(at + 3)] = o4;
}

// Takes two separate references because high and low bytes sit in different fields, not next to
// each other. 1500 Hz gives 5 and 220 (5 * 256 + 220). The range is 0 to 65535; a larger value
// would lose its upper bits in the casts.
void putFrequency(uint8_t& hi, uint8_t& lo, int hz) {
    hi = uint8_t(hz / 256);
    lo = uint8_t(hz % 256);
}

// Default texts that are not secrets: 7-character network names per kind, names of 16.
const char* defaultWlanSsid(int kind) {
    // Each text must stay 7 characters long, because fillCommonDefaultInfo() stores 7 as the
    // length and copies just that many.
    static constexpr const char* kNames[9] = {"NAXO-W0", "NAXO-W1", "NAXO-W2", "NAXO-W3", "NAXO-W4",
                                              "NAXO-W5", "NAXO-W6", "NAXO-W7", "NAXO-W8"};
    // A kind outside the table takes the nearest entry, so 12 gives the text for 8 and -1 the text
    // for 0, and the index stays inside the array.
    return kNames[std::clamp(kind, 0, 8)];
}
const char* defaultApSsid(int kind) {
    // SetSatDefaultInfo() passes these with a length of 7, so the text lengths and that argument
    // have to change together.
    static constexpr const char* kNames[9] = {"NAXO-A0", "NAXO-A1", "NAXO-A2", "NAXO-A3", "NAXO-A4",
                                              "NAXO-A5", "NAXO-A6", "NAXO-A7", "NAXO-A8"};
    return kNames[std::clamp(kind, 0, 8)];
}
constexpr const char* kSubApSsid = "NAXOSB";  // the SUB's access point name has 6 characters
constexpr const char* kFactoryProgramName = "Factory Program";
constexpr const char* kInputFirNames[2] = {"Input FIR 1", "Input FIR 2"};
constexpr const char* kOutputFirNames[2] = {"Low FIR", "High FIR"};

// The blocks both kinds share: firmware 0.0.1, network, passwords, locks, power, group EQ.
void fillCommonDefaultInfo(DeviceInfoBlock& b, int kind, int apSsidLength, const char* apSsid) {
    // Sets only the fields named below. Callers pass a zeroed block, which is what makes the
    // remaining bytes 0, and add the model code and name themselves.
    const FactorySecrets::Secrets& secrets = FactorySecrets::factorySecrets();
    b[Info::FirmwareDigits] = 0;
    b[Info::FirmwareDigits + 1] = 0;
    b[Info::FirmwareDigits + 2] = 1;
    b[Info::LanMode] = 1;  // DHCP
    putOctets(b, Info::LanAddress, 192, 168, 0, 100);
    putOctets(b, Info::LanMask, 255, 255, 255, 0);
    putOctets(b, Info::LanGateway, 192, 168, 0, 1);
    b[Info::WlanEnable] = 0;
    b[Info::WlanMode] = 1;
    putOctets(b, Info::WlanAddress, 192, 168, 0, 110);
    putOctets(b, Info::WlanMask, 255, 255, 255, 0);
    putOctets(b, Info::WlanGateway, 192, 168, 0, 1);
    // The length byte and the count given to putText() have to agree, since the text carries no
    // terminator that would show its end.
    b[Info::WlanSsidLength] = 7;
    putText(&b[Info::WlanSsid], defaultWlanSsid(kind), 7);
    b[Info::WlanSecurity] = 0;  // open
    b[Info::WlanKeyLength] = uint8_t(FactorySecrets::kKeyLength);
    putBytes(&b[Info::WlanKey], secrets.WlanKey, FactorySecrets::kKeyLength);
    b[Info::ApEnable] = 1;
    putOctets(b, Info::ApAddress, 192, 168, 0, 1);
    putOctets(b, Info::ApMask, 255, 255, 255, 0);
    putOctets(b, Info::ApGateway, 192, 168, 0, 1);
    // The length differs by family: 7 for SAT names and 6 for the SUB name. It is both stored and
    // used as the copy count.
    b[Info::ApSsidLength] = uint8_t(apSsidLength);
    putText(&b[Info::ApSsid], apSsid, apSsidLength);
    b[Info::ApSecurity] = 0;
    b[Info::ApKeyLength] = uint8_t(FactorySecrets::kKeyLength);
    putBytes(&b[Info::ApKey], secrets.AccessPointKey, FactorySecrets::kKeyLength);
    b[Info::ApChannel] = 6;
    b[Info::CurrentProgram] = 0;
    putBytes(&b[Info::AdminPassword], secrets.AdminPassword, FactorySecrets::kPasswordLength);
    putBytes(&b[Info::UserPassword], secrets.UserPassword, FactorySecrets::kPasswordLength);
    b[Info::RecallMode] = 7;  // keep mutes, sources and input gain on recall
    b[Info::NoiseType] = 1;  // pink
    b[Info::StandbyTime] = 1;  // standby time "30 Min."
    b[Info::GroupGain] = 131;
    b[Info::GroupEqBypass] = 1;  // group EQ bypassed
    static constexpr int kGroupBandHz[5] = {250, 500, 1000, 2000, 4000};
    // The table holds five frequencies, so GroupEqBandCount must not grow past 5 without extending
    // it. As an example, band 2 at 1000 Hz is stored as 3 and 232.
    for (int band = 0; band < Info::GroupEqBandCount; ++band) {
        putFrequency(b[size_t(Info::GroupEqFreqHigh + band)], b[size_t(Info::GroupEqFreqLow + band)],
                     kGroupBandHz[band]);
        b[size_t(Info::GroupEqQ + band)] = 16;
        b[size_t(Info::GroupEqGain + band)] = 30;
    }
}

// Builds the starting value of g_state with the offset tables already filled, so they can be used
// before the first reset(). The result has the same contents as reset() leaves.
State freshState() {
    State s;
    s.SatInfoOffsets = kSatInfoOffsets;
    std::copy_n(kSatInfoOffsets.begin(), kSubInfoOffsetCount, s.SubInfoOffsets.begin());
    s.SatParamOffsets = kSatParamOffsets;
    return s;
}

State g_state = freshState();

}  // namespace

State& state() { return g_state; }

// Assigns into the existing object, so pointers and references handed out earlier stay valid but
// now see zeroed data. State{} also clears the offset tables, which is why they are filled again
// after it and not before.
void reset() {
    g_state = State{};
    InitSatInfoOffsets();
    InitSubInfoOffsets();
    InitSatParamOffsets();
}

Hooks& hooks() { return g_hooks; }
// Brings back the do-nothing functions, so the calls in this file need no test for an unset hook.
// An empty std::function installed in their place would throw std::bad_function_call when called.
void resetHooks() { g_hooks = Hooks{}; }

// Returns a pointer into g_state, so a write through it changes the stored copy at once.
DeviceInfoBlock* satInfoCopy(int16_t device, int16_t selector) {
    if (!validDevice(device)) return nullptr;
    switch (selector) {
    case Live: return &g_state.SatInfoBlocks[size_t(device)];
    // The same record comes back for each valid device, so it holds whichever SAT was unpacked
    // last. Use its contents before reading back another unit.
    case Readback: return &g_state.SatInfoReadback;
    case AtConnect: return &g_state.SatInfoAtConnect[size_t(device)];
    case Spare: return &g_state.SatInfoSpare[size_t(device)];
    default: return nullptr;
    }
}

// Unlike the info block, the read-back here is kept per device, so reading one unit leaves the
// parameter read-back of another intact.
SatParamImage* satParamsCopy(int16_t device, int16_t selector) {
    if (!validDevice(device)) return nullptr;
    switch (selector) {
    case Live: return &g_state.SatParams[size_t(device)];
    case Readback: return &g_state.SatReadback[size_t(device)];
    case AtConnect: return &g_state.SatParamsAtConnect[size_t(device)];
    case Spare: return &g_state.SatParamsSpare[size_t(device)];
    default: return nullptr;
    }
}

// SUB devices have no spare copy: selector 3 ends in the default branch and gives nullptr, which
// makes the pack and unpack calls do nothing.
DeviceInfoBlock* subInfoCopy(int16_t device, int16_t selector) {
    if (!validDevice(device)) return nullptr;
    switch (selector) {
    case Live: return &g_state.SubInfoBlocks[size_t(device)];
    case Readback: return &g_state.SubInfoReadback;
    case AtConnect: return &g_state.SubInfoAtConnect[size_t(device)];
    default: return nullptr;
    }
}

SubParamImage* subParamsCopy(int16_t device, int16_t selector) {
    if (!validDevice(device)) return nullptr;
    switch (selector) {
    case Live: return &g_state.SubParams[size_t(device)];
    case Readback: return &g_state.SubReadback[size_t(device)];
    case AtConnect: return &g_state.SubParamsAtConnect[size_t(device)];
    default: return nullptr;
    }
}

void InitInfoOffsets(int16_t kind) {
    if (kind == 1) InitSubInfoOffsets(); else InitSatInfoOffsets();
}
void InitSatInfoOffsets() { g_state.SatInfoOffsets = kSatInfoOffsets; }
void InitSubInfoOffsets() {
    // Takes the first 25 of the 27 SAT entries, leaving out speaker loads and the power limiter.
    std::copy_n(kSatInfoOffsets.begin(), kSubInfoOffsetCount, g_state.SubInfoOffsets.begin());
}
void InitParamOffsets(int16_t kind) {
    if (kind == 1) InitSubParamOffsets(); else InitSatParamOffsets();
}
void InitSatParamOffsets() { g_state.SatParamOffsets = kSatParamOffsets; }
void InitSubParamOffsets() {}

// Chooses by the kind in the device table at the time of the call, so that record must already be
// right. The same buffer bytes unpacked under the wrong kind would land in the other family's
// copies.
void UnpackInfoBlock(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    if (kindOf(device) == 1) UnpackSubInfoBlock(device, selector);
    else UnpackSatInfoBlock(device, selector);
}

void PackInfoBlock(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    if (kindOf(device) == 1) PackSubInfoBlock(device, selector);
    else PackSatInfoBlock(device, selector);
}

void UnpackSatInfoBlock(int16_t device, int16_t selector) {
    // The copy as at connect is taken from the live copy by the connect sequence, never here.
    if (selector == AtConnect) return;
    DeviceInfoBlock* target = satInfoCopy(device, selector);
    if (!target) return;
    // Worked on as a local block so that the limit is applied before anything reaches the stored
    // copy.
    DeviceInfoBlock block{};
    // The name is the device's own, whatever the model: a write-back must not replace the
    // user's name with a model text.
    std::copy_n(g_state.TransferBuffer.begin(), common::kInfoBlockSize, block.begin());
    // Limits what came from the device, so the editor's copies do not take over an out-of-range
    // group delay.
    common::ClampGroupDelay(block);
    *target = block;
}

// Replaces only the first 384 bytes of the buffer; the bytes above keep what an earlier transfer
// left there.
void PackSatInfoBlock(int16_t device, int16_t selector) {
    const DeviceInfoBlock* source = satInfoCopy(device, selector);
    if (!source) return;
    DeviceInfoBlock block = *source;
    // Applied to a local block, so what is sent is limited while the stored copy stays as it was.
    // This also covers a value changed in the copy after it was unpacked.
    common::ClampGroupDelay(block);
    std::copy(block.begin(), block.end(), g_state.TransferBuffer.begin());
}

// Has no exception for the copy as at connect: selector 2 is stored here, unlike in
// UnpackSatInfoBlock().
void UnpackSubInfoBlock(int16_t device, int16_t selector) {
    DeviceInfoBlock* target = subInfoCopy(device, selector);
    if (!target) return;
    std::copy_n(g_state.TransferBuffer.begin(), common::kInfoBlockSize, target->begin());
}

void PackSubInfoBlock(int16_t device, int16_t selector) {
    const DeviceInfoBlock* source = subInfoCopy(device, selector);
    if (!source) return;
    std::copy(source->begin(), source->end(), g_state.TransferBuffer.begin());
}

// Expects the parameter block at buffer index 0, not at its device address 384.
void UnpackParams(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    if (kindOf(device) == 1) UnpackSubParams(device, selector);
    else UnpackSatParams(device, selector);
}

void PackParams(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    if (kindOf(device) == 1) PackSubParams(device, selector);
    else PackSatParams(device, selector);
}

// The buffer holds the device's byte order while the editor's records interleave the two outputs,
// so a plain copy would put values under the wrong fields. PackSatParams() makes the opposite
// conversion.
void UnpackSatParams(int16_t device, int16_t selector) {
    SatParamImage* target = satParamsCopy(device, selector);
    if (!target) return;
    SatParamImage deviceLayout{};
    std::copy_n(g_state.TransferBuffer.begin(), common::kSatParamsSize, deviceLayout.begin());
    *target = common::satParamsDeviceToRecord(deviceLayout);
}

void PackSatParams(int16_t device, int16_t selector) {
    const SatParamImage* source = satParamsCopy(device, selector);
    if (!source) return;
    // Converts into a new image, so the stored record keeps its own layout and can be packed
    // again.
    const SatParamImage deviceLayout = common::satParamsRecordToDevice(*source);
    std::copy(deviceLayout.begin(), deviceLayout.end(), g_state.TransferBuffer.begin());
}

// SUB parameters have one layout on both sides, so no conversion is needed, and only the first 192
// buffer bytes are read.
void UnpackSubParams(int16_t device, int16_t selector) {
    SubParamImage* target = subParamsCopy(device, selector);
    if (!target) return;
    std::copy_n(g_state.TransferBuffer.begin(), common::kSubParamsSize, target->begin());
}

void PackSubParams(int16_t device, int16_t selector) {
    const SubParamImage* source = subParamsCopy(device, selector);
    if (!source) return;
    std::copy(source->begin(), source->end(), g_state.TransferBuffer.begin());
}

// Works on the live copy only, so the device's parameters should have been unpacked there first:
// on a zeroed copy it would fill both outputs and send them.
bool FixSatFirDesignDefaults(int16_t device) {
    SatParamImage* params = satParamsCopy(device, Live);
    if (!params) return false;
    bool filled = false;
    for (int o = 0; o < 2; ++o) {
        SatParamImage& p = *params;
        const int lowPassHz =
            p[size_t(SatParam::FirLowPassFreqHigh + o)] * 256 + p[size_t(SatParam::FirLowPassFreqLow + o)];
        const int highPassHz =
            p[size_t(SatParam::FirHighPassFreqHigh + o)] * 256 + p[size_t(SatParam::FirHighPassFreqLow + o)];
        // One zero frequency is enough to replace the whole design of that output. With low pass 0
        // and high pass 400, the 400 is lost too and becomes 250. The other output is judged by
        // itself and keeps its values.
        if (lowPassHz == 0 || highPassHz == 0) {
            putFirDesign(p, o);
            filled = true;
        }
    }
    // One write after the loop covers both outputs, so an output that was not refilled is sent
    // again with its present values. The address comes from the offset table, which must be filled
    // at this point.
    if (filled) {
        // The design block lies in the same order in the record and in the device.
        g_hooks.writeDeviceBlock(device, g_state.SatParamOffsets[ParamFirDesignBlock],
                                 params->data() + SatParam::FirDesign, SatParam::FirDesignBytes);
    }
    // Says that the live copy was changed, not that the device accepted the write.
    return filled;
}

// Builds the image straight from the copies and leaves TransferBuffer alone, so a pending transfer
// is not disturbed. The group delay is limited on a local block, as in PackSatInfoBlock(). A bad
// device or selector gives a default-constructed image.
common::DeviceImage MakeDeviceImage(int16_t device, int16_t selector) {
    const DeviceInfoBlock* info = satInfoCopy(device, selector);
    const SatParamImage* params = satParamsCopy(device, selector);
    if (!info || !params) return {};
    DeviceInfoBlock block = *info;
    common::ClampGroupDelay(block);
    return common::makeDeviceImage(block, *params);
}

// Replays a read of both blocks through TransferBuffer, so the layout change and the group delay
// limit apply as for real device data. Whatever the buffer held at its start is lost. With
// selector 2 only the parameters are stored, since the info unpack skips that copy.
void LoadDeviceImage(int16_t device, int16_t selector, const common::DeviceImage& image) {
    if (!satParamsCopy(device, selector)) return;
    const DeviceInfoBlock info = common::deviceImageInfo(image);
    std::copy(info.begin(), info.end(), g_state.TransferBuffer.begin());
    // Has to run before the parameters are copied in, because they go to the same place at index 0
    // and would overwrite the info bytes.
    UnpackSatInfoBlock(device, selector);
    std::copy_n(image.Bytes.begin() + common::kSatParamsAddress, common::kSatParamsSize,
                g_state.TransferBuffer.begin());
    UnpackSatParams(device, selector);
}

void LoadFactoryDefaults(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    if (kindOf(device) == 1) SetSubFactoryDefaults(device, selector);
    else SetSatFactoryDefaults(device, selector);
}

// The info goes first because the factory program takes its output mode from the live info block.
// With selector 0 that is the block just written; with another selector it is the device's present
// live block.
void SetSatFactoryDefaults(int16_t device, int16_t selector) {
    SetSatDefaultInfo(device, selector);
    SetSatFactoryProgram(device, selector);
}

void SetSatDefaultInfo(int16_t device, int16_t selector) {
    DeviceInfoBlock* target = satInfoCopy(device, selector);
    if (!target) return;
    const int kind = kindOf(device);
    // From kind 3 on the code is kind * 16, so 5 gives 80. Kinds 0 to 2 get 0 here; the SUB, kind
    // 1, gets its 16 in SetSubDefaultInfo().
    static constexpr uint8_t kModelCodes[9] = {0, 0, 0, 48, 64, 80, 96, 112, 128};
    DeviceInfoBlock b{};
    fillCommonDefaultInfo(b, kind, 7, defaultApSsid(kind));
    b[Info::ModelCode] = kModelCodes[std::clamp(kind, 0, 8)];
    putText(&b[Info::Name], ValueTables::ModelNames[size_t(std::clamp(kind, 0, 8))], Info::NameLength);
    if (kind == 3 || kind == 7 || kind == 8) {
        b[Info::SpeakerLoads] = 2;  // "8 Ohm"
        b[Info::SpeakerLoads + 1] = 2;
    }
    *target = b;
}

void SetSatFactoryProgram(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    const int kind = kindOf(device);
    // Read from the live block whatever the selector, since the mode decides the crossover types
    // below and is stored again in the program.
    const uint8_t outputMode = g_state.SatInfoBlocks[size_t(device)][common::Info::OutputMode];
    SatParamImage p{};
    putText(&p[SatParam::ProgramName], kFactoryProgramName, SatParam::ProgramNameLength);
    p[SatParam::InputSource] = 17;  // input sources 0 and 4
    p[SatParam::SourceGain] = p[SatParam::SourceGain + 1] = p[SatParam::InputGain] = 131;
    p[SatParam::GateThreshold] = 5;  // gate -65 dB
    p[SatParam::GateRelease] = 10;   // release 400 ms
    p[SatParam::GateAttack] = 138;   // gate off, attack 40 ms
    p[SatParam::LoudnessHigh] = 100;
    p[SatParam::LoudnessLow] = 228;  // loudness off
    p[SatParam::InputFilterFreqLow] = 20;  // input filter bypassed at 20 Hz
    p[SatParam::InputEqBypass] = 7;
    for (int band = 0; band < SatParam::InputPeqBands; ++band) {
        p[size_t(SatParam::InputPeqFreqHigh + band)] = ValueTables::InputPeqDefaultFreqHi[size_t(band)];
        p[size_t(SatParam::InputPeqFreqLow + band)] = ValueTables::InputPeqDefaultFreqLo[size_t(band)];
        // The 31 bands with index 10 to 40 get Q code 44, the bands on either side 23.
        p[size_t(SatParam::InputPeqQ + band)] = (band >= 10 && band <= 40) ? 44 : 23;
        p[size_t(SatParam::InputPeqGain + band)] = 30;
    }
    p[SatParam::InputFirEnable] = 3;
    // The two names are interleaved character by character: character i of name k goes to k + 2 *
    // i, so the first letters sit at 0 and 1 and the second letters at 2 and 3. Positions past the
    // text are filled with blanks.
    for (int k = 0; k < 2; ++k) {
        const size_t n = std::strlen(kInputFirNames[k]);
        for (int i = 0; i < 16; ++i)
            p[size_t(SatParam::InputFirNames + k + 2 * i)] = i < int(n) ? uint8_t(kInputFirNames[k][i]) : uint8_t(' ');
    }
    // The high bytes stay 0 from the zeroed image, so each count reads 0 * 256 + 1.
    p[SatParam::InputFirTapsLow] = 1;  // one tap in each input FIR slot
    p[SatParam::InputFirTapsLow + 1] = 1;
    static constexpr uint8_t kCompressor[SatParam::CompressorFields] = {200, 31, 132, 30, 0, 0};
    // The input compressor's six fields lie in a row and can be copied as one run; the output
    // compressors below are interleaved and need a loop.
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + SatParam::InputCompThreshold);
    // Filter type for the two sides of the 1500 Hz crossover: 7 in output mode 0, otherwise 0. It
    // goes to the low pass of output 0 and the high pass of output 1, so the pair always matches.
    const uint8_t t = outputMode == 0 ? 7 : 0;
    static constexpr int kOutputBandHz[SatParam::OutputPeqBands] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
    for (int o = 0; o < 2; ++o) {
        p[size_t(SatParam::OutputGain + o)] = 131;
        // Kind 7 gives both outputs the same 50 Hz and 200 Hz corner frequencies, whatever the
        // output mode; the other kinds split the range between output 0 and output 1.
        if (kind == 7) {
            p[size_t(SatParam::OutputHighPassType + o)] = 0;
            putFrequency(p[size_t(SatParam::OutputHighPassFreqHigh + o)],
                         p[size_t(SatParam::OutputHighPassFreqLow + o)], 50);
            p[size_t(SatParam::OutputLowPassType + o)] = 7;
            putFrequency(p[size_t(SatParam::OutputLowPassFreqHigh + o)], p[size_t(SatParam::OutputLowPassFreqLow + o)],
                         200);
        } else if (o == 0) {
            p[SatParam::OutputHighPassType] = 0;
            putFrequency(p[SatParam::OutputHighPassFreqHigh], p[SatParam::OutputHighPassFreqLow], 50);
            p[SatParam::OutputLowPassType] = t;
            putFrequency(p[SatParam::OutputLowPassFreqHigh], p[SatParam::OutputLowPassFreqLow], 1500);
        } else {
            p[SatParam::OutputHighPassType + 1] = t;
            putFrequency(p[SatParam::OutputHighPassFreqHigh + 1], p[SatParam::OutputHighPassFreqLow + 1], 1500);
            p[SatParam::OutputLowPassType + 1] = 0;
            putFrequency(p[SatParam::OutputLowPassFreqHigh + 1], p[SatParam::OutputLowPassFreqLow + 1], 20000);
        }
        for (int band = 0; band < SatParam::OutputPeqBands; ++band) {
            // Bands of the two outputs alternate, so band 3 of output 1 is at offset 7.
            const size_t at = size_t(o + 2 * band);
            p[SatParam::OutputPeqType + at] = 0;
            putFrequency(p[SatParam::OutputPeqFreqHigh + at], p[SatParam::OutputPeqFreqLow + at], kOutputBandHz[band]);
            p[SatParam::OutputPeqQ + at] = 28;
            p[SatParam::OutputPeqGain + at] = 30;
        }
        const size_t n = std::strlen(kOutputFirNames[o]);
        for (int i = 0; i < 16; ++i)
            p[size_t(SatParam::OutputFirNames + o + 2 * i)] =
                i < int(n) ? uint8_t(kOutputFirNames[o][i]) : uint8_t(' ');
        p[size_t(SatParam::OutputFirTapsHigh + o)] = 2;  // 512 taps
        p[size_t(SatParam::OutputFirTapsLow + o)] = 0;
        // Same values as the input compressor, but field f of output o sits at 2 * f + o: the
        // second field of output 1 is at offset 3.
        for (int f = 0; f < SatParam::CompressorFields; ++f)
            p[size_t(SatParam::OutputCompThreshold + 2 * f + o)] = kCompressor[f];
        p[size_t(SatParam::LimiterThreshold + o)] = 200;
        p[size_t(SatParam::LimiterAttack + o)] = 9;
        p[size_t(SatParam::LimiterRelease + o)] = 130;
        putFirDesign(p, o);
        if (kind == 7) {
            p[size_t(SatParam::MirHighPassType + o)] = 0;
            p[size_t(SatParam::MirLowPassType + o)] = 7;
        }
    }
    p[SatParam::OutputEqBypass] = 3;
    p[SatParam::OutputFirEnable] = 3;
    p[SatParam::RoomCorrection] = 100;
    p[SatParam::ProgramOutputMode] = outputMode;
    // Repeats the types chosen for the outputs above, t on the inner crossover sides and 0 on the
    // outer ones. Kind 7 already got its values in the loop, so a change to the output types
    // belongs in both places.
    if (kind != 7) {
        p[SatParam::MirHighPassType] = 0;
        p[SatParam::MirHighPassType + 1] = t;
        p[SatParam::MirLowPassType] = t;
        p[SatParam::MirLowPassType + 1] = 0;
    }

    // The device's own filters follow the factory program whatever copy receives it.
    g_hooks.resetFirTaps(device);
    SetDefaultFirEqTarget(device);
    g_hooks.resetExternalIrSlots(device);

    // Stored last: while the hooks above run, the selected copy still holds the earlier program,
    // so a hook that reads it does not see the factory values.
    if (SatParamImage* target = satParamsCopy(device, selector)) *target = p;
}

// There is one target per device and no selector, so this replaces the target in use. Gains are 0
// dB and the EQ is bypassed.
void SetDefaultFirEqTarget(int16_t device) {
    if (!validDevice(device)) return;
    FirEqTarget& target = g_state.FirEqTargets[size_t(device)];
    static constexpr double kBandHz[10] = {125, 250, 500, 1000, 2000, 4000, 8000, 10000, 16000, 20000};
    for (int band = 0; band < 10; ++band) {
        target.BandFreq[size_t(band)] = kBandHz[band];
        target.BandQ[size_t(band)] = 1.0;
        target.BandGain[size_t(band)] = 0.0;
        target.BandType[size_t(band)] = 0;
    }
    target.EqSmoothType = 0;
    target.EqBypass = 1;
}

// The order is free here, since the SUB program reads nothing from the info block.
void SetSubFactoryDefaults(int16_t device, int16_t selector) {
    SetSubDefaultInfo(device, selector);
    SetSubFactoryProgram(device, selector);
}

void SetSubDefaultInfo(int16_t device, int16_t selector) {
    DeviceInfoBlock* target = subInfoCopy(device, selector);
    if (!target) return;
    DeviceInfoBlock b{};
    // The kind is passed as a fixed 1 and not looked up, so the result does not depend on the
    // device table.
    fillCommonDefaultInfo(b, 1, 6, kSubApSsid);
    b[Info::ModelCode] = 16;
    putText(&b[Info::Name], ValueTables::ModelNames[1], Info::NameLength);
    *target = b;
}

void SetSubFactoryProgram(int16_t device, int16_t selector) {
    SubParamImage* target = subParamsCopy(device, selector);
    if (!target) return;
    // Starts from zeros, and only low frequency bytes are set below: the factory frequencies run
    // from 20 to 125 Hz and fit in one byte. Unlike the SAT version this calls no hooks.
    SubParamImage p{};
    putText(&p[SubParam::ProgramName], kFactoryProgramName, SubParam::ProgramNameLength);
    p[SubParam::InputSource] = 23;
    p[SubParam::SourceGain] = p[SubParam::SourceGain + 1] = p[SubParam::InputGain] = 131;
    p[SubParam::GateThreshold] = 5;
    p[SubParam::GateRelease] = 10;
    p[SubParam::GateAttack] = 138;
    p[SubParam::Loudness] = 228;
    p[SubParam::InputHighPassFreqLow] = 20;  // input high pass at 20 Hz
    p[SubParam::InputEqBypass] = 1;
    static constexpr uint8_t kInputLo[SubParam::InputPeqBands] = {31, 40, 50, 63, 125};
    for (int band = 0; band < SubParam::InputPeqBands; ++band) {
        p[size_t(SubParam::InputPeqFreqLow + band)] = kInputLo[band];
        p[size_t(SubParam::InputPeqQ + band)] = 44;
        p[size_t(SubParam::InputPeqGain + band)] = 30;
    }
    static constexpr uint8_t kCompressor[SubParam::CompressorFields] = {200, 31, 132, 30, 0, 0};
    // With a single output nothing is interleaved, so input and output compressor each take the
    // six values as one run.
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + SubParam::InputCompThreshold);
    p[SubParam::OutputGain] = 131;
    p[SubParam::OutputHighPassFreqLow] = 20;  // output high pass at 20 Hz
    p[SubParam::OutputLowPassType] = 6;  // output low pass type 6 at 100 Hz
    p[SubParam::OutputLowPassFreqLow] = 100;
    p[SubParam::OutputEqBypass] = 1;
    static constexpr uint8_t kOutputLo[SubParam::OutputPeqBands] = {20, 25, 31, 40, 50, 55, 63, 125};
    for (int band = 0; band < SubParam::OutputPeqBands; ++band) {
        p[size_t(SubParam::OutputPeqFreqLow + band)] = kOutputLo[band];
        p[size_t(SubParam::OutputPeqQ + band)] = 44;
        p[size_t(SubParam::OutputPeqGain + band)] = 30;
    }
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + SubParam::OutputCompThreshold);
    p[SubParam::LimiterThreshold] = 200;
    p[SubParam::LimiterAttack] = 9;
    p[SubParam::LimiterRelease] = 130;
    *target = p;
}

QString GetSubProgramName(int16_t device) {
    if (!validDevice(device)) return {};
    const SubParamImage& p = g_state.SubParams[size_t(device)];
    // The length is given because the stored name has no terminator. Latin-1 turns each byte into
    // one character, so positions in the string match byte offsets.
    const QString name = QString::fromLatin1(reinterpret_cast<const char*>(p.data() + SubParam::ProgramName),
                                             SubParam::ProgramNameLength);
    int begin = 0;
    int end = int(name.size());
    while (begin < end && name[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && name[end - 1] == QLatin1Char(' ')) --end;
    // "Factory Program" is 15 characters and one blank, so end stops at 15. For a name of blanks
    // only, begin meets end and the result is empty. Blanks inside the name are kept.
    return name.mid(begin, end - begin);
}

}  // namespace editor::DeviceImages
