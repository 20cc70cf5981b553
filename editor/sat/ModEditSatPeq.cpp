#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/SatHelpers.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraphModel.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatSection.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"

#include <algorithm>
#include <cmath>

// Send takes frequency, Q code and gain from the band's controls and shape and bypass from the
// image, so a caller puts the new value where Send reads it first. Sync and Link put the image's
// values on the controls with SuppressControlEvents held, so the controls' own change handlers
// do not apply the band a second time: one frame per change.
namespace editor::ModEditSat {

namespace {

namespace dsp = platform::dsp;
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

PeqView g_view;

using SatHelpers::params;

bool isOutputBand(int16_t band) { return band >= kFirstOutputPeqBand && band <= kLastPeqBand; }
bool isInputBand(int16_t band) { return band >= 0 && band < kFirstOutputPeqBand; }

// Sync and Link address by the channel: 0 an input band, 1 or 2 a band of that output.
bool bandOfChannel(int16_t band, int16_t channel) {
    return channel == 0 ? isInputBand(band) : (channel == 1 || channel == 2) && isOutputBand(band);
}

uint8_t* satImage(int16_t device) { return params(device).data(); }


std::array<uint8_t, 8> bandFrame(int16_t device, int16_t channel, int16_t band) {
    const std::array<uint8_t, 5> b = peqBandBytes(device, band, channel);
    if (isInputBand(band)) return {0, 0, uint8_t(band), b[0], b[1], b[2], b[3], b[4]};
    return {1, uint8_t(channel - 1), uint8_t(band - kFirstOutputPeqBand), b[0], b[1], b[2], b[3], b[4]};
}

void putOnControls(int16_t device, int16_t band, int16_t channel) { putPeqBandOnControls(kSatPeq, device, band, channel); }

void takeBand(int16_t device, int16_t channel, int16_t band) { takePeqBand(kSatPeq, device, channel, band); }

void placeBand(int16_t device, int16_t channel, int16_t band) {
    putOnControls(device, band, channel);
    ShowPeqBandBypass_SAT(device, band, channel);
}

// A linked input band goes through any open window, whose graph follows on an input page; an
// output band's response is computed whichever way it went.
void linkShowBand(int16_t t, int16_t channel, int16_t band) {
    graphs::ComputeSatPeqBandResponse(t, band, channel);
    placeBand(t, channel, band);
    SendPeqBand_SAT(t, band, channel);
    if (channel == 0 && windowShowsInput(t)) graphs::RefreshGraph(t, channel);
}

void afterBandLink(int16_t, int16_t t, int16_t channel, int16_t band, bool shown) {
    if (channel == 0) return;
    if (!shown) graphs::ComputeSatPeqBandResponse(t, band, channel);
    if (windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
}

// A window refresh from the image shows the bands without sending them back.
const Section kPeqBand{.bytes = [](int16_t channel, int16_t band) -> SectionBytes {
                           if (peqByte(band, channel, 0) < 0) return {};
                           SectionBytes b{.count = 5};
                           for (int f = 0; f < 5; ++f) b.at[size_t(f)] = int16_t(peqByte(band, channel, f));
                           return b;
                       },
                       .shownOn = ShownOn::InputAlways,
                       .command = Protocol::kCmdPeqBand,
                       .frame = bandFrame,
                       .take = takeBand,
                       .place = placeBand,
                       .linkShow = linkShowBand,
                       .holdsBack = [](int16_t) { return globals().RecallRefresh == -1; },
                       .afterLink = afterBandLink};


}  // namespace

PeqView& peqView() { return g_view; }
void resetPeqView() { g_view = PeqView{}; }

const PeqKind kSatPeq{peqView, peqByte, satImage};







std::array<uint8_t, 5> peqBandBytes(int16_t device, int16_t band, int16_t channel) {
    return peqBandBytesOf(kSatPeq, device, band, channel);
}






void ShowPeqBandBypass_SAT(int16_t device, int16_t band, int16_t channel) {
    showPeqBandBypass(kSatPeq, device, band, channel);
}

void SendPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    SendSection(kPeqBand, device, channel, band);
}

// The band's response follows whether or not the window shows it.
void SyncPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    if (bandOfChannel(band, channel) && SyncSection(kPeqBand, device, channel, band))
        graphs::ComputeSatPeqBandResponse(device, band, channel);
}

void SyncPeqBands_SAT(int16_t device) {
    for (int16_t b = 0; b < kFirstOutputPeqBand; ++b) SyncPeqBand_SAT(device, b, 0);
    for (int16_t c = 1; c <= 2; ++c)
        for (int16_t b = kFirstOutputPeqBand; b <= kLastPeqBand; ++b) SyncPeqBand_SAT(device, b, c);
}

void ShowPeqSide_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    // Showing what the image holds must not go back to the device, whoever calls.
    platform::FlagScope recall(globals().RecallRefresh, -1);
    const int16_t first = channel == 0 ? 0 : kFirstOutputPeqBand;
    const int16_t last = channel == 0 ? kFirstOutputPeqBand - 1 : kLastPeqBand;
    for (int16_t b = first; b <= last; ++b) {
        putOnControls(device, b, channel);
        ShowPeqBandBypass_SAT(device, b, channel);
        SendPeqBand_SAT(device, b, channel);
    }
    if (channel == 0) for (int16_t s = 0; s < 3; ++s) ShowEqBypass_SAT(device, s, 0);
    else ShowEqBypass_SAT(device, 3, channel);
}





int peqShape(int16_t device, int16_t band, int16_t channel) { return peqShapeOf(kSatPeq, device, band, channel); }

void LinkPeqBand_SAT(int16_t device, int16_t band, int16_t channel) {
    if (validDevice(device) && bandOfChannel(band, channel)) LinkSection(kPeqBand, device, channel, band);
}

}  // namespace editor::ModEditSat
