#pragma once
#include "editor/devicemodel/EditWindowPort.h"

// The SAT edit window as the modules below it and the main window's relays reach it, for every
// SAT kind; registered once for EditKind::Sat.
namespace editor {

EditWindowPort& satWindowPort();

}  // namespace editor
