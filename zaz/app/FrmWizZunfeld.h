#pragma once
#include "zaz/app/LanguageCaptions.h"
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/WindowLayout.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;

namespace platform::dsp {
class ResponseCalculator;
}
namespace zaz::ModZAZSession {
enum class SaveResult : int;
}
namespace platform {
class ClickableLabel;
class LampSwitch;
class RepeatTimer;
class Shape;
class UCButton;
class UCCombo;
class UCComboLabel;
class UCUpDown;
}  // namespace platform

namespace zaz::state {
struct BypassBit;
struct LoadedStateFiles;
struct TargetFileContent;
struct ZazGridTable;
}
namespace zaz::plots {
class UCPlotCalcolate;
class UCPlotMisure;
class UCPlotVerify;
class UCPlotListen;
}  // namespace zaz::plots

namespace zaz {

class GridTab;
class GridTabFile;
class ParamColumn;
class ParamColumns;
class UCVerticalPic;
class UCvScroll;
class ZazAudio;
class frmImages;
struct ParamColumnWidgets;
struct CalculateGridSet;

class FrmWizZunfeld;

// What the neighbours of the main window do when it loads, starts, ticks and closes, each given
// the window. The defaults do nothing harmful: no sessions, no impulse response; the state files
// are the window's own (read at start, written at close); the page defaults show page 0 and its
// button pressed.
struct ZazWindowHooks {
    using Step = std::function<void(FrmWizZunfeld&)>;
    // Outside objects that later work provides: the curve-to-points builder, the sound-card
    // host, the play-and-record object and the numeric library.
    Step CreatePolylineBuilder = [](FrmWizZunfeld&) {};
    Step CreateAsioDriverHost;  // default: the computer's cards (ModZAZAsio)
    Step CreateAudioMeasurer = [](FrmWizZunfeld&) {};
    Step CalvexaInit = [](FrmWizZunfeld&) {};
    // The saved sound card choice: false when there is none.
    std::function<bool(FrmWizZunfeld&)> LoadAsioTmp = [](FrmWizZunfeld&) { return false; };
    Step InitZazParameters = [](FrmWizZunfeld&) {};
    // The session names in list order.
    std::function<std::vector<QString>(FrmWizZunfeld&)> FillSessionMenu = [](FrmWizZunfeld&) {
        return std::vector<QString>{};
    };
    // The session name the last run saved, when its extra state could be read.
    std::function<std::optional<QString>(FrmWizZunfeld&)> LoadExtraTmp = [](FrmWizZunfeld&) {
        return std::optional<QString>{};
    };
    Step FillAsioDriverList;  // default: ModZAZAsio's, into the window's card combos
    // The window's own procedures by default; tests wrap them to see the order of a start.
    Step ShowPageButtons;
    std::function<void(FrmWizZunfeld&, int16_t)> SelectPage, SelectGeometry;
    // What the page switch and the layout call of their neighbours.
    Step LoadInfoDevice = [](FrmWizZunfeld&) {};
    Step UpdateBypassButtons = [](FrmWizZunfeld&) {};
    // Saves the current correction as the current session's automatic save; false when it was
    // not written and no box said why.
    std::function<bool(FrmWizZunfeld&)> AutoSaveZazInSession = [](FrmWizZunfeld&) { return true; };
    Step ReloadListenSession;  // default: the verify view off
    Step ArrangeListenPanel;  // default: the window's own
    // The page's column routine, as the layout calls it last; default: the window's own. It may
    // widen the page frame and then lays the page out again.
    std::function<void(FrmWizZunfeld&, int16_t page)> RefreshParamColumn;
    // Lays out the target panel's contents, stores its record and re-stacks the calculate column;
    // default: the window's own.
    Step ArrangeTargetPanel;
    // The last row in use of a scrollable grid of the wheel's table (-1 when empty): the
    // correction tables for the calculate page's eight, the listed corrections for the session
    // grid. Default: none in use, so the wheel stays with the column.
    std::function<int32_t(FrmWizZunfeld&, ModZAZHook::Grid grid)> GridLastRow = [](FrmWizZunfeld&, ModZAZHook::Grid) {
        return int32_t(-1);
    };
    // Default: the calculate and listen plots' two files each; false when one could not be written.
    std::function<bool(FrmWizZunfeld&)> SaveAllPlotTraces;
    Step LoadAllPlotTraces;  // default: the calculate and listen plots' visibility files
    // True once the curves of an engine result were drawn.
    std::function<bool(FrmWizZunfeld&)> CurvesShownFlag = [](FrmWizZunfeld&) { return false; };
    std::function<int32_t(FrmWizZunfeld&)> ZazMode = [](FrmWizZunfeld&) { return 0; };
    std::function<bool(FrmWizZunfeld&)> LoadLastIr = [](FrmWizZunfeld&) { return false; };
    // Fills the palette from the trace colour file; false when it is missing or not valid.
    std::function<bool(const QString& path, std::array<uint32_t, 11>& palette)> LoadColorSettings =
        [](const QString&, std::array<uint32_t, 11>&) { return false; };
    Step SaveAllTmp = [](FrmWizZunfeld&) {};
    Step UpdateMouseOverDisplay;  // default: the window's own
    Step CheckZazDeviceMatch = [](FrmWizZunfeld&) {};
    Step RefreshDeviceInfo = [](FrmWizZunfeld&) {};
    // True once a verification measurement succeeded.
    std::function<bool(FrmWizZunfeld&)> VerifyMeasured = [](FrmWizZunfeld&) { return false; };
    Step DataAvailable;  // default: the window's own handler of an engine delivery
    // What a delivery asks of the correction panels: the taper and window of an automatic cut,
    // the range lines of correction 0 (magnitude) or 1 (phase) after automatic limits, the list of
    // automatic bands of a correction, and the IIR result list.
    // Defaults: the window's own, and no automatic band list yet.
    Step RefreshTaperAndWindow;
    std::function<void(FrmWizZunfeld&, int16_t kind)> FocusCorrRangeCursors;
    std::function<void(FrmWizZunfeld&, int16_t kind)> FillAutoCorrGrid = [](FrmWizZunfeld&, int16_t) {};
    Step FillIirResultGrid;
    // Default: the window's own routing.
    std::function<void(FrmWizZunfeld&, int32_t keys, int32_t delta, int32_t x, int32_t y)> MouseWheel;
    // Ends the program once the window has closed.
    std::function<void()> EndProgram;
};
ZazWindowHooks& windowHooks();
void resetWindowHooks();

// The intervals of the window's timers; tests shorten them.
struct ZazWindowSettings {
    int mouseDisplayFirstMs = 1500;
    int mouseDisplayMs = 150;
    int checkScrollMs = 1000;
    int processingMs = 150;
    int plotMs = 2;  // from a delivery to its drawing
    int engineWaitMs = 60000;  // the longest a save waits for the engine's answer
};
ZazWindowSettings& windowSettings();

// The room-EQ program's one main window: while it is loaded the program runs, and closing it,
// whatever the reason, saves the state and ends the program. Its constructor is the load: it
// builds the window, looks up the texts, creates the engine and starts the page.
class FrmWizZunfeld : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmWizZunfeld(QWidget* parent = nullptr);
    ~FrmWizZunfeld() override;

