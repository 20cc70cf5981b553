// Crossover column of the output pages (mode bar, FIR and MIR bars, high-pass, low-pass, FIR
// crossover and cover frames), the input high pass, and their popups and entries.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/FrmOutXoverMode.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
using platform::makeCaption;
using platform::makeEntry;
namespace MES = ModEditSat;
using EditState::PopupItem;
using EditState::XoverMenu;

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

using SatHelpers::validDevice;
using SatHelpers::params;
// Shared by the popups of this column: a click handler stores which control opened the menu, and
// the selection handler reads it back, so it has to be set before the popup opens. In the slope
// menu it is the filter index 0 to 2; in the FIR parameter menu 0 is the window type and 1 the
// number of taps.
int16_t& ownerCode() { return globals().PopupOwnerCode; }

// Places a full-width strip of the column: left is always 0 and the width 4035 equals that of
// FrameXover, so callers give only the top and height in twips. The Qt parent owns the frame.
QFrame* columnFrame(QWidget* parent, const QString& name, int top, int height) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(platform::twipsRect(0, top, 4035, height));
    f->setProperty("framed", true);
    return f;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int l, int t, int w, int h) {
    auto* l1 = new QLabel(text, parent);
    l1->setObjectName(name);
    l1->setGeometry(platform::twipsRect(l, t, w, h));
    l1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l1;
}

// Global position of the widget's bottom left corner, so that a popup opens directly under the
// control that was clicked.
QPoint below(QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())); }

