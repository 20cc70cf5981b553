// The room-EQ program's main window offscreen in this process: its start-up in order with the
// neighbours' steps recorded, its texts, controls and title, its timers on a stepped clock, and
// its close, with the editor there or gone.
#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/SetupPictures.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "ComparisonPlotFixture.h"
#include "MeasurePlotFixture.h"
#include "platform/ui/Locale.h"
#include "tests/support/Gestures.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ParamColumns.h"
#include "zaz/widgets/UCVerticalPic.h"
#include "zaz/widgets/UCvScroll.h"
#include "zaz/widgets/frmImages.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using zaz::FrmWizZunfeld;
namespace L = zaz::ZazLink;
namespace M = zaz::ZazMain;

// Every test here drives a real window whose outside steps are swapped for recorders. SetUp fills
// the shared device record and the hook table first, because the window reads both while it
// starts. A test then sets the answers it wants (sessions, savedSession, colourFile), calls
// start(), and reads back calls, mouseTicks, matchChecks, refreshes or ends. Only ShowPageButtons
// and SelectPage go on to the behaviour they replaced; the other hooks set here do nothing beyond
// recording and answering, so a test that needs their effect installs its own.
class MainWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // set-up would carry on with a half-made fixture.
        if (HasFatalFailure()) return;
        M::state().ZazDeviceIndex = 7;
        auto& record = L::state().ZazDeviceRecord;
        record.Name = "KITCHEN         ";
        record.Address = "192.168.1.20";
        record.Interface = 2;
        record.Kind = 5;
        L::state().ClientId = 7;
        auto& h = zaz::windowHooks();
        // Builds a hook that does nothing but record its name. The inner lambda keeps just the
        // pointer to the name, which is enough because the callers pass string literals, and those
        // live as long as the program.
        const auto step = [this](const char* name) { return [this, name](FrmWizZunfeld&) { calls.emplace_back(name); }; };
        h.CreatePolylineBuilder = step("CreatePolylineBuilder");
        h.CreateAsioDriverHost = step("CreateAsioDriverHost");
        h.CreateAudioMeasurer = step("CreateAudioMeasurer");
        h.CalvexaInit = step("CalvexaInit");
        h.LoadAsioTmp = [this](FrmWizZunfeld&) { calls.emplace_back("LoadAsioTmp"); return false; };
        h.InitZazParameters = step("InitZazParameters");
        // Gives the list as it stands when the window asks, so a test has to fill sessions before
        // start(); a later change is seen only if the menu is filled again.
        h.FillSessionMenu = [this](FrmWizZunfeld&) { calls.emplace_back("FillSessionMenu"); return sessions; };
        h.LoadExtraTmp = [this](FrmWizZunfeld&) { calls.emplace_back("LoadExtraTmp"); return savedSession; };
        h.FillAsioDriverList = step("FillAsioDriverList");
        // The hook in place is copied before it is overwritten and captured by value. Calling
        // h.ShowPageButtons from inside the new lambda would call the lambda itself without end.
        const auto showButtons = h.ShowPageButtons;
        h.ShowPageButtons = [this, showButtons](FrmWizZunfeld& w) {
            calls.emplace_back("ShowPageButtons");
            showButtons(w);
        };
        const auto selectPage = h.SelectPage;
        // Recorded with its page number and then passed on, so the pages really change and the
        // tests can look at the frames that become visible.
        h.SelectPage = [this, selectPage](FrmWizZunfeld& w, int16_t page) {
            calls.push_back("SelectPage " + std::to_string(page));
            selectPage(w, page);
        };
        h.SelectGeometry = [this](FrmWizZunfeld&, int16_t g) { calls.push_back("SelectGeometry " + std::to_string(g)); };
        h.LoadLastIr = [this](FrmWizZunfeld&) { calls.emplace_back("LoadLastIr"); return false; };
        h.LoadColorSettings = [this](const QString& path, std::array<uint32_t, 11>& palette) {
            // The data folder is a temporary one with a new name in each run. Recording the path
            // relative to it gives the fixed text "LoadColorSettings ZAZ/Tmp/TraceColor.tmp" that
            // the start-up test compares.
            calls.push_back("LoadColorSettings " + QDir(dir.path()).relativeFilePath(path).toStdString());
            // Without a colour file the palette is left untouched and the answer is false, which
            // is the case where the window has to supply its own colours.
            if (!colourFile) return false;
            palette = *colourFile;
            return true;
        };
        h.SaveAllTmp = [this](FrmWizZunfeld& w) {
            calls.emplace_back("SaveAllTmp");
            // The link and the engine are noted at the moment of the save, because once the close
            // is over both are gone and the order could no longer be told from the state.
            linkAtSave = L::state().LinkConnected;
            engineAtSave = w.gAudio().gZaz() != nullptr;
        };
        h.UpdateMouseOverDisplay = [this](FrmWizZunfeld&) { ++mouseTicks; };
        // Stores the number of the current mouse tick instead of a plain count, so a test can say
        // at which tick the check came. This works because the mouse-over hook of the same tick
        // has already raised mouseTicks.
        h.CheckZazDeviceMatch = [this](FrmWizZunfeld&) { matchChecks.push_back(mouseTicks); };
        h.RefreshDeviceInfo = [this](FrmWizZunfeld&) { refreshes.push_back(mouseTicks); };
        // The end of the program is only counted; the test process has to live on to check what
        // the close left behind.
        h.EndProgram = [this] { ++ends; };
    }
    // The window's link made with `editor`; the steps recorded so far forgotten.
    void connectTo(testsupport::RawLinkServer& editor) {
        // The token has to be in the shared state before ConnectToServer is called. The ASSERTs
        // below only leave this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
        // test as well.
        L::state().LinkToken = kToken;
        ASSERT_TRUE(L::ConnectToServer(editor.port()));
        ASSERT_TRUE(editor.waitForClient(2000));
        // Start-up has already recorded its steps. Dropping them lets the closing tests compare
        // the whole list with the single entry "SaveAllTmp".
        calls.clear();
    }
    static inline const std::vector<uint8_t> kToken = std::vector<uint8_t>(16, 0x5A);
    QString text(const char* key) const { return QString::fromStdString(zaz::GetLangString(key)); }
    // The recorded steps without the saves. SaveAllTmp is not part of the order that the start-up
    // test fixes, so a save during the start must not upset the comparison.
    std::vector<std::string> startCalls() const {
        std::vector<std::string> c;
        for (const auto& name : calls)
            if (name != "SaveAllTmp") c.push_back(name);
        return c;
    }

    // Stands in for real time in the window's timers: they move when a test calls advance, so a
    // boundary such as 1499 against 1500 ms can be hit exactly and no test has to sleep for it.
    testsupport::SteppedTicks ticks;
    std::vector<std::string> calls;
    std::vector<QString> sessions;
    // Left empty it means that no session name was stored, which is a different case from a stored
    // name that matches no session.
    std::optional<QString> savedSession;
    std::optional<std::array<uint32_t, 11>> colourFile;
    // Serves both as a count of mouse-over ticks and as the tick number that matchChecks and
    // refreshes store.
    int mouseTicks = 0;
    std::vector<int> matchChecks, refreshes;
    int ends = 0;
    // Starts at -2, a value that no test expects, so a save that never ran cannot pass for one
    // made with the link open (1) or closed (0).
    int16_t linkAtSave = -2;
    bool engineAtSave = false;
};

// Checks the start twice over: first the order of the steps, then the state the window is left in,
// from the visible page down to the menu sizes.
TEST_F(MainWindow, LoadAndStartRunTheirStepsInOrder) {
    FrmWizZunfeld& w = start();
    // The order is the contract here. The buttons are shown before page 0 is selected, and the
    // geometry and the last IR come only after a page is there to show them.
    const std::vector<std::string> expected{
        "CreatePolylineBuilder", "CreateAsioDriverHost", "LoadAsioTmp",      "CreateAudioMeasurer",
        "CalvexaInit",           "LoadColorSettings ZAZ/Tmp/TraceColor.tmp", "InitZazParameters",
        "FillSessionMenu",       "LoadExtraTmp",         "FillAsioDriverList", "ShowPageButtons",
        "SelectPage 0",          "SelectGeometry 0",     "LoadLastIr"};
    EXPECT_EQ(startCalls(), expected);
    EXPECT_NE(w.gAudio().gZaz(), nullptr);
    EXPECT_EQ(w.DspSampleRate, 48000);
    // The start creates the client object but makes no connection, so LinkConnected is 0 while
    // Client is not null. Tests that need a live link use connectTo.
    EXPECT_EQ(L::state().LinkConnected, 0);
    ASSERT_NE(L::state().Client, nullptr);
    EXPECT_EQ(w.CurrentPage, 0);
    EXPECT_TRUE(w.FramePages[0]->isVisible());
    for (int p = 1; p < 4; ++p) EXPECT_FALSE(w.FramePages[size_t(p)]->isVisible()) << p;
    EXPECT_EQ(w.UCBtnSelPage[0]->myStatus, 1);
    EXPECT_EQ(w.UCBtnSelPage[3]->myStatus, 0);
    EXPECT_TRUE(w.mouseDisplayActive());
    // This is the longer first wait; the first tick shortens the interval to 150, as the mouse
    // display test shows.
    EXPECT_EQ(w.mouseDisplayInterval(), 1500);
    EXPECT_EQ(w.windowTitle(), "ZAZ: KITCHEN - IP:192.168.1.20 - ROOM EQ");
    EXPECT_TRUE(w.Image3->isHidden());
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_FALSE(w.processingActive());
    EXPECT_EQ(w.plotTypeNames(), w.captions().PlotTypeTexts);
    EXPECT_EQ(zaz::AddButtonText(), "ADD");
    ASSERT_EQ(w.GenericMenu->actions().size(), 33);
    ASSERT_EQ(w.MenuPopUp->actions().size(), 6);
    EXPECT_EQ(w.MenuPopUp->actions()[1]->text(), text("StrMAGNITUDE"));
    ASSERT_EQ(w.SmothingOctMenu->actions().size(), 8);
    EXPECT_EQ(w.SmothingOctMenu->actions()[7]->text(), "1/48");
    ASSERT_EQ(w.BWCorrMenu->actions().size(), 4);
    EXPECT_EQ(w.BWCorrMenu->actions()[1]->text(), "1/2 Oct");
    // Pages sit under the toolbar; once shown, at the plots' top, 75 below it.
    EXPECT_DOUBLE_EQ(platform::twipsGeometry(w.FrameToolBar).bottom(), 735);
    EXPECT_DOUBLE_EQ(platform::twipsGeometry(w.FramePages[2]).top(), 810);
}

// The plots' trace files go to the Tmp folder of the run's data root, and their chooser opens the
// window's pop-up, whose sixth item stays hidden.
TEST_F(MainWindow, PlotsKeepTheirTraceFilesUnderTheDataRootAndOpenItsPopUp) {
    // The plots' shared state outlives a window, so it is cleared before the start, which is
    // expected to register this window's pop-up, and again at the end for the tests that follow.
    zaz::plots::resetCalcPlots();
    FrmWizZunfeld& w = start();
    EXPECT_EQ(zaz::plots::menuPopUp(), w.MenuPopUp);
    EXPECT_FALSE(w.MenuPopUp->actions()[5]->isVisible());
    zaz::plots::UCPlotCalcolate plot;
    plot.set_ucPlotIdx(2);
    ASSERT_TRUE(plot.InitCurve(4, 9, 6, 6, 6));
    EXPECT_TRUE(plot.SavePlotTraces(2));
    EXPECT_TRUE(plot.SavePlotPosTraces(2));
    // The folder is built from ZazRootPath, as set for this run, so the two size checks also prove
    // that the files were written below the run's own root.
    const QDir tmp(QDir(M::state().ZazRootPath).filePath("Tmp"));
    // The index passed to the save becomes the digit in the file name: SavePlotTraces(2) is looked
    // for in PlotTraces2.tmp.
    EXPECT_EQ(QFileInfo(tmp.filePath("PlotTraces2.tmp")).size(), 72);
    EXPECT_EQ(QFileInfo(tmp.filePath("PlotPosTraces2.tmp")).size(), 72);
    EXPECT_TRUE(plot.LoaPlotTraces(2));
    zaz::plots::resetCalcPlots();
}

