// The SUB edit window as a whole: opening, title, pages, user level, close.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "tests/support/SwitchLamps.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

using namespace editor;
using namespace subtest;

using testsupport::lit;

// The name and program as the unit holds them, blanks trimmed.
QString trimmed(const QString& text) { return text.trimmed(); }
QString programNameOf(int16_t device) {
    return trimmed(QString::fromLatin1(reinterpret_cast<const char*>(params(device).data()), 16));
}

TEST_F(SubWindows, OpeningFromTheTileShowsTitleAndInputPageAndSendsNothing) {
    info(A)[common::Info::CurrentProgram] = 0x83;
    FrmEditSub* window = open(A);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Devices::record(A).EditWindowOpen, -1);
    EXPECT_EQ(EditState::state().CurrentDevice, A);
    EXPECT_EQ(window->LabelTitleBar->text(),
              trimmed(Devices::record(A).Name) + " - IP:127.0.0.2 - P4: " + programNameOf(A));
    EXPECT_EQ(EditState::editPage(A), 0);
    EXPECT_TRUE(window->FrameInp->isVisibleTo(window));
    EXPECT_FALSE(window->FrameOut->isVisibleTo(window));
    EXPECT_TRUE(lit(window->Shape_nPage[0]));
    EXPECT_FALSE(lit(window->Shape_nPage[1]));
    // No administrator: the tabs stay hidden.
    EXPECT_FALSE(window->Label_nPage[1]->isVisibleTo(window));
    EXPECT_FALSE(window->LabelAutoSleep->isVisibleTo(window));
    // The window shows the unit's input gain, mute and delays from its image.
    EXPECT_EQ(window->Slider1[0]->value(), 192 - params(A)[20]);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty()) << slot;
}

TEST_F(SubWindows, ProgramByteZeroShowsP1AndAGroupMemberItsRole) {
    info(A)[common::Info::CurrentProgram] = 0;
    EditState::hooks().GroupRoleCaption = [](int16_t d) { return d == A ? QStringLiteral("SUB - ") : QString(); };
    FrmEditSub* window = open(A);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->LabelTitleBar->text().startsWith("SUB - " + trimmed(Devices::record(A).Name) + " - IP:"));
    EXPECT_TRUE(window->LabelTitleBar->text().contains(" - P1: "));
}

TEST_F(SubWindowA, AnAdministratorReachesTheOutputPageAndALogoutBringsInputBack) {
    logInAdmin(A);
    EXPECT_TRUE(window->Label_nPage[1]->isVisibleTo(window));
    params(A)[66] = 100;
    window->Label_nPage_Click(1);
    EXPECT_EQ(EditState::editPage(A), 1);
    EXPECT_EQ(EditState::editChannel(A), 1);
    EXPECT_TRUE(window->FrameOut->isVisibleTo(window));
    EXPECT_FALSE(window->FrameInp->isVisibleTo(window));
    EXPECT_EQ(window->Slider1[0]->value(), 92);  // the output gain
    EXPECT_TRUE(lit(window->Shape_nPage[1]));

    // The tab of the page shown changes nothing.
    window->Label_nPage_Click(1);
    EXPECT_EQ(EditState::editPage(A), 1);

    ViewStates::SetUserLevel(A, 0);
    EditSubRefresh::ApplyUserLevel_SUB(A);
    EXPECT_EQ(EditState::editPage(A), 0);
    EXPECT_FALSE(window->Label_nPage[0]->isVisibleTo(window));
    EXPECT_EQ(window->Slider1[0]->value(), 192 - params(A)[20]);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty()) << slot;
}

// Login word, GUI lock byte: tabs shown, sections enabled.
struct LevelCase {
    int16_t word6;
    uint8_t guiLock;
    bool tabs;
    bool enabled;
};

TEST_F(SubWindowA, TheUserLevelTable) {
    const LevelCase cases[] = {
        {1, 0, true, true}, {1, 1, true, true}, {0, 0, false, true}, {0, 1, false, false},
        {2, 0, false, true},
        // Any word but 1 is a user: the lock holds for it as for 0.
        {2, 1, false, false},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 6 " << c.word6 << ", lock " << int(c.guiLock));
        ViewStates::record(A)->ViewWords[ViewStates::kUserLevelWord] = c.word6;
        info(A)[common::Info::GuiLock] = c.guiLock;
        EditSubRefresh::ApplyUserLevel_SUB(A);
        EXPECT_EQ(window->Label_nPage[1]->isVisibleTo(window), c.tabs);
        EXPECT_EQ(window->Shape_nPage[0]->isVisibleTo(window), c.tabs);
        for (QWidget* section : window->lockedSections()) EXPECT_EQ(section->isEnabled(), c.enabled);
    }
}