// The attenuation box's message, English in both languages.
void showWongValue() {
    platform::showMessage(QStringLiteral("Wong Value"), QStringLiteral("Warning"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

// The position of an item is the slope's type byte as stored in the parameters. Callers therefore
// hide entries they do not offer and never remove them, because removal would shift the positions
// after it.
std::vector<PopupItem> slopeItems() {
    std::vector<PopupItem> items;
    for (const char* name : ValueTables::XoverSlopeNames) items.push_back({QString::fromLatin1(name), true, false});
    return items;
}

// Recomputes both captions from the present state of the device, so call it after a change has
// been stored and designed. The MIR caption goes first, then the FIR one.
void showLatencies(int16_t device, int16_t channel) {
    MES::View::paintXoverLatencies(device, MES::latencyCaption(MES::mirLatencyMs(device, channel)),
                                   MES::latencyCaption(MES::firLatencyMs(device, channel)));
}

}  // namespace

// Builds the column once. FrameOut and FrameHpLp[2] must exist by then, as they become parents
// here. The index given to each slope box and frequency entry is also the filter number its
// handler gets: 0 high pass, 1 low pass, 2 input high pass.
void FrmEditSat::createXoverColumn() {
    FrameXover = new QFrame(FrameOut);
    FrameXover->setObjectName(QStringLiteral("FrameXover"));
    FrameXover->setGeometry(platform::twipsRect(14610, 0, 4035, 2985));

    // Mode bar: the mode's caption opens the mode menu, EDIT the crossover-mode window.
    FrameParam[8] = columnFrame(FrameXover, indexed("FrameParam", 8), 0, 405);
    Label1NameFir[3] = label(FrameParam[8], indexed("Label1NameFir", 3), QStringLiteral("FIR / MIR / IIR"), 60, 75, 1200, 255);
    LabelXoverModeFix = label(FrameParam[8], QStringLiteral("LabelXoverModeFix"), QString(), 1290, 75, 1950, 255);
    LabelXoverModeFix->setStyleSheet(QStringLiteral("color: rgb(250, 160, 28);"));
    ImageArrow0 = label(FrameParam[8], QStringLiteral("ImageArrow(0)"), QStringLiteral("\u25BC"), 3240, 75, 210, 255);
    // Created after the caption and the arrow, so it is stacked above both and takes their clicks.
    // It spans 1290 + 2160 = 3450, ending exactly where the EDIT button starts.
    LabelXoverMode = new platform::ClickableLabel(FrameParam[8]);
    LabelXoverMode->setObjectName(QStringLiteral("LabelXoverMode"));
    LabelXoverMode->setGeometry(platform::twipsRect(1290, 60, 2160, 285));  // over the arrow too
    LabelXoverMode->setTransparent(true);
    LabelXoverMode->setHandCursor(true);
    LabelXoverMode->setToolTip(QStringLiteral("Output mode"));
    UCBtnEditMode = new platform::UCButton(FrameParam[8]);
    UCBtnEditMode->setObjectName(QStringLiteral("UCBtnEditMode"));
    UCBtnEditMode->move(platform::twips(3450), platform::twips(75));
    UCBtnEditMode->Shape1->addCaption(UCBtnEditMode->Label1Fix);

    // FIR bar: the output FIR's switch and menu come with the other FIR frames.
    FrameParam[0] = columnFrame(FrameXover, indexed("FrameParam", 0), 450, 405);
    Label1NameFir[2] = label(FrameParam[0], indexed("Label1NameFir", 2), QStringLiteral("FIR"), 1440, 75, 1000, 255);

    // MIR bar.
    FrameParam[10] = columnFrame(FrameXover, indexed("FrameParam", 10), 450, 405);
    Label1[20] = label(FrameParam[10], indexed("Label1", 20), QStringLiteral("Minimize Latency"), 60, 75, 1500, 255);
    UCBtnMirMinLatency = new platform::UCButton(FrameParam[10]);
    UCBtnMirMinLatency->setObjectName(QStringLiteral("UCBtnMirMinLatency"));
    UCBtnMirMinLatency->move(platform::twips(1590), platform::twips(75));
    UCBtnMirMinLatency->Shape1->addCaption(UCBtnMirMinLatency->Label1Fix);
    Label1[19] = label(FrameParam[10], indexed("Label1", 19), QString(), 2280, 75, 1700, 255);

    // High-pass and low-pass frames; the way's crossover filter carries the NXF lobe label.
    const std::array<int, 2> tops{900, 1965};
    // These two tables map the loop index to the slots in Label1 and Label13: the high pass (0)
    // uses Label1[29] and Label13[7], the low pass (1) Label1[16] and Label13[8]. With the height
    // of 1020 the frames cover 900 to 1920 and 1965 to 2985, which is the bottom of FrameXover.
    const std::array<int, 2> lobeLabels{29, 16};
    const std::array<int, 2> titles{7, 8};
    for (int i = 0; i < 2; ++i) {
        QFrame* f = columnFrame(FrameXover, indexed("FrameHpLp", i), tops[size_t(i)], 1020);
        FrameHpLp[size_t(i)] = f;
        Label13[size_t(titles[size_t(i)])] = label(f, indexed("Label13", titles[size_t(i)]),
                                                   i == 0 ? QStringLiteral("IIR - HIGH PASS") : QStringLiteral("IIR - LOW PASS"),
                                                   60, 30, 3900, 255);
        UCComboHpLp[size_t(i)] = new platform::UCCombo(f, platform::UCCombo::Variant::Editor);
        UCComboHpLp[size_t(i)]->setObjectName(indexed("UCComboHpLp", i));
        UCComboHpLp[size_t(i)]->move(platform::twips(60), platform::twips(360));
        label(f, indexed("LabelHpLpHz", i), QStringLiteral("Freq [Hz]"), 2000, 360, 900, 285);
        TextHpLpF[size_t(i)] = makeEntry(f, indexed("TextHpLpF", i), 2950, 360, 960, 285);
        Label1[size_t(lobeLabels[size_t(i)])] =
            label(f, indexed("Label1", lobeLabels[size_t(i)]), QStringLiteral("Lobe Att [dB]"), 60, 690, 1800, 255);
        Label1[size_t(lobeLabels[size_t(i)])]->hide();
    }

    // FIR crossover frame.
    FrameHpLp[3] = columnFrame(FrameXover, indexed("FrameHpLp", 3), 1530, 1455);
    Label13[12] = label(FrameHpLp[3], indexed("Label13", 12), QStringLiteral("FIR - LOW PASS"), 60, 30, 3900, 255);
    label(FrameHpLp[3], QStringLiteral("LabelWinType"), QStringLiteral("Window Type"), 60, 330, 1815, 240);
    label(FrameHpLp[3], QStringLiteral("LabelNtaps"), QStringLiteral("Num. Taps"), 1980, 330, 975, 240);
    UCComboWinType = new platform::UCCombo(FrameHpLp[3], platform::UCCombo::Variant::Editor);
    UCComboWinType->setObjectName(QStringLiteral("UCComboWinType"));
    UCComboWinType->move(platform::twips(60), platform::twips(585));
    UCComboNtaps = new platform::UCCombo(FrameHpLp[3], platform::UCCombo::Variant::Editor);
    UCComboNtaps->setObjectName(QStringLiteral("UCComboNtaps"));
    UCComboNtaps->move(platform::twips(1980), platform::twips(585));
    label(FrameHpLp[3], QStringLiteral("LabelWinAtt"), QStringLiteral("Att. [dB]"), 60, 900, 975, 240);
    label(FrameHpLp[3], QStringLiteral("LabelFirFreq"), QStringLiteral("Freq [Hz]"), 1110, 900, 960, 240);
    UCWinAtt = new platform::UCTextUpDown(FrameHpLp[3]);
    UCWinAtt->setObjectName(QStringLiteral("UCWinAtt"));
    UCWinAtt->move(platform::twips(60), platform::twips(1140));
    TextFirFreq = makeEntry(FrameHpLp[3], QStringLiteral("TextFirFreq"), 1110, 1140, 960, 285);
    Label1[17] = label(FrameHpLp[3], indexed("Label1", 17), QString(), 2160, 1140, 1800, 285);

    // Stands where an IIR frame is not offered.
    FrameHpLp[5] = columnFrame(FrameXover, indexed("FrameHpLp", 5), 900, 1020);
    // Frame 3 covers 1530 to 2985 and frame 5 covers 900 to 1920, so they lie over the IIR frames
    // and partly over each other. They start hidden to leave the two IIR frames visible.
    for (int i : {3, 5}) FrameHpLp[size_t(i)]->hide();
    // The MIR bar has the same rectangle as the FIR bar (top 450, height 405) and was created
    // later, so it would cover that bar if it were not hidden.
    FrameParam[10]->hide();

    // The input high pass keeps its frame on the INPUT page.
    UCComboHpLp[2] = new platform::UCCombo(FrameHpLp[2], platform::UCCombo::Variant::Editor);
    UCComboHpLp[2]->setObjectName(indexed("UCComboHpLp", 2));
    UCComboHpLp[2]->move(platform::twips(60), platform::twips(360));
    label(FrameHpLp[2], QStringLiteral("LabelHpLpHz2"), QStringLiteral("Freq [Hz]"), 60, 720, 900, 285);
    TextHpLpF[2] = makeEntry(FrameHpLp[2], indexed("TextHpLpF", 2), 960, 720, 840, 285);

    for (int i = 0; i < 3; ++i) {
        connect(UCComboHpLp[size_t(i)], &platform::UCCombo::Click, this, [this, i] { UCComboHpLp_Click(int16_t(i)); });
        new NumericEntryFilter(TextHpLpF[size_t(i)], 0, [this, i] { TextHpLpF_Enter(int16_t(i)); });
    }
    new NumericEntryFilter(TextFirFreq, 0, [this] { TextFirFreq_Enter(); });
    connect(UCBtnMirMinLatency, &platform::UCButton::Click, this, &FrmEditSat::UCBtnMirMinLatency_Click);
    connect(LabelXoverMode, &platform::ClickableLabel::clicked, this, &FrmEditSat::LabelXoverMode_Click);
    // The attenuation control reports in three ways: a typed text that still has to be parsed, a
    // stepped value that is already a number, and an entry error that changes nothing.
    connect(UCWinAtt, &platform::UCTextUpDown::KeyPress, this, &FrmEditSat::UCWinAtt_KeyPress);
    connect(UCWinAtt, &platform::UCTextUpDown::KeyUpDown, this, &FrmEditSat::UCWinAtt_KeyUpDown);
    connect(UCWinAtt, &platform::UCTextUpDown::KeyPressError, this, &FrmEditSat::UCWinAtt_KeyPressError);
    // The faces only report a click: the window pops the main window's menu up itself.
    connect(UCComboWinType, &platform::UCCombo::Click, this, &FrmEditSat::UCComboWinType_Click);
    connect(UCComboNtaps, &platform::UCCombo::Click, this, &FrmEditSat::UCComboNtaps_Click);
}

// ---- IIR and MIR filters ----------------------------------------------------------------------

void FrmEditSat::UCComboHpLp_Click(int16_t index) {
    // XoverHpLpMenuItemSelected later takes the device from CurrentDevice and the filter from the
    // owner code. Both must be right before the menu opens, or the pick lands on another device or
    // filter.
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    const int16_t channel = EditState::editChannel(device);
    const auto& p = params(device);
    // This is -1 on the input page, so it may be used as an offset only in the output branch
    // below.
    const int o = channel - 1;
    std::vector<PopupItem> items = slopeItems();
    // Matches no item, so nothing is marked unless a branch below finds the stored type.
    int checked = -1;
    if (channel == 0) {
        checked = p[SatParam::InputFilterType];
    } else if (channel == 1 || channel == 2) {
        const int mode = p[SatParam::XoverMode];
        // Modes 0 and 1 share one pair of slope bytes per output, so a slope set in one of them
        // also holds in the other. Mode 2 keeps its own pair.
        if (mode == 0 || mode == 1) {
            checked =
                index == 0 ? p[size_t(SatParam::OutputHighPassType + o)] : p[size_t(SatParam::OutputLowPassType + o)];
        } else if (mode == 2) {
            checked = index == 0 ? p[size_t(SatParam::MirHighPassType + o)] : p[size_t(SatParam::MirLowPassType + o)];
            // The MIR list is the whole table without these positions. 13 and 14 belong to neither
            // of the two families that XoverHpLpMenuItemSelected keeps together (1 to 12 and 15 to
            // 22).
            for (int k : {1, 5, 13, 14}) items[size_t(k)].visible = false;
            for (size_t k = 0; k < items.size(); ++k) items[k].checked = int(k) == checked;
            ownerCode() = index;
            EditState::hooks().popupXoverMenu(XoverMenu::HpLp, items, below(UCComboHpLp[size_t(index)]));
            // Leaves here because the loop below would cut the list to positions 0 to 8 and so
            // hide the NXF types.
            return;
        } else {
            return;
        }
    } else {
        return;
    }
    // The IIR list: "Bypass" to the 24 dB/oct slopes.
    for (size_t k = 0; k < items.size(); ++k) {
        // A stored type above 8 marks an item that is hidden here, so the menu then opens with no
        // visible mark.
        items[k].visible = k <= 8;
        items[k].checked = int(k) == checked;
    }
    ownerCode() = index;
    EditState::hooks().popupXoverMenu(XoverMenu::HpLp, items, below(UCComboHpLp[size_t(index)]));
}

// Stores the picked type, repaints the caption and applies the filter. It works on the device that
// was current when the menu opened. The upper limit of 22 is also the last index used in
// XoverSlopeNames, so the table and this range have to change together.
void FrmEditSat::XoverHpLpMenuItemSelected(int16_t k) {
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || k < 0 || k > 22) return;
    auto& p = params(device);
    const int16_t channel = EditState::editChannel(device);
    const int16_t code = ownerCode();
    const auto caption = [](int type) { return QString::fromLatin1(ValueTables::XoverSlopeNames[size_t(type)]); };
    if (channel == 0) {
        // On the input page only filter 2 is accepted. Picking the type already stored ends here,
        // so nothing is sent again.
        if (code != 2 || k == p[SatParam::InputFilterType]) return;
        p[SatParam::InputFilterType] = uint8_t(k);
        MES::View::paintXoverSlope(device, 2, caption(k));
        LoadHPLP_SAT(device, 2, 0);
        return;
    }
    if (channel != 1 && channel != 2) return;
    // An owner code of 2 belongs to the input filter and must not reach the output bytes: the
    // tests on code below treat everything but 0 as the low pass.
    if (code != 0 && code != 1) return;
    const int o = channel - 1;
    const int mode = p[SatParam::XoverMode];
    if (mode == 0 || mode == 1) {
        // A reference into the device's parameters, so the assignment below is the actual store.
        // The type bytes of the two outputs are adjacent: o is 0 for output 1 and 1 for output 2.
        uint8_t& type = p[size_t((code == 0 ? SatParam::OutputHighPassType : SatParam::OutputLowPassType) + o)];
        if (type == k) return;
        type = uint8_t(k);
        MES::View::paintXoverSlope(device, code, caption(k));
        LoadHPLP_SAT(device, code, channel);
    } else if (mode == 2) {
        uint8_t& type = p[size_t((code == 0 ? SatParam::MirHighPassType : SatParam::MirLowPassType) + o)];
        // The other filter of the same output, which may have to follow the pick. With the low
        // pass at 16, picking 3 for the high pass sets both to 3; with it at 5, picking 18 sets
        // both to 18. Picking 0 leaves the partner as it is, and a partner at 0 stays 0.
        uint8_t& partner = p[size_t((code == 0 ? SatParam::MirLowPassType : SatParam::MirHighPassType) + o)];
        if (type == k) return;
        type = uint8_t(k);
        // The two MIR filters stay in one family: IIR slopes or NXF types; "Bypass" joins either.
        if (k >= 1 && k <= 12 && partner > 12) partner = uint8_t(k);
        else if (k >= 15 && k <= 22 && partner >= 1 && partner <= 12) partner = uint8_t(k);
        // Both captions are repainted because the partner may have changed too. The limit of 22
        // keeps a stored byte beyond the table from indexing past its end.
        MES::View::paintXoverSlope(device, 0, caption(std::min<int>(p[size_t(SatParam::MirHighPassType + o)], 22)));
        MES::View::paintXoverSlope(device, 1, caption(std::min<int>(p[size_t(SatParam::MirLowPassType + o)], 22)));
        LoadHPLP_SAT(device, code, channel);
    }
}

void FrmEditSat::TextHpLpF_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2 || !TextHpLpF[size_t(index)]) return;
    const int16_t channel = EditState::editChannel(device);
    // Filters 0 and 1 exist per output, so they need an output page; without this test o would be
    // -1 and address the byte before the output's own.
    if (index < 2 && channel != 1 && channel != 2) return;
    const int o = channel - 1;
    auto& p = params(device);
    // The offset o applies only to the output addresses, not to the input filter, so its value of
    // -1 on the input page does no harm. Unlike the slope, the frequency has a single byte pair
    // per filter whatever the mode, so modes 0, 1 and 2 share it.
    const int hi = index == 2 ? SatParam::InputFilterFreqHigh
                              : (index == 0 ? SatParam::OutputHighPassFreqHigh : SatParam::OutputLowPassFreqHigh) + o;
    const int lo = index == 2 ? SatParam::InputFilterFreqLow
                              : (index == 0 ? SatParam::OutputHighPassFreqLow : SatParam::OutputLowPassFreqLow) + o;
    // The bytes are handed over with the permitted range, and the filter is applied only when the
    // entry reports true.
    if (enterFrequency(TextHpLpF[size_t(index)], p[size_t(hi)], p[size_t(lo)], MES::kXoverFrequencyMinHz,
                       MES::kXoverFrequencyMaxHz))
        LoadHPLP_SAT(device, index, channel);
}