TEST_F(MainWindow, TraceColoursComeFromTheFileOrTheDefaults) {
    const std::array<uint32_t, 11> defaults{0xFF8080, 0xFF00FF, 0x0080FF, 0x0000FF, 0xFFFF00, 0xE0C1E0,
                                            0x00FFFF, 0x80FFFF, 0x00FF00, 0xFF0000, 0x4080FF};
    // 0x123456 is none of the eleven defaults, so the comparison passes only if the start wrote
    // every entry and did not merely find the right colours from an earlier test.
    zaz::ModZAZPlotCalcolate::state().CurvePalette.fill(0x123456);
    start();
    EXPECT_EQ(zaz::ModZAZPlotCalcolate::state().CurvePalette, defaults);
    // The first window has to be gone before a second start. The palette still holds the defaults
    // at that point, so the next check shows that the file's colours replace them.
    window.reset();
    std::array<uint32_t, 11> saved{};
    // Entry i gets 0x010101 times (i + 1), from 0x010101 up to 0x0B0B0B. All eleven differ, so a
    // swapped or shifted entry would be noticed.
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = uint32_t(0x010101 * (i + 1));
    colourFile = saved;
    start();
    EXPECT_EQ(zaz::ModZAZPlotCalcolate::state().CurvePalette, saved);
}

TEST_F(MainWindow, TheSavedSessionIsTakenOnlyByItsExactName) {
    struct Case { std::vector<QString> list; std::optional<QString> saved; int16_t current; };
    // Of two equal names the first counts, so "Stage" gives index 1 and not 2. A different case, a
    // trailing blank, no stored name and an empty list all fall back to index 0.
    const Case cases[] = {
        {{"Living", "Stage", "Stage"}, QString("Stage"), 1},
        {{"Living", "Stage"}, QString("stage"), 0},
        {{"Living", "Stage"}, std::nullopt, 0},
        {{}, QString("Stage"), 0},
        {{"Living", "Stage "}, QString("Stage"), 0},
    };
    // A new window for each case, because the stored session is asked for only during the start.
    // The reset at the end of the loop makes room for the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.value_or("(none)").toStdString());
        sessions = c.list;
        savedSession = c.saved;
        EXPECT_EQ(start().currentSession(), c.current);
        window.reset();
    }
}

TEST_F(MainWindow, OwnControlsTakeTheirSizeStateTextAndFont) {
    FrmWizZunfeld& w = start();
    struct ButtonCase { platform::UCButton* b; double width, height; bool enabled; int16_t status; QString caption, tip; };
    // Sizes are in twips, 15 to a pixel, so 1185 by 465 is a button of 79 by 31 pixels. Of the
    // buttons listed, only UCBtnAsio[3] starts disabled, and only page button 0 starts with status
    // 1.
    const ButtonCase buttons[] = {
        {w.UCBtnSelPage[0], 1185, 465, true, 1, text("StrMainBtn_0"), ""},
        {w.UCBtnSelPage[1], 1185, 465, true, 0, "IR", ""},
        {w.UCBtnSelPage[2], 1185, 465, true, 0, text("StrZAZ"), ""},
        // The first page shown gives button 3 the LISTEN panel's title; VERIFY is the verify button's.
        {w.UCBtnSelPage[3], 1185, 465, true, 0, text("StrIRTitleFrame_3"), ""},
        {w.UCBtnAsio[0], 1455, 315, true, 0, text("StrIRTitleFrame_1"), text("StrIRToolTip_5")},
        {w.UCBtnAsio[1], 1455, 315, true, 0, text("StrIRBtn_1"), text("StrIRToolTip_4")},
        {w.UCBtnAsio[2], 1065, 315, true, 0, text("StrMainBtn_1"), text("StrMainBtn_1")},
        {w.UCBtnAsio[3], 1065, 315, false, 0, text("StrMainBtn_5"), text("StrMainBtn_6")},
        {w.UCBtnCtrlPnl[1], 945, 285, true, 0, text("StrIRBtn_0"), text("StrIRToolTip_0")},
        {w.UCLabelAutotIrCutWin, 1095, 285, true, 0, text("StrENABLE"), ""},
        {w.UCLabelSavePost, 1095, 285, true, 0, text("StrSAVE"), ""},
        {w.UCLabelShow[1], 1095, 285, true, 0, text("StrMainBtn_5"), ""},
        {w.UCBtnSession[2], 1065, 315, true, 0, text("StrMainBtn_7"), ""},
        {w.UCBtnSession[3], 1065, 315, true, 0, text("StrMainBtn_8"), ""},
        {w.UCBtnSession[4], 1065, 315, true, 0, text("StrSTORE"), ""},
        {w.UCBtnSession[5], 1065, 315, true, 0, text("StrEDIT"), ""},
        {w.UCBtnByp[0], 1065, 315, true, 0, "IIR", text("StrEnableDisable") + " IIR"},
        {w.UCBtnByp[1], 1065, 315, true, 0, "FIR", text("StrEnableDisable") + " FIR"},
    };
    for (const ButtonCase& c : buttons) {
        SCOPED_TRACE(c.b->objectName().toStdString());
        EXPECT_EQ(platform::twipsGeometry(c.b).size(), QSizeF(c.width, c.height));
        EXPECT_EQ(c.b->myEnable, c.enabled);
        EXPECT_EQ(c.b->myStatus, c.status);
        EXPECT_EQ(c.b->MyCaption, c.caption);
        // Guards the comparison above it: a key missing from the language file would give an empty
        // text on both sides, and the two would agree while the button showed nothing.
        EXPECT_FALSE(c.caption.isEmpty());
        EXPECT_EQ(c.b->toolTip(), c.tip);
    }
    // The LISTEN page's session combo spans its panel, as the panel's layout sizes it.
    const double acrossListenPanel = platform::twipsGeometry(w.UCComboSession->parentWidget()).width() - 240;
    struct FaceCase { platform::ComboFace* f; double width, height; bool enabled; QString caption, tip; int points; };
    // The disabled combos are part of what is checked: two have no caption yet, while three
    // already show a value such as "IN.A" although they cannot be opened. Only the mode combo uses
    // 11 points.
    const FaceCase faces[] = {
        {w.UCComboLabelSession, 2220, 315, true, text("StrMainBtn_3"), "", 10},
        {w.UCComboZAZMode, 3735, 435, true, text("strCorrectionMode_0"), "", 11},
        {w.UCComboAsio[0], 3285, 345, true, text("StrMainBtn_4") + " ...", text("StrIRToolTip_1"), 10},
        {w.UCComboAsio[4], 3285, 345, false, "", text("StrIRToolTip_2"), 10},
        {w.UCComboAsio[5], 3285, 345, false, "", text("StrIRToolTip_3"), 10},
        {w.UCLabelFileList, 3210, 315, true, "", "", 10},
        {w.UCComboLabelChannel, 1920, 315, false, "IN.A", "", 10},
        {w.UCComboLabelIIRMax, 1920, 315, false, "30 PEQ", "", 10},
        {w.UCComboLabelFIRMax, 1920, 315, false, "512 Taps", "", 10},
        {w.UCComboSession, acrossListenPanel, 345, true, text("StrMainBtn_3"), "", 10},
    };
    for (const FaceCase& c : faces) {
        SCOPED_TRACE(c.f->objectName().toStdString());
        EXPECT_EQ(platform::twipsGeometry(c.f).size(), QSizeF(c.width, c.height));
        EXPECT_EQ(c.f->myEnable, c.enabled);
        EXPECT_EQ(c.f->MyCaption, c.caption);
        EXPECT_EQ(c.f->toolTip(), c.tip);
        EXPECT_EQ(c.f->LabelComboFix->font().pointSize(), c.points);
    }
    struct StepperCase { platform::UCUpDown* s; int16_t min, max, value; };
    // Each stepper starts at its own lower bound, which is why the filter count begins at 1 and
    // the other three at 0.
    for (const StepperCase& c : {StepperCase{w.UCUpDownBoost, 0, 30, 0}, StepperCase{w.UCUpDownTargetLevel, 0, 200, 0},
                                 StepperCase{w.UCUpDownnFilterIIR, 1, 50, 1}, StepperCase{w.UCUpDownTaper, 0, 20, 0}}) {
        SCOPED_TRACE(c.s->objectName().toStdString());
        EXPECT_EQ(c.s->lowerBound(), c.min);
        EXPECT_EQ(c.s->upperBound(), c.max);
        EXPECT_EQ(c.s->UpDownVal, c.value);
        EXPECT_EQ(platform::twipsGeometry(c.s).size(), QSizeF(285, 255));
    }
}

TEST_F(MainWindow, LabelsAndToolTipsFollowTheLanguage) {
    struct Case {
        int16_t flag;
        const char* saveProject; const char* view2; const char* importIr; const char* settings; const char* title;
        const char* startTip;  // the segment grid's start column, its long header
    };
    // Flag 1 selects Chinese. Flag 2 has to give the same English texts as flag 0, so it guards
    // against a flag that is read simply as on or off.
    const Case cases[] = {
        {0, "Save ZAZ Project", "View 2 Plot", "Import IR", "Settings", "Welcome to ZUNFELD Wizard", "Start Frequency [Hz]"},
        {1, "保存 ZAZ 工程", "看法 2 绘图", "导入 IR", "设置", "欢迎使用 ZUNFELD 向导", "起始频率 [Hz]"},
        {2, "Save ZAZ Project", "View 2 Plot", "Import IR", "Settings", "Welcome to ZUNFELD Wizard", "Start Frequency [Hz]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Set before start() because the window reads its texts while it starts. Changing the flag
        // on a running window is not covered here, hence the new window in every round.
        M::state().LanguageFlag = c.flag;
        FrmWizZunfeld& w = start();
        EXPECT_EQ(w.ImageBtn[6]->toolTip(), QString::fromUtf8(c.saveProject));
        EXPECT_EQ(w.ImagePlotView[1]->toolTip(), QString::fromUtf8(c.view2));
        EXPECT_EQ(w.ImageBtnIr[0]->toolTip(), QString::fromUtf8(c.importIr));
        EXPECT_EQ(w.ImageBtn[4]->toolTip(), QString::fromUtf8(c.settings));
        EXPECT_EQ(w.ImageBtn[3]->toolTip(), text("StrCaptionSave_9"));
        EXPECT_EQ(w.ImageBtn[7]->toolTip(), text("StrMsgBox_7"));
        EXPECT_EQ(w.LabelTitle->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w.Label9[6]->text(), text("StrInfoPageLbl_6"));
        EXPECT_EQ(w.Label9[11]->text(), "- \"ZAZ\":");  // the headings keep their design captions
        EXPECT_EQ(w.Label5[18]->text(), text("StrAsioFrame_1"));
        EXPECT_EQ(w.Label6[14]->text(), text("StrLabelTarget_0"));
        EXPECT_EQ(w.Label6[12]->text(), text("StrSEGMENTS"));
        EXPECT_EQ(w.Label6[17]->text(), text("StrPRESET"));
        // The grids are built before the language is read, and still speak it.
        const zaz::GridTab& segments = *w.calculateGrids[zaz::ModZAZHook::GridTargetSeg];
        // The header shows the short word while its tool tip carries the long form with the unit,
        // and the two come from different texts, so both are compared.
        EXPECT_EQ(segments.Label1[0]->text(), text("StrSTART"));
        EXPECT_EQ(segments.Label1[0]->toolTip(), QString::fromUtf8(c.startTip));
        EXPECT_EQ(segments.LabelBtn[1]->text(), text("StrRemoveuc"));
        // Composed texts are checked as a whole: the translated word, a blank, and a fixed ending
        // that stays the same in every language.
        EXPECT_EQ(w.calculateGrids[zaz::ModZAZHook::GridIir]->Label1[2]->toolTip(), text("StrFilterlc") + " Q");
        EXPECT_EQ(w.Label6[6]->text(), text("StrMaxBoostlc") + " [dB]");
        EXPECT_EQ(w.LabelInfosFix[3]->text(), text("StrLabelInfosFix_6"));
        EXPECT_EQ(w.LabelErr->text(), text("StrMsgBox_1"));
        window.reset();
    }
}

TEST_F(MainWindow, WithoutALanguageFileTextsAreEmptyAndTheWindowStillStarts) {
    // The file is removed before the start, so every lookup finds nothing. The window must come up
    // with empty texts and not stop on the missing file.
    QFile::remove(QDir(dir.path()).filePath("SarnixLanguagesZaz.ini"));
    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.LabelTitle->text(), "");
    EXPECT_EQ(w.UCBtnSelPage[0]->MyCaption, "");
    EXPECT_EQ(w.UCBtnSelPage[1]->MyCaption, "IR");
    // Only the translated part is missing; the fixed ending stays, with its leading blank. "IR"
    // above is likewise a fixed caption, and the title needs no language text at all.
    EXPECT_EQ(w.Label6[6]->text(), " [dB]");
    EXPECT_EQ(w.windowTitle(), "ZAZ: KITCHEN - IP:192.168.1.20 - ROOM EQ");
}

