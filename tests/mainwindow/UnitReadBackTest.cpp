// A unit is the truth: values a unit reports beyond what its controls offer, set on the unit's own
// side, are taken by the automatic update and by a connect in both modes, shown at the control's end
// without being changed (by paging, by the window's opening, by a group's forming and its window),
// given back to the unit by a load, and found again after the exit and the next start.
#include "tests/mainwindow/HeldValueUnits.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/services/ModProject.h"
#include "editor/sub/FrmEditSub.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace mainwindowtest {
namespace {

using namespace editor;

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
class ReadBackUnits : public HeldValueUnits {
protected:
    // The case's bytes set on the unit's own panel, as a change the next status reply reports.
    void setOnTheUnit(const ReadBackCase& c) { setOnThePanel(c.slot, c.block, c.bytes); }
    common::SatParamBytes satRecordOnTheUnit() { return satRecordOn(kSatSlot); }
    void expectHeld(const ReadBackCase& c, const char* where) {
        for (auto [at, value] : c.bytes) {
            EXPECT_EQ(int(inTheEditor(c.slot, c.block, at)), int(value)) << where << ", the editor's byte " << at;
            EXPECT_EQ(int(onTheUnit(c.slot, c.block, at)), int(value)) << where << ", the unit's byte " << at;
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
    for (auto [at, value] : c.bytes)
        EXPECT_EQ(int(inTheEditor(c.slot, c.block, at)), int(value)) << "after the start, byte " << at;
}

// A unit holding a crossover type the editor does not save (type 13, a "---" entry) makes Save
// Project and Save Program write nothing and say so, in both languages: the unit, what it holds as
// the page shows it, and the page where the user sets it. Following that lets both save.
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
    const QString lowEn = unitName + ", LOW page (shows after Login as administrator):\n"
                                     "  low-pass type: not one of its choices, shown as ---";
    const QString lowCn = unitName + QString::fromUtf8(", LOW 页 (管理员登陆后显示):\n"
                                                       "  低通类型: 不在可选项中, 显示为 ---");
    const QString afterIntro = QString::fromUtf8(
        ": 其中有超出控件设置范围的值, 这样的文件无法再次调入。请在所列位置逐一设置以下各值, 然后再次保存。\n");
    const Said said[] = {
        {0,
         "The project is not saved: it would hold values beyond what their controls set, and such a file does not load "
         "again. Set each value below where it is named, then save again.\n" + lowEn,
         "The program is not saved: it would hold values beyond what their controls set, and such a file does not load "
         "again. Set each value below where it is named, then save again.\n" + lowEn},
        {1, QString::fromUtf8("项目没有保存") + afterIntro + lowCn, QString::fromUtf8("程序没有保存") + afterIntro + lowCn},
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
        addRight();
        boxes.clear();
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
            EXPECT_EQ(int(inTheEditor(unitBand.slot, unitBand.block, at)), int(picked[f])) << "the editor's byte " << at;
            EXPECT_EQ(int(onTheUnit(unitBand.slot, unitBand.block, at)), int(picked[f])) << "the unit's byte " << at;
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

// ---- The group window's load -----------------------------------------------------------------

// LEFT (input gain 200), RIGHT and the SUB formed into group 0 as the user forms one.
class GroupTrio : public GroupReadBack {
protected:
    void SetUp() override {
        GroupReadBack::SetUp();
        MainWindowState::state().ProgramFolder = folder.path();  // where GroupP.lst lives
        for (int16_t n = 0; n <= 9; ++n) {  // as the main window's load does
            main->InitPresetGroupPEQMenuItem(n);
            main->PresetGroupPEQMenuItem[size_t(n)]->setText(QString::fromLatin1(ValueTables::GroupEqPresetNames[size_t(n)]));
        }
        for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) unit(slot).clearReceived();
    }
    enum class Return { ExitAndStart, ProjectLoad };
    // The group and its members come back: the exit and the next start, or a project saved and
    // loaded again; either way the units are off line after it, their windows closed.
    void comeBack(Return way) {
        if (way == Return::ExitAndStart) {
            // The exit lets the units go before it saves.
            for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) {
                Devices::record(slot).IsOnline = 0;
                tcp().close(slot);
            }
            exitAndStart();
            return;
        }
        testsupport::ScriptedFileDialogs dialogs;
        const QString path = QDir(folder.path()).filePath("Project/hall.prj");
        dialogs.chooseNext(path);
        main->ImageButton_Click(0);
        ASSERT_TRUE(QFile::exists(path)) << boxes.texts().join("|").toStdString();
        dialogs.chooseNext(path);
        main->ImageButton_Click(1);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }
    static const GroupRecord& group() { return Groups::state().ZelvoGroups[0]; }
    static FrmEditZelvoGroup* window() { return ModGroups::View::windowOf(0); }
    uint8_t infoOnTheUnit(int16_t slot, int at) { return unit(slot).read(uint32_t(common::kInfoBlockAddress + at), 1)[0]; }
    std::vector<uint8_t> delayOnTheUnit(int16_t slot) {
        return unit(slot).read(uint32_t(common::kInfoBlockAddress + Info::GroupDelay), 3);
    }
    uint8_t muteOnTheUnit(int16_t slot) {
        return slot == kSubSlot ? unit(slot).read(uint32_t(common::kSubParamsAddress + Sub::InputMute), 1)[0]
                                : satRecordOn(slot)[Sat::InputMute];
    }
};

struct GroupReturnCase {
    const char* what;
    int way;  // GroupTrio::Return
};
const GroupReturnCase kGroupReturns[] = {{"exit and start", 0}, {"project load", 1}};

class GroupLoad : public GroupTrio, public testing::WithParamInterface<GroupReturnCase> {};

// The members drift on their own panels: RIGHT muted alone, the SUB's group gain offset and
// RIGHT's group delay moved. When the group comes back, its window's load brings every member's
// mute, offset and delay back to the group's, and LEFT's input gain of 200 stays; a load-mode
// connect then gives the units what the editor holds.
TEST_P(GroupLoad, BringsEveryMemberBackToTheGroupAndKeepsAnInputGainAboveTheFaders) {
    ASSERT_NE(formGroup(true), nullptr);
    const GroupRecord g = group();
    ASSERT_EQ(g.Layout, 1);
    const uint8_t offset = g.GainOffset == 120 ? 110 : 120;
    const uint8_t delay = uint8_t(g.SatDelayOffset[1] == 20 ? 30 : 20);
    setOnTheUnit({"RIGHT muted", kRightSlot, Block::Params, {{Sat::InputMute, uint8_t(g.Mute == 0)}}, 0, {}, {}});
    setOnTheUnit({"SUB offset", kSubSlot, Block::Info, {{Info::GroupGain, offset}}, 0, {}, {}});
    setOnTheUnit({"RIGHT delay", kRightSlot, Block::Info, {{Info::GroupDelay + 1, delay}}, 0, {}, {}});
    ModVuMeter::PollDevices();
    const auto& images = DeviceImages::state();
    ASSERT_NE(images.SatParams[kRightSlot][Sat::InputMute], g.Mute) << "the automatic update took the drift";
    ASSERT_EQ(images.SubInfoBlocks[kSubSlot][Info::GroupGain], offset);
    ASSERT_EQ(images.SatInfoBlocks[kRightSlot][Info::GroupDelay + 1], delay);

    comeBack(Return(GetParam().way));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(window(), nullptr);
    ASSERT_EQ(group().InUse, -1);
    for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) EXPECT_EQ(Devices::record(slot).IsOnline, 0) << slot;
    const auto expectInLine = [&](const char* where, const std::function<uint8_t(int16_t)>& mute,
                                  const std::function<uint8_t(int16_t, int)>& info) {
        for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) {
            SCOPED_TRACE(testing::Message() << where << ", unit " << slot);
            EXPECT_EQ(mute(slot), g.Mute);
            EXPECT_EQ(info(slot, Info::GroupGain), g.GainOffset);
            const auto& own = slot == kSubSlot ? g.SubDelayOffset : g.SatDelayOffset;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(info(slot, Info::GroupDelay + i), own[size_t(i)]) << i;
        }
    };
    expectInLine(
        "the editor after the group window's load",
        [&](int16_t slot) { return slot == kSubSlot ? images.SubParams[size_t(slot)][Sub::InputMute]
                                                    : images.SatParams[size_t(slot)][Sat::InputMute]; },
        [&](int16_t slot, int at) { return slot == kSubSlot ? images.SubInfoBlocks[size_t(slot)][size_t(at)]
                                                            : images.SatInfoBlocks[size_t(slot)][size_t(at)]; });
    EXPECT_EQ(int(leftGain()), 200) << "the group window's load";
    EXPECT_EQ(window()->TextInGain[0]->text(), QStringLiteral("12"));

