/*
 * Handles the filter parameters of the output crossover window: slopes, frequencies, FIR window,
 * attenuation and tap count. A handler checks device and output, writes the new value into the
 * device's parameter image and calls a Load method, which updates controls, recomputes the
 * response and issues the transfer commands. The mode byte picks the route for slopes and
 * frequencies: 0 and 1 go through LoadButterworthFilterFrm, 2 through LoadMIRFrm; the FIR
 * crossover uses LoadFIRFrm. The popup menus serve several controls, so the opening handler must
 * set PopupOwnerCode before the pick handler reads it.
 */
#include "editor/sat/FrmOutXoverMode.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace editor {


namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

namespace PB = ParamBytes;
namespace MES = ModEditSat;

// Returns the live image, so writes through the pointer change the stored parameters. The index is
// not checked here; callers test validDevice first.
uint8_t* params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)].data(); }
// Outputs count from 1, while byte offsets, bit numbers and command arguments use output - 1.
bool validOutput(int16_t output) { return output == 1 || output == 2; }

// A type byte beyond the table shows as dashes instead of reading past its end.
QString slopeName(uint8_t type) {
    return type < ValueTables::XoverSlopeNames.size() ? QString::fromLatin1(ValueTables::XoverSlopeNames[type])
                                                      : QStringLiteral("---");
}

// Frequency bytes of a filter of output o: high pass 346/348, low pass 352/354.
int highByte(int16_t filter, int o) {
    // The bytes of the two outputs lie side by side, so o is the zero-based output: with a base of
    // 346, output 2 (o = 1) uses 347. A filter other than 0 counts as low pass.
    return (filter == 0 ? SatParam::OutputHighPassFreqHigh : SatParam::OutputLowPassFreqHigh) + o;
}
int lowByte(int16_t filter, int o) {
    return (filter == 0 ? SatParam::OutputHighPassFreqLow : SatParam::OutputLowPassFreqLow) + o;
}

// The attenuation index of a window type: the stored one for the adjustable types, else fixed.
struct WindowAttenuation {
    // Decides in UpdateFIRFrm whether the attenuation box is enabled.
    bool adjustable;
    // One step is 1 dB, starting at -21 dB: index 0 shows as -21 and 22 as -43. -1 marks an
    // unknown window type.
    int index;
};
// For a fixed type the stored byte is ignored but not overwritten here. For an adjustable type it
// is passed on unclamped, so the caller limits it to 0..99.
WindowAttenuation windowAttenuation(uint8_t type, uint8_t stored) {
    switch (type) {
    case 1: case 2: case 10: return {true, stored};
    case 0: return {false, 0};
    case 3: return {false, 22};
    case 4: return {false, 32};
    case 5: return {false, 54};
    case 6: return {false, 87};
    case 7: return {false, 51};
    case 8: return {false, 91};
    case 9: return {false, 43};
    default: return {false, -1};
    }
}

// Issued by both coefficient paths, LoadMIRFrm and LoadFIRFrm, directly after WriteSatFirBlock, so
// the load command follows the block it refers to.
void loadCoefficients(int16_t device, int16_t output) {
    ModTxRx::TxCommand(device, Protocol::kCmdLoadFir, 1, uint8_t(output - 1), 0, 0, 0, 0, 0, 0);
}

// Widget positions are in pixels while popUp is given twips, so menu positions are converted back.
int toTwips(int px) { return platform::toTwips(px); }
}  // namespace

// The ids are those given to the menus in createMenus; another id is ignored.
void FrmOutXoverMode::menuItemPicked(int menu, int16_t index) {
    if (menu == 0) XoverOutModeMenuItemSelected(index);
    else if (menu == 1) XoverHpLpMenuItemSelected(index);
    else if (menu == 2) FIRParMenuItemSelected(index);
}

