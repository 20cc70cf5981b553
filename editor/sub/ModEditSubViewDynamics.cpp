// The SUB window's input source, noise generator and dynamics controls, as the SUB sections
// show and read them.
#include "editor/sub/ModEditSubView.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace editor::ModEditSub::View {

namespace {
namespace SubParam = common::SubParam;
namespace Info = common::Info;
using FamilyControls::faderPositionsOf;
using FamilyControls::setFaderQuietly;
using FamilyControls::showOnOff;
using platform::setEnabledIfChanged;
using platform::setTextIfChanged;

// The device number is used as the array index as it stands, with no range check. The painters
// below look up the window first and return without one, so the images are read only for a device
// that has a SUB window; keep that order.
const auto& params(int16_t device) { return DeviceImages::state().SubParams[size_t(device)]; }
const auto& info(int16_t device) { return DeviceImages::state().SubInfoBlocks[size_t(device)]; }
// Bit 0 is the lowest. With byte 0x85, bits 0, 2 and 7 read true and the others false.
bool bit(uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }
bool validSource(int16_t source) { return source == 0 || source == 1; }

void lamp(platform::Shape* shape, bool on) { platform::showSwitchLook(shape, on); }

// Texts are repainted at once, so a drag shows every step it sends.
void showText(QLineEdit* box, const QString& text) {
    // Setting a line edit's text moves its cursor to the end and drops the selection, so an
    // unchanged text is left alone.
    if (box->text() == text) return;
    box->setText(text);
    box->repaint();
}

// The text of each fader from its position, and its knob in place.
template <size_t N>
void paintFaders(const std::array<platform::KnobFader*, N>& faders, const std::array<QLineEdit*, N>& texts, size_t first,
                 size_t count, const std::function<QString(size_t field, int index)>& text,
                 const std::array<int16_t, N>& maxima) {
    // `first` selects the run of faders, while `text` gets the field number counted from zero
    // within that run. With first 6, f = 2 reads element 8 of the faders, texts and maxima and
    // asks for the text of field 2. The index runs against the slider: with a maximum of 100, a
    // slider at 100 gives index 0 and one at 30 gives index 70.
    for (size_t f = 0; f < count; ++f) {
        platform::KnobFader* fader = faders[first + f];
        showText(texts[first + f], text(f, maxima[first + f] - fader->Slider->value()));
        fader->placeKnob();
    }
}

}  // namespace

// Both sources are painted from one byte and tested independently, so the byte decides whether
// one, both or neither shows as selected.
void paintInputSource(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    const uint8_t source = params(device)[SubParam::InputSource];
    // Each source: its lamp, and while it is selected its LEFT/RIGHT lamps and enabled controls.
    const std::array<std::array<platform::Shape*, 2>, 2> lr{w->ShapeAnalogLR, w->ShapeDanteLR};
    const std::array<std::array<platform::ClickableLabel*, 2>, 2> lrLabels{w->LabelAnalogLR, w->LabelDanteLR};
    for (size_t k = 0; k < 2; ++k) {
        // Source 0 uses bits 0 to 2 and source 1 bits 3 to 5: selected first, then its two channel
        // lamps. Byte 0x0B has bits 0, 1 and 3 set, so source 0 is selected with its first channel
        // lamp lit, and source 1 is selected with both channel lamps dark.
        const int first = k == 0 ? 0 : 3;
        const bool selected = bit(source, first);
        lamp(w->ShapeInpSource[k], selected);
        for (size_t c = 0; c < 2; ++c) {
            // Channel bits can stay set in the byte while their source is not selected, so the
            // lamp needs both conditions.
            lamp(lr[k][c], selected && bit(source, first + 1 + int(c)));
            setEnabledIfChanged(lrLabels[k][c], selected);
        }
        setEnabledIfChanged(w->TextGainSrc[k], selected);
        w->UpDownGainSrc[k]->Enabled(selected);
    }
}