TEST_F(MainWindow, TitleNamesTheUnitItsLinkAndTheSection) {
    struct Case { uint8_t kind; uint8_t outputMode; int16_t iface; const char* address; const char* name; int16_t section; const char* title; };
    // Interface 2 puts "IP:" before the address, 1 shows the address alone, and an unknown 5
    // leaves the place empty between its dashes. Sections 0, 3 and 4 have fixed names. Sections 1
    // and 2 depend on the kind: kind 7 gives OUT-1 and OUT-2 in either output mode, whereas kind 0
    // gives OUTPUT or HIGH WAY in mode 1 and LOW WAY for section 1 in mode 0. Only blanks at the
    // end of a name are cut, so " LEAD " keeps its first one.
    const Case cases[] = {
        {5, 0, 2, "192.168.1.20", "KITCHEN  ", 3, "ZAZ: KITCHEN - IP:192.168.1.20 - ROOM EQ"},
        {7, 0, 2, "10.0.0.9", "STAGE L", 1, "ZAZ: STAGE L - IP:10.0.0.9 - OUT-1"},
        {7, 1, 2, "10.0.0.9", "STAGE L", 2, "ZAZ: STAGE L - IP:10.0.0.9 - OUT-2"},
        {7, 1, 2, "10.0.0.9", "STAGE L", 1, "ZAZ: STAGE L - IP:10.0.0.9 - OUT-1"},
        {0, 1, 2, "10.0.0.9", "BRIDGED", 1, "ZAZ: BRIDGED - IP:10.0.0.9 - OUTPUT"},
        {0, 1, 2, "10.0.0.9", "BRIDGED", 2, "ZAZ: BRIDGED - IP:10.0.0.9 - HIGH WAY"},
        {0, 0, 2, "10.0.0.9", "TWO WAY", 1, "ZAZ: TWO WAY - IP:10.0.0.9 - LOW WAY"},
        {3, 0, 0, "USB", "DESK", 0, "ZAZ: DESK - USB - INPUT"},
        {3, 0, 1, "192.168.4.1", "GARDEN", 4, "ZAZ: GARDEN - 192.168.4.1 - PRE X-OVER"},
        {3, 0, 5, "192.168.4.1", "ODD", 4, "ZAZ: ODD -  - PRE X-OVER"},
        {3, 0, 2, "192.168.4.1", " LEAD ", 3, "ZAZ:  LEAD - IP:192.168.4.1 - ROOM EQ"},
    };
    // One window serves all the cases, since setTitleCaption builds the title anew from the shared
    // state each time it is called.
    FrmWizZunfeld& w = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto& record = L::state().ZazDeviceRecord;
        record.Kind = c.kind;
        record.Interface = c.iface;
        record.Address = c.address;
        record.Name = c.name;
        // The output mode is read from byte 261 of the device's info block, so a test has to place
        // it there and not in the device record.
        M::state().ZazDeviceInfoBlock[261] = c.outputMode;
        M::state().ZazKind = c.section;
        w.setTitleCaption();
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.title));
    }
}

TEST_F(MainWindow, MouseDisplayTicksAfter1500ThenEvery150AndRefreshesOnceAfterAChange) {
    FrmWizZunfeld& w = start();
    // One millisecond short of the first interval, then the missing one: this pins the first tick
    // to 1500 and not merely to somewhere near it. The same pair with 149 and 1 pins the later
    // interval.
    ticks.advance(1499);
    EXPECT_EQ(mouseTicks, 0);
    ticks.advance(1);
    EXPECT_EQ(mouseTicks, 1);
    EXPECT_EQ(w.mouseDisplayInterval(), 150);
    ticks.advance(149);
    EXPECT_EQ(mouseTicks, 1);
    ticks.advance(1);
    EXPECT_EQ(mouseTicks, 2);
    EXPECT_TRUE(refreshes.empty());

    // The editor's command 35 with both change bits; the file reads well.
    L::hooks().ReadZazStartFile = [] { return true; };
    L::RequestReplay(std::vector<uint8_t>{7, 120, 35, 0, 0, 3});
    // Each change bit has its own flag, and -1 means set. The command only raises the flags;
    // drawing is left to the mouse-over timer.
    EXPECT_EQ(L::state().EditorRefreshFlags, (std::array<int16_t, 2>{-1, -1}));
    EXPECT_TRUE(refreshes.empty()) << "shown at the next tick, not at once";
    ticks.advance(150);
    // Two ticks had passed before the command, so the next one, 150 ms later, is number 3.
    EXPECT_EQ(refreshes, std::vector<int>{3});
    // Four more ticks. If the flags were not cleared by the refresh, refreshes would now read 3,
    // 4, 5, 6, 7.
    ticks.advance(600);
    EXPECT_EQ(refreshes, std::vector<int>{3}) << "once";
    EXPECT_EQ(L::state().DeviceRefreshPending, 0);
    EXPECT_EQ(L::state().EditorRefreshFlags, (std::array<int16_t, 2>{0, 0}));
}

TEST_F(MainWindow, ACommandBeforeTheFirstTickIsShownAtIt) {
    start();
    L::hooks().ReadZazStartFile = [] { return true; };
    // The last byte is 1 this time, so one change bit alone has to be enough to bring about a
    // refresh.
    L::RequestReplay(std::vector<uint8_t>{7, 120, 35, 0, 0, 1});
    ticks.advance(1499);
    EXPECT_TRUE(refreshes.empty());
    ticks.advance(1);
    // A waiting refresh does not shorten the first interval: it is shown at tick 1, after the full
    // 1500 ms.
    EXPECT_EQ(refreshes, std::vector<int>{1});
}

TEST_F(MainWindow, TheListenPageChecksTheDeviceEveryFifthTickSpentThere) {
    FrmWizZunfeld& w = start();
    ticks.advance(1500);  // tick 1, intro page
    w.CurrentPage = 3;
    ticks.advance(150 * 3);  // ticks 2..4: three on LISTEN
    w.CurrentPage = 2;
    ticks.advance(150 * 2);  // ticks 5, 6 elsewhere: the count stays
    EXPECT_TRUE(matchChecks.empty());
    w.CurrentPage = 3;
    ticks.advance(150 * 12);  // ticks 7..18 on LISTEN: its 4th..15th
    // The count carries over the time spent on other pages. Ticks 2 to 4 make three, tick 7 is the
    // fourth and tick 8 the fifth, so the first check falls at 8 and the next ones five LISTEN
    // ticks later each, at 13 and 18. A count that was reset on leaving would give 11 and 16.
    EXPECT_EQ(matchChecks, (std::vector<int>{8, 13, 18}));
}

TEST_F(MainWindow, TheProcessingMarkTurnsWhileTheEngineWorks) {
    FrmWizZunfeld& w = start();
    // The test raises the engine's signals itself, so the mark is checked without any real
    // processing.
    emit w.gAudio().StartProcessing();
    EXPECT_TRUE(w.processingActive());
    // Taken after the signal but before a tick, because starting the engine does not change the
    // picture yet; the first frame appears with the first tick.
    const QImage idle = w.ImageProcessing->pixmap().toImage();
    ticks.advance(150);
    const QImage first = w.ImageProcessing->pixmap().toImage();
    EXPECT_NE(first, idle);
    // There are eight frames. The first tick showed frame 1, seven more reach frame 8, and the
    // eighth wraps round to frame 1, so the picture must equal the first one.
    ticks.advance(150 * 8);  // frames 2..8, then 1 again
    EXPECT_EQ(w.ImageProcessing->pixmap().toImage(), first);
    emit w.gAudio().EndProcessing();
    EXPECT_FALSE(w.processingActive());
    // The mark ends on its resting picture, whatever frame the turn had reached.
    EXPECT_EQ(w.ImageProcessing->pixmap().toImage(), idle);
}

TEST_F(MainWindow, ClosingSavesDisconnectsReleasesAndEndsInOrder) {
    testsupport::RawLinkServer editor(kToken.size() + 1);
    FrmWizZunfeld& w = start();
    ASSERT_NO_FATAL_FAILURE(connectTo(editor));
    // close() runs the whole shut-down before it returns, so everything below can be checked at
    // once without waiting.
    EXPECT_TRUE(w.close());
    // Exactly one save: a second one, made by a later stage of the close, would lengthen this
    // list.
    EXPECT_EQ(calls, std::vector<std::string>{"SaveAllTmp"});
    EXPECT_EQ(linkAtSave, 1) << "saved before the link closes";
    EXPECT_TRUE(engineAtSave) << "saved before the engine closes";
    EXPECT_EQ(L::state().LinkConnected, 0);
    EXPECT_EQ(L::state().Client, nullptr);
    EXPECT_EQ(w.gAudio().gZaz(), nullptr);
    EXPECT_EQ(ends, 1);
    // Checks the far end as well. The window's own state could be cleared while the socket stayed
    // open, and only the editor's side can tell that.
    EXPECT_TRUE(editor.waitClosed(2000));
}

TEST_F(MainWindow, WhenTheEditorGoesTheWindowSavesAndEndsWithoutTheLink) {
    testsupport::RawLinkServer editor(kToken.size() + 1);
    FrmWizZunfeld& w = start();
    ASSERT_NO_FATAL_FAILURE(connectTo(editor));
    editor.close();
    // The loss of the link arrives through the event loop in real time, not on the stepped clock.
    // The loop waits in steps of 20 ms, at most about two seconds, and stops as soon as the end is
    // counted.
    for (int i = 0; i < 100 && ends == 0; ++i) QTest::qWait(20);
    EXPECT_EQ(ends, 1);
    // The window closes itself here, and it must not save twice, once for the lost link and again
    // for its own close.
    EXPECT_EQ(calls, std::vector<std::string>{"SaveAllTmp"});
    EXPECT_EQ(linkAtSave, 0) << "the link was already gone";
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.gAudio().gZaz(), nullptr);
}

}  // namespace

// ---- Pages, views and the layout on the window's own controls -------------------------------------

