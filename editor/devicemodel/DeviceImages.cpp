#include "editor/devicemodel/DeviceImages.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FactorySecrets.h"
#include "editor/devicemodel/ValueTables.h"

#include <algorithm>
#include <cstring>

namespace editor::DeviceImages {
namespace {

Hooks g_hooks;

bool validDevice(int16_t device) { return device >= 0 && device < kDeviceSlots; }

int16_t kindOf(int16_t device) { return int16_t(Devices::record(device).Kind); }

// Device addresses of the info-block fields, in the order of InfoOffset.
constexpr std::array<int32_t, kSatInfoOffsetCount> kSatInfoOffsets = {
    1, 5, 21, 27, 40, 121, 202, 203, 209, 210, 212, 218, 219, 220,
    221, 222, 225, 226, 227, 228, 229, 230, 233, 234, 260, 262, 264};

// Device addresses (384 + record offset) of the parameter fields, in the order of ParamOffset.
constexpr std::array<int32_t, kSatParamOffsetCount> kSatParamOffsets = {
    675, 707, 728, 730, 734, 736, 821, 822, 854, 880, 887, 889, 893, 896, 899, 903, 905, 910};

// The factory FIR design of one output: design byte, low pass 20000 Hz, high pass 250 Hz,
// window attenuation code 59, window type 1.
void putFirDesign(SatParamImage& p, int o) {
    p[size_t(503 + o)] = 4;
    p[size_t(505 + o)] = 78;
    p[size_t(507 + o)] = 32;
    p[size_t(509 + o)] = 0;
    p[size_t(511 + o)] = 250;
    p[size_t(513 + o)] = 59;
    p[size_t(515 + o)] = 1;
}

void putText(uint8_t* out, const char* text, int length) {
    const size_t n = std::strlen(text);
    for (int i = 0; i < length; ++i) out[i] = i < int(n) ? uint8_t(text[i]) : uint8_t(' ');
}

void putBytes(uint8_t* out, const QByteArray& bytes, int length) {
    for (int i = 0; i < length; ++i) out[i] = i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(' ');
}

void putOctets(DeviceInfoBlock& b, int at, uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4) {
    b[size_t(at)] = o1;
    b[size_t(at + 1)] = o2;
    b[size_t(at + 2)] = o3;
    b[size_t(at + 3)] = o4;
}

void putFrequency(uint8_t& hi, uint8_t& lo, int hz) {
    hi = uint8_t(hz / 256);
    lo = uint8_t(hz % 256);
}

// Default texts that are not secrets: 7-character network names per kind, names of 16.
const char* defaultWlanSsid(int kind) {
    static constexpr const char* kNames[9] = {"NAXO-W0", "NAXO-W1", "NAXO-W2", "NAXO-W3", "NAXO-W4",
                                              "NAXO-W5", "NAXO-W6", "NAXO-W7", "NAXO-W8"};
    return kNames[std::clamp(kind, 0, 8)];
}
const char* defaultApSsid(int kind) {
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
    const FactorySecrets::Secrets& secrets = FactorySecrets::factorySecrets();
    b[1] = 0;
    b[2] = 0;
    b[3] = 1;
    b[27] = 1;  // DHCP
    putOctets(b, 28, 192, 168, 0, 100);
    putOctets(b, 32, 255, 255, 255, 0);
    putOctets(b, 36, 192, 168, 0, 1);
    b[40] = 0;
    b[41] = 1;
    putOctets(b, 42, 192, 168, 0, 110);
    putOctets(b, 46, 255, 255, 255, 0);
    putOctets(b, 50, 192, 168, 0, 1);
    b[54] = 7;
    putText(&b[55], defaultWlanSsid(kind), 7);
    b[87] = 0;  // open
    b[88] = uint8_t(FactorySecrets::kKeyLength);
    putBytes(&b[89], secrets.WlanKey, FactorySecrets::kKeyLength);
    b[121] = 1;
    putOctets(b, 122, 192, 168, 0, 1);
    putOctets(b, 126, 255, 255, 255, 0);
    putOctets(b, 130, 192, 168, 0, 1);
    b[134] = uint8_t(apSsidLength);
    putText(&b[135], apSsid, apSsidLength);
    b[167] = 0;
    b[168] = uint8_t(FactorySecrets::kKeyLength);
    putBytes(&b[169], secrets.AccessPointKey, FactorySecrets::kKeyLength);
    b[201] = 6;
    b[202] = 0;
    putBytes(&b[203], secrets.AdminPassword, FactorySecrets::kPasswordLength);
    putBytes(&b[212], secrets.UserPassword, FactorySecrets::kPasswordLength);
    b[220] = 7;  // keep mutes, sources and input gain on recall
    b[223] = 1;  // pink
    b[228] = 1;  // standby time "30 Min."
    b[229] = 131;
    b[233] = 1;  // group EQ bypassed
    static constexpr int kGroupBandHz[5] = {250, 500, 1000, 2000, 4000};
    for (int band = 0; band < 5; ++band) {
        putFrequency(b[size_t(239 + band)], b[size_t(244 + band)], kGroupBandHz[band]);
        b[size_t(249 + band)] = 16;
        b[size_t(254 + band)] = 30;
    }
}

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

void reset() {
    g_state = State{};
    InitSatInfoOffsets();
    InitSubInfoOffsets();
    InitSatParamOffsets();
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

DeviceInfoBlock* satInfoCopy(int16_t device, int16_t selector) {
    if (!validDevice(device)) return nullptr;
    switch (selector) {
    case Live: return &g_state.SatInfoBlocks[size_t(device)];
    case Readback: return &g_state.SatInfoReadback;
    case AtConnect: return &g_state.SatInfoAtConnect[size_t(device)];
    case Spare: return &g_state.SatInfoSpare[size_t(device)];
    default: return nullptr;
    }
}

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
    std::copy_n(kSatInfoOffsets.begin(), kSubInfoOffsetCount, g_state.SubInfoOffsets.begin());
}
void InitParamOffsets(int16_t kind) {
    if (kind == 1) InitSubParamOffsets(); else InitSatParamOffsets();
}
void InitSatParamOffsets() { g_state.SatParamOffsets = kSatParamOffsets; }
void InitSubParamOffsets() {}

void ClampGroupDelay(DeviceInfoBlock& block) {
    // The device keeps at most 70 ms of group delay: the 256 ms byte is always 0.
    if (block[230] != 0) block[230] = 0;
    if (block[231] > 70) block[231] = 70;
}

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
    DeviceInfoBlock block{};
    // The name is the device's own, whatever the model: a write-back must not replace the
    // user's name with a model text.
    std::copy_n(g_state.TransferBuffer.begin(), common::kInfoBlockSize, block.begin());
    ClampGroupDelay(block);
    *target = block;
}

void PackSatInfoBlock(int16_t device, int16_t selector) {
    const DeviceInfoBlock* source = satInfoCopy(device, selector);
    if (!source) return;
    DeviceInfoBlock block = *source;
    ClampGroupDelay(block);
    std::copy(block.begin(), block.end(), g_state.TransferBuffer.begin());
}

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
    const SatParamImage deviceLayout = common::satParamsRecordToDevice(*source);
    std::copy(deviceLayout.begin(), deviceLayout.end(), g_state.TransferBuffer.begin());
}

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

