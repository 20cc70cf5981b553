#include "editor/mainwindow/EditWindows.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FailureText.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/OwnedWindows.h"
#include "platform/ui/Units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <vector>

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
// A new edit window opens in the middle of the main window's screen, or a title bar's height
// below and right of it for every open edit window already there, so that none hides another's
// title; past the screen's edge it starts again at the top left.
void placeNewWindow(QWidget* window, int16_t device) {
    QWidget* owner = window->parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int step = platform::twips(420);  // the edit windows' title bar
    std::vector<QPoint> taken;
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        QWidget* other = EditState::windowOf(d);
        if (d != device && other && other->isVisible()) taken.push_back(other->pos());
    }
    const auto free = [&](QPoint at) {
        return std::none_of(taken.begin(), taken.end(), [&](QPoint p) {
            return std::abs(p.x() - at.x()) < step && std::abs(p.y() - at.y()) < step;
        });
    };
    const auto fits = [&](QPoint at) {
        return at.x() + window->width() <= area.right() + 1 && at.y() + window->height() <= area.bottom() + 1;
    };
    const QPoint middle(area.left() + std::max(0, (area.width() - window->width()) / 2),
                        area.top() + std::max(0, (area.height() - window->height()) / 2));
    // The first free place from the middle that keeps the whole window on the screen, then from
    // the top left; a window larger than the screen takes the first free place from there.
    std::vector<QPoint> places;
    for (int k = 0; k <= kMaxDevices; ++k) places.push_back(middle + QPoint(k * step, k * step));
    for (int k = 0; k <= kMaxDevices; ++k) places.push_back(area.topLeft() + QPoint(k * step, k * step));
    QPoint at = middle;
    const auto best = std::find_if(places.begin(), places.end(), [&](QPoint p) { return free(p) && fits(p); });
    if (best != places.end()) at = *best;
    else if (const auto any = std::find_if(places.begin() + kMaxDevices + 1, places.end(), free); any != places.end())
        at = *any;
    window->move(at);
}

template <typename Window>
Window* loadWindow(int16_t device, Window* (*create)(QWidget* owner)) {
    QPointer<QWidget>& slot = EditState::state().EditWindows[size_t(device)];
    if (slot && !qobject_cast<Window*>(slot.data())) {
        slot->hide();
        delete slot.data();
    }
    QString failure;
    try {
        // Owned by the main window, so that it stays above it and goes with it.
        if (!slot) slot = create(MainWindowState::state().MainWindow.data());
        Window* window = qobject_cast<Window*>(slot.data());
        window->Form_Load();
        placeNewWindow(window, device);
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
        platform::bringToFront(open);
        return;
    }
    if (!EditState::mayOpenAnotherWindow()) {
        platform::showMaxWinOpen(globals().LanguageFlag, MainWindowState::state().MainWindow.data());
        return;
    }
    EditState::state().OpeningDevice = device;
    QWidget* shown = isSatKind(r.Kind)
                         ? static_cast<QWidget*>(loadWindow<FrmEditSat>(
                               device, [](QWidget* owner) { return new FrmEditSat(owner); }))
                         : loadWindow<FrmEditSub>(device, [](QWidget* owner) { return new FrmEditSub(owner); });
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
