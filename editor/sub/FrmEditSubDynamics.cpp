// Gate, loudness and compressor controls of the INPUT page and the compressor, peak limiter, hard
// limiter and makeup of the OUTPUT page of the SUB edit window.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/SectionControls.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubEntryKeys.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
namespace MES = ModEditSub;

namespace {
namespace SubParam = common::SubParam;

using SubHelpers::params;
using SubHelpers::validDevice;

// A section switch: bit 7 set is OFF; the other bits hold a fader's value and stay.
void toggleOff(uint8_t& byte) { byte = uint8_t(byte ^ 0x80); }

// Columns of a row of faders taken into the window's control arrays from element `first`.
template <size_t N>
void takeColumns(const std::vector<FaderColumn>& columns, size_t first, std::array<platform::KnobFader*, N>& faders,
                 std::array<QSlider*, N>& sliders, std::array<platform::ClickableImage*, N>& knobs,
                 std::array<QLineEdit*, N>& texts) {
    // The slider and knob entries point at parts of the fader itself, so the arrays give quick
    // access to one set of widgets and own nothing extra. There is no bounds check: first plus the
    // number of columns must not exceed N. The output compressor with first = 6 and six columns
    // fills 6 to 11.
    for (size_t f = 0; f < columns.size(); ++f) {
        faders[first + f] = columns[f].fader;
        sliders[first + f] = columns[f].fader->Slider;
        knobs[first + f] = columns[f].fader->Knob;
        texts[first + f] = columns[f].entry;
    }
}

}  // namespace