// The frequency boxes are watched through an event filter, because their keys must be checked
// before QLineEdit sees them. Call this once only: a second call would connect the slots again and
// run each handler twice per click.
void FrmOutXoverMode::wireParameterControls() {
    for (QWidget* w : std::initializer_list<QWidget*>{TextHpLpF[0], TextHpLpF[1], TextFirFreq}) w->installEventFilter(this);
    connect(UCComboHpLp[0], &platform::UCCombo::Click, this, [this] { UCComboHpLp_Click(0); });
    connect(UCComboHpLp[1], &platform::UCCombo::Click, this, [this] { UCComboHpLp_Click(1); });
    connect(UCComboWinType, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboWinType_Click);
    connect(UCComboNtaps, &platform::UCCombo::Click, this, &FrmOutXoverMode::UCComboNtaps_Click);
    connect(UCBtnMirMinLatency, &platform::UCButton::Click, this, [this] { UCBtnMirMinLatency_ButtonClick(); });
    connect(UCBtnFirEn[2], &platform::UCButton::Click, this, [this] { UCBtnFirEn_ButtonClick(2); });
    connect(ImageBtn[0], &platform::ClickableLabel::clicked, this, [this] { ImageBtn_Click(0); });
    connect(UCWinAtt, &platform::UCTextUpDown::KeyPress, this, &FrmOutXoverMode::UCWinAtt_KeyPress);
    connect(UCWinAtt, &platform::UCTextUpDown::KeyUpDown, this, &FrmOutXoverMode::UCWinAtt_KeyUpDown);
    connect(UCWinAtt, &platform::UCTextUpDown::KeyPressError, this, [this] { UCWinAtt_KeyPressError(); });
}

// Returns false for events that are not key presses in one of the three frequency boxes, which
// leaves them to normal handling.
bool FrmOutXoverMode::parameterEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    QLineEdit* box = watched == TextHpLpF[0] ? TextHpLpF[0]
                     : watched == TextHpLpF[1] ? TextHpLpF[1]
                     : watched == TextFirFreq  ? TextFirFreq
                                               : nullptr;
    if (!box) return false;
    bool handled = false;
    // Whole hertz; letters dropped, a minus sign only in front.
    const int16_t enter = platform::Locale::filterNumericKeyPress(*box, *static_cast<QKeyEvent*>(event), 0, 1, handled);
    // A result of 1 means the entry is confirmed; only then does the typed text go to the
    // parameter image.
    if (enter == 1) {
        if (box == TextFirFreq) TextFirFreq_Enter();
        else TextHpLpF_Enter(box == TextHpLpF[0] ? 0 : 1);
    }
    // True stops the key from reaching the box, so any effect on the text has to come from
    // filterNumericKeyPress.
    return true;
}

// ---- IIR and MIR slopes and frequencies ----

void FrmOutXoverMode::UCComboHpLp_Click(int16_t filter) {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut) || (filter != 0 && filter != 1)) return;
    const uint8_t* p = params(m_device);
    const int o = CurrentOut - 1;
    // Gives 10 for the high pass and 11 for the low pass; XoverHpLpMenuItemSelected subtracts 10
    // again. FIRParMenu uses the same two codes with another meaning, so a code counts only
    // together with its menu.
    PopupOwnerCode = int16_t(10 + filter);
    const uint8_t mode = p[SatParam::XoverMode];
    if (mode == 0 || mode == 1) {
        const uint8_t current = p[(filter == 0 ? SatParam::OutputHighPassType : SatParam::OutputLowPassType) + o];
        // Modes 0 and 1 offer types 0 to 8. A stored type above 8 leaves no entry checked.
        for (int i = 0; i < 23; ++i) {
            XoverHpLpMenuItem[size_t(i)]->setVisible(i <= 8);
            XoverHpLpMenuItem[size_t(i)]->setChecked(i <= 8 && i == current);
        }
    } else if (mode == 2) {
        // MIR has its own type bytes, so its slopes are kept apart from those of modes 0 and 1.
        // The frequency bytes are common to these modes.
        const uint8_t current = p[(filter == 0 ? SatParam::MirHighPassType : SatParam::MirLowPassType) + o];
        for (int i = 0; i < 23; ++i) {
            // The menu may last have been opened in mode 0 or 1 with entries 9 to 22 hidden, so
            // visibility is set afresh before the exceptions below are taken out.
            XoverHpLpMenuItem[size_t(i)]->setVisible(true);
            XoverHpLpMenuItem[size_t(i)]->setChecked(i == current);
        }
        for (int i : {1, 5, 13, 14}) XoverHpLpMenuItem[size_t(i)]->setVisible(false);
    } else {
        // Other modes have no slope list, so no menu opens.
        return;
    }
    QWidget* frame = FrameHpLp[size_t(filter)];
    QWidget* combo = UCComboHpLp[size_t(filter)];
    // Adds up the offsets of combo, filter frame and FrameOut to get a position in the window; the
    // combo's height puts the menu just below it.
    popUp(XoverHpLpMenu, toTwips(frame->x() + FrameOut->x() + combo->x()),
          toTwips(frame->y() + FrameOut->y() + combo->y() + combo->height()));
}

