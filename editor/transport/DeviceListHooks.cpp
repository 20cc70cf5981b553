/*
 * Keeps one shared set of hooks; resetting restores the do-nothing defaults.
 */
#include "editor/transport/DeviceListHooks.h"

namespace editor::DeviceListHooks {
namespace {
Hooks g_hooks;
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

}  // namespace editor::DeviceListHooks
