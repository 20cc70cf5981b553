#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QWidget;

namespace platform {
class ClickableLabel;
class Shape;
}  // namespace platform

namespace zaz {

// The question before a correction replaces the output's crossover FIR ("STORE ZAZ"). Its
// answer goes to ModZAZDevice's WarningAnswer (6 YES, 7 NO, 7 when closed otherwise) and its check
// box to DontAskAgain, which lasts for the run.
class FrmWarning : public QDialog {
    Q_OBJECT
public:
    explicit FrmWarning(QWidget* parent = nullptr);

    // Shows the window modally; returns once it is answered or closed.
    static void ask(QWidget* parent = nullptr);

    std::array<platform::ClickableLabel*, 4> Label1{};        // "Label1(2)" toggles as Check1 does
    QCheckBox* Check1 = nullptr;
    std::array<QWidget*, 2> FrameBtn{};                       // 0 YES, 1 NO
    std::array<platform::Shape*, 2> ShapeBtn{};
    std::array<QLabel*, 2> LabelBtnFix{};                     // the captions
    std::array<platform::ClickableLabel*, 2> LabelBtn{};      // transparent click areas

    void LabelBtn_Click(int16_t index);
    void Label1_Click(int16_t index);
    void Check1_Click();

private:
    void showDontAskAgain();
};

}  // namespace zaz
