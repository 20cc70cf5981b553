#pragma once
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

}  // namespace editor::ModEditSub::View
