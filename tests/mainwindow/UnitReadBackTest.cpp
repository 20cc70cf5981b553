// A unit is the truth: values a unit reports beyond what its controls offer, set on the unit's own
// side, are taken by the automatic update and by a connect in both modes, shown at the control's end
// without being changed (by paging, by the window's opening, by a group's forming and its window),
// given back to the unit by a load, and found again after the exit and the next start.
#include "tests/mainwindow/MainWindowHarness.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/MDIFrmMain.h"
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

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace mainwindowtest {
namespace {

using namespace editor;
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;
namespace Info = common::Info;

constexpr int16_t kSatSlot = 1, kSubSlot = 2, kRightSlot = 3;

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

// A case's test name: the letters and digits of what it is.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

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
    {"SAT gate threshold 7", kSatSlot, Block::Params, {{Sat::GateThreshold, 7}}, 0,
     [](QWidget* w) { return sliderPlace(sat(w)->SliderNG[0]); }, "end"},
    {"SAT input compressor knee 101", kSatSlot, Block::Params, {{Sat::InputCompKnee, 101}}, 0,
     [](QWidget* w) { return sliderPlace(sat(w)->SliderCmp[2]); }, "end"},
    {"SAT LOW limiter release 21", kSatSlot, Block::Params, {{Sat::limByte(1, 1), 21}}, 1,
     [](QWidget* w) { return sliderPlace(sat(w)->SliderLim[1]); }, "end"},
    {"SAT L/H link 2", kSatSlot, Block::Params, {{Sat::MakeupLink, 2}}, 1,
     [](QWidget* w) { return QString(sat(w)->CheckLHLink->isChecked() ? "ticked" : "clear"); }, "clear"},
    {"SAT input PEQ Q 120", kSatSlot, Block::Params, {{Sat::InputPeqQ, 120}}, 0,
     [](QWidget* w) { return number(sat(w)->UDEqQ[0]->UpDownVal); }, "100"},
    {"SAT input high pass 10 Hz", kSatSlot, Block::Params,
     {{Sat::InputFilterFreqHigh, 0}, {Sat::InputFilterFreqLow, 10}}, 0,
     [](QWidget* w) { return sat(w)->TextHpLpF[2]->text(); }, "20"},
    {"SAT room correction 42 %", kSatSlot, Block::Params, {{Sat::RoomCorrection, 42}}, 3,
     [](QWidget* w) { return number(sat(w)->UpDownRoomCorrection->UpDownVal); }, "8"},
    {"SUB PEQ Q 120", kSubSlot, Block::Params, {{Sub::InputPeqQ, 120}}, 0,
     [](QWidget* w) { return number(sub(w)->EqStrip[0].qArrows->UpDownVal); }, "100"},
};

// A SAT and a SUB unit connected in read mode, with nothing locked.
class ReadBackUnits : public MainWindowSim {
protected:
    void SetUp() override {
        MainWindowSim::SetUp();
        ModProject::settings().programFolder = folder.path();
        units[kSatSlot] = &addOfflineDevice(kSatSlot, 4, "127.0.0.2");
        units[kSubSlot] = &addOfflineDevice(kSubSlot, 1, "127.0.0.3");
        for (int16_t slot : {kSatSlot, kSubSlot}) connectUnlocked(slot);
        boxes.clear();
    }
    void connectUnlocked(int16_t slot) {
        // No panel lock: the window takes the values from the update.
        const uint8_t clear[] = {0};
        for (uint32_t at : {218u, 219u}) unit(slot).write(at, clear);
        ASSERT_EQ(connect(slot, true), -1) << slot;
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
    common::SatParamBytes satRecordOn(int16_t slot) {
        const std::vector<uint8_t> bytes = unit(slot).read(common::kSatParamsAddress, common::kSatParamsSize);
        common::SatParamBytes device{};
        std::copy(bytes.begin(), bytes.end(), device.begin());
        return common::satParamsDeviceToRecord(device);
    }
    common::SatParamBytes satRecordOnTheUnit() { return satRecordOn(kSatSlot); }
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

    // The exit's save, then the next start's load with every device, image and group as at start,
    // the group windows shown again as the start shows them.
    void exitAndStart() {
        ASSERT_TRUE(ModProject::SaveTempProject());
        for (int16_t slot = 1; slot < int16_t(units.size()); ++slot) {
            if (!units[size_t(slot)]) continue;
            Devices::record(slot) = DeviceRecord{};
            DeviceImages::state().SatParams[size_t(slot)] = {};
            DeviceImages::state().SubParams[size_t(slot)] = {};
            DeviceImages::state().SatInfoBlocks[size_t(slot)] = {};
            DeviceImages::state().SubInfoBlocks[size_t(slot)] = {};
        }
        for (auto& window : ModGroups::state().EditGroupWindows) delete window.data();
        for (GroupRecord& g : Groups::state().ZelvoGroups) g = GroupRecord{};
        EXPECT_EQ(ModProject::LoadTempProject(), -1);
        ModProject::reopenGroupWindows();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }

    QTemporaryDir folder;
    std::array<devicesim::SimDevice*, 4> units{};
};

class UnitReadBack : public ReadBackUnits, public testing::WithParamInterface<ReadBackCase> {};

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

    // The window closed and opened again as the program opens it.
    if (QWidget* w = EditState::windowOf(c.slot)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(c.shown(openOn(c.slot, c.page)), c.atTheEnd);
    expectHeld(c, "after the window opened again");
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
    exitAndStart();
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
                         caseName<ReadBackCase>);

// One delay, one text: a delay beyond the up-downs shows at their end after paging, after a pick of
// the delay unit menu (metres and back) and after a refused entry alike.
TEST_F(ReadBackUnits, ADelayBeyondItsUpDownsShowsOneTextOnEveryPath) {
    for (const ReadBackCase& c : {kCases[0], kCases[1]}) {
        SCOPED_TRACE(c.what);
        QWidget* window = openOn(c.slot, 1);
        ASSERT_NE(window, nullptr);
        QLineEdit* box = c.slot == kSatSlot ? sat(window)->TextDly[1] : sub(window)->TextDly[1];
        setOnTheUnit(c);
        ModVuMeter::PollDevices();
        expectHeld(c, "after the automatic update");
        openOn(c.slot, 0);
        openOn(c.slot, 1);
        const QString paged = box->text();
        EXPECT_TRUE(paged.startsWith("40")) << "the up-downs' end, not the unit's 41 or 45: " << paged.toStdString();

        const auto pickUnit = [&](int16_t unit) {
            EditState::state().CurrentDevice = c.slot;
            if (auto* s = sat(window)) s->DelayItemSelected(unit);
            else sub(window)->DelayItemSelected(unit);
        };
        pickUnit(1);
        const QString inMetres = box->text();
        openOn(c.slot, 0);
        openOn(c.slot, 1);
        EXPECT_EQ(box->text(), inMetres) << "metres, paged";
        pickUnit(0);
        EXPECT_EQ(box->text(), paged) << "the unit menu";

        if (c.slot == kSatSlot) {
            // Letters never pass the key filter: an empty entry is refused and the delay shown again.
            box->clear();
            QTest::keyClicks(box, "abc");
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(box->text(), paged) << "a refused entry";
        }
        expectHeld(c, "after every path");
        boxes.clear();
    }
}

// A second SAT as RIGHT beside the SAT as LEFT, both listed in the device menu.
class PairReadBack : public ReadBackUnits {
protected:
    void SetUp() override {
        ReadBackUnits::SetUp();
        units[kRightSlot] = &addOfflineDevice(kRightSlot, 4, "127.0.0.4");
        connectUnlocked(kRightSlot);
        for (int16_t n = 0; n <= 24; ++n) main->InitDeviceListMenuItem(n);  // as the main window's load does
        boxes.clear();
    }
    // LEFT and RIGHT formed into group 0 in the group creation window as the user forms one; its
    // window, opened by the forming.
    FrmEditZelvoGroup* formGroup() {
        ModSelGroup::state().SelGroupIsNew = -1;
        {
            FrmSelGroup dialog;
            dialog.show();
            QTest::mouseClick(dialog.OptionDev[0], Qt::LeftButton);
            for (auto [field, slot] : {std::pair{0, kSatSlot}, std::pair{1, kRightSlot}}) {
                QTest::mouseClick(dialog.LabelDeviceSel[size_t(field)], Qt::LeftButton);
                main->DeviceListMenu->hide();
                main->DeviceListMenuItem[size_t(slot)]->trigger();
            }
            boxes.answerNext(platform::Answer::Yes);
            QTest::mouseClick(dialog.LabelButton[0], Qt::LeftButton);
        }
        EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, -1) << boxes.texts().join("|").toStdString();
        boxes.clear();
        return ModGroups::View::windowOf(0);
    }
};

// LEFT holding input gain 200 (above the group faders' +12 dB, code 191).
class GroupReadBack : public PairReadBack {
protected:
    void SetUp() override {
        PairReadBack::SetUp();
        setInputGain(kSatSlot, 200);
        ASSERT_EQ(reconnect(kSatSlot, true), -1);
        ASSERT_EQ(leftGain(), 200);
        boxes.clear();
    }
    void setInputGain(int16_t slot, uint8_t code) {
        common::SatParamBytes record = satRecordOn(slot);
        record[Sat::InputGain] = code;
        unit(slot).write(common::kSatParamsAddress, common::satParamsRecordToDevice(record));
    }
    static uint8_t leftGain() { return DeviceImages::state().SatParams[kSatSlot][Sat::InputGain]; }
    // Every input gain command the LEFT unit received carries its own 200.
    void expectOnlyItsOwnGainSent(const char* where) {
        for (const devicesim::Frame& f : unit(kSatSlot).received()) {
            if (f.command == 1 && f.params[0] == 0) { EXPECT_EQ(int(f.params[2]), 200) << where; }
        }
        EXPECT_EQ(int(leftGain()), 200) << where << ", the editor's";
        EXPECT_EQ(int(satRecordOn(kSatSlot)[Sat::InputGain]), 200) << where << ", the unit's";
    }
};

TEST_F(GroupReadBack, AMembersInputGainStaysThroughFormingTheGroupWindowExitStartAndALoad) {
    for (int16_t slot : {kSatSlot, kRightSlot}) unit(slot).clearReceived();
    FrmEditZelvoGroup* window = formGroup();
    ASSERT_EQ(Groups::state().ZelvoGroups[0].InUse, -1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Slider1[0]->value(), 1) << "the LEFT fader at its top";
    EXPECT_EQ(window->TextInGain[0]->text(), QStringLiteral("12"));
    expectOnlyItsOwnGainSent("after forming the group");

    // The exit saves the group with its members; the start shows its window again.
    unit(kSatSlot).clearReceived();
    exitAndStart();
    ASSERT_EQ(Groups::state().ZelvoGroups[0].InUse, -1);
    ASSERT_NE(ModGroups::View::windowOf(0), nullptr);
    EXPECT_EQ(int(leftGain()), 200) << "after the start";
    exitAndStart();
    EXPECT_EQ(int(leftGain()), 200) << "after a second exit and start";

    // A connect in load mode gives the unit what the editor holds.
    ASSERT_EQ(reconnect(kSatSlot, false), -1) << boxes.texts().join("|").toStdString();
    bool written = false;
    for (const auto& f : unit(kSatSlot).received()) written = written || f.command == 23;
    EXPECT_TRUE(written) << "the load wrote the editor's images";
    expectOnlyItsOwnGainSent("after a load-mode connect");
}


// A band a unit holds at a frequency beyond the frequency box's 20-20000 Hz and a Q code past the Q
// arrows' 100: a shape picked in the SAT window, the SUB window or the group window gives the band
// that shape (and 0 dB, as every new shape starts) and keeps its frequency and Q.
enum class BandWindow { Sat, Sub, Group };

struct ShapePickCase {
    const char* what;
    BandWindow window;
    int hz;
};

const ShapePickCase kShapePicks[] = {
    {"SAT input band at 10 Hz", BandWindow::Sat, 10},     {"SAT input band at 25000 Hz", BandWindow::Sat, 25000},
    {"SUB input band at 10 Hz", BandWindow::Sub, 10},     {"SUB input band at 25000 Hz", BandWindow::Sub, 25000},
    {"group band at 10 Hz", BandWindow::Group, 10},       {"group band at 25000 Hz", BandWindow::Group, 25000},
};

class ShapePick : public PairReadBack, public testing::WithParamInterface<ShapePickCase> {
protected:
    // Band 0 of the window's kind on the unit: its five bytes where the unit keeps them.
    static std::vector<ReadBackCase> bandOn(BandWindow window, std::array<uint8_t, 5> band) {
        const auto with = [&](int16_t slot, Block block, std::array<int, 5> at) {
            std::vector<std::pair<int, uint8_t>> bytes;
            for (size_t f = 0; f < 5; ++f) bytes.emplace_back(at[f], band[f]);
            return ReadBackCase{"band 0", slot, block, bytes, 0, {}, {}};
        };
        switch (window) {
        case BandWindow::Sat:
            return {with(kSatSlot, Block::Params,
                         {Sat::InputPeqType, Sat::InputPeqFreqHigh, Sat::InputPeqFreqLow, Sat::InputPeqQ, Sat::InputPeqGain})};
        case BandWindow::Sub:
            return {with(kSubSlot, Block::Params,
                         {Sub::InputPeqType, Sub::InputPeqFreqHigh, Sub::InputPeqFreqLow, Sub::InputPeqQ, Sub::InputPeqGain})};
        case BandWindow::Group:
            break;
        }
        const std::array<int, 5> at{Info::GroupEqType, Info::GroupEqFreqHigh, Info::GroupEqFreqLow, Info::GroupEqQ,
                                    Info::GroupEqGain};
        return {with(kSatSlot, Block::Info, at), with(kRightSlot, Block::Info, at)};
    }
    // Picks `shape` from the shape menu on band 0's caption of the window.
    void pick(BandWindow window, QWidget* w, int shape) {
        QMenu* menu = main->ShapeEQ;
        if (window == BandWindow::Group) {
            // The group window's menu runs its own loop until an item is picked.
            QTimer::singleShot(0, [menu, shape] {
                menu->actions()[shape]->trigger();
                menu->close();
            });
            qobject_cast<FrmEditZelvoGroup*>(w)->LblEQType_Click(0);
            return;
        }
        QWidget* caption = window == BandWindow::Sat ? static_cast<QWidget*>(sat(w)->LblEQType[0])
                                                     : static_cast<QWidget*>(sub(w)->EqStrip[0].type);
        QTest::mouseClick(caption, Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible());
        menu->hide();
        menu->actions()[shape]->trigger();
    }
};

TEST_P(ShapePick, ChangesTheShapeAndKeepsAFrequencyAndQBeyondTheControls) {
    const ShapePickCase& c = GetParam();
    const uint8_t hi = uint8_t(c.hz >> 8), lo = uint8_t(c.hz & 0xFF);
    const std::vector<ReadBackCase> held = bandOn(c.window, {0, hi, lo, 120, 42});  // Bell, +6 dB
    for (const ReadBackCase& unitBand : held) setOnTheUnit(unitBand);
    ModVuMeter::PollDevices();
    for (const ReadBackCase& unitBand : held) expectHeld(unitBand, "after the automatic update");

    QWidget* window = c.window == BandWindow::Group ? static_cast<QWidget*>(formGroup()) : openOn(held[0].slot, 0);
    ASSERT_NE(window, nullptr);
    for (const ReadBackCase& unitBand : held) expectHeld(unitBand, "with the window open");
    for (const ReadBackCase& unitBand : held) unit(unitBand.slot).clearReceived();

    pick(c.window, window, 3);  // "Hi-Shelving Q", offered in every window
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    const std::array<uint8_t, 5> picked{3, hi, lo, 120, 30};
    for (const ReadBackCase& unitBand : held) {
        SCOPED_TRACE(unitBand.slot);
        std::vector<std::array<uint8_t, 5>> sent;
        for (const devicesim::Frame& f : frames(unit(unitBand.slot)))
            if (f.command == 5) sent.push_back({f.params[3], f.params[4], f.params[5], f.params[6], f.params[7]});
        EXPECT_EQ(sent, (std::vector<std::array<uint8_t, 5>>{picked})) << "one band frame";
        for (size_t f = 0; f < 5; ++f) {
            const int at = unitBand.bytes[f].first;
            EXPECT_EQ(int(inTheEditor(unitBand, at)), int(picked[f])) << "the editor's byte " << at;
            EXPECT_EQ(int(onTheUnit(unitBand, at)), int(picked[f])) << "the unit's byte " << at;
        }
    }
    if (c.window == BandWindow::Group) {
        const GroupRecord& g = Groups::state().ZelvoGroups[0];
        EXPECT_EQ(g.EqFreqHi[0] * 256 + g.EqFreqLo[0], c.hz) << "the group's band";
        EXPECT_EQ(int(g.EqQ[0]), 120);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBandWindow, ShapePick, testing::ValuesIn(kShapePicks),
                         caseName<ShapePickCase>);

}  // namespace
}  // namespace mainwindowtest
