// The LISTEN page of the main window, offscreen as the program starts it: the session's stored
// corrections listed, clicked and double clicked, their INFO and buttons, deletions, the panel's
// layout, and a store into the simulated unit with what the unit then holds.
#include "common/ProtocolConstants.h"
#include "common/ZazPayload.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/WholeFile.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "tests/zaz/EngineAtRest.h"
#include "tests/zaz/StoredCorrections.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/ChannelLimits.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/TapsWithoutBandsFile.h"
#include "zaz/widgets/GridTabFile.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zaz::FrmWizZunfeld;
namespace S = zaz::state;
namespace Z = zaz::sessions;
namespace ZP = common::ZazPayload;
using platform::Answer;
using platform::twipsGeometry;

constexpr int16_t kKind = 3;

class ListenPage : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        zaz::ZazMain::state().ZazKind = kKind;
        zaz::ZazMain::makeZazFolders(root());
        zaz::IrResponse ir{{10, 100, 1000, 10000}, {-3, 0, 1, -2}, {0, 10, 20, 30}, "Hall"};
        ASSERT_TRUE(zaz::CurrentIr::writeIrFile(zaz::CurrentIr::irTmpPath(root()), ir));
    }

    void writeCorrection(const QString& session, const QString& name, int bands) {
        zaz::test::writeStoredCorrection(root(), session, name, bands);
    }
    FrmWizZunfeld& openOnListen() {
        window = std::make_unique<FrmWizZunfeld>();
        window->show();
        QTest::mouseClick(window->UCBtnSelPage[3], Qt::LeftButton);
        return *window;
    }
    static void click(FrmWizZunfeld& w, int row) {
        QTest::mouseClick(w.GridTabSession->Rows[size_t(row)].LabelFile, Qt::LeftButton);
    }
    static void doubleClick(FrmWizZunfeld& w, int row) {
        click(w, row);  // the first click of a double click selects
        QTest::mouseDClick(w.GridTabSession->Rows[size_t(row)].LabelFile, Qt::LeftButton);
    }
#ifdef NAXO_ZAZ_EDITOR_PEER
    // The editor with its unit for the section, the window started and connected to it, the
    // engine's answer to the start drawn.
    FrmWizZunfeld& startWithUnit(zaz::test::EditorProcess& editor) {
        EXPECT_TRUE(editor.startForProgram(kKind, 0, peerFolder.path()));
        FrmWizZunfeld& w = start();
        EXPECT_TRUE(zaz::ZazLink::ConnectToServer(zaz::ZazLink::state().ZazPort));
        EXPECT_TRUE(zaz::test::waitForWindowAtRest(w));
        return w;
    }
    // The program closed, then started again by the unit's ZAZ button on the same editor: its
    // window connected and at rest, or nothing.
    FrmWizZunfeld* restartWithUnit(zaz::test::EditorProcess& editor) {
        window->close();
        newRun();
        if (!editor.startAgain()) return nullptr;
        FrmWizZunfeld& w = start();
        if (!zaz::ZazLink::ConnectToServer(zaz::ZazLink::state().ZazPort) || !zaz::test::waitForWindowAtRest(w))
            return nullptr;
        return &w;
    }
    QTemporaryDir peerFolder;
