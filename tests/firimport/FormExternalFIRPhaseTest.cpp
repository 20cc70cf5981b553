// The FIR import windows against simulated units: loading files of every kind, what each refusal
// says and keeps, and the store into the unit and its linked units.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firimport/FormExternalFIRPhase.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SafFile.h"
#include "editor/sat/FrmOutXoverModeGraph.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TapResponse.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <memory>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace ZP = common::ZazPayload;

using namespace editor;
using namespace editor::firimport;

namespace {

namespace SP = common::SatParam;

// Unit 1 imports; unit 2 (same model) shares link bit 0; unit 3 (a SUB) bit 0 too.
class FirImportWindow : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The second value is the kind of the unit: 0 for a SAT, 1 for a SUB.
        for (auto [slot, kind] : {std::pair<int16_t, uint8_t>{1, 0}, {2, 0}, {3, 1}}) addUnit(slot, kind);
        // The link bit is set in both images of each unit, so it is there whichever kind the slot
        // has. Units 2 and 3 then differ only in kind, which is what decides if a store reaches
        // them.
        for (int16_t slot = 1; slot <= 3; ++slot) {
            DeviceImages::state().SatInfoBlocks[size_t(slot)][common::Info::LinkGroups] = 0x01;
            DeviceImages::state().SubInfoBlocks[size_t(slot)][common::Info::LinkGroups] = 0x01;
        }
        EditState::state().CurrentDevice = 1;
        // The name of unit 1's input FIR 1. The first index is the unit; the second is 0 or 1 for
        // the inputs and 1 + output for the outputs.
        FirTaps::state().FirNames[1][1] = QStringLiteral("Held");
    }
    // The file object closes, and so writes out its buffer, when the function returns; the path
    // then names a complete file. The folder belongs to the fixture and goes with it.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray lines(int count, const char* value) {
        QByteArray text;
        for (int i = 0; i < count; ++i) text += QByteArray(value) + "\r\n";
        return text;
    }
    // Loads `path` through the window's Load button.
    static void load(FormExternalFIRPhase& w, testsupport::ScriptedFileDialogs& dialogs, const QString& path) {
        // The answer has to be queued first, because the click opens the dialog and does not
        // return before it is answered.
        dialogs.chooseNext(path);
        QTest::mouseClick(w.ImageBtn[0], Qt::LeftButton);
    }

    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
};

}  // namespace

TEST_F(FirImportWindow, OpensOnTheHeldFirAndClosesWithoutAQuestion) {
    // Opened for input 1, whose name SetUp filled in. Nothing has been imported yet, so the store
    // button and the tap count are hidden.
    FormExternalFIRPhase w(1, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Current FIR - Held"));
    EXPECT_TRUE(w.ImageBtnStore->isHidden());
    EXPECT_TRUE(w.LabelTaps->isHidden());
    EXPECT_TRUE(w.Form_QueryUnload());
    EXPECT_TRUE(boxes.shown().empty());
}

// The dialog starts in the program's own FIR folder, with the FEQ kind for a SAT unit's input.
TEST_F(FirImportWindow, OpenDialogOffersTheKindsOfEachWindow) {
    FormExternalFIRPhase in(1, 0);
    // One answer is queued for each click that opens a dialog, here and for the output window
    // below.
    dialogs.cancelNext();
    in.ImageBtn_Click(0);
    FormExternalFIRPhaseOut out(1, 1);
    dialogs.cancelNext();
    out.ImageBtn_Click(0);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].filter, "FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Saf)|*.saf|FIR (*.Feq)|*.feq");
    EXPECT_EQ(dialogs.shown()[1].filter, "FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Saf)|*.saf");
    EXPECT_EQ(dialogs.shown()[0].filterIndex, 0);
    EXPECT_EQ(dialogs.shown()[0].folder, QDir(QCoreApplication::applicationDirPath()).filePath("FIR"));
    EXPECT_TRUE(boxes.shown().empty()) << "a cancel says nothing";
    // A cancelled dialog must not mark anything as waiting to be stored.
    EXPECT_EQ(in.model().FirImportPending, 0);
}

