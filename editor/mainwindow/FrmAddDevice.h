#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}

namespace editor {

// Puts a device into the list by hand: model, USB or TCP/IP, and the IP address. Fills the slot
// its opener chose (AddDeviceSlot) with the model's factory images; nothing is sent to a device.
class FrmAddDevice : public QDialog {
    Q_OBJECT
public:
    explicit FrmAddDevice(QWidget* parent = nullptr);

    std::array<QLabel*, 4> Label1{};  // 0 "IP ADDRESS", 2 "CONNECTION MODE", 3 "SELECT DEVICE"
    platform::Shape* ShapeDev = nullptr;
    QLabel* LabelDevFix = nullptr;
    platform::ClickableImage* ImageArrow = nullptr;
    platform::ClickableLabel* LabelDev = nullptr;
    QWidget* Frame5 = nullptr;
    std::array<QRadioButton*, 2> Option2{};
    std::array<QWidget*, 1> Frame1{};
    std::array<QLineEdit*, 4> TextSeveralIP{};
    std::array<QLabel*, 3> Label4{};
    std::array<platform::Shape*, 2> ShapeIP{};
    std::array<platform::ClickableLabel*, 2> LabelButton{};
    std::array<platform::Shape*, 2> ShapeCheckMicLineChn{};
    std::array<QLabel*, 2> LabelCheckMicLineChn{};  // (1) "Cancel"
    QLabel* LabelokFix = nullptr;                   // "Add"

    void Form_Load();
    void LabelDev_Click();
    void Option2_Click(int index);
    void TextSeveralIP_Change(int index);
    void LabelButton_Click(int index);
    void GenericMenuItemSelected(int index);

    // Shows the dialog modally for AddDeviceSlot; AddDeviceConfirmed tells the result.
    static void showModal(QWidget* parent);

private:
    void colourOptions(int selected);
};

}  // namespace editor
