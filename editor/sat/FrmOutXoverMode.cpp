/*
 * Runs the modal window that shows and changes the crossover mode of one device, one output at a
 * time. ShowXoverModeWindow creates the dialog, Form_Load binds it to the current device and
 * resets the view, and initFrmOutXoverMode fills the page from the device's parameter bytes and
 * redraws the graph. g_state holds the open window, so a refresh from elsewhere can reach it.
 * Filling a page also designs filter taps again, which is why page fills run with SuspendSend at
 * -1. A mode change goes through ModEditSat first and is then displayed in the same quiet way.
 */
#include "editor/sat/FrmOutXoverMode.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/XoverColumn.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/XoverModeCurves.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace editor {

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;

XoverModeWindow::State g_state;

uint8_t* params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)].data(); }
// Any non-zero output mode counts as bridged, and the window then offers a single output.
bool bridged(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode] != 0; }
uint8_t kindOf(int16_t device) { return Devices::record(device).Kind; }
// A frequency as its box shows it: one beyond the box's range at the range's end.
int frequencyAt(const uint8_t* p, int high, int low) {
    // The two bytes form a big-endian number: high 3 and low 232 give 3 * 256 + 232 = 1000 before
    // the clamp. Only the displayed value is limited; the stored bytes stay as they are.
    return std::clamp(p[high] * 256 + p[low], ModEditSat::kXoverFrequencyMinHz, ModEditSat::kXoverFrequencyMaxHz);
}

QString slopeName(uint8_t type) {
    // The type is a raw device byte, so it is checked against the table size before it is used as
    // an index.
    return type < ValueTables::XoverSlopeNames.size() ? QString::fromLatin1(ValueTables::XoverSlopeNames[type])
                                                      : QStringLiteral("---");
}

QWidget* columnFrame(const FrmOutXoverMode& w, XoverColumn::Frame frame) {
    using XoverColumn::Frame;
    switch (frame) {
    case Frame::ModeBar: return w.FrameParam[8];
    case Frame::FirBar: return w.FrameParam[0];
    case Frame::MirBar: return w.FrameParam[10];
    case Frame::HighPass: return w.FrameHpLp[0];
    case Frame::LowPass: return w.FrameHpLp[1];
    case Frame::FirXover: return w.FrameHpLp[3];
    case Frame::Cover: return w.FrameHpLp[5];
    }
    // Reached only for a value outside the cases above; the cover frame then stands in, so every
    // path returns a frame.
    return w.FrameHpLp[5];
}

// The mode caption of an output: entry 0 in mode 0, the mode on output 1, the mode + 2 on output 2.
QString modeCaption(uint8_t mode, int16_t output) {
    const int k = mode == 0 ? 0 : output == 1 ? mode : mode + 2;
    // Mode 2 on output 2 gives k = 4. An unknown mode can push k past these entries (mode 5 on
    // output 2 gives 7), but k is used as an index only when the mode is 0 to 2.
    return mode <= 2 ? QString::fromLatin1(ValueTables::OutputModeNames[size_t(k)]) : QStringLiteral("---");
}


void place(QWidget* frame, bool visible, int height, int top) {
    SmallHelpers::PlaceFrame(frame, visible ? -1 : 0, height, 0, top, 4035);
}
}  // namespace