TEST_F(FirImportWindow, ImportedTextIsShownAndStoredIntoTheUnitAndItsLinks) {
    FormExternalFIRPhase w(1, 0);
    QByteArray text = lines(511, "0.001");
    // Together with the 511 lines this makes exactly 512 taps. The largest magnitude stands first,
    // so the peak is at position 0.
    text.prepend("-1.0\r\n");  // 512 taps, the largest the first
    load(w, dialogs, file("Room.txt", text));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - Room - Taps = 512"));
    EXPECT_EQ(w.LabelTaps->text(), QStringLiteral("Filter FIR with 512 taps."));
    EXPECT_EQ(w.LabelNameFir->text(), QStringLiteral("Room"));
    EXPECT_FALSE(w.ImageBtnStore->isHidden());
    const auto& bytes = w.model().FirTapBytes;
    // The buffer has the full 1024 x 3 bytes of an input FIR, however few taps were read.
    ASSERT_EQ(bytes.size(), 3072u);
    // A tap is three bytes, high byte first, in steps of 1 / 2097152. -1.0 gives 0xE00000 and
    // 0.001 gives 2097 = 0x000831.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{0xE0, 0, 0, 0x00, 0x08, 0x31}));
    // The half after the 512 taps must be zero. It is sent along with the rest and so overwrites
    // whatever a longer FIR left in the unit.
    EXPECT_EQ(std::count(bytes.begin() + 3 * 512, bytes.end(), 0), 3 * 512);

    // Pending: the store button blinks.
    w.Timer1_Timer();
    EXPECT_TRUE(w.storeBlinkOn());
    w.Timer1_Timer();
    EXPECT_FALSE(w.storeBlinkOn());

    QTest::mouseClick(w.ImageBtnStore, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.model().FirImportPending, 0);
    // Unit 2 shares the link bit and the model, so one click must leave both units, and both their
    // images, with the same content.
    for (int16_t d : {1, 2}) {
        SCOPED_TRACE(d);
        const std::vector<uint8_t> name = unit(d).read(675, 16);
        // The name takes a fixed 16 characters in the unit, filled up with blanks.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(name.data()), 16), QByteArray("Room            "));
        EXPECT_EQ(unit(d).read(707, 1), std::vector<uint8_t>{2});
        EXPECT_EQ(unit(d).read(709, 1), std::vector<uint8_t>{0});
        // All 3072 bytes are compared, the zeros behind the taps included.
        EXPECT_EQ(unit(d).read(0x1000, 3072), bytes);
        EXPECT_EQ(DeviceImages::state().SatParams[size_t(d)][SP::InputFirFlag], 1);
    }
    // Unit 3 has the link bit as well; only its kind keeps the FIR away from it.
    EXPECT_TRUE(unit(3).received().empty()) << "a SUB";
}

// Closing while an import waits asks first; No keeps the window, Yes closes it with nothing sent.
TEST_F(FirImportWindow, ClosingAPendingImportAsksFirst) {
    FormExternalFIRPhase w(1, 0);
    // The window must really be shown, or isVisible() could not tell a refused close from an
    // accepted one.
    w.show();
    load(w, dialogs, file("Room.txt", "0.5\r\n"));
    // Queued before reject(), which asks the question and waits for its answer.
    boxes.answerNext(platform::Answer::No);
    w.reject();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("               Are you sure ? "));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Exit - FIR not imported"));
    // After No the import is still waiting, so the second reject() asks again.
    EXPECT_TRUE(w.isVisible());
    boxes.answerNext(platform::Answer::Yes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(unit(1).received().empty());
}

// Every refusal with its message; the FIR read before stays pending, whole.
TEST_F(FirImportWindow, RefusedFilesSayWhyAndKeepThePendingFir) {
    // Run under both decimal settings, as the reading of a file must not depend on the system's
    // decimal sign.
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
        platform::Locale::state().DecimalCommaFlag = comma ? -1 : 0;
        FormExternalFIRPhase w(1, 0);
        // One value with a comma and one with a point: both are read under either setting.
        load(w, dialogs, file("Good.txt", "0,5\r\n0.25\r\n"));
        ASSERT_EQ(w.model().FirImportPending, -1);
        // A copy of the whole model, taken while the good FIR is pending, to compare its tap bytes
        // after each refusal.
        const FirImportModel before = w.model();
        struct Case {
            const char* name;
            QByteArray bytes;
            const char* message;
        };
        // Each name picks the reader by its ending, so "a.text" fails before its content counts.
        // "e.feq" has a delay but no taps. The first word of "f.saf" is 3, one tap's worth of
        // bytes, yet what follows does not make an intact packed file.
        const Case cases[] = {
            {"a.text", "0.5\r\n", "Wrong File"},
            {"b.txt", "0.5\r\n4\r\n", "Wrong File, coefficients out of range (<=-4 or >=+4)"},
            {"c.txt", lines(1025, "0.01"), "Wrong File, max num of Taps should be 1024"},
            {"d.csv", "1,2,3,4,5,6,7", "Wrong File"},
            {"e.feq", "600\r\n", "Wrong File"},
            {"f.saf", QByteArray::fromHex("0300000000"), "Wrong File"},
            {"g.txt", "x", "Wrong File"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared for each file, so that exactly one message can be expected from each
            // refusal.
            boxes.clear();
            load(w, dialogs, file(c.name, c.bytes));
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" Error"));
            EXPECT_EQ(w.model().ImportedFirTapCount, 2);
            EXPECT_EQ(w.model().ImportedFirName, QStringLiteral("Good"));
            EXPECT_EQ(w.model().FirTapBytes, before.FirTapBytes);
            EXPECT_EQ(w.model().FirImportPending, -1);
        }
        // The title, too, still names the good file after all seven refusals.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - Good - Taps = 2"));
    }
    // Set back by hand, since the last pass leaves the shared comma setting on.
    platform::Locale::state().DecimalCommaFlag = 0;
}