    for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) {
        unit(slot).clearReceived();
        ASSERT_EQ(reconnect(slot, false), -1) << slot << ": " << boxes.texts().join("|").toStdString();
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    expectInLine("the units after a load-mode connect", [&](int16_t slot) { return muteOnTheUnit(slot); },
                 [&](int16_t slot, int at) { return infoOnTheUnit(slot, at); });
    expectOnlyItsOwnGainSent("after a load-mode connect");
}

INSTANTIATE_TEST_SUITE_P(BothWays, GroupLoad, testing::ValuesIn(kGroupReturns), caseName<GroupReturnCase>);

// The SUB holding a group delay of 300 ms, beyond the SUB tab's 249 ms and 47/48: the tab shows
// the up-downs' end on every path, and the group and the unit keep 300 ms until the user changes
// the delay; what the user then sets or types replaces it.
TEST_F(GroupTrio, ASubDelayBeyondTheUpDownsShowsOneTextOnEveryPathAndStaysUntilChanged) {
    const std::vector<uint8_t> held{1, 44, 0};  // 256 + 44 ms
    unit(kSubSlot).write(uint32_t(common::kInfoBlockAddress + Info::GroupDelay), held);
    ASSERT_EQ(reconnect(kSubSlot, true), -1);
    ASSERT_NE(formGroup(true), nullptr);
    const auto pickUnit = [&](int index) {
        QMenu* menu = main->DelayUnitMenu;
        // The group window's unit menu runs its own loop until an item is picked.
        QTimer::singleShot(0, [menu, index] {
            menu->actions()[index]->trigger();
            menu->close();
        });
        QTest::mouseClick(window()->LabelUnitDelay, Qt::LeftButton);
    };
    struct Path {
        const char* what;
        std::function<void()> go;
        const char* shown;
    };
    const Path paths[] = {
        {"the window's load at forming", [] {}, "249"},
        {"the tabs", [&] {
             QTest::mouseClick(window()->LabelSelDelay[0], Qt::LeftButton);
             QTest::mouseClick(window()->LabelSelDelay[1], Qt::LeftButton);
         }, "249"},
        {"Distance [m]", [&] { pickUnit(1); }, "84.66"},
        {"Time [ms]", [&] { pickUnit(0); }, "249"},
        {"the window filled again", [] { ModGroups::ShowGroupWindow(0); }, "249"},
        {"an exit and start", [&] { exitAndStart(); }, "249"},
        {"a load-mode connect", [&] { ASSERT_EQ(reconnect(kSubSlot, false), -1); }, "249"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        unit(kSubSlot).clearReceived();
        path.go();
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->TextDly[1]->text(), QString::fromLatin1(path.shown));
        EXPECT_EQ(window()->UpDownDlyA[1]->UpDownVal, 249);
        EXPECT_EQ(window()->UpDownDlyF[1]->UpDownVal, 0);
        EXPECT_EQ(std::vector<uint8_t>(group().SubDelayOffset.begin(), group().SubDelayOffset.end()), held);
        EXPECT_EQ(delayOnTheUnit(kSubSlot), held);
        for (const devicesim::Frame& f : unit(kSubSlot).received()) EXPECT_NE(int(f.command), 2) << "no delay sent";
    }

    // Typed 249, where the up-downs already stand: it replaces the 300 ms all the same.
    testsupport::typeInto(window()->TextDly[1], QStringLiteral("249"));
    EXPECT_EQ(window()->TextDly[1]->text(), QStringLiteral("249"));
    EXPECT_EQ(delayOnTheUnit(kSubSlot), (std::vector<uint8_t>{0, 249, 0}));
    EXPECT_EQ(group().SubDelayOffset, (std::array<uint8_t, 3>{0, 249, 0}));
    // The fine arrow up: one step more, sent.
    platform::UCUpDown* fine = window()->UpDownDlyF[1];
    const QPointF up = fine->Label1[1].center();
    QTest::mouseClick(fine, Qt::LeftButton, {}, QPoint(platform::twips(int(up.x())), platform::twips(int(up.y()))));
    EXPECT_EQ(window()->TextDly[1]->text(), QStringLiteral("249.02"));
    EXPECT_EQ(delayOnTheUnit(kSubSlot), (std::vector<uint8_t>{0, 249, 1}));
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
}

