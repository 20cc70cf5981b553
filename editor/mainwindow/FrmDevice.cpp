/*
 * Shows one device as a tile and turns mouse actions on it into moves, connects, edits, link
 * changes and removal. Form_Load ties the tile to the record at LoadingTileIndex by storing the
 * window handle there, and has to run before the handlers can find their device. Clicks, double
 * clicks and the press that starts a drag first call SetCurrentTileDevice, which looks the handle
 * up and sets the shared CurrentTileDevice; the code that does the work reads the index from
 * there. Link lamps are drawn from the stored info block of the device, not from the device
 * itself.
 */
#include "editor/mainwindow/FrmDevice.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/DialogLook.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace editor {

namespace {

using platform::twipsRect;

QFont tileFont() {
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

void styleText(QLabel* label) {
    label->setFont(tileFont());
    label->setStyleSheet(DialogLook::textSheet(platform::bgrColor(0xE0E0E0)));
}

// Hands out the stored block itself, not a copy, so a write through the pointer changes the
// editor's image of the device. Sub and sat kinds have separate arrays, both indexed by device
// slot; a kind that is neither gives null, which callers must test.
DeviceImages::DeviceInfoBlock* infoBlockOf(int16_t device) {
    const DeviceRecord& r = Devices::record(device);
    auto& images = DeviceImages::state();
    if (isSubKind(r.Kind)) return &images.SubInfoBlocks[size_t(device)];
    if (isSatKind(r.Kind)) return &images.SatInfoBlocks[size_t(device)];
    return nullptr;
}

}  // namespace

FrmDevice::FrmDevice(QWidget* parent) : QWidget(parent) {
    m_handle = EditState::newWindowHandle();
    setObjectName("FrmDevice");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, platform::bgrColor(0x404040));
    setPalette(palette);
    setFixedSize(platform::twips(2970), platform::twips(2010));

    ImageDevice = new platform::ClickableImage(this);
    ImageDevice->setObjectName("ImageDevice");
    // The picture, the identity and the outline end with the tile (designed 15 to 45 twips lower).
    ImageDevice->setGeometry(twipsRect(0, 0, 2940, 2010));

    LabelName = new QLabel(this);
    LabelName->setObjectName("LabelName");
    LabelName->setGeometry(twipsRect(60, 15, 1260, 240));
    styleText(LabelName);

    LabelStatus = new platform::ClickableLabel(this);
    LabelStatus->setObjectName("LabelStatus");
    LabelStatus->setGeometry(twipsRect(1800, 15, 735, 240));
    LabelStatus->setHandCursor(true);
    styleText(LabelStatus);

    ImageEditDev = new platform::ClickableImage(this);
    ImageEditDev->setObjectName("ImageEditDev");
    ImageEditDev->setGeometry(twipsRect(2580, 15, 180, 180));
    ImageEditDev->setToolTip("Edit Device");
    ImageEditDev->setHandCursor(true);
    ImageEditDev->setPicture(FrmPicture::ImageEdit(0));

    ImgWinBtn = new platform::ClickableImage(this);
    ImgWinBtn->setObjectName("ImgWinBtn");
    ImgWinBtn->setGeometry(twipsRect(2775, 15, 180, 180));
    ImgWinBtn->setToolTip("Remove Device");
    ImgWinBtn->setHandCursor(true);
    ImgWinBtn->setPicture(FrmPicture::ImageRemove());

    LabelIp = new QLabel(this);
    LabelIp->setObjectName("LabelIp");
    LabelIp->setGeometry(twipsRect(30, 1815, 1470, 165));
    styleText(LabelIp);

    LabelUID = new QLabel(this);
    LabelUID->setObjectName("LabelUID");
    LabelUID->setGeometry(twipsRect(1530, 1815, 1425, 195));
    LabelUID->setToolTip("Unique ID");
    styleText(LabelUID);
    // The label ends a pixel short of the tile's edge; its text keeps a few pixels clear of it.
    LabelUID->setContentsMargins(0, 0, platform::twips(45), 0);

    LabelInterface = new QLabel(this);
    LabelInterface->setObjectName("LabelInterface");
    LabelInterface->setGeometry(twipsRect(2280, 1470, 645, 210));
    styleText(LabelInterface);

    QFont linkFont("Arial");
    linkFont.setPointSizeF(9.75);
    linkFont.setBold(true);
    const char* lampTips[3] = {"Device Output Link1", "Device Output Link2", "Device Output Link3"};