    // Start-up, in its order; the constructor runs Form_Load, which ends with StartZAZ.
    void Form_Load();
    void StartZAZ();
    void setTitleCaption();
    void InitWizZazOcx();
    void PrintLanguageToolTips();
    void Form_Activate();
    void Form_Deactivate();
    // The close: unhook, save, disconnect when connected, release the client, close the audio
    // object, end. Never cancelled.
    void Form_QueryUnload();
    // The start could not reach the editor: the window goes without saving anything.
    void abandon();

    // Page state, written by the page switch.
    int16_t CurrentPage = 0;
    int16_t PlotViewIndex = 2;  // 0..2: one to three plots; another value is taken as 2
    int16_t VerifyViewOn = 0;   // the LISTEN page shows the verify plots

    // Pages, views and the intro page.
    void SelectPage(int16_t page);
    void UCBtnSelPage_ButtonClick(int16_t index);
    void ShowPageButtons();
    void LoadnPlot(int16_t index);
    void ImagePlotView_Click(int16_t index);
    void ArrangeIntroPage();
    void SelectGeometry(int16_t index);
    void LabelGeo_Click(int16_t index) { SelectGeometry(index); }
    // The layout of toolbar, pages and plots from the window's size; the places last computed.
    void Form_Resize();
    void plotResize();
    const MainWindowLayout& layout() const { return m_layout; }
    // The mouse-over tick: the read-outs of the plots the pointer is not over are hidden.
    void UpdateMouseOverDisplay();
    // An item of the plots' pop-up: the plot that opened it switches to that type.
    void MenuPopUpItem_Click(int16_t index);
    int16_t currentSessionIndex() const { return m_currentSession; }

