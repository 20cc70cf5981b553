/*
 * Builds the main frame and passes its events on to the modules that do the work. The constructor
 * makes the controls and menus; Load then sets up tables, links and hooks and starts the timers
 * near its end. A menu pick arrives as an index and goes to the window that raised the popup,
 * which is found through shared state such as CurrentDevice, GroupPopupActive and PopupOwnerCode.
 * The shared flags use -1 for true, and several of them hold back timers and traffic while a
 * dialog is open. Closing asks first, then releases the devices and saves the session.
 */
#include "editor/mainwindow/MDIFrmMain.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/GroupWindows.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/firimport/FrmImportFdt.h"
#include "editor/firimport/ModImportFdt.h"
#include "editor/firwizard/FrmFIREq.h"
#include "editor/firwizard/WizardState.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/FrmAddDevice.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/services/ModProject.h"
#include "editor/transport/FrmSearch.h"
#include "editor/transport/ModAnnounce.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/IniFile.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

namespace editor {
namespace {
namespace Protocol = common::Protocol;

using platform::twipsRect;

// In twips. The toolbar is 8190 wide, so Frame4 starts at 8190 - 2400 = 5790, clear of Frame2,
// which ends at 1260 + 2940 = 4200.
constexpr int kFrame4Width = 2400;
constexpr int kToolbarHeight = 630;

// The tip is also the key of the picture: ToolbarPicture compares it with English captions, so it
// must be passed untranslated. The 480 twips are 32 pixels at 15 twips each, the size in which
// that picture is drawn.
platform::ClickableImage* toolButton(QWidget* parent, const QString& name, const QString& tip, int left) {
    auto* button = new platform::ClickableImage(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setHandCursor(true);
    button->setGeometry(twipsRect(left, 60, 480, 480));
    button->setPicture(FrmPicture::ToolbarPicture(tip));
    return button;
}

}  // namespace

MDIFrmMain::MDIFrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MDIFrmMain");
    setWindowTitle("NAXO XII");
    // Other modules reach the window through this pointer, and the destructor takes it back.
    MainWindowState::state().MainWindow = this;

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName("MdiArea");
    MdiArea->setBackground(QColor(64, 64, 64));
    // Tiles may lie beyond the visible area (the grid is wider than most screens, and a tile
    // can be dropped at its edge): the area scrolls to them as a frame window does.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);
    MainWindowState::state().TileArea = MdiArea;

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    // The toolbar must stay at the top, because Frame4 is not its child and is laid over it by
    // computed coordinates.
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    // A toolbar arranges its widgets itself, so one plain widget carries the frames, which can
    // then be placed by hand inside it.
    auto* bar = new QWidget(Toolbar1);
    bar->setMinimumHeight(platform::twips(kToolbarHeight));
    bar->setMinimumWidth(platform::twips(8190));
    Toolbar1->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    Frame1 = new QWidget(bar);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twipsRect(0, 0, 1200, kToolbarHeight));
    ImageButton[0] = toolButton(Frame1, "ImageButton(0)", "Save Project", 60);
    ImageButton[1] = toolButton(Frame1, "ImageButton(1)", "Load Project", 600);
    Frame2 = new QWidget(bar);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(twipsRect(1260, 0, 2940, kToolbarHeight));
    ImageAdd = toolButton(Frame2, "ImageAdd", "Add Device", 60);
    ImgSearchDev = toolButton(Frame2, "ImgSearchDev", "Search device(s)", 600);
    ImageButton[2] = toolButton(Frame2, "ImageButton(2)", "Add Group", 1140);
    ImageConnect = toolButton(Frame2, "ImageConnect", "Connect", 1680);
    ImageDisconnect = toolButton(Frame2, "ImageDisconnect", "Disconnect", 2220);
    ImageConnect->hide();
    ImageDisconnect->hide();
    // Frame4 lies over the toolbar's right end, placed in the window's own coordinates.
    Frame4 = new QWidget(this);
    Frame4->setObjectName("Frame4");
    Frame4->setGeometry(twipsRect(8190 - kFrame4Width, 0, kFrame4Width, kToolbarHeight));
    LabelGuiUpdating = new QLabel("GUI updating...........", Frame4);
    LabelGuiUpdating->setObjectName("LabelGuiUpdating");
    LabelGuiUpdating->setGeometry(twipsRect(0, 180, 1600, 255));
    ShapeLanguage = new platform::Shape(Frame4);
    ShapeLanguage->setObjectName("ShapeLanguage");
    ShapeLanguage->setGeometry(twipsRect(1700, 120, 600, 375));
    ShapeLanguage->setFillColor(0x646464);
    ShapeLanguage->setBorderColor(0x836352);
    LabelLanguage = new QLabel("EN", Frame4);
    LabelLanguage->setObjectName("LabelLanguage");
    LabelLanguage->setAlignment(Qt::AlignCenter);
    LabelLanguage->setGeometry(twipsRect(1700, 120, 600, 375));
    // Sibling widgets stack in the order of their creation. This transparent label is made last
    // over the same rectangle, so it lies above the shape and the text and receives the clicks.
    LabelLanguageButton = new platform::ClickableLabel(Frame4);
    LabelLanguageButton->setObjectName("LabelLanguageButton");
    LabelLanguageButton->setTransparent(true);
    LabelLanguageButton->setHandCursor(true);
    LabelLanguageButton->setGeometry(twipsRect(1700, 120, 600, 375));

