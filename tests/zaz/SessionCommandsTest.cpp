// The toolbar's sessions and projects on the main window, offscreen as the program starts it:
// the save dialog in its modes, saving into a session and as a project, the project menu and
// its load back into the program, and the upload's refusals.
#include "platform/audio/ZazEngine.h"
#include "platform/base/ByteStream.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCComboLabel.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "tests/zaz/EngineAtRest.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "tests/zaz/StateImagesFixture.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/FrmZAZSaveFile.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/sessions/ZazFile.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <cerrno>
#include <cmath>
#include <limits>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <system_error>

namespace {

using zaz::FrmWizZunfeld;
using zaz::FrmZAZSaveFile;
namespace S = zaz::state;
namespace Z = zaz::sessions;
using platform::Answer;

// Each test gets a data root with the program's folders, a stored response and a fixed clock, and
// starts the window itself, so it can lay out files before the program reads them. What happened
// in the save dialog comes back through lastRun, and message boxes are answered and recorded by
// the scripted ones.
class SessionCommands : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // A fatal failure in the base class returns from that function only. Without this check
        // the setup would go on with a root that may not be ready.
        if (HasFatalFailure()) return;
        // The same 6 is passed to captureStateImages in the tests that compare records, and it is
        // the variant expected in the saved file. A change here has to be made there too.
        zaz::ZazLink::state().ZazDeviceRecord.ModelVariant = 6;
        // The folders come first because the response is written into Tmp beneath the same root.
        zaz::ZazMain::makeZazFolders(root());
        // The clock decides the name offered for a correction and the date in the device block: 7
        // March 2024, 9:05 becomes "07032024 0905".
        zaz::ModZAZSession::settings().clock = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5)); };
        writeIr("Hall IR");
    }
    // The response Tmp/Ir.tmp holds, named `name`; `lift` dB raises its magnitude, another response.
    static zaz::IrResponse hallIr(const QString& name = QStringLiteral("Hall IR"), double lift = 0) {
        // Four points with frequency, magnitude and phase. The lift is added to each magnitude
        // while the phases stay, so any lift but 0 gives a response that differs in its values and
        // not just in its name.
        return {{10, 100, 1000, 10000}, {-3 + lift, 0 + lift, 1 + lift, -2 + lift}, {0, 10, 20, 30}, name.toStdString()};
    }
    void writeIr(const QString& name, double lift = 0) {
        // The assertion ends this helper only. A test goes on after a failed write, though it is
        // reported as failed.
        ASSERT_TRUE(zaz::CurrentIr::writeIrFile(zaz::CurrentIr::irTmpPath(root()), hallIr(name, lift)));
    }
    // Runs `act` on the save dialog once it is shown modally; a dialog still open afterwards is
    // closed with its window button. Answers whether a dialog was shown and, after act, closed.
    struct DialogRun {
        // Stays at these defaults when no dialog appears, so a test can check that nothing was
        // shown by looking at the same object.
        bool shown = false, closedByAction = false;
        QString caption, name;
    };
    // Must be called just before the step that opens the dialog. The modal dialog blocks that step
    // in its own event loop, and the zero timer posted here runs inside that loop, does its work
    // and lets the blocked call return. The value returned here is empty, as nothing has run yet;
    // the result is read from lastRun afterwards.
    DialogRun onDialog(std::function<void(FrmZAZSaveFile&)> act) {
        // Shared between the timer's function and the fixture, so the result outlives this call
        // and a late timer still writes into a live object.
        auto run = std::make_shared<DialogRun>();
        QTimer::singleShot(0, [run, act] {
            auto* d = qobject_cast<FrmZAZSaveFile*>(QApplication::activeModalWidget());
            // With no save dialog on top the run keeps shown at false. This is the normal path for
            // a button that answers with a message box instead.
            if (!d) return;
            run->shown = true;
            run->caption = d->windowTitle();
            run->name = d->Text1->text();
            act(*d);
            // Read before the dialog is closed by force below; the other way round each dialog
            // would seem to have been closed by its action.
            run->closedByAction = !d->isVisible();
            // A dialog that refused the input is still open and its event loop still runs. Without
            // this the call that opened it would not return and the test would hang.
            if (d->isVisible()) d->reject();
        });
        lastRun = run;
        return {};
    }
    // Sets the text directly instead of sending keys, then presses the save button, so the name
    // passes through the same checks as one a user typed.
    static void type(FrmZAZSaveFile& d, const QString& name) {
        d.Text1->setText(name);
        QTest::mouseClick(d.UCBtnSave, Qt::LeftButton);
    }
    // Clicks toolbar button `index` with `act` waiting for the dialog it opens.
    DialogRun clickWithDialog(FrmWizZunfeld& w, int index, std::function<void(FrmZAZSaveFile&)> act) {
        // The timer has to be posted before the click, because the click does not return until the
        // dialog is closed.
        onDialog(std::move(act));
        QTest::mouseClick(w.ImageBtn[size_t(index)], Qt::LeftButton);
        // If the click opened no dialog the timer is still waiting. It is run off here, so it
        // cannot fire into a dialog that a later step opens.
        QApplication::processEvents();
        return *lastRun;
    }
    // Gives nothing both for a file that cannot be opened and for one the decoder refuses, so a
    // test that gets a value knows that the file exists and can be read back.
    static std::optional<Z::ZazFileContent> readZaz(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray bytes = f.readAll();
        return Z::decodeZazFile(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    }

    // The ways a correction is saved, each with what it would write under the data root: the
    // automatic save on entering LISTEN (twice), the save dialog into session Hall, a project.
    struct SaveWay {
        // The path is what the save would leave behind, relative to the data root, so a test can
        // check that it is absent after a refusal. It is right only while the current session is
        // Hall.
        const char* what;
        std::function<void()> save;
        const char* written;
        bool again = false;  // the same way once more in the run
    };
    // The functions keep a reference to the window, so the list must be used up before that window
    // is closed and reset.
    std::vector<SaveWay> saveWays(FrmWizZunfeld& w) {
        // The automatic save belongs to entering the LISTEN page, which is page 3. Going to page 2
        // first makes the click a real change of page even when LISTEN is already open.
        const auto enterListen = [&w] {
            w.UCBtnSelPage_ButtonClick(2);
            QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
        };
        // The order matters: the second entry repeats the first in the same run, so a test can
        // tell a message given once from one given each time.
        return {
            {"entering LISTEN", enterListen, "Sessions/Hall/0_AutoSavedZaz.zaz"},
            {"entering LISTEN again", enterListen, "Sessions/Hall/0_AutoSavedZaz.zaz", true},
            {"saved in the session",
             [this, &w] {
                 // The entry before this one ends on LISTEN, so the page is changed back before
                 // the save button is used.
                 w.UCBtnSelPage_ButtonClick(2);
                 clickWithDialog(w, 1, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Kept")); });
             },
             "Sessions/Hall/Kept.zaz"},
            {"saved as a project",
             [this, &w] { clickWithDialog(w, 6, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Gig")); }); },
             "Project/Gig"},
        };
    }

    std::shared_ptr<DialogRun> lastRun;
    QStringList colourPaths;
    // Answers queued here are used up by the boxes that ask a question, and the boxes that appear
    // are recorded. A test clears them before a step so that its counts refer to that step alone.
    testsupport::ScriptedMessageBoxes boxes;
};

// Goes the way of a new user: no session, a session added, a correction saved into it. The stored
// file is then read back and compared with the state held in the program.
TEST_F(SessionCommands, AddASessionThenSaveTheCorrectionIntoIt) {
    FrmWizZunfeld& w = start();
    EXPECT_TRUE(w.sessionNames().empty());
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, QStringLiteral("Add a Session"));
    // Without a session the save says what comes first, naming the button the user sees, and
    // the combo does nothing.
    EXPECT_FALSE(clickWithDialog(w, 1, [](FrmZAZSaveFile&) {}).shown);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrCaptionSave_2"));
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgNoSession").arg(w.ImageBtn[3]->toolTip()));
    // The message before this is built from the button's tooltip. If that were empty, the
    // comparison would pass with a message that names no button.
    EXPECT_FALSE(w.ImageBtn[3]->toolTip().isEmpty());
    boxes.clear();
    QTest::mouseClick(w.UCComboLabelSession, Qt::LeftButton);
    EXPECT_FALSE(w.SessionMenu->isVisible());

    // The blanks around the name are typed on purpose for this check: the folder, the session list
    // and the combo must all show "Hall A" without them.
    const DialogRun add = clickWithDialog(w, 3, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("  Hall A ")); });
    ASSERT_TRUE(add.shown);
    EXPECT_TRUE(add.closedByAction);
    EXPECT_EQ(add.caption, zaz::langText("StrCaptionSave_3"));
    EXPECT_TRUE(QFileInfo(path("Sessions/Hall A")).isDir());
    ASSERT_EQ(w.sessionNames(), std::vector<QString>{QStringLiteral("Hall A")});
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, QStringLiteral("Hall A"));

    // A save waits for the engine's answer to the start, which would replace the taps set here.
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    // Three values are enough to recognise the taps in the file, where the device block has to
    // report a count of 3.
    S::calcResults().ZazFirTaps = {1.0, -0.5, 0.25};
    // The offered name is left as it is, so the file name comes from the fixed clock alone.
    const DialogRun save = clickWithDialog(w, 1, [](FrmZAZSaveFile& d) { QTest::mouseClick(d.UCBtnSave, Qt::LeftButton); });
    ASSERT_TRUE(save.shown);
    EXPECT_EQ(save.name, QStringLiteral("07032024 0905"));  // eight digits, a blank and four digits
    EXPECT_TRUE(save.closedByAction);
    const auto stored = readZaz(path("Sessions/Hall A/07032024 0905.zaz"));
    ASSERT_TRUE(stored);
    const auto block = Z::readDeviceBlock(stored->deviceBlock);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->firTaps, 3);
    // The block carries the date as separate numbers, taken from the same clock as the name, in
    // the order day, month, year, hour, minute.
    EXPECT_EQ((std::array{block->day, block->month, block->year, block->hour, block->minute}),
              (std::array{7, 3, 2024, 9, 5}));
    EXPECT_EQ(stored->response.name, "Hall IR");
    // The records are the images the close would write.
    S::StateImages closing = S::stateImages();
    // The capture starts from the images held and overwrites them from the live state and the
    // grids. Comparing with this result ties the saved records to what a close would store,
    // without a second list of expected values.
    S::captureStateImages(S::correctionState(), S::gridTables(), 6, closing);
    EXPECT_EQ(stored->records.Peq, closing.Peq);
    EXPECT_EQ(stored->records.SmoothMagn, closing.SmoothMagn);
    EXPECT_EQ(stored->records.ParamState, closing.ParamState);
    EXPECT_EQ(stored->records.DeviceState.ModelVariant, 6);

    // The session combo opens its menu with the current session ticked.
    QTest::mouseClick(w.UCComboLabelSession, Qt::LeftButton);
    EXPECT_TRUE(w.SessionMenu->isVisible());
    EXPECT_TRUE(w.SessionMenuItem[0]->isChecked());
    w.SessionMenu->hide();
}