    // Sessions and projects: the toolbar's commands, the session menu and the project menu, and
    // what the save dialog and a load ask of the window.
    std::vector<QString> FillSessionMenu();  // the session folders into the list, menu and combo
    void setCurrentSession(int16_t index);   // made current and shown by the toolbar's combo
    void renameSessionEntry(int16_t index, const QString& name);
    void UCComboLabelSession_Click();
    void SessionMenuItem_Click(int16_t index);
    void SessionMenuItemSelect(int16_t index);
    void ImageBtn_Click(int16_t index);
    void LoadZAZPrj();
    void MenuOdmItem_Click(int16_t index);
    bool LoadZAZFromPrj(int16_t device, int16_t zazKind, const QString& path);
    // The stored correction the last project read left becomes the working one; false when it
    // did not (the user kept the response held, or it could not be kept).
    bool LoadEdit(int16_t device, int16_t zazKind);
    bool AutoSaveZazInSession();
    // Whether a save can be made now: Tmp/Ir.tmp holds a response to keep and the engine has
    // answered every change (waited for, at most windowSettings().engineWaitMs). Otherwise why
    // not, said in a box.
    ModZAZSession::SaveResult readyToSave();
    // The current correction as `path` plus ".zaz": Saved, or why not; every reason but
    // NotWritten was said in a box here.
    ModZAZSession::SaveResult saveCorrection(const QString& path);
    int16_t ZazUploaded = 0;      // -1 after the toolbar's upload stored the correction whole
    int16_t SessionMenuOwner = 0; // 0 the toolbar's combo opened SessionMenu, 1 the LISTEN one
    QMenu* SessionMenu = nullptr;
    QMenu* MenuODM = nullptr;
    std::vector<QAction*> SessionMenuItem, MenuOdmItem;
    const std::vector<QString>& sessionNames() const { return m_sessionNames; }
    // Set by the wheel routing while a wheel scroll goes on; TimerCheckScroll clears it.
    int16_t WheelScrollHold = 0;
    void startTimerCheckScroll();
    bool checkScrollActive() const;

    // The parameter columns of the IR, ZAZ and LISTEN pages.
    ParamColumns& columns() { return *m_columns; }
    void RefreshParamColumn();
    void RefreshParamColumnMis();
    void RefreshParamColumnListen();
    void LoadPictureVertical(int16_t index);
    void LoadPictureVerticalMis(int16_t index);
    void LoadPictureVerticalListen(int16_t index);
    void UCPictureVertical_PicClick(int16_t index);
    void UCPictureVerticalMis_PicClick(int16_t index);
    void UCPictureVerticalListen_PicClick(int16_t index);
    void ImageWinOpen_Click(int16_t index);
    void LabelParamTiltle_DblClick(int16_t index) { ImageWinOpen_Click(index); }
    void ImageWinOpenMis_Click(int16_t index);
    void LabelParamTiltleMis_DblClick(int16_t index) { ImageWinOpenMis_Click(index); }
    void ImageWinOpenListen_Click(int16_t index);
    void LabelParamTiltleListen_DblClick(int16_t index) { ImageWinOpenListen_Click(index); }
    void UCvScroll1_ValueChanged(int32_t value);
    void UCvScrollMis_ValueChanged(int32_t value);
    void UCvScrollListen_ValueChanged(int32_t value);
    void UCvScroll1_ValueScrollChanged() { RefreshParamColumn(); }
    void UCvScrollMis_ValueScrollChanged() { RefreshParamColumnMis(); }
    void UCvScrollListen_ValueScrollChanged() { RefreshParamColumnListen(); }
    // The target and the session panel: their contents laid out, their open heights stored from
    // them, their column re-stacked.
    void ArrangeTargetPanel();
    void ArrangeListenPanel();
    // The calculate panels whose contents change height: their moving controls placed, the ZAZ
    // panel's frames shown by type and switches, each open height stored, the column re-stacked.
    void ArrangeSmoothingPanel();
    void ArrangePostEqPanel();
    void ArrangeZazPanel();
    void ArrangeEmptyPanel() {}

