#include "editor/sat/EditSatRefresh.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/EditViewState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/base/FlagScope.h"

#include <algorithm>
#include <cmath>

namespace editor::EditSatRefresh {
namespace {

using ModEditSat::positionOfIndex;

bool satDevice(int16_t device) {
    return device >= 1 && device <= kMaxDevices && isSatKind(Devices::record(device).Kind);
}

const DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

// Up-downs and check boxes report a value set from code as a change: they are set quietly.
struct Quiet {
    platform::FlagScope scope{globals().SuppressControlEvents, -1};
};

void showDelayUnitCaptions(int16_t device) {
    ModEditSat::View::paintDelayUnitCaptions(device, ModEditSat::delayUnitCaption(device));
}

void refreshDelay(int16_t device, int16_t channel, int whole, int fine) {
    {
        Quiet quiet;
        ModEditSat::View::setDelayUpDowns(device, channel == 0 ? 0 : 1, int16_t(whole), int16_t(fine));
    }
    ModEditSat::SendDelay_SAT(device, channel);
    showDelayUnitCaptions(device);
}

void refreshGainAndMute(int16_t device, int16_t channel) {
    ModEditSat::View::setGainFader(
        device, positionOfIndex(params(device)[size_t(ModEditSat::gainByte(channel))], ModEditSat::kGainFaderMax));
    ModEditSat::SendGain_SAT(device, channel, 0);
    ModEditSat::ShowGroupGainOffset_SAT(device);
    ModEditSat::SendMute_SAT(device, channel);
}

// One band from its bytes onto its controls, then shown and taken back by its Send.
void refreshBand(int16_t device, int16_t band, int16_t channel) {
    const auto& view = ModEditSat::peqView();
    if (view.setControls) {
        Quiet quiet;
        view.setControls(device, band,
                         ModEditSat::peqControlsFromBytes(ModEditSat::peqBandBytes(device, band, channel)));
    }
    ModEditSat::ShowPeqBandBypass_SAT(device, band, channel);
    ModEditSat::SendPeqBand_SAT(device, band, channel);
}

void refreshInputEqSections(int16_t device) {
    static constexpr int16_t kFirst[3] = {0, 10, 41}, kLast[3] = {9, 40, 50};
    FrmEditSat* window = EditSatTables::windowOf(device);
    for (int16_t s = 0; s < 3; ++s) {
        ModEditSat::ShowEqBypass_SAT(device, s, 0);
        for (int16_t b = kFirst[s]; b <= kLast[s]; ++b) refreshBand(device, b, 0);
        // After a recall the knobs keep the pictures they have.
        if (window && globals().RecallRefresh != -1) window->SetFaderMarkPeq(kFirst[s]);
    }
}

void refreshHardLimiter(int16_t device, int16_t channel) {
    const int o = channel - 1;
    const auto& p = params(device);
    ModEditSat::View::setHardLimiterFader(
        device, 0, int16_t(std::clamp<int>(p[size_t(492 + o)] + 1, 1, ModEditSat::kHardLimiterFaderMax)));
    ModEditSat::SendHardLimiter_SAT(device, channel, 0);
    const uint8_t kind = Devices::record(device).Kind;
    if (kind == 6 || kind == 7) return;  // no makeup fader, no L/H link
    const int makeup = 10 * p[size_t(494 + o)] + p[size_t(517 + o)];
    ModEditSat::View::setHardLimiterFader(
        device, 1, int16_t(std::clamp<int>(ModEditSat::kMakeupFaderMax - makeup, 1, ModEditSat::kMakeupFaderMax)));
    {
        Quiet quiet;
        ModEditSat::View::setLhLinkCheck(device, p[496]);
    }
    ModEditSat::SendHardLimiter_SAT(device, channel, 1);
}

}  // namespace

void RefreshInputSide_SAT(int16_t device) {
    if (!satDevice(device)) return;
    const auto& p = params(device);
    // Source, noise generator, gate and the input compressor with its switches.
    ModEditSat::RefreshInputFamilies_SAT(device);
    refreshDelay(device, 0, p[23] * 256 + p[24], p[25]);
    ModEditSat::SendPolarity_SAT(device, 0);
    refreshInputEqSections(device);
    {
        // The up-down shows the nearest fifth; a byte the unit holds off that grid stays as it is.
        Quiet quiet;
        const int16_t fifths = int16_t(std::nearbyint(p[500] * 0.2));
        ModEditSat::View::setRoomCorrectionUpDown(device, fifths);
        ModEditSat::View::paintRoomCorrectionText(device, QString::number(5 * fifths));
    }

    // The responses the graph draws next, from the images just shown.
    for (int16_t b = 0; b <= 50; ++b) graphs::ComputeSatPeqBandResponse(device, b, 0);
    graphs::ComputeSatXoverResponse(device, 2, 0);
    for (int16_t channel = 1; channel <= 2; ++channel) {
        for (int16_t b = 51; b <= 58; ++b) graphs::ComputeSatPeqBandResponse(device, b, channel);
        graphs::ComputeSatXoverResponse(device, 0, channel);
        graphs::ComputeSatXoverResponse(device, 1, channel);
    }
    for (int16_t b = 0; b < graphs::kGroupBands; ++b) graphs::ComputeSatGroupEqBandResponse(device, b);
    graphs::SumSatGroupEqResponse(device);
}

void RefreshOutputSide_SAT(int16_t device) {
    if (!satDevice(device)) return;
    const int16_t page = EditSatTables::editPage(device);
    const int16_t channel = EditSatTables::editChannel(device);
    EditSatDisplay::ShowExtIrSwitch(device, page);
    const ViewStates::EditViewState* view = ViewStates::record(device);
    if (channel == 0) {
        if (graphs::SatGraphSettings* s = graphs::graphSettings(device)) {
            s->SatInputCurveFlags = {0, 0, 0};
            if (page == 0) s->SatInputCurveFlags[0] = 1;
            else if (page == 3) s->SatInputCurveFlags[1] = 1;
            else if (page == 4) s->SatInputCurveFlags[2] = 1;
        }
        refreshGainAndMute(device, 0);
        const int16_t flag = page >= 0 && page < 5 ? view->ViewWords[size_t(page)] : 0;
        EditSatDisplay::ShowCursorButton_SAT(device, 0, page, flag);
        if (page == 3) SmallHelpers::SetFirNameToolTip(device, 0, 0);
        else if (page == 4) SmallHelpers::SetFirNameToolTip(device, 1, 0);
    } else if (channel == 1 || channel == 2) {
        const int o = channel - 1;
        const auto& p = params(device);
        refreshDelay(device, channel, p[size_t(338 + o)] * 256 + p[size_t(340 + o)], p[size_t(342 + o)]);
        ModEditSat::SendPolarity_SAT(device, channel);
        refreshGainAndMute(device, channel);
        // Compressor and its switches, peak limiter.
        ModEditSat::RefreshOutputFamilies_SAT(device);
        refreshHardLimiter(device, channel);
        // Output mode, its crossover frame and the latency captions.
        ModEditSat::RefreshOutputXover_SAT(device);
        ModEditSat::ShowEqBypass_SAT(device, 3, channel);
        for (int16_t b = ModEditSat::kFirstOutputPeqBand; b <= ModEditSat::kLastPeqBand; ++b)
            refreshBand(device, b, channel);
        EditSatDisplay::ShowCursorButton_SAT(device, channel, page, view->ViewWords[size_t(channel)]);
    }
    EditSatDisplay::LayoutEditSatByMode(device);
    EditSatDisplay::ShowHidePlots_SAT(device, channel);
    EditSatDisplay::ResetInputViewButton_SAT(device, channel);
    EditSatDisplay::ShowGroupPlotButton_SAT(device, channel);
}

void ShowDeviceParams(int16_t device) { RefreshInputSide_SAT(device); }
void ShowOutputParams(int16_t device) { RefreshOutputSide_SAT(device); }

}  // namespace editor::EditSatRefresh