#endif
    static QString info(FrmWizZunfeld& w, int i) { return w.LabelInfos[size_t(i)]->text(); }
    // The box of a store the unit dropped out of: what it holds of the taps and the bands (keys),
    // what runs, and to store again.
    static QString lostBox(const char* fir, const char* bands, const zaz::ModZAZDevice::SectionSwitches& running) {
        const QString line = QStringLiteral("\r\n");
        return zaz::langText("StrMsgStoreLost") + line + "- " + zaz::langText(fir) + line + "- " + zaz::langText(bands) +
               line + zaz::ModZAZDevice::SwitchesText(running) + line + zaz::langText("StrMsgStoreAgain");
    }
    static bool red(QLabel* label) { return label->styleSheet().contains("FF8080"); }
    static int16_t maxBands() { return ZP::section(kKind)->maxBands; }
    // The row of the listed session that holds `name`, -1 for none.
    static int rowOf(const char* name) {
        const Z::ListenSelection& sel = Z::listenSelection();
        for (int row = 0; row <= sel.SessionZazLastRow; ++row)
            if (sel.SessionZazList[size_t(row)].Name == name) return row;
        return -1;
    }

    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(ListenPage, EnteringSelectsTheAutoSaveThenRowsAreReadAsClicked) {
    QDir().mkpath(path("Sessions/S"));
    writeCorrection("S", "A", 2);
    writeCorrection("S", "Big", maxBands() + 1);
    FrmWizZunfeld& w = openOnListen();
    const Z::ListenSelection& sel = Z::listenSelection();
    ASSERT_EQ(sel.SessionZazLastRow, 2) << "0_AutoSavedZaz, A, Big";
    EXPECT_EQ(sel.SessionZazSelectedRow, 0);
    EXPECT_EQ(sel.ListenZazName, "0_AutoSavedZaz");
    EXPECT_EQ(sel.ListenZazLoaded, -1);
    EXPECT_EQ(sel.ListenZazIsCurrent, 0) << "not uploaded since it was computed";
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "0_AutoSavedZaz"));
    EXPECT_FALSE(w.UCBtnAsio[2]->isVisible());
    EXPECT_EQ(w.UCComboSession->MyCaption, QStringLiteral("S"));

    click(w, 1);
    EXPECT_EQ(sel.ListenZazName, "A");
    EXPECT_EQ(info(w, 0), "IIR");
    EXPECT_EQ(info(w, 1), zaz::langText("StrMagnlc"));
    EXPECT_EQ(info(w, 2), "0");
    EXPECT_EQ(info(w, 3), "2");
    EXPECT_EQ(info(w, 4), "05/11/2023 09:07");
    for (const platform::CutCaption& c : platform::cutCaptions(&w))
        EXPECT_FALSE(c.control.startsWith("LabelInfos")) << c.control.toStdString() << " \"" << c.text.toStdString()
                                                         << "\" needs " << c.needed << " of " << c.available;
    EXPECT_EQ(zaz::ModZAZDevice::state().StoredZazIirFreq, (std::vector<int32_t>{100, 150}));
    EXPECT_EQ(zaz::ModZAZDevice::state().StoredZazFirTaps, std::vector<int32_t>{Z::kUnityTap});
    EXPECT_EQ(S::calcResults().ListenCurves.IrcMod.size(), 64u);
    const auto& magnitude = zaz::plots::plotRanges().ListenPlotRangeMagnitude;
    for (const auto& row : magnitude) EXPECT_TRUE(row.XMin == 10 && row.XMax == 22000 && row.YMin == -15 && row.YMax == 15);
    EXPECT_TRUE(w.UCBtnSession[4]->myEnable) << "a good correction of the listed session may be stored";
    EXPECT_TRUE(w.UCBtnSession[5]->myEnable);
    EXPECT_FALSE(w.LabelErr->isVisible());
    // The offered STORE blinks with every fifth tick of the mouse-over timer.
    std::vector<int16_t> blink;
    for (int k = 0; k < 15; ++k) {
        w.TimerMouseDisplay_Timer();
        if (w.matchCheckTicks() == 0) blink.push_back(w.UCBtnSession[4]->myStatus);
    }
    ASSERT_EQ(blink.size(), 3u);
    EXPECT_TRUE(blink[0] == blink[2] && blink[0] != blink[1]);

    // Clicking the row shown reads nothing: with its file gone no box comes.
    QFile::rename(path("Sessions/S/A.zaz"), path("Sessions/S/A.keep"));
    click(w, 1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
    QFile::rename(path("Sessions/S/A.keep"), path("Sessions/S/A.zaz"));

    click(w, 2);
    EXPECT_EQ(info(w, 3), QString::number(maxBands() + 1));
    EXPECT_TRUE(red(w.LabelInfos[3]));
    EXPECT_FALSE(red(w.LabelInfos[2]));
    EXPECT_TRUE(w.LabelErr->isVisible());
    EXPECT_FALSE(w.UCBtnSession[4]->myEnable);
    EXPECT_FALSE(w.UCBtnSession[5]->myEnable);
    EXPECT_TRUE(w.UCBtnSession[2]->myEnable && w.UCBtnSession[3]->myEnable);

    // STORE while the unit does not answer: the box, nothing sent.
    click(w, 1);
    QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_0"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSTORE"));
    EXPECT_TRUE(zaz::ZazLink::state().ZazPayloadBuffer.empty());
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    boxes.clear();

    // A file gone since the listing, or one damaged since: its box, and the correction shown
    // before stays chosen, shown and marked in the list, STORE and EDIT acting on it.
    const auto marked = [&](int row) {
        return w.GridTabSession->Rows[size_t(row)].ShapeCol1->borderColor() != zaz::GridTabFile::kBorderColor;
    };
    const auto expectShown = [&](int row, const char* name, const QString& bands) {
        EXPECT_EQ(sel.ListenZazLoaded, -1);
        EXPECT_EQ(sel.SessionZazSelectedRow, row);
        EXPECT_EQ(sel.ListenZazName, name);
        for (int r = 0; r <= sel.SessionZazLastRow; ++r) {
            EXPECT_EQ(marked(r), r == row) << "row " << r;
            EXPECT_EQ(sel.SessionZazList[size_t(r)].Current, r == row ? -1 : 0) << "row " << r;
        }
        EXPECT_EQ(info(w, 3), bands);
    };
    QFile::remove(path("Sessions/S/Big.zaz"));
    const std::vector<double> curveOfA = S::calcResults().ListenCurves.IrcMod;
    click(w, 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_17"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrMsgBox_18"));
    expectShown(1, "A", "2");
    EXPECT_TRUE(w.UCBtnSession[4]->myEnable && w.UCBtnSession[5]->myEnable);
    EXPECT_EQ(S::calcResults().ListenCurves.IrcMod, curveOfA);
    EXPECT_EQ(zaz::ModZAZDevice::state().StoredZazIirFreq, (std::vector<int32_t>{100, 150}));

    click(w, 0);
    const QString autoBands = info(w, 3);
    const std::vector<double> curveOfAuto = S::calcResults().ListenCurves.IrcMod;
    ASSERT_NE(curveOfAuto, curveOfA);
    {
        QFile a(path("Sessions/S/A.zaz"));
        ASSERT_TRUE(a.open(QIODevice::ReadWrite));
        ASSERT_TRUE(a.resize(a.size() / 2));
    }
    boxes.clear();
    click(w, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrWrongFileFormat"));
    expectShown(0, "0_AutoSavedZaz", autoBands);
    EXPECT_EQ(S::calcResults().ListenCurves.IrcMod, curveOfAuto);
    for (int i = 0; i < 5; ++i) EXPECT_NE(info(w, i), "--");
}