// The session is remembered by name, not by position. With A, B and C on disk the stored "B" has
// to lead to index 1.
TEST_F(SessionCommands, TheStartShowsTheRememberedSessionAndTheMenuSwitches) {
    for (const char* s : {"Sessions/A", "Sessions/B", "Sessions/C"}) QDir().mkpath(path(s));
    // An empty file is enough here: the session's list is filled from the file names and nothing
    // in this test opens the correction.
    QFile(path("Sessions/A/One.zaz")).open(QIODevice::WriteOnly);
    S::StateImages images;
    images.SavedSessionName = "B";
    const std::vector<uint8_t> extra = S::encodeStateFile(S::StateFile::Extra, images);
    QFile f(path("Tmp/extra.tmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(extra.data()), qint64(extra.size()));
    // Closed before the window starts, so the bytes are on disk when the program reads its state
    // files.
    f.close();

    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.sessionNames(), (std::vector<QString>{"A", "B", "C"}));
    EXPECT_EQ(w.currentSessionIndex(), 1);
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, QStringLiteral("B"));
    ASSERT_EQ(w.SessionMenuItem.size(), 3u);

    QTest::mouseClick(w.UCComboLabelSession, Qt::LeftButton);
    ASSERT_TRUE(w.SessionMenu->isVisible());
    EXPECT_TRUE(w.SessionMenuItem[1]->isChecked());
    EXPECT_FALSE(w.SessionMenuItem[0]->isChecked());
    w.SessionMenu->hide();
    // Choosing the entry has to do three things at once: move the index, change the combo's text
    // and fill the list of the session's corrections, here the single "One".
    w.SessionMenuItem[0]->trigger();
    EXPECT_EQ(w.currentSessionIndex(), 0);
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, QStringLiteral("A"));
    EXPECT_EQ(Z::listenSelection().ListenFileNames, std::vector<std::string>{"One"});

    // A session removed on disk: the next fill drops its menu entry and keeps the index in range.
    w.setCurrentSession(2);
    QDir(path("Sessions/C")).removeRecursively();
    // Index 2 pointed at C, which is gone. With two sessions left the highest valid index is 1, so
    // the fill has to step back to B instead of keeping an index past the end.
    w.FillSessionMenu();
    EXPECT_EQ(w.SessionMenuItem.size(), 2u);
    EXPECT_EQ(w.currentSessionIndex(), 1);
    EXPECT_EQ(w.UCComboLabelSession->MyCaption, QStringLiteral("B"));
    // The listen selection is shared by the whole process. It is emptied so that "One" does not
    // show up in a later test.
    Z::listenSelection() = {};
}

TEST_F(SessionCommands, EnteringListenKeepsTheCorrectionOnlyWhenThereIsOne) {
    // The folder is made before the start, so the session is there when the window fills its list,
    // and there is somewhere for the automatic save to go.
    QDir().mkpath(path("Sessions/S"));
    FrmWizZunfeld& w = start();
    // The start keeps the flat response; without the file there is no response.
    QFile::remove(zaz::CurrentIr::irTmpPath(root()));
    // No response yet: a save says there is no correction, and LISTEN opens without a save.
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("X")); });
    // Mode 3 saves a correction into the current session. Without a response it must explain
    // itself and stay open, because the user asked for the save.
    zaz::showSaveDialog(w, 3);
    EXPECT_FALSE(lastRun->closedByAction);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgNoResponse")});
    EXPECT_FALSE(QFileInfo::exists(path("Sessions/S/X.zaz")));
    boxes.clear();
    // The same lack of a response is passed over silently here: nobody asked for a save by
    // changing the page, so there is neither a box nor a file.
    w.UCBtnSelPage_ButtonClick(3);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("Sessions/S/0_AutoSavedZaz.zaz")));

    writeIr("Hall IR");
    w.UCBtnSelPage_ButtonClick(2);
    // The window already stands on LISTEN from the step before. The detour over page 2 makes this
    // a new entry, now with a response on disk, and this time the file appears.
    w.UCBtnSelPage_ButtonClick(3);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
    const auto saved = readZaz(path("Sessions/S/0_AutoSavedZaz.zaz"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->response.name, "Hall IR");
}

// Saved right after a change of type, while the engine still computes: every save (the save
// dialog's correction and project, the automatic save on entering LISTEN) waits for the engine's
// answer, and its type, taps and bands come from that one computation, not the new type beside
// the taps of the result before.
TEST_F(SessionCommands, SavedRightAfterATypeChangeKeepsOneComputation) {
    QDir().mkpath(path("Sessions/S"));
    QDir().mkpath(path("Project"));
    zaz::IrResponse room;
    room.name = "Room";
    // A synthetic room gives the engine a response it can really correct. Its taps then differ
    // clearly between the correction types, which the comparison further down depends on.
    ASSERT_EQ(platform::audio::ZazEngine::ComputeIrResponse(
                  platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 5), room.freq, room.magnDb,
                  room.phaseDeg),
              platform::roomeq::InputStatus::Ok);
    ASSERT_TRUE(zaz::CurrentIr::writeIrFile(zaz::CurrentIr::irTmpPath(root()), room));
    FrmWizZunfeld& w = start();
    namespace ZP = common::ZazPayload;
    // Brings computed taps into the form the file holds them in: each becomes three bytes, highest
    // first, packed into one number, so 01 02 03 is 0x010203 = 66051. The same encoder does the
    // scaling, so equal taps give equal patterns without a tolerance.
    const auto patterns = [](const std::vector<double>& taps) {
        const std::vector<uint8_t> bytes = ZP::encodeFirUpload(taps, taps.size());
        std::vector<int32_t> out;
        for (size_t i = 0; i + 2 < bytes.size(); i += 3) out.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
        return out;
    };
    struct Way {
        const char* what;
        const char* file;
        std::function<void()> save;
    };
    const auto dialog = [&](int16_t mode, const char* name) {
        // The mode and the name are copied because they are parameters that are gone once the
        // outer function returns. The rest is taken by reference and lives as long as the test.
        return [&, mode, name] {
            onDialog([name](FrmZAZSaveFile& d) { type(d, QString::fromLatin1(name)); });
            zaz::showSaveDialog(w, mode);
        };
    };
    // Entering LISTEN comes last, as it leaves the page the other two saves are made from.
    const std::vector<Way> ways{
        {"the save dialog's correction", "Sessions/S/Now.zaz", dialog(3, "Now")},
        {"the save dialog's project", "Project/Gig/Gig.zaz", dialog(6, "Gig")},
        {"entering LISTEN", "Sessions/S/0_AutoSavedZaz.zaz", [&] { QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Each round begins with a finished FIR correction. Its taps are the stale ones that a
        // save made too early would write.
        w.LabelSelCorr_Click(0);
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        const std::vector<int32_t> firOnly = patterns(S::calcResults().ZazFirTaps);

        // No wait follows the change of type: the save itself has to wait for the engine. A wait
        // added here would hide the very case this test is about.
        w.LabelSelCorr_Click(2);
        way.save();
        platform::audio::ZazEngine& engine = *w.gAudio().gZaz();
        // The last settings handed to the engine and the last answer delivered carry the same
        // number, so at the end of the save no computation was still open.
        EXPECT_EQ(engine.deliveredGeneration(), engine.handedOverGeneration());
        const auto saved = readZaz(path(way.file));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->records.ParamState.CorrType, 2);
        const std::optional<Z::BlockContent> block = Z::readDeviceBlock(saved->deviceBlock);
        ASSERT_TRUE(block);
        const auto& computed = engine.results().zaz;
        ASSERT_TRUE(computed);
        // Taps and bands are compared with the engine's latest result rather than with the store,
        // so a file that mixed two computations would fail on one side or the other.
        EXPECT_EQ(block->tapPatterns, patterns(computed->firTaps));
        // Guards the comparison above: if both types gave the same taps, a stale save could not be
        // told from a right one.
        EXPECT_NE(block->tapPatterns, firOnly) << "the taps of the FIR correction before";
        EXPECT_EQ(block->iirFreq, computed->iirFreq);
        EXPECT_EQ(block->iirGainCode, computed->iirGainCode);
        EXPECT_EQ(block->iirQCode, computed->iirQCode);
        EXPECT_EQ(block->iirCount, int32_t(computed->iirFreq.size()));
    }
}

