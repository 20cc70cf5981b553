#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace platform {
class ClickableLabel;
class Shape;
}

namespace editor {

// The password box of a unit's edit window: with the unit's user or administrator password it
// toggles the GUI lock, the front-panel lock or the administrator login of CurrentDevice, by the
// task in PwdMode. The passwords are the unit's own, as the editor last read its info block.
class FrmPwd : public QDialog {
    Q_OBJECT
public:
    explicit FrmPwd(int16_t device, int16_t mode, QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;     // title
    QLabel* Label1 = nullptr;     // prompt
    QLineEdit* Text1 = nullptr;   // the password, shown as "*"
    std::array<platform::ClickableLabel*, 2> Label2{};  // 0 OK, 1 Cancel
    std::array<platform::Shape*, 2> ShapeButton{};

    void Label2_Click(int index);
    void Text1_KeyPress(int key);  // Enter (13) checks the password
    void CheckPassword();

    // Opens the box modally for CurrentDevice and PwdMode; returns once it is closed.
    static bool showModal(QWidget* parent);

private:
    void placeUnderButton(int button);
    int16_t m_device;
    int16_t m_mode;
    std::array<uint8_t, 6> m_password{};  // the mode's password as the unit holds it, blanks included
};

}  // namespace editor
