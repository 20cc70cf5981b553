#pragma once
#include "tests/support/EditWindowFixture.h"

#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace editor {
class FrmDevice;
class MDIFrmMain;
class frmSplash;
}  // namespace editor

namespace testsupport {

// The editor's outside objects as a test wants them: announces heard on a free loopback port, and
// the device links the test installed kept by the main window's load.
void useTestOutsideSettings();

// The editor started as its start-up form starts it (a program folder of the test's own, the
// main window loaded and shown maximised), over simulated units whose tiles it shows as the add
// dialog and a connect leave them.
class ProgramFixture : public EditWindowFixture {
protected:
    ProgramFixture();
    ~ProgramFixture() override;
    void SetUp() override;
    void TearDown() override;

    // A connected unit of `kind` on 127.0.0.(slot + 1) with its tile.
    devicesim::SimDevice& addUnitWithTile(int16_t slot, uint8_t kind);
    // A SAT unit listed on USB, off-line, with its tile: its status text opens the connect dialog.
    void addOfflineUsbUnit(int16_t slot);
    editor::FrmDevice& tile(int16_t slot);
    // A LEFT / RIGHT group of the units `left` and `right`, formed with the toolbar's Add Group
    // button as a user forms it, the question answered Yes. Its window, or nullptr.
    QWidget* addGroupFromToolbar(int16_t left, int16_t right);
    // The start as the splash form's tick runs it, in the fixture's program folder; and the windows
    // and outside objects of a run taken down again, the tables of devices and groups left as they are.
    void startEditor();
    void closeEditor();

    QTemporaryDir folder;
    std::unique_ptr<editor::frmSplash> splash;
    QPointer<editor::MDIFrmMain> main;
};

}  // namespace testsupport