TEST_F(SessionCommands, SaveDialogModesAsATable) {
    QDir().mkpath(path("Sessions/Hall A"));
    QDir().mkpath(path("Sessions/Club"));
    QDir().mkpath(path("Project/Stage"));
    FrmWizZunfeld& w = start();
    ASSERT_EQ(w.sessionNames().size(), 2u);
    // The names are listed in order, Club before Hall A, so index 1 is Hall A.
    w.setCurrentSession(1);  // Hall A
    // The file is left empty, so its size tells whether it was replaced: still 0 after No, more
    // than 0 after Yes.
    QFile(path("Sessions/Hall A/Kept.zaz")).open(QIODevice::WriteOnly);
    // A folder with the name of the file makes the write fail in a way that does not depend on
    // user rights.
    QDir().mkpath(path("Sessions/Hall A/Blocked.zaz"));

    struct Case {
        // An empty key has two meanings, settled in the loop below: a save that closes the dialog
        // must show no box, and one that stays open must show some box, whatever its text.
        const char* what;
        int16_t mode;
        QString name;
        std::vector<Answer> answers;
        bool closes;
        const char* boxKey;  // the language key of the box shown, "" none
        std::function<bool()> check;
    };
    // Gives back a function instead of an answer, because the files have to be looked at after the
    // dialog has run, not while the table is being built.
    const auto exists = [this](const char* p) { return [this, p] { return QFileInfo::exists(path(p)); }; };
    // The cases run in this order on one data root and build on each other: Hall A must still
    // exist for the refused renames and is then renamed to Hall B. In the "dots" case the count of
    // 4 is made up of the two sessions and the folder's own "." and "..". "kept" next to "Kept"
    // needs a file system that tells upper from lower case.
    const std::vector<Case> cases{
        {"empty name", 3, QStringLiteral("   "), {}, false, "StrMsgBox_28", [] { return true; }},
        {"separator", 3, QStringLiteral("a/b"), {}, false, "StrMsgBox_26", exists("Sessions/Hall A")},
        {"dots", 2, QStringLiteral(".."), {}, false, "StrMsgBox_26", [this] { return QDir(path("Sessions")).count() == 4; }},
        {"the automatic save's name", 3, QStringLiteral("0_AutoSavedZaz"), {}, false, "",
         [this] { return !QFileInfo::exists(path("Sessions/Hall A/0_AutoSavedZaz.zaz")); }},
        {"existing correction, No", 3, QStringLiteral("Kept"), {Answer::No}, false, "StrCaptionSave_6",
         [this] { return QFileInfo(path("Sessions/Hall A/Kept.zaz")).size() == 0; }},
        {"existing correction, Yes", 3, QStringLiteral("Kept"), {Answer::Yes}, true, "StrCaptionSave_6",
         [this] { return QFileInfo(path("Sessions/Hall A/Kept.zaz")).size() > 0; }},
        {"a folder in the file's place", 3, QStringLiteral("Blocked"), {}, false, "",
         [this] {
             return QFileInfo(path("Sessions/Hall A/Blocked.zaz")).isDir() &&
                    boxes.texts().contains(QStringLiteral("The file could not be written."));
         }},
        {"other case is another name", 3, QStringLiteral("kept"), {}, true, "", exists("Sessions/Hall A/kept.zaz")},
        {"existing session", 2, QStringLiteral("Club"), {}, true, "StrCaptionSave_8",
         [&w] { return w.sessionNames().size() == 2; }},
        {"rename onto an existing session", 4, QStringLiteral("Club"), {}, false, "StrCaptionSave_7",
         exists("Sessions/Hall A")},
        {"rename to its own name", 4, QStringLiteral("Hall A"), {}, false, "StrCaptionSave_7", exists("Sessions/Hall A")},
        {"rename the session", 4, QStringLiteral("Hall B"), {}, true, "",
         [this, &w] {
             return QFileInfo(path("Sessions/Hall B")).isDir() && !QFileInfo::exists(path("Sessions/Hall A")) &&
                    w.UCComboLabelSession->MyCaption == QStringLiteral("Hall B");
         }},
        {"existing project, No", 6, QStringLiteral("Stage"), {Answer::No}, false, "Strdoyouwanttocontinue",
         [this] { return !QFileInfo::exists(path("Project/Stage/Stage.zaz")); }},
        {"existing project, Yes", 6, QStringLiteral("Stage"), {Answer::Yes}, true, "Strdoyouwanttocontinue",
         [this] {
             return QFileInfo::exists(path("Project/Stage/Stage.zaz")) && QFileInfo(path("Project/Stage/Stage.clr")).size() == 46;
         }},
        {"new project", 6, QStringLiteral("Gig"), {}, true, "", exists("Project/Gig/Gig.zaz")},
        {"target preset FLAT", 0, QStringLiteral("FLAT"), {}, false, "", [] { return true; }},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Queued before the dialog opens, in the order in which the questions come. A case without
        // answers expects no question that needs one.
        for (Answer a : c.answers) boxes.answerNext(a);
        onDialog([&c](FrmZAZSaveFile& d) { type(d, c.name); });
        zaz::showSaveDialog(w, c.mode);
        ASSERT_TRUE(lastRun->shown) << c.what;
        EXPECT_EQ(lastRun->closedByAction, c.closes) << c.what;
        // The text is searched for within the joined texts rather than compared, since a box may
        // put more around it, such as the name concerned.
        if (*c.boxKey) {
            EXPECT_TRUE(boxes.texts().join('|').contains(zaz::langText(c.boxKey))) << c.what << ": " << boxes.texts().join('|').toStdString();
        } else if (c.closes) {
            EXPECT_TRUE(boxes.shown().empty()) << c.what << ": " << boxes.texts().join('|').toStdString();
        } else {
            EXPECT_FALSE(boxes.shown().empty()) << c.what;
        }
        // The check on disk comes last and runs for refused cases as well, where it shows that
        // nothing was written or moved.
        EXPECT_TRUE(c.check()) << c.what;
    }
}

TEST_F(SessionCommands, ThePanelsSaveButtonsKeepPresetsUnderCheckedNames) {
    FrmWizZunfeld& w = start();
    QStringList written;
    // Replaces the writer of preset files with one that records the mode and the path. It refers
    // to a local list, so it is taken out again at the end of the test.
    zaz::presetWriter() = [&written](int16_t mode, const QString& p) {
        written.push_back(QString::number(mode) + QLatin1Char(':') + p);
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Warm")); });
    QTest::mouseClick(w.UCLabelSaveTarget, Qt::LeftButton);
    ASSERT_TRUE(lastRun->shown);
    EXPECT_EQ(lastRun->caption, zaz::langText("StrCaptionSave_0"));
    EXPECT_TRUE(lastRun->closedByAction);
    // Mode 0 leads to the Target folder, and ".txt" is added to the typed name.
    EXPECT_EQ(written, QStringList{QStringLiteral("0:") + path("Target/Warm.txt")});
    const auto& c = S::correctionState();
    // FLAT and AUTO lead the target list on their own, without files. The new preset follows them
    // and becomes the current one, at index 2.
    EXPECT_EQ(c.TargetPresetList, (std::vector<std::string>{"FLAT", "AUTO", "Warm"}));
    EXPECT_EQ(c.TargetPresetIndex, 2);
    EXPECT_EQ(w.UCLabelFileList->MyCaption, QStringLiteral("Warm"));

    // "FLAT" is the post list's own entry; a writer that fails keeps the dialog open and says so.
    written.clear();
    // The name is refused before the writer is called, which is why the list of written files has
    // to stay empty afterwards.
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("FLAT")); });
    QTest::mouseClick(w.UCLabelSavePost, Qt::LeftButton);
    EXPECT_EQ(lastRun->caption, zaz::langText("StrCaptionSave_1"));
    EXPECT_FALSE(lastRun->closedByAction);
    EXPECT_TRUE(written.isEmpty());
    // A writer that answers false stands for a disk that cannot be written. The dialog has to stay
    // open so that the typed name is not lost.
    zaz::presetWriter() = [](int16_t, const QString&) { return false; };
    boxes.clear();
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Soft")); });
    QTest::mouseClick(w.UCLabelSavePost, Qt::LeftButton);
    EXPECT_FALSE(lastRun->closedByAction);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The file could not be written.")});
    zaz::presetWriter() = {};
}

// SAVE writes the panel's own curve: the file appears in the rebuilt menu, and chosen again after
// FLAT it gives the engine the target and post EQ that were saved.
TEST_F(SessionCommands, TheSaveButtonsWritePresetsTheMenusOfferAgain) {
    // In contrast to the test before, the real writer and reader are used. The comparison at the
    // end is between what was set before the save and what reaches the engine after the preset is
    // chosen again.
    FrmWizZunfeld& w = start();
    auto& c = S::correctionState();
    auto& tables = S::gridTables();
    fillTarget(w);
    c.ZazSetup.postEq.filters[0] = {true, 0, 4000, 3, 0.7};
    // The same band as in the setup, entered as the text the grid shows. Grid and setup have to
    // agree, whichever of them the panel works from.
    tables.TabEQpostTarget.Rows[0] = {"4000", "3", "0.7", -1, -1, 0};
    tables.TabEQpostTarget.LastRow = 0;
    // Copies, because choosing FLAT below empties the live setup, and these are what the reloaded
    // presets are measured against.
    const auto savedTarget = c.ZazSetup.target;
    const auto savedPost = c.ZazSetup.postEq;
    // The mark of an unsaved change is set, so the 0 expected after the save shows that the save
    // clears it.
    c.TargetPresetModified = -1;

    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Warm")); });
    QTest::mouseClick(w.UCLabelSaveTarget, Qt::LeftButton);
    ASSERT_TRUE(lastRun->closedByAction) << boxes.texts().join('|').toStdString();
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Air")); });
    QTest::mouseClick(w.UCLabelSavePost, Qt::LeftButton);
    ASSERT_TRUE(lastRun->closedByAction) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("Target/Warm.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("Post Target/Air.txt")));
    EXPECT_EQ(w.UCLabelFileList->MyCaption, QStringLiteral("Warm"));
    EXPECT_EQ(w.UCLabelFileListPPeq->MyCaption, QStringLiteral("Air"));
    EXPECT_EQ(c.TargetPresetModified, 0);
    const auto names = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions()) list << a->text();
        return list;
    };
    EXPECT_EQ(names(w.FileListMenu), (QStringList{"FLAT", "AUTO", "Warm"}));
    EXPECT_EQ(names(w.FileListMenuPost), (QStringList{"FLAT", "Air"}));

    // FLAT comes first on purpose in this order: without it the panel would still hold the saved
    // values, and choosing the preset would not show that the file was read.
    w.FileListMenu->actions()[0]->trigger();
    w.FileListMenuPost->actions()[0]->trigger();
    EXPECT_EQ(c.ZazSetup.target.segments, std::vector<platform::roomeq::TargetSegment>{{}}) << "the empty target";
    // The positions differ between the menus: Warm is at 2 behind FLAT and AUTO, Air at 1, as the
    // post list has no AUTO.
    w.FileListMenu->actions()[2]->trigger();
    w.FileListMenuPost->actions()[1]->trigger();
    const auto& journal = w.gAudio().gZaz()->journal();
    const platform::roomeq::TargetSettings* target = nullptr;
    const platform::roomeq::PostEqSettings* post = nullptr;
    // Runs through the whole journal and keeps the last entry of each kind. The earlier ones come
    // from the start and from FLAT and hold other values. The pointers lead into the journal, so
    // they are good only until the engine takes another call.
    for (const auto& entry : journal) {
        if (entry.member == "SetTarget") target = &std::get<platform::roomeq::TargetSettings>(entry.argument);
        if (entry.member == "SetPostTarget") post = &std::get<platform::roomeq::PostEqSettings>(entry.argument);
    }
    ASSERT_TRUE(target && post);
    EXPECT_EQ(target->kind, 0) << "saved from FLAT: the file's kind line is 0";
    EXPECT_EQ(target->segments, savedTarget.segments);
    // Makes sure that the first filters exist before they are read below.
    ASSERT_FALSE(target->filters.empty() || post->filters.empty());
    EXPECT_EQ(target->filters[0], savedTarget.filters[0]);
    EXPECT_EQ(post->filters[0], savedPost.filters[0]);
}

