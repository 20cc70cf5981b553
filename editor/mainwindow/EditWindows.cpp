#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/MDIFrmMain.h"

#include "editor/mainwindow/Neighbours.h"
#include "editor/sat/SatProgramFile.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/sat/EditMeters.h"
#include "editor/sat/EditSatServices.h"
#include "editor/sat/EditSatHooks.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <exception>
#include <new>

namespace editor {

EditWindowFrame::EditWindowFrame(bool sub, QWidget* parent) : QWidget(parent, Qt::Window), m_sub(sub) {
    setObjectName(sub ? "FrmEditSub" : "FrmEditSat");
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(platform::twips(9000), platform::twips(2400));
    auto* layout = new QVBoxLayout(this);
    LabelTitleBar = new QLabel(this);
    LabelTitleBar->setObjectName("LabelTitleBar");
    LabelPending = new QLabel(this);
    LabelPending->setObjectName("LabelPending");
    layout->addWidget(LabelTitleBar);
    layout->addWidget(LabelPending);
    layout->addStretch();
}

void EditWindowFrame::Form_Load() {
    m_device = MainWindowState::state().OpeningDevice;
    m_handle = MainWindowState::newWindowHandle();
    Devices::record(m_device).EditWindow = m_handle;
    InitGUI(m_device);
}

void EditWindowFrame::InitGUI(int16_t device) {
    const DeviceRecord& r = Devices::record(device);
    auto& devices = Devices::state();
    devices.EditCaptionLink[size_t(device)] = r.Interface != 0 ? "IP:" + r.Address : QStringLiteral("USB");
    devices.EditCaptionPrefix[size_t(device)] = DeviceGrid::GroupRoleCaption(device);
    QString name = r.Name;
    while (name.endsWith(' ')) name.chop(1);
    const QString title = devices.EditCaptionPrefix[size_t(device)] + name + " - " +
                          devices.EditCaptionLink[size_t(device)] + devices.EditCaptionProgram[size_t(device)];
    LabelTitleBar->setText(title);
    setWindowTitle(title);
    LabelPending->setText(tr2(m_sub ? "SUB editing is not available in this version."
                                    : "SAT editing is not available in this version.",
                              m_sub ? "此版本尚不能编辑 SUB。" : "此版本尚不能编辑 SAT。"));
}

void EditWindowFrame::closeEvent(QCloseEvent* event) {
    if (m_device >= 1 && m_device <= kMaxDevices) {
        DeviceRecord& r = Devices::record(m_device);
        r.EditWindowOpen = 0;
        r.EditWindow = kNoWindow;
        if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(m_device)])
            tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(0));
    }
    event->accept();
}

namespace EditWindows {
namespace {
State g_state;

void showTileEditPicture(int16_t device, bool open) {
    if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)])
        tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(open ? 1 : 0));
}

QLabel* titleLabelOf(int16_t device) {
    if (FrmEditSat* sat = EditSatTables::windowOf(device)) return sat->LabelTitleBar;
    if (device >= 1 && device <= kMaxDevices && isSubKind(Devices::record(device).Kind))
        if (EditWindowFrame* sub = g_state.EditSubWindows[size_t(device)]) return sub->LabelTitleBar;
    return nullptr;
}

void setTitle(int16_t device, const QString& title) {
    if (QLabel* label = titleLabelOf(device)) {
        label->setText(title);
        label->window()->setWindowTitle(title);
    }
}

// Creates and shows the SAT window; on failure says what failed and leaves it closed.
bool openSatWindow(int16_t device) {
    QPointer<FrmEditSat>& window = EditSatTables::state().EditSatWindows[size_t(device)];
    QString failure;
    try {
        if (!window) window = new FrmEditSat();
        window->Form_Load();
        window->show();
        return true;
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("not enough memory");
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("an unknown error");
    }
    if (window) {
        window->hide();
        delete window.data();
    }
    DeviceRecord& r = Devices::record(device);
    r.EditWindowOpen = 0;
    r.EditWindow = kNoWindow;
    platform::messageBoxes().show(
        {QStringLiteral("NaxoEdit"),
         QString::fromUtf8(tr2("The edit window could not be opened: %1.", "无法打开编辑窗口：%1。")).arg(failure)});
    return false;
}
}  // namespace

