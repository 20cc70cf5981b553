// The button bar of the SUB edit window, the identify button, the factory recall, the lock and
// login captions, the meters and status lamps.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/Meters.h"
#include "editor/editwindow/BarCaptions.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubProgramFile.h"
#include "editor/sub/ModEditSubView.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"

#include <QFrame>
#include <QLabel>

namespace editor {
namespace {
namespace Info = common::Info;
namespace Protocol = common::Protocol;
using platform::indexed;
using platform::makeFrame;
using platform::makeLabel;

using SubHelpers::validDevice;

// A unit whose images were replaced as a whole, shown without sending.

// The factory program into the unit and read back, or into the image of a unit off-line.
void recallFactory(int16_t device) {
    // The read follows the recall command, because a read sent first would bring back the settings
    // from before it. Only data changes here: both callers redraw the window themselves
    // afterwards.
    if (Devices::record(device).IsOnline != 0) {
        ModTxRx::TxCommand(device, Protocol::kCmdFactoryRecall, 0, 0, 0, 0, 0, 0, 0, 0);
        ModBlockTransfer::ReadParams(device, 0);
        Devices::UpdateDeviceName(device);
        ServiceWindows::hooks().PrintDeviceIdentity(device);
    } else {
        // With no unit to answer, nothing is sent and the image alone takes the program.
        DeviceImages::SetSubFactoryProgram(device, 0);
    }
}

// A window of the bar that could not be opened: the user is told which.
void tellNotOpened(const char* english, const char* chinese) {
    // tr2 runs twice, once for the sentence and once for the window's name that replaces %1, so
    // both come out in the same language. For the settings button the English text reads "The
    // settings window could not be opened."
    platform::messageBoxes().show(
        {QStringLiteral("NaxoEdit"),
         QString::fromUtf8(tr2("The %1 window could not be opened.", "无法打开%1窗口。")).arg(QString::fromUtf8(tr2(english, chinese)))});
}

}  // namespace

// Builds the bar and ties each button to its number. The position in ImageBtn is the number
// ImageBtn_Click receives, so moving a button to another slot changes what it does.
void FrmEditSub::createButtonBar() {
    FrameBtnIcon = FamilyControls::makeButtonBar(this, ImageBtn, LblBtn);
    // Slot 6 is filled here rather than by makeButtonBar. It must be in place before the loop
    // below, which connects just the slots that hold a button. ImageBtn_Click has no case for 6,
    // so this button can act only through OpenSharedBarService.
    ImageBtn[6] = platform::makeImage(this, indexed("ImageBtn", 6), FamilyControls::buttonPicture("?", 330, 330),
                                      18540, 45, 330, 330);
    ImageBtn[6]->setToolTip(QStringLiteral("About"));
    ImageButtonIdentify = platform::makeImage(this, "ImageButtonIdentify",
                                              FamilyControls::identifyPicture(false), 17340, 45, 1080, 330);
    ImageButtonIdentify->setToolTip(QStringLiteral("Identify"));
    for (int16_t i = 0; i < int16_t(ImageBtn.size()); ++i) {
        // The numbering may have gaps, and an empty slot has nothing to connect.
        if (!ImageBtn[size_t(i)]) continue;
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(ImageBtn[size_t(i)], &platform::ClickableImage::clicked, this, [this, i] { ImageBtn_Click(i); });
    }
    // Press and release are wired separately, not as one click, so that the identify display lasts
    // as long as the button is held.
    connect(ImageButtonIdentify, &platform::ClickableLabel::pressed, this,
            [this](Qt::MouseButton, QPoint) { ImageButtonIdentify_MouseDown(); });
    connect(ImageButtonIdentify, &platform::ClickableLabel::released, this,
            [this](Qt::MouseButton, QPoint) { ImageButtonIdentify_MouseUp(); });
}

// Builds the meter strip on the left and the status column beside it, each in its resting state:
// lamps off, meters covered, no temperature.
void FrmEditSub::createStatus() {
    Frame2 = makeFrame(this, "Frame2", 15600, 480, 1500, 4560);
    auto* scale = makeLabel(Frame2, "Image1", QString(), 0, 180, 1455, 3705);
    // The scale is created before the covers because Qt stacks later siblings on top. In the other
    // order the picture would hide the meters.
    scale->setPixmap(Meters::MeterScalePicture(Meters::StripLayout::Sub));
    for (int n = 0; n < 5; ++n) {
        const int left = Meters::kSubMeterLeft[size_t(n)];
        // The meter is a black cover over the scale picture, not a drawn bar. It starts at full
        // height, so the strip looks dark until the cover is shortened.
        LabelMeter[size_t(n)] = makeLabel(Frame2, indexed("LabelMeter", n), QString(), left, Meters::kCoverTop, 45,
                                          Meters::kCoverFull);
        LabelMeter[size_t(n)]->setStyleSheet(QStringLiteral("background: black;"));
        // The lamp reaches from left - 35 to left + 55 and so spans the whole width of the 45 wide
        // cover at left.
        ImageLedUp[size_t(n)] = makeLabel(Frame2, indexed("ImageLedUp", n), QString(), left - 35, 60, 90, 90);
        ImageLedUp[size_t(n)]->setScaledContents(true);
        ImageLedUp[size_t(n)]->setPixmap(Meters::LedPicture(0));
    }
    makeLabel(Frame2, indexed("Label8", 0), QStringLiteral("IN"), 225, 3960, 405, 240, Qt::AlignCenter);
    makeLabel(Frame2, indexed("Label8", 1), QStringLiteral("OUT"), 900, 3960, 450, 240, Qt::AlignCenter);
    // The status column, wide enough for "TEMPERATURE" and "AUTOSTANDBY".
    FrameParam[3] = makeFrame(this, indexed("FrameParam", 3), 17160, 480, kStatusWidth, 900);
    makeLabel(FrameParam[3], "LabelTempTitle", QStringLiteral("TEMPERATURE"), 0, 660, kStatusWidth, 240, Qt::AlignCenter);
    LabelTemp = makeLabel(FrameParam[3], "LabelTemp", QStringLiteral("PROTECT"), 0, 60, kStatusWidth, 270, Qt::AlignCenter);
    Meters::ShowProtect(LabelTemp, false);
    LabelTempC = makeLabel(FrameParam[3], "LabelTempC", QStringLiteral("--"), 0, 360, kStatusWidth, 300, Qt::AlignCenter);
    FrameParam[12] = makeFrame(this, indexed("FrameParam", 12), 17160, 2160, kStatusWidth, 420);
    LabelStatusEdit = makeLabel(FrameParam[12], "LabelStatusEdit", QStringLiteral("ON-LINE"), 0, 60, kStatusWidth, 300,
                                Qt::AlignCenter);
    FrameParam[6] = makeFrame(this, indexed("FrameParam", 6), 17160, 2640, kStatusWidth, 2400);
    // The model and maker labels are fixed text: their pointers are not kept, and the frame owns
    // them as their parent.
    makeLabel(FrameParam[6], "LabelModel", QStringLiteral("KEVSUB"), 30, 120, kStatusWidth - 60, 300, Qt::AlignCenter)
        ->setStyleSheet(QStringLiteral("color: rgb(250,160,28); font-weight: bold;"));
    makeLabel(FrameParam[6], "LabelMaker", QStringLiteral("POWERED BY VELDOR DSP"), 30, 480, kStatusWidth - 60, 900,
              Qt::AlignCenter)
        ->setWordWrap(true);
}

// Adds the gain reduction readouts to the dynamics frames. FrameCmp, FrameLim and FrameHLim must
// exist by then and have their final width, since the positions are measured from the right edge.
void FrmEditSub::createGainReductionDisplays() {
    // 0 the input compressor, 1 the output compressor, 2 the peak limiter; 3 the hard limiter's LED.
    const std::array<QFrame*, 3> frames{FrameCmp[0], FrameCmp[1], FrameLim};
    for (size_t i = 0; i < 3; ++i) {
        QFrame* f = frames[i];
        // width() is in pixels while the layout counts 15 units to a pixel. A frame 250 pixels
        // wide gives right = 3750, which puts the number at 3030 to 3690, 60 short of the edge.
        const int right = f->width() * 15;
        LabelActivity[i] = makeLabel(f, indexed("LabelActivity", int(i)), QStringLiteral("0"), right - 720, 1110, 660, 240,
                                     Qt::AlignRight | Qt::AlignVCenter);
        LabelActivity[i]->setStyleSheet(QStringLiteral("color: yellow;"));
        // Lamp and bar share one centre line: with right = 3750 the lamp covers 3315 to 3405 and
        // the bar below it 3338 to 3383. Move both together.
        ImageLedLim[i] = makeLabel(f, indexed("ImageLedLim", int(i)), QString(), right - 435, 870, 90, 90);
        ImageLedLim[i]->setScaledContents(true);
        ImageLedLim[i]->setPixmap(Meters::LedPicture(0));
        // The bar starts hidden with height 0, so nothing yellow shows before there is a reduction
        // to display.
        LabelCmpMeter[i] = makeLabel(f, indexed("LabelCmpMeter", int(i)), QString(), right - 412, 1500, 45, 0);
        LabelCmpMeter[i]->setStyleSheet(QStringLiteral("background: yellow;"));
        LabelCmpMeter[i]->hide();
    }
    // The hard limiter's lamp beside its threshold entry, clear of the captions.
    ImageLedLim[3] = makeLabel(FrameHLim, indexed("ImageLedLim", 3), QString(), 1230, 2730, 90, 90);
    // The hard limiter has this lamp only. LabelActivity and LabelCmpMeter are filled for 0 to 2,
    // so code that walks all four lamps must not use the same index on those.
    ImageLedLim[3]->setScaledContents(true);
    ImageLedLim[3]->setPixmap(Meters::LedPicture(0));
}

// Redraws the three captions from the unit's info block and user level and changes neither, so it
// can be called after any step that may have altered them.
void FrmEditSub::ShowLocks_SUB(int16_t device) {
    if (!validDevice(device)) return;
    const auto& info = DeviceImages::state().SubInfoBlocks[size_t(device)];
    BarCaptions::showPanelLockCaption(LblBtn[15], ImageBtn[15], info[Info::PanelLock] != 0);
    // Only level 1 shows as logged in.
    BarCaptions::showLoginCaption(LblBtn[5], ImageBtn[5], ViewStates::UserLevel(device) == 1);
    BarCaptions::showGuiLockCaption(LblBtn[4], ImageBtn[4], info[Info::GuiLock] != 0);
}

// Runs the service behind a bar button: the shared services get the first chance, and the switch
// handles what they leave.
void FrmEditSub::ImageBtn_Click(int16_t index) {
    // The current device is state shared between edit windows, so it is taken from this window
    // before it is read. Otherwise the click could act on the unit of another window.
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // Announces wait while a service of the bar runs; both flags are back on every way out.
    auto& comm = ModTxRx::state().CommBusy;
    // The second scope writes comm[0] back to itself, which changes nothing now but remembers the
    // value. The cases can therefore raise the flag and simply leave.
    platform::FlagScope bar(comm[1], -1);
    platform::FlagScope dialogs(comm[0], comm[0]);
    auto& services = ServiceWindows::state();
    auto& info = DeviceImages::state().SubInfoBlocks[size_t(device)];
    // True means the button has been dealt with and the switch must not run as well.
    if (ServiceWindows::OpenSharedBarService(index, device, tellNotOpened)) return;
    switch (index) {
    case 0:
    case 1:
        // The program-file dialogs ask their own questions: the bar's dialog flag is up meanwhile.
        comm[0] = -1;
        if (index == 0) SubProgramFile::LoadProgramFromPC_SUB(device);
        else SubProgramFile::SaveProgramToPC_SUB(device);
        break;
    case 4: {
        // PwdMode tells the password window what it is asked for: 0 the GUI lock, 1 the login, 10
        // the panel lock. It has to be set before the window is shown.
        services.PwdMode = 0;
        // info is a reference into the image, so the test after the window sees the new lock
        // state. This copy is what it is compared with.
        const uint8_t before = info[Info::GuiLock];
        comm[0] = -1;
        ServiceWindows::show(ServiceWindows::Window::Pwd);
        comm[0] = 0;
        // A wrong password or a closed box leaves the lock and its caption as they were.
        if (info[Info::GuiLock] != before) {
            ShowLocks_SUB(device);
            EditSubRefresh::ApplyUserLevel_SUB(device);
        }
        break;
    }
    case 5:
        // Logging out needs no password; any level but 0 drops straight to 0.
        if (ViewStates::UserLevel(device) != 0) {
            ViewStates::SetUserLevel(device, 0);
        } else {
            services.PwdMode = 1;
            comm[0] = -1;
            ServiceWindows::show(ServiceWindows::Window::Pwd);
            comm[0] = 0;
            // Without level 1 the login did not succeed, so captions and controls stay untouched.
            if (ViewStates::UserLevel(device) != 1) break;
        }
        // Reached by a logout and by a successful login alike.
        ShowLocks_SUB(device);
        EditSubRefresh::ApplyUserLevel_SUB(device);
        break;
    case 13:
        comm[0] = -1;
        if (!ServiceWindows::show(ServiceWindows::Window::Settings)) tellNotOpened("settings", "设置");
        break;
    case 14:
        RecallFactory_SUB(device);
        break;
    case 15:
        services.PwdMode = 10;
        // The flag stays up through the redraw and is put back by the scope when the method ends.
        comm[0] = -1;
        ServiceWindows::show(ServiceWindows::Window::Pwd);
        ShowLocks_SUB(device);
        break;
    default:
        break;
    }
}

// Asks first, recalls this unit, redraws its window, and only then offers the same for the linked
// units.
void FrmEditSub::RecallFactory_SUB(int16_t device) {
    if (!validDevice(device)) return;
    const bool chinese = globals().LanguageFlag == 1;
    const QString title = chinese ? QStringLiteral("调入工厂预设") : QStringLiteral("Recall factory program");
    const QString text = chinese ? QStringLiteral("系统将会覆盖当前的参数设置. 您想继续吗?")
                                 : QStringLiteral("The system will overwrite the current settings. Do you want to continue?");
    // Anything but a clear Yes, a closed box included, leaves the settings alone.
    if (platform::showMessage(text, title, platform::Buttons::YesNo, platform::Icon::Question) != platform::Answer::Yes)
        return;
    if (Devices::record(device).IsOnline != 0) {
        // Only an on-line unit causes traffic, so only then is the flag raised and the wait cursor
        // shown. This method does not lower the flag: a new caller would need a scope like the one
        // in ImageBtn_Click.
        ModTxRx::state().CommBusy[0] = -1;  // the bar puts it back
        ImageBtn[14]->setCursor(Qt::WaitCursor);
    }
    recallFactory(device);
    EditSubRefresh::ShowImages_SUB(device);
    ShowTitle(device);
    // Off-line no cursor was set, and unsetting it then does no harm.
    ImageBtn[14]->unsetCursor();
    // The link test comes first, so an unlinked unit never brings up the second question.
    if (ModEditSub::IsSubLinked(device) &&
        platform::showMessage(QStringLiteral("Recall factory program also to the linked device(s)?"),
                              QStringLiteral("Recall Factory"), platform::Buttons::YesNo,
                              platform::Icon::Question) == platform::Answer::Yes)
        LinkRecallFactory_SUB(device);
}

// Repeats the recall on the linked SUB units without asking again, whether their windows are open
// or not.
void FrmEditSub::LinkRecallFactory_SUB(int16_t device) {
    // A unit that shares several link bits with the source is recalled once per bit.
    ModLinkCopy::ForEachLinkedDevice(device, {.subUnits = true}, [](int16_t target) {
        recallFactory(target);
        FrmEditSub* window = ModEditSub::View::windowOf(target);
        // A target without an open window has nothing to redraw. The return leaves only the
        // lambda, and the walk goes on to the next target.
        if (!window || Devices::record(target).EditWindowOpen == 0) return;
        EditSubRefresh::ShowImages_SUB(target);
        globals().RecallRefresh = 0;
        window->ShowTitle(target);
    });
}

// Shows the pressed picture and marks the unit's tile before the command goes out.
void FrmEditSub::ImageButtonIdentify_MouseDown() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    ImageButtonIdentify->setPicture(FamilyControls::identifyPicture(true));
    ServiceWindows::hooks().showTileIdentify(device, true);
    ModTxRx::TxCommand(device, Protocol::kCmdIdentifyUnit, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Takes back the picture and the tile mark. No command is sent on release.
void FrmEditSub::ImageButtonIdentify_MouseUp() {
    SetCurrentDeviceFromWindow_SUB();
    ImageButtonIdentify->setPicture(FamilyControls::identifyPicture(false));
    ServiceWindows::hooks().showTileIdentify(EditState::state().CurrentDevice, false);
}

}  // namespace editor
