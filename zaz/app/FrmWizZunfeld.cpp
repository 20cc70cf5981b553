/*
 * Builds and runs the program's main window: a toolbar, four page frames and four families of
 * three plots. The constructor creates the controls and then calls Form_Load, which sets up link,
 * language, audio, menus and plot hooks and ends in StartZAZ; later steps use what earlier ones
 * made, so their order matters. Many steps go through g_hooks, a table of replaceable functions
 * whose defaults mostly call the window's own methods. Timers then drive the mouse display, the
 * processing picture and the wheel's hold. Closing runs Form_QueryUnload once, which saves, lets
 * go of link and audio and ends the program.
 */
#include "zaz/app/FrmWizZunfeld.h"

#include "common/DeviceImageLayout.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZProject.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLanguageKeys.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/AudioMeasurer.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/CalculateGrids.h"
#include "zaz/widgets/frmImages.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ModZAZWheelMouse.h"
#include "zaz/widgets/ParamColumns.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace zaz {

namespace PC = ModZAZPlotCalcolate;
using platform::setTwipsGeometry;

namespace {

// Makes a fresh table on each call, so resetWindowHooks can undo replacements. Hooks not assigned
// here, such as CreatePolylineBuilder and CalvexaInit, keep what ZazWindowHooks itself gives them.
ZazWindowHooks defaultHooks() {
    ZazWindowHooks h;
    h.ShowPageButtons = [](FrmWizZunfeld& w) { w.ShowPageButtons(); };
    h.SelectPage = [](FrmWizZunfeld& w, int16_t page) { w.SelectPage(page); };
    h.SelectGeometry = [](FrmWizZunfeld& w, int16_t index) { w.SelectGeometry(index); };
    h.ReloadListenSession = [](FrmWizZunfeld& w) { w.ReloadListenSession(); };
    h.CheckZazDeviceMatch = [](FrmWizZunfeld& w) { w.CheckZazDeviceMatch(); };
    h.VerifyMeasured = [](FrmWizZunfeld&) { return CurrentIr::state().VerifyDone != 0; };
    h.FillSessionMenu = [](FrmWizZunfeld& w) { return w.FillSessionMenu(); };
    h.AutoSaveZazInSession = [](FrmWizZunfeld& w) { return w.AutoSaveZazInSession(); };
    // Twelve files, always in this order: the calculate plots' visibility, then their positions,
    // then the same two of the listen plots.
    h.SaveAllPlotTraces = [](FrmWizZunfeld& w) {
        // The &= does not short-circuit as && would: after one failed write the remaining files
        // are still written, and the result is true only if all twelve succeeded.
        bool written = true;
        for (int16_t n = 0; n < 3; ++n) written &= w.UCPlot1[size_t(n)]->SavePlotTraces(n);
        for (int16_t n = 0; n < 3; ++n) written &= w.UCPlot1[size_t(n)]->SavePlotPosTraces(n);
        for (int16_t n = 0; n < 3; ++n) written &= w.UCPlotListen1[size_t(n)]->SavePlotTraces(n);
        for (int16_t n = 0; n < 3; ++n) written &= w.UCPlotListen1[size_t(n)]->SavePlotPosTraces(n);
        return written;
    };
    h.LoadAllPlotTraces = [](FrmWizZunfeld& w) {
        for (int16_t n = 0; n < 3; ++n) w.UCPlot1[size_t(n)]->LoaPlotTraces(n);
        for (int16_t n = 0; n < 3; ++n) w.UCPlotListen1[size_t(n)]->LoaPlotTraces(n);
    };
    h.UpdateMouseOverDisplay = [](FrmWizZunfeld& w) { w.UpdateMouseOverDisplay(); };
    // Page 0, the intro, has no parameter column, so it and any other number fall through without
    // effect.
    h.RefreshParamColumn = [](FrmWizZunfeld& w, int16_t page) {
        if (page == 1) w.RefreshParamColumnMis();
        else if (page == 2) w.RefreshParamColumn();
        else if (page == 3) w.RefreshParamColumnListen();
    };
    h.ArrangeTargetPanel = [](FrmWizZunfeld& w) { w.ArrangeTargetPanel(); };
    h.ArrangeListenPanel = [](FrmWizZunfeld& w) { w.ArrangeListenPanel(); };
    h.MouseWheel = [](FrmWizZunfeld& w, int32_t keys, int32_t delta, int32_t x, int32_t y) { w.MouseWheel(keys, delta, x, y); };
    h.EndProgram = [] { QCoreApplication::quit(); };
    h.CreateAsioDriverHost = [](FrmWizZunfeld&) { ModZAZAsio::createEnumerator(); };
    h.CreateAudioMeasurer = [](FrmWizZunfeld&) {
        // Needs CreateAsioDriverHost to have run first, since the cards come from its enumerator.
        // Without an enumerator a null measurer is installed in place of an earlier one.
        const auto& enumerator = ModZAZAsio::state().Enumerator;
        installAudioMeasurer(enumerator ? makeSweepMeasurer(enumerator->cards()) : nullptr);
    };
    h.FillAsioDriverList = [](FrmWizZunfeld& w) { ModZAZAsio::FillAsioDriverList(w.UCComboAsio, w.captions().StrMainBtn_4); };
    h.LoadAsioTmp = [](FrmWizZunfeld& w) { return w.LoadAsioTmp(); };
    h.InitZazParameters = [](FrmWizZunfeld& w) { w.InitZazParameters(); };
    h.LoadExtraTmp = [](FrmWizZunfeld& w) { return w.LoadExtraTmp(); };
    h.SaveAllTmp = [](FrmWizZunfeld& w) { w.SaveAllTmp(); };
    h.ZazMode = [](FrmWizZunfeld&) { return state::correctionState().ZazSetup.mode; };
    // The session grid keeps its last row in the listen selection; for the other grids the
    // enumerator's own value is the index passed to correctionGridLastRow, so the two numberings
    // must stay in step.
    h.GridLastRow = [](FrmWizZunfeld& w, ModZAZHook::Grid grid) {
        return grid == ModZAZHook::GridSession ? int32_t(sessions::listenSelection().SessionZazLastRow)
                                               : w.correctionGridLastRow(int16_t(grid));
    };
    h.LoadInfoDevice = [](FrmWizZunfeld& w) { w.LoadInfoDevice(); };
    h.UpdateBypassButtons = [](FrmWizZunfeld& w) { w.UpdateBypassButtons(); };
    h.RefreshDeviceInfo = [](FrmWizZunfeld& w) { w.RefreshDeviceInfo(); };
    h.DataAvailable = [](FrmWizZunfeld& w) { w.gZaz_DataAvailable(); };
    h.RefreshTaperAndWindow = [](FrmWizZunfeld& w) { w.RefreshTaperAndWindow(); };
    h.FocusCorrRangeCursors = [](FrmWizZunfeld& w, int16_t kind) { w.FocusCorrRangeCursors(kind); };
    h.FillIirResultGrid = [](FrmWizZunfeld& w) { w.FillIirResultGrid(); };
    h.FillAutoCorrGrid = [](FrmWizZunfeld& w, int16_t kind) { w.FillAutoCorrGrid(kind); };
    h.CurvesShownFlag = [](FrmWizZunfeld& w) { return w.ResultsDrawn != 0; };
    h.LoadLastIr = [](FrmWizZunfeld& w) { return w.LoadLastIr(); };
    h.LoadColorSettings = [](const QString& path, std::array<uint32_t, 11>& palette) {
        return ModZAZProject::LoadColorSettings(path, palette);
    };
    return h;
}

// Shared by the whole program rather than held per window. The code below looks a hook up at the
// moment of each call, so a replacement also takes effect in a window that already exists.
ZazWindowHooks g_hooks = defaultHooks();
ZazWindowSettings g_settings;

// Twips: the toolbar's height and the page frames' place under it.
constexpr double kToolBarHeight = 735;
constexpr double kPageGap = 4;

// The label belongs to its parent, which deletes it. The caption given here is the design's
// English text; PrintLanguageToolTips later overwrites most of them with the run's language.
QLabel* designLabel(QWidget* parent, const QString& name, const QString& designCaption) {
    auto* label = new QLabel(designCaption, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    return label;
}

// Works for a control type that can be built from its parent alone; the parent owns the result.
template <typename Control> Control* named(QWidget* parent, const QString& name) {
    auto* control = new Control(parent);
    control->setObjectName(name);
    return control;
}

// Names a member of a control array by its index: element("Label5", 7) gives "Label5(7)".
QString element(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace

// Returns the live table, not a copy: an assignment through the reference changes what the window
// calls next.
ZazWindowHooks& windowHooks() { return g_hooks; }
// Puts back both the hooks and the timer settings, as the two are replaced together.
void resetWindowHooks() {
    g_hooks = defaultHooks();
    g_settings = ZazWindowSettings{};
}
ZazWindowSettings& windowSettings() { return g_settings; }

// The order is binding: buildWindow draws its pictures from m_images, and Form_Load works on the
// finished controls and starts a timer, so pictures, controls and timers must exist before it.
FrmWizZunfeld::FrmWizZunfeld(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmWizZunfeld"));
    setWindowTitle(QStringLiteral("ZAZ"));
    // Changed before the window is first shown, because setWindowFlags hides a window that is
    // already visible.
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    platform::setBackColor(this, 0x000000);
    m_images = &pictureStore();
    takeNormalSize();
    buildWindow();
    m_timerMouseDisplay = platform::tickSource().makeTimer([this] { TimerMouseDisplay_Timer(); });
    m_timerCheckScroll = platform::tickSource().makeTimer([this] { TimerCheckScroll_Timer(); });
    m_timerProcessing = platform::tickSource().makeTimer([this] { TimerProcessing_Timer(); });
    m_timerPlot = platform::tickSource().makeTimer([this] { TimerPlot_Timer(); });
    // Losing the editor closes the window, which ends the program.
    ZazLink::hooks().UnloadMainWindow = [this] { close(); };
    // Set before Form_Load creates the link's client, so a wait during loading can already be
    // shown.
    ZazLink::hooks().Waiting = [this](bool waiting) { showLinkWait(waiting); };
    Form_Load();
}

// Withdraws what the window registered in program-wide places, since a later call through one of
// them would reach a deleted object. The popup is withdrawn only if it is still this window's, so
// a menu installed by another window stays. The two link hooks get functions that do nothing,
// which keeps them callable.
FrmWizZunfeld::~FrmWizZunfeld() {
    if (plots::menuPopUp() == MenuPopUp) plots::installMenuPopUp(nullptr);
    // These name this window.
    auto& plotHooks = plots::calcPlotHooks();
    plotHooks.SaveAllPlotTraces = {};
    plotHooks.IrTimeFirst = plotHooks.IrTimeLast = {};
    plotHooks.GetPeqGainRange = {};
    plotHooks.CheckMinMaxPlotUnWrap = plotHooks.CheckMinMaxPlotGroupDly = {};
    ZazLink::hooks().UnloadMainWindow = [] {};
    ZazLink::hooks().Waiting = [](bool) {};
    ModZAZWheelMouse::UnhookMouseWheel();
    installGridMenuPopup({});  // it names this window's menus
}

// The window opens maximised; its normal size, which a restore returns to, is most of the screen
// and never below the size in which every control is whole.
void FrmWizZunfeld::takeNormalSize() {
    // Fifteen twips make one pixel here. Rounding up keeps a fraction of a pixel from cutting into
    // the smallest size.
    const QSize least(int(std::ceil(MainWindowLayout::kWindowMinWidth / 15)),
                      int(std::ceil(MainWindowLayout::kWindowMinHeight / 15)));
    setMinimumSize(least);
    // Without a primary screen the least size itself serves as the area, and the window opens at
    // that size.
    QRect area(QPoint(0, 0), least);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // expandedTo takes the larger value of width and height separately. An area of 1920 x 1040
    // gives 1632 x 884; on a small screen the least size wins, even where it is larger than the
    // screen.
    const QSize normal = (area.size() * 0.85).expandedTo(least);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, normal, area));
}

// Creates the controls first and places and connects them afterwards, because placing and wiring
// go through the member pointers set here. A new control must therefore be made above the calls
// that close this method. Texts are provisional until Form_Load has read the language file.
void FrmWizZunfeld::buildWindow() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    FrameToolBar = new QWidget(central);
    FrameToolBar->setObjectName(QStringLiteral("FrameToolBar"));
    platform::setBackColor(FrameToolBar, 0x181818);
    setTwipsGeometry(FrameToolBar, QRectF(0, 0, 19200, kToolBarHeight));
    Image3 = new QLabel(FrameToolBar);
    Image3->setObjectName(QStringLiteral("Image3"));
    for (int i = 0; i < 4; ++i) {
        UCBtnSelPage[size_t(i)] = new platform::UCButton(FrameToolBar);
        UCBtnSelPage[size_t(i)]->setObjectName(element("UCBtnSelPage", i));
        // A step of 1230 twips puts the buttons at 90, 1320, 2550 and 3780; InitWizZazOcx makes
        // them 1185 wide, which leaves a gap of 45.
        platform::setTwipsLeft(UCBtnSelPage[size_t(i)], 90 + 1230.0 * i);
        platform::setTwipsTop(UCBtnSelPage[size_t(i)], 150);
        connect(UCBtnSelPage[size_t(i)], &platform::UCButton::Click, this,
                [this, i] { UCBtnSelPage_ButtonClick(int16_t(i)); });
    }
    // The session group: its label, the session choice, add-new-session and save-in-session.
    FrameSession = new QWidget(FrameToolBar);
    FrameSession->setObjectName(QStringLiteral("FrameSession"));
    setTwipsGeometry(FrameSession, QRectF(9000, 120, 4245, 495));
    Label4 = designLabel(FrameSession, QStringLiteral("Label4"), QStringLiteral("SESSION"));
    setTwipsGeometry(Label4, QRectF(30, 105, 820, 285));
    UCComboLabelSession = new platform::UCComboLabel(FrameSession);
    UCComboLabelSession->setObjectName(QStringLiteral("UCComboLabelSession"));
    platform::setTwipsLeft(UCComboLabelSession, 870);
    platform::setTwipsTop(UCComboLabelSession, 90);
    ImageProcessing = new QLabel(FrameToolBar);
    ImageProcessing->setObjectName(QStringLiteral("ImageProcessing"));
    setTwipsGeometry(ImageProcessing, QRectF(18000, 120, 480, 480));
    LabelStoring = new QLabel(FrameToolBar);
    LabelStoring->setObjectName(QStringLiteral("LabelStoring"));
    LabelStoring->setStyleSheet(QStringLiteral("color: #FAA01C;"));
    LabelStoring->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Stays hidden until showStoring gives it a text and a place.
    LabelStoring->hide();
    // The left group stays where it is; 2 and the session group's 1 and 3 are placed by the layout.
    // There are no buttons 0 and 5.
    const std::array<QRectF, 8> buttons{QRectF(), QRectF(3630, 75, 345, 345), QRectF(14000, 120, 495, 495),
                                        QRectF(3180, 75, 375, 345), QRectF(6450, 120, 495, 495),
                                        QRectF(), QRectF(5850, 120, 495, 495), QRectF(5220, 120, 510, 495)};
    // Lists the indexes that exist, so the pointers at 0 and 5 are never set here; code that walks
    // ImageBtn must leave them out. Buttons 1 and 3 are measured from the session group's corner:
    // button 3 at 3180 stands at 9000 + 3180 = 12180 on the toolbar and moves along with the
    // group.
    for (int i : {1, 2, 3, 4, 6, 7}) {
        auto* button = new platform::ClickableLabel(i == 1 || i == 3 ? FrameSession : FrameToolBar);
        button->setObjectName(element("ImageBtn", i));
        setTwipsGeometry(button, buttons[size_t(i)]);
        button->setPixmap(m_images->Picture(frmImages::Tool::ImageBtn, i));
        platform::setPointerCode(button, 99);
        ImageBtn[size_t(i)] = button;
    }

