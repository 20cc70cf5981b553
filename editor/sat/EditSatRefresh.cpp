/*
 * Redraws a SAT edit window from the device's stored values in two passes, one for the input side
 * and one for the page shown. The input pass first refreshes the controls and then recomputes the
 * response curves from the same values, so the graph and the controls agree. The output pass reads
 * the current page and channel from EditState and picks the CURSOR word, curve flags and FIR
 * tooltip to match. Devices that are out of range or not of a SAT kind are ignored.
 */
#include "editor/sat/EditSatRefresh.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"

namespace editor::EditSatRefresh {
namespace {
// The range is tested before the record is read, so callers may pass any device number.
bool satDevice(int16_t device) {
    return device >= 1 && device <= kMaxDevices && isSatKind(Devices::record(device).Kind);
}

// After a recall the knobs keep the pictures they have; otherwise each shows whether its band's
// shape has a gain.
void refreshInputKnobPictures(int16_t device) {
    if (globals().RecallRefresh == -1) return;
    if (FrmEditSat* window = EditSatTables::windowOf(device))
        for (int16_t first : {0, 10, 41}) window->SetFaderMarkPeq(first);
}
}  // namespace

void RefreshInputSide_SAT(int16_t device) {
    if (!satDevice(device)) return;
    ModEditSat::RefreshInputFamilies_SAT(device);
    refreshInputKnobPictures(device);
    // The responses the graph draws next, from the images just shown.
    for (int16_t b = 0; b <= 50; ++b) graphs::ComputeSatPeqBandResponse(device, b, 0);
    graphs::ComputeSatXoverResponse(device, 2, 0);
    for (int16_t channel = 1; channel <= 2; ++channel) {
        for (int16_t b = 51; b <= 58; ++b) graphs::ComputeSatPeqBandResponse(device, b, channel);
        graphs::ComputeSatXoverResponse(device, 0, channel);
        graphs::ComputeSatXoverResponse(device, 1, channel);
    }
    for (int16_t b = 0; b < graphs::kGroupBands; ++b) graphs::ComputeSatGroupEqBandResponse(device, b);
    // The sum is built from the single band responses, so it has to follow the loop over all group
    // bands.
    graphs::SumSatGroupEqResponse(device);
}

void RefreshOutputSide_SAT(int16_t device) {
    if (!satDevice(device)) return;
    const int16_t page = EditState::editPage(device);
    const int16_t channel = EditState::editChannel(device);
    EditSatDisplay::ShowExtIrSwitch(device, page);
    ModEditSat::RefreshOutputFamilies_SAT(device);
    ModEditSat::RefreshOutputXover_SAT(device);
    const ViewStates::EditViewState* view = ViewStates::record(device);
    if (channel == 0) {
        if (graphs::SatGraphSettings* s = graphs::graphSettings(device)) {
            // At most one input curve is switched on: page 3, for example, gives {0, 1, 0}, and an
            // input-side page other than 0, 3 or 4 leaves all three off.
            s->SatInputCurveFlags = {0, 0, 0};
            if (page == 0) s->SatInputCurveFlags[0] = 1;
            else if (page == 3) s->SatInputCurveFlags[1] = 1;
            else if (page == 4) s->SatInputCurveFlags[2] = 1;
        }
        // On the input side the page number selects the CURSOR word, and a page outside 0 to 4
        // counts as off. Output pages use their channel number instead.
        const int16_t flag = page >= 0 && page < 5 ? view->ViewWords[size_t(page)] : 0;
        EditSatDisplay::ShowCursorButton_SAT(device, 0, page, flag);
        if (page == 3) SmallHelpers::SetFirNameToolTip(device, 0, 0);
        else if (page == 4) SmallHelpers::SetFirNameToolTip(device, 1, 0);
    } else if (channel == 1 || channel == 2) {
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