// Builds the controls of each dynamics section and wires them. The section frames must exist
// before. A typed value goes through its Enter method and a slider move through its Change method,
// while a knob calls the apply function directly; all three paths end in the section's Load
// method.
void FrmEditSub::createDynamicsControls() {
    // The compressor's and limiters' fields take keys as typed while the window fills itself.
    const auto wire = [this](platform::KnobFader* fader, QLineEdit* text, QSlider* slider, auto enter, auto change,
                             int16_t i, std::function<void()> apply) {
        // The handler itself identifies the kind of field, so the key rules follow from which
        // Enter method is passed. A new section with its own Enter method gets the plain value
        // rules and is not quiet unless it is added here.
        const bool loudness = enter == &FrmEditSub::TextDLF_Enter;
        const bool quiet = enter == &FrmEditSub::CmpText_Enter || enter == &FrmEditSub::LimText_Enter ||
                           enter == &FrmEditSub::HLimText_Enter;
        SubEntryKeys::attach(text, loudness ? SubEntryKeys::Field::Loudness : SubEntryKeys::Field::Value, quiet,
                             [this, enter, i] { (this->*enter)(i); });
        wireKnob(fader, std::move(apply));
        // actionTriggered comes from the user's actions on the slider and not from setValue, so
        // filling the window does not send anything by this path. It is emitted before value()
        // changes, which is why the Change methods read sliderPosition().
        connect(slider, &QSlider::actionTriggered, this, [this, change, i](int) { (this->*change)(i); });
    };
    // Both are functions, not values, so a knob looks up device and page when it is turned, not
    // when the window was built.
    const auto page = [] { return EditState::editPage(EditState::state().CurrentDevice); };
    const auto current = [] { return EditState::state().CurrentDevice; };

    static const std::array<const char*, 3> gateCaptions{"Thr [dBfs]", " Attack [ms]", "Release [ms]"};
    // The caption order fixes the indices: 0 threshold, 1 attack, 2 release. NGText_Enter relies
    // on the same order in its byte table.
    takeColumns(makeFaderRow(FrameNG, {"SliderNG", "NGSl", "NGText", "LabelNGPar"}, 0, gateCaptions,
                             FamilyValues::kGateSliderMax, {60, 660, 600, 0, 2940, 600, 480}),
                0, FaderNG, SliderNG, NGSl, NGText);
    // The apply function needs no index because LoadNG_SUB works on the whole gate rather than on
    // one field.
    for (int16_t i = 0; i < 3; ++i)
        wire(FaderNG[size_t(i)], NGText[size_t(i)], SliderNG[size_t(i)], &FrmEditSub::NGText_Enter,
             &FrmEditSub::SliderNG_Change, i, [this, current, page] { LoadNG_SUB(current(), page()); });
    makeSwitch(FrameNG, "LabelGateEn", "ShapeGateEn", QStringLiteral("OFF"), 60, 3480, 660, 270, LabelGateEn, ShapeGateEn);
    connect(LabelGateEn, &platform::ClickableLabel::clicked, this, [this] { LabelGateEn_Click(); });

    static const std::array<const char*, 1> loudnessCaptions{"Lo-Boost [%]"};
    static const std::array<int16_t, 1> loudnessMax{MES::kLoudnessSliderMax};
    // Loudness has a single fader but uses the row builder and one-element arrays, so it is wired
    // like the other sections.
    takeColumns(makeFaderRow(Frame4, {"SliderDLF", "DLFSl", "TextDLF", "LabelDLFPar"}, 0, loudnessCaptions, loudnessMax,
                             {540, 660, 600, -60, 2940, 720, 390}),
                0, FaderDLF, SliderDLF, DLFSl, TextDLF);
    wire(FaderDLF[0], TextDLF[0], SliderDLF[0], &FrmEditSub::TextDLF_Enter, &FrmEditSub::SliderDLF_Change, 0,
         [this, current] { LoadDLF_SUB(current()); });
    makeSwitch(Frame4, "LabelDLFEn", "ShapeDLFEn", QStringLiteral("OFF"), 540, 3480, 660, 270, LabelDLFEn, ShapeDLFEn);
    connect(LabelDLFEn, &platform::ClickableLabel::clicked, this, [this] { LabelDLFEn_Click(); });

    static const std::array<std::array<const char*, 6>, 2> cmpCaptions{{
        {"Thr [dBfs]", "Ratio [In:Out]", " Knee  [%]", "Release [ms]", " Attack [ms]", "  Make-up [dB]"},
        {"Thr [dBfs]", "Ratio [In:Out]", " Knee  [%]", "Release [ms]", " Attack [ms]", "Make-up [dB]"},
    }};
    // Both compressors share one set of arrays, the input one at 0 to 5 and the output one at 6 to
    // 11. With s = 1 and f = 3 the index is 9, the output compressor's release.
    for (int s = 0; s < 2; ++s) {
        const auto columns = makeFaderRow(FrameCmp[size_t(s)], {"SliderCmp", "CmpSl", "CmpText", "LabelCmpField"}, s * 6,
                                          cmpCaptions[size_t(s)], FamilyValues::kCompSliderMax, {60, 615, 585, -15, 2925, 615, 390});
        takeColumns(columns, size_t(s) * 6, FaderCmp, SliderCmp, CmpSl, CmpText);
        // The make-up caption of the input compressor is kept in a member so it can be reached
        // later, and it takes an object name of its own in place of the row's.
        if (s == 0) {
            LabelCmpPar[0] = columns[5].caption;
            LabelCmpPar[0]->setObjectName(indexed("LabelCmpPar", 0));
        }
        for (int16_t f = 0; f < 6; ++f) {
            const auto i = int16_t(s * 6 + f);
            wire(FaderCmp[size_t(i)], CmpText[size_t(i)], SliderCmp[size_t(i)], &FrmEditSub::CmpText_Enter,
                 &FrmEditSub::SliderCmp_Change, i, [this, current, page] { LoadCMP_SUB(current(), page()); });
        }
        makeSwitch(FrameCmp[size_t(s)], indexed("LabelCmpEn", s), indexed("ShapeCmpEn", s), QStringLiteral("OFF"), 3060, 30,
                   660, 240, LabelCmpEn[size_t(s)], ShapeCmpEn[size_t(s)]);
        // s is captured by value, so each switch passes on its own compressor number.
        connect(LabelCmpEn[size_t(s)], &platform::ClickableLabel::clicked, this, [this, s] { LabelCmpEn_Click(int16_t(s)); });
    }
    static const std::array<const char*, 3> autoCaptions{"AUTO CMP", "AUTO KNEE", "AUTO MAKEUP"};
    // The auto switches exist for the input compressor only. k is also the bit that
    // LabelAutoCmp_Click flips, so the caption order must match the bit order. The step of 1230
    // leaves a gap of 60 between switches 1170 wide.
    for (int k = 0; k < 3; ++k) {
        makeSwitch(FrameCmp[0], indexed("LabelAutoCmp", k), indexed("ShapeAutoCmp", k),
                   QString::fromLatin1(autoCaptions[size_t(k)]), 60 + k * 1230, 3480, 1170, 270, LabelAutoCmp[size_t(k)],
                   ShapeAutoCmp[size_t(k)]);
        connect(LabelAutoCmp[size_t(k)], &platform::ClickableLabel::clicked, this, [this, k] { LabelAutoCmp_Click(int16_t(k)); });
    }

    static const std::array<const char*, 3> limCaptions{"Thr [dBfs]", "Release [ms]", " Attack [ms]"};
    // The order differs from the gate: here index 1 is the release and 2 the attack. kLimiterBytes
    // in LimText_Enter follows this order.
    takeColumns(makeFaderRow(FrameLim, {"SliderLim", "LimSl", "LimText", "LabelLimField"}, 0, limCaptions,
                             FamilyValues::kLimSliderMax, {60, 660, 600, 0, 2940, 600, 390}),
                0, FaderLim, SliderLim, LimSl, LimText);
    for (int16_t i = 0; i < 3; ++i)
        wire(FaderLim[size_t(i)], LimText[size_t(i)], SliderLim[size_t(i)], &FrmEditSub::LimText_Enter,
             &FrmEditSub::SliderLim_Change, i, [this, current, page] { LoadLIM_SUB(current(), page()); });
    makeSwitch(FrameLim, "LabelLimEn", "ShapeLimEn", QStringLiteral("OFF"), 60, 3480, 660, 270, LabelLimEn, ShapeLimEn);
    connect(LabelLimEn, &platform::ClickableLabel::clicked, this, [this] { LabelLimEn_Click(); });

    static const std::array<const char*, 2> hlimCaptions{"Thr [dBfs]", "Gain [dB]"};
    takeColumns(makeFaderRow(FrameHLim, {"SliderHLim", "HLimSl", "HLimText", "LabelHLimPar"}, 0, hlimCaptions,
                             MES::kHardLimiterSliderMax, {420, 1110, 600, 0, 2940, 600, 390}),
                0, FaderHLim, SliderHLim, HLimSl, HLimText);
    // Unlike the other sections this apply function captures i, because LoadHLIM_SUB sends one
    // field at a time: 0 the threshold, 1 the makeup.
    for (int16_t i = 0; i < 2; ++i)
        wire(FaderHLim[size_t(i)], HLimText[size_t(i)], SliderHLim[size_t(i)], &FrmEditSub::HLimText_Enter,
             &FrmEditSub::SliderHLim_Change, i, [this, i, current, page] { LoadHLIM_SUB(current(), page(), i); });
}

