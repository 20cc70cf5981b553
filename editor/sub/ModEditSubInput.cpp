#include "editor/sub/ModEditSub.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sub/ModEditSubSection.h"
#include "editor/sub/ModEditSubView.h"

#include <algorithm>

// Input source and source gains (command 11, always with bytes 17..19 of the unit it goes to) and
// the noise generator (info bytes 222..224, command 12) of a SUB.
namespace editor::ModEditSub {

namespace {
namespace SubParam = common::SubParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;
using ParamSections::kNoiseAll;
using ParamSections::kNoiseLevel;
using ParamSections::kNoiseSwitch;
using ParamSections::noiseBytes;

bool validSource(int16_t source) { return source == 0 || source == 1; }

std::array<uint8_t, 8> sourceFrame(int16_t device, int16_t, int16_t) {
    const auto& p = subParams(device);
    return {0, p[SubParam::InputSource], p[SubParam::SourceGain], p[SubParam::SourceGain + 1], 0, 0, 0, 0};
}

const Section kInputSource{.image = &ParamSections::kSubParamImage,
                           .bytes = [](int16_t channel, int16_t) -> SectionBytes {
                               if (channel != 0) return {};
                               return {{SubParam::InputSource}, 1};
                           },
                           .shownOn = ShownOn::AnyPage,
                           .link = kSubLink,
                           .command = Protocol::kCmdInputSource,
                           .frame = sourceFrame,
                           .take = [](int16_t d, int16_t, int16_t) { ShowInputSource_SUB(d); }};

// The source gains: element 0 ANALOG (byte 18), 1 the second source (19).
int16_t shownGain(int16_t device, int16_t source) {
    return int16_t(std::min<int>(subParams(device)[size_t(SubParam::SourceGain + source)], kSourceGainMax));
}

// A code above 0 dB that the unit holds stays until the up-down is moved; it shows at the top.
void takeSourceGain(int16_t device, int16_t, int16_t source) {
    const int at = SubParam::SourceGain + source;
    const int stored = subParams(device)[size_t(at)];
    const int16_t shown = shownGain(device, source);
    const int16_t code = int16_t(std::clamp<int>(View::sourceGainUpDown(device, source).value_or(shown), 0, kSourceGainMax));
    subParams(device)[size_t(at)] = uint8_t(FamilyValues::keptUnlessMoved(stored, shown, code, code));
    View::paintSourceGainText(device, source, FamilyValues::gainText(code));
}

const Section kSourceGain{.image = &ParamSections::kSubParamImage,
                          .bytes = [](int16_t channel, int16_t source) -> SectionBytes {
                              if (channel != 0 || !validSource(source)) return {};
                              return {{int16_t(SubParam::SourceGain + source)}, 1};
                          },
                          .syncWhileOpen = true,
                          .shownOn = ShownOn::AnyPage,
                          .link = kSubLink,
                          .command = Protocol::kCmdInputSource,
                          .frame = sourceFrame,
                          .take = takeSourceGain,
                          .place = [](int16_t d, int16_t, int16_t source) {
                              View::setSourceGainUpDown(d, source, shownGain(d, source));
                          }};

int16_t shownLevel(int16_t device) { return int16_t(std::min<int>(subInfo(device)[Info::NoiseLevel], FamilyValues::kNoiseLevelMax)); }

// The up-down holds the level; without a window the image's level is sent as it stands.
void takeNoise(int16_t device, int16_t, int16_t element) {
    if (element != kNoiseLevel) {
        ShowNoiseGenerator_SUB(device);
        return;
    }
    const int16_t code = int16_t(std::clamp<int>(View::noiseLevelUpDown(device).value_or(shownLevel(device)), 0, FamilyValues::kNoiseLevelMax));
    View::paintNoiseLevelText(device, code);
    // A level the unit holds beyond the up-down shows at its end and stays until it is moved.
    const int stored = subInfo(device)[Info::NoiseLevel];
    subInfo(device)[Info::NoiseLevel] = uint8_t(FamilyValues::keptUnlessMoved(stored, shownLevel(device), code, code));
}

// What the unit changed itself is shown, never sent back.
void syncShowNoise(int16_t device, int16_t, int16_t element) {
    if (element != kNoiseLevel) {
        ShowNoiseGenerator_SUB(device);
        return;
    }
    View::setNoiseLevelUpDown(device, shownLevel(device));
    View::paintNoiseLevelText(device, shownLevel(device));
}

void linkShowNoise(int16_t device, int16_t, int16_t) {
    View::setNoiseLevelUpDown(device, shownLevel(device));
    SendNoiseLevel_SUB(device);
    ShowNoiseGenerator_SUB(device);
}

const Section kNoise{.image = &ParamSections::kSubInfoImage,
                     .bytes = noiseBytes,
                     .shownOn = ShownOn::AnyPage,
                     .link = kSubLink,
                     .command = Protocol::kCmdNoiseGenerator,
                     .frame = [](int16_t d, int16_t, int16_t) -> std::array<uint8_t, 8> {
                         const auto& i = subInfo(d);
                         return {i[Info::NoiseOn], i[Info::NoiseType], i[Info::NoiseLevel], 0, 0, 0, 0, 0};
                     },
                     .take = takeNoise,
                     .syncShow = syncShowNoise,
                     .linkShow = linkShowNoise};

}  // namespace

void ShowInputSource_SUB(int16_t device) {
    if (validSubDevice(device)) View::paintInputSource(device);
}

void ShowInputSourceOptions_SUB(int16_t device) {
    if (validSubDevice(device)) View::showSecondSource(device, Devices::record(device).ModelVariant);
}

void SendInputSource_SUB(int16_t device) { ParamSections::SendSection(kInputSource, device, 0); }

void LinkInputSource_SUB(int16_t device) {
    if (!validSubDevice(device)) return;
    // With the second source selected, only units that have one take the selection.
    Section section = kInputSource;
    section.link.secondSourceOnly = ParamBytes::TestBit(3, 0, 0, 0, subParams(device)[SubParam::InputSource]) == 1;
    ParamSections::LinkSection(section, device, 0);
}

bool ClickSourceBit(int16_t device, int16_t ownBit, int16_t otherBit) {
    if (!validSubDevice(device)) return false;
    uint8_t& byte = subParams(device)[SubParam::InputSource];
    const int16_t own = ParamBytes::TestBit(ownBit, 0, 0, 0, byte);
    const int16_t other = ParamBytes::TestBit(otherBit, 0, 0, 0, byte);
    // A pair with neither bit set (from a unit or a file) takes the click, so that an input can
    // always be chosen; otherwise the last bit set of a pair stays set.
    if (other != 1 && own == 1) return false;
    ParamBytes::SetBitInBytes(ownBit, int16_t(other != 1 ? 1 : 1 - own), 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
    return true;
}

void RefreshSourceGain_SUB(int16_t device, int16_t source) {
    if (!validSubDevice(device) || !validSource(source)) return;
    View::setSourceGainUpDown(device, source, shownGain(device, source));
    SendSourceGain_SUB(device, source);
}

void RefreshNoiseLevel_SUB(int16_t device) {
    if (!validSubDevice(device)) return;
    View::setNoiseLevelUpDown(device, shownLevel(device));
    SendNoiseLevel_SUB(device);
}

void SendSourceGain_SUB(int16_t device, int16_t source) { ParamSections::SendSection(kSourceGain, device, 0, source); }
void SyncSourceGain_SUB(int16_t device, int16_t source) { ParamSections::SyncSection(kSourceGain, device, 0, source); }

void LinkSourceGain_SUB(int16_t device, int16_t source) {
    // The second source's gain goes only to units that have a second source.
    Section section = kSourceGain;
    section.link.secondSourceOnly = source == 1;
    ParamSections::LinkSection(section, device, 0, source);
}

bool noiseGeneratorOn(int16_t device) { return validSubDevice(device) && subInfo(device)[Info::NoiseOn] == 1; }

void ShowNoiseGenerator_SUB(int16_t device) {
    if (validSubDevice(device)) View::paintNoiseGenerator(device);
}

void SendNoiseGenerator_SUB(int16_t device) { ParamSections::SendSection(kNoise, device, 0, kNoiseSwitch); }
void SendNoiseLevel_SUB(int16_t device) { ParamSections::SendSection(kNoise, device, 0, kNoiseLevel); }
void SyncNoiseGenerator_SUB(int16_t device) { ParamSections::SyncSection(kNoise, device, 0, kNoiseSwitch); }
void SyncNoiseLevel_SUB(int16_t device) { ParamSections::SyncSection(kNoise, device, 0, kNoiseLevel); }
void LinkNoiseGenerator_SUB(int16_t device) { ParamSections::LinkSection(kNoise, device, 0, kNoiseAll); }

}  // namespace editor::ModEditSub
