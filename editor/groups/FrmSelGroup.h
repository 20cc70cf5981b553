#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class ClickableImage;
class ClickableLabel;
}

namespace editor {

// The modal window in which a group is formed or its members changed: layout, name and a device
// for each of LEFT, RIGHT and SUB from the main window's device list. Add checks the choice,
// asks, and has the group built from the LEFT unit; its window then shows the group.
class FrmSelGroup : public QDialog {
    Q_OBJECT
public:
    explicit FrmSelGroup(QWidget* parent = nullptr);
    ~FrmSelGroup() override;

    std::array<QRadioButton*, 2> OptionDev{};       // "LEFT / RIGHT", "LEFT / RIGHT + SUB"
    QLineEdit* TextGroupName = nullptr;
    std::array<QLabel*, 3> LabelSel{};               // "LEFT", "RIGHT", "SUB" over the fields
    std::array<QFrame*, 3> FrameDeviceSel{};
    std::array<platform::ClickableLabel*, 3> LabelDeviceSel{};
    std::array<QLabel*, 3> LabelDeviceSelFix{};
    std::array<platform::ClickableImage*, 3> Image1{};  // pictures 0 LEFT, 1 RIGHT, 2 SUB
    std::array<QLabel*, 3> LabelPicture{};           // their captions
    std::array<QLabel*, 3> LabelPlus{};              // 0 between LEFT and RIGHT; 1, 2 beside the SUB
    std::array<platform::ClickableLabel*, 2> LabelButton{};  // 0 "Add", 1 "Cancel"

    std::array<int16_t, 3> SelDevices{};  // LEFT, RIGHT, SUB (0 none)
    int16_t NewGroupIndex = 0;

    void Form_Load();
    void OptionDev_Click(int index);
    void LabelDeviceSel_Click(int index);
    void LabelButton_Click(int index);
    // The main window's device-list pick: device `index` (0 none) into the open field.
    void SelectedDeviceListMenuItem(int16_t index);
    void SyncSingleDeviceOnGroup(int16_t, int16_t) {}

    // Shows the window modally for SelGroupIsNew / SelGroupTarget.
    static void showModal(QWidget* parent);
    // The window while it is open, else nullptr.
    static FrmSelGroup* openInstance();

private:
    void showField(int index);
    bool ValidateNewGroup();
    bool ValidateGroupChange();
    bool confirmed();
};

}  // namespace editor
