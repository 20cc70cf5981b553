/*
 * Connects the layers of the editor by filling the hook tables through which the device model,
 * transport, graphs and service code call the windows and tiles above them, and returns the
 * program's modules to their start state. installHooks registers the SAT and SUB window ports,
 * then fills the tables of the lower layers, the edit windows and the settings windows. The
 * lambdas keep no window pointer: each call looks up the main window, tile or edit window it
 * needs, so the hooks can be installed before those windows exist. resetAll goes the other way,
 * windows and outside objects first, then the tables and modules they use.
 */
#include "editor/mainwindow/ProgramHooks.h"

#include "editor/aeqlink/ZazCommands.h"
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FactorySecrets.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/GeqTextFile.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/firimport/FormExternalFIRPhase.h"
#include "editor/firimport/FrmImportFdt.h"
#include "editor/firimport/ModImportFdt.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/EqTargetRecord.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/graphs/SubGraphModel.h"
#include "editor/graphs/SubResponses.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupMeters.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/GroupEqGraph.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/FrmPicture.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/mainwindow/WindowLock.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/FrmOutXoverMode.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/SatWindowPort.h"
#include "editor/sat/XoverModeCurves.h"
#include "editor/sat/ZazStart.h"
#include "editor/services/FrmBackup.h"
#include "editor/services/FrmPwd.h"
#include "editor/services/FrmRestore.h"
#include "editor/services/FrmStore.h"
#include "editor/services/FrmVersion.h"
#include "editor/services/FwUpdateDemo.h"
#include "editor/services/ModBackup.h"
#include "editor/services/ModProject.h"
#include "editor/settings/SettingsWindows.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/ModEditSubView.h"
#include "editor/sub/SubWindowPort.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/FrmSearch.h"
#include "editor/transport/ModAnnounce.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <algorithm>