TEST_F(ListenPage, PanelPlacesAndDeletingCorrectionsAndSessions) {
    writeCorrection("S", "A", 2);
    writeCorrection("S", "B", 3);
    FrmWizZunfeld& w = openOnListen();
    Z::ListenSelection& sel = Z::listenSelection();
    // The layout in twips, from the combo down.
    const auto top = [](QWidget* c) { return twipsGeometry(c).top(); };
    const auto bottom = [](QWidget* c) { return twipsGeometry(c).bottom(); };
    // The session's caption on its own row, the combo below it across the panel.
    EXPECT_NEAR(top(w.Label5[8]), 420, 1);
    EXPECT_NEAR(top(w.UCComboSession), 420 + 255 + 40, 1);
    EXPECT_NEAR(twipsGeometry(w.UCComboSession).left(), 120, 1);
    EXPECT_NEAR(twipsGeometry(w.UCComboSession).width(), twipsGeometry(w.UCComboSession->parentWidget()).width() - 240, 1);
    EXPECT_NEAR(top(w.UCBtnSession[0]), 715 + 345 + 120, 1);
    EXPECT_NEAR(top(w.UCBtnSession[1]), top(w.UCBtnSession[0]), 1);
    EXPECT_NEAR(top(w.GridTabSession), bottom(w.UCBtnSession[0]) + 120, 1);
    EXPECT_NEAR(top(w.UCBtnSession[2]), bottom(w.GridTabSession) + 120, 1);
    EXPECT_NEAR(top(w.FrameSessionParam[2]), bottom(w.UCBtnSession[2]) + 90, 1);
    EXPECT_NEAR(top(w.UCBtnSession[4]), bottom(w.FrameSessionParam[2]) + 90, 1);
    EXPECT_NEAR(top(w.UCBtnByp[0]), bottom(w.UCBtnSession[4]) + 150, 1);
    const zaz::ParamPanel& panel = w.columns().listen.ParamPanels[1];
    EXPECT_NEAR(panel.PanelHeights[1], bottom(w.ImageBypBtnLink) + 240, 1);
    EXPECT_TRUE(w.UCBtnSession[4]->parentWidget() == w.UCBtnSession[0]->parentWidget());

    // Deleting the selected correction keeps the other rows' checks.
    click(w, 1);  // A
    sel.SessionZazList[2].Checked = -1;  // B checked as the grid reports it
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[2], Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path("Sessions/S/A.zaz")));
    ASSERT_EQ(sel.SessionZazLastRow, 1);
    EXPECT_EQ(sel.SessionZazList[1].Name, "B");
    EXPECT_EQ(sel.SessionZazList[1].Checked, -1);
    EXPECT_EQ(sel.ListenZazLoaded, 0);
    EXPECT_EQ(info(w, 0), "--");

    // Deleting the only session: corrections gone, a file of the user's kept and named.
    QFile note(path("Sessions/S/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    boxes.clear();
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(path("Sessions/S/B.zaz")));
    EXPECT_TRUE(QFile::exists(path("Sessions/S/notes.txt")));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].text.contains("notes.txt"));
    QFile::remove(path("Sessions/S/notes.txt"));
    QDir().rmdir(path("Sessions/S"));
    w.FillSessionMenu();
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);  // nothing left to delete
    EXPECT_EQ(w.sessionNames().size(), 0u);
}

TEST_F(ListenPage, AnEmptySessionShrinksThePanelAndTheLastSessionGoes) {
    QDir().mkpath(path("Sessions/A"));
    QDir().mkpath(path("Sessions/Z"));
    FrmWizZunfeld& w = openOnListen();
    ASSERT_EQ(w.sessionNames().size(), 2u);
    ASSERT_EQ(w.currentSessionIndex(), 0) << "the automatic save went into A";
    QTest::mouseClick(w.UCComboSession, Qt::LeftButton);
    w.SessionMenu->hide();
    w.SessionMenuItem[1]->trigger();  // Z, without corrections
    const Z::ListenSelection& sel = Z::listenSelection();
    EXPECT_EQ(sel.SessionZazLastRow, -1);
    EXPECT_EQ(sel.SessionGridFilled, 0);
    const zaz::ParamPanel& panel = w.columns().listen.ParamPanels[1];
    EXPECT_NEAR(panel.PanelHeights[1], twipsGeometry(w.UCBtnSession[0]).bottom() + 120, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(info(w, i), "--");
    EXPECT_EQ(S::calcResults().ListenCurves.IrcMod.size(), 1u);
    EXPECT_FALSE(w.UCBtnSession[4]->myEnable);

    // Deleting Z lists A again; deleting A leaves no session.
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);
    EXPECT_FALSE(QDir(path("Sessions/Z")).exists());
    ASSERT_EQ(w.sessionNames().size(), 1u);
    EXPECT_EQ(w.UCComboSession->MyCaption, QStringLiteral("A"));
    EXPECT_EQ(sel.SessionZazLastRow, 0);
    EXPECT_EQ(sel.SessionGridFilled, -1);
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[0], Qt::LeftButton);
    EXPECT_FALSE(QDir(path("Sessions/A")).exists());
    EXPECT_EQ(w.UCComboSession->MyCaption, zaz::langText("StrAddSession"));
    EXPECT_EQ(w.SessionMenuItem[0]->text(), QStringLiteral("---"));
    EXPECT_TRUE(boxes.shown().size() == 2u) << boxes.texts().join('|').toStdString();
}

TEST_F(ListenPage, TheSessionMenuOfThePageListsAnotherSessionOnly) {
    writeCorrection("S", "A", 2);
    writeCorrection("T", "X", 2);
    writeCorrection("T", "Y", 2);
    FrmWizZunfeld& w = openOnListen();
    const Z::ListenSelection& sel = Z::listenSelection();
    const QString first = w.sessionNames()[size_t(w.currentSessionIndex())];
    QTest::mouseClick(w.UCComboSession, Qt::LeftButton);
    EXPECT_EQ(w.SessionMenuOwner, 1);
    w.SessionMenu->hide();
    // The current one again: not listed again, the loaded correction stays.
    const int16_t current = w.currentSessionIndex();
    w.SessionMenuItem[size_t(current)]->trigger();
    EXPECT_EQ(sel.ListenZazLoaded, -1);
    const int16_t other = current == 0 ? 1 : 0;
    w.SessionMenuItem[size_t(other)]->trigger();
    EXPECT_EQ(w.currentSessionIndex(), other);
    EXPECT_EQ(sel.ListedSessionName, w.sessionNames()[size_t(other)].toStdString());
    EXPECT_EQ(sel.ListenZazLoaded, 0);
    EXPECT_EQ(w.UCComboSession->MyCaption, w.sessionNames()[size_t(other)]);
    EXPECT_NE(first, w.UCComboSession->MyCaption);
}

