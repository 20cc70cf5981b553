// The password box (GUI lock, panel lock, administrator login) and About, opened from the SAT and
// SUB button bars against simulated units.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/services/FrmPwd.h"
#include "editor/services/FrmVersion.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FocusGuard.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/EditWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace editor;
using testsupport::block;
using testsupport::cmd;
using testsupport::Journal;
using testsupport::journalOf;

// Slot numbers, not kinds: the same number picks the simulated unit, the editor's info block, the
// view state and the window to open.
constexpr int16_t kSat = 1;
constexpr int16_t kSub = 2;

// Each test starts with a SAT in slot 1 and a SUB in slot 2 that share the same two passwords. The
// box is modal, so a click on the bar does not return while it is open; clickWithBox works the box
// from a timer that fires meanwhile.
class LockAndLogin : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        // Assigned before either addUnit call, so both units carry these passwords. "abc" is
        // shorter than the six characters that are compared, so the lock tests depend on the
        // padding as well.
        configureUnits = [](devicesim::Config& c) {
            c.userPassword = "abc";
            c.adminPassword = "Boss42";
        };
        EditWindowFixture::SetUp();
        addUnit(kSat, 0);
        addUnit(kSub, 1);
    }
    // The cast is unchecked and holds because slot 1 was added as the SAT. A null from openWindow
    // stays null through it, which is what the ASSERT_NE in the tests looks for.
    FrmEditSat* satWindow() { return static_cast<FrmEditSat*>(openWindow(kSat)); }
    FrmEditSub* subWindow() { return static_cast<FrmEditSub*>(openWindow(kSub)); }

    // Clicks a button of the bar and, inside the box it opens, does what `inBox` does; records
    // where the box stood and its title.
    void clickWithBox(const std::function<void()>& click, const std::function<void(FrmPwd&)>& inBox) {
        // An empty title after the call means that no box was found. boxPlace is not cleared, so
        // it says something only when the title is set.
        boxTitle.clear();
        // Waits for the box: an exchange before it opens may run the event loop first.
        QTimer poll;
        int tries = 0;
        // Runs inside the event loop of the open box, while click() below is still waiting. The
        // captured locals are alive then because this function cannot return before click() does.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<FrmPwd*>(QApplication::activeModalWidget());
            if (!box) {
                // Gives up at the 101st tick without a box, about half a second at 5 ms a tick.
                if (++tries > 100) poll.stop();
                return;
            }
            // Stopped before inBox runs, so an event loop started in there cannot bring this
            // handler in a second time for the same box.
            poll.stop();
            // Title and place are taken first, since inBox may close the box.
            boxTitle = box->Label3->text();
            boxPlace = box->pos();
            inBox(*box);
            // A box that is still open, as after a wrong password, is cancelled here; otherwise
            // click() would never return.
            if (box->isVisible()) box->Label2_Click(1);
        });
        poll.start(5);
        click();
    }
    // The password is captured by value because the returned function is called after the argument
    // is gone. With a wrong password the box stays open and clickWithBox cancels it.
    static std::function<void(FrmPwd&)> typeAndOk(const QString& password) {
        return [password](FrmPwd& box) {
            box.Text1->setText(password);
            box.Label2_Click(0);
        };
    }
    // Reads the simulated unit's own memory, not the editor's copy in DeviceImages, so a test can
    // tell whether a change really reached the unit.
    uint8_t unitByte(int16_t slot, uint32_t address) { return unit(slot).read(address, 1)[0]; }
    // Hands over the frames received since the last clearing and forgets them. Tests call it once
    // with the result dropped, to get rid of the traffic caused by opening the window.
    Journal journal(int16_t slot) {
        Journal j = journalOf(unit(slot).received());
        unit(slot).clearReceived();
        return j;
    }

    QString boxTitle;
    QPoint boxPlace;
};