State& state() { return g_state; }

void reset() {
    for (auto& window : g_state.EditSubWindows) {
        if (window) { window->hide(); delete window.data(); }
        window = nullptr;
    }
    EditSatTables::reset();
}

QWidget* windowOf(int16_t device) {
    if (device < 1 || device > kMaxDevices) return nullptr;
    const uint8_t kind = Devices::record(device).Kind;
    if (isSatKind(kind)) return EditSatTables::windowOf(device);
    if (isSubKind(kind)) return g_state.EditSubWindows[size_t(device)];
    return nullptr;
}

void OpenEditWindow(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    DeviceRecord& r = Devices::record(device);
    if (!isSatKind(r.Kind) && !isSubKind(r.Kind)) return;
    QWidget* open = windowOf(device);
    if (r.EditWindowOpen == -1 && open) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (SmallHelpers::CountOpenEditWindows() >= EditSatTables::kMaxOpenEditWindows) {
        platform::showMaxWinOpen(globals().LanguageFlag);
        return;
    }
    MainWindowState::state().OpeningDevice = device;
    EditSatTables::state().OpeningDevice = device;
    QWidget* shown = nullptr;
    if (isSatKind(r.Kind)) {
        if (!openSatWindow(device)) return;
        shown = EditSatTables::windowOf(device);
    } else {
        QPointer<EditWindowFrame>& window = g_state.EditSubWindows[size_t(device)];
        if (!window) window = new EditWindowFrame(true);
        window->Form_Load();
        window->show();
        shown = window;
    }
    platform::FlagScope quiet(DeviceLinkOps::suspendSend(), -1);
    r.EditWindowOpen = -1;
    showTileEditPicture(device, true);
    shown->raise();
}

void InitGUI(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    if (FrmEditSat* sat = EditSatTables::windowOf(device)) {
        sat->InitGUI(device);
        return;
    }
    if (isSubKind(Devices::record(device).Kind))
        if (EditWindowFrame* sub = g_state.EditSubWindows[size_t(device)]) sub->InitGUI(device);
}

void UpdateGroupCaptions() {
    auto& devices = Devices::state();
    const auto& groups = Groups::state().ZelvoGroups;
    const auto titleOf = [&](int16_t d) {
        QString name = Devices::record(d).Name;
        while (name.endsWith(QLatin1Char(' '))) name.chop(1);
        return devices.EditCaptionPrefix[size_t(d)] + name + " - " + devices.EditCaptionLink[size_t(d)] +
               devices.EditCaptionProgram[size_t(d)];
    };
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
            setTitle(d, titleOf(d));
        }
        if (!member) {
            devices.EditCaptionPrefix[size_t(d)].clear();
            setTitle(d, titleOf(d));
        }
    }
}