// Applies a filter whose bytes are already stored in the parameters. The input filter (channel 0)
// skips the mode test, since the crossover mode concerns the outputs only.
void FrmEditSat::LoadHPLP_SAT(int16_t device, int16_t filter, int16_t channel) {
    if (!validDevice(device)) return;
    if (channel == 1 || channel == 2) {
        const int mode = params(device)[SatParam::XoverMode];
        // In mode 2 the high and low pass are realised together in one designed FIR, so the filter
        // number no longer matters and the whole design is redone.
        if (mode == 2) {
            LoadMIR_SAT(device, channel);
            return;
        }
        if (mode > 2) return;
    }
    if (channel < 0 || channel > 2) return;
    MES::SendXoverHpLp_SAT(device, filter, channel);
    // The response is computed before the graph is refreshed, so that the new curve is drawn.
    // Linked units follow last.
    graphs::ComputeSatXoverResponse(device, filter, channel);
    graphs::RefreshGraph(device, channel);
    MES::LinkXoverHpLp_SAT(device, filter, channel);
}

// ---- Output mode and the crossover-mode window --------------------------------------------------

void FrmEditSat::LabelXoverMode_Click() {
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const int16_t channel = EditState::editChannel(device);
    const auto& names = ValueTables::OutputModeNames;
    // Output 1 takes names 0, 1 and 2, and output 2 takes 0, 3 and 4. The item position is still
    // the mode value 0 to 2, so hiding item 1 leaves the third item as mode 2.
    std::vector<PopupItem> items{{QString::fromLatin1(names[0])},
                                 {QString::fromLatin1(names[channel == 1 ? 1 : 3])},
                                 {QString::fromLatin1(names[channel == 1 ? 2 : 4])}};
    for (size_t i = 0; i < items.size(); ++i) items[i].checked = int(i) == params(device)[SatParam::XoverMode];
    // That model has no FIR crossover.
    if (Devices::record(device).Kind == 7) items[1].visible = false;
    ownerCode() = 0;
    EditState::hooks().popupXoverMenu(XoverMenu::OutputMode, items, below(LabelXoverMode));
}

