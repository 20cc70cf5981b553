#include "editor/sat/ModEditSatView.h"

#include <QString>

// The window has no controls for these families yet: nothing to read or paint, so their Send
// procedures take the stored bytes and the window shows nothing of them.
namespace editor::ModEditSat::View {

void paintEqBypass(int16_t, int16_t, int16_t, int16_t, bool) {}

}  // namespace editor::ModEditSat::View