    connect(ImageAdd, &platform::ClickableLabel::clicked, this, &MDIFrmMain::ImageAdd_Click);
    connect(ImgSearchDev, &platform::ClickableLabel::clicked, this, &MDIFrmMain::ImgSearchDev_Click);
    for (int i = 0; i < 3; ++i)
        connect(ImageButton[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImageButton_Click(i); });
    connect(LabelLanguageButton, &platform::ClickableLabel::clicked, this, &MDIFrmMain::LabelLanguageButton_Click);

    // The timers are only created here. Load starts those it needs once the tables and links they
    // work on exist.
    TimerVuMeter = new QTimer(this);
    TimerUpdGuiGenerale = new QTimer(this);
    TimerCheckEQGrp = new QTimer(this);
    TimerWizard = new QTimer(this);
    connect(TimerVuMeter, &QTimer::timeout, this, &MDIFrmMain::TimerVuMeter_Timer);
    connect(TimerUpdGuiGenerale, &QTimer::timeout, this, &MDIFrmMain::TimerUpdGuiGenerale_Timer);
    connect(TimerCheckEQGrp, &QTimer::timeout, this, &MDIFrmMain::TimerCheckEQGrp_Timer);

    // The popup menus other windows borrow; never shown as a menu bar.
    DelayUnitMenu = makeMenu("Unit Delay", {"Time [ms]", "Distance [m]"}, DelayUnitItem, &MDIFrmMain::DelayUnitItem_Click);
    for (QAction* item : DelayUnitItem) item->setCheckable(true);
    // The position in this list is the number handed on as the filter type: Bell is 0, Notch
    // Filter 14, All Pass 2nd 16. A caption inserted in the middle would renumber the ones behind
    // it.
    ShapeEQ = makeMenu("Filter Type",
                       {"Bell", "Hi-Shelving 1st", "Hi-Shelving 2nd", "Hi-Shelving Q", "Lo-Shelving 1st",
                        "Lo-Shelving 2nd", "Lo-Shelving Q", "Low Pass 1st", "Low Pass 2nd", "Low Pass Q",
                        "High Pass 1st", "High Pass 2nd", "High Pass Q", "Band Pass Filter", "Notch Filter",
                        "All Pass 1st", "All Pass 2nd"},
                       ShapeEqFilter, &MDIFrmMain::ShapeEqFilter_Click);
    FIRMenu = makeMenu("Menu FIR", {"Wizard", "Import/View", "Save"}, MenuFIRItem, &MDIFrmMain::MenuFIRItem_Click);
    ShapeEq1 = makeMenu("PEQ FIR", {"Bell", "Hi-Shelving", "Lo-Shelving"}, ShapeEqFilter1, &MDIFrmMain::ShapeEqFilter1_Click);
    LanguageMenu = makeMenu("Language", {"English", "Chinese"}, LanguageMode, &MDIFrmMain::LanguageMode_Click);
    // A menu made with a lone "--" gets just its item 0 here. Further items are appended later, so
    // the index of each item stays equal to its place in the vector.
    DeviceListMenu = makeMenu("DeviceListMenu", {"--"}, DeviceListMenuItem, &MDIFrmMain::DeviceListMenuItem_Click);
    PresetGroupPEQMenu = makeMenu("PresetGroupPEQMenu", {"--"}, PresetGroupPEQMenuItem,
                                  &MDIFrmMain::PresetGroupPEQMenuItem_Click);
    SaveGrpEQMenu = makeMenu("SaveGrpEQMenu", {"USER 1", "USER 2", "USER 3"}, SaveGrpEQMenuItem,
                             &MDIFrmMain::SaveGrpEQMenuItem_Click);
    QStringList smoothingNames;
    for (const char* name : ValueTables::SmoothingNames) smoothingNames << QString::fromLatin1(name);
    SmoothingMenu = makeMenu("SmoothingMenu", smoothingNames, SmoothingMenuItem, &MDIFrmMain::SmoothingMenuItem_Click);
    XoverOutModeMenu = makeMenu("XoverOutModeMenu", {"FIR + XOVER IIR", "XOVER FIR + HP", "XOVER MIR + HP"},
                                XoverOutModeMenuItem, &MDIFrmMain::XoverOutModeMenuItem_Click);
    XoverHpLpMenu = makeMenu("XoverHpLpMenu", {"--"}, XoverHpLpMenuItem, &MDIFrmMain::XoverHpLpMenuItem_Click);
    FIRParMenu = makeMenu("FIRParMenu", {"--"}, FIRParMenuItem, &MDIFrmMain::FIRParMenuItem_Click);
    // The crossover menus hold their full lists from the start: an edit window captions and
    // shows the items it offers.
    for (int n = 0; n < int(ValueTables::XoverSlopeNames.size()); ++n) {
        // Item 0 already exists from makeMenu, so it is only given its caption, while the items
        // from 1 on are added first.
        if (n > 0) addItem(XoverHpLpMenu, XoverHpLpMenuItem, QString(), &MDIFrmMain::XoverHpLpMenuItem_Click);
        XoverHpLpMenuItem[size_t(n)]->setText(QString::fromLatin1(ValueTables::XoverSlopeNames[size_t(n)]));
    }
    // Hidden rather than left out, so that the items behind them keep their numbers. The access is
    // unchecked, so the table of slope names must have at least 15 entries.
    XoverHpLpMenuItem[13]->setVisible(false);
    XoverHpLpMenuItem[14]->setVisible(false);
    // Together with item 0 this makes 11 items, 0 to 10; the added ones have no caption yet.
    for (int n = 1; n <= 10; ++n) addItem(FIRParMenu, FIRParMenuItem, QString(), &MDIFrmMain::FIRParMenuItem_Click);
    GenericMenu = makeMenu("GenericMenu", {"--"}, GenericMenuItem, &MDIFrmMain::GenericMenuItem_Click);
}