void FrmEditSat::XoverOutModeMenuItemSelected(int16_t k) {
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || k < 0 || k > 2) return;
    // A refusal ends here, before anything is sent to this unit or to linked ones.
    if (!MES::ConfirmXoverOutModeChange(device, k)) return;
    const int16_t channel = EditState::editChannel(device);
    MES::SendXoverOutMode_SAT(device, channel, k);
    MES::LinkXoverOutMode_SAT(device, channel, k);
    // Comes after the mode change because the latencies are read from the device's state at that
    // moment.
    showLatencies(device, channel);
}

void FrmEditSat::UCBtnMirMinLatency_Click() {
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const int16_t channel = EditState::editChannel(device);
    if (channel != 1 && channel != 2) return;
    // One byte serves both outputs, with bit 0 for output 1 and bit 1 for output 2. With the byte
    // at 1 and output 2 shown, bit 1 tests as 0, is set, and the byte becomes 3.
    uint8_t& bits = params(device)[SatParam::MirMinLatency];
    const int16_t bit = ParamBytes::TestBit(int16_t(channel - 1), 0, 0, 0, bits);
    ParamBytes::SetBitInBytes(int16_t(channel - 1), int16_t(1 - bit), 0, 0, 0, bits);
    // SetBitInBytes leaves its result in the shared command buffer. The byte was passed as the
    // last of four, so it comes back in slot 3, and it has to be copied before LoadMIR_SAT sends
    // commands of its own.
    bits = ParamBytes::state().CmdParamBuffer[3];
    LoadMIR_SAT(device, channel);
}

