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
#include "editor/editwindow/ViewStates.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/FrmInfoModal.h"
#include "editor/sat/FrmOutXoverMode.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/services/FrmPwd.h"
#include "editor/services/ModProject.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/settings/FrmSettings.h"
#include "editor/sub/SubProgramFile.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/WindowFace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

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
    std::string english;
    std::string chinese;
};

std::vector<Byte> qOfRoomEqBands() {
    std::vector<Byte> bytes;
    for (int slot = 10; slot <= 40; ++slot) bytes.push_back({kSatSlot, Block::Params, Sat::InputPeqQ + slot, 120});
    return bytes;
}

std::string qOfRoomEqText(bool chinese) {
    static constexpr int kThirds[20] = {20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800,
                                        1000, 1250, 1600};
    static const char* const kOrdinals[20] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",
                                              "8th",  "9th",  "10th", "11th", "12th", "13th", "14th",
                                              "15th", "16th", "17th", "18th", "19th", "20th"};
    std::string text = chinese ? "%1, ROOM EQ 页:\n" : "%1, ROOM EQ page:\n";
    for (int k = 0; k < 20; ++k) {
        const std::string n = std::to_string(k + 1), hz = std::to_string(kThirds[k]);
        text += chinese ? "  IIR 频段 " + n + " Q 值 (左起第 " + n + " 个, 其频率框显示 " + hz + "): 超出控件范围, 显示为 128\n"
                        : "  IIR band " + n + " Q (the " + kOrdinals[k] + " from the left, its frequency box showing " +
                              hz + "): beyond its control, shown as 128\n";
    }
    return text + (chinese ? "  该处另有 11 项" : "  and 11 more there");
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
     "  PEQ band 2 frequency (the 2nd from the left): 10 Hz\n"
     "  PEQ band 2 Q (the 2nd from the left, its frequency box showing 10): beyond its control, shown as 128",
     "%1, INPUT 页:\n"
     "  噪声门 门限: 不在可选项中, 显示为 -60 dB\n"
     "  PEQ 频段 2 频率 (左起第 2 个): 10 Hz\n"
     "  PEQ 频段 2 Q 值 (左起第 2 个, 其频率框显示 10): 超出控件范围, 显示为 128"},
    // Slot 12 is the third strip of ROOM EQ (its IIR section, at 31 Hz as shipped), slot 45 the fifth
    // of PRE X-OVER, which a user reaches only after the administrator's login. Gain code 61 is
    // 61 / 2 - 15 = 15.5 dB, the fader's top 15 dB.
    {"SAT ROOM EQ band 3 gain and PRE X-OVER band 5 frequency",
     {{kSatSlot, Block::Params, Sat::InputPeqGain + 12, 61},
      {kSatSlot, Block::Params, Sat::InputPeqFreqHigh + 45, 97},
      {kSatSlot, Block::Params, Sat::InputPeqFreqLow + 45, 168}},
     false, kSatSlot,
     "%1, ROOM EQ page:\n"
     "  IIR band 3 gain (the 3rd from the left, its frequency box showing 31): 15.5 dB, shown as 15 dB\n"
     "%1, PRE X-OVER page (shows after Login as administrator):\n"
     "  PEQ band 5 frequency (the 5th from the left): 25000 Hz",
     "%1, ROOM EQ 页:\n"
     "  IIR 频段 3 增益 (左起第 3 个, 其频率框显示 31): 15.5 dB, 显示为 15 dB\n"
     "%1, PRE X-OVER 页 (管理员登陆后显示):\n"
     "  PEQ 频段 5 频率 (左起第 5 个): 25000 Hz"},
    // Every ROOM EQ band holding a Q code past its up-down: twenty listed, the rest counted; each
    // strip named by its place and its frequency as shipped, a third of an octave from 20 Hz.
    {"SAT every ROOM EQ band with Q 120", qOfRoomEqBands(), false, kSatSlot, qOfRoomEqText(false), qOfRoomEqText(true)},
    // A SUB numbers its input bands 1 to 5 and its output bands 1 to 8; its OUTPUT page is the
    // administrator's.
    {"SUB input band 2 Q and output band 1 gain",
     {{kSubSlot, Block::Params, Sub::InputPeqQ + 1, 120}, {kSubSlot, Block::Params, Sub::OutputPeqGain, 61}}, false,
     kSubSlot,
     "%2, INPUT page:\n"
     "  PEQ band 2 Q (the 2nd from the left, its frequency box showing 40): beyond its control, shown as 128\n"
     "%2, OUTPUT page (shows after Login as administrator):\n"
     "  PEQ band 1 gain (the 1st from the left, its frequency box showing 20): 15.5 dB, shown as 15 dB",
     "%2, INPUT 页:\n"
     "  PEQ 频段 2 Q 值 (左起第 2 个, 其频率框显示 40): 超出控件范围, 显示为 128\n"
     "%2, OUTPUT 页 (管理员登陆后显示):\n"
     "  PEQ 频段 1 增益 (左起第 1 个, 其频率框显示 20): 15.5 dB, 显示为 15 dB"},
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
    // A member sets its group values in its group's window, whose bands show in its full layout
    // only; the third strip's box shows the group's 1000 Hz.
    {"SAT member with a group EQ gain", {{kSatSlot, Block::Info, Info::GroupEqGain + 2, 61}}, true, 0,
     "%1, window of group Front (open its full layout with the arrow button left of its close button):\n"
     "  EQ band 3 gain (the 3rd from the left, its frequency box showing 1000): 15.5 dB, shown as 15 dB",
     "%1, 编组 Front 的窗口 (点击其关闭按钮左侧的箭头按钮展开完整布局):\n"
     "  EQ 频段 3 增益 (左起第 3 个, 其频率框显示 1000): 15.5 dB, 显示为 15 dB"},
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
class RefusalUnits : public HeldValueUnits {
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
    static std::string named(const std::string& text) {
        QString t = QString::fromStdString(text);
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

class SaveRefusals : public RefusalUnits, public testing::WithParamInterface<RefusalCase> {};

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
        "%2, window of group Front (open its full layout with the arrow button left of its close button): its group "
        "applies no EQ to it; clicking \"Apply EQ on SUB\" twice writes the group's bands into it:\n"
        "  EQ band 1 Q (the 1st from the left, its frequency box showing 250): beyond its control, shown as 128\n"
        "  EQ band 4 frequency (the 4th from the left): 10 Hz";
    const char* chinese =
        "%2, 编组 Front 的窗口 (点击其关闭按钮左侧的箭头按钮展开完整布局): 该编组不对其应用 EQ; 点击两次 \"Apply EQ on "
        "SUB\" 即将编组的频段写入该设备:\n"
        "  EQ 频段 1 Q 值 (左起第 1 个, 其频率框显示 250): 超出控件范围, 显示为 128\n"
        "  EQ 频段 4 频率 (左起第 4 个): 10 Hz";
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

    // As told: the full layout, where the switch shows; two clicks, the flag as it was, the group's
    // bands in the SUB and in the unit.
    boxes.clear();
    QTest::mouseClick(window->ImgWinBtn[1], Qt::LeftButton);
    ASSERT_TRUE(window->LabelEqSub->isVisible());
    EXPECT_FALSE(testsupport::hiddenUnderAnother(window->LabelEqSub, window));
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
    for (int16_t language : {0, 1}) {
        globals().LanguageFlag = language;
        boxes.clear();
        save(kSatSlot);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(shownText(),
                  ((language == 0 ? kProgramEn : kProgramCn) + "\n").toStdString() +
                      named(language == 0
                                ? "%1, OUTPUT page (shows after Login as administrator):\n"
                                  "  low-pass type: not one of its choices, shown as ---\n"
                                  "%1, HIGH page (shows after Login as administrator): turn its bridge off first, on "
                                  "the BRIDGE / LOAD page of its settings window:\n"
                                  "  low-pass type: not one of its choices, shown as ---"
                                : "%1, OUTPUT 页 (管理员登陆后显示):\n"
                                  "  低通类型: 不在可选项中, 显示为 ---\n"
                                  "%1, HIGH 页 (管理员登陆后显示): 请先在设置窗口的 BRIDGE / LOAD 页关闭其桥接:\n"
                                  "  低通类型: 不在可选项中, 显示为 ---"));
    }
    globals().LanguageFlag = 0;
}


// ---- Followed to the end, as a user does what the text says --------------------------------------

// Runs `inside` on the modal window of class T once `open` has shown it; false when none showed.
template <class T>
bool whileModal(const std::function<void()>& open, const std::function<void(T&)>& inside) {
    bool reached = false;
    int tries = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!shown) {
            if (++tries > 400) poll.stop();
            return;
        }
        poll.stop();
        reached = true;
        inside(*shown);
    });
    poll.start(5);
    open();
    poll.stop();
    return reached;
}

