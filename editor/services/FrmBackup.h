#pragma once
#include "editor/services/BackupFile.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QTimer;

namespace platform {
class ClickableLabel;
class Shape;
}

namespace editor {

// Saves a backup of the current device: what it stands for is chosen here (system data, actual
// program, stored programs); the file always holds every part.
class FrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit FrmBackup(int16_t device, QWidget* parent = nullptr);

    QFrame* FrameProgram = nullptr;
    std::array<QCheckBox*, 8> Check1{};
    std::array<platform::Shape*, 4> ShapeOption{};
    std::array<platform::ClickableLabel*, 4> LabelOptionFix{};  // 0 NO, 1 YES system data; 2, 3 program
    std::array<QLabel*, 4> LabelBtl{};                          // 0, 2, 3 used
    std::array<platform::ClickableLabel*, 2> LabelSel{};        // 0 "Unselect ALL", 1 "Select ALL"
    std::array<platform::ClickableLabel*, 2> LabelButton1{};    // 0 SAVE, 1 CLOSE
    std::array<QLabel*, 2> LabelBtnFix1{};
    QTimer* Timer1 = nullptr;  // SAVE arms it; the dialog and the writing run in its event

    BackupFile::Trailer choices;  // BackupSystemData, BackupActualProgram, locks, selection

    void Check1_Click(int index);
    void LabelSel_Click(int index);
    void LabelOptionFix_Click(int index);
    void LabelButton1_Click(int index);
    void Timer1_Timer();

    // Opens the window modally for CurrentDevice; false when it could not be opened.
    static bool showModal(QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowBackupChoice(int choice);
    int16_t m_device;
    bool m_closeConfirmed = false;
    // Choices changed since the window opened or since the last backup it saved: closing loses
    // them, which is what CLOSE asks about.
    bool m_unsaved = false;
};

}  // namespace editor