// Stores the picked type for the filter remembered in PopupOwnerCode. The menu position is itself
// the type value, and the mode decides which pair of bytes receives it.
void FrmOutXoverMode::XoverHpLpMenuItemSelected(int16_t index) {
    const int16_t filter = int16_t(PopupOwnerCode - 10);
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut) || (filter != 0 && filter != 1) || index < 0 || index > 22)
        return;
    uint8_t* p = params(m_device);
    const int o = CurrentOut - 1;
    const uint8_t mode = p[SatParam::XoverMode];
    if (mode == 0 || mode == 1) {
        uint8_t& type = p[(filter == 0 ? SatParam::OutputHighPassType : SatParam::OutputLowPassType) + o];
        // Picking the current type again causes no recalculation and no transfer. Its check mark
        // is set anew at the next opening.
        if (type == index) return;
        type = uint8_t(index);
        UCComboHpLp[size_t(filter)]->cCaption(slopeName(type));
        LoadHPLPFrm(m_device, filter, CurrentOut);
    } else if (mode == 2) {
        uint8_t& type = p[(filter == 0 ? SatParam::MirHighPassType : SatParam::MirLowPassType) + o];
        // The other filter of the same output, held by reference so that it can be changed along
        // with the picked one.
        uint8_t& partner = p[(filter == 0 ? SatParam::MirLowPassType : SatParam::MirHighPassType) + o];
        if (type == index) return;
        type = uint8_t(index);
        // The MIR pair is of one family: an IIR slope beside an NXF type (or the reverse) takes
        // the partner along; Bypass on either side stands alone.
        const bool iir = index >= 1 && index <= 12, nxf = index >= 15 && index <= 22;
        // For example, picking 3 while the partner holds 17 sets both to 3, and picking 17 beside
        // a partner of 3 sets both to 17. A partner of 0 fails both tests and stays 0.
        if ((iir && partner > 12) || (nxf && partner >= 1 && partner <= 12)) partner = uint8_t(index);
        // Both captions are refreshed because the partner may have changed, and LoadMIRFrm does
        // not touch them.
        UCComboHpLp[0]->cCaption(slopeName(p[SatParam::MirHighPassType + o]));
        UCComboHpLp[1]->cCaption(slopeName(p[SatParam::MirLowPassType + o]));
        LoadHPLPFrm(m_device, filter, CurrentOut);
    }
}

void FrmOutXoverMode::TextHpLpF_Enter(int16_t filter) {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut) || (filter != 0 && filter != 1)) return;
    const int o = CurrentOut - 1;
    uint8_t* p = params(m_device);
    // enterFrequency receives the two image bytes and the allowed range; the filter is reloaded
    // only when it returns true.
    if (FamilyControls::enterFrequency(TextHpLpF[size_t(filter)], p[highByte(filter, o)], p[lowByte(filter, o)],
                                              MES::kXoverFrequencyMinHz, MES::kXoverFrequencyMaxHz))
        LoadHPLPFrm(m_device, filter, CurrentOut);
}

// Applies a changed slope or frequency according to the mode. In mode 2 the filter argument has no
// effect, because the MIR design covers the output as a whole. Modes above 2 do nothing.
void FrmOutXoverMode::LoadHPLPFrm(int16_t device, int16_t filter, int16_t output) {
    if (!MES::validDevice(device) || !validOutput(output)) return;
    const uint8_t mode = params(device)[SatParam::XoverMode];
    if (mode == 0 || mode == 1) {
        // The controls and bytes are settled first, then the response is computed and drawn, and
        // the linking step comes last, when this output is complete.
        LoadButterworthFilterFrm(device, filter, output);
        graphs::ComputeSatXoverResponse(device, filter, output);
        RedrawXoverGraph();
        MES::LinkXoverHpLp_SAT(device, filter, output);
    } else if (mode == 2) {
        LoadMIRFrm(device, output);
    }
}

