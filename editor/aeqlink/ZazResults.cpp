#include "editor/aeqlink/ZazResults.h"

namespace editor::ZazResults {
namespace {

Hooks defaults() {
    Hooks h;
    h.SetZazIirBypass = [](int16_t, int16_t, uint8_t) { return false; };
    h.SetZazFirBypass = [](int16_t, int16_t, uint8_t) { return false; };
    h.ApplyZazPeqBands = [](int16_t, int16_t, std::span<const uint8_t>) { return false; };
    h.ApplyZazFirTaps = [](int16_t, int16_t, std::span<const uint8_t>) { return false; };
    return h;
}

Hooks g_hooks = defaults();

}  // namespace

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = defaults(); }

}  // namespace editor::ZazResults