void showSecondSource(int16_t device, int16_t modelVariant) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    const bool dante = modelVariant == 1 || modelVariant == 6;
    const bool shown = dante || modelVariant == 2;
    // For a variant without a second source the caption is not rewritten; the label is merely
    // hidden with the rest of its group and gets a fitting text when it is next shown.
    if (shown) setTextIfChanged(w->LabelInpSourceFix[1], dante ? QStringLiteral("DANTE") : QStringLiteral("BLUETOOTH"));
    for (QWidget* c : std::initializer_list<QWidget*>{w->LabelInpSource[1], w->LabelInpSourceFix[1], w->ShapeInpSource[1],
                                                      w->LabelDanteLR[0], w->LabelDanteLR[1], w->ShapeDanteLR[0],
                                                      w->ShapeDanteLR[1], w->Label1[13], w->TextGainSrc[1],
                                                      w->UpDownGainSrc[1]})
        platform::setVisibleIfChanged(c, shown);
}

// The part common to both states comes first, then the two states part. With the generator off,
// the source controls are left to ShowInputSource_SUB; with it on, they are darkened and disabled
// here.
void paintNoiseGenerator(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    const bool on = noiseGeneratorOn(device);
    showOnOff(w->LabelNoiseGenEnable, w->ShapeNoiseGenEnable, on);
    for (size_t i = 0; i < 2; ++i) {
        // paintInputSource does not touch the enabling of these source labels, so it has to be set
        // here for both states of the generator.
        setEnabledIfChanged(w->LabelInpSource[i], !on);
        setEnabledIfChanged(w->LabelInpSourceFix[i], !on);
        setEnabledIfChanged(w->LabelOptionNoiseGenType[i], on);
    }
    // With the generator off neither type lamp is lit, whatever type the info block holds.
    if (!on) {
        lamp(w->ShapeOptionNoiseGenType[0], false);
        lamp(w->ShapeOptionNoiseGenType[1], false);
        ShowInputSource_SUB(device);
        return;
    }
    // While the generator plays, no input is shown as chosen and none can be.
    for (size_t i = 0; i < 2; ++i) {
        // Only the display changes here. The input source byte keeps the user's choice, so it can
        // be painted again once the generator stops.
        lamp(w->ShapeInpSource[i], false);
        lamp(w->ShapeAnalogLR[i], false);
        lamp(w->ShapeDanteLR[i], false);
        setEnabledIfChanged(w->LabelAnalogLR[i], false);
        setEnabledIfChanged(w->LabelDanteLR[i], false);
        setEnabledIfChanged(w->TextGainSrc[i], false);
        w->UpDownGainSrc[i]->Enabled(false);
    }
    // Any value other than zero counts as pink.
    const bool pink = info(device)[Info::NoiseType] != 0;
    lamp(w->ShapeOptionNoiseGenType[0], !pink);
    lamp(w->ShapeOptionNoiseGenType[1], pink);
}

std::optional<int16_t> noiseLevelUpDown(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return std::nullopt;
    return w->UpDownNoiseLev->UpDownVal;
}

void setNoiseLevelUpDown(int16_t device, int16_t code) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    // The scope needs a name: an unnamed one would end with its own statement, before the value is
    // set. The flag value -1 is also what the quiet entry fields in SubEntryKeys test for.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownNoiseLev->SetValueClamped(code);
}

void paintNoiseLevelText(int16_t device, int16_t code) {
    // The code is shown 50 lower than it is stored: code 0 reads -50, code 50 reads 0 and code 62
    // reads 12.
    if (FrmEditSub* w = windowOf(device)) showText(w->TextNoiseLev, QString::number(code - 50));
}

std::optional<int16_t> sourceGainUpDown(int16_t device, int16_t source) {
    FrmEditSub* w = windowOf(device);
    // The source is checked before the conversion to size_t, since a negative number would turn
    // into a huge index.
    if (!w || !validSource(source)) return std::nullopt;
    return w->UpDownGainSrc[size_t(source)]->UpDownVal;
}

void setSourceGainUpDown(int16_t device, int16_t source, int16_t code) {
    FrmEditSub* w = windowOf(device);
    if (!w || !validSource(source)) return;
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownGainSrc[size_t(source)]->SetValueClamped(code);
}

