/*
 * Connects the band code's PeqView hooks and the EQ bypass painting to the SAT edit windows,
 * finding the window by device number at each call.
 */
#include "editor/sat/ModEditSatPeq.h"

#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSatView.h"

// The band procedures and the EQ section switches meet the edit window's controls here; a
// device without a window reads nothing and shows nothing.
namespace editor::ModEditSat {

void installWindowPeqView() {
    // Fills the one shared view, so resetPeqView drops these hooks until this runs again. They
    // capture nothing, so windows may open or close after installation.
    PeqView& view = peqView();
    view.controls = [](int16_t device, int16_t band) -> std::optional<PeqControls> {
        const FrmEditSat* w = EditSatTables::windowOf(device);
        return w ? w->peqControls(band) : std::nullopt;
    };
    view.setControls = [](int16_t device, int16_t band, const PeqControls& controls) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->setPeqControls(band, controls);
    };
    view.paint = [](int16_t device, int16_t band, const PeqLook& look) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->paintPeqBand(band, look);
    };
    view.paintBypass = [](int16_t device, int16_t band, bool bypassed) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->paintPeqBandBypass(band, bypassed);
    };
    view.handleScale = [](int16_t device) {
        FrmEditSat* w = EditSatTables::windowOf(device);
        return w ? w->handleScale() : graphs::GraphScale{};
    };
}

namespace View {

// ShowEqBypass_SAT chooses the page: sections 0, 1 and 2 go to pages 0, 3 and 4, while section 3
// uses its channel, so output 2 paints on page 2.
void paintEqBypass(int16_t device, int16_t section, int16_t channel, int16_t page, bool bypassed) {
    if (FrmEditSat* w = EditSatTables::windowOf(device)) w->paintEqSection(section, channel, page, bypassed);
}

}  // namespace View
}  // namespace editor::ModEditSat
