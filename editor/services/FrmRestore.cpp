/*
 * Loads a backup file, shows what it stands for and writes the chosen parts into the unit.
 * ImageBtn_Click puts the scanned file into m_backup and its trailer into choices; the user can
 * then drop programs, while the system data and actual program choices are only displayed.
 * LabelButton_Click gathers the ticks, asks for confirmation and runs the restore. The enabled
 * state of the RESTORE button doubles as the busy flag: loading, restoring and closing all test
 * it. clearChoice returns to the state without a file.
 */
#include "editor/services/FrmRestore.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/BarPictures.h"
#include "editor/services/BackupControls.h"
#include "editor/services/ModBackup.h"
#include "platform/base/FlagScope.h"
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
#include <QProgressBar>

namespace editor {
namespace {

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

void warn(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Warning);
}

// The name is the first 16 bytes of the image, one character a byte, with blanks trimmed from both
// ends. A shorter image gives what it has, and an empty one an empty name.
QString programName(const std::vector<uint8_t>& image) {
    QString name;
    for (int i = 0; i < 16 && i < int(image.size()); ++i) name.append(QChar(image[size_t(i)]));
    return name.trimmed();
}

// The full length of the progress bar, in calls of the restore's progress callback.
constexpr int kProgressSteps = 134;

}  // namespace