// A control the user can reach: shown, and not under another.
void expectReachable(const QWidget* control, const QWidget* window) {
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    EXPECT_FALSE(testsupport::hiddenUnderAnother(control, window)) << control->objectName().toStdString();
}

class FollowedRefusals : public RefusalUnits {
protected:
    // The SAT's edit window with the administrator logged in ("000000" as shipped), on a page.
    FrmEditSat* satWindowAsAdministrator(int16_t page) {
        EditWindows::OpenEditWindow(kSatSlot);
        auto* window = qobject_cast<FrmEditSat*>(EditState::windowOf(kSatSlot));
        if (!window) return nullptr;
        EXPECT_TRUE(whileModal<FrmPwd>([&] { QTest::mouseClick(window->ImageBtn[5], Qt::LeftButton); },
                                       [](FrmPwd& box) {
                                           box.Text1->setText("000000");
                                           box.Label2_Click(0);
                                       }));
        EXPECT_EQ(ViewStates::UserLevel(kSatSlot), 1);
        QTest::mouseClick(window->Label_nPage[size_t(page)], Qt::LeftButton);
        EXPECT_EQ(EditState::editPage(kSatSlot), page);
        return window;
    }
    // A mode change answered YES in its question.
    static void answerYes(const std::function<void()>& pick) {
        EXPECT_TRUE(
            whileModal<FrmInfoModal>(pick, [](FrmInfoModal& box) { QTest::mouseClick(box.Command1, Qt::LeftButton); }));
    }
    // Save Project goes through, the unit holding `bytes` of its record, and the file opens again.
    void expectSavedWith(const std::vector<std::pair<int, uint8_t>>& bytes) {
        boxes.clear();
        save(0);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
        ASSERT_TRUE(QFile::exists(projectPath()));
        const common::SatParamBytes record = satRecordOn(kSatSlot);
        for (auto [at, value] : bytes) EXPECT_EQ(int(record[size_t(at)]), int(value)) << "the unit's byte " << at;
        dialogs.chooseNext(projectPath());
        main->ImageButton_Click(1);
        EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    }
    // Group "Front" formed of members holding `bytes`: the refusal names the group's value once,
    // in the group's window, whose compact layout it says to open; then opened as told.
    FrmEditZelvoGroup* formedAndRefused(const std::vector<Byte>& bytes, bool withSub, const std::string& english,
                                        const std::string& chinese) {
        setOnThePanels(bytes);
        FrmEditZelvoGroup* window = formGroup(withSub);
        if (!window) return nullptr;
        expectRefusal("window of group Front (open its full layout with the arrow button left of its close button):\n" +
                          english,
                      "编组 Front 的窗口 (点击其关闭按钮左侧的箭头按钮展开完整布局):\n" + chinese);
        expectReachable(window->ImgWinBtn[1], window);
        QTest::mouseClick(window->ImgWinBtn[1], Qt::LeftButton);
        return window;
    }
    // The refusal of Save Project in both languages.
    void expectRefusal(const std::string& english, const std::string& chinese) {
        for (int16_t language : {0, 1}) {
            SCOPED_TRACE(language);
            globals().LanguageFlag = language;
            boxes.clear();
            save(0);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(shownText(), ((language == 0 ? kProjectEn : kProjectCn) + "\n").toStdString() +
                                       named(language == 0 ? english : chinese));
        }
        globals().LanguageFlag = 0;
        boxes.clear();
        EXPECT_FALSE(QFile::exists(projectPath()));
    }
};

