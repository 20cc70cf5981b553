// The toolbar's sessions and projects: the session combo and menu, saving into a session or as a
// project, uploading the computed correction into the unit, the project menu and the load of a
// stored correction back into every panel and the engine.
#include "zaz/app/FrmWizZunfeld.h"

#include "common/SatParamMap.h"
#include "platform/audio/ZazEngine.h"
#include "platform/base/Rounding.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/app/FrmZAZSettings.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace zaz {

namespace {

namespace S = state;
namespace Z = sessions;
using platform::Buttons;
using platform::Icon;
using ModZAZSession::SaveResult;

Z::fs::path rootOf() { return Z::fs::path(ZazMain::state().ZazRootPath.toStdString()); }

// A menu's entries 1 and up removed, entry 0 kept.
void trimMenu(QMenu* menu, std::vector<QAction*>& items) {
    while (items.size() > 1) {
        menu->removeAction(items.back());
        delete items.back();
        items.pop_back();
    }
}

// Where a pop-up opens: under the left edge of `anchor`, in screen coordinates.
QPoint below(const QWidget* anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height())); }

}  // namespace

void FrmWizZunfeld::wireSessionCommands() {
    SessionMenu = new QMenu(this);
    SessionMenu->setObjectName(QStringLiteral("SessionMenu"));
    SessionMenuItem = {SessionMenu->addAction(QStringLiteral("---"))};
    MenuODM = new QMenu(this);
    MenuODM->setObjectName(QStringLiteral("MenuODM"));
    MenuOdmItem = {MenuODM->addAction(QString())};
    connect(SessionMenu, &QMenu::triggered, this, [this](QAction* chosen) {
        const auto at = std::find(SessionMenuItem.begin(), SessionMenuItem.end(), chosen);
        if (at != SessionMenuItem.end()) SessionMenuItem_Click(int16_t(at - SessionMenuItem.begin()));
    });
    connect(MenuODM, &QMenu::triggered, this, [this](QAction* chosen) {
        const auto at = std::find(MenuOdmItem.begin(), MenuOdmItem.end(), chosen);
        if (at != MenuOdmItem.end()) MenuOdmItem_Click(int16_t(at - MenuOdmItem.begin()));
    });
    for (int i : {1, 2, 3, 4, 6, 7}) {
        ImageBtn[size_t(i)]->setHandCursor(true);
        connect(ImageBtn[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImageBtn_Click(int16_t(i)); });
    }
    connect(UCComboLabelSession, &platform::CaptionFace::Click, this, [this] { UCComboLabelSession_Click(); });
    // The target panels' SAVE buttons keep their curve as a preset under a name the user gives.
    connect(UCLabelSaveTarget, &platform::CaptionFace::Click, this, [this] { showSaveDialog(*this, 0); });
    connect(UCLabelSavePost, &platform::CaptionFace::Click, this, [this] { showSaveDialog(*this, 1); });
}

std::vector<QString> FrmWizZunfeld::FillSessionMenu() {
    trimMenu(SessionMenu, SessionMenuItem);
    std::vector<QString> names;
    for (const std::string& name : Z::sessionNames(rootOf())) names.push_back(QString::fromStdString(name));
    m_sessionNames = names;
    if (names.empty()) {
        UCComboLabelSession->cCaption(QStringLiteral("Add a Session"));
        SessionMenuItem[0]->setText(QString());
        return names;
    }
    SessionMenuItem[0]->setText(names[0]);
    for (size_t i = 1; i < names.size(); ++i) {
        QAction* item = SessionMenu->addAction(names[i]);
        item->setCheckable(true);
        SessionMenuItem.push_back(item);
    }
    SessionMenuItem[0]->setCheckable(true);
    if (m_currentSession > int16_t(names.size()) - 1) m_currentSession = int16_t(names.size() - 1);
    if (m_currentSession < 0) m_currentSession = 0;
    UCComboLabelSession->cCaption(names[size_t(m_currentSession)]);
    return names;
}

void FrmWizZunfeld::setCurrentSession(int16_t index) {
    if (index < 0 || size_t(index) >= m_sessionNames.size()) return;
    m_currentSession = index;
    UCComboLabelSession->cCaption(m_sessionNames[size_t(index)]);
}