void FrmOutXoverMode::LoadButterworthFilterFrm(int16_t device, int16_t filter, int16_t output) {
    if (!MES::validDevice(device) || !validOutput(output) || (filter != 0 && filter != 1)) return;
    uint8_t* p = params(device);
    const int o = output - 1;
    const int hi = highByte(filter, o), lo = lowByte(filter, o);
    const uint8_t type = p[(filter == 0 ? SatParam::OutputHighPassType : SatParam::OutputLowPassType) + o];
    QLineEdit* box = TextHpLpF[size_t(filter)];
    // The returned number is written back, so the box shows the frequency in use rather than the
    // raw text.
    box->setText(QString::number(FamilyControls::takeFrequencyText(box->text(), p[hi], p[lo], MES::kXoverFrequencyMinHz,
                                                                   MES::kXoverFrequencyMaxHz)));
    UCComboHpLp[size_t(filter)]->cCaption(slopeName(type));
    // The crossing-side filter of the output with an NXF type carries the other one: the cover
    // frame takes that one's place.
    if ((filter == 1 && output == 1) || (filter == 0 && output == 2)) {
        // Types from 15 up are the NXF ones. If output 1's low pass has type 16, the high pass
        // frame at 900 gives way to the cover; for output 2's high pass it is the low pass frame
        // at 1965. A lower type swaps them back.
        const bool nxf = type > 14;
        QWidget* other = FrameHpLp[output == 1 ? 0 : 1];
        // These tops and the height of 1020 repeat the values in createControls and must follow
        // any change there.
        const int top = output == 1 ? 900 : 1965;
        SmallHelpers::PlaceFrame(FrameHpLp[5], nxf ? -1 : 0, 1020, 0, top, 4035);
        SmallHelpers::PlaceFrame(other, nxf ? 0 : -1, 1020, 0, top, 4035);
    }
    // The command carries the zero-based output, the filter, the frequency with its high byte
    // first, and the type.
    ModTxRx::TxCommand(device, Protocol::kCmdXoverFilter, 1, uint8_t(output - 1), uint8_t(filter), p[hi], p[lo], type,
                       0, 0);
}

// ---- MIR ----

