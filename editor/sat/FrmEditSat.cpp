// The SAT edit window's frame: load, rebuild for a device, title, activation, drag and close.
#include "editor/sat/FrmEditSat.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace editor {
namespace {
namespace Info = common::Info;

// Equals the QColor(20, 20, 20) handed to applyEditWindowLook (0x14 is 20), so change both
// together to keep button faces and window alike.
constexpr uint32_t kButtonBack = 0x141414;
// Values are in blue-green-red order: 0x0080FF is red FF, green 80, blue 00, an orange. They must
// pass through bgrColor before a style sheet can use them.
constexpr uint32_t kChosenOption = 0x0080FF, kOtherOption = 0xC0C0C0;

void setOptionColor(QRadioButton* option, uint32_t bgr) {
    option->setStyleSheet(QStringLiteral("color: %1;").arg(platform::bgrColor(bgr).name()));
}

}  // namespace

// createControls comes first because the control pointers start as nullptr and the later steps
// work on the controls. No device is loaded here; the creator still has to call Form_Load.
FrmEditSat::FrmEditSat(QWidget* parent) : EditWindowLevels(parent) {
    setObjectName("FrmEditSat");
    createControls();
    FamilyControls::applyEditWindowLook(this, QColor(20, 20, 20));
    wireFrameAndView();
}

FrmEditSat::~FrmEditSat() = default;

// Belongs before InitGUI: the captions and values given here are starting ones, and a later call
// would overwrite what was loaded from the device's images.
void FrmEditSat::initCustomControls() {
    UCBtnZAZ->Initialize("ZAZ", 8, "Edit ZAZ", 0, kButtonBack, 0, true, 345, 915);
    for (int i = 0; i < 2; ++i) UCComboHpLp[size_t(i)]->Initialize("HpLp", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 1815);
    UCComboHpLp[2]->Initialize("HpLp", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 2055);
    // Nothing reads these two: like the MIR frequency beside them they show and take no typing.
    for (auto* hardman : UCTextHardman) hardman->Initialize("-70", 0x000000, 0xFFFFFF, 0, 0, 0, 7, 4, 285, 885);
    UCBtnEditMode->Initialize("EDIT", 8, "Edit/View Xover Mode", 0, kButtonBack, 0, true, 255, 495);
    UCBtnMirMinLatency->Initialize("OFF", 8, "", 0, kButtonBack, 0, true, 255, 615);
    UCComboWinType->Initialize("win", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 1815);
    UCComboNtaps->Initialize("tap", 8, QString(), 0x000000, 0xFFFFFF, true, 285, 975);
    UCWinAtt->Initialize("21", 0x000000, 0xFFFFFF, 0, -1, 0, 99, 59, 285, 975);
    UCBtnFirMenu[0]->Initialize("FIR", 8, "Wizard/Import/Save", 0, kButtonBack, 0, true, 255, 645);
    UCBtnFirMenu[1]->Initialize("FIR", 8, "Wizard/Import/Save", 0, kButtonBack, 0, true, 255, 645);
    UCBtnFirMenu[2]->Initialize("FIR", 8, "Import/Save", 0, kButtonBack, 0, true, 255, 645);
    for (auto* fir : UCBtnFirEn) fir->Initialize("OFF", 8, "FIR Enable", 0, kButtonBack, 0, true, 255, 555);
}

// Takes its device from OpeningDevice, which the caller must set beforehand. Per-device tables are
// indexed 1 to kMaxDevices, hence the repeated range tests; for a device outside that range
// InitGUI returns at once, so no parameters or title are shown.
void FrmEditSat::Form_Load() {
    FamilyControls::loadTextFocus(TextFocus, FrameParam[24]);
    const int16_t device = EditState::state().OpeningDevice;
    EditState::state().CurrentDevice = device;
    m_device = device;
    fixSize();
    m_handle = EditState::newWindowHandle();
    // Ties the device's record to this window through the new handle.
    if (device >= 1 && device <= kMaxDevices) Devices::record(device).EditWindow = m_handle;

    auto& tables = EditSatTables::state();
    // Kind 7 labels its outputs OUT-1 and OUT-2 instead of LOW and HIGH. The names must be stored
    // before InitGUI, which copies them to the curve buttons and page tabs.
    const bool outNames = device >= 1 && device <= kMaxDevices && Devices::record(device).Kind == 7;
    if (device >= 1 && device <= kMaxDevices)
        tables.SatOutputNames[size_t(device)] = outNames ? std::array<QString, 2>{"OUT-1", "OUT-2"}
                                                         : std::array<QString, 2>{"LOW", "HIGH"};
    // Can be null, so each later use tests it.
    graphs::SatGraphSettings* view = graphs::graphSettings(device);
    if (view) view->SatGraphPhase = 0;
    {
        // Checking a radio button from code emits its signals just as a click does; the flag marks
        // the change as not coming from the user.
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        OptionGraph[0]->setChecked(true);
        setOptionColor(OptionGraph[0], kChosenOption);
        setOptionColor(OptionGraph[1], kOtherOption);
    }
    // Matches the magnitude view chosen above: the phase threshold goes, the zoom and shift frame
    // stays.
    FrameThrPhase->hide();
    Frame19[2]->show();
    if (view) {
        view->SatOutputCurveFlags = {1, 1, 1};
        view->SatGroupCurveFlags = 0;
        view->SatInputViewFlag = 1;
    }
    LabelView[2]->hide();
    ShapeView[2]->hide();
    LabelAutoSleep->hide();
    LabelAutoStandby->hide();
    initCustomControls();
    if (view) {
        view->SatGraphShift = 0;
        view->SatGraphZoom = 1;
    }
    // The shift is held both in the graph settings and in this table; both restart at 0 so that
    // they agree.
    if (device >= 1 && device <= kMaxDevices) tables.SatGraphShiftValue[size_t(device)] = 0;
    // The 1 is a position in ShapeZoomY, not a factor: in the order of LabelZoomY it is the "x3"
    // switch that lights.
    for (int i = 0; i < 4; ++i) platform::showSwitchLook(ShapeZoomY[size_t(i)], i == 1);
    ReadoutActive = 0;
    TitleDragActive = 0;
    // Buttons 4, 5 and 6 take the places of 2, 0 and 1, so the two of a pair must not be visible
    // together.
    CurveButtons[4]->move(CurveButtons[2]->pos());
    CurveButtons[5]->move(CurveButtons[0]->pos());
    CurveButtons[6]->move(CurveButtons[1]->pos());
    if (device >= 1 && device <= kMaxDevices) EditState::state().EditPage[size_t(device)] = 0;
    if (view) view->EditPage = 0;
    InitGUI(device);
}