void FrmWizZunfeld::renameSessionEntry(int16_t index, const QString& name) {
    if (index < 0 || size_t(index) >= m_sessionNames.size()) return;
    m_sessionNames[size_t(index)] = name;
    UCComboLabelSession->cCaption(name);
    if (UCComboSession) UCComboSession->cCaption(name);
    for (size_t i = 0; i < m_sessionNames.size() && i < SessionMenuItem.size(); ++i)
        SessionMenuItem[i]->setText(m_sessionNames[i]);
}

void FrmWizZunfeld::UCComboLabelSession_Click() {
    if (m_sessionNames.empty()) return;
    for (QAction* item : SessionMenuItem) item->setChecked(false);
    SessionMenuOwner = 0;
    if (size_t(m_currentSession) < SessionMenuItem.size()) SessionMenuItem[size_t(m_currentSession)]->setChecked(true);
    SessionMenu->popup(below(UCComboLabelSession));
}

void FrmWizZunfeld::SessionMenuItem_Click(int16_t index) {
    if (SessionMenuOwner == 0) SessionMenuItemSelect(index);
    else SessionMenuItemSelectListen(index);
}

void FrmWizZunfeld::SessionMenuItemSelect(int16_t index) {
    if (index < 0 || size_t(index) >= m_sessionNames.size()) return;
    const QString& name = m_sessionNames[size_t(index)];
    UCComboLabelSession->cCaption(name);
    if (index != m_currentSession) {
        if (UCComboSession) UCComboSession->cCaption(name);
        Z::ListenSelection& listen = Z::listenSelection();
        const int16_t last = Z::listFiles(Z::fs::path(ModZAZSession::sessionFolder(name).toStdString()), "*.zaz",
                                          listen.ListenFileNames);
        if (last >= 0 && GridTabSession) {
            GridTabSession->RemoveAllRow();
            for (int16_t k = 0; k <= last; ++k)
                GridTabSession->AddAllRowUsed(k, QString::fromStdString(listen.ListenFileNames[size_t(k)]), false, true,
                                              false);
            GridTabSession->FinishAdd();
        }
    }
    m_currentSession = index;
}

void FrmWizZunfeld::ImageBtn_Click(int16_t index) {
    switch (index) {
    case 1:
        // Without a session the click would seem to do nothing: the box says what comes first.
        if (m_sessionNames.empty())
            platform::showMessage(langText("StrMsgNoSession").arg(langText("StrCaptionSave_9")),
                                  langText("StrCaptionSave_2"), Buttons::Ok, Icon::Information);
        else
            showSaveDialog(*this, 3);
        break;
    case 2: uploadCorrection(); break;
    case 3: showSaveDialog(*this, 2); break;
    case 4: showZazSettings(*this); break;
    case 6: showSaveDialog(*this, 6); break;
    case 7: LoadZAZPrj(); break;
    default: break;
    }
}

bool FrmWizZunfeld::correctionPending() const {
    const platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr;
    return processingActive() || !engine || engine->handedOverGeneration() != engine->deliveredGeneration() ||
           !engine->results().zaz;
}

bool FrmWizZunfeld::waitForEngine() {
    const platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr;
    if (!engine) return true;
    const auto pending = [this, engine] {
        return processingActive() || engine->handedOverGeneration() != engine->deliveredGeneration();
    };
    // The engine's deliveries and the end of its processing arrive as events; clicks and keys
    // are kept for afterwards, so nothing hands the engine a new change meanwhile. A computation
    // that never answers gives the window back after the limit, which wakes the wait itself.
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    connect(&limit, &QTimer::timeout, this, [&expired] { expired = true; });
    limit.start(windowSettings().engineWaitMs);
    while (pending() && !expired)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    return !pending();
}

void FrmWizZunfeld::uploadCorrection() {
    auto& link = ZazLink::state();
    if (!deviceOnline()) {
        platform::showMessage(langText("StrMsgBox_0"), langText("StrSTORE"), Buttons::Ok, Icon::Warning);
        return;
    }
    // What the store holds may be an earlier change's correction until the engine has answered
    // the last one: that would reach the unit as this one.
    if (correctionPending()) {
        platform::showMessage(langText("StrMsgUploadPending"), langText("StrSTORE"), Buttons::Ok, Icon::Warning);
        return;
    }
    auto& device = ModZAZDevice::state();
    device.UploadCancelled = 0;
    ModZAZDevice::SendZazToDevice(link.ClientId, ZazMain::state().ZazKind,
                                  S::correctionState().ZazSetup.correctionType, CurrentPage);
    // The upload switched the section's parts to the correction, also when it stopped half way.
    UpdateBypassButtons();
    if (device.UploadCancelled != 0) {
        device.UploadCancelled = 0;
        // An earlier upload of this result no longer tells what the unit holds, unless the unit
        // took nothing of this one.
        if (device.UnitChanged != 0) ZazUploaded = 0;
        return;
    }
    ZazUploaded = -1;
    // The unit now carries a room correction, as its own image says after the editor stored it.
    ZazMain::state().ZazSatParams[size_t(common::SatParam::InputFirSource)] = 1;
}

