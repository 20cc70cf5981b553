// The calculate page's correction set at start and at close: the state files of the Tmp folder
// read into the set the engine starts with, the grids and controls filled from it, and the files
// written back from it when the window closes.
#include "zaz/app/FrmWizZunfeld.h"

#include "platform/audio/ZazEngine.h"
#include "platform/base/FlagScope.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ParamColumns.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace zaz {

namespace {

namespace S = state;

QString stateFilePath(S::StateFile file) {
    return QDir(ZazMain::state().ZazRootPath).filePath(QStringLiteral("Tmp/") + QLatin1String(S::stateFileName(file)));
}

// Reads one state file into its image. A missing file is the normal first start; a file that is
// there but cannot be taken is named, and counts as missing as well.
bool readStateFile(S::StateFile file, QStringList& failures) {
    const QString path = stateFilePath(file);
    if (!QFile::exists(path)) return false;
    const std::optional<QByteArray> bytes = platform::readFileWhole(path, S::kMaxStateFileBytes);
    if (bytes && S::decodeStateFile(file, std::span(reinterpret_cast<const uint8_t*>(bytes->constData()),
                                                     size_t(bytes->size())),
                                    S::stateImages()))
        return true;
    failures.push_back(QLatin1String(S::stateFileName(file)));
    qWarning("state file %s is damaged and was not read", S::stateFileName(file));
    return false;
}

int16_t toInteger(double value) {
    const double rounded = platform::roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
    return int16_t(std::min(rounded, double(std::numeric_limits<int16_t>::max())));
}

// A grid shows its table: the rows in use stacked, the others blank.
void showTable(GridTab* grid, const S::ZazGridTable& table) {
    if (!grid) return;
    for (int16_t i = table.MaxRow; i >= 0; --i) {
        const S::ZazGridRow& row = table.Rows[size_t(i)];
        if (row.RowAdded)
            grid->AddRow(i, QString::fromStdString(row.Col1), QString::fromStdString(row.Col2),
                         QString::fromStdString(row.Col3), true, row.RowEnabled != 0, row.RowSelected != 0);
        else
            grid->RemoveRowNotUsed(i);
    }
}

}  // namespace

int32_t FrmWizZunfeld::correctionGridLastRow(int16_t grid) const {
    namespace Hook = ModZAZHook;
    const auto& tables = S::gridTables();
    const auto& set = S::correctionState().ZazSetup;
    switch (grid) {
    case Hook::GridMagn: return (set.corrRangeMagn.autoBands ? tables.TabAutoZAZMagn : tables.TabZAZMagn).LastRow;
    case Hook::GridPhase: return (set.corrRangePhase.autoBands ? tables.TabAutoZAZPhase : tables.TabZAZPhase).LastRow;
    case Hook::GridIir: return tables.TabIIRZaz.LastRow;
    case Hook::GridPostTarget: return tables.TabEQpostTarget.LastRow;
    case Hook::GridTarget: return tables.TabEQTarget.LastRow;
    case Hook::GridTargetSeg: return tables.TabTargetSeg.LastRow;
    case Hook::GridSmoothMagn: return tables.TabSmoothMagn.LastRow;
    case Hook::GridSmoothPhase: return tables.TabSmoothPhase.LastRow;
    default: return -1;
    }
}

bool FrmWizZunfeld::LoadAsioTmp() {
    auto& selection = ModZAZAsio::state().AsioSelection;
    if (readStateFile(S::StateFile::Asio, StateFileFailures)) {
        selection = S::stateImages().AsioSelection;
        return true;
    }
    selection = {-1, -1, -1};
    return false;
}

std::optional<QString> FrmWizZunfeld::LoadExtraTmp() {
    if (!readStateFile(S::StateFile::Extra, StateFileFailures)) return std::nullopt;
    return QString::fromStdString(S::stateImages().SavedSessionName);
}

