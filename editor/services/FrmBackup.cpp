/*
 * Lets the user choose which parts a backup stands for, then has a file name asked for and the
 * file written. The constructor fills choices with YES for both parts and ticks all eight
 * programs. Option clicks go into choices at once, while the program ticks are read only when SAVE
 * is pressed. SAVE checks the selection and arms a single-shot timer, whose handler runs the file
 * dialog and the write. m_unsaved follows the changes until a write succeeds, and closing asks
 * first when it is set or the timer still runs.
 */
#include "editor/services/FrmBackup.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/services/BackupControls.h"
#include "editor/services/ModBackup.h"
#include "editor/transport/ModBlockTransfer.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace editor {
namespace {

// Both literals are read as UTF-8, which the Chinese captions need.
QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

QLabel* title(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(platform::twipsRect(left, top, 3600, 255));  // as wide as the program column
    return label;
}

}  // namespace

FrmBackup::FrmBackup(int16_t device, QWidget* parent) : QDialog(parent), m_device(device) {
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(text("Backup ", "备份 ") + ComposeEditCaptionLink(device) + QStringLiteral(" "));
    // As large as what it shows: the choices, the column of eight programs and the buttons below.
    setFixedSize(platform::twips(9000), platform::twips(4800));
    BackupControls::applyWindowLook(this);

    // The two choices: a YES / NO pair each, system data at 0 and 1, actual program at 2 and 3.
    const int frameTops[2] = {300, 1500};
    // The index is pair * 2 + k, so bit 0 is the value a click stores: index 3 is pair 1, k 1, the
    // YES of the actual program.
    for (int pair = 0; pair < 2; ++pair) {
        // Titles take the first index of their pair, 0 and 2. LabelBtl[1] stays null, so a loop
        // over the array has to test for it.
        LabelBtl[size_t(pair * 2)] = title(this, QStringLiteral("LabelBtl(%1)").arg(pair * 2),
                                           pair == 0 ? text("BACKUP SYSTEM DATA", "备份系统数据")
                                                     : text("BACKUP ACTUAL PROGRAM", "备份当前预设"),
                                           240, frameTops[pair]);
        for (int k = 0; k < 2; ++k) {
            const int i = pair * 2 + k;
            ShapeOption[size_t(i)] = new platform::Shape(this);
            ShapeOption[size_t(i)]->setObjectName(QStringLiteral("ShapeOption(%1)").arg(i));
            ShapeOption[size_t(i)]->setGeometry(platform::twipsRect(240 + k * 1200, frameTops[pair] + 360, 1000, 360));
            // Made after its shape and given the same rectangle, the label lies on top and is what
            // receives the click.
            LabelOptionFix[size_t(i)] = new platform::ClickableLabel(this);
            LabelOptionFix[size_t(i)]->setObjectName(QStringLiteral("LabelOptionFix(%1)").arg(i));
            LabelOptionFix[size_t(i)]->setText(k == 0 ? QStringLiteral("NO") : QStringLiteral("YES"));
            LabelOptionFix[size_t(i)]->setAlignment(Qt::AlignCenter);
            LabelOptionFix[size_t(i)]->setGeometry(ShapeOption[size_t(i)]->geometry());
            BackupControls::captionOption(ShapeOption[size_t(i)], LabelOptionFix[size_t(i)]);
            connect(LabelOptionFix[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelOptionFix_Click(i); });
        }
    }

    LabelBtl[3] = title(this, QStringLiteral("LabelBtl(3)"), text("BACKUP PROGRAMS", "备份预设"), 5040, 300);
    FrameProgram = new QFrame(this);
    FrameProgram->setObjectName(QStringLiteral("FrameProgram"));
    FrameProgram->setGeometry(platform::twipsRect(5040, 600, 3600, 2760));
    Check1 = BackupControls::makeProgramBoxes(FrameProgram);
    // Names and locks come from what the transfer module already holds for this device; opening
    // the window asks the unit for nothing here.
    const auto& programs = ModBlockTransfer::state();
    for (int i = 0; i < 8; ++i) {
        Check1[size_t(i)]->setText(BackupControls::programCaption(i, programs.ProgramNames[size_t(device)][size_t(i)]));
        // The locks are copied once, at opening, and no handler below changes them.
        choices.locks[size_t(i)] = programs.ProgramLocks[size_t(device)][size_t(i)];
        // setChecked does not emit clicked, so Check1_Click does not run: the box has to be
        // coloured here, and m_unsaved stays false for the opening state.
        Check1[size_t(i)]->setChecked(true);
        BackupControls::colourBox(Check1[size_t(i)]);
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    LabelSel = BackupControls::makeSelectLabels(this, 5040, 3480);
    for (int i = 0; i < 2; ++i)
        connect(LabelSel[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelSel_Click(i); });
    BackupControls::makeFootButtons(this, QStringLiteral("LabelButton1"), QStringLiteral("LabelBtnFix1"),
                                    {text("SAVE", "保存"), text("CLOSE", "关闭")}, LabelButton1, LabelBtnFix1, 4080, 8640);
    for (int i = 0; i < 2; ++i)
        connect(LabelButton1[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelButton1_Click(i); });
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &FrmBackup::Timer1_Timer);

    choices.systemData = 1;
    choices.actualProgram = 1;
    // Drawn only now, because ShowBackupChoice reads choices and needs all four shapes to exist.
    ShowBackupChoice(0);
    ShowBackupChoice(1);
}