// Applies the complete MIR crossover of one output from the stored parameters. Slope picks,
// frequency entries and the latency button all end here in mode 2, so each such change costs a new
// design and a transfer of the filter block.
void FrmEditSat::LoadMIR_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    MES::ShowMirMinLatency_SAT(device, channel);
    MES::SendMirParams_SAT(device, channel);
    // The design must precede the caption, the block transfer and the graph: none of those calls
    // is handed any coefficients, so they depend on what has been designed by then.
    graphs::DesignMirXover(device, channel);
    showLatencies(device, channel);
    ModFirTransfer::WriteSatFirBlock(device, channel, 2);
    // Sent after the block has been written, so that the load refers to the new data. The command
    // counts outputs from 0: output 2 goes out as 1.
    ModTxRx::TxCommand(device, Protocol::kCmdLoadFir, 1, uint8_t(channel - 1), 0, 0, 0, 0, 0, 0);
    graphs::RefreshGraph(device, channel);
    MES::LoadMirToDevice_SAT(device, channel);
}

// ---- FIR crossover parameters -------------------------------------------------------------------

void FrmEditSat::UCComboWinType_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    std::vector<PopupItem> items;
    const int window = params(device)[size_t(SatParam::FirWindowType + channel - 1)];
    for (size_t i = 0; i < ValueTables::FirWindowNames.size(); ++i)
        items.push_back({QString::fromLatin1(ValueTables::FirWindowNames[i]), true, int(i) == window});
    // Code 0 makes FIRParMenuItemSelected take the pick as a window type; the taps list opens the
    // same menu with code 1.
    ownerCode() = 0;
    EditState::hooks().popupXoverMenu(XoverMenu::FirPar, items, below(UCComboWinType));
}

