// The button bar of the SAT edit window, the identify button and the factory recall.
#include "editor/sat/FrmEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCButton.h"

#include <QTimer>

namespace editor {
namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

// Reads four blocks in turn: two for number 0, told apart by the last argument 0 or 1, then one
// each for 1 and 2. Both recall paths call it after ReadParams() and only for a unit that is
// online, because an off-line unit has nothing to read from.
void readCoefficientBlocks(int16_t device) {
    ModFirTransfer::ReadSatFirBlock(device, 0, 0);
    ModFirTransfer::ReadSatFirBlock(device, 0, 1);
    ModFirTransfer::ReadSatFirBlock(device, 1, 2);
    ModFirTransfer::ReadSatFirBlock(device, 2, 2);
}

// The window of a device whose images were replaced as a whole, shown without sending.
void refreshFromImages(int16_t device) {
    // Held until the function returns, so it covers the parameter display, the output display and
    // the graph. A step added here that has to send must go outside this scope.
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    EditSatRefresh::ShowDeviceParams(device);
    // Pages 0 to 4 also get the output parameters and the graph of the channel being edited; from
    // page 5 on, the device parameters above are enough.
    if (EditState::editPage(device) < 5) {
        EditSatRefresh::ShowOutputParams(device);
        graphs::RefreshGraph(device, EditState::editChannel(device));
    }
}

}  // namespace

// Expects the widgets to exist already and to be called once per window: Qt keeps duplicate
// connections, so a second call would run each handler twice per click. The lambdas copy i, so a
// button keeps its own index after the loop has ended.
void FrmEditSat::createButtonBarHandlers() {
    for (int16_t i = 0; i < int16_t(ImageBtn.size()); ++i) {
        // The bar may have empty slots; the index of the remaining buttons does not shift, since
        // ImageBtn_Click() switches on it.
        if (!ImageBtn[size_t(i)]) continue;
        connect(ImageBtn[size_t(i)], &platform::ClickableImage::clicked, this, [this, i] { ImageBtn_Click(i); });
    }
    // Press and release are wired separately instead of as a click, because the button shows its
    // pressed picture for as long as it is held down.
    connect(ImageButtonIdentify, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint) { ImageButtonIdentify_MouseDown(); });
    connect(ImageButtonIdentify, &platform::ClickableLabel::released, this,
            [this](Qt::MouseButton, QPoint) { ImageButtonIdentify_MouseUp(); });
    for (int16_t i = 0; i < 3; ++i) {
        connect(UCBtnFirEn[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnFirEn_Click(i); });
        connect(UCBtnFirMenu[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnFirMenu_Click(i); });
    }
    connect(TimerMenuFir, &QTimer::timeout, this, &FrmEditSat::TimerMenuFir_Timer);
    connect(UCBtnZAZ, &platform::UCButton::Click, this, &FrmEditSat::UCBtnZAZ_Click);
}