void FrmBackup::ShowBackupChoice(int choice) {
    const int16_t value = choice == 0 ? choices.systemData : choices.actualProgram;
    // Each shape is compared with its own value, so at most one of a pair is lit.
    BackupControls::showOption(ShapeOption[size_t(choice * 2)], value == 0);
    BackupControls::showOption(ShapeOption[size_t(choice * 2 + 1)], value == 1);
}

// clicked arrives after the box has flipped, so the colour is taken from the new state. A second
// click that puts the old tick back still counts as a change.
void FrmBackup::Check1_Click(int index) {
    if (index < 0 || index >= 8) return;
    BackupControls::colourBox(Check1[size_t(index)]);
    m_unsaved = true;
}

void FrmBackup::LabelSel_Click(int index) {
    for (QCheckBox* box : Check1) {
        // Compared before setChecked overwrites the old state. With all eight boxes ticked,
        // "Select ALL" changes nothing and leaves m_unsaved as it was.
        m_unsaved = m_unsaved || box->isChecked() != (index == 1);
        box->setChecked(index == 1);
        BackupControls::colourBox(box);
    }
}

void FrmBackup::LabelOptionFix_Click(int index) {
    if (index < 0 || index > 3) return;
    // A reference, so the assignment below lands in choices. Index 3 gives 3 / 2 = 1, the actual
    // program, and 3 & 1 = 1, YES; index 0 sets the system data to NO.
    int16_t& choice = index / 2 == 0 ? choices.systemData : choices.actualProgram;
    m_unsaved = m_unsaved || choice != int16_t(index & 1);
    choice = int16_t(index & 1);
    ShowBackupChoice(index / 2);
}

void FrmBackup::LabelButton1_Click(int index) {
    if (index == 1) {
        close();
        return;
    }
    if (index != 0) return;
    if (Devices::record(m_device).IsOnline == 0) {
        platform::showMessage(text("Can't backup, Device off-line", "无法备份, 设备离线"), text("Backup", "备份"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    bool any = false;
    // The selection is rebuilt from the boxes at each SAVE, so ticks changed since an earlier SAVE
    // are taken in.
    for (int i = 0; i < 8; ++i) {
        choices.selected[size_t(i)] = Check1[size_t(i)]->isChecked() ? 1 : 0;
        any = any || choices.selected[size_t(i)] == 1;
    }
    // One chosen part of any sort is enough; this stops only a backup that would stand for
    // nothing.
    if (!any && choices.systemData == 0 && choices.actualProgram == 0) {
        platform::showMessage(text("Please select an item", "请选择一个对象"), text("can't Backup", "无法备份"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    // The delay lets this click handler return before the file dialog opens. A second SAVE within
    // the 300 ms restarts the timer instead of adding a second run.
    Timer1->start(300);
}

void FrmBackup::Timer1_Timer() {
    Timer1->stop();
    // -1 means success in both calls here. Any other result ends the run without a message from
    // this window and leaves m_unsaved as it was.
    if (ModBackup::AskBackupFileName() != -1) return;
    int16_t written = 0;
    {
        // The inner block ends the wait pointer before the success message is shown.
        platform::WaitPointer wait;
        written = ModBackup::WriteBackupFile(m_device, choices);
    }
    if (written != -1) return;
    m_unsaved = false;
    platform::showMessage(text("Backup file successfully saved", "备份文件被成功保存"), text("Backup", "备份"),
                          platform::Buttons::Ok, platform::Icon::Information);
}

void FrmBackup::closeEvent(QCloseEvent* event) {
    // Only what closing would lose is asked about: choices not yet saved, or a SAVE still to run.
    const bool wouldLose = m_unsaved || Timer1->isActive();
    if (!m_closeConfirmed && wouldLose &&
        platform::showMessage(text("Are you sure?", "您确定吗?"), text("Close", "关闭"), platform::Buttons::YesNo) !=
            platform::Answer::Yes) {
        // Ignoring the event keeps the window open with its choices, and the next attempt to close
        // asks again.
        event->ignore();
        return;
    }
    // Remembered so that a further close event of this window does not repeat the question.
    m_closeConfirmed = true;
    QDialog::closeEvent(event);
}

bool FrmBackup::showModal(QWidget* parent) {
    // The device is read once and kept in m_device, so a later change of CurrentDevice does not
    // redirect this backup.
    FrmBackup window(EditState::state().CurrentDevice, parent ? parent : QApplication::activeWindow());
    window.exec();
    return true;
}

}  // namespace editor
