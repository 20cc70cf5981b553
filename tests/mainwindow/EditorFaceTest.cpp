// The editor's windows as a user meets them, each opened the way the program opens it: every
// text readable against what lies behind it, none cut by its control, no control outside its
// panel or its window, no picture button without its picture.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/firimport/FrmImportFdt.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TextContrast.h"
#include "tests/support/WidgetOverlaps.h"
#include "tests/support/WindowFace.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace editor;

// In English and in Chinese.
class EditorFace : public testsupport::ProgramFixture, public ::testing::WithParamInterface<int16_t> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The language is set before the tiles and edit windows are made, so that they are built
        // under the one being tested.
        globals().LanguageFlag = GetParam();
        // Units 1 and 2 are of kind 0, which opens a SAT window, and unit 3 is of kind 1, a SUB.
        // Unit 4 is offline on USB and serves the connect case.
        addUnitWithTile(1, 0);
        addUnitWithTile(2, 0);
        addUnitWithTile(3, 1);
        addOfflineUsbUnit(4);
        // An administrator sees every page and tab there is.
        ViewStates::SetUserLevel(1, 1);
        sat = qobject_cast<FrmEditSat*>(openWindow(1));
        sub = qobject_cast<FrmEditSub*>(openWindow(3));
        // A window of the wrong type casts to null. A fatal failure during set-up keeps googletest
        // from running the test body, so the entries below can use both pointers without checks.
        ASSERT_TRUE(sat && sub);
    }

    // What a user would see wrong on the window's face.
    static std::vector<std::string> findings(QWidget* window) {
        testsupport::FaceRules rules;
        // The tiles' link lamps show their state by their colour alone: lamps, not picture buttons.
        const testsupport::ControlKind image = testsupport::controlsOfClass({"platform::ClickableImage"});
        const testsupport::ControlKind lamp = testsupport::controlsNamed({"ImageLinkSat", "ImageLinkSub"});
        // Decides which controls must have a picture: those of the clickable image class, less the
        // two named lamps.
        rules.imageButton = [image, lamp](const QWidget* w) { return image(w) && !lamp(w); };
        // The layout and picture findings come first; the contrast check is a separate pass whose
        // texts get a prefix, so that a failure tells which rule was broken.
        std::vector<std::string> out = testsupport::faceFindings(window, rules);
        for (std::string& t : testsupport::unreadableTexts(window)) out.push_back("unreadable: " + t);
        return out;
    }
    // Runs `open`, which shows a modal window; inside its own loop `use` does what the user does
    // first (and says what went wrong), then its face is read and it is closed without a question.
    static std::vector<std::string> modalFindings(
        const std::function<void()>& open,
        const std::function<std::vector<std::string>(QWidget*)>& use = [](QWidget*) { return std::vector<std::string>{}; }) {
        std::vector<std::string> out;
        bool seen = false;
        // The timer is set before the window opens because open() does not return until the modal
        // window is closed. The timer then fires inside that window's own event loop, where the
        // window is the active modal one.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = true;
            // What the user's action found is stored first and the face findings are added to it,
            // so a failed step is reported along with the state it left on screen.
            out = use(modal);
            for (std::string& finding : findings(modal)) out.push_back(finding);
            // Closing the window ends its loop and lets open() return; without this the test would
            // wait there for good.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
        });
        open();
        // An opener that shows nothing counts as a finding, since an empty list would pass as a
        // clean face.
        if (!seen) out.push_back("no window opened");
        return out;
    }
    FrmEditZelvoGroup* groupWindow() {
        auto& g = Groups::state().ZelvoGroups[0];
        g.InUse = -1;
        g.Layout = 1;
        g.Name = "STAGE";
        // Role names the devices by position, with the SUB, unit 3, in third place, while Member
        // is flagged by device number. The two have to name the same units.
        g.Role = {1, 2, 3};
        g.Member[1] = g.Member[2] = g.Member[3] = -1;
        Groups::state().GroupSyncDeclined[0] = -1;
        // The group's state is complete before this call, as the window is opened from it. The
        // cast below gives null if the stored window is of another type.
        ModGroups::ShowGroupWindow(0);
        return qobject_cast<FrmEditZelvoGroup*>(ModGroups::state().EditGroupWindows[0].data());
    }

    // A flat response export of another analyser, rows of Hz, dB, degrees and coherence.
    QString measurementFile() {
        QByteArray text = "Frequency\tMagnitude\tPhase\tCoherence\r\nHz\tdB\tdeg\t%\r\n";
        // Writes 2400 rows, from 10 to 24000 Hz in steps of 10, each with 0 dB, 0 degrees and a
        // coherence of 1.
        for (int hz = 10; hz <= 24000; hz += 10) text += QByteArray::number(hz) + "\t0\t0\t1\r\n";
        const QString path = folder.filePath("flat.txt");
        QFile file(path);
        // The file is closed when it goes out of scope, so its content is on disk before the
        // caller uses the path. If it cannot be opened the path is returned all the same, and the
        // External IR entry then reports that the measurement was not read.
        if (file.open(QIODevice::WriteOnly)) file.write(text);
        return path;
    }

    FrmEditSat* sat = nullptr;
    FrmEditSub* sub = nullptr;
    // Deletes the measurement file with its folder when the fixture is destroyed, so the file
    // lasts as long as the test that reads it.
    QTemporaryDir folder;
};

