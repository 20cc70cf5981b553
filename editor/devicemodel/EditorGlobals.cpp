/*
 * Holds the single shared flag set; a reset restores its defaults.
 */
#include "editor/devicemodel/EditorGlobals.h"

namespace editor {
namespace {
EditorGlobals g_globals;
}
EditorGlobals& globals() { return g_globals; }
void resetGlobals() { g_globals = EditorGlobals{}; }
}  // namespace editor
