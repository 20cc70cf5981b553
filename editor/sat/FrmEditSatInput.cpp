// Input source, noise generator and gate controls of the SAT edit window.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/SectionControls.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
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
namespace Info = common::Info;

using SatHelpers::params;
using SatHelpers::info;
using SatHelpers::validDevice;
}  // namespace

// Fills three frames that other methods make: FrameParam[9] and FrameParam[14] from
// createInputFrames, and FrameNG from createPages. All three must exist before this runs, which
// the call order in createControls ensures. Each click is wired to a handler that changes the
// device's bytes, then calls a Send function and after it the matching Link function.
void FrmEditSat::createInputSourceControls() {
    QFrame* source = FrameParam[9];
    for (int i = 0; i < 2; ++i) {
        // The column step of 1230 puts the two boxes at 60 and 1290 and their captions at 390 and
        // 1620. The second caption ends at 2430, just inside the frame's 2460.
        makeSwitch(source, indexed("LabelInpSource", i), indexed("ShapeInpSource", i), QString(), 60 + i * 1230, 300,
                   270, 240, LabelInpSource[size_t(i)], ShapeInpSource[size_t(i)]);
        LabelInpSourceFix[size_t(i)] = makeCaption(source, indexed("LabelInpSourceFix", i),
                                                   i == 0 ? QStringLiteral("ANALOG") : QStringLiteral("DANTE"),
                                                   390 + i * 1230, 300, 810, 240);
        // The frame's title ends at 1410, so these switches start at 1425 and 1935, and the second
        // ends at 2435.
        makeSwitch(source, indexed("LabelDanteLR", i), indexed("ShapeDanteLR", i),
                   i == 0 ? QStringLiteral("LEFT") : QStringLiteral("RIGHT"), 1425 + i * 510, 30, 500, 240,
                   LabelDanteLR[size_t(i)], ShapeDanteLR[size_t(i)]);
        // They share the title row with the frame's caption.
        QFont small = LabelDanteLR[size_t(i)]->font();
        small.setPointSize(7);
        LabelDanteLR[size_t(i)]->setFont(small);
        // The index is captured by value: the loop variable is long gone when a click arrives, so
        // a reference would dangle.
        connect(LabelInpSource[size_t(i)], &platform::ClickableLabel::clicked, this,
                [this, i] { LabelInpSource_Click(int16_t(i)); });
        connect(LabelDanteLR[size_t(i)], &platform::ClickableLabel::clicked, this,
                [this, i] { LabelDanteLR_Click(int16_t(i)); });
    }

    // The switches share one row; the level, its caption and its arrows the row below.
    QFrame* noise = FrameParam[14];
    makeSwitch(noise, "LabelNoiseGenEnable", "ShapeNoiseGenEnable", QStringLiteral("OFF"), 60, 300, 540, 240,
               LabelNoiseGenEnable, ShapeNoiseGenEnable);
    connect(LabelNoiseGenEnable, &platform::ClickableLabel::clicked, this, [this] { LabelNoiseGenEnable_Click(); });
    for (int i = 0; i < 2; ++i) {
        // The index is also what the click handler stores as the type: 0 for WHITE, 1 for PINK.
        makeSwitch(noise, indexed("LabelOptionNoiseGenType", i), indexed("ShapeOptionNoiseGenType", i),
                   i == 0 ? QStringLiteral("WHITE") : QStringLiteral("PINK"), 660 + i * 660, 300, 600, 240,
                   LabelOptionNoiseGenType[size_t(i)], ShapeOptionNoiseGenType[size_t(i)]);
        connect(LabelOptionNoiseGenType[size_t(i)], &platform::ClickableLabel::clicked, this,
                [this, i] { LabelOptionNoiseGenType_Click(int16_t(i)); });
    }
    platform::makeLabel(noise, "LabelNoiseLevelTitle", QStringLiteral("Level [dBfs]"), 60, 600, 1080, 240);
    TextNoiseLev = makeEntry(noise, "TextNoiseLev", 1140, 585, 630, 270);
    new NumericEntryFilter(TextNoiseLev, 0, [this] { TextNoiseLev_Enter(); });
    UpDownNoiseLev = new platform::UCUpDown(noise, platform::UCUpDown::Look::Vertical);
    UpDownNoiseLev->setObjectName("UpDownNoiseLev");
    UpDownNoiseLev->setGeometry(platform::twipsRect(1770, 585, 270, 270));
    // The position equals the stored level byte, which is shown as byte - 50. So 0 reads as -50
    // and 40 as -10.
    UpDownNoiseLev->SetRange(0, 40, 0);
    // The arrows report only the user's steps; code sets them with SetValueClamped().
    connect(UpDownNoiseLev, &platform::UCUpDown::UpDownClick, this, [this] { UpDownNoiseLev_Change(); });

    static const std::array<const char*, 3> captions{"Thr [dBfs]", " Attack [ms]", "Release [ms]"};
    // The column order fixes the meaning of the index used by SliderNG_Change and NGText_Enter: 0
    // is the threshold, 1 the attack, 2 the release.
    const std::vector<FaderColumn> gate =
        makeFaderRow(FrameNG, {"SliderNG", "NGSl", "NGText", "LabelNGPar"}, 0, captions, MES::kGateSliderMax, {});
    for (int k = 0; k < 3; ++k) {
        FaderNG[size_t(k)] = gate[size_t(k)].fader;
        // These arrays hold pointers to the fader's own parts, not to further widgets.
        SliderNG[size_t(k)] = FaderNG[size_t(k)]->Slider;
        NGSl[size_t(k)] = FaderNG[size_t(k)]->Knob;
        NGText[size_t(k)] = gate[size_t(k)].entry;
        new NumericEntryFilter(NGText[size_t(k)], 0, [this, k] { NGText_Enter(int16_t(k)); });
        // The device is looked up when the callback runs, so the knob follows a later change of
        // CurrentDevice instead of keeping the device of the moment of creation.
        wireKnob(FaderNG[size_t(k)], [] {
            const int16_t device = EditState::state().CurrentDevice;
            MES::SendNoiseGate_SAT(device, EditState::editChannel(device));
            MES::LinkNoiseGate_SAT(device);
        });
        // actionTriggered comes from the user's keys and clicks only, never from setValue().
        connect(SliderNG[size_t(k)], &QSlider::actionTriggered, this, [this, k](int) { SliderNG_Change(int16_t(k)); });
    }
    makeSwitch(FrameNG, "LabelGateEn", "ShapeGateEn", QStringLiteral("OFF"), 1320, 30, 660, 240, LabelGateEn,
               ShapeGateEn);
    connect(LabelGateEn, &platform::ClickableLabel::clicked, this, [this] { LabelGateEn_Click(); });
}

