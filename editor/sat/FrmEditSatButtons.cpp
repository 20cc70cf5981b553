#include "editor/sat/FrmEditSat.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"

namespace editor {

void FrmEditSat::createButtonBarHandlers() {
    for (int16_t i = 0; i < int16_t(ImageBtn.size()); ++i) {
        if (!ImageBtn[size_t(i)]) continue;
        connect(ImageBtn[size_t(i)], &platform::ClickableImage::clicked, this, [this, i] { ImageBtn_Click(i); });
    }
}

void FrmEditSat::ImageBtn_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    auto& comm = ModTxRx::state().CommBusy;
    if (SmallHelpers::CountOpenEditWindows() > 5) {
        platform::FlagScope busy(comm[0], -1);
        platform::showMaxWinOpen(globals().LanguageFlag, this);
        return;
    }
    // Announces wait while a service of the bar runs; both flags are back on every way out.
    platform::FlagScope bar(comm[1], -1);
    platform::FlagScope dialogs(comm[0], comm[0]);
    const int16_t device = ModEditSat::state().CurrentDevice;
    switch (index) {
    case 0:
        comm[0] = -1;
        SatProgramFile::LoadProgramFromPC_SAT(device);
        break;
    case 1:
        comm[0] = -1;
        SatProgramFile::SaveProgramToPC_SAT(device);
        break;
    default:
        break;
    }
}

}  // namespace editor