    // The correction set at start and close, from and to the state files of the Tmp folder: the
    // set handed to the engine once, the grids' tables and the controls shown from it.
    void InitZazParameters();
    void ShowCorrectionControls();
    void SaveAllTmp();
    bool LoadAsioTmp();  // false: no saved card choice (-1, -1, -1)
    std::optional<QString> LoadExtraTmp();
    // The target and post-EQ presets: the lists (and their combos' menus) from the preset
    // folders, the choice, the caption with its " *" mark, the files. A file that cannot be taken
    // is refused with a message and changes nothing.
    void ListTargetFiles();
    void ListPostTargetFiles();
    void UCLabelFileList_ComboClick();
    void UCLabelFileListPPeq_ComboClick();
    void SetFileTarget(int16_t index);
    void SetFileTargetPost(int16_t index);
    void ShowTargetPresetCaption();
    void ShowPostPresetCaption();
    std::optional<state::TargetFileContent> LoadTargetFile(const QString& name);
    std::optional<state::TargetFileContent> LoadPostTargetFile(const QString& name);
    bool SaveTargetFile(const QString& path);         // its base: the preset index (FLAT, AUTO)
    bool SaveTargetFileVariant(const QString& path);  // its base: the kind of the file chosen
    bool SavePostTargetFile(const QString& path);
    // What the save dialog writes in its mode 0 (target) or 1 (post EQ): a target on FLAT or
    // AUTO keeps that base, one taken from a file keeps the file's kind.
    bool SavePresetFile(int16_t mode, const QString& path);
    // The target's hand-overs: its curve from the segment rows, its emptied filters, the post
    // EQ's emptied filters, its level from the box.
    void SendTargetPoint();
    void LoadPEQRemove();
    void LoadPEQPostRemove();
    void UCUpDownTargetLevel_UpDownChange(int16_t value);
    // The Show buttons: each switches its correction's editing cursors on the three plots.
    void UCLabelShow_ButtonClick(int16_t index);  // 0 magnitude, 1 phase
    void ShowZazCorrCursors(int16_t index);
    void LoadTargetLevel();
    QMenu* FileListMenu = nullptr;
    // The segment and PEQ grids' edits (zaz/app/FrmWizZunfeldGrids.cpp): commits, selection,
    // ADD and REMOVE reach the row tables, the engine and the plots; and the plots' PEQ cursor
    // events. `peq` is 0 for the target PEQ grid, 1 for the post EQ's; `plot` the UCPlot1 that
    // raised the event.
    void GridTargetSeg_CurveChanged(int16_t row, const QString& c1, const QString& c2, const QString& c3);
    void GridTargetSeg_SendItemSelect(int16_t row);
    void GridTargetSeg_LostFocus();
    void GridTargetSeg_SendAddRow();
    void GridTargetSeg_SendRemoveRow();
    void UCPlot1_CursorSegChanged(int16_t plot, int16_t indexSeg, const QString& start, const QString& stop,
                                  const QString& slope);
    void GridPeq_CurveChanged(int16_t peq, int16_t row, const QString& c1, const QString& c2, const QString& c3);
    void GridPeq_SendItemSelect(int16_t peq, int16_t row);
    void GridPeq_LostFocus(int16_t peq);
    void GridPeq_SendAddRow(int16_t peq);
    void GridPeq_SendRemoveRow(int16_t peq);
    void UCPlot1_SendPEQSelected(int16_t peq, int16_t plot, int16_t n);
    void UCPlot1_SendPEQ(int16_t peq, int16_t plot, int16_t n, double frequency, double gain);
    void UCPlot1_SendFocusToTargetPEQ(int16_t peq, int16_t n);
    // A grid shows its table again from scratch.
    static void ShowGridRows(GridTab* grid, const state::ZazGridTable& table);
    // The smoothing grids (`kind` 0 magnitude, 1 phase): the ranges to the engine, the grids'
    // edits and the plots' line drags on the selected row.
    void ApplySmoothing(int16_t kind);
    void GridSmooth_CurveChanged(int16_t kind, int16_t row, const QString& c1, const QString& c2, const QString& c3);
    void GridSmooth_SendItemSelect(int16_t kind, int16_t row);
    void GridSmooth_LostFocus(int16_t kind);
    void GridSmooth_SendAddRow(int16_t kind);
    void GridSmooth_SendRemoveRow(int16_t kind);
    void UCPlot1_SendSmoothVal(int16_t kind, int16_t plot, double start, double stop);
    // The correction band grids (`kind` 0 magnitude, 1 phase): user bands edited, automatic bands
    // switched; any edit in automatic mode makes the automatic bands shown the user's.
    void GridZAZ_SendAddRow(int16_t kind);
    void GridZAZ_SendRemoveRow(int16_t kind);
    void GridZAZ_SendAutoCorr(int16_t kind);
    void GridZAZ_CurveChanged(int16_t kind, int16_t row, const QString& c1, const QString& c2, const QString& c3);
    void GridZAZ_SendItemSelect(int16_t kind, int16_t row);
    void GridZAZ_LostFocus(int16_t kind);
    void FillUserCorrGrid(int16_t kind);
    // The engine's automatic bands of `kind` (0 magnitude, 1 phase) shown in its band grid.
    void FillAutoCorrGrid(int16_t kind);
    QMenu* FileListMenuPost = nullptr;

