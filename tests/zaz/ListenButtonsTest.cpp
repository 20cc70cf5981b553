// The LISTEN page's session and verify buttons, driven in the running window as a user drives
// them: each does what its caption says (a delete removes, a rename asks a name and keeps the
// files, VERIFY measures, SHOW shows), and a question before a destructive step says what goes.
#include "MeasurePageFixture.h"

#include "platform/ui/WholeFile.h"
#include "tests/zaz/StoredCorrections.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/sessions/ListenCorrection.h"
#include "zaz/widgets/GridTabFile.h"

#include <QLineEdit>

namespace {

using namespace zaztest;
namespace Z = zaz::sessions;
using platform::Answer;

class ListenButtons : public MeasurePage {
protected:
    QString path(const QString& relative) const {
        return QDir(zaz::ZazMain::state().ZazRootPath).filePath(relative);
    }
    void store(const QString& session, const QString& name, int bands) {
        zaz::test::writeStoredCorrection(zaz::ZazMain::state().ZazRootPath, session, name, bands);
    }
    // The row of the LISTEN grid that lists `name`, clicked.
    void pickRow(FrmWizZunfeld& w, const std::string& name) {
        const auto& list = Z::listenSelection().SessionZazList;
        const auto found = std::find_if(list.begin(), list.end(), [&](const Z::SessionZazRecord& r) { return r.Name == name; });
        ASSERT_NE(found, list.end()) << name;
        click(w.GridTabSession->Rows[size_t(found - list.begin())].LabelFile);
        ASSERT_EQ(Z::listenSelection().ListenZazName, name);
        w.CheckZazDeviceMatch();  // as the page's periodic check does within a second
    }
    // A user waits for the engine's answer to what was changed.
    static void waitForTheEngine(FrmWizZunfeld& w) {
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        ASSERT_GT(zaz::state::calcResults().IrCEqMagn.size(), 1u);
    }
    // Clicks `button`, answers its one question with `answer`; the question asked.
    platform::Message answered(QWidget* button, Answer answer) {
        boxes.clear();
        boxes.answerNext(answer);
        click(button);
        EXPECT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        const platform::Message asked = boxes.shown().empty() ? platform::Message{} : boxes.shown()[0];
        boxes.clear();
        return asked;
    }
    // Shows the name dialog by clicking `button`, types `name` into it and saves; what the dialog
    // showed when it came up.
    struct NameDialog {
        QString title, shown, button;
        bool stayedOpen = false;
    };
    NameDialog rename(QWidget* button, const QString& name) {
        NameDialog seen;
        const bool came = whileModal<zaz::FrmZAZSaveFile>(
            [&](zaz::FrmZAZSaveFile& d) {
                seen.title = d.windowTitle(), seen.shown = d.Text1->text(), seen.button = d.UCBtnSave->MyCaption;
                d.Text1->setText(name);
                click(d.UCBtnSave);
                seen.stayedOpen = d.isVisible();
                if (seen.stayedOpen) d.reject();
            },
            [button] { click(button); });
        EXPECT_TRUE(came);
        return seen;
    }
};

TEST_F(ListenButtons, EachButtonDoesWhatItsCaptionSays) {
    zaz::ZazMain::makeZazFolders(zaz::ZazMain::state().ZazRootPath);
    ASSERT_TRUE(CI::writeIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath),
                                zaz::IrResponse{{10, 100, 1000, 10000}, {-3, 0, 1, -2}, {0, 10, 20, 30}, "Room"}));
    store("S", "A", 2);
    store("S", "B", 3);
    store("T", "X", 2);
    FrmWizZunfeld& w = open();
    chooseAll(w);
    waitForTheEngine(w);
    w.ZazUploaded = -1;  // the toolbar's upload stored the correction, nothing computed since
    click(w.UCBtnSelPage[3]);
    ASSERT_EQ(w.CurrentPage, 3);
    ASSERT_EQ(w.sessionNames()[size_t(w.currentSessionIndex())], "S");

    // The captions a user reads.
    const std::pair<platform::UCButton*, const char*> captions[] = {
        {w.UCBtnSession[0], "DELETE"}, {w.UCBtnSession[1], "RENAME"}, {w.UCBtnSession[2], "DELETE"},
        {w.UCBtnSession[3], "RENAME"}, {w.UCBtnSession[4], "STORE"},  {w.UCBtnSession[5], "EDIT"},
        {w.UCBtnAsio[2], "VERIFY"},    {w.UCBtnAsio[3], "SHOW"}};
    for (const auto& [button, caption] : captions) EXPECT_EQ(button->MyCaption, caption) << button->objectName().toStdString();
    EXPECT_EQ(w.UCBtnSelPage[3]->MyCaption, "LISTEN");

    // VERIFY measures through the card; SHOW has nothing to show before, and then shows it.
    w.CheckZazDeviceMatch();
    ASSERT_TRUE(w.UCBtnAsio[2]->isVisible() && w.UCBtnAsio[2]->myEnable) << "the automatic save is the unit's";
    EXPECT_FALSE(w.UCBtnAsio[3]->myEnable);
    click(w.UCBtnAsio[3]);
    EXPECT_EQ(w.VerifyViewOn, 0);
    QString measuring;
    ASSERT_TRUE(unitOnLine());
    ASSERT_TRUE(whileModal<zaz::FrmMeasure>(
        [&measuring](zaz::FrmMeasure& d) {
            measuring = d.windowTitle();
            untickAll(d);
            click(d.UCBtnStart);
        },
        [&w] { click(w.UCBtnAsio[2]); }));
    EXPECT_EQ(measuring, text("strMisWin_1"));
    EXPECT_EQ(CI::state().VerifyDone, -1);
    EXPECT_GT(CI::state().VerifyCapture.size(), 1u);
    EXPECT_TRUE(w.UCBtnAsio[3]->myEnable);
    EXPECT_EQ(w.VerifyViewOn, 1);
    EXPECT_TRUE(w.UCPlotVerify1[0]->isVisible());
    click(w.UCBtnAsio[3]);
    EXPECT_EQ(w.VerifyViewOn, 0);
    EXPECT_TRUE(w.UCPlotListen1[0]->isVisible() && !w.UCPlotVerify1[0]->isVisible());
    click(w.UCBtnAsio[3]);
    EXPECT_EQ(w.VerifyViewOn, 1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();

    // RENAME of a stored correction asks a name and keeps the file, under the new name.
    pickRow(w, "A");
    const std::optional<QByteArray> a = platform::readFileWhole(path("Sessions/S/A.zaz"), 1 << 24);
    ASSERT_TRUE(a);
    const NameDialog renamed = rename(w.UCBtnSession[3], "A2");
    EXPECT_EQ(renamed.title, "RENAME");
    EXPECT_EQ(renamed.shown, "A");
    EXPECT_EQ(renamed.button, "RENAME");
    EXPECT_FALSE(renamed.stayedOpen);
    EXPECT_FALSE(QFile::exists(path("Sessions/S/A.zaz")));
    EXPECT_EQ(platform::readFileWhole(path("Sessions/S/A2.zaz"), 1 << 24), a);
    // Onto the name of another stored correction: refused, said, nothing renamed.
    const NameDialog taken = rename(w.UCBtnSession[3], "B");
    EXPECT_TRUE(taken.stayedOpen);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "B already exists in this session.");
    EXPECT_TRUE(QFile::exists(path("Sessions/S/A2.zaz")) && QFile::exists(path("Sessions/S/B.zaz")));
    boxes.clear();

    // EDIT says the stored settings replace the page's, then the stored response the current
    // one; on Yes to both the ZAZ page holds them.
    pickRow(w, "B");
    boxes.answerNext(Answer::Yes);
    boxes.answerNext(Answer::Yes);
    click(w.UCBtnSession[5]);
    ASSERT_EQ(boxes.shown().size(), 2u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].title, "EDIT");
    EXPECT_EQ(boxes.shown()[0].text,
              "Edit B ZAZ.\nIts settings will replace those of the ZAZ page,\ndo you want to continue?");
    EXPECT_EQ(boxes.shown()[1].title, "REPLACE IMPULSE RESPONSE");
    EXPECT_TRUE(boxes.shown()[1].text.startsWith("The impulse response stored with this correction will replace the current one"));
    EXPECT_EQ(w.CurrentPage, 2);
    EXPECT_EQ(CI::state().CurrentIrName, "Hall");
    EXPECT_EQ(zaz::state::correctionState().ZazSetup.correctionType, 1);
    boxes.clear();
    waitForTheEngine(w);
    click(w.UCBtnSelPage[3]);

    // STORE asks the unit first; off line, it says so and stores nothing.
    ASSERT_TRUE(setUnitOnLine(false));
    pickRow(w, "B");
    click(w.UCBtnSession[4]);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "STORE");
    EXPECT_EQ(boxes.shown()[0].text, text("StrMsgBox_0"));
    EXPECT_FALSE(zaz::ModZAZPlotCalcolate::IsCurrentZaz("S", "B"));
    boxes.clear();

    // DELETE names what goes and removes it on Yes only: the selected stored correction alone,
    // then the session with its two left (B and the automatic save); the other session stays.
    pickRow(w, "A2");
    const struct {
        platform::UCButton* button;
        QString question, file;
    } deletes[] = {{w.UCBtnSession[2], "Delete A2 ZAZ. Are you sure?", "Sessions/S/A2.zaz"},
                   {w.UCBtnSession[0], "Delete the session \"S\" and every correction stored in it (2)?",
                    "Sessions/S/B.zaz"}};
    for (const auto& d : deletes) {
        SCOPED_TRACE(d.question.toStdString());
        const platform::Message asked = answered(d.button, Answer::No);
        EXPECT_EQ(asked.title, "DELETE");
        EXPECT_EQ(asked.text, d.question);
        EXPECT_TRUE(QFile::exists(path(d.file)));
        answered(d.button, Answer::Yes);
        EXPECT_FALSE(QFile::exists(path(d.file)));
    }
    EXPECT_FALSE(QDir(path("Sessions/S")).exists());
    ASSERT_EQ(w.sessionNames(), std::vector<QString>{"T"});
    EXPECT_EQ(w.UCComboSession->MyCaption, "T");

    // RENAME of the session asks a name and keeps its corrections under it.
    const NameDialog session = rename(w.UCBtnSession[1], "T2");
    EXPECT_EQ(session.title, "RENAME SESSION");
    EXPECT_EQ(session.shown, "T");
    EXPECT_FALSE(session.stayedOpen);
    EXPECT_FALSE(QDir(path("Sessions/T")).exists());
    EXPECT_TRUE(QFile::exists(path("Sessions/T2/X.zaz")));
    EXPECT_EQ(w.UCComboSession->MyCaption, "T2");
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
}

}  // namespace
