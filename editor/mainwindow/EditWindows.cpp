#include "editor/mainwindow/EditWindows.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/editwindow/EditState.h"
#include "editor/editwindow/EditTitle.h"
#include "editor/editwindow/EditWindowPort.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FailureText.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace editor {
namespace {

void showTileEditPicture(int16_t device, bool open) {
    if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)])
        tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(open ? 1 : 0));
}

}  // namespace

namespace EditWindows {
namespace {

// Creates (once) and loads the device's window; on failure says what failed and leaves it
// closed. A window left from a device of another kind in the slot goes first.
template <typename Window>
Window* loadWindow(int16_t device, Window* (*create)()) {
    QPointer<QWidget>& slot = EditState::state().EditWindows[size_t(device)];
    if (slot && !qobject_cast<Window*>(slot.data())) {
        slot->hide();
        delete slot.data();
    }
    QString failure;
    try {
        if (!slot) slot = create();
        Window* window = qobject_cast<Window*>(slot.data());
        window->Form_Load();
        window->show();
        return window;
    } catch (...) {
        failure = platform::currentFailureText();
    }
    if (slot) {
        slot->hide();
        delete slot.data();
    }
    DeviceRecord& r = Devices::record(device);
    r.EditWindowOpen = 0;
    r.EditWindow = kNoWindow;
    platform::messageBoxes().show(
        {QStringLiteral("NaxoEdit"),
         QString::fromUtf8(tr2("The edit window could not be opened: %1.", "无法打开编辑窗口：%1。")).arg(failure)});
    return nullptr;
}

}  // namespace

void OpenEditWindow(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    DeviceRecord& r = Devices::record(device);
    if (!isSatKind(r.Kind) && !isSubKind(r.Kind)) return;
    QWidget* open = EditState::windowOf(device);
    if (r.EditWindowOpen == -1 && open) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (!EditState::mayOpenAnotherWindow()) {
        platform::showMaxWinOpen(globals().LanguageFlag);
        return;
    }
    EditState::state().OpeningDevice = device;
    QWidget* shown = isSatKind(r.Kind)
                         ? static_cast<QWidget*>(loadWindow<FrmEditSat>(device, [] { return new FrmEditSat(); }))
                         : loadWindow<FrmEditSub>(device, [] { return new FrmEditSub(); });
    if (!shown) return;
    platform::FlagScope quiet(DeviceLinkOps::suspendSend(), -1);
    r.EditWindowOpen = -1;
    showTileEditPicture(device, true);
    shown->raise();
}

void InitGUI(int16_t device) {
    if (EditState::windowOf(device)) editWindowPort(device).InitGUI(device);
}

void UpdateGroupCaptions() {
    auto& devices = Devices::state();
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse == 0 || r.EditWindowOpen == 0) continue;
        bool member = false;
        for (const GroupRecord& g : groups) {
            if (g.InUse == 0 || g.Member[size_t(d)] == 0) continue;
            member = true;
            devices.EditCaptionPrefix[size_t(d)].clear();
            QString prefix;
            if (g.Role[0] == d) prefix = QStringLiteral("LEFT - ");
            else if (g.Role[1] == d) prefix = QStringLiteral("RIGHT - ");
            else if (g.Role[2] == d) prefix = QStringLiteral("SUB - ");
            else continue;
            devices.EditCaptionPrefix[size_t(d)] = prefix;
            editWindowPort(d).ShowTitle(d, ComposeEditTitle(d));
        }
        if (!member) {
            devices.EditCaptionPrefix[size_t(d)].clear();
            editWindowPort(d).ShowTitle(d, ComposeEditTitle(d));
        }
    }
}

}  // namespace EditWindows
}  // namespace editor
