// A unit is the truth: values a unit reports beyond what its controls offer, set on the unit's own
// side, are taken by the automatic update and by a connect in both modes, shown at the control's end
// without being changed, given back to the unit by a load, and found again after the exit and the
// next start.
#include "tests/mainwindow/MainWindowHarness.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/services/ModProject.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace mainwindowtest {
namespace {

using namespace editor;
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;
namespace Info = common::Info;

constexpr int16_t kSatSlot = 1, kSubSlot = 2;

enum class Block { Info, Params };

struct ReadBackCase {
    const char* what;
    int16_t slot;
    Block block;
    std::vector<std::pair<int, uint8_t>> bytes;  // info byte or parameter record position, value
    int16_t page;                                // the edit window's page that shows it
    // What the page shows of it, and what it shows at the control's end.
    std::function<QString(QWidget*)> shown;
    QString atTheEnd;
};

FrmEditSat* sat(QWidget* w) { return qobject_cast<FrmEditSat*>(w); }
FrmEditSub* sub(QWidget* w) { return qobject_cast<FrmEditSub*>(w); }
QString number(int v) { return QString::number(v); }
// A slider's place relative to its travel: "end" at its lowest position (the highest code).
QString sliderPlace(const QSlider* s) { return s->value() == s->minimum() ? "end" : number(s->value()); }

const ReadBackCase kCases[] = {
    {"SUB output delay 45 ms", kSubSlot, Block::Params, {{Sub::OutputDelay, 0}, {Sub::OutputDelay + 1, 45}}, 1,
     [](QWidget* w) { return number(sub(w)->UpDownDlyA[1]->UpDownVal); }, "40"},
    {"SAT output delay 41 ms and 50 fine steps", kSatSlot, Block::Params,
     {{Sat::delayBytes(1)[0], 0}, {Sat::delayBytes(1)[1], 41}, {Sat::delayBytes(1)[2], 50}}, 1,
     [](QWidget* w) { return number(sat(w)->UpDownDlyA[1]->UpDownVal) + "/" + number(sat(w)->UpDownDlyF[1]->UpDownVal); },
     "40/47"},
    {"SUB compressor knee 101", kSubSlot, Block::Params, {{Sub::InputCompKnee, 101}}, 0,
     [](QWidget* w) { return sliderPlace(sub(w)->SliderCmp[2]); }, "end"},
    {"SUB gate threshold 7", kSubSlot, Block::Params, {{Sub::GateThreshold, 7}}, 0,
     [](QWidget* w) { return sliderPlace(sub(w)->SliderNG[0]); }, "end"},
    {"SAT noise level 45", kSatSlot, Block::Info, {{Info::NoiseLevel, 45}}, 0,
     [](QWidget* w) { return number(sat(w)->UpDownNoiseLev->UpDownVal); }, "40"},
    {"SUB noise level 45", kSubSlot, Block::Info, {{Info::NoiseLevel, 45}}, 0,
     [](QWidget* w) { return number(sub(w)->UpDownNoiseLev->UpDownVal); }, "40"},
    {"SUB high pass 10 Hz", kSubSlot, Block::Params,
     {{Sub::InputHighPassType, 2}, {Sub::InputHighPassFreqHigh, 0}, {Sub::InputHighPassFreqLow, 10}}, 0,
     [](QWidget* w) { return sub(w)->TextHpLpF[2]->text(); }, "20"},
    {"SAT input gain 200", kSatSlot, Block::Params, {{Sat::InputGain, 200}}, 0,
     [](QWidget* w) { return sat(w)->TextInGain[0]->text(); }, "12"},
};

class UnitReadBack : public MainWindowSim, public testing::WithParamInterface<ReadBackCase> {
protected:
    void SetUp() override {
        MainWindowSim::SetUp();
        ModProject::settings().programFolder = folder.path();
        units[kSatSlot] = &addOfflineDevice(kSatSlot, 4, "127.0.0.2");
        units[kSubSlot] = &addOfflineDevice(kSubSlot, 1, "127.0.0.3");
        for (int16_t slot : {kSatSlot, kSubSlot}) {
            // No panel lock: the window takes the values from the update.
            const uint8_t clear[] = {0};
            for (uint32_t at : {218u, 219u}) unit(slot).write(at, clear);
            ASSERT_EQ(connect(slot, true), -1) << slot;
        }
        boxes.clear();
    }
    void TearDown() override {
        EditState::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowSim::TearDown();
    }
    devicesim::SimDevice& unit(int16_t slot) { return *units[size_t(slot)]; }

