#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The four project procedures: the temporary project the exit writes and the start-up reads,
// and the *.prj files of the toolbar. Every file is written under a temporary name and renamed,
// so a failed write leaves the earlier file whole; a reader parses the file and its companion
// whole before it changes anything.
namespace editor::ModProject {

struct Settings {
    QString programFolder;  // the start-up sets it; empty: the folder of the executable
};
Settings& settings();

struct State {
    std::array<int32_t, 8> GroupWindowTop{};   // twips, by group
    std::array<int32_t, 8> GroupWindowLeft{};
};
State& state();
void reset();  // state and settings as at start

QString programFolder();      // the settings' folder, or the executable's
QString tempProjectPath();    // <program folder>/tmpPrj.zlv
QString tempExtIrPath();      // <program folder>/tmpExtPrj.zlv
QString projectFolder();      // <program folder>/Project, created when missing
// The companion of a project: its path without the ".prj" extension; empty when it has none.
QString companionPath(const QString& projectPath);

// False when either file could not be written; the exit reports that once and goes on.
bool SaveTempProject();
// -1 when tmpPrj.zlv was read (the external-IR part handled), 0 when there is none or it is
// empty; nothing is changed then. Every value the file holds is taken back. A file that cannot
// be read is renamed aside (tmpPrj.unread.zlv, with its companion) and the message says where;
// a companion that cannot be read is renamed aside and costs only the external IR slots, reset.
int16_t LoadTempProject();

// Asks for a file and writes the project and its companion; a write failure is reported.
void SaveProject();
// Asks for a file and reads it. After a good parse, closeOldState runs (windows and connections
// of the state being replaced), then the tables are replaced. -1 when a project was loaded.
int16_t LoadProject(const std::function<void()>& closeOldState);

// The group windows' places into GroupWindowTop and GroupWindowLeft (a group in use without a
// window gets one for this).
void captureGroupWindowPlaces();
// Each group in use shown and placed at GroupWindowTop and GroupWindowLeft.
void reopenGroupWindows();

}  // namespace editor::ModProject