// How the case's user brings the control onto the page: the mode picked from the mode's name on the
// page or in the XOVER MODE window, or another slope for the way's crossing filter.
enum class Way { ModeOnThePage, ModeInTheXoverWindow, SlopeOnThePage };
// The control then set: a slope box of the column, or the FIR window type.
enum class Control { HighPass, LowPass, FirWindow };

struct ModeCase {
    const char* what;
    std::vector<Byte> bytes;
    int16_t page;  // the output page the text names: 1 LOW, 2 HIGH
    std::string english, chinese;
    Way way;
    int pick;  // the mode, or the low-pass item of the crossing filter
    Control control;
    int item;
    std::vector<std::pair<int, uint8_t>> then;  // what the unit's record then holds
};

const std::string kPickEn = ": pick that mode from the mode's name beside \"FIR / MIR / IIR\" on the page or in the "
                            "XOVER MODE window its EDIT button opens; a mode change replaces both outputs' FIR taps:\n";
const std::string kPickCn = ": 在该页 \"FIR / MIR / IIR\" 旁的模式名称处, 或在其 EDIT 按钮打开的 XOVER MODE 窗口中选择该模式; "
                            "切换模式会替换两个输出的 FIR 抽头:\n";

// Shipped in mode 0 ("FIR + XOVER IIR"): the LOW page shows the IIR high and low pass, no FIR
// crossover and no MIR type; mode 1 on LOW shows the IIR high pass and the FIR crossover, mode 2
// the MIR types. LOW's low pass of an NXF type (15 and up) covers its high pass in mode 0.
const ModeCase kModeCases[] = {
    {"IIR mode LOW FIR window 11", {{kSatSlot, Block::Params, Sat::FirWindowType, 11}}, 1,
     "%1, LOW page (shows after Login as administrator), in the output mode XOVER FIR + HP" + kPickEn +
         "  FIR window: not one of its choices, shown as an empty box",
     "%1, LOW 页 (管理员登陆后显示), 输出模式为 XOVER FIR + HP 时" + kPickCn + "  FIR 窗函数: 不在可选项中, 显示为空框",
     Way::ModeOnThePage, 1, Control::FirWindow, 3, {{Sat::XoverMode, 1}, {Sat::FirWindowType, 3}}},
    {"FIR mode LOW low pass type 13",
     {{kSatSlot, Block::Params, Sat::XoverMode, 1}, {kSatSlot, Block::Params, Sat::OutputLowPassType, 13}}, 1,
     "%1, LOW page (shows after Login as administrator), in the output mode FIR + XOVER IIR" + kPickEn +
         "  low-pass type: not one of its choices, shown as ---",
     "%1, LOW 页 (管理员登陆后显示), 输出模式为 FIR + XOVER IIR 时" + kPickCn + "  低通类型: 不在可选项中, 显示为 ---",
     Way::ModeInTheXoverWindow, 0, Control::LowPass, 7, {{Sat::XoverMode, 0}, {Sat::OutputLowPassType, 7}}},
    {"IIR mode HIGH MIR high pass of 6 dB per octave", {{kSatSlot, Block::Params, Sat::MirHighPassType + 1, 1}}, 2,
     "%1, HIGH page (shows after Login as administrator), in the output mode XOVER MIR" + kPickEn +
         "  MIR high-pass type: not one of its choices, shown as -6dB/oct BW",
     "%1, HIGH 页 (管理员登陆后显示), 输出模式为 XOVER MIR 时" + kPickCn + "  MIR 高通类型: 不在可选项中, 显示为 -6dB/oct BW",
     Way::ModeOnThePage, 2, Control::HighPass, 7, {{Sat::XoverMode, 2}, {Sat::MirHighPassType + 1, 7}}},
    {"IIR mode LOW high pass type 14 under an NXF low pass",
     {{kSatSlot, Block::Params, Sat::OutputLowPassType, 15}, {kSatSlot, Block::Params, Sat::OutputHighPassType, 14}}, 1,
     "%1, LOW page (shows after Login as administrator): its high-pass frame shows once the low-pass type is not an "
     "NXF type:\n  high-pass type: not one of its choices, shown as ---",
     "%1, LOW 页 (管理员登陆后显示): 其低通类型不是 NXF 类型时才显示高通框:\n  高通类型: 不在可选项中, 显示为 ---",
     Way::SlopeOnThePage, 7, Control::HighPass, 3,
     {{Sat::XoverMode, 0}, {Sat::OutputLowPassType, 7}, {Sat::OutputHighPassType, 3}}},
};

