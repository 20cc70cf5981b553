#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;

namespace platform {
class UCButton;
}

// The one dialog of the room-EQ program that asks for a name, in seven modes: 0 a target preset,
// 1 a post-EQ preset, 2 a new session, 3 the correction into the current session, 4 the current
// session's new name, 5 the selected stored correction's new name (LISTEN page), 6 the correction
// as a project. It checks the name, asks before overwriting, calls the writers and renamers and
// refreshes what shows the result; it closes after a completed action and stays open, keeping
// the name, after a refusal, a No or a failure.
namespace zaz {

class FrmWizZunfeld;

// The mode the next dialog opens in; the caller sets it just before showing the dialog.
int16_t& SaveDialogMode();

// Writes the current target (mode 0) or post EQ (mode 1) as the preset file `path`; false when
// it could not be written. Empty by default: the window's own writers write the file.
using PresetWriter = std::function<bool(int16_t mode, const QString& path)>;
PresetWriter& presetWriter();

class FrmZAZSaveFile : public QDialog {
    Q_OBJECT
public:
    FrmZAZSaveFile(FrmWizZunfeld& window, int16_t mode);

    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    platform::UCButton* UCBtnSave = nullptr;

    void UCBtnSave_ButtonClick();

private:
    bool savePreset(const QString& name);
    bool addSession(const QString& name);
    bool saveInSession(const QString& name);
    bool renameSession(const QString& name);
    bool renameStored(const QString& name);
    bool saveProject(const QString& name);
    // The name refused with its box when the folder cannot hold it or the mode reserves it.
    bool nameRefused(const QString& name, const QString& folder);
    bool askOverwrite(const QString& text, const QString& title);
    void notWritten();

    FrmWizZunfeld& m_window;
    int16_t m_mode;
};

// Shows the dialog modally in `mode` (SaveDialogMode set first); returns when it closed.
void showSaveDialog(FrmWizZunfeld& window, int16_t mode);

}  // namespace zaz