TEST_F(ListenPage, AfterTheToolbarUploadTheAutoSaveIsTheUnitsAndARenameKeepsThat) {
    writeCorrection("S", "A", 2);
    FrmWizZunfeld& w = start();
    // An upload is refused while the start's computation runs: it comes once that is drawn.
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_FALSE(w.correctionPending());
    w.ZazUploaded = -1;  // uploaded from the toolbar, nothing computed since
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    const Z::ListenSelection& sel = Z::listenSelection();
    EXPECT_EQ(sel.ListenZazIsCurrent, -1);
    EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "0_AutoSavedZaz"));
    EXPECT_TRUE(w.UCBtnAsio[2]->isVisible());
    EXPECT_TRUE(w.UCBtnAsio[2]->myEnable);
    EXPECT_FALSE(w.UCBtnSession[4]->myEnable) << "the unit holds it already";

    // Renamed through the dialog, it still is the unit's, under its new name.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<zaz::FrmZAZSaveFile*>(QApplication::activeModalWidget());
        if (!d) return;
        d->Text1->setText(QStringLiteral("Kept"));
        QTest::mouseClick(d->UCBtnSave, Qt::LeftButton);
        if (d->isVisible()) d->reject();
    });
    QTest::mouseClick(w.UCBtnSession[3], Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path("Sessions/S/Kept.zaz")));
    EXPECT_EQ(sel.ListenZazName, "Kept");
    EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "Kept"));
    w.CheckZazDeviceMatch();
    EXPECT_TRUE(w.UCBtnAsio[2]->myEnable);
    EXPECT_TRUE(w.UCBtnAsio[2]->isVisible());
}

TEST_F(ListenPage, AVerificationLoadsAfterBesideTheStoredCurves) {
    writeCorrection("S", "A", 2);
    FrmWizZunfeld& w = openOnListen();
    click(w, 1);
    S::ComparisonCurves& before = S::calcResults().ListenCurves;
    before.TimeAxis = {0.0, 0.25, 0.5};
    before.IrcEqTimeAxis = {0.0, 0.3, 0.6};
    Z::ListenContext& context = Z::listenCorrection().Context;
    auto& capture = zaz::CurrentIr::state().VerifyCapture;
    capture = platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 3);
    platform::roomeq::VerifyResult expected;
    platform::audio::ZazEngine::ComputeVerifyResult(capture, context.ZazMode, context.IrWindow, context.SmoothMagn,
                                                    context.SmoothPhase, expected);

    struct Case {
        int32_t type;
        double latency, shift;
    };
    for (const Case& c : {Case{1, 0.02, 0.0}, Case{0, 0.02, 0.02}, Case{2, 0.02, 0.02}}) {
        SCOPED_TRACE(c.type);
        context.CorrType = c.type, context.Latency = c.latency;
        ASSERT_TRUE(w.LoadVerifyResult());
        const S::ComparisonCurves& after = S::calcResults().VerifyCurves;
        ASSERT_EQ(after.TimeAxis.size(), before.TimeAxis.size());
        for (size_t i = 0; i < after.TimeAxis.size(); ++i) EXPECT_EQ(after.TimeAxis[i], before.TimeAxis[i] + c.shift);
        EXPECT_EQ(after.IrcMod, expected.magn);
        ASSERT_EQ(after.IrcsPhaseUnWr.size(), expected.smoothPhaseUnwrap.size());
        EXPECT_EQ(after.IrcsPhaseUnWr[7], expected.smoothPhaseUnwrap[7] * 57.2957795130823);
        const auto& ranges = zaz::plots::plotRanges();
        EXPECT_EQ(ranges.VerifyTimeRangeOriginal, (std::array<double, 2>{0.0, 0.6}));
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(ranges.VerifyPlotRangeTime[size_t(row)].XMax, 0.6);
            EXPECT_EQ(ranges.VerifyPlotRangeMagnitude[size_t(row)].YMin, -15);
            EXPECT_EQ(ranges.VerifyPlotRangeMagnitude[size_t(row)].XMax, 22000);
            EXPECT_EQ(ranges.VerifyPlotRangeGroupDelay[size_t(row)].YMax, 10);
            EXPECT_EQ(std::fmod(ranges.VerifyPlotRangePhaseUnwrapped[size_t(row)].YMin, 180.0), 0.0);
        }
    }
    for (const auto* plot : w.UCPlotVerify1) EXPECT_TRUE(plot->ucPlotEnabled());

    // An engine refusing the capture: the error with its step, the plots drawing, false.
    capture.clear();
    EXPECT_FALSE(w.LoadVerifyResult());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Error: 0"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrMainBtn_1"));
    for (const auto* plot : w.UCPlotVerify1) EXPECT_TRUE(plot->ucPlotEnabled());

    // The view button toggles the verify plots in and out.
    w.UCBtnAsio[3]->eEnabled(true);
    QTest::mouseClick(w.UCBtnAsio[3], Qt::LeftButton);
    EXPECT_EQ(w.VerifyViewOn, 1);
    EXPECT_EQ(w.UCBtnAsio[3]->myStatus, 1);
    EXPECT_EQ(w.layout().familyOf(3), zaz::PlotFamily::Verify);
    QTest::mouseClick(w.UCBtnAsio[3], Qt::LeftButton);
    EXPECT_EQ(w.VerifyViewOn, 0);
    EXPECT_EQ(w.UCBtnAsio[3]->myStatus, 0);
}

