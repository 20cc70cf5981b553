// The FIR import windows against simulated units: loading files of every kind, what each refusal
// says and keeps, and the store into the unit and its linked units.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/editwindow/EditState.h"
#include "editor/firimport/FormExternalFIRPhase.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/sat/EditSatServices.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SafFile.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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
        for (auto [slot, kind] : {std::pair<int16_t, uint8_t>{1, 0}, {2, 0}, {3, 1}}) addUnit(slot, kind);
        for (int16_t slot = 1; slot <= 3; ++slot) {
            DeviceImages::state().SatInfoBlocks[size_t(slot)][common::Info::LinkGroups] = 0x01;
            DeviceImages::state().SubInfoBlocks[size_t(slot)][common::Info::LinkGroups] = 0x01;
        }
        EditState::state().CurrentDevice = 1;
        FirTaps::state().FirNames[1][1] = QStringLiteral("Held");
    }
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
        dialogs.chooseNext(path);
        QTest::mouseClick(w.ImageBtn[0], Qt::LeftButton);
    }

    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
};

}  // namespace

TEST_F(FirImportWindow, OpensOnTheHeldFirAndClosesWithoutAQuestion) {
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
    EXPECT_EQ(in.model().FirImportPending, 0);
}

TEST_F(FirImportWindow, ImportedTextIsShownAndStoredIntoTheUnitAndItsLinks) {
    FormExternalFIRPhase w(1, 0);
    QByteArray text = lines(511, "0.001");
    text.prepend("-1.0\r\n");  // 512 taps, the largest the first
    load(w, dialogs, file("Room.txt", text));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - Room - Taps = 512"));
    EXPECT_EQ(w.LabelTaps->text(), QStringLiteral("Filter FIR with 512 taps."));
    EXPECT_EQ(w.LabelNameFir->text(), QStringLiteral("Room"));
    EXPECT_FALSE(w.ImageBtnStore->isHidden());
    const auto& bytes = w.model().FirTapBytes;
    ASSERT_EQ(bytes.size(), 3072u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{0xE0, 0, 0, 0x00, 0x08, 0x31}));
    EXPECT_EQ(std::count(bytes.begin() + 3 * 512, bytes.end(), 0), 3 * 512);

    // Pending: the store button blinks.
    w.Timer1_Timer();
    EXPECT_TRUE(w.storeBlinkOn());
    w.Timer1_Timer();
    EXPECT_FALSE(w.storeBlinkOn());

    QTest::mouseClick(w.ImageBtnStore, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.model().FirImportPending, 0);
    for (int16_t d : {1, 2}) {
        SCOPED_TRACE(d);
        const std::vector<uint8_t> name = unit(d).read(675, 16);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(name.data()), 16), QByteArray("Room            "));
        EXPECT_EQ(unit(d).read(707, 1), std::vector<uint8_t>{2});
        EXPECT_EQ(unit(d).read(709, 1), std::vector<uint8_t>{0});
        EXPECT_EQ(unit(d).read(0x1000, 3072), bytes);
        EXPECT_EQ(DeviceImages::state().SatParams[size_t(d)][SP::InputFirFlag], 1);
    }
    EXPECT_TRUE(unit(3).received().empty()) << "a SUB";
}

// Closing while an import waits asks first; No keeps the window, Yes closes it with nothing sent.
TEST_F(FirImportWindow, ClosingAPendingImportAsksFirst) {
    FormExternalFIRPhase w(1, 0);
    w.show();
    load(w, dialogs, file("Room.txt", "0.5\r\n"));
    boxes.answerNext(platform::Answer::No);
    w.reject();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("               Are you sure ? "));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Exit - FIR not imported"));
    EXPECT_TRUE(w.isVisible());
    boxes.answerNext(platform::Answer::Yes);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(unit(1).received().empty());
}

// Every refusal with its message; the FIR read before stays pending, whole.
TEST_F(FirImportWindow, RefusedFilesSayWhyAndKeepThePendingFir) {
    for (bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
        platform::Locale::state().DecimalCommaFlag = comma ? -1 : 0;
        FormExternalFIRPhase w(1, 0);
        load(w, dialogs, file("Good.txt", "0,5\r\n0.25\r\n"));
        ASSERT_EQ(w.model().FirImportPending, -1);
        const FirImportModel before = w.model();
        struct Case {
            const char* name;
            QByteArray bytes;
            const char* message;
        };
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
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - Good - Taps = 2"));
    }
    platform::Locale::state().DecimalCommaFlag = 0;
}