void FrmOutXoverMode::UpdateMIRFrm(int16_t device, int16_t output) {
    // Only shows the state and sends nothing. Bit output - 1 belongs to the output, and a set bit
    // means ON.
    if (!MES::validDevice(device) || !validOutput(output)) return;
    const bool on = PB::TestBit(int16_t(output - 1), 0, 0, 0, params(device)[SatParam::MirMinLatency]) == 1;
    UCBtnMirMinLatency->eStatus(on ? 1 : 0, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void FrmOutXoverMode::UCBtnMirMinLatency_ButtonClick() {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    uint8_t* p = params(m_device);
    const int16_t bit = int16_t(CurrentOut - 1);
    // 1 minus the current bit flips it for this output only. The new byte is not returned but left
    // in the shared CmdParamBuffer, so it has to be fetched before another call reuses that
    // buffer.
    PB::SetBitInBytes(bit, int16_t(1 - PB::TestBit(bit, 0, 0, 0, p[SatParam::MirMinLatency])), 0, 0, 0,
                      p[SatParam::MirMinLatency]);
    p[SatParam::MirMinLatency] = PB::state().CmdParamBuffer[3];
    LoadMIRFrm(m_device, CurrentOut);
}

// Takes a MIR change from the image to the device. The design comes before the block write and the
// load command, so that these work with coefficients for the current parameters; the graph and
// latency caption follow for the same reason.
void FrmOutXoverMode::LoadMIRFrm(int16_t device, int16_t output) {
    if (!MES::validDevice(device) || !validOutput(output)) return;
    UpdateMIRFrm(device, output);
    graphs::DesignMirXover(device, output);
    MES::SendMirParams_SAT(device, output);
    ModFirTransfer::WriteSatFirBlock(device, output, 2);
    loadCoefficients(device, output);
    RedrawXoverGraph();
    Label1[19]->setText(MES::latencyCaption(MES::mirLatencyMs(device, output)));
    MES::LoadMirToDevice_SAT(device, output);
}

// ---- the output FIR of mode 0 ----

void FrmOutXoverMode::UCBtnFirEn_ButtonClick(int16_t index) {
    // Slot 2 is the one FIR switch this window creates, so another index is ignored.
    if (index != 2 || !MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    uint8_t* p = params(m_device);
    // Exclusive-or flips just this output's bit: for output 2 the mask is 2, turning 1 into 3 and
    // 3 back into 1.
    p[SatParam::OutputFirEnable] = uint8_t(p[SatParam::OutputFirEnable] ^ (1u << (CurrentOut - 1)));
    LoadFIREnableFrm(m_device, CurrentOut, index);
    RedrawXoverGraph();
    MES::LinkFirEnable_SAT(m_device, CurrentOut, index);
}

void FrmOutXoverMode::LoadFIREnableFrm(int16_t device, int16_t output, int16_t) {
    if (!MES::validDevice(device) || !validOutput(output)) return;
    // The sense is inverted: a set bit means the FIR is off. With a byte of 2, output 1 shows ON
    // and output 2 shows OFF. The command below carries the same off flag.
    const int16_t off = PB::TestBit(int16_t(output - 1), 0, 0, 0, params(device)[SatParam::OutputFirEnable]);
    UCBtnFirEn[2]->eStatus(off == 0 ? 1 : 0, off == 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    ModTxRx::TxCommand(device, Protocol::kCmdFirEnable, 1, uint8_t(output - 1), uint8_t(off), 0, 0, 0, 0, 0);
}

void FrmOutXoverMode::ImageBtn_Click(int16_t index) {
    if (index != 0 || !MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    {
        // Announces wait while the import window is open.
        platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
        // The tooltip is renewed after the import returns, since the file name may have changed.
        // The enclosing block ends the busy flag before the graph is redrawn.
        XoverModeWindow::hooks().FormExternalFIRPhaseOut(CurrentOut);
        SmallHelpers::SetFirNameToolTip(m_device, 0, CurrentOut);
        showFirNameToolTip(CurrentOut);
    }
    RedrawXoverGraph();
}

// ---- FIR crossover ----

void FrmOutXoverMode::UCComboWinType_Click() {
    // Fills the shared menu with the window types and marks the current one.
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    const uint8_t type = params(m_device)[SatParam::FirWindowType + CurrentOut - 1];
    for (int i = 0; i < 11; ++i) {
        QAction* a = FIRParMenuItem[size_t(i)];
        a->setText(QString::fromLatin1(ValueTables::FirWindowNames[size_t(i)]));
        // The tap count list hides entries 9 and 10, so they must be shown again here.
        a->setVisible(true);
        a->setChecked(i == type);
    }
    // 10 marks the window type and 11 the tap count; firParameterPicked chooses the byte to write
    // from this.
    PopupOwnerCode = 10;
    popUp(FIRParMenu, toTwips(FrameHpLp[3]->x() + FrameOut->x() + UCComboWinType->x()),
          toTwips(FrameHpLp[3]->y() + FrameOut->y() + UCComboWinType->y() + UCComboWinType->height()));
}

void FrmOutXoverMode::UCComboNtaps_Click() {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    const int16_t current = MES::GetFirTapsIndex_SAT(m_device, CurrentOut);
    for (int i = 0; i < 11; ++i) {
        QAction* a = FIRParMenuItem[size_t(i)];
        // There are nine tap counts, so the last two entries are hidden and keep whatever text
        // they had.
        a->setVisible(i <= 8);
        if (i <= 8) a->setText(QString::fromLatin1(ValueTables::FirTapsList[size_t(i)]));
        a->setChecked(i == current);
    }
    PopupOwnerCode = 11;
    popUp(FIRParMenu, toTwips(FrameHpLp[3]->x() + FrameOut->x() + UCComboNtaps->x()),
          toTwips(FrameHpLp[3]->y() + FrameOut->y() + UCComboNtaps->y() + UCComboNtaps->height()));
}

// Stores a pick from the shared menu as window type or tap count, then reloads the FIR. An
// unchanged or out-of-range pick returns early, which avoids a needless design and transfer.
void FrmOutXoverMode::firParameterPicked(int16_t index) {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    uint8_t* p = params(m_device);
    const int o = CurrentOut - 1;
    if (PopupOwnerCode == 10) {
        if (index < 0 || index > 10 || p[SatParam::FirWindowType + o] == index) return;
        p[SatParam::FirWindowType + o] = uint8_t(index);
    } else if (PopupOwnerCode == 11) {
        if (index < 0 || index > 8 || MES::GetFirTapsIndex_SAT(m_device, CurrentOut) == index) return;
        // Tap counts run in steps of 32: index 0 gives 256 and index 8 gives 512. The count is
        // held as a high and a low byte like a frequency, so the same helper stores it.
        FamilyControls::storeFrequency(p[SatParam::OutputFirTapsHigh + o], p[SatParam::OutputFirTapsLow + o],
                                              256 + 32 * index);
    } else {
        return;
    }
    LoadFIRFrm(m_device, CurrentOut);
}

// Handles a typed attenuation. Text that is not a number brings up the message and leaves the
// stored value as it was; otherwise the decibel value is turned into an index first.
void FrmOutXoverMode::UCWinAtt_KeyPress(const QString& text) {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    const std::optional<double> value = MES::parseEntryNumber(text);
    if (!value) {
        UCWinAtt_KeyPressError();
        return;
    }
    params(m_device)[SatParam::FirWindowAttenuation + CurrentOut - 1] = uint8_t(PB::WindowAttenuationToIndex(*value));
    LoadFIRFrm(m_device, CurrentOut);
}

void FrmOutXoverMode::UCWinAtt_KeyUpDown(int16_t value) {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    // The control counts opposite to the index: position 99 is index 0 (-21 dB) and position 60 is
    // index 39 (-60 dB). UpdateFIRFrm makes the same conversion when it sets the control, so the
    // two must stay matched.
    params(m_device)[SatParam::FirWindowAttenuation + CurrentOut - 1] = uint8_t(99 - std::clamp<int>(value, 0, 99));
    LoadFIRFrm(m_device, CurrentOut);
}

void FrmOutXoverMode::UCWinAtt_KeyPressError() {
    platform::showMessage(QStringLiteral("Wong Value"), QStringLiteral("Warning"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

void FrmOutXoverMode::TextFirFreq_Enter() {
    if (!MES::validDevice(m_device) || !validOutput(CurrentOut)) return;
    // Each output has one FIR frequency: output 1 uses the first low pass entry, output 2 the
    // second high pass entry, hence the + 1. UpdateFIRFrm reads the same bytes.
    const int hi = CurrentOut == 1 ? SatParam::FirLowPassFreqHigh : SatParam::FirHighPassFreqHigh + 1,
              lo = CurrentOut == 1 ? SatParam::FirLowPassFreqLow : SatParam::FirHighPassFreqLow + 1;
    uint8_t* p = params(m_device);
    if (FamilyControls::enterFrequency(TextFirFreq, p[hi], p[lo], graphs::kFirXoverFrequencyMinHz,
                                              MES::kXoverFrequencyMaxHz))
        LoadFIRFrm(m_device, CurrentOut);
}

// The FIR counterpart of LoadMIRFrm, with the same order: show, design, send parameters, write the
// block, load it, then draw. The latency is read after the design, so it belongs to the new
// filter.
void FrmOutXoverMode::LoadFIRFrm(int16_t device, int16_t output) {
    if (!MES::validDevice(device) || !validOutput(output)) return;
    UpdateFIRFrm(device, output);
    graphs::DesignFirXover(device, output);
    MES::SendFirParams_SAT(device, output);
    ModFirTransfer::WriteSatFirBlock(device, output, 2);
    loadCoefficients(device, output);
    RedrawXoverGraph();
    Label1[17]->setText(MES::latencyCaption(MES::firLatencyMs(device, output)));
    MES::LoadFirToDevice_SAT(device, output);
}

// Brings the FIR controls in line with the image without sending or storing anything.
void FrmOutXoverMode::UpdateFIRFrm(int16_t device, int16_t output) {
    if (!MES::validDevice(device) || !validOutput(output)) return;
    const uint8_t* p = params(device);
    const int o = output - 1;
    UCComboNtaps->cCaption(QString::fromLatin1(ValueTables::FirTapsList[size_t(MES::GetFirTapsIndex_SAT(device, output))]));
    const uint8_t type = p[SatParam::FirWindowType + o];
    UCComboWinType->cCaption(type < ValueTables::FirWindowNames.size()
                                        ? QString::fromLatin1(ValueTables::FirWindowNames[type])
                                        : QStringLiteral("---"));
    // The high byte counts 256 Hz per unit: bytes 3 and 232 give 768 + 232 = 1000 Hz.
    TextFirFreq->setText(QString::number(
        output == 1 ? p[SatParam::FirLowPassFreqHigh] * 256 + p[SatParam::FirLowPassFreqLow]
                    : p[SatParam::FirHighPassFreqHigh + 1] * 256 + p[SatParam::FirHighPassFreqLow + 1]));
    WindowAttenuation a = windowAttenuation(type, p[SatParam::FirWindowAttenuation + o]);
    if (a.index < 0) a.index = 0;  // an unknown type keeps the box's enabled state
    else if (a.adjustable && UCWinAtt->eEnable == 0) UCWinAtt->eEnabled(-1);
    else if (!a.adjustable && UCWinAtt->eEnable != 0) UCWinAtt->eEnabled(0);
    // A stored byte can exceed 99, and the clamp keeps both the text and the position within
    // range.
    const int index = std::clamp(a.index, 0, 99);
    // Index 22 shows as -43 at position 77, and index 99 as -120 at position 0.
    UCWinAtt->SetValues(QString::number(-(index + 21)), int16_t(99 - index));
}

}  // namespace editor