void FrmWizZunfeld::tellNotSaved(SaveResult why) {
    QString text;
    switch (why) {
    case SaveResult::NoResponse: text = langText("StrMsgNoResponse"); break;
    case SaveResult::ResponseRefused:
        text = langText("StrMsgIrRefusedNotSaved")
                   .arg(QDir::toNativeSeparators(CurrentIr::irTmpPath(ZazMain::state().ZazRootPath)));
        break;
    case SaveResult::StillComputing: text = langText("StrMsgSaveComputing"); break;
    case SaveResult::Saved:
    case SaveResult::NotWritten: return;
    }
    platform::showMessage(text, langText("StrSAVE"), Buttons::Ok, Icon::Warning);
}

SaveResult FrmWizZunfeld::readyToSave() {
    SaveResult ready = ModZAZSession::responseForSave();
    // The correction kept is the engine's answer to the last change, its type, taps and bands
    // from one computation, never a new type beside an earlier result's taps and bands.
    if (ready == SaveResult::Saved && !waitForEngine()) ready = SaveResult::StillComputing;
    tellNotSaved(ready);
    return ready;
}

SaveResult FrmWizZunfeld::saveCorrection(const QString& path) {
    if (const SaveResult ready = readyToSave(); ready != SaveResult::Saved) return ready;
    const platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr;
    const ModZAZSession::SaveReport report = ModZAZSession::SaveSessionFile(path, engine ? &engine->results() : nullptr);
    if (report.clampedValues > 0)
        platform::showMessage(langText("StrMsgBandsClamped").arg(report.clampedValues), langText("StrSAVE"), Buttons::Ok,
                              Icon::Warning);
    tellNotSaved(report.result);
    return report.result;
}

bool FrmWizZunfeld::AutoSaveZazInSession() {
    // Before any response was measured or imported there is no correction to keep.
    if (!QFile::exists(CurrentIr::irTmpPath(ZazMain::state().ZazRootPath))) return true;
    if (m_currentSession < 0 || size_t(m_currentSession) >= m_sessionNames.size()) return false;
    // A response the start could neither read nor set aside stays so for the run: told once.
    if (ModZAZSession::responseForSave() == SaveResult::ResponseRefused) {
        if (m_toldResponseRefused) return true;
        m_toldResponseRefused = true;
    }
    const QString name = QString::fromLatin1(Z::kAutoSaveName.data(), qsizetype(Z::kAutoSaveName.size()));
    // A save not made for a reason its box gave needs no second box.
    return saveCorrection(QDir(ModZAZSession::sessionFolder(m_sessionNames[size_t(m_currentSession)])).filePath(name)) !=
           SaveResult::NotWritten;
}

void FrmWizZunfeld::LoadZAZPrj() {
    const std::vector<std::string> list = Z::loadFolderList(Z::projectFolder(rootOf()));
    if (list.empty()) {
        platform::showMessage(langText("StrMsgBox_6"), langText("StrMsgBox_7"), Buttons::Ok, Icon::Warning);
        return;
    }
    trimMenu(MenuODM, MenuOdmItem);
    MenuOdmItem[0]->setText(QString::fromStdString(list[0]));
    for (size_t i = 1; i < list.size(); ++i) MenuOdmItem.push_back(MenuODM->addAction(QString::fromStdString(list[i])));
    for (QAction* item : MenuOdmItem) item->setChecked(false);
    MenuODM->popup(below(ImageBtn[7]));
}