// Sends the gate to the unit itself, then passes it to the linked ones. No values are handed over,
// so the fader or the parameter byte must be up to date before the call. The other Load methods
// work the same way.
void FrmEditSub::LoadNG_SUB(int16_t device, int16_t channel) {
    MES::SendNoiseGate_SUB(device, channel);
    MES::LinkNoiseGate_SUB(device);
}

// The channel chooses the compressor, 0 for the input and 1 for the output, and goes to the linked
// units as well.
void FrmEditSub::LoadCMP_SUB(int16_t device, int16_t channel) {
    MES::SendCompressor_SUB(device, channel);
    MES::LinkCompressor_SUB(device, channel);
}

void FrmEditSub::LoadLIM_SUB(int16_t device, int16_t channel) {
    MES::SendPeakLimiter_SUB(device, channel);
    MES::LinkPeakLimiter_SUB(device, channel);
}

// The field is passed to both calls, so linked units receive the same single field.
void FrmEditSub::LoadHLIM_SUB(int16_t device, int16_t channel, int16_t field) {
    MES::SendHardLimiter_SUB(device, channel, field);
    MES::LinkHardLimiter_SUB(device, channel, field);
}

// There is no channel here: a unit has one loudness setting, whatever page is open.
void FrmEditSub::LoadDLF_SUB(int16_t device) {
    MES::SendLoudnessFilter_SUB(device);
    MES::LinkLoudnessFilter_SUB(device);
}

