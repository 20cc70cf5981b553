#include "editor/sat/SatWindowPort.h"

#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditMeters.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/EditViewState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatView.h"

#include <QLabel>

namespace editor {
namespace {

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
            EditMeters::ShowEditStatus(*w, status.protect, status.autoSleep, status.autoStandby, status.temperature,
                                       status.statusText);
    }
    void DrawMeters2(int16_t device, std::span<const uint8_t> row) override { EditMeters::DrawMeters2(device, row); }
    void DrawInputGainReduction(int16_t device, std::span<const uint8_t> row) override {
        EditMeters::DrawInputGainReduction_SAT(device, row);
    }
    void DrawOutputGainReduction(int16_t device, int16_t page, std::span<const uint8_t> row) override {
        EditMeters::DrawOutputGainReduction_SAT(device, page, row);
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
};

}  // namespace

EditWindowPort& satWindowPort() {
    static SatWindow port;
    return port;
}

}  // namespace editor
