/*
 * Connects the device model, graph and transport layers to the SAT edit windows by filling their
 * hook tables with lambdas, so that those layers can refresh a window without knowing its class.
 * Hooks that touch an edit window take a device number and look the window up when they are
 * called. No window pointer is kept, so windows may open and close between calls. Installing again
 * replaces the earlier hooks.
 */
#include "editor/sat/EditSatHooks.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatServices.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/EditViewState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/FrmOutXoverMode.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/FileDialogs.h"

#include <QDir>

#include <QLabel>

namespace editor {

void installEditSatHooks(std::function<void(int16_t device, const QString& title)> setTitle) {
    ModEditSat::installWindowPeqView();
    graphs::satGraphHooks().graphFor = [](int16_t device) -> graphs::SatGraph* {
        FrmEditSat* w = EditSatTables::windowOf(device);
        return w ? w->Graph : nullptr;
    };

    auto& transfer = ModBlockTransfer::hooks();
    transfer.RefreshInputSide_SAT = [](int16_t device) { EditSatRefresh::RefreshInputSide_SAT(device); };
    transfer.RefreshOutputSide_SAT = [](int16_t device) { EditSatRefresh::RefreshOutputSide_SAT(device); };

    auto& update = ModAutoUpdate::hooks();
    update.EditPage = [](int16_t device) { return EditSatTables::editPage(device); };
    update.RefreshGraph = [](int16_t device, int16_t channel) { graphs::RefreshGraph(device, channel); };
    // Copied here and again into the link hooks, so whatever setTitle captures must live as long
    // as both tables use it.
    update.SetEditTitle = setTitle;
    update.IsAdministratorLoggedIn = [](int16_t device) { return ViewStates::UserLevel(device) == 1; };
    // The GUI lock also decides which frames are locked, so the lock label and the layout by user
    // level are refreshed together.
    update.ShowGuiLock_SAT = [](int16_t device) {
        EditSatDisplay::ShowGuiLock_SAT(device);
        EditSatDisplay::ApplyUserLevel_SAT(device);
    };
    update.ShowPanelLock_SAT = [](int16_t device) { EditSatDisplay::ShowPanelLock_SAT(device); };
    update.LayoutEditSatByMode = [](int16_t device) { EditSatDisplay::LayoutEditSatByMode(device); };
    update.ShowXoverOutMode_SAT = [](int16_t device, int16_t output) { ModEditSat::ShowXoverOutMode_SAT(device, output); };
    // Crossover-mode window.
    update.IsXoverModeWindowOpen = [](int16_t device) { return XoverModeWindow::isOpenFor(device); };
    update.initFrmOutXoverMode = [](int16_t device) { XoverModeWindow::RefreshForDevice(device); };

    auto& link = ModLinkCopy::hooks();
    link.EditChannel = [](int16_t device) { return EditSatTables::editChannel(device); };
    link.RefreshGraph = [](int16_t device, int16_t channel) { graphs::RefreshGraph(device, channel); };
    link.SetEditTitle = setTitle;
    link.RaiseHardLimiterFloor = [](int16_t device) { ModEditSat::raiseHardLimiterFloor(device); };

    EditSatDisplay::hooks().ShowHardLimiter_SAT = [](int16_t device, int16_t channel) {
        ModEditSat::ShowHardLimiter_SAT(device, channel);
    };

    // The room EQ text files of the ROOM EQ page's import and export buttons.
    auto& geq = GeqTextFile::hooks();
    // Saving and opening share one dialog setup, and a cancelled dialog gives an empty path. The
    // lambda captures nothing and is copied into both hooks, so it stays valid after this function
    // returns.
    const auto chooseGeqFile = [](bool save) {
        platform::FileRequest request;
        request.save = save;
        request.filter = QStringLiteral("file GEQ (*.Txt)|*.txt");
        request.folder = QDir(EditSatServices::programFolder()).filePath("IIR");
        const auto choice = platform::fileDialogs().show(request);
        return choice ? choice->path : QString();
    };
    geq.chooseSaveFile = [chooseGeqFile] { return chooseGeqFile(true); };
    geq.chooseOpenFile = [chooseGeqFile] { return chooseGeqFile(false); };
    // The band's bytes must already hold the imported values, since the controls are filled from
    // them. Linking comes last, once the band itself has been shown, sent and recomputed.
    geq.applyImportedBand = [](int16_t device, int16_t band) {
        if (const auto& view = ModEditSat::peqView(); view.setControls) {
            // Filling the controls could raise their change events, so these are suppressed for
            // this call only; the scope ends before the band is sent below.
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            view.setControls(device, band,
                             ModEditSat::peqControlsFromBytes(ModEditSat::peqBandBytes(device, band, 0)));
        }
        ModEditSat::ShowPeqBandBypass_SAT(device, band, 0);
        ModEditSat::SendPeqBand_SAT(device, band, 0);
        graphs::ComputeSatPeqBandResponse(device, band, 0);
        ModEditSat::LinkPeqBand_SAT(device, band, 0);
    };
    // applyImportedBand leaves out the knob pictures and the graph redraw, so both are brought up
    // to date here, without a repaint for each band.
    geq.afterImport = [](int16_t device) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->SetFaderMarkPeq(10);
        graphs::RefreshGraph(device, 0);
    };

    // The FIR captions: 0 ROOM EQ, 1 PRE X-OVER, 2 the output page shown.
    SmallHelpers::hooks().setFirNameToolTip = [](int16_t device, int16_t label, const QString& text) {
        // A label outside 0 to 2, a device without a SAT window and a caption that was not created
        // are all passed over.
        FrmEditSat* w = EditSatTables::windowOf(device);
        if (w && label >= 0 && label <= 2 && w->Label1NameFir[size_t(label)])
            w->Label1NameFir[size_t(label)]->setToolTip(text);
    };
    SmallHelpers::hooks().satEditPage = [](int16_t device) -> int16_t {
        // The range test comes first because the number selects a device record. The result -1
        // covers a bad number, a window not marked open (the flag uses -1 for true) and a window
        // that is not a SAT one.
        if (device < 1 || device > kMaxDevices || Devices::record(device).EditWindowOpen != -1) return -1;
        return EditSatTables::windowOf(device) ? EditSatTables::editPage(device) : int16_t(-1);
    };
}

}  // namespace editor