namespace {

using zaz::PlotFamily;

QRectF twipsOf(const QWidget* w) { return platform::twipsGeometry(w); }

// A window of `width` x `height` pixels; offscreen its outer size is its size.
void sizeTo(FrmWizZunfeld& w, int width, int height) {
    w.resize(width, height);
    // The resize reaches the window as an event. Handling it here means the layout has run before
    // the caller reads any position.
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(MainWindow, ThePlotsOfThePageShownFillTheWindowAsTheLayoutSays) {
    FrmWizZunfeld& w = start();
    // The window refuses to become this small; the layout's own answer below its minimums is
    // what is checked here.
    w.setMinimumSize(0, 0);
    // 600 by 400 pixels are 9000 by 6000 twips, less than the 13800 by 8790 that the plots are
    // given below, so the layout's minimums decide every size in this part.
    sizeTo(w, 600, 400);  // below the minimums
    // The ZAZ column starts closed and fits: its page is the visible window 3765 wide, the
    // outline 60 wider and the page 90 wider again; the plots start 60 to its right.
    const double plotLeft = 3765 + 60 + 90 + 60;
    struct Case {
        int16_t view;
        double height, secondTop, thirdTop;
    };
    // The plots always share 8790 twips with 60 between neighbours: one of 8790, two of 4365 (2 x
    // 4365 + 60), or three of 2890 (3 x 2890 + 2 x 60). Each further top is the height plus 60
    // below the last, so with three plots they stand at 810, 3760 and 6710.
    for (const Case& c : {Case{0, 8790, 0, 0}, Case{1, 4365, 810 + 4425, 0}, Case{2, 2890, 810 + 2950, 810 + 5900}}) {
        SCOPED_TRACE(c.view);
        w.PlotViewIndex = c.view;
        w.SelectPage(2);
        const QRectF plot0 = twipsOf(w.UCPlot1[0]);
        EXPECT_EQ(plot0, QRectF(plotLeft, 810, 13800, c.height));
        EXPECT_EQ(w.UCPlot1[1]->isVisible(), c.view >= 1);
        EXPECT_EQ(w.UCPlot1[2]->isVisible(), c.view >= 2);
        if (c.view >= 1) {
            EXPECT_EQ(twipsOf(w.UCPlot1[1]).top(), c.secondTop);
        }
        if (c.view == 2) {
            EXPECT_EQ(twipsOf(w.UCPlot1[2]).top(), c.thirdTop);
        }
        EXPECT_EQ(twipsOf(w.FramePages[2]).height(), 8790);
        // The plot's own picture follows its new size.
        EXPECT_EQ(w.UCPlot1[0]->model().controlHeight, std::lround(c.height / 15));
        // The families share the same place in the window, so one plot of each other family is
        // checked to be hidden and not just covered.
        for (QWidget* other : {static_cast<QWidget*>(w.UCPlotMis[0]), static_cast<QWidget*>(w.UCPlotListen1[0]),
                               static_cast<QWidget*>(w.UCPlotVerify1[0])})
            EXPECT_FALSE(other->isVisible());
    }
    EXPECT_EQ(twipsOf(w.FrameToolBar).width(), 18390);
    // A large window: three plots 4760 high at 810, 5630 and 10450. The layout works from the
    // window's outer size, its frame included.
    sizeTo(w, 1600, 1054);
    // Read from the window and not written down, so the expected values hold whatever the platform
    // adds as a frame.
    const double outerWidth = w.frameGeometry().width() * 15.0, outerHeight = w.frameGeometry().height() * 15.0;
    // What is left below the 810 of the toolbar is split into three, and each plot gives up 240 of
    // its share. The next plot stands 60 further down, so the rest stays free under the last one.
    const double each = (outerHeight - 810) / 3 - 240;
    EXPECT_EQ(twipsOf(w.UCPlot1[2]), QRectF(plotLeft, 810 + 2 * (each + 60), outerWidth - plotLeft - 240, each));
    EXPECT_EQ(twipsOf(w.FrameToolBar).width(), outerWidth);
    EXPECT_EQ(twipsOf(w.FramePages[2]).height(), outerHeight - 810 - 600);
    // A damaged state's view reads as three plots.
    w.PlotViewIndex = 7;
    w.plotResize();
    EXPECT_TRUE(w.UCPlot1[2]->isVisible());
    // An unchanged window moves no plot: nothing is redrawn.
    const uint64_t presented = w.UCPlot1[0]->model().presentCount;
    w.plotResize();
    EXPECT_EQ(w.UCPlot1[0]->model().presentCount, presented);
}

TEST_F(MainWindow, EachPageShowsItsToolbarItemsAndPlots) {
    FrmWizZunfeld& w = start();
    sizeTo(w, 1400, 800);
    int infoLoads = 0, bypassUpdates = 0;
    // Installed after start(), so the selection of page 0 during the start-up is not counted and
    // the two totals belong to the loop alone.
    zaz::windowHooks().LoadInfoDevice = [&](FrmWizZunfeld&) { ++infoLoads; };
    zaz::windowHooks().UpdateBypassButtons = [&](FrmWizZunfeld&) { ++bypassUpdates; };
    struct Case {
        int16_t page;
        bool processing, upload, session;
        PlotFamily family;
    };
    // Page 0 comes last because the window already shows it at first, and a click on the shown
    // page does nothing. Its family is only a filler, since no plot is visible there.
    const std::vector<Case> cases{{1, true, false, false, PlotFamily::Measure},
                                  {2, true, true, true, PlotFamily::Calculate},
                                  {3, true, false, false, PlotFamily::Listen},
                                  {0, false, false, false, PlotFamily::Calculate}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        w.UCBtnSelPage_ButtonClick(c.page);
        EXPECT_EQ(w.CurrentPage, c.page);
        EXPECT_EQ(w.ImageProcessing->isVisible(), c.processing);
        for (QWidget* view : w.ImagePlotView) EXPECT_EQ(view->isVisible(), c.processing);
        EXPECT_EQ(w.ImageBtn[2]->isVisible(), c.upload);
        EXPECT_EQ(w.FrameSession->isVisible(), c.session);
        EXPECT_TRUE(w.ImageBtn[7]->isVisible());
        for (int16_t n = 0; n < 4; ++n) {
            EXPECT_EQ(w.FramePages[size_t(n)]->isVisible(), n == c.page);
            EXPECT_EQ(w.UCBtnSelPage[size_t(n)]->myStatus, n == c.page ? 1 : 0);
        }
        // Adds up the visible places of all four families. A total of three, together with the
        // right family's third plot being visible, leaves no room for a plot of another family.
        int shown = 0;
        for (const auto& family : w.layout().Plots)
            for (const zaz::ControlPlace& p : family) shown += p.visible;
        EXPECT_EQ(shown, c.page == 0 ? 0 : 3);
        if (c.page != 0) {
            EXPECT_TRUE(w.layout().Plots[size_t(c.family)][2].visible);
        }
        const QImage grab = w.grab().toImage();
        // The picture goes beside the test program so the page can be looked at; the check itself
        // is only that it could be written.
        EXPECT_TRUE(grab.save(QDir(QCoreApplication::applicationDirPath()).filePath(QString("VordalPage%1.png").arg(c.page))));
    }
    EXPECT_EQ(infoLoads, 1);
    EXPECT_EQ(bypassUpdates, 1);
    // The page shown: nothing at all, not even the LISTEN entry's save.
    int saves = 0;
    // The comma expression counts the call and then answers true, so the page takes the save as
    // done and shows no message.
    zaz::windowHooks().AutoSaveZazInSession = [&](FrmWizZunfeld&) { return ++saves, true; };
    // The loop ended on page 0, so the first click really enters LISTEN and saves, while the
    // second finds the page already shown.
    w.UCBtnSelPage_ButtonClick(3);
    w.UCBtnSelPage_ButtonClick(3);
    EXPECT_EQ(saves, 1);
    // Verify view on: the verify plots stand where the listen plots were.
    w.VerifyViewOn = 1;
    w.plotResize();
    EXPECT_TRUE(w.UCPlotVerify1[0]->isVisible());
    EXPECT_FALSE(w.UCPlotListen1[0]->isVisible());
    EXPECT_EQ(twipsOf(w.UCPlotVerify1[0]), twipsOf(w.UCPlotListen1[0]));
}

TEST_F(MainWindow, ListenEntryKeepsOneAutomaticSaveInTheCurrentSession) {
    const QDir root(QDir(dir.path()).filePath("ZAZ/Sessions"));
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        // Each session starts with an older automatic save, so the test can tell apart the one
        // that is overwritten from the two that are removed.
        ASSERT_TRUE(root.mkpath(name));
        QFile save(root.filePath(QString("%1/0_AutoSavedZaz.zaz").arg(name)));
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write("old");
    }
    sessions = {"Alpha", "Beta", "Gamma"};
    savedSession = QString("Beta");
    zaz::windowHooks().AutoSaveZazInSession = [&root](FrmWizZunfeld& w) {
        // Writes into whichever session the window holds as current, so the file's place shows the
        // window's choice. The write counts as good when all 7 bytes of "current" went out.
        QFile save(root.filePath(w.sessionNames()[size_t(w.currentSessionIndex())] + "/0_AutoSavedZaz.zaz"));
        return save.open(QIODevice::WriteOnly) && save.write("current") == 7;
    };
    // The stand-in save is no correction: the page says so when it reads it back.
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    // Switched on beforehand so that the check at the end means something: entering LISTEN has to
    // turn the verify view off and bring the listen plots back.
    w.VerifyViewOn = 1;
    w.SelectPage(3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrWrongFileFormat"));
    // Only the current session keeps an automatic save; the older ones in the other two sessions
    // are deleted on entry.
    EXPECT_FALSE(QFile::exists(root.filePath("Alpha/0_AutoSavedZaz.zaz")));
    EXPECT_FALSE(QFile::exists(root.filePath("Gamma/0_AutoSavedZaz.zaz")));
    QFile kept(root.filePath("Beta/0_AutoSavedZaz.zaz"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "current");
    EXPECT_EQ(w.VerifyViewOn, 0);
    EXPECT_TRUE(w.UCPlotListen1[0]->isVisible());
}

TEST_F(MainWindow, ListenEntryMakesAFirstSessionAndSaysWhenTheSaveFails) {
    const QDir root(QDir(dir.path()).filePath("ZAZ/Sessions"));
    // This list is read from the disk each time, so a session folder made by the window turns up
    // when the menu is filled again. The fixture's own hook would keep answering with a fixed
    // list.
    zaz::windowHooks().FillSessionMenu = [&root](FrmWizZunfeld&) {
        std::vector<QString> names;
        for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) names.push_back(name);
        return names;
    };
    bool writable = true;
    zaz::windowHooks().AutoSaveZazInSession = [&](FrmWizZunfeld& w) {
        QFile save(root.filePath(w.sessionNames()[size_t(w.currentSessionIndex())] + "/0_AutoSavedZaz.zaz"));
        return writable && save.open(QIODevice::WriteOnly) && save.write("current") == 7;
    };
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    w.SelectPage(3);
    // There was no session to save into, so the entry made one, named it and selected it before
    // the save was tried.
    ASSERT_EQ(w.sessionNames(), std::vector<QString>{"Session1"});
    EXPECT_EQ(w.currentSessionIndex(), 0);
    EXPECT_TRUE(QFile::exists(root.filePath("Session1/0_AutoSavedZaz.zaz")));
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, "Session1");
    // Only the read-back of the stand-in save, which is no correction, is told.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrWrongFileFormat"));
    boxes.clear();

    // A save that cannot be written is told; the page opens all the same.
    writable = false;
    // Going to page 2 and back makes a fresh entry into LISTEN, and it is the entry that triggers
    // the save.
    w.SelectPage(2);
    w.SelectPage(3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgAutoSaveFailed"));
    EXPECT_EQ(boxes.shown()[0].title, w.captions().MessageTexts[1]);
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_TRUE(w.FramePages[3]->isVisible());
    // The file from the first entry is gone too. The old automatic save is removed before the new
    // one is written, so after a failed save the session has none.
    EXPECT_FALSE(QFile::exists(root.filePath("Session1/0_AutoSavedZaz.zaz")));
}

TEST_F(MainWindow, ViewButtonsSaveTheTraceLayoutsBeforeALayout) {
    std::vector<std::string> order;
    zaz::windowHooks().SaveAllPlotTraces = [&](FrmWizZunfeld& w) {
        // The view index is written into each entry: "save 2" followed by "load 0" proves that the
        // save still saw the old view and the load already the new one. In the other order the old
        // view's layout would be stored under the new one.
        order.push_back("save " + std::to_string(w.PlotViewIndex));
        return true;
    };
    zaz::windowHooks().LoadAllPlotTraces = [&](FrmWizZunfeld& w) {
        order.push_back("load " + std::to_string(w.PlotViewIndex));
    };
    FrmWizZunfeld& w = start();
    w.SelectPage(2);
    // Opening the page may have recorded entries of its own; only what the view buttons cause is
    // of interest here.
    order.clear();
    w.ImagePlotView_Click(2);  // the view shown
    EXPECT_TRUE(order.empty());
    w.ImagePlotView_Click(0);
    EXPECT_EQ(order, (std::vector<std::string>{"save 2", "load 0"}));
    EXPECT_FALSE(w.UCPlot1[1]->isVisible());
    // Equal cache keys mean that the label shows the very picture the store handed out, which is a
    // cheaper and stricter test than comparing pixels.
    EXPECT_EQ(w.ImagePlotView[0]->pixmap().cacheKey(),
              zaz::pictureStore().Picture(zaz::frmImages::Tool::ImgPlotOn, 0).cacheKey());
    EXPECT_EQ(w.ImagePlotView[2]->pixmap().cacheKey(),
              zaz::pictureStore().Picture(zaz::frmImages::Tool::ImgPlotOff, 2).cacheKey());
}

TEST_F(MainWindow, TheIntroPageShowsTheGeometryByTheZazMode) {
    int32_t mode = 0;
    // The hook reads the variable by reference, so the test switches the mode on the same window
    // and calls ArrangeIntroPage again.
    zaz::windowHooks().ZazMode = [&mode](FrmWizZunfeld&) { return mode; };
    FrmWizZunfeld& w = start();
    sizeTo(w, 1300, (810 + 9390) / 15);
    w.ArrangeIntroPage();
    for (QWidget* part : {static_cast<QWidget*>(w.LabelPage0[1]), static_cast<QWidget*>(w.LabelGeo[0]),
                          static_cast<QWidget*>(w.ImageGeo[1]), static_cast<QWidget*>(w.Label2[1])})
        EXPECT_FALSE(part->isVisible());
    const double h = twipsOf(w.Label2[3]).height();
    // The page never gets lower than 9390. Above that it takes the window's outer height less the
    // 810 of the toolbar.
    const double frame = std::max(w.frameGeometry().height() * 15.0 - 810, 9390.0);  // from the outer size
    // A precondition for the mode 1 check: up to a frame of 10400 the line's bottom edge, 600
    // above the frame's end, lies no lower than 9800. On a taller frame the fixed 9800 would no
    // longer be the right expectation.
    ASSERT_LE(frame, 10400);
    EXPECT_EQ(twipsOf(w.FramePages[0]).height(), frame);
    EXPECT_EQ(twipsOf(w.Label2[3]).top(), frame - h - 600);
    mode = 1;
    w.ArrangeIntroPage();
    EXPECT_TRUE(w.ImageGeo[0]->isVisible());
    EXPECT_TRUE(w.LabelGeo[2]->isVisible());
    EXPECT_EQ(twipsOf(w.Label2[3]).top(), 9800 - h);
    // The set-up drawn with its distances, named as the list names it; the obstacles' plan is one
    // for a loudspeaker hung or on the ground, another for a monitor.
    namespace Pictures = platform::SetupPictures;
    std::vector<QImage> obstacles;
    // Starts with 2 because geometry 0 was already selected at the start, so the first click
    // changes something. The list of obstacles follows this click order: entry 0 belongs to
    // geometry 2, entries 1 and 2 to geometries 0 and 1.
    for (int16_t geometry : {2, 0, 1}) {
        SCOPED_TRACE(geometry);
        QTest::mouseClick(w.LabelGeo[size_t(geometry)], Qt::LeftButton);
        EXPECT_EQ(w.ImageGeo[0]->pixmap().toImage(),
                  Pictures::setupPicture(geometry, w.ImageGeo[0]->size(), w.LabelGeo[size_t(geometry)]->text()).toImage());
        obstacles.push_back(w.ImageGeo[1]->pixmap().toImage());
        EXPECT_EQ(obstacles.back().size(), w.ImageGeo[1]->size());
        for (int16_t n = 0; n < 3; ++n)
            EXPECT_EQ(w.LabelGeo[size_t(n)]->styleSheet().contains("FAA01C"), n == geometry);
    }
    EXPECT_NE(obstacles[0], obstacles[1]);
    EXPECT_EQ(obstacles[1], obstacles[2]);
}

TEST_F(MainWindow, PopUpItemsReachThePlotThatOpenedTheMenu) {
    FrmWizZunfeld& w = start();
    w.SelectPage(2);
    auto& owner = zaz::plots::plotMenuOwner();
    // The first number is the family of the plot that opened the menu. Families 0 and 1 take the
    // plot's index from the second place, family 2 from the third and family 3 from the fourth, as
    // the cases below show.
    owner = {0, 1, 0, 0};
    const int16_t before = w.UCPlot1[1]->ucPlotType(), other = w.UCPlot1[0]->ucPlotType();
    // Picks a type that the plot does not have yet, 4 or else 0; otherwise a click that did
    // nothing would pass.
    w.MenuPopUpItem_Click(before == 4 ? 0 : 4);
    EXPECT_EQ(w.UCPlot1[1]->ucPlotType(), before == 4 ? 0 : 4);
    EXPECT_EQ(w.UCPlot1[0]->ucPlotType(), other);
    owner = {2, 0, 2, 0};
    w.MenuPopUpItem_Click(3);
    EXPECT_EQ(w.UCPlotListen1[2]->ucPlotType(), 3);
    owner = {3, 0, 0, 1};
    w.MenuPopUpItem_Click(2);
    EXPECT_EQ(w.UCPlotVerify1[1]->ucPlotType(), 2);
    owner = {1, 2, 0, 0};
    w.MenuPopUpItem_Click(0);
    EXPECT_EQ(w.UCPlotMis[2]->ucPlotType(), 0);
    // An owner code of another menu: nothing.
    owner = {7, 1, 1, 1};
    const int16_t type = w.UCPlot1[1]->ucPlotType();
    w.MenuPopUpItem_Click(1);
    EXPECT_EQ(w.UCPlot1[1]->ucPlotType(), type);
    // The unknown owner held index 1 in every place, so plot 1 of the listen family is looked at
    // as well; it must still have its first type.
    EXPECT_EQ(w.UCPlotListen1[1]->ucPlotType(), 1);
}

TEST_F(MainWindow, OnlyThePlotUnderThePointerKeepsItsReadOut) {
    bool curvesShown = false;
    zaz::windowHooks().CurvesShownFlag = [&curvesShown](FrmWizZunfeld&) { return curvesShown; };
    FrmWizZunfeld& w = start();
    sizeTo(w, 1400, 900);
    w.SelectPage(3);
    // Each plot of a family shows its read-out under a pointer that passed over it.
    const auto pointAt = [](const auto& plots) {
        for (zaz::plots::UCPlotCalcolate* plot : plots) {
            QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), plot->Pic->mapToGlobal(QPointF(50, 50)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(plot->Pic, &move);
            ASSERT_TRUE(plot->LabelShowAxis->isVisibleTo(plot));
        }
    };
    const auto shown = [](const auto& plots) {
        std::array<bool, 3> visible{};
        // isVisibleTo asks about the read-out within its own plot, so the answer stays useful when
        // the plot itself is hidden, as the listen plots are in the verify view.
        for (size_t n = 0; n < 3; ++n) visible[n] = plots[n]->LabelShowAxis->isVisibleTo(plots[n]);
        return visible;
    };
    pointAt(w.UCPlotListen1);
    // Over plot 1, below its tool row.
    const QPoint over1 = w.UCPlotListen1[1]->mapToGlobal(QPoint(100, 40));
    QCursor::setPos(over1);
    // The test rests on the platform really moving the pointer. If it does not, this stops the
    // test here and not at a puzzling result further down.
    ASSERT_EQ(QCursor::pos(), over1);
    w.UpdateMouseOverDisplay();
    EXPECT_EQ(shown(w.UCPlotListen1), (std::array<bool, 3>{true, true, true}));  // no curves drawn yet
    curvesShown = true;
    w.UpdateMouseOverDisplay();
    EXPECT_EQ(shown(w.UCPlotListen1), (std::array<bool, 3>{false, true, false}));
    // The verify view: only the verify plots' read-outs.
    w.VerifyViewOn = 1;
    w.plotResize();
    // The listen plots' read-outs are switched on too, although the plots are hidden, to show that
    // the tick leaves a family alone that is not on view.
    pointAt(w.UCPlotListen1);
    pointAt(w.UCPlotVerify1);
    QCursor::setPos(w.UCPlotVerify1[0]->mapToGlobal(QPoint(100, 40)));
    w.UpdateMouseOverDisplay();
    EXPECT_EQ(shown(w.UCPlotListen1), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(shown(w.UCPlotVerify1), (std::array<bool, 3>{true, false, false}));
    // One plot: plots 1 and 2 are tested against plot 0's region.
    w.VerifyViewOn = 0;
    w.PlotViewIndex = 0;
    w.plotResize();
    pointAt(w.UCPlotListen1);
    QCursor::setPos(w.UCPlotListen1[0]->mapToGlobal(QPoint(100, 40)));
    w.UpdateMouseOverDisplay();
    EXPECT_EQ(shown(w.UCPlotListen1), (std::array<bool, 3>{true, true, true}));
}

// ---- The measure, verify and listen plots on the running window ----------------------------------

namespace {

constexpr auto mouseOn = testsupport::sendMouse;

}  // namespace

TEST_F(MainWindow, TheMeasurePageShowsThreeMeasurePlotsAUserReadsZoomsAndTypesInto) {
    zaz::plots::resetCalcPlots();
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    sizeTo(w, 1400, 900);
    w.SelectPage(1);
    std::vector<zaz::plots::UCPlotMisure*> plots(w.UCPlotMis.begin(), w.UCPlotMis.end());
    std::array<testsupport::PaintCounter, 3> paints;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(plots[k]->isVisible());
        EXPECT_EQ(plots[k]->ucPlotType(), int16_t(k));  // time, magnitude, wrapped phase
        EXPECT_FALSE(plots[k]->ucPlotEnabled());
        plots[k]->Pic->installEventFilter(&paints[k]);
    }
    // Clears the paints still waiting from the page change, so that they are not counted as paints
    // of the measurement.
    QApplication::processEvents();
    std::array<uint64_t, 3> drawn{};
    // The loop body is one comma expression: it notes the draws made so far and sets the paint
    // counter back to zero.
    for (size_t k = 0; k < 3; ++k) drawn[k] = plots[k]->model().drawCount, paints[k].paints = 0;
    measureplot::show(measureplot::Measurement{}, plots, 0x0000C0FF);
    QApplication::processEvents();
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(plots[k]->model().drawCount, drawn[k] + 1);  // once, not once a curve
        EXPECT_EQ(paints[k].paints, 1);
        EXPECT_EQ(plots[k]->model().picture.curves.size(), 1u);
    }

    // The pop-up of plot 0 reaches it through the window's handler.
    QTimer::singleShot(0, [] {
        QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions()[4]).center());
    });
    QTest::mouseClick(plots[0]->LabelPlotType, Qt::LeftButton);
    // The plot names itself as owner when it opens the menu; family 1 leads the window's handler
    // to the measure plots.
    EXPECT_EQ(zaz::plots::plotMenuOwner().family, 1);
    EXPECT_EQ(plots[0]->ucPlotType(), 4);

    // A zoom box drawn upwards on the magnitude plot, the drag stepped by the window's clock.
    zaz::plots::UCPlotMisure& magnitude = *plots[1];
    // A reference to the magnitude plot's own row. Row 0 of the same table belongs to plot 0 and
    // is used below to show that a zoom does not spill over.
    auto& row = zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Measure, 1)[1];
    QTest::mouseClick(magnitude.ImageZoom, Qt::LeftButton);
    const int h = magnitude.Pic->height();
    // Pressed at three quarters of the height and released at one quarter, so the box covers the
    // middle half of the axis. From a span of 30 around zero that leaves 7.5 down to -7.5; the
    // tolerance allows for whole pixels.
    mouseOn(magnitude.Pic, QEvent::MouseButtonPress, {200, h * 3 / 4}, Qt::LeftButton, Qt::LeftButton);
    mouseOn(magnitude.Pic, QEvent::MouseMove, {200, h / 4}, Qt::NoButton, Qt::LeftButton);
    // The box is drawn on the drag timer's tick and not on the mouse move, so without this step it
    // would not be visible yet.
    ticks.advance(zaz::plots::calcPlotSettings().dragTickMs);
    EXPECT_TRUE(magnitude.LineAreaSelect[0]->isVisible());
    const QDir folder(QCoreApplication::applicationDirPath());
    EXPECT_TRUE(magnitude.grab().toImage().save(folder.filePath(QStringLiteral("MeasurePlot_zoombox.png"))));
    mouseOn(magnitude.Pic, QEvent::MouseButtonRelease, {200, h / 4}, Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(row.YMax, 7.5, 0.2);
    EXPECT_NEAR(row.YMin, -7.5, 0.2);
    EXPECT_EQ(zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Measure, 1)[0].YMax, 15);  // its own row only
    // Undo, then typed limits with Enter; a letter is dropped without a word, a text that is no
    // number brings the warning.
    QTest::mouseClick(magnitude.ImageUndoRedo[0], Qt::LeftButton);
    EXPECT_EQ(row.YMax, 15);
    magnitude.Text1[1]->setFocus();
    magnitude.Text1[1]->selectAll();
    QTest::keyClicks(magnitude.Text1[1], QStringLiteral("9.5"));
    QTest::keyClick(magnitude.Text1[1], Qt::Key_Return);
    EXPECT_EQ(row.YMax, 9.5);
    QTest::keyClicks(magnitude.Text1[1], QStringLiteral("x"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(magnitude.Text1[1]->text(), QStringLiteral("9.5"));
    magnitude.Text1[1]->selectAll();
    // Each of these characters may be typed, yet together they make no number. It is therefore
    // Enter that brings the warning, and the field goes back to the last good value.
    QTest::keyClicks(magnitude.Text1[1], QStringLiteral("--3"));
    QTest::keyClick(magnitude.Text1[1], Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, text("StrWrongValue"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(magnitude.Text1[1]->text(), QStringLiteral("9.5"));
    QTest::mousePress(magnitude.ImageAdapt, Qt::LeftButton);
    QTest::mouseRelease(magnitude.ImageAdapt, Qt::LeftButton);
    // The automatic range leaves 1 dB beyond the data on either side: -12 becomes -13 and 6
    // becomes 7.
    EXPECT_EQ(row.YMin, -13);  // the measured -12..6 dB
    EXPECT_EQ(row.YMax, 7);

    // Every type, log and linear, grabbed; drawing off leaves the picture as it was.
    for (int16_t type = 0; type < 5; ++type) {
        // The button's index is the flag it sets, 0 for log and 1 for linear. The flag is kept for
        // each plot type, which is why it is read at the place of the current type.
        for (int16_t linLog : {0, 1}) {
            plots[2]->MenuPlotType(type);
            QTest::mouseClick(plots[2]->ImageLinLog[size_t(linLog)], Qt::LeftButton);
            EXPECT_EQ(plots[2]->model().LinLogFlags[size_t(type)], linLog);
            EXPECT_EQ(plots[2]->model().picture.curves.size(), 1u) << type;
            EXPECT_TRUE(plots[2]->grab().toImage().save(
                folder.filePath(QStringLiteral("MeasurePlot_type%1_%2.png").arg(type).arg(linLog ? "lin" : "log"))));
        }
    }
    const QImage before = plots[2]->image();
    plots[2]->set_ucPlotEnabled(false);
    QTest::mouseClick(plots[2]->ImageLinLog[0], Qt::LeftButton);
    plots[2]->MenuPlotType(1);
    EXPECT_EQ(plots[2]->image(), before);
    EXPECT_TRUE(w.grab().toImage().save(folder.filePath(QStringLiteral("MeasurePlot_page.png"))));

    // The window's mouse-over tick hides the read-out of a measure plot the pointer left.
    mouseOn(plots[0]->Pic, QEvent::MouseMove, {300, 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(plots[0]->LabelShowAxis->isVisible());
    zaz::windowHooks().CurvesShownFlag = [](FrmWizZunfeld&) { return true; };
    // The pointer now stands on plot 1 while plot 0 still shows the read-out from the move sent to
    // it; the tick has to notice that and hide it.
    QCursor::setPos(plots[1]->mapToGlobal(QPoint(100, 40)));
    w.UpdateMouseOverDisplay();
    EXPECT_FALSE(plots[0]->LabelShowAxis->isVisible());
    zaz::plots::resetCalcPlots();
}

TEST_F(MainWindow, TheVerifyViewShowsThreeVerifyPlotsWithTheirTraceLists) {
    zaz::plots::resetCalcPlots();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    sizeTo(w, 1400, 900);
    w.SelectPage(3);
    w.VerifyViewOn = 1;
    w.plotResize();
    std::vector<zaz::plots::UCPlotVerify*> plots(w.UCPlotVerify1.begin(), w.UCPlotVerify1.end());
    // The two sets get different levels, so the automatic range further down has to take the lower
    // one, -10, into account and not only the verify curves at -4.
    comparisonplot::fill(zaz::plots::calcResults().ListenCurves, -10);
    comparisonplot::fill(zaz::plots::calcResults().VerifyCurves, -4);
    comparisonplot::feed(plots, [](zaz::plots::UCPlotVerify& p, int16_t trace, int16_t type) { p.AddCurve_Verify(trace, type); });
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(plots[k]->isVisible());
        EXPECT_EQ(plots[k]->ucPlotType(), int16_t(k));
        EXPECT_TRUE(plots[k]->UCSelTrace1->isVisible());
        // QRect::right() is the last pixel inside, one less than the true edge, so 1 is added to
        // reach the edge and the other 2 are the gap left to the picture's border.
        EXPECT_EQ(plots[k]->UCSelTrace1->geometry().right() + 1 + 2, plots[k]->Pic->width());
        EXPECT_FALSE(plots[k]->FrameScaleInternal->isVisible());
    }
    // The selector of the magnitude plot: a click on "IR-CS After" brings it to the front.
    zaz::plots::UCPlotVerify& magnitude = *plots[1];
    magnitude.UCSelTrace1->LabelTrace_Click(3);
    // Position 0 is the front. The curves are painted in order and the last one lies on top, so
    // the trace brought forward must also be the last in the picture.
    EXPECT_EQ(magnitude.model().TraceAtPosition(0), 3);
    EXPECT_EQ(magnitude.model().picture.curves.back().colour, uint32_t(magnitude.model().CurveStores[1][3].colour));
    // The pop-up names the verify family and reaches plot 2; no item is checked.
    QTimer::singleShot(0, [] {
        QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        int checked = 0;
        for (QAction* item : popup->actions()) checked += item->isChecked();
        EXPECT_EQ(checked, 0);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions()[3]).center());
    });
    QTest::mouseClick(plots[2]->LabelPlotType, Qt::LeftButton);
    EXPECT_EQ(zaz::plots::plotMenuOwner().family, 3);
    EXPECT_EQ(plots[2]->ucPlotType(), 3);

    // Typing: a letter brings " Wrong value" without icon; a comma locale turns "." into ",".
    magnitude.Text1[1]->setFocus();
    magnitude.Text1[1]->selectAll();
    QTest::keyClicks(magnitude.Text1[1], QStringLiteral("q"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral(" Wrong value"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("PLOT"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::None);
    platform::Locale::state().DecimalCommaFlag = 1;
    magnitude.RedrawPlot();  // the plot takes the separator as it next shows itself
    magnitude.Text1[1]->selectAll();
    QTest::keyClicks(magnitude.Text1[1], QStringLiteral("7.5"));
    EXPECT_EQ(magnitude.Text1[1]->text(), QStringLiteral("7,5"));
    // The decimal comma is set for the whole program and not for one plot, so it is put back
    // before the next numbers are read or shown.
    platform::Locale::reset();
    // A shift drag stepped by the window's clock, then the auto range, which clears it.
    QTest::mouseClick(magnitude.ImageShift, Qt::LeftButton);
    mouseOn(magnitude.Pic, QEvent::MouseButtonPress, {300, 100}, Qt::LeftButton, Qt::LeftButton);
    // Dragged 20 pixels upwards, which has to give a positive shift, as the curves follow the
    // pointer.
    mouseOn(magnitude.Pic, QEvent::MouseMove, {300, 80}, Qt::NoButton, Qt::LeftButton);
    ticks.advance(zaz::plots::calcPlotSettings().dragTickMs);
    mouseOn(magnitude.Pic, QEvent::MouseButtonRelease, {300, 80}, Qt::LeftButton, Qt::NoButton);
    EXPECT_GT(magnitude.model().MagnitudeShift, 0);
    QTest::mousePress(magnitude.ImageAdapt, Qt::LeftButton);
    QTest::mouseRelease(magnitude.ImageAdapt, Qt::LeftButton);
    EXPECT_EQ(magnitude.model().MagnitudeShift, 0);
    // The lowest curve lies at -10 dB, and the automatic range adds its 1 dB below it.
    EXPECT_EQ(zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Verify, 1)[1].YMin, -11);  // the lowest -10 dB
    EXPECT_EQ(zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Verify, 1)[1].YMax, 1);

    // Every type grabbed with the selector open, then folded by its fold picture.
    const QDir folder(QCoreApplication::applicationDirPath());
    for (int16_t type = 0; type < 5; ++type) {
        plots[0]->MenuPlotType(type);
        EXPECT_FALSE(plots[0]->model().picture.curves.empty()) << type;
        EXPECT_TRUE(plots[0]->grab().toImage().save(folder.filePath(QStringLiteral("VerifyPlot_type%1.png").arg(type))));
    }
    plots[0]->UCSelTrace1->ImageEdit_Click();
    EXPECT_EQ(plots[0]->UCSelTrace1->height(), 14);
    EXPECT_TRUE(plots[0]->grab().toImage().save(folder.filePath(QStringLiteral("VerifyPlot_folded.png"))));
    EXPECT_TRUE(w.grab().toImage().save(folder.filePath(QStringLiteral("VerifyPlot_view.png"))));
    // Drawing off: the picture stays byte for byte and the selector goes.
    const QImage before = plots[0]->image();
    plots[0]->set_ucPlotEnabled(false);
    plots[0]->MenuPlotType(1);
    EXPECT_EQ(plots[0]->image(), before);
    EXPECT_FALSE(plots[0]->UCSelTrace1->isVisible());
    zaz::plots::resetCalcPlots();
}

TEST_F(MainWindow, TheListenPageShowsThreeListenPlotsWhoseOrderOutlivesTheRun) {
    zaz::plots::resetCalcPlots();
    zaz::ModZAZPlotCalcolate::InitZazTables({});
    const QDir tmp(QDir(M::state().ZazRootPath).filePath("Tmp"));
    {
        FrmWizZunfeld& w = start();
        sizeTo(w, 1400, 900);
        w.SelectPage(3);
        // No trace files exist yet, so this load leaves the default order and visibility in place,
        // from which the click below starts.
        zaz::windowHooks().LoadAllPlotTraces(w);
        std::vector<zaz::plots::UCPlotListen*> plots(w.UCPlotListen1.begin(), w.UCPlotListen1.end());
        comparisonplot::fill(zaz::plots::calcResults().ListenCurves, -10);
        comparisonplot::feed(plots, [](zaz::plots::UCPlotListen& p, int16_t trace, int16_t type) { p.AddCurve_Listen(trace, type); });
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(plots[k]->isVisible());
            EXPECT_EQ(plots[k]->ucPlotType(), int16_t(k));
            EXPECT_TRUE(plots[k]->UCSelTrace1->isVisible());
        }
        // Without files the magnitude plot shows "IR-CS Equalized" on top of "IR-CS".
        EXPECT_EQ(plots[1]->model().picture.curves.size(), 2u);
        // A click on "Target" in the magnitude selector writes the trace files of every plot that
        // keeps them, the three listen plots' among them.
        plots[1]->UCSelTrace1->LabelTrace_Click(2);
        // The index is the trace and the value its position, with 0 in front. The clicked trace 2
        // now has position 0, trace 7 follows with 1 and trace 1 with 2.
        EXPECT_EQ(plots[1]->model().DisplayPositions[1], (std::vector<int16_t>{4, 2, 0, 5, 3, 6, 7, 1}));
        for (const char* stem : {"PlotTracesListen", "PlotPosTracesListen"})
            for (int n = 0; n < 3; ++n) EXPECT_EQ(QFileInfo(tmp.filePath(QString("%1%2.tmp").arg(stem).arg(n))).size(), 52);
        plots[1]->UCSelTrace1->ImgSingleView_Click(2);  // "Target", hidden by default, shown
        // -1 stands for visible and 0 for hidden, as in the checks after the restart.
        EXPECT_EQ(plots[1]->model().TraceTables[1][2].visible, -1);
        // The tools and the pop-up reach a listen plot.
        QTimer::singleShot(0, [] {
            QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(popup->actions()[4]).center());
        });
        QTest::mouseClick(plots[0]->LabelPlotType, Qt::LeftButton);
        EXPECT_EQ(zaz::plots::plotMenuOwner().family, 2);
        EXPECT_EQ(plots[0]->ucPlotType(), 4);
        QTest::mouseClick(plots[0]->ImageZoomX[1], Qt::LeftButton);
        EXPECT_EQ(zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Listen, 3)[0].YMax, 90);
        const QDir folder(QCoreApplication::applicationDirPath());
        for (int16_t type = 0; type < 5; ++type) {
            plots[2]->MenuPlotType(type);
            EXPECT_FALSE(plots[2]->model().picture.curves.empty()) << type;
            EXPECT_TRUE(plots[2]->grab().toImage().save(folder.filePath(QStringLiteral("ListenPlot_type%1.png").arg(type))));
        }
        EXPECT_TRUE(w.grab().toImage().save(folder.filePath(QStringLiteral("ListenPlot_page.png"))));
        w.close();
        // The window is closed and then destroyed, so the next start builds everything anew.
        window.reset();
    }
    // After a restart the same order and visibility.
    zaz::plots::resetCalcPlots();
    FrmWizZunfeld& again = start();
    zaz::windowHooks().LoadAllPlotTraces(again);
    EXPECT_EQ(again.UCPlotListen1[1]->model().DisplayPositions[1], (std::vector<int16_t>{4, 2, 0, 5, 3, 6, 7, 1}));
    EXPECT_EQ(again.UCPlotListen1[1]->model().TraceTables[1][2].visible, -1);
    // Trace 0 was never touched and stays hidden, trace 7 is visible by default and trace 2 only
    // through the click: both kinds of state survive.
    EXPECT_EQ(again.UCPlotListen1[1]->model().TraceTables[1][0].visible, 0);
    EXPECT_EQ(again.UCPlotListen1[1]->model().TraceTables[1][7].visible, -1);
    zaz::plots::resetCalcPlots();
}

