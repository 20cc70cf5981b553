// Loudness filter, source gain, gain fader, mute, polarity and room correction controls of the
// SAT edit window. The gain fader, the mute picture and the polarity switches act on the channel
// of the page shown.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/SectionControls.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
using platform::makeCaption;
using platform::makeEntry;
namespace MES = ModEditSat;

namespace {
namespace SatParam = common::SatParam;

using SatHelpers::params;
using SatHelpers::validDevice;

using SatHelpers::toggleBit;

// A flag byte of the input holds 0 or 1; anything else the device reported counts as set.
void toggleFlag(uint8_t& byte) { byte = byte == 1 ? 0 : 1; }

// The action is reported before the slider takes it: the position is taken now.
void takeSliderPosition(QSlider* slider) { setSliderQuietly(slider, slider->sliderPosition()); }


}  // namespace

// Builds the controls and connects each one to its handler. Frame4, Frame1 and the FrameParam
// entries must already exist, because they are passed here as parents. Each handler gets its index
// captured by value, so the loop variable may go out of scope safely before the first click.
void FrmEditSat::createGainControls() {
    // Loudness filter: two faders, their percent fields and the ON/OFF switch.
    static const std::array<const char*, 2> loudnessCaptions{"Lo-Boost [%]", "Hi-Boost [%]"};
    static const std::array<int16_t, 2> loudnessMax{MES::kLoudnessSliderMax, MES::kLoudnessSliderMax};
    const std::vector<FaderColumn> loudness =
        makeFaderRow(Frame4, {"SliderDLF", "DLFSl", "TextDLF", "LabelDLFPar"}, 0, loudnessCaptions, loudnessMax,
                     {180, 840, 540, -60, 2925, 660, 390});
    // The fader, its slider, its knob and its entry all share one index: 0 is the low boost and 1
    // the high boost. The handlers pick the parameter byte by the same index, so this order has to
    // match the captions.
    for (int n = 0; n < 2; ++n) {
        FaderDLF[size_t(n)] = loudness[size_t(n)].fader;
        SliderDLF[size_t(n)] = FaderDLF[size_t(n)]->Slider;
        DLFSl[size_t(n)] = FaderDLF[size_t(n)]->Knob;
        TextDLF[size_t(n)] = loudness[size_t(n)].entry;
        new NumericEntryFilter(TextDLF[size_t(n)], 0, [this, n] { TextDLF_Enter(int16_t(n)); });
        wireKnob(FaderDLF[size_t(n)], [this] { LoadDLF_SAT(EditState::state().CurrentDevice); });
        // actionTriggered comes from the user's keys and clicks only, never from setValue().
        connect(SliderDLF[size_t(n)], &QSlider::actionTriggered, this, [this, n](int) { SliderDLF_Change(int16_t(n)); });
    }
    makeSwitch(Frame4, "LabelDLFEn", "ShapeDLFEn", QStringLiteral("OFF"), 570, 3360, 660, 270, LabelDLFEn, ShapeDLFEn);
    connect(LabelDLFEn, &platform::ClickableLabel::clicked, this, [this] { LabelDLFEn_Click(); });

    // Source gains under their sources' names, in dB, after the row's caption; the caption comes
    // and goes with the second source.
    Label1[13] = platform::makeLabel(FrameParam[9], indexed("Label1", 13), QStringLiteral("Gain [dB]"), 60, 600, 645, 255);
    // The font is a copy, so the smaller size takes effect once the copy is handed back with
    // setFont().
    QFont small = Label1[13]->font();
    small.setPointSize(7);
    Label1[13]->setFont(small);
    for (int k = 0; k < 2; ++k) {
        const int left = 720 + k * 840;
        TextGainSrc[size_t(k)] = makeEntry(FrameParam[9], indexed("TextGainSrc", k), left, 600, 600, 255);
        TextGainSrc[size_t(k)]->setToolTip(QStringLiteral("Gain [dB]"));
        new NumericEntryFilter(TextGainSrc[size_t(k)], 1, [this, k] { TextGainSrc_Enter(int16_t(k)); });
        // The arrows start 615 twips after their entry, which is 600 wide. For the first source
        // the entry covers 720 to 1320 and the arrows 1335 to 1515; the second entry then starts
        // at 1560.
        UpDownGainSrc[size_t(k)] =
            makeUpDown(FrameParam[9], indexed("UpDownGainSrc", k), left + 615, 600, 180, 255, MES::kSourceGainMax);
        connect(UpDownGainSrc[size_t(k)], &platform::UCUpDown::UpDownClick, this, [this, k] { UpDownGainSrc_Change(int16_t(k)); });
    }

    // The gain fader of the page shown, its dB field and the group offset above it.
    createGainFader(180, 0);

    ImgMuteG->setPicture(ImgMuteOFF());
    connect(ImgMuteG, &platform::ClickableLabel::clicked, this, [this] { ImgMuteG_Click(); });

    // "INV": the input's on the INPUT page, the output's on the output pages.
    makeSwitch(FrameParam[21], indexed("LabelCheckPhase", 0), indexed("ShapeCheckPhase", 0), QStringLiteral("INV"), 660,
               420, 660, 285, LabelCheckPhase[0], ShapeCheckPhase[0]);
    makeSwitch(FrameParam[2], indexed("LabelCheckPhase", 1), indexed("ShapeCheckPhase", 1), QStringLiteral("INV"), 420,
               360, 660, 285, LabelCheckPhase[1], ShapeCheckPhase[1]);
    // Both switches lead to the same handler, which takes the channel from the page shown and not
    // from the switch that was clicked.
    for (int n = 0; n < 2; ++n)
        connect(LabelCheckPhase[size_t(n)], &platform::ClickableLabel::clicked, this,
                [this, n] { LabelCheckPhase_Click(int16_t(n)); });

    // Room correction on the ROOM EQ page: the percentage in steps of five.
    TextRoomCorrection = makeEntry(Frame1, "TextRoomCorrection", 2160, 60, 660, 270);
    new NumericEntryFilter(TextRoomCorrection, 0, [this] { TextRoomCorrection_Enter(); });
    // Twenty steps of five reach 100 percent; the handlers multiply the arrow value by 5 wherever
    // they need the percentage.
    UpDownRoomCorrection = makeUpDown(Frame1, "UpDownRoomCorrection", 2850, 60, 270, 270, 20);
    connect(UpDownRoomCorrection, &platform::UCUpDown::UpDownClick, this, [this] { UpDownRoomCorrection_Change(); });
}

