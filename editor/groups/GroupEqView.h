#pragma once
#include "editor/groups/GroupEqGraph.h"
#include "editor/editwindow/PeqBands.h"

#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

// What the group-EQ procedures show on a group's window and read back from it. Without a window
// the getters give nothing and the painters do nothing; a setter never fires a handler.
namespace editor::ModGroupEq::View {

std::optional<PeqBands::PeqControls> controls(int16_t group, int16_t band);
void setControls(int16_t group, int16_t band, const PeqBands::PeqControls& controls);
void paintBand(int16_t group, int16_t band, const PeqBands::PeqLook& look);
void paintBandBypass(int16_t group, int16_t band, bool bypassed);
enum class Lamp { Lit, Dark, OutOfSync };
// The EQ switch: a caption or lamp without a value stays as it is.
void paintEqSwitch(int16_t group, const std::optional<QString>& caption, std::optional<Lamp> lamp);
void paintEqSub(int16_t group, bool on);
void paintPresetName(int16_t group, const QString& name);  // written only when it changed
// The drawing area's place in the frame that holds it, twips.
std::optional<QRectF> drawingArea(int16_t group);
void setPlot(int16_t group, GroupEqGraph::GroupGraphPlot plot);
void paintCursor(int16_t group, bool on);  // the switch's colour, the handles shown or hidden

}  // namespace editor::ModGroupEq::View
