// Compressor, AUTO switch and peak limiter controls of the SAT edit window, and the knob drags
// that the gate, compressor and limiter faders share.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/SectionControls.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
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

}  // namespace

// Builds two compressor rows of six faders and one limiter row of three. Compressor indexes 0 to 5
// are the input row and 6 to 11 the output row; CmpText_Enter() relies on this layout.
void FrmEditSat::createDynamicsControls() {
    static const std::array<std::array<const char*, 6>, 2> captions{{
        {"Thr [dBfs]", "Ratio [In:Out]", " Knee  [%]", " Release [ms]", " Attack [ms]", "  Makeup [dB]"},
        {"Thr [dBfs]", "Ratio [In:Out]", " Knee  [%]", "Release [ms]", " Attack [ms]", " Make-up [dB]"},
    }};
    // The position in this list becomes the index given to the click handlers, and there the bit
    // that is toggled. Reordering the captions would make a switch change a different function.
    static const std::array<const char*, 3> autoCaptions{"AUTO CMP", "AUTO KNEE", "AUTO MAKEUP"};
    for (int s = 0; s < 2; ++s) {
        QFrame* frame = FrameCmp[size_t(s)];
        const std::vector<FaderColumn> columns =
            makeFaderRow(frame, {"SliderCmp", "CmpSl", "CmpText", "LabelCmpField"}, s * 6, captions[size_t(s)],
                         MES::kCompSliderMax, {60, 615, 585, -15, 2925, 615, 390});
        for (int f = 0; f < 6; ++f) {
            // Row and field together give the index: the knee of the output row is 1 * 6 + 2 = 8,
            // and 8 % 6 leads back to field 2.
            const int i = s * 6 + f;
            FaderCmp[size_t(i)] = columns[size_t(f)].fader;
            SliderCmp[size_t(i)] = FaderCmp[size_t(i)]->Slider;
            CmpSl[size_t(i)] = FaderCmp[size_t(i)]->Knob;
            CmpText[size_t(i)] = columns[size_t(f)].entry;
            if (f == 5) {
                // "Max Makeup [dB]" needs two lines' width: the caption takes the room to its right.
                LabelCmpPar[size_t(s == 0 ? 0 : 10)] = columns[size_t(f)].caption;
                // The columns are 615 wide, so the sixth starts at 5 * 615 = 3075 before the
                // offset of 60. Adding and removing that offset puts the caption at 3075, and with
                // a width of 960 it reaches 4035.
                columns[size_t(f)].caption->setGeometry(platform::twipsRect(60 + 5 * 615 - 60, 2925, 960, 390));
            }
            new NumericEntryFilter(CmpText[size_t(i)], 1, [this, i] { CmpText_Enter(int16_t(i)); });
            // The callback needs no index: whichever knob is dragged, the whole compressor of the
            // channel being edited is sent.
            wireKnob(FaderCmp[size_t(i)], [this] {
                const int16_t device = EditState::state().CurrentDevice;
                LoadCMP_SAT(device, EditState::editChannel(device));
            });
            // Qt emits actionTriggered for steps and drags by the user, not for setValue(). Code
            // that fills the sliders therefore does not start a transfer through this connection.
            connect(SliderCmp[size_t(i)], &QSlider::actionTriggered, this, [this, i](int) { SliderCmp_Change(int16_t(i)); });
        }
        if (s == 0) LabelCmpPar[0]->setObjectName(indexed("LabelCmpPar", 0));
        else LabelCmpPar[10]->setObjectName(indexed("LabelCmpPar", 10));
        makeSwitch(frame, indexed("LabelCmpEn", s), indexed("ShapeCmpEn", s), QStringLiteral("OFF"), 3060, 30, 660, 240,
                   LabelCmpEn[size_t(s)], ShapeCmpEn[size_t(s)]);
        connect(LabelCmpEn[size_t(s)], &platform::ClickableLabel::clicked, this, [this, s] { LabelCmpEn_Click(int16_t(s)); });
        for (int k = 0; k < 3; ++k) {
            // References to the member slots, so that makeSwitch() fills the right pair of
            // pointers for the input or the output row.
            auto& label = s == 0 ? LabelAutoCmp[size_t(k)] : LabelAutoCmpOut[size_t(k)];
            auto& shape = s == 0 ? ShapeAutoCmp[size_t(k)] : ShapeAutoCmpOut[size_t(k)];
            makeSwitch(frame, indexed(s == 0 ? "LabelAutoCmp" : "LabelAutoCmpOut", k),
                       indexed(s == 0 ? "ShapeAutoCmp" : "ShapeAutoCmpOut", k), QString::fromLatin1(autoCaptions[size_t(k)]),
                       60 + k * 1380, 3360, 1320, 270, label, shape);
            if (s == 0) connect(label, &platform::ClickableLabel::clicked, this, [this, k] { LabelAutoCmp_Click(int16_t(k)); });
            else connect(label, &platform::ClickableLabel::clicked, this, [this, k] { LabelAutoCmpOut_Click(int16_t(k)); });
        }
    }

    static const std::array<const char*, 3> limCaptions{"Thr [dBfs]", "Release [ms]", " Attack [ms]"};
    const std::vector<FaderColumn> limiter =
        makeFaderRow(FrameLim, {"SliderLim", "LimSl", "LimText", "LabelLimField"}, 0, limCaptions, MES::kLimSliderMax,
                     {60, 540, 525, -15, 2925, 555, 390});
    for (int f = 0; f < 3; ++f) {
        FaderLim[size_t(f)] = limiter[size_t(f)].fader;
        SliderLim[size_t(f)] = FaderLim[size_t(f)]->Slider;
        LimSl[size_t(f)] = FaderLim[size_t(f)]->Knob;
        LimText[size_t(f)] = limiter[size_t(f)].entry;
        new NumericEntryFilter(LimText[size_t(f)], 1, [this, f] { LimText_Enter(int16_t(f)); });
        // As with the compressor, any of the three knobs sends the whole limiter of the channel
        // being edited.
        wireKnob(FaderLim[size_t(f)], [this] {
            const int16_t device = EditState::state().CurrentDevice;
            LoadLIM_SAT(device, EditState::editChannel(device));
        });
        connect(SliderLim[size_t(f)], &QSlider::actionTriggered, this, [this, f](int) { SliderLim_Change(int16_t(f)); });
    }
    makeSwitch(FrameLim, "LabelLimEn", "ShapeLimEn", QStringLiteral("OFF"), 60, 3360, 660, 270, LabelLimEn, ShapeLimEn);
    connect(LabelLimEn, &platform::ClickableLabel::clicked, this, [this] { LabelLimEn_Click(); });
}