class HeldByOutputMode : public FollowedRefusals, public testing::WithParamInterface<ModeCase> {};

TEST_P(HeldByOutputMode, IsNamedWithTheModeThatShowsItsControlAndSetThere) {
    const ModeCase& c = GetParam();
    setOnThePanels(c.bytes);
    expectRefusal(c.english, c.chinese);

    FrmEditSat* window = satWindowAsAdministrator(c.page);
    ASSERT_NE(window, nullptr);
    switch (c.way) {
    case Way::ModeOnThePage:
        expectReachable(window->LabelXoverMode, window);
        QTest::mouseClick(window->LabelXoverMode, Qt::LeftButton);
        ASSERT_TRUE(main->XoverOutModeMenu->isVisible());
        main->XoverOutModeMenu->hide();
        answerYes([&] { main->XoverOutModeMenuItem[size_t(c.pick)]->trigger(); });
        break;
    case Way::ModeInTheXoverWindow: {
        expectReachable(window->UCBtnEditMode, window);
        // The mode and the control both in the window the EDIT button opens.
        bool set = false;
        EXPECT_TRUE(whileModal<FrmOutXoverMode>(
            [&] { QTest::mouseClick(window->UCBtnEditMode, Qt::LeftButton); },
            [&](FrmOutXoverMode& xover) {
                expectReachable(xover.UCComboXoverMode, &xover);
                QTest::mouseClick(xover.UCComboXoverMode, Qt::LeftButton);
                xover.XoverOutModeMenu->hide();
                answerYes([&] { xover.XoverOutModeMenuItem[size_t(c.pick)]->trigger(); });
                platform::UCCombo* slope = xover.UCComboHpLp[c.control == Control::HighPass ? 0 : 1];
                expectReachable(slope, &xover);
                QTest::mouseClick(slope, Qt::LeftButton, {}, QPoint(3, 3));
                xover.XoverHpLpMenu->hide();
                xover.XoverHpLpMenuItem[size_t(c.item)]->trigger();
                set = true;
                xover.close();
            }));
        ASSERT_TRUE(set);
        expectSavedWith(c.then);
        return;
    }
    case Way::SlopeOnThePage:
        expectReachable(window->UCComboHpLp[1], window);
        QTest::mouseClick(window->UCComboHpLp[1], Qt::LeftButton, {}, QPoint(3, 3));
        main->XoverHpLpMenu->hide();
        main->XoverHpLpMenuItem[size_t(c.pick)]->trigger();
        break;
    }
    boxes.clear();
    const size_t slope = c.control == Control::HighPass ? 0 : 1;
    platform::UCCombo* control = c.control == Control::FirWindow ? window->UCComboWinType : window->UCComboHpLp[slope];
    expectReachable(control, window);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(3, 3));
    QMenu* menu = c.control == Control::FirWindow ? main->FIRParMenu : main->XoverHpLpMenu;
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    (c.control == Control::FirWindow ? main->FIRParMenuItem : main->XoverHpLpMenuItem)[size_t(c.item)]->trigger();
    expectSavedWith(c.then);
}