TEST_F(SubWindowA, ReopeningStartsAfreshOnTheInputPage) {
    logInAdmin(A);
    window->Label_nPage_Click(1);
    auto& view = EditSubRefresh::state();
    view.SubGraphView[A] = 1;
    view.SubZoomIndex[A] = 3;
    view.SubShiftSteps[A] = 4;
    view.SubGroupCurveFlags[A] = 1;
    window->ImgWinClose_Click();
    EXPECT_EQ(Devices::record(A).EditWindowOpen, 0);
    EXPECT_EQ(Devices::record(A).EditWindow, kNoWindow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    FrmEditSub* again = open(A);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(EditState::editPage(A), 0);
    EXPECT_TRUE(again->FrameInp->isVisibleTo(again));
    EXPECT_EQ(view.SubGraphView[A], 0);
    EXPECT_EQ(view.SubZoomIndex[A], 1);
    EXPECT_EQ(view.SubShiftSteps[A], 0);
    EXPECT_EQ(view.SubGroupCurveFlags[A], 0);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty()) << slot;
}

TEST_F(SubWindowA, ClosingReleasesOnlyTheDeviceItsOwnHandleFinds) {
    FrmEditSub* other = open(B);
    ASSERT_NE(other, nullptr);
    // A's record lost this window's handle (a reconnect gave it another one): the close leaves it,
    // and the device an earlier event made current, alone.
    Devices::record(A).EditWindow = window->handle() + 1000;
    EditState::state().CurrentDevice = B;
    window->ImgWinClose_Click();
    EXPECT_EQ(Devices::record(A).EditWindowOpen, -1);
    EXPECT_EQ(Devices::record(B).EditWindowOpen, -1);
    EXPECT_EQ(Devices::record(B).EditWindow, other->handle());
}

TEST_F(SubWindowA, DraggingTheTitleMovesTheWindowWithoutLimit) {
    const QPoint before = window->pos();
    window->LabelMoveFrm_MouseDown(QPoint(100, 100));
    window->LabelMoveFrm_MouseMove(QPoint(-4000, 130));
    window->LabelMoveFrm_MouseUp();
    EXPECT_EQ(window->pos(), before + QPoint(-4100, 30));
    window->LabelMoveFrm_MouseMove(QPoint(0, 0));  // no drag: no move
    EXPECT_EQ(window->pos(), before + QPoint(-4100, 30));
}

// The tile's edit picture and a double click on its device picture open the window of the tile's
// own unit: a SUB window titled with that unit's address, whose mute reaches that unit.
TEST_F(SubWindows, TheTileOpensTheEditWindowOfItsOwnUnit) {
    struct Case { const char* how; int16_t slot; bool doubleClick; };
    for (const Case& c : {Case{"edit picture", B, false}, Case{"device picture", C, true}}) {
        SCOPED_TRACE(c.how);
        Tiles::ShowDeviceWindow(c.slot);
        // A tile loads as a unit not yet connected; this one is.
        Devices::record(c.slot).IsOnline = -1;
        FrmDevice* tile = MainWindowState::state().DeviceTiles[size_t(c.slot)];
        ASSERT_NE(tile, nullptr);
        if (c.doubleClick) QTest::mouseDClick(tile->ImageDevice, Qt::LeftButton);
        else QTest::mouseClick(tile->ImageEditDev, Qt::LeftButton);
        auto* window = qobject_cast<FrmEditSub*>(EditState::windowOf(c.slot));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Devices::record(c.slot).EditWindowOpen, -1);
        EXPECT_TRUE(window->LabelTitleBar->text().contains(QStringLiteral(" - IP:127.0.0.%1 - ").arg(c.slot + 1)))
            << window->LabelTitleBar->text().toStdString();
        EXPECT_EQ(EditState::windowOf(A), nullptr);
        const uint8_t muted = unitParam(c.slot, common::SubParam::InputMute);
        clearAll();
        QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
        EXPECT_EQ(unitParam(c.slot, common::SubParam::InputMute), uint8_t(1 - muted));
        window->ImgWinClose_Click();
        Tiles::RemoveTile(c.slot);
    }
}

}  // namespace