void paintSourceGainText(int16_t device, int16_t source, const QString& text) {
    FrmEditSub* w = windowOf(device);
    if (w && validSource(source)) showText(w->TextGainSrc[size_t(source)], text);
}

std::optional<std::array<int16_t, 3>> gateSliders(int16_t device) {
    FrmEditSub* w = windowOf(device);
    return w ? faderPositionsOf(w->FaderNG) : std::nullopt;
}

void setGateSliders(int16_t device, const std::array<int16_t, 3>& positions) {
    // This leaves the value texts alone. paintGate works them out from the slider positions, so it
    // has to run after the faders are set.
    if (FrmEditSub* w = windowOf(device))
        for (size_t k = 0; k < 3; ++k) setFaderQuietly(w->FaderNG[k], positions[k]);
}

void paintGate(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    // Bit 7 of the attack byte is an OFF flag, hence the negation: 0x05 shows ON and 0x85 shows
    // OFF.
    showOnOff(w->LabelGateEn, w->ShapeGateEn, !bit(params(device)[SubParam::GateAttack], 7));
    // The values come from the sliders and not from the parameter record, so during a drag the
    // texts follow the fader even if the record has not been updated yet.
    paintFaders(w->FaderNG, w->NGText, 0, 3,
                [](size_t k, int index) { return FamilyValues::gateText(int16_t(k), index); }, FamilyValues::kGateSliderMax);
}

std::optional<std::array<int16_t, 6>> compressorSliders(int16_t device, int16_t channel) {
    FrmEditSub* w = windowOf(device);
    if (!w || (channel != 0 && channel != 1)) return std::nullopt;
    std::array<int16_t, 6> out{};
    // Both channels share one array of twelve sliders. Channel 1, field 2 is element 1 * 6 + 2 =
    // 8. The channel check above keeps the index within 0 to 11.
    for (size_t f = 0; f < 6; ++f) out[f] = int16_t(w->SliderCmp[size_t(channel) * 6 + f]->value());
    return out;
}

void setCompressorSliders(int16_t device, int16_t channel, const std::array<int16_t, 6>& positions) {
    FrmEditSub* w = windowOf(device);
    if (!w || (channel != 0 && channel != 1)) return;
    for (size_t f = 0; f < 6; ++f) setFaderQuietly(w->FaderCmp[size_t(channel) * 6 + f], positions[f]);
}

void paintCompressor(int16_t device, int16_t channel) {
    FrmEditSub* w = windowOf(device);
    if (!w || (channel != 0 && channel != 1)) return;
    // The channel's ON/OFF state sits in bit 7 of its release byte, set meaning OFF. compByte
    // finds that byte for the channel, so the two compressors switch independently.
    const uint8_t release = params(device)[size_t(compByte(channel, 3))];
    showOnOff(w->LabelCmpEn[size_t(channel)], w->ShapeCmpEn[size_t(channel)], !bit(release, 7));
    std::array<int16_t, 12> maxima{};
    // paintFaders looks up the maximum by the fader's place among all twelve, so the six limits
    // are laid out twice. Element 8, field 2 of the output, gets kCompSliderMax[2].
    for (size_t i = 0; i < 12; ++i) maxima[i] = FamilyValues::kCompSliderMax[i % 6];
    paintFaders(w->FaderCmp, w->CmpText, size_t(channel) * 6, 6,
                [](size_t f, int index) { return FamilyValues::compText(int(f), index); }, maxima);
}