// Kinds 6 and 7 have no makeup and link panel, so the hard limiter widens from 975 to 2010 twips.
// The other branch sets every changed position back, which lets InitGUI run again for a device of
// another kind.
void FrmEditSat::placeHardLimiterPanel(uint8_t kind) {
    using platform::twips;
    if (kind == 6 || kind == 7) {
        FrameParamCover[1]->hide();
        FrameParamCover[0]->resize(twips(2010), FrameParamCover[0]->height());
        Label2[15]->resize(twips(2010), twips(585));
        // Reads the cover's width after the resize above; in the other order the fader would be
        // centred in the old width. A cover of 134 pixels and a frame of 90 give a left edge of
        // 22.
        const int frameLeft = (FrameParamCover[0]->width() - FrameCmpPar[15]->width()) / 2;
        FrameCmpPar[15]->move(frameLeft, FrameCmpPar[15]->y());
        // The lamp is centred on the fader frame, while the caption below shares the frame's left
        // edge.
        ImageLedLim[3]->move(frameLeft + (FrameCmpPar[15]->width() - ImageLedLim[3]->width()) / 2, ImageLedLim[3]->y());
        LabelCmpPar[15]->move(frameLeft, LabelCmpPar[15]->y());
    } else {
        FrameParamCover[1]->show();
        FrameParamCover[0]->resize(twips(975), FrameParamCover[0]->height());
        Label2[15]->resize(twips(975), twips(585));
        FrameCmpPar[15]->move(twips(180), FrameCmpPar[15]->y());
        LabelCmpPar[15]->move(twips(180), LabelCmpPar[15]->y());
        ImageLedLim[3]->move(twips(460), ImageLedLim[3]->y());
    }
}

// Can be called again for a loaded window. It returns to page 0 but leaves zoom, shift and curve
// flags to Form_Load.
void FrmEditSat::InitGUI(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    EditState::state().CurrentDevice = device;
    m_device = device;
    LinePlot->hide();
    const auto& names = EditSatTables::state().SatOutputNames[size_t(device)];
    LabelView[0]->setText(names[0]);
    Label_nPagefix[1]->setText(names[0]);
    LabelView[1]->setText(names[1]);
    Label_nPagefix[2]->setText(names[1]);
    placeHardLimiterPanel(Devices::record(device).Kind);
    {
        // Filling the controls can trigger their change handlers; sending is suspended for this
        // block so that loaded values don't go back to the device.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSatRefresh::ShowDeviceParams(device);
    }
    LblFreqGain->hide();
    SetPageTab(device, 0);
    EditSatDisplay::ShowPanelLock_SAT(device);
    EditSatDisplay::ShowLogin_SAT(device);
    EditSatDisplay::ShowGuiLock_SAT(device);
    ShowTitle(device);
    EditSatDisplay::ApplyUserLevel_SAT(device);
    // A kind beyond the name table gives an empty label instead of a read past its end.
    const uint8_t kind = Devices::record(device).Kind;
    platform::setTextShrunkToFit(
        Label7[2], kind < ValueTables::ModelNames.size() ? QString::fromLatin1(ValueTables::ModelNames[kind]) : QString(),
        8);
}

// Rebuilds all three stored caption parts, replacing any a caller has set; to keep such a part,
// call ShowTitleFromParts instead.
void FrmEditSat::ShowTitle(int16_t device) {
    if (device < 1 || device > kMaxDevices) return;
    auto& devices = Devices::state();
    devices.EditCaptionLink[size_t(device)] = ComposeEditCaptionLink(device);
    // The mask drops the top bit and leaves a program number counted from 0, while the title
    // counts from 1: 0x83 gives 3 and shows as P4.
    const uint8_t program = DeviceImages::state().SatInfoBlocks[size_t(device)][Info::CurrentProgram] & 0x7F;
    devices.EditCaptionProgram[size_t(device)] =
        QStringLiteral(" - P%1: ").arg(program + 1) + ModBlockTransfer::GetSatProgramName(device);
    // The hook is called without a test, so it must be installed before the first title is shown.
    devices.EditCaptionPrefix[size_t(device)] = EditState::hooks().GroupRoleCaption(device);
    ShowTitleFromParts(device);
}

void FrmEditSat::ShowTitleFromParts(int16_t device) {
    if (device >= 1 && device <= kMaxDevices) showTitleText(ComposeEditTitle(device));
}

}  // namespace editor