    // Frame numbers are the page numbers used throughout: 0 intro, 1 measure, 2 calculate, 3
    // listen. The top of 0 is provisional; Form_Load moves the frames below the toolbar.
    for (int p = 0; p < 4; ++p) {
        auto* page = new QWidget(central);
        page->setObjectName(element("FramePages", p));
        platform::setBackColor(page, 0x000000);
        // The pages with plots hold only their column; the plots stand to its right.
        setTwipsGeometry(page, QRectF(0, 0, p == 0 ? 19200 : 4320, 11220));
        FramePages[size_t(p)] = page;
    }
    // The intro page.
    QWidget* intro = FramePages[0];
    LabelTitle = designLabel(intro, QStringLiteral("LabelTitle"), QStringLiteral("Welcome to ZUNFELD Wizard"));
    const QStringList page0{QStringLiteral("MODE"), QStringLiteral("GEOMETRY:")};
    for (int i = 0; i < 2; ++i) LabelPage0[size_t(i)] = designLabel(intro, element("LabelPage0", i), page0[i]);
    const QStringList geometries{QStringLiteral("P.A. suspended loudspeaker"), QStringLiteral("P.A. loudspeaker on ground"),
                                 QStringLiteral("Ground monitor loudspeaker")};
    for (int i = 0; i < 3; ++i) {
        auto* label = new platform::ClickableLabel(intro);
        label->setObjectName(element("LabelGeo", i));
        label->setText(geometries[i]);
        LabelGeo[size_t(i)] = label;
    }
    // The empty first entry keeps the list in step with Label2, whose index 0 gets no label; the
    // loop starts at 1.
    const QStringList notes{
        QString(), QStringLiteral("Obstancles distance must be equal or greater than the values in the pictures"),
        QStringLiteral("Cabinet-microphone distance should be the one indicated."),
        QStringLiteral("Note: every change to the selected channel parameters will be applied to the linked channels too")};
    for (int i = 1; i <= 3; ++i) Label2[size_t(i)] = designLabel(intro, element("Label2", i), notes[i]);
    const QStringList lines{
        QStringLiteral("ZUNFELD is a tool for correcting the impulse response of a loudspeaker or a room by means of FIR/IIR filtering."),
        QStringLiteral("The Wizard will guide you through all the procedure from the IR measurement to FIR/IIR calcutation, providing a set of three main views:"),
        QStringLiteral("in this page the impulse response can be measured by means of an ASIO sound card and a measurement microphone."),
        QStringLiteral("Please be sure to set output HP/LP filters and delays before proceeding witht the measurement."),
        QStringLiteral("It is also possible to import an existing impulse response file and skip the measurement process."),
        QStringLiteral("in this view the FIR/IIR filters (i.e. the ZAZ), which correct the impulse response function,"),
        QStringLiteral("are computed and can be directly loaded in the processor or saved in a tuning \"session\""),
        QStringLiteral("The tool provides a rich set of parameters (IR cut window, magnitude and phase smoothing, target curve, etc.) to customize the ZAZ generation."),
        QStringLiteral("the LISTEN view allows to quickly load and compare a set of ZAZ in a session, while an audio track is playing."),
        QStringLiteral("Here it is also possible to \"verify\" the impulse response correction by measuring again the audio system with the ZAZ activated."),
        QStringLiteral("- \"IR\":"), QStringLiteral("- \"ZAZ\":"), QStringLiteral("- \"LISTEN\":")};
    // The first ten lines are replaced by the language file's texts later. The last three, the
    // page names in quotes, keep the wording given here.
    for (int i = 0; i < 13; ++i) Label9[size_t(i)] = designLabel(intro, element("Label9", i), lines[i]);