// Common last step of the switch, the faders and the typed entries. It takes no channel, since the
// loudness bytes belong to the whole device. The device's own change is sent first and the linking
// follows.
void FrmEditSat::LoadDLF_SAT(int16_t device) {
    MES::SendLoudnessFilter_SAT(device);
    MES::LinkLoudnessFilter_SAT(device);
}

// A negative byte position means that the channel has no gain byte, and nothing is stored then.
// The sign must be checked before the cast to size_t, which would turn -1 into a huge index.
void FrmEditSat::storeTypedGain(int16_t device, int16_t channel, int code) {
    const int at = common::SatParam::gainByte(channel);
    if (validDevice(device) && at >= 0) MES::storeTyped(SatHelpers::params(device)[size_t(at)], code);
}

// Sends the gain, redraws if the graph depends on it, then passes the change on to linked devices.
// An input change redraws in any case; an output change redraws if the device has graph settings
// and their SatInputViewFlag is 1. Without settings, an output gain is still sent and linked.
void FrmEditSat::LoadGain_SAT(int16_t device, int16_t channel, int16_t k) {
    MES::SendGain_SAT(device, channel, k);
    const graphs::SatGraphSettings* view = graphs::graphSettings(device);
    if (channel == 0 || ((channel == 1 || channel == 2) && view && view->SatInputViewFlag == 1))
        graphs::RefreshGraph(device, channel);
    MES::LinkGain_SAT(device, channel);
}

// The switch shares its byte with the low boost: bit 7 is the switch and the lower seven bits are
// the boost code. A byte of 0x05 becomes 0x85 on one click and 0x05 again on the next, so the
// boost setting survives switching.
void FrmEditSat::LabelDLFEn_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    toggleBit(params(device)[SatParam::LoudnessLow], 7);
    LoadDLF_SAT(device);
}

// Writes no parameter byte itself: it settles the fader's value and leaves the rest to
// LoadDLF_SAT, which therefore has to come last.
void FrmEditSat::SliderDLF_Change(int16_t index) {
    if (index < 0 || index > 1) return;
    takeSliderPosition(SliderDLF[size_t(index)]);
    SetCurrentDeviceFromWindow();
    LoadDLF_SAT(EditState::state().CurrentDevice);
}