void FrmEditSat::UCComboNtaps_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    std::vector<PopupItem> items;
    const int16_t index = MES::GetFirTapsIndex_SAT(device, channel);
    for (size_t i = 0; i < ValueTables::FirTapsList.size(); ++i)
        items.push_back({QString::fromLatin1(ValueTables::FirTapsList[i]), true, int(i) == index});
    // Two hidden blanks at the end. The selection handler accepts tap picks 0 to 8 and window
    // picks 0 to 10, so nine tap counts plus these two make a list as long as that of the window
    // types in the menu they share.
    for (int i = 0; i < 2; ++i) items.push_back({QString(), false, false});
    ownerCode() = 1;
    EditState::hooks().popupXoverMenu(XoverMenu::FirPar, items, below(UCComboNtaps));
}

// One handler for two lists, told apart by the owner code. A pick equal to the present setting is
// dropped, which spares a redesign and a transfer.
void FrmEditSat::FIRParMenuItemSelected(int16_t k) {
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    const int o = channel - 1;
    auto& p = params(device);
    if (ownerCode() == 1) {
        if (k < 0 || k > 8 || k == MES::GetFirTapsIndex_SAT(device, channel)) return;
        // The item position gives the tap count in steps of 32: 0 is 256, 3 is 352 and 8 is 512.
        // storeFrequency serves here only to put a number into a high and a low byte; the value is
        // no frequency.
        storeFrequency(p[size_t(SatParam::OutputFirTapsHigh + o)], p[size_t(SatParam::OutputFirTapsLow + o)],
                       256 + 32 * k);
        LoadFIR_SAT(device, channel);
    } else if (ownerCode() == 0) {
        if (k < 0 || k > 10 || k == p[size_t(SatParam::FirWindowType + o)]) return;
        p[size_t(SatParam::FirWindowType + o)] = uint8_t(k);
        LoadFIR_SAT(device, channel);
    }
}