void FrmWizZunfeld::InitZazParameters() {
    S::resetCalcResults();
    ShowChannelLimits();
    auto& images = S::stateImages();
    S::LoadedStateFiles loaded;
    loaded.Device = readStateFile(S::StateFile::Device, StateFileFailures);
    loaded.Peq = readStateFile(S::StateFile::Peq, StateFileFailures);
    loaded.PostPeq = readStateFile(S::StateFile::PostPeq, StateFileFailures);
    loaded.SmoothMagn = readStateFile(S::StateFile::SmoothMagn, StateFileFailures);
    loaded.SmoothPhase = readStateFile(S::StateFile::SmoothPhase, StateFileFailures);
    loaded.IrCutParam = readStateFile(S::StateFile::IrCutParam, StateFileFailures);
    loaded.MagnCorr = readStateFile(S::StateFile::MagnCorr, StateFileFailures);
    loaded.PhaseCorr = readStateFile(S::StateFile::PhaseCorr, StateFileFailures);
    loaded.ZazFir = readStateFile(S::StateFile::ZazFir, StateFileFailures);
    loaded.ZazIir = readStateFile(S::StateFile::ZazIir, StateFileFailures);
    loaded.Param = readStateFile(S::StateFile::Param, StateFileFailures);

    startFromImages(loaded);
    plots::calcPlotShared().CorrCurveView = {0, 0};
    PlotViewIndex = images.DeviceState.PlotView;
}

void FrmWizZunfeld::startFromImages(const state::LoadedStateFiles& loaded) {
    auto& images = S::stateImages();
    auto& correction = S::correctionState();
    S::ZazSetupParams start =
        S::startCorrectionSets(images, loaded, ZazLink::state().ZazDeviceRecord.ModelVariant, correction);
    // The state files are one set for every channel: what another channel took is held to this
    // one's limits before the engine designs anything with it.
    const int16_t kind = ZazMain::state().ZazKind;
    for (S::ZazSetupParams* set : {&correction.ZazSetup, &start})
        S::limitToChannel(*set, ModZAZDevice::MaxFirTaps(kind), ModZAZDevice::MaxIirBands(kind));
    correction.MaxLatencyMs = S::maxLatencyMs(correction.ZazSetup.firOptions.taps);
    // An automatic window shows the cut the engine made of this response last time until it
    // delivers the same again.
    auto& store = S::calcResults();
    const auto& window = correction.ZazSetup.irWindow;
    store.AutoWindowStart0 = window.autoStart0, store.AutoWindowStop0 = window.autoStop0;
    store.AutoWindowStart1 = window.autoStart1, store.AutoWindowStop1 = window.autoStop1;
    store.AutoTaperPercent = window.autoTaperPercent;
    if (auto* engine = m_audio ? m_audio->gZaz() : nullptr) engine->SetZazSetup(start);

    ListTargetFiles();
    ListPostTargetFiles();
    auto& tables = S::gridTables();
    S::startGridTables(images, m_captions.OffOnTexts.value(0).toStdString(), correction, tables);
    namespace Hook = ModZAZHook;
    const std::pair<Hook::Grid, const S::ZazGridTable*> shown[] = {
        {Hook::GridMagn, &tables.TabZAZMagn},
        {Hook::GridPhase, &tables.TabZAZPhase},
        {Hook::GridSmoothMagn, &tables.TabSmoothMagn},
        {Hook::GridSmoothPhase, &tables.TabSmoothPhase},
    };
    for (const auto& [grid, table] : shown) showTable(calculateGrids[size_t(grid)], *table);
    // The segment and PEQ grids always show a row 0, blank while their table is empty, as every
    // edit of them expects: ADD puts its row below it, and a row typed into it is row 0.
    const std::pair<Hook::Grid, const S::ZazGridTable*> plain[] = {
        {Hook::GridPostTarget, &tables.TabEQpostTarget},
        {Hook::GridTarget, &tables.TabEQTarget},
        {Hook::GridTargetSeg, &tables.TabTargetSeg},
    };
    for (const auto& [grid, table] : plain)
        if (GridTab* g = calculateGrids[size_t(grid)]) ShowGridRows(g, *table);
    showTable(calculateGrids[Hook::GridIir], tables.TabIIRZaz);
    // AUTO shows the mode the bands are in; in automatic mode the first delivery lists the bands.
    calculateGrids[Hook::GridMagn]->BtnAutoCorr(correction.ZazSetup.corrRangeMagn.autoBands);
    calculateGrids[Hook::GridPhase]->BtnAutoCorr(correction.ZazSetup.corrRangePhase.autoBands);
    ShowTargetPresetCaption();
    ShowPostPresetCaption();

    ShowCorrectionControls();

    // The panels laid out from what they now hold, closed, no tab marked.
    LoadnPlot(PlotViewIndex);
    m_columns->calculate.ParamScrollOn = true;  // the first refresh settles the bar and lays out
    LoadPictureVertical(255);
    ArrangeEmptyPanel();
    ArrangeSmoothingPanel();
    windowHooks().ArrangeTargetPanel(*this);
    ArrangePostEqPanel();
    ArrangeZazPanel();
    RefreshParamColumn();
    for (plots::UCPlotCalcolate* plot : UCPlot1) {
        if (tables.TabEQTarget.LastRow >= 0) plot->set_ucShowCursor(true);
        if (tables.TabEQpostTarget.LastRow >= 0) plot->set_ucShowCursorPost(true);
    }
    plots::SetListenVerifyStartRanges(plots::plotRanges());
}