FrmRestore::FrmRestore(int16_t device, QWidget* parent) : QDialog(parent), m_device(device) {
    setObjectName(QStringLiteral("FrmRestore"));
    setWindowTitle(text("Restore", "还原"));
    // As large as what it shows: the file, the choices, the programs, the progress and the buttons.
    setFixedSize(platform::twips(11040), platform::twips(5880));
    BackupControls::applyWindowLook(this);
    auto title = [this](int index, const QString& caption, int left, int top) {
        LabelBtl[size_t(index)] = new QLabel(caption, this);
        LabelBtl[size_t(index)]->setObjectName(QStringLiteral("LabelBtl(%1)").arg(index));
        LabelBtl[size_t(index)]->setGeometry(platform::twipsRect(left, top, 3600, 255));  // the program column's width
    };
    title(5, text("BACKUP FILE NAME", "备份文件名称"), 240, 300);
    LabelNameFileBackup = new QLabel(text("select a backup file", "选择一个备份文件"), this);
    LabelNameFileBackup->setObjectName(QStringLiteral("LabelNameFileBackup"));
    LabelNameFileBackup->setGeometry(platform::twipsRect(240, 600, 6000, 300));
    ImageBtn = new platform::ClickableImage(this);
    ImageBtn->setObjectName(QStringLiteral("ImageBtn"));
    ImageBtn->setToolTip(QStringLiteral("Load Backup File"));
    ImageBtn->setGeometry(platform::twipsRect(6360, 600, 480, 300));
    ImageBtn->setPicture(BarPictures::barPicture("Load", 480, 300));  // the edit windows' load picture
    ImageBtn->setHandCursor(true);
    connect(ImageBtn, &platform::ClickableLabel::clicked, this, &FrmRestore::ImageBtn_Click);

    title(0, text("BACKUP SYSTEM DATA", "备份系统数据"), 240, 1200);
    title(2, text("BACKUP ACTUAL PROGRAM", "备份当前预设"), 240, 2400);
    // One shape for each choice, at the even indexes; 1 and 3 stay null. The captions are plain
    // labels with no click handler, since the file decides these two choices.
    for (int i : {0, 2}) {
        ShapeOption[size_t(i)] = new platform::Shape(this);
        ShapeOption[size_t(i)]->setObjectName(QStringLiteral("ShapeOption(%1)").arg(i));
        ShapeOption[size_t(i)]->setGeometry(platform::twipsRect(240, i == 0 ? 1560 : 2760, 1000, 360));
        LabelOptionFix[size_t(i)] = new QLabel(this);
        LabelOptionFix[size_t(i)]->setObjectName(QStringLiteral("LabelOptionFix(%1)").arg(i));
        LabelOptionFix[size_t(i)]->setAlignment(Qt::AlignCenter);
        LabelOptionFix[size_t(i)]->setGeometry(ShapeOption[size_t(i)]->geometry());
        BackupControls::captionOption(ShapeOption[size_t(i)], LabelOptionFix[size_t(i)]);
    }

    title(6, text("BACKUP PROGRAMS", "备份预设"), 7200, 1200);
    FrameProgram = new QFrame(this);
    FrameProgram->setObjectName(QStringLiteral("FrameProgram"));
    FrameProgram->setGeometry(platform::twipsRect(7200, 1500, 3600, 2760));
    Check1 = BackupControls::makeProgramBoxes(FrameProgram);
    for (int i = 0; i < 8; ++i) {
        // Boxes stay disabled and hidden until a file is loaded. Later the enabled state means
        // that the file stands for the program, and the handlers below rely on that.
        Check1[size_t(i)]->setEnabled(false);
        Check1[size_t(i)]->hide();
        connect(Check1[size_t(i)], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    LabelSel = BackupControls::makeSelectLabels(this, 7200, 4380);
    for (int i = 0; i < 2; ++i)
        connect(LabelSel[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelSel_Click(i); });
    BackupControls::makeFootButtons(this, QStringLiteral("LabelButton"), QStringLiteral("LabelBtnFix"),
                                    {text("RESTORE", "还原"), text("CLOSE", "关闭")}, LabelButton, LabelBtnFix, 5280, 10800);
    for (int i = 0; i < 2; ++i)
        connect(LabelButton[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelButton_Click(i); });
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(platform::twipsRect(240, 4800, 10560, 300));
    ProgressBar1->hide();
    // Comes last because it writes to the boxes, labels and shapes made above.
    clearChoice();
}

void FrmRestore::showChoices() {
    for (int i : {0, 2}) {
        // Only 1 shows as YES, the same test LabelButton_Click uses for whether anything is
        // chosen.
        const bool yes = (i == 0 ? choices.systemData : choices.actualProgram) == 1;
        LabelOptionFix[size_t(i)]->setText(yes ? QStringLiteral("YES") : QStringLiteral("NO"));
        BackupControls::showOption(ShapeOption[size_t(i)], yes);
    }
}

// No file in force: what the window shows at opening.
void FrmRestore::clearChoice() {
    // An empty m_backup is what makes RESTORE ask for a file.
    m_backup.reset();
    choices = BackupFile::Trailer{};
    // A fresh Trailer starts with 1 in both fields, so they have to be set to 0 for the window to
    // show NO.
    choices.systemData = 0;
    choices.actualProgram = 0;
    LabelNameFileBackup->setText(text("select a backup file", "选择一个备份文件"));
    for (QCheckBox* box : Check1) {
        box->setChecked(false);
        box->setEnabled(false);
        box->hide();
    }
    showChoices();
}

void FrmRestore::Check1_Click(int index) {
    if (index >= 0 && index < 8 && Check1[size_t(index)]->isEnabled()) BackupControls::colourBox(Check1[size_t(index)]);
}

void FrmRestore::LabelSel_Click(int index) {
    for (QCheckBox* box : Check1) {
        // A program the file does not stand for is passed over, so "Select ALL" cannot bring it
        // into the restore.
        if (!box->isEnabled()) continue;
        box->setChecked(index == 1);
        BackupControls::colourBox(box);
    }
}

void FrmRestore::ImageBtn_Click() {
    // No new file may replace m_backup and choices while a restore is working from them.
    if (!LabelButton[0]->isEnabled()) return;
    const QString title = ModBackup::OpenBackupFile(m_device);
    // Leaving here or after a failed scan keeps the earlier file, its name and its ticks in force.
    if (title.isEmpty()) return;
    std::optional<BackupFile::Backup> backup = ModBackup::ScanBackupFile(m_device);
    if (!backup) return;
    const bool sat = isSatKind(Devices::record(m_device).Kind);
    // Replaced only once the scan has succeeded, and together with choices, so the two describe
    // the same file.
    m_backup = std::move(backup);
    choices = m_backup->trailer;
    LabelNameFileBackup->setText(title);
    showChoices();
    for (int k = 0; k < 8; ++k) {
        QCheckBox* box = Check1[size_t(k)];
        const auto& image = m_backup->programs[size_t(k)].image;
        QString caption = BackupControls::programCaption(k, programName(image));
        // The output mode is read only from a SAT image: 0 is shown as 2-WAY, any other value as
        // BRIDGE.
        if (sat) caption += image[common::SatParam::ProgramOutputMode] == 0 ? QStringLiteral(" (2-WAY)") : QStringLiteral(" (BRIDGE)");
        // Decides three things at once: the caption, whether the box can be used, and whether it
        // starts ticked. A program not offered shows its number, k + 1, and dashes in place of a
        // name.
        const bool offered = choices.selected[size_t(k)] != 0;
        box->setText(offered ? caption : SmallHelpers::TwoDigitText(int16_t(k + 1)) + QStringLiteral(": --"));
        box->setEnabled(offered);
        box->setChecked(offered);
        box->show();
        BackupControls::colourBox(box);
    }
    // Asked after the window is filled, so the file's contents are in view behind the question. An
    // empty text means there is nothing to ask.
    const QString question = ModBackup::OutputModeQuestion(m_device, *m_backup);
    // A No keeps nothing of the file: no part made for the other output mode is written unasked.
    if (!question.isEmpty() &&
        platform::showMessage(question, QStringLiteral("Restore"), platform::Buttons::YesNo) != platform::Answer::Yes)
        clearChoice();
}

void FrmRestore::LabelButton_Click(int index) {
    if (index == 1) {
        // CLOSE has no effect during a restore; closeEvent holds the same rule for the other ways
        // of closing.
        if (LabelButton[0]->isEnabled()) close();
        return;
    }
    if (index != 0 || !LabelButton[0]->isEnabled()) return;
    const QString title = text("Restore", "复位");
    if (Devices::record(m_device).IsOnline == 0) {
        warn(text("Can't restore, Device off-line", "无法复位, 设备离线"), title);
        return;
    }
    if (!m_backup) {
        warn(text("Please select a backup file", "请选择一个备份文件"), title);
        return;
    }
    bool any = false;
    for (int k = 0; k < 8; ++k) {
        // A disabled box counts as 0, so the selection can shrink from the file's but not grow. A
        // file with programs 1, 2 and 5, with 2 unticked, gives 1,0,0,0,1,0,0,0. Only choices
        // changes; the trailer in m_backup keeps the file's own selection.
        choices.selected[size_t(k)] = Check1[size_t(k)]->isEnabled() && Check1[size_t(k)]->isChecked() ? 1 : 0;
        any = any || choices.selected[size_t(k)] == 1;
    }
    if (!any && choices.systemData != 1 && choices.actualProgram != 1) {
        warn(text("Please select an item", "请选择一个对象"), text("can't Restore", "无法复位"));
        return;
    }
    // The last point at which the user can back out; the unit is not written before a Yes.
    if (platform::showMessage(text("Are you sure?", "您确定吗?"), title, platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    QString failedPart;
    int16_t result = 0;
    {
        platform::WaitPointer wait;
        // Disabled before the restore starts, so a click or close event handled while it runs
        // meets the busy test.
        LabelButton[0]->setEnabled(false);
        // Holds the flag at -1 for this block only, so it covers both the restore and the refresh
        // of the display after it.
        platform::FlagScope groupCheck(globals().GroupCheckPaused, -1);
        ProgressBar1->setRange(0, kProgressSteps);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // Each progress call moves the bar by one and stops at 134, so extra calls leave it full.
        // On failure failedPart is used for the message below.
        result = ModBackup::RestoreBackup(m_device, *m_backup, choices, failedPart,
                                          [this] { ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, kProgressSteps)); });
        ProgressBar1->hide();
        // The device is shown anew only after a complete restore, and while the window still
        // counts as busy.
        if (result == -1) ModBackup::ShowRestoredDevice(m_device);
        // Has to come before close() below, because closeEvent refuses while this button is
        // disabled.
        LabelButton[0]->setEnabled(true);
    }
    if (result != -1) {
        // A failure named "file" gets no message here, since this text speaks of parts already
        // written to the device. In either case the window stays open with its file and ticks, so
        // the restore can be started again.
        if (failedPart != QStringLiteral("file"))
            platform::showMessage(
                text("The restore stopped: %1 could not be written. The parts before it are in the device.",
                     "还原已停止: 无法写入 %1。之前的部分已写入设备。")
                    .arg(failedPart),
                title, platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    platform::showMessage(text("Backup file successfully loaded", "备份文件成功调入"), title, platform::Buttons::Ok,
                          platform::Icon::Information);
    close();
}

void FrmRestore::closeEvent(QCloseEvent* event) {
    // Busy while a restore runs: the window stays.
    if (!LabelButton[0]->isEnabled()) {
        // Also covers closing by the title bar, which does not pass through LabelButton_Click.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool FrmRestore::showModal(QWidget* parent) {
    // The device is fixed when the window is made, so the scan and the restore both work on that
    // one even if CurrentDevice changes.
    FrmRestore window(EditState::state().CurrentDevice, parent ? parent : QApplication::activeWindow());
    window.exec();
    return true;
}

}  // namespace editor