// A group EQ band LEFT holds beyond what the editor saves, taken by the group at forming.
struct HeldBandCase {
    const char* what;
    std::array<uint8_t, 5> band;  // shape, frequency high and low byte, Q code, gain code
    const char* english;          // the value's line in the refusal, as the group window shows it
    const char* chinese;
    // The user sets the band's value in the group window as the refusal says.
    std::function<void(FrmEditZelvoGroup*)> setAsTold;
    std::array<uint8_t, 5> set;  // the band then
};

void clickArrow(platform::UCUpDown* arrows, int box) {
    const QPointF at = arrows->Label1[size_t(box)].center();
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(platform::twips(int(at.x())), platform::twips(int(at.y()))));
}

const HeldBandCase kHeldBands[] = {
    {"Q 120", {0, 3, 232, 120, 30}, "  EQ band 1 Q: beyond its control, shown as 128", "  EQ 频段 1 Q 值: 超出控件范围, 显示为 128", [](FrmEditZelvoGroup* w) { clickArrow(w->UDEqQ[0], 0); },
     {0, 3, 232, 99, 30}},
    {"gain code 70", {0, 3, 232, 10, 70}, "  EQ band 1 gain: 20 dB, shown as 15 dB", "  EQ 频段 1 增益: 20 dB, 显示为 15 dB",
     [](FrmEditZelvoGroup* w) { testsupport::typeInto(w->TxtEqGain[0], "6"); }, {0, 3, 232, 10, 42}},
    {"10 Hz", {0, 0, 10, 10, 30}, "  EQ band 1 frequency: 10 Hz", "  EQ 频段 1 频率: 10 Hz",
     [](FrmEditZelvoGroup* w) { testsupport::typeInto(w->TxtEqFreq[0], "100"); }, {0, 0, 100, 10, 30}},
};