// Runs the service behind one button of the bar. The device comes from CurrentDevice, so
// SetCurrentDeviceFromWindow() has to run first. After the window count check, shared services get
// the first try, and the switch handles what they leave.
void FrmEditSat::ImageBtn_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    auto& comm = ModTxRx::state().CommBusy;
    // Five open edit windows still pass; with six the click ends here with the message, before a
    // service has started.
    if (SmallHelpers::CountOpenEditWindows() > 5) {
        platform::FlagScope busy(comm[0], -1);
        platform::showMaxWinOpen(globals().LanguageFlag, this);
        return;
    }
    // Announces wait while a service of the bar runs; both flags are back on every way out.
    platform::FlagScope bar(comm[1], -1);
    // Setting the flag to its own value changes nothing now, but records it for the way out. The
    // cases below can therefore write -1 to comm[0] and simply break or return.
    platform::FlagScope dialogs(comm[0], comm[0]);
    const int16_t device = EditState::state().CurrentDevice;
    auto& services = ServiceWindows::state();
    auto& info = DeviceImages::state().SatInfoBlocks[size_t(device)];
    // A window of the bar that could not be opened: whichever it was, the user is told to close
    // some windows.
    auto failed = [this, &comm](const char*, const char*) {
        // Both flags cover just the time the message is on screen and fall back when the lambda
        // ends.
        platform::FlagScope busy(comm[0], -1);
        platform::FlagScope poll(globals().PollPaused, -1);
        platform::showMaxWinOpen(globals().LanguageFlag, this);
    };
    // A true result means the index was a shared service and is finished, so the switch must not
    // see it again. The callback is handed over for windows that cannot be opened.
    if (ServiceWindows::OpenSharedBarService(index, device, failed)) return;
    switch (index) {
    case 0:
        comm[0] = -1;
        SatProgramFile::LoadProgramFromPC_SAT(device);
        break;
    case 1:
        comm[0] = -1;
        SatProgramFile::SaveProgramToPC_SAT(device);
        break;
    case 4: {
        // The mode tells the one password window what it is asked for, so it is set before show():
        // 0 for this lock, 1 for the login, 10 for the panel lock.
        services.PwdMode = 0;
        // A copy is needed because info refers to the live image: after the box has closed, the
        // same byte is compared with this value to see whether the lock changed.
        const uint8_t before = info[Info::GuiLock];
        comm[0] = -1;
        ServiceWindows::show(ServiceWindows::Window::Pwd);
        comm[0] = 0;
        // A wrong password or a closed box leaves the lock and its label as they were.
        if (info[Info::GuiLock] != before) {
            EditSatDisplay::ShowGuiLock_SAT(device);
            EditSatDisplay::ApplyUserLevel_SAT(device);
        }
        // The password box gives the keys back to the control that had them, else to no field.
        FamilyControls::keepUsableFocus(this);
        break;
    }
    case 5:
        // The button works as a toggle. Any level other than 0 drops to 0 without a password; from
        // level 0 the password box is shown, and a level of 1 afterwards is the sign that the
        // login succeeded.
        if (ViewStates::UserLevel(device) != 0) {
            ViewStates::SetUserLevel(device, 0);
            EditSatDisplay::ShowLogin_SAT(device);
            EditSatDisplay::ApplyUserLevel_SAT(device);
        } else {
            services.PwdMode = 1;
            comm[0] = -1;
            ServiceWindows::show(ServiceWindows::Window::Pwd);
            if (ViewStates::UserLevel(device) == 1) {
                EditSatDisplay::ShowLogin_SAT(device);
                EditSatDisplay::ApplyUserLevel_SAT(device);
            }
            FamilyControls::keepUsableFocus(this);
            comm[0] = 0;
        }
        break;
    case 7:
        // The import tells of a refused file itself; a cancelled dialog is no error.
        comm[0] = -1;
        GeqTextFile::ImportGeqTable(device);
        break;
    case 8:
        comm[0] = -1;
        GeqTextFile::ExportGeqTable(device);
        break;
    case 13: {
        comm[0] = -1;
        bool shown;
        {
            // The inner block ends before the result is looked at, so SettingsSatOpen is already
            // back when the message about too many windows appears.
            platform::FlagScope open(services.SettingsSatOpen, -1);
            shown = ServiceWindows::show(ServiceWindows::Window::Settings);
        }
        if (!shown) failed("settings", "设置");
        break;
    }
    case 14:
        // The recall sets comm[0] itself and leaves the restoring to the scopes above.
        RecallFactory_SAT(device);
        break;
    case 15:
        services.PwdMode = 10;
        comm[0] = -1;
        ServiceWindows::show(ServiceWindows::Window::Pwd);
        EditSatDisplay::ShowPanelLock_SAT(device);
        FamilyControls::keepUsableFocus(this);
        break;
    default:
        break;
    }
}