// The gate's switch is bit 7 of its attack byte. An attack code of 0x14 becomes 0x94 when the gate
// goes off and 0x14 again when it comes back, so the attack time survives.
void FrmEditSub::LabelGateEn_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    toggleOff(params(device)[SubParam::GateAttack]);
    LoadNG_SUB(device, EditState::editPage(device));
}

// The index names the compressor and is also the channel to send, so the switch acts on its own
// compressor and not on the page.
void FrmEditSub::LabelCmpEn_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    // Field 3, the release, carries the compressor's OFF bit.
    toggleOff(params(device)[size_t(MES::compByte(index, 3))]);
    LoadCMP_SUB(device, index);
}

void FrmEditSub::LabelAutoCmp_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    // Each switch has its own bit and leaves the others alone. With 0x01 stored, index 2 flips
    // 0x04 and gives 0x05; a second click returns to 0x01. Here a set bit is not an OFF mark as in
    // toggleOff.
    params(device)[SubParam::InputAutoCompressor] ^= uint8_t(1u << index);
    MES::SendAutoCompressor_SUB(device, index);
    MES::LinkAutoCompressor_SUB(device, 0);
}

// The limiter's OFF bit sits in its release byte. The limiter belongs to the output, hence the
// fixed channel 1.
void FrmEditSub::LabelLimEn_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    toggleOff(params(device)[SubParam::LimiterRelease]);
    LoadLIM_SUB(device, 1);
}

// Switch and boost share one byte: 0x64 turns into 0xE4 when switched off, and the amount is kept.
void FrmEditSub::LabelDLFEn_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    toggleOff(params(device)[SubParam::Loudness]);
    LoadDLF_SUB(device);
}

// The new position is first made the slider's value, since value() is still the old one at this
// moment and LoadNG_SUB would otherwise run against it.
void FrmEditSub::SliderNG_Change(int16_t index) {
    setSliderQuietly(SliderNG[size_t(index)], SliderNG[size_t(index)]->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    if (validDevice(device)) LoadNG_SUB(device, EditState::editPage(device));
}

void FrmEditSub::SliderCmp_Change(int16_t index) {
    setSliderQuietly(SliderCmp[size_t(index)], SliderCmp[size_t(index)]->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    // The open page selects the compressor; the index only names the slider that moved.
    if (validDevice(device)) LoadCMP_SUB(device, EditState::editPage(device));
}

void FrmEditSub::SliderLim_Change(int16_t index) {
    setSliderQuietly(SliderLim[size_t(index)], SliderLim[size_t(index)]->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    // Channel 1 again, whatever page is current.
    if (validDevice(device)) LoadLIM_SUB(device, 1);
}

void FrmEditSub::SliderHLim_Change(int16_t index) {
    setSliderQuietly(SliderHLim[size_t(index)], SliderHLim[size_t(index)]->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    // The slider's index doubles as the field, so only the moved setting is sent.
    if (validDevice(device)) LoadHLIM_SUB(device, 1, index);
}

void FrmEditSub::SliderDLF_Change(int16_t index) {
    setSliderQuietly(SliderDLF[size_t(index)], SliderDLF[size_t(index)]->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    if (validDevice(device)) LoadDLF_SUB(device);
}

// Handles a typed gate value: it is parsed, put on the fader, stored in the parameter byte and
// then sent. The other Enter methods take the same steps in the same order.
void FrmEditSub::NGText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    const int16_t max = FamilyValues::kGateSliderMax[size_t(index)];
    QSlider* slider = SliderNG[size_t(index)];
    // An entry that is not taken ends here, before anything is stored or sent.
    if (!SubEntryKeys::takeFaderEntry(NGText[size_t(index)], slider,
                                      FamilyValues::GateEntry(index, NGText[size_t(index)]->text()), max))
        return;
    // What is typed replaces a code beyond the fader even where it already stands at its end.
    static constexpr std::array<int, 3> kGateBytes{SubParam::GateThreshold, SubParam::GateAttack, SubParam::GateRelease};
    // The fader runs against the code, so with a maximum of 100 a fader at 70 stores 30. The
    // slider is read after takeFaderEntry, which has to place it first. The attack is limited to
    // 0x7F because bit 7 of its byte is the gate switch.
    FamilyValues::storeTyped(params(device)[size_t(kGateBytes[size_t(index)])], max - slider->value(),
                             index == 1 ? 0x7F : 0xFF);
    LoadNG_SUB(device, EditState::editPage(device));
}

// One method serves both compressors: index / 6 gives the compressor and index % 6 the field.
// Index 9 is compressor 1, field 3.
void FrmEditSub::CmpText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 11) return;
    const int field = index % 6;
    const int16_t max = FamilyValues::kCompSliderMax[size_t(field)];
    QSlider* slider = SliderCmp[size_t(index)];
    const QString text = CmpText[size_t(index)]->text();
    // The ratio has a SUB parser of its own; the other fields use the shared one.
    const std::optional<MES::Entry> entry = field == 1 ? MES::RatioEntry_SUB(text) : FamilyValues::CompressorEntry(field, text);
    // entry is dereferenced below, so this return must also cover text that gave no entry.
    if (!SubEntryKeys::takeFaderEntry(CmpText[size_t(index)], slider, entry, max)) return;
    // The code comes from the entry directly, not back from the fader as for the gate. The release
    // keeps to 0x7F, as its bit 7 is the compressor's switch.
    FamilyValues::storeTyped(params(device)[size_t(MES::compByte(int16_t(index / 6), field))], entry->index,
                    field == 3 ? 0x7F : 0xFF);
    LoadCMP_SUB(device, EditState::editPage(device));
}

// Takes a typed peak limiter value: index 0 threshold, 1 release, 2 attack.
void FrmEditSub::LimText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 2) return;
    const int16_t max = FamilyValues::kLimSliderMax[size_t(index)];
    QSlider* slider = SliderLim[size_t(index)];
    if (!SubEntryKeys::takeFaderEntry(LimText[size_t(index)], slider,
                                      FamilyValues::LimiterEntry(index, LimText[size_t(index)]->text()), max))
        return;
    static constexpr std::array<int, 3> kLimiterBytes{SubParam::LimiterThreshold, SubParam::LimiterRelease,
                                                      SubParam::LimiterAttack};
    // Reversed like the gate: the code is the maximum minus the fader. The narrower mask belongs
    // to the release here, the byte that LabelLimEn_Click toggles.
    FamilyValues::storeTyped(params(device)[size_t(kLimiterBytes[size_t(index)])], max - slider->value(),
                             index == 1 ? 0x7F : 0xFF);
    LoadLIM_SUB(device, 1);
}

