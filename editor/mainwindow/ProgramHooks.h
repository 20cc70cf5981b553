#pragma once

// Every hook of the program in one place: the lower layers' calls to the windows above them and
// the windows' calls to the main window, and each kind's edit-window port. The main window's
// load installs them once; a test puts the whole program back as at start with resetAll().
namespace editor {

void installHooks();
// Every module's state and hooks as at start, every window closed; the installed transport and
// USB links stay.
void resetAll();

}  // namespace editor