// ---- The parameter columns and the wheel on the window ---------------------------------------------

namespace {

double topOf(const QWidget* w) { return twipsOf(w).top(); }
double heightOf(const QWidget* w) { return twipsOf(w).height(); }

// Compares the pixels with the store's picture. As the column tests use it, picture 0 belongs to
// an open panel and picture 1 to a closed one.
bool showsPicture(const QLabel* label, int imageEdit) {
    return label->pixmap().toImage() == zaz::pictureStore().Picture(zaz::frmImages::Tool::ImageEdit, imageEdit).toImage();
}

// Returns the indexes of the marked tabs in order, so one comparison shows both which tab is
// marked and that no other is.
std::vector<int16_t> markedTabs(const std::vector<zaz::UCVerticalPic*>& tabs) {
    std::vector<int16_t> marked;
    for (size_t n = 0; n < tabs.size(); ++n)
        if (tabs[n]->tabStatus) marked.push_back(int16_t(n));
    return marked;
}

}  // namespace

// A window of 1400 x 900 pixels; offscreen its frame adds 2 pixels on each side: outer 21060 x
// 13560 twips, the plot area 12750 high, the page frame 12150, the column's visible window 12075.
class WindowColumns : public MainWindow {
protected:
    // The size is set before the page is chosen, so the page is laid out once at its final height.
    // The figures in these tests hold for 900 pixels; a test that passes another height needs its
    // own.
    FrmWizZunfeld& openAt(int16_t page, int height = 900) {
        FrmWizZunfeld& w = start();
        sizeTo(w, 1400, height);
        w.SelectPage(page);
        return w;
    }
    static const zaz::ParamColumnFrames& frames(FrmWizZunfeld& w, int16_t page) {
        // Page 1 has the measure column and page 2 the calculate column; any other number falls
        // through to the LISTEN column.
        return page == 1 ? w.columns().measure.frames() : page == 2 ? w.columns().calculate.frames() : w.columns().listen.frames();
    }
    static QWidget* panel(FrmWizZunfeld& w, int16_t n) { return frames(w, 2).FrameParam[size_t(n)]; }
    static int16_t state(FrmWizZunfeld& w, int16_t n) { return w.columns().calculate.ParamPanels[size_t(n)].PanelState; }
    // The panels sit on one frame that slides inside a fixed window. Its top is 0 at rest and goes
    // negative as the column scrolls, by 135 twips for each step of the bar.
    static double contentTop(FrmWizZunfeld& w, int16_t page = 2) { return topOf(frames(w, page).FrameParamMobile); }
};

