#pragma once

namespace editor {

class EditWindowPort;

// How the modules below the SUB edit window and the main window's relays reach it.
EditWindowPort& subWindowPort();

}  // namespace editor
