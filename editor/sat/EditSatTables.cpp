/*
 * Holds the tables shared by all SAT edit windows and finds a device's window, giving nullptr for
 * one of another class.
 */
#include "editor/sat/EditSatTables.h"

#include "editor/devicemodel/EditState.h"
#include "editor/sat/FrmEditSat.h"

namespace editor::EditSatTables {
namespace {
State g_state;
}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

FrmEditSat* windowOf(int16_t device) { return qobject_cast<FrmEditSat*>(EditState::windowOf(device)); }

}  // namespace editor::EditSatTables