// A delay-first file sends its delay, at most 513, as the peak position; the long name is cut.
TEST_F(FirImportWindow, FeqDelayTravelsAsThePeakPosition) {
    FormExternalFIRPhase w(1, 1);
    load(w, dialogs, file("A very long file name.feq", "600\r\n0.5\r\n0.25"));
    // 13 characters of the file name are kept, then three blanks fill the 16 of the unit's name
    // field.
    EXPECT_EQ(w.model().ImportedFirName, QStringLiteral("A very long f   "));
    EXPECT_EQ(w.model().FeqDelay, 513);
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const auto& p = DeviceImages::state().SatParams[1];
    // The delay goes into two parameters, high byte first: 513 = 2 x 256 + 1.
    EXPECT_EQ(p[SP::InputFirValue], 2);
    EXPECT_EQ(p[SP::InputFirValue + 1], 1);
    // Input 1 has its block at 0x2000, where input 0 has it at 0x1000. 0.5 is 0x100000 and 0.25 is
    // 0x080000; the delay line is not among the taps.
    EXPECT_EQ(unit(1).read(0x2000, 6), (std::vector<uint8_t>{0x10, 0, 0, 0x08, 0, 0}));
}

// A unit that does not take the FIR: the window stays open with the import pending, and the
// room-EQ program's marker of the packed file is not set.
TEST_F(FirImportWindow, FailedStoreKeepsTheImportPending) {
    std::vector<int32_t> taps(100, ZP::ValueToTap(0.125));
    // The marker 'A' is the one that sets InputFirSource to 1 once a store succeeds.
    const auto saf = SafFile::BuildSafBytes('A', taps);
    ASSERT_TRUE(saf.has_value());
    FormExternalFIRPhase w(1, 0);
    load(w, dialogs, file("Zaz.saf", QByteArray(reinterpret_cast<const char*>(saf->data()), qsizetype(saf->size()))));
    ASSERT_EQ(w.model().ImportedFirTapCount, 100);
    auto& p = DeviceImages::state().SatParams[1];
    // Set to a known 0 first, so that a change made by the failed store could be seen.
    p[SP::InputFirSource] = 0;
    // The unit drops the connection during the store, so the write fails on the way and not before
    // it starts.
    unit(1).injectFault(devicesim::Fault::CloseConnection);
    w.ImageBtnStore_Click();
    // Checked with ASSERT, as the lines below take the last box and need one to be there.
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("FIR not updated"));
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("Store FIR to Device"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.model().FirImportPending, -1);
    EXPECT_EQ(p[SP::InputFirSource], 0);
    // A failure at the window's own unit ends the store before the linked unit is written.
    EXPECT_TRUE(unit(2).received().empty());

    // The same window is used again, with the import that stayed pending; the file is not loaded a
    // second time.
    unit(1).clearFaults();
    Devices::record(1).IsOnline = 0;  // off line: the images take it, with no error
    boxes.clear();
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Now the store went through, so the marker of the file reaches the parameter.
    EXPECT_EQ(p[SP::InputFirSource], 1);
    // Tap 99 is the last of the 100, so finding it in the image shows that the whole FIR was taken
    // over.
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0][99], ZP::ValueToTap(0.125));
}

