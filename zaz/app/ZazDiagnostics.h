#pragma once

namespace zaz {
class FrmWizZunfeld;
}

// What a test of the whole suite reads of the room-EQ program it had the editor start: with the
// environment variable VORDAL_DIAGNOSTICS naming a folder, the program writes state.txt there
// (its title, page, link state and how often it showed the device information anew) and
// window.png, a picture of its window, whenever these change, and closes its window when a file
// named "close" appears there. Without the variable nothing of this runs.
namespace zaz::ZazDiagnostics {

// Attaches to the started window; nothing when the variable is not set.
void attach(FrmWizZunfeld& window);

}  // namespace zaz::ZazDiagnostics
