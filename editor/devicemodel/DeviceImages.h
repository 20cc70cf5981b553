#pragma once
#include "common/DeviceImageLayout.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The editor's copies of each device's info block and parameter image, the transfer buffer that
// block reads and writes go through, the pack and unpack between them, and the factory values.
//
// Copies are chosen by a selector: 0 live, 1 read-back, 2 as at connect, 3 spare. Per-device
// tables are indexed by device number 1..24 (0 stays empty). SAT parameter records interleave
// the two outputs (record layout); TransferBuffer holds what the device holds (device layout).
// A device number outside 0..24 or an unknown selector changes nothing.
namespace editor::DeviceImages {

using DeviceInfoBlock = common::InfoBlockBytes;  // 384 bytes, byte i = device address i
using SatParamImage = common::SatParamBytes;     // 576 bytes, record layout
using SubParamImage = common::SubParamBytes;     // 192 bytes, byte k = device address 384 + k

constexpr int kDeviceSlots = 25;
constexpr int kTransferBufferSize = 4097;  // indices 0..4096

enum Selector : int16_t { Live = 0, Readback = 1, AtConnect = 2, Spare = 3 };

// Entries of SatInfoOffsets (all 27) and SubInfoOffsets (the first 25).
enum InfoOffset : int {
    InfoFirmwareDigits, InfoName, InfoBytes21, InfoLan, InfoWlan, InfoAccessPoint,
    InfoCurrentProgram, InfoAdminPassword, InfoFlag209, InfoBytes210, InfoUserPassword,
    InfoGuiLock, InfoPanelLock, InfoRecallMode, InfoByte221, InfoNoiseGenerator,
    InfoSleepEnable, InfoSleepTime, InfoStandbyEnable, InfoStandbyTime, InfoGroupGain,
    InfoGroupDelay, InfoGroupEqBypass, InfoGroupEqBands, InfoLinkGroups,
    InfoSpeakerLoads, InfoPowerLimiter,  // SAT only
    kSatInfoOffsetCount,
    kSubInfoOffsetCount = InfoSpeakerLoads
};

// Entries of SatParamOffsets: device addresses (384 + record offset) of parameter fields.
enum ParamOffset : int {
    ParamInputFirNames, ParamInputFirTapCounts, ParamOutHighPassType, ParamOutHighPassFreq,
    ParamOutLowPassType, ParamOutLowPassFreq, ParamOutFirEnable, ParamOutFirNames,
    ParamOutFirTapCounts, ParamMakeupLink, ParamFirDesignBlock, ParamFirLowPassFreq,
    ParamFirHighPassFreq, ParamByte512, ParamFirWindowType, ParamProgramOutputMode,
    ParamMirTypes, ParamInputFirSource,
    kSatParamOffsetCount
};

// The FIR wizard's EQ target of one device (264 bytes when stored).
struct FirEqTarget {
    int16_t EqSmoothType = 0;
    std::array<int16_t, 10> BandType{};
    std::array<double, 10> BandFreq{};  // Hz
    std::array<double, 10> BandQ{};
    std::array<double, 10> BandGain{};  // dB
    int16_t EqBypass = 0;               // 1 bypassed
};

struct State {
    std::array<DeviceInfoBlock, kDeviceSlots> SatInfoBlocks{};
    DeviceInfoBlock SatInfoReadback{};  // one record shared by all SAT devices
    std::array<DeviceInfoBlock, kDeviceSlots> SatInfoAtConnect{};
    std::array<DeviceInfoBlock, kDeviceSlots> SatInfoSpare{};

    std::array<SatParamImage, kDeviceSlots> SatParams{};
    std::array<SatParamImage, kDeviceSlots> SatReadback{};
    std::array<SatParamImage, kDeviceSlots> SatParamsAtConnect{};
    std::array<SatParamImage, kDeviceSlots> SatParamsSpare{};

    std::array<DeviceInfoBlock, kDeviceSlots> SubInfoBlocks{};
    DeviceInfoBlock SubInfoReadback{};  // one record shared by all SUB devices
    std::array<DeviceInfoBlock, kDeviceSlots> SubInfoAtConnect{};
    std::array<SubParamImage, kDeviceSlots> SubParams{};
    std::array<SubParamImage, kDeviceSlots> SubReadback{};
    std::array<SubParamImage, kDeviceSlots> SubParamsAtConnect{};

    std::array<uint8_t, kTransferBufferSize> TransferBuffer{};