INSTANTIATE_TEST_SUITE_P(Modes, HeldByOutputMode, testing::ValuesIn(kModeCases), caseName<ModeCase>);

// A group offset taken from the LEFT unit above the MASTER fader's top: the group holds it and gave
// it to RIGHT; named once, as the fader shows it, in the full layout where the fader is. Typing 12
// there gives every member the fader's top.
TEST_F(FollowedRefusals, AGroupOffsetAboveTheMasterFadersTopIsTypedThereAsTheFaderShowsIt) {
    FrmEditZelvoGroup* window = formedAndRefused({{kSatSlot, Block::Info, Info::GroupGain, 200}}, false,
                                                 "  group gain offset: 13.8 dB, shown as 12 dB",
                                                 "  编组增益偏移: 13.8 dB, 显示为 12 dB");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Groups::state().ZelvoGroups[0].GainOffset, 200);
    expectReachable(window->TextInGain[3], window);
    EXPECT_EQ(window->TextInGain[3]->text(), "12");
    testsupport::typeInto(window->TextInGain[3], "12");
    EXPECT_EQ(Groups::state().ZelvoGroups[0].GainOffset, 191);
    for (int16_t slot : {kSatSlot, kRightSlot}) EXPECT_EQ(onTheUnit(slot, Block::Info, Info::GroupGain), 191) << slot;
    expectSavedWith({});
}