void FrmEditSat::UCWinAtt_KeyPress(const QString& text) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    // Text that is not a number gives no value: the message appears and the stored attenuation
    // stays untouched.
    const std::optional<double> value = MES::parseEntryNumber(text);
    if (!value) {
        showWongValue();
        return;
    }
    // The parameter holds a table index and not the typed number, hence the conversion.
    params(device)[size_t(SatParam::FirWindowAttenuation + channel - 1)] =
        uint8_t(ParamBytes::WindowAttenuationToIndex(*value));
    LoadFIR_SAT(device, channel);
}

void FrmEditSat::UCWinAtt_KeyUpDown(int16_t value) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    // The stored index runs against the control's value: 0 is stored as 99 and 99 as 0. The clamp
    // keeps the result inside 0 to 99 before it is narrowed to a byte, so a value of 120 gives -21
    // and is stored as 0.
    params(device)[size_t(SatParam::FirWindowAttenuation + channel - 1)] = uint8_t(std::clamp<int>(99 - value, 0, 99));
    LoadFIR_SAT(device, channel);
}

void FrmEditSat::UCWinAtt_KeyPressError() { showWongValue(); }

void FrmEditSat::TextFirFreq_Enter() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2) || !TextFirFreq) return;
    auto& p = params(device);
    // The output decides the kind of FIR crossover: output 1 has only the low pass frequency and
    // output 2 only the high pass one. The added 1 selects the second output's byte in the high
    // pass fields.
    const int hi = channel == 1 ? SatParam::FirLowPassFreqHigh : SatParam::FirHighPassFreqHigh + 1;
    const int lo = channel == 1 ? SatParam::FirLowPassFreqLow : SatParam::FirHighPassFreqLow + 1;
    // The lower limit is the FIR design's own, while the upper one is shared with the IIR
    // crossover entries.
    if (enterFrequency(TextFirFreq, p[size_t(hi)], p[size_t(lo)], graphs::kFirXoverFrequencyMinHz,
                       MES::kXoverFrequencyMaxHz))
        LoadFIR_SAT(device, channel);
}

// Applies the FIR crossover of one output from the stored parameters; window type, taps,
// attenuation and frequency all end here. Callers must have written their byte first, as no value
// is passed in.
void FrmEditSat::LoadFIR_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    MES::ShowFirParams_SAT(device, channel);
    // Designed before the block is written and the graph refreshed, so that both work from the new
    // filter. The load command follows the block for the same reason as in LoadMIR_SAT.
    graphs::DesignFirXover(device, channel);
    MES::SendFirParams_SAT(device, channel);
    ModFirTransfer::WriteSatFirBlock(device, channel, 2);
    ModTxRx::TxCommand(device, Protocol::kCmdLoadFir, 1, uint8_t(channel - 1), 0, 0, 0, 0, 0, 0);
    graphs::RefreshGraph(device, channel);
    showLatencies(device, channel);
    MES::LoadFirToDevice_SAT(device, channel);
}

}  // namespace editor