    // The case's bytes set on the unit's own panel, as a change the next status reply reports.
    void setOnTheUnit(const ReadBackCase& c) {
        if (c.block == Block::Info) {
            for (auto [at, value] : c.bytes) unit(c.slot).frontPanelWrite(uint32_t(at), std::vector<uint8_t>{value}, 0x02);
            return;
        }
        if (c.slot == kSubSlot) {
            for (auto [at, value] : c.bytes)
                unit(c.slot).frontPanelWrite(uint32_t(common::kSubParamsAddress + at), std::vector<uint8_t>{value}, 0x02);
            return;
        }
        common::SatParamBytes record = satRecordOnTheUnit();
        for (auto [at, value] : c.bytes) record[size_t(at)] = value;
        const common::SatParamBytes device = common::satParamsRecordToDevice(record);
        unit(c.slot).frontPanelWrite(common::kSatParamsAddress, device, 0x02);
    }
    common::SatParamBytes satRecordOnTheUnit() {
        const std::vector<uint8_t> bytes = unit(kSatSlot).read(common::kSatParamsAddress, common::kSatParamsSize);
        common::SatParamBytes device{};
        std::copy(bytes.begin(), bytes.end(), device.begin());
        return common::satParamsDeviceToRecord(device);
    }
    // What the unit holds of the case's bytes.
    uint8_t onTheUnit(const ReadBackCase& c, int at) {
        if (c.block == Block::Info) return unit(c.slot).read(uint32_t(at), 1)[0];
        if (c.slot == kSubSlot) return unit(c.slot).read(uint32_t(common::kSubParamsAddress + at), 1)[0];
        return satRecordOnTheUnit()[size_t(at)];
    }
    // What the editor holds of them.
    static uint8_t inTheEditor(const ReadBackCase& c, int at) {
        const auto& images = DeviceImages::state();
        if (c.block == Block::Info)
            return c.slot == kSubSlot ? images.SubInfoBlocks[size_t(c.slot)][size_t(at)]
                                      : images.SatInfoBlocks[size_t(c.slot)][size_t(at)];
        return c.slot == kSubSlot ? images.SubParams[size_t(c.slot)][size_t(at)]
                                  : images.SatParams[size_t(c.slot)][size_t(at)];
    }
    void expectHeld(const ReadBackCase& c, const char* where) {
        for (auto [at, value] : c.bytes) {
            EXPECT_EQ(int(inTheEditor(c, at)), int(value)) << where << ", the editor's byte " << at;
            EXPECT_EQ(int(onTheUnit(c, at)), int(value)) << where << ", the unit's byte " << at;
        }
    }
    QWidget* openOn(int16_t slot, int16_t page) {
        EditWindows::OpenEditWindow(slot);
        QWidget* w = EditState::windowOf(slot);
        if (auto* s = sat(w)) s->SetPageTab(slot, page);
        else if (auto* u = sub(w)) u->SetPageTab(slot, page);
        return w;
    }
    // Off line with its channel closed, as after the program started, then connected again.
    int16_t reconnect(int16_t slot, bool readMode) {
        Devices::record(slot).IsOnline = 0;
        tcp().close(slot);
        return connect(slot, readMode);
    }

