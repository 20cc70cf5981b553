#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QRadioButton;

namespace platform {
class ClickableLabel;
class Shape;
}

namespace editor {

// The connect dialog of one device (ConnectDeviceIndex): read the device's settings into the
// editor, or load the editor's settings into the device. OK runs the connect and closes.
class FrmConnect : public QDialog {
    Q_OBJECT
public:
    explicit FrmConnect(QWidget* parent = nullptr);

    std::array<QRadioButton*, 2> OptionModeConnect{};  // (1) read, selected at load; (0) load
    std::array<platform::ClickableLabel*, 2> LabelButton{};  // (0) OK, (1) Cancel
    std::array<platform::Shape*, 2> ShapeCheckMicLineChn{};
    std::array<QLabel*, 2> LabelCheckMicLineChn{};

    void Form_Load();
    void OptionModeConnect_Click(int index);
    void LabelButton_Click(int index);

    // Shows the dialog modally for ConnectDeviceIndex and returns when it has closed.
    static void showModal(QWidget* parent);

private:
    void ShowSelectedMode();
};

}  // namespace editor