#ifdef NAXO_ZAZ_EDITOR_PEER
TEST_F(ListenPage, AStoredCorrectionIsWhatTheUnitHoldsAndOffersVerify) {
    writeCorrection("S", "A", 3);
    writeCorrection("S", "Big", maxBands() + 1);
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(S::calcResults().IrCEqMagn.size(), 1u);
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    const Z::ListenSelection& sel = Z::listenSelection();
    ASSERT_EQ(sel.SessionZazLastRow, 2);

    click(w, 1);
    ASSERT_TRUE(w.UCBtnSession[4]->myEnable);
    // The IIR correction switched off first: STORE says nothing, and the Enable buttons light for
    // what then runs (the bands of this IIR correction, not the FIR).
    if (w.UCBtnByp[0]->myStatus == 1) emit w.UCBtnByp[0]->Click();
    ASSERT_EQ(w.UCBtnByp[0]->myStatus, 0);
    boxes.clear();
    QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(w.UCBtnByp[0]->myStatus, 1);
    ASSERT_TRUE(w.UCBtnByp[1]->isVisible());
    EXPECT_EQ(w.UCBtnByp[1]->myStatus, 0);
    {
        const zaz::test::Bytes unit = editor.params();
        ASSERT_FALSE(unit.empty());
        const auto iirBit = S::iirBypassBit(kKind);
        const auto firBit = S::firBypassBit(kKind, unit[S::kOutputModeByte]);
        ASSERT_TRUE(iirBit && firBit);
        EXPECT_FALSE(iirBit->isSet(unit)) << "the unit runs the bands";
        EXPECT_TRUE(firBit->isSet(unit)) << "the unit's FIR is off";
    }
    EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    EXPECT_EQ(sel.ListenZazIsCurrent, -1);
    EXPECT_TRUE(w.Label6[19]->isVisible() && w.UCBtnAsio[2]->isVisible() && w.UCBtnAsio[3]->isVisible());
    const zaz::ParamPanel& panel = w.columns().listen.ParamPanels[1];
    EXPECT_NEAR(panel.PanelHeights[1], twipsGeometry(w.UCBtnAsio[2]).bottom() + 240, 1);
    w.CheckZazDeviceMatch();
    EXPECT_FALSE(w.UCBtnSession[4]->myEnable);
    EXPECT_TRUE(w.UCBtnAsio[2]->myEnable);
    EXPECT_FALSE(w.UCBtnAsio[3]->myEnable) << "nothing verified yet";

    // The unit holds the stored bands.
    const zaz::test::Bytes held = editor.params();
    ASSERT_FALSE(held.empty());
    const ZP::Section& s = *ZP::section(kKind);
    const ZP::Band sent[3] = {{0, 0, 100, 10, 20}, {0, 0, 150, 11, 21}, {0, 0, 200, 12, 22}};
    for (int k = 0; k < 3; ++k)
        for (int field = 0; field < int(ZP::kBandBytes); ++field)
            EXPECT_EQ(held[size_t(ZP::bandByte(s, k, ZP::BandField(field)))], sent[k][size_t(field)])
                << "band " << k << " field " << field;

    // A double click on the correction the unit holds: said so, nothing sent again.
    doubleClick(w, 1);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgStoredAlready"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrCantstorefLC"));
    EXPECT_EQ(editor.params(), held);
    boxes.clear();

    // A double click on a correction that does not fit: the box, nothing sent.
    doubleClick(w, 2);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_1"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrCantstorefLC"));
    EXPECT_EQ(editor.params(), held);
    EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));

    // A save over the correction the unit holds, and a deletion of it: the name no longer
    // stands for what the unit holds, so nothing of that name counts as the unit's.
    boxes.clear();
    ASSERT_EQ(w.saveCorrection(QDir(zaz::ModZAZSession::sessionFolder("S")).filePath("A")),
              zaz::ModZAZSession::SaveResult::Saved);
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A")) << "saved over";
    click(w, 0);
    click(w, 1);
    EXPECT_TRUE(w.UCBtnSession[4]->myEnable) << "the new A can be stored";
    QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
    ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(w.UCBtnSession[2], Qt::LeftButton);
    ASSERT_FALSE(QFileInfo::exists(QDir(zaz::ModZAZSession::sessionFolder("S")).filePath("A.zaz")));
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A")) << "deleted";

    // A store that stops half way: the unit took the taps of a FIR+IIR correction and dropped
    // out at its bands, so the correction stored before no longer counts as the unit's, and the
    // box says what the unit now runs: the new taps under the bands of before.
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "N", 2, 2, {1.0, -0.5, 0.25});
    w.ReInitfileListen();
    ASSERT_GE(rowOf("N"), 0);
    click(w, rowOf("A"));
    QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
    ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    ASSERT_TRUE(editor.loseAt(33));
    boxes.clear();
    const std::optional<zaz::ModZAZDevice::SectionSwitches> running = zaz::ModZAZDevice::SectionSwitchesNow(kKind);
    ASSERT_TRUE(running.has_value());
    doubleClick(w, rowOf("N"));
    EXPECT_EQ(boxes.texts(), QStringList{lostBox("StrMsgHeldFirNew", "StrMsgHeldBandsOld", *running)});
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A")) << "the unit runs other taps now";
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "N"));
    window.reset();
    zaz::ZazLink::reset();
}

// A store the unit takes nothing of leaves the correction it holds its own, VERIFY offered for
// it: the unit off line when the taps come, and the editor refusing the taps (the unit's edit
// window closed there). The unit holds what it held.
TEST_F(ListenPage, AStoreTheUnitTookNothingOfLeavesTheHeldCorrectionAndItsVerify) {
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "N", 2, 2, {1.0, -0.5, 0.25});
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    ASSERT_GE(rowOf("N"), 0);
    click(w, rowOf("A"));
    QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
    ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    struct Case {
        const char* name;
        std::function<bool()> refuseTheTaps;
        const char* box;
    };
    const Case cases[] = {
        {"the unit off line when the taps come", [&] { return editor.loseAt(34); }, "StrMsgBox_0"},
        {"the unit's edit window closed in the editor", [&] { return editor.online(true) && editor.closeWindow(); },
         "StrMsgUploadFirFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zaz::test::Bytes held = editor.params();
        const zaz::test::Bytes taps = editor.memory(4096, 3072);
        ASSERT_FALSE(held.empty());
        ASSERT_TRUE(c.refuseTheTaps());
        boxes.clear();
        doubleClick(w, rowOf("N"));
        EXPECT_EQ(boxes.texts(), QStringList{zaz::langText(c.box)});
        EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
        EXPECT_EQ(editor.params(), held);
        EXPECT_EQ(editor.memory(4096, 3072), taps);
        // Back on the correction the unit runs, VERIFY is offered for it.
        click(w, rowOf("A"));
        EXPECT_TRUE(w.Label6[19]->isVisible() && w.UCBtnAsio[2]->isVisible());
    }
}

