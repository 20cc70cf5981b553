/*
 * Fills the callback tables of the device model, the transport code and the meters with functions
 * from the graph, SAT editor and window code, so that the lower modules can call upward without
 * including the upper ones. The lambdas capture nothing and look up tiles, taps and versions when
 * they run, so a tile made after install is still found. A hook must be set before the module that
 * owns it needs it, which is why install belongs to start-up.
 */
#include "editor/mainwindow/LowerLayerHooks.h"

#include "editor/aeqlink/ZazCommands.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "platform/ui/Shape.h"

#include <QLabel>

namespace editor::LowerLayerHooks {
namespace {

// The title bar of the device's open edit window, whichever window class serves the device:
// its title label by name, and the window's own title.
void setEditTitle(int16_t device, const QString& title) {
    // Without an open window there is nothing to retitle. The label is found by its object name,
    // so renaming it in a window class would leave the old text in the title bar while the
    // window's own title still changed.
    QWidget* window = EditWindows::windowOf(device);
    if (!window) return;
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("LabelTitleBar"))) label->setText(title);
    window->setWindowTitle(title);
}

}  // namespace

void install() {
    ModBlockTransfer::installDeviceModelHooks();

    // Output 0 has two tap sets, chosen by kind 0 or 1. Outputs 1 and 2 have one each, stored from
    // index 0, so output 2 reads set 1. Other combinations are ignored, which keeps the indexes
    // inside the arrays.
    ModFirTransfer::hooks().ComputeFirResponse = [](int16_t device, int16_t output, int16_t kind) {
        auto& taps = FirTaps::state();
        if (device < 1 || size_t(device) >= taps.InputFirTaps.size()) return;
        if (output == 0 && (kind == 0 || kind == 1))
            graphs::ComputeFirResponse(device, 0, kind, taps.InputFirTaps[size_t(device)][size_t(kind)]);
        else if (output == 1 || output == 2)
            graphs::ComputeFirResponse(device, output, kind, taps.OutputFirTaps[size_t(device)][size_t(output - 1)]);
    };

    auto& model = DeviceImages::hooks();
    // Covers the same four filters as above: kinds 0 and 1 of output 0, then outputs 1 and 2 with
    // kind 2.
    model.resetFirTaps = [](int16_t device) {
        graphs::SetFirFlat(device, 0, 0);
        graphs::SetFirFlat(device, 0, 1);
        graphs::SetFirFlat(device, 1, 2);
        graphs::SetFirFlat(device, 2, 2);
    };
    model.resetExternalIrSlots = [](int16_t device) { graphs::ResetExternalIrSlots(device); };

    auto& update = ModAutoUpdate::hooks();
    update.ComputeSatGroupEqBandResponse = [](int16_t device, int16_t band) {
        graphs::ComputeSatGroupEqBandResponse(device, band);
    };
    update.SumSatGroupEqResponse = [](int16_t device) { graphs::SumSatGroupEqResponse(device); };
    update.DesignFirXover = [](int16_t device, int16_t output) { graphs::DesignFirXover(device, output); };
    // This hook is served by SyncSatInfo, so a search for the hook's name does not lead to the
    // function that does the work.
    update.SyncNoiseGenerator_SAT = [](int16_t device) { ModEditSat::SyncSatInfo(device); };
    update.SyncSatParams = [](int16_t device) { ModEditSat::SyncSatParams(device); };
    update.ShowInputSource_SAT = [](int16_t device) { ModEditSat::ShowInputSource_SAT(device); };
    update.ShowGroupGainOffset_SAT = [](int16_t device) { ModEditSat::ShowGroupGainOffset_SAT(device); };
    update.SetEditTitle = setEditTitle;
    update.NotifyZazProgram = [](int16_t device, int16_t zazKind, uint8_t value) {
        return ZazCommands::NotifyZazProgram(device, zazKind, value);
    };
    // A device number outside the table reads as version 0.
    ModEditSat::hooks().firmwareVersion = [](int16_t device) {
        const auto& versions = MainWindowState::state().FirmwareVersionNumber;
        return device >= 0 && size_t(device) < versions.size() ? versions[size_t(device)] : 0;
    };
    ModLinkCopy::hooks().SetEditTitle = setEditTitle;

    // A slot without a tile has a null pointer, and the change is then dropped.
    ModVuMeter::hooks().ShowTilePresence = [](int16_t device, bool hatched) {
        if (device < 1 || device > kMaxDevices) return;
        if (FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(device)])
            tile->ShapeDevPresence->setFillStyle(hatched ? platform::Shape::Fill::DownwardDiagonal
                                                         : platform::Shape::Fill::Transparent);
    };

    EditWindows::installHooks();
}

}  // namespace editor::LowerLayerHooks
