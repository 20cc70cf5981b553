// Values a unit holds beyond its controls, set on its own panel, make Save Program and Save
// Project write nothing. The one refusal names every such value at once, each as its page numbers
// and shows it, under the place the user can really reach (with the login it needs), entirely in
// the run's language; doing what it says lets the save go through.
#include "tests/mainwindow/HeldValueUnits.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/services/ModProject.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/settings/FrmSettings.h"
#include "editor/sub/SubProgramFile.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Its own namespace: the unity build puts this file beside others with the same small names.
namespace mainwindowtest::saverefusal {
namespace {

using namespace editor;

struct Byte {
    int16_t slot;
    Block block;
    int at;  // info byte, or position in the SAT record or the SUB image
    uint8_t value;
};

const QString kProgramEn = "The program is not saved: it would hold values beyond what their controls set, and such a "
                           "file does not load again. Set each value below where it is named, then save again.";
const QString kProgramCn = QString::fromUtf8(
    "程序没有保存: 其中有超出控件设置范围的值, 这样的文件无法再次调入。请在所列位置逐一设置以下各值, 然后再次保存。");
const QString kProjectEn = "The project is not saved: it would hold values beyond what their controls set, and such a "
                           "file does not load again. Set each value below where it is named, then save again.";
const QString kProjectCn = QString::fromUtf8(
    "项目没有保存: 其中有超出控件设置范围的值, 这样的文件无法再次调入。请在所列位置逐一设置以下各值, 然后再次保存。");

// A case's texts name the units by their tiles: %1 the SAT, %2 the SUB, %3 the RIGHT SAT.
struct RefusalCase {
    const char* what;
    std::vector<Byte> bytes;
    bool group;        // formed first: LEFT the SAT, RIGHT the second SAT, the SUB without group EQ
    int16_t saveFrom;  // the unit whose Save Program is clicked; 0 for Save Project
    const char* english;
    const char* chinese;
};

std::vector<Byte> qOfRoomEqBands() {
    std::vector<Byte> bytes;
    for (int slot = 10; slot <= 40; ++slot) bytes.push_back({kSatSlot, Block::Params, Sat::InputPeqQ + slot, 120});
    return bytes;
}

const RefusalCase kCases[] = {
    // The input band the window numbers 2 (its second strip and handle) at 10 Hz with a Q code past
    // the up-down's 100 (a bell's Q 128 at the end of its table), and the gate threshold one past its
    // list of seven (shown at -60 dB, its last).
    {"SAT input band 2 at 10 Hz with Q 120 and gate 7",
     {{kSatSlot, Block::Params, Sat::InputPeqFreqHigh + 1, 0},
      {kSatSlot, Block::Params, Sat::InputPeqFreqLow + 1, 10},
      {kSatSlot, Block::Params, Sat::InputPeqQ + 1, 120},
      {kSatSlot, Block::Params, Sat::GateThreshold, 7}},
     false, kSatSlot,
     "%1, INPUT page:\n"
     "  gate threshold: not one of its choices, shown as -60 dB\n"
     "  PEQ band 2 frequency: 10 Hz\n"
     "  PEQ band 2 Q: beyond its control, shown as 128",
     "%1, INPUT 页:\n"
     "  噪声门 门限: 不在可选项中, 显示为 -60 dB\n"
     "  PEQ 频段 2 频率: 10 Hz\n"
     "  PEQ 频段 2 Q 值: 超出控件范围, 显示为 128"},
    // Slot 12 is the third strip of ROOM EQ (its IIR section), slot 45 the fifth of PRE X-OVER, which
    // a user reaches only after the administrator's login. Gain code 61 is 61 / 2 - 15 = 15.5 dB, the
    // fader's top 15 dB.
    {"SAT ROOM EQ band 3 gain and PRE X-OVER band 5 frequency",
     {{kSatSlot, Block::Params, Sat::InputPeqGain + 12, 61},
      {kSatSlot, Block::Params, Sat::InputPeqFreqHigh + 45, 97},
      {kSatSlot, Block::Params, Sat::InputPeqFreqLow + 45, 168}},
     false, kSatSlot,
     "%1, ROOM EQ page:\n"
     "  IIR band 3 gain: 15.5 dB, shown as 15 dB\n"
     "%1, PRE X-OVER page (shows after Login as administrator):\n"
     "  PEQ band 5 frequency: 25000 Hz",
     "%1, ROOM EQ 页:\n"
     "  IIR 频段 3 增益: 15.5 dB, 显示为 15 dB\n"
     "%1, PRE X-OVER 页 (管理员登陆后显示):\n"
     "  PEQ 频段 5 频率: 25000 Hz"},
    // Every ROOM EQ band holding a Q code past its up-down: twenty listed, the rest counted.
    {"SAT every ROOM EQ band with Q 120", qOfRoomEqBands(), false, kSatSlot,
     "%1, ROOM EQ page:\n"
     "  IIR band 1 Q: beyond its control, shown as 128\n  IIR band 2 Q: beyond its control, shown as 128\n"
     "  IIR band 3 Q: beyond its control, shown as 128\n  IIR band 4 Q: beyond its control, shown as 128\n"
     "  IIR band 5 Q: beyond its control, shown as 128\n  IIR band 6 Q: beyond its control, shown as 128\n"
     "  IIR band 7 Q: beyond its control, shown as 128\n  IIR band 8 Q: beyond its control, shown as 128\n"
     "  IIR band 9 Q: beyond its control, shown as 128\n  IIR band 10 Q: beyond its control, shown as 128\n"
     "  IIR band 11 Q: beyond its control, shown as 128\n  IIR band 12 Q: beyond its control, shown as 128\n"
     "  IIR band 13 Q: beyond its control, shown as 128\n  IIR band 14 Q: beyond its control, shown as 128\n"
     "  IIR band 15 Q: beyond its control, shown as 128\n  IIR band 16 Q: beyond its control, shown as 128\n"
     "  IIR band 17 Q: beyond its control, shown as 128\n  IIR band 18 Q: beyond its control, shown as 128\n"
     "  IIR band 19 Q: beyond its control, shown as 128\n  IIR band 20 Q: beyond its control, shown as 128\n"
     "  and 11 more there",
     "%1, ROOM EQ 页:\n"
     "  IIR 频段 1 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 2 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 3 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 4 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 5 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 6 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 7 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 8 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 9 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 10 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 11 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 12 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 13 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 14 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 15 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 16 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 17 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 18 Q 值: 超出控件范围, 显示为 128\n"
     "  IIR 频段 19 Q 值: 超出控件范围, 显示为 128\n  IIR 频段 20 Q 值: 超出控件范围, 显示为 128\n"
     "  该处另有 11 项"},
    // A SUB numbers its input bands 1 to 5 and its output bands 1 to 8; its OUTPUT page is the
    // administrator's.
    {"SUB input band 2 Q and output band 1 gain",
     {{kSubSlot, Block::Params, Sub::InputPeqQ + 1, 120}, {kSubSlot, Block::Params, Sub::OutputPeqGain, 61}}, false,
     kSubSlot,
     "%2, INPUT page:\n"
     "  PEQ band 2 Q: beyond its control, shown as 128\n"
     "%2, OUTPUT page (shows after Login as administrator):\n"
     "  PEQ band 1 gain: 15.5 dB, shown as 15 dB",
     "%2, INPUT 页:\n"
     "  PEQ 频段 2 Q 值: 超出控件范围, 显示为 128\n"
     "%2, OUTPUT 页 (管理员登陆后显示):\n"
     "  PEQ 频段 1 增益: 15.5 dB, 显示为 15 dB"},
    // Type 13 of the crossover list is one of its two "---" entries, which design no filter.
    {"SAT LOW low-pass type 13 and HIGH compressor knee 101",
     {{kSatSlot, Block::Params, Sat::OutputLowPassType, 13}, {kSatSlot, Block::Params, Sat::compByte(2, 2), 101}},
     false, 0,
     "%1, LOW page (shows after Login as administrator):\n"
     "  low-pass type: not one of its choices, shown as ---\n"
     "%1, HIGH page (shows after Login as administrator):\n"
     "  compressor knee: 101 %, shown as 100 %",
     "%1, LOW 页 (管理员登陆后显示):\n"
     "  低通类型: 不在可选项中, 显示为 ---\n"
     "%1, HIGH 页 (管理员登陆后显示):\n"
     "  压缩器 拐点: 101 %, 显示为 100 %"},
    // A unit in no group: the way out of its group values is the GROUP RESET page of its settings
    // window. The SUB keeps 249 ms of group delay at most.
    {"SUB in no group with a group EQ Q and a group delay",
     {{kSubSlot, Block::Info, Info::GroupEqQ + 1, 120}, {kSubSlot, Block::Info, Info::GroupDelay + 1, 250}}, false, 0,
     "%2, GROUP RESET page of its settings window, as it is in no group:\n"
     "  SUB delay Adj [ms]: 250, shown as 249\n"
     "  EQ band 2 Q: beyond its control, shown as 128",
     "%2, 设置窗口的 编组复位 页, 因其不属于任何编组:\n"
     "  SUB 延时 Adj [ms]: 250, 显示为 249\n"
     "  EQ 频段 2 Q 值: 超出控件范围, 显示为 128"},
    // A member sets its group values in its group's window.
    {"SAT member with a group EQ gain", {{kSatSlot, Block::Info, Info::GroupEqGain + 2, 61}}, true, 0,
     "%1, window of group Front:\n"
     "  EQ band 3 gain: 15.5 dB, shown as 15 dB",
     "%1, 编组 Front 的窗口:\n"
     "  EQ 频段 3 增益: 15.5 dB, 显示为 15 dB"},
    // A GUI locked to a user: its INPUT page opens only once the lock is lifted; its LOW page needs
    // the administrator, whose login lifts the lock too.
    {"SAT with its GUI locked",
     {{kSatSlot, Block::Info, Info::GuiLock, 1},
      {kSatSlot, Block::Params, Sat::GateThreshold, 7},
      {kSatSlot, Block::Params, Sat::HardLimiter, 23}},
     false, 0,
     "%1, INPUT page (unlock its GUI with the user password first):\n"
     "  gate threshold: not one of its choices, shown as -60 dB\n"
     "%1, LOW page (shows after Login as administrator):\n"
     "  hard limiter: not one of its choices, shown as -12 dB",
     "%1, INPUT 页 (请先用用户密码解锁界面):\n"
     "  噪声门 门限: 不在可选项中, 显示为 -60 dB\n"
     "%1, LOW 页 (管理员登陆后显示):\n"
     "  硬限幅器: 不在可选项中, 显示为 -12 dB"},
};

// Two SATs and a SUB connected in read mode, nothing locked.
class SaveRefusals : public HeldValueUnits, public testing::WithParamInterface<RefusalCase> {
protected:
    void SetUp() override {
        HeldValueUnits::SetUp();
        addRight();
        QDir(folder.path()).mkpath("Project");
        boxes.clear();
    }
    static QString unitName(int16_t slot) {
        return Devices::record(slot).Name.trimmed() + QStringLiteral(" (127.0.0.%1)").arg(slot == kRightSlot ? 4 : slot + 1);
    }
    static std::string named(const char* text) {
        QString t = QString::fromUtf8(text);
        t.replace("%1", unitName(kSatSlot)).replace("%2", unitName(kSubSlot)).replace("%3", unitName(kRightSlot));
        return t.toStdString();
    }
    std::string shownText() const { return boxes.shown().at(0).text.toStdString(); }

