#pragma once
#include "editor/editwindow/XoverColumn.h"

#include <array>
#include <cstdint>
#include <optional>

class QString;

// Where the parameter families meet the controls of a device's SAT edit window. Getters report
// no value and painters do nothing while the device has no edit window. Setting a control from
// here never runs the control's user handler.
namespace editor::ModEditSat::View {

bool hasWindow(int16_t device);

// Input source, noise generator and gate (INPUT page).
void paintInputSource(int16_t device);     // lamps and enables from byte 17
// The second source's caption by model variant: "DANTE" (1, 6), "BLUETOOTH" (2), else hidden.
void showSecondSource(int16_t device, int16_t modelVariant);
void paintNoiseGenerator(int16_t device);  // ON/OFF, WHITE/PINK and the source controls
std::optional<int16_t> noiseLevelUpDown(int16_t device);
void setNoiseLevelUpDown(int16_t device, int16_t code);
void paintNoiseLevelText(int16_t device, int16_t code);
std::optional<std::array<int16_t, 3>> gateSliders(int16_t device);
void setGateSliders(int16_t device, const std::array<int16_t, 3>& positions);
void paintGate(int16_t device);  // texts, knobs and ON/OFF from bytes 26..28

// Compressor sections: section 0 input (elements 0..5), 1 output (6..11).
std::optional<std::array<int16_t, 6>> compressorSliders(int16_t device, int16_t section);
void setCompressorSliders(int16_t device, int16_t section, const std::array<int16_t, 6>& positions);
void paintCompressor(int16_t device, int16_t channel);  // texts, knobs and ON/OFF
void paintAutoSwitch(int16_t device, int16_t section, int16_t k, bool lit);
void setAutoSubSwitchesVisible(int16_t device, int16_t section, bool visible);
void setKneeEnabled(int16_t device, int16_t section, bool enabled);
void setMakeupCaption(int16_t device, int16_t section, const QString& caption);

// Peak limiter (output pages).
std::optional<std::array<int16_t, 3>> limiterSliders(int16_t device);
void setLimiterSliders(int16_t device, const std::array<int16_t, 3>& positions);
void paintLimiter(int16_t device, int16_t channel);

// Gain fader of the page on screen (positions 1..192), its text and knob; the group offset label.
std::optional<int16_t> gainFader(int16_t device);
void setGainFader(int16_t device, int16_t position);
void paintGain(int16_t device, int16_t position, const QString& text);
void paintGroupGainOffset(int16_t device, const std::optional<QString>& caption);  // none: hidden
// Fader of `role` (0 LEFT, 1 RIGHT, 2 SUB) on group g's window.
void paintGroupGain(int16_t group, int16_t role, int16_t position, const QString& text);
void paintMute(int16_t device, bool muted);
void refreshGroupMuteState();
// Polarity switch k (0 input page, 1 output pages).
void paintPolarity(int16_t device, int16_t k, bool inverted);
// Loudness sliders Lo-Boost (0) and Hi-Boost (1), positions 1..101; paintLoudness shows the
// switch, and the percent texts and knobs of the sliders.
std::optional<std::array<int16_t, 2>> loudnessSliders(int16_t device);
void setLoudnessSliders(int16_t device, const std::array<int16_t, 2>& positions);
void paintLoudness(int16_t device, bool off);
// Source gain up-down `source` (codes 0..131) and its dB text.
std::optional<int16_t> sourceGainUpDown(int16_t device, int16_t source);
void setSourceGainUpDown(int16_t device, int16_t source, int16_t code);  // without running its handler
void paintSourceGainText(int16_t device, int16_t source, const QString& text);

// Hard-limiter (control 0) and makeup (control 1) faders of the output page, and the L/H link.
std::optional<int16_t> hardLimiterFader(int16_t device, int16_t control);
void setHardLimiterFader(int16_t device, int16_t control, int16_t position);
void paintHardLimiter(int16_t device, int16_t control, int16_t position, const QString& text);
std::optional<int16_t> lhLinkCheck(int16_t device);  // 1 ticked, 0 not
void setLhLinkCheck(int16_t device, int16_t ticked);  // without running its click handler
// Copies the makeup fader, its text and knob and the L/H link box from one window to another.
void copyMakeupControls(int16_t from, int16_t to, bool withFader);

// Room correction up-down (0..20, fifths of the percentage) and its text on the ROOM EQ page.
std::optional<int16_t> roomCorrectionUpDown(int16_t device);
void setRoomCorrectionUpDown(int16_t device, int16_t value);  // without running its handler
void paintRoomCorrectionText(int16_t device, const QString& text);
// EQ section switch ON/OFF and the band handles of the section's page.
void paintEqBypass(int16_t device, int16_t section, int16_t channel, int16_t page, bool bypassed);

// Delay frame `index` (0 input, 1 the output on screen): whole and fine up-downs, text, captions.
std::optional<std::array<int16_t, 2>> delayUpDowns(int16_t device, int16_t index);
void setDelayUpDowns(int16_t device, int16_t index, int16_t whole, int16_t fine);  // without handlers
void paintDelayText(int16_t device, int16_t index, const QString& text);
void paintDelayGroupOffset(int16_t device, const QString& text);
void paintDelayUnitCaptions(int16_t device, const QString& caption);

// External-IR switch of the page's slot.
void paintExtIr(int16_t device, int16_t slot);

// ---- Crossover: IIR filters, FIR switches, FIR and MIR parameters, the output column ----------

// Frequency box k: 0 output high pass, 1 output low pass, 2 input high pass.
std::optional<QString> xoverFrequencyText(int16_t device, int16_t k);
void setXoverFrequencyText(int16_t device, int16_t k, const QString& text);
void paintXoverSlope(int16_t device, int16_t k, const QString& caption);  // UCComboHpLp(k)
void showLobeAttLabel(int16_t device, int16_t label, bool visible);       // Label1(16) or (29)
// The seven frames of the output page's crossover column, placed at left 0, 4035 twips wide.
void placeXoverFrame(int16_t device, XoverColumn::Frame frame, bool visible, int heightTwips, int topTwips);
void showXoverFrame(int16_t device, XoverColumn::Frame frame, bool visible);
void paintXoverModeCaption(int16_t device, const QString& caption);      // LabelXoverModeFix
void paintXoverTitle(int16_t device, int16_t label, const QString& text);  // Label13(7), (8), (12)
void paintFirEnable(int16_t device, int16_t button, bool on);             // UCBtnFirEn(button)
void paintFirTaps(int16_t device, const QString& caption);
void paintFirWindow(int16_t device, const QString& caption);
void setFirFrequencyText(int16_t device, const QString& text);
std::optional<bool> winAttEnabled(int16_t device);
void setWinAttEnabled(int16_t device, bool enabled);
void setWinAttValues(int16_t device, const QString& text, int16_t value);
void paintMirMinLatency(int16_t device, bool on);
void paintXoverLatencies(int16_t device, const QString& mir, const QString& fir);  // Label1(19), (17)

}  // namespace editor::ModEditSat::View