    // Both link frames are made for each tile, because the model is known only in Form_Load, which
    // puts one in place and moves the other out of view.
    FrameLinkSat = new QWidget(this);
    FrameLinkSat->setObjectName("FrameLinkSat");
    FrameLinkSat->resize(platform::twips(1215), platform::twips(255));
    LabelLinkGroup[1] = new QLabel("LINK", FrameLinkSat);
    LabelLinkGroup[1]->setObjectName("LabelLinkGroup(1)");
    LabelLinkGroup[1]->move(0, 0);
    FrameLinkSub = new QWidget(this);
    FrameLinkSub->setObjectName("FrameLinkSub");
    FrameLinkSub->resize(platform::twips(615), platform::twips(555));
    LabelLinkGroup[0] = new QLabel("LINK", FrameLinkSub);
    LabelLinkGroup[0]->setObjectName("LabelLinkGroup(0)");
    LabelLinkGroup[0]->move(platform::twips(60), 0);
    // A lighter grey than the design's &H00808080, which the tile's picture leaves unreadable.
    for (QLabel* caption : LabelLinkGroup) {
        caption->setFont(linkFont);
        caption->setStyleSheet("color: #a8a8a8; background: transparent;");
        caption->adjustSize();
    }
    const int satLefts[3] = {600, 780, 960};
    const int subLefts[3] = {60, 240, 420};
    for (int n = 0; n < 3; ++n) {
        ImageLinkSat[size_t(n)] = new platform::ClickableImage(FrameLinkSat);
        ImageLinkSat[size_t(n)]->setObjectName(QString("ImageLinkSat(%1)").arg(n));
        ImageLinkSat[size_t(n)]->setGeometry(twipsRect(satLefts[n], 60, 135, 135));
        ImageLinkSub[size_t(n)] = new platform::ClickableImage(FrameLinkSub);
        ImageLinkSub[size_t(n)]->setObjectName(QString("ImageLinkSub(%1)").arg(n));
        ImageLinkSub[size_t(n)]->setGeometry(twipsRect(subLefts[n], 300, 135, 135));
        for (auto* lamp : {ImageLinkSat[size_t(n)], ImageLinkSub[size_t(n)]}) {
            lamp->setToolTip(lampTips[n]);
            lamp->setHandCursor(true);
        }
        connect(ImageLinkSat[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { ImageLinkSat_Click(n); });
        connect(ImageLinkSub[size_t(n)], &platform::ClickableLabel::clicked, this, [this, n] { ImageLinkSub_Click(n); });
    }

    ShapeDevPresence = new platform::Shape(this, platform::Shape::Kind::Rectangle);
    ShapeDevPresence->setObjectName("ShapeDevPresence");
    ShapeDevPresence->setGeometry(twipsRect(0, 0, 2970, 2010));
    ShapeDevPresence->setBorderColor(0x808080);
    ShapeDevPresence->setFillColor(0xFF00FF);  // magenta, drawn only as the poll's hatch
    ShapeDevPresence->setTransparentFill();

    LabelMoveFrm = new platform::ClickableLabel(this);
    LabelMoveFrm->setObjectName("LabelMoveFrm");
    LabelMoveFrm->setTransparent(true);
    LabelMoveFrm->setHandCursor(true);

    connect(ImageDevice, &platform::ClickableLabel::doubleClicked, this, &FrmDevice::ImageDevice_DblClick);
    connect(ImageEditDev, &platform::ClickableLabel::clicked, this, &FrmDevice::ImageEditDev_Click);
    connect(ImgWinBtn, &platform::ClickableLabel::clicked, this, &FrmDevice::ImgWinBtn_Click);
    connect(LabelStatus, &platform::ClickableLabel::clicked, this, &FrmDevice::LabelStatus_Click);
    // Mouse points come in pixels, while tile places and the drag start are kept in twips, so the
    // three drag handlers get converted values.
    connect(LabelMoveFrm, &platform::ClickableLabel::pressed, this, [this](Qt::MouseButton b, QPoint p) {
        LabelMoveFrm_MouseDown(b, float(platform::toTwips(p.x())), float(platform::toTwips(p.y())));
    });
    connect(LabelMoveFrm, &platform::ClickableLabel::moved, this, [this](Qt::MouseButtons b, QPoint p) {
        LabelMoveFrm_MouseMove(b, float(platform::toTwips(p.x())), float(platform::toTwips(p.y())));
    });
    connect(LabelMoveFrm, &platform::ClickableLabel::released, this, [this](Qt::MouseButton b, QPoint p) {
        LabelMoveFrm_MouseUp(b, float(platform::toTwips(p.x())), float(platform::toTwips(p.y())));
    });
}

// Keeps the place in twips before it is rounded to pixels or shifted by scrolling, so that
// dragging and GridCellFromPoint work on the exact value. Top comes before left in the parameters.
void FrmDevice::placeAt(float top, float left) {
    m_top = top;
    m_left = left;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub) {
        move(platform::twips(int(left)), platform::twips(int(top)));
        return;
    }
    // Tile places are in the device area's own coordinates; when it is scrolled, its visible
    // part starts at the scroll bars' values.
    QPoint scrolled(0, 0);
    if (QMdiArea* area = sub->mdiArea())
        scrolled = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    // A tile whose left is 400 pixels, in an area scrolled by 150, is put at 250 of the visible
    // part, while m_left still stands for 400.
    sub->move(QPoint(platform::twips(int(left)), platform::twips(int(top))) - scrolled);
}