// Sends the compressor of one channel, then passes it on to linked devices. Slider, switch and
// typed entry all end here, after they have updated the slider or the stored byte.
void FrmEditSat::LoadCMP_SAT(int16_t device, int16_t channel) {
    MES::SendCompressor_SAT(device, channel);
    MES::LinkCompressor_SAT(device, channel);
}

// The limiter counterpart of LoadCMP_SAT(), with the same demand that the new value is in place
// before the call.
void FrmEditSat::LoadLIM_SAT(int16_t device, int16_t channel) {
    MES::SendPeakLimiter_SAT(device, channel);
    MES::LinkPeakLimiter_SAT(device, channel);
}

// The three input switches share one byte, one bit per switch: index 1, AUTO KNEE, flips bit 1.
// The bit is changed before the send, which is told just the index and not the new state.
void FrmEditSat::LabelAutoCmp_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    toggleBit(params(device)[SatParam::InputAutoCompressor], index);
    MES::SendAutoCompressor_SAT(device, index);
    MES::LinkAutoCompressor_SAT(device, 0);
}

// Same scheme as the input switches, but the byte depends on the output shown, so the channel must
// be 1 or 2 before autoSwitchByte() is asked.
void FrmEditSat::LabelAutoCmpOut_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || index < 0 || index > 2 || (channel != 1 && channel != 2)) return;
    toggleBit(params(device)[size_t(MES::autoSwitchByte(channel))], index);
    MES::SendAutoCompressorOut_SAT(device, index, channel);
    MES::LinkAutoCompressorOut_SAT(device, channel);
}

void FrmEditSat::LabelCmpEn_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    // Switch 0 belongs to the input page, switch 1 to the output pages.
    if (!validDevice(device) || (index == 0) != (channel == 0) || !MES::validChannel(channel)) return;
    // ON/OFF is bit 7 of the byte that also holds field 3, the release. A release index of 20 is
    // stored as 0x14 with the bit clear and as 0x94 with it set.
    toggleBit(params(device)[size_t(MES::compByte(channel, 3))], 7);
    LoadCMP_SAT(device, channel);
}