namespace XoverModeWindow {
State& state() { return g_state; }

// The hooks live apart from g_state, so reset() does not drop them.
Hooks& hooks() {
    static Hooks h;
    return h;
}

// g_state is replaced last: closing and deleting the window still run code that writes
// XoverWindowOpen, and the destructor compares itself with g_state.window.
void reset() {
    if (g_state.window) {
        g_state.window->close();
        delete g_state.window;
    }
    g_state = State{};
}

// The pointer alone is not enough, because the object outlives its closing until exec() returns,
// while XoverWindowOpen drops to 0 as soon as the close event arrives.
bool isOpenFor(int16_t device) {
    return g_state.XoverWindowOpen == -1 && g_state.window && g_state.window->device() == device;
}

// Lets a change that arrives while the window is up reach the page. It does nothing for another
// device, and the output being viewed is kept because m_outputChosen is already set by then.
void RefreshForDevice(int16_t device) {
    if (!isOpenFor(device)) return;
    g_state.window->initFrmOutXoverMode();
}

void ShowXoverModeWindow() {
    auto& tx = ModTxRx::state();
    const int16_t device = EditState::state().CurrentDevice;
    if (!ModEditSat::validDevice(device)) return;
    {
        // CommBusy[0] stays raised for the whole modal run and also through the edit window's
        // refresh below, since the scope ends only after both.
        platform::FlagScope busy(tx.CommBusy[0], -1);
        if (!g_state.window) g_state.window = new FrmOutXoverMode(EditSatTables::windowOf(device));
        // The page is loaded before exec(), so the window first appears with the device's values
        // already in it.
        g_state.window->Form_Load();
        g_state.window->exec();
        // exec() can return with the flag still at -1 if the dialog ended without a close event,
        // so the unload step is made up for here before the object is deleted.
        if (g_state.XoverWindowOpen == -1) g_state.window->Form_QueryUnload();
        delete g_state.window;
        // The edit window shows what the crossover window changed, without sending it again.
        platform::FlagScope quiet(tx.SuspendSend[0], -1);
        EditSatRefresh::RefreshOutputSide_SAT(device);
        graphs::RefreshGraph(device, EditState::editChannel(device));
    }
}
}  // namespace XoverModeWindow

void FrmEditSat::UCBtnEditMode_ButtonClick() {
    // ShowXoverModeWindow takes no device argument but reads CurrentDevice, so the window's own
    // device has to be made current first.
    SetCurrentDeviceFromWindow();
    XoverModeWindow::ShowXoverModeWindow();
}

// The constructor only creates and connects the controls; device, captions and values come from
// Form_Load, which must run before the window is used.
FrmOutXoverMode::FrmOutXoverMode(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmOutXoverMode");
    setWindowTitle(QStringLiteral("XOVER MODE"));
    createControls();
    wireControls();
}

FrmOutXoverMode::~FrmOutXoverMode() {
    // Only the registered window may clear the flag; destroying another instance must not mark the
    // open one as closed.
    if (g_state.window == this) g_state.XoverWindowOpen = 0;
}

// A name stored for the output wins. Without one, a device of Kind 7 gets OUT-1 and OUT-2 and the
// others get LOW and HIGH, which is also the result while m_device is not valid.
QString FrmOutXoverMode::outputCaption(int16_t output) const {
    const QString stored = ModEditSat::validDevice(m_device)
                               ? EditSatTables::state().SatOutputNames[size_t(m_device)][size_t(output == 2)]
                               : QString();
    if (!stored.isEmpty()) return stored;
    const bool kind7 = ModEditSat::validDevice(m_device) && kindOf(m_device) == 7;
    return output == 1 ? QString(kind7 ? "OUT-1" : "LOW") : QString(kind7 ? "OUT-2" : "HIGH");
}

void FrmOutXoverMode::Form_Load() {
    // The device is copied once here, and the page methods work from this copy, so a later change
    // of CurrentDevice does not redirect an open window.
    m_device = EditState::state().CurrentDevice;
    m_outputChosen = false;
    XoverModeCurves::reset();
    g_state.XoverWindowOpen = -1;
    g_state.window = this;
    initCustomControls();

    // The view defaults are written with SuppressControlEvents at -1 to mark them as the program's
    // changes and not the user's.
    auto& suppress = globals().SuppressControlEvents;
    {
        platform::FlagScope quiet(suppress, -1);
        view = XoverGraph::View{};
        setViewOptionColours();
        ShowScaleXCombo(false);
        ShowThresholdControls(false);
        ShowPhaseViewCombo(false);
        ShowLatencyCheck(false);
        ShowScaleYCombo(false);
        UCComboScaleX->cCaption(XoverGraph::ScaleXNames[1]);
        UCComboZoomY->cCaption(XoverGraph::PhaseRangeNames[2]);
        UCComboModePhase->cCaption(XoverGraph::PhaseViewNames[0]);
        ShowScaleYCombo(view.PhaseUnwrapped != 0);
    }
    LblFreqGain->hide();
    DrawXoverGraphGrid();

    PhaseThreshold = -80;
    {
        // The slider's signals are blocked while it is positioned, so the threshold is brought in
        // line by the single explicit SyncThresholdFromSlider call below.
        QSignalBlocker block(SliderThrPhase);
        SliderThrPhase->setValue(40);
    }
    SyncThresholdFromSlider();

    {
        platform::FlagScope quiet(suppress, -1);
        LatencyRemoved = 0;
        CheckModeLatency->setChecked(false);
    }
    ImageBtn[0]->setVisible(true);
    setWindowTitle(QStringLiteral("XOVER MODE"));
    {
        platform::FlagScope quiet(suppress, -1);
        OptionGraph[0]->setChecked(true);
    }
    // Both views start switched on; for a bridged device, initFrmOutXoverMode turns the second one
    // off again.
    for (int i = 0; i < 2; ++i) {
        UCBtnView[size_t(i)]->eStatus(1, QStringLiteral("VIEW ") + outputCaption(int16_t(i + 1)));
    }
    initFrmOutXoverMode();
}