    // The bytes set on the units' own panels, as changes the next status replies report; then the
    // automatic update takes them.
    void setOnThePanels(const std::vector<Byte>& bytes) {
        for (const Byte& b : bytes) setOnThePanel(b.slot, b.block, {{b.at, b.value}});
        for (int poll = 0; poll < 3; ++poll) ModVuMeter::PollDevices();
        for (const Byte& b : bytes) ASSERT_EQ(int(inTheEditor(b)), int(b.value)) << "byte " << b.at << " taken";
    }
    static uint8_t inTheEditor(const Byte& b) { return HeldValueUnits::inTheEditor(b.slot, b.block, b.at); }

    QString projectPath() const { return QDir(folder.path()).filePath("Project/hall.prj"); }
    QString programPath(int16_t slot) const {
        const QString extension = slot == kSubSlot ? QStringLiteral(".sub")
                                                   : SatProgramFile::ModelExtension(Devices::record(slot).Kind);
        return QDir(folder.path()).filePath("hall" + extension);
    }
    // Save Project from the toolbar, or Save Program from the unit's button bar, as a user clicks.
    void save(int16_t from) {
        if (from == 0) {
            dialogs.chooseNext(projectPath());
            main->ImageButton_Click(0);
            return;
        }
        EditWindows::OpenEditWindow(from);
        QWidget* window = EditState::windowOf(from);
        ASSERT_NE(window, nullptr);
        dialogs.chooseNext(programPath(from));
        if (auto* s = qobject_cast<FrmEditSat*>(window)) QTest::mouseClick(s->ImageBtn[1], Qt::LeftButton);
        else QTest::mouseClick(qobject_cast<FrmEditSub*>(window)->ImageBtn[1], Qt::LeftButton);
    }
    QString savedPath(int16_t from) const { return from == 0 ? projectPath() : programPath(from); }