    // The measure, calculate and LISTEN pages: their controls, placed by the page layout.
    QWidget* measure = FramePages[1];
    QWidget* calculate = FramePages[2];
    QWidget* listen = FramePages[3];
    // These short makers fix the control type and leave the parent open, because the same array is
    // often spread over two pages. The parent decides with which page a control is shown and
    // hidden.
    const auto button = [](QWidget* parent, const QString& name) { return named<platform::UCButton>(parent, name); };
    const auto combo = [](QWidget* parent, const QString& name) { return named<platform::UCCombo>(parent, name); };
    const auto comboLabel = [](QWidget* parent, const QString& name) { return named<platform::UCComboLabel>(parent, name); };
    const auto stepper = [](QWidget* parent, const QString& name) { return named<platform::UCUpDown>(parent, name); };
    // The measure page holds 0 to 2 and the listen page 3 to 5. Index i and i + 3 are the same
    // kind of choice, for example 0 and 3 for the card, and InitWizZazOcx sets up each pair alike.
    for (int i = 0; i < 6; ++i) UCComboAsio[size_t(i)] = combo(i < 3 ? measure : listen, element("UCComboAsio", i));
    // Here the split is two and two: 0 and 1 on the measure page, 2 and 3 on the listen page.
    for (int i = 0; i < 4; ++i) UCBtnAsio[size_t(i)] = button(i < 2 ? measure : listen, element("UCBtnAsio", i));
    for (int i = 0; i < 2; ++i) UCBtnCtrlPnl[size_t(i)] = button(i == 0 ? measure : listen, element("UCBtnCtrlPnl", i));
    UCComboZAZMode = combo(intro, QStringLiteral("UCComboZAZMode"));
    UCLabelAutotIrCutWin = button(calculate, QStringLiteral("UCLabelAutotIrCutWin"));
    UCLabelSaveTarget = button(calculate, QStringLiteral("UCLabelSaveTarget"));
    UCLabelSavePost = button(calculate, QStringLiteral("UCLabelSavePost"));
    for (int i = 0; i < 2; ++i) UCLabelShow[size_t(i)] = button(calculate, element("UCLabelShow", i));
    for (int i = 0; i < 2; ++i) UCLabelAutoFreq[size_t(i)] = button(calculate, element("UCLabelAutoFreq", i));
    UCLabelFileListPPeq = combo(calculate, QStringLiteral("UCLabelFileListPPeq"));
    UCLabelFileList = combo(calculate, QStringLiteral("UCLabelFileList"));
    UCComboLabelChannel = comboLabel(calculate, QStringLiteral("UCComboLabelChannel"));
    UCComboLabelIIRMax = comboLabel(calculate, QStringLiteral("UCComboLabelIIRMax"));
    UCComboLabelFIRMax = comboLabel(calculate, QStringLiteral("UCComboLabelFIRMax"));
    UCComboSession = combo(listen, QStringLiteral("UCComboSession"));
    for (int i = 0; i < 6; ++i) UCBtnSession[size_t(i)] = button(listen, element("UCBtnSession", i));
    for (int i = 0; i < 2; ++i) UCBtnByp[size_t(i)] = button(listen, element("UCBtnByp", i));
    UCUpDownBoost = stepper(calculate, QStringLiteral("UCUpDownBoost"));
    UCUpDownTargetLevel = stepper(calculate, QStringLiteral("UCUpDownTargetLevel"));
    UCUpDownnFilterIIR = stepper(calculate, QStringLiteral("UCUpDownnFilterIIR"));
    UCUpDownTaper = stepper(calculate, QStringLiteral("UCUpDownTaper"));
    LabelImportExportIR = designLabel(measure, QStringLiteral("LabelImportExportIR"), QString());
    for (int i = 0; i < 2; ++i) {
        ImageBtnIr[size_t(i)] = new platform::ClickableLabel(measure);
        ImageBtnIr[size_t(i)]->setObjectName(element("ImageBtnIr", i));
        ImageBtnIr[size_t(i)]->setPixmap(m_images->Picture(frmImages::Tool::ImageBtnIr, i));
    }
    for (int i = 0; i < 3; ++i) {
        ImagePlotView[size_t(i)] = new platform::ClickableLabel(FrameToolBar);
        ImagePlotView[size_t(i)]->setObjectName(element("ImagePlotView", i));
        ImagePlotView[size_t(i)]->setScaledContents(true);
        // The three view buttons stand 540 twips apart, at 15000, 15540 and 16080, which leaves 45
        // between pictures 495 wide.
        setTwipsGeometry(ImagePlotView[size_t(i)], QRectF(15000 + 540.0 * i, 120, 495, 495));
        connect(ImagePlotView[size_t(i)], &platform::ClickableLabel::clicked, this,
                [this, i] { ImagePlotView_Click(int16_t(i)); });
    }
    // The index is captured by value, so each label reports its own number after the loop has
    // ended.
    for (int i = 0; i < 3; ++i)
        connect(LabelGeo[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelGeo_Click(int16_t(i)); });
    for (int i = 0; i < 2; ++i) {
        ImageGeo[size_t(i)] = new QLabel(intro);
        ImageGeo[size_t(i)]->setObjectName(element("ImageGeo", i));
        ImageGeo[size_t(i)]->setScaledContents(true);
    }
    GridTabSession = new GridTabFile(listen);
    GridTabSession->setObjectName(QStringLiteral("GridTabSession"));
    LabelSessionListen = designLabel(listen, QStringLiteral("LabelSessionListen"), QString());