// A FIR+IIR correction saved without bands, stored over one whose bands run: the unit gets the
// taps, no band from it, its IIR off and its FIR on; with "Reset unused filters" on every slot is
// bypassed, off they keep the bands of before, which the IIR Enable button then does not switch
// on again, nor does the FIR button with the Link on; each says why. STORE and the double click
// alike.
TEST_F(ListenPage, ACorrectionSavedWithoutBandsIsStoredAsItsTapsWithTheBandsOff) {
    const std::vector<double> taps{1.0, -0.5, 0.25};
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "N", 0, 2, taps);
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    const Z::ListenSelection& sel = Z::listenSelection();
    ASSERT_GE(rowOf("A"), 0);
    ASSERT_GE(rowOf("N"), 0);
    const ZP::Section& s = *ZP::section(kKind);
    const auto iirBit = S::iirBypassBit(kKind);
    const auto firBit = S::firBypassBit(kKind, 0);
    ASSERT_TRUE(iirBit && firBit);
    const auto loads = [&] {
        const std::vector<int> commands = editor.commands();
        return std::count(commands.begin(), commands.end(), int(common::Protocol::kCmdLoadFir));
    };
    struct Case {
        int16_t reset;
        bool doubleClicked;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(testing::Message() << "reset unused filters " << c.reset << (c.doubleClicked ? ", double click" : ", STORE"));
        S::correctionState().ResetUnusedFilters = c.reset;
        const auto store = [&](const char* name) {
            if (c.doubleClicked) {
                doubleClick(w, rowOf(name));
            } else {
                click(w, rowOf(name));
                ASSERT_TRUE(w.UCBtnSession[4]->myEnable);
                QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
            }
        };
        // The three bands of A run in the unit first.
        store("A");
        ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
        const zaz::test::Bytes was = editor.params();
        ASSERT_FALSE(was.empty());
        ASSERT_FALSE(iirBit->isSet(was));
        const auto loadsBefore = loads();
        boxes.clear();

        store("N");
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
        EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "N"));
        EXPECT_EQ(sel.ListenZazIsCurrent, -1);
        const zaz::test::Bytes now = editor.params();
        ASSERT_EQ(now.size(), was.size());
        EXPECT_TRUE(iirBit->isSet(now)) << "the unit's IIR off";
        EXPECT_FALSE(firBit->isSet(now)) << "its FIR on";
        EXPECT_EQ(loads(), loadsBefore + 1);
        const std::vector<uint8_t> packed = ZP::encodeFirUpload(taps, 1024);
        // The room EQ's FIR, input FIR 1, from unit memory 4096 on.
        EXPECT_EQ(editor.memory(4096, 9), zaz::test::Bytes(packed.begin(), packed.begin() + 9));
        for (int k = 0; k < s.maxBands; ++k)
            for (int field = 0; field < int(ZP::kBandBytes); ++field) {
                const size_t at = size_t(ZP::bandByte(s, k, ZP::BandField(field)));
                const uint8_t expected = c.reset == 1 && field == ZP::GainCode ? uint8_t(was[at] | 0x80) : was[at];
                EXPECT_EQ(now[at], expected) << "slot " << k << " field " << field;
            }
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
        EXPECT_EQ(w.UCBtnByp[1]->myStatus, 1);

        // The IIR Enable button of a correction without bands switches no band on, nor does the
        // FIR button linked to it: switched off and on, the FIR goes alone, and says why. The
        // reason is what the slots hold: the bands of A with the reset off, none that act on.
        const QString rule = zaz::langText(c.reset == 1 ? "StrMsgIirNoBandsNone" : "StrMsgIirNoBands");
        boxes.clear();
        QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{rule});
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
        w.ImageBypBtnLink_Click();
        QTest::mouseClick(w.UCBtnByp[1], Qt::LeftButton);
        EXPECT_TRUE(firBit->isSet(editor.params())) << "the FIR off";
        boxes.clear();
        QTest::mouseClick(w.UCBtnByp[1], Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{rule});
        w.ImageBypBtnLink_Click();
        const zaz::test::Bytes after = editor.params();
        EXPECT_TRUE(iirBit->isSet(after)) << "the bands of before stay off";
        EXPECT_FALSE(firBit->isSet(after));
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
        EXPECT_EQ(w.UCBtnByp[1]->myStatus, 1);

        // Nor once another correction, one with bands, is only chosen in the list: the unit
        // still runs the taps without bands.
        click(w, rowOf("A"));
        ASSERT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
        boxes.clear();
        QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{rule});
        EXPECT_TRUE(iirBit->isSet(editor.params())) << "the bands of before stay off under the taps";
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
    }
    window.reset();
    zaz::ZazLink::reset();
}

// A band-less FIR+IIR correction stored by a double click with "Reset unused filters" off over
// one whose bands ran, then the program closed and started again on the same editor, a
// correction with bands chosen in the list: the IIR Enable keeps the bands of before off while
// the unit's FIR holds those taps, and says so; it switches them on once the unit's FIR holds
// other taps, or once a correction with bands was stored since.
TEST_F(ListenPage, TheBandsOfBeforeStayOffUnderTapsWithoutBandsAfterARestart) {
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "N", 0, 2, {1.0, -0.5, 0.25});
    zaz::test::EditorProcess editor;
    startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    const auto iirBit = S::iirBypassBit(kKind);
    ASSERT_TRUE(iirBit);
    const ZP::Section& s = *ZP::section(kKind);
    const uint32_t firAddress = common::Protocol::kInputFirAddress[s.firChannel];
    struct Case {
        const char* what;
        bool bandsStoredSince;
        bool firReplacedSince;
        bool iirStaysOff;
    };
    const Case cases[] = {
        {"the unit keeps the taps", false, false, true},
        {"another FIR put into the unit since", false, true, false},
        {"a correction with bands stored since", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S::correctionState().ResetUnusedFilters = 0;
        FrmWizZunfeld& before = *window;
        QTest::mouseClick(before.UCBtnSelPage[3], Qt::LeftButton);
        doubleClick(before, rowOf("A"));
        ASSERT_FALSE(iirBit->isSet(editor.params())) << "the bands of A run";
        doubleClick(before, rowOf("N"));
        ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "N"));
        ASSERT_TRUE(iirBit->isSet(editor.params())) << "the bands of A off under the taps of N";
        if (c.bandsStoredSince) doubleClick(before, rowOf("A"));

        FrmWizZunfeld* again = restartWithUnit(editor);
        ASSERT_TRUE(again);
        FrmWizZunfeld& w = *again;
        if (c.firReplacedSince) {
            ASSERT_TRUE(editor.write(firAddress, {0x10, 0x00, 0x00}));
        }
        QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
        click(w, rowOf("A"));
        ASSERT_EQ(info(w, 3), "3");
        if (w.UCBtnByp[0]->myStatus == 1) QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
        ASSERT_TRUE(iirBit->isSet(editor.params()));
        boxes.clear();
        QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
        if (c.iirStaysOff) {
            EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgIirNoBands")});
            EXPECT_TRUE(iirBit->isSet(editor.params())) << "the bands of A stay off under the taps of N";
            EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
        } else {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
            EXPECT_FALSE(iirBit->isSet(editor.params()));
            EXPECT_EQ(w.UCBtnByp[0]->myStatus, 1);
        }
    }
    window.reset();
    zaz::ZazLink::reset();
}