TEST_F(WindowColumns, AtStartTheZazPanelsAreClosedAndTheOthersOpenEachColumnFitting) {
    FrmWizZunfeld& w = openAt(2);
    struct Case {
        int16_t page;
        std::vector<double> tops;
        int16_t open;
    };
    // A closed panel is 240 high and 30 separates two panels, so the closed ZAZ panels stand 270
    // apart. In the other two columns the panels start open, and the tops follow from their open
    // heights.
    const std::vector<Case> cases{{1, {0, 3060, 4170}, 1}, {2, {0, 270, 540, 810, 1080, 1350}, 0}, {3, {0, 3060}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const zaz::ParamColumnFrames& f = frames(w, c.page);
        for (size_t n = 0; n < c.tops.size(); ++n) {
            EXPECT_EQ(topOf(f.FrameParam[n]), c.tops[n]);
            EXPECT_TRUE(showsPicture(static_cast<QLabel*>(f.ImageWinOpen[n]), c.open == 1 ? 0 : 1));
        }
        EXPECT_TRUE(f.bar->isHidden());
        EXPECT_TRUE(f.FrameVertical->isHidden());
        // Without a scroll bar the page is 3915 wide, the same value the plot layout test adds up
        // to.
        EXPECT_EQ(twipsOf(f.FramePages).width(), 3765 + 60 + 90);
    }
    EXPECT_EQ(w.UCPictureVertical[0]->tabCaption, w.captions().StrDEVICE);
    EXPECT_EQ(w.UCPictureVertical[4]->tabCaption, w.captions().PageButtonCaptions.value(2));
    EXPECT_EQ(w.UCPictureVerticalMis[2]->tabCaption, w.captions().StrIMPORTIRuc);
    EXPECT_EQ(frames(w, 2).LabelParamTiltle[3]->text(), w.captions().PanelTitles.value(7));
    EXPECT_EQ(frames(w, 1).LabelParamTiltle[1]->text(), w.captions().PanelTitles.value(1));
    EXPECT_EQ(w.UCPictureVerticalMis[1]->tabCaption, w.captions().PanelTitles.value(1));
    EXPECT_EQ(frames(w, 1).LabelParamTiltle[2]->text(), w.captions().PanelTitles.value(2));
    EXPECT_EQ(frames(w, 3).LabelParamTiltle[1]->text(), w.captions().PanelTitles.value(3));
    EXPECT_EQ(w.UCPictureVerticalListen[1]->tabCaption, w.captions().PanelTitles.value(3));
    // The panels hold their controls; the mode choice is the intro page's.
    EXPECT_EQ(w.UCComboAsio[4]->parentWidget(), frames(w, 3).FrameParam[0]);
    EXPECT_EQ(w.UCUpDownTaper->parentWidget(), panel(w, 1));
    EXPECT_EQ(w.UCComboZAZMode->parentWidget(), w.FramePages[0]);
    // The page layout gave the column its heights.
    ASSERT_EQ(w.frameGeometry().height(), 904);
    EXPECT_EQ(heightOf(frames(w, 2).FrameParamFix), 12075);
    EXPECT_EQ(heightOf(w.UCvScroll1), 12090);
    EXPECT_EQ(markedTabs(w.UCPictureVertical), std::vector<int16_t>{});
}

TEST_F(WindowColumns, ArrowAndTitleFoldAPanelAndThePanelsBelowFollow) {
    FrmWizZunfeld& w = openAt(2);
    // The arrow and the title are found by their object names, index included, and clicked as a
    // user would, so the connection to the window's handler is tested too.
    auto* arrow = w.findChild<platform::ClickableLabel*>(QStringLiteral("ImageWinOpen(1)"));
    auto* title = w.findChild<platform::ClickableLabel*>(QStringLiteral("LabelParamTiltle(1)"));
    ASSERT_TRUE(arrow && title);
    QTest::mouseClick(arrow, Qt::LeftButton);
    EXPECT_EQ(state(w, 1), 1);
    EXPECT_TRUE(showsPicture(arrow, 0));
    EXPECT_EQ(heightOf(panel(w, 1)), 2640);
    // Opening panel 1 replaces its 240 by 2640, so all panels below move down by 2400; panel 2
    // goes from 540 to 2940.
    for (int16_t n = 2; n < 6; ++n) EXPECT_EQ(topOf(panel(w, n)), 270.0 * n + 2640 - 240) << n;
    EXPECT_EQ(state(w, 0), 0);  // the others stay as they were
    // The title takes a double click where the arrow takes a single one; both lead to the same
    // folding.
    QTest::mouseDClick(title, Qt::LeftButton);
    EXPECT_EQ(state(w, 1), 0);
    EXPECT_TRUE(showsPicture(arrow, 1));
    for (int16_t n = 2; n < 6; ++n) EXPECT_EQ(topOf(panel(w, n)), 270.0 * n) << n;

    // The IR column alike, on its own records.
    w.ImageWinOpenMis_Click(0);
    EXPECT_EQ(w.columns().measure.ParamPanels[0].PanelState, 0);
    EXPECT_EQ(topOf(frames(w, 1).FrameParam[1]), 270);
    w.LabelParamTiltleListen_DblClick(1);
    EXPECT_EQ(w.columns().listen.ParamPanels[1].PanelState, 0);
    EXPECT_EQ(heightOf(frames(w, 3).FrameParam[1]), 240);

    // SMOOTHING hands the re-stacking to the target panel's layout.
    int targetLayouts = 0;
    zaz::windowHooks().ArrangeTargetPanel = [&targetLayouts](FrmWizZunfeld&) { ++targetLayouts; };
    w.ImageWinOpen_Click(2);
    EXPECT_EQ(targetLayouts, 1);
    EXPECT_EQ(state(w, 2), 1);
    EXPECT_EQ(topOf(panel(w, 3)), 810);  // not re-stacked by the window itself
    w.ImageWinOpen_Click(7);             // no such panel
    EXPECT_EQ(targetLayouts, 1);
}

TEST_F(WindowColumns, TheTargetAndSessionPanelsTakeTheHeightOfTheirContents) {
    FrmWizZunfeld& w = openAt(3);
    // The session panel, laid out with every LISTEN layout: as tall as what its listing shows.
    const zaz::ParamPanel& session = w.columns().listen.ParamPanels[1];
    EXPECT_EQ(w.UCBtnAsio[3]->parentWidget(), frames(w, 3).FrameParam[1]);
    // The open height depends on whether the session listing has been filled: with a listing it
    // ends 240 below the link button, without one 120 below the session button.
    const bool filled = zaz::sessions::listenSelection().SessionGridFilled != 0;
    EXPECT_NEAR(session.PanelHeights[1],
                filled ? twipsOf(w.ImageBypBtnLink).bottom() + 240 : twipsOf(w.UCBtnSession[0]).bottom() + 120, 1);
    EXPECT_NEAR(heightOf(frames(w, 3).FrameParam[1]), session.PanelHeights[1], 1);
    EXPECT_NEAR(topOf(w.GridTabSession), twipsOf(w.UCBtnSession[0]).bottom() + 120, 1);

    // The target panel: laid out when SMOOTHING folds, 40 below a caption, 100 below a control,
    // its open height 100 below the save button, its state kept.
    w.SelectPage(2);
    // SMOOTHING is the panel being opened, but its click is what lays out the target panel. The
    // target stays closed; only its stored open height, PanelHeights[1], is worked out.
    w.ImageWinOpen_Click(2);
    const zaz::ParamPanel& target = w.columns().calculate.ParamPanels[3];
    EXPECT_EQ(target.PanelState, 0);
    EXPECT_EQ(target.PanelHeights[1], twipsOf(w.UCLabelSaveTarget).bottom() + 100);
    EXPECT_EQ(topOf(w.UCLabelFileList), twipsOf(w.Label6[14]).bottom() + 40);
    EXPECT_EQ(topOf(w.Label6[12]), twipsOf(w.UCLabelFileList).bottom() + 100);
    // Re-stacked with SMOOTHING open, at the height its arrangement gave it.
    EXPECT_EQ(topOf(panel(w, 3)), topOf(panel(w, 2)) + w.columns().calculate.ParamPanels[2].PanelHeights[1] + 30);
    w.ImageWinOpen_Click(3);
    EXPECT_EQ(heightOf(panel(w, 3)), target.PanelHeights[1]);
}

TEST_F(WindowColumns, TabsOpenAndScrollTheZazColumnAndOnlyMarkTheIrColumn) {
    FrmWizZunfeld& w = openAt(2);
    // A closed panel's tab while the column fits: the panel opens, nothing moves.
    w.UCPictureVertical_PicClick(1);
    EXPECT_EQ(state(w, 1), 1);
    EXPECT_TRUE(w.UCvScroll1->isHidden());
    EXPECT_EQ(contentTop(w), 0);
    EXPECT_EQ(markedTabs(w.UCPictureVertical), std::vector<int16_t>{1});
    // Closes panel 1 again, so the sums below start from a stack in which every panel is closed.
    w.ImageWinOpen_Click(1);

    // Target and ZAZ open: 810 + 4875 + 9735 + 270 = 15690 against 12075.
    w.ImageWinOpen_Click(3);
    w.ImageWinOpen_Click(4);
    ASSERT_FALSE(w.UCvScroll1->isHidden());
    EXPECT_FALSE(frames(w, 2).FrameVertical->isHidden());
    // Post EQ opens; it stands at 15420, beyond the range 0..46 (an overflow of 6120).
    QTest::mouseClick(w.UCPictureVertical[5]->PictureVertical, Qt::LeftButton);
    EXPECT_EQ(state(w, 5), 1);
    // The bar moves in steps of 135 twips and the range is rounded up: 6120 / 135 = 45.3 gives 46.
    // The last step would reach 6210, so the column's top is held at the true overflow of 6120.
    EXPECT_EQ(w.UCvScroll1->ucmMax(), 46);
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 46);
    EXPECT_EQ(contentTop(w), -6120);
    EXPECT_EQ(markedTabs(w.UCPictureVertical), std::vector<int16_t>{5});
    // DEVICE at the top: value 0.
    w.UCPictureVertical_PicClick(0);
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 0);
    EXPECT_EQ(contentTop(w), 0);
    // An open panel is only scrolled to: the target panel at 2070 + 540 = 2610 takes value 19.
    w.UCPictureVertical_PicClick(3);
    EXPECT_EQ(state(w, 3), 1);
    // 2610 / 135 = 19.3, and the value is rounded down to 19, so the panel's top edge is not
    // scrolled out of sight.
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 19);
    EXPECT_EQ(contentTop(w), -19 * 135);
    EXPECT_EQ(markedTabs(w.UCPictureVertical), std::vector<int16_t>{3});
    w.UCPictureVertical_PicClick(3);  // the marked tab again: still marked
    EXPECT_EQ(markedTabs(w.UCPictureVertical), std::vector<int16_t>{3});

    // The bar's events: an arrow's value is taken and laid out, a drag lays out.
    w.UCvScroll1_ValueChanged(30);
    EXPECT_EQ(contentTop(w), -30 * 135);
    // Setting the value alone is what a drag does to the bar; the call after it stands for the
    // bar's event, and only that lays out the column.
    w.UCvScroll1->setUcmValue(10);
    w.UCvScroll1_ValueScrollChanged();
    EXPECT_EQ(contentTop(w), -1350);

    // All closed: the stack fits, no bar, no tabs, value 0.
    for (int16_t n : {0, 3, 4, 5}) w.ImageWinOpen_Click(n);
    EXPECT_TRUE(w.UCvScroll1->isHidden());
    EXPECT_TRUE(frames(w, 2).FrameVertical->isHidden());
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 0);
    EXPECT_EQ(contentTop(w), 0);

    // The IR column's tab marks and moves nothing.
    w.SelectPage(1);
    const double below = topOf(frames(w, 1).FrameParam[2]);
    w.UCPictureVerticalMis_PicClick(2);
    EXPECT_EQ(markedTabs(w.UCPictureVerticalMis), std::vector<int16_t>{2});
    EXPECT_EQ(topOf(frames(w, 1).FrameParam[2]), below);
    EXPECT_EQ(w.columns().measure.ParamPanels[2].PanelState, 1);
}