// A delay-first file sends its delay, at most 513, as the peak position; the long name is cut.
TEST_F(FirImportWindow, FeqDelayTravelsAsThePeakPosition) {
    FormExternalFIRPhase w(1, 1);
    load(w, dialogs, file("A very long file name.feq", "600\r\n0.5\r\n0.25"));
    EXPECT_EQ(w.model().ImportedFirName, QStringLiteral("A very long f   "));
    EXPECT_EQ(w.model().FeqDelay, 513);
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const auto& p = DeviceImages::state().SatParams[1];
    EXPECT_EQ(p[SP::InputFirValue], 2);
    EXPECT_EQ(p[SP::InputFirValue + 1], 1);
    EXPECT_EQ(unit(1).read(0x2000, 6), (std::vector<uint8_t>{0x10, 0, 0, 0x08, 0, 0}));
}

// A unit that does not take the FIR: the window stays open with the import pending, and the
// room-EQ program's marker of the packed file is not set.
TEST_F(FirImportWindow, FailedStoreKeepsTheImportPending) {
    std::vector<int32_t> taps(100, FirTaps::ValueToTap(0.125));
    const auto saf = SafFile::BuildSafBytes('A', taps);
    ASSERT_TRUE(saf.has_value());
    FormExternalFIRPhase w(1, 0);
    load(w, dialogs, file("Zaz.saf", QByteArray(reinterpret_cast<const char*>(saf->data()), qsizetype(saf->size()))));
    ASSERT_EQ(w.model().ImportedFirTapCount, 100);
    auto& p = DeviceImages::state().SatParams[1];
    p[SP::InputFirSource] = 0;
    unit(1).injectFault(devicesim::Fault::CloseConnection);
    w.ImageBtnStore_Click();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("FIR not updated"));
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("Store FIR to Device"));
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.model().FirImportPending, -1);
    EXPECT_EQ(p[SP::InputFirSource], 0);
    EXPECT_TRUE(unit(2).received().empty());

    unit(1).clearFaults();
    Devices::record(1).IsOnline = 0;  // off line: the images take it, with no error
    boxes.clear();
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(p[SP::InputFirSource], 1);
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0][99], FirTaps::ValueToTap(0.125));
}

// The output window: 512 taps at most, no FEQ files, the output's name and block in the unit.
TEST_F(FirImportWindow, OutputWindowStoresIntoTheOutput) {
    FormExternalFIRPhaseOut w(1, 2);
    load(w, dialogs, file("x.txt", lines(513, "0.01")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong File, max num of Taps should be 512"));
    load(w, dialogs, file("x.feq", "1\r\n0.5"));
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Wrong File"));
    load(w, dialogs, file("High.csv", "0.5;\r\n0.25;\r\n0.125;\r\n"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Imported FIR - High - Taps = 3"));
    EXPECT_TRUE(w.LabelTaps->isHidden());
    w.ImageBtnStore_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    for (int16_t d : {1, 2}) {
        SCOPED_TRACE(d);
        const std::vector<uint8_t> name = unit(d).read(838, 16);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(name.data()), 16), QByteArray("High            "));
        EXPECT_EQ(unit(d).read(0x3800, 9), (std::vector<uint8_t>{0x10, 0, 0, 0x08, 0, 0, 0x04, 0, 0}));
        EXPECT_EQ(FirTaps::state().FirNames[size_t(d)][3], QStringLiteral("High"));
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
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("错误的文件, 系数超出范围 (<=-4 或 >=+4)"));
    EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8("错误的文件, 系数超出范围 (<=-4 or >=+4)"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(" 错误"));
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
    const Case cases[] = {{0, 0, "FormExternalFIRPhase"}, {1, 0, "FormExternalFIRPhase"}, {2, 2, "FormExternalFIRPhaseOut"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuButton);
        auto& s = EditSatServices::state();
        s.FirMenuSelector = c.menuButton;
        s.FirInputSet = c.menuButton < 2 ? c.menuButton : 0;
        s.FirOutputChannel = c.output;
        const size_t nameSlot = c.output ? size_t(1 + c.output) : size_t(c.menuButton);
        FirTaps::state().FirNames[1][nameSlot] = QStringLiteral("N") + QString::number(nameSlot);
        QString seen;
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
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
    QByteArray text = lines(100, "0");
    text += "1\r\n";
    load(w, dialogs, file("Delay.txt", text));
    const FirImportModel& m = w.model();
    EXPECT_NEAR(m.FirLatencyMs, 100 * kMsPerTap, 1e-12);
    ASSERT_EQ(m.FirShown.magnitudeDb.size(), size_t(editor::graphs::kGridPoints));
    double magnitude = 0, phase = 0;
    for (size_t i = 0; i < m.FirShown.magnitudeDb.size(); ++i) {
        magnitude = std::max(magnitude, std::fabs(m.FirShown.magnitudeDb[i]));
        phase = std::max(phase, std::fabs(m.PhaseCurves.wrappedNoLatency[i]));
    }
    EXPECT_LT(magnitude, 1e-9) << "a delay passes every frequency whole";
    EXPECT_LT(phase, 1e-6);
    EXPECT_NEAR(m.GroupDelay.delayMs[3000], 100.0 / 48, 1e-6);
}
