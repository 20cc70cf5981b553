#pragma once
#include "editor/services/BackupFile.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}

namespace editor {

// Restores the chosen parts of a backup file into the current device. The file is taken apart
// whole when it is chosen; RESTORE writes from that value and closes the window when every part
// went in.
class FrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit FrmRestore(int16_t device, QWidget* parent = nullptr);

    QLabel* LabelNameFileBackup = nullptr;
    platform::ClickableImage* ImageBtn = nullptr;  // "Load Backup File"
    QFrame* FrameProgram = nullptr;
    std::array<QCheckBox*, 8> Check1{};
    std::array<platform::Shape*, 3> ShapeOption{};         // 0 system data, 2 actual program
    std::array<QLabel*, 3> LabelOptionFix{};               // 0, 2: "YES" / "NO"
    std::array<QLabel*, 7> LabelBtl{};                     // 0, 2, 5, 6 used
    std::array<platform::ClickableLabel*, 2> LabelSel{};   // 0 "Unselect ALL", 1 "Select ALL"
    std::array<platform::ClickableLabel*, 2> LabelButton{};  // 0 RESTORE (disabled while busy), 1 CLOSE
    std::array<QLabel*, 2> LabelBtnFix{};
    QProgressBar* ProgressBar1 = nullptr;

    BackupFile::Trailer choices;  // from the file's trailer; the selection from the boxes at RESTORE

    void Check1_Click(int index);
    void LabelSel_Click(int index);
    void ImageBtn_Click();  // ScanBackupFile
    void LabelButton_Click(int index);

    static bool showModal(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showChoices();
    void clearChoice();
    int16_t m_device;
    std::optional<BackupFile::Backup> m_backup;  // the chosen file, taken apart
};

}  // namespace editor
