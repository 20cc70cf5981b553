#pragma once
#include "tests/support/SimFixture.h"

#include <QString>
#include <memory>
#include <vector>

namespace editor {
class FrmDevice;
class MDIFrmMain;
}

namespace mainwindowtest {

// Every module the main window's windows use, as at start.
void resetEditorModules();

// A main window (not loaded) holding the tiles, over the simulator fixture: modules reset, boxes
// and the Alt key scripted. Devices are added off-line with a tile, as the add dialog leaves them.
class MainWindowSim : public testsupport::SimFixture {
protected:
    MainWindowSim();
    ~MainWindowSim() override;
    void SetUp() override;
    void TearDown() override;

    // A simulated device of `kind` on `address`, listed in `slot` off-line with its channel
    // closed, its tile shown, and nothing received yet.
    devicesim::SimDevice& addOfflineDevice(int16_t slot, uint8_t kind, const std::string& address);
    editor::FrmDevice& tile(int16_t slot);
    // Runs the connect dialog's OK for the slot in read (true) or load mode.
    int16_t connect(int16_t slot, bool readMode);
    // Commands the device received, acknowledgements left out.
    static std::vector<devicesim::Frame> frames(const devicesim::SimDevice& device);
    static std::vector<int> commands(const devicesim::SimDevice& device);

    std::unique_ptr<editor::MDIFrmMain> main;
};

}  // namespace mainwindowtest
