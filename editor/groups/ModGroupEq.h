#pragma once
#include <cstdint>

// The group EQ's part of filling a group window. The group EQ frame (its switch, five bands,
// graph and handles) comes with its own code, which fills these in; until then the window
// shows no EQ controls and these do nothing.
namespace editor::ModGroupEq {

void DrawGroupGraph(int16_t group);        // the graph's frame, before the window is filled
void RefreshGroupEqBypass(int16_t group);  // the EQ switch, marked when a member differs
void ShowGroupEqBands(int16_t group);      // the five bands' controls and their responses
void RedrawGroupGraph(int16_t group);
void LoadGCursorGrp(int16_t group);        // the band handles shown or hidden

}  // namespace editor::ModGroupEq
