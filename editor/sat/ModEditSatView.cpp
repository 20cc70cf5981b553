#include "editor/sat/ModEditSatView.h"

#include <QString>

// Until the SAT edit window exists no device has a window: nothing to read or paint.
namespace editor::ModEditSat::View {

bool hasWindow(int16_t) { return false; }
void paintInputSource(int16_t) {}
void paintNoiseGenerator(int16_t) {}
std::optional<int16_t> noiseLevelUpDown(int16_t) { return std::nullopt; }
void setNoiseLevelUpDown(int16_t, int16_t) {}
void paintNoiseLevelText(int16_t, int16_t) {}
std::optional<std::array<int16_t, 3>> gateSliders(int16_t) { return std::nullopt; }
void setGateSliders(int16_t, const std::array<int16_t, 3>&) {}
void paintGate(int16_t) {}
std::optional<std::array<int16_t, 6>> compressorSliders(int16_t, int16_t) { return std::nullopt; }
void setCompressorSliders(int16_t, int16_t, const std::array<int16_t, 6>&) {}
void paintCompressor(int16_t, int16_t) {}
void paintAutoSwitch(int16_t, int16_t, int16_t, bool) {}
void setAutoSubSwitchesVisible(int16_t, int16_t, bool) {}
void setKneeEnabled(int16_t, int16_t, bool) {}
void setMakeupCaption(int16_t, int16_t, const QString&) {}
std::optional<std::array<int16_t, 3>> limiterSliders(int16_t) { return std::nullopt; }
void setLimiterSliders(int16_t, const std::array<int16_t, 3>&) {}
void paintLimiter(int16_t, int16_t) {}
void paintExtIr(int16_t, int16_t) {}

}  // namespace editor::ModEditSat::View