// Calls CheckPassword directly, without a modal loop. Acceptance shows in the GUI lock byte 218
// turning from 0 to 1, both in the editor's image and in the unit.
TEST_F(LockAndLogin, PasswordsArePaddedToSixBeforeTheExactComparison) {
    struct Case {
        const char* stored;
        const char* typed;
        bool accepted;
    };
    // A short entry is filled with spaces at its end: "abc" becomes "abc   " and matches, while "
    // abc" becomes " abc  " and does not. A seventh character is not cut off, so "Ab3dE67" fails
    // against "Ab3dE6". An empty entry is refused even where six spaces are stored, though a
    // single space is accepted there.
    const Case cases[] = {
        {"Ab3dE6", "Ab3dE6", true},   {"Ab3dE6", "ab3de6", false}, {"Ab3dE6", "Ab3dE", false},
        {"Ab3dE6", "Ab3dE67", false}, {"Ab3dE6", "", false},       {"abc   ", "abc", true},
        {"abc   ", "abc   ", true},   {"abc   ", "abc ", true},    {"abc   ", " abc", false},
        {"abc   ", "ab", false},      {"      ", "      ", true},  {"      ", " ", true},
        {"      ", "", false},
    };
    auto& info = DeviceImages::state().SatInfoBlocks[kSat];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        // The password fills bytes 212 to 217 with no terminator; byte 218 right behind it is
        // already the GUI lock.
        for (int i = 0; i < 6; ++i) info[size_t(212 + i)] = uint8_t(c.stored[i]);
        // An accepted password flips the lock, so each case has to start from 0 for acceptance to
        // read as 1.
        info[218] = 0;
        boxes.clear();
        FrmPwd box(kSat, 0);
        box.Text1->setText(QString::fromLatin1(c.typed));
        box.CheckPassword();
        EXPECT_EQ(info[218], c.accepted ? 1 : 0);
        EXPECT_EQ(unitByte(kSat, 218), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(box.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Wrong Password"});
            // After a refusal the field is emptied for the next attempt.
            EXPECT_TRUE(box.Text1->text().isEmpty());
        }
        // The unit lives through all the cases, so its lock byte is put back too; the image's byte
        // is reset at the top of the loop.
        const uint8_t clear[] = {0};
        unit(kSat).write(218, clear);
    }
}

TEST_F(LockAndLogin, GuiLockTwiceWritesOneThenZeroAndTheButtonFollows) {
    FrmEditSat* window = satWindow();
    ASSERT_NE(window, nullptr);
    // Drops the frames from opening the window, so that the first round counts only its own.
    journal(kSat);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clickWithBox([&] { window->ImageBtn_Click(4); }, typeAndOk("abc"));
        EXPECT_EQ(boxTitle, round == 0 ? "Lock GUI" : "Unlock GUI");
        // The box opens with its top left corner at the bottom left corner of the button's label.
        EXPECT_EQ(boxPlace, window->LblBtn[4]->mapToGlobal(QPoint(0, window->LblBtn[4]->height())));
        const auto frames = unit(kSat).received();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].command, 23);
        // 0xDA is 218, the address of the lock byte, and the closing 0x00, 0x01 agree with the
        // single data byte checked next.
        EXPECT_EQ(std::vector<uint8_t>(frames[0].params.begin(), frames[0].params.begin() + 5),
                  (std::vector<uint8_t>{0x00, 0x00, 0xDA, 0x00, 0x01}));
        EXPECT_EQ(frames[0].data, std::vector<uint8_t>{uint8_t(round == 0 ? 1 : 0)});
        EXPECT_EQ(unitByte(kSat, 218), round == 0 ? 1 : 0);
        // The tooltip names what the next click will do, so it reads "Unlock GUI" while the lock
        // is on.
        EXPECT_EQ(window->ImageBtn[4]->toolTip(), round == 0 ? "Unlock GUI" : "Lock GUI");
        unit(kSat).clearReceived();
    }
}

// Unlike the GUI lock, the editor writes no memory here: it sends command 18 with 1 or 0, and the
// unit sets its own byte 219.
TEST_F(LockAndLogin, PanelLockSendsCommand18AndTheUnitFollowsOnBothKinds) {
    struct Case {
        int16_t slot;
        const char* name;
    };
    for (const Case c : {Case{kSat, "SAT"}, Case{kSub, "SUB"}}) {
        SCOPED_TRACE(c.name);
        // The two windows are unrelated types to this test, so the click and the two widgets are
        // held in neutral types and the rounds below serve both.
        std::function<void()> click;
        QWidget* label = nullptr;
        QWidget* button = nullptr;
        if (c.slot == kSat) {
            FrmEditSat* w = satWindow();
            ASSERT_NE(w, nullptr);
            click = [w] { w->ImageBtn_Click(15); };
            label = w->LblBtn[15];
            button = w->ImageBtn[15];
        } else {
            FrmEditSub* w = subWindow();
            ASSERT_NE(w, nullptr);
            click = [w] { w->ImageBtn_Click(15); };
            label = w->LblBtn[15];
            button = w->ImageBtn[15];
        }
        journal(c.slot);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            const int locked = round == 0 ? 1 : 0;
            clickWithBox(click, typeAndOk("abc"));
            EXPECT_EQ(boxTitle, round == 0 ? "Lock Panel" : "Unlock Panel");
            EXPECT_EQ(boxPlace, label->mapToGlobal(QPoint(0, label->height())));
            // The whole journal is compared, so a block write next to the command would fail the
            // test.
            EXPECT_EQ(journal(c.slot), Journal{cmd(18, {locked})});
            EXPECT_EQ(unitByte(c.slot, 219), locked);
            EXPECT_EQ(button->toolTip(), locked ? "Unlock Panel" : "Lock Panel");
        }
    }
}