void FrmEditSat::TextDLF_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    QLineEdit* box = TextDLF[size_t(index)];
    const std::optional<MES::Entry> entry = MES::LoudnessEntry(box->text());
    if (!entry) {
        MES::ShowWrongValue();
        // The fader runs upside down: its value is the maximum minus the percentage step, so the
        // highest slider value reads 0. The rejected text is replaced by what the fader still
        // holds, and nothing is stored or sent.
        box->setText(QString::number(MES::kLoudnessSliderMax - SliderDLF[size_t(index)]->value()));
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    // The fader is moved quietly, so the typed value is applied once, by the call at the end.
    setSliderQuietly(SliderDLF[size_t(index)], MES::positionOfIndex(entry->index, MES::kLoudnessSliderMax));
    // The low boost is limited to the mask 0x7F because bit 7 of its byte is the filter's ON/OFF
    // switch. The high boost has its byte to itself and uses all eight bits.
    MES::storeTyped(params(device)[index == 0 ? SatParam::LoudnessLow : SatParam::LoudnessHigh], entry->index,
                    index == 0 ? 0x7F : 0xFF);
    LoadDLF_SAT(device);
}

void FrmEditSat::UpDownGainSrc_Change(int16_t source) {
    // The value -1 means that code, not the user, is setting controls; reacting then would send
    // the shown value straight back.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    MES::SendSourceGain_SAT(device, source);
    MES::LinkSourceGain_SAT(device, source);
}

void FrmEditSat::TextGainSrc_Enter(int16_t source) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || source < 0 || source > 1) return;
    QLineEdit* box = TextGainSrc[size_t(source)];
    const std::optional<MES::Entry> entry = MES::SourceGainEntry(box->text());
    if (!entry) {
        MES::ShowWrongValue();
        // After a rejected entry the arrows still hold the last accepted gain, so the field is
        // rebuilt from them.
        box->setText(MES::gainText(UpDownGainSrc[size_t(source)]->UpDownVal));
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    // The arrows report only clicks, so setting them here applies the gain once, below.
    UpDownGainSrc[size_t(source)]->SetValueClamped(entry->index);
    // The two source gains lie in consecutive bytes, so source 1 uses the byte after SourceGain.
    // The byte must hold the new step before it is sent and linked.
    MES::storeTyped(params(device)[size_t(SatParam::SourceGain + source)], entry->index);
    MES::SendSourceGain_SAT(device, source);
    MES::LinkSourceGain_SAT(device, source);
}

void FrmEditSat::ImgMuteG_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || !MES::validChannel(channel)) return;
    // The input's mute has a byte of its own, while the outputs share one byte with a bit each:
    // channel 1 is bit 0 and channel 2 is bit 1. The channel check above keeps the bit number from
    // going negative or out of range.
    if (channel == 0) toggleFlag(params(device)[SatParam::InputMute]);
    else toggleBit(params(device)[SatParam::OutputMutes], int16_t(channel - 1));
    MES::SendMute_SAT(device, channel);
    MES::LinkMute_SAT(device, channel);
}

// The switch index is ignored because the page shown decides the channel. The storage follows the
// mute: a separate flag for the input and bit channel - 1 for an output. The stored state has to
// change first, as sending, redrawing and linking come after it.
void FrmEditSat::LabelCheckPhase_Click(int16_t) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || !MES::validChannel(channel)) return;
    if (channel == 0) toggleFlag(params(device)[SatParam::InputPolarity]);
    else toggleBit(params(device)[SatParam::OutputPolarities], int16_t(channel - 1));
    MES::SendPolarity_SAT(device, channel);
    graphs::RefreshGraph(device, channel);
    MES::LinkPolarity_SAT(device, channel);
}

void FrmEditSat::UpDownRoomCorrection_Change() {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    MES::SendRoomCorrection_SAT(device);
    // Room correction belongs to the input, so channel 0 is redrawn whichever page is current.
    graphs::RefreshGraph(device, 0);
    MES::LinkRoomCorrection_SAT(device);
}

void FrmEditSat::TextRoomCorrection_Enter() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const std::optional<MES::Entry> entry = MES::RoomCorrectionEntry(TextRoomCorrection->text());
    if (!entry) {
        MES::ShowWrongValue();
        // The field shows percent and the arrows count steps: a value of 13 gives back 65.
        TextRoomCorrection->setText(QString::number(5 * UpDownRoomCorrection->UpDownVal));
        return;
    }
    if (entry->clampedText) TextRoomCorrection->setText(*entry->clampedText);
    {
        // While the flag is -1, UpDownRoomCorrection_Change returns at once, so moving the arrows
        // here cannot apply the value a second time. The scope ends before the value is stored and
        // sent.
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        UpDownRoomCorrection->SetValueClamped(entry->index);
    }
    // The stored byte is the percentage and not the step, unlike the source gains. It is taken
    // from the arrows after clamping, so it is a multiple of five and agrees with what they show.
    MES::storeTyped(params(device)[SatParam::RoomCorrection], 5 * UpDownRoomCorrection->UpDownVal);
    MES::SendRoomCorrection_SAT(device);
    graphs::RefreshGraph(device, 0);
    MES::LinkRoomCorrection_SAT(device);
}

}  // namespace editor