    // The ZAZ mode (intro page), the correction type and its MAGN and PHASE switches (ZAZ
    // panel), what the channel takes and shows, and the LISTEN page's Enable buttons.
    void UCComboZAZMode_ComboClick();
    void GenericMenuItem_Click(int16_t index);
    void ZAZModeItemSelected(int16_t index);
    void LabelSelCorr_Click(int16_t index);  // 0 FIR, 1 IIR, 2 FIR+IIR
    void ToggleCorrOption(int16_t index);    // 0 MAGN, 1 PHASE
    void ImgOptionCorr_Click(int16_t index) { ToggleCorrOption(index); }
    void LabelOptionCorr_Click(int16_t index) { ToggleCorrOption(index); }
    int32_t GetAllowedCorrType() const;  // 1 IIR only, 2 any, 0 no channel
    void ShowChannelLimits();
    void LoadInfoDevice();
    void UpdateBypassButtons();
    void UCBtnByp_ButtonClick(int16_t index);  // 0 IIR, 1 FIR
    void ImageBypBtnLink_Click();
    void RefreshDeviceInfo();
    int16_t BypassLinked = 0;  // -1 while the two Enable buttons act together
    std::array<platform::ClickableLabel*, 3> LabelSelCorr{};
    std::array<platform::ClickableLabel*, 2> ImgOptionCorr{};
    platform::ClickableLabel* ImageBypBtnLink = nullptr;
    QLineEdit* TextTargetLevel = nullptr;  // the target level, dB; commits on Enter

    // The IR window, the correction ranges and the FIR and IIR options of the calculate page:
    // typed boxes commit on Enter (their key handlers run the key filter and act on Enter only),
    // clicks toggle, the plots' drags arrive as their events; each change is handed over once.
    void UCLabelAutotIrCutWin_ButtonClick();
    void ShowIrCutWindow();
    void TextIrCutWin_KeyPress(int16_t index, int16_t& keyAscii);
    void UCPlot1_UpdateIrCutWindow(int16_t index, float xStart, float xStop);
    void ApplyIrCutWindow(float xStart, float xStop);
    void DrawIrWindow(float xStart, float xStop);
    void RefreshTaperAndWindow();
    void RefreshManualTaperAndWindow();
    void ApplyIrTaper(int32_t taper);
    void UCUpDownTaper_UpDownChange(int16_t decrIncr, int16_t upDownValue);
    void TextTaper_KeyPress(int16_t& keyAscii);
    void UCLabelAutoFreq_ButtonClick(int16_t index);
    void FocusCorrRangeCursors(int16_t index);
    void UCPlot1_SendCorrMagnVal(int16_t index, int16_t nType, double myF, double myG);
    void UCPlot1_SendCorrPhaseVal(int16_t index, int16_t nType, double myF, double myG);
    void TextFreqMinMax_KeyPress(int16_t index, int16_t& keyAscii);
    void FillIirResultGrid();
    void ImgOptionIIR_Click();
    void LabelOptionIIR_Click() { ImgOptionIIR_Click(); }
    void ShowIirResetOption();
    void UCUpDownnFilterIIR_UpDownChange(int16_t decrIncr, int16_t upDownValue);
    void TextnFilterIIR_KeyPress(int16_t& keyAscii);
    void SetLimitNrIIR();
    void ShowFirOptions();
    void SetLimitFIRTap();
    void SendMaxBoost(int32_t value);
    void TextBoost_KeyPress(int16_t& keyAscii);
    void TextTaps_KeyPress(int16_t& keyAscii);
    void TextLatency_KeyPress(int16_t& keyAscii);
    void UCUpDownBoost_UpDownChange(int16_t decrIncr, int16_t upDownValue);
    void LabelAutoLatency_Click();
    void ToggleMinPhase();
    void ToggleLinearPhase();
    void ToggleMinLatency();
    void ToggleMinError();
    // The option panels shown from the program's set, as the start leaves them.
    void ShowOptionControls();
    std::array<QLineEdit*, 2> TextIrCutWin{};
    QLabel* LabelIrCutWin = nullptr;
    QLineEdit* TextTaper = nullptr;
    std::array<QLineEdit*, 4> TextFreqMinMax{};
    QLineEdit* TextnFilterIIR = nullptr;
    platform::ClickableLabel* ImgOptionIIR = nullptr;
    QLineEdit* TextTaps = nullptr;
    QLineEdit* TextLatency = nullptr;
    // The Auto Latency button: its caption LabelAutoLatency over the rounded ShapeAutoLatency.
    platform::LampSwitch* AutoLatencySwitch = nullptr;
    platform::ClickableLabel* LabelAutoLatency = nullptr;
    platform::Shape* ShapeAutoLatency = nullptr;
    platform::ClickableLabel* ImgCheckMinPhase = nullptr;
    platform::ClickableLabel* ImgCheckLinearPhase = nullptr;
    platform::ClickableLabel* ImgCheckMinLatency = nullptr;
    platform::ClickableLabel* ImgCheckMinError = nullptr;
    QLineEdit* TextBoost = nullptr;