TEST_F(LockAndLogin, TheSubGuiLockWritesItsByteAndALockByteOtherThanOneCountsAsLocked) {
    FrmEditSub* window = subWindow();
    ASSERT_NE(window, nullptr);
    // The editor's image and the unit both get the 5, so the two agree before the click.
    DeviceImages::state().SubInfoBlocks[kSub][218] = 5;
    const uint8_t five[] = {5};
    unit(kSub).write(218, five);
    journal(kSub);
    clickWithBox([&] { window->ImageBtn_Click(4); }, typeAndOk("abc"));
    EXPECT_EQ(boxTitle, "Unlock GUI");
    // Unlocking from 5 writes plain 0 to the one byte, and the next click locks with 1, not with
    // the earlier 5.
    EXPECT_EQ(journal(kSub), Journal{block(218, 1)});
    EXPECT_EQ(unitByte(kSub, 218), 0);
    EXPECT_EQ(DeviceImages::state().SubInfoBlocks[kSub][218], 0);
    clickWithBox([&] { window->ImageBtn_Click(4); }, typeAndOk("abc"));
    EXPECT_EQ(unitByte(kSub, 218), 1);
}

TEST_F(LockAndLogin, AdministratorLoginSendsNothingAndTheSecondClickLogsOutWithoutTheBox) {
    FrmEditSat* window = satWindow();
    ASSERT_NE(window, nullptr);
    journal(kSat);
    // Differs from the stored password only in the case of its first letter. The box stays open
    // after the refusal and is cancelled by clickWithBox, so the level stays 0.
    clickWithBox([&] { window->ImageBtn_Click(5); }, typeAndOk("boss42"));
    EXPECT_EQ(boxTitle, "Admin Login");
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong Password"});
    EXPECT_EQ(ViewStates::UserLevel(kSat), 0);
    clickWithBox([&] { window->ImageBtn_Click(5); }, typeAndOk("Boss42"));
    EXPECT_EQ(boxPlace, window->LblBtn[5]->mapToGlobal(QPoint(0, window->LblBtn[5]->height())));
    EXPECT_EQ(ViewStates::UserLevel(kSat), 1);
    EXPECT_EQ(window->ImageBtn[5]->toolTip(), "Admin Logout");
    // The function given for the box fails the test if it is ever called; the empty title checked
    // next confirms that no box came up.
    clickWithBox([&] { window->ImageBtn_Click(5); }, [](FrmPwd&) { ADD_FAILURE() << "no box on logout"; });
    EXPECT_TRUE(boxTitle.isEmpty());
    EXPECT_EQ(ViewStates::UserLevel(kSat), 0);
    // Covers all three clicks, since the journal was last emptied before the first.
    EXPECT_TRUE(journal(kSat).empty());
}

TEST_F(LockAndLogin, CancelAndAWrongPasswordThenCancelChangeNothing) {
    FrmEditSat* window = satWindow();
    ASSERT_NE(window, nullptr);
    journal(kSat);
    // Buttons 4, 5 and 15 are the GUI lock, the administrator login and the panel lock.
    for (int mode : {4, 5, 15}) {
        SCOPED_TRACE(mode);
        clickWithBox([&] { window->ImageBtn_Click(int16_t(mode)); }, [](FrmPwd& box) { box.Label2_Click(1); });
        clickWithBox([&] { window->ImageBtn_Click(int16_t(mode)); }, [](FrmPwd& box) {
            box.Text1->setText("wrong");
            // Key 13 is Enter and checks the password as the OK button does. The box has to
            // survive the refusal; clickWithBox then cancels it.
            box.Text1_KeyPress(13);
            EXPECT_TRUE(box.isVisible());
        });
    }
    EXPECT_TRUE(journal(kSat).empty());
    const auto& info = DeviceImages::state().SatInfoBlocks[kSat];
    EXPECT_EQ(info[218], 0);
    EXPECT_EQ(info[219], 0);
    EXPECT_EQ(ViewStates::UserLevel(kSat), 0);
}