void FrmDevice::Form_Load() {
    auto& main = MainWindowState::state();
    const int16_t d = Devices::state().LoadingTileIndex;
    main.CurrentTileDevice = d;
    DeviceRecord& r = Devices::record(d);
    r.TileWindow = m_handle;
    setFixedSize(platform::twips(2970), platform::twips(2010));
    LabelMoveFrm->setGeometry(twipsRect(0, 0, 1635, 255));
    // A kind above 8 becomes 0 in the record itself, so the picture, the link frame and later
    // look-ups all see the same value.
    if (r.Kind > 8) r.Kind = 0;
    ImageDevice->setPicture(FrmPicture::ImageDevFix(r.Kind));
    // A frame that does not belong to the model is moved beyond the tile's right edge.
    const QRect link = FrmPicture::linkFrameTwips(r.Kind);
    if (r.Kind == 1) {
        FrameLinkSat->move(platform::twips(11020), platform::twips(1440));
        FrameLinkSub->move(platform::twips(link.x()), platform::twips(link.y()));
    } else {
        FrameLinkSat->move(platform::twips(link.x()), platform::twips(link.y()));
        FrameLinkSub->move(platform::twips(10650), platform::twips(900));
    }
    LabelInterface->hide();
    Tiles::PrintDeviceInfo(d);
    PrintLinkDevice(d, 0);
    PrintLinkDevice(d, 1);
    PrintLinkDevice(d, 2);
    // Raised last so that the drag strip, 1635 by 255 twips at the top left, lies over the name
    // and gets the mouse there. It ends before LabelStatus, which starts at 1800 and stays
    // clickable.
    LabelMoveFrm->raise();
}

void FrmDevice::Form_Activate() { SetCurrentTileDevice(); }

void FrmDevice::SetCurrentTileDevice() {
    // Slots count from 1. InUse is tested as well, so a handle left in an unused record does not
    // match. If no slot matches, CurrentTileDevice keeps its former value.
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse == -1 && r.TileWindow == m_handle) {
            MainWindowState::state().CurrentTileDevice = d;
            return;
        }
    }
}

// Starts a drag. The cell the tile came from is kept for a drop outside the grid, and the press
// point, relative to the drag label, is the reference for the moves that follow.
void FrmDevice::LabelMoveFrm_MouseDown(Qt::MouseButton, float x, float y) {
    SetCurrentTileDevice();
    auto& main = MainWindowState::state();
    DragStartCell = Devices::record(main.CurrentTileDevice).GridPosition;
    Dragging = -1;
    main.DragStartX = x;
    main.DragStartY = y;
}

void FrmDevice::LabelMoveFrm_MouseMove(Qt::MouseButtons, float x, float y) {
    if (Dragging != -1) return;
    auto& main = MainWindowState::state();
    FrmDevice* tile = main.DeviceTiles[size_t(main.CurrentTileDevice)];
    if (!tile) return;
    // The label travels with the tile, so the offset is added to the tile's current place. Pressed
    // at x 300 and now at 345, the tile goes 45 twips to the right; the pointer then reads 300
    // again and the next offset starts from zero.
    tile->placeAt(tile->tileTop() + y - main.DragStartY, tile->tileLeft() + x - main.DragStartX);
}