    // Labels of the three columns, with their design captions.
    const auto label5 = [&](int i, QWidget* parent, const char* caption) {
        // Label5's indexes follow neither page nor position. PrintLanguageToolTips addresses the
        // same numbers, so a label that is renumbered here must be renumbered there too, or it
        // receives another label's text.
        Label5[size_t(i)] = designLabel(parent, element("Label5", i), QString::fromUtf8(caption));
    };
    label5(7, measure, "ASIO CARD");
    label5(10, measure, "MIC INPUT");
    label5(5, measure, "LINE OUTPUT");
    label5(13, listen, "ASIO CARD");
    label5(18, listen, "MIC INPUT");
    label5(11, listen, "LINE OUTPUT");
    label5(8, listen, "SESSION");
    label5(6, calculate, "Channel");
    label5(4, calculate, "IIR");
    label5(9, calculate, "FIR");
    label5(17, calculate, "Cut Start [ms]");
    label5(16, calculate, "Cut Stop [ms]");
    label5(15, calculate, "Length [ms]");
    label5(14, calculate, "Taper [%]");
    label5(12, calculate, "Auto Win");
    Label8[3] = designLabel(listen, element("Label8", 3), QStringLiteral("INFO ZAZ"));
    LabelErr = designLabel(listen, QStringLiteral("LabelErr"), QStringLiteral("ZAZ/Device mismatch"));
    const QStringList infos{QStringLiteral("ZAZ Type:"), QStringLiteral("ZAZ Mode:"), QStringLiteral("FIR Taps:"),
                            QStringLiteral("IIR Nr. Filters"), QStringLiteral("Date:"), QStringLiteral("Link"),
                            QStringLiteral("Enable")};
    for (int i = 0; i < 7; ++i) LabelInfosFix[size_t(i)] = designLabel(listen, element("LabelInfosFix", i), infos[i]);
    Label1 = designLabel(calculate, QStringLiteral("Label1"), QStringLiteral("MAGN"));
    Label3 = designLabel(calculate, QStringLiteral("Label3"), QStringLiteral("PHASE"));
    LabelOptionCorr[0] = designLabel(calculate, element("LabelOptionCorr", 0), QStringLiteral("MAGN"));
    LabelOptionCorr[1] = designLabel(calculate, element("LabelOptionCorr", 1), QStringLiteral("PHASE"));
    // Each pair carries its own index, since the numbers are neither in order nor complete: 15 and
    // 16 are not created. Two sets of range labels share their wording: 4, 5 and 7 belong to one,
    // 11, 10 and 9 to the other.
    const std::pair<int, const char*> label6[] = {
        {1, "Level [dB]"},    {14, "PRESET"},          {12, "SEGMENTS"},    {13, "PEQ"},       {6, "Max Boost [dB]"},
        {4, "Min Freq [Hz]"}, {5, "Max Freq [Hz]"},    {11, "Min Freq [Hz]"}, {10, "Max Freq [Hz]"}, {7, "Auto Range"},
        {9, "Auto Range"},    {0, "Taps"},             {2, "Latency [ms]"}, {3, "Auto Latency"}, {8, "Nr. Filters"},
        {17, "PRESET"},       {18, "PEQ"}};
    for (const auto& [i, caption] : label6) Label6[size_t(i)] = designLabel(calculate, element("Label6", i), QString::fromLatin1(caption));
    LabelCheckMinPhase = designLabel(calculate, QStringLiteral("LabelCheckMinPhase"), QStringLiteral("Minimum Phase"));
    LabelCheckLinearPhase = designLabel(calculate, QStringLiteral("LabelCheckLinearPhase"), QStringLiteral("Linear Phase"));
    LabelCheckMinLatency = designLabel(calculate, QStringLiteral("LabelCheckMinLatency"), QStringLiteral("Minimize Latency"));
    LabelCheckMinError = designLabel(calculate, QStringLiteral("LabelCheckMinError"), QStringLiteral("Minimize Error"));
    LabelOptionIIR = designLabel(calculate, QStringLiteral("LabelOptionIIR"), QStringLiteral("Reset unused filters"));
    buildCalculatePanels();
    buildCorrectionControls();
    buildOptionControls();
    buildPresetControls();

    // From here on the calls arrange and connect. buildPlots reads the places of LabelTitle and
    // Label2(3) into the layout, so both labels must exist by then.
    placeIntroPage();
    buildColumns();
    buildPlots();
    wireCursorEvents();
    buildMenus();
    wireGridMenus();
    wireCalculateGrids();
    wireMeasurePage();
    wireSessionCommands();
    wireListenPage();
}

// The plots are children of the central widget and not of the page frames, which are only as wide
// as the parameter column. Hiding a frame thus does not hide its plots; each starts hidden and has
// to be shown on its own.
void FrmWizZunfeld::buildPlots() {
    QWidget* central = centralWidget();
    for (int i = 0; i < 3; ++i) {
        auto* measure = new plots::UCPlotMisure(central);
        measure->setObjectName(element("UCPlotMis", i));
        measure->hide();
        UCPlotMis[size_t(i)] = measure;
        auto* listen = new plots::UCPlotListen(central);
        listen->setObjectName(element("UCPlotListen1", i));
        listen->hide();
        UCPlotListen1[size_t(i)] = listen;
        auto* verify = new plots::UCPlotVerify(central);
        verify->setObjectName(element("UCPlotVerify1", i));
        verify->hide();
        UCPlotVerify1[size_t(i)] = verify;
        auto* plot = new plots::UCPlotCalcolate(central);
        plot->setObjectName(element("UCPlot1", i));
        plot->hide();
        UCPlot1[size_t(i)] = plot;
    }
    // The places of the design, from which the layout goes on.
    const auto take = [](ControlPlace& place, const QWidget* widget) {
        // Copies a control's present place into the layout's record, in twips.
        const QRectF twips = platform::twipsGeometry(widget);
        place.left = twips.left(), place.top = twips.top(), place.width = twips.width(), place.height = twips.height();
    };
    // The plots go the other way: their design places are already in m_layout and are applied to
    // the widgets. The first index of Plots must follow the order of PlotFamily.
    for (size_t f = 0; f < 4; ++f) {
        const std::array<QWidget*, 3> family = plotsOf(PlotFamily(f));
        for (size_t i = 0; i < 3; ++i) platform::setTwipsGeometry(family[i], QRectF(
            m_layout.Plots[f][i].left, m_layout.Plots[f][i].top, m_layout.Plots[f][i].width, m_layout.Plots[f][i].height));
    }
    take(m_layout.Label2_3, Label2[3]);
    take(m_layout.LabelTitle, LabelTitle);
    // The hook is looked up when the layout calls, so it need not be final yet. Both functions
    // capture this window and live in its own member.
    m_layout.ArrangeListenPanel = [this] { g_hooks.ArrangeListenPanel(*this); };
    // The column routine works on the controls: they take the heights just computed first.
    m_layout.RefreshColumn = [this](int16_t page) {
        applyLayout();
        g_hooks.RefreshParamColumn(*this, page);
    };
}

// The calculate plots (five time traces, ten magnitude traces, seven of each other type), the
// measure plots (one curve per type), the listen plots (three time traces, eight magnitude
// traces, five of each other type) and the verify plots (three time traces, six of each frequency
// type): every plot is set up once on the time type, then the three of a family show
// time, magnitude and wrapped phase. Drawing stays off until their first curves.
void FrmWizZunfeld::startMeasurePlots() {
    // The numbers in counts are last indexes, not amounts: 4 stands for five traces and 0 for one.
    // Their order is that of the plot types, beginning with time and magnitude.
    const auto start = [](plots::UCPlotCalcolate& plot, int16_t k, const std::array<int16_t, 5>& counts) {
        plot.set_ucPlotIdx(k);
        plot.InitCurve(counts[0], counts[1], counts[2], counts[3], counts[4]);
        plot.set_ucPlotType(3);
        plot.InitPlot(k, 0, false);
    };
    for (int16_t k = 0; k < 3; ++k) {
        start(*UCPlot1[size_t(k)], k, {4, 9, 6, 6, 6});
        start(*UCPlotMis[size_t(k)], k, {0, 0, 0, 0, 0});
        start(*UCPlotListen1[size_t(k)], k, {2, 7, 4, 4, 4});
        start(*UCPlotVerify1[size_t(k)], k, {2, 5, 5, 5, 5});
    }
    // Replaces the type 3 used during the setup. In each family the plot's number is its type, so
    // plot 0 shows time, 1 magnitude and 2 wrapped phase.
    for (int16_t k = 0; k < 3; ++k) {
        UCPlot1[size_t(k)]->set_ucPlotType(k);
        UCPlotMis[size_t(k)]->set_ucPlotType(k);
        UCPlotListen1[size_t(k)]->set_ucPlotType(k);
        UCPlotVerify1[size_t(k)]->set_ucPlotType(k);
    }
}

