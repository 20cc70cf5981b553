#include "editor/sat/EditSatServices.h"

#include <QCoreApplication>

namespace editor::EditSatServices {
namespace {
State g_state;
Hooks g_hooks;
}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }
Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

QString programFolder() {
    if (g_hooks.programFolder) return g_hooks.programFolder();
    return QCoreApplication::applicationDirPath();
}

}  // namespace editor::EditSatServices