// Asks first, then refreshes the images in one of two ways: an online unit loads its factory
// program and is read back, an off-line one gets the program written into its image. The display
// is repainted from the images in both cases, and linked devices are offered last.
void FrmEditSat::RecallFactory_SAT(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    const bool chinese = globals().LanguageFlag == 1;
    const QString title = chinese ? QStringLiteral("调入工厂预设") : QStringLiteral("Recall factory program");
    const QString text = chinese ? QStringLiteral("系统将覆盖当前设置。是否继续？")
                                 : QStringLiteral("The system will overwrite the current settings. Do you want to continue?");
    // Any answer but Yes, a closed box included, leaves before an image or the unit is touched.
    if (platform::showMessage(text, title, platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    auto& images = DeviceImages::state();
    if (Devices::record(device).IsOnline != 0) {
        ModTxRx::state().CommBusy[0] = -1;  // the bar puts it back
        ImageBtn[14]->setCursor(Qt::WaitCursor);
        // The order matters: the unit must be told to load the program before ReadParams(), or the
        // images would be filled with the settings it is about to drop.
        ModTxRx::TxCommand(device, Protocol::kCmdFactoryRecall, 0, 0, 0, 0, 0, 0, 0, 0);
        ModBlockTransfer::ReadParams(device, 0);
        // The output mode is copied from the info block over the byte in the parameter image. It
        // follows ReadParams() so that the read cannot replace it again.
        images.SatParams[size_t(device)][SatParam::ProgramOutputMode] =
            images.SatInfoBlocks[size_t(device)][Info::OutputMode];
        ModEditSat::ApplyHardLimiterMinimum_SAT(device);
        readCoefficientBlocks(device);
        Devices::UpdateDeviceName(device);
        ServiceWindows::hooks().PrintDeviceIdentity(device);
    } else {
        DeviceImages::SetSatFactoryProgram(device, 0);
        // Nothing reaches an off-line unit; its image still keeps the floor its loads need.
        ModEditSat::raiseHardLimiterFloor(device);
    }
    // Comes after both branches, since it shows whatever the images now hold.
    refreshFromImages(device);
    ShowTitle(device);
    // The wait cursor ends here, before the question about linked devices, so it does not stay on
    // the button while the box waits for an answer.
    ImageBtn[14]->unsetCursor();
    // For a device without links the second operand is not evaluated, so no question appears.
    if (ModLinkCopy::IsSatLinked(device) &&
        platform::showMessage(QStringLiteral("Recall factory program also to the linked device(s)?"),
                              QStringLiteral("Recall Factory"), platform::Buttons::YesNo,
                              platform::Icon::Question) == platform::Answer::Yes)
        LinkRecallFactory_SAT(device);
}

// Repeats the recall for the linked targets without asking again. The branch is chosen by the
// target's own online state, so an online source can have off-line targets and the reverse.
void FrmEditSat::LinkRecallFactory_SAT(int16_t device) {
    // A unit that shares several link groups with the source is recalled once per group.
    ModEditSat::ForEachLinkedDevice(device, {}, [](int16_t target) {
        if (Devices::record(target).IsOnline != 0) {
            ModTxRx::TxCommand(target, Protocol::kCmdFactoryRecall, 0, 0, 0, 0, 0, 0, 0, 0);
            ModBlockTransfer::ReadParams(target, 0);
            readCoefficientBlocks(target);
            Devices::UpdateDeviceName(target);
            ServiceWindows::hooks().PrintDeviceIdentity(target);
        } else {
            DeviceImages::SetSatFactoryProgram(target, 0);
        }
        // The factory program may hold a hard-limiter step below what the unit's loads allow.
        if (Devices::record(target).Kind == 6) {
            // The same split as for the source device: an online unit takes one call, an off-line
            // one has just its image raised.
            if (Devices::record(target).IsOnline != 0) ModEditSat::holdHardLimiterFloor(target);
            else ModEditSat::raiseHardLimiterFloor(target);
        }
        FrmEditSat* window = EditSatTables::windowOf(target);
        // A target without an open window has its images updated and nothing painted. The return
        // leaves the lambda for this target, not the walk over the others.
        if (!window || Devices::record(target).EditWindowOpen != -1) return;
        {
            platform::FlagScope recall(globals().RecallRefresh, -1);
            refreshFromImages(target);
        }
        // Called on the target's window, not on this one, which belongs to the source of the
        // recall.
        window->ShowTitle(target);
    });
}

// Shows the pressed state on the button and on the device's tile, then sends the identify command
// to the unit.
void FrmEditSat::ImageButtonIdentify_MouseDown() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    ImageButtonIdentify->setProperty("pressed", true);
    ImageButtonIdentify->setPicture(FamilyControls::identifyPicture(true));
    ServiceWindows::hooks().showTileIdentify(device, true);
    ModTxRx::TxCommand(device, Protocol::kCmdIdentifyUnit, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Takes back the three display changes of the press. It sends no command to the unit.
void FrmEditSat::ImageButtonIdentify_MouseUp() {
    SetCurrentDeviceFromWindow();
    ImageButtonIdentify->setProperty("pressed", false);
    ImageButtonIdentify->setPicture(FamilyControls::identifyPicture(false));
    ServiceWindows::hooks().showTileIdentify(EditState::state().CurrentDevice, false);
}

}  // namespace editor