TEST_F(SessionCommands, ARenameOfTheListedCorrectionKeepsTheDialogOpenOnAnExistingName) {
    QDir().mkpath(path("Sessions/S"));
    for (const char* f : {"Sessions/S/One.zaz", "Sessions/S/Two.zaz"}) QFile(path(f)).open(QIODevice::WriteOnly);
    FrmWizZunfeld& w = start();
    auto& listen = Z::listenSelection();
    // The selection is filled by hand instead of through the LISTEN page. The list, the file names
    // and the row numbers describe the same two files, with row 0 as the current one and LastRow 1
    // as the last index.
    listen = {};
    listen.ListenSessionName = "S", listen.ListenZazName = "One";
    listen.SessionZazList = {{"One", 0, -1, -1, 0}, {"Two", 0, -1, -1, 0}};
    listen.ListenFileNames = {"One", "Two"};
    listen.SessionZazLastRow = 1, listen.SessionZazSelectedRow = 0;

    // "Two" exists already, so the rename must not replace it: the dialog stays open and "One" is
    // still on disk.
    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Two")); });
    zaz::showSaveDialog(w, 5);
    // The dialog opens with the present name filled in, ready to be edited.
    EXPECT_EQ(lastRun->name, QStringLiteral("One"));
    EXPECT_FALSE(lastRun->closedByAction);
    EXPECT_TRUE(QFileInfo::exists(path("Sessions/S/One.zaz")));

    onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Three")); });
    zaz::showSaveDialog(w, 5);
    EXPECT_TRUE(lastRun->closedByAction);
    EXPECT_TRUE(QFileInfo::exists(path("Sessions/S/Three.zaz")));
    EXPECT_FALSE(QFileInfo::exists(path("Sessions/S/One.zaz")));
    // The new name has to arrive in three places. If one of them kept "One", the page would go on
    // pointing at a file that is no longer there.
    EXPECT_EQ(listen.ListenZazName, "Three");
    EXPECT_EQ(listen.SessionZazList[0].Name, "Three");
    EXPECT_EQ(listen.ListenFileNames[0], "Three");
    listen = {};
}

// A rename the file system refuses (the folder read-only) shows the system's error in its own box
// first, then the dialog's own box, for the session and for a stored correction; nothing moves
// and the dialog stays open.
TEST_F(SessionCommands, ARefusedRenameShowsTheSystemsErrorBeforeTheDialogsBox) {
    QDir().mkpath(path("Sessions/Hall A"));
    QFile(path("Sessions/Hall A/One.zaz")).open(QIODevice::WriteOnly);
    FrmWizZunfeld& w = start();
    ASSERT_EQ(w.sessionNames().size(), 1u);
    w.setCurrentSession(0);
    auto& listen = Z::listenSelection();
    listen = {};
    listen.ListenSessionName = "Hall A", listen.ListenZazName = "One";
    listen.SessionZazList = {{"One", 0, -1, -1, 0}};
    listen.ListenFileNames = {"One"};
    listen.SessionZazLastRow = 0, listen.SessionZazSelectedRow = 0;
    struct Case {
        const char* what;
        int16_t mode;
        const char* folder;  // made read-only
        const char* kept;    // still there afterwards
    };
    // A rename changes the entries of the folder that holds the file, so it is the parent that is
    // made read-only: Sessions for the session, the session's folder for a correction in it.
    for (const Case& c : {Case{"the session", 4, "Sessions", "Sessions/Hall A"},
                          Case{"a stored correction", 5, "Sessions/Hall A", "Sessions/Hall A/One.zaz"}}) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        {
            // Lives just for the dialog's run. The checks after it, and the next case, find the
            // folder open to writing again.
            testsupport::ReadOnlyFolder readOnly(path(c.folder));
            // If the folder could still be written to, the rename would succeed and the case would
            // say nothing about a refusal.
            ASSERT_TRUE(readOnly.holds());
            onDialog([](FrmZAZSaveFile& d) { type(d, QStringLiteral("Renamed")); });
            zaz::showSaveDialog(w, c.mode);
        }
        ASSERT_TRUE(lastRun->shown);
        EXPECT_FALSE(lastRun->closedByAction);
        // Both boxes are expected, and in this order: the system's error first, then the dialog's
        // own message.
        ASSERT_EQ(boxes.shown().size(), 2u) << boxes.texts().join('|').toStdString();
        const platform::Message& system = boxes.shown()[0];
        EXPECT_EQ(system.title, QStringLiteral("RenameFileOrDir"));
        // The expected text is put together from the error number and the system's own wording, so
        // it does not depend on how the platform phrases a denied access.
        EXPECT_EQ(system.text, QStringLiteral("Error: %1. %2").arg(EACCES).arg(QString::fromStdString(
                                   std::generic_category().message(EACCES))));
        EXPECT_EQ(system.icon, platform::Icon::None);
        EXPECT_EQ(boxes.shown()[1].text, zaz::langText("StrCaptionSave_7"));
        EXPECT_EQ(boxes.shown()[1].title, zaz::langText("StrCaptionSave_12"));
        EXPECT_TRUE(QFileInfo::exists(path(c.kept)));
        // The new name is looked for in both places, so a rename that had partly gone through
        // would be found in either case.
        EXPECT_FALSE(QFileInfo::exists(path("Sessions/Renamed")));
        EXPECT_FALSE(QFileInfo::exists(path("Sessions/Hall A/Renamed.zaz")));
    }
    // After both refusals the program's own lists must still carry the old names, just as the disk
    // does.
    EXPECT_EQ(w.sessionNames(), std::vector<QString>{QStringLiteral("Hall A")});
    EXPECT_EQ(listen.ListenZazName, "One");
    listen = {};
}

