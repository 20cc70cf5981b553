#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/ModEditSatView.h"

#include <algorithm>
#include <cmath>

// The loudness filter (command 16: Lo-Boost with its OFF bit in 30, Hi-Boost in 29) and the gains
// of the two input sources (command 11, which always carries the source bits of 17 and both
// gains). The switch lives in the image, the percentages and the source gains on the window's
// controls; Send joins them.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

constexpr uint8_t kLoudnessOff = 0x80;

using SatHelpers::params;
bool validSource(int16_t source) { return source == 0 || source == 1; }

// The sliders' bytes, Lo-Boost first; only bits 0..6 of 30 place the Lo-Boost slider.
const SectionBytes kSliderBytes{{SatParam::LoudnessLow, SatParam::LoudnessHigh}, 2};
constexpr std::array<int16_t, 2> kSliderMaxima{kLoudnessSliderMax, kLoudnessSliderMax};

std::array<int16_t, 2> loudnessPositions(int16_t device) {
    return faderPositions(params(device).data(), kSliderBytes, kSliderMaxima, 0);
}

// The sliders hold the percentages, the image the OFF bit.
void takeLoudness(int16_t device, int16_t, int16_t) {
    auto& p = params(device);
    const std::array<int16_t, 2> positions = View::loudnessSliders(device).value_or(loudnessPositions(device));
    View::paintLoudness(device, (p[SatParam::LoudnessLow] & kLoudnessOff) != 0);
    storeFaderPositions(p.data(), kSliderBytes, kSliderMaxima, 0, positions);
}

const Section kLoudness{
    .bytes = [](int16_t channel, int16_t) -> SectionBytes {
        if (channel != 0) return {};
        return {{SatParam::LoudnessHigh, SatParam::LoudnessLow}, 2};
    },
    .shownOn = ShownOn::AnyPage,
    .command = Protocol::kCmdLoudness,
    .frame = [](int16_t d, int16_t, int16_t) -> std::array<uint8_t, 8> {
        return {0, params(d)[SatParam::LoudnessLow], params(d)[SatParam::LoudnessHigh], 0, 0, 0, 0, 0};
    },
    .take = takeLoudness,
    .place = [](int16_t d, int16_t, int16_t) { View::setLoudnessSliders(d, loudnessPositions(d)); }};

// The up-down holds a source's gain.
// A code above 0 dB that the unit holds stays until the up-down is moved; it shows at the top.
void takeSourceGain(int16_t device, int16_t, int16_t source) {
    auto& p = params(device);
    const size_t byte = size_t(SatParam::SourceGain + source);
    const int stored = p[byte];
    const int shown = std::min<int>(stored, kSourceGainMax);
    const int16_t code = View::sourceGainUpDown(device, source).value_or(int16_t(shown));
    p[byte] = uint8_t(keptUnlessMoved(stored, shown, code, std::clamp<int>(code, 0, 255)));
    View::paintSourceGainText(device, source, gainText(p[byte]));
}

SectionBytes sourceGainBytes(int16_t channel, int16_t source) {
    if (channel != 0 || (source != 0 && source != 1)) return {};
    return {{int16_t(SatParam::SourceGain + source)}, 1};
}

void placeSourceGain(int16_t device, int16_t, int16_t source) {
    View::setSourceGainUpDown(device, source, params(device)[size_t(SatParam::SourceGain + source)]);
}

// Command 11 always carries the source bits and both gains. The second source's gain only goes
// where that source is the same one (DANTE).
const Section kSourceGain[2] = {{.bytes = sourceGainBytes,
                                 .syncWhileOpen = true,
                                 .shownOn = ShownOn::AnyPage,
                                 .command = Protocol::kCmdInputSource,
                                 .frame = inputSourceFrame,
                                 .take = takeSourceGain,
                                 .place = placeSourceGain},
                                {.bytes = sourceGainBytes,
                                 .syncWhileOpen = true,
                                 .shownOn = ShownOn::AnyPage,
                                 .link = {.secondSourceOnly = true},
                                 .command = Protocol::kCmdInputSource,
                                 .frame = inputSourceFrame,
                                 .take = takeSourceGain,
                                 .place = placeSourceGain}};

}  // namespace

void SendLoudnessFilter_SAT(int16_t device) { SendSection(kLoudness, device, 0); }
void SyncLoudnessFilter_SAT(int16_t device) { SyncSection(kLoudness, device, 0); }
void LinkLoudnessFilter_SAT(int16_t device) { LinkSection(kLoudness, device, 0); }

void SendSourceGain_SAT(int16_t device, int16_t source) {
    if (validSource(source)) SendSection(kSourceGain[source], device, 0, source);
}
void SyncSourceGain_SAT(int16_t device, int16_t source) {
    if (validSource(source)) SyncSection(kSourceGain[source], device, 0, source);
}
void LinkSourceGain_SAT(int16_t device, int16_t source) {
    if (validSource(source)) LinkSection(kSourceGain[source], device, 0, source);
}

// ---- Typed entries ---------------------------------------------------------------------------

namespace {



}  // namespace




}  // namespace editor::ModEditSat