void installHooks() {
    auto& sat = EditSatTables::hooks();
    sat.newWindowHandle = [] { return MainWindowState::newWindowHandle(); };
    sat.showTileEditPicture = showTileEditPicture;
    sat.GroupRoleCaption = [](int16_t device) { return DeviceGrid::GroupRoleCaption(device); };
    sat.popupDelayUnitMenu = [](int16_t, int16_t unit, QPoint globalPos) {
        MDIFrmMain* main = MainWindowState::state().MainWindow;
        if (!main || main->DelayUnitItem.size() < 2) return;
        main->DelayUnitItem[0]->setChecked(unit == 0);
        main->DelayUnitItem[1]->setChecked(unit == 1);
        main->DelayUnitMenu->popup(globalPos);
    };
    sat.shapeMenu = []() -> QMenu* {
        MDIFrmMain* main = MainWindowState::state().MainWindow;
        return main ? main->ShapeEQ : nullptr;
    };
    sat.popupXoverMenu = [](EditSatTables::XoverMenu menu, const std::vector<EditSatTables::PopupItem>& items,
                            QPoint globalPos) {
        MDIFrmMain* main = MainWindowState::state().MainWindow;
        if (!main) return;
        QMenu* popup = main->XoverOutModeMenu;
        std::vector<QAction*>* actions = &main->XoverOutModeMenuItem;
        if (menu == EditSatTables::XoverMenu::HpLp) {
            popup = main->XoverHpLpMenu;
            actions = &main->XoverHpLpMenuItem;
        } else if (menu == EditSatTables::XoverMenu::FirPar) {
            popup = main->FIRParMenu;
            actions = &main->FIRParMenuItem;
        }
        for (size_t i = 0; i < actions->size(); ++i) {
            QAction* item = (*actions)[i];
            const bool listed = i < items.size();
            if (listed && !items[i].caption.isEmpty()) item->setText(items[i].caption);
            item->setCheckable(true);
            item->setChecked(listed && items[i].checked);
            item->setVisible(listed && items[i].visible);
        }
        popup->popup(globalPos);
    };
    installEditSatHooks(setTitle);
    auto& programFile = SatProgramFile::hooks();
    programFile.applyHardLimiterMinimum = [](int16_t device) { ModEditSat::ApplyHardLimiterMinimum_SAT(device); };
    programFile.showTitle = [](int16_t device) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->ShowTitleFromParts(device);
    };

    // The SAT window's button bar, FIR menu and ZAZ button.
    auto& services = EditSatServices::hooks();
    services.PrintDeviceIdentity = [](int16_t device) { Tiles::PrintDeviceIdentity(device); };
    services.showTileIdentify = [](int16_t device, bool on) {
        if (device < 1 || device > kMaxDevices) return;
        if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)])
            tile->ShapeDevPresence->setBorderWidth(on ? 5 : 1);
    };
    services.popupFirMenu = [](QPoint globalPos, bool wizardItem) {
        MDIFrmMain* main = MainWindowState::state().MainWindow;
        if (!main || !main->FIRMenu) return;
        main->MenuFIRItem[0]->setVisible(wizardItem);
        main->FIRMenu->popup(globalPos);
    };
    services.programFolder = [] {
        const QString folder = MainWindowState::state().ProgramFolder;
        return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    };
    services.bridgePort = [] { return MainWindowState::state().ZazPort; };
    services.bridgeToken = [] {
        const auto& server = OutsideObjects::state().BridgeServer;
        return server ? server->token() : QByteArray();
    };

    auto& meters = ModVuMeter::hooks();
    meters.EditPage = [](int16_t device) { return EditSatTables::editPage(device); };
    const auto rowOf = [](int16_t device) {
        return std::span<const uint8_t>(ModVuMeter::state().MeterBytes[size_t(device)]);
    };
    meters.DrawMeters2 = [rowOf](int16_t device) { EditMeters::DrawMeters2(device, rowOf(device)); };
    meters.DrawInputGainReduction_SAT = [rowOf](int16_t device) {
        EditMeters::DrawInputGainReduction_SAT(device, rowOf(device));
    };
    meters.DrawOutputGainReduction_SAT = [rowOf](int16_t device, int16_t page) {
        EditMeters::DrawOutputGainReduction_SAT(device, page, rowOf(device));
    };
    // The tile may have its own part of the status; the window's labels come on top of it.
    meters.ShowEditStatus = [previous = meters.ShowEditStatus](int16_t device, const ModVuMeter::EditStatus& status) {
        if (previous) previous(device, status);
        if (FrmEditSat* w = EditSatTables::windowOf(device)) EditMeters::ShowEditStatus(*w, status.protect,
            status.autoSleep, status.autoStandby, status.temperature, status.statusText);
    };
}

}  // namespace EditWindows
}  // namespace editor