// The SUB's own group delay beyond the SUB tab's up-downs, taken by its group when it was formed:
// one control of the group's window sets both, so it is named once, as the group's.
TEST_F(FollowedRefusals, ASubMembersDelayHeldWithItsGroupIsNamedOnce) {
    // 300 ms: 1 x 256 + 44.
    const std::vector<Byte> held{{kSubSlot, Block::Info, Info::GroupDelay, 1},
                                 {kSubSlot, Block::Info, Info::GroupDelay + 1, 44}};
    FrmEditZelvoGroup* window =
        formedAndRefused(held, true, "  SUB delay Adj [ms]: 300, shown as 249", "  SUB 延时 Adj [ms]: 300, 显示为 249");
    ASSERT_NE(window, nullptr);
    expectReachable(window->LabelSelDelay[1], window);
    QTest::mouseClick(window->LabelSelDelay[1], Qt::LeftButton);
    expectReachable(window->TextDly[1], window);
    EXPECT_EQ(window->TextDly[1]->text(), "249");
    testsupport::typeInto(window->TextDly[1], "249");
    EXPECT_EQ(unit(kSubSlot).read(uint32_t(Info::GroupDelay), 2), (std::vector<uint8_t>{0, 249}));
    expectSavedWith({});
}

// A unit in no group holding a group value, off line after a start: the reset refuses it off line,
// so the text says to connect it first; connected from its tile, reset, and the project saves.
TEST_F(FollowedRefusals, AUnitInNoGroupOffLineIsConnectedBeforeGroupReset) {
    setOnThePanels({{kSubSlot, Block::Info, Info::GroupEqQ + 1, 120}});
    exitAndStart();
    ASSERT_NE(Devices::record(kSubSlot).IsOnline, -1);
    expectRefusal("%2, GROUP RESET page of its settings window, as it is in no group: connect it first (click "
                  "\"Off-line\" on its tile), as its settings window changes nothing on a unit off line:\n"
                  "  EQ band 2 Q: beyond its control, shown as 128",
                  "%2, 设置窗口的 编组复位 页, 因其不属于任何编组: 请先连接该设备 (点击其图块上的 \"离线\"), "
                  "设备离线时其设置窗口不做任何更改:\n"
                  "  EQ 频段 2 Q 值: 超出控件范围, 显示为 128");

    // As told: "Off-line" on its tile, the connect dialog's OK in read mode (the computer on a LAN).
    tcp().setHostAddresses({"127.0.0.1", "10.0.0.9"});
    main->show();
    editor::FrmDevice& t = tile(kSubSlot);
    expectReachable(t.LabelStatus, main.get());
    EXPECT_EQ(t.LabelStatus->text(), "Off-line");
    EXPECT_TRUE(whileModal<FrmConnect>([&] { QTest::mouseClick(t.LabelStatus, Qt::LeftButton); },
                                       [](FrmConnect& dialog) {
                                           dialog.OptionModeConnect_Click(1);
                                           dialog.LabelButton_Click(0);
                                       }));
    ASSERT_EQ(Devices::record(kSubSlot).IsOnline, -1) << boxes.texts().join("|").toStdString();
    boxes.clear();

    EditWindows::OpenEditWindow(kSubSlot);
    auto* window = qobject_cast<FrmEditSub*>(EditState::windowOf(kSubSlot));
    ASSERT_NE(window, nullptr);
    bool reset = false;
    EXPECT_TRUE(whileModal<FrmSettings>([&] { QTest::mouseClick(window->ImageBtn[13], Qt::LeftButton); },
                                        [&](FrmSettings& settings) {
                                            QTest::mouseClick(settings.LblSetup[10], Qt::LeftButton);
                                            expectReachable(settings.LabelReset[0], &settings);
                                            boxes.answerNext(platform::Answer::Yes);
                                            QTest::mouseClick(settings.LabelReset[0], Qt::LeftButton);
                                            reset = true;
                                            QTest::mouseClick(settings.LblSetup[22], Qt::LeftButton);
                                        }));
    ASSERT_TRUE(reset);
    EXPECT_EQ(boxes.shown().size(), 1u) << "only the reset's question";
    EXPECT_EQ(unit(kSubSlot).read(uint32_t(Info::GroupEqQ + 1), 1)[0], 16);
    expectSavedWith({});
}

