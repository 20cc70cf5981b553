#pragma once
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/editwindow/PeqBands.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace editor {
class FrmEditSub;
}

// Where the SUB sections meet the controls of a device's SUB edit window. Getters report no value
// and painters do nothing while the device has no SUB window. Setting a control from here never
// runs the control's user handler.
namespace editor::ModEditSub::View {

FrmEditSub* windowOf(int16_t device);

// The gain fader (positions 1..192) of the page on screen, its text and knob; the group offset.
std::optional<int16_t> gainFader(int16_t device);
void setGainFader(int16_t device, int16_t position);
void paintGain(int16_t device, int16_t position, const QString& text);
void paintGroupGainOffset(int16_t device, const std::optional<QString>& caption);  // none: hidden
void paintMute(int16_t device, bool muted);
void paintPolarity(int16_t device, bool inverted);

// Delay frame of channel 0 (input) or 1 (output): whole and fine up-downs, text, captions.
std::optional<std::array<int16_t, 2>> delayUpDowns(int16_t device, int16_t channel);
void setDelayUpDowns(int16_t device, int16_t channel, int16_t whole, int16_t fine);
void paintDelayText(int16_t device, int16_t channel, const QString& text);
void paintDelayGroupOffset(int16_t device, const QString& text);
void paintDelayUnitCaptions(int16_t device, const QString& caption);


// Input source and noise generator (outside the pages).
void paintInputSource(int16_t device);     // lamps and enables from byte 17
// The second source's caption by model variant: "DANTE" (1, 6), "BLUETOOTH" (2), else hidden.
void showSecondSource(int16_t device, int16_t modelVariant);
void paintNoiseGenerator(int16_t device);  // ON/OFF, WHITE/PINK and the source controls
std::optional<int16_t> noiseLevelUpDown(int16_t device);
void setNoiseLevelUpDown(int16_t device, int16_t code);
void paintNoiseLevelText(int16_t device, int16_t code);
std::optional<int16_t> sourceGainUpDown(int16_t device, int16_t source);
void setSourceGainUpDown(int16_t device, int16_t source, int16_t code);
void paintSourceGainText(int16_t device, int16_t source, const QString& text);

// Gate (INPUT page).
std::optional<std::array<int16_t, 3>> gateSliders(int16_t device);
void setGateSliders(int16_t device, const std::array<int16_t, 3>& positions);
void paintGate(int16_t device);  // texts, knobs and ON/OFF from the sliders and byte 28

// Compressor of channel 0 (input, elements 0..5) or 1 (output, 6..11) and the input's AUTO switches.
std::optional<std::array<int16_t, 6>> compressorSliders(int16_t device, int16_t channel);
void setCompressorSliders(int16_t device, int16_t channel, const std::array<int16_t, 6>& positions);
void paintCompressor(int16_t device, int16_t channel);
FamilyValues::AutoSwitchDisplay autoSwitchDisplay(int16_t device);

// Peak limiter, hard limiter (field 0) and makeup (field 1) of the OUTPUT page.
std::optional<std::array<int16_t, 3>> limiterSliders(int16_t device);
void setLimiterSliders(int16_t device, const std::array<int16_t, 3>& positions);
void paintLimiter(int16_t device);
std::optional<int16_t> hardLimiterFader(int16_t device, int16_t field);
void setHardLimiterFader(int16_t device, int16_t field, int16_t position);
void paintHardLimiter(int16_t device, int16_t field, int16_t position, const QString& text);

// Loudness Lo-Boost (INPUT page), positions 1..101.
std::optional<int16_t> loudnessSlider(int16_t device);
void setLoudnessSlider(int16_t device, int16_t position);
void paintLoudness(int16_t device);  // text, knob and ON/OFF from the slider and byte 29

// Pass filter f (0 output high-pass, 1 output low-pass, 2 input high-pass): the combo's slope
// (-1 while it shows none) and the field's text.
struct HpLpControls {
    int16_t type = 0;
    QString frequencyText;
};
std::optional<HpLpControls> hpLpControls(int16_t device, int16_t filter);
void setHpLpControls(int16_t device, int16_t filter, const HpLpControls& controls);
void paintHpLpFrequency(int16_t device, int16_t filter, const QString& text);

// The band controls of the device's window.
PeqBands::PeqView& peqView();
// The EQ switch of page index: "ON" lit, "OFF" grey.
void paintEqBypass(int16_t device, int16_t index, bool bypassed);
// The page's band handles shown while its cursor is on and its EQ is not bypassed, then fitted.
void updateCursorView(int16_t device, int16_t page);

}  // namespace editor::ModEditSub::View