TEST_P(EditorFace, EveryWindowReadsWholeAndInPlace) {
    struct Window {
        const char* name;
        // Held as a function so that each window is opened only when its turn comes in the loop
        // below, and not while the list is being built.
        std::function<std::vector<std::string>()> look;
    };
    // Returns a function that turns to the page and then reads the whole window. The page number
    // is captured by value, because it is used after this call has returned.
    const auto satPage = [this](int16_t page) {
        return [this, page] {
            sat->Label_nPage_Click(page);
            return findings(sat);
        };
    };
    const auto subPage = [this](int16_t page) {
        return [this, page] {
            sub->Label_nPage_Click(page);
            return findings(sub);
        };
    };
    const std::vector<Window> windows{
        {"main window", [this] { return findings(main); }},
        {"SAT window INPUT", satPage(0)},
        {"SAT window LOW", satPage(1)},
        {"SAT window HIGH", satPage(2)},
        {"SAT window ROOM EQ", satPage(3)},
        {"SAT window PRE X-OVER", satPage(4)},
        {"SUB window INPUT", subPage(0)},
        {"SUB window OUTPUT", subPage(1)},
        {"SAT settings", [this] { return modalFindings([this] { sat->ImageBtn_Click(13); }); }},
        {"SUB settings", [this] { return modalFindings([this] { sub->ImageBtn_Click(13); }); }},
        {"Backup", [this] { return modalFindings([this] { sat->ImageBtn_Click(18); }); }},
        {"Restore", [this] { return modalFindings([this] { sat->ImageBtn_Click(17); }); }},
        {"Add New Group", [this] { return modalFindings([this] { main->ImageButton_Click(2); }); }},
        {"Add Device", [this] { return modalFindings([this] { main->ImageAdd_Click(); }); }},
        {"IP search", [this] { return modalFindings([this] { main->ImgSearchDev_Click(); }); }},
        {"connect", [this] { return modalFindings([this] { tile(4).LabelStatus_Click(); }); }},
        {"Store", [this] { return modalFindings([this] { sat->ImageBtn_Click(2); }); }},
        {"About", [this] { return modalFindings([this] { sat->ImageBtn_Click(6); }); }},
        {"GUI lock", [this] { return modalFindings([this] { sat->ImageBtn_Click(4); }); }},
        {"crossover mode",
         [this] {
             // The entries share one SAT window, which keeps the page an earlier entry chose, so
             // this one turns to its own page first.
             sat->Label_nPage_Click(1);
             return modalFindings([this] { sat->UCBtnEditMode_ButtonClick(); });
         }},
        {"External IR",
         [this] {
             sat->Label_nPage_Click(0);
             return modalFindings([this] { sat->LabelExtIr_Click(1); });
         }},
        {"External IR, a measurement read",
         [this] {
             sat->Label_nPage_Click(0);
             testsupport::ScriptedFileDialogs dialogs;
             // The file choice is queued before the modal window opens, because the click that
             // asks for it happens inside that window's loop. The scripted dialogs stay in place
             // until modalFindings has returned.
             dialogs.chooseNext(measurementFile());
             return modalFindings([this] { sat->LabelExtIr_Click(1); }, [](QWidget* modal) {
                 auto* window = qobject_cast<firimport::FrmImportFdt*>(modal);
                 if (!window) return std::vector<std::string>{"not the External IR window"};
                 // The click is delivered directly, so its handler has run by the time the next
                 // line looks at the result.
                 QTest::mouseClick(window->ImageBtn[0], Qt::LeftButton);
                 // The smoothing frame serves as the sign that a measurement was read. isHidden
                 // asks about the frame's own state and does not depend on whether its parents are
                 // on screen.
                 if (window->FrameSmoothing->isHidden()) return std::vector<std::string>{"the measurement was not read"};
                 return std::vector<std::string>{};
             });
         }},
        {"group window, compact", [this] { return findings(groupWindow()); }},
        {"group window, full",
         [this] {
             FrmEditZelvoGroup* w = groupWindow();
             // The group window opens compact, and this button turns it to the full layout before
             // the face is read.
             w->ImgWinBtn_Click(1);
             return findings(w);
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        // These failures are not fatal, so one run lists the findings of every window, each under
        // the name given to the trace.
        for (const std::string& finding : w.look()) ADD_FAILURE() << finding;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorFace, ::testing::Values(int16_t(0), int16_t(1)));

// A group formed with Add Group opens its window clear of the device tiles: their names, status
// texts and pencils stay in sight.
class NewGroupWindow : public testsupport::ProgramFixture {};

TEST_F(NewGroupWindow, OpensClearOfTheTiles) {
    for (int16_t slot : {1, 2, 3}) addUnitWithTile(slot, slot == 3 ? 1 : 0);
    QWidget* group = addGroupFromToolbar(1, 2);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->isVisible());
    int tiles = 0;
    for (const QMdiSubWindow* tile : main->findChildren<QMdiSubWindow*>()) {
        // Only tiles on screen can be covered, so hidden subwindows are neither counted nor
        // compared.
        if (!tile->isVisible()) continue;
        ++tiles;
        // A tile's own position is relative to the main window's area, while the group's frame is
        // in screen coordinates, so the tile is mapped to the screen before the two are compared.
        const QRect onScreen(tile->mapToGlobal(QPoint(0, 0)), tile->size());
        EXPECT_FALSE(onScreen.intersects(group->frameGeometry())) << "over the tile at " << onScreen.x() << "," << onScreen.y();
    }
    // Guards the loop above, which would pass without a single comparison if no tile were visible.
    EXPECT_EQ(tiles, 3);
    // The whole frame must lie in the usable screen area, so that the window cannot clear the
    // tiles by moving partly off the screen.
    EXPECT_TRUE(group->screen()->availableGeometry().contains(group->frameGeometry()));
}

}  // namespace
