// The LISTEN page's session list, offscreen as the program starts it: it shows the session
// folders as they are each time the page is shown, and a deleted session is not the one chosen
// after it, even when its folder stays for the user's own files.
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazMain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Answer;

class ListenSessionList : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        makeFoldersAndAResponse();
    }
    // Two sessions, Bass and Room, and the window started and shown on LISTEN; answers the one
    // that became current.
    QString openOnListenWithTwoSessions() {
        for (const char* name : {"Bass", "Room"}) EXPECT_TRUE(QDir().mkpath(path(QStringLiteral("Sessions/%1").arg(name))));
        start();
        showPage(3);
        return chosen();
    }
    static QString otherOf(const QString& session) { return session == "Bass" ? "Room" : "Bass"; }
    void showPage(int page) { QTest::mouseClick(window->UCBtnSelPage[size_t(page)], Qt::LeftButton); }
    bool listed(const QString& name) const {
        const auto& names = window->sessionNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    QString chosen() const { return window->sessionNames()[size_t(window->currentSessionIndex())]; }
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(ListenSessionList, FoldersMadeOrRemovedOutsideTheProgramShowWhenListenIsShown) {
    const QString current = openOnListenWithTwoSessions();
    const QString other = otherOf(current);
    ASSERT_TRUE(QFile::exists(path("Sessions/" + current + "/0_AutoSavedZaz.zaz")));

    showPage(2);
    ASSERT_TRUE(QDir().mkpath(path("Sessions/Made outside")));
    ASSERT_TRUE(QDir(path("Sessions/" + other)).removeRecursively());
    showPage(3);
    EXPECT_TRUE(listed("Made outside"));
    EXPECT_FALSE(listed(other));
    EXPECT_EQ(window->sessionNames().size(), 2u);
    EXPECT_EQ(chosen(), current) << "the current session stays current by its name";
    EXPECT_EQ(window->UCComboLabelSession->MyCaption, current);
    EXPECT_EQ(window->SessionMenuItem.size(), 2u);

    // The current session's folder removed outside: another is chosen, and the automatic save
    // goes there.
    showPage(2);
    ASSERT_TRUE(QDir(path("Sessions/" + current)).removeRecursively());
    showPage(3);
    EXPECT_EQ(window->sessionNames(), std::vector<QString>{"Made outside"});
    EXPECT_EQ(chosen(), "Made outside");
    EXPECT_TRUE(QFile::exists(path("Sessions/Made outside/0_AutoSavedZaz.zaz")));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
}

TEST_F(ListenSessionList, ADeletedSessionKeptForTheUsersFilesIsNotChosenAfterIt) {
    const QString deleted = openOnListenWithTwoSessions();
    const QString other = otherOf(deleted);
    QFile note(path("Sessions/" + deleted + "/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    boxes.answerNext(Answer::Yes);
    QTest::mouseClick(window->UCBtnSession[0], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2u) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains("notes.txt"));
    EXPECT_FALSE(QFile::exists(path("Sessions/" + deleted + "/0_AutoSavedZaz.zaz")));
    EXPECT_TRUE(QFile::exists(path("Sessions/" + deleted + "/notes.txt")));
    EXPECT_EQ(chosen(), other);
    EXPECT_EQ(window->UCComboSession->MyCaption, other);
}

}  // namespace