    // The calculate plots' cursor events (their own file): a drag step writes its grid row, the
    // engine's object and the other plots' cursors; a release gives the grid row the focus.
    void wireCursorEvents();
    void UCPlot1_SendZazCorrCurSelected(bool phase, int16_t nFiltro);
    void UCPlot1_SendZazCorrCurVal(int16_t index, bool phase, int16_t ntype, double myF, double myG);
    void UCPlot1_SendFocusToGrid(int16_t grid, int16_t Item);  // ModZAZHook::Grid
    void UCPlot1_ZazCorrCurLostFocus(int16_t family, int16_t Item);

    // The last row in use of a calculate grid's table (ModZAZHook::Grid), -1 when none.
    int32_t correctionGridLastRow(int16_t grid) const;
    // The state files that were damaged at the start or could not be written at the close.
    QStringList StateFileFailures;
    // Opens a panel when closed and scrolls its column so that it stands at the top.
    void OpenAndShowPanel(int16_t n);
    void OpenAndShowPanelListen(int16_t n);

    // The wheel: the hover state the mouse-over tick keeps, and one turn routed by it.
    void MouseWheel(int32_t keys, int32_t delta, int32_t x, int32_t y);
    const ModZAZHook::HoverState& hover() const { return m_hover; }

    void TimerMouseDisplay_Timer();
    void TimerCheckScroll_Timer();
    void TimerProcessing_Timer();
    int16_t matchCheckTicks() const { return m_matchCheckTicks; }
    bool processingActive() const;
    // The correction in the store may not answer the settings yet: the processing mark runs, a
    // hand-over to the engine is still unanswered, or the engine has delivered no correction.
    bool correctionPending() const;
    // Long device work (a request waiting on the editor) shows the processing mark frame by
    // frame while it waits, and a store says in the toolbar which part waits and for how long;
    // once it ends the mark is the engine's again and the line goes.
    void showLinkWait(bool waiting);
    void showStoring(const QString& text);
    int16_t processingFrame() const { return m_processingFrame; }

    // The engine's answers: a delivery taken into the store and the panels, then drawn once by
    // TimerPlot however many deliveries came before it fired.
    void gZaz_DataAvailable();
    void TimerPlot_Timer();
    bool plotTimerActive() const;
    // The automatic Y ranges of the unwrapped-phase and group-delay plots, calculate and measure.
    void CheckMinMaxPlotUnWrap();
    void CheckMinMaxPlotGroupDly();
    int16_t ResultsDrawn = 0;  // -1 once results were drawn
    // The current response at start: Tmp/Ir.tmp, or the flat default written there. False when
    // the file was damaged (it is set aside, the default is loaded and the user told which file
    // holds the old one) or the default could not be written.
    bool LoadLastIr();
    bool LoadDefaultIR();
    void loadFlatResponse();  // the engine's only, the file untouched

    // The measure page (and the LISTEN page's card choices): the card and channel menu, the
    // control panel, the measurement and microphone test, the import and export of a response.
    void UCComboAsio_ComboClick(int16_t index);
    void MenuAsioItem_Click(int16_t index);
    void UCBtnCtrlPnl_ButtonClick(int16_t index);
    void UCBtnAsio_ButtonClick(int16_t index);
    void ImageBtnIr_Click(int16_t index);
    // True when a response was imported and made current; false on cancel or a refused file.
    bool ImportIrFile();
    // True when the current response was written to the chosen file.
    bool ExportIrFile();
    QMenu* MenuAsio = nullptr;
    int16_t AsioMenuOwner = 0;  // the UCComboAsio that opened MenuAsio last

    const LanguageCaptions& captions() const { return m_captions; }
    ZazAudio& gAudio() { return *m_audio; }
    // The response calculator of the IR import, at DspSampleRate.
    platform::dsp::ResponseCalculator& DspCalculator() { return *m_dspCalculator; }
    double DspSampleRate = 0;
    int16_t currentSession() const { return m_currentSession; }
    const QStringList& plotTypeNames() const { return m_plotTypeNames; }
    bool mouseDisplayActive() const;
    int mouseDisplayInterval() const;

    // The LISTEN page: the session combo and grid, the stored correction read for listening, its
    // INFO box and the buttons its check against the channel allows, storing it into the unit,
    // and the verification measured through it.
    bool ReadFileListen(const QString& session, const QString& name);  // false: not read, nothing changed
    void ShowZazInfo(bool show);
    void CheckZazDeviceMatch();
    void LoadListenVerifyCurves();
    void ReInitfileListen();
    void ReloadListenSession();
    void SessionMenuItemSelectListen(int16_t index);
    void SetSessionGridFilled(int16_t flag);
    void GridTabSession_GridRefreshed();
    void GridTabSession_ItemSelected(int16_t row);
    void GridTabSession_ItemStateChanged(int16_t row, int16_t state);
    void GridTabSession_ItemDblClick(int16_t row);
    void UCBtnSession_ButtonClick(int16_t index);
    void UCComboSession_ComboClick();
    bool LoadVerifyResult();
    void CheckMinMaxPlotUnWrap_Verify();
    int16_t StoreBlink = 0;  // -1 while the offered STORE button is lit
    std::array<QLabel*, 5> LabelInfos{};
    QLabel* ImageErr = nullptr;
    std::array<QWidget*, 3> FrameSessionParam{};  // (2) the INFO box