// The output window: 512 taps at most, no FEQ files, the output's name and block in the unit.
TEST_F(FirImportWindow, OutputWindowStoresIntoTheOutput) {
    FormExternalFIRPhaseOut w(1, 2);
    // One tap more than an output FIR may have; an input window would accept the same file.
    load(w, dialogs, file("x.txt", lines(513, "0.01")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong File, max num of Taps should be 512"));
    // The open dialog of this window does not offer FEQ, but a path can still name such a file. It
    // is refused by its ending.
    load(w, dialogs, file("x.feq", "1\r\n0.5"));
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Wrong File"));
    load(w, dialogs, file("High.csv", "0.5;\r\n0.25;\r\n0.125;\r\n"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - High - Taps = 3"));
    // Unlike the input window, this one leaves the tap count label hidden after an import.
    EXPECT_TRUE(w.LabelTaps->isHidden());
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    for (int16_t d : {1, 2}) {
        SCOPED_TRACE(d);
        const std::vector<uint8_t> name = unit(d).read(838, 16);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(name.data()), 16), QByteArray("High            "));
        // Output 2 has its block at 0x3800. The three taps are 0x100000, 0x080000 and 0x040000, in
        // the order of the file.
        EXPECT_EQ(unit(d).read(0x3800, 9), (std::vector<uint8_t>{0x10, 0, 0, 0x08, 0, 0, 0x04, 0, 0}));
        // Outputs follow the two inputs in the list of names, so output 2 is entry 1 + 2 = 3.
        EXPECT_EQ(FirTaps::state().FirNames[size_t(d)][3], QStringLiteral("High"));
    }
}

// In output mode 2 the unit holds 256 taps of the output's block, beside the MIR high and low
// pass: a longer import reaches the unit and the linked unit as its first 256, their images hold
// those, and the curve is theirs between those filters, not a MIR designed again over them.
TEST_F(FirImportWindow, OutputWindowInOutputMode2StoresWhatTheUnitRuns) {
    const uint32_t modeAddress =
        uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(SP::XoverMode));
    // The mode is set both in the program's image and in the simulated unit's memory, so that the
    // two agree.
    for (int16_t d : {1, 2}) {
        DeviceImages::state().SatParams[size_t(d)][SP::XoverMode] = 2;
        unit(d).write(modeAddress, std::vector<uint8_t>{2});
        // Fills the output's whole block of 512 taps with a pattern, so a byte written past the
        // 256 allowed taps shows.
        unit(d).write(0x3800, std::vector<uint8_t>(1536, 0x11));
    }
    std::vector<double> taps(300, 0.001);
    // The largest of the first 256 taps, and so the peak of what the unit really runs.
    taps[10] = 0.5;
    // A peak search over the whole import would find this tap, so a result based on all 300 taps
    // can be told from one based on the 256 sent.
    taps[280] = -0.75;  // the largest, past what the unit holds
    QByteArray text;
    for (double t : taps) text += QByteArray::number(t) + "\r\n";
    FormExternalFIRPhaseOut w(1, 2);
    load(w, dialogs, file("Long.txt", text));
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);

    std::vector<double> runs(256);
    // Goes through the 24-bit form and back, because the unit runs the rounded value: 0.001
    // becomes 2097 / 2097152, about 0.00099993.
    for (size_t j = 0; j < runs.size(); ++j) runs[j] = ZP::TapToValue(ZP::ValueToTap(taps[j]));
    const std::vector<uint8_t> sent = ZP::encodeTaps(runs);
    std::vector<uint8_t> memory = sent;
    // The first 768 bytes are the taps sent; the other 768 must still hold the pattern written
    // above.
    memory.resize(1536, 0x11);
    for (int16_t d : {1, 2}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(unit(d).read(0x3800, 1536), memory);
        // Output 2 is entry 1 here, as this list counts the outputs from 0.
        const auto& stored = FirTaps::state().OutputFirTaps[size_t(d)][1];
        std::vector<uint8_t> imageBytes(sent.size());
        for (size_t j = 0; j < runs.size(); ++j) ZP::TapToBytes(stored[j], &imageBytes[3 * j]);
        EXPECT_EQ(imageBytes, sent);
        // Expects the response of the 256 rounded taps with the peak at 10, not at 280.
        testsupport::expectOutputFirResponse(d, 2, runs, 10);
    }
}

