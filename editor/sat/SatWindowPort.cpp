#include "editor/sat/SatWindowPort.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/Meters.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/ui/ClickableLabel.h"

#include <QLabel>

namespace editor {
namespace {
namespace Info = common::Info;

bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }

void DrawMeters2(int16_t device, std::span<const uint8_t> row) {
    FrmEditSat* w = EditSatTables::windowOf(device);
    if (!w) return;
    const bool bridged = DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode] != 0;
    Meters::DrawSatStrip({w->LabelMeter, w->ImageLedUp}, row, bridged);
}

void DrawInputGainReduction_SAT(int16_t device, std::span<const uint8_t> row) {
    FrmEditSat* w = EditSatTables::windowOf(device);
    if (!w || row.size() < 14) return;
    Meters::DrawGainReduction(w->LabelCmpMeter[0], w->LabelActivity[0], w->ImageLedLim[0], row[2]);
}

void DrawOutputGainReduction_SAT(int16_t device, int16_t page, std::span<const uint8_t> row) {
    FrmEditSat* w = EditSatTables::windowOf(device);
    if (!w || row.size() < 14 || (page != 1 && page != 2)) return;
    Meters::DrawGainReduction(w->LabelCmpMeter[1], w->LabelActivity[1], w->ImageLedLim[1], row[size_t(page + 2)]);
    Meters::DrawGainReduction(w->LabelCmpMeter[2], w->LabelActivity[2], w->ImageLedLim[2], row[size_t(page + 4)]);
    Meters::DrawLed(w->ImageLedLim[3], bit(row[0], page == 1 ? 3 : 4) ? 4 : 0);
}

class SatWindow final : public EditWindowPort {
public:
    void ShowDeviceParams(int16_t device) override { EditSatRefresh::RefreshInputSide_SAT(device); }
    void ShowOutputParams(int16_t device) override { EditSatRefresh::RefreshOutputSide_SAT(device); }
    void RefreshGraph(int16_t device, int16_t channel) override { graphs::RefreshGraph(device, channel); }
    void InitGUI(int16_t device) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->InitGUI(device);
    }

    void SyncNoiseGenerator(int16_t device) override { ModEditSat::SyncSatInfo(device); }
    void SyncParams(int16_t device) override { ModEditSat::SyncSatParams(device); }
    void ShowInputSource(int16_t device) override { ModEditSat::ShowInputSource_SAT(device); }
    void ComputeGroupEqBandResponse(int16_t device, int16_t band) override {
        graphs::ComputeSatGroupEqBandResponse(device, band);
    }
    void SumGroupEqResponse(int16_t device) override { graphs::SumSatGroupEqResponse(device); }

    void ShowTitle(int16_t device, const QString& title) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->showTitleText(title);
    }
    bool AdministratorLoggedIn(int16_t device) override { return ViewStates::UserLevel(device) == 1; }
    void ShowGuiLock(int16_t device) override {
        EditSatDisplay::ShowGuiLock_SAT(device);
        EditSatDisplay::ApplyUserLevel_SAT(device);
    }
    void ShowPanelLock(int16_t device) override { EditSatDisplay::ShowPanelLock_SAT(device); }
    void ShowGroupGainOffset(int16_t device) override { ModEditSat::ShowGroupGainOffset_SAT(device); }
    void ShowGroupDelayOffset(int16_t device) override {
        ModEditSat::View::paintDelayGroupOffset(device, ModEditSat::FormatGroupDelayOffset_SAT(device, 0));
    }

    void ShowEditStatus(int16_t device, const EditStatus& status) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device))
            Meters::ShowEditStatus({w->LabelTemp, w->LabelTempC, w->LabelAutoSleep, w->LabelAutoStandby, w->LabelStatusEdit},
                                       status.protect, status.autoSleep, status.autoStandby, status.temperature,
                                       status.statusText);
    }
    void DrawMeters2(int16_t device, std::span<const uint8_t> row) override { editor::DrawMeters2(device, row); }
    void DrawInputGainReduction(int16_t device, std::span<const uint8_t> row) override {
        editor::DrawInputGainReduction_SAT(device, row);
    }
    void DrawOutputGainReduction(int16_t device, int16_t page, std::span<const uint8_t> row) override {
        editor::DrawOutputGainReduction_SAT(device, page, row);
    }

    void DelayItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->DelayItemSelected(item);
    }
    void PeqTypeSelectedItem(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->PeqTypeSelectedItem(item);
    }
    void FirMenuItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->FirMenuItemSelected(item);
    }
    void XoverOutModeMenuItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->XoverOutModeMenuItemSelected(item);
    }
    void XoverHpLpMenuItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->XoverHpLpMenuItemSelected(item);
    }
    void FIRParMenuItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->FIRParMenuItemSelected(item);
    }

    bool ShowsInputPage(int16_t device) override { return ModEditSat::windowShowsInput(device); }
    void SendInputGainFader(int16_t device, int16_t position) override {
        ModEditSat::View::setGainFader(device, position);
        ModEditSat::SendGain_SAT(device, 0, 0);
    }
    void ShowMute(int16_t device, int16_t channel, int16_t muted) override {
        ModEditSat::ShowMute_SAT(device, channel, muted);
    }
    void ShowGroupMute(int16_t device, int16_t channel, int16_t muted) override {
        ModEditSat::ShowGroupMute_SAT(device, channel, muted);
    }
    void ApplyHardLimiterMinimum(int16_t device) override { ModEditSat::ApplyHardLimiterMinimum_SAT(device); }
    void LayoutByOutputMode(int16_t device) override { EditSatDisplay::LayoutEditSatByMode(device); }
    QWidget* BarLabel(int16_t device, int16_t index) override {
        FrmEditSat* w = EditSatTables::windowOf(device);
        return w && index >= 0 && size_t(index) < w->LblBtn.size() ? w->LblBtn[size_t(index)] : nullptr;
    }
};

}  // namespace

EditWindowPort& satWindowPort() {
    static SatWindow port;
    return port;
}

}  // namespace editor