    // Controls, named as the window names them; "UCBtnAsio(2)" is element 2 of UCBtnAsio.
    QWidget* FrameToolBar = nullptr;
    std::array<QWidget*, 4> FramePages{};
    QLabel* Image3 = nullptr;
    QLabel* ImageProcessing = nullptr;
    QLabel* LabelStoring = nullptr;  // while a store waits on the unit: which part, for how long
    std::array<platform::UCButton*, 4> UCBtnSelPage{};
    platform::UCComboLabel* UCComboLabelSession = nullptr;
    platform::UCCombo* UCComboZAZMode = nullptr;
    std::array<platform::UCCombo*, 6> UCComboAsio{};
    std::array<platform::UCButton*, 4> UCBtnAsio{};
    std::array<platform::UCButton*, 2> UCBtnCtrlPnl{};
    platform::UCButton* UCLabelAutotIrCutWin = nullptr;
    platform::UCButton* UCLabelSaveTarget = nullptr;
    platform::UCButton* UCLabelSavePost = nullptr;
    std::array<platform::UCButton*, 2> UCLabelShow{};
    std::array<platform::UCButton*, 2> UCLabelAutoFreq{};
    platform::UCCombo* UCLabelFileListPPeq = nullptr;
    platform::UCCombo* UCLabelFileList = nullptr;
    platform::UCComboLabel* UCComboLabelChannel = nullptr;
    platform::UCComboLabel* UCComboLabelIIRMax = nullptr;
    platform::UCComboLabel* UCComboLabelFIRMax = nullptr;
    platform::UCCombo* UCComboSession = nullptr;
    std::array<platform::UCButton*, 6> UCBtnSession{};
    std::array<platform::UCButton*, 2> UCBtnByp{};
    platform::UCUpDown* UCUpDownBoost = nullptr;
    platform::UCUpDown* UCUpDownTargetLevel = nullptr;
    platform::UCUpDown* UCUpDownnFilterIIR = nullptr;
    platform::UCUpDown* UCUpDownTaper = nullptr;
    QLabel* LabelImportExportIR = nullptr;
    GridTabFile* GridTabSession = nullptr;
    QLabel* LabelSessionListen = nullptr;

    QLabel* LabelTitle = nullptr;
    std::array<QLabel*, 2> LabelPage0{};
    std::array<platform::ClickableLabel*, 3> LabelGeo{};
    std::array<QLabel*, 4> Label2{};
    std::array<QLabel*, 13> Label9{};
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 19> Label5{};
    std::array<QLabel*, 4> Label8{};
    QLabel* LabelErr = nullptr;
    std::array<QLabel*, 7> LabelInfosFix{};
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    std::array<QLabel*, 2> LabelOptionCorr{};
    std::array<QLabel*, 20> Label6{};
    QLabel* LabelCheckMinPhase = nullptr;
    QLabel* LabelCheckLinearPhase = nullptr;
    QLabel* LabelCheckMinLatency = nullptr;
    QLabel* LabelCheckMinError = nullptr;
    QLabel* LabelOptionIIR = nullptr;
    std::array<platform::ClickableLabel*, 8> ImageBtn{};
    std::array<platform::ClickableLabel*, 3> ImagePlotView{};
    std::array<platform::ClickableLabel*, 2> ImageBtnIr{};

    // The columns' tabs and bars; the rest of each column through columns().
    std::vector<UCVerticalPic*> UCPictureVertical, UCPictureVerticalMis, UCPictureVerticalListen;
    UCvScroll* UCvScroll1 = nullptr;
    UCvScroll* UCvScrollMis = nullptr;
    UCvScroll* UCvScrollListen = nullptr;
    // The calculate page's scrollable grids, in the wheel's order (GridZAZMagn, GridZAZPhase,
    // GridIIRZaz, GridEQpostTarget, GridEQTarget, GridTargetSeg, GridSmoothMagn, GridSmoothPhase),
    // and the sub-frames of the ZAZ panel that hold the first three.
    std::array<GridTab*, ModZAZHook::kCalculateGrids> calculateGrids{};
    QWidget* FrameMagn = nullptr;
    QWidget* FramePhase = nullptr;
    QWidget* FrameIir = nullptr;
    QWidget* FrameFir = nullptr;
    QLabel* FrameFirCaption = nullptr;  // the FIR frame's heading