    QTemporaryDir folder;
    std::array<devicesim::SimDevice*, 3> units{};
};

TEST_P(UnitReadBack, IsTakenShownAtTheControlsEndAndGivenBackUnchanged) {
    const ReadBackCase& c = GetParam();
    QWidget* window = openOn(c.slot, c.page);
    ASSERT_NE(window, nullptr);
    const QString before = c.shown(window);

    // The automatic update takes it, and the page shows it at the control's end.
    setOnTheUnit(c);
    ModVuMeter::PollDevices();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    expectHeld(c, "after the automatic update");
    EXPECT_EQ(c.shown(window), c.atTheEnd) << "shown before: " << before.toStdString();
    for (int16_t page : {0, 1, 0}) openOn(c.slot, page);
    EXPECT_EQ(c.shown(openOn(c.slot, c.page)), c.atTheEnd);
    expectHeld(c, "after paging");

    // A connect in read mode takes it again; one in load mode gives the unit what it held.
    ASSERT_EQ(reconnect(c.slot, true), -1) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    expectHeld(c, "after a read-mode connect");
    unit(c.slot).clearReceived();
    ASSERT_EQ(reconnect(c.slot, false), -1) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    bool written = false;
    for (const auto& f : unit(c.slot).received()) written = written || f.command == 23;
    EXPECT_TRUE(written) << "the load wrote the editor's images";
    expectHeld(c, "after a load-mode connect");

    // The exit keeps the unit and its values; the next start brings its tile back with them.
    if (QWidget* w = EditState::windowOf(c.slot)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString name = Devices::record(c.slot).Name;
    ASSERT_TRUE(ModProject::SaveTempProject());
    for (int16_t slot : {kSatSlot, kSubSlot}) {
        Devices::record(slot) = DeviceRecord{};
        DeviceImages::state().SatParams[size_t(slot)] = {};
        DeviceImages::state().SubParams[size_t(slot)] = {};
        DeviceImages::state().SatInfoBlocks[size_t(slot)] = {};
        DeviceImages::state().SubInfoBlocks[size_t(slot)] = {};
    }
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(Devices::record(c.slot).InUse, -1) << "the tile is back";
    EXPECT_EQ(Devices::record(c.slot).Name, name);
    for (auto [at, value] : c.bytes) EXPECT_EQ(int(inTheEditor(c, at)), int(value)) << "after the start, byte " << at;
}

// A unit holding a crossover type the editor does not save (type 13, never offered) makes Save
// Project and Save Program write nothing and say so, in both languages: the unit, what it holds,
// and the page and control where the user sets it. Following that lets both save.
TEST_F(UnitReadBack, ASaveSaysWhereToSetWhatTheUnitHoldsAndWritesNothing) {
    testsupport::ScriptedFileDialogs dialogs;
    ReadBackCase type13{"SAT output 1 low-pass type 13", kSatSlot, Block::Params, {{Sat::OutputLowPassType, 13}}, 1, {}, {}};
    setOnTheUnit(type13);
    ModVuMeter::PollDevices();
    expectHeld(type13, "after the automatic update");

    // What a save must leave as it was: a project and a program saved before.
    const QString project = QDir(folder.path()).filePath("Project/hall.prj");
    const QString program =
        QDir(folder.path()).filePath("hall" + SatProgramFile::ModelExtension(Devices::record(kSatSlot).Kind));
    QDir(folder.path()).mkpath("Project");
    const QByteArray before("saved before");
    for (const QString& path : {project, program}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const QString unitName = Devices::record(kSatSlot).Name.trimmed() + " (127.0.0.2)";
    struct Said {
        int16_t language;
        QString project, program;
    };
    const Said said[] = {
        {0,
         "The project is not saved: " + unitName +
             " holds type 13 as its output 1 low-pass type, which the editor does not save: choose a type on its LOW page.",
         "The program is not saved: " + unitName +
             " holds type 13 as its output 1 low-pass type, which the editor does not save: choose a type on its LOW page."},
        {1,
         QString::fromUtf8("项目没有保存: ") + unitName +
             QString::fromUtf8(" 的 output 1 low-pass type 为 type 13, 编辑器不保存该值: 请在其 LOW 页上选择类型。"),
         QString::fromUtf8("程序没有保存: ") + unitName +
             QString::fromUtf8(" 的 output 1 low-pass type 为 type 13, 编辑器不保存该值: 请在其 LOW 页上选择类型。")},
    };
    FrmEditSat* window = sat(openOn(kSatSlot, 1));
    ASSERT_NE(window, nullptr);
    for (const Said& s : said) {
        SCOPED_TRACE(s.language);
        globals().LanguageFlag = s.language;
        boxes.clear();
        dialogs.chooseNext(project);
        main->ImageButton_Click(0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, s.project);
        boxes.clear();
        dialogs.chooseNext(program);
        QTest::mouseClick(window->ImageBtn[1], Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, s.program);
        EXPECT_TRUE(dialogs.shown().empty()) << "refused before a name is asked";
        for (const QString& path : {project, program}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before) << path.toStdString();
        }
        EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("Project/hall"))) << "no companion written";
    }
    globals().LanguageFlag = 0;
    expectHeld(type13, "after the refused saves");

    // The user does as told: a type chosen on the LOW page, and both saves go through.
    boxes.clear();
    ASSERT_LE(int(DeviceImages::state().SatParams[kSatSlot][Sat::XoverMode]), 1) << "the IIR low pass is on the page";
    QTest::mouseClick(window->UCComboHpLp[1], Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(main->XoverHpLpMenu->isVisible());
    main->XoverHpLpMenu->hide();
    main->XoverHpLpMenuItem[7]->trigger();
    EXPECT_EQ(DeviceImages::state().SatParams[kSatSlot][Sat::OutputLowPassType], 7);
    EXPECT_EQ(satRecordOnTheUnit()[Sat::OutputLowPassType], 7);
    dialogs.chooseNext(project);
    main->ImageButton_Click(0);
    dialogs.chooseNext(program);
    QTest::mouseClick(window->ImageBtn[1], Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    for (const QString& path : {project, program}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NE(file.readAll(), before) << path.toStdString();
    }
    // The project saved opens again.
    dialogs.chooseNext(project);
    main->ImageButton_Click(1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(DeviceImages::state().SatParams[kSatSlot][Sat::OutputLowPassType], 7);
}

INSTANTIATE_TEST_SUITE_P(PartsExpect, UnitReadBack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReadBackCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace mainwindowtest