// An L/H link byte of 2 shows the box clear; its question speaks of LOW's makeup, but ticked on the
// HIGH page it copies HIGH's: the text says so, and following it keeps HIGH's makeup on the unit.
TEST_F(FollowedRefusals, AnLhLinkOfTwoIsTickedOnTheHighPageAndKeepsHighsMakeup) {
    // LOW 0.5 dB, HIGH 1.37 dB.
    setOnThePanels({{kSatSlot, Block::Params, Sat::MakeupLink, 2},
                    {kSatSlot, Block::Params, Sat::MakeupTenths, 5},
                    {kSatSlot, Block::Params, Sat::MakeupHundredths, 0},
                    {kSatSlot, Block::Params, Sat::MakeupTenths + 1, 13},
                    {kSatSlot, Block::Params, Sat::MakeupHundredths + 1, 7}});
    expectRefusal("%1, HIGH page (shows after Login as administrator):\n"
                  "  makeup gain L/H Link: not one of its choices, shown as off; ticked and answered Yes, \"Link\" "
                  "copies the makeup of the page shown to the other output, whatever its question says: tick it on "
                  "the HIGH page to keep HIGH's makeup (1.37 dB) on both, on the LOW page to keep LOW's (0.5 dB)",
                  "%1, HIGH 页 (管理员登陆后显示):\n"
                  "  补偿增益 L/H 链接: 不在可选项中, 显示为 关; 勾选 \"Link\" 并回答 Yes 会把当前页的补偿增益复制到另一输出 "
                  "(无论其提问如何表述): 在 HIGH 页勾选则两个输出均为 HIGH 的补偿增益 (1.37 dB), 在 LOW 页勾选则均为 LOW 的 "
                  "(0.5 dB)");

    FrmEditSat* window = satWindowAsAdministrator(2);
    ASSERT_NE(window, nullptr);
    expectReachable(window->CheckLHLink, window);
    EXPECT_FALSE(window->CheckLHLink->isChecked());
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(window->CheckLHLink, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "L/H Link");
    EXPECT_EQ(window->HLimText[1]->text(), "1.37");
    expectSavedWith({{Sat::MakeupLink, 1},
                     {Sat::MakeupTenths + 1, 13},
                     {Sat::MakeupHundredths + 1, 7},
                     {Sat::MakeupTenths, 13},
                     {Sat::MakeupHundredths, 7}});
}

}  // namespace
}  // namespace mainwindowtest::saverefusal
