#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/ModEditSubView.h"

// What a SUB changed itself, taken from the images read back, section by section in the order
// the window shows them; nothing is sent (the automatic update holds SuspendSend).
namespace editor::ModEditSub {

namespace {
using SubHelpers::validDevice;
bool windowOpen(int16_t device) { return Devices::record(device).EditWindowOpen == -1; }
}  // namespace

void SyncSubInfo(int16_t device) {
    if (!validDevice(device) || !windowOpen(device)) return;
    SyncNoiseGenerator_SUB(device);
    SyncNoiseLevel_SUB(device);
}

void SyncSubParams(int16_t device) {
    if (!validDevice(device)) return;
    auto& images = DeviceImages::state();
    auto& live = images.SubParams[size_t(device)];
    const auto& read = images.SubReadback[size_t(device)];
    // The input source has no Sync of its own: the byte is taken here and shown.
    const int source = common::SubParam::InputSource;
    if (live[size_t(source)] != read[size_t(source)]) {
        live[size_t(source)] = read[size_t(source)];
        if (windowOpen(device)) ShowInputSource_SUB(device);
    }
    SyncSourceGain_SUB(device, 0);
    SyncSourceGain_SUB(device, 1);
    SyncGain_SUB(device, 0, 0);
    SyncGain_SUB(device, 1, 0);
    SyncMute_SUB(device, 0);
    SyncPolarity_SUB(device, 0);
    SyncDelay_SUB(device, 0);
    SyncDelay_SUB(device, 1);
    SyncNoiseGate_SUB(device, 0);
    SyncLoudnessFilter_SUB(device);
    SyncFilterSections_SUB(device, 0);
    SyncCompressor_SUB(device, 0);
    SyncAutoCompressor_SUB(device);
    SyncCompressor_SUB(device, 1);
    SyncFilterSections_SUB(device, 1);
    SyncPeakLimiter_SUB(device, 1);
    SyncHardLimiter_SUB(device, 1, 0);
    SyncHardLimiter_SUB(device, 1, 1);
    live = read;
}

}  // namespace editor::ModEditSub