void FrmDevice::LabelMoveFrm_MouseUp(Qt::MouseButton, float, float) {
    Dragging = 0;
    const int16_t d = MainWindowState::state().CurrentTileDevice;
    // The tile's top left place decides the cell, not the pointer.
    DropCell = DeviceGrid::GridCellFromPoint(m_top, m_left);
    DeviceRecord& self = Devices::record(d);
    // A cell number at or above GridCellCount counts as outside the grid: the record gets its
    // start cell back and the final PlaceDeviceWindow returns the tile there.
    if (DropCell >= DeviceGrid::GridCellCount) {
        self.GridPosition = DragStartCell;
    } else {
        int16_t other = 0;
        // Looks for a device in use on the target cell. The dragged one is skipped, so a drop on
        // its own cell is not taken for a swap.
        for (int16_t o = 1; o <= kMaxDevices && other == 0; ++o) {
            const DeviceRecord& r = Devices::record(o);
            if (o != d && r.InUse != 0 && r.GridPosition == DropCell) other = o;
        }
        if (other != 0) {
            // The two devices swap cells: a tile from cell 2 dropped on an occupied cell 5 gets 5,
            // and the other gets 2. The other record is written first, while self still holds the
            // old cell.
            Devices::record(other).GridPosition = self.GridPosition;
            self.GridPosition = DropCell;
            DeviceGrid::PlaceDeviceWindow(other);
        } else {
            self.GridPosition = DropCell;
        }
    }
    // Needed after each outcome, because the dragged tile still stands where the mouse left it and
    // not in the cell its record names.
    DeviceGrid::PlaceDeviceWindow(d);
}

void FrmDevice::ImgWinBtn_Click() {
    SetCurrentTileDevice();
    RemoveDevice();
}