class HeldBandPreset : public GroupTrio, public testing::WithParamInterface<HeldBandCase> {
protected:
    static constexpr std::array<int, 5> kBand0{Info::GroupEqType, Info::GroupEqFreqHigh, Info::GroupEqFreqLow,
                                               Info::GroupEqQ, Info::GroupEqGain};
    std::array<uint8_t, 5> band0OnTheUnit(int16_t slot) {
        std::array<uint8_t, 5> out{};
        for (size_t f = 0; f < 5; ++f) out[f] = infoOnTheUnit(slot, kBand0[f]);
        return out;
    }
    static std::array<uint8_t, 5> band0OfTheGroup() {
        const GroupRecord& g = group();
        return {g.EqType[0], g.EqFreqHi[0], g.EqFreqLo[0], g.EqQ[0], g.EqGain[0]};
    }
    QString presetFile() const { return QDir(folder.path()).filePath("GroupP.lst"); }
    QByteArray presetBytes() const {
        QFile file(presetFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void saveUser1() {
        QTest::mouseClick(window()->LabelSaveGrpEq, Qt::LeftButton);
        ASSERT_TRUE(main->SaveGrpEQMenu->isVisible());
        main->SaveGrpEQMenu->hide();
        main->SaveGrpEQMenuItem[0]->trigger();
    }
    void choose(int preset) {
        QTest::mouseClick(window()->LabelEqList, Qt::LeftButton);
        ASSERT_TRUE(main->PresetGroupPEQMenu->isVisible());
        main->PresetGroupPEQMenu->hide();
        main->PresetGroupPEQMenuItem[size_t(preset)]->trigger();
    }
};

// SAVE refuses the band with the save's text in either language and writes nothing; set as the text
// says, the band saves, and USER 1 chosen again after a start gives the units what was saved.
TEST_P(HeldBandPreset, IsNotSavedUntilSetAndWhatSaveWritesIsTakenAfterAStart) {
    const HeldBandCase& c = GetParam();
    for (size_t f = 0; f < 5; ++f) unit(kSatSlot).write(uint32_t(common::kInfoBlockAddress + kBand0[f]), std::vector<uint8_t>{c.band[f]});
    ASSERT_EQ(reconnect(kSatSlot, true), -1);
    // A preset file saved before: USER 1 to 3 five bells at 1 kHz, 0 dB.
    QByteArray before(1, char(GroupEqPresets::kPresetFileMark));
    const uint8_t bells[25]{0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 232, 232, 232, 232, 232, 10, 10, 10, 10, 10, 30, 30, 30, 30, 30};
    for (int row = 0; row < 3; ++row) before.append(reinterpret_cast<const char*>(bells), 25);
    {
        QFile file(presetFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    ASSERT_NE(formGroup(true), nullptr);
    ASSERT_EQ(band0OfTheGroup(), c.band) << "the group takes LEFT's band";
    EXPECT_EQ(band0OnTheUnit(kRightSlot), c.band) << "and gives it RIGHT";
    const GroupEqPresets::PresetRow user1 = GroupEqPresets::state().GroupEqPresets[7];
    const QString caption = window()->LabelEqListFix->text();

    const std::pair<int16_t, QString> said[] = {
        {0, "The preset USER 1 is not saved: the group's EQ holds values beyond what its controls set, and such a "
            "preset does not load again. Set each value below in this window, then save again:\n" +
                QString::fromUtf8(c.english)},
        {1, QString::fromUtf8("预设 USER 1 没有保存: 编组的 EQ 中有超出控件设置范围的值, 这样的预设无法再次调入。"
                              "请在本窗口中逐一设置以下各值, 然后再次保存:\n") +
                QString::fromUtf8(c.chinese)},
    };
    for (const auto& [language, text] : said) {
        SCOPED_TRACE(language);
        globals().LanguageFlag = language;
        boxes.clear();
        saveUser1();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, text) << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(presetBytes(), before) << "nothing written";
        EXPECT_EQ(GroupEqPresets::state().GroupEqPresets[7], user1) << "USER 1 as it was";
        EXPECT_EQ(window()->LabelEqListFix->text(), caption);
    }
    globals().LanguageFlag = 0;
    boxes.clear();
    EXPECT_EQ(band0OfTheGroup(), c.band) << "a refused save changes nothing";
    EXPECT_EQ(band0OnTheUnit(kSatSlot), c.band);

    // The user does as told: the band set in the group window reaches the units, and SAVE writes it.
    c.setAsTold(window());
    EXPECT_EQ(band0OfTheGroup(), c.set);
    for (int16_t slot : {kSatSlot, kRightSlot}) EXPECT_EQ(band0OnTheUnit(slot), c.set) << slot;
    saveUser1();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    const QByteArray saved = presetBytes();
    ASSERT_EQ(saved.size(), 76);
    EXPECT_EQ(uint8_t(saved[0]), GroupEqPresets::kPresetFileMark);
    for (size_t f = 0; f < 5; ++f) EXPECT_EQ(uint8_t(saved[int(1 + 5 * f)]), c.set[f]) << "USER 1 band 1, byte " << f;

    // After a start, with the units loaded again: JAZZ, then USER 1 chosen from the window's menu.
    exitAndStart();
    ASSERT_NE(window(), nullptr);
    for (int16_t slot : {kSatSlot, kRightSlot, kSubSlot}) ASSERT_EQ(reconnect(slot, false), -1) << slot;
    boxes.clear();
    choose(2);
    const std::array<uint8_t, 5> jazz{0, 0, 40, 8, 36};
    for (int16_t slot : {kSatSlot, kRightSlot}) EXPECT_EQ(band0OnTheUnit(slot), jazz) << slot;
    choose(7);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(window()->LabelEqListFix->text(), QStringLiteral("USER 1"));
    EXPECT_EQ(band0OfTheGroup(), c.set);
    EXPECT_EQ(GroupEqPresets::groupRow(group()), GroupEqPresets::state().GroupEqPresets[7]);
    for (int16_t slot : {kSatSlot, kRightSlot}) EXPECT_EQ(band0OnTheUnit(slot), c.set) << slot;
}

INSTANTIATE_TEST_SUITE_P(HeldBeyondWhatIsSaved, HeldBandPreset, testing::ValuesIn(kHeldBands), caseName<HeldBandCase>);

}  // namespace
}  // namespace mainwindowtest
