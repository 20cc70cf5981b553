// The SUB edit window's frame: load, rebuild for a device, title, pages, activation, drag, close.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {
namespace {


using SubHelpers::validDevice;

}  // namespace

// Builds the controls without tying them to a device: m_device stays 0 until Form_Load or InitGUI
// sets it.
FrmEditSub::FrmEditSub(QWidget* parent) : EditWindowLevels(parent) {
    setObjectName("FrmEditSub");
    createControls();
    FamilyControls::applyEditWindowLook(this, QColor(32, 32, 32));
}

FrmEditSub::~FrmEditSub() = default;

// The device comes from OpeningDevice, so the opener has to set that before the call. View state
// and page are reset before InitGUI, which draws from them.
void FrmEditSub::Form_Load() {
    FamilyControls::loadTextFocus(TextFocus, FrameParam[24]);
    const int16_t device = EditState::state().OpeningDevice;
    EditState::state().CurrentDevice = device;
    m_device = device;
    fixSize();
    m_handle = EditState::newWindowHandle();
    if (validDevice(device)) Devices::record(device).EditWindow = m_handle;
    EditSubRefresh::ResetSubView(device);
    LabelAutoSleep->hide();
    LabelAutoStandby->hide();
    TitleDragActive = 0;
    if (validDevice(device)) EditState::state().EditPage[size_t(device)] = 0;
    InitGUI(device);
}

void FrmEditSub::InitGUI(int16_t device) {
    if (!validDevice(device)) return;
    EditState::state().CurrentDevice = device;
    m_device = device;
    {
        // Ends with this block; SetPageTab below raises the flag again for its own refresh.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSubRefresh::RefreshEditWindow_SUB(device);
    }
    SetPageTab(device, 0);
    ShowLocks_SUB(device);
    ShowTitle(device);
    // Comes last so that the lock is laid over freshly drawn sections. The page is already 0 here,
    // so this call does not switch pages again.
    EditSubRefresh::ApplyUserLevel_SUB(device);
}

void FrmEditSub::SetPageTab(int16_t device, int16_t page) {
    if (!validDevice(device)) return;
    for (auto* tab : Shape_nPage) platform::showSwitchLook(tab, false);
    // Both tabs are unlit by now. An unknown page stops here, with the stored page and the visible
    // frame unchanged.
    if (page != 0 && page != 1) return;
    platform::showSwitchLook(Shape_nPage[size_t(page)], true);
    auto& edit = EditState::state();
    // Stored before the refreshes, because RefreshGroupInfo_SUB reads the page back through
    // EditState to choose the gain byte. The edited channel follows the page, so OUTPUT makes both
    // values 1.
    edit.EditPage[size_t(device)] = page;
    edit.EditChannel[size_t(device)] = page;
    QFrame* shown = page == 1 ? FrameOut : FrameInp;
    (page == 1 ? FrameInp : FrameOut)->hide();
    shown->show();
    shown->raise();
    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        // A section of this page the unit changed while the other page was shown was taken into
        // the images only: the page shows them before anyone edits it.
        EditSubRefresh::RefreshEditWindow_SUB(device);
        EditSubRefresh::RefreshGroupInfo_SUB(device);
    }
    // Has to follow the section refresh above, which recomputes the responses from the images.
    graphs::RefreshGraph(device, page);
    AdaptCursorSUB(device);
}

void FrmEditSub::Label_nPage_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // A click on the tab already shown is dropped, which saves a full refresh and leaves the
    // keyboard focus where it was. The window's device has become the current one even then.
    if (!validDevice(device) || index < 0 || index > 1 || index == EditState::editPage(device)) return;
    SetPageTab(device, index);
    // No control of the page left behind keeps the keyboard.
    TextFocus[size_t(index)]->setFocus();
}

void FrmEditSub::ShowTitle(int16_t device) {
    if (!validDevice(device)) return;
    auto& devices = Devices::state();
    devices.EditCaptionLink[size_t(device)] = ComposeEditCaptionLink(device);
    // The low seven bits hold the program number counted from 0, and the title counts from 1: a
    // byte of 0x83 gives 3 and is shown as P4.
    const uint8_t program = DeviceImages::state().SubInfoBlocks[size_t(device)][common::Info::CurrentProgram] & 0x7F;
    // The name is appended after arg() has run, so a percent sign in it is not taken for a
    // placeholder.
    devices.EditCaptionProgram[size_t(device)] =
        QStringLiteral(" - P%1: ").arg(program + 1) + DeviceImages::GetSubProgramName(device);
    devices.EditCaptionPrefix[size_t(device)] = EditState::hooks().GroupRoleCaption(device);
    // Composed only after the link, program and prefix parts have been stored for the device.
    showTitleText(ComposeEditTitle(device));
}

}  // namespace editor