TEST_F(WindowColumns, AColumnThatStartsToScrollWidensItsPageAndThePlotsFollowOneCallDeep) {
    // 1200 pixels high: the visible window 16575 holds target and ZAZ open (15690).
    FrmWizZunfeld& w = openAt(2, 1200);
    w.ImageWinOpen_Click(3);
    w.ImageWinOpen_Click(4);
    ASSERT_TRUE(w.UCvScroll1->isHidden());
    int depth = 0, deepest = 0, calls = 0;
    auto& hooks = zaz::windowHooks();
    // The hook in place is kept and called from the counting one, so the column is really laid out
    // while the nesting is measured.
    const auto column = hooks.RefreshParamColumn;
    hooks.RefreshParamColumn = [&, column](FrmWizZunfeld& window, int16_t page) {
        ++calls;
        deepest = std::max(deepest, ++depth);
        column(window, page);
        --depth;
    };
    sizeTo(w, 1400, 900);
    EXPECT_FALSE(w.UCvScroll1->isHidden());
    // The first call finds that the stack no longer fits and shows the bar, which widens the page.
    // That lays the window out again and refreshes the column once more inside the first call;
    // there the width no longer changes, so it ends at two.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(deepest, 2);
    // The outline is bar + window + 100 wide and the page 240 wider.
    const double page = 165 + 3765 + 100 + 240;
    EXPECT_EQ(twipsOf(w.FramePages[2]).width(), page);
    EXPECT_EQ(twipsOf(w.UCPlot1[0]).left(), page + 60);
    EXPECT_EQ(twipsOf(w.UCPlot1[0]).width(), 21060 - (page + 60) - 240);
    EXPECT_EQ(twipsOf(w.UCvScroll1).left(), 255 + 3765 + 30);
    // The page frame ends with the plots.
    EXPECT_EQ(heightOf(w.FramePages[2]), twipsOf(w.UCPlot1[2]).bottom() - 810);
    // Nothing changed: one call, no nested one.
    calls = deepest = 0;
    w.plotResize();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deepest, 1);
}