// The limiter exists for outputs 1 and 2, so a click with another channel current does nothing.
// Its switch is bit 7 of the byte of field 1, again the release.
void FrmEditSat::LabelLimEn_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || (channel != 1 && channel != 2)) return;
    toggleBit(params(device)[size_t(MES::limByte(channel, 1))], 7);
    LoadLIM_SAT(device, channel);
}

// Takes over the new slider position and sends the compressor. Unlike the click handlers it uses
// CurrentDevice as it stands.
void FrmEditSat::SliderCmp_Change(int16_t index) {
    if (index < 0 || index > 11) return;
    QSlider* slider = SliderCmp[size_t(index)];
    {
        // The blocker lives for the inner block alone and keeps listeners of the slider's value
        // from reacting to this assignment as well.
        const QSignalBlocker block(slider);
        // When actionTriggered arrives, Qt has moved sliderPosition() but not yet value(). Without
        // this line the send below could still work with the value from before the step.
        slider->setValue(slider->sliderPosition());
    }
    const int16_t device = EditState::state().CurrentDevice;
    LoadCMP_SAT(device, EditState::editChannel(device));
}

// The limiter version of SliderCmp_Change(); the position is copied into the value before the send
// for the same reason.
void FrmEditSat::SliderLim_Change(int16_t index) {
    if (index < 0 || index > 2) return;
    QSlider* slider = SliderLim[size_t(index)];
    {
        const QSignalBlocker block(slider);
        slider->setValue(slider->sliderPosition());
    }
    const int16_t device = EditState::state().CurrentDevice;
    LoadLIM_SAT(device, EditState::editChannel(device));
}

// Converts typed text to an index, brings box, slider and stored byte in line with it, and sends
// last. Refused text changes neither the slider nor the byte.
void FrmEditSat::CmpText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || index < 0 || index > 11 || !MES::validChannel(channel)) return;
    // Both rows share the field numbers, so index 9 of the output row is field 3, just like index
    // 3 of the input row.
    const int field = index % 6;
    QLineEdit* box = CmpText[size_t(index)];
    const std::optional<MES::Entry> entry = MES::CompressorEntry(field, box->text());
    if (!entry) {
        MES::ShowWrongValue();
        // Sliders run against the index: the index is the maximum minus the slider value. With a
        // maximum of 100, a slider at 30 would mean index 70. The refused text is replaced by the
        // text of the present slider position.
        box->setText(MES::compText(field, MES::kCompSliderMax[size_t(field)] - SliderCmp[size_t(index)]->value()));
        return;
    }
    // Present when the entry was limited to the allowed range; the box then shows the value that
    // is really used.
    if (entry->clampedText) box->setText(*entry->clampedText);
    {
        // The slider follows the text here, so its signals are held back while it moves.
        const QSignalBlocker block(SliderCmp[size_t(index)]);
        SliderCmp[size_t(index)]->setValue(MES::positionOfIndex(entry->index, MES::kCompSliderMax[size_t(field)]));
    }
    // Field 3 shares its byte with the ON/OFF bit, so the mask 0x7F limits the typed part to the
    // lower seven bits. With the bit set, index 20 gives 0x94 and the compressor keeps its state.
    MES::storeTyped(params(device)[size_t(MES::compByte(channel, field))], entry->index, field == 3 ? 0x7F : 0xFF);
    LoadCMP_SAT(device, channel);
}

// Same course as CmpText_Enter(), for outputs 1 and 2. There is one limiter row, so the index is
// the field itself.
void FrmEditSat::LimText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || index < 0 || index > 2 || (channel != 1 && channel != 2)) return;
    QLineEdit* box = LimText[size_t(index)];
    const std::optional<MES::Entry> entry = MES::LimiterEntry(index, box->text());
    if (!entry) {
        MES::ShowWrongValue();
        box->setText(MES::limText(index, MES::kLimSliderMax[size_t(index)] - SliderLim[size_t(index)]->value()));
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    {
        const QSignalBlocker block(SliderLim[size_t(index)]);
        SliderLim[size_t(index)]->setValue(MES::positionOfIndex(entry->index, MES::kLimSliderMax[size_t(index)]));
    }
    // Field 1, the release, carries the switch in bit 7 and is written through 0x7F; the other two
    // fields use the full byte.
    MES::storeTyped(params(device)[size_t(MES::limByte(channel, index))], entry->index, index == 1 ? 0x7F : 0xFF);
    LoadLIM_SAT(device, channel);
}

}  // namespace editor