namespace {
// The window of CurrentDevice popped the menu up: its kind's port takes the pick.
EditWindowPort& currentWindow() { return editWindowPort(EditState::state().CurrentDevice); }
}  // namespace

// One menu serves both group and device windows. When a group window raised it, the method returns
// in any case, so a pick whose group window has gone is dropped and does not change the current
// device instead.
void MDIFrmMain::ShapeEqFilter_Click(int index) {
    if (ModGroups::windowState().GroupPopupActive == -1) {
        if (FrmEditZelvoGroup* window = ModGroups::View::windowOf(ModGroups::state().CurrentGroup))
            window->PEQItemSelectedGrp(int16_t(index));
        return;
    }
    currentWindow().PeqTypeSelectedItem(EditState::state().CurrentDevice, int16_t(index));
}

void MDIFrmMain::ShapeEqFilter1_Click(int index) {
    const int16_t device = EditState::state().CurrentDevice;
    // The range tests stand first because the chain stops at the first true one, so the record is
    // not looked up with a number out of range.
    if (device < 0 || device > kMaxDevices || !isSatKind(Devices::record(device).Kind)) return;
    // The popup is only ever raised by an open EQ-target window; with none open there is no band
    // the pick could be for.
    if (firwizard::FrmFIREq* window = firwizard::FrmFIREq::openInstance()) window->ShapeEqFilter1Menu(int16_t(index));
}

