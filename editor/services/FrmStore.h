#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace platform {
class ClickableLabel;
}

namespace editor {

// The unit's eight stored programs: stores the live program into a slot under a name (StoreMode
// 1) or recalls a slot into the live program (StoreMode 0), for CurrentDevice.
class FrmStore : public QDialog {
    Q_OBJECT
public:
    FrmStore(int16_t device, int16_t storeMode, QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* Text1 = nullptr;
    std::array<QLabel*, 3> Label2{};  // 0 slot heading, 1 name heading, 2 recall notice
    QComboBox* Combo1 = nullptr;
    QLabel* LabelLock = nullptr;
    QCheckBox* CheckLockProgram = nullptr;
    std::array<platform::ClickableLabel*, 2> LabelButton{};  // 0 OK, 1 CANCEL
    std::array<QLabel*, 2> LabelButtonFix{};

    void List1_Click();
    void Combo1_Click();
    void List1_DblClick();
    void Text1_Change();
    void ShowProgramLock(int slot);
    void ConfirmStoreRecall(int index);
    void LabelButton_Click(int index) { ConfirmStoreRecall(index); }

    // Opens the window modally for CurrentDevice and StoreMode; returns once it is closed.
    static bool showModal(QWidget* parent);

private:
    void Store();
    void Recall();
    QString entryName(int slot) const;  // the list entry from its fifth character, blanks cut
    int16_t m_device;
    int16_t m_storeMode;
    bool m_syncing = false;  // while the list and the chooser set each other
};

}  // namespace editor