namespace editor {
namespace {

// Read anew on every call, and it may be null. A hook that goes on to use a member of the main
// window tests the result first and does nothing without it.
MDIFrmMain* mainWindow() { return MainWindowState::state().MainWindow; }

// Dialogs opened from an edit window belong to it: it stays above the main window while they are
// open and has the focus back when they close.
QWidget* dialogOwner() {
    // An edit window that exists but is hidden does not count; the dialog then belongs to the main
    // window, since a hidden owner could not keep it in front.
    QWidget* edit = EditState::windowOf(EditState::state().CurrentDevice);
    if (edit && edit->isVisible()) return edit;
    return mainWindow();
}

// Tiles are numbered from 1 to kMaxDevices. Any other number, such as 0 or -1, gives null before
// the table is indexed, so callers need to test just the pointer.
FrmDevice* tileOf(int16_t device) {
    return device >= 1 && device <= kMaxDevices ? MainWindowState::state().DeviceTiles[size_t(device)].data() : nullptr;
}

// The device model and the device link reach the response code and the windows above them.
void installLowerLayerHooks() {
    ModBlockTransfer::installDeviceModelHooks();
    // Picks the taps by output and kind. Output 0 is the input stage with two FIRs, chosen by kind
    // 0 or 1; outputs 1 and 2 have one each, stored from index 0, so output 2 reads
    // OutputFirTaps[device][1]. Any other combination is ignored.
    ModFirTransfer::hooks().ComputeFirResponse = [](int16_t device, int16_t output, int16_t kind) {
        auto& taps = FirTaps::state();
        // The size of InputFirTaps also guards the access to OutputFirTaps below, so the two
        // tables must keep the same number of devices.
        if (device < 1 || size_t(device) >= taps.InputFirTaps.size()) return;
        if (output == 0 && (kind == 0 || kind == 1))
            graphs::ComputeFirResponse(device, 0, kind, taps.InputFirTaps[size_t(device)][size_t(kind)]);
        else if (output == 1 || output == 2)
            graphs::ComputeFirResponse(device, output, kind, taps.OutputFirTaps[size_t(device)][size_t(output - 1)]);
    };
    auto& model = DeviceImages::hooks();
    // Sets the same four FIRs flat that ComputeFirResponse above can address: kinds 0 and 1 of the
    // input, and one for each of the outputs 1 and 2, which are passed with kind 2. A FIR added to
    // one hook belongs in the other as well.
    model.resetFirTaps = [](int16_t device) {
        graphs::SetFirFlat(device, 0, 0);
        graphs::SetFirFlat(device, 0, 1);
        graphs::SetFirFlat(device, 1, 2);
        graphs::SetFirFlat(device, 2, 2);
    };
    model.resetExternalIrSlots = [](int16_t device) { graphs::ResetExternalIrSlots(device); };
    Devices::hooks().setTileName = [](int16_t device, const QString& name) { Tiles::ShowTileName(device, name); };
    ModTxRx::hooks().PrintDeviceStatus = [](int16_t device) {
        Tiles::PrintDeviceStatus(device);
        // The unit's row in its group window turns with its tile: a lost unit's message holds the
        // meter poll that would otherwise turn it, and the row must not read on-line meanwhile.
        for (int16_t g = 0; g < Groups::kGroupCount; ++g)
            if (Groups::state().ZelvoGroups[size_t(g)].InUse != 0) ModGroups::ShowGroupMemberState(g, device);
    };

    auto& list = DeviceListHooks::hooks();
    list.AssignGridPosition = [](int16_t slot) { DeviceGrid::AssignGridPosition(slot); };
    list.ShowDeviceWindow = [](int16_t slot) { Tiles::ShowDeviceWindow(slot); };
    list.PrintDeviceInfo = [](int16_t slot) { Tiles::PrintDeviceInfo(slot); };
    // Identity and info are two separate prints on the tile, so a refresh has to call both.
    list.RefreshTileIdentity = [](int16_t slot) {
        Tiles::PrintDeviceIdentity(slot);
        Tiles::PrintDeviceInfo(slot);
    };
    // Without a main window the request is dropped and no dialog opens.
    list.ConnectDeviceDialog = [](int16_t slot) {
        if (MDIFrmMain* main = mainWindow()) main->ConnectDeviceDialog(slot);
    };

    auto& update = ModAutoUpdate::hooks();
    update.ShowGuiUpdating = [](bool visible) {
        MDIFrmMain* main = mainWindow();
        if (!main) return;
        main->LabelGuiUpdating->setVisible(visible);
        // setVisible alone leaves the painting to the event loop, which does not run again until
        // the update is over; repaint draws the label at once.
        main->LabelGuiUpdating->repaint();  // the update blocks the window thread until it ends
    };
    update.DesignFirXover = [](int16_t device, int16_t output) { graphs::DesignFirXover(device, output); };
    update.SatOutputPage = [](int16_t device) { return EditState::satOutputPage(device); };
    update.LayoutEditSatByMode = [](int16_t device) { EditSatDisplay::LayoutEditSatByMode(device); };
    update.ShowXoverOutMode_SAT = [](int16_t device, int16_t output) { ModEditSat::ShowXoverOutMode_SAT(device, output); };
    update.IsXoverModeWindowOpen = [](int16_t device) { return XoverModeWindow::isOpenFor(device); };
    update.initFrmOutXoverMode = [](int16_t device) { XoverModeWindow::RefreshForDevice(device); };
    // The result of the notification goes back to the automatic update, so this lambda must keep
    // its return.
    update.NotifyZazProgram = [](int16_t device, int16_t zazKind, uint8_t value) {
        return ZazCommands::NotifyZazProgram(device, zazKind, value);
    };
    ModLinkCopy::hooks().RaiseHardLimiterFloor = [](int16_t device) { ModEditSat::raiseHardLimiterFloor(device); };

    auto& meters = ModVuMeter::hooks();
    meters.LockAllWindows = [](int16_t lock) { LockAllWindows(lock); };
    meters.ShowGroupMemberState = [](int16_t group, int16_t device) { ModGroups::ShowGroupMemberState(group, device); };
    // The range test protects the row index into MeterBytes. The row handed over is the one the
    // meter poll fills from the device's status reply, so the group window draws the last reply
    // and asks the device for nothing itself.
    meters.DrawMeters = [](int16_t group, int16_t device) {
        if (device >= 1 && device <= kMaxDevices)
            GroupMeters::DrawMeters(group, device, ModVuMeter::state().MeterBytes[size_t(device)]);
    };
    // A group whose window does not exist is skipped; the poll need not know which group windows
    // are open.
    meters.InitGUIBridge = [](int16_t group) {
        if (FrmEditZelvoGroup* window = ModGroups::View::windowOf(group)) window->InitGUIBridge(group);
    };
    meters.ShowTilePresence = [](int16_t device, bool hatched) {
        if (FrmDevice* tile = tileOf(device))
            tile->ShapeDevPresence->setFillStyle(hatched ? platform::Shape::Fill::DownwardDiagonal
                                                         : platform::Shape::Fill::Transparent);
    };

    // The room EQ text files of the ROOM EQ page's import and export buttons.
    auto& geq = GeqTextFile::hooks();
    // Shared by the save and open hooks, which differ just in the flag. The dialog starts in the
    // IIR folder below the program folder, and a cancelled dialog gives an empty path, which the
    // caller has to take as no choice.
    const auto chooseGeqFile = [](bool save) {
        platform::FileRequest request;
        request.save = save;
        request.filter = QStringLiteral("file GEQ (*.Txt)|*.txt");
        request.folder = QDir(ServiceWindows::programFolder()).filePath("IIR");
        const auto choice = platform::fileDialogs().show(request);
        return choice ? choice->path : QString();
    };
    // The helper is captured by value because it is a local of this function and is gone by the
    // time a button calls the hook.
    geq.chooseSaveFile = [chooseGeqFile] { return chooseGeqFile(true); };
    geq.chooseOpenFile = [chooseGeqFile] { return chooseGeqFile(false); };
    // Brings one imported band to every place that shows or uses it, in this order: the window's
    // controls, the bypass display, the device, the response curve and the linked devices. The
    // band's bytes must already be in the device's image, since the controls are set from them.
    // The graph is not redrawn here; afterImport does that once for the whole file.
    geq.applyImportedBand = [](int16_t device, int16_t band) {
        if (const auto& view = ModEditSat::peqView(); view.setControls) {
            // Setting the controls raises their change events. With the flag at -1 for this block
            // they are not taken for user input, which would otherwise handle the band a second
            // time while it is being loaded.
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            view.setControls(device, band,
                             PeqBands::peqControlsFromBytes(ModEditSat::peqBandBytes(device, band, 0)));
        }
        ModEditSat::ShowPeqBandBypass_SAT(device, band, 0);
        ModEditSat::SendPeqBand_SAT(device, band, 0);
        graphs::ComputeSatPeqBandResponse(device, band, 0);
        ModEditSat::LinkPeqBand_SAT(device, band, 0);
    };
    // Runs after the bands are in: the responses were computed band by band, so one redraw is
    // enough. The graph is refreshed even when the device has no SAT window to mark.
    geq.afterImport = [](int16_t device) {
        if (FrmEditSat* w = EditSatTables::windowOf(device)) w->SetFaderMarkPeq(10);
        graphs::RefreshGraph(device, 0);
    };

    // The FIR captions: 0 ROOM EQ, 1 PRE X-OVER, 2 the output page shown.
    SmallHelpers::hooks().setFirNameToolTip = [](int16_t device, int16_t label, const QString& text) {
        // Both the window and the single caption can be absent, so each is tested, and the label
        // number is checked against 0..2 before it is used as an index.
        FrmEditSat* w = EditSatTables::windowOf(device);
        if (w && label >= 0 && label <= 2 && w->Label1NameFir[size_t(label)])
            w->Label1NameFir[size_t(label)]->setToolTip(text);
    };
    // Gives -1 when no edit window is open for the device, and also when the open one is not a SAT
    // window, so that the page number of another kind of window is not taken for a SAT page.
    SmallHelpers::hooks().satEditPage = [](int16_t device) -> int16_t {
        if (!EditState::windowOpen(device)) return -1;
        return EditSatTables::windowOf(device) ? EditState::editPage(device) : int16_t(-1);
    };
    // A device number outside the table reads as version 0 instead of indexing past its end.
    FamilyValues::hooks().firmwareVersion = [](int16_t device) {
        const auto& versions = MainWindowState::state().FirmwareVersionNumber;
        return device >= 0 && size_t(device) < versions.size() ? versions[size_t(device)] : 0;
    };
}

// The edit windows reach the main window's menus, tiles and services.
void installEditWindowHooks() {
    auto& edit = EditState::hooks();
    edit.showTileEditPicture = [](int16_t device, bool open) {
        if (FrmDevice* tile = tileOf(device)) tile->ImageEditDev->setPicture(FrmPicture::ImageEdit(open ? 1 : 0));
    };
    edit.GroupRoleCaption = [](int16_t device) { return DeviceGrid::GroupRoleCaption(device); };
    // The two entries act as a choice of one: unit 0 checks the first, unit 1 the second, and any
    // other value leaves both unchecked. The size test comes first because both entries are
    // indexed.
    edit.popupDelayUnitMenu = [](int16_t, int16_t unit, QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main || main->DelayUnitItem.size() < 2) return;
        main->DelayUnitItem[0]->setChecked(unit == 0);
        main->DelayUnitItem[1]->setChecked(unit == 1);
        main->DelayUnitMenu->popup(globalPos);
    };
    edit.shapeMenu = []() -> QMenu* {
        MDIFrmMain* main = mainWindow();
        return main ? main->ShapeEQ : nullptr;
    };
    // The menus are built once in the main window and filled anew for each opening. Items match
    // actions by position: with 3 items for a menu of 5 actions, actions 0 to 2 follow their
    // items, and 3 and 4 are unchecked and hidden.
    edit.popupXoverMenu = [](EditState::XoverMenu menu, const std::vector<EditState::PopupItem>& items,
                             QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main) return;
        // The output mode menu is the starting choice, so a menu kind that neither branch below
        // names ends up here too.
        QMenu* popup = main->XoverOutModeMenu;
        std::vector<QAction*>* actions = &main->XoverOutModeMenuItem;
        if (menu == EditState::XoverMenu::HpLp) {
            popup = main->XoverHpLpMenu;
            actions = &main->XoverHpLpMenuItem;
        } else if (menu == EditState::XoverMenu::FirPar) {
            popup = main->FIRParMenu;
            actions = &main->FIRParMenuItem;
        }
        for (size_t i = 0; i < actions->size(); ++i) {
            QAction* item = (*actions)[i];
            const bool listed = i < items.size();
            // An empty caption means that the action keeps the text it has, so a caller can change
            // checks and visibility alone.
            if (listed && !items[i].caption.isEmpty()) item->setText(items[i].caption);
            item->setCheckable(true);
            item->setChecked(listed && items[i].checked);
            item->setVisible(listed && items[i].visible);
        }
        popup->popup(globalPos);
    };
    // The window belongs to the edit window that opened it, which stays above the main window.
    edit.importExternalIr = [](int16_t device, int16_t slot) {
        QWidget* owner = EditState::windowOf(device);
        firimport::FrmImportFdt::showModal(device, slot, owner && owner->isVisible() ? owner : mainWindow());
    };
    // The entry whose index equals checked gets the mark and the others lose theirs; a value
    // outside the menu, such as -1, leaves it without a mark.
    firimport::ModImportFdt::hooks().popupSmoothingMenu = [](int16_t checked, QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main) return;
        for (size_t i = 0; i < main->SmoothingMenuItem.size(); ++i) {
            main->SmoothingMenuItem[i]->setCheckable(true);
            main->SmoothingMenuItem[i]->setChecked(int(i) == checked);
        }
        main->SmoothingMenu->popup(globalPos);
    };

    // The group code reaches the main window's device list and the edit windows.
    auto& groups = ModGroups::hooks();
    // An item that is not visible hides its action but keeps its place, so the index of the chosen
    // action is still the index in the caller's list. With items 0 and 2 visible, actions 0 and 2
    // are shown and action 1 is hidden.
    groups.popupDeviceList = [](const std::vector<EditState::PopupItem>& items, QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main) return;
        for (size_t i = 0; i < main->DeviceListMenuItem.size(); ++i) {
            QAction* item = main->DeviceListMenuItem[i];
            const bool listed = i < items.size() && items[i].visible;
            if (listed) item->setText(items[i].caption);
            item->setCheckable(true);
            // The actions are reused, so a check left from an earlier choice has to be cleared.
            item->setChecked(false);
            item->setVisible(listed);
        }
        main->DeviceListMenu->popup(globalPos);
    };
    groups.UpdateGroupCaptions = [] { EditWindows::UpdateGroupCaptions(); };
    groups.OpenEditWindow = [](int16_t device) { EditWindows::OpenEditWindow(device); };
    groups.ownerWindow = [] { return static_cast<QWidget*>(mainWindow()); };
    groups.popupDelayUnitMenu = [](int16_t, int16_t unit, QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main || main->DelayUnitItem.size() < 2) return;
        main->DelayUnitItem[0]->setChecked(unit == 0);
        main->DelayUnitItem[1]->setChecked(unit == 1);
        // The flag must stay at -1 for as long as the menu is open. That is why this hook uses
        // exec, which returns when the menu has closed; popup, as in the edit window's hook,
        // returns at once and would end the scope with the menu still showing.
        platform::FlagScope active(ModGroups::windowState().GroupPopupActive, -1);
        main->DelayUnitMenu->exec(globalPos);
    };
    groups.popupPresetMenu = [](bool save, QPoint globalPos) {
        if (MDIFrmMain* main = mainWindow()) (save ? main->SaveGrpEQMenu : main->PresetGroupPEQMenu)->popup(globalPos);
    };
    // The SAT window's input gain and mute reach the group windows that hold the device.
    FamilyValues::hooks().paintGroupGain = [](int16_t group, int16_t role, int16_t position, const QString& text) {
        ModGroups::View::setFader(group, role, position, text);
    };
    FamilyValues::hooks().refreshGroupMuteState = [] { ModGroups::RefreshGroupMuteState(); };
    groups.ShowMute_SUB = ModEditSub::ShowMute_SUB;
    // The hook passes three arguments, but SendStoredGain_SUB takes just the device and the
    // channel, so the third is dropped.
    groups.SendGain_SUB = [](int16_t device, int16_t channel, int16_t) { ModEditSub::SendStoredGain_SUB(device, channel); };
    groups.ShowGroupMute_SUB = ModEditSub::ShowGroupMute_SUB;

    // The import hook installed earlier asks for the PEQ view at the time of the import, so it
    // finds this one although it is set later.
    ModEditSat::installWindowPeqView();
    // Null tells the graph code that the device has no SAT window, and so no graph to draw on;
    // subGraphFor does the same for SUB windows.
    graphs::satGraphHooks().graphFor = [](int16_t device) -> graphs::SatGraph* {
        FrmEditSat* w = EditSatTables::windowOf(device);
        return w ? w->Graph : nullptr;
    };
    graphs::satGraphHooks().subGraphFor = [](int16_t device) -> graphs::SatGraph* {
        FrmEditSub* w = ModEditSub::View::windowOf(device);
        return w ? w->Graph : nullptr;
    };

    // The SAT window's button bar, FIR menu and ZAZ button.
    auto& services = ServiceWindows::hooks();
    services.PrintDeviceIdentity = [](int16_t device) { Tiles::PrintDeviceIdentity(device); };
    // A thick border of 5 marks the tile while identify is on, and 1 brings back the thin one. The
    // fill of the same shape belongs to ShowTilePresence, so the two signals do not disturb each
    // other.
    services.showTileIdentify = [](int16_t device, bool on) {
        if (FrmDevice* tile = tileOf(device)) tile->ShapeDevPresence->setBorderWidth(on ? 5 : 1);
    };
    services.popupFirMenu = [](QPoint globalPos, bool wizardItem) {
        MDIFrmMain* main = mainWindow();
        if (!main || !main->FIRMenu) return;
        // Set on each opening, whether shown or hidden, because the menu keeps the state of its
        // last use.
        main->MenuFIRItem[0]->setVisible(wizardItem);
        main->FIRMenu->popup(globalPos);
    };
    services.showFirWizard = [] { return firwizard::FrmWizardFIR::showModal(dialogOwner()); };
    services.showFirImportInput = [] { return firimport::FormExternalFIRPhase::showModal(dialogOwner()); };
    // The output is not an argument but is read from FirOutputChannel at the time of the call, so
    // the caller has to set that before it calls this hook.
    services.showFirImportOutput = [] {
        return firimport::FormExternalFIRPhaseOut::showModal(ServiceWindows::state().FirOutputChannel, dialogOwner());
    };
    // The owner is the modal window active at the moment of the call, not the edit window
    // dialogOwner would choose, so the import dialog opens above the dialog it was called from.
    XoverModeWindow::hooks().FormExternalFIRPhaseOut = [](int16_t output) {
        firimport::FormExternalFIRPhaseOut::showModal(output, QApplication::activeModalWidget());
    };
    services.showBackup = [] { return FrmBackup::showModal(dialogOwner()); };
    services.showRestore = [] { return FrmRestore::showModal(dialogOwner()); };
    services.showPwd = [] { return FrmPwd::showModal(dialogOwner()); };
    services.showStore = [] { return FrmStore::showModal(dialogOwner()); };
    services.showFwUpdate = [] {
        const auto& main = MainWindowState::state();
        // The clamp keeps the index within 0..24: a device of -1 reads entry 0 and one of 30 reads
        // entry 24.
        const int16_t device = std::clamp<int16_t>(ServiceWindows::state().FwUpdateDevice, 0, 24);
        // An empty version text is replaced by the offline text in the call below, so the window
        // has a version to show for a device that has reported none.
        const QString version = main.FirmwareVersionText[size_t(device)];
        return FwUpdateDemo::showModal(dialogOwner(), version.isEmpty() ? main.OfflineFirmwareText : version,
                                       main.FwUpdateOverUsb != 0);
    };
    services.showVersion = [] {
        const auto& main = MainWindowState::state();
        // No device may be current, so the number is clamped to 0..24 before it indexes the table.
        // Unlike in showFwUpdate, an empty firmware text is passed on as it is.
        const int16_t device = EditState::state().CurrentDevice;
        return FrmVersion::showModal(dialogOwner(), main.SoftwareVersionText,
                                     main.FirmwareVersionText[size_t(std::clamp<int16_t>(device, 0, 24))]);
    };
    auto& wizard = firwizard::WizardObjects::hooks();
    // The pointer is borrowed from OutsideObjects, which owns the enumerator. It is null before
    // createEnumerator has run and dangles after OutsideObjects::reset, so it should be asked for
    // when needed and not kept.
    wizard.cardLister = []() -> firwizard::CardLister* { return OutsideObjects::state().Enumerator.get(); };
    // Handed out as a shared pointer, so a measurement that holds its copy keeps the sound-card
    // object alive even if OutsideObjects lets go of its own.
    wizard.audio = [] { return OutsideObjects::state().Audio; };
    wizard.screenScale = [] { return MainWindowState::state().DisplayScale; };
    wizard.popupTargetShapeMenu = [](int32_t checked, QPoint globalPos) {
        MDIFrmMain* main = mainWindow();
        if (!main || !main->ShapeEq1) return;
        for (size_t i = 0; i < main->ShapeEqFilter1.size(); ++i) {
            main->ShapeEqFilter1[i]->setCheckable(true);
            main->ShapeEqFilter1[i]->setChecked(int32_t(i) == checked);
        }
        main->ShapeEq1->popup(globalPos);
    };
    // Falls back to the folder of the executable while the main window state has no program
    // folder.
    services.programFolder = [] {
        const QString folder = MainWindowState::state().ProgramFolder;
        return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    };
    services.bridgePort = [] { return MainWindowState::state().ZazPort; };
    services.simulatedRoomCard = [] { return OutsideObjects::settings().simulatedRoomCard; };
    services.bridgeToken = [] {
        // The server exists between startBridge and OutsideObjects::reset, so the pointer is
        // tested before the token is read.
        const auto& server = OutsideObjects::state().BridgeServer;
        return server ? server->token() : QByteArray();
    };
}

}  // namespace