MDIFrmMain::~MDIFrmMain() {
    auto& main = MainWindowState::state();
    // The pointer is cleared only while it still names this object; another instance that has
    // registered itself since stays registered.
    if (main.MainWindow == this) main.MainWindow = nullptr;
}

// The number is taken before the item is appended, so the first one is 0, and object name, vector
// index and handler argument agree. The lambda holds handler and index by value, so later growth
// of the vector does not disturb it. Removing an item from the vector would break the match for
// those behind it.
QAction* MDIFrmMain::addItem(QMenu* menu, std::vector<QAction*>& items, const QString& caption,
                             void (MDIFrmMain::*handler)(int)) {
    const int index = int(items.size());
    QAction* action = menu->addAction(caption);
    action->setObjectName(menu->objectName() + QString("Item(%1)").arg(index));
    connect(action, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
    items.push_back(action);
    return action;
}

QMenu* MDIFrmMain::makeMenu(const QString& title, const QStringList& captions, std::vector<QAction*>& items,
                            void (MDIFrmMain::*handler)(int)) {
    auto* menu = new QMenu(title, this);
    // Must be set before the items are added, because addItem builds their names from it:
    // DeviceListMenu gives "DeviceListMenuItem(0)". The vector passed in must be empty and belong
    // to this menu alone, or the numbers would not start at 0.
    menu->setObjectName(title);
    for (const QString& caption : captions) addItem(menu, items, caption, handler);
    return menu;
}

// Returns false when the link server or the TCP links fail to start. At that point neither the
// hooks are installed nor the timers started, so the caller must not go on with the window. The
// order below matters: the calculators come before the frequency grid that uses one of them, and
// the tables and hooks before the listener and the timers.
bool MDIFrmMain::Load() {
    // The boxes' own buttons speak the language the editor's texts are chosen in.
    platform::useQtTranslations(globals().LanguageFlag == 1);
    auto& main = MainWindowState::state();
    main.ConnectionMode = 1;
    main.LastIpAddress = {192, 168, 0, 100};
    LabelGuiUpdating->hide();
    // The smoothing of measurement imports starts OFF; the numeric code it runs needs no start.
    firimport::ModImportFdt::state().SmoothingIndex = 0;

    DeviceImages::InitInfoOffsets(1);
    DeviceImages::InitParamOffsets(1);
    DeviceImages::InitInfoOffsets(0);
    DeviceImages::InitParamOffsets(0);

    // Without the link server the room-EQ program could never reach its device: the program
    // ends, and says why first.
    main.ZazPort = OutsideObjects::startBridge();
    if (main.ZazPort == 0) {
        platform::showMessage(tr2("Can't start the ZAZ link server!", "无法启动 ZAZ 连接服务器!"), "RUDEdoVodo",
                              platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    OutsideObjects::createCalculators();
    // Any result other than 0 means that the links could not be set up.
    if (OutsideObjects::createLinks() != 0) {
        platform::showMessage(tr2("Wrong TCP initialization!", "TCP 初始化错误!"), "RUDEdoVodo", platform::Buttons::Ok,
                              platform::Icon::Critical);
        return false;
    }
    OutsideObjects::createEnumerator();
    firwizard::WizardModule::resetGlobals();
    main.ChosenKind = 0;

    // With the item made by the constructor the menu now holds 33 items, 0 to 32.
    for (int n = 1; n <= 32; ++n) addItem(GenericMenu, GenericMenuItem, QString(), &MDIFrmMain::GenericMenuItem_Click);
    for (QAction* item : GenericMenuItem) item->setVisible(true);

    DeviceGrid::InitDeviceGrid();

    // The grid of every response graph: the bins of a unit impulse's response.
    std::vector<double> impulse(512, 0.0);
    impulse[0] = 1.0;
    auto& calculator = *OutsideObjects::state().ResponseCalculator;
    // The computed response is not used. The call is made for the bin frequencies the calculator
    // reports afterwards, so it must stand before BuildFrequencyGrid.
    calculator.compute(impulse, 16384, 48000.0);
    graphs::BuildFrequencyGrid(calculator.frequencies());

    Groups::InitZelvoGroups();
    main.FirmwareVersionNumber.fill(255);
    OutsideObjects::createAnnounceListener();
    // The listener is attached here but started further down, after the device and group tables
    // are emptied and the hooks are installed, so that an announcement does not meet half-prepared
    // tables.
    ModAnnounce::attachListener(*OutsideObjects::state().AnnounceListener);

    for (int16_t n = 0; n <= 24; ++n) InitDeviceListMenuItem(n);
    // The call for 0 returns at once because that item exists already, but its caption is still
    // set here. The table of preset names must therefore hold at least ten entries.
    for (int16_t n = 0; n <= 9; ++n) {
        InitPresetGroupPEQMenuItem(n);
        PresetGroupPEQMenuItem[size_t(n)]->setText(QString::fromLatin1(ValueTables::GroupEqPresetNames[size_t(n)]));
    }
    for (int16_t d = 1; d <= kMaxDevices; ++d) Devices::record(d).InUse = 0;
    for (GroupRecord& g : Groups::state().ZelvoGroups) g.InUse = 0;
    installHooks();
    FrmSearchModule::settings().programFolder = main.ProgramFolder;

    OutsideObjects::startAnnounceListener();
    // Timeouts are delivered by the event loop, so none of these handlers runs before Load
    // returns. The group check waits 3000 ms for its first run and shortens its own interval
    // afterwards.
    TimerVuMeter->start(100);
    TimerUpdGuiGenerale->start(1000);
    TimerCheckEQGrp->start(3000);
    LabelLanguageButton->hide();
    LabelLanguage->hide();
    ShapeLanguage->hide();
    return true;
}

// The frame has no menu of its own: Qt's would offer to hide the toolbar, with no way back.
QMenu* MDIFrmMain::createPopupMenu() { return nullptr; }

// Grows the menu until item n exists, so a call for an existing item adds nothing and calls may
// come in any order.
void MDIFrmMain::InitDeviceListMenuItem(int16_t n) {
    if (n == 0) return;
    while (int(DeviceListMenuItem.size()) <= n)
        addItem(DeviceListMenu, DeviceListMenuItem, QString(), &MDIFrmMain::DeviceListMenuItem_Click);
}

void MDIFrmMain::InitPresetGroupPEQMenuItem(int16_t n) {
    if (n == 0) return;
    while (int(PresetGroupPEQMenuItem.size()) <= n)
        addItem(PresetGroupPEQMenu, PresetGroupPEQMenuItem, QString(), &MDIFrmMain::PresetGroupPEQMenuItem_Click);
    PresetGroupPEQMenuItem[size_t(n)]->setVisible(true);
}

void MDIFrmMain::GenericMenuItem_Click(int index) {
    if (FrmAddDevice* dialog = MainWindowState::state().AddDeviceDialog) dialog->GenericMenuItemSelected(index);
}

void MDIFrmMain::SmoothingMenuItem_Click(int index) {
    if (firimport::FrmImportFdt* window = firimport::ModImportFdt::state().Window) window->SmoothingMenuItemSelected(int16_t(index));
}

// The group is taken from OpeningGroup here, whereas the filter type and delay menus go by
// CurrentGroup.
void MDIFrmMain::PresetGroupPEQMenuItem_Click(int index) {
    if (FrmEditZelvoGroup* window = ModGroups::View::windowOf(Groups::state().OpeningGroup))
        window->SelectedPresetGroupPEQMenuItem(int16_t(index));
}

void MDIFrmMain::SaveGrpEQMenuItem_Click(int index) {
    if (FrmEditZelvoGroup* window = ModGroups::View::windowOf(Groups::state().OpeningGroup))
        window->SelectedSaveGrpEQMenuItem(int16_t(index));
}

void MDIFrmMain::DelayUnitItem_Click(int index) {
    if (ModGroups::windowState().GroupPopupActive == -1) {
        if (FrmEditZelvoGroup* window = ModGroups::View::windowOf(ModGroups::state().CurrentGroup))
            window->DelayItemSelected(int16_t(index));
        return;
    }
    currentWindow().DelayItemSelected(EditState::state().CurrentDevice, int16_t(index));
}

void MDIFrmMain::MenuFIRItem_Click(int index) {
    currentWindow().FirMenuItemSelected(EditState::state().CurrentDevice, int16_t(index));
}

namespace {
// Codes of the crossover-mode window; its own relays take those picks.
bool crossoverWindowCode(int16_t code) { return code == 10 || code == 11 || (code >= 31 && code <= 33); }
}  // namespace

void MDIFrmMain::XoverOutModeMenuItem_Click(int index) {
    // The action's signal reaches every connected slot. Without this return a pick meant for the
    // crossover window would also be applied to the current device's edit window.
    if (crossoverWindowCode(globals().PopupOwnerCode)) return;
    currentWindow().XoverOutModeMenuItemSelected(EditState::state().CurrentDevice, int16_t(index));
}

void MDIFrmMain::XoverHpLpMenuItem_Click(int index) {
    if (crossoverWindowCode(globals().PopupOwnerCode)) return;
    currentWindow().XoverHpLpMenuItemSelected(EditState::state().CurrentDevice, int16_t(index));
}

void MDIFrmMain::FIRParMenuItem_Click(int index) {
    if (crossoverWindowCode(globals().PopupOwnerCode)) return;
    currentWindow().FIRParMenuItemSelected(EditState::state().CurrentDevice, int16_t(index));
}

// The call returns at once, while the menu is still open; the choice arrives later through
// GenericMenuItem_Click. The widget argument is not used.
void MDIFrmMain::popupGenericMenu(QWidget*, QPoint globalPos) { GenericMenu->popup(globalPos); }

void MDIFrmMain::ImageAdd_Click() {
    auto& main = MainWindowState::state();
    platform::FlagScope poll(globals().PollPaused, -1);
    int16_t slot = 0;
    // The loop ends at the first free slot, so the lowest free number is used again first. Slots
    // start at 1, which leaves 0 to mean that none is free.
    for (int16_t d = 1; d <= kMaxDevices && slot == 0; ++d)
        if (Devices::record(d).InUse == 0) slot = d;
    Devices::state().TileWindowFailed = 0;
    if (slot == 0) {
        platform::showMessage(tr2("Can't add device, max ", "无法添加设备, 最多 ") + QString("24") + tr2(" devices", " 个设备"),
                              tr2("Add Device", "添加设备"), platform::Buttons::Ok, platform::Icon::Information);
        return;
    }
    main.AddDeviceSlot = slot;
    {
        // This flag covers just the inner block, the dialog and the making of the tile, while the
        // pause of the polling lasts for the whole method.
        platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
        // The dialog reports back through this shared flag, so it must be cleared first. A -1 left
        // from the last time would make a cancelled dialog look confirmed.
        main.AddDeviceConfirmed = 0;
        FrmAddDevice::showModal(this);
        if (main.AddDeviceConfirmed == -1) {
            // The cell is assigned first, so that the tile has its place when it is shown.
            DeviceGrid::AssignGridPosition(slot);
            Tiles::ShowDeviceWindow(slot);
        }
    }
    // The flag was cleared before the dialog, so -1 can only stem from this attempt. The record is
    // then cleared, so that no device stays behind without a tile.
    if (Devices::state().TileWindowFailed == -1) {
        Devices::ClearDeviceRecord(slot);
        Devices::state().TileWindowFailed = 0;
    }
}

void MDIFrmMain::ImgSearchDev_Click() { FrmSearchModule::RunDeviceSearch(this); }

void MDIFrmMain::ImageButton_Click(int index) {
    if (index == 0) {
        ModProject::SaveProject();
        return;
    }
    if (index == 1) {
        // The callback leaves it to LoadProject when the old windows and links are taken down.
        // With any result other than -1 no tiles are rebuilt.
        if (ModProject::LoadProject([] { closeProjectState(); }) != -1) return;
        for (int16_t d = 1; d <= kMaxDevices; ++d) {
            DeviceRecord& r = Devices::record(d);
            if (r.InUse != -1) continue;
            // A loaded record can carry the state it was saved with, but after a load no link and
            // no edit window exists. Both flags are therefore cleared before the tile is shown.
            r.IsOnline = 0;
            r.EditWindowOpen = 0;
            Tiles::ShowDeviceWindow(d);
        }
        // Comes after the loop, so the tiles of all loaded devices have been shown before the
        // group windows open.
        ModProject::reopenGroupWindows();
        return;
    }
    if (index != 2) return;
    // The free slot is looked for before any state changes, so a full table leaves the selection
    // state as it was.
    if (ModSelGroup::freeGroupSlot() < 0) {
        platform::showMessage("Can't add new group, max Group number reached", "Add Group", platform::Buttons::Ok,
                              platform::Icon::Warning);
        return;
    }
    ModSelGroup::state().SelGroupIsNew = -1;
    platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
    GroupWindows::showModalSafely([this] { FrmSelGroup::showModal(this); });
}

void MDIFrmMain::DeviceListMenuItem_Click(int index) {
    if (FrmSelGroup* dialog = FrmSelGroup::openInstance()) dialog->SelectedDeviceListMenuItem(int16_t(index));
}

void MDIFrmMain::ConnectDeviceDialog(int16_t device) {
    // The dialog takes its device from this shared index, so it must be set before the dialog
    // opens. The event loop goes on running while the dialog is open and the timers still fire,
    // which is why the two flags below are held meanwhile.
    MainWindowState::state().ConnectDeviceIndex = device;
    platform::FlagScope busy(DeviceLinkOps::commBusy(), -1);
    platform::FlagScope groupCheck(globals().GroupCheckPaused, -1);
    FrmConnect::showModal(this);
}

void MDIFrmMain::TimerUpdGuiGenerale_Timer() {}

void MDIFrmMain::TimerVuMeter_Timer() {
    // A modal window opened from here runs the event loop, in which this timer fires again.
    if (m_timerRunning || globals().PollPaused == -1) return;
    m_timerRunning = true;
    ModVuMeter::PollDevices();
    // Cleared by plain assignment, so an early return added above would have to clear it as well;
    // otherwise polling would stop for good.
    m_timerRunning = false;
}

void MDIFrmMain::TimerCheckEQGrp_Timer() {
    if (globals().GroupCheckPaused != -1) {
        ModGroupEq::CheckGroupPresets();
        for (int16_t g = 0; g < Groups::kGroupCount; ++g)
            if (Groups::state().ZelvoGroups[size_t(g)].InUse != 0) ModGroups::CheckGroupSync(g);
    }
    // Shortens the first wait of 3000 ms. It stands outside the test, so the interval also changes
    // when the check itself is paused.
    TimerCheckEQGrp->setInterval(500);
}

void MDIFrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Frame4 belongs to no layout, so it has to be moved by hand whenever the window changes its
    // size.
    layoutFrame4();
}

void MDIFrmMain::layoutFrame4() {
    if (isMinimized()) return;
    // Frame4 keeps its right edge on the window's right edge, but never left of 8190 twips.
    const int width = platform::toTwips(this->width());
    // In a window 6000 twips wide the edge stays at 8190, so the frame begins at 5790 and runs out
    // of view at the right instead of covering the buttons of Frame2.
    const int right = platform::twips(width > 8190 ? width : 8190);
    Frame4->move(right - Frame4->width(), Toolbar1->y());
    // Frame4 and the toolbar are both children of the window, so it is raised to stay on top.
    Frame4->raise();
}

void MDIFrmMain::LabelLanguageButton_Click() {
    // The label's text serves as the state: "EN" means that this click leads to Chinese. The
    // question is put in the language about to be chosen.
    const bool toChinese = LabelLanguage->text() == "EN";
    const QString title = toChinese ? QStringLiteral("语言切换") : QStringLiteral("Switch Language");
    const QString text = toChinese
        ? QStringLiteral("本软件显示语言将切换为中文，请您在确定后，关闭编辑窗口并重新打开。\r\n本软件下一次启动将默认为中文显示。")
        : QStringLiteral("This software display language will be switch to English, after you confirm, please close the "
                         "edit windows and re-open it.\r\nNext launch this software will use English as default display "
                         "language.");
    // Nothing has been changed up to here, so any answer but Yes leaves label, flag and settings
    // file as they were.
    if (platform::showMessage(text, title, platform::Buttons::YesNo, platform::Icon::Information) != platform::Answer::Yes)
        return;
    const QString file = QDir(MainWindowState::state().ProgramFolder).filePath("Language.ini");
    if (toChinese) {
        LabelLanguage->setText("CN");
        // New texts follow this flag from now on, while open windows keep the texts they were
        // built with; that is why the message asks to reopen them. The file carries the choice
        // over to the next start.
        globals().LanguageFlag = 1;
        platform::WriteIniString(file, "Lang", "Lx", "1");
    } else {
        LabelLanguage->setText("EN");
        globals().LanguageFlag = 0;
        platform::WriteIniString(file, "Lang", "Lx", "0");
    }
    platform::useQtTranslations(globals().LanguageFlag == 1);
    LabelLanguage->setText(globals().LanguageFlag == 1 ? "CN" : "EN");
}

void MDIFrmMain::LanguageMode_Click(int index) {
    auto& main = MainWindowState::state();
    // Picking the present language again does nothing, and an index other than 0 or 1 is refused.
    // This path changes LanguageMenuChoice and the label; LanguageFlag and the settings file
    // belong to LabelLanguageButton_Click.
    if (index == main.LanguageMenuChoice || (index != 0 && index != 1)) return;
    main.LanguageMenuChoice = int16_t(index);
    PrintLanguage();
}

void MDIFrmMain::PrintLanguage() {
    LabelLanguage->setText(MainWindowState::state().LanguageMenuChoice == 1 ? "CN" : "EN");
}

bool MDIFrmMain::QueryUnload() {
    int16_t& busy = DeviceLinkOps::commBusy();
    // Set by hand and not by a scope object, because it must outlast this method: after a Yes it
    // stays -1 for the rest of the exit. Only a refusal puts it back to 0.
    busy = -1;
    const platform::Answer answer = platform::showMessage(
        tr2("               Are you sure ? ", "               您确定吗 ? "), tr2("Exit", "退出"), platform::Buttons::YesNo);
    if (answer != platform::Answer::Yes) {
        busy = 0;
        return false;
    }
    // The listener stops first, so that no announcement is handled while the devices are being
    // released.
    OutsideObjects::stopAnnounceListener();
    releaseAllDevices();
    // Reported once; the exit goes on with the earlier files left whole.
    if (!ModProject::SaveTempProject())
        platform::showMessage(QString::fromUtf8(tr2("The session could not be saved for the next start: %1",
                                                    "无法为下次启动保存本次会话: %1"))
                                  .arg(ModProject::tempProjectPath()),
                              tr2("Exit", "退出"), platform::Buttons::Ok, platform::Icon::Warning);
    return true;
}

// The release command needs an open channel, so every on-line device gets it before the first
// channel is closed. The second loop tests the channel itself and not IsOnline, so it also closes
// one whose device is no longer marked on-line. The USB link goes last.
void MDIFrmMain::releaseAllDevices() {
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (Devices::record(d).IsOnline == -1) DeviceLinkOps::sendCommand(d, Protocol::kCmdRelease);
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (DeviceLinkOps::channelOpen(d)) DeviceLinkOps::closeChannel(d);
    if (DeviceLinkOps::usbConnected()) DeviceLinkOps::usbDisconnect();
}

void MDIFrmMain::closeProjectState() {
    // The tables are about to hold other units: no window may stay bound to a slot. Windows go
    // without their close questions, groups are not dissolved, units are released as at exit.
    for (QPointer<QWidget>& window : EditState::state().EditWindows) {
        // An entry is null when no window is open for its slot. QPointer also becomes null when
        // its window is deleted, so the array needs no reset after the loop.
        if (!window) continue;
        window->hide();
        delete window.data();
    }
    for (QPointer<QWidget>& window : ModGroups::state().EditGroupWindows) {
        if (!window) continue;
        window->hide();
        delete window.data();
    }
    // This must run while the tables still describe the old devices, because it decides by their
    // IsOnline marks and channels whom to release. The tiles are removed after that, for every
    // slot.
    releaseAllDevices();
    for (int16_t d = 1; d <= kMaxDevices; ++d) Tiles::RemoveTile(d);
}

void MDIFrmMain::closeEvent(QCloseEvent* event) {
    // Once the exit is confirmed, a further close event skips the question and does not release
    // the devices or save the session a second time.
    if (m_exitConfirmed || QueryUnload()) {
        m_exitConfirmed = true;
        // The timers stop only after the confirmation, so a refused exit leaves polling and group
        // checks running.
        TimerVuMeter->stop();
        TimerUpdGuiGenerale->stop();
        TimerCheckEQGrp->stop();
        event->accept();
        MainWindowState::hooks().endProgram(0);
        return;
    }
    event->ignore();
}

}  // namespace editor