    // The plot families, index 0 the top plot.
    std::array<plots::UCPlotMisure*, 3> UCPlotMis{};
    std::array<plots::UCPlotCalcolate*, 3> UCPlot1{};
    std::array<plots::UCPlotListen*, 3> UCPlotListen1{};
    std::array<plots::UCPlotVerify*, 3> UCPlotVerify1{};
    QWidget* FrameSession = nullptr;
    std::array<QLabel*, 2> ImageGeo{};

    // Pop-up menus.
    QMenu* GenericMenu = nullptr;
    QMenu* MenuPopUp = nullptr;
    QMenu* SmothingOctMenu = nullptr;
    QMenu* BWCorrMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeNormalSize();
    void buildWindow();
    void placeIntroPage();
    void buildMenus();
    void wireMeasurePage();
    void wireSessionCommands();
    // The program's set, the grids and the controls from the state images, the set handed to
    // the engine: the start's, and a load's of a stored correction.
    void startFromImages(const state::LoadedStateFiles& loaded);
    void uploadCorrection();
    void showAsioWarning(int16_t button);
    void buildPlots();
    void startMeasurePlots();
    void enterListenPage();
    std::array<QWidget*, 3> plotsOf(PlotFamily family) const;
    void takeLayoutInputs();
    void applyLayout();
    void buildColumns();
    void placePanelContents();
    void buildCalculatePanels();
    CalculateGridSet calculateGridSet() const;
    void buildPresetControls();
    void wireGridMenus();
    void wireCalculateGrids();
    // One PEQ filter changed: the other plots' cursors and the engine, in the twin's order; -1
    // for `plot` re-places the cursors on all three.
    void LoadPEQChange(int16_t peq, int16_t plot, int16_t n);
    void markPresetModified(int16_t peq);
    void leaveAutomaticBands(int16_t kind);
    void handOverBands(int16_t kind);
    std::optional<state::TargetFileContent> readPresetFile(const QString& name, bool target);
    bool writeTargetFile(const QString& path, int16_t base);
    void placeCalculatePanels();
    void startCalculatePlots();
    void storeCalculatePanel(int16_t n, float openHeight, const QString& title);
    double ArrangeListenPanelContents();
    void wireListenPage();
    void listSessionListen(const QString& session, bool keepChecks, bool refilling);
    void storeListen(const std::string& name);
    bool deviceOnline();
    void verifyButtonClick(int16_t index);
    void registerParamPanels();
    void buildCorrectionControls();
    void buildOptionControls();
    void showCutBoxes(float xStart, float xStop);
    void showFirCheck(platform::ClickableLabel* image, QLabel* label, bool available, bool on);
    void showRangeBoxes(int16_t index);
    void handOverFirOptions();
    void wireGenericMenu();
    void showOptionCorr(int16_t index);
    void showSelCorr();
    void showBypassLink();
    void turnCorrCurveViewOff(int16_t index);
    void applyChannelLimits();
    bool sendBypass(int16_t button, const state::BypassBit& bit, bool bypass);
    // Returns once the engine has delivered its answer to every change handed to it: true, or
    // false when it had not within windowSettings().engineWaitMs. The user's input waits
    // meanwhile, the processing mark turns.
    bool waitForEngine();
    // The box of a save not made for `why`; none for Saved and NotWritten.
    void tellNotSaved(ModZAZSession::SaveResult why);
    void togglePanel(ParamColumn& column, std::vector<platform::ClickableLabel*>& pictures, int16_t index);
    void showPanel(ParamColumn& column, int16_t n);
    void updateHover(double x, double y);
    ParamColumn* columnOf(int16_t page);

    std::unique_ptr<ParamColumns> m_columns;
    std::array<std::vector<platform::ClickableLabel*>, 3> m_openPictures;  // by page - 1
    ModZAZHook::HoverState m_hover;

    MainWindowLayout m_layout;
    std::vector<QString> m_sessionNames;

    LanguageCaptions m_captions;
    const frmImages* m_images = nullptr;  // the program's picture store
    std::unique_ptr<ZazAudio> m_audio;
    std::unique_ptr<platform::dsp::ResponseCalculator> m_dspCalculator;
    std::unique_ptr<platform::RepeatTimer> m_timerMouseDisplay;
    std::unique_ptr<platform::RepeatTimer> m_timerCheckScroll;
    std::unique_ptr<platform::RepeatTimer> m_timerProcessing;
    std::unique_ptr<platform::RepeatTimer> m_timerPlot;
    QStringList m_plotTypeNames;
    int16_t m_currentSession = 0;
    int16_t m_matchCheckTicks = 0;
    int16_t m_processingFrame = 0;
    bool m_closed = false;
    // The LISTEN entry's save has said once that Tmp/Ir.tmp gives it no response.
    bool m_toldResponseRefused = false;
};

}  // namespace zaz