TEST_F(LockAndLogin, TheBoxSpeaksChinese) {
    // Language and mode are set before the box is built, because its captions are checked straight
    // after construction.
    globals().LanguageFlag = 1;
    ServiceWindows::state().PwdMode = 1;
    FrmPwd box(kSat, 1);
    EXPECT_EQ(box.Label3->text(), QString::fromUtf8("管理员登陆"));
    EXPECT_EQ(box.Label1->text(), QString::fromUtf8("输入管理员密码"));
    EXPECT_EQ(box.Label2[0]->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(box.Label2[1]->text(), QString::fromUtf8("取消"));
    box.Text1->setText("x");
    box.CheckPassword();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("输入密码"));
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("密码错误"));
}

class About : public testsupport::EditWindowFixture {};

TEST_F(About, ShowsTheVersionBuiltAtConnectOnLineAndAQuestionMarkOffLineWithoutLosingIt) {
    configureUnits = [](devicesim::Config& c) { c.firmware = {0, 3, 6}; };
    addUnit(kSat, 0);
    // Through the connect the editor really makes, which builds the firmware text.
    Devices::record(kSat).IsOnline = 0;
    // -1 is the success value.
    ASSERT_EQ(ConnectSequence::SendConnectDevice(kSat), -1);
    auto* window = static_cast<FrmEditSat*>(openWindow(kSat));
    ASSERT_NE(window, nullptr);
    // Opens About and returns its title, captions and values in that order. The single shot is
    // queued before the click and fires in the dialog's own loop; closing the dialog lets the
    // click return. With no About in sight the list stays empty.
    auto aboutShows = [&] {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<FrmVersion*>(QApplication::activeModalWidget());
            if (!about) return;
            shown << about->windowTitle();
            for (QLabel* caption : about->LabelCaption) shown << caption->text();
            for (QLabel* value : about->LabelValue) shown << value->text();
            about->close();
        });
        window->ImageBtn_Click(6);
        return shown;
    };
    const QString id = Devices::record(kSat).UniqueId;
    QString expectedId;
    // Two upper-case hex digits a byte with a leading zero, so 0x0A gives "0A".
    for (uint8_t b : unit(kSat).config().uniqueId) expectedId += QStringLiteral("%1").arg(b, 2, 16, QChar('0')).toUpper();
    EXPECT_EQ(id, expectedId);
    EXPECT_EQ(aboutShows(), (QStringList{"About", "UNIQUE ID", "SOFTWARE VERSION", "FIRMWARE VERSION", id, "0.3.7",
                                         "0.3.6"}));
    Devices::record(kSat).IsOnline = 0;
    globals().LanguageFlag = 1;
    EXPECT_EQ(aboutShows(), (QStringList{QString::fromUtf8("关于"), QString::fromUtf8("唯一识别码"),
                                         QString::fromUtf8("PC软件版本"), QString::fromUtf8("机器固件版本"), id,
                                         "0.3.7", "?"}));
    // Off line only the display turns to "?"; the text built at the connect is still stored.
    EXPECT_EQ(MainWindowState::state().FirmwareVersionText[kSat], "0.3.6");
}