void FrmOutXoverMode::initCustomControls() {
    constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kButtonBack = 0x141414;
    UCComboXoverMode->Initialize("mode", 8, QString(), kBlack, kWhite, true, 285, 1845);
    for (auto* c : UCComboHpLp) c->Initialize("HpLp", 8, QString(), kBlack, kWhite, true, 285, 1815);
    UCBtnMirMinLatency->Initialize("OFF", 8, QString(), 0, kButtonBack, 0, true, 255, 615);
    UCComboWinType->Initialize("win", 8, QString(), kBlack, kWhite, true, 285, 1815);
    UCComboNtaps->Initialize("tap", 8, QString(), kBlack, kWhite, true, 285, 975);
    UCWinAtt->Initialize("21", kBlack, kWhite, 0, -1, 0, 99, 59, 285, 975);
    for (auto* c : {UCComboZoomY, UCComboScaleX, UCComboModePhase})
        c->Initialize("mode", 8, QString(), kBlack, kWhite, true, 285, 1635);
    UCBtnFirEn[2]->Initialize("OFF", 8, "FIR Enable", 0, kButtonBack, 0, true, 255, 555);
    // These captions depend on the device, so m_device must be set before this method runs.
    for (int i = 0; i < 2; ++i) {
        UCBtnWay[size_t(i)]->Initialize(outputCaption(int16_t(i + 1)), 8, QString(), 0, kButtonBack, 0, true, 375, 1455);
        UCBtnView[size_t(i)]->Initialize(QStringLiteral("VIEW ") + outputCaption(int16_t(i + 1)), 8, QString(), 0,
                                         kButtonBack, 0, true, 375, 1455);
    }
}

void FrmOutXoverMode::Form_QueryUnload() { g_state.XoverWindowOpen = 0; }

void FrmOutXoverMode::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
    QDialog::closeEvent(event);
}

void FrmOutXoverMode::initFrmOutXoverMode() {
    const int16_t d = m_device;
    if (!ModEditSat::validDevice(d)) return;
    // The first set-up takes the output of the edit window's page; a later one (the automatic
    // update) keeps the output the user is looking at.
    if (!m_outputChosen) CurrentOut = EditState::editChannel(d) == 2 ? 2 : 1;
    m_outputChosen = true;
    const bool b = bridged(d);
    UCBtnWay[0]->eStatus(CurrentOut == 1 ? 1 : 0, b ? QStringLiteral("OUTPUT") : outputCaption(1));
    UCBtnWay[1]->eStatus(CurrentOut == 2 ? 1 : 0, outputCaption(2));
    // A bridged device has one output, so output 1 is forced even if output 2 was chosen before.
    // View 1 is switched on and view 2 off before their buttons are hidden, since the user can no
    // longer change them.
    if (b) {
        CurrentOut = 1;
        UCBtnWay[0]->eStatus(1, QStringLiteral("OUTPUT"));
        UCBtnWay[1]->eStatus(0, UCBtnWay[1]->MyCaption);
        UCBtnWay[1]->hide();
        UCBtnView[1]->eStatus(0, UCBtnView[1]->MyCaption);
        UCBtnView[0]->eStatus(1, UCBtnView[0]->MyCaption);
        UCBtnView[1]->hide();
        UCBtnView[0]->hide();
    } else {
        // Undoes the hiding when a refresh finds the device no longer bridged. The first output
        // button is missing here because it is never hidden.
        UCBtnWay[1]->show();
        UCBtnView[1]->show();
        UCBtnView[0]->show();
    }
    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        SetXovermodePageFrm(d, CurrentOut);
    }
    RedrawXoverGraph();
}