// The menus start empty. Form_Load fills them, because some of their entries need the captions of
// the run's language.
void FrmWizZunfeld::buildMenus() {
    GenericMenu = new QMenu(this);
    MenuPopUp = new QMenu(this);
    SmothingOctMenu = new QMenu(this);
    BWCorrMenu = new QMenu(this);
}

// Brings the window to its working state in a fixed sequence: audio driver and link, language,
// captions, audio signals, menus and plot hooks, palette, control sizes, and StartZAZ last. Moving
// a step up means checking that nothing it reads is set further down.
void FrmWizZunfeld::Form_Load() {
    auto& start = ZazMain::state();
    setWindowIcon(QIcon(m_images->Icon()));
    Image3->hide();
    m_dspCalculator = std::make_unique<platform::dsp::ResponseCalculator>();
    DspSampleRate = 48000;
    // Any separator other than a point sets the flag, so a comma gives 1 and a point gives 0.
    platform::Locale::state().DecimalCommaFlag =
        platform::Locale::GetLocaleString(0, platform::Locale::LOCALE_SDECIMAL) != QLatin1String(".") ? 1 : 0;
    g_hooks.CreatePolylineBuilder(*this);
    // Comes before CreateAudioMeasurer, whose default takes the sound cards from the enumerator
    // made here.
    g_hooks.CreateAsioDriverHost(*this);
    // Without a saved choice no driver, input or output is chosen: that is the neighbour's -1.
    g_hooks.LoadAsioTmp(*this);
    // The warning's "Don't ask me again" lasts for one run.
    ModZAZDevice::state().DontAskAgain = 0;
    g_hooks.CreateAudioMeasurer(*this);
    // The connection state is reset after the client is made, so the run begins as not connected
    // and with its counter at 0.
    ZazLink::createClient();
    ZazLink::state().LinkConnected = 0;
    ZazLink::state().LinkLastCounter = 0;
    g_hooks.CalvexaInit(*this);

    const QString languageFile = QStringLiteral("SarnixLanguagesZaz.ini");
    LanguageTable language =
        LoadLanguageFile(QDir(start.ProgramFolder).filePath(languageFile).toStdString(), programLanguageKeys());
    // Taken before the table is moved into place on the next statement; afterwards the local table
    // no longer holds usable content.
    const std::string languageDamage = languageDamageList(language, 20);
    installLanguageTable(std::move(language), start.LanguageFlag);
    // The boxes' own buttons speak the run's language too.
    platform::useQtTranslations(start.LanguageFlag == 1);
    // Said once: a damaged file leaves some controls in the other language or without text, and
    // the keys tell which lines of the file to mend.
    if (!languageDamage.empty()) {
        // The heading is itself a language text and may be among the damaged ones, so an English
        // line that names the file stands in when it comes back empty.
        QString head = langText("StrMsgLanguageKeys");
        if (head.isEmpty()) head = languageFile + QStringLiteral(": keys missing or spelt otherwise:");
        platform::showMessage(head + QStringLiteral("\n\n") + QString::fromStdString(languageDamage), languageFile,
                              platform::Buttons::Ok, platform::Icon::Warning);
    }
    // Reads the table just installed. The calls that follow, InitWizZazOcx and the plot type menu
    // all take their texts from m_captions, so it has to be filled first.
    m_captions = PrintLanguageCaptions(start.LanguageFlag);
    setAddButtonText(m_captions.AddText.toStdString());
    InitLanguageStrings(m_captions);
    PrintLanguageToolTips();
    CaptionCalculateGrids(calculateGridSet(), GridColumnTips(m_captions));

    m_audio = std::make_unique<ZazAudio>();
    // Runs before the signals are connected, so anything emitted during Init does not reach the
    // window.
    m_audio->Init();
    // A repeated start signal leaves a running timer alone, so the animation keeps its rhythm.
    connect(m_audio.get(), &ZazAudio::StartProcessing, this, [this] {
        if (!m_timerProcessing->isActive()) m_timerProcessing->start(g_settings.processingMs);
    });
    // Returns to the idle picture 0. With the frame number at 0, the next run's first tick shows
    // picture 1.
    connect(m_audio.get(), &ZazAudio::EndProcessing, this, [this] {
        m_timerProcessing->stop();
        m_processingFrame = 0;
        ImageProcessing->setPixmap(m_images->ImageProcessing(0));
    });
    connect(m_audio.get(), &ZazAudio::DataAvailable, this, [this] { g_hooks.DataAvailable(*this); });

    // Describes the destination by the kind of the linked device and its output mode. The same
    // value serves both calls of InitZazTables below.
    const PC::DestinationDevice device{ZazLink::state().ZazDeviceRecord.Kind,
                                       start.ZazDeviceInfoBlock[size_t(common::Info::OutputMode)]};
    PC::InitZazTables(device);
    ImageProcessing->setPixmap(m_images->ImageProcessing(0));
    ImageProcessing->setScaledContents(true);

    GenericMenu->menuAction()->setVisible(false);
    // Makes 33 blank entries, 0 to 32, before wireGenericMenu is called. Their texts are empty at
    // this point, so a user of the menu has to fill in those it needs.
    for (int i = 0; i <= 32; ++i) GenericMenu->addAction(QString())->setVisible(true);
    wireGenericMenu();
    MenuPopUp->menuAction()->setVisible(false);
    m_plotTypeNames = m_captions.PlotTypeTexts;
    for (const QString& name : m_plotTypeNames) MenuPopUp->addAction(name);
    // The last name is hidden rather than left out, so entry numbers still match positions in
    // m_plotTypeNames. The test matters because last() must not be called on an empty list.
    if (!MenuPopUp->actions().isEmpty()) MenuPopUp->actions().last()->setVisible(false);
    // The menu's entry index comes back through this callback. The destructor withdraws the
    // installation if the menu is still this one.
    plots::installMenuPopUp(MenuPopUp, [this](int16_t index) { MenuPopUpItem_Click(index); });
    // The functions read the shared state when a plot asks, not now, so a changed folder or newly
    // calculated times are picked up without installing them again.
    plots::calcPlotHooks().ZazRootPath = [] { return ZazMain::state().ZazRootPath.toStdString(); };
    plots::calcPlotHooks().SaveAllPlotTraces = [this] { g_hooks.SaveAllPlotTraces(*this); };
    plots::calcPlotHooks().IrTimeFirst = [] { return state::calcResults().IrTimeFirst; };
    plots::calcPlotHooks().IrTimeLast = [] { return state::calcResults().IrTimeLast; };
    plots::calcPlotHooks().GetPeqGainRange = [] {
        const state::CalcResultArrays& s = state::calcResults();
        return PC::GetPeqGainRange(s.MagnMaxCurve, s.MagnMinCurve);
    };
    plots::calcPlotHooks().CheckMinMaxPlotUnWrap = [this] { CheckMinMaxPlotUnWrap(); };
    plots::calcPlotHooks().CheckMinMaxPlotGroupDly = [this] { CheckMinMaxPlotGroupDly(); };
    // A string_view need not end in a zero byte, so its length is passed along with the pointer.
    for (std::string_view name : PC::SmoothingFractionNames) SmothingOctMenu->addAction(QString::fromLatin1(name.data(), qsizetype(name.size())));
    for (std::string_view name : PC::CorrectionBandwidthNames)
        BWCorrMenu->addAction(QString::fromLatin1(name.data(), qsizetype(name.size())) + QStringLiteral(" Oct"));

    // A reference into the shared plot state, so the loader writes straight into the palette in
    // use. If loading fails, the defaults replace all of it, and no partly read colours remain.
    auto& palette = PC::state().CurvePalette;
    if (!g_hooks.LoadColorSettings(QDir(start.ZazRootPath).filePath(QStringLiteral("Tmp/TraceColor.tmp")), palette))
        palette = PC::kDefaultCurvePalette;
    // Done a second time because the first call ran before the palette was read, and the trace
    // lists take their colours from it.
    PC::InitZazTables(device);
    InitWizZazOcx();
    placePanelContents();  // by the sizes the controls were just given
    platform::setTwipsLeft(FrameToolBar, 0);
    platform::setTwipsTop(FrameToolBar, 0);
    // The toolbar is 735 twips high and starts at 0, so with the gap of 4 the pages begin at 739.
    const double pagesTop = platform::twipsGeometry(FrameToolBar).bottom() + kPageGap;
    for (QWidget* page : FramePages) {
        platform::setTwipsLeft(page, 0);
        platform::setTwipsTop(page, pagesTop);
    }
    StartZAZ();
}