void FrmWizZunfeld::MenuOdmItem_Click(int16_t index) {
    if (index < 0 || size_t(index) >= MenuOdmItem.size()) return;
    const QString name = MenuOdmItem[size_t(index)]->text();
    const QString base = ModZAZSession::projectBase(name);
    const int16_t device = ZazMain::state().ZazDeviceIndex, kind = ZazMain::state().ZazKind;
    // A load the user declined leaves the caption naming what is loaded.
    if (LoadZAZFromPrj(device, kind, base + QStringLiteral(".zaz")) && LoadEdit(device, kind)) {
        const auto& record = ZazLink::state().ZazDeviceRecord;
        QString device = QString::fromLatin1(record.Name.data(), qsizetype(record.Name.size()));
        while (device.endsWith(QLatin1Char(' '))) device.chop(1);
        setWindowTitle(QStringLiteral("ZAZ: ") + device + QStringLiteral(" - ") + name);
    }
    // The project's colours, whatever became of its correction: every plot and list takes them.
    auto& palette = ModZAZPlotCalcolate::state().CurvePalette;
    if (windowHooks().LoadColorSettings(base + QStringLiteral(".clr"), palette)) ModZAZPlotCalcolate::ApplyCurveColors();
}

bool FrmWizZunfeld::LoadZAZFromPrj(int16_t device, int16_t zazKind, const QString& path) {
    return ModZAZSession::LoadZAZFromPrj(device, zazKind, path, GetAllowedCorrType());
}

bool FrmWizZunfeld::LoadEdit(int16_t, int16_t) {
    const ModZAZSession::StoredCorrection& staging = ModZAZSession::projectStaging();
    if (!staging.filled) return false;
    const Z::ZazFileContent& stored = staging.content;
    auto& correction = S::correctionState();
    const int16_t resetBefore = correction.ResetUnusedFilters;
    correction.ResetUnusedFilters = stored.records.ZazIir.ResetUnusedFilters;

    const QString irName = CurrentIr::nameText(stored.response.name);
    // The question guards the response held: asked whenever the stored one differs from it, never
    // when they are the same. Names tell nothing here: every measurement bears the same one.
    const std::optional<IrResponse> held = CurrentIr::readIrFile(CurrentIr::irTmpPath(ZazMain::state().ZazRootPath));
    if (held && !sameResponse(*held, stored.response) &&
        platform::showMessage(langText("StrMsgBox_19"), langText("StrMsgBox_20"), Buttons::YesNo, Icon::None) !=
            platform::Answer::Yes)
        return false;

    // The response is kept first: a save takes its response from the file, so a correction loaded
    // over a response the file does not hold would be saved with the wrong one.
    if (!CurrentIr::SaveIrTmp(ZazMain::state().ZazRootPath, stored.response)) {
        correction.ResetUnusedFilters = resetBefore;
        StateFileFailures.push_back(QStringLiteral("Ir.tmp"));
        platform::showMessage(langText("StrMsgIrNotKept"), langText("StrZAZ"), Buttons::Ok, Icon::Warning);
        return false;
    }
    CurrentIr::state().CurrentIrName = irName;
    if (LabelImportExportIR) {
        LabelImportExportIR->setText(irName);
        LabelImportExportIR->setToolTip(irName);
    }
    if (auto* engine = m_audio ? m_audio->gZaz() : nullptr)
        engine->LoadIrResponse(stored.response.freq, stored.response.magnDb, stored.response.phaseDeg);

    // The stored records become the program's images (its live plot view and curves kept), and
    // the set, grids and controls are built from them as a start builds them from its files.
    S::StateImages& images = S::stateImages();
    const S::StateImages& r = stored.records;
    images.ParamState = r.ParamState, images.IrCutState = r.IrCutState, images.ZazFirState = r.ZazFirState;
    images.ZazIir = r.ZazIir, images.Peq = r.Peq, images.PostPeq = r.PostPeq;
    images.MagnCorr = r.MagnCorr, images.PhaseCorr = r.PhaseCorr;
    images.SmoothMagn = r.SmoothMagn, images.SmoothPhase = r.SmoothPhase;
    // The up-down's whole decibels bound what comes back; the start holds the counts to the
    // channel.
    images.ParamState.MaxBoost = platform::roundHalfEven(images.ParamState.MaxBoost);
    S::LoadedStateFiles loaded;
    loaded.Device = loaded.Peq = loaded.PostPeq = loaded.SmoothMagn = loaded.SmoothPhase = loaded.IrCutParam = true;
    loaded.MagnCorr = loaded.PhaseCorr = loaded.ZazFir = loaded.ZazIir = loaded.Param = true;
    const S::DeviceStateRecord live = images.DeviceState;
    startFromImages(loaded);
    images.DeviceState = live;
    correction.ResetUnusedFilters = stored.records.ZazIir.ResetUnusedFilters;
    return true;
}

}  // namespace zaz