// SetCurrentDeviceFromWindow comes first in this and the other click handlers because
// CurrentDevice is shared editor state; reading it earlier could give a device chosen elsewhere.
// When ToggleSourceBit returns false, nothing is sent or linked.
void FrmEditSat::LabelInpSource_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!MES::ToggleSourceBit(device, 0, 3, index)) return;
    MES::SendInputSource_SAT(device);
    MES::LinkInputSource_SAT(device);
}

// Works like LabelInpSource_Click but hands ToggleSourceBit the pair 4 and 5 instead of 0 and 3.
// Both handlers then use the same Send and Link functions.
void FrmEditSat::LabelDanteLR_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!MES::ToggleSourceBit(device, 4, 5, index)) return;
    MES::SendInputSource_SAT(device);
    MES::LinkInputSource_SAT(device);
}

void FrmEditSat::LabelNoiseGenEnable_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // Any non-zero byte counts as on, so the click always turns the generator to the other state.
    info(device)[Info::NoiseOn] = MES::noiseGeneratorOn(device) ? 0 : 1;
    MES::SendNoiseGenerator_SAT(device);
    MES::LinkNoiseGenerator_SAT(device);
}

void FrmEditSat::LabelOptionNoiseGenType_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || (index != 0 && index != 1)) return;
    uint8_t& type = info(device)[Info::NoiseType];
    const bool pink = type != 0;
    // Clicking the type already in force sends nothing. A non-zero byte counts as pink, so with a
    // stored 0 a click on index 0 ends here, while index 1 stores 1 and goes on.
    if (pink == (index == 1)) return;
    type = uint8_t(index);
    MES::SendNoiseGenerator_SAT(device);
    MES::LinkNoiseGenerator_SAT(device);
}

void FrmEditSat::UpDownNoiseLev_Change() {
    // The flag is -1 while TextNoiseLev_Enter sets the arrows, so a typed level isn't sent a
    // second time from here.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    MES::SendNoiseLevel_SAT(device);
    MES::LinkNoiseGenerator_SAT(device);
}