// The kept rule's file cut by one byte while the program was closed: the next start sets it
// aside, keeping its bytes, and says once that the rules were lost and what IIR Enable may then
// do; IIR Enable then switches the bands of before on under the taps, as the box warned. The next
// store without bands keeps the rule in a file of its own again, beside the one set aside.
TEST_F(ListenPage, ADamagedRuleFileIsSetAsideAndToldOnceWhatIirEnableMayDo) {
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "N", 0, 2, {1.0, -0.5, 0.25});
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& first = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    const auto iirBit = S::iirBypassBit(kKind);
    ASSERT_TRUE(iirBit);
    S::correctionState().ResetUnusedFilters = 0;
    QTest::mouseClick(first.UCBtnSelPage[3], Qt::LeftButton);
    doubleClick(first, rowOf("A"));
    doubleClick(first, rowOf("N"));
    ASSERT_TRUE(iirBit->isSet(editor.params())) << "the bands of A off under the taps of N";
    const QString file = path("Tmp/TapsWithoutBands.tmp");
    const std::optional<QByteArray> kept = platform::readFileWhole(file, 1 << 20);
    ASSERT_TRUE(kept && kept->size() > 1);
    const QByteArray cut = kept->left(kept->size() - 1);

    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(cut), cut.size());
    }
    boxes.clear();
    FrmWizZunfeld* again = restartWithUnit(editor);
    ASSERT_TRUE(again);
    FrmWizZunfeld& w = *again;
    const QString aside = path("Tmp/TapsWithoutBands-refused.tmp");
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgTapsRulesSetAside")
                                         .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside)));
    EXPECT_TRUE(boxes.shown()[0].text.contains("IIR Enable"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrZAZ"));
    EXPECT_EQ(platform::readFileWhole(aside, 1 << 20), cut) << "what it held is kept";
    EXPECT_FALSE(QFileInfo::exists(file));

    boxes.clear();
    for (int entry = 0; entry < 2; ++entry) {
        QTest::mouseClick(w.UCBtnSelPage[2], Qt::LeftButton);
        QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    }
    click(w, rowOf("A"));
    if (w.UCBtnByp[0]->myStatus == 1) QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    ASSERT_TRUE(iirBit->isSet(editor.params()));
    QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().empty()) << "told once: " << boxes.texts().join('|').toStdString();
    EXPECT_FALSE(iirBit->isSet(editor.params())) << "the bands of A on under the taps of N, as the box said";

    doubleClick(w, rowOf("A"));
    doubleClick(w, rowOf("N"));
    const std::optional<QByteArray> written = platform::readFileWhole(file, 1 << 20);
    ASSERT_TRUE(written);
    EXPECT_TRUE(S::decodeTapsWithoutBands(std::span(reinterpret_cast<const uint8_t*>(written->constData()),
                                                    size_t(written->size()))));
    EXPECT_EQ(platform::readFileWhole(aside, 1 << 20), cut);
    boxes.clear();
    QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgIirNoBands")});
    window.reset();
    zaz::ZazLink::reset();
}

// The unit lost at the taps' load of a FIR+IIR correction, once they were loaded and before the
// mark that they came from this program: the box says the taps may be new, and the editor says
// nothing of a stored correction. Back on line with its IIR switched off, the IIR Enable keeps the
// bands of before off under those taps and says why. Off line, it says that instead.
TEST_F(ListenPage, TapsTheUnitWasLostAtKeepTheRuleAndTheEditorSaysNothingStored) {
    writeCorrection("S", "A", 3);
    zaz::test::writeStoredCorrection(root(), "S", "M", 2, 2, {1.0, -0.5, 0.25});
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    const auto iirBit = S::iirBypassBit(kKind);
    ASSERT_TRUE(iirBit);
    S::correctionState().ResetUnusedFilters = 0;
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    doubleClick(w, rowOf("A"));
    ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "A"));
    ASSERT_FALSE(iirBit->isSet(editor.params())) << "the bands of A run";
    editor.editorBoxes();
    const std::optional<zaz::ModZAZDevice::SectionSwitches> running = zaz::ModZAZDevice::SectionSwitchesNow(kKind);
    ASSERT_TRUE(running.has_value());

    // The unit's 19th frame of the taps is the mark, after the name, the 16 blocks and the load.
    ASSERT_TRUE(editor.loseAt(34, 19));
    boxes.clear();
    doubleClick(w, rowOf("M"));
    EXPECT_EQ(boxes.texts(), QStringList{lostBox("StrMsgHeldFirPart", "StrMsgHeldBandsOld", *running)});
    const std::vector<zaz::test::EditorProcess::Box> told = editor.editorBoxes();
    EXPECT_FALSE(told.empty()) << "the editor's own off-line box";
    for (const auto& box : told) {
        SCOPED_TRACE(box.text.toStdString());
        EXPECT_FALSE(box.text.contains("stored", Qt::CaseInsensitive));
        EXPECT_FALSE(box.text.contains("mark"));
    }
    const std::vector<uint8_t> packed = ZP::encodeFirUpload(std::vector<double>{1.0, -0.5, 0.25}, 1024);
    ASSERT_TRUE(editor.online(true));
    EXPECT_EQ(editor.memory(4096, packed.size()), zaz::test::Bytes(packed.begin(), packed.end())) << "the taps of M";

    // Back: the IIR switched off, then on again.
    QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    ASSERT_TRUE(iirBit->isSet(editor.params()));
    boxes.clear();
    QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgIirNoBands")});
    EXPECT_TRUE(iirBit->isSet(editor.params())) << "the bands of A stay off under the taps of M";
    EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);

    // Off line the unit cannot be read: said so, and nothing switched.
    ASSERT_TRUE(editor.online(false));
    boxes.clear();
    QTest::mouseClick(w.UCBtnByp[0], Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgBypassOffLine").arg("IIR")});
    EXPECT_EQ(w.UCBtnByp[0]->myStatus, 0);
    ASSERT_TRUE(editor.online(true));
    EXPECT_TRUE(iirBit->isSet(editor.params()));
    EXPECT_TRUE(editor.editorBoxes().empty());
    window.reset();
    zaz::ZazLink::reset();
}