// Takes the typed threshold (0) or makeup (1) of the hard limiter. The two are parsed and scaled
// differently.
void FrmEditSub::HLimText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    const int16_t max = MES::kHardLimiterSliderMax[size_t(index)];
    QSlider* slider = SliderHLim[size_t(index)];
    const QString text = HLimText[size_t(index)]->text();
    // The makeup is read by the compressor's parser as field 5, the make-up gain there.
    if (!SubEntryKeys::takeFaderEntry(HLimText[size_t(index)], slider,
                                      index == 0 ? MES::HardLimiterEntry_SUB(text) : FamilyValues::CompressorEntry(5, text), max))
        return;
    // The hard limiter's fader stands at its step + 1, the makeup's at the maximum - code.
    FamilyValues::storeTyped(params(device)[size_t(index == 0 ? SubParam::HardLimiter : SubParam::HardLimiterMakeup)],
                             index == 0 ? slider->value() - 1 : max - slider->value());
    LoadHLIM_SUB(device, 1, index);
}

// Takes the typed Lo-Boost; there is one field, so an index other than 0 is refused.
void FrmEditSub::TextDLF_Enter(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index != 0) return;
    QSlider* slider = SliderDLF[0];
    // Lo-Boost takes a whole percent in 0..100 as the knee does.
    const std::optional<MES::Entry> entry = FamilyValues::CompressorEntry(2, TextDLF[0]->text());
    if (!SubEntryKeys::takeFaderEntry(TextDLF[0], slider, entry, MES::kLoudnessSliderMax)) return;
    // Seven bits are enough for the 0 to 100 range, and bit 7 stays apart for the switch that
    // LabelDLFEn_Click flips.
    FamilyValues::storeTyped(params(device)[SubParam::Loudness], entry->index, 0x7F);
    LoadDLF_SUB(device);
}

}  // namespace editor