TEST_F(SessionCommands, AProjectSavedLoadsBackIntoAFreshProgram) {
    // The program starts from state files with a value in every field.
    S::StateImages files = zaz::test::everyFieldSet();
    // These values are set to ones that can be recognised after the load, such as a boost of 12.
    // The presets are put to FLAT, which needs no file of its own; a name without a file would
    // come back as a changed FLAT.
    files.ParamState.CorrType = 2;
    files.ParamState.MaxBoost = 12;
    files.Peq.PresetName = "FLAT", files.Peq.PresetIndex = 0, files.Peq.Header.TargetBase = 0;
    files.PostPeq.PresetName = "FLAT", files.PostPeq.PresetIndex = 0;
    for (S::StateFile f : S::kSaveOrder) {
        const std::vector<uint8_t> bytes = S::encodeStateFile(f, files);
        QFile out(path(QStringLiteral("Tmp/") + S::stateFileName(f)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // Declared outside the block because it is filled by the first program and compared with what
    // the second one holds.
    S::StateImages saved;
    {
        FrmWizZunfeld& w = start();
        // The save keeps the records as they stand once the engine answered the start.
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        w.LabelImportExportIR->setText(QStringLiteral("Hall IR"));
        // The capture below overwrites the live fields in these images, so they are taken as a
        // starting point first, as a close does it.
        saved = S::stateImages();
        S::captureStateImages(S::correctionState(), S::gridTables(), 6, saved);
        const DialogRun run = clickWithDialog(w, 6, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Club")); });
        ASSERT_TRUE(run.closedByAction);
        ASSERT_TRUE(QFileInfo::exists(path("Project/Club/Club.zaz")));
        // The first program is fully gone before the state is reset. A window still alive would go
        // on using the state that is being cleared.
        window->close();
        window.reset();
    }
    // A fresh program with no state files and another response.
    resetWindowState();
    // Without the state files the second program can get the saved values from the project alone.
    for (S::StateFile f : S::kSaveOrder) QFile::remove(path(QStringLiteral("Tmp/") + S::stateFileName(f)));
    // A lift of 3 dB makes this a different response, which is what brings up the question before
    // the load.
    writeIr("Other IR", 3);
    FrmWizZunfeld& w = start();
    w.LabelImportExportIR->setText(QStringLiteral("Other IR"));
    // Checks the starting point: if the boost were 12 already, finding 12 after the load would
    // prove nothing.
    EXPECT_NE(S::correctionState().ZazSetup.maxBoost, 12.0);
    // Only records the path that is asked for. Answering false means that no colours were read,
    // which must not stop the rest of the load.
    zaz::windowHooks().LoadColorSettings = [this](const QString& p, std::array<uint32_t, 11>&) {
        colourPaths.push_back(p);
        return false;
    };

    boxes.answerNext(Answer::Yes);  // the stored response replaces the current one
    QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
    ASSERT_TRUE(w.MenuODM->isVisible());
    ASSERT_EQ(w.MenuOdmItem.size(), 1u);
    EXPECT_EQ(w.MenuOdmItem[0]->text(), QStringLiteral("Club"));
    // The menu is closed and its entry triggered directly, which acts as the user's choice without
    // depending on screen positions.
    w.MenuODM->hide();
    w.MenuOdmItem[0]->trigger();

    // Exactly one box: the question about the response. A second one would mean that some part of
    // the project was refused.
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_19"));
    EXPECT_EQ(w.LabelImportExportIR->text(), QStringLiteral("Hall IR"));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - Club")));
    EXPECT_EQ(colourPaths, QStringList{path("Project/Club/Club.clr")});
    EXPECT_EQ(zaz::CurrentIr::readIrFile(zaz::CurrentIr::irTmpPath(root()))->name, "Hall IR");
    EXPECT_EQ(S::correctionState().ZazSetup.maxBoost, 12.0);
    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, 12);

    S::StateImages again = S::stateImages();
    S::captureStateImages(S::correctionState(), S::gridTables(), 6, again);
    // The comparison is made on the encoded files, so each field that is stored takes part without
    // being named here.
    for (S::StateFile f : {S::StateFile::Param, S::StateFile::IrCutParam, S::StateFile::ZazFir, S::StateFile::ZazIir,
                           S::StateFile::Peq, S::StateFile::PostPeq, S::StateFile::MagnCorr, S::StateFile::PhaseCorr,
                           S::StateFile::SmoothMagn, S::StateFile::SmoothPhase})
        EXPECT_EQ(S::encodeStateFile(f, again), S::encodeStateFile(f, saved)) << S::stateFileName(f);
    // The engine's last set is the one saved.
    const auto& journal = w.gAudio().gZaz()->journal();
    // The journal holds the calls in the order they reached the engine, so its last entry is what
    // the engine now works with. It has to be the complete setup, equal to the program's own, and
    // not just a single changed value.
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().member, "SetZazSetup");
    const auto& handed = std::get<S::ZazSetupParams>(journal.back().argument);
    const auto& program = S::correctionState().ZazSetup;
    EXPECT_EQ(handed.maxBoost, 12.0);
    EXPECT_EQ(handed.correctionType, program.correctionType);
    EXPECT_EQ(handed.firOptions, program.firOptions);
    EXPECT_EQ(handed.iirOptions, program.iirOptions);
    EXPECT_EQ(handed.smoothingMagn, program.smoothingMagn);
    EXPECT_EQ(handed.corrRangePhase, program.corrRangePhase);
    EXPECT_EQ(handed.target.segments, program.target.segments);
}

// The question before a project load guards the response held, not its name: every measurement
// is named tmpIRMis, and the same response may come in under any name. Imported on the IR page
// as a user imports: another response under the project's name is asked about, the project's
// own response under another name is not.
TEST_F(SessionCommands, AProjectLoadAsksWhenTheResponseHeldDiffersAndOnlyThen) {
    FrmWizZunfeld& w = start();
    testsupport::ScriptedFileDialogs dialogs;
    // The measured files lie in the test's folder but outside the program's own ones, as a user's
    // files would.
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath("measured") && folder.mkpath("other"));
    // The analyser's response text: two heading lines, then frequency, magnitude, phase, coherence.
    const auto textFile = [&](const QString& name, double lift) {
        // Writes four points whose magnitudes are raised by the lift. The phase is 10 degrees and
        // the coherence 1 throughout, so two files differ in nothing but that lift.
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Freq\tMagn\tPhase\tCoh\r\nHz\tdB\tdeg\t-\r\n");
        for (const auto& [hz, db] : {std::pair{20, -6.0}, {200, -1.0}, {2000, 2.0}, {20000, -4.0}})
            f.write(QByteArray::number(hz) + '\t' + QByteArray::number(db + lift) + "\t10\t1\r\n");
        return folder.filePath(name);
    };
    const QString measured = textFile("measured/tmpIRMis.txt", 0);
    // The same file name in another folder: the imported response gets the same name as the first
    // but lies 2.5 dB higher.
    const QString other = textFile("other/tmpIRMis.txt", 2.5);
    // The reverse: the values of the first file under another name.
    const QString renamed = textFile("Hall A.txt", 0);
    // The file dialog's answer is queued before the click, since the dialog asks for it while the
    // click is still running.
    const auto import = [&](const QString& file) {
        dialogs.chooseNext(file);
        QTest::mouseClick(w.ImageBtnIr[0], Qt::LeftButton);
    };
    const QString irTmp = zaz::CurrentIr::irTmpPath(root());
    w.UCBtnSelPage_ButtonClick(1);
    import(measured);
    // The name of the response is the file name without its ending, so both files called tmpIRMis
    // give the same label.
    ASSERT_EQ(w.LabelImportExportIR->text(), QStringLiteral("tmpIRMis"));
    const std::optional<zaz::IrResponse> project = zaz::CurrentIr::readIrFile(irTmp);
    ASSERT_TRUE(project);
    ASSERT_TRUE(clickWithDialog(w, 6, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Club")); }).closedByAction);

    const auto loadProject = [&] {
        // The callers queue their answer before they call this, so the clearing here has to
        // concern the boxes already shown and not the answers still waiting.
        boxes.clear();
        QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
        w.MenuODM->hide();
        ASSERT_EQ(w.MenuOdmItem.size(), 1u);
        w.MenuOdmItem[0]->trigger();
    };
    // Another response under the same name: asked; No keeps it.
    import(other);
    ASSERT_EQ(w.LabelImportExportIR->text(), QStringLiteral("tmpIRMis"));
    const std::optional<zaz::IrResponse> imported = zaz::CurrentIr::readIrFile(irTmp);
    // Checks the starting point of the case: the names are equal and the values are not, so a
    // question that depended on names would not come.
    ASSERT_TRUE(imported && !zaz::sameResponse(*imported, *project));
    boxes.answerNext(Answer::No);
    loadProject();
    ASSERT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgBox_19")});
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrMsgBox_20"));
    // After No the file on disk is still the imported response, and the title does not name the
    // project either.
    EXPECT_TRUE(zaz::sameResponse(*zaz::CurrentIr::readIrFile(irTmp), *imported));
    EXPECT_FALSE(w.windowTitle().endsWith(QStringLiteral(" - Club")));
    // Yes: the project's response is the one held.
    boxes.answerNext(Answer::Yes);
    // The same load again, now with Yes. The response file then holds the project's values, and
    // the title ends in its name.
    loadProject();
    ASSERT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgBox_19")});
    EXPECT_TRUE(zaz::sameResponse(*zaz::CurrentIr::readIrFile(irTmp), *project));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - Club")));

    // The project's own response under another name: nothing to lose, nothing asked.
    import(renamed);
    ASSERT_EQ(w.LabelImportExportIR->text(), QStringLiteral("Hall A"));
    loadProject();
    // The values held equal the project's, so replacing them loses nothing and the load runs
    // through without a question.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    // The name is still taken from the project, although the values did not have to change.
    EXPECT_EQ(w.LabelImportExportIR->text(), QStringLiteral("tmpIRMis"));
    EXPECT_TRUE(zaz::sameResponse(*zaz::CurrentIr::readIrFile(irTmp), *project));
}

// A kept response no reader takes (a magnitude beyond 400 dB, a phase that is no number) is
// judged at the start as the import and the correction files judge it: the flat response takes
// its place, so entering LISTEN keeps a correction that opens again, and the next start finds
// the response it left.
TEST_F(SessionCommands, AKeptResponseNoReaderTakesGivesWayAtTheStartAndEverySaveOpensAgain) {
    struct Case {
        const char* what;
        std::function<void(zaz::IrResponse&)> damage;
    };
    // Each case spoils one value: 401 is just past the limit of 400 dB, and a phase that is not a
    // number is refused by no comparison with a limit, since such comparisons are false for it.
    const Case cases[] = {
        {"a point at 401 dB", [](zaz::IrResponse& r) { r.magnDb[2] = 401; }},
        {"a phase that is no number", [](zaz::IrResponse& r) { r.phaseDeg[1] = std::numeric_limits<double>::quiet_NaN(); }},
    };
    // A session has to exist, or entering LISTEN would have nowhere to put the automatic save.
    ASSERT_TRUE(QDir().mkpath(path("Sessions/Hall")));
    const QString irTmp = zaz::CurrentIr::irTmpPath(root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written as an earlier version could leave it, past the program's own writer.
        zaz::IrResponse kept = hallIr(QStringLiteral("tmpIRMis"));
        c.damage(kept);
        {
            // The encoder accepts the values that the reader turns down, so the damaged file has
            // the right format and is refused for its content alone.
            const std::vector<uint8_t> bytes = *zaz::encodeIrFile(kept);
            QFile f(irTmp);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        }
        // Confirms that the file is really one the reader refuses before the start is judged by
        // it.
        ASSERT_FALSE(zaz::CurrentIr::readIrFile(irTmp));
        {
            FrmWizZunfeld& w = start();
            // The failure is noted under the file's name, which is how the start reports what it
            // could not take.
            EXPECT_TRUE(w.StateFileFailures.contains(QStringLiteral("Ir.tmp")));
            EXPECT_NE(w.LabelImportExportIR->text(), QStringLiteral("tmpIRMis"));
            const std::optional<zaz::IrResponse> now = zaz::CurrentIr::readIrFile(irTmp);
            ASSERT_TRUE(now);
            // The flat response has been written to disk by now, not merely shown, since the save
            // below reads the file.
            EXPECT_EQ(now->name, "Default");
            // LISTEN keeps the correction, and it opens again.
            boxes.clear();
            QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
            const std::optional<Z::ZazFileContent> saved = readZaz(path("Sessions/Hall/0_AutoSavedZaz.zaz"));
            ASSERT_TRUE(saved);
            // The saved correction carries the flat response that was put in place, not the
            // damaged one that was found.
            EXPECT_TRUE(zaz::sameResponse(saved->response, *now));
            EXPECT_EQ(Z::listenSelection().ListenZazLoaded, -1) << "LISTEN read it back";
            // Closed and destroyed inside the block, so the reference to this window ends with it
            // and the second start cannot use it by mistake.
            window->close();
            window.reset();
        }
        resetWindowState();
        FrmWizZunfeld& w = start();
        // The second start reads the file the first one left. With no failure noted and the same
        // name, the repair has to be made only once.
        EXPECT_FALSE(w.StateFileFailures.contains(QStringLiteral("Ir.tmp")));
        EXPECT_EQ(w.LabelImportExportIR->text(), QStringLiteral("Default"));
        window->close();
        window.reset();
        // Leaves the state clean for the next case, which writes its own damaged file over the
        // good one.
        resetWindowState();
    }
}

// A kept response the start refused and could not set aside stays where it is: every save says
// so in the run's language and writes nothing, until a new response takes the file's place; the
// automatic one on entering LISTEN says it once in the run.
TEST_F(SessionCommands, ARefusedResponseLeftInPlaceIsNamedByEverySaveAndNothingIsWritten) {
    // The session is called Hall because the paths in saveWays are built on that name.
    ASSERT_TRUE(QDir().mkpath(path("Sessions/Hall")));
    const QString irTmp = zaz::CurrentIr::irTmpPath(root());
    zaz::IrResponse loud = hallIr(QStringLiteral("tmpIRMis"));
    loud.magnDb[2] = 401;  // no reader takes it
    const std::vector<uint8_t> encoded = *zaz::encodeIrFile(loud);
    // The exact bytes are kept, as the test has to show that the file is left alone and not just
    // that some file is there.
    const QByteArray refused(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size()));
    // Every name beside it taken.
    for (int n = 1; n <= 99; ++n) {
        // The first name has no number, the others run from 2 to 99. With all of them taken the
        // start finds no free name to move the refused file to.
        QFile aside(path(n == 1 ? QStringLiteral("Tmp/Ir-refused.tmp") : QStringLiteral("Tmp/Ir-refused-%1.tmp").arg(n)));
        ASSERT_TRUE(aside.open(QIODevice::WriteOnly));
    }
    // A file that cannot be opened gives an empty array, which differs from the refused bytes and
    // so fails the comparison.
    const auto keptBytes = [&irTmp] {
        QFile f(irTmp);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The whole course runs once in each language, because the messages are looked up at the
    // moment they are shown.
    for (const int16_t language : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(language == 1 ? "Chinese" : "English");
        {
            QFile f(irTmp);
            // Written anew in each round, since the round before ended with a good response in
            // this place.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(refused);
        }
        // Set before the start, whose own message already has to come in the run's language.
        zaz::ZazMain::state().LanguageFlag = language;
        boxes.clear();
        FrmWizZunfeld& w = start();
        // One box at the start, naming the file with the separators of the platform, and the file
        // still there unchanged.
        ASSERT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgIrLeft").arg(QDir::toNativeSeparators(irTmp))});
        ASSERT_EQ(keptBytes(), refused);
        const QString told = zaz::langText("StrMsgIrRefusedNotSaved").arg(QDir::toNativeSeparators(irTmp));
        // The Chinese text has to contain the Chinese term and the English one must not. This
        // catches an entry that was left untranslated or a language that did not take effect.
        EXPECT_EQ(told.contains(QString::fromUtf8("脉冲响应")), language == 1);
        for (const SaveWay& way : saveWays(w)) {
            SCOPED_TRACE(way.what);
            boxes.clear();
            way.save();
            // The automatic save has spoken already in this run, so the second entry into LISTEN
            // stays silent. The two saves through the dialog do speak, as the user asked for them.
            if (way.again) {
                EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
            } else {
                ASSERT_EQ(boxes.texts(), QStringList{told});
                EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSAVE"));
            }
            // Silent or not, no way of saving may leave a file behind, and the refused response
            // has to stay as it was.
            EXPECT_FALSE(QFileInfo::exists(path(way.written)));
            EXPECT_EQ(keptBytes(), refused) << "left as it is";
        }
        // A new response in its place, as a measurement writes it: the saves are made again.
        writeIr(QStringLiteral("Hall IR"));
        boxes.clear();
        // Having reported once must not switch the automatic save off: with a good response in
        // place the next entry into LISTEN writes its file without a box.
        w.UCBtnSelPage_ButtonClick(2);
        QTest::mouseClick(w.UCBtnSelPage[3], Qt::LeftButton);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join('|').toStdString();
        EXPECT_TRUE(readZaz(path("Sessions/Hall/0_AutoSavedZaz.zaz")));
        window->close();
        window.reset();
        resetWindowState();
        // The next language starts with the check that this file does not exist, so it has to go.
        ASSERT_TRUE(QFile::remove(path("Sessions/Hall/0_AutoSavedZaz.zaz")));
    }
}

// A computation that never ends while its engine runs: each pass waits until it is called off.
class NeverAnswers final : public platform::audio::ZazComputation {
public:
    // Looks every 5 ms whether it has been called off. That is its one way out, so an engine that
    // is being shut down can still end its work; false says that there is no result.
    bool run(const platform::roomeq::EngineSettings&, const platform::roomeq::CancelCheck& cancelled) override {
        while (!cancelled()) QThread::msleep(5);
        return false;
    }
    platform::roomeq::EngineResults takeResults() override { return {}; }
};

// An engine that never answers holds a save only for the wait's limit: then the box says the
// correction is still being computed, once, and nothing is written (no automatic save, no file
// of the save dialog, no project folder).
TEST_F(SessionCommands, ASaveTheEngineNeverAnswersSaysSoAndWritesNothing) {
    ASSERT_TRUE(QDir().mkpath(path("Sessions/Hall")));
    // Has to be set before the window starts, because the start already hands the engine its first
    // settings.
    zaz::zazAudioSettings().computation = [] { return std::make_unique<NeverAnswers>(); };
    // Keeps the test short. The same 300 is the lower bound for the time measured below, so the
    // two have to be changed together.
    zaz::windowSettings().engineWaitMs = 300;
    FrmWizZunfeld& w = start();
    // The saves must meet a running computation. Without this wait the first one might come before
    // the engine has begun and find nothing to wait for.
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.processingActive(); }, 5000)) << "the start's computation runs";
    // The repeated entry into LISTEN is not treated apart here: this message comes each time,
    // unlike the one about a refused response.
    for (const SaveWay& way : saveWays(w)) {
        SCOPED_TRACE(way.what);
        boxes.clear();
        QElapsedTimer waited;
        waited.start();
        way.save();
        // A box that came at once would look the same to the checks below. The time shows that the
        // save gave the engine its full chance first.
        EXPECT_GE(waited.elapsed(), 300) << "it waited for the engine first";
        ASSERT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgSaveComputing")});
        EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSAVE"));
        EXPECT_FALSE(QFileInfo::exists(path(way.written)));
    }
    // Giving up on the save must not call the computation off. The user can save later, when the
    // answer has come.
    EXPECT_TRUE(w.processingActive()) << "the engine still computes";
}