    std::array<int32_t, kSatInfoOffsetCount> SatInfoOffsets{};
    std::array<int32_t, kSubInfoOffsetCount> SubInfoOffsets{};
    std::array<int32_t, kSatParamOffsetCount> SatParamOffsets{};

    std::array<FirEqTarget, kDeviceSlots> FirEqTargets{};
};

State& state();
void reset();  // every copy and the buffer zero, the offset tables filled

// What the data model needs from the layers above; the defaults do nothing.
struct Hooks {
    // One block write (command 23) of `length` bytes at device `address`; the result is not used.
    std::function<void(int16_t device, int32_t address, const uint8_t* data, int16_t length)>
        writeDeviceBlock = [](int16_t, int32_t, const uint8_t*, int16_t) {};
    // Both input FIR slots and both output FIRs to a unit impulse, their responses recomputed.
    std::function<void(int16_t device)> resetFirTaps = [](int16_t) {};
    std::function<void(int16_t device)> resetExternalIrSlots = [](int16_t) {};
};
Hooks& hooks();
void resetHooks();

// The copy a selector names, or nullptr (no such copy, or device outside 0..24).
// SatInfoAtConnect is reached here for packing; the SAT info unpack never stores into it.
DeviceInfoBlock* satInfoCopy(int16_t device, int16_t selector);
SatParamImage* satParamsCopy(int16_t device, int16_t selector);
DeviceInfoBlock* subInfoCopy(int16_t device, int16_t selector);  // selectors 0..2
SubParamImage* subParamsCopy(int16_t device, int16_t selector);  // selectors 0..2

// Offset tables. The Init calls fill them (reset() already has); kind 1 is the SUB table.
void InitInfoOffsets(int16_t kind);
void InitSatInfoOffsets();
void InitSubInfoOffsets();
void InitParamOffsets(int16_t kind);
void InitSatParamOffsets();
void InitSubParamOffsets();  // SUB parameters have no offset table: nothing to keep

// TransferBuffer <-> copies. The dispatchers pick SUB for DeviceKind 1, SAT for any other kind.
// SAT info: group delay byte 230 forced to 0 and byte 231 capped at 70 in both directions;
// the unpack keeps the device's own name (bytes 5-20) and stores nothing for selector 2.
void UnpackInfoBlock(int16_t device, int16_t selector);
void PackInfoBlock(int16_t device, int16_t selector);
void UnpackSatInfoBlock(int16_t device, int16_t selector);
void PackSatInfoBlock(int16_t device, int16_t selector);
void UnpackSubInfoBlock(int16_t device, int16_t selector);  // byte for byte
void PackSubInfoBlock(int16_t device, int16_t selector);
void UnpackParams(int16_t device, int16_t selector);
void PackParams(int16_t device, int16_t selector);
void UnpackSatParams(int16_t device, int16_t selector);  // 576 bytes, device -> record layout
void PackSatParams(int16_t device, int16_t selector);    // 576 bytes, record -> device layout
void UnpackSubParams(int16_t device, int16_t selector);  // 192 bytes, byte for byte
void PackSubParams(int16_t device, int16_t selector);

// Fills an empty FIR design block of either output of SatParams[device] (a low- or high-pass
// frequency of 0) with the factory design and, when one was filled, writes bytes 503-516 to the
// device at address 887 through hooks().writeDeviceBlock. True when a block was filled.
bool FixSatFirDesignDefaults(int16_t device);

// Device memory 0..959 of a SAT device built from the selected copies (packed as for a write),
// and the reverse: an image unpacked into the selected copies (as after a read).
common::DeviceImage MakeDeviceImage(int16_t device, int16_t selector);
void LoadDeviceImage(int16_t device, int16_t selector, const common::DeviceImage& image);

// Factory values. LoadFactoryDefaults picks SUB for DeviceKind 1, SAT for any other kind.
void LoadFactoryDefaults(int16_t device, int16_t selector);
void SetSatFactoryDefaults(int16_t device, int16_t selector);
void SetSatDefaultInfo(int16_t device, int16_t selector);
// Also resets the device's taps, EQ target and external-IR slots, whatever the selector.
void SetSatFactoryProgram(int16_t device, int16_t selector);
void SetDefaultFirEqTarget(int16_t device);
void SetSubFactoryDefaults(int16_t device, int16_t selector);
void SetSubDefaultInfo(int16_t device, int16_t selector);
void SetSubFactoryProgram(int16_t device, int16_t selector);

// Name of the program in SubParams[device] (bytes 0-15), blanks trimmed at both ends.
QString GetSubProgramName(int16_t device);

}  // namespace editor::DeviceImages