// Chinese texts where the window has its own.
TEST_F(FirImportWindow, ChineseMessages) {
    globals().LanguageFlag = 1;
    FormExternalFIRPhase in(1, 0);
    load(in, dialogs, file("r.txt", "0.5\r\n5"));
    FormExternalFIRPhaseOut out(1, 1);
    load(out, dialogs, file("r.txt", "0.5\r\n5"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The two windows have different texts for the same refusal: the input window joins the limits
    // with a Chinese word and the output window with "or". Each is compared literally.
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("错误的文件, 系数超出范围 (<=-4 或 >=+4)"));
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("错误的文件, 系数超出范围 (<=-4 or >=+4)"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(" 错误"));
    // The language is a program-wide setting and is switched back for the other tests.
    globals().LanguageFlag = 0;
}

// The SAT window's FIR menu and the output-mode window's FIR button open the import windows.
TEST_F(FirImportWindow, SatWindowsFirMenuOpensTheWindowOfThePageShown) {
    auto* sat = dynamic_cast<FrmEditSat*>(openWindow(1));
    ASSERT_NE(sat, nullptr);
    struct Case {
        int16_t menuButton;
        int16_t output;
        const char* window;
    };
    // Menu buttons 0 and 1 stand for the two inputs. Button 2 goes with output 2, which must open
    // the output window.
    const Case cases[] = {{0, 0, "FormExternalFIRPhase"}, {1, 0, "FormExternalFIRPhase"}, {2, 2, "FormExternalFIRPhaseOut"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuButton);
        auto& s = ServiceWindows::state();
        s.FirMenuSelector = c.menuButton;
        s.FirInputSet = c.menuButton < 2 ? c.menuButton : 0;
        s.FirOutputChannel = c.output;
        // The same numbering as in FirNames: inputs use their own number, outputs 1 + output. A
        // different name for each case shows that the window was opened for the right FIR.
        const size_t nameSlot = c.output ? size_t(1 + c.output) : size_t(c.menuButton);
        FirTaps::state().FirNames[1][nameSlot] = QStringLiteral("N") + QString::number(nameSlot);
        QString seen;
        // The menu call below runs the import window as a modal dialog and returns only when it
        // closes. The timer is therefore set beforehand; it fires inside the dialog's event loop,
        // notes the window and closes it.
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            // With no dialog open the text stays empty and the comparison below fails, instead of
            // the test waiting for a window.
            if (!modal) return;
            seen = modal->objectName() + " " + modal->windowTitle();
            modal->close();
        });
        sat->FirMenuItemSelected(1);
        EXPECT_EQ(seen, QString::fromLatin1(c.window) + " Current FIR - N" + QString::number(nameSlot));
    }
    EXPECT_TRUE(boxes.shown().empty()) << "no out-of-memory notice";
}

// The response shown: a pure delay loses its latency in the views without it.
TEST_F(FirImportWindow, ImportedPureDelayHasFlatViewsWithoutItsLatency) {
    FormExternalFIRPhase w(1, 0);
    // 100 zeros in front of a single 1 put the peak at tap 100, a delay of 100 samples.
    QByteArray text = lines(100, "0");
    text += "1\r\n";
    load(w, dialogs, file("Delay.txt", text));
    const FirImportModel& m = w.model();
    // The latency is the position of the largest tap times the length of one tap as the program
    // counts it.
    EXPECT_NEAR(m.FirLatencyMs, 100 * kMsPerTap, 1e-12);
    ASSERT_EQ(m.FirShown.magnitudeDb.size(), size_t(editor::graphs::kGridPoints));
    double magnitude = 0, phase = 0;
    for (size_t i = 0; i < m.FirShown.magnitudeDb.size(); ++i) {
        // The largest deviation from 0 dB over the whole grid; one bad point is enough to fail.
        magnitude = std::max(magnitude, std::fabs(m.FirShown.magnitudeDb[i]));
        phase = std::max(phase, std::fabs(m.PhaseCurves.wrappedNoLatency[i]));
    }
    EXPECT_LT(magnitude, 1e-9) << "a delay passes every frequency whole";
    EXPECT_LT(phase, 1e-6);
    // The group delay is worked out from the phase at 48 samples a millisecond, 2.0833 ms, and not
    // from the tap length constant.
    EXPECT_NEAR(m.GroupDelay.delayMs[3000], 100.0 / 48, 1e-6);
}

// ---- the graph and the controls of its view ----

