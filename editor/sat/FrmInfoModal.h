#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace editor {

// The output-mode question: "Changes will be applied to both LOW and HIGH outputs." YES sets
// ModEditSat's InfoModalConfirmed to -1 (and InfoModalDontAsk to -1 while "Don't ask me again"
// is checked); NO and the close box leave InfoModalConfirmed as the caller set it.
class FrmInfoModal : public QDialog {
    Q_OBJECT
public:
    explicit FrmInfoModal(QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1{};
    QPushButton* Command1 = nullptr;  // "YES"
    QPushButton* Command2 = nullptr;  // "NO"
    QCheckBox* Check1 = nullptr;      // "Don't ask me again"

    void Command1_Click();
    void Command2_Click();

    // Loads the dialog and shows it modally; returns once it has closed.
    static void ask();
};

}  // namespace editor