// The callbacks hold the device number and not the window, and look the window up again on each
// call. They may therefore outlive the window: once windowOf finds none, a call does nothing.
FamilyValues::AutoSwitchDisplay autoSwitchDisplay(int16_t device) {
    return {.paintSwitch =
                [device](int16_t k, bool lit) {
                    if (FrmEditSub* w = windowOf(device)) lamp(w->ShapeAutoCmp[size_t(k)], lit);
                },
            .showSubSwitches =
                [device](bool visible) {
                    FrmEditSub* w = windowOf(device);
                    if (!w) return;
                    // Starts at 1 because switch 0 stays visible; only the two switches after it
                    // are shown or hidden.
                    for (size_t k = 1; k < 3; ++k) {
                        platform::setVisibleIfChanged(w->LabelAutoCmp[k], visible);
                        platform::setVisibleIfChanged(w->ShapeAutoCmp[k], visible);
                    }
                },
            .enableKnee =
                [device](bool enabled) {
                    FrmEditSub* w = windowOf(device);
                    if (!w) return;
                    // Element 2 is the knee of channel 0, the input compressor. The output's knee
                    // is element 8 and is not affected.
                    setEnabledIfChanged(w->CmpText[2], enabled);
                    setEnabledIfChanged(w->FaderCmp[2], enabled);
                },
            .setMakeupCaption =
                [device](const QString& caption) {
                    if (FrmEditSub* w = windowOf(device)) setTextIfChanged(w->LabelCmpPar[0], caption);
                }};
}

std::optional<std::array<int16_t, 3>> limiterSliders(int16_t device) {
    FrmEditSub* w = windowOf(device);
    return w ? faderPositionsOf(w->FaderLim) : std::nullopt;
}

void setLimiterSliders(int16_t device, const std::array<int16_t, 3>& positions) {
    // As with the gate, the texts do not follow by themselves; paintLimiter has to run afterwards
    // to show the new positions.
    if (FrmEditSub* w = windowOf(device))
        for (size_t k = 0; k < 3; ++k) setFaderQuietly(w->FaderLim[k], positions[k]);
}

void paintLimiter(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    // The limiter keeps its OFF flag in bit 7 of the release byte, so a clear bit shows ON.
    showOnOff(w->LabelLimEn, w->ShapeLimEn, !bit(params(device)[SubParam::LimiterRelease], 7));
    paintFaders(w->FaderLim, w->LimText, 0, 3, [](size_t f, int index) { return FamilyValues::limText(int(f), index); },
                FamilyValues::kLimSliderMax);
}

std::optional<int16_t> hardLimiterFader(int16_t device, int16_t field) {
    FrmEditSub* w = windowOf(device);
    if (!w || (field != 0 && field != 1)) return std::nullopt;
    return int16_t(w->SliderHLim[size_t(field)]->value());
}

void setHardLimiterFader(int16_t device, int16_t field, int16_t position) {
    FrmEditSub* w = windowOf(device);
    if (w && (field == 0 || field == 1)) setFaderQuietly(w->FaderHLim[size_t(field)], position);
}

// Unlike the gate, compressor and limiter painters, this one reads nothing from the sliders. The
// caller supplies position and text, and must make sure that they belong together.
void paintHardLimiter(int16_t device, int16_t field, int16_t position, const QString& text) {
    FrmEditSub* w = windowOf(device);
    if (!w || (field != 0 && field != 1)) return;
    setFaderQuietly(w->FaderHLim[size_t(field)], position);
    showText(w->HLimText[size_t(field)], text);
}

std::optional<int16_t> loudnessSlider(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return std::nullopt;
    return int16_t(w->SliderDLF[0]->value());
}

void setLoudnessSlider(int16_t device, int16_t position) {
    if (FrmEditSub* w = windowOf(device)) setFaderQuietly(w->FaderDLF[0], position);
}

void paintLoudness(int16_t device) {
    FrmEditSub* w = windowOf(device);
    if (!w) return;
    // The switch and the text have different sources: bit 7 of the loudness byte, set meaning OFF,
    // decides the switch, while the number comes from the slider alone.
    showOnOff(w->LabelDLFEn, w->ShapeDLFEn, !bit(params(device)[SubParam::Loudness], 7));
    // The number counts down from the slider's maximum: a slider at the maximum reads 0, and one
    // 20 positions lower reads 20.
    showText(w->TextDLF[0], QString::number(kLoudnessSliderMax - w->SliderDLF[0]->value()));
    w->FaderDLF[0]->placeKnob();
}

}  // namespace editor::ModEditSub::View