class WindowWheel : public WindowColumns {
protected:
    void SetUp() override {
        WindowColumns::SetUp();
        zaz::windowHooks().CurvesShownFlag = [this](FrmWizZunfeld&) { return curvesShown; };
        zaz::windowHooks().GridLastRow = [this](FrmWizZunfeld&, zaz::ModZAZHook::Grid grid) {
            // Answers for the session grid alone. -1 means that a grid has no rows, so the other
            // grids never claim the wheel in these tests.
            return grid == zaz::ModZAZHook::GridSession ? sessionLastRow : -1;
        };
    }
    // The pointer at a point of `widget`, in its pixels; then a mouse-over tick.
    static void pointAt(FrmWizZunfeld& w, const QWidget* widget, QPoint at) {
        QCursor::setPos(widget->mapToGlobal(at));
        // The wheel acts on what the last mouse-over tick found under the pointer. Moving the
        // pointer alone changes nothing, so the tick has to follow each move.
        w.UpdateMouseOverDisplay();
    }
    // The ZAZ column scrolling, range 0..27 (target and ZAZ open: an overflow of 3615), the
    // pointer over it.
    FrmWizZunfeld& scrollingZazColumn() {
        // The open stack is 15690 high against a visible 12075, which leaves 3615 to scroll; 3615
        // / 135 = 26.8, rounded up to 27.
        FrmWizZunfeld& w = openAt(2);
        w.ImageWinOpen_Click(3);
        w.ImageWinOpen_Click(4);
        pointAt(w, frames(w, 2).FrameParamFix, QPoint(40, 40));
        return w;
    }
    bool curvesShown = true;
    // The index of the last row and not the number of rows: 8 means nine rows and 4 means five.
    int32_t sessionLastRow = 8;
};

TEST_F(WindowWheel, TheColumnScrollsByTwoAndAtItsEndsOnlyTheHoldRestarts) {
    FrmWizZunfeld& w = scrollingZazColumn();
    ASSERT_EQ(w.UCvScroll1->ucmMax(), 27);
    ASSERT_TRUE(w.hover().MouseOverColumn);
    struct Case {
        int32_t start, delta, value;
        bool relaid;
    };
    // Only the sign of the turn counts, so 240 moves two steps like 120. Near the ends the value
    // is clipped, 1 to 0 and 26 to 27. A turn at an end, or one of 0, changes nothing and lays
    // nothing out.
    const Case cases[] = {{0, -120, 2, true}, {2, 120, 0, true},   {1, 120, 0, true},   {0, 120, 0, false},
                          {0, 0, 0, false},   {5, 240, 3, true},   {5, -240, 7, true},  {26, -120, 27, true},
                          {27, -120, 27, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta);
        w.UCvScroll1_ValueChanged(c.start);
        // Called by hand to end the hold of the case before, so the -1 checked below is the work
        // of this turn.
        w.TimerCheckScroll_Timer();
        // Marks no tab at all. Whether one is marked afterwards tells if the column was laid out
        // again, even where the value alone would not show it.
        w.LoadPictureVertical(255);  // a re-lay marks the first open panel's tab again
        w.MouseWheel(0, c.delta, 0, 0);
        EXPECT_EQ(w.UCvScroll1->ucmValue(), c.value);
        EXPECT_EQ(!markedTabs(w.UCPictureVertical).empty(), c.relaid);
        EXPECT_EQ(w.WheelScrollHold, -1);
        EXPECT_TRUE(w.checkScrollActive());
    }
    // The hold ends 1000 ms after the last turn.
    ticks.advance(600);
    // A second turn 600 ms into the hold starts it afresh. Without that restart the hold would
    // already have ended during the 999 ms that follow.
    w.MouseWheel(0, -120, 0, 0);
    ticks.advance(999);
    EXPECT_EQ(w.WheelScrollHold, -1);
    ticks.advance(1);
    EXPECT_EQ(w.WheelScrollHold, 0);
    EXPECT_FALSE(w.checkScrollActive());
}

TEST_F(WindowWheel, NothingTurnsBeforeTheFirstCurvesOutsideTheColumnOrOnTheIntroAndIrPages) {
    // Set before the pointer is placed, so neither the mouse-over tick nor the wheel sees any
    // curves yet.
    curvesShown = false;
    FrmWizZunfeld& w = scrollingZazColumn();
    w.MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 0);
    EXPECT_EQ(w.WheelScrollHold, 0);
    curvesShown = true;
    pointAt(w, w.UCPlot1[0], QPoint(100, 100));  // over a plot
    EXPECT_FALSE(w.hover().MouseOverColumn);
    w.MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 0);
    // The IR page comes first on purpose: it leaves MouseOverColumn set, and the intro page must
    // ignore the wheel although that flag may still stand.
    for (int16_t page : {1, 0}) {
        SCOPED_TRACE(page);
        w.SelectPage(page);
        pointAt(w, frames(w, 1).FrameParamFix, QPoint(40, 40));
        if (page == 1) {
            EXPECT_TRUE(w.hover().MouseOverColumn);  // the intro page keeps what it found
        }
        w.MouseWheel(0, -120, 0, 0);
        EXPECT_EQ(w.WheelScrollHold, 0);
        EXPECT_EQ(contentTop(w, 1), 0);
    }
}

TEST_F(WindowWheel, TheSessionGridTakesTheWheelOnlyWithMoreThanFiveRowsInAnOpenPanel) {
    FrmWizZunfeld& w = openAt(3);
    // Fills rows 0 to 8, matching the last row of 8 that the hook reports, so the grid has
    // something to scroll.
    for (int16_t n = 0; n <= 8; ++n) w.GridTabSession->AddAllRowUsed(n, QStringLiteral("Zaz %1").arg(n), false, true, false);
    w.GridTabSession->FinishAdd();
    ASSERT_TRUE(w.UCvScrollListen->isHidden());
    const auto overGrid = [&w] { pointAt(w, w.GridTabSession, QPoint(20, 40)); };
    overGrid();
    ASSERT_TRUE(w.hover().MouseOverGrid[zaz::ModZAZHook::GridSession]);
    EXPECT_FALSE(w.hover().MouseOverColumn);
    // The column's bar is hidden, yet the grid scrolls: one row a turn.
    w.MouseWheel(0, -120, 0, 0);
    w.MouseWheel(0, -120, 0, 0);
    w.MouseWheel(0, 120, 0, 0);
    // Two turns down and one up leave the grid one row from its top.
    EXPECT_EQ(w.GridTabSession->vScroll1->ucmValue(), 1);
    // Scrolling a grid starts no hold; the hold belongs to the column, as the column test shows.
    EXPECT_EQ(w.WheelScrollHold, 0);

    // Five rows: the wheel is the column's, which does not move without its bar.
    sessionLastRow = 4;
    overGrid();
    EXPECT_FALSE(w.hover().MouseOverGrid[zaz::ModZAZHook::GridSession]);
    EXPECT_TRUE(w.hover().MouseOverColumn);
    w.MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(w.GridTabSession->vScroll1->ucmValue(), 1);
    EXPECT_EQ(contentTop(w, 3), 0);
    // While a column scroll holds, a grid under the pointer is not taken up.
    sessionLastRow = 8;
    // Set by hand to stand for a column scroll in progress. Without this rule a grid sliding under
    // the resting pointer would take over the wheel in the middle of a scroll.
    w.WheelScrollHold = -1;
    overGrid();
    EXPECT_FALSE(w.hover().MouseOverGrid[zaz::ModZAZHook::GridSession]);
    // Ends the hold as its timer would; the next tick may then take up the grid again.
    w.TimerCheckScroll_Timer();
    overGrid();
    EXPECT_TRUE(w.hover().MouseOverGrid[zaz::ModZAZHook::GridSession]);
    // Its panel closed: 240 high, the grid's region no longer counts.
    w.ImageWinOpenListen_Click(1);
    pointAt(w, frames(w, 3).FrameParam[1], QPoint(20, 40));
    EXPECT_FALSE(w.hover().MouseOverGrid[zaz::ModZAZHook::GridSession]);
}

TEST_F(WindowWheel, AWheelTurnOverTheActiveWindowReachesItsColumn) {
    FrmWizZunfeld& w = scrollingZazColumn();
    // The window takes a wheel turn as its own only while it is active, so this is set and checked
    // before the event is sent.
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());
    // As the window system hands it over: to the window, at the pointer's place.
    const QPoint local = frames(w, 2).FrameParamFix->mapTo(&w, QPoint(40, 40));
    QWheelEvent wheel(local, w.mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the native window handle, so the turn passes through Qt's own delivery and the
    // window's event handling; the other wheel tests call MouseWheel directly and skip that part.
    QCoreApplication::sendEvent(w.windowHandle(), &wheel);
    EXPECT_EQ(w.UCvScroll1->ucmValue(), 2);
    // One turn is two steps of 135 twips, so the panels stand 270 higher.
    EXPECT_EQ(contentTop(w), -270);
    EXPECT_EQ(w.WheelScrollHold, -1);
}