namespace {

// Types the way a user does, so that each character passes the window's key handling; setText()
// would go round it. Return at the end makes the window take the value.
void typeIntoThreshold(FormExternalFIRPhase& w, const QString& text) {
    w.TextThrPhase->setFocus();
    w.TextThrPhase->selectAll();
    QTest::keyClick(w.TextThrPhase, Qt::Key_Backspace);
    QTest::keyClicks(w.TextThrPhase, text);
    QTest::keyClick(w.TextThrPhase, Qt::Key_Return);
}

// Builds the event by hand to control both button fields. A move changes no button but has the
// left one held; a release names the left one as changed and has none held.
void mouseOnThreshold(FormExternalFIRPhase& w, QEvent::Type type, int yPixels) {
    QMouseEvent event(type, QPointF(10, yPixels), w.TextThrPhase->mapToGlobal(QPointF(10, yPixels)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.TextThrPhase, &event);
}

}  // namespace

TEST_F(FirImportWindow, ViewButtonsShowTheirFrames) {
    FormExternalFIRPhase w(1, 0);
    EXPECT_EQ(w.view.ModeView, 0);
    EXPECT_EQ(w.view.ScaleX, 1);
    EXPECT_EQ(w.view.ZoomY, 2);
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("-80"));
    // The cases run in this order on one window, each starting from the view the one before has
    // left. "unwrapped" names no view button and needs the phase view to be on.
    struct Case { const char* name; std::function<void()> act; std::array<bool, 5> shown; int16_t mode; };
    // FrameThrPhase, FrameScaleX, FrameModePhase, FrameModeLatency, FrameZoomY
    const Case cases[] = {
        {"group delay", [&] { QTest::mouseClick(w.OptionGraph[2], Qt::LeftButton); }, {true, false, false, false, false}, 2},
        {"magnitude", [&] { QTest::mouseClick(w.OptionGraph[0], Qt::LeftButton); }, {false, false, false, false, false}, 0},
        {"phase", [&] { QTest::mouseClick(w.OptionGraph[1], Qt::LeftButton); }, {true, true, true, true, false}, 1},
        {"unwrapped", [&] {
             w.ComboModePhase->setCurrentIndex(1);
             // The choice is taken over by the click handler, so the test calls it after setting
             // the index.
             w.ComboModePhase_Click();
         }, {true, true, true, true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(w.view.ModeView, c.mode);
        const std::array<QWidget*, 5> frames{w.FrameThrPhase, w.FrameScaleX, w.FrameModePhase, w.FrameModeLatency, w.FrameZoomY};
        // The window is not shown here, so isVisible() would be false for each frame; isHidden()
        // reports what the window itself has set.
        for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(!frames[k]->isHidden(), c.shown[k]) << frames[k]->objectName().toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.LabelUnit[size_t(i)]->palette().color(QPalette::WindowText),
                      i == c.mode ? QColor(0xFF, 0x7F, 0x27) : QColor(0xC0, 0xC0, 0xC0)) << i;
    }
    EXPECT_EQ(w.LblAmpGraph[0]->text(), QStringLiteral("+10K")) << "the labels follow the view";
    EXPECT_EQ(w.LblAmpGraph[10]->text(), QStringLiteral("+10K"));

    // The range box takes a typed text but chooses nothing by it.
    w.ComboZoomY->lineEdit()->setText(QStringLiteral("-7 to 7"));
    // Return in an editable box could add the typed text as a new entry, so both the number of
    // entries and the chosen range are checked.
    QTest::keyClick(w.ComboZoomY->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.ComboZoomY->count(), 3);
    EXPECT_EQ(w.view.ZoomY, 2);
    w.ComboZoomY->setCurrentIndex(0);
    w.ComboZoomY_Click();
    EXPECT_EQ(w.LblAmpGraph[0]->text(), QStringLiteral("+100"));
    EXPECT_EQ(w.graph().PhaseOffset, 200);

    // While the window fills its own controls, a choice changes nothing.
    {
        // The braces bound the time the flag is held. The controls do change inside them, but
        // their handlers must leave the view as it was.
        platform::FlagScope filling(globals().SuppressControlEvents, -1);
        w.OptionGraph_Click(0);
        w.ComboScaleX->setCurrentIndex(0);
        w.ComboScaleX_Click();
        w.CheckModeLatency->setChecked(true);
        w.CheckModeLatency_Click();
    }
    EXPECT_EQ(w.view.ModeView, 1);
    EXPECT_EQ(w.view.ScaleX, 1);
    EXPECT_EQ(w.view.RemoveLatency, 0);
    // The caption is still that of the range chosen before, so the grid was not drawn again
    // either.
    EXPECT_EQ(w.LblAmpGraph[0]->text(), QStringLiteral("+100")) << "no repaint";
}

TEST_F(FirImportWindow, TypedThresholdsAreHeldToTheRangeAndWholeDecibels) {
    FormExternalFIRPhase w(1, 0);
    QTest::mouseClick(w.OptionGraph[1], Qt::LeftButton);
    struct Case { const char* typed; const char* shown; int slider; };
    // The slider counts decibels down from -40, so -55 is 15 and -80 is 40. Values outside -80 to
    // -40 go to the nearer end, and a half goes to the lower whole: -55.5 becomes -56.
    for (const Case& c : {Case{"-35", "-40", 0}, Case{"-95", "-80", 40}, Case{"-55", "-55", 15}, Case{"-55.5", "-56", 16}}) {
        SCOPED_TRACE(c.typed);
        typeIntoThreshold(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(w.TextThrPhase->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w.SliderThrPhase->value(), c.slider);
        EXPECT_EQ(w.PhaseThreshold, QString::fromLatin1(c.shown).toDouble());
    }
    EXPECT_TRUE(boxes.shown().empty());

    // A letter is refused and "?" typed instead; a text that is no number is refused at Enter.
    QTest::keyClick(w.TextThrPhase, Qt::Key_A);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("  Incorrect value"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(w.TextThrPhase->text().endsWith('?'));
    // Each of these characters may stand in a number, so typing them raises nothing. Only the
    // check at Return finds that the whole is no number, and marks it with "?".
    typeIntoThreshold(w, QStringLiteral("--5"));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("--5?"));
    // -56 comes from the last accepted entry above; a refused text moves neither the threshold nor
    // the slider.
    EXPECT_EQ(w.PhaseThreshold, -56) << "the threshold stays";
    EXPECT_EQ(w.SliderThrPhase->value(), 16);

    // On a system writing decimals with a comma, "." types ",".
    platform::Locale::state().DecimalCommaFlag = -1;
    w.TextThrPhase->clear();
    QTest::keyClicks(w.TextThrPhase, QStringLiteral("-60.5"));
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("-60,5"));
    QTest::keyClick(w.TextThrPhase, Qt::Key_Return);
    // -60.5 gives -61 as well, so halves go down and not to the nearest even number.
    EXPECT_EQ(w.PhaseThreshold, -61);
    platform::Locale::reset();
}

// Ten moves upwards raise the threshold 10 dB, one a move, however far the pointer went; it stops
// at -40 dB. The graph follows at every step.
TEST_F(FirImportWindow, DraggingTheThresholdMovesItOneDecibelAMove) {
    // The output window is driven through a pointer to the input window's class, so the same steps
    // check both.
    for (bool output : {false, true}) {
        SCOPED_TRACE(output ? "output" : "input");
        std::unique_ptr<FormExternalFIRPhase> w = output ? std::make_unique<FormExternalFIRPhaseOut>(1, 1)
                                                         : std::make_unique<FormExternalFIRPhase>(1, 0);
        // The threshold field belongs to the phase and group-delay views; in the magnitude view
        // its frame is hidden.
        QTest::mouseClick(w->OptionGraph[2], Qt::LeftButton);
        mouseOnThreshold(*w, QEvent::MouseButtonPress, 300);
        for (int k = 1; k <= 10; ++k) {
            // Each move goes 50 pixels up, but only its direction counts: the threshold rises by 1
            // dB.
            mouseOnThreshold(*w, QEvent::MouseMove, 300 - 50 * k);
            EXPECT_EQ(w->PhaseThreshold, -80 + k);
            EXPECT_EQ(w->TextThrPhase->text(), QString::number(-80 + k));
        }
        // From -70 dB 30 of these moves reach -40. The other five are held there, although the
        // pointer keeps going up.
        for (int k = 0; k < 35; ++k) mouseOnThreshold(*w, QEvent::MouseMove, -300 - k);
        EXPECT_EQ(w->PhaseThreshold, -40);
        EXPECT_EQ(w->SliderThrPhase->value(), 0);
        mouseOnThreshold(*w, QEvent::MouseMove, 400);
        // The five held moves were not saved up: the first move down takes effect at once.
        EXPECT_EQ(w->PhaseThreshold, -41) << "down again";
        mouseOnThreshold(*w, QEvent::MouseButtonRelease, 400);
        mouseOnThreshold(*w, QEvent::MouseMove, 500);
        EXPECT_EQ(w->PhaseThreshold, -41) << "released: moves change nothing";
        // The drag is noted both in the shared edit state and in the window; the release has to
        // clear both.
        EXPECT_EQ(EditState::state().DragActive, 0);
        EXPECT_EQ(w->ThrDragActive, 0);
    }
}

// The curve is painted where the model puts it; holding a button on the graph reads out the value
// under the pointer until it is released.
TEST_F(FirImportWindow, GraphShowsTheCurveAndReadsOutUnderThePointer) {
    FormExternalFIRPhase w(1, 0);
    QByteArray text = lines(100, "0");
    text += "0.5\r\n";  // -6 dB flat, 100 taps of delay
    load(w, dialogs, file("Half.txt", text));
    // A reference, not a copy: after the change of view further down it gives the group-delay
    // scale of the same graph.
    const auto& scale = w.graph().scales;
    const QImage image = w.Picture1->grab().toImage();
    const double level = 20 * std::log10(0.5);
    for (double hz : {1000.0, 1100.0}) {
        SCOPED_TRACE(hz);
        // Twips become pixels by dividing by 15. The level is -6.02 dB, at y = 1249 twips or pixel
        // row 83.
        const QPoint onCurve(int(scale.x(hz) / 15), int(scale.yMagnitude(level) / 15));
        bool red = false;
        // One row above and below is allowed for, since the model and the painter may round
        // differently.
        for (int dy = -1; dy <= 1; ++dy) red = red || image.pixelColor(onCurve + QPoint(0, dy)) == QColor(255, 0, 0);
        EXPECT_TRUE(red) << "the magnitude curve";
    }
    // 40 pixels below the curve and off the grid lines there must be plain background, so the red
    // found above is the curve and not a filled area.
    EXPECT_EQ(image.pixelColor(int(scale.x(1100) / 15), int(scale.yMagnitude(level) / 15) + 40), QColor(0, 0, 0));

    // Pixel (420, 192) is 6300 x 2880 twips, the middle of the picture: -40 dB here and 4 ms in
    // the group-delay view.
    QTest::mousePress(w.Picture1, Qt::LeftButton, {}, QPoint(420, 192));
    EXPECT_FALSE(w.LblFreqGain->isHidden());
    EXPECT_EQ(w.LblFreqGain->text(), QStringLiteral("-40dB; 632.5Hz"));
    QTest::mouseClick(w.OptionGraph[2], Qt::LeftButton);
    QTest::mousePress(w.Picture1, Qt::LeftButton, {}, QPoint(420, 192));
    EXPECT_EQ(w.LblFreqGain->text(), QStringLiteral("4ms; 632.5Hz"));
    QTest::mouseRelease(w.Picture1, Qt::LeftButton, {}, QPoint(420, 192));
    EXPECT_TRUE(w.LblFreqGain->isHidden());
    EXPECT_EQ(w.CursorActive, 0);

    // The group delay of the delay: 100 samples, 2.083 ms, one flat line.
    const double y = scale.yGroupDelay(100.0 / 48);
    ASSERT_FALSE(w.graph().curves.empty());
    // 2.083 ms lies 1.917 ms below the middle value of 4: 2880 + 1.917 x 480 = 3800 twips.
    EXPECT_NEAR(w.graph().curves.front().points[500][1], y, 0.01);
}

// A 1024-tap store counts its progress against 13 steps; over USB the taps go in 48-byte blocks.
TEST_F(FirImportWindow, UsbUnitTakesTheTapsIn48ByteBlocks) {
    devicesim::SimDevice& usbUnit = addUsbUnit(4, 0);
    FormExternalFIRPhase w(4, 0);
    QByteArray text;
    // Tap 3 is clearly the largest; the others repeat small values, so a block sent to the wrong
    // address would change the memory read back.
    for (int i = 0; i < 1024; ++i) text += QByteArray::number(i == 3 ? 0.5 : (i % 7) * 0.001) + "\r\n";
    load(w, dialogs, file("Usb.txt", text));
    int maximum = 0, steps = 0;
    // Keeps the last value and maximum signalled during the store. They have to be caught as it
    // runs, because the window closes at its end.
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        maximum = w.ProgressBar1->maximum();
        steps = value;
    });
    // Drops the frames received so far, so that only the store's own are counted.
    usbUnit.clearReceived();
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(maximum, 13);
    EXPECT_EQ(steps, 2);
    std::vector<devicesim::Frame> taps;
    for (const auto& f : usbUnit.received())
        if (f.command == 23 && f.blockAddress >= 0x1000 && f.blockAddress < 0x2000) taps.push_back(f);
    // 1024 taps x 3 bytes = 3072 bytes, and 3072 / 48 = 64 frames.
    ASSERT_EQ(taps.size(), 64u);
    for (size_t k = 0; k < taps.size(); ++k) {
        EXPECT_TRUE(taps[k].serial);
        // The frames must come in rising order without a gap or repeat; the last one starts at
        // 0x1000 + 48 x 63 = 0x1BD0.
        EXPECT_EQ(taps[k].blockAddress, 0x1000 + 48 * k);
        EXPECT_EQ(taps[k].data.size(), 48u);
    }
    EXPECT_EQ(usbUnit.read(0x1000, 3072), w.model().FirTapBytes);
    // Tap 3 starts at byte 3 x 3 = 9 of the block, inside the first frame.
    EXPECT_EQ(usbUnit.read(0x1000 + 9, 3), (std::vector<uint8_t>{0x10, 0, 0})) << "tap 3, 0.5";
}