void FrmWizZunfeld::ShowCorrectionControls() {
    auto& correction = S::correctionState();
    auto& set = correction.ZazSetup;
    int16_t& suppress = plots::calcPlotShared().SuppressControlEvents;
    {
        platform::FlagScope quiet(suppress, -1);
        if (UCComboZAZMode) UCComboZAZMode->cCaption(m_captions.ZazModeNames.value(set.mode == 1 ? 1 : 0));
        ArrangeIntroPage();
        if (UCUpDownBoost) UCUpDownBoost->SetValues(toInteger(set.maxBoost));
    }
    // IIR alone corrects no phase.
    if (set.correctionType == 1 && set.corrRangePhase.on) {
        set.corrRangePhase.on = false;
        set.corrRangeMagn.on = true;
    }
    showSelCorr();
    showOptionCorr(0);
    showOptionCorr(1);
    {
        platform::FlagScope quiet(suppress, -1);
        if (!set.irWindow.automatic && UCUpDownTaper) UCUpDownTaper->SetValues(toInteger(set.irWindow.taperPercent / 5.0));
    }
    {
        platform::FlagScope quiet(suppress, -1);
        if (UCUpDownTargetLevel) UCUpDownTargetLevel->SetValues(toInteger(2.0 * set.target.level + 100.0));
    }
    TextTargetLevel->setText(platform::Locale::numberText(UCUpDownTargetLevel->UpDownVal / 2.0 - 50));
    TextTargetLevel->update();
    correction.CurTargetPeq = correction.CurPostPeq = 0;
    correction.MaxLatencyMs = S::maxLatencyMs(set.firOptions.taps);
    {
        platform::FlagScope quiet(suppress, -1);
        if (UCUpDownnFilterIIR) UCUpDownnFilterIIR->SetValues(toInteger(set.iirOptions.count));
    }
    ShowOptionControls();
}

void FrmWizZunfeld::SaveAllTmp() {
    auto& images = S::stateImages();
    const auto& view = plots::calcPlotShared().CorrCurveView;
    images.DeviceState.PlotView = PlotViewIndex;
    images.DeviceState.ShowCorrCurveMagn = view[0], images.DeviceState.ShowCorrCurvePhase = view[1];
    S::captureStateImages(S::correctionState(), S::gridTables(), ZazLink::state().ZazDeviceRecord.ModelVariant, images);
    const auto& sessions = m_sessionNames;
    images.AsioSelection = ModZAZAsio::state().AsioSelection;
    images.SavedSessionName = m_currentSession >= 0 && size_t(m_currentSession) < sessions.size()
                                  ? sessions[size_t(m_currentSession)].toStdString()
                                  : std::string();
    // The editor makes the folder at its start; one removed since is made again rather than
    // losing the state.
    QDir().mkpath(QDir(ZazMain::state().ZazRootPath).filePath(QStringLiteral("Tmp")));
    QStringList failed;
    for (S::StateFile file : S::kSaveOrder) {
        if (file == S::StateFile::Extra && !windowHooks().SaveAllPlotTraces(*this))
            failed.push_back(langText("StrTraceFilesNamed"));
        const std::vector<uint8_t> bytes = S::encodeStateFile(file, images);
        // A file the next start would refuse is not written: the one there still opens.
        S::StateImages readBack;
        if (!S::decodeStateFile(file, bytes, readBack) || !platform::writeFileWhole(stateFilePath(file), bytes))
            failed.push_back(QLatin1String(S::stateFileName(file)));
    }
    StateFileFailures += failed;
    if (!failed.isEmpty())
        platform::showMessage(langText("StrMsgSettingsNotKept") + QLatin1Char('\n') + failed.join(QStringLiteral(", ")),
                              langText("StrZAZ"), platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace zaz