// Taking the GUI lock and lifting it leave the curve buttons the page shows on its own: on every
// page an administrator reaches, and on those a user keeps.
TEST_F(LockAndLogin, TheCurveButtonsAfterTheLockAreThoseOfThePage) {
    FrmEditSat* window = satWindow();
    ASSERT_NE(window, nullptr);
    // The captions of the buttons in sight, one place each.
    const auto buttonsInSight = [window] {
        QStringList captions;
        std::set<int> places;
        for (QLabel* button : window->LabelView) {
            // Asks whether the button would show if the window did, so the answer does not hang on
            // the window itself being on screen.
            if (!button->isVisibleTo(window)) continue;
            captions << button->text();
            // A second button at the same x adds a caption that no expected list contains, so
            // overlapping buttons fail the comparison.
            if (!places.insert(button->mapTo(window, QPoint()).x()).second) captions << "over another";
        }
        return captions.join(", ").toStdString();
    };
    const auto pressButton = [window](int16_t index) {
        return [window, index] { QTest::mouseClick(window->ImageBtn[size_t(index)], Qt::LeftButton); };
    };
    struct Case {
        bool administrator;
        int16_t page;
        std::string buttons;
    };
    const char* outputs = "LOW, HIGH";
    const char* inputSide = "GROUP, INPUT, ROOM EQ, PRE X-OVER";
    // The administrator's cases come first, so the loop logs in once and logs out once. A user's
    // list lacks "PRE X-OVER".
    const Case cases[] = {
        {true, 0, inputSide}, {true, 1, outputs},  {true, 2, outputs},
        {true, 3, inputSide}, {true, 4, inputSide}, {false, 0, "GROUP, INPUT, ROOM EQ"},
        {false, 3, "GROUP, INPUT, ROOM EQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.administrator ? "administrator" : "user") << ", page " << c.page);
        // Button 5 toggles, so it is pressed only when the level differs from the one wanted.
        // Logging out needs no box.
        if (c.administrator != (ViewStates::UserLevel(kSat) == 1)) {
            if (c.administrator) clickWithBox(pressButton(5), typeAndOk("Boss42"));
            else pressButton(5)();
        }
        ASSERT_EQ(ViewStates::UserLevel(kSat), c.administrator ? 1 : 0);
        QTest::mouseClick(window->Label_nPage[size_t(c.page)], Qt::LeftButton);
        ASSERT_EQ(EditState::editPage(kSat), c.page);
        EXPECT_EQ(buttonsInSight(), c.buttons) << "before the lock";
        // The same button and password serve both steps: the first pass locks, the second lifts,
        // and the next case starts unlocked.
        for (const char* step : {"after the lock", "after it was lifted"}) {
            clickWithBox(pressButton(4), typeAndOk("abc"));
            EXPECT_EQ(EditState::editPage(kSat), c.page) << step;
            EXPECT_EQ(buttonsInSight(), c.buttons) << step;
        }
        EXPECT_EQ(unitByte(kSat, 218), 0);
    }
}

// The password box gives the keys back to the field the user left them in, or, where there is
// none or the lock greyed it, to the window itself, also once the window system has made the
// window active again: a key typed then lands in no field the user did not choose.
TEST_F(LockAndLogin, AfterThePasswordBoxTheKeysGoWhereTheUserLeftThem) {
    FrmEditSat* window = satWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* what;
        int16_t button;
        const char* password;
        bool inTheDelayBox;  // else the user last clicked the page's tab
        bool keptThere;
    };
    // The rows build on each other: the second lifts the panel lock the first one took, and the
    // fourth lifts the GUI lock of the third. Their order must stay.
    const Case cases[] = {
        {"the panel lock, from the delay box", 15, "abc", true, true},
        {"the panel lock lifted, from the tab", 15, "abc", false, false},
        {"the GUI lock, from the delay box", 4, "abc", true, false},
        {"the GUI lock lifted, from the tab", 4, "abc", false, false},
        {"the administrator's login, from the tab", 5, "Boss42", false, false},
    };
    const auto fieldsInSight = [window] {
        std::map<QLineEdit*, QString> texts;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (platform::seenInWindow(box)) texts[box] = box->text();
        return texts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Leaving page 0 and coming back clears what the previous case left in focus; the tab
        // click puts it in TextFocus[0], as asserted below.
        QTest::mouseClick(window->Label_nPage[3], Qt::LeftButton);
        QTest::mouseClick(window->Label_nPage[0], Qt::LeftButton);
        if (c.inTheDelayBox) QTest::mouseClick(window->TextDly[0], Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), c.inTheDelayBox ? window->TextDly[0] : window->TextFocus[0]);
        clickWithBox([&] { QTest::mouseClick(window->ImageBtn[size_t(c.button)], Qt::LeftButton); }, typeAndOk(c.password));
        ASSERT_FALSE(boxTitle.isEmpty());
        // What the window system does once the box is gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* expected = c.keptThere ? static_cast<QWidget*>(window->TextDly[0]) : window;
        EXPECT_EQ(QApplication::focusWidget(), expected);
        // Taken after the box has gone, so changes made by the lock itself do not count as typing.
        const std::map<QLineEdit*, QString> before = fieldsInSight();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QStringList typedInto;
        // A field that came into sight since the first snapshot counts as typed into, just like
        // one whose text changed.
        for (const auto& [box, text] : fieldsInSight())
            if (before.count(box) == 0 || before.at(box) != text) typedInto << box->objectName();
        EXPECT_EQ(typedInto.join(", ").toStdString(), c.keptThere ? "TextDly(0)" : "");
    }
}

}  // namespace