// The correction file's writer writes only what its reader opens again: a correction whose
// response or curves the reader would refuse is not written, and the file of that name stays.
TEST_F(SessionCommands, ACorrectionItsReaderWouldRefuseIsNotWritten) {
    start();
    // Without the ending, which the writer adds itself; the checks that open the file have to
    // append it.
    const QString file = path("Sessions/Hall/Kept");
    ASSERT_TRUE(QDir().mkpath(path("Sessions/Hall")));
    // Results without any group are accepted by the writer, so this serves as the good case that
    // leaves a file to protect.
    platform::roomeq::EngineResults results;
    ASSERT_EQ(zaz::ModZAZSession::SaveSessionFile(file, &results).result, zaz::ModZAZSession::SaveResult::Saved);
    QFile before(file + QStringLiteral(".zaz"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The bytes of the good file, compared again at the end after both refusals.
    const QByteArray kept = before.readAll();
    before.close();

    // A target curve beyond any the engine draws.
    platform::roomeq::EngineResults beyond;
    // 401 lies one past the limit of 400 dB, so the file's reader would turn this curve down.
    beyond.targetMagn = std::make_shared<const std::vector<double>>(std::vector<double>{0, 401});
    EXPECT_EQ(zaz::ModZAZSession::SaveSessionFile(file, &beyond).result, zaz::ModZAZSession::SaveResult::NotWritten);
    // A response no reader takes, put in Tmp/Ir.tmp past the program's writer: not read for a
    // save, which says it was refused rather than missing.
    zaz::IrResponse loud = hallIr();
    // This time the curves are fine and the response on disk is not, which has to give a result of
    // its own so that the user can be told the cause.
    loud.magnDb[1] = 401;
    {
        const std::vector<uint8_t> bytes = *zaz::encodeIrFile(loud);
        QFile f(zaz::CurrentIr::irTmpPath(root()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    EXPECT_EQ(zaz::ModZAZSession::SaveSessionFile(file, &results).result,
              zaz::ModZAZSession::SaveResult::ResponseRefused);

    QFile after(file + QStringLiteral(".zaz"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // Both attempts used the name of the existing file. Identical bytes show that it was neither
    // emptied nor half overwritten on the way to the refusal.
    EXPECT_EQ(after.readAll(), kept);
    EXPECT_TRUE(readZaz(file + QStringLiteral(".zaz")));
}

// A project whose records hold a value no box of the program takes (a damaged or foreign file)
// is refused whole with "Wrong file format": the box never shows the value, the engine never
// designs with it, and what was loaded before stays.
TEST_F(SessionCommands, AProjectHoldingAValueNoBoxTakesIsRefusedWhole) {
    FrmWizZunfeld& w = start();
    w.LabelImportExportIR->setText(QStringLiteral("Hall IR"));
    const DialogRun run = clickWithDialog(w, 6, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Good")); });
    ASSERT_TRUE(run.closedByAction);
    // A project the program wrote itself is the basis, so each damaged file differs from a good
    // one in a single value.
    const std::optional<Z::ZazFileContent> good = readZaz(path("Project/Good/Good.zaz"));
    ASSERT_TRUE(good);
    ASSERT_TRUE(QDir().mkpath(path("Project/Bad")));
    struct Case {
        const char* what;
        std::function<void(S::StateImages&)> damage;
    };
    // Each case goes just to values, not to the format: the file can be decoded, and the refusal
    // has to come from checking the value against what its box takes.
    const Case cases[] = {
        {"Max Boost 500", [](S::StateImages& r) { r.ParamState.MaxBoost = 500; }},
        {"Max Boost -3", [](S::StateImages& r) { r.ParamState.MaxBoost = -3; }},
        {"target level 80", [](S::StateImages& r) { r.Peq.Header.TargetLevel = 80; }},
        {"no IIR filter", [](S::StateImages& r) { r.ZazIir.Record.FilterCount = 0; }},
        {"band gains up to 40 dB", [](S::StateImages& r) { r.ZazIir.Record.MaxGain = 40; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, or the damage would add up from one to the next.
        Z::ZazFileContent bad = *good;
        c.damage(bad.records);
        // The encoder writes the value without objecting, so the refusal expected below belongs to
        // the load.
        const std::optional<std::vector<uint8_t>> bytes = Z::encodeZazFile(bad);
        ASSERT_TRUE(bytes);
        QFile out(path("Project/Bad/Bad.zaz"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size()));
        out.close();

        // State, box and engine are noted before the load. They are compared one by one
        // afterwards, because a value could slip into one of them without the others.
        const S::ZazSetupParams before = S::correctionState().ZazSetup;
        const int16_t boostShown = w.UCUpDownBoost->UpDownVal;
        const QString boostText = w.TextBoost->text();
        const size_t handed = w.gAudio().gZaz()->journal().size();
        boxes.clear();
        QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
        ASSERT_TRUE(w.MenuODM->isVisible());
        w.MenuODM->hide();
        QAction* item = nullptr;
        // The menu also lists the good project, so the entry is looked up by its text and not by
        // its position.
        for (QAction* a : w.MenuOdmItem)
            if (a->text() == QStringLiteral("Bad")) item = a;
        ASSERT_TRUE(item);
        item->trigger();

        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrWrongFileFormat"));
        // The whole setup is compared, so a load that stopped halfway, after taking some of the
        // good values, would be found as well.
        EXPECT_EQ(S::correctionState().ZazSetup, before);
        EXPECT_EQ(w.UCUpDownBoost->UpDownVal, boostShown);
        EXPECT_EQ(w.TextBoost->text(), boostText);
        EXPECT_EQ(w.gAudio().gZaz()->journal().size(), handed) << "nothing handed to the engine";
        EXPECT_FALSE(w.windowTitle().endsWith(QStringLiteral(" - Bad")));
    }
}

TEST_F(SessionCommands, LoadEditEdgeCases) {
    FrmWizZunfeld& w = start();
    w.LabelImportExportIR->setText(QStringLiteral("Hall IR"));
    // Fills the staging area directly, as a decoded project would leave it, so the load can be
    // tried with records that are changed in one place. The presets are put to FLAT and the
    // response defaults to the one on disk, which keeps both out of the way unless a case wants
    // them.
    const auto stage = [](std::function<void(S::StateImages&)> change, const zaz::IrResponse& response = hallIr()) {
        auto& staging = zaz::ModZAZSession::projectStaging();
        // Starts from an empty staging area, so nothing of the case before remains in the content.
        staging = {};
        staging.content.response = response;
        staging.content.records = zaz::test::everyFieldSet();
        staging.content.records.Peq.PresetName = "FLAT", staging.content.records.Peq.PresetIndex = 0;
        staging.content.records.Peq.Header.TargetBase = 0;
        staging.content.records.PostPeq.PresetName = "FLAT", staging.content.records.PostPeq.PresetIndex = 0;
        change(staging.content.records);
        // Set last, once the content is complete: it marks the staging area as holding a project.
        staging.filled = true;
    };
    struct Case {
        const char* what;
        std::function<void(S::StateImages&)> change;
        int16_t kind;
        std::function<bool()> check;
    };
    // A reference to the live setup. The checks run after the load and therefore see its new
    // values.
    const auto& set = S::correctionState().ZazSetup;
    // The count is limited by the channel: 40 becomes 31 for kind 3, 12 becomes 10 for kind 0, and
    // 7 passes unchanged. The boost box holds whole numbers, so 2.5 ends as 2 in the setup too,
    // which keeps the box and the engine in agreement.
    const std::vector<Case> cases{
        {"IIR count above the channel's", [](S::StateImages& r) { r.ZazIir.Record.FilterCount = 40; }, 3,
         [&] { return set.iirOptions.count == 31 && w.UCUpDownnFilterIIR->UpDownVal == 31; }},
        {"IIR count below it", [](S::StateImages& r) { r.ZazIir.Record.FilterCount = 7; }, 0,
         [&] { return set.iirOptions.count == 7; }},
        {"IIR count above an input's", [](S::StateImages& r) { r.ZazIir.Record.FilterCount = 12; }, 0,
         [&] { return set.iirOptions.count == 10; }},
        {"boost 2.5 comes back as 2", [](S::StateImages& r) { r.ParamState.MaxBoost = 2.5; }, 3,
         [&] { return set.maxBoost == 2.0 && w.UCUpDownBoost->UpDownVal == 2; }},
        {"1024 taps", [](S::StateImages& r) { r.ZazFirState.Taps = 1024; }, 3,
         [] { return S::correctionState().MaxLatencyMs == 20.3; }},
        {"both marks", [](S::StateImages& r) { r.Peq.TargetModified = -1, r.PostPeq.PostTargetModified = -1; }, 3,
         [&] {
             // Both lists show the star behind the name, as the stored marks say that the curves
             // were changed after the preset was chosen.
             return w.UCLabelFileList->MyCaption == QStringLiteral("FLAT *") &&
                    w.UCLabelFileListPPeq->MyCaption == QStringLiteral("FLAT *");
         }},
        {"reset unused off", [](S::StateImages& r) { r.ZazIir.ResetUnusedFilters = 0; }, 3,
         [] { return S::correctionState().ResetUnusedFilters == 0; }},
        // AUTO shows each kind's stored mode (the magnitude's automatic, the phase's not).
        {"the bands' modes", [](S::StateImages&) {}, 3,
         [&] {
             namespace Hook = zaz::ModZAZHook;
             // Compares the button's fill colour, since that is how the grid shows the mode that
             // is switched on. The two kinds differ, so a load that copied one to the other would
             // fail.
             return set.corrRangeMagn.autoBands && !set.corrRangePhase.autoBands &&
                    w.calculateGrids[Hook::GridMagn]->ShapeBtn[2]->fillColor() == zaz::GridTab::kSelectedColor &&
                    w.calculateGrids[Hook::GridPhase]->ShapeBtn[2]->fillColor() != zaz::GridTab::kSelectedColor;
         }},
        // A preset deleted since: its rows, as an edit of the base it was drawn on.
        {"a preset gone since",
         [](S::StateImages& r) { r.Peq.PresetName = "Gone", r.Peq.PresetIndex = 2, r.Peq.TargetModified = 0; }, 3,
         [&] {
             namespace Hook = zaz::ModZAZHook;
             // The rows come from the record, not from a preset file: row 1 ends at 2000, as the
             // second segment does. The list falls back to index 0 with a star, so the curve is
             // kept although its name is gone.
             const zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
             return w.UCLabelFileList->MyCaption == QStringLiteral("FLAT *") && seg.row(1).strCol2 == "2000" &&
                    S::correctionState().TargetPresetIndex == 0 &&
                    set.target.segments == std::vector<platform::roomeq::TargetSegment>{{20, 200, -1.5}, {200, 2000, 2}};
         }},
    };
    for (const Case& c : cases) {
        stage(c.change);
        boxes.clear();
        // Program and load have to agree on the channel, as the limits on the number of filters
        // follow from it.
        zaz::ZazMain::state().ZazKind = c.kind;  // the channel the program was started for
        w.LoadEdit(0, c.kind);
        EXPECT_TRUE(boxes.shown().empty()) << c.what;  // the same response: no question
        EXPECT_TRUE(c.check()) << c.what;
    }

    // Another response: the question, and No leaves everything but the reset flag as it was.
    stage([](S::StateImages& r) { r.ParamState.MaxBoost = 17, r.ZazIir.ResetUnusedFilters = 1; },
          hallIr(QStringLiteral("Other IR"), 1));
    // A copy, needed because set refers to the live setup and would change along with it.
    const S::ZazSetupParams before = set;
    const size_t journal = w.gAudio().gZaz()->journal().size();
    boxes.answerNext(Answer::No);
    w.LoadEdit(0, 3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_19"));
    // After No neither the setup nor the journal has moved, so the engine was not handed the boost
    // of 17 even for a moment.
    EXPECT_EQ(set, before);
    EXPECT_EQ(w.gAudio().gZaz()->journal().size(), journal);
    EXPECT_EQ(w.LabelImportExportIR->text(), QStringLiteral("Hall IR"));
    EXPECT_EQ(zaz::CurrentIr::readIrFile(zaz::CurrentIr::irTmpPath(root()))->name, "Hall IR");
    // The staged flag is 1 and is found here after No, so it is taken over before the question is
    // asked.
    EXPECT_EQ(S::correctionState().ResetUnusedFilters, 1);
}

// The stored response is kept as Tmp/Ir.tmp before anything else changes: a save takes its
// response from there. When it cannot be written, the load is said to have failed and nothing
// changes.
TEST_F(SessionCommands, ALoadWhoseResponseCannotBeKeptChangesNothing) {
    FrmWizZunfeld& w = start();
    w.LabelImportExportIR->setText(QStringLiteral("Hall IR"));
    auto& staging = zaz::ModZAZSession::projectStaging();
    // Named like the response shown in the window, but with two points of its own.
    staging.content.response = {{10, 100}, {0, 1}, {0, 2}, "Hall IR"};
    staging.content.records = zaz::test::everyFieldSet();
    staging.content.records.ParamState.MaxBoost = 17;
    staging.content.records.ZazIir.ResetUnusedFilters = 0;
    staging.filled = true;
    const QString irTmp = zaz::CurrentIr::irTmpPath(root());
    // A folder takes the place of the file, so writing the response fails whatever rights the user
    // has.
    ASSERT_TRUE(QFile::remove(irTmp));
    ASSERT_TRUE(QDir().mkpath(irTmp));
    const S::ZazSetupParams before = S::correctionState().ZazSetup;
    const int16_t resetBefore = S::correctionState().ResetUnusedFilters;
    const size_t journal = w.gAudio().gZaz()->journal().size();

    w.LoadEdit(0, 3);
    // A single box, the one about the failure. No question comes before it.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgIrNotKept"));
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
    EXPECT_TRUE(w.StateFileFailures.contains(QStringLiteral("Ir.tmp")));
    EXPECT_EQ(S::correctionState().ZazSetup, before);
    // The staged value was 0. Here even the reset flag stays, unlike after a No to the question,
    // so keeping the response comes before taking that flag.
    EXPECT_EQ(S::correctionState().ResetUnusedFilters, resetBefore);
    EXPECT_EQ(w.gAudio().gZaz()->journal().size(), journal);
    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, int16_t(before.maxBoost));
}

TEST_F(SessionCommands, ARefusedProjectChangesNothingButItsColours) {
    QDir().mkpath(path("Project/Wrong"));
    FrmWizZunfeld& w = start();
    // Answers true, as if colours had been read, and notes the path. This is how the test sees
    // that the colours are asked for even when the project is then refused.
    zaz::windowHooks().LoadColorSettings = [this](const QString& p, std::array<uint32_t, 11>&) {
        colourPaths.push_back(p);
        return true;
    };
    // Copies of the whole state, taken once before the cases. Since no case may change anything,
    // the same copies serve for each of them.
    const S::CorrectionState before = S::correctionState();
    const S::StateImages imagesBefore = S::stateImages();
    const size_t journalBefore = w.gAudio().gZaz()->journal().size();

    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> file;
        const char* key;
    };
    // Builds a file from the wanted number of taps and bands with simple values. Such a file is
    // well formed, so the cases on size are refused for their counts and not for a broken layout.
    const auto correction = [](int32_t type, int taps, int bands) {
        Z::ZazFileContent c;
        const std::vector<double> fir(size_t(taps), 0.01);
        const std::vector<int32_t> f(size_t(bands), 100), q(size_t(bands), 1), g(size_t(bands), 30);
        Z::DeviceBlockInput in;
        in.correctionType = type, in.firTaps = fir, in.iirFreq = f, in.iirQCode = q, in.iirGainCode = g;
        c.deviceBlock = Z::buildDeviceBlock(in).bytes;
        c.response = {{10, 100}, {0, 0}, {0, 0}, "IR"};
        c.records.ParamState.CorrType = type;
        return *Z::encodeZazFile(c);
    };
    // The first byte is the version, so changing it alone gives a foreign file. Cutting the file
    // in half gives a damaged one. The case of the curve decodes a good file, puts in a value that
    // is not a number and encodes it again, so nothing but that value is wrong.
    const std::vector<Case> cases{
        {"version 19", [&] { auto b = correction(0, 10, 0); b[0] = 19; return b; }, "StrWrongFileFormat"},
        {"damaged", [&] { auto b = correction(0, 10, 0); b.resize(b.size() / 2); return b; }, "StrWrongFileFormat"},
        {"a curve value no response holds",
         [&] {
             auto b = correction(0, 10, 0);
             const std::optional<Z::ZazFileContent> read =
                 Z::decodeZazFile(std::span<const uint8_t>(b.data(), b.size()));
             Z::ZazFileContent c = *read;
             c.curves.arrays[Z::IrCsEqGroupDelay] = {0, std::numeric_limits<double>::quiet_NaN()};
             return *Z::encodeZazFile(c);
         },
         "StrWrongFileFormat"},
        {"too many taps", [&] { return correction(0, 2048, 0); }, "StrMsgBox_15"},
        {"too many bands", [&] { return correction(1, 0, 40); }, "StrMsgBox_16"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Emptied for each case, since exactly one path is expected per load.
        colourPaths.clear();
        const std::vector<uint8_t> bytes = c.file();
        QFile f(path("Project/Wrong/Wrong.zaz"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        f.close();
        QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
        w.MenuODM->hide();
        w.MenuOdmItem[0]->trigger();
        ASSERT_EQ(boxes.texts().size(), 1) << c.what;
        EXPECT_EQ(boxes.shown()[0].text, zaz::langText(c.key)) << c.what;
        // The path ends in the project's own name, and it is there for the refused project too:
        // the colours are handled apart from the correction.
        EXPECT_EQ(colourPaths, QStringList{path("Project/Wrong/Wrong.clr")}) << c.what;
        EXPECT_EQ(S::correctionState().ZazSetup, before.ZazSetup) << c.what;
        // The stored images are compared as well as the setup, because a close would write them
        // out and so carry a refused value into the next start.
        EXPECT_EQ(S::stateImages(), imagesBefore) << c.what;
        EXPECT_EQ(w.gAudio().gZaz()->journal().size(), journalBefore) << c.what;
    }
    // No project at all: its box, no menu.
    QDir(path("Project/Wrong")).removeRecursively();
    // With its folder removed there is no project left. The button then has nothing to list, so it
    // shows a message in place of an empty menu.
    boxes.clear();
    QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgBox_6")});
    EXPECT_FALSE(w.MenuODM->isVisible());
}

TEST_F(SessionCommands, UploadWithoutTheEditorSaysTheUnitIsOffLine) {
    FrmWizZunfeld& w = start();
    zaz::ZazLink::state().ZazDeviceRecord.IsOnline = -1;  // a stale answer does not count
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_0"));
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrSTORE"));
    // Neither the mark of an upload nor a prepared payload may be left behind by an attempt that
    // never reached the unit.
    EXPECT_EQ(w.ZazUploaded, 0);
    EXPECT_TRUE(zaz::ZazLink::state().ZazPayloadBuffer.empty());
}

#ifdef NAXO_ZAZ_EDITOR_PEER
TEST_F(SessionCommands, TheCorrectionSavedAndUploadedFromTheToolbarIsWhatTheUnitHolds) {
    QDir().mkpath(path("Sessions/S"));
    QTemporaryDir peerFolder;
    // The editor runs as a process of its own with a separate folder, so what is read back from it
    // below has really gone over the connection.
    zaz::test::EditorProcess editor;
    ASSERT_TRUE(editor.startForProgram(3, 0, peerFolder.path()));
    // As the program starts: the window (with its link client) first, then the connection.
    FrmWizZunfeld& w = start();
    ASSERT_TRUE(zaz::ZazLink::ConnectToServer(zaz::ZazLink::state().ZazPort));
    // The user saves and uploads once the engine has answered the start and its processing mark
    // has stopped: no later result replaces the correction below.
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    // A single element is what the store holds after a reset, so more than one shows that a
    // computed result has arrived.
    ASSERT_GT(S::calcResults().IrCEqMagn.size(), 1u);
    // Set after the window has come to rest, and type 2 so that taps and bands are both sent. The
    // arrays that follow replace the engine's result with values that can be followed into the
    // unit.
    S::correctionState().ZazSetup.correctionType = 2;
    auto& m = S::calcResults();
    m.IirBandFreq = {100, 1000, 10000};
    m.IirBandGain = {20, 30, 40};
    m.IirBandQ = {10, 20, 30};
    // Taps of both signs and many sizes, the largest above 4.0, so the peak scaling shows.
    m.ZazFirTaps.assign(1024, 0.0);
    // Tap 40 gets 6.0 on top of the decaying sine, about 6.2 in all, and is by far the largest.
    // The others carry both signs and fade out, so errors in sign or scale show at different
    // sizes.
    for (size_t i = 0; i < m.ZazFirTaps.size(); ++i)
        m.ZazFirTaps[i] = (i == 40 ? 6.0 : 0.0) + std::sin(double(i) * 0.7) * std::exp(-double(i) / 150.0);
    // 1024 taps of three bytes are 3072 bytes. The memory is read before the upload, so the later
    // comparison can show that it changed.
    const zaz::test::Bytes firBefore = editor.memory(4096, 3072);

    const DialogRun save = clickWithDialog(w, 1, [](FrmZAZSaveFile& d) { type(d, QStringLiteral("Stage")); });
    ASSERT_TRUE(save.closedByAction);
    const auto stored = readZaz(path("Sessions/S/Stage.zaz"));
    ASSERT_TRUE(stored);
    const auto block = Z::readDeviceBlock(stored->deviceBlock);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->firTaps, 1024);
    EXPECT_EQ(block->iirFreq, m.IirBandFreq);
    EXPECT_EQ(block->iirGainCode, m.IirBandGain);
    EXPECT_EQ(block->iirQCode, m.IirBandQ);
    // Each stored tap is the computed one, scaled to the peak, within one 24-bit step.
    const double peak = std::abs(m.ZazFirTaps[40]);
    for (size_t i = 0; i < 1024; ++i) {
        // The difference is expressed in steps of the stored format: kTapOne is the number of
        // steps that make up 1.0.
        const double stepsOff = (common::ZazPayload::TapToValue(block->tapPatterns[i]) -
                                 m.ZazFirTaps[i] * (4.0 / peak)) * double(common::ZazPayload::kTapOne);
        EXPECT_LE(std::abs(stepsOff), 1.0) << "tap " << i;
    }

    // The save may have set work going in the window, and an upload during a computation is
    // refused, as the end of this test shows.
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, zaz::langText("StrMsgBox_24") + "\r\n" + zaz::langText("StrMsgSectionBothOn"));
    EXPECT_EQ(w.ZazUploaded, -1);
    // The upload also has to switch the input's source over to the taps, or the unit would hold
    // them without using them.
    EXPECT_EQ(zaz::ZazMain::state().ZazSatParams[size_t(common::SatParam::InputFirSource)], 1);
    const zaz::test::Bytes now = editor.params();
    namespace ZP = common::ZazPayload;
    const ZP::Section& s = *ZP::section(3);
    // The bytes of a band are the frequency in three bytes, highest first, then the Q and the
    // gain: 1000 is 3 * 256 + 232, and 10000 is 0x2710. The Q comes before the gain, although the
    // store lists the gains first.
    const ZP::Band sent[3] = {{0, 0, 100, 10, 20}, {0, 3, 232, 20, 30}, {0, 0x27, 0x10, 30, 40}};
    ASSERT_FALSE(now.empty());
    // The unit holds the taps the session file stores, byte for byte.
    const zaz::test::Bytes fir = editor.memory(4096, 3072);
    EXPECT_NE(fir, firBefore);
    // In the device block the taps begin at byte 10. The file and the unit are compared directly,
    // so a second scaling on the way to the unit would be found.
    EXPECT_EQ(fir, zaz::test::Bytes(stored->deviceBlock.begin() + 10, stored->deviceBlock.begin() + 10 + 3072));
    for (int k = 0; k < 3; ++k)
        for (int field = 0; field < int(ZP::kBandBytes); ++field)
            EXPECT_EQ(now[size_t(ZP::bandByte(s, k, ZP::BandField(field)))], sent[k][size_t(field)])
                << "band " << k << " field " << field;

    // While the engine computes the button sends nothing and says why.
    boxes.clear();
    w.ZazUploaded = 0;
    // The signal alone puts the window into the computing state, without a real computation that
    // might end before the click.
    emit w.gAudio().StartProcessing();
    ASSERT_TRUE(w.processingActive());
    const zaz::test::Bytes held = editor.params();
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{zaz::langText("StrMsgUploadPending")});
    EXPECT_EQ(w.ZazUploaded, 0);
    // The message would be of little worth if bytes had gone out all the same, so the unit's
    // parameters are compared with those read just before.
    EXPECT_EQ(editor.params(), held);
    // The window goes first, as it contains the link's client. The connection is reset afterwards
    // so that the next test starts without one.
    window.reset();
    zaz::ZazLink::reset();
}

// The IIR panel's "Reset unused filters" as left at the last close is what the first upload
// uses, before anyone clicks it: off, the unit's free band slots are neither bypassed nor sent.
TEST_F(SessionCommands, AnUploadBeforeAnyClickKeepsTheRestoredResetSwitch) {
    S::StateImages images;
    // The switch is stored as off, and nothing in this test clicks it, so the upload can know
    // about it from the state file alone.
    images.ZazIir.ResetUnusedFilters = 0;
    const std::vector<uint8_t> bytes = S::encodeStateFile(S::StateFile::ZazIir, images);
    QFile tmp(path(QStringLiteral("Tmp/") + QString::fromStdString(S::stateFileName(S::StateFile::ZazIir))));
    ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
    tmp.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    tmp.close();
    QTemporaryDir peerFolder;
    zaz::test::EditorProcess editor;
    ASSERT_TRUE(editor.startForProgram(3, 0, peerFolder.path()));
    FrmWizZunfeld& w = start();
    ASSERT_TRUE(zaz::ZazLink::ConnectToServer(zaz::ZazLink::state().ZazPort));
    // Shows that the start has taken the value over. Without this check a failure further down
    // could not be told from a failed restore.
    ASSERT_EQ(S::correctionState().ResetUnusedFilters, 0);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_GT(S::calcResults().IrCEqMagn.size(), 1u);
    // Type 1 sends bands without taps, which is why the closing text below speaks of the IIR being
    // on and the FIR off.
    S::correctionState().ZazSetup.correctionType = 1;
    auto& m = S::calcResults();
    m.IirBandFreq = {100, 1000, 10000};
    m.IirBandGain = {20, 30, 40};
    m.IirBandQ = {10, 20, 30};
    // Read before the upload: the free slots are expected to keep these bytes, whatever they are.
    const zaz::test::Bytes before = editor.params();
    QTest::mouseClick(w.ImageBtn[2], Qt::LeftButton);
    namespace ZP = common::ZazPayload;
    const ZP::Section& s = *ZP::section(3);
    // The slots past the three bands that act in the unit (their gain's bit 7 clear, not at 0 dB)
    // keep acting, and the closing box says how many.
    int running = 0;
    for (int k = 3; k < s.maxBands; ++k) {
        // A slot counts when bit 7 is clear and the code is not 30. A gain code of 40 counts,
        // while 168, which is 128 + 40, is bypassed and does not.
        const uint8_t gain = before[size_t(ZP::bandByte(s, k, ZP::GainCode))];
        running += (gain & 0x80) == 0 && gain != 30;
    }
    QString closing = zaz::langText("StrMsgBox_24") + "\r\n" + zaz::langText("StrMsgSectionIirOnFirOff");
    // The sentence about running slots appears just when there are some, with a wording of its own
    // for a single one, so the expected text is built from the count found in the unit.
    if (running > 0)
        closing += "\r\n" + zaz::langText(running == 1 ? "StrMsgSectionSlotRuns" : "StrMsgSectionSlotsRun")
                                  .arg(running)
                                  .arg(zaz::langText("StrLabelFIRAEQ_6"));
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].text, closing);
    const zaz::test::Bytes now = editor.params();
    // Both reads must have the same length, because the loop below uses one position for both.
    ASSERT_EQ(now.size(), before.size());
    const ZP::Band sent[3] = {{0, 0, 100, 10, 20}, {0, 3, 232, 20, 30}, {0, 0x27, 0x10, 30, 40}};
    for (int k = 0; k < s.maxBands; ++k)
        for (int field = 0; field < int(ZP::kBandBytes); ++field) {
            const size_t at = size_t(ZP::bandByte(s, k, ZP::BandField(field)));
            // The first three slots must hold the bands that were sent, each later slot what it
            // held before. A slot reset in spite of the switch would differ from the earlier
            // bytes.
            EXPECT_EQ(now[at], k < 3 ? sent[k][size_t(field)] : before[at]) << "band " << k << " field " << field;
        }
    // Window before link again, since the client belongs to the window.
    window.reset();
    zaz::ZazLink::reset();
}
#endif

}  // namespace
