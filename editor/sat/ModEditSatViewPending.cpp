#include "editor/sat/ModEditSatView.h"

#include <QString>

// The window has no controls for these families yet: nothing to read or paint, so their Send
// procedures take the stored bytes and the window shows nothing of them.
namespace editor::ModEditSat::View {

std::optional<int16_t> gainFader(int16_t) { return std::nullopt; }
void setGainFader(int16_t, int16_t) {}
void paintGain(int16_t, int16_t, const QString&) {}
void paintGroupGainOffset(int16_t, const std::optional<QString>&) {}
void paintGroupGain(int16_t, int16_t, int16_t, const QString&) {}
void paintMute(int16_t, bool) {}
void refreshGroupMuteState() {}
void paintPolarity(int16_t, int16_t, bool) {}

std::optional<int16_t> roomCorrectionUpDown(int16_t) { return std::nullopt; }
void setRoomCorrectionUpDown(int16_t, int16_t) {}
void paintRoomCorrectionText(int16_t, const QString&) {}
void paintEqBypass(int16_t, int16_t, int16_t, int16_t, bool) {}

}  // namespace editor::ModEditSat::View