// The checks and the question come before the first change, so each early return leaves the device
// as it was.
void FrmDevice::RemoveDevice() {
    const int16_t d = MainWindowState::state().CurrentTileDevice;
    const QString title = tr2("Remove Device", "删除设备");
    for (const GroupRecord& g : Groups::state().ZelvoGroups) {
        // Groups refer to a device by its slot number, so clearing a slot that a group in use
        // still marks with -1 would leave that group with a member that no longer exists.
        if (g.InUse != 0 && g.Member[size_t(d)] == -1) {
            platform::showMessage(tr2("Can't remove device, it is present in the Group", "无法删除设备, 该设备在编组中"),
                                  title, platform::Buttons::Ok, platform::Icon::Warning);
            return;
        }
    }
    DeviceRecord& r = Devices::record(d);
    if (r.EditWindowOpen == -1) {
        platform::showMessage(tr2("Can't remove device, Edit window is open", "无法删除设备, 编辑窗口已经打开"), title,
                              platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    if (platform::showMessage(tr2("Are you sure?", "您确定吗?"), title, platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    {
        platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
        // Copied before releaseDevice and ClearDeviceRecord work on the record, since
        // addRemovedDevice needs the ID afterwards.
        const QString pairId = r.UniqueId;
        // The clamp keeps the index within the first three names; an Interface of 5 would use
        // entry 2.
        const QString pairInterface = QString::fromLatin1(ValueTables::InterfaceNames[size_t(std::clamp<int>(r.Interface, 0, 2))]);
        if (r.IsOnline == -1) {
            platform::FlagScope poll(globals().PollPaused, -1);
            DeviceLinkOps::releaseDevice(d);
        }
        if (r.Interface != 0) DeviceLinkOps::addRemovedDevice(pairId, pairInterface);
        Devices::ClearDeviceRecord(d);
    }
    // The slot number is a local copy, so it still names the tile although the record has been
    // cleared.
    Tiles::RemoveTile(d);
}

void FrmDevice::LabelStatus_Click() {
    SetCurrentTileDevice();
    ToggleConnection();
}

// IsOnline decides the direction: -1 asks and then releases the device, any other value leads to
// the connect dialog.
void FrmDevice::ToggleConnection() {
    auto& main = MainWindowState::state();
    const int16_t d = main.CurrentTileDevice;
    DeviceRecord& r = Devices::record(d);
    if (r.IsOnline == -1) {
        const QString where = r.Interface != 0 ? r.Address + "," : QStringLiteral("USB,");
        const QString text = tr2("Disconnect Device: ", "断开设备: ") + where + "\r\n" + tr2("are you sure?", "您确定吗?");
        if (platform::showMessage(text, tr2("Disconnect", "断开连接"), platform::Buttons::YesNo) != platform::Answer::Yes)
            return;
        {
            platform::FlagScope poll(globals().PollPaused, -1);
            DeviceLinkOps::releaseDevice(d);
            Tiles::PrintDeviceStatus(d);
        }
        return;
    }
    // Has to be set before FrmConnect is built, as its title and its OK button both take the
    // device from here.
    main.ConnectDeviceIndex = d;
    if (r.Interface != 0) {
        // The computer has no LAN or WLAN when it has no address outside the loopback network
        // (this system lists the loopback interface first even when others exist).
        const QStringList hosts = DeviceLinkOps::hostAddresses();
        // One entry outside 127. is enough to go on. A list with nothing but loopback entries, or
        // an empty one, ends with the message.
        const bool network = std::any_of(hosts.begin(), hosts.end(), [](const QString& a) { return !a.startsWith("127."); });
        if (!network) {
            platform::showMessage(tr2("LAN or WLAN not found", "没有找到：LAN 或 WLAN"), tr2("Connect", "连接"),
                                  platform::Buttons::Ok, platform::Icon::Warning);
            return;
        }
    }
    // The three flags stay set until showModal returns, so they also cover the connect that OK
    // runs inside the dialog.
    platform::FlagScope poll(globals().PollPaused, -1);
    platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
    platform::FlagScope groupCheck(globals().GroupCheckPaused, -1);
    FrmConnect::showModal(window());
}

void FrmDevice::ImageDevice_DblClick() {
    SetCurrentTileDevice();
    OpenEditWindow();
}

void FrmDevice::ImageEditDev_Click() {
    SetCurrentTileDevice();
    OpenEditWindow();
}

void FrmDevice::OpenEditWindow() {
    const int16_t d = MainWindowState::state().CurrentTileDevice;
    platform::FlagScope poll(globals().PollPaused, -1);
    platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
    EditWindows::OpenEditWindow(d);
}

void FrmDevice::ImageLinkSat_Click(int index) {
    SetCurrentTileDevice();
    // ToggleLink picks the info block by kind and not by frame, so without this test a lamp of the
    // wrong frame would switch the other model's link.
    if (!isSatKind(Devices::record(MainWindowState::state().CurrentTileDevice).Kind)) return;
    ToggleLink(index);
}

void FrmDevice::ImageLinkSub_Click(int index) {
    SetCurrentTileDevice();
    if (!isSubKind(Devices::record(MainWindowState::state().CurrentTileDevice).Kind)) return;
    ToggleLink(index);
}

// Flips one link bit in the stored block, redraws the lamp and then sends the new byte. The block
// changes first, so the lamp shows the new state before the write to the device starts.
void FrmDevice::ToggleLink(int index) {
    if (index < 0 || index > 2) return;
    const int16_t d = MainWindowState::state().CurrentTileDevice;
    DeviceImages::DeviceInfoBlock* info = infoBlockOf(d);
    if (!info) return;
    const uint8_t before = (*info)[common::Info::LinkGroups];
    // SetBitInBytes leaves its result in CmdParamBuffer[3]. With index 1 and a byte of 1, the
    // tested bit is 0, it is set to 1 and the new byte is 3; a second click brings back 1.
    const int16_t bit = ParamBytes::TestBit(int16_t(index), 0, 0, 0, before);
    ParamBytes::SetBitInBytes(int16_t(index), int16_t(1 - bit), 0, 0, 0, before);
    const uint8_t after = ParamBytes::state().CmdParamBuffer[3];
    (*info)[common::Info::LinkGroups] = after;
    PrintLinkDevice(d, int16_t(index));
    // Uses the same shared buffer for the position of the byte, so the new value has to be taken
    // out before this call.
    ParamBytes::SplitLongToBytes(common::Info::LinkGroups, 0);
    const auto& buffer = ParamBytes::state().CmdParamBuffer;
    DeviceLinkOps::writeOneByte(d, buffer[1], buffer[2], buffer[3], after);
}

// Draws from the stored block, so a caller that changes a link must update the block first. Lamps
// 0 to 2 stand for bits 0 to 2 of the LinkGroups byte: a value of 5 lights the first and the
// third.
void FrmDevice::PrintLinkDevice(int16_t device, int16_t lamp) {
    if (lamp < 0 || lamp > 2) return;
    const DeviceRecord& r = Devices::record(device);
    const DeviceImages::DeviceInfoBlock* info = infoBlockOf(device);
    // Without a block the pictures stay as they are. Past this test a kind that is not sat must be
    // sub, which is why a plain else is enough below.
    if (!info) return;
    const bool lit = ParamBytes::TestBit(lamp, 0, 0, 0, (*info)[common::Info::LinkGroups]) == 1;
    if (isSatKind(r.Kind))
        ImageLinkSat[size_t(lamp)]->setPicture(lit ? FrmPicture::ImageDCAEnableOn(lamp) : FrmPicture::ImageDCAEnableOff(lamp));
    else
        ImageLinkSub[size_t(lamp)]->setPicture(lit ? FrmPicture::ImageSoloGroupOn(lamp) : FrmPicture::ImageSoloGroupOff(lamp));
}

}  // namespace editor
