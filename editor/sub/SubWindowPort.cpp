/*
 * Forwards the EditWindowPort calls to the SUB edit window of the device named in the call. Calls
 * that touch widgets here first ask ModEditSub::View::windowOf for the window and do nothing when
 * it returns null, so a caller need not check for an open window first. The other calls pass the
 * device number straight on to EditSubRefresh, ModEditSub, ViewStates or the graph functions. The
 * port has no fields of its own, so one shared object, handed out by subWindowPort(), serves all
 * devices.
 */
#include "editor/sub/SubWindowPort.h"

#include "editor/devicemodel/EditWindowPort.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SubResponses.h"
#include "editor/editwindow/Meters.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/ModEditSubView.h"
#include "platform/ui/ClickableLabel.h"

namespace editor {
namespace {

// No window pointer is kept between calls: each method that needs one looks it up again, so the
// port holds nothing that must be updated when a window opens or closes.
class SubWindow final : public EditWindowPort {
public:
    void ShowDeviceParams(int16_t device) override { EditSubRefresh::RefreshEditWindow_SUB(device); }
    void ShowOutputParams(int16_t device) override { EditSubRefresh::RefreshGroupInfo_SUB(device); }
    void RefreshGraph(int16_t device, int16_t channel) override { graphs::RefreshGraph(device, channel); }
    void ComputeGroupEqBandResponse(int16_t device, int16_t band) override {
        graphs::ComputeSubGroupEqBandResponse(device, band);
    }
    void SumGroupEqResponse(int16_t device) override { graphs::SumSubGroupEqResponse(device); }
    void InitGUI(int16_t device) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->InitGUI(device);
    }

    void SyncNoiseGenerator(int16_t device) override { ModEditSub::SyncSubInfo(device); }
    void SyncParams(int16_t device) override { ModEditSub::SyncSubParams(device); }
    void ShowInputSource(int16_t device) override { ModEditSub::ShowInputSource_SUB(device); }

    void ShowTitle(int16_t device, const QString& title) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->showTitleText(title);
    }
    bool AdministratorLoggedIn(int16_t device) override { return ViewStates::UserLevel(device) == 1; }
    void ShowGroupGainOffset(int16_t device) override { ModEditSub::ShowGroupGainOffset_SUB(device); }
    void ShowGroupDelayOffset(int16_t device) override {
        // The text is built first and then given to the view; there is no window test at this
        // point, unlike in ShowTitle.
        ModEditSub::View::paintDelayGroupOffset(device, ModEditSub::FormatGroupDelayOffset_SUB(device, 0));
    }

    void ShowGuiLock(int16_t device) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->ShowLocks_SUB(device);
        // Stands outside the null test, so the user level is applied even when no window was
        // found, and after the locks when there is one.
        EditSubRefresh::ApplyUserLevel_SUB(device);
    }
    void ShowPanelLock(int16_t device) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->ShowLocks_SUB(device);
    }

    void ShowEditStatus(int16_t device, const EditStatus& status) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device))
            Meters::ShowEditStatus({w->LabelTemp, w->LabelTempC, w->LabelAutoSleep, w->LabelAutoStandby, w->LabelStatusEdit},
                                       status.protect, status.autoSleep, status.autoStandby, status.temperature,
                                       status.statusText);
    }
    void DrawMeters2(int16_t device, std::span<const uint8_t> row) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) Meters::DrawSubStrip({w->LabelMeter, w->ImageLedUp}, row);
    }
    void DrawInputGainReduction(int16_t device, std::span<const uint8_t> row) override {
        FrmEditSub* w = ModEditSub::View::windowOf(device);
        // Only row[2] is drawn, yet a row under 14 bytes is dropped whole, so a cut-off row leaves
        // the meter as it was.
        if (w && row.size() >= 14) Meters::DrawGainReduction(w->LabelCmpMeter[0], w->LabelActivity[0], w->ImageLedLim[0], row[2]);
    }
    // The SUB's one output is drawn as a SAT's LOW output.
    void DrawOutputGainReduction(int16_t device, int16_t page, std::span<const uint8_t> row) override {
        FrmEditSub* w = ModEditSub::View::windowOf(device);
        if (!w || page != 1 || row.size() < 14) return;
        Meters::DrawGainReduction(w->LabelCmpMeter[1], w->LabelActivity[1], w->ImageLedLim[1], row[3]);
        Meters::DrawGainReduction(w->LabelCmpMeter[2], w->LabelActivity[2], w->ImageLedLim[2], row[5]);
        // Bit 3 of row[0] picks the LED state: 0x08 gives 4, 0x07 gives 0.
        Meters::DrawLed(w->ImageLedLim[3], (row[0] >> 3) & 1 ? 4 : 0);
    }

    void PeqTypeSelectedItem(int16_t device, int16_t item) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->PeqTypeSelectedItem(item);
    }
    void DelayItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->DelayItemSelected(item);
    }
    QWidget* BarLabel(int16_t device, int16_t index) override {
        FrmEditSub* w = ModEditSub::View::windowOf(device);
        // The window is tested before its button array is touched; an index outside the array
        // gives null, which the caller must expect.
        return w && index >= 0 && size_t(index) < w->LblBtn.size() ? w->LblBtn[size_t(index)] : nullptr;
    }
};

}  // namespace

EditWindowPort& subWindowPort() {
    static SubWindow port;
    return port;
}

}  // namespace editor