    testsupport::ScriptedFileDialogs dialogs;
};

TEST_P(SaveRefusals, OneRefusalNamesEveryHeldValueWhereTheUserSetsIt) {
    const RefusalCase& c = GetParam();
    if (c.group) {
        ASSERT_NE(formGroup(true), nullptr);
    }
    setOnThePanels(c.bytes);
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        globals().LanguageFlag = language;
        boxes.clear();
        const size_t asked = dialogs.shown().size();
        save(c.saveFrom);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString intro = c.saveFrom == 0 ? (language == 0 ? kProjectEn : kProjectCn)
                                              : (language == 0 ? kProgramEn : kProgramCn);
        EXPECT_EQ(shownText(), (intro + "\n").toStdString() + named(language == 0 ? c.english : c.chinese));
        EXPECT_EQ(dialogs.shown().size(), asked) << "refused before a name is asked";
        EXPECT_FALSE(QFile::exists(savedPath(c.saveFrom)));
        if (language == 1) {
            // Nothing of the English field names is left in the Chinese text.
            for (const char* english : {"gate", "band", "frequency", "delay Adj", "page", "window", "shown", "holds"})
                EXPECT_FALSE(boxes.shown()[0].text.contains(QString::fromLatin1(english))) << english;
        }
    }
    for (const Byte& b : c.bytes) EXPECT_EQ(int(inTheEditor(b)), int(b.value)) << "the refusal changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveRefusals, testing::ValuesIn(kCases), caseName<RefusalCase>);

// A SUB whose group applies no EQ to it holds two group EQ values: the refusal leads to the group
// window's "Apply EQ on SUB", and two clicks there let the project save and open again.
TEST_F(SaveRefusals, ASubWithoutGroupEqIsLedToApplyEqOnSubAndThenSaves) {
    FrmEditZelvoGroup* window = formGroup(true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Groups::state().ZelvoGroups[0].EqOnSub, 0);
    setOnThePanels({{kSubSlot, Block::Info, Info::GroupEqQ, 120},
                    {kSubSlot, Block::Info, Info::GroupEqFreqHigh + 3, 0},
                    {kSubSlot, Block::Info, Info::GroupEqFreqLow + 3, 10}});
    const char* english =
        "%2, window of group Front: its group applies no EQ to it; clicking \"Apply EQ on SUB\" twice writes the group's "
        "bands into it:\n"
        "  EQ band 1 Q: beyond its control, shown as 128\n"
        "  EQ band 4 frequency: 10 Hz";
    const char* chinese =
        "%2, 编组 Front 的窗口: 该编组不对其应用 EQ; 点击两次 \"Apply EQ on SUB\" 即将编组的频段写入该设备:\n"
        "  EQ 频段 1 Q 值: 超出控件范围, 显示为 128\n"
        "  EQ 频段 4 频率: 10 Hz";
    for (int16_t language : {0, 1}) {
        globals().LanguageFlag = language;
        boxes.clear();
        save(0);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(shownText(),
                  ((language == 0 ? kProjectEn : kProjectCn) + "\n").toStdString() + named(language == 0 ? english : chinese));
    }
    globals().LanguageFlag = 0;
    EXPECT_FALSE(QFile::exists(projectPath()));

    // As told: two clicks, the flag as it was, the group's bands in the SUB and in the unit.
    boxes.clear();
    QTest::mouseClick(window->LabelEqSub, Qt::LeftButton);
    QTest::mouseClick(window->LabelEqSub, Qt::LeftButton);
    EXPECT_EQ(Groups::state().ZelvoGroups[0].EqOnSub, 0);
    const GroupRecord& group = Groups::state().ZelvoGroups[0];
    const auto& info = DeviceImages::state().SubInfoBlocks[kSubSlot];
    EXPECT_EQ(info[Info::GroupEqQ], group.EqQ[0]);
    EXPECT_EQ(info[Info::GroupEqFreqHigh + 3], group.EqFreqHi[3]);
    EXPECT_EQ(info[Info::GroupEqFreqLow + 3], group.EqFreqLo[3]);
    EXPECT_EQ(unit(kSubSlot).read(uint32_t(Info::GroupEqQ), 1)[0], group.EqQ[0]);
    save(0);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    ASSERT_TRUE(QFile::exists(projectPath()));
    dialogs.chooseNext(projectPath());
    main->ImageButton_Click(1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(DeviceImages::state().SubInfoBlocks[kSubSlot][Info::GroupEqQ], group.EqQ[0]);
}

// A unit in no group holding two group values is led to the GROUP RESET page of its settings
// window; the reset there, opened from its button bar as a user opens it, lets the project save.
TEST_F(SaveRefusals, AUnitInNoGroupIsLedToGroupResetAndThenSaves) {
    setOnThePanels({{kSubSlot, Block::Info, Info::GroupEqQ + 1, 120}, {kSubSlot, Block::Info, Info::GroupDelay + 1, 250}});
    save(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.indexOf("GROUP RESET page of its settings window, as it is in no group"), -1)
        << shownText();
    EXPECT_FALSE(QFile::exists(projectPath()));

    EditWindows::OpenEditWindow(kSubSlot);
    auto* window = qobject_cast<FrmEditSub*>(EditState::windowOf(kSubSlot));
    ASSERT_NE(window, nullptr);
    boxes.clear();
    bool reset = false;
    QTimer::singleShot(0, [&] {
        auto* settings = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
        if (!settings) return;
        QTest::mouseClick(settings->LblSetup[10], Qt::LeftButton);
        boxes.answerNext(platform::Answer::Yes);
        QTest::mouseClick(settings->LabelReset[0], Qt::LeftButton);
        reset = true;
        QTest::mouseClick(settings->LblSetup[22], Qt::LeftButton);
    });
    QTest::mouseClick(window->ImageBtn[13], Qt::LeftButton);
    ASSERT_TRUE(reset) << "the settings window was shown";
    EXPECT_EQ(unit(kSubSlot).read(uint32_t(Info::GroupDelay), 3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(unit(kSubSlot).read(uint32_t(Info::GroupEqQ + 1), 1)[0], 16);
    boxes.clear();
    save(0);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(projectPath()));
}

// A bridged unit shows one output page and no HIGH page: a value of its second output is reached
// only with the bridge off, which the administrator sets in the settings window.
TEST_F(SaveRefusals, ABridgedUnitsSecondOutputIsReachedWithTheBridgeOff) {
    setOnThePanels({{kSatSlot, Block::Info, Info::OutputMode, 1},
                    {kSatSlot, Block::Params, Sat::OutputLowPassType, 14},
                    {kSatSlot, Block::Params, Sat::OutputLowPassType + 1, 14}});
    save(kSatSlot);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(shownText(),
              (kProgramEn + "\n").toStdString() +
                  named("%1, OUTPUT page (shows after Login as administrator):\n"
                        "  low-pass type: not one of its choices, shown as ---\n"
                        "%1, HIGH page, which shows only while its bridge is off (BRIDGE / LOAD page of its settings "
                        "window, after Login as administrator):\n"
                        "  low-pass type: not one of its choices, shown as ---"));
}

}  // namespace
}  // namespace mainwindowtest::saverefusal
