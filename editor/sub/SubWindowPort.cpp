#include "editor/sub/SubWindowPort.h"

#include "editor/editwindow/EditWindowPort.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/EditViewState.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/ModEditSubView.h"

namespace editor {
namespace {

class SubWindow final : public EditWindowPort {
public:
    void ShowDeviceParams(int16_t device) override { EditSubRefresh::RefreshEditWindow_SUB(device); }
    void ShowOutputParams(int16_t device) override { EditSubRefresh::RefreshGroupInfo_SUB(device); }
    void RefreshGraph(int16_t device, int16_t channel) override { graphs::RefreshGraph(device, channel); }
    void InitGUI(int16_t device) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->InitGUI(device);
    }

    void ShowTitle(int16_t device, const QString& title) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->showTitleText(title);
    }
    bool AdministratorLoggedIn(int16_t device) override { return ViewStates::UserLevel(device) == 1; }
    void ShowGroupGainOffset(int16_t device) override { ModEditSub::ShowGroupGainOffset_SUB(device); }
    void ShowGroupDelayOffset(int16_t device) override {
        ModEditSub::View::paintDelayGroupOffset(device, ModEditSub::FormatGroupDelayOffset_SUB(device, 0));
    }

    void DelayItemSelected(int16_t device, int16_t item) override {
        if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->DelayItemSelected(item);
    }
};

}  // namespace

EditWindowPort& subWindowPort() {
    static SubWindow port;
    return port;
}

}  // namespace editor
