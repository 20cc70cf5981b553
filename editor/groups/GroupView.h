#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace editor {
class FrmEditZelvoGroup;
}

// What the group procedures show on a group's window and read back from it. Without a window
// the getters give nothing and the painters do nothing; a setter never fires a handler.
namespace editor::ModGroups::View {

FrmEditZelvoGroup* windowOf(int16_t group);

void paintLinkButton(int16_t group, int16_t link, bool on);
void paintMute(int16_t group, int16_t state);  // 0 off, 1 muted, 2 members differ
// Fader i: the slider's position 1..192, the knob at it, the level's text.
std::optional<int16_t> faderPosition(int16_t group, int16_t fader);
void setFader(int16_t group, int16_t fader, int16_t position, const QString& text);
// Delay tab t: whole milliseconds and 1/48 ms steps as the up-downs hold them.
struct Delay {
    int16_t coarse = 0;
    int16_t fine = 0;
};
std::optional<Delay> delay(int16_t group, int16_t tab);
void setDelay(int16_t group, int16_t tab, Delay value);
void paintDelayText(int16_t group, int16_t tab, const QString& text);
void paintDelayTab(int16_t group, int16_t tab);
void paintDelayUnit(int16_t group, const QString& caption);

}  // namespace editor::ModGroups::View