// The index is zero-based and the output one-based, so index 1 selects output 2. A click on the
// output already shown is ignored, which saves a new tap design and redraw.
void FrmOutXoverMode::UCBtnWay_ButtonClick(int16_t index) {
    if (index < 0 || index > 1 || CurrentOut == index + 1) return;
    CurrentOut = int16_t(index + 1);
    UCBtnWay[0]->eStatus(index == 0 ? 1 : 0, bridged(m_device) ? QStringLiteral("OUTPUT") : outputCaption(1));
    UCBtnWay[1]->eStatus(CurrentOut == 2 ? 1 : 0, outputCaption(2));
    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        SetXovermodePageFrm(m_device, CurrentOut);
    }
    RedrawXoverGraph();
    showLatencyTexts(CurrentOut);
    showFirNameToolTip(CurrentOut);
}

// Each button toggles by itself, so the graph may be asked for both outputs, one or none.
void FrmOutXoverMode::UCBtnView_ButtonClick(int16_t index) {
    if (index < 0 || index > 1) return;
    platform::UCButton* b = UCBtnView[size_t(index)];
    b->eStatus(b->myStatus == 1 ? 0 : 1, QStringLiteral("VIEW ") + outputCaption(int16_t(index + 1)));
    RedrawXoverGraph();
}

// The MIR latency comes from the computed responses and reads as 0.0 while the device has none;
// the FIR latency is kept with the taps.
void FrmOutXoverMode::showLatencyTexts(int16_t output) {
    if (!ModEditSat::validDevice(m_device) || (output != 1 && output != 2)) return;
    const auto* r = graphs::deviceResponses(m_device);
    Label1[19]->setText(ModEditSat::latencyCaption(r ? r->MirLatencyMs[size_t(output - 1)] : 0.0));
    Label1[17]->setText(ModEditSat::latencyCaption(FirTaps::state().OutputFirLatency[size_t(m_device)][size_t(output - 1)]));
}

void FrmOutXoverMode::showFirNameToolTip(int16_t output) {
    if (!ModEditSat::validDevice(m_device) || (output != 1 && output != 2)) return;
    // The names of the outputs sit at index 1 + output: output 1 uses entry 2 and output 2 uses
    // entry 3, the same entries designBoth sends.
    Label1NameFir[2]->setToolTip(QStringLiteral("FIR: Name=") +
                                 FirTaps::state().FirNames[size_t(m_device)][size_t(1 + output)]);
}

void FrmOutXoverMode::SetXovermodePageFrm(int16_t device, int16_t output) {
    if (!ModEditSat::validDevice(device) || (output != 1 && output != 2)) return;
    // One mode byte serves both outputs; only its caption depends on which output is shown.
    UCComboXoverMode->cCaption(modeCaption(params(device)[SatParam::XoverMode], output));
    SetInterfaceXoverModeFrm(device, output);
    showLatencyTexts(output);
    showFirNameToolTip(output);
}

