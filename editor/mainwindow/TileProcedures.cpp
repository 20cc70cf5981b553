/*
 * Creates, places, refreshes and closes the small tile that stands for each device slot. Data runs
 * one way, from the slot's record in Devices to the labels. ShowDeviceWindow builds or reuses a
 * tile and loads it, and the Print functions copy record fields onto a tile that already exists.
 * DeviceTiles in the main window's state is the shared link between slot and tile, and a null
 * entry means the slot has none.
 */
#include "editor/mainwindow/TileProcedures.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/CaptionFit.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/DialogLook.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MainWindowState.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace editor::Tiles {
namespace {

// Slots count from 1, so 0 and anything above kMaxDevices give nullptr, just like a slot without a
// tile.
FrmDevice* tileOf(int16_t index) {
    if (index < 1 || index > kMaxDevices) return nullptr;
    return MainWindowState::state().DeviceTiles[size_t(index)];
}

// The value is clamped to the three names of the table: 7 shows entry 2 and -1 shows entry 0, so
// no value reads outside it.
QString interfaceName(int16_t iface) {
    return QString::fromLatin1(ValueTables::InterfaceNames[size_t(std::clamp<int>(iface, 0, 2))]);
}

// Without a tile area the tile stays a bare window with no frame, which is why RemoveTile and
// ShowDeviceWindow look at its parent first.
FrmDevice* createTile(int16_t index) {
    auto& main = MainWindowState::state();
    FrmDevice* tile = new FrmDevice();
    if (QMdiArea* area = main.TileArea) {
        QMdiSubWindow* frame = area->addSubWindow(tile, Qt::FramelessWindowHint | Qt::SubWindow);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setFixedSize(tile->size());
    }
    main.DeviceTiles[size_t(index)] = tile;
    return tile;
}

}  // namespace

void RemoveTile(int16_t index) {
    FrmDevice* tile = tileOf(index);
    if (!tile) return;
    // The entry is cleared before closing, so a lookup made while the window closes no longer
    // finds the tile.
    MainWindowState::state().DeviceTiles[size_t(index)] = nullptr;
    QWidget* frame = qobject_cast<QMdiSubWindow*>(tile->parentWidget()) ? tile->parentWidget() : tile;
    frame->close();
    // A bare tile is not given delete-on-close here, so this call is what frees it.
    frame->deleteLater();
}

void ShowDeviceWindow(int16_t index) {
    if (index < 1 || index > kMaxDevices) return;
    DeviceRecord& r = Devices::record(index);
    if (r.InUse == 0) return;
    r.IsOnline = 0;
    r.EditWindowOpen = 0;
    // Set before the tile is made and loaded, because neither the constructor nor Form_Load is
    // passed the slot.
    Devices::state().LoadingTileIndex = index;
    FrmDevice* tile = tileOf(index);
    if (!tile) tile = createTile(index);
    if (!tile) {
        DeviceLinkOps::commBusy() = -1;
        Devices::ClearDeviceRecord(index);
        platform::showMaxWinOpen(globals().LanguageFlag, MainWindowState::state().MainWindow.data());
        DeviceLinkOps::commBusy() = 0;
        Devices::state().TileWindowFailed = -1;
        return;
    }
    tile->Form_Load();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(tile->parentWidget()) ? tile->parentWidget() : tile;
    frame->show();
    // Must come before the group windows are moved: the rectangle they have to clear is read from
    // the frame's position after this call.
    DeviceGrid::PlaceDeviceWindow(index);
    // The group windows float above the tiles: one placed before this tile came must not hide it.
    ModGroups::MoveGroupWindowsOffTile(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()));
}

// Only -1 counts as on-line; every other value shows as off-line.
void PrintDeviceStatus(int16_t index) {
    FrmDevice* tile = tileOf(index);
    const DeviceRecord& r = Devices::record(index);
    if (!tile || r.InUse == 0) return;
    tile->LabelStatus->setToolTip(tr2("Switch On-Line/Off-Line", "切换 在线/离线"));
    const QString online = tr2("On-line", "在线");
    const QString offline = tr2("Off-line", "离线");
    // A caption that is already right keeps its colour.
    if (r.IsOnline == -1 && tile->LabelStatus->text() != online) {
        tile->LabelStatus->setText(online);
        tile->LabelStatus->setStyleSheet(DialogLook::textSheet(QColor(0, 255, 0)));
    } else if (r.IsOnline != -1 && tile->LabelStatus->text() != offline) {
        tile->LabelStatus->setText(offline);
        tile->LabelStatus->setStyleSheet(DialogLook::textSheet(QColor(224, 224, 224)));
    }
}

void PrintDeviceInfo(int16_t index) {
    FrmDevice* tile = tileOf(index);
    const DeviceRecord& r = Devices::record(index);
    if (!tile || r.InUse == 0) return;
    tile->LabelIp->setText(r.Address);
    CaptionFit::fitLabel(tile->LabelIp);
    tile->LabelName->setText(r.Name);
    tile->LabelInterface->setText(interfaceName(r.Interface));
    PrintDeviceStatus(index);
    tile->LabelUID->setText(r.UniqueId);
    CaptionFit::fitLabel(tile->LabelUID);
}

// Refreshes just the unique id and the interface, each only when its text differs, so a repeated
// call leaves the labels alone. Name, address and status are PrintDeviceInfo's.
void PrintDeviceIdentity(int16_t index) {
    FrmDevice* tile = tileOf(index);
    const DeviceRecord& r = Devices::record(index);
    if (!tile || r.InUse == 0) return;
    if (tile->LabelUID->text() != r.UniqueId) {
        tile->LabelUID->setText(r.UniqueId);
        CaptionFit::fitLabel(tile->LabelUID);
    }
    const QString iface = interfaceName(r.Interface);
    if (tile->LabelInterface->text() != iface) tile->LabelInterface->setText(iface);
}

void ShowTileName(int16_t index, const QString& name) {
    if (FrmDevice* tile = tileOf(index)) tile->LabelName->setText(name);
}

}  // namespace editor::Tiles