// Gives the window its first content: plots, parameters, sessions, drivers, then page 0 and
// geometry 0. Form_Load calls it last, when captions, hooks and control sizes are in place. The
// mouse timer starts near the end, so its first tick finds a filled window.
void FrmWizZunfeld::StartZAZ() {
    // After the palette was read and the trace lists built from it: every selector square and
    // curve of the plots takes the same colours from the start.
    startMeasurePlots();
    registerParamPanels();
    g_hooks.InitZazParameters(*this);
    m_currentSession = 0;
    m_sessionNames = g_hooks.FillSessionMenu(*this);
    const std::vector<QString>& sessions = m_sessionNames;
    // The last session is remembered by name, not by number, so it is found again after others
    // were added or removed. If nothing was saved or the name is gone, session 0 stays chosen.
    const std::optional<QString> saved = g_hooks.LoadExtraTmp(*this);
    if (saved && !sessions.empty()) {
        const auto found = std::find(sessions.begin(), sessions.end(), *saved);
        if (found != sessions.end()) m_currentSession = int16_t(found - sessions.begin());
    }
    // With no sessions at all the index 0 is out of range; the test then leaves the caption that
    // InitWizZazOcx gave the control.
    if (size_t(m_currentSession) < sessions.size()) UCComboLabelSession->cCaption(sessions[size_t(m_currentSession)]);
    g_hooks.FillAsioDriverList(*this);
    g_hooks.ShowPageButtons(*this);
    g_hooks.SelectPage(*this, 0);
    g_hooks.SelectGeometry(*this, 0);
    g_hooks.LoadLastIr(*this);
    ModZAZDevice::LoadTapsWithoutBands();
    // Only the first tick uses this interval; TimerMouseDisplay_Timer changes to the regular one
    // when it runs.
    m_timerMouseDisplay->start(g_settings.mouseDisplayFirstMs);
    setTitleCaption();
}

// Joins device name, connection and destination. A device named "Rack" on USB gives "ZAZ: Rack -
// USB - " followed by the destination's name.
void FrmWizZunfeld::setTitleCaption() {
    const auto& start = ZazMain::state();
    const auto& record = ZazLink::state().ZazDeviceRecord;
    // Refreshed before the names are read below, as the list depends on the device's kind and
    // output mode.
    PC::RefreshZazDestinationNames({record.Kind, start.ZazDeviceInfoBlock[size_t(common::Info::OutputMode)]});
    QString connection;
    const QString address = QString::fromLatin1(record.Address.data(), qsizetype(record.Address.size()));
    // Interface 1 shows the address as it is and 2 puts "IP:" before it; any other value but 0
    // leaves the connection empty.
    switch (record.Interface) {
    case 0: connection = QStringLiteral("USB"); break;
    case 1: connection = address; break;
    case 2: connection = QStringLiteral("IP:") + address; break;
    default: break;
    }
    // Trailing spaces are cut, so a name padded to its field's width does not push the rest of the
    // title away.
    QString name = QString::fromLatin1(record.Name.data(), qsizetype(record.Name.size()));
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    const auto& names = PC::state().ZazDestinationNames;
    // The kind is checked against both ends of the list before it is used as an index; outside it
    // the destination is left blank.
    const QString destination = start.ZazKind >= 0 && start.ZazKind < int16_t(names.size())
                                    ? QString::fromStdString(names[size_t(start.ZazKind)])
                                    : QString();
    setWindowTitle(QStringLiteral("ZAZ: ") + name + QStringLiteral(" - ") + connection + QStringLiteral(" - ") + destination);
}

// Replaces the design captions with the texts in m_captions and sets the toolbar's tooltips. It
// writes through the label pointers without testing them, so every label named here must have been
// made by buildWindow and its helpers.
void FrmWizZunfeld::PrintLanguageToolTips() {
    const LanguageCaptions& c = m_captions;
    const bool chinese = ZazMain::state().LanguageFlag == 1;
    // For the few texts written in the code itself and not in the language file; they exist in
    // English and Chinese only.
    const auto fixed = [chinese](const char* english, const char* chineseText) {
        return chinese ? QString::fromUtf8(chineseText) : QString::fromUtf8(english);
    };
    LabelTitle->setText(c.IntroPageTexts[0]);
    LabelPage0[0]->setText(c.IntroPageTexts[1]);
    LabelPage0[1]->setText(c.IntroPageTexts[2]);
    for (int i = 0; i < 3; ++i) LabelGeo[size_t(i)]->setText(c.IntroPageTexts[3 + i]);
    // The caption order differs from the label order here: text 6 goes to label 2 and text 7 to
    // label 1, while text 8 goes to label 3.
    Label2[2]->setText(c.IntroPageTexts[6]);
    Label2[1]->setText(c.IntroPageTexts[7]);
    Label2[3]->setText(c.IntroPageTexts[8]);
    // Stops at ten; Label9 has thirteen entries, and 10 to 12 hold the page names, which stay the
    // same in both languages.
    for (int i = 0; i < 10; ++i) Label9[size_t(i)]->setText(c.IntroPageLines[i]);
    Label4->setText(c.StrMainBtn_2);
    Label5[8]->setText(c.StrMainBtn_2);
    // One row for the measure page and one for the listen page, each in the order card, microphone
    // input, line output. The same three captions thus serve both.
    const std::array<std::array<int, 3>, 2> asio{{{7, 10, 5}, {13, 18, 11}}};
    for (const auto& column : asio)
        for (int i = 0; i < 3; ++i) Label5[size_t(column[size_t(i)])]->setText(c.AsioFrameLabels[i]);
    Label8[3]->setText(c.StrMainBtn_9);
    LabelErr->setText(c.MessageTexts[2]);
    for (int i = 0; i < 7; ++i) LabelInfosFix[size_t(i)]->setText(c.InfoBlockLabels[i]);
    Label5[6]->setText(c.DevicePanelLabels[0]);
    Label5[4]->setText(c.DevicePanelLabels[1]);
    Label5[9]->setText(c.DevicePanelLabels[2]);
    // Label numbers in the order of the captions: cut start, cut stop, length, taper, automatic
    // window.
    const std::array<int, 5> irWindow{17, 16, 15, 14, 12};
    for (int i = 0; i < 5; ++i) Label5[size_t(irWindow[size_t(i)])]->setText(c.IrWindowLabels[i]);
    Label1->setText(c.StrMAGNuc);
    Label3->setText(c.StrPHASE);
    LabelOptionCorr[0]->setText(c.StrMAGNuc);
    LabelOptionCorr[1]->setText(c.StrPHASE);
    Label6[1]->setText(c.TargetLabels[0]);
    Label6[14]->setText(c.TargetLabels[1]);
    Label6[12]->setText(c.TargetLabels[2]);
    Label6[13]->setText(c.TargetLabels[3]);
    // The language texts come without units, so these are added here. This lets captions 1 to 3
    // serve both range panels, which share the words for minimum, maximum and automatic range.
    Label6[6]->setText(c.ZazRangeLabels[0] + QStringLiteral(" [dB]"));
    Label6[4]->setText(c.ZazRangeLabels[1] + QStringLiteral(" [Hz]"));
    Label6[5]->setText(c.ZazRangeLabels[2] + QStringLiteral(" [Hz]"));
    Label6[11]->setText(c.ZazRangeLabels[1] + QStringLiteral(" [Hz]"));
    Label6[10]->setText(c.ZazRangeLabels[2] + QStringLiteral(" [Hz]"));
    Label6[7]->setText(c.ZazRangeLabels[3]);
    Label6[9]->setText(c.ZazRangeLabels[3]);
    Label6[0]->setText(c.FirOptionLabels[0]);
    LabelCheckMinPhase->setText(c.FirOptionLabels[1]);
    LabelCheckLinearPhase->setText(c.FirOptionLabels[2]);
    Label6[2]->setText(c.FirOptionLabels[3] + QStringLiteral(" [ms]"));
    Label6[3]->setText(c.FirOptionLabels[4]);
    LabelCheckMinLatency->setText(c.FirOptionLabels[5]);
    LabelCheckMinError->setText(c.FirOptionLabels[6]);
    Label6[8]->setText(c.IirOptionLabels[0]);
    LabelOptionIIR->setText(c.IirOptionLabels[1]);
    Label6[17]->setText(c.PostEqLabels[0]);
    Label6[18]->setText(c.PostEqLabels[1]);

    ImageBtn[6]->setToolTip(fixed("Save ZAZ Project", "保存 ZAZ 工程"));
    ImageBtn[7]->setToolTip(c.MessageTexts[8]);
    ImageBtn[4]->setToolTip(c.SettingsText);
    ImageBtn[3]->setToolTip(c.SaveDialogTexts[14]);
    ImageBtn[1]->setToolTip(fixed("Save ZAZ in session", "在会话中保存 ZAZ"));
    ImageBtn[2]->setToolTip(fixed("Upload ZAZ", "上传 ZAZ"));
    ImagePlotView[0]->setToolTip(fixed("View 1 Plot", "看法 1 绘图"));
    ImagePlotView[1]->setToolTip(fixed("View 2 Plot", "看法 2 绘图"));
    ImagePlotView[2]->setToolTip(fixed("View 3 Plot", "看法 3 绘图"));
    ImageBtnIr[0]->setToolTip(fixed("Import IR", "导入 IR"));
    ImageBtnIr[1]->setToolTip(fixed("Export IR", "导出 IR"));
}