// Fills the column for one output but recomputes filters for both, because the mode is common to
// them. The callers here hold SuspendSend at -1, since designBoth also writes taps and names; a
// new caller that only wants to display must do the same.
void FrmOutXoverMode::SetInterfaceXoverModeFrm(int16_t device, int16_t output) {
    if (!ModEditSat::validDevice(device) || (output != 1 && output != 2)) return;
    const uint8_t* p = params(device);
    // Parameters of the two outputs lie next to each other, so o (0 or 1) is added to the output 1
    // offset. For output 2, o is 1 and the other output is 3 - 2 = 1.
    const int o = output - 1;
    const int16_t other = int16_t(3 - output);
    const uint8_t mode = p[SatParam::XoverMode];
    // The slope type is passed in because IIR and MIR keep it in different bytes, while the
    // frequency is read from the same bytes in both cases.
    const auto showHp = [&](uint8_t type) {
        UCComboHpLp[0]->cCaption(slopeName(type));
        TextHpLpF[0]->setText(
            QString::number(frequencyAt(p, SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o)));
    };
    const auto showLp = [&](uint8_t type) {
        UCComboHpLp[1]->cCaption(slopeName(type));
        TextHpLpF[1]->setText(
            QString::number(frequencyAt(p, SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o)));
    };
    // Taps and names of both outputs are written again; outside a mode change SuspendSend keeps
    // them local.
    const auto designBoth = [&](bool mir) {
        // For each output the design comes before the write, so that the block written holds the
        // new taps. Names are sent for FIR only.
        for (int16_t out : {output, other}) {
            if (mir) graphs::DesignMirXover(device, out);
            else graphs::DesignFirXover(device, out);
            ModFirTransfer::WriteSatFirBlock(device, out, 2);
            if (!mir) ModEditSat::SendFirName_SAT(device, out, FirTaps::state().FirNames[size_t(device)][size_t(1 + out)]);
        }
    };

    // The column of the mode, as the edit window's output page lays it out.
    const auto placeColumn = [&] {
        // The layout is given the low-pass type of output 1 and the high-pass type of output 2,
        // whichever output is shown. A frame that is not moved keeps its position and changes only
        // its visibility.
        for (const XoverColumn::Place& f : XoverColumn::framesOf(mode, output, p[SatParam::OutputLowPassType],
                                                                  p[SatParam::OutputHighPassType + 1])) {
            QWidget* frame = columnFrame(*this, f.frame);
            if (f.moved) place(frame, f.shown, XoverColumn::heightOf(f.frame), f.top);
            else frame->setVisible(f.shown);
        }
    };

    switch (mode) {
    case 0: {
        Label13[7]->setText(QStringLiteral("IIR - HIGH PASS"));
        showHp(p[SatParam::OutputHighPassType + o]);
        // The second argument picks the filter: 0 for the high pass, 1 for the low pass.
        graphs::ComputeSatXoverResponse(device, 0, output);
        graphs::ComputeSatXoverResponse(device, 0, other);
        Label13[8]->setText(QStringLiteral("IIR - LOW PASS"));
        showLp(p[SatParam::OutputLowPassType + o]);
        graphs::ComputeSatXoverResponse(device, 1, output);
        graphs::ComputeSatXoverResponse(device, 1, other);
        placeColumn();
        designBoth(false);
        SmallHelpers::SetFirNameToolTip(device, 2, output);
        showFirNameToolTip(output);
        // The enable byte is tested at bit o, and a result of 0 means on, so the button state is
        // the inverse of the test.
        const int16_t off = ParamBytes::TestBit(int16_t(o), 0, 0, 0, p[SatParam::OutputFirEnable]);
        UCBtnFirEn[2]->eStatus(off == 0 ? 1 : 0, off == 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
        CheckModeLatency->setText(QStringLiteral("Remove FIR latency"));
        break;
    }
    // Each output keeps one IIR filter and gets an FIR for the other side: output 1 has an IIR
    // high pass and FIR low pass, output 2 the reverse. Only the boxes of the IIR half are filled
    // here.
    case 1:
        if (output == 1) {
            Label13[7]->setText(QStringLiteral("IIR - HIGH PASS"));
            UCComboHpLp[0]->cCaption(slopeName(p[SatParam::OutputHighPassType]));
            TextHpLpF[0]->setText(
                QString::number(frequencyAt(p, SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow)));
        } else {
            Label13[8]->setText(QStringLiteral("IIR - LOW PASS"));
            UCComboHpLp[1]->cCaption(slopeName(p[SatParam::OutputLowPassType + 1]));
            TextHpLpF[1]->setText(QString::number(
                frequencyAt(p, SatParam::OutputLowPassFreqHigh + 1, SatParam::OutputLowPassFreqLow + 1)));
        }
        graphs::ComputeSatXoverResponse(device, 0, output);
        graphs::ComputeSatXoverResponse(device, 0, other);
        graphs::ComputeSatXoverResponse(device, 1, output);
        graphs::ComputeSatXoverResponse(device, 1, other);
        placeColumn();
        Label13[12]->setText(output == 1 ? QStringLiteral("FIR - LOW PASS") : QStringLiteral("FIR - HIGH PASS"));
        UpdateFIRFrm(device, output);
        designBoth(false);
        CheckModeLatency->setText(QStringLiteral("Remove FIR latency"));
        break;
    // MIR has its own slope types but shares the frequencies with the IIR filters. No IIR response
    // is computed in this mode, and designBoth(true) designs MIR taps.
    case 2:
        Label13[7]->setText(QStringLiteral("MIR - HIGH PASS"));
        showHp(p[SatParam::MirHighPassType + o]);
        Label13[8]->setText(QStringLiteral("MIR - LOW PASS"));
        showLp(p[SatParam::MirLowPassType + o]);
        placeColumn();
        UpdateMIRFrm(device, output);
        designBoth(true);
        CheckModeLatency->setText(QStringLiteral("Remove MIR latency"));
        break;
    default:
        // A mode no editor sets (a device or file reported it): only the mode bar, nothing to edit.
        place(FrameParam[8], true, 405, 0);
        // With the mode bar these are all the frames columnFrame can return, so nothing from the
        // previous mode stays visible.
        for (QWidget* f : {FrameParam[0], FrameParam[10], FrameHpLp[0], FrameHpLp[1], FrameHpLp[3], FrameHpLp[5]})
            f->setVisible(false);
        break;
    }
}

void FrmOutXoverMode::UCComboXoverMode_Click() {
    if (!ModEditSat::validDevice(m_device)) return;
    const uint8_t mode = params(m_device)[SatParam::XoverMode];
    XoverOutModeMenuItem[0]->setText(QString::fromLatin1(ValueTables::OutputModeNames[0]));
    // The menu items keep the mode as their index while their texts follow the output: output 1
    // uses names 1 and 2, output 2 uses names 3 and 4. Kind 7 is not offered mode 1.
    XoverOutModeMenuItem[1]->setText(QString::fromLatin1(ValueTables::OutputModeNames[CurrentOut == 1 ? 1 : 3]));
    XoverOutModeMenuItem[2]->setText(QString::fromLatin1(ValueTables::OutputModeNames[CurrentOut == 1 ? 2 : 4]));
    for (int i = 0; i < 3; ++i) XoverOutModeMenuItem[size_t(i)]->setChecked(i == mode);
    XoverOutModeMenuItem[1]->setVisible(kindOf(m_device) != 7);
    PopupOwnerCode = 10;
    // The positions of the nested frames are added up to get a point relative to the dialog, in
    // the twips popUp expects. Adding the combo's height to y opens the menu just below it.
    popUp(XoverOutModeMenu, FrameOut->x() * platform::kTwipsPerPixel + FrameParam[8]->x() * platform::kTwipsPerPixel +
                                UCComboXoverMode->x() * platform::kTwipsPerPixel,
          platform::toTwips(FrameOut->y() + FrameParam[8]->y() + UCComboXoverMode->y() + UCComboXoverMode->height()));
}

void FrmOutXoverMode::XoverOutModeMenuItemSelected(int16_t index) {
    const int16_t d = m_device;
    if (!ModEditSat::validDevice(d) || index < 0 || index > 2) return;
    // The same mode, or NO to the question: nothing changes anywhere.
    if (!ModEditSat::ConfirmXoverOutModeChange(d, index)) return;
    // This device is changed first; the link step then gets the same output and mode.
    UpdateXoverOutModeFrm(d, CurrentOut, index);
    LinkUpdateXoverOutModeFrm(d, CurrentOut, index);
    showLatencyTexts(CurrentOut);
}

void FrmOutXoverMode::UpdateXoverOutModeFrm(int16_t device, int16_t output, int16_t mode) {
    if (!ModEditSat::validDevice(device) || (output != 1 && output != 2) || mode < 0 || mode > 2) return;
    // This comparison has to stay ahead of the send, which overwrites the stored mode. An
    // unchanged mode returns here without designing or sending.
    if (params(device)[SatParam::XoverMode] == mode) return;
    UCComboXoverMode->cCaption(modeCaption(uint8_t(mode), output));
    // The module stores the mode, resets or designs both outputs' taps, writes them with their
    // names and sends command 31; the page then shows the result without sending it again.
    ModEditSat::SendXoverOutMode_SAT(device, output, mode);
    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        SetInterfaceXoverModeFrm(device, output);
    }
    showViewOptionsFor(view.GraphView);
    RedrawXoverGraph();
}

void FrmOutXoverMode::LinkUpdateXoverOutModeFrm(int16_t device, int16_t output, int16_t mode) {
    ModEditSat::LinkXoverOutMode_SAT(device, output, mode);
}

// Converts twips to pixels and dialog coordinates to screen coordinates. popup() returns at once,
// so the choice arrives later through the menu item's handler.
void FrmOutXoverMode::popUp(QMenu* menu, int xTwips, int yTwips) {
    menu->popup(mapToGlobal(QPoint(platform::twips(xTwips), platform::twips(yTwips))));
}

}  // namespace editor