// Turns the typed text into a level index, stores it in the device's byte, moves the arrows to
// match, then sends and links. Text that yields no entry leaves the stored byte and the arrows as
// they were.
void FrmEditSat::TextNoiseLev_Enter() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const std::optional<MES::Entry> entry = MES::NoiseLevelEntry(TextNoiseLev->text());
    if (!entry) {
        MES::ShowWrongValue();
        // Puts the stored level back in the box: a byte of 30 shows as -20.
        TextNoiseLev->setText(QString::number(int(info(device)[Info::NoiseLevel]) - 50));
        return;
    }
    if (entry->clampedText) TextNoiseLev->setText(*entry->clampedText);
    // What is typed replaces a level beyond the up-down even where it already stands at its end.
    FamilyValues::storeTyped(info(device)[Info::NoiseLevel], entry->index);
    {
        // The inner block limits the suppression to this one update; the flag must be released
        // before later steps of the arrows can be handled again.
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        UpDownNoiseLev->SetValueClamped(entry->index);
    }
    MES::SendNoiseLevel_SAT(device);
    MES::LinkNoiseGenerator_SAT(device);
}

// The gate switch shares a byte with the attack: bit 7 is the switch and the low seven bits are
// the attack time's index. The click flips bit 7 and keeps the rest, so 0x14 becomes 0x94 and the
// next click gives 0x14 again.
void FrmEditSat::LabelGateEn_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    uint8_t& byte = params(device)[SatParam::GateAttack];
    ParamBytes::SetBitInBytes(7, int16_t(1 - ParamBytes::TestBit(7, 0, 0, 0, byte)), 0, 0, 0, byte);
    // The byte was passed as the last of four, so its new value is read from element 3 of the
    // shared command buffer. Keep this directly after the call, before other code can reuse the
    // buffer.
    byte = ParamBytes::state().CmdParamBuffer[3];
    MES::SendNoiseGate_SAT(device, EditState::editChannel(device));
    MES::LinkNoiseGate_SAT(device);
}

void FrmEditSat::SliderNG_Change(int16_t index) {
    if (index < 0 || index > 2) return;
    // The action is reported before the slider takes it: take the position now.
    QSlider* slider = SliderNG[size_t(index)];
    {
        // Signals are blocked so that setting the value doesn't run handlers of the slider's value
        // change; the send and link below are done once, explicitly.
        const QSignalBlocker block(slider);
        slider->setValue(slider->sliderPosition());
    }
    const int16_t device = EditState::state().CurrentDevice;
    MES::SendNoiseGate_SAT(device, EditState::editChannel(device));
    MES::LinkNoiseGate_SAT(device);
}

// Takes a typed gate value: parses it for the given column, moves the slider, stores the byte,
// then sends and links. The index is checked before it's used on the three-element arrays.
void FrmEditSat::NGText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    const std::optional<MES::Entry> entry = MES::GateEntry(index, NGText[size_t(index)]->text());
    if (!entry) {
        MES::ShowWrongValue();
        const auto& p = params(device);
        // The attack is read without bit 7, which holds the gate switch: a stored 0x94 gives 20,
        // not 148.
        const int stored = index == 0   ? p[SatParam::GateThreshold]
                           : index == 1 ? (p[SatParam::GateAttack] & 0x7F)
                                        : p[SatParam::GateRelease];
        NGText[size_t(index)]->setText(MES::gateText(index, stored));
        return;
    }
    if (entry->clampedText) NGText[size_t(index)]->setText(*entry->clampedText);
    {
        const QSignalBlocker block(SliderNG[size_t(index)]);
        // The slider works in positions, not stored indexes, so the index is converted using this
        // column's own maximum.
        SliderNG[size_t(index)]->setValue(MES::positionOfIndex(entry->index, MES::kGateSliderMax[size_t(index)]));
    }
    const int byte = index == 0 ? SatParam::GateThreshold : index == 1 ? SatParam::GateAttack : SatParam::GateRelease;
    // The mask 0x7F limits the attack to its seven bits, so that typing a time doesn't touch the
    // gate switch in bit 7. Threshold and release use the whole byte.
    MES::storeTyped(params(device)[size_t(byte)], entry->index, index == 1 ? 0x7F : 0xFF);
    MES::SendNoiseGate_SAT(device, EditState::editChannel(device));
    MES::LinkNoiseGate_SAT(device);
}

}  // namespace editor