// Gives the controls their sizes, colours, captions and first states from tables, one row per
// control. It needs m_captions filled, and it has to run before placePanelContents, which arranges
// the panels by these sizes.
void FrmWizZunfeld::InitWizZazOcx() {
    const LanguageCaptions& c = m_captions;
    struct Button {
        platform::UCButton* control;
        float width, height;
        bool enabled;
        uint32_t back;
        int16_t status;
        QString tip;
        int16_t font;
        QString caption;
    };
    // Page button 0 starts with status 1 and the others with 0, in line with StartZAZ, which opens
    // page 0. UCBtnAsio(3) is the one button that starts disabled. Buttons 0 and 2 of UCBtnSession
    // share a caption, as do 1 and 3, which explains the order of those rows.
    const std::vector<Button> buttons{
        {UCBtnSelPage[0], 1185, 465, true, 0x181818, 1, {}, 10, c.PageButtonCaptions[0]},
        {UCBtnSelPage[1], 1185, 465, true, 0x181818, 0, {}, 10, c.PageButtonCaptions[1]},
        {UCBtnSelPage[2], 1185, 465, true, 0x181818, 0, {}, 10, c.PageButtonCaptions[2]},
        {UCBtnSelPage[3], 1185, 465, true, 0x181818, 0, {}, 10, c.PageButtonCaptions[3]},
        {UCBtnAsio[0], 1455, 315, true, 0x181818, 0, c.IrToolTips[5], 10, c.PanelTitles[1]},
        {UCBtnAsio[1], 1455, 315, true, 0x181818, 0, c.IrToolTips[4], 10, c.MeasureButtonTexts[1]},
        {UCBtnAsio[2], 1065, 315, true, 0x181818, 0, c.PageButtonCaptions[3], 10, c.PageButtonCaptions[3]},
        {UCBtnAsio[3], 1065, 315, false, 0x181818, 0, c.StrMainBtn_6, 10, c.StrMainBtn_5},
        {UCBtnCtrlPnl[0], 945, 285, true, 0x181818, 0, c.IrToolTips[0], 10, c.MeasureButtonTexts[0]},
        {UCBtnCtrlPnl[1], 945, 285, true, 0x181818, 0, c.IrToolTips[0], 10, c.MeasureButtonTexts[0]},
        {UCLabelAutotIrCutWin, 1095, 285, true, 0x181818, 0, {}, 8, c.StrENABLE},
        {UCLabelSaveTarget, 1095, 285, true, 0x202020, 0, {}, 8, c.StrSAVE},
        {UCLabelSavePost, 1095, 285, true, 0x202020, 0, {}, 8, c.StrSAVE},
        {UCLabelShow[0], 1095, 285, true, 0x202020, 0, {}, 8, c.StrMainBtn_5},
        {UCLabelShow[1], 1095, 285, true, 0x202020, 0, {}, 8, c.StrMainBtn_5},
        {UCLabelAutoFreq[0], 1095, 285, true, 0x202020, 0, {}, 8, c.StrENABLE},
        {UCLabelAutoFreq[1], 1095, 285, true, 0x202020, 0, {}, 8, c.StrENABLE},
        {UCBtnSession[0], 1065, 315, true, 0x181818, 0, {}, 10, c.StrMainBtn_7},
        {UCBtnSession[2], 1065, 315, true, 0x181818, 0, {}, 10, c.StrMainBtn_7},
        {UCBtnSession[1], 1065, 315, true, 0x181818, 0, {}, 10, c.StrMainBtn_8},
        {UCBtnSession[3], 1065, 315, true, 0x181818, 0, {}, 10, c.StrMainBtn_8},
        {UCBtnSession[4], 1065, 315, true, 0x181818, 0, {}, 10, c.StrSTORE},
        {UCBtnSession[5], 1065, 315, true, 0x181818, 0, {}, 10, c.StrEDIT},
        {UCBtnByp[0], 1065, 315, true, 0x181818, 0, c.StrEnableDisable + QStringLiteral(" IIR"), 10, QStringLiteral("IIR")},
        {UCBtnByp[1], 1065, 315, true, 0x181818, 0, c.StrEnableDisable + QStringLiteral(" FIR"), 10, QStringLiteral("FIR")},
    };
    // Initialize takes the height before the width, the reverse of the table's columns; swapping
    // them would compile without complaint.
    for (const Button& b : buttons)
        b.control->Initialize(b.caption, b.font, b.tip, b.status, b.back, 0x000000, b.enabled, b.height, b.width);

    // Faces: the caption raised by `center` pixels where the combo has an arrow (-1: left as set).
    struct Face {
        platform::ComboFace* control;
        float width, height;
        bool enabled;
        uint32_t back;
        QString tip;
        int16_t font;
        QString caption;
        int16_t center;
    };
    const QString asioPlaceholder = c.StrMainBtn_4;
    // The input and output choices, UCComboAsio 1, 2, 4 and 5, start blank and disabled, while the
    // card choices 0 and 3 are enabled and show the placeholder. A row's type matters for its last
    // column: a UCComboLabel must have -1 there.
    const std::vector<Face> faces{
        {UCComboLabelSession, 2220, 315, true, 0x181818, {}, 10, c.StrMainBtn_3, -1},
        {UCComboZAZMode, 3735, 435, true, 0x000000, {}, 11, c.ZazModeNames[0], 0},
        {UCComboAsio[0], 3285, 345, true, 0x181818, c.IrToolTips[1], 10, asioPlaceholder, 1},
        {UCComboAsio[3], 3285, 345, true, 0x181818, c.IrToolTips[1], 10, asioPlaceholder, 1},
        {UCComboAsio[1], 3285, 345, false, 0x181818, c.IrToolTips[2], 10, {}, 1},
        {UCComboAsio[4], 3285, 345, false, 0x181818, c.IrToolTips[2], 10, {}, 1},
        {UCComboAsio[2], 3285, 345, false, 0x181818, c.IrToolTips[3], 10, {}, 1},
        {UCComboAsio[5], 3285, 345, false, 0x181818, c.IrToolTips[3], 10, {}, 1},
        {UCLabelFileListPPeq, 3210, 315, true, 0x202020, {}, 10, {}, -1},
        {UCLabelFileList, 3210, 315, true, 0x202020, {}, 10, {}, -1},
        {UCComboLabelChannel, 1920, 315, false, 0x202020, {}, 10, QStringLiteral("IN.A"), -1},
        {UCComboLabelIIRMax, 1920, 315, false, 0x202020, {}, 10, QStringLiteral("30 PEQ"), -1},
        {UCComboLabelFIRMax, 1920, 315, false, 0x202020, {}, 10, QStringLiteral("512 Taps"), -1},
        {UCComboSession, 2265, 345, true, 0x181818, {}, 10, c.StrMainBtn_3, 1},
    };
    for (const Face& f : faces) {
        f.control->Initialize(f.caption, f.font, f.tip, f.back, 0xC0C0C0, f.enabled, f.height, f.width);
        // The cast is unchecked and holds only for a UCCombo. In the table the rows with 0 or more
        // are all of that type; a UCComboLabel with such a value would be treated as an object it
        // is not.
        if (f.center >= 0) static_cast<platform::UCCombo*>(f.control)->Center(f.center);
    }

    struct Stepper {
        platform::UCUpDown* control;
        int16_t min, max, value;
    };
    // Each stepper starts at its lower limit. The number of IIR filters starts at 1 and cannot be
    // stepped to 0, unlike the other three.
    for (const Stepper& s : {Stepper{UCUpDownBoost, 0, 30, 0}, Stepper{UCUpDownTargetLevel, 0, 200, 0},
                             Stepper{UCUpDownnFilterIIR, 1, 50, 1}, Stepper{UCUpDownTaper, 0, 20, 0}})
        s.control->Inizialize(s.min, s.max, s.value, true, 285, 255);

    LabelImportExportIR->setText(QString());
    LabelImportExportIR->setToolTip(QString());
    // The grid is filled between InitGrid and FinishAdd; here it receives a single call with an
    // empty text, so it starts without session content.
    GridTabSession->InitGrid(0, true);
    GridTabSession->AddAllRowUsed(0, QString(), false, false, false);
    GridTabSession->FinishAdd();
    LabelSessionListen->setText(QString());
}

