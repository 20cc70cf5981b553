#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QFrame;

namespace platform {

// The "Out of Memory" notice shown when a window cannot be opened (too many open, or creating it
// failed). Shown modally; a click on its OK button closes it. Texts follow `languageFlag`
// (1 Chinese, anything else English), since this layer cannot see the editor's globals.
class FrmMaxWinOpen : public QDialog {
    Q_OBJECT
public:
    explicit FrmMaxWinOpen(int16_t languageFlag, QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1{};         // objectName "Label1(0)", "Label1(1)"
    std::array<QFrame*, 1> ShapeButton1{};   // rounded button face
    std::array<QLabel*, 1> LabelBtnFix1{};   // button caption
    std::array<QLabel*, 1> LabelButton1{};   // transparent click area over the button

    void LabelButton1_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the notice modally and returns when it is closed.
void showMaxWinOpen(int16_t languageFlag, QWidget* parent = nullptr);

}  // namespace platform