// Has to run before a window or a device link relies on a hook. resetAll takes the ports and hooks
// away again, so a new start after it needs this call once more.
void installHooks() {
    registerEditWindowPort(EditKind::Sat, &satWindowPort());
    registerEditWindowPort(EditKind::Sub, &subWindowPort());
    installLowerLayerHooks();
    installEditWindowHooks();
    SettingsWindows::installHooks();
}

// Puts the program back to its start state in one process. The order matters at the top: windows,
// outside objects, main window state and window ports go before the tables and modules they work
// on. A new module with state or hooks of its own needs a line here, or its old values outlive the
// reset.
void resetAll() {
    // The windows first: closing them may still read the modules' tables.
    SettingsWindows::reset();
    XoverModeWindow::reset();
    EditState::reset();
    // Detaches the link server from its clients' tables and takes the device links out of ModTxRx
    // before it destroys them, so the module resets further down no longer meet a link object that
    // is gone.
    OutsideObjects::reset();
    MainWindowState::reset();
    resetEditWindowPorts();

    Devices::reset();
    // Modules with a separate resetHooks need both calls: reset alone is for their state, and the
    // lambdas from installHooks would stay in place.
    Devices::resetHooks();
    resetGlobals();
    DeviceImages::reset();
    DeviceImages::resetHooks();
    ParamBytes::reset();
    FirTaps::reset();
    TapPacking::reset();
    Groups::reset();
    GeqTextFile::resetHooks();
    SmallHelpers::resetHooks();
    FactorySecrets::reset();

    ModTxRx::reset();
    ModBlockTransfer::reset();
    ModFirTransfer::reset();
    ModAutoUpdate::reset();
    ModLinkCopy::resetHooks();
    ModAnnounce::reset();
    FrmSearchModule::reset();
    DeviceListHooks::resetHooks();

    graphs::resetSatResponses();
    graphs::resetSubResponses();
    graphs::resetPhaseFolding();
    graphs::resetSatGraphHooks();
    graphs::resetGraphRefreshHooks();

    ModEditSat::reset();
    // Removes the view that installWindowPeqView put in place; an import after this finds no
    // setControls and leaves the controls alone.
    ModEditSat::resetPeqView();
    EditSatTables::reset();
    XoverModeCurves::reset();
    ViewStates::reset();
    ServiceWindows::reset();
    ServiceWindows::resetHooks();
    EditSubRefresh::reset();
    ModEditSub::reset();
    ZazStart::reset();
    ZazLinkServer::reset();
    ZazResults::resetHooks();
    firwizard::WizardModule::reset();
    firwizard::WizardObjects::resetHooks();
    firwizard::WizardPages::resetHooks();
    firwizard::EqTargets::reset();
    firimport::ModImportFdt::reset();
    firimport::ModImportFdt::resetHooks();

    ModGroups::reset();
    ModGroupEq::reset();
    GroupEqPresets::reset();
    GroupEqGraph::reset();
    ModSelGroup::reset();
    ModProject::reset();
    ModBackup::reset();
    ConnectSequence::reset();
    // One call covers both the meter rows with the room-EQ lock state and the hooks, so there is
    // no second line for the hooks here.
    ModVuMeter::reset();
    DeviceGrid::reset();
    platform::Locale::reset();
}

}  // namespace editor