bool FixSatFirDesignDefaults(int16_t device) {
    SatParamImage* params = satParamsCopy(device, Live);
    if (!params) return false;
    bool filled = false;
    for (int o = 0; o < 2; ++o) {
        SatParamImage& p = *params;
        const int lowPassHz = p[size_t(505 + o)] * 256 + p[size_t(507 + o)];
        const int highPassHz = p[size_t(509 + o)] * 256 + p[size_t(511 + o)];
        if (lowPassHz == 0 || highPassHz == 0) {
            putFirDesign(p, o);
            filled = true;
        }
    }
    if (filled) {
        // Bytes 503-516 lie in the same order in the record and in the device.
        g_hooks.writeDeviceBlock(device, g_state.SatParamOffsets[ParamFirDesignBlock],
                                 params->data() + 503, 14);
    }
    return filled;
}

common::DeviceImage MakeDeviceImage(int16_t device, int16_t selector) {
    const DeviceInfoBlock* info = satInfoCopy(device, selector);
    const SatParamImage* params = satParamsCopy(device, selector);
    if (!info || !params) return {};
    DeviceInfoBlock block = *info;
    ClampGroupDelay(block);
    return common::makeDeviceImage(block, *params);
}

void LoadDeviceImage(int16_t device, int16_t selector, const common::DeviceImage& image) {
    if (!satParamsCopy(device, selector)) return;
    const DeviceInfoBlock info = common::deviceImageInfo(image);
    std::copy(info.begin(), info.end(), g_state.TransferBuffer.begin());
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

void SetSatFactoryDefaults(int16_t device, int16_t selector) {
    SetSatDefaultInfo(device, selector);
    SetSatFactoryProgram(device, selector);
}

void SetSatDefaultInfo(int16_t device, int16_t selector) {
    DeviceInfoBlock* target = satInfoCopy(device, selector);
    if (!target) return;
    const int kind = kindOf(device);
    static constexpr uint8_t kModelCodes[9] = {0, 0, 0, 48, 64, 80, 96, 112, 128};
    DeviceInfoBlock b{};
    fillCommonDefaultInfo(b, kind, 7, defaultApSsid(kind));
    b[4] = kModelCodes[std::clamp(kind, 0, 8)];
    putText(&b[5], ValueTables::ModelNames[size_t(std::clamp(kind, 0, 8))], 16);
    if (kind == 3 || kind == 7 || kind == 8) {
        b[262] = 2;  // "8 Ohm"
        b[263] = 2;
    }
    *target = b;
}

void SetSatFactoryProgram(int16_t device, int16_t selector) {
    if (!validDevice(device)) return;
    const int kind = kindOf(device);
    const uint8_t outputMode = g_state.SatInfoBlocks[size_t(device)][common::Info::OutputMode];
    SatParamImage p{};
    putText(&p[0], kFactoryProgramName, 16);
    p[17] = 17;  // input sources 0 and 4
    p[18] = p[19] = p[20] = 131;
    p[26] = 5;    // gate -65 dB
    p[27] = 10;   // release 400 ms
    p[28] = 138;  // gate off, attack 40 ms
    p[29] = 100;
    p[30] = 228;  // loudness off
    p[33] = 20;   // input filter bypassed at 20 Hz
    p[34] = 7;
    for (int band = 0; band < 51; ++band) {
        p[size_t(86 + band)] = ValueTables::InputPeqDefaultFreqHi[size_t(band)];
        p[size_t(137 + band)] = ValueTables::InputPeqDefaultFreqLo[size_t(band)];
        p[size_t(188 + band)] = (band >= 10 && band <= 40) ? 44 : 23;
        p[size_t(239 + band)] = 30;
    }
    p[290] = 3;
    for (int k = 0; k < 2; ++k) {
        const size_t n = std::strlen(kInputFirNames[k]);
        for (int i = 0; i < 16; ++i)
            p[size_t(291 + k + 2 * i)] = i < int(n) ? uint8_t(kInputFirNames[k][i]) : uint8_t(' ');
    }
    p[325] = 1;  // one tap in each input FIR slot
    p[326] = 1;
    static constexpr uint8_t kCompressor[6] = {200, 31, 132, 30, 0, 0};
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + 328);
    const uint8_t t = outputMode == 0 ? 7 : 0;
    static constexpr int kOutputBandHz[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
    for (int o = 0; o < 2; ++o) {
        p[size_t(334 + o)] = 131;
        if (kind == 7) {
            p[size_t(344 + o)] = 0;
            putFrequency(p[size_t(346 + o)], p[size_t(348 + o)], 50);
            p[size_t(350 + o)] = 7;
            putFrequency(p[size_t(352 + o)], p[size_t(354 + o)], 200);
        } else if (o == 0) {
            p[344] = 0;
            putFrequency(p[346], p[348], 50);
            p[350] = t;
            putFrequency(p[352], p[354], 1500);
        } else {
            p[345] = t;
            putFrequency(p[347], p[349], 1500);
            p[351] = 0;
            putFrequency(p[353], p[355], 20000);
        }
        for (int band = 0; band < 8; ++band) {
            const size_t at = size_t(o + 2 * band);
            p[357 + at] = 0;
            putFrequency(p[373 + at], p[389 + at], kOutputBandHz[band]);
            p[405 + at] = 28;
            p[421 + at] = 30;
        }
        const size_t n = std::strlen(kOutputFirNames[o]);
        for (int i = 0; i < 16; ++i)
            p[size_t(438 + o + 2 * i)] = i < int(n) ? uint8_t(kOutputFirNames[o][i]) : uint8_t(' ');
        p[size_t(470 + o)] = 2;  // 512 taps
        p[size_t(472 + o)] = 0;
        for (int f = 0; f < 6; ++f) p[size_t(474 + 2 * f + o)] = kCompressor[f];
        p[size_t(486 + o)] = 200;
        p[size_t(488 + o)] = 9;
        p[size_t(490 + o)] = 130;
        putFirDesign(p, o);
        if (kind == 7) {
            p[size_t(521 + o)] = 0;
            p[size_t(523 + o)] = 7;
        }
    }
    p[356] = 3;
    p[437] = 3;
    p[500] = 100;
    p[519] = outputMode;
    if (kind != 7) {
        p[521] = 0;
        p[522] = t;
        p[523] = t;
        p[524] = 0;
    }

    // The device's own filters follow the factory program whatever copy receives it.
    g_hooks.resetFirTaps(device);
    SetDefaultFirEqTarget(device);
    g_hooks.resetExternalIrSlots(device);

    if (SatParamImage* target = satParamsCopy(device, selector)) *target = p;
}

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

void SetSubFactoryDefaults(int16_t device, int16_t selector) {
    SetSubDefaultInfo(device, selector);
    SetSubFactoryProgram(device, selector);
}

void SetSubDefaultInfo(int16_t device, int16_t selector) {
    DeviceInfoBlock* target = subInfoCopy(device, selector);
    if (!target) return;
    DeviceInfoBlock b{};
    fillCommonDefaultInfo(b, 1, 6, kSubApSsid);
    b[4] = 16;
    putText(&b[5], ValueTables::ModelNames[1], 16);
    *target = b;
}

void SetSubFactoryProgram(int16_t device, int16_t selector) {
    SubParamImage* target = subParamsCopy(device, selector);
    if (!target) return;
    SubParamImage p{};
    putText(&p[0], kFactoryProgramName, 16);
    p[17] = 23;
    p[18] = p[19] = p[20] = 131;
    p[26] = 5;
    p[27] = 10;
    p[28] = 138;
    p[29] = 228;
    p[32] = 20;  // input high pass at 20 Hz
    p[33] = 1;
    static constexpr uint8_t kInputLo[5] = {31, 40, 50, 63, 125};
    for (int band = 0; band < 5; ++band) {
        p[size_t(44 + band)] = kInputLo[band];
        p[size_t(49 + band)] = 44;
        p[size_t(54 + band)] = 30;
    }
    static constexpr uint8_t kCompressor[6] = {200, 31, 132, 30, 0, 0};
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + 60);
    p[66] = 131;
    p[72] = 20;   // output high pass at 20 Hz
    p[73] = 6;    // output low pass type 6 at 100 Hz
    p[75] = 100;
    p[76] = 1;
    static constexpr uint8_t kOutputLo[8] = {20, 25, 31, 40, 50, 55, 63, 125};
    for (int band = 0; band < 8; ++band) {
        p[size_t(93 + band)] = kOutputLo[band];
        p[size_t(101 + band)] = 44;
        p[size_t(109 + band)] = 30;
    }
    std::copy(std::begin(kCompressor), std::end(kCompressor), p.begin() + 117);
    p[123] = 200;
    p[124] = 9;
    p[125] = 130;
    *target = p;
}

QString GetSubProgramName(int16_t device) {
    if (!validDevice(device)) return {};
    const SubParamImage& p = g_state.SubParams[size_t(device)];
    const QString name = QString::fromLatin1(reinterpret_cast<const char*>(p.data()), 16);
    int begin = 0;
    int end = int(name.size());
    while (begin < end && name[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && name[end - 1] == QLatin1Char(' ')) --end;
    return name.mid(begin, end - begin);
}

}  // namespace editor::DeviceImages
