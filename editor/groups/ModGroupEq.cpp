#include "editor/groups/ModGroupEq.h"

namespace editor::ModGroupEq {

void DrawGroupGraph(int16_t) {}
void RefreshGroupEqBypass(int16_t) {}
void ShowGroupEqBands(int16_t) {}
void RedrawGroupGraph(int16_t) {}
void LoadGCursorGrp(int16_t) {}

}  // namespace editor::ModGroupEq