// STORE and the double click with "Reset unused filters" off, of a correction of three bands over
// one of six: slots 4 to 6 of the section keep the six's bands and run beside the three, so the
// box says how many, as the toolbar's does. With the option on they are bypassed and the store
// says nothing.
TEST_F(ListenPage, AStoreThatLeavesBandSlotsOfAnEarlierCorrectionRunningSaysHowMany) {
    writeCorrection("S", "Six", 6);
    writeCorrection("S", "Three", 3);
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    const ZP::Section& s = *ZP::section(kKind);
    struct Case {
        int16_t reset;
        bool doubleClicked;
    };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(testing::Message() << "reset unused filters " << c.reset << (c.doubleClicked ? ", double click" : ", STORE"));
        const auto store = [&](const char* name) {
            if (c.doubleClicked) {
                doubleClick(w, rowOf(name));
            } else {
                click(w, rowOf(name));
                ASSERT_TRUE(w.UCBtnSession[4]->myEnable);
                QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
            }
        };
        S::correctionState().ResetUnusedFilters = 1;
        store("Six");
        ASSERT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "Six"));
        S::correctionState().ResetUnusedFilters = c.reset;
        boxes.clear();
        store("Three");
        EXPECT_TRUE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "Three"));
        const zaz::test::Bytes unit = editor.params();
        ASSERT_FALSE(unit.empty());
        for (int k = 3; k < 6; ++k) {
            const uint8_t gain = unit[size_t(ZP::bandByte(s, k, ZP::GainCode))];
            EXPECT_EQ(gain, c.reset == 1 ? uint8_t(0x80 | (20 + k)) : uint8_t(20 + k)) << "slot " << k;
        }
        if (c.reset == 1) {
            EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
            continue;
        }
        const QString line = QStringLiteral("\r\n");
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_24") + line + zaz::langText("StrMsgSectionIirOnFirOff") +
                                             line + zaz::ModZAZDevice::SlotsStillRunningText(3));
        EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSTORE"));
        EXPECT_TRUE(boxes.shown()[0].text.contains(line + "3 "));
    }
    window.reset();
    zaz::ZazLink::reset();
}

// Corrections whose bands no unit takes, among them the 0 Hz band that older saves hold in place
// of none, stored from LISTEN by STORE or a double click: refused whole before anything is sent,
// the box naming the band (counted from 1), its value and what the unit takes; the unit keeps
// what it held.
TEST_F(ListenPage, ACorrectionWithABandNoUnitTakesIsRefusedWhole) {
    struct Case {
        const char* name;
        zaz::test::StoredBands bands;
        bool doubleClicked;
        const char* key;
        QStringList words;  // band, value, the unit's first and last
    };
    const Case cases[] = {
        {"Placeholder", {{0}, {0}, {0}}, true, "StrMsgUploadBandFreq", {"1", "0", "20", "20000"}},
        {"Below", {{1000, 19}, {10, 10}, {30, 30}}, false, "StrMsgUploadBandFreq", {"2", "19", "20", "20000"}},
        {"Above", {{1000, 20000, 20001}, {10, 10, 10}, {30, 30, 30}}, false, "StrMsgUploadBandFreq",
         {"3", "20001", "20", "20000"}},
        {"Loud", {{100, 200, 300}, {10, 10, 10}, {30, 60, 70}}, true, "StrMsgUploadBandGain", {"3", "20", "-15", "15"}},
        {"Narrow", {{100, 200}, {100, 120}, {30, 30}}, false, "StrMsgUploadBandQ", {"2", "120", "0", "100"}},
    };
    for (const Case& c : cases) zaz::test::writeStoredCorrection(root(), "S", c.name, c.bands, 2, {1.0, -0.5, 0.25});
    zaz::test::EditorProcess editor;
    FrmWizZunfeld& w = startWithUnit(editor);
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
    const ZP::Section& s = *ZP::section(kKind);
    const uint32_t firAddress = common::Protocol::kInputFirAddress[s.firChannel];
    const zaz::test::Bytes params = editor.params();
    const zaz::test::Bytes fir = editor.memory(firAddress, ZP::kTapBytes * size_t(s.firTaps));
    ASSERT_FALSE(params.empty() || fir.empty());
    const size_t received = editor.journal().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        if (c.doubleClicked) {
            doubleClick(w, rowOf(c.name));
        } else {
            click(w, rowOf(c.name));
            ASSERT_TRUE(w.UCBtnSession[4]->myEnable);
            QTest::mouseClick(w.UCBtnSession[4], Qt::LeftButton);
        }
        QString text = zaz::langText(c.key);
        for (const QString& word : c.words) text = text.arg(word);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, text);
        EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSTORE"));
        EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", c.name));
        EXPECT_EQ(editor.journal().size(), received) << "nothing reached the unit";
        EXPECT_EQ(editor.params(), params);
        EXPECT_EQ(editor.memory(firAddress, fir.size()), fir);
    }
    window.reset();
    zaz::ZazLink::reset();
}
#endif

}  // namespace