bool FrmWizZunfeld::mouseDisplayActive() const { return m_timerMouseDisplay->isActive(); }
int FrmWizZunfeld::mouseDisplayInterval() const { return m_timerMouseDisplay->interval(); }
bool FrmWizZunfeld::processingActive() const { return m_timerProcessing->isActive(); }

// The window's regular tick. Besides the mouse display it does the listen page's checks and serves
// a pending refresh of the device data.
void FrmWizZunfeld::TimerMouseDisplay_Timer() {
    g_hooks.UpdateMouseOverDisplay(*this);
    if (CurrentPage == 3) {
        // The counter goes 1, 2, 3, 4 and acts at 5, so the device match is tested on every fifth
        // tick spent on page 3. It is not reset on leaving the page, and counting goes on from
        // there on return.
        if (++m_matchCheckTicks > 4) {
            m_matchCheckTicks = 0;
            g_hooks.CheckZazDeviceMatch(*this);
        }
        // Once a verify measurement exists, the pointer over this button is set on each tick to
        // follow whether the button is enabled.
        if (g_hooks.VerifyMeasured(*this)) UCBtnAsio[3]->MousePointer(UCBtnAsio[3]->myEnable ? 99 : 0);
    }
    auto& link = ZazLink::state();
    // However often the request was raised since the last tick, one refresh answers it; the
    // editor's flags are cleared along with it.
    if (link.DeviceRefreshPending != 0) {
        g_hooks.RefreshDeviceInfo(*this);
        link.DeviceRefreshPending = 0;
        link.EditorRefreshFlags = {0, 0};
    }
    // Set on each tick, which ends the longer or shorter first interval and also takes over a
    // changed setting.
    m_timerMouseDisplay->setInterval(g_settings.mouseDisplayMs);
}

// Starts the wait after which TimerCheckScroll_Timer releases WheelScrollHold. That handler stops
// the timer first, so one start gives one release.
void FrmWizZunfeld::startTimerCheckScroll() { m_timerCheckScroll->start(g_settings.checkScrollMs); }
bool FrmWizZunfeld::checkScrollActive() const { return m_timerCheckScroll->isActive(); }

void FrmWizZunfeld::TimerCheckScroll_Timer() {
    m_timerCheckScroll->stop();
    WheelScrollHold = 0;
}

// Pictures 1 to 8 run in a circle and 0 is kept for the idle state: after 8 the number goes to 9
// and is set back to 1. The repaint draws at once, which showLinkWait relies on while no events
// are handled.
void FrmWizZunfeld::TimerProcessing_Timer() {
    if (++m_processingFrame > 8) m_processingFrame = 1;
    ImageProcessing->setPixmap(m_images->ImageProcessing(m_processingFrame));
    ImageProcessing->repaint();
}

// Each call with true moves the picture on by one frame and shows the storing text, so the
// animation advances as often as the link reports its wait. No timer is needed for it.
void FrmWizZunfeld::showLinkWait(bool waiting) {
    if (waiting) {
        TimerProcessing_Timer();
        showStoring(ModZAZDevice::StoringText());
        return;
    }
    showStoring({});
    // Audio processing may still be going on when the link's wait ends. Its timer then keeps the
    // picture; otherwise it returns to the idle one.
    if (m_timerProcessing->isActive()) return;
    m_processingFrame = 0;
    ImageProcessing->setPixmap(m_images->ImageProcessing(0));
    ImageProcessing->repaint();
}

// Painted at once: the wait runs no event loop. The line takes the free stretch of the toolbar
// between its left group of buttons and the session group.
void FrmWizZunfeld::showStoring(const QString& text) {
    if (text.isEmpty()) {
        // isHidden tells whether the label itself was hidden, whatever the state of its parents.
        // The toolbar then repaints the area the label had covered, and nothing is drawn if it was
        // hidden before.
        if (!LabelStoring->isHidden()) {
            LabelStoring->hide();
            FrameToolBar->repaint(LabelStoring->geometry());
        }
        return;
    }
    // Leaves 12 pixels on each side. At the design places, with 15 twips to a pixel, button 4 ends
    // at 462 and the session group starts at 600, so the line runs from 474 to 588, 114 wide. If
    // the group comes too close, the width becomes 0 and not negative.
    const int left = ImageBtn[4]->geometry().right() + 12;
    const int right = FrameSession->geometry().left() - 12;
    LabelStoring->setGeometry(left, 0, std::max(right - left, 0), FrameToolBar->height());
    // The text is shortened to the width just set, so the geometry must come first. The tooltip
    // keeps the full text.
    LabelStoring->setText(LabelStoring->fontMetrics().elidedText(text, Qt::ElideRight, LabelStoring->width()));
    LabelStoring->setToolTip(text);
    LabelStoring->show();
    LabelStoring->repaint();
}

void FrmWizZunfeld::Form_Activate() {
    // Removes an earlier hook first, so two activations in a row do not leave two behind.
    ModZAZWheelMouse::UnhookMouseWheel();
    ModZAZWheelMouse::HookMouseWheel(this, [this](int32_t keys, int32_t delta, int32_t x, int32_t y) {
        g_hooks.MouseWheel(*this, keys, delta, x, y);
    });
}

// The wheel is hooked only while the window is active, so other windows keep their own wheel
// handling.
void FrmWizZunfeld::Form_Deactivate() { ModZAZWheelMouse::UnhookMouseWheel(); }

// Qt reports activation and deactivation by the same event, so isActiveWindow decides which of the
// two handlers runs.
void FrmWizZunfeld::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) Form_Activate();
        else Form_Deactivate();
    }
    // A restore is the window system's resize: the page is laid out for the size it comes back to.
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
    QMainWindow::changeEvent(event);
}

// The base class comes first, so the main window has handled the new size before the page is laid
// out for it.
void FrmWizZunfeld::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// Runs once: m_closed is set before any other step, so a second close, or one set off by the steps
// below, returns at once. Saving comes first, while link and audio still exist, and EndProgram
// comes last.
void FrmWizZunfeld::Form_QueryUnload() {
    if (m_closed) return;
    m_closed = true;
    ModZAZWheelMouse::UnhookMouseWheel();
    g_hooks.SaveAllTmp(*this);
    // Only an open connection is ended; the client itself is released in either case.
    if (ZazLink::state().LinkConnected == 1) ZazLink::ClientDisconnect();
    ZazLink::releaseClient();
    m_audio->Close();
    g_hooks.EndProgram();
}

// Gives the window up without saving the temporary files and without ending the program. Setting
// m_closed makes a later close event skip Form_QueryUnload's work. The link's hooks are emptied
// here and not left to the destructor, because deleteLater waits for the event loop and the link
// could call in between.
void FrmWizZunfeld::abandon() {
    m_closed = true;
    ZazLink::releaseClient();
    m_audio->Close();
    ZazLink::hooks().UnloadMainWindow = [] {};
    ZazLink::hooks().Waiting = [](bool) {};
    hide();
    deleteLater();
}

// The close is always accepted; there is no question to the user and no way to stay open.
void FrmWizZunfeld::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
}

}  // namespace zaz
